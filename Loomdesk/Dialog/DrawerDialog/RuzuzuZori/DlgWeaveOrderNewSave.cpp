// The order entry page saving an order: reading the page into the records, the add and update
// roads, and what follows a stored order (rates of sent records, automatic stock-ins, removed
// files, tickets and uploads), which is sent only once the service stored the order.
#include <glog/logging.h>

#include <filesystem>
#include <memory>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBWeavingOrderAllData.h"
#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "OrderSaveSteps.h"
#include "PageHost.h"
#include "Path.h"
#include "StandardResult.h"
#include "StyleLibraryRules.h"
#include "WeaveOrderMatrix.h"
#include "WeaveOrderSaveRules.h"

namespace {

// Saves the page's order along one of two roads, an add for a new or copied order and an update
// for a loaded one. Both read header, size matrix, pictures and ticked processes into member
// records, which BuildSaveBody joins into a single request, so all changes to those records must
// come before it. A failed check ends the save ahead of that request. After it, m_bLastSaveStored
// tells whether the order was stored, and the uploads and follow-up requests run only then.
constexpr COLORREF kBlue = 0xFF0000;

CString CellText(const GridRowMap& row, const char16_t* field) { return MatrixCellText(row, field); }

// Looks the issuer up by name, offering to create it; FALSE when there is none to use.
BOOL FindOrCreateIssuer(const CString& name, CDBFaDanFangData& issuer) {
  // The reply status tested below belongs to the latest request, so no other request may come
  // between this lookup and that test.
  if (issuer.RequestByName(name)) return TRUE;
  // No answer is not "no such issuer": nothing is offered and nothing is saved.
  if (HttpLastReplyStatus().kind != HttpReplyKind::Success) {
    ShowRedTip(u"加工单保存失败，网络异常请重试！");
    return FALSE;
  }
  if (ShowPromptBox(u"该发单方不存在，是否创建？", MB_YESNO) != IDYES) return FALSE;
  CDBFaDanFangData created;
  created.cCusName = name;
  created.cucode = PageHost().g_factoryCode;
  if (!created.RequestAdd()) {
    ShowRedTip(u"发单方创建失败！");
    return FALSE;
  }
  // The lookup is repeated because the record built above holds only the name and factory code,
  // while the caller needs the issuer's own codes.
  if (issuer.RequestByName(name)) return TRUE;
  ShowRedTip(u"发单方创建失败！");
  return FALSE;
}

}  // namespace

// SaveOrder returns early in many places, so the loading dialog is shown and hidden around it
// here.
void CDlgWeaveOrderNew::OnSaveButton() {
  ShowLoadingDialog(TRUE);
  SaveOrder();
  HideLoadingDialog();
}

void CDlgWeaveOrderNew::AddRowColorsToColorMap(const CDBWeavingOrderDetailData& row) {
  AddColorsToMap(m_mapColorMap, row.cMainClrName, row.cMainClrInfo, row.cMatchClrName, row.cMatchClrInfo);
}

