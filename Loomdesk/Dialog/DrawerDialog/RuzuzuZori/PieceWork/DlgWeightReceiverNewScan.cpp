// 工序收发: the scanner's keys (tickets and worker badges) and the pick
// pop-ups of the input rows (staff, order, colour).
#include <glog/logging.h>

#include <set>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DlgWeightReceiverNew.h"
#include "EditPopupDlgs.h"
#include "GridMessages.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "KeyState.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "RegisteredMessages.h"

namespace {

// Turns fast key bursts into scanned text and serves the pick pop-ups of the input rows. Keys pass
// through CaptureKey into m_strScanBuffer; each character restarts a timer of this many
// milliseconds, and a longer pause empties the buffer, so ordinary typing rarely builds up to a
// scan. Return ends the burst: it is tried as a worker badge first and as a ticket second. The
// pop-up half builds the cells, fills their rows and sends a picked staff member, order or colour
// on to the handler for that entry. Both halves set the worker through m_strWorkerID,
// m_strWorkerName and OnWorkerChanged.
constexpr UINT kBurstMs = 30;

}  // namespace

// Translates a virtual key to the character it types, or 0 for a key that types nothing. Letters
// come out as capitals with or without shift, and shift has no effect on the digits of the main
// row.
char16_t ScanKeyChar(UINT key, bool shift) {
  // Key 97 gives '1', as 97 - 96 is 1. The keypad and the table below have to come before the last
  // test, which turns away codes above 95.
  if (key >= 96 && key <= 105) return static_cast<char16_t>(u'0' + (key - 96));  // keypad digits
  struct Punctuation {
    UINT key;
    char16_t plain, shifted;
  };
  static constexpr Punctuation kKeys[] = {
      {106, u'*', u'*'},  {107, u'+', u'+'},   {109, u'-', u'-'},  {110, u'.', u'.'},
      {111, u'/', u'/'},  {0xBA, u';', u':'},  {0xBB, u'=', u'+'}, {0xBC, u',', u'<'},
      {0xBD, u'-', u'_'}, {0xBE, u'.', u'>'},  {0xBF, u'/', u'?'}, {0xC0, u'`', u'~'},
      {0xDB, u'[', u'{'}, {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'}, {0xDE, u'\'', u'"'}};
  for (const Punctuation& p : kKeys)
    if (p.key == key) return shift ? p.shifted : p.plain;
  // Navigation and editing keys, the system keys and the function keys type nothing.
  const bool navigation = (key >= 0x21 && key <= 0x28) || key == 0x2D || key == 0x2E;
  if (key < 32 || key > 95 || navigation || (key >= 91 && key <= 95)) return 0;
  return static_cast<char16_t>(key);
}

// Sees key presses meant for this window or its children before the focused control gets them, so
// a scan is noticed wherever the focus is on the page. The message still goes on to the base
// class.
BOOL CDlgWeightReceiverNew::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && GetSafeHwnd() &&
      (pMsg->hwnd == GetSafeHwnd() || IsChild(CWnd::FromHandle(pMsg->hwnd))))
    CaptureKey(static_cast<UINT>(pMsg->wParam));
  return CTabDialog::PreTranslateMessage(pMsg);
}

void CDlgWeightReceiverNew::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CaptureKey(nChar);
  CTabDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDlgWeightReceiverNew::CaptureKey(UINT key) {
  if (key == VK_RETURN) {
    // Stops the timer before the burst is handled, as the text is complete and no pause has to be
    // waited for.
    KillTimer(kScanBurstTimer);
    const CString burst = m_strScanBuffer;
    if (!HandleWorkerCode(burst)) HandleInputString(burst);
    m_strScanBuffer.Empty();
    return;
  }
  const char16_t c = ScanKeyChar(key, GetKeyState(VK_SHIFT) < 0);
  // A key without a character, such as shift itself, neither joins the buffer nor restarts the
  // timer.
  if (c == 0) return;
  // Setting a timer that is already running restarts it, so the limit applies to the gap between
  // two characters and not to the whole scan.
  SetTimer(kScanBurstTimer, kBurstMs, nullptr);
  m_strScanBuffer += c;
}

