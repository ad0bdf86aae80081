/*
 * Runs the entry page for piece work sent out and received back, by bar code (mode 0), weight (1)
 * or pieces (2). OnInitDialog loads the switches and lists, builds the input and record grids,
 * then applies the mode, which decides the rows open to typing and whether the scale and save
 * button can be used. For a save, BuildTransRecord gathers the page's members and grid texts into
 * one state and hands it with counting and feedback callbacks to the free function of the same
 * name. The splitter position lives as text in a hidden edit, from which LayoutPage places the
 * controls.
 */
#include "DlgWeightReceiverNew.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DialogTemplateOnce.h"
#include "DlgViewEmployeeOutput.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "WeightTolerance.h"

IMPLEMENT_DYNCREATE(CDlgWeightReceiverNew, CTabDialog)

namespace {

constexpr const auto& kModeSetting = globalkey::PieceWorkType;
constexpr int kDeletePermission = 128;

// Builds the dialog template in memory. The constructor calls it because the template must be
// registered before the window is created from IDD.
void RegisterPageTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {
      RadioButton(u"发出", IDC_WR_SEND, 5, 25, 50, 12, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON),
      RadioButton(u"收回", IDC_WR_RECEIVE, 60, 25, 50, 12, BS_AUTORADIOBUTTON),
      ComboBox(IDC_WR_MODE, 150, 6, 50, 80),
      PushButton(u"保存", IDC_WR_SAVE, 5, 230, 110, 14),
      PushButton(u"收发明细", IDC_WR_DETAILS, 210, 6, 50, 14),
      PushButton(u"产量报表", IDC_WR_OUTPUT, 265, 6, 50, 14),
      PushButton(u"删除记录", IDC_WR_DELETE, 320, 6, 50, 14),
      PushButton(u"更多设置", IDC_WR_MORE, 375, 6, 60, 14),
      LText(u"帮助视频", IDC_WR_HELP, 440, 6, 40, 14),
      CheckBox(u"使用电子秤", IDC_WR_SCALE, 5, 215, 60, 10).Style(WS_TABSTOP | BS_AUTOCHECKBOX),
      CheckBox(u"使用上机工序收回重量", IDC_WR_MACHINE_WEIGHT, 70, 215, 90, 10).Style(WS_TABSTOP | BS_AUTOCHECKBOX),
      LText(u"", IDC_WR_INPUT_FRAME, 5, 45, 110, 160),
      EditText(IDC_WR_SPLITTER, 0, 0, 10, 10),
      EditText(IDC_WR_PROCESS, 0, 0, 10, 10),
      EditText(IDC_WR_REMEMBERED, 0, 0, 10, 10)};
  RegisterDialogTemplateOnce(
      {CDlgWeightReceiverNew::IDD, CString(), 480, 250, kChildDialogStyle, 0, u"MS Shell Dlg", 8, std::move(controls)});
}

}  // namespace

// A remembered position counts only when it is above 0 and more than 10 short of the client width.
// At width 800, 789 is kept while 790 and 0 give the default.
int WeightReceiverSplitterX(int remembered, int clientWidth) {
  return remembered > 0 && remembered < clientWidth - 10 ? remembered : kDefaultSplitterX;
}

// The grid starts 5 right of the splitter's left edge and its width is rounded down to an even
// number. Splitter 250 in a client 801 wide leaves 541, so the grid is 540 wide, from 255 to 795;
// its bottom stays 5 above the client's.
CRect WeightReceiverRecordGridRect(int splitterX, int clientWidth, int clientHeight) {
  const int width = 2 * ((clientWidth - splitterX - 10) / 2);
  return CRect(splitterX + 5, 45, splitterX + 5 + width, 45 + clientHeight - 50);
}

