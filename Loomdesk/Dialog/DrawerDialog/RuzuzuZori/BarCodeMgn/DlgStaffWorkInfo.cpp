/*
 * Shows the tickets of one worker in a grid, filtered by a finished or pending state and a date
 * range. ShowWorker stores the worker, the state and the assignable staff, then either creates the
 * window, whose OnInitDialog loads the records, or updates the radio buttons and reloads.
 * LoadRecords takes the state from the radio buttons and the dates from the date button, so both
 * must be in place before it runs. Changing either one leads back to it, and StaffTicketRow turns
 * each ticket into a grid row.
 */
#include "DlgStaffWorkInfo.h"

#include <string>

#include "AppHelpers.h"
#include "DBPersonInfo.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgStaffWorkInfo, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr int kPrintedColour = RGB(133, 192, 151);
constexpr int kAssignedColour = RGB(255, 151, 173);
constexpr int kFinishedColour = RGB(193, 193, 193);
// Given to the cAssign cell, the one that also gets the option list.
constexpr BYTE kOptionCell = 2;

void RegisterTemplate() {
  RegisterPageTemplateOnce(CDlgStaffWorkInfo::IDD, 711, 362,
                           {ui::RadioButton(u"待处理", IDC_STAFFINFO_PENDING, 4, 4, 50, 14, WS_GROUP),
                            ui::RadioButton(u"已完成", IDC_STAFFINFO_FINISHED, 60, 4, 50, 14)},
                           u"员工任务详情", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
}

CString Int(long long value) { return CString(std::to_string(value)); }

}  // namespace

// The state cell follows the finished argument and not the ticket's own xmlFinished, so a row
// matches the list it was requested for.
GridRowMap StaffTicketRow(const CDBBarCodeRdMgn_VData& ticket, const std::map<CString, CString>& staffNames,
                          const std::shared_ptr<std::vector<CString>>& options, BOOL finished) {
  GridRowMap row;
  GridRowSetCell(row, u"ID", Int(ticket.ID));
  GridRowSetCell(row, u"nQuantity", Int(ticket.nQuantity));
  GridRowSetCell(row, u"nProductPrint", Int(ticket.nProductPrint));
  for (const auto& [field, text] : {std::pair{u"cBarCode", ticket.cBarCode},
                                    {u"cWeaveOrder", ticket.cWeaveOrder},
                                    {u"cBarIndex", ticket.cBarIndex},
                                    {u"cChiMa", ticket.cChiMa},
                                    {u"cMainClrName", ticket.cMainClrName},
                                    {u"cMainClrCylinder", ticket.cMainClrCylinder},
                                    {u"cMainClrInfo", ticket.cMainClrInfo},
                                    {u"cMatchClrName", ticket.cMatchClrName},
                                    {u"cMatchClrCylinder", ticket.cMatchClrCylinder},
                                    {u"cMatchClrInfo", ticket.cMatchClrInfo},
                                    {u"dDate", ticket.dDate}})
    GridRowSetCell(row, field, text);
  // An empty colour list leaves the cell without a colour of its own; the same holds for cAssign
  // below.
  GridRowSetCell(row, u"nPrint", Int(ticket.nPrint), 0, 0,
                 ticket.nPrint > 0 ? std::vector<int>{kPrintedColour} : std::vector<int>{});
  CString assignee;
  if (!ticket.cAssign.IsEmpty())
    if (const auto name = staffNames.find(ticket.cAssign); name != staffNames.end()) assignee = name->second;
  GridRowSetCell(row, u"cAssign", assignee, 0, kOptionCell,
                 ticket.cAssign.IsEmpty() ? std::vector<int>{} : std::vector<int>{kAssignedColour});
  // The rows are handed the same shared option list, so a change to it would show in each of them.
  GridRowAssignList(row[u"cAssign"], options);
  if (finished)
    GridRowSetCell(row, u"xmlFinished", u"已完成", 0, 0, {kFinishedColour});
  else
    GridRowSetCell(row, u"xmlFinished", u"未完成");
  return row;
}

BEGIN_MESSAGE_MAP(CDlgStaffWorkInfo, CGridPopUp)
  ON_WM_CLOSE()
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgStaffWorkInfo::OnDateRangeChanged)
  ON_BN_CLICKED(IDC_STAFFINFO_FINISHED, &CDlgStaffWorkInfo::OnStateRadio)
  ON_BN_CLICKED(IDC_STAFFINFO_PENDING, &CDlgStaffWorkInfo::OnStateRadio)
END_MESSAGE_MAP()

CDlgStaffWorkInfo::CDlgStaffWorkInfo(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterTemplate();
  m_strPosName = kStaffWorkInfoSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgStaffWorkInfo::~CDlgStaffWorkInfo() = default;

// The order matters: LoadRecords returns at once without the date button and the grid, and it
// reads the finished radio button, which therefore has to be checked first.
BOOL CDlgStaffWorkInfo::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  CreateDateButton();
  CreateGrid();
  CheckDlgButton(IDC_STAFFINFO_FINISHED, m_nShowFinished ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_STAFFINFO_PENDING, m_nShowFinished ? BST_UNCHECKED : BST_CHECKED);
  Layout();
  LoadRecords();
  return TRUE;
}

