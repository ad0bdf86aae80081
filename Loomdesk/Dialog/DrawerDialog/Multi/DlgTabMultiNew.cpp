/*
 * Runs the page on which pieces, weights and yarn of an order are sent out or received for one
 * process and worker. Edits in the input grid lead to SelectOrder, ChangeProcess or ChangeWorker;
 * edits in the count and yarn panels are recalculated cell by cell. m_currentOrder, m_orderData
 * and m_process say what is on show, orderInputs and yarnRows keep what was typed for each order,
 * and m_bInputDirty marks unsaved edits. Before another order is shown, unsaved input is asked
 * about, the current counts are kept and the new order is fetched and checked.
 */
#include "DlgTabMultiNew.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "CountHeaderGroups.h"
#include "DBDataDic.h"
#include "DBGlobalSet.h"
#include "DBListHelpers.h"
#include "DBProsetWeav.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DBYarnStockRecord.h"
#include "DlgWeightWarningSet.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "ListPathUtils.h"
#include "MultiDatasIns.h"
#include "MultiYarn.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "SongFont.h"
#include "StaffPickerFilter.h"
#include "StandardResult.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgTabMultiNew, CTabDialog)

namespace {

// A COLORREF holds blue, green and red from high to low: the send band is a pale yellow, the
// receive band a pale green, and the title text pure red.
constexpr COLORREF kSendColour = 0x9FFBFB;
constexpr COLORREF kReceiveColour = 0xB5D8B5;
constexpr COLORREF kTitleText = 0x0000FF;
// The ids, the texts below, m_yarnLabels and the layout's label arrays share one index, so a label
// added or moved must change in all of them. Index 5 is the one that a receive-only process hides.
constexpr UINT kYarnLabelIds[kYarnLabelCount] = {4449, 4450, 4451, 4452, 4453, 4454, 4455};
constexpr const char16_t* kYarnLabelTexts[kYarnLabelCount] = {
    u"领纱总重量:0.000", u"收回总片重:0.000", u"退纱总重量:0.000", u"废纱总重量:0.000",
    u"剩余:0.000(千克)", u"应交总片重:0.000", u"实时损耗:0%"};

void RegisterPageTemplate() {
  using namespace loom::ui;
  // Laid out again by the page to its size; the template only fixes the smallest one.
  std::vector<DialogControl> controls = {
      LText(u"发出收回", IDC_MULTI_TITLE, 0, 6, 120, 20).Style(SS_CENTER | SS_CENTERIMAGE),
      LText(u"发织单", IDC_MULTI_STATUS, 128, 6, 150, 14),
      LText(u"录入总件数：", IDC_MULTI_TOTAL_CAPTION, 290, 6, 50, 14),
      LText(u"0", IDC_MULTI_TOTAL, 345, 6, 30, 14),
      LText(u"", IDC_MULTI_INPUT_FRAME, 3, 30, 120, 200),
      LText(u"", IDC_MULTI_COUNT_FRAME, 128, 30, 297, 200),
      PushButton(u"输入未发出", IDC_MULTI_INPUT_UNSENT, 3, 238, 50, 14),
      PushButton(u"打印", IDC_MULTI_PRINT, 56, 238, 30, 14),
      ComboBox(IDC_MULTI_TEMPLATE, 89, 238, 60, 80),
      CheckBox(u"使用上机工序收回重量", IDC_MULTI_MACHINE_WEIGHT, 152, 240, 95, 10),
      CheckBox(u"条码记录", IDC_MULTI_BARCODE_RECORD, 250, 240, 40, 10),
      PushButton(u"收发明细", IDC_MULTI_DETAILS, 292, 238, 42, 14),
      PushButton(u"更多设置", IDC_MULTI_MORE, 336, 238, 42, 14),
      PushButton(u"保存", IDC_MULTI_SAVE, 380, 238, 45, 14)};
  // All the yarn labels start at the same spot; LayoutPage gives each its own place before it is
  // shown.
  for (int i = 0; i < kYarnLabelCount; ++i)
    controls.push_back(LText(kYarnLabelTexts[i], kYarnLabelIds[i], 128, 130, 40, 10).Style(WS_GROUP));
  RegisterPageTemplateOnce(CDlgTabMultiNew::IDD, 430, 256, std::move(controls));
}

CString Text2(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

// Reads the number at the start of the text and ignores the rest, so "12.5kg" gives 12.5; an empty
// or unreadable text gives 0.
double ReadNumber(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

}  // namespace

// The input grid reports its edits with BCGM_GRID_ITEM_CHANGED and its control id, while the count
// and yarn panels use UM_GRID_ITEM_CHANGED and pass themselves in wParam. The two kinds therefore
// have handlers of their own.
BEGIN_MESSAGE_MAP(CDlgTabMultiNew, CTabDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(4457, &CDlgTabMultiNew::OnPopupAsPackage)
  ON_BN_CLICKED(4458, &CDlgTabMultiNew::OnPopupScanWeight)
  ON_BN_CLICKED(4493, &CDlgTabMultiNew::OnPopupShowCurRecord)
  ON_BN_CLICKED(4494, &CDlgTabMultiNew::OnPopupPrintProduct)
  ON_BN_CLICKED(IDC_MULTI_INPUT_UNSENT, &CDlgTabMultiNew::OnInputUnsent)
  ON_BN_CLICKED(IDC_MULTI_BARCODE_RECORD, &CDlgTabMultiNew::OnToggleBarCodeRecord)
  ON_BN_CLICKED(IDC_MULTI_MORE, &CDlgTabMultiNew::OnMoreSettings)
  ON_BN_CLICKED(IDC_MULTI_SAVE, &CDlgTabMultiNew::OnSave)
  ON_BN_CLICKED(IDC_MULTI_PRINT, &CDlgTabMultiNew::OnPrint)
  ON_BN_CLICKED(IDC_MULTI_DETAILS, &CDlgTabMultiNew::OnSendReceiveDetails)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgTabMultiNew::OnInputGridItemChanged)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgTabMultiNew::OnGridPanelItemChanged)
  ON_MESSAGE(UM_GRID_SEL_CHANGED, &CDlgTabMultiNew::OnCountGridSelChanged)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgTabMultiNew::OnStaffPickerAction)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CDlgTabMultiNew::OnInputGridBeginEdit)
  ON_MESSAGE(UM_INPUT_FIELD_COMMITTED, &CDlgTabMultiNew::OnInputFieldCommitted)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgTabMultiNew::OnQueryCloseTab)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgTabMultiNew::OnOpenParam)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgTabMultiNew::OnWaitBoxPoll)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgTabMultiNew::CDlgTabMultiNew(int mode, CWnd* pParent)
    : CTabDialog(IDD, pParent), CMultiLogic(this), m_nMode(mode == 1 ? 1 : 0) {
  // The template has to be registered by the time the window is created from IDD. Any mode other
  // than 1 has become 0, sending, so later tests need only tell these two apart.
  RegisterPageTemplate();
}

CDlgTabMultiNew::~CDlgTabMultiNew() = default;

void CDlgTabMultiNew::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MULTI_TITLE, m_title);
  DDX_Control(pDX, IDC_MULTI_TOTAL, m_totalLabel);
  DDX_Control(pDX, IDC_MULTI_MORE, m_moreButton);
  DDX_Control(pDX, IDC_MULTI_TEMPLATE, m_templateCombo);
  for (int i = 0; i < kYarnLabelCount; ++i) DDX_Control(pDX, static_cast<int>(kYarnLabelIds[i]), m_yarnLabels[i]);
}

void CDlgTabMultiNew::Speak(const CString& text) {
  // The text is recorded even with the sound off, so m_spoken lists what would have been said.
  m_spoken.push_back(text);
  // Spoken only while the sound switch is on.
  if (PageHost().m_sysSet.sys_AudioTip) PageHost().SpeakText(text, TRUE);
}

void CDlgTabMultiNew::Tip(const CString& text) const { ShowColoredTip(text, kTipRed, 2, AfxGetMainWnd(), 0, 0); }

BOOL CDlgTabMultiNew::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // The same object can be opened more than once, so what an earlier showing left behind is
  // cleared before anything is loaded. The emptied process also matters further down:
  // ChangeProcess does nothing for a name equal to the one it holds.
  Reset(TRUE, CString());
  m_currentOrder.Empty();
  m_currentStyle.Empty();
  m_workerId.Empty();
  m_process.Reset();
  m_lastProcess.Empty();
  m_scanPieceCount = 0;
  m_bInputDirty = FALSE;

  RegisterCtrlDefValue(IDC_MULTI_MACHINE_WEIGHT, u"0");
  LoadSettings();
  // Not stored: a page opened again (the factory reuses its object) shows the count grid.
  m_settings.m_bShowCountGrid = TRUE;
  // Read after LoadSettings, so that the setting follows the remembered state of the box and not
  // the state in which it was created.
  if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MULTI_MACHINE_WEIGHT)))
    m_settings.m_bUseMachineWeight = check->GetCheck() == BST_CHECKED;
  m_lastProcess = m_settings.m_lastProcess;
  // It only keeps the remembered value; the menu item shows it.
  GetDlgItem(IDC_MULTI_MACHINE_WEIGHT)->ShowWindow(SW_HIDE);
  if (auto* check = static_cast<CButton*>(GetDlgItem(IDC_MULTI_BARCODE_RECORD)))
    check->SetCheck(m_settings.m_bShowBarCode ? BST_CHECKED : BST_UNCHECKED);
  // Follows the settings, because the ticks of the menu are taken from them. The grids come next,
  // since the calls below write options and values into the input grid.
  BuildSettingsMenu();
  InitGridsAndPanels();

  m_titleFont = MakeSongFont(30, 700, 32);
  m_title.SetFont(m_titleFont.get(), FALSE);
  m_title.SetTextColour(kTitleText, FALSE);
  // Kept for OnPaint, which fills the band behind the title with it.
  m_modeColour = m_nMode == 0 ? kSendColour : kReceiveColour;
  m_title.SetWindowText(m_nMode == 0 ? u"发出" : u"收回");

  CMultiDatasIns::GetInstance()->LoadSwitches();
  PageHost().ReloadGridFieldSet();
  // The processes must be loaded before their names can be offered in the input grid.
  PageHost().g_processList.RequestList(0);
  m_staffList.RequestList(0);
  m_inputGrid.SetInputOptions(u"cProName", PageHost().g_processList.GetNames());
  BuildSizeOrderList();
  FillTemplateList();

  // Copied because ChangeProcess takes the name by reference and writes m_lastProcess itself. It
  // is called without the question, as nothing has been typed yet, and it may refuse the
  // remembered process; the cell then shows the emptied name.
  const CString last = m_lastProcess;
  m_lastProcess.Empty();
  if (!last.IsEmpty()) {
    ChangeProcess(last, FALSE);
    m_inputGrid.SetInputValue(u"cProName", m_lastProcess);
  }
  UpdateStatusLine(m_bStatusShowCell);
  LayoutPage(TRUE);
  if (m_settings.m_bShowBarCode || !m_settings.m_bShowCountGrid) AutoSwitchKeyboardLayout();
  return TRUE;
}

