/*
 * Shows the employees' output for one process in a grid that is renewed by a timer and can be
 * enlarged to full screen. The process combo determines m_nProcessId, RefreshData requests the
 * rows for that id, and EmployeeOutputRows turns them into the cells kept in m_mapRows, from which
 * the grid is filled. The timer, the refresh button and a change of process all lead to
 * RefreshData. Full screen goes through the parent: this class sends it a request, and
 * SetFullScreen sets the flag that OnSize turns into a grid scale.
 */
#include "DlgEmployeeOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "AppHelpers.h"
#include "DBEmployeeOutput.h"
#include "DBProcess.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"

namespace {

void RegisterEmployeeOutputTemplate() {
  using namespace loom::ui;
  RegisterPageTemplateOnce(CDlgEmployeeOutput::IDD, 512, 317,
                           {ComboBox(IDC_EMPLOYEE_OUTPUT_PROCESS, 5, 5, 80, 200),
                            PushButton(u"刷新", IDC_EMPLOYEE_OUTPUT_REFRESH, 90, 5, 50, 14),
                            PushButton(u"全屏", IDC_EMPLOYEE_OUTPUT_FULLSCREEN, 145, 5, 50, 14),
                            LText(u"部门：", IDC_EMPLOYEE_OUTPUT_DEPARTMENT, 200, 8, 30, 10, SS_LEFT | WS_GROUP)});
}

CString OutputCount(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// The output as a whole number, truncated toward zero (12.9 -> 12, -0.5 -> 0).
CString OutputPay(double value) {
  double whole = std::trunc(value);
  // NaN and infinity become 0 first, since clamping would let NaN through. The clamp has to
  // precede the cast, because converting a double outside the range of int is undefined;
  // 3000000000.0 gives 2147483647.
  if (!std::isfinite(whole)) whole = 0;
  whole = std::clamp(whole, static_cast<double>(std::numeric_limits<int>::min()),
                     static_cast<double>(std::numeric_limits<int>::max()));
  return OutputCount(static_cast<int>(whole));
}

}  // namespace

GridTableMap EmployeeOutputRows(const std::vector<CDBEmployeeOutputData>& rows) {
  GridTableMap table;
  int number = 0;
  for (const CDBEmployeeOutputData& row : rows) {
    // Rows are numbered from 0 in the order given, and no rows give an empty table.
    GridRowMap& cells = table[number++];
    GridRowSetCell(cells, u"cPersonName", row.cPersonName, 0);
    GridRowSetCell(cells, u"today_recv", OutputCount(row.today_recv), 1);
    GridRowSetCell(cells, u"today_send", OutputCount(row.today_send), 1);
    GridRowSetCell(cells, u"month_send", OutputCount(row.month_send), 1);
    GridRowSetCell(cells, u"month_recv", OutputCount(row.month_recv), 1);
    GridRowSetCell(cells, u"today_output", OutputPay(row.today_output), 2);
    GridRowSetCell(cells, u"month_output", OutputPay(row.month_output), 2);
    GridRowSetCell(cells, u"cName", row.cName, 0);
  }
  return table;
}

IMPLEMENT_DYNAMIC(CDlgEmployeeOutput, CTabDialog)

BEGIN_MESSAGE_MAP(CDlgEmployeeOutput, CTabDialog)
  ON_BN_CLICKED(IDC_EMPLOYEE_OUTPUT_REFRESH, &CDlgEmployeeOutput::OnRefresh)
  ON_BN_CLICKED(IDC_EMPLOYEE_OUTPUT_FULLSCREEN, &CDlgEmployeeOutput::OnFullScreen)
  ON_CBN_SELCHANGE(IDC_EMPLOYEE_OUTPUT_PROCESS, &CDlgEmployeeOutput::OnProcessChanged)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgEmployeeOutput::CDlgEmployeeOutput(CWnd* pParent) : CTabDialog(IDD, pParent) { RegisterEmployeeOutputTemplate(); }

CDlgEmployeeOutput::~CDlgEmployeeOutput() = default;

void CDlgEmployeeOutput::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EMPLOYEE_OUTPUT_PROCESS, m_cmbProcess);
  DDX_Control(pDX, IDC_EMPLOYEE_OUTPUT_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_EMPLOYEE_OUTPUT_FULLSCREEN, m_btnFullScreen);
}