// On FALSE the records may be half filled and must not be sent. A loaded order is read over its
// existing record, so header fields the page does not show keep their values. With null processes
// no settings are read, but m_vecCheckedProcesses is still cleared.
BOOL CDlgWeaveOrderNew::ReadPageIntoRecords(CDBWeavingOrderRd* rd, CDBWeavingOrderDetailList* cells,
                                            CDBProset_WeavList* processes) {
  m_mapColorMap.clear();
  if (!rd) {
    ShowRedTip(u"读取加工单数据失败！");
    return FALSE;
  }
  for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
    CBCGPGridRow* row = m_gridHeader.GetRow(r);
    CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!keyItem || row->GetItemCount() < 2) continue;
    const CString key = keyItem->GetLabel();
    const CString value = loom::bcg::VariantToText(row->GetItem(1)->GetValue());
    // The cell under this key shows the issuer's name, not the code, so its text goes to cCusName.
    // The code comes from the page's member and may be replaced by the issuer lookup below.
    if (key.CompareNoCase(u"cCusCode") == 0) {
      rd->cCusName = value;
      rd->cCusCode = m_strCusCode;
    } else if (key.Left(11).CompareNoCase(u"cUserDefine") == 0) {
      CString text;
      GetGridItemDateText(row->GetItem(1), text);
      rd->SetFieldText(key, text);
    } else {
      rd->SetFieldText(key, value);
    }
  }
  // A loaded order that already has a cOAUCode skips the lookup, so saving it does not depend on
  // the issuer being found by name.
  if (!m_bOpenExisting || rd->cOAUCode.IsEmpty()) {
    if (rd->cCusName.IsEmpty()) {
      ShowRedTip(u"发单方不能为空！");
      return FALSE;
    }
    CDBFaDanFangData issuer;
    if (!FindOrCreateIssuer(rd->cCusName, issuer)) return FALSE;
    rd->cCusCode = issuer.cCusCode;
    if (!m_bOpenExisting) {
      rd->cOAUCode = issuer.cOAUcode;
      rd->cUCode = PageHost().g_factoryCode;
    }
  }
  // Written only for a new order, so a later save by another user keeps the first maker.
  if (!m_bOpenExisting) rd->cMaker = PageHost().m_currentUser.cUserName;
  CString text;
  GetDlgItemText(IDC_WEAVNEW_ORDERNO, text);
  rd->cWeaveOrder = text;
  GetDlgItemText(IDC_WEAVNEW_TOTAL, text);
  // _wtoi gives 0 for an empty or non-numeric text, so an unfilled total is stored as 0 instead of
  // failing.
  rd->nTotalQuantity = _wtoi(text);
  rd->nQuantityPerPack = _wtoi(PageHost().m_ownFactory.cUnitNum);
  rd->cImportCusStyle = m_strImportCusStyle;
  rd->cImportStyle = m_strImportStyle;
  rd->cNexusID = m_strNexusID;
  if (!cells) return FALSE;
  // The cells are rebuilt from the matrix at each save, so a second attempt does not double them.
  cells->DeleteAll();

  if (m_pGridColorSizes) {
    // One record serves all cells: each pass overwrites its fields, and the list is given a copy.
    CDBWeavingOrderDetailData cell;
    cell.nOrderId = rd->ID;
    const GridTableMap rows = MatrixRows();
    tag_GridCtrl_TableAtrri attr;
    m_pGridColorSizes->GetTableAttrFromGrid(attr);
    // Only pieces under the size columns now in the grid are counted; a row's counts under other
    // sizes are passed over.
    MatrixSizeSet sizeColumns;
    CollectSizeColumns(attr, sizeColumns);
    if (sizeColumns.empty()) {
      ShowRedTip(u"没有尺码信息！");
      return FALSE;
    }
    // Starting at -1 gives number 0 to the first added row when no row has a number yet.
    int highest = -1;
    if (m_bOpenExisting)
      for (const auto& [key, row] : rows) highest = std::max(highest, _wtoi(CellText(row, u"RowNo")));
    m_mapColorGroupsSaved.clear();
    int counter = 0;
    for (const auto& [key, row] : rows) {
      std::map<CString, int> pieces;
      int sum = 0;
      for (const auto& [size, count] : RowPiecesBySize(row))
        if (sizeColumns.count(size)) {
          pieces[size] = count;
          sum += count;
        }
      // A row without pieces is skipped before the main colour test, so a blank row does not stop
      // the save. The counter still moves on: in a new order with an empty middle row, the others
      // are stored as rows 0 and 2.
      if (sum == 0) {
        ++counter;
        continue;
      }
      cell.cMainClrName = CellText(row, u"MainColor");
      if (cell.cMainClrName.IsEmpty()) {
        ShowRedTip(u"主色为空！");
        return FALSE;
      }
      cell.cMainClrInfo = CellText(row, u"MainColorInfo");
      cell.cMainClrCylinder = CellText(row, u"MainColorNo");
      cell.cMatchClrName = NormaliseCommas(CellText(row, u"MatchColor"));
      cell.cMatchClrInfo = NormaliseCommas(CellText(row, u"MatchColorInfo"));
      cell.cMatchClrCylinder = NormaliseCommas(CellText(row, u"MatchColorNo"));
      cell.dGWeight = _wtof(CellText(row, u"gWeight"));
      cell.cMemo = CellText(row, u"Marks");
      int rowNo = counter;
      if (m_bOpenExisting && row.count(u"RowNo")) {
        // A loaded row keeps its number, and a negative one marks a row still to be numbered. With
        // rows 0, 1, -1 and -1, the highest is 1 and the last two become 2 and 3.
        rowNo = _wtoi(CellText(row, u"RowNo"));
        if (rowNo < 0) rowNo = ++highest;
      }
      const CString groupKey = ColorGroupKey(cell.cMainClrName, cell.cMainClrInfo, cell.cMainClrCylinder,
                                             cell.cMatchClrName, cell.cMatchClrInfo, cell.cMatchClrCylinder);
      // Two rows with equal colours and cylinders would be the same colour group, so the save
      // stops. The map is keyed by position, hence the search through its values.
      for (const auto& [position, kept] : m_mapColorGroupsSaved)
        if (kept == groupKey) {
          ShowTipPopup(u"存在重复色组，请修改！", 1, 2);
          return FALSE;
        }
      // The map's size serves as the next position, so the third kept group gets key 2 and skipped
      // rows leave no gaps. SaveLoadedOrder compares these positions with the loaded groups.
      m_mapColorGroupsSaved[static_cast<int>(m_mapColorGroupsSaved.size())] = groupKey;
      AddRowColorsToColorMap(cell);
      // Cells are written in the page's size order, not in the key order of the pieces map.
      for (const auto& [order, size] : m_mapSizeOrder) {
        const auto found = pieces.find(size);
        if (found == pieces.end()) continue;
        cell.cChiMa = size;
        cell.nQuantity = found->second;
        cell.nRowNo = rowNo;
        const auto cellOfSize = row.find(size);
        // A new or copied order has no stored cells yet: a copy's ids are the source order's.
        cell.ID = m_bOpenExisting && cellOfSize != row.end() ? cellOfSize->second.m_nValue3 : -1;
        // A size with no pieces gets no record: S 5 and M 0 yield one cell.
        if (cell.nQuantity > 0) cells->AddCopy(cell);
      }
      ++counter;
    }
  }
  // An empty panel clears the main picture's name, while a page without the panel keeps it.
  if (m_dlgPic.GetSafeHwnd()) {
    CStringList pictures;
    m_dlgPic.GetPictureFiles(0, pictures);
    rd->cMainPic = pictures.GetCount() > 0 ? PathFileName(pictures.GetHead()) : CString();
  }
  // Both outputs are emptied first because ReadCheckedProcesses only appends, and its single-row
  // fallback depends on the names being empty.
  m_vecCheckedProcesses.clear();
  if (processes) {
    processes->DeleteAll();
    ReadCheckedProcesses(*processes, m_vecCheckedProcesses);
  }
  return TRUE;
}