// Builds the menu anew from the settings, so it can be called again after a change; the old menu
// is destroyed first.
void CDlgTabMultiNew::BuildSettingsMenu() {
  m_settingsMenu.DestroyMenu();
  m_settingsMenu.CreatePopupMenu();
  m_settingsMenu.AppendMenu(MF_SEPARATOR);
  const auto check = [](BOOL on) { return static_cast<UINT>(MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED)); };
  m_settingsMenu.AppendMenu(check(PageHost().m_sysSet.sys_AudioTip), ID_MULTI_SOUND, u"收发提示音");
  CMenu display;
  display.CreatePopupMenu();
  // Grey while the process issues no yarn, whatever the tick says. ChangeProcess switches this
  // state later without building the menu again.
  display.AppendMenu(check(m_settings.m_bInputYarn) | (m_bProcessIssuesYarn ? MF_ENABLED : MF_GRAYED),
                     ID_MULTI_INPUT_YARN, u"纱线收发");
  display.AppendMenu(check(m_settings.m_bIgnoreSize), ID_MULTI_IGNORE_SIZE, u"不分尺码");
  display.AppendMenu(check(m_settings.m_bInputWeight), ID_MULTI_INPUT_WEIGHT, u"录入重量");
  display.AppendMenu(check(m_settings.m_bShowCountGrid), ID_MULTI_SHOW_COUNT_GRID, u"显示件数录入表格");
  // Detach hands the submenu to the settings menu. Without it the local CMenu would destroy the
  // handle at the end of this function and leave the entry pointing at nothing.
  m_settingsMenu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(display.Detach()), u"界面显示");
  m_settingsMenu.AppendMenu(MF_STRING, ID_MULTI_FIELD_SETTINGS, u"字段显示设置");
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // The weight warning is offered to managers and to the user id "admin" in any spelling of
  // capitals; for others the entry is absent, not grey.
  if (user.isManager != 0 || user.cUserID.CompareNoCase(u"admin") == 0)
    m_settingsMenu.AppendMenu(MF_STRING, ID_MULTI_WEIGHT_WARNING, u"重量预警设置");
  m_settingsMenu.AppendMenu(check(m_settings.m_bPrintWhenSave), ID_MULTI_PRINT_WHEN_SAVE, u"保存打印票据");
  m_settingsMenu.AppendMenu(check(m_settings.m_bPreviewBeforePrint), ID_MULTI_PREVIEW, u"打印前预览");
  m_settingsMenu.AppendMenu(check(m_settings.m_bUseMachineWeight), ID_MULTI_MACHINE_WEIGHT, u"使用上机工序收发重量");
  m_settingsMenu.AppendMenu(check(m_settings.m_bAutoChangeAssignee), ID_MULTI_AUTO_ASSIGNEE, u"自动切换指派人");
  m_settingsMenu.AppendMenu(check(m_settings.m_bAutoChangeKeyboard), ID_MULTI_AUTO_KEYBOARD, u"自动切换英文输入法");
  // The button holds just the handle, so it must be given the new one each time the menu is
  // rebuilt.
  m_moreButton.m_hMenu = m_settingsMenu.GetSafeHmenu();
  m_moreButton.m_bOSMenu = FALSE;
  m_moreButton.SizeToContent();
}

void CDlgTabMultiNew::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // The two placeholders follow the page: the input area grows down, the count area both ways;
  // the buttons keep their distance from the bottom (and the right ones from the right).
  if (!m_inputGrid.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const CRect save = ChildRect(*this, IDC_MULTI_SAVE);
  const int bottomGap = 30;
  const int buttonsTop = client.bottom - bottomGap + 4;
  // The shift is measured from where the save button stands now, so repeated resizes do not add
  // up. With a client bottom of 600 the buttons belong at 600 - 30 + 4 = 574; a button at 560
  // moves down by 14, and one already at 574 stays.
  const int shiftY = buttonsTop - save.top;
  const int shiftX = (client.right - 10) - save.right;
  if (shiftX != 0 || shiftY != 0) {
    for (UINT id : {IDC_MULTI_SAVE, IDC_MULTI_MORE, IDC_MULTI_BARCODE_RECORD, IDC_MULTI_DETAILS}) {
      CRect rect = ChildRect(*this, id);
      rect.OffsetRect(shiftX, shiftY);
      GetDlgItem(static_cast<int>(id))->MoveWindow(&rect);
    }
    // These stand at the left edge and follow the bottom only; the group above also follows the
    // right edge.
    for (UINT id : {IDC_MULTI_INPUT_UNSENT, IDC_MULTI_PRINT, IDC_MULTI_TEMPLATE, IDC_MULTI_MACHINE_WEIGHT}) {
      CRect rect = ChildRect(*this, id);
      rect.OffsetRect(0, shiftY);
      GetDlgItem(static_cast<int>(id))->MoveWindow(&rect);
    }
  }
  CRect input = ChildRect(*this, IDC_MULTI_INPUT_FRAME);
  // Ends 8 pixels above the buttons: with a client bottom of 600 that is 566 against their 574.
  // The minimum of 40 keeps the rectangle from turning over when the page is very low.
  input.bottom = std::max(input.top + 40, client.bottom - bottomGap - 4);
  GetDlgItem(IDC_MULTI_INPUT_FRAME)->MoveWindow(&input);
  CRect frame = ChildRect(*this, IDC_MULTI_COUNT_FRAME);
  frame.bottom = input.bottom;
  frame.right = std::max(frame.left + 40, client.right - 10);
  GetDlgItem(IDC_MULTI_COUNT_FRAME)->MoveWindow(&frame);
  // Comes last because the layout reads the rectangles of the two placeholders, hidden or not, and
  // would otherwise work from the old size.
  LayoutPage(TRUE);
}

// Collects the sizes and switches, lets PlanMultiLayout work out every place and then applies the
// plan. It does nothing until all three grids have windows, so it may be called early. Pass FALSE
// when only the area right of the input grid changes.
void CDlgTabMultiNew::LayoutPage(BOOL moveInputGrid) {
  if (!m_inputGrid.GetSafeHwnd() || !m_colorSizeGrid || !m_colorSizeGrid->GetSafeHwnd() || !m_yarnGrid ||
      !m_yarnGrid->GetSafeHwnd())
    return;
  MultiLayoutInput in;
  in.frame = ChildRect(*this, IDC_MULTI_COUNT_FRAME);
  in.inputArea = ChildRect(*this, IDC_MULTI_INPUT_FRAME);
  GetClientRect(&in.client);
  // Yarn needs both the user's setting and a process that issues it. RefreshYarnTotals uses the
  // same condition, so the two must stay alike.
  in.yarnArea = m_settings.m_bInputYarn && m_bProcessIssuesYarn;
  in.receiveOnly = m_bProcessReceiveOnly;
  in.showCountGrid = m_settings.m_bShowCountGrid;
  in.showBarCode = m_settings.m_bShowBarCode;
  // Kept as a member because RefreshYarnTotals places the yarn labels from it between two layouts.
  m_layout = PlanMultiLayout(in);
  if (moveInputGrid) m_inputGrid.MoveWindow(&m_layout.inputGrid);
  GetDlgItem(IDC_MULTI_BARCODE_RECORD)->EnableWindow(m_layout.barCodeButtonEnabled);
  m_title.MoveWindow(&m_layout.title);
  GetDlgItem(IDC_MULTI_TOTAL)->MoveWindow(&m_layout.totalValue);
  GetDlgItem(IDC_MULTI_TOTAL_CAPTION)->MoveWindow(&m_layout.totalCaption);
  GetDlgItem(IDC_MULTI_STATUS)->MoveWindow(&m_layout.statusLine);
  m_colorSizeGrid->MoveWindow(&m_layout.countGrid);
  m_colorSizeGrid->ShowWindow(m_layout.countGridShown ? SW_SHOW : SW_HIDE);
  // The embedded ticket list takes the count grid's place while that is hidden.
  if (m_barCodeEmbedded.GetSafeHwnd()) {
    m_barCodeEmbedded.MoveWindow(&m_layout.countGrid);
    m_barCodeEmbedded.ShowWindow(m_layout.countGridShown ? SW_HIDE : SW_SHOW);
  }
  for (int i = 0; i < kYarnLabelCount; ++i) {
    if (m_layout.yarnLabelShown[static_cast<size_t>(i)]) m_yarnLabels[i].MoveWindow(&m_layout.yarnLabels[i]);
    m_yarnLabels[i].ShowWindow(m_layout.yarnLabelShown[static_cast<size_t>(i)] ? SW_SHOW : SW_HIDE);
  }
  if (m_layout.yarnGridShown) m_yarnGrid->MoveWindow(&m_layout.yarnGrid);
  m_yarnGrid->ShowWindow(m_layout.yarnGridShown ? SW_SHOW : SW_HIDE);
  if (!m_layout.invalidStrip.IsRectEmpty()) InvalidateRect(&m_layout.invalidStrip);
  GetDlgItem(IDC_MULTI_INPUT_UNSENT)->EnableWindow(m_layout.inputUnsentEnabled);
}

void CDlgTabMultiNew::OnPaint() {
  // Must be created even if nothing were drawn: it marks the region as painted, and without it
  // Windows would go on sending WM_PAINT.
  CPaintDC dc(this);
  const CRect frame = ChildRect(*this, IDC_MULTI_COUNT_FRAME);
  // Until the input grid exists its placeholder supplies the width of the coloured band.
  const CRect input =
      m_inputGrid.GetSafeHwnd() ? ChildRect(*this, IDC_MULTI_INPUT_GRID) : ChildRect(*this, IDC_MULTI_INPUT_FRAME);
  CBrush brush(m_modeColour);
  dc.FillRect(CRect(0, 0, input.right, frame.top), &brush);
}

void CDlgTabMultiNew::UpdateStatusLine(BOOL withCell) {
  // Starts from the figures of the cell last chosen and lays the order's own figures over them, so
  // the cell's part survives a change of the totals. withCell decides whether that part is written
  // at all.
  MultiStatusValues values = m_statusCell;
  values.orderTotal = m_orderTotal;
  values.orderSent = m_orderSent;
  values.orderReceived = m_orderReceived;
  values.ignoreSize = m_settings.m_bIgnoreSize;
  SetDlgItemText(IDC_MULTI_STATUS, MultiStatusLine(values, withCell));
}