// Tells which input rows a mode lets the user edit and which it locks. An unknown mode gives two
// empty lists, so no row changes state.
EntryModeRows EntryModeRowsFor(int mode) {
  const std::vector<CString> colours = {u"cMainClrName",  u"cMainClrInfo",  u"cMainClrCylinder",
                                        u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder"};
  EntryModeRows rows;
  auto withColours = [&](std::vector<CString> keys) {
    // The six colour keys go in after the second key, so each list passed in needs at least two.
    // In mode 0 the locked rows become nReceiptNum, cChiMa, the colours, then cWeaveOrder.
    keys.insert(keys.begin() + 2, colours.begin(), colours.end());
    return keys;
  };
  switch (mode) {
    case 2:
      rows.editable =
          withColours({u"nReceiptNum", u"cChiMa", u"cWeaveOrder", u"WeightReceive_fUnitWeight", u"fReceiptWeight"});
      rows.readOnly = {u"cBarCode"};
      break;
    case 1:
      rows.editable =
          withColours({u"fReceiptWeight", u"cChiMa", u"cWeaveOrder", u"WeightReceive_fUnitWeight", u"nReceiptNum"});
      rows.readOnly = {u"cBarCode"};
      break;
    case 0:
      rows.editable = {u"cBarCode",     u"fReceiptWeight",           u"cProName", u"cUserID", u"cJihao",
                       u"fUnitGongJia", u"WeightReceive_fUnitWeight"};
      rows.readOnly = withColours({u"nReceiptNum", u"cChiMa", u"cWeaveOrder"});
      break;
    default:
      break;
  }
  return rows;
}

BEGIN_MESSAGE_MAP(CDlgWeightReceiverNew, CTabDialog)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(IDC_WR_SEND, &CDlgWeightReceiverNew::OnSendClicked)
  ON_BN_CLICKED(IDC_WR_RECEIVE, &CDlgWeightReceiverNew::OnReceiveClicked)
  ON_BN_CLICKED(IDC_WR_SAVE, &CDlgWeightReceiverNew::OnSave)
  ON_BN_CLICKED(IDC_WR_OUTPUT, &CDlgWeightReceiverNew::OnOutputReport)
  ON_BN_CLICKED(IDC_WR_DETAILS, &CDlgWeightReceiverNew::OnDetails)
  ON_BN_CLICKED(IDC_WR_MORE, &CDlgWeightReceiverNew::OnMoreSettings)
  ON_CBN_SELCHANGE(IDC_WR_MODE, &CDlgWeightReceiverNew::OnModeChanged)
  ON_BN_CLICKED(IDC_WR_DELETE, &CDlgWeightReceiverNew::OnDeleteRecords)
  ON_BN_CLICKED(IDC_WR_SCALE, &CDlgWeightReceiverNew::OnScaleBoxClicked)
  ON_COMMAND(ID_WR_CHANGE_WORKER, &CDlgWeightReceiverNew::OnChangeWorker)
  ON_COMMAND(ID_WR_CHANGE_RATE, &CDlgWeightReceiverNew::OnChangeRate)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgWeightReceiverNew::OnInputItemChanged)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgWeightReceiverNew::OnGridPopupPicked)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgWeightReceiverNew::OnStaffSelected)
  ON_MESSAGE(UM_FOCUS_BARCODE_CELL, &CDlgWeightReceiverNew::OnFocusBarcodeCell)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgWeightReceiverNew::OnInputCellClicked)
  ON_MESSAGE(UM_SCALE_VALUE, &CDlgWeightReceiverNew::OnScaleValue)
  ON_WM_TIMER()
  ON_WM_KEYDOWN()
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CDlgWeightReceiverNew::CDlgWeightReceiverNew(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterPageTemplate();
  m_hSplitCursor = LoadCursor(nullptr, IDC_SIZEWE);
}

// Destroys the grids explicitly, the record grid first, while the page's other members still
// exist.
CDlgWeightReceiverNew::~CDlgWeightReceiverNew() {
  m_pRecordGrid.reset();
  m_pInputGrid.reset();
}

// One value shared by all instances of the page for the whole run. It starts at -1, which matches
// no mode, so the first page opened goes through the full mode change in ApplyEntryMode.
int& CDlgWeightReceiverNew::LastAppliedMode() {
  static int mode = -1;
  return mode;
}

void CDlgWeightReceiverNew::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WR_MORE, m_moreButton);
  DDX_Control(pDX, IDC_WR_HELP, m_linkHelp);
}