// Works from the members as they stand, so sorting, yarn weights and added pieces must be finished
// before the call. The argument is -1 for an add and 0 or 1 for an update.
CString CDlgWeaveOrderNew::BuildSaveBody(int bUpdateBarCode) {
  OrderSaveBodyParts parts;
  parts.rd = m_orderRd.ToJson();
  parts.details = m_listColorRows.ToJson();
  parts.base = m_orderBase.ToJson();
  parts.scales = m_pColorScales->ToJson();
  // A multi-size order keeps its weights as stored: open and save change none of them.
  parts.weights = m_nMultiSizeMode ? m_listStoredWeights.ToJson() : m_listWeights.ToJson();
  parts.prosetWeavList = m_listProset.ToJson();
  m_sizeChart.GetRowsForSizes(parts.weavSizeDatasList, m_vecOrderSizes, m_orderRd.ID);
  parts.ajsrList = m_listAddPiecesNew.GetCount() > 0 ? m_listAddPiecesNew.ToJson() : CString(u"[]");
  parts.colorMap = m_mapColorMap;
  parts.bUpdateBarCode = bUpdateBarCode;
  return AssembleOrderSaveBody(parts);
}

void CDlgWeaveOrderNew::PrepareOrderBase() {
  if (m_orderBase.cBaseSize.IsEmpty()) m_orderBase.cBaseSize = u"M";
}

// Runs after ReadPageIntoRecords and replaces the plain file name set there with the result of
// MainPictureName. With no pictures the record stays as it is.
void CDlgWeaveOrderNew::SetMainPictureName() {
  if (!m_dlgPic.GetSafeHwnd()) return;
  CStringList pictures;
  m_dlgPic.GetPictureFiles(0, pictures);
  if (pictures.GetCount() > 0) m_orderRd.cMainPic = MainPictureName(pictures.GetHead());
}