BOOL CDlgTabMultiNew::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // Enter in a cell being edited belongs to that cell.
    const BOOL editing = (m_inputGrid.GetSafeHwnd() && m_inputGrid.IsInPlaceEditing()) ||
                         (m_colorSizeGrid && m_colorSizeGrid->GetSafeHwnd() && m_colorSizeGrid->IsInPlaceEditing()) ||
                         (m_yarnGrid && m_yarnGrid->GetSafeHwnd() && m_yarnGrid->IsInPlaceEditing());
    // The key is only noted here. It still goes on to the base class below, so the grids and
    // buttons see Enter as usual.
    if (!editing) CollectKey(VK_RETURN);
  }
  return CTabDialog::PreTranslateMessage(pMsg);
}

void CDlgTabMultiNew::OnDestroy() {
  // The bar's position can be read only while the scan window lives, and it must be in the
  // settings before they are saved; the windows are destroyed after that.
  if (m_barCodeDlg.GetSafeHwnd()) m_settings.m_nBarTopPixels = m_barCodeDlg.BarTopPixels();
  SaveSettings();
  if (m_barCodeFrame.GetSafeHwnd()) m_barCodeFrame.DestroyWindow();
  if (m_barCodeEmbedded.GetSafeHwnd()) m_barCodeEmbedded.DestroyWindow();
  CTabDialog::OnDestroy();
}

void CDlgTabMultiNew::OnShowWindow(BOOL bShow, UINT nStatus) {
  CTabDialog::OnShowWindow(bShow, nStatus);
  // The scan window belongs to the page: it leaves with the page's tab and comes back with it.
  if (m_settings.m_bShowBarCode && m_barCodeFrame.GetSafeHwnd()) ShowScanWindow(bShow, !m_bScanWindowPlaced);
}

// Shows or hides the scan window and, when place is set, puts it beside the input grid. Without an
// input grid there is nothing to place it against, and it appears where it was.
void CDlgTabMultiNew::ShowScanWindow(BOOL show, BOOL place) {
  m_barCodeFrame.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (!show || !place || !m_inputGrid.GetSafeHwnd()) return;
  // Beside the input rows, so that the order, process and worker stay in sight; on the screen.
  CRect rows, window, screen, frame;
  m_inputGrid.GetWindowRect(&rows);
  m_barCodeFrame.GetWindowRect(&window);
  if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &screen, 0)) screen.SetRectEmpty();
  if (CWnd* top = GetTopLevelParent()) {
    top->GetWindowRect(&frame);
    // The work area is that of the primary monitor. Joining it with the program's own frame lets
    // the window stay next to a page that is shown on another one.
    screen.UnionRect(&screen, &frame);
  }
  // With the rows ending at 400 and a window 600 wide, a screen to 1920 gives 410, while one to
  // 900 pulls it back to 300. The outer maximum wins when the window is wider than the screen, so
  // the left edge stays in reach; the height is handled in the same way.
  const int x = std::max(static_cast<int>(screen.left),
                         std::min(static_cast<int>(rows.right) + 10, static_cast<int>(screen.right) - window.Width()));
  const int y = std::max(static_cast<int>(screen.top),
                         std::min(static_cast<int>(rows.top), static_cast<int>(screen.bottom) - window.Height()));
  // Only the position changes, and the window is not activated, so the keyboard focus stays where
  // it is.
  m_barCodeFrame.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_bScanWindowPlaced = TRUE;
}

// These handlers copy a switch of the active ticket list into the page's settings, from where
// SaveSettings stores it when the tab is asked to close or the page is destroyed.
void CDlgTabMultiNew::OnPopupAsPackage() { m_settings.m_bAsPackage = ActiveTicketList().AsPackage(); }
void CDlgTabMultiNew::OnPopupShowCurRecord() { m_settings.m_bShowCurRecord = ActiveTicketList().ShowCurRecord(); }
void CDlgTabMultiNew::OnPopupPrintProduct() { m_settings.m_bPrintProduct = ActiveTicketList().PrintProduct(); }

void CDlgTabMultiNew::OnToggleBarCodeRecord() {
  auto* check = static_cast<CButton*>(GetDlgItem(IDC_MULTI_BARCODE_RECORD));
  m_settings.m_bShowBarCode = check && check->GetCheck() == BST_CHECKED;
  // Each toggle sets the weighing of scans back to the page's own weight setting, so a choice made
  // in the scan list does not outlast it.
  m_settings.m_bScanWeight = m_settings.m_bInputWeight;
  if (m_barCodeFrame.GetSafeHwnd()) ShowScanWindow(m_settings.m_bShowBarCode, TRUE);
  if (m_settings.m_bShowBarCode) AutoSwitchKeyboardLayout();
  // The input grid keeps its place, since only the area to its right depends on this switch.
  LayoutPage(FALSE);
}

void CDlgTabMultiNew::OnSendReceiveDetails() {
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(UM_OPEN_FUNCTION, 201, 0);
}

LRESULT CDlgTabMultiNew::OnStaffPickerAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    // The list is requested again only when a person was really added; a cancelled dialog costs no
    // request.
    if (AddStaffByDialog()) m_staffList.RequestList(0);
  } else if (lParam == 2) {
    OpenFunctionTab(209, 0);
  }
  return 0;
}

// TRUE means the caller may go on. With nothing unsaved there is no question; "yes" returns the
// result of the save, and "no" goes on unless noDeclines is set, in which case it counts as a
// refusal. Saying "no" discards nothing here: the caller decides what becomes of the input.
BOOL CDlgTabMultiNew::ConfirmLeave(BOOL noDeclines) {
  if (!m_bInputDirty && !KeptInputUnsaved(orderInputs, yarnRows, m_settings.m_bIgnoreSize)) return TRUE;
  if (ShowMessageBox(u"有未保存数据，是否保存?", u"提示", MB_YESNO) != IDYES) return !noDeclines;
  // A save that did not go through keeps the user where the unsaved counts are.
  return SaveInput(FALSE);
}

LRESULT CDlgTabMultiNew::OnQueryCloseTab(WPARAM, LPARAM) {
  // The settings are stored even if the tab then stays open; a return of 1 keeps it open.
  SaveSettings();
  return ConfirmLeave() ? 0 : 1;
}

// ---- the input grid ------------------------------------------------------------------------------

LRESULT CDlgTabMultiNew::OnInputGridBeginEdit(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  // Remembered so that OnInputFieldCommitted can put the old worker back when the new name is
  // refused.
  if (info && info->pItem) m_editStartText = info->pItem->FormatItem();
  return 0;
}

LRESULT CDlgTabMultiNew::OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_inputGrid.GetSafeHwnd() || wParam != IDC_MULTI_INPUT_GRID)
    return 0;
  const CString key = m_inputGrid.KeyOfRow(info->nRow);
  // Order and worker are posted, not handled at once: both can open a question and rewrite cells,
  // and the grid should first finish the edit it is reporting. The process is changed directly,
  // and a new rate only needs the totals. The return is 1 for these four fields and 0 for the
  // others.
  if (key.CompareNoCase(u"cWeaveOrder") == 0) {
    PostMessage(UM_INPUT_FIELD_COMMITTED, 1, 0);
  } else if (key.CompareNoCase(u"cUserID") == 0) {
    PostMessage(UM_INPUT_FIELD_COMMITTED, 0, 0);
  } else if (key.CompareNoCase(u"cProName") == 0) {
    ChangeProcess(m_inputGrid.GetInputValue(u"cProName"), TRUE);
  } else if (key.CompareNoCase(u"fUnitGongJia") == 0) {
    UpdateTotals();
  } else {
    return 0;
  }
  return 1;
}

LRESULT CDlgTabMultiNew::OnInputFieldCommitted(WPARAM wParam, LPARAM) {
  if (wParam == 1) {
    // A wParam of 1 stands for the order cell, anything else for the worker cell. The values are
    // read now and not carried in the message, so the cell's latest text counts.
    DoWeavChange(m_inputGrid.GetInputValue(u"cWeaveOrder"));
  } else if (!ChangeWorker(m_inputGrid.GetInputValue(u"cUserID"))) {
    m_inputGrid.SetInputValue(u"cUserID", m_editStartText);
  }
  return 0;
}

LRESULT CDlgTabMultiNew::OnOpenParam(WPARAM wParam, LPARAM) {
  const auto* param = reinterpret_cast<const tagWeaveOrderParam*>(wParam);
  // The pointer is used only within this call, and a parameter of another type is ignored. The
  // order cell is written first, so it shows the number while the order is loading.
  if (param && param->nType == 1) {
    m_inputGrid.SetInputValue(u"cWeaveOrder", param->cWeaveOrder);
    DoWeavChange(param->cWeaveOrder);
  }
  return 0;
}

// ---- order ---------------------------------------------------------------------------------------

void CDlgTabMultiNew::DoWeavChange(const CString& order) {
  LOG(INFO) << "DoWeavChange";
  if (order.IsEmpty()) return;
  SelectOrder(order);
}

// Makes an order the page's current one and returns FALSE when it is refused or the user stays.
// The order of the steps matters: unsaved input is settled and kept under the old number first,
// the new order is fetched next, and only then does m_currentOrder change. noDeclines is passed on
// to the question.
BOOL CDlgTabMultiNew::SelectOrder(const CString& order, BOOL noDeclines) {
  // Choosing the order already on show changes nothing. ChangeProcess empties m_currentOrder when
  // it wants a full reload in spite of this.
  if (order == m_currentOrder) return TRUE;
  if (!m_currentOrder.IsEmpty() && m_bInputDirty && !ConfirmLeave(noDeclines)) return FALSE;
  // What was typed for the current order stays with it until it is saved.
  if (!m_currentOrder.IsEmpty() && !CheckAndKeepCurrentOrder()) return FALSE;
  if (!FetchOrderForTrans(order)) {
    LOG(ERROR) << "读取加工单信息失败！";
    m_inputGrid.SetInputValue(u"cWeaveOrder", m_currentOrder);
    Speak(u"操作失败");
    HideLoadingDialog();
    return FALSE;
  }
  if (!m_process.cName.IsEmpty() && !m_orderData->prosetWeavList.FindByProcessID(m_process.ID)) {
    Tip(u"所选择工序没有该加工单！");
    HideLoadingDialog();
    return FALSE;
  }
  // An empty previous order means a first load or a reload after a process change.
  // LoadOrderIntoPage is then told FALSE and does not bring back counts kept earlier.
  const CString previous = m_currentOrder;
  m_currentOrder = order;
  m_currentStyle = m_orderRd.cKuanhao;
  m_bInputDirty = FALSE;
  m_inputGrid.SetInputValue(u"cWeaveOrder", order);
  LoadOrderIntoPage(!previous.IsEmpty() && previous != order);
  return TRUE;
}