void CDlgWeightReceiverNew::Tip(const CString& text, int seconds) const {
  ShowColoredTip(text, kTipRed, seconds, AfxGetMainWnd(), 0, 0);
}

BOOL CDlgWeightReceiverNew::OnInitDialog() {
  CTabDialog::OnInitDialog();
  ShowLoadingDialog(1);
  for (const auto& [id, value] : std::vector<std::pair<UINT, CString>>{{IDC_WR_SPLITTER, u"0"},
                                                                       {IDC_WR_SEND, u"1"},
                                                                       {IDC_WR_RECEIVE, u"0"},
                                                                       {IDC_WR_PROCESS, CString()},
                                                                       {IDC_WR_REMEMBERED, CString()},
                                                                       {IDC_WR_MACHINE_WEIGHT, u"0"}})
    RegisterCtrlDefValue(id, value);
  // The hidden edits serve as storage: the process name is read back from one below, and
  // LayoutPage reads the splitter position from another.
  for (UINT id :
       {IDC_WR_SCALE, IDC_WR_MACHINE_WEIGHT, IDC_WR_INPUT_FRAME, IDC_WR_SPLITTER, IDC_WR_PROCESS, IDC_WR_REMEMBERED})
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(SW_HIDE);
  m_bUseMachineWeight = IsDlgButtonChecked(IDC_WR_MACHINE_WEIGHT) == BST_CHECKED;
  m_strOrderCode.Empty();
  m_rcSplitter.SetRectEmpty();
  SetHyperlinkStyle(m_linkHelp, u"帮助视频");

  // Must come before the mode is used further down, since it sets m_nReceiveType.
  LoadGlobalSwitches();
  CDBProcessList& processes = PageHost().g_processList;
  // The process and staff lists are shared, so they are requested only while empty; a page opened
  // later reuses what is loaded.
  if (processes.IsEmpty()) processes.RequestList(0);
  m_mapStaffNames.clear();
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  if (staff->IsEmpty()) staff->RequestList(-1);
  // emplace keeps the first name when a user id occurs twice.
  for (int i = 0; i < staff->GetCount(); ++i)
    if (const auto* person = staff->GetAtIndex(i)) m_mapStaffNames.emplace(person->cUserID, person->cUserName);

  // Without a process name the bindings are requested with an empty text; with a known name, by
  // the process id. A name missing from the process list requests nothing.
  GetDlgItemText(IDC_WR_PROCESS, m_strProcessName);
  if (m_strProcessName.IsEmpty()) {
    m_processStaff.RequestFrBindList(CString());
  } else if (const CDBProcessData* process = processes.FindByName(m_strProcessName)) {
    m_processStaff.RequestListByProcess(process->ID, CString());
  }
  LoadWeightWarning();
  BuildMoreSettingsMenu();

  // The grids and the menu have to exist before ApplyEntryMode, which sets row states and a menu
  // item, and before LayoutPage, which does nothing without the record grid.
  SetupInputGrid();
  CreateRecordGrid();
  if (auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_WR_MODE))) {
    modes->ResetContent();
    for (const char16_t* text : {u"按条码", u"按重量", u"按件数"}) modes->SetItemHeight(modes->AddString(text), 20);
    modes->SetCurSel(m_nReceiveType);
  }
  ApplyEntryMode();
  EnableRadios(m_nReceiveType != 0);
  if (!m_strProcessName.IsEmpty()) SetInputValue(u"cProName", m_strProcessName);
  // Without the scale box the frame writes its weights into no window of this page.
  OnUseScaleClicked();
  LayoutPage();
  // The first entry's cell takes the keys: a scanner's in mode 0, as Latin letters.
  if (m_nReceiveType == 0) AutoSwitchKeyboardLayout();
  FocusInputRow(m_nReceiveType == 0 ? u"cBarCode" : u"cUserID");
  HideLoadingDialog();
  // FALSE keeps the focus set by FocusInputRow; TRUE would let the dialog manager move it to the
  // first tab stop.
  return FALSE;
}