void CDlgWeaveOrderNew::SaveOrder() {
  // Cleared first, so that each early return below leaves the save marked as not stored.
  m_bLastSaveStored = 0;
  if (!CheckRequiredFields(m_gridFieldSet, &m_gridHeader)) return;
  if (m_bOpenExisting && m_bAutoSerialPihao) {
    const CStyleBatch batch{GetInputGridValue(&m_gridHeader, u"cKuanhao"), GetInputGridValue(&m_gridHeader, u"cPihao"),
                            m_strLoadedKuanhao, m_strLoadedPihao};
    if (!CheckStyleBatch(TRUE, batch)) return;
  }
  if (!CheckPageYarnShares()) return;
  // Applied ahead of both roads because BuildSaveBody takes the size rows from m_sizeChart.
  ApplyDefaultSizeScheme(m_sizeChart, m_setOrderSizes, m_nOrderId);
  if (m_bOpenExisting)
    SaveLoadedOrder();
  else
    SaveNewOrder();
}

// Empties the records first, so nothing from an earlier attempt or a copied order's header gets
// into the new one.
void CDlgWeaveOrderNew::SaveNewOrder() {
  m_orderRd.Reset();
  m_listColorRows.DeleteAll();
  if (!ReadPageIntoRecords(&m_orderRd, &m_listColorRows, &m_listProset)) return;
  if (m_vecCheckedProcesses.empty()) {
    ShowRedTip(u"工序为空，请在工序列表中勾选工序！");
    return;
  }
  if (SumQuantities(&m_listColorRows) == 0) {
    ShowRedTip(u"件数为0，不能保存！");
    return;
  }
  // Remembered before the request, so the chain is kept even when the service refuses the order.
  SaveRememberedChain();
  PrepareOrderBase();
  if (!RecalcPageYarnWeights()) return;
  m_listProset.SortByProcessList(PageHost().g_processList);
  m_orderRd.cUCode = PageHost().g_factoryCode;
  SetMainPictureName();
  m_strLastSaveBody = BuildSaveBody(-1);
  // A null result means no answer. A failure, or data that is not a positive number, is a refusal
  // shown with its text. Otherwise the data is the new order's id, so "1234" gives ID 1234.
  const std::unique_ptr<CStandardResult> result = CDBWeavingOrderAllDataInfo::RequestAdd(m_strLastSaveBody);
  if (!result) {
    ShowRedTip(u"加工单保存失败，网络异常请重试！");
    return;
  }
  if (!result->IsSuccess() || _wtoi(result->data) <= 0) {
    ShowRedTip(u"加工单保存失败" + result->data);
    return;
  }
  m_bLastSaveStored = 1;
  KeepAppendedPiecesSaved(SumQuantities(&m_listColorRows));
  AdoptSavedYarnWeights();
  m_orderRd.ID = _wtoi(result->data);
  // Read now, before the header cell is overwritten, so the typed number can be compared with the
  // one the service gave.
  const CString typedNumber = GetInputGridValue(&m_gridHeader, u"cWeaveOrder");
  // The order as the service stored it, with the number the service gave it.
  ReloadOrderHeader(static_cast<int>(m_orderRd.ID), m_orderRd);
  // The files go to the new order, not to the order a copy was made from.
  m_strWeaveOrder = m_orderRd.cWeaveOrder;
  m_nOrderId = static_cast<int>(m_orderRd.ID);
  const std::vector<CString> pictures = PanelPictures();
  if (!pictures.empty() || !m_vecLocalFiles.empty()) ShowWaitBoxOnHost(u"正在上传图片/文件...");
  // The result is kept in a variable so that a failed picture does not stop the other files from
  // being uploaded; the folder goes only when both succeeded.
  const BOOL picturesSent = UploadPicturesAtSave(pictures, FALSE, u"图片上传失败");
  // The page's folder holds the copies of what is not stored yet.
  if (UploadPendingFiles() && picturesSent) RemovePendingFolder();
  UpdateStylePicturesAtSave();
  CancelWaitBox();
  // A page left open (a tab) shows the number the service gave in place of the typed one.
  if (m_orderRd.cWeaveOrder != typedNumber) SetInputGridValue(&m_gridHeader, u"cWeaveOrder", m_orderRd.cWeaveOrder);
  ShowRedTip(u"加工单保存成功");
  m_strInputAtOpen = CurrentInputText();
  // A number typed in but replaced by the service's is said in a message the clerk acknowledges.
  if (!typedNumber.IsEmpty() && m_orderRd.cWeaveOrder != typedNumber)
    ShowMessageBox(
        u"加工单已保存，加工单号为 " + m_orderRd.cWeaveOrder + u"（由系统编号，代替输入的 " + typedNumber + u"）",
        u"提示", MB_OK | MB_ICONINFORMATION);
  RememberSavedStyleNo(m_orderRd.cKuanhao);
  CloseHostPopup();
}

