/*
 * Lists an order's files in a grid and passes the user's gestures to the parent window. SetFiles
 * writes every entry into a row, and GetSelectedFiles rebuilds entries from the cell texts, so the
 * grid itself is the only store and its hidden columns carry the values the user does not see.
 * Double click and Ctrl+V only post a message without data; the parent then has to ask the list
 * for the selection or read the clipboard.
 */
#include "DlgFileList.h"

#include <glog/logging.h>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBPersonInfo.h"
#include "KeyState.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgFileList, CDialogExMid)

namespace {

constexpr int kRowHeight = 25;

void RegisterListTemplate() {
  RegisterPageTemplateOnce(IDD_ORDER_FILE_LIST, 105, 73, {}, CString(), loom::ui::kChildDialogStyle | WS_VISIBLE);
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The staff member's name for a user id, else the id.
CString UploaderName(const CString& userId) {
  CString id(userId);
  id.Trim();
  const CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  // Both sides are compared trimmed, so padded ids still match. A blank id or a missing staff list
  // skips the search, and the id is returned as it came, untrimmed.
  for (int i = 0; staff && !id.IsEmpty() && i < staff->GetCount(); ++i) {
    const CDBPersonInfo_VData* person = staff->GetAtIndex(i);
    if (person && CString(person->cUserID).Trim() == id) return person->cUserName;
  }
  return userId;
}

}  // namespace

// Each step is an integer division, so fractions are dropped: 5000000 bytes become 4882, which is
// above 1024, and then "4 MB". Exactly 1048576 bytes stop at "1024 KB", because the loop goes on
// only above 1024. Past TB there is no further unit, so the number just grows.
CString FormatFileSize(long long nBytes) {
  if (nBytes == 0) return u"0 KB";
  if (nBytes >= 1 && nBytes <= 1024) return u"1 KB";
  static constexpr const char16_t* kUnits[] = {u"KB", u"MB", u"GB", u"TB"};
  CString text;
  long long n = nBytes;
  for (size_t unit = 0; unit < std::size(kUnits); ++unit) {
    n /= 1024;
    text.Format(u"%lld %s", n, kUnits[unit]);
    if (n <= 1024) break;
  }
  return text;
}

// ---- CFileListGrid ---------------------------------------------------------------------------

void CFileListGrid::OnDrawList(CDC* pDC) {
  // The base class draws first; the hint goes on top of the empty list and would be painted over
  // in the other order.
  CBCGPGridCtrlEx::OnDrawList(pDC);
  if (GetRowCount() > 0 || m_strEmptyHint.IsEmpty()) return;
  CRect rect = GetListRect();
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(128, 128, 128));
  pDC->DrawText(m_strEmptyHint, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- CDlgFileList ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFileList, CDialogExMid)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_DBLCLICK, &CDlgFileList::OnItemDblClick)
END_MESSAGE_MAP()

CDlgFileList::CDlgFileList(CWnd* pParent) : CDialogExMid(IDD_ORDER_FILE_LIST, pParent) {
  RegisterListTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgFileList::~CDlgFileList() = default;

BOOL CDlgFileList::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // the grid fills any size: the list never scrolls
  CRect client;
  GetClientRect(&client);
  m_grid.Create(WS_CHILD | WS_VISIBLE, client, this, IDC_ORDER_FILE_GRID);
  m_grid.EnableColumnAutoSize(TRUE);
  m_grid.SetFixedRowHeight(kRowHeight);
  m_grid.EnableRowHeader(TRUE);
  m_grid.SetRowHeaderWidth(1);
  // The entries must follow the order of the Column enum, since the loop uses its index for both.
  // Hidden columns are still created, because GetSelectedFiles reads the file types, size tag,
  // template name and ID from them.
  static constexpr struct {
    const char16_t* caption;
    int width;
    bool shown;
  } kColumns[colCount] = {
      {u"文档名称", 100, true},  {u"大小", 50, false},     {u"上传人", 50, true}, {u"上传时间", 150, true},
      {u"文件类型", 200, false}, {u"库类型", 200, false},  {u"尺码", 200, false}, {u"发织单文件类型", 200, false},
      {u"类型", 50, false},      {u"模板名称", 50, false}, {u"ID", 50, false}};
  for (int i = 0; i < colCount; ++i) {
    m_grid.InsertColumn(i, kColumns[i].caption, kColumns[i].width);
    m_grid.SetColumnAlign(i, HDF_CENTER);
    m_grid.SetHeaderAlign(i, HDF_CENTER);
    if (!kColumns[i].shown) m_grid.SetColumnVisible(i, FALSE);
  }
  m_grid.SetVisualManagerColorTheme(TRUE);
  m_grid.m_strEmptyHint = u"右键上传文件";
  AddResizeCtrl(&m_grid, 0, 0, -1, -1, 0);
  LayoutResizeCtrls();
  m_grid.AdjustLayout();
  return TRUE;
}

