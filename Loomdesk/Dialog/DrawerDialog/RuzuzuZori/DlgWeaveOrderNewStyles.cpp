// The order entry page and the style library: the page filled from a style when a new
// order's style number changes, the style's pictures, the header saved as a style (保存款式信息)
// and the style pick list of the style-number row.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DBGridFieldSet.h"
#include "DBWeavingOrderDetail.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "GlobalSettingKeys.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "StyleLibraryRules.h"
#include "StylePictureTransfer.h"

namespace {

// Pictures a style shows on the page.
constexpr int kStylePicturesShown = 5;

}  // namespace

CString CDlgWeaveOrderNew::StylePictureFolder() { return GetModuleFolderPath(u"用户文件\\订单\\temp\\图片文件\\"); }

// The number is written to the header before anything is looked up, so it stays there even when
// the style is empty or cannot be read. Both requests must succeed before another cell changes.
// The header is then filled field by field, the size matrix is rebuilt from the style's lines, and
// the pictures come last.
void CDlgWeaveOrderNew::FillFromStyle(const CString& styleNo) {
  SetInputGridValue(&m_gridHeader, u"cStyleNo", styleNo);
  if (styleNo.IsEmpty()) return;
  CDBStyleMgnRdData style;
  CDBStyleMgnDeatilList lines;
  // A style that could not be read fills nothing: the typed header stays.
  if (!style.RequestInfo(styleNo) || !lines.RequestList(styleNo) || HttpLastReplyRefused()) {
    LOG(INFO) << "order entry: style " << styleNo.ToUtf8() << " not read, the page stays as it is";
    return;
  }
  const std::map<CString, CString> sameFields =
      CDBGridFieldSetList::RequestSameFieldNames(u"WeavingOrderRd", u"StyleMgn");
  for (const StyleHeaderValue& value : StyleHeaderValues(sameFields, style)) {
    if (value.isReal)
      SetInputGridDouble(&m_gridHeader, value.key, value.real);
    else
      SetInputGridValue(&m_gridHeader, value.key, value.text);
  }
  std::set<CString> sizes;
  GridTableMap rows;
  // StyleMatrixRow also fills sizes, which is empty until then, so it has to run before the
  // columns are set. The one row it returns becomes row 0 of the matrix.
  rows.emplace(0, StyleMatrixRow(lines, CDBWeavingOrderDetailList::RequestOrderSizes(), sizes));
  SetMatrixColumnsAndRows(sizes, rows);
  // The vector and the set must hold the same sizes; the vector takes the set's sorted order.
  m_vecOrderSizes.assign(sizes.begin(), sizes.end());
  m_setOrderSizes = sizes;
  UpdateTotalPieces();
  RequestSizeColorNums();
  LoadStylePictures(style.ID);
}

void CDlgWeaveOrderNew::OnStyleNumberChanged(const CString& styleNo) {
  // An opened order keeps what it holds: only the typed cell changes.
  if (m_bOpenExisting == 1) return;
  // A copied order comes through here too, because the pop-up opens copies with m_bOpenExisting at
  // 0.
  FillFromStyle(styleNo);
  m_strCopyKuanhao = styleNo;
  CheckStyleStock();
}

void CDlgWeaveOrderNew::LoadStylePictures(int styleId) {
  CDBFileInfoList files;
  if (!files.RequestStyleFiles(styleId, kFileStylePicture) || files.GetCount() == 0) return;
  if (!m_dlgPic.GetSafeHwnd()) return;
  m_dlgPic.ClearAll();
  m_dlgPic.UpdatePreviewState();
  ShowWaitBox(u"获取款式图片中...");
  const CString folder = StylePictureFolder();
  // The limit counts list entries, not pictures added: of seven files only entries 0 to 4 are
  // looked at, and a skipped one still uses up its place. Skips use continue, so the wait box is
  // closed after the loop.
  for (int i = 0; i < files.GetCount() && i < kStylePicturesShown; ++i) {
    const CDBFileInfoData* file = files.At(i);
    if (!file) continue;
    // The name is joined to the folder to form a local path, so one that is not a plain path
    // component is skipped before anything is fetched.
    if (!IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << "order entry: style picture " << file->cFileName.ToUtf8() << " refused as a file name";
      continue;
    }
    // Fetched only when the local copy's digest differs.
    if (!FetchStylePicture(folder, file->cRelativePath, file->cFileMD5))
      LOG(WARNING) << "order entry: style picture " << file->cRelativePath.ToUtf8() << " not downloaded";
    m_dlgPic.AddPicture(0, folder + file->cFileName);
  }
  CancelWaitBox();
}