BOOL CDlgTabMultiNew::FetchOrderForTrans(const CString& order) {
  // Fetched into a record of its own: a refused order leaves the page's order as it was.
  auto fetched = std::make_unique<CDBWeavingOrderAllDataInfo>();
  if (!fetched->RequestInfoForTrans(order, m_process.ID, m_nMode)) {
    Tip(u"加工单不存在！");
    return FALSE;
  }
  // A setting that is missing or empty reads as 0, which means that no approval is needed.
  const int needsAudit =
      std::atoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::OrderNeedsApproval, CString()).ToUtf8().c_str());
  const CDBWeavingOrderRd& rd = fetched->rd;
  // Only the first reason that applies is reported: an order both finished and locked is refused
  // as finished.
  const char16_t* refusal = nullptr;
  if (needsAudit != 0 && rd.isChecked == 0) {
    refusal = u"加工单未审核！";
  } else if (rd.isFinished != 0) {
    refusal = u"加工单已完结！";
  } else if (rd.bInvalid != 0) {
    refusal = u"加工单已作废！";
  } else if (rd.nLock != 0) {
    refusal = u"加工单已锁定！";
  }
  if (refusal) {
    Tip(refusal);
    return FALSE;
  }
  // From here on the order is accepted. The record, weights and base data are copied out as well,
  // because the weight calculations read these members and not m_orderData.
  m_orderData = std::move(fetched);
  m_orderRd.Reset();
  m_orderRd.Copy(m_orderData->rd);
  m_orderWeights.CopyList(&m_orderData->weights);
  m_orderBase.Copy(m_orderData->base);
  return TRUE;
}

void CDlgTabMultiNew::LoadOrderIntoPage(BOOL fromOtherOrder) {
  LoadOrder(*m_orderData);
  currentTickets.clear();
  const auto kept = orderInputs.find(m_currentOrder);
  // Kept input comes back only when the page arrives from another order. It then takes precedence
  // over the rate and date of the process further down.
  const bool hasKept = fromOtherOrder && kept != orderInputs.end();
  if (hasKept) currentTickets = kept->second.tickets;
  RefreshOrderGrids(m_orderRd.fPerWeight, fromOtherOrder);
  ActiveTicketList().ShowOrder(m_currentOrder, orderInputs, scanList, scanTotals, m_orderRd);
  m_scanPieceCount = 0;
  // Emptied first, so that the people assigned to the previous order do not stay at the head of
  // the worker list.
  m_pieceWorkAssignees.clear();
  if (m_bPieceWorkProcess) m_pieceWorkAssignees = m_orderData->assignList;

  std::vector<CString> options;
  // With an order loaded only the processes set up for it are offered; without one the whole list
  // is.
  if (m_orderRd.ID > 0 && !m_currentOrder.IsEmpty()) {
    for (int i = 0; i < m_orderData->prosetWeavList.GetCount(); ++i) {
      const CDBProset_WeavData* setting = m_orderData->prosetWeavList.GetAtIndex(i);
      if (setting && !setting->cProcessName.IsEmpty()) options.push_back(setting->cProcessName);
    }
  } else {
    options = PageHost().g_processList.GetNames();
  }
  m_inputGrid.SetInputOptions(u"cProName", options);

  CString waste;
  waste.Format(u"%.4f", m_orderRd.fWasteYarnWeight);
  m_inputGrid.SetInputValue(u"fWasteYarnWeight", waste);
  m_inputGrid.SetInputValue(u"cKuanhao", m_orderRd.cKuanhao);
  m_inputGrid.SetInputValue(u"cPihao", m_orderRd.cPihao);
  for (int i = 1; i <= 10; ++i) {
    CString key;
    key.Format(u"cUserDefine%d", i);
    m_inputGrid.SetInputValue(key, m_orderRd.GetFieldText(key));
  }
  // Comes after the order's own fields were written, so that typed values overwrite them. Without
  // kept input the rate and delivery date are taken from the order's setting for the process, if
  // it has one.
  if (hasKept) {
    WriteOrderToInputGrid(kept->second.header);
  } else if (m_orderRd.ID > 0 && m_process.ID > 0) {
    if (const CDBProset_WeavData* setting = m_orderData->prosetWeavList.FindByProcessID(m_process.ID)) {
      SetRateCell(setting->dPrice);
      m_inputGrid.SetInputValue(u"cDeliveryDate", setting->cDeliveryDate);
    }
    PageHost().CopyUserDefinedFields(m_fieldSettings, m_orderRd, &m_inputGrid);
  }
  // Needs both the restored counts and the rate cell, so it follows all the writing above.
  UpdateTotals();
  // The cells written above redraw themselves; the rest only when the layout moved.
  m_inputGrid.AdjustLayoutForRows({});
  PageHost().ShowOrderPictureEx(m_orderRd.cWeaveOrder, m_orderRd.cMainPic, m_orderRd.cUCode, m_orderRd.ID);
}

void CDlgTabMultiNew::RefreshOrderGrids(double perWeight, BOOL fromOtherOrder) {
  // Set before the rebuild, which puts this weight into every count row.
  unitWeight = perWeight;
  RebuildCountGrid();
  // The typed counts are laid over freshly built rows; restored earlier, they would be lost in the
  // rebuild.
  if (fromOtherOrder) RestoreOrderCounts(orderInputs);
  m_orderTotal = m_orderRd.nTotalQuantity;
  CDBTransceiveRecordsData::RequestWeavProcessPieces(m_currentOrder, m_process.ID, m_orderSent, m_orderReceived);
  UpdateStatusLine(m_bStatusShowCell);
  // Cleared even when yarn is not entered, so rows of the previous order never remain in the grid.
  m_yarnRows.clear();
  if (m_settings.m_bInputYarn) {
    LoadYarnData();
    // The service's rows come first and the values typed for this order are laid over them. Unlike
    // the counts, they are restored on a reload as well.
    if (const auto kept = yarnRows.find(m_currentOrder); kept != yarnRows.end())
      RestoreYarnRows(m_yarnRows, kept->second);
  }
  if (m_yarnGrid) {
    m_yarnGrid->SetTableData(m_yarnRows);
    m_yarnGrid->RefreshGrid(TRUE);
  }
  // The estimates read both the count grid and the yarn grid, so they wait until both are filled.
  if (m_settings.m_bInputYarn) RecalcYarnEstimates();
  RefreshYarnTotals();
}

void CDlgTabMultiNew::LoadYarnData() {
  const CDBResultRequest request = CDBTransceiveRecordsData::MultiYarnDataRequest(m_currentOrder);
  std::unique_ptr<CStandardResult> reply = request.Send();
  // Without any reply the rows stay as the caller cleared them. A reply that reports failure or
  // holds no list is logged, and the rows are then built from an empty list.
  if (!reply) return;
  std::vector<YarnDataElement> elements;
  if (!reply->IsSuccess() || !reply->ParseData() || !reply->IsDataArray()) {
    LOG(ERROR) << (request.Text() + u"\r\n mesg: " + reply->mesg + reply->data).ToUtf8();
  } else {
    for (int i = 0; i < reply->GetDataArray(); ++i)
      elements.push_back({reply->GetItemString(i, u"cSehao"), reply->GetItemString(i, u"cColorInfo"),
                          reply->GetItemString(i, u"cCylinder"), reply->GetItemString(i, u"cChengfen"),
                          reply->GetItemString(i, u"cShazhi"), reply->GetItemString(i, u"cLocation"),
                          reply->GetItemDouble(i, u"fStockWeight"), reply->GetItemDouble(i, u"fWeight")});
  }
  // A tube weight that is missing or blank is taken as "0", so the net weight always has a number
  // to work with.
  const CString paperTube = CString(CDBGlobalSetList::GetShared()->GetValue(globalkey::TubeWeight, u"0")).Trim();
  BuildYarnRows(
      elements,
      [](const CString& colour) {
        std::vector<CString> lots;
        CDBYarnStockRecordsList::RequestCylinders(colour, lots);
        return lots;
      },
      paperTube.IsEmpty() ? CString(u"0") : paperTube, m_yarnRows);
}

// Rounds through the text: 1.256 becomes "1.26", and that is the value later read back for the
// wage, so the rate shown and the rate used are the same.
void CDlgTabMultiNew::SetRateCell(double rate) {
  // Shown and kept with two decimals.
  m_inputGrid.SetInputValue(u"fUnitGongJia", Text2(ReadNumber(Text2(rate))));
}

// Copies the rows named below into the record and leaves its other fields as they are. A field
// added here must also be added to WriteOrderToInputGrid, or it would be kept but not shown again.
void CDlgTabMultiNew::ReadInputGridToOrder(CDBWeavingOrderRdForMulti& rd) const {
  for (int i = 0; i < m_inputGrid.GetRowCount(); ++i) {
    const CString key = m_inputGrid.KeyOfRow(i);
    const CString value = m_inputGrid.GetInputValue(key);
    if (key == u"cWeaveOrder") {
      rd.cWeaveOrder = value;
    } else if (key == u"fUnitGongJia") {
      rd.fWages = ReadNumber(value);
    } else if (key == u"cDeliveryDate") {
      // Stored as text, just as the cell shows it.
      rd.cDeliveryDate = value;
    } else if (key == u"cKuanhao" || key == u"cPihao" || key.Left(11) == u"cUserDefine") {
      rd.SetFieldText(key, value);
    }
  }
}

// The way back from ReadInputGridToOrder. The order number is left out because SelectOrder has
// already written that cell.
void CDlgTabMultiNew::WriteOrderToInputGrid(const CDBWeavingOrderRdForMulti& rd) {
  for (int i = 0; i < m_inputGrid.GetRowCount(); ++i) {
    const CString key = m_inputGrid.KeyOfRow(i);
    if (key == u"fUnitGongJia") {
      m_inputGrid.SetInputValue(key, Text2(rd.fWages));
    } else if (key == u"cDeliveryDate") {
      m_inputGrid.SetInputValue(key, rd.cDeliveryDate);
    } else if (key == u"cKuanhao" || key == u"cPihao" || key.Left(11) == u"cUserDefine") {
      m_inputGrid.SetInputValue(key, rd.GetFieldText(key));
    }
  }
}