void CDlgWeightReceiverNew::LoadGlobalSwitches() {
  CDBGlobalSetList* settings = CDBGlobalSetList::GetShared();
  // Reads one switch as a number, with the fallback text for a setting that has no value. Three
  // rules fall back to "1": receiving above the previous process, scanning when the previous one
  // is not received, and repeated codes.
  auto number = [&](const char16_t* name, const char16_t* fallback) {
    return DBLeadingInt(settings->GetValue(name, fallback));
  };
  m_bOrderNeedsAudit = number(globalkey::OrderNeedsApproval, u"");
  m_nRecvOverSentRule = number(globalkey::ReceiveAboveSent, u"");
  m_bAllowOverPrevProcess = number(globalkey::ReceiveAbovePreviousProcess, u"1");
  m_nScanPrevNotReceivedRule = number(globalkey::ScanPreviousNotReceived, u"1");
  m_nBarcodeRepeatRule = number(globalkey::RepeatedCodeBehaviour, u"1");
  m_bAllowOverOrderTotal = number(globalkey::TransceiveAboveOrderTotal, u"");
  m_nReceiveType = number(kModeSetting, u"");
  // A user who may not change the factory's mode keeps the one chosen earlier in this run.
  if (PageHost().m_runReceiveType && !PageHost().IsAdministrator()) m_nReceiveType = *PageHost().m_runReceiveType;
  m_bUseScale = number(globalkey::PieceWorkUseScale, u"");
  m_bOverOrderRemind = number(globalkey::PieceWorkAboveOrderReminder, u"");
  m_bAutoSaveByBarCode = number(globalkey::PieceWorkScanAutoSave, u"");
}

// ---- entry mode -----------------------------------------------------------------------------------

void CDlgWeightReceiverNew::ApplyEntryMode() {
  if (m_nReceiveType < 0) m_nReceiveType = 0;
  m_moreMenu.EnableMenuItem(AutoSaveMenuId(), MF_BYCOMMAND | (m_nReceiveType == 0 ? MF_ENABLED : MF_GRAYED));
  // A reference, so the assignment below updates the shared value. Applying the same mode again
  // neither clears the input rows nor writes the setting.
  int& applied = LastAppliedMode();
  if (applied != m_nReceiveType) {
    applied = m_nReceiveType;
    ClearInputRows({});
    // The factory-wide setting is the administrator's; for others the mode holds for this run.
    if (PageHost().IsAdministrator()) {
      CDBGlobalSetData::RequestUpdateInt(kModeSetting, PageHost().g_factoryCode, m_nReceiveType,
                                         u"0:按条码;1:按重量;2:按件数");
      // Reloads the shared settings after the update, because LoadGlobalSwitches reads the mode
      // from them when a page opens.
      CDBGlobalSetList::GetShared()->RequestList(CString());
    }
  }
  // Runs even when the mode has not changed, since a newly created page's grid still needs its row
  // states.
  ApplyInputRowsForMode();
}