void CDlgWeightReceiverNew::OnTimer(UINT_PTR nIDEvent) {
  // Timers with another id belong to the base class and must be passed on.
  if (nIDEvent != kScanBurstTimer) {
    CTabDialog::OnTimer(nIDEvent);
    return;
  }
  KillTimer(kScanBurstTimer);
  m_strScanBuffer.Empty();
  LOG(INFO) << "clear scan input";
}

// Returns TRUE when the text was a badge, even of an unknown member, so that CaptureKey does not
// try it as a ticket. Badges are taken in every entry mode and also while a cell is being edited,
// because those tests stand in HandleInputString.
BOOL CDlgWeightReceiverNew::HandleWorkerCode(const CString& text) {
  if (text.IsEmpty()) return FALSE;
  LOG(INFO) << "Handle input user string" << text.ToUtf8();
  if (text.GetLength() < 2 || text.Left(2) != CString(u"YG")) return FALSE;
  // The rest after the two-letter mark is the staff number: YG0012 gives 0012.
  const CString code = text.Mid(2);
  LOG(INFO) << "Handle input user string YG" << code.ToUtf8();
  // The badge carries the staff number: the cell shows the member's name, the entry takes the member.
  CString name;
  for (const auto& [id, staffName] : m_mapStaffNames) {
    // Case is ignored because ScanKeyChar delivers capitals: a staff number ab7 arrives as AB7.
    if (id.CompareNoCase(code) != 0) continue;
    m_strWorkerID = id;
    name = staffName;
    break;
  }
  if (name.IsEmpty()) {
    Tip(u"员工不存在！");
    return TRUE;
  }
  m_strWorkerName = name;
  SetInputValue(u"cUserID", name);
  OnWorkerChanged(m_strWorkerID);
  return TRUE;
}

void CDlgWeightReceiverNew::HandleInputString(const CString& text) {
  const bool inputEditing = m_pInputGrid && m_pInputGrid->GetSafeHwnd() && m_pInputGrid->IsInPlaceEditing();
  const bool recordEditing = m_pRecordGrid && m_pRecordGrid->GetSafeHwnd() && m_pRecordGrid->IsInPlaceEditing();
  // While a cell is being edited the keys also reach its editor, so writing the barcode cell as
  // well would enter the text twice.
  if (inputEditing || recordEditing) {
    LOG(INFO) << "编辑状态，忽略输入字符串：" << text.ToUtf8();
    return;
  }
  LOG(INFO) << "Handle input string " << text.ToUtf8();
  // Tickets are accepted in entry mode 0; in the other modes the scan is just logged.
  if (m_nReceiveType != 0) {
    LOG(INFO) << "非按条码录入 忽略输入字符串 ： " << text.ToUtf8();
    return;
  }
  SetInputValue(u"cBarCode", text);
}

// Switches the keyboard layout when the clicked row is the barcode row. The message is checked
// first for this grid's control id and for a real cell, as row or column may be negative.
LRESULT CDlgWeightReceiverNew::OnInputCellClicked(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!m_pInputGrid || !cell || static_cast<int>(wParam) != m_pInputGrid->GetDlgCtrlID() || cell->nRow < 0 ||
      cell->nColumn < 0)
    return 0;
  CBCGPGridRow* row = m_pInputGrid->GetRow(cell->nRow);
  if (row && row->GetItemCount() > kInputGridKeyColumn &&
      row->GetItem(kInputGridKeyColumn)->FormatItem().CompareNoCase(u"cBarCode") == 0)
    AutoSwitchKeyboardLayout();
  return 0;
}

LRESULT CDlgWeightReceiverNew::OnFocusBarcodeCell(WPARAM, LPARAM) {
  EditBarcodeCell(u"cBarCode");
  return 0;
}