// ---- process and worker --------------------------------------------------------------------------

void CDlgTabMultiNew::ChangeProcess(const CString& name, BOOL confirm) {
  if (name == m_process.cName) return;
  if (confirm && !ConfirmLeave()) {
    // The cell already shows the new name, so it has to be put back when the user stays.
    m_inputGrid.SetInputValue(u"cProName", m_lastProcess);
    return;
  }
  const CDBProcessData* found = PageHost().g_processList.FindByName(name);
  if (!found) {
    LOG(WARNING) << "获取工序信息失败！";
    m_lastProcess.Empty();
    m_inputGrid.SetInputValue(u"cProName", CString());
  } else if (m_nMode == 0 && found->bSendReceive == 0) {
    Tip(u"此工序不支持发出！");
    LOG(WARNING) << "当前工序为计件工序！";
    m_lastProcess.Empty();
    m_inputGrid.SetInputValue(u"cProName", CString());
  } else {
    m_lastProcess = found->cName;
    // The lowest bit of nFlag marks piece work; the other bits are ignored here.
    m_bPieceWorkProcess = (found->nFlag & 1) == 1;
    m_bProcessIssuesYarn = found->bCollarYarn;
    m_bProcessReceiveOnly = found->bSendReceive == 0;
    m_process.Copy(*found);
    m_inputGrid.SetInputValue(u"cProName", m_lastProcess);
    if (m_orderRd.ID > 0 && m_process.ID > 0) {
      CDBProset_WeavData setting;
      // When the order has no setting for this process, the rate and date cells keep what they
      // show.
      if (CDBProset_WeavData::RequestOne(m_orderRd.ID, m_process.ID, setting)) {
        SetRateCell(setting.dPrice);
        m_inputGrid.SetInputValue(u"cDeliveryDate", setting.cDeliveryDate);
        UpdateTotals();
      }
    }
    m_workerName = m_inputGrid.GetInputValue(u"cUserID");
    // The cell figures in the status line belong to the old process, so only the order's part is
    // written until a cell is chosen again.
    if (!m_curCellOrder.IsEmpty()) {
      m_bStatusShowCell = FALSE;
      UpdateStatusLine(FALSE);
    }
    m_settingsMenu.EnableMenuItem(ID_MULTI_INPUT_YARN, m_bProcessIssuesYarn ? MF_ENABLED : MF_GRAYED);
    // The yarn area and the receive-only state follow from the flags set above, so the layout
    // comes after them.
    LayoutPage(FALSE);
    const CString orderCell = m_inputGrid.GetInputValue(u"cWeaveOrder");
    // A piece-work order with people assigned presets the first of them as worker. The ids are
    // trimmed before the comparison, and when the first one is not in the staff list both the id
    // and the name are emptied.
    if (m_bPieceWorkProcess && !orderCell.IsEmpty() && !m_orderData->assignList.empty()) {
      m_pieceWorkAssignees = m_orderData->assignList;
      const CDBPersonInfoData* staff = nullptr;
      for (int i = 0; i < m_staffList.GetCount() && !staff; ++i) {
        const CDBPersonInfo_VData* member = m_staffList.GetAtIndex(i);
        if (member && member->cUserID == CString(m_pieceWorkAssignees.front()).Trim()) staff = member;
      }
      m_workerId = staff ? staff->cUserID : CString();
      m_inputGrid.SetInputValue(u"cUserID", staff ? staff->cUserName : CString());
    } else {
      if (!m_bPieceWorkProcess || orderCell.IsEmpty()) m_pieceWorkAssignees.clear();
      // Keeps the present worker if bound to the new process, otherwise takes the first who is.
      PrepareWorkerCell(m_lastProcess, m_inputGrid.GetInputValue(u"cUserID"), m_process.ID);
    }
    if (!m_currentOrder.IsEmpty()) {
      CDBTransceiveRecordsData::RequestWeavProcessPieces(m_currentOrder, m_process.ID, m_orderSent, m_orderReceived);
      UpdateStatusLine(m_bStatusShowCell);
      // Reloads the same order under the new process. With m_currentOrder emptied, SelectOrder
      // neither returns at once nor asks again nor keeps the old counts, which belong to the old
      // process. The copy is needed because the number is wiped before it is used.
      const CString copy = m_currentOrder;
      m_currentOrder.Empty();
      RemoveOrder(copy);
      SelectOrder(copy);
      ReloadTicketList();
    }
    UpdateTotals();
    // The staff pop-up reads these two globals: show only people bound to this process.
    g_staffPickerFilter = 1;
    g_staffPickerProcessId = m_process.ID;
  }
}

const std::vector<long long>& CDlgTabMultiNew::BoundProcessesOf(const CDBPersonInfo_VData& staff) {
  // Asked from the service once for each person and then taken from the cache, where an empty
  // answer counts too. Bindings changed meanwhile are therefore not noticed, and the reference
  // returned points into the cache.
  auto [it, added] = m_boundProcessCache.try_emplace(staff.ID);
  if (added) it->second = CDBUserBindProcessList::RequestProcessIDsOfUser(staff.ID);
  return it->second;
}

// Sets the worker by name and, if needed, moves the page to a process bound to that person. On
// FALSE the caller puts the old name back into the cell. The question about unsaved input comes
// first, before any state changes.
BOOL CDlgTabMultiNew::ChangeWorker(const CString& name) {
  if (!ConfirmLeave()) return FALSE;
  const CDBPersonInfo_VData* staff = m_staffList.FindByUserName(name);
  if (!staff) {
    m_workerId.Empty();
    Tip(u"员工不存在！");
    return FALSE;
  }
  if (staff->ID < 1) {
    m_workerId.Empty();
    return FALSE;
  }
  m_workerName = name;
  // The same person again needs no new process and no requests.
  if (staff->cUserID == m_workerId) return TRUE;
  m_workerId = staff->cUserID;
  const std::vector<long long>& bound = BoundProcessesOf(*staff);
  const CDBProcessData* current = PageHost().g_processList.FindByName(m_inputGrid.GetInputValue(u"cProName"));
  CString processName;
  // The present process stays when the worker is bound to it; otherwise the first bound one is
  // taken. With 3 and 7 bound, a page on 7 stays there and a page on 5 moves to 3.
  if (current && std::find(bound.begin(), bound.end(), current->ID) != bound.end()) {
    m_process.Copy(*current);
    processName = current->cName;
  } else {
    if (!bound.empty()) {
      if (const CDBProcessData* first = DBFindById64<CDBProcessData>(PageHost().g_processList, bound.front())) {
        processName = first->cName;
        m_process.Copy(*first);
      }
    }
    m_inputGrid.SetInputValue(u"cProName", processName);
    // The order's price for the new process replaces the rate only when the request succeeds;
    // otherwise the old rate stays in its cell.
    double rate = 0.0;
    if (m_orderRd.ID > 0 && !processName.IsEmpty() && m_process.ID > 0 &&
        CDBProset_WeavData::RequestPrice(m_orderRd.ID, m_process.ID, rate)) {
      SetRateCell(rate);
      UpdateTotals();
    }
  }
  m_workerName = name;
  m_lastProcess = processName;
  UpdateTotals();
  // The yarn totals are kept per worker, so they are asked for again.
  RefreshYarnTotals();
  return TRUE;
}

// ---- grids and panels ----------------------------------------------------------------------------

std::pair<CRect, CRect> SplitPanelArea(const CRect& placeholder) {
  // Whole-number halving: an area from 0 to 201 gives a half of 100, so the upper part runs from 0
  // to 97 and the lower from 103 to 200. That leaves a gap of 6 pixels, and an odd last pixel is
  // unused.
  const int half = placeholder.Height() / 2;
  const CRect upper(placeholder.left, placeholder.top, placeholder.right, placeholder.top + half - 3);
  const CRect lower(placeholder.left, placeholder.top + half + 3, placeholder.right,
                    placeholder.top + half + 3 + half - 3);
  return {upper, lower};
}

BOOL MayManageStaffFromPopup(const CDBPersonInfoData& user) {
  // Only an administrator holds the feature id 0 without any listed id.
  const BOOL administrator = CDBPersonInfoData::CheckPermission(user.cUserID, user.cUserDuty, user.isManager, {}, 0);
  // Both are needed: being an administrator does not replace the right 31, nor the other way
  // round.
  return administrator && user.HasPermission(31) ? TRUE : FALSE;
}

