// 导入款式 on the order entry page: a style of a pattern-room account fills the header fields,
// the yarn shares and weights, the base data, the matrix's colour groups and sizes, the size
// chart and the pictures. A refused or failed request changes nothing on the page.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "DBDataDic.h"
#include "DBStyleMgn.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "JsonHelpers.h"
#include "PatternRoomImport.h"
#include "StylePictureTransfer.h"
#include "WeaveOrderMatrix.h"

namespace {

// Pictures an imported style shows.
constexpr int kImportedPicturesShown = 5;

}  // namespace

// Reads the configured part names, kept as one text value under PART in section BANFANG of
// ConfigSvr.ini beside the program, and splits them into the vector that RequestPatternRoomStyle
// hands to MeasuredSizeRows. The file is read again on each call, so an edited setting counts from
// the next import on.
void CDlgWeaveOrderNew::ReadPatternRoomParts(std::vector<CString>& parts) {
  parts = SplitPartNames(ReadIniValue(u"BANFANG", u"PART", GetModuleFolderPath(u"ConfigSvr.ini")));
}

// Copies the five inputs out before the window object goes out of scope. When the user cancels,
// choice stays as the caller passed it and FALSE ends the import.
BOOL CDlgWeaveOrderNew::AskImportStyle(ImportStyleChoice& choice) {
  ImportStyleWindow dialog;
  if (OpenAreaWindow(nullptr, dialog) != IDOK) return FALSE;
  choice.styleNo = dialog.styleNo;
  choice.cusStyleNo = dialog.cusStyleNo;
  choice.roomCode = dialog.roomCode;
  choice.userId = dialog.userId;
  choice.password = dialog.password;
  return TRUE;
}

// Runs the import in three steps: choose, request, apply. The reply is collected in a local
// object, and the page's members are written only after the request has succeeded, so a cancel or
// a refusal can simply return. When m_fnImportStyleDialog is set it takes the place of the window.
void CDlgWeaveOrderNew::ImportPatternRoomStyle() {
  ImportStyleChoice choice;
  if (!(m_fnImportStyleDialog ? m_fnImportStyleDialog(choice) : AskImportStyle(choice))) return;
  PatternRoomReply reply;
  if (!RequestPatternRoomStyle(PatternRoomRequestBody(choice.roomCode, choice.userId, choice.password, choice.styleNo),
                               reply))
    return;
  m_strImportCusStyle = choice.styleNo;
  m_strImportStyle = choice.cusStyleNo;
  ApplyImportedStyle(reply, choice.styleNo);
}

// Fills reply from the service and completes its size chart, without touching the page's data. Two
// failures are told apart: with no answer it returns FALSE and shows no tip here, while an answer
// that does not parse as a style shows the service's own mesg, or a general text when there is
// none.
BOOL CDlgWeaveOrderNew::RequestPatternRoomStyle(const CString& body, PatternRoomReply& reply) {
  BOOL accepted = FALSE;
  CString message;
  // The handler writes to locals by reference and they are read straight after the call, so it has
  // to run before RequestPatternRoomStyle returns.
  const BOOL answered = CDBStyleMgnRdData::RequestPatternRoomStyle(body, [&](rapidjson::Document& document) {
    accepted = ParsePatternRoomStyleReply(document, reply);
    if (!accepted && document.IsObject() && document.HasMember("mesg") && document["mesg"].IsString())
      message = JsonValueToText(document["mesg"]);
    return 0;
  });
  if (!answered) return FALSE;
  if (!accepted) {
    ShowColoredTip(message.IsEmpty() ? CString(u"导入款式失败") : message, RGB(255, 0, 0), 2, this);
    return FALSE;
  }
  // The measurements of the page's sizes and of the reply's, at the configured parts.
  std::set<CString> sizes = m_setOrderSizes;
  // The union is built in a copy: m_setOrderSizes must stay as it is here, because the import can
  // still be given up.
  sizes.insert(reply.style.sizes.begin(), reply.style.sizes.end());
  std::vector<CString> parts;
  ReadPatternRoomParts(parts);
  const std::vector<ImportedSizePart> measured = MeasuredSizeRows(reply.sizeParts, sizes, parts);
  // The size schemes are requested only when there are measured rows to merge them with. A failed
  // read is logged and does not stop the import.
  if (!measured.empty()) {
    CDBSizeSchemeInfoList scheme;
    if (!scheme.RequestList()) LOG(INFO) << "order entry: the size schemes could not be read";
    MergeDefaultSizeScheme(measured, scheme, reply.sizeChart);
  }
  return TRUE;
}

