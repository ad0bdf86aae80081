/*
 * Lists work log entries page by page, narrowed by a date range, a user and a keyword. Opening the
 * page, the query button, a new user and a new date range all lead to QueryPage(1), which collects
 * the filters, lets RunGridPagedQuery call back for the count and the rows, and fills the grid.
 * The date range is restored before the first query and stored when the window is destroyed.
 * m_users runs parallel to the user combo, one place behind it because of the leading 全部 entry.
 */
#include "DlgWorkLog.h"

#include <string>

#include "ControlBinding.h"
#include "DBWorkLog.h"
#include "DateRangeIni.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridRowCell.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StandardResult.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgWorkLog, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kAll[] = u"全部";
constexpr int kRowHeight = 25;

void RegisterWorkLogTemplate() {
  RegisterPageTemplateOnce(
      CDlgWorkLog::IDD, 600, 300,
      {ui::PushButton(u"时间控件", IDC_WORKLOG_DATE, 4, 4, 90, 14),
       ui::LText(u"用户", IDC_WORKLOG_USER_LABEL, 100, 6, 24, 10), ui::ComboBox(IDC_WORKLOG_USER, 126, 4, 90, 200),
       ui::LText(u"关键字", IDC_WORKLOG_KEYWORD_LABEL, 222, 6, 30, 10),
       ui::EditText(IDC_WORKLOG_KEYWORD, 254, 4, 110, 14), ui::PushButton(u"查询", IDC_WORKLOG_QUERY, 370, 4, 50, 14),
       ui::LText(u"", IDC_WORKLOG_GRID_PLACE, 4, 24, 592, 272)});
}

// The log entry's members as the grid's cells.
GridRowMap LogEntryRow(const CStandardResult& reply, int index) {
  GridRowMap row;
  // The ID comes as a 64-bit number and is turned into text for its cell; the other members are
  // read as text already.
  GridRowSetCell(row, u"ID", CString(std::to_string(reply.GetItemInt64(index, u"ID"))));
  for (const char16_t* field : {u"cCate", u"cCode", u"cMemo2", u"dDate", u"cMaker", u"cType"})
    GridRowSetCell(row, field, reply.GetItemString(index, field));
  return row;
}

}  // namespace

// Merges the grid's own filters with the page's keyword and user. The keyword is looked for in
// cCode and cMemo2, the user must match cMaker exactly.
CDBListRequestBody WorkLogListMaps(const CGridListQuery& grid, const CString& keyword, const CString& userId) {
  CDBListRequestBody maps;
  grid.AddTo(maps);
  const auto filtered = [&grid](const char16_t* field) {
    const auto it = grid.filters.find(field);
    // A filter counts only when its first value is 0 and its text is not empty. With keyword "abc"
    // and such a filter on cCode, "abc" is added for cMemo2 alone.
    return it != grid.filters.end() && it->second.first == 0 && !it->second.second.IsEmpty();
  };
  if (!keyword.IsEmpty()) {
    // The filter bar's own text for a field wins over the keyword.
    if (!filtered(u"cCode")) maps.AddFuzzy(u"cCode", keyword);
    if (!filtered(u"cMemo2")) maps.AddFuzzy(u"cMemo2", keyword);
  }
  // An empty id stands for all users and adds no condition.
  if (!userId.IsEmpty()) maps.AddExact(u"cMaker", userId);
  return maps;
}

BEGIN_MESSAGE_MAP(CDlgWorkLog, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_WORKLOG_QUERY, &CDlgWorkLog::OnQuery)
  ON_CBN_SELCHANGE(IDC_WORKLOG_USER, &CDlgWorkLog::OnUserChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgWorkLog::OnDateRangeChosen)
END_MESSAGE_MAP()

CDlgWorkLog::CDlgWorkLog(CWnd* pParent) : CPagedGridPage(IDD, pParent) { RegisterWorkLogTemplate(); }

CDlgWorkLog::~CDlgWorkLog() {
  // The window goes while its object still exists, before the unique_ptr member frees the grid.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgWorkLog::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_WORKLOG_DATE, m_btnDate},
                     {IDC_WORKLOG_USER, m_comboUser},
                     {IDC_WORKLOG_KEYWORD, m_editKeyword},
                     {IDC_WORKLOG_QUERY, m_btnQuery}});
}

BOOL CDlgWorkLog::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // The range has to be back in the button before QueryPage reads it below. The users and the grid
  // are needed by then as well, as QueryPage returns at once without a grid window.
  RestoreDateRangeButton(m_btnDate, kWorkLogSection);
  FillUsers();
  CreateGrid();
  Layout();
  QueryPage(1);
  return TRUE;
}