// Replaces the whole list; rows of the previous call and their selection are gone afterwards.
void CDlgFileList::SetFiles(const std::vector<OrderFileEntry>& files) {
  // Drawing is off while the rows are rebuilt, and each row is added without a layout pass; the
  // single AdjustLayout at the end does that work once for all rows.
  m_grid.SetRedraw(FALSE);
  m_grid.RemoveAll();
  for (const OrderFileEntry& file : files) {
    CBCGPGridRow* row = m_grid.CreateRow(m_grid.GetColumnCount());
    const auto text = [row](int column, const CString& value) {
      row->GetItem(column)->SetValue(_variant_t(static_cast<const char16_t*>(value)), FALSE);
    };
    text(colName, file.cName);
    // Size and uploader are stored as display text, "4 MB" or a person's name, so the original
    // number and id cannot be recovered from the row.
    text(colSize, FormatFileSize(file.nSize));
    text(colUploader, UploaderName(file.cUploaderId));
    text(colUploadTime, file.cUploadTime);
    text(colFileType, Number(file.nFileType));
    text(colLibType, Number(file.nLibType));
    text(colSizeTag, file.cSizeTag);
    text(colDocType, Number(file.nDocType));
    // This caption is derived from nDocType; reading back uses the number in colDocType, not this
    // text.
    text(colKind, file.nDocType == kStandardDocKind ? u"标准文档" : u"其它文件");
    text(colTemplate, file.cTemplateName);
    text(colId, Number(file.nID));
    m_grid.AddRow(row, FALSE);
  }
  m_grid.SetRedraw(TRUE);
  m_grid.AdjustLayout();
}

// Numbers are parsed back from the text SetFiles wrote, so a change to how a column is formatted
// there must be matched here. Without a selection the result is empty.
std::vector<OrderFileEntry> CDlgFileList::GetSelectedFiles() const {
  std::vector<OrderFileEntry> files;
  for (int r = 0; r < m_grid.GetRowCount(); ++r) {
    CBCGPGridRow* row = m_grid.GetRow(r);
    if (!row || !m_grid.IsRowSelected(r)) continue;
    const auto text = [row](int column) { return row->GetItem(column)->GetLabel(); };
    OrderFileEntry file;
    file.cName = text(colName);
    file.cUploadTime = text(colUploadTime);
    file.nFileType = _wtoi(text(colFileType));
    file.nLibType = _wtoi(text(colLibType));
    file.nDocType = _wtoi(text(colDocType));
    file.cSizeTag = text(colSizeTag);
    file.cTemplateName = text(colTemplate);
    file.nFlag = 1;
    file.nID = _wtoi(text(colId));
    files.push_back(file);
  }
  return files;
}

// Catches Ctrl+V here because the keyboard focus is normally in the grid, and MFC offers a child's
// messages to its parent windows before they are dispatched. Returning TRUE keeps the key from the
// grid.
BOOL CDlgFileList::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'V' && (GetKeyState(VK_CONTROL) & 0x8000)) {
    // Posted, not sent, so the parent's handler runs after this key message is finished.
    if (CWnd* parent = GetParent()) parent->PostMessage(UM_FILE_LIST_PASTE, 0, 0);
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

LRESULT CDlgFileList::OnItemDblClick(WPARAM, LPARAM) {
  // A double click with no current row is ignored, so the parent is not asked to open nothing.
  if (m_grid.GetCurSel()) {
    LOG(INFO) << "CLICK FILE";
    if (CWnd* parent = GetParent()) parent->PostMessage(UM_FILE_LIST_OPEN, 0, 0);
  }
  return 0;
}
