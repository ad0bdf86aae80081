/*
 * Shows one style's production per worker and process in a paged grid. Opening the dialog fills
 * the two combos, builds the grid, restores the date range and loads page 1; a change of process,
 * worker or dates and the query button end in QueryPage(1) too. QueryPage turns the current
 * choices into a request whose callbacks fetch the count and the page, and WorkerDetailRows turns
 * the reply into grid rows. m_vecProcessIds and m_mapWorkers lead from the combo entries back to
 * ids, so each is refilled together with its combo.
 */
#include "DlgFZDShowDetails.h"

#include <algorithm>
#include <string>

#include "AppHelpers.h"
#include "ControlRow.h"
#include "DBProcess.h"
#include "DBProductionSchedule.h"
#include "DBUserBindProcess.h"
#include "DateRangeIni.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StandardResult.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgFZDShowDetails, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kAll[] = u"全部";
constexpr CTableKey kTable = tablekey::XMLCONFIG_FZDShowDetail;

void RegisterTemplate() {
  RegisterPageTemplateOnce(
      CDlgFZDShowDetails::IDD, 517, 240,
      {ui::PushButton(u"", IDC_FZDSD_DATE, 4, 4, 90, 14), ui::LText(u"工序：", IDC_FZDSD_PROCESS_LABEL, 100, 6, 40, 10),
       ui::ComboBox(IDC_FZDSD_PROCESS, 140, 4, 90, 200),
       ui::LText(u"员工姓名：", IDC_FZDSD_WORKER_LABEL, 236, 6, 40, 10),
       ui::ComboBox(IDC_FZDSD_WORKER, 280, 4, 90, 200), ui::PushButton(u"查询", IDC_FZDSD_QUERY, 376, 4, 50, 14)},
      u"查看详情", ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString Int(long long value) { return CString(std::to_string(value)); }

}  // namespace

// Rows are keyed by their index in the reply, which keeps the service's order. A reply that does
// not parse gives an empty table, not an error.
GridTableMap WorkerDetailRows(CStandardResult& reply) {
  GridTableMap rows;
  if (reply.ParseData() != 1) return rows;
  for (int i = 0; i < reply.GetDataArray(); ++i) {
    GridRowMap& row = rows[i];
    for (const char16_t* field :
         {u"cUserName", u"cProName", u"cWeaveOrder", u"cKuanhao", u"cMainClrInfo", u"cMatchClrInfo", u"cChiMa"})
      GridRowSetCell(row, field, reply.GetItemString(i, field));
    const int send = reply.GetItemInt(i, u"nSend"), received = reply.GetItemInt(i, u"nRecv");
    GridRowSetCell(row, u"nQuantity", Int(reply.GetItemInt(i, u"nQuantity")));
    GridRowSetCell(row, u"nSend", Int(send));
    GridRowSetCell(row, u"nRecv", Int(received));
    // Despite its name, nUnSend is what the worker still holds: 12 sent and 5 received give 7,
    // while 5 sent and 8 received give 0 instead of -3.
    GridRowSetCell(row, u"nUnSend", Int(std::max(send - received, 0)));
  }
  return rows;
}

BEGIN_MESSAGE_MAP(CDlgFZDShowDetails, CPagedGridPage)
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(IDC_FZDSD_PROCESS, &CDlgFZDShowDetails::OnProcessChanged)
  ON_CBN_SELCHANGE(IDC_FZDSD_WORKER, &CDlgFZDShowDetails::OnWorkerChanged)
  ON_BN_CLICKED(IDC_FZDSD_QUERY, &CDlgFZDShowDetails::OnQuery)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgFZDShowDetails::OnDateRangeChosen)
END_MESSAGE_MAP()

CDlgFZDShowDetails::CDlgFZDShowDetails(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // The template has to be registered before the dialog window is created from IDD, so the
  // constructor does it.
  RegisterTemplate();
  // The placement has a section of its own (an empty one would be shared by every such window).
  m_strPosName = kFZDShowDetailsSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgFZDShowDetails::~CDlgFZDShowDetails() = default;

void CDlgFZDShowDetails::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FZDSD_DATE, m_btnDate);
  DDX_Control(pDX, IDC_FZDSD_PROCESS, m_comboProcess);
  DDX_Control(pDX, IDC_FZDSD_WORKER, m_comboWorker);
}

BOOL CDlgFZDShowDetails::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  // The order counts: FillStaffCombo reads the process selection and m_vecProcessIds, which
  // FillProcessCombo sets up, and QueryPage reads both combos, the date button and the grid.
  FillProcessCombo();
  FillStaffCombo();
  InitGrid();
  RestoreDateRangeButton(m_btnDate, kFZDShowDetailsSection);
  CRect client;
  GetClientRect(&client);
  // The size handler is run once by hand with the present client size, after InitGrid, because
  // Layout does nothing while there is no grid.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  QueryPage(1);
  return TRUE;
}

void CDlgFZDShowDetails::FillProcessCombo() {
  m_comboProcess.ResetContent();
  // Element 0 stands for the "全部" entry, so a combo index can be used directly as an index into
  // this vector.
  m_vecProcessIds.assign(1, 0);
  m_comboProcess.AddString(kAll);
  CDBProcessList processes;
  processes.RequestList(0);
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetAtIndex(i))) {
      // The text and the id are added as a pair; an entry that fails the cast adds neither, which
      // keeps combo and vector in step.
      m_comboProcess.AddString(process->cName);
      m_vecProcessIds.push_back(process->ID);
    }
  m_comboProcess.SetCurSel(0);
}