BOOL CDlgEmployeeOutput::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // The order matters: the grid has to exist before RefreshData can fill it and before its pointer
  // goes to AddResizeCtrl, and the combo is filled before the first request because it settles the
  // process id. The timer starts only after this first load.
  CreateGridPanel();
  FillProcessCombo();
  ShowLoadingDialog(1);
  RefreshData();
  HideLoadingDialog();
  if (CWnd* department = GetDlgItem(IDC_EMPLOYEE_OUTPUT_DEPARTMENT)) department->ShowWindow(SW_HIDE);
  AddResizeCtrl(&m_cmbProcess, 1, 1, 120, 25, 5, 0, 1.0, 1.0);
  AddResizeCtrl(&m_btnRefresh, 1, 2, 120, 25, 5, 0, 1.0, 1.0);
  AddResizeCtrl(&m_btnFullScreen, 1, 3, 120, 25, 5, 0, 1.0, 1.0);
  AddResizeCtrl(m_pGridPanel.get(), 2, 1, -1, -1, 0, 0, 1.0, 1.0);
  LayoutResizeCtrls();
  SetTimer(kEmployeeOutputTimer, kEmployeeOutputPeriod, nullptr);
  return TRUE;
}

void CDlgEmployeeOutput::CreateGridPanel() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XMLEmployeeOutput, attr, 0);
  // An existing grid window is destroyed before its object is replaced, so the method can be run
  // again.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridPanel->EnableRowHeader(TRUE);
  m_pGridPanel->SetRowHeaderWidth(1);
  m_pGridPanel->EnableLineNumbers(FALSE);
  m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  // White on black, as a board on the workshop wall.
  CBCGPGridColors theme = m_pGridPanel->GetColorTheme();
  theme.m_clrBackground = RGB(0, 0, 0);
  theme.m_clrText = RGB(255, 255, 255);
  theme.m_EvenColors.m_clrBackground = theme.m_OddColors.m_clrBackground = RGB(0, 0, 0);
  theme.m_EvenColors.m_clrText = theme.m_OddColors.m_clrText = RGB(255, 255, 255);
  m_pGridPanel->SetColorTheme(theme, TRUE, TRUE);
  m_pGridPanel->ShowWindow(SW_SHOW);
  m_pGridPanel->SetWindowText(m_strTitle);
  m_pGridPanel->SetTableConfigName(tablekey::XMLEmployeeOutput);
  // On the first call m_mapRows is still empty, so the grid opens without rows until RefreshData
  // supplies them.
  m_pGridPanel->SetTableAttrAndData(attr, m_mapRows, 2);
  m_pGridPanel->RefreshGrid();
  // 宋体 of 80, read as tenths of a point: the table's normal size, three times that in full screen.
  LOGFONT logFont{};
  logFont.lfHeight = 80;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = GB2312_CHARSET;
  logFont.lfOutPrecision = OUT_OUTLINE_PRECIS;
  logFont.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  logFont.lfQuality = DEFAULT_QUALITY;
  logFont.lfPitchAndFamily = FF_MODERN | DEFAULT_PITCH;
  const std::u16string face = u"宋体";
  // The copy writes no terminating zero; the zero-initialised logFont provides it.
  std::copy(face.begin(), face.end(), logFont.lfFaceName);
  CFont font;
  font.CreatePointFontIndirect(&logFont);
  m_pGridPanel->SetGridFont(&font, TRUE);
}

void CDlgEmployeeOutput::FillProcessCombo() {
  m_cmbProcess.ResetContent();
  const CDBProcessList& processes = PageHost().g_processList;
  const CString wanted = CString(m_strProcessName).Trim();
  for (int i = 0; i < processes.GetCount(); ++i) {
    const CDBProcessData* process = processes.GetAtIndex(i);
    if (!process) continue;
    // The returned index is used instead of i, as the two can differ: null entries are skipped,
    // and a sorted combo inserts by text.
    const int item = m_cmbProcess.AddString(process->cName);
    m_cmbProcess.SetItemData(item, static_cast<DWORD_PTR>(process->ID));  // the whole 64-bit id
    if (!wanted.IsEmpty() && CString(process->cName).Trim() == wanted) {
      m_cmbProcess.SetCurSel(item);
      m_nProcessId = process->ID;
    }
  }
  // The control's default value comes into play only when no process name was given, so it does
  // not override a name set beforehand.
  if (m_strProcessName.IsEmpty()) RegisterCtrlDefValue(IDC_EMPLOYEE_OUTPUT_PROCESS);
  // Reading the selection back makes name and id agree with what the combo shows, however it was
  // selected. Without a selection both members stay as they were.
  const int selected = m_cmbProcess.GetCurSel();
  if (selected >= 0) {
    m_cmbProcess.GetLBText(selected, m_strProcessName);
    m_nProcessId = static_cast<long long>(m_cmbProcess.GetItemData(selected));
  }
}