// Creates the count grid, the yarn grid, the ticket lists and the input grid, in this order, and
// gives the labels their fonts. The places set here are provisional; LayoutPage decides the final
// ones once the settings and the process are known.
void CDlgTabMultiNew::InitGridsAndPanels() {
  const CRect frame = ChildRect(*this, IDC_MULTI_COUNT_FRAME);
  const auto [upper, lower] = SplitPanelArea(frame);

  m_colorSizeGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_colorSizeGrid->m_bMultiLineHeader = TRUE;
  m_colorSizeGrid->SetRowHeaderWidth(1);
  m_colorSizeGrid->m_bContextMenu = FALSE;
  m_colorSizeGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_colorSizeGrid->SetOwner(this);
  m_colorSizeGrid->SetEnterJump(40, TRUE);
  m_colorSizeGrid->SetTabJump(8, FALSE);
  m_colorSizeGrid->SetWindowText(u"色码信息表");
  m_colorSizeGrid->SetTableConfigName(kCountGridKey);
  // Starts without columns or rows. The real columns follow near the end of this method through
  // RebuildCountGridColumns.
  m_colorSizeGrid->SetTableAttrAndRefresh(tag_GridCtrl_TableAtrri(), CDlgBCGGrid::DataMap());
  m_colorSizeGrid->SetForwardEnter(TRUE);
  m_colorSizeGrid->MoveWindow(&upper);
  m_colorSizeGrid->ShowWindow(SW_SHOW);

  m_yarnGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_yarnGrid->SetRowHeaderWidth(1);
  m_yarnGrid->m_bContextMenu = FALSE;
  m_yarnGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_yarnGrid->SetOwner(this);
  tag_GridCtrl_TableAtrri yarn;
  const struct {
    const char16_t* id;
    const char16_t* caption;
    int width;
    BOOL editable;
  } yarnColumns[] = {{u"cColorName", u"色号", 150, TRUE},
                     {u"cColorInfo", u"颜色", 150, TRUE},
                     {u"YarnEstimateWeight", u"预计用量", 100, FALSE},
                     {u"cColorCylinder", u"缸号", 150, TRUE},
                     {u"fWeight", u"重量", 150, TRUE},
                     {u"YarnCurrentStock", u"当前库存", 100, FALSE},
                     {u"fPaperTubeWeight", u"纸筒重量", 150, TRUE},
                     {u"fNetWeight", u"净重", 150, TRUE},
                     {u"nPaperTubeNum", u"纸筒数量", 150, TRUE},
                     {u"cLocation", u"库位", 150, FALSE}};
  int index = 1;
  for (const auto& column : yarnColumns)
    AddTableColumn(&yarn, index++, column.id, column.caption, CString(), CString(), 1, column.editable ? 1 : 0,
                   column.width, 1, 0, 0, 18, 0, 0, CString());
  // Lays the user's saved layout over the columns built above, so it must come before they are
  // given to the grid.
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&yarn, kYarnGridKey, FALSE);
  m_yarnGrid->SetEnterJump(40, TRUE);
  m_yarnGrid->SetWindowText(u"纱线信息表");
  m_yarnGrid->SetTableConfigName(kYarnGridKey);
  m_yarnGrid->SetTableAttr(yarn, 2);
  m_yarnGrid->SetTableData(m_yarnRows);
  m_yarnGrid->RefreshGrid(TRUE);
  m_yarnGrid->MoveWindow(&lower);
  m_yarnGrid->SetForwardEnter(TRUE);
  // Shown once the page's layout knows whether yarn is entered.
  m_yarnGrid->ShowWindow(SW_HIDE);
  // The placeholder is hidden but not removed: OnSize goes on moving it, and the layout takes its
  // rectangle from it.
  if (CWnd* placeholder = GetDlgItem(IDC_MULTI_COUNT_FRAME)) placeholder->ShowWindow(SW_HIDE);

  CreateTicketLists();
  const CRect input = ChildRect(*this, IDC_MULTI_INPUT_FRAME);
  CreateInputGrid(&m_inputGrid, this, this, input, IDC_MULTI_INPUT_GRID, 40, 80, 120);
  // Every Enter key-down goes to the page as well.
  m_inputGrid.m_bLogEnter = TRUE;
  BuildInputGridRows(m_inputGrid);
  if (CWnd* placeholder = GetDlgItem(IDC_MULTI_INPUT_FRAME)) placeholder->ShowWindow(SW_HIDE);
  // Needs the count grid created above; with no order loaded yet it sets up just the columns.
  RebuildCountGridColumns();

  // The labels of the template: 宋体 18, the entered total in red; the yarn totals 宋体 15 in red.
  m_labelFont = MakeSongFont(18, 400, FF_SWISS);
  for (UINT id : {IDC_MULTI_STATUS, IDC_MULTI_TOTAL_CAPTION, IDC_MULTI_TOTAL})
    if (CWnd* label = GetDlgItem(static_cast<int>(id))) label->SetFont(m_labelFont.get(), TRUE);
  m_totalLabel.SetTextColour(RGB(255, 0, 0), FALSE);
  m_yarnLabelFont = MakeSongFont(15, 400, FF_SWISS);
  for (CColorStatic& label : m_yarnLabels) {
    label.SetFont(m_yarnLabelFont.get(), TRUE);
    label.SetTextColour(RGB(255, 0, 0), FALSE);
  }
  RefreshYarnTotals();
}

// Shows or hides the yarn labels and fills them for the current order, worker and process. Without
// an order or a worker, or without a usable reply, they show their zero texts, so figures of an
// earlier order never remain.
void CDlgTabMultiNew::RefreshYarnTotals() {
  const BOOL shown = m_settings.m_bInputYarn && m_bProcessIssuesYarn;
  for (int i = 0; i < kYarnLabelCount; ++i) {
    // Label 5 is left out for a receive-only process.
    const BOOL labelShown = shown && (i != 5 || !m_bProcessReceiveOnly);
    if (labelShown && m_layout.yarnLabelShown[static_cast<size_t>(i)])
      m_yarnLabels[i].MoveWindow(&m_layout.yarnLabels[i]);
    m_yarnLabels[i].ShowWindow(labelShown ? SW_SHOW : SW_HIDE);
  }
  std::array<CString, kYarnLabelCount> texts = YarnTotalsTexts(nullptr);
  if (m_settings.m_bInputYarn && !m_currentOrder.IsEmpty() && !m_workerId.IsEmpty()) {
    const CDBResultRequest request =
        CDBTransceiveRecordsData::MultiYarnTotalsRequest(m_currentOrder, m_workerId, m_process.ID);
    std::unique_ptr<CStandardResult> reply = request.Send();
    // A reply that cannot be read is shown to the user with the request's text; no reply at all
    // passes quietly. Both leave the zero texts.
    if (reply && !reply->ParseData()) {
      ShowColoredTip(request.Text() + u"\r\n mesg: " + reply->mesg + reply->data, kTipRed, 2, AfxGetMainWnd(), 0, 0);
    } else if (reply) {
      texts = YarnTotalsTexts([&reply](const CString& key) { return reply->GetDataDouble(key); });
    }
  }
  for (int i = 0; i < kYarnLabelCount; ++i) m_yarnLabels[i].SetWindowText(texts[static_cast<size_t>(i)]);
}

void CDlgTabMultiNew::BuildSizeOrderList() {
  m_sizeOrder.clear();
  CDBDataDicList sizes;
  // When the request fails the list stays empty, and the columns are then built without a
  // preferred size order.
  if (!sizes.RequestList(u"成衣尺码", PageHost().g_factoryCode)) return;
  for (POSITION pos = sizes.GetHeadPosition(); pos != nullptr;) {
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(sizes.GetNext(pos)))
      m_sizeOrder.push_back(entry->cTreeName);
  }
}

// The path ends in a backslash, so a file name can be added directly.
CString CDlgTabMultiNew::TemplateFolder() {
  CString folder;
  folder.Format(u"%s\\运行库\\订单模块", PageHost().m_strDataRoot.GetString());
  return folder + u"\\Rpts\\工序收发\\";
}

void CDlgTabMultiNew::FillTemplateList() {
  m_templateCombo.ResetContent();
  CStringList files;
  // If the files cannot be collected, the box stays empty.
  if (!CollectFilesRecursive(files, TemplateFolder(), 1)) return;
  int i = 0;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr; ++i) {
    const CString path = files.GetNext(pos);
    m_templateCombo.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(i), 20);
    m_templateCombo.AddString(FileTitleFromPath(path, CString()));
  }
  RegisterCtrlDefValue(IDC_MULTI_TEMPLATE, CString());
}

// Builds the rows from the field settings of the mode: they give the order, the captions, which
// rows are hidden and which must be filled. Fields with a pop-up, a list or a number get their own
// kind of row; the others are built from the setting alone.
void CDlgTabMultiNew::BuildInputGridRows(CJumpGrid& grid) {
  m_fieldSettings.DeleteAll();
  m_fieldSettings.RequestListByIndex(m_nMode == 0 ? kMultiSendFieldTable : kMultiRecvFieldTable);
  // Drawing is switched off while the rows are made and back on before AdjustLayout; left off, the
  // grid would stay blank.
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  const int level = PageHost().m_currentUser.nLevel;
  const BOOL manage = MayManageStaffFromPopup(PageHost().m_currentUser);
  const auto is = [](const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; };
  for (POSITION pos = m_fieldSettings.GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBGridFieldSet*>(m_fieldSettings.GetNext(pos));
    if (!setting) continue;
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    // A hidden row is still created, so its value can be read and written like that of any other.
    if (setting->bShow == 0) MarkInputGridRowHidden(row);
    const CString& key = setting->FieldName;
    const CString& caption = setting->ShowName;
    const BOOL required = setting->MustFill != 0;
    if (is(key, u"cUserID")) {
      // The first callback posts the action, so the pop-up can finish before a dialog or tab
      // opens. The second receives the address of a row table as a number and has FillWorkerRows
      // fill it; a null address gives 0 rows.
      auto staff = CMultiInputGrid::MakeStaffPopupItem(
          manage,
          [this](UINT_PTR wParam, LPARAM lParam) {
            PostMessage(UM_STAFF_SELECTED, static_cast<WPARAM>(wParam), lParam);
          },
          [this](UINT_PTR rows, LPARAM) { return rows ? FillWorkerRows(*reinterpret_cast<GridTableMap*>(rows)) : 0; });
      InitInputGridTextRow(row, caption, key, staff.release(), FALSE, TRUE, required);
    } else if (is(key, u"cProName")) {
      InitInputGridComboRow(row, caption, key, PageHost().g_processList.GetNames(), FALSE, TRUE, required);
    } else if (is(key, u"cWeaveOrder")) {
      InitInputGridTextRow(row, caption, key, CMultiInputGrid::MakeOrderPopupItem().release(), FALSE, TRUE, required);
    } else if (is(key, u"fUnitGongJia")) {
      InitInputGridNumberRow(row, caption, key, FALSE, TRUE, required);
    } else if (is(key, u"WeightReceive_fZongGongJia")) {
      InitInputGridNumberRow(row, caption, key, TRUE, FALSE, required);
    } else if (is(key, u"cPihao")) {
      InitInputGridRowFromField(row, setting, 0);
      if (CBCGPGridItem* batch = row->GetItem(CMultiInputGrid::ValueColumn)) {
        // The batch number comes with the order and is for reading only, whatever its field
        // setting says.
        batch->SetReadOnly(TRUE);
        batch->AllowEdit(FALSE);
      }
    } else if (is(key, u"cDeliveryDate")) {
      InitInputGridTextRow(row, caption, key, CMultiInputGrid::MakeDatePopupItem().release(), FALSE, TRUE, required);
    } else {
      InitInputGridRowFromField(row, setting, 0);
    }
    // The setting's font size and row height for the grid, the grid's background for the row's cells.
    SetGridFont(&grid, row, setting);
    SetGridRowHeight(&grid, row, setting);
    SetRowBackgroundFromGrid(row, setting);
    AddGridRow(&grid, row, setting, TRUE, level);
  }
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
}

// ---- the count grid ------------------------------------------------------------------------------

double CDlgTabMultiNew::PieceWeight(int group, const CString& size, const CString& mainColor,
                                    const CString& matchColor) const {
  return PieceWeightOf(m_orderWeights, sizeWeightSums, group, size, mainColor, matchColor);
}

// The weight of one piece of the order's base size in this colour group, against which the other
// sizes can be scaled.
double CDlgTabMultiNew::BaseWeight(int group) const {
  return m_orderWeights.SumWeight(group, m_orderBase.cBaseSize, FALSE);
}

void CDlgTabMultiNew::ApplyCountHeader() { ApplyCountHeaderGroups(m_colorSizeGrid.get(), m_countHeaderGroups); }