// The button is not part of the dialog template, so it is created here; the rectangle is
// provisional, as Layout moves it beside the radio buttons.
void CDlgStaffWorkInfo::CreateDateButton() {
  m_pDateButton = std::make_unique<CBtnTimeDrop>();
  m_pDateButton->Create(u"全部", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 200, 25), this, IDC_STAFFINFO_DATE);
  m_pDateButton->SetWindowText(u"全部");
  m_pDateButton->Init(1);
}

void CDlgStaffWorkInfo::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_strTableKey, attr)) {
    ShowColoredTip(u"加载表格样式失败！", RGB(255, 0, 0), 2);
    // A failed lookup falls back to default attributes, so the grid is still created and can show
    // data.
    attr = tag_GridCtrl_TableAtrri();
  }
  // An earlier grid window is destroyed before its object is replaced.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  m_pGrid->SetTableConfigName(m_strTableKey);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgStaffWorkInfo::Layout() {
  // Until the grid window exists there is nothing to arrange, so an early call leaves the controls
  // alone.
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  constexpr UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW;
  if (CWnd* pending = GetDlgItem(IDC_STAFFINFO_PENDING))
    pending->SetWindowPos(nullptr, client.left + 5, client.top + 5, 80, 25, flags);
  if (CWnd* finished = GetDlgItem(IDC_STAFFINFO_FINISHED))
    finished->SetWindowPos(nullptr, client.left + 90, client.top + 5, 80, 25, flags);
  if (m_pDateButton && m_pDateButton->GetSafeHwnd())
    m_pDateButton->SetWindowPos(nullptr, client.left + 175, client.top + 5, 200, 25, flags);
  // The grid starts below the 35 pixel control strip and keeps a margin of 5: a client area of 700
  // by 360 gives it 690 by 320, ending at 355.
  m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 35, client.Width() - 10, client.Height() - 40, flags);
}

void CDlgStaffWorkInfo::LoadRecords() {
  if (!m_pDateButton || !m_pDateButton->GetSafeHwnd() || !m_pGrid) return;
  CString start, end;
  m_pDateButton->GetDateRangeText(start, end);
  const BOOL finished = IsDlgButtonChecked(IDC_STAFFINFO_FINISHED) == BST_CHECKED ? TRUE : FALSE;
  // The loading dialog stays up until HideLoadingDialog at the end; a return added in between
  // would have to hide it as well.
  ShowLoadingDialog(1);
  // The list opens with a blank entry, followed by the assignable names: three staff give four
  // options.
  auto options = std::make_shared<std::vector<CString>>(1, CString());
  for (const auto& [id, name] : m_mapAssignable) options->push_back(name);
  std::map<CString, CString> staffNames;
  // Names come from the full user map, not from m_mapAssignable, so an assignee who is not among
  // the options can still be shown by name.
  CDBPersonInfoList::GetUserNameMap(staffNames);
  m_tickets.DeleteAll();
  CDBBarCodeRdMgn_VList reply;
  reply.RequestStaffWorkDetails(m_strUserId, start, end, finished);
  GridTableMap rows;
  for (int i = 0; i < reply.GetCount(); ++i) {
    auto* ticket = dynamic_cast<CDBBarCodeRdMgn_VData*>(reply.GetAtIndex(i));
    if (!ticket) continue;
    // Marked before m_tickets takes over the reply, so the ticket carries the state it was
    // requested with.
    ticket->xmlFinished = finished;
    // The key is the number of rows so far, so entries skipped above leave no gap in the keys.
    rows[static_cast<std::int64_t>(rows.size())] = StaffTicketRow(*ticket, staffNames, options, finished);
  }
  m_tickets.CopyFrom(&reply);
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgStaffWorkInfo::ShowWorker(const CString& userId, int showFinished,
                                   const std::map<CString, CString>& assignable, CWnd* parent) {
  // These members are set before Create because OnInitDialog runs inside it and already uses them
  // to check the radio buttons and load the records.
  m_strUserId = userId;
  m_nShowFinished = showFinished;
  m_mapAssignable = assignable;
  if (!GetSafeHwnd()) {
    if (!Create(IDD, parent)) return;
  } else {
    // CheckDlgButton sends no click notification, so the reload has to be called explicitly. The
    // date button is not reset, so a range chosen for the previous worker still applies.
    CheckDlgButton(IDC_STAFFINFO_FINISHED, showFinished ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_STAFFINFO_PENDING, showFinished ? BST_UNCHECKED : BST_CHECKED);
    LoadRecords();
  }
  ShowWindow(SW_SHOW);
}

void CDlgStaffWorkInfo::OnClose() { CGridPopUp::OnClose(); }

void CDlgStaffWorkInfo::OnStateRadio() { LoadRecords(); }

LRESULT CDlgStaffWorkInfo::OnDateRangeChanged(WPARAM, LPARAM) {
  LoadRecords();
  return 0;
}