void CDlgEmployeeOutput::RefreshData() {
  std::vector<CDBEmployeeOutputData> rows;
  RequestEmployeeOutput(m_nProcessId, rows);
  // The rows are kept even when there is no grid window, so a grid created later starts from them.
  m_mapRows = EmployeeOutputRows(rows);
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) {
    m_pGridPanel->SetTableData(m_mapRows);
    m_pGridPanel->RefreshGrid();
    int lines = 0;
    m_pGridPanel->ScrollToTopAndDown(lines);
  }
}

// The loading display belongs to the refreshes a user asks for; the timer calls RefreshData
// directly and shows none.
void CDlgEmployeeOutput::OnRefresh() {
  ShowLoadingDialog(1);
  RefreshData();
  HideLoadingDialog();
}

void CDlgEmployeeOutput::OnProcessChanged() {
  m_cmbProcess.GetWindowText(m_strProcessName);
  const int selected = m_cmbProcess.GetCurSel();
  // With nothing selected the id becomes 0, and the request goes out with that.
  m_nProcessId = selected >= 0 ? static_cast<long long>(m_cmbProcess.GetItemData(selected)) : 0;
  OnRefresh();
}

void CDlgEmployeeOutput::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kEmployeeOutputTimer) RefreshData();
  CTabDialog::OnTimer(nIDEvent);
}

void CDlgEmployeeOutput::OnSize(UINT nType, int cx, int cy) {
  // A size message can arrive while the dialog is still being created, before there is a grid,
  // hence the test. This is the place where the full-screen flag takes effect, at three times the
  // normal scale.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->SetGridScale(m_bFullScreen ? 3.0 : 1.0);
  CTabDialog::OnSize(nType, cx, cy);
}

void CDlgEmployeeOutput::OnDestroy() {
  // The timer is stopped first so that no further tick asks for data while the window is being
  // taken down. The loading display is hidden here too, in case it is still showing.
  KillTimer(kEmployeeOutputTimer);
  HideLoadingDialog();
  CTabDialog::OnDestroy();
}

void CDlgEmployeeOutput::OnFullScreen() {
  // wParam tells the parent which dialog is asking, and lParam is 1 to enter full screen and 0 to
  // leave it. The flag itself is not changed here but in SetFullScreen.
  if (CWnd* parent = GetParent()) parent->SendMessage(UM_EMPLOYEE_OUTPUT_FULLSCREEN, reinterpret_cast<WPARAM>(this), 1);
}

void CDlgEmployeeOutput::LeaveFullScreenOnEscape(const MSG* pMsg) {
  // m_bFullScreen is not consulted, so Escape sends the request to leave in the normal view as
  // well, and the parent has to cope with that.
  if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_ESCAPE) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(UM_EMPLOYEE_OUTPUT_FULLSCREEN, reinterpret_cast<WPARAM>(this), 0);
}

BOOL CDlgEmployeeOutput::PreTranslateMessage(MSG* pMsg) {
  // The key is not swallowed: after the request the message still goes to the base class, which
  // decides what else Escape does.
  LeaveFullScreenOnEscape(pMsg);
  return CTabDialog::PreTranslateMessage(pMsg);
}

void CDlgEmployeeOutput::SetFullScreen(int on) {
  // This only stores the flag. The grid changes its scale at the next WM_SIZE, so a resize has to
  // follow the call.
  m_bFullScreen = on;
  // The department label needs no switching, as OnInitDialog has already hidden it; with these
  // three controls gone the grid remains.
  const int show = on ? SW_HIDE : SW_SHOW;
  m_cmbProcess.ShowWindow(show);
  m_btnRefresh.ShowWindow(show);
  m_btnFullScreen.ShowWindow(show);
}