// Writes an accepted reply into the page. The order matters: the header fields go in before the
// matrix rows are built, because each row takes its weight from the header, and the pictures come
// last because that part may return early.
void CDlgWeaveOrderNew::ApplyImportedStyle(const PatternRoomReply& reply, const CString& styleNo) {
  // The old shares and weights are dropped first, so the import replaces them and does not add to
  // them. Copies are stored because reply belongs to the caller and ends with the import.
  m_pColorScales->DeleteAll();
  for (POSITION pos = reply.scales.GetHeadPosition(); pos != nullptr;)
    if (const auto* share = dynamic_cast<const CDBWeavingOrderColorScale*>(reply.scales.GetNext(pos)))
      m_pColorScales->AddCopy(*share);
  m_listWeights.DeleteAll();
  for (POSITION pos = reply.weights.GetHeadPosition(); pos != nullptr;)
    if (const auto* weight = dynamic_cast<const CDBWeavingOrderColorScaleWeight*>(reply.weights.GetNext(pos)))
      m_listWeights.AddCopy(*weight);
  m_sizeChart.Clear();
  m_sizeChart.CopyFrom(reply.sizeChart);

  // Header fields: the pattern room's columns matched to the captions of the order's fields.
  const std::map<CString, CString> matched = MatchImportColumns(reply.columns, ImportFieldLabels(m_gridFieldSet));
  for (const auto& [column, key] : matched) {
    const auto value = reply.style.fields.find(column);
    CBCGPGridItem* item = GetInputGridValueItem(&m_gridHeader, key);
    // A matched column may have no value in this style, or its key no row in the header grid; such
    // a pair is skipped and the header keeps what it had.
    if (value == reply.style.fields.end() || !item) continue;
    if (const CDBGridFieldSet* field = m_gridFieldSet.FindByFieldName(key))
      SetHeaderCellText(item, *field, value->second);
    else
      SetGridItemDateText(item, value->second);
  }
  if (!reply.style.baseInfo.empty()) {
    const ImportedBaseInfo& base = reply.style.baseInfo.front();
    m_orderBase.cBaseSize = base.cBaseSize;
    m_orderBase.cDifference = base.cDifference;
    m_orderBase.cSunhao = base.cSunhao;
    m_orderBase.bMultiSizeMode = base.bMultiSizeMode;
    SetInputGridDouble(&m_gridHeader, u"fWasteYarnWeight", base.fWatseWeight);
  } else {
    m_nMultiSizeMode = 0;
    m_orderBase.Reset();
  }

  std::set<CString> dictionary;
  if (const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(u"成衣尺码")) {
    for (POSITION pos = category->m_entries.GetHeadPosition(); pos != nullptr;)
      if (const auto* entry = dynamic_cast<const CDBDataDicData*>(category->m_entries.GetNext(pos)))
        dictionary.insert(entry->cTreeName);
  }
  const std::set<CString> sizes = ImportMatrixSizes(reply.style.sizes, dictionary);
  if (m_pGridColorSizes) {
    m_setOrderSizes = sizes;
    m_vecOrderSizes.assign(sizes.begin(), sizes.end());
    // Read only now, after the loop above may have written an imported fPerWeight into the header.
    const double weight = _wtof(GetInputGridValue(&m_gridHeader, u"fPerWeight"));
    std::map<CString, CString> zero;
    for (const CString& size : sizes) zero[size] = u"0";
    GridTableMap rows;
    for (const ImportedColourRow& colours : ImportColourRows(reply.style.colourGroups)) {
      // The key is the map's size before the insertion, so rows are numbered 0, 1, 2 in the order
      // of the colour groups. Each starts with piece number "0" in every size and row number -1.
      GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
      BuildRow(colours.mainNumber, colours.mainName, CString(), colours.matchNumbers, colours.matchNames, CString(),
               zero, CString(), nullptr, nullptr, weight, -1, {}, row);
    }
    SetMatrixColumnsAndRows(sizes, rows);
    UpdateTotalPieces();
  } else {
    m_setOrderSizes.insert(reply.style.sizes.begin(), reply.style.sizes.end());
  }

  // Without a picture window the import ends here, with the other data already applied.
  if (!m_dlgPic.GetSafeHwnd()) return;
  m_dlgPic.ClearAll();
  m_dlgPic.UpdatePreviewState();
  // The chosen style number names the pictures' folder: it must stay one part of the path.
  const CString folder = ImportPictureFolder(GetModuleFolderPath(u"用户文件\\订单\\款式库\\tmp\\图片文件\\"), styleNo);
  if (folder.IsEmpty()) {
    LOG(WARNING) << "order entry: style number " << styleNo.ToUtf8() << " refused as a folder";
    return;
  }
  ShowWaitBox(u"获取款式图片中...");
  for (std::size_t i = 0; i < reply.style.pictures.size() && i < kImportedPicturesShown; ++i) {
    const CString& key = reply.style.pictures[i];
    // The file name is what follows the last slash: "a/b/front.jpg" gives "front.jpg". With no
    // slash ReverseFind returns -1, so Mid starts at 0 and keeps the whole key.
    const CString name = key.Mid(key.ReverseFind(u'/') + 1);
    // The name comes from the reply and is joined to a local folder, so one that is not a plain
    // path component is skipped. A skipped picture still uses up its place in the limit: with
    // seven pictures and the second refused, four are shown.
    if (!IsSafePathComponent(name)) {
      LOG(WARNING) << "order entry: imported picture " << key.ToUtf8() << " refused as a file name";
      continue;
    }
    if (!FetchStylePicture(folder, key, CString()))
      LOG(WARNING) << "order entry: imported picture " << key.ToUtf8() << " not downloaded";
    m_dlgPic.AddPicture(0, folder + name);
  }
  CancelWaitBox();
}