BOOL CDlgWeaveOrderNew::ReplaceStylePictures(long long styleId, const CString& styleNo, const CString& failureTip,
                                             BOOL stopAtFailure) {
  // Read before the uploads, so it lists what the style had beforehand. After a failed read the
  // list is emptied, so nothing from a partial answer is taken for stale.
  CDBFileInfoList before;
  if (!before.RequestStyleFiles(styleId, kFileStylePicture)) before.DeleteAll();
  CStringList pictures;
  if (m_dlgPic.GetSafeHwnd()) m_dlgPic.GetPictureFiles(0, pictures);
  std::set<CString> uploaded;
  BOOL all = TRUE;
  for (POSITION pos = pictures.GetHeadPosition(); pos != nullptr;) {
    const CString path = pictures.GetNext(pos);
    const CString name = GetFileNameFromPath(path);
    if (!UploadStylePicture(styleNo, path, name)) {
      ShowRedTip(failureTip, 2, this);
      all = FALSE;
      if (stopAtFailure) break;
      continue;
    }
    // The set must hold names as they are stored: a#1.jpg is kept as a-1.jpg. With the local name,
    // a picture just uploaded would not match its stored record and could be taken for an old one.
    CString stored = name;
    stored.Replace(u"#", u"-");  // the object name the upload gives
    uploaded.insert(stored);
  }
  // The old pictures go only once every new one is stored, so a failure loses none.
  if (!all) return FALSE;
  const CString stale = StalePictureIds(before, uploaded);
  if (!stale.IsEmpty()) before.RequestDeleteStyleFiles(styleId, stale);
  return TRUE;
}

// Works on a copy of the order record, so header text that has not been saved does not reach
// m_orderRd. It returns 0 only when the style number is empty; a failed save also returns 1 and is
// reported by the tip.
int CDlgWeaveOrderNew::SaveAsStyle() {
  CDBWeavingOrderRd order;
  order.Copy(m_orderRd);
  for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
    CBCGPGridRow* row = m_gridHeader.GetRow(r);
    // The key column's label is the field name and column 1 holds its value; rows without a key
    // item are skipped.
    CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!key) continue;
    CString value;
    GetGridItemDateText(row->GetItem(1), value);
    order.SetFieldText(key->GetLabel(), value);
  }
  if (order.cKuanhao.IsEmpty()) {
    ShowRedTip(u"请输入款号！", 2, this);
    return 0;
  }
  if (m_dlgPic.GetSafeHwnd()) {
    CStringList pictures;
    m_dlgPic.GetPictureFiles(0, pictures);
    // The first picture becomes the main one, and an empty list clears the field. Without a
    // picture window the copied value stays.
    order.cMainPic = pictures.IsEmpty() ? CString() : GetFileNameFromPath(pictures.GetHead());
  }
  CDBStyleMgnRdData style;
  StyleFromOrder(order, style);
  m_strSavedStyleNo = style.cStyleNo;
  // A positive result is the style's ID, which the picture upload needs, so the header has to be
  // saved first.
  const int styleId = style.RequestUpdateResult();
  if (styleId <= 0) {
    ShowRedTip(u"保存款式失败!", 2, this);
    return 1;
  }
  ShowRedTip(u"保存款式成功，正在上传图片...", 2, this);
  ReplaceStylePictures(styleId, style.cStyleNo, u"款式图片上传失败！请重试", TRUE);
  return 1;
}

void CDlgWeaveOrderNew::OnSaveStyleCommand() {
  ShowLoadingDialog(1);
  SaveAsStyle();
  HideLoadingDialog();
}

void CDlgWeaveOrderNew::UpdateStylePicturesAtSave() {
  if (_wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::AutoUpdateStyleInfo, CString())) != 1) return;
  if (m_orderRd.cKuanhao.IsEmpty()) return;
  CDBStyleMgnRdData style;
  if (!style.RequestInfo(m_orderRd.cKuanhao) || style.ID <= 0) return;
  // With FALSE the remaining pictures are still tried after a failure, though the old ones are
  // then kept.
  ReplaceStylePictures(style.ID, m_orderRd.cKuanhao, u"款式图片上传失败", FALSE);
}

int CDlgWeaveOrderNew::GetStylePickRows(GridTableMap* rows, LPARAM) {
  if (!rows) return 0;
  CDBStyleMgnRdList styles;
  if (!styles.RequestPage(CString(), kStyleSortByCreation, 1, kStylePageLimit)) styles.DeleteAll();
  *rows = StylePickRows(styles, g_recentStyleNos);
  return static_cast<int>(rows->size());
}

// Returns -1 when the cell has no usable row provider, which differs from 0 for an empty list. The
// provider receives the map's address as an integer and fills the caller's map in place.
int CDlgWeaveOrderNew::StyleCellPickRows(GridTableMap& rows) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(&m_gridHeader, u"cKuanhao"));
  if (!cell || cell->m_bLoadRows || !cell->m_fnRowProvider) return -1;
  cell->m_fnRowProvider(reinterpret_cast<UINT_PTR>(&rows), 0);
  return static_cast<int>(rows.size());
}