void CDlgWorkLog::FillUsers() {
  // The list and the combo are emptied together and filled in the same loop, which keeps their
  // order equal for SelectedUserId.
  m_users.DeleteAll();
  m_comboUser.ResetContent();
  m_comboUser.AddString(kAll);
  CDBPersonInfoList reply;
  reply.RequestList(0);
  for (int i = 0; i < reply.GetCount(); ++i)
    if (const auto* user = dynamic_cast<const CDBPersonInfoData*>(reply.GetAtIndex(i))) {
      // Copied because the reply is gone when this function ends. An item of another type is
      // skipped in both places, so the positions still match.
      m_users.AddCopy(*user);
      m_comboUser.AddString(user->cUserName);
    }
  // Starts on 全部, which is there even when the reply held no users. Setting it from code sends no
  // CBN_SELCHANGE, so no query runs yet.
  m_comboUser.SetCurSel(0);
}

void CDlgWorkLog::CreateGrid() {
  // An existing grid is kept, so a second call changes nothing.
  if (m_pGrid) return;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::xmlTableWorkLog, attr);
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableConfigName(tablekey::xmlTableWorkLog);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->SetTableData({});
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

CString CDlgWorkLog::SelectedUserId() const {
  const int index = m_comboUser.GetCurSel();
  // Index 0 is 全部 and -1 means no selection; both give an empty id. With three users the indexes 1
  // to 3 are valid and read m_users at 0 to 2.
  if (index < 1 || index > m_users.GetCount()) return CString();
  const auto* user = dynamic_cast<const CDBPersonInfoData*>(m_users.GetAtIndex(index - 1));
  return user ? user->cUserID : CString();
}

void CDlgWorkLog::QueryPage(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CGridPagedRequest request;
  // The end day is asked for whole: the service's end is exclusive.
  m_btnDate.GetRangeTextShifted(request.start, request.end, 0, 1);
  CString keyword;
  m_editKeyword.GetWindowText(keyword);
  // Reads the filters from the grid as it is now, so this must come before the grid gets its new
  // rows.
  request.maps = WorkLogListMaps(ReadGridListQuery(*m_pGrid, GridSumTypes::None), keyword, SelectedUserId());
  // Gives the names under which this request carries the factory, the page number and the page
  // size, and turns off the statistics and filter item parts.
  request.spelling = {.statistics = false,
                      .factoryMember = u"cUCode",
                      .pageMember = u"npage",
                      .sizeMember = u"nsize",
                      .filterItem = false};
  request.factory = PageHost().g_factoryCode;
  request.count = [](const CString& body) { return CDBWorkLog::RequestCount(body); };
  GridTableMap rows;
  // Captures rows by reference, so the callback may be used only while this function runs. The
  // request is a local too and ends with it.
  request.page = [&rows](const CString& body) {
    const std::unique_ptr<CStandardResult> reply = CDBWorkLog::RequestPage(body);
    // A missing reply is reported as a failure. A reply whose ParseData does not give 1 still
    // counts as answered and adds no rows.
    if (!reply) return FALSE;
    if (reply->ParseData() == 1)
      for (int i = 0; i < reply->GetDataArray(); ++i) rows[i] = LogEntryRow(*reply, i);
    return TRUE;
  };
  m_lastQuery = RunGridPagedQuery(*m_pGrid, m_paging, page, kPageRows, request);
  // Set whatever the query returned, so a query that brought no rows empties the grid instead of
  // leaving the previous page on show.
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
}

void CDlgWorkLog::Layout() {
  // Nothing is placed until the grid has its window, which is why OnInitDialog calls this after
  // CreateGrid.
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const struct {
    UINT id;
    int x, width;
  } places[] = {{IDC_WORKLOG_DATE, 5, 190},           {IDC_WORKLOG_USER_LABEL, 200, 40}, {IDC_WORKLOG_USER, 240, 150},
                {IDC_WORKLOG_KEYWORD_LABEL, 400, 50}, {IDC_WORKLOG_KEYWORD, 450, 190},   {IDC_WORKLOG_QUERY, 650, 90}};
  // The filter row takes 5 to 30 from the top, and the grid starts at 35. Only the grid grows with
  // the window; the filters keep their places and widths.
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, client.left + place.x, client.top + 5, place.width, kRowHeight,
                            SWP_NOZORDER | SWP_SHOWWINDOW);
  const CRect area(client.left, client.top + 35, client.right, client.bottom);
  // The placeholder follows the grid's rectangle but stays hidden, so it does not cover the grid.
  if (CWnd* place = GetDlgItem(IDC_WORKLOG_GRID_PLACE))
    place->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_HIDEWINDOW);
  m_pGrid->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgWorkLog::OnDestroy() {
  // Child windows still exist at this point of WM_DESTROY, so the button can still be read. Later
  // it would be gone.
  StoreDateRangeButton(m_btnDate, kWorkLogSection);
  CTabDialog::OnDestroy();
}

// A changed filter can leave fewer pages than before, so the query starts over at the first one
// instead of keeping the current number.
void CDlgWorkLog::OnQuery() { QueryPage(1); }

void CDlgWorkLog::OnUserChanged() { QueryPage(1); }

LRESULT CDlgWorkLog::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}