// Selects the value cell of the row with this key and opens it for typing. It does nothing when
// the grid window or the row does not exist.
void CDlgWeightReceiverNew::EditBarcodeCell(const CString& key) {
  if (key.IsEmpty() || !m_pInputGrid || !m_pInputGrid->GetSafeHwnd()) return;
  CBCGPGridRow* row = FindInputGridRow(m_pInputGrid.get(), key);
  if (!row) return;
  CBCGPGridItem* value = row->GetItem(1);
  m_pInputGrid->SetFocus();
  m_pInputGrid->SetCurSel(CBCGPGridItemID(row->GetRowId(), 1));
  // The row may lie below the visible rows; the click point is taken once it is shown.
  m_pInputGrid->EnsureVisible(row);
  CPoint point;
  const bool laidOut = value && !value->GetRect().IsRectEmpty();
  if (laidOut) point = value->GetRect().TopLeft() + CPoint(10, 10);
  // Before the grid has laid the row out a click point would miss it: the selected cell is edited.
  m_pInputGrid->EditItem(row, laidOut ? &point : nullptr);
}

// Unlike EditBarcodeCell, this acts as a click on the value cell, so the cell reacts as it does to
// the user.
void CDlgWeightReceiverNew::FocusInputRow(const CString& key) {
  if (!m_pInputGrid || !m_pInputGrid->GetSafeHwnd()) return;
  CBCGPGridRow* row = FindInputGridRow(m_pInputGrid.get(), key);
  if (!row) return;
  m_pInputGrid->SetFocus();
  m_pInputGrid->ClickCell(row->GetRowId(), 1);
}

// ---- pick pop-ups --------------------------------------------------------------------------------

std::unique_ptr<CBCGPGridItem> CDlgWeightReceiverNew::MakePopupCell(const CString& key) {
  if (key.CompareNoCase(u"cUserID") == 0) {
    const CString process = InputValue(u"cProName");
    g_staffPickerFilter = process.IsEmpty() ? 0 : 1;
    if (const CDBProcessData* found = process.IsEmpty() ? nullptr : PageHost().g_processList.FindByName(process))
      g_staffPickerProcessId = found->ID;
    auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879, 0);
    item->SetShowField(u"cUserName");
    item->SetKeyField(u"cUserID");
    // For staff the rows come from the callback below, which offers the workers bound to the
    // process.
    item->m_bLoadRows = FALSE;
    const CDBPersonInfoData& user = PageHost().m_currentUser;
    // Both parts are needed: one of the three administrator marks, and permission 31 as well.
    const bool administrator =
        (user.cUserID.CompareNoCase(u"admin") == 0 || user.cUserDuty.Find(u"管理员") >= 0 || user.isManager) &&
        user.HasPermission(31);
    item->SetPopupOptions(administrator, administrator, [this](UINT_PTR wParam, LPARAM lParam) {
      // Posted so that the pop-up's callback returns before OnStaffSelected opens a dialog or a
      // tab.
      PostMessage(UM_STAFF_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    item->SetPopupCallback([this](UINT_PTR rows, LPARAM) {
      // The argument carries a pointer to the table to fill, and the row count is the result. A
      // null pointer gives 0.
      return rows ? FillStaffPopupRows(*reinterpret_cast<GridTableMap*>(rows)) : 0;
    });
    return item;
  }
  if (key.CompareNoCase(u"cWeaveOrder") == 0)
    return std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), 879, 1);
  if (key.CompareNoCase(u"cMainClrName") == 0) {
    auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_SizeColor), 879, 0);
    item->SetShowField(u"cMainClrName");
    item->SetKeyField(u"XmlReceiverID");
    item->m_bLoadRows = FALSE;
    return item;
  }
  return nullptr;
}

// Lists each bound worker once. Bindings for A, B and A again give rows 0 and 1, with name and
// remark from the first binding of A.
int CDlgWeightReceiverNew::FillStaffPopupRows(GridTableMap& rows) const {
  rows.clear();
  std::set<CString> added;
  for (int i = 0; i < m_processStaff.GetCount(); ++i) {
    const auto* binding = m_processStaff.GetAtIndex(i);
    if (!binding || !added.insert(binding->cUserID).second) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cUserID", binding->cUserID);
    GridRowSetCell(row, u"cUserName", binding->cUserName);
    GridRowSetCell(row, u"cUserMemo", binding->cRemark);
  }
  return static_cast<int>(rows.size());
}