void CDlgWeaveOrderNew::SaveLoadedOrder() {
  m_orderRd.cUCode = PageHost().g_factoryCode;
  if (!ReadPageIntoRecords(&m_orderRd, &m_listColorRows, &m_listProset)) return;
  PrepareOrderBase();
  SaveRememberedChain();
  const int newTotal = SumQuantities(&m_listColorRows);
  if (newTotal == 0) {
    ShowRedTip(u"件数为0，不能保存！");
    return;
  }
  // Only a reduction is tested against the tickets. With 100 pieces loaded and 80 ticketed, 90
  // passes and 70 is refused; with none ticketed the test is skipped.
  if (newTotal < m_nLoadedTotalPieces) {
    const int ticketed = GetTicketedPieces(&m_listColorRows);
    if (ticketed != 0 && newTotal < ticketed) {
      ShowMessageBox(u"已生成牌仔不允许减少，可去牌仔管理删除牌仔", u"操作失败：", MB_OKCANCEL | MB_ICONQUESTION);
      return;
    }
  }
  if (!RecalcPageYarnWeights()) return;

  // Becomes bUpdateBarCode in the body, and a value of 1 also triggers the ticket update after the
  // save.
  int flag = 0;
  BOOL asked = FALSE;
  const BOOL busy = CDBWeavingOrderRd::RequestCheckBusy2(m_nOrderId, FALSE, TRUE, TRUE, &asked);
  // Without an answer the busy result means nothing, so the save stops instead of taking the
  // tickets as untouched.
  if (!asked) {
    ShowRedTip(u"无法检查牌仔的收发状态，加工单未保存，请重试！");
    return;
  }
  // For a busy order loaded with 100 pieces, 90 is refused, 110 raises the flag below, and 100
  // passes unchanged.
  if (busy && newTotal < m_nLoadedTotalPieces) {
    ShowRedTip(u"牌仔已收发或者已入库发货，禁止减少件数！");
    return;
  }
  if (busy && newTotal > m_nLoadedTotalPieces) flag = 1;
  if (CDBBarCodeRdData::RequestWeavBarCodeCount(m_nOrderId) == 1) flag = 1;
  const BOOL printed = CDBWeavingOrderRd::RequestCheckBusy2(m_nOrderId, TRUE, FALSE, FALSE, &asked);
  if (!asked) {
    ShowRedTip(u"无法检查牌仔的打印状态，加工单未保存，请重试！");
    return;
  }
  if (printed && newTotal != m_nLoadedTotalPieces) flag = 1;

  // The questions come now; what they decide is sent once the order is stored.
  const BOOL carryRates = AskRateCarryOver();
  m_listProset.SortByProcessList(PageHost().g_processList);
  AskStockInDeletion();
  if (printed && !m_mapColorGroupsLoaded.empty() && m_mapColorGroupsLoaded.size() == m_mapColorGroupsSaved.size())
    for (const auto& [position, key] : m_mapColorGroupsLoaded)
      if (m_mapColorGroupsSaved[position] != key) ShowPromptBox(u"颜色信息已更新,需重新打印牌仔、烟治", MB_YESNO);
  SetMainPictureName();

  // Pieces typed into the matrix beyond the loaded cells go with the appended pieces' records;
  // a refused save takes them back out (the next attempt builds them again).
  const int appendedBefore = m_listAddPiecesNew.GetCount();
  if (newTotal > m_nLoadedTotalPieces)
    BuildAddedPieces(m_listColorRows, m_listDetailCells, m_nLastRowIndex, m_listAddPiecesNew);
  m_strLastSaveBody = BuildSaveBody(flag);
  CString message;
  const BOOL sent = CDBWeavingOrderAllDataInfo::RequestUpdate(m_strLastSaveBody, &message);
  // Both are needed: the request must have gone through and the message must be exactly this
  // success text.
  if (!sent || message != u"处理成功") {
    // Copied at once, because a later request would replace the last reply's status.
    const CHttpReplyStatus refusal = HttpLastReplyStatus();
    // Deletes from the end down to the earlier count: with 2 records before and 3 added, indexes
    // 4, 3 and 2 go, and pieces appended earlier stay.
    while (m_listAddPiecesNew.GetCount() > appendedBefore)
      m_listAddPiecesNew.ObListDeleteAt(m_listAddPiecesNew.GetCount() - 1);
    // The answer belonged to this attempt; the next one asks again.
    m_bStockInDeletionAsked = 0;
    if (refusal.kind == HttpReplyKind::Refused && refusal.strCode == u"100409" &&
        OfferReopenOfStaleOrder(refusal.strMesg))
      return;
    ShowRedTip(u"加工单保存失败" + message);
    return;
  }
  // The service counted the header's version on; the next save of this copy sends the new one.
  ++m_orderRd.nVersion;
  m_bLastSaveStored = 1;
  KeepAppendedPiecesSaved(newTotal);
  AdoptSavedYarnWeights();
  // Depends on the clerk's answer and not on the map, which stays filled after a "no".
  if (carryRates) SendRateCarryOver();
  SendStockInDeletion();
  CString ids;
  // Each id is written with a comma after it and the last comma is trimmed, so 12 and 15 give
  // "12,15". With no removed files the text is empty and no deletion is sent.
  for (int id : m_setRemovedFileIds) {
    CString text;
    text.Format(u"%d,", id);
    ids += text;
  }
  ids.TrimRight(u",");
  if (!ids.IsEmpty()) {
    m_listServerFiles.RequestDeleteOrderFiles(m_nOrderId, ids);
    m_setRemovedFileIds.clear();
  }
  m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderPictures);
  // A failed ticket update is logged and shown, but the order is already stored, so the remaining
  // steps still run.
  if (CDBBarCodeRdData::RequestWeavBarCodeCount(m_nOrderId) == 1 || flag == 1) {
    CString error;
    if (!CDBBarCodeRdData::RequestUpdate(m_nOrderId, error)) {
      LOG(ERROR) << "更新牌仔错误：" << error.ToUtf8();
      ShowTipPopup(error, 2, 2);
    }
  }
  UploadPicturesAtSave(PanelPictures(), TRUE, u"文件上传失败");
  CancelWaitBox();
  UpdateStylePicturesAtSave();
  m_strInputAtOpen = CurrentInputText();
  ShowColoredTip(u"加工单保存成功", kBlue, 2);
  CloseHostPopup();
}