// Returns the columns for the sizes of the current order with the saved layout laid over them. It
// also renews m_countHeaderGroups, so ApplyCountHeader must follow whenever the result is given to
// the grid.
tag_GridCtrl_TableAtrri CDlgTabMultiNew::CountGridAttr() {
  tag_GridCtrl_TableAtrri attr;
  m_countHeaderGroups =
      BuildCountGridColumns(m_sizeOrder, orderSizes, m_settings.m_bIgnoreSize, m_settings.m_bInputWeight, attr);
  const tag_GridCtrl_TableAtrri built = attr;
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, kCountGridKey, FALSE);
  // The saved layout is matched by caption, and every size shares its captions: when that
  // put two columns at one place, the columns keep their built places (widths stay).
  std::set<int> places;
  bool clash = false;
  // The insert stands before the "or" so that every place is recorded even after a clash. Places
  // 1, 2, 3, 3 make the last insert fail and set the flag.
  for (const auto& [id, column] : attr.mapColumns) clash = !places.insert(column.iColIndex).second || clash;
  if (clash)
    for (auto& [id, column] : attr.mapColumns) column.iColIndex = built.mapColumns.at(id).iColIndex;
  return attr;
}

void CDlgTabMultiNew::RebuildCountGridColumns() {
  if (!m_colorSizeGrid) return;
  const tag_GridCtrl_TableAtrri attr = CountGridAttr();
  // The rows are read before the columns are exchanged and put back afterwards, so typed counts
  // survive a change of the columns. RebuildCountGrid, in contrast, makes the rows anew from the
  // order.
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  m_colorSizeGrid->SetTableAttr(attr, 2);
  ApplyCountHeader();
  m_colorSizeGrid->SetTableData(rows);
  m_colorSizeGrid->RefreshGrid(TRUE);
  MarkMissingSizeCells();
}

void CDlgTabMultiNew::RecalcYarnEstimates() {
  if (!m_colorSizeGrid || !m_yarnGrid) return;
  CDlgBCGGrid::DataMap yarn;
  m_yarnGrid->GetTableData(yarn);
  // Without yarn rows there is nothing to estimate, and the count grid need not be read.
  if (yarn.empty()) return;
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  RecalcYarnEstimateRows(rows, yarn, orderSizes, m_settings.m_bIgnoreSize, m_orderBase.cBaseSize, m_orderWeights);
  // The result replaces the page's own rows as well as the grid's, so the two stay equal.
  m_yarnRows = yarn;
  m_yarnGrid->SetTableData(m_yarnRows);
  m_yarnGrid->RefreshGrid(TRUE);
}

void CDlgTabMultiNew::MarkMissingSizeCells() {
  // Has to be called after each complete refill of the grid. It does not check the grid, so
  // callers make sure there is one.
  for (const auto& [row, field] : m_missingSizeCells) m_colorSizeGrid->SetCellReadOnlyByField(row, field);
}

// Makes one row for each colour group of the order, with its size texts and the unit weight, and
// notes the cells to be locked. Whatever was typed is gone afterwards; RestoreOrderCounts brings
// it back.
void CDlgTabMultiNew::RebuildCountGrid() {
  if (!m_colorSizeGrid) return;
  const tag_GridCtrl_TableAtrri attr = CountGridAttr();
  CDlgBCGGrid::DataMap rows;
  m_missingSizeCells.clear();
  std::int64_t key = 0;
  for (POSITION pos = colourRows.GetHeadPosition(); pos != nullptr;) {
    const auto* group = dynamic_cast<const CDBWeavingOrderDetailData*>(colourRows.GetNext(pos));
    if (!group) continue;
    const std::map<CString, CString> sizes = GroupSizeTexts(group->m_quantities, orderSizes);
    FillCountGridRow(group->nRowNo,
                     {group->cMainClrName, group->cMainClrCylinder, group->cMatchClrName, group->cMatchClrCylinder,
                      group->cMainClrInfo, group->cMatchClrInfo},
                     sizes, unitWeight, rows[key]);
    for (const auto& [size, text] : sizes) {
      // A size with the text "0" is not to be filled in for this colour, so its pieces cell and
      // its weight cell are both noted.
      if (text != u"0") continue;
      m_missingSizeCells.emplace_back(static_cast<int>(key), PiecesKey(size));
      m_missingSizeCells.emplace_back(static_cast<int>(key), WeightKey(size));
    }
    // Raised only for real groups, so the keys run without gaps and match the row numbers noted
    // for the locked cells.
    ++key;
  }
  m_colorSizeGrid->SetTableAttrAndRefresh(attr, rows);
  ApplyCountHeader();
  m_colorSizeGrid->RefreshGrid(TRUE);
  MarkMissingSizeCells();
}

// Writes only the cells whose text differs, which leaves the rest of the grid undrawn. A cell that
// is in before but missing from after is not cleared.
void CDlgTabMultiNew::WriteCountRow(std::int64_t key, const GridRowMap& before, const GridRowMap& after) {
  for (const auto& [field, cell] : after) {
    const auto old = before.find(field);
    if (old == before.end() || old->second.m_strText != cell.m_strText)
      m_colorSizeGrid->SetCellText(cell.m_strText, static_cast<int>(key), field);
  }
}

// Both panels report here. wParam is only compared with the two grids and never followed, so a
// notice from another sender does no harm. The edit is worked out on a copy of the row, and the
// differences are then written back.
LRESULT CDlgTabMultiNew::OnGridPanelItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  if (panel == m_colorSizeGrid.get() && info && info->nRow >= 0 && info->nCol >= 0) {
    const CString field = m_colorSizeGrid->GetColumnFieldId(info->nCol);
    CDlgBCGGrid::DataMap rows;
    m_colorSizeGrid->GetTableData(rows);
    CBCGPGridRow* gridRow = m_colorSizeGrid->GetGrid()->GetRow(info->nRow);
    // The row id is the key of the data. It can differ from the visible row number, for example
    // after sorting, so the number serves only when there is no row object.
    const std::int64_t key = gridRow ? gridRow->GetRowId() : info->nRow;
    const auto row = rows.find(key);
    if (row != rows.end()) {
      if (field == u"fWeightSingle") LOG(INFO) << "setweight";
      // A copy, so that the row as it was remains for the comparison in WriteCountRow.
      GridRowMap edited = row->second;
      // Gives the calculation the sizes, the tickets and two ways to ask for weights, so it needs
      // to know nothing of the page.
      const CountEditContext context{orderSizes, currentTickets,
                                     [this](int g, const CString& s, const CString& main, const CString& match) {
                                       return PieceWeight(g, s, main, match);
                                     },
                                     [this](int g) { return BaseWeight(g); }};
      const BOOL totals = ApplyCountCellEdit(edited, field, context);
      WriteCountRow(key, row->second, edited);
      // The result tells whether the edit touched the totals; the yarn estimates are renewed in
      // either case.
      if (totals) UpdateTotals();
      RecalcYarnEstimates();
    }
    // Every committed cell is unsaved input, with or without an editor still open.
    m_bInputDirty = TRUE;
  } else if (panel == m_yarnGrid.get() && info && info->nRow >= 0 && info->nCol >= 0) {
    const CString field = m_yarnGrid->GetColumnFieldId(info->nCol);
    CBCGPGridRow* gridRow = m_yarnGrid->GetGrid()->GetRow(info->nRow);
    if (gridRow) {
      // The cells the edit reads, by the grid's row id (the data keys start at 1).
      const int rowId = gridRow->GetRowId();
      GridRowMap before;
      for (const char16_t* id : {u"cColorName", u"cColorCylinder", u"fWeight", u"YarnCurrentStock", u"fPaperTubeWeight",
                                 u"fNetWeight", u"nPaperTubeNum"}) {
        GridRowCell cell;
        // Empty cells are left out, so the calculation sees them as missing.
        if (m_yarnGrid->GetCellData(cell, rowId, id) && !cell.m_strText.IsEmpty()) before[id] = cell;
      }
      const GridRowMap* cells = &before;
      GridRowMap edited = before;
      // Asked for the stock of a colour and lot. A failed request gives no value, which keeps
      // "unknown" apart from a stock of 0.
      ApplyYarnCellEdit(edited, field, [](const CString& colour, const CString& lot) -> std::optional<double> {
        double stock = 0.0;
        if (!CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot)) return std::nullopt;
        return stock;
      });
      // Same rule as in WriteCountRow: only texts that changed are written.
      for (const auto& [id, cell] : edited) {
        const auto old = cells->find(id);
        if (old == cells->end() || old->second.m_strText != cell.m_strText)
          m_yarnGrid->SetCellText(cell.m_strText, rowId, id);
      }
    }
    m_bInputDirty = TRUE;
  }
  return 0;
}

BOOL CDlgTabMultiNew::CheckWeightTolerance(double actual, double reference) {
  // The order's base data and the shared warning settings together decide which limits apply.
  const WeightWarningSettings settings =
      WeightWarningSettingsFor(m_orderBase, CMultiDatasIns::GetInstance()->WeightWarning());
  WeightCheckHooks hooks;
  hooks.speak = [this](const CString& text) { Speak(text); };
  hooks.owner = this;
  // The leading colons are needed: inside the class the plain name would mean this method, which
  // hides the free function.
  return ::CheckWeightTolerance(actual, reference, settings, WeightCheckPage::Multi, hooks);
}

// Adds a scanned ticket to its row. FALSE means it was refused, and since the work is done on a
// copy of the rows the grid is then unchanged. weight goes in and may come back changed.
BOOL CDlgTabMultiNew::AddTicketToCountGrid(double& weight, const ScanRecord& ticket, BOOL check, double unitWeightIn) {
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  TicketEntryContext context;
  // The weight is checked only when receiving, even if the caller asks for it when sending.
  context.check = check && m_nMode == 1;
  context.inputWeight = m_settings.m_bInputWeight;
  context.unitWeight = unitWeightIn;
  context.expected = [this](const ScanRecord& t) {
    // One fixed weight for the whole order comes first when it is switched on; otherwise the
    // weights of the ticket's group and size are added up.
    return m_orderBase.fWeightSingleEnable != 0 ? m_orderBase.fWeightSingle
                                                : m_orderWeights.SumWeight(t.nSeZu, t.cChiMa, FALSE);
  };
  context.rule = [this](double actual, double expected) { return CheckWeightTolerance(actual, expected); };
  // Stays -1 when no row was changed. The ticket is then accepted, but nothing is written.
  std::int64_t changed = -1;
  if (!AddTicketToCountRows(rows, weight, ticket, context, &changed)) return FALSE;
  if (changed >= 0) {
    // The panel still holds the row as it was.
    const GridRowMap before = m_colorSizeGrid->TableData().at(changed);
    WriteCountRow(changed, before, rows.at(changed));
    if (m_settings.m_bInputYarn && m_bProcessIssuesYarn) RecalcYarnEstimates();
  }
  return TRUE;
}