void CDlgWeightReceiverNew::ApplyInputRowsForMode() {
  // A stored mode above 2 gets this far, as only negative ones were corrected; the rows and
  // buttons then stay as they are.
  if (m_nReceiveType < 0 || m_nReceiveType > 2) return;
  const EntryModeRows rows = EntryModeRowsFor(m_nReceiveType);
  auto setState = [&](const CString& key, BOOL editable) {
    if (!m_pInputGrid) return;
    if (CBCGPGridItem* item = GetInputGridValueItem(m_pInputGrid.get(), key)) {
      item->SetReadOnly(!editable);
      item->AllowEdit(editable);
    }
  };
  for (const auto& key : rows.editable) setState(key, TRUE);
  for (const auto& key : rows.readOnly) setState(key, FALSE);
  // The colour cell is picked from its pop-up, never typed into.
  if (m_pInputGrid)
    if (CBCGPGridItem* colour = GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName")) colour->AllowEdit(FALSE);
  if (auto* scale = static_cast<CButton*>(GetDlgItem(IDC_WR_SCALE))) {
    if (m_nReceiveType == 2) scale->SetCheck(BST_UNCHECKED);
    scale->EnableWindow(m_nReceiveType != 2);
    // SetCheck sends no click notification, so the handler is called directly to make the page
    // follow the cleared box.
    if (m_nReceiveType == 2) OnUseScaleClicked();
  }
  // Saving by hand is disabled only in bar code mode with automatic saving on.
  if (CWnd* save = GetDlgItem(IDC_WR_SAVE)) save->EnableWindow(m_nReceiveType != 0 || !m_bAutoSaveByBarCode);
}

void CDlgWeightReceiverNew::OnModeChanged() {
  if (auto* modes = static_cast<CComboBox*>(GetDlgItem(IDC_WR_MODE))) m_nReceiveType = modes->GetCurSel();
  ApplyEntryMode();
  // Stored after ApplyEntryMode so that a missing selection is kept as 0, not -1.
  // LoadGlobalSwitches picks it up for the next page this user opens.
  if (!PageHost().IsAdministrator()) PageHost().m_runReceiveType = m_nReceiveType;
  EnableRadios(m_nReceiveType != 0 && m_bProcessSendReceive);
}

void CDlgWeightReceiverNew::EnableRadios(BOOL enable) {
  for (UINT id : {IDC_WR_SEND, IDC_WR_RECEIVE})
    if (CWnd* radio = GetDlgItem(static_cast<int>(id))) radio->EnableWindow(enable);
}

// BuildTransRecord looks only at the receive button to tell the direction, so choosing send has to
// clear it.
void CDlgWeightReceiverNew::OnSendClicked() { CheckDlgButton(IDC_WR_RECEIVE, BST_UNCHECKED); }
void CDlgWeightReceiverNew::OnReceiveClicked() { CheckDlgButton(IDC_WR_SEND, BST_UNCHECKED); }

// ---- layout and splitter --------------------------------------------------------------------------

void CDlgWeightReceiverNew::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayoutPage();
}

// Places every control from the client size and the remembered splitter position. It can be
// repeated freely and runs after sizing, after a splitter drag and at the end of OnInitDialog.
void CDlgWeightReceiverNew::LayoutPage() {
  // Size messages can arrive while the window is being created, before the grids exist;
  // OnInitDialog lays the page out once they do.
  if (!m_pRecordGrid || !m_pRecordGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  CString remembered;
  GetDlgItemText(IDC_WR_SPLITTER, remembered);
  const int x = WeightReceiverSplitterX(DBLeadingInt(remembered), w);
  m_rcSplitter.SetRect(x, 30, x + 5, h - 5);
  auto place = [this](UINT id, int left, int top, int width, int height, bool show = true) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
      control->MoveWindow(left, top, width, height);
      if (show) control->ShowWindow(SW_SHOW);
    }
  };
  place(IDC_WR_SEND, 10, 45, 100, 25);
  place(IDC_WR_RECEIVE, 110, 45, 100, 25);
  if (m_pInputGrid && m_pInputGrid->GetSafeHwnd()) {
    // With x = 300 and h = 600 the input grid spans 5 to 300 across and 80 to 565 down. The save
    // button follows at 570, and the splitter strip takes 300 to 305.
    m_pInputGrid->MoveWindow(5, 80, x - 5, h - 115);
    m_pInputGrid->ShowWindow(SW_SHOW);
  }
  // Passing false moves the save button without changing whether it is shown.
  place(IDC_WR_SAVE, 5, h - 30, x - 5, 25, false);
  place(IDC_WR_MODE, 230, 12, 80, 25);
  place(IDC_WR_DETAILS, 320, 13, 80, 25);
  place(IDC_WR_OUTPUT, 410, 13, 80, 25);
  place(IDC_WR_DELETE, 500, 13, 80, 25);
  place(IDC_WR_MORE, 590, 13, 110, 25);
  if (CWnd* remove = GetDlgItem(IDC_WR_DELETE))
    remove->EnableWindow(PageHost().m_currentUser.HasPermission(kDeletePermission));
  // The help link keeps to the right edge but never starts left of 710, clear of the settings
  // button that ends at 700. A client 1000 wide puts it at 940, one 760 wide at 710.
  place(IDC_WR_HELP, std::max(w - 60, 710), 10, 60, 25);
  const CRect grid = WeightReceiverRecordGridRect(x, w, h);
  m_pRecordGrid->MoveWindow(grid.left, grid.top, grid.Width(), grid.Height());
  m_pRecordGrid->ShowWindow(SW_SHOW);
}