// TRUE means the refusal has been dealt with, even if the clerk chose not to reopen, so the caller
// shows no second message. FALSE leaves the caller to show its general one.
BOOL CDlgWeaveOrderNew::OfferReopenOfStaleOrder(const CString& message) {
  if (!IsStaleOrderCopy(m_nOrderId, m_orderRd.nVersion)) return FALSE;
  const CString text = (message.IsEmpty() ? CString(u"加工单已被他人修改，请重新打开后再保存") : message) +
                       u"\n是否重新打开加工单？（本页未保存的修改将丢失）";
  if (ShowPromptBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES) ReopenOrder();
  return TRUE;
}

// Drops the page's unsaved state. The import fields are emptied too, because ReadPageIntoRecords
// would otherwise copy them into the reloaded order at its next save.
void CDlgWeaveOrderNew::ReopenOrder() {
  m_setRemovedFileIds.clear();
  LoadOrder(m_strWeaveOrder);
  EnableEditing(m_bOpenExisting);
  m_strImportStyle.Empty();
  m_strImportCusStyle.Empty();
  m_strNexusID.Empty();
  ReloadOrderFiles();
  OnAddRow();
}

// The cast fails when the page sits in another kind of parent, such as a tab, and the page then
// stays open. Both save roads call this last, after all work on the page is done.
void CDlgWeaveOrderNew::CloseHostPopup() {
  if (auto* host = dynamic_cast<CDlgWeavingOrdSearchDetail*>(GetParent())) host->CloseWith(TRUE);
}

// Checks the colours of the first row only. Without the colour grid both names are passed on
// empty.
BOOL CDlgWeaveOrderNew::CheckPageYarnShares() {
  CString mainColour, matchColours;
  if (m_pGridColorInfo) {
    m_pGridColorInfo->GetCellText(mainColour, 0, u"MainColor");
    m_pGridColorInfo->GetCellText(matchColours, 0, u"MatchColor");
  }
  const double perWeight = _wtof(GetInputGridValue(&m_gridHeader, u"fPerWeight"));
  return CheckYarnShares(mainColour, matchColours, perWeight, *m_pColorScales);
}

void CDlgWeaveOrderNew::RemovePendingFolder() { m_tempFolder.Remove(); }