void CDlgWeightReceiverNew::SetColorPopupRows(const CDBWeavingOrderDetailList& details) {
  GridTableMap rows = ColorPopupRows(details);
  if (m_pInputGrid)
    if (auto* colour =
            dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName")))
      colour->SetPopupMap(&rows);
  // The colour cells show the order's first group; the current group stays.
  const int group = m_nColorGroup;
  const auto* first = details.GetCount() > 0 ? details.GetAtIndex(0) : nullptr;
  SelectColorGroup(first ? first->nRowNo : 0);
  m_nColorGroup = group;
}

// Makes one row per colour group from the order's detail lines, keyed by group number. Lines with
// groups 1, 1, 2, 1 give rows 1 and 2, each with the colours of its first line.
GridTableMap ColorPopupRows(const CDBWeavingOrderDetailList& details) {
  GridTableMap rows;
  bool first = true;
  int previous = 0;
  for (int i = 0; i < details.GetCount(); ++i) {
    const auto* detail = details.GetAtIndex(i);
    if (!detail) continue;
    if (!first && detail->nRowNo == previous) continue;
    first = false;
    previous = detail->nRowNo;
    if (rows.count(detail->nRowNo)) continue;  // a group met again later keeps its first row
    GridRowMap& row = rows[detail->nRowNo];
    GridRowSetCell(row, u"cMatchClrName", detail->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", detail->cMatchClrInfo);
    GridRowSetCell(row, u"cMainClrCylinder", detail->cMainClrCylinder);
    GridRowSetCell(row, u"cMainClrName", detail->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", detail->cMainClrInfo);
    GridRowSetCell(row, u"cMatchClrCylinder", detail->cMatchClrCylinder);
    CString number;
    number.Format(u"%d", detail->nRowNo);
    // The group number travels in the row as text, so that OnGridPopupPicked can read it back and
    // select the group.
    GridRowSetCell(row, u"XmlReceiverID", number);
  }
  return rows;
}

// Routes a picked row by the key of the input row it was picked in. A pick from another grid, from
// a different kind of cell or without row data is ignored.
LRESULT CDlgWeightReceiverNew::OnGridPopupPicked(WPARAM, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!picked || !m_pInputGrid || picked->cell.nRow < 0 || picked->cell.nColumn < 0) return 0;
  auto* item = dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem);
  if (!item || item->GetOwnerList() != m_pInputGrid.get() || item->m_mapPickedRow.empty()) return 0;
  CBCGPGridRow* row = item->GetParentRow();
  if (!row || row->GetItemCount() < 3) return 0;
  const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
  auto cell = [&](const char16_t* field) {
    const auto found = item->m_mapPickedRow.find(field);
    return found == item->m_mapPickedRow.end() ? CString() : found->second.m_strText;
  };
  if (key.CompareNoCase(u"cMainClrName") == 0) {
    SelectColorGroup(DBLeadingInt(cell(u"XmlReceiverID")));
  } else if (key.CompareNoCase(u"cUserID") == 0) {
    // ID and name are both set before OnWorkerChanged runs, so that it does not meet the new ID
    // with the previous name.
    m_strWorkerID = cell(u"cUserID");
    m_strWorkerName = cell(u"cUserName");
    OnWorkerChanged(m_strWorkerID);
  } else if (key.CompareNoCase(u"cWeaveOrder") == 0) {
    OnOrderChanged(item->FormatItem());
  }
  return 0;
}

// Handles the two extra commands of the staff pop-up: 1 adds a member and 2 opens a function tab.
// A cancelled add leaves the lists alone.
LRESULT CDlgWeightReceiverNew::OnStaffSelected(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    if (!AddStaffByDialog()) return 0;
    // The new member is offered at once: the names and the process's bound staff again.
    CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
    staff->RequestList(-1);
    m_mapStaffNames.clear();
    for (int i = 0; i < staff->GetCount(); ++i)
      if (const auto* person = staff->GetAtIndex(i)) m_mapStaffNames.emplace(person->cUserID, person->cUserName);
    if (const CDBProcessData* process = PageHost().g_processList.FindByName(m_strProcessName))
      m_processStaff.RequestListByProcess(process->ID, CString());
    else
      m_processStaff.RequestFrBindList(CString());
  } else if (lParam == 2) {
    OpenFunctionTab(209, 0);
  }
  return 0;
}