void CDlgTabMultiNew::RemoveTicketFromCountGrid(const ScanRecord& ticket) {
  // A ticket taken off once is no longer entered; a second removal changes nothing.
  const auto entered = currentTickets.find(ticket.code);
  if (ticket.code.IsEmpty() || entered == currentTickets.end()) return;
  // The ticket is struck off before the rows are searched, so it no longer counts as entered even
  // when no row fits it.
  currentTickets.erase(entered);
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  std::int64_t changed = -1;
  if (!RemoveTicketFromCountRows(rows, ticket, &changed)) return;
  const GridRowMap before = m_colorSizeGrid->TableData().at(changed);
  WriteCountRow(changed, before, rows.at(changed));
  RecalcYarnEstimates();
}

// Recomputes the pieces entered and the wage from the count grid and the rate cell. Callers that
// change the rate write the cell first. Without a count grid the total is 0.
void CDlgTabMultiNew::UpdateTotals() {
  const int total =
      m_colorSizeGrid ? CountGridTotal(m_colorSizeGrid->TableData(), orderSizes, m_settings.m_bIgnoreSize) : 0;
  m_inputGrid.SetInputDouble(u"WeightReceive_fZongGongJia",
                             TotalWage(ReadNumber(m_inputGrid.GetInputValue(u"fUnitGongJia")), total));
  // A box written with the text it shows is not drawn again.
  CString text;
  text.Format(u"%d", total);
  CString shown;
  GetDlgItemText(IDC_MULTI_TOTAL, shown);
  if (shown != text) SetDlgItemText(IDC_MULTI_TOTAL, text);
}

// Supplies the current order's sizes to the shared function; onlyWithAmounts leaves out rows in
// which nothing was entered.
void CDlgTabMultiNew::CollectCountRows(const GridTableMap& rows, std::map<int, ColourRowInput>& out,
                                       BOOL onlyWithAmounts) const {
  ::CollectCountRows(rows, orderSizes, out, onlyWithAmounts);
}

// ---- workers -------------------------------------------------------------------------------------

void CDlgTabMultiNew::PrepareWorkerCell(const CString& processName, const CString& workerName, long long processId) {
  std::vector<CString> names;
  std::vector<std::pair<CString, CString>> pairs;
  // Without a process everyone is offered and the chosen worker stays as is.
  if (processName.IsEmpty()) {
    for (POSITION pos = m_staffList.GetHeadPosition(); pos != nullptr;) {
      if (const auto* staff = dynamic_cast<const CDBPersonInfo_VData*>(m_staffList.GetNext(pos))) {
        names.push_back(staff->cUserName);
        pairs.emplace_back(staff->cUserName, staff->cUserID);
      }
    }
  } else {
    bool found = false;
    for (const auto& [userId, userName] : CDBUserBindProcessList::RequestUserMapOfProcess(processId)) {
      names.push_back(userName);
      pairs.emplace_back(userName, userId);
      // The present worker is recognised by name, and then both the name and the id are kept.
      // Otherwise the first person bound to the process takes over.
      if (userName == workerName) found = true;
    }
    CString name = workerName;
    CString id = m_workerId;
    if (!found) {
      // Nobody bound keeps no worker: the id goes with the name.
      name.Empty();
      id.Empty();
      if (!pairs.empty()) {
        name = pairs.front().first;
        id = pairs.front().second;
      }
    }
    m_workerId = id;
    m_inputGrid.SetInputValue(u"cUserID", name);
    m_workerName = name;
  }
  // Set last and in both branches, so the list offered always fits the process.
  m_inputGrid.SetInputOptions(u"cUserID", names);
}

// Fills the staff pop-up and returns the number of rows. People assigned to the order come first,
// the others after them: with A, B and C on the list and C assigned, the rows read C, A, B.
int CDlgTabMultiNew::FillWorkerRows(GridTableMap& rows) {
  const CString process = m_inputGrid.GetInputValue(u"cProName");
  std::vector<const CDBPersonInfo_VData*> staff;
  for (POSITION pos = m_staffList.GetHeadPosition(); pos != nullptr;) {
    if (const auto* member = dynamic_cast<const CDBPersonInfo_VData*>(m_staffList.GetNext(pos)))
      staff.push_back(member);
  }
  g_staffPickerFilter = process.IsEmpty() ? 0 : 1;
  if (!process.IsEmpty()) {
    // A process name that is not in the list leaves the staff unfiltered.
    if (const CDBProcessData* found = PageHost().g_processList.FindByName(process)) {
      g_staffPickerProcessId = found->ID;
      std::erase_if(staff, [&](const CDBPersonInfo_VData* member) {
        const auto& bound = member->m_vecBindProcess;
        return std::find(bound.begin(), bound.end(), process) == bound.end();
      });
    }
  }
  rows.clear();
  std::int64_t key = 0;
  const auto add = [&](const CDBPersonInfo_VData& member) {
    GridRowMap& row = rows[key++];
    GridRowSetCell(row, u"cUserID", member.cUserID);
    GridRowSetCell(row, u"cUserName", member.cUserName);
    GridRowSetCell(row, u"cUserMemo", member.cUserMemo);
  };
  std::set<CString> assignees;
  for (const CString& id : m_pieceWorkAssignees) {
    const CString trimmed = CString(id).Trim();
    assignees.insert(trimmed);
    const auto found = std::find_if(staff.begin(), staff.end(),
                                    [&](const CDBPersonInfo_VData* member) { return member->cUserID == trimmed; });
    // Someone assigned but not bound to the chosen process was removed above and is not listed.
    if (found != staff.end()) add(**found);
  }
  for (const CDBPersonInfo_VData* member : staff) {
    // Skips those already added at the top, so nobody appears twice.
    if (!assignees.count(member->cUserID)) add(*member);
  }
  return static_cast<int>(rows.size());
}

// ---- keep and restore ----------------------------------------------------------------------------

BOOL CDlgTabMultiNew::CheckAndKeepCurrentOrder() {
  CDlgBCGGrid::DataMap rows;
  CDlgBCGGrid::DataMap yarn;
  if (m_colorSizeGrid) m_colorSizeGrid->GetTableData(rows);
  if (m_yarnGrid) m_yarnGrid->GetTableData(yarn);
  const WeightWithoutPieces walk = WalkWeightsWithoutPieces(rows, orderSizes, m_settings.m_bIgnoreSize, m_currentOrder);
  // Each question concerns a weight entered without pieces; the first "no" ends the check.
  for (const CString& question : walk.questions) {
    Speak(u"件数为0");
    if (ShowMessageBox(question, u"警告：", MB_YESNO) != IDYES) return FALSE;
  }
  // Asked only about pieces that were entered: with nothing typed there is no weight to miss.
  // The process's weight rule is fetched only when the question could be asked.
  const BOOL zeroQuestion = m_nMode == 1 && walk.anyPieces && !walk.anyWeight && m_settings.m_bInputWeight &&
                            m_settings.m_bScanWeight &&
                            CDBProcessList::LookUpByName(PageHost().g_factoryCode, m_lastProcess) != 0;
  if (zeroQuestion) {
    Speak(u"收发重量为0");
    if (ShowMessageBox(u"收发重量为0是否继续？", u"警告：", MB_YESNO) != IDYES) return FALSE;
  }
  std::map<int, ColourRowInput> counts;
  // FALSE also collects rows without amounts, so whether anything was typed is decided below from
  // their sizes.
  CollectCountRows(rows, counts, FALSE);
  // Rows that only carry the order's unit weight hold nothing typed.
  const bool typed =
      std::any_of(counts.begin(), counts.end(), [](const auto& row) { return !row.second.sizes.empty(); });
  YarnRowMap yarnKept;
  CollectYarnRows(yarn, yarnKept);
  // Yarn handed over is kept even without counts.
  const bool yarnTyped = YarnRowsHoldWeight(yarnKept);
  // Nothing was counted or scanned. The order's entry is removed, so it no longer counts as
  // unsaved, unless saved count entries still hang on it; yarn is kept or removed by itself.
  if (!typed && currentTickets.empty()) {
    // A saved count entry still held must reach the save, which deletes its record.
    const auto kept = orderInputs.find(m_currentOrder);
    const bool savedEntries =
        kept != orderInputs.end() && std::any_of(kept->second.tickets.begin(), kept->second.tickets.end(),
                                                 [](const auto& t) { return t.second.savedRecordId > 0; });
    if (!savedEntries) orderInputs.erase(m_currentOrder);
    if (!yarnTyped) yarnRows.erase(m_currentOrder);
    if (yarnTyped) yarnRows[m_currentOrder] = std::move(yarnKept);
    // The entry stays for its saved tickets, but its counts are emptied to match the grid.
    if (savedEntries) orderInputs[m_currentOrder].rows.clear();
    return TRUE;
  }
  // Creates the entry when the order is kept for the first time.
  OrderInputData& entry = orderInputs[m_currentOrder];
  // Count entries saved earlier stay with the order: they tell what is on the service.
  TicketMap tickets = currentTickets;
  // try_emplace never replaces: a ticket in currentTickets wins over the older one with the same
  // key. Older tickets that are not count entries are dropped, since currentTickets alone says
  // which scans still count.
  for (const auto& [key, ticket] : entry.tickets)
    if (IsCountEntryKey(key)) tickets.try_emplace(key, ticket);
  entry.tickets = std::move(tickets);
  ReadInputGridToOrder(entry.header);
  entry.rows = std::move(counts);
  if (yarnTyped)
    yarnRows[m_currentOrder] = std::move(yarnKept);
  else
    yarnRows.erase(m_currentOrder);
  return TRUE;
}

void CDlgTabMultiNew::RestoreOrderCounts(const std::map<CString, OrderInputData>& kept) {
  // An order without kept input leaves the freshly built rows as they are.
  const auto found = kept.find(m_currentOrder);
  if (found == kept.end() || !m_colorSizeGrid) return;
  CDlgBCGGrid::DataMap rows;
  m_colorSizeGrid->GetTableData(rows);
  RestoreCountRows(rows, found->second.rows);
  m_colorSizeGrid->SetTableData(rows);
  m_colorSizeGrid->RefreshGrid(TRUE);
  // The whole table was set again, so the locked cells are marked once more.
  MarkMissingSizeCells();
}