void CDlgWeightReceiverNew::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rcSplitter.PtInRect(point)) {
    if (m_hSplitCursor) SetCursor(m_hSplitCursor);
    m_bSplitDragging = TRUE;
    // Capture keeps the mouse messages coming to this window when the pointer moves over a grid or
    // leaves the page during the drag.
    SetCapture();
  }
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CDlgWeightReceiverNew::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Only the strip's rectangle follows the pointer, and only inside the client area: x = 400 gives
  // 397 to 402. The controls stay put until the button is released.
  if (m_bSplitDragging && client.PtInRect(point)) {
    m_rcSplitter.left = point.x - 3;
    m_rcSplitter.right = point.x + 2;
  }
  if (m_rcSplitter.PtInRect(point) && m_hSplitCursor) SetCursor(m_hSplitCursor);
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgWeightReceiverNew::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bSplitDragging) {
    m_bSplitDragging = FALSE;
    const int width = m_rcSplitter.Width();
    // Brings the strip back to a width of 5 before its left edge is stored.
    if (width < 0 || width > 5) m_rcSplitter.left = m_rcSplitter.right;
    m_rcSplitter.right = m_rcSplitter.left + 5;
    CString text;
    text.Format(u"%d", m_rcSplitter.left);
    // The position must be stored before LayoutPage, which reads it from this edit and would
    // otherwise put the strip back. A drop too near the right edge falls back to the default: in a
    // client 800 wide, a left edge of 792 is not accepted.
    SetDlgItemText(IDC_WR_SPLITTER, text);
    LayoutPage();
    ReleaseCapture();
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}

// ---- commands ------------------------------------------------------------------------------------

void CDlgWeightReceiverNew::OnOutputReport() {
  // The report view is made on the first click and kept by the page, so later clicks refresh and
  // show the same one.
  if (!m_pOutputView) {
    m_pOutputView = std::make_unique<CDlgViewEmployeeOutput>(nullptr);
    m_pOutputView->m_nMode = 1;
  }
  m_pOutputView->Refresh();
  // Creates the window only when there is none, which also covers a view whose window has been
  // destroyed since.
  if (!m_pOutputView->GetSafeHwnd()) m_pOutputView->Create(CDlgViewEmployeeOutput::IDD, this);
  m_pOutputView->ShowWindow(SW_SHOW);
  m_pOutputView->RestartTimer(TRUE);
}

void CDlgWeightReceiverNew::OnDetails() { OpenFunctionTab(201, 0); }

// Returns TRUE when the order may be used. An empty refusal text means no objection; any other
// text is both shown and spoken, and the caller gets FALSE.
BOOL CDlgWeightReceiverNew::CheckOrderState(const CDBWeavingOrderRd& header) {
  const CString refusal = OrderStateRefusal(header, m_bOrderNeedsAudit);
  if (refusal.IsEmpty()) return TRUE;
  Tip(refusal);
  Speak(refusal);
  return FALSE;
}

// Forgets the scanned ticket, its order and any pending replacement. A replacement left behind
// would make the next save leave an unrelated record out of its counts.
void CDlgWeightReceiverNew::ResetCurrentEntry() {
  m_pendingReplace.reset();
  m_strScanBuffer.Empty();
  m_barCodeRd.Reset();
  m_orderInfo.Reset();
  m_strOrderCode.Empty();
}