// Refills the worker combo for the chosen process and puts the choice back to "全部". With no
// process chosen, or an index outside m_vecProcessIds, the bindings of all processes are
// requested; otherwise only those of the chosen id.
void CDlgFZDShowDetails::FillStaffCombo() {
  const int process = m_comboProcess.GetCurSel();
  m_comboWorker.ResetContent();
  m_comboWorker.AddString(kAll);
  m_comboWorker.SetCurSel(0);
  m_mapWorkers.clear();
  CDBUserBindProcessList bindings;
  if (process <= 0 || process >= static_cast<int>(m_vecProcessIds.size()))
    bindings.RequestFrBindList(CString());
  else
    bindings.RequestListByProcess(m_vecProcessIds[static_cast<std::size_t>(process)], CString());
  for (int i = 0; i < bindings.GetCount(); ++i)
    if (const auto* binding = dynamic_cast<const CDBUserBindProcessData*>(bindings.GetAtIndex(i)))
      m_mapWorkers.try_emplace(binding->cUserName, binding->cUserID);
  // Names come from the map, so they are added in key order and a worker bound to several
  // processes is listed once.
  for (const auto& [name, id] : m_mapWorkers) m_comboWorker.AddString(name);
}

void CDlgFZDShowDetails::InitGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTable, attr);
  MakePagedPanel(*this, kTable, attr);
}

// With nothing selected the first entry is read, which is "全部" in both combos and so means no
// filter; an empty combo gives an empty text.
CString CDlgFZDShowDetails::ComboText(CBCGPComboBox& combo) const {
  CString text;
  const int index = combo.GetCurSel();
  if (combo.GetCount() > 0) combo.GetLBText(index < 0 ? 0 : index, text);
  return text;
}

// Loads one page with the filters as they stand now. Without a grid window it returns before the
// loading window is shown, so the show and hide calls stay paired.
void CDlgFZDShowDetails::QueryPage(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  const CString processText = ComboText(m_comboProcess), workerText = ComboText(m_comboWorker);
  // The name itself is only the fallback for a text that m_mapWorkers does not hold; for a listed
  // worker the id replaces it below, and the condition on cUserName then carries that id.
  CString worker = workerText == kAll ? CString() : workerText;
  const CString process = processText == kAll ? CString() : processText;
  // The worker goes by the id of the first binding of that name.
  if (const auto found = m_mapWorkers.find(workerText); !workerText.IsEmpty() && found != m_mapWorkers.end())
    worker = found->second;
  CGridPagedRequest request;
  m_btnDate.GetDateRangeText(request.start, request.end);
  ReadGridListQuery(*m_pGrid, GridSumTypes::Shown).AddTo(request.maps);
  if (!m_strStyle.IsEmpty()) request.maps.AddExact(u"cKuanhao", m_strStyle);
  if (!process.IsEmpty()) request.maps.AddExact(u"cProName", process);
  if (!worker.IsEmpty()) request.maps.AddExact(u"cUserName", worker);
  request.count = [](const CString& body) { return CDBProductionSchedule::RequestWorkerDetailsCount(body); };
  // The page callback writes into this local by reference, so the request must not be used after
  // QueryPage returns.
  GridTableMap rows;
  request.page = [&rows](const CString& body) {
    const std::unique_ptr<CStandardResult> reply = CDBProductionSchedule::RequestWorkerDetails(body);
    if (!reply) return FALSE;
    rows = WorkerDetailRows(*reply);
    return TRUE;
  };
  // The page size is the number of rows the grid shows, at least 1, so a grid too small for a row
  // still asks for a valid page.
  m_lastQuery = RunGridPagedQuery(*m_pGrid, m_paging, page, std::max(m_pGrid->GetPageRows(), 1), request);
  // If the page request fails, rows is still empty here, so the grid is given an empty table and
  // does not keep rows of the earlier filters.
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgFZDShowDetails::OnProcessChanged() {
  // A worker of another process never stays chosen.
  FillStaffCombo();
  // Setting the selection from code sends no CBN_SELCHANGE, so the refill does not start a query
  // of its own and this one is the only one.
  QueryPage(1);
}

void CDlgFZDShowDetails::OnWorkerChanged() { QueryPage(1); }

void CDlgFZDShowDetails::OnQuery() { QueryPage(1); }

LRESULT CDlgFZDShowDetails::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

void CDlgFZDShowDetails::OnDestroy() {
  // The range is read from the button, so it is stored while the child windows still exist, before
  // the base class handles the destruction.
  StoreDateRangeButton(m_btnDate, kFZDShowDetailsSection);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  CPagedGridPage::OnDestroy();
}

void CDlgFZDShowDetails::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top;
  PlaceControlRow(*this, l, t, 25,
                  {{IDC_FZDSD_DATE, 0, 150},
                   {IDC_FZDSD_PROCESS_LABEL, 160, 80},
                   {IDC_FZDSD_PROCESS, 250, 150},
                   {IDC_FZDSD_WORKER_LABEL, 410, 80},
                   {IDC_FZDSD_WORKER, 500, 150},
                   {IDC_FZDSD_QUERY, 660, 80}});
  // The grid starts 35 below the top: the control row of 25 and a gap of 10. A client rectangle
  // starts at 0, so client.right serves as the width.
  m_pGrid->SetWindowPos(nullptr, l, t + 35, client.right, client.bottom - (t + 35), SWP_NOZORDER | SWP_SHOWWINDOW);
}