// Fills the record from the page's current entry and returns the result code of the free
// BuildTransRecord. The checks run inside that call, so it can show tips and questions before it
// returns.
int CDlgWeightReceiverNew::BuildTransRecord(CDBTransceiveRecordsData& record) {
  CDBProcessList& processes = PageHost().g_processList;
  if (processes.IsEmpty()) processes.RequestList(0);
  TransRecordState state;
  state.nReceiveType = m_nReceiveType;
  state.bReceiveChecked = IsDlgButtonChecked(IDC_WR_RECEIVE) == BST_CHECKED;
  state.nColorGroup = m_nColorGroup;
  state.strOrderCode = m_strOrderCode;
  state.strProcessName = m_strProcessName;
  state.strWorkerID = m_strWorkerID;
  state.strWorkerName = m_strWorkerName;
  // The staff names, order and ticket are passed as pointers to the page's own members, not
  // copies, so they must stay unchanged until the build returns.
  state.staffNames = &m_mapStaffNames;
  state.order = &m_orderInfo;
  state.ticket = &m_barCodeRd;
  state.bTicketFromLabel = m_bTicketFromLabel;
  // The pointer is null when the list has no process of that name.
  state.process = processes.FindByName(m_strProcessName);
  // The four switches are matched by position, so their order must follow the members of the
  // structure.
  state.switches = {m_nRecvOverSentRule, m_bAllowOverPrevProcess, m_nScanPrevNotReceivedRule, m_bAllowOverOrderTotal};
  if (m_pInputGrid) {
    for (int i = 0; i < m_pInputGrid->GetRowCount(); ++i) {
      CBCGPGridRow* row = m_pInputGrid->GetRow(i);
      // Rows with fewer than three cells are not taken as input rows.
      if (!row || row->GetItemCount() < 3) continue;
      TransInputRow input;
      input.key = row->GetItem(kInputGridKeyColumn)->FormatItem();
      GetGridItemDateText(row->GetItem(1), input.text);
      const CDBGridFieldSet* field = FieldOf(input.key);
      // A key without a field definition counts as not required.
      input.required = field && field->MustFill;
      state.rows.push_back(std::move(input));
    }
  }
  // Read again for each record, so warning limits changed since the page was opened take effect.
  LoadWeightWarning();
  const WeightWarningSettings warning = m_weightWarning;
  TransRecordFeedback feedback;
  feedback.refuse = [this](const CString& text) { Tip(text); };
  // Only an explicit yes agrees; any other way of closing the box counts as no.
  feedback.ask = [](const CString& text) { return ShowPromptBox(text, MB_YESNO) == IDYES; };
  feedback.playFail = [this] { PlaySoundFile(u"Fail.wav"); };
  // The tolerance check gets its own copy of the settings and this page as owner of whatever it
  // shows.
  feedback.tolerance = [this, warning](double actual, double reference) {
    WeightCheckHooks hooks;
    hooks.owner = this;
    hooks.playFail = [this] { PlaySoundFile(u"Fail.wav"); };
    return CheckWeightTolerance(actual, reference, warning, WeightCheckPage::SingleProcess, hooks);
  };
  TransRecordCounts counts = ServiceTransRecordCounts();
  if (m_pendingReplace) {
    // The earlier record that this save replaces does not count.
    const PendingReplace replace = *m_pendingReplace;
    // The capture copies the previous counting function before the assignment replaces it, so the
    // new function can call the old one without calling itself.
    counts.ticketPieces = [replace, ask = counts.ticketPieces](const CString& barCode, const CString& process,
                                                               int type) -> std::optional<int> {
      // The replaced record's ticket, process and type together count as 0 pieces without asking
      // the service; any other combination is passed on.
      if (barCode == replace.barCode && process == replace.processName && type == replace.type) return 0;
      return ask(barCode, process, type);
    };
    counts.orderPieces = [replace, ask = counts.orderPieces](const CString& order, int group, const CString& size,
                                                             const CString& process, int type) -> std::optional<int> {
      auto pieces = ask(order, group, size, process, type);
      // The order total covers other records too, so only the replaced pieces are taken off: 120
      // counted with 30 replaced gives 90, and the result stops at 0. A count that could not be
      // obtained stays empty.
      if (pieces && order == replace.order && group == replace.group && size == replace.size &&
          process == replace.processName && type == replace.type)
        *pieces = std::max(0, *pieces - replace.pieces);
      return pieces;
    };
  }
  const int result = ::BuildTransRecord(state, record, counts, feedback);
  // The state holds copies of the worker's id and name, so what the build leaves there is taken
  // back into the page, whatever the result.
  m_strWorkerID = state.strWorkerID;
  m_strWorkerName = state.strWorkerName;
  return result;
}
