/*
 * Runs the batch stock page for one of four kinds of document: stock in, stock out, shipment and
 * return. The header grid describes the document, and the order grid picks an order or a style,
 * whose details then fill the entry side. The right area is shared by the typed entry grid, the
 * scan pane and the grid of saved lines; the tab and m_bShowJianshu decide which one is visible.
 * Settings are loaded before the windows are built and saved while they still exist. Changing to
 * another order or style is deferred by a posted message so that unsaved rows can be saved first.
 */
#include "DlgTabMultiForStock.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DialogTemplateOnce.h"
#include "DlgMultiBarCode.h"
#include "EditPopupDlgs.h"
#include "InputGrid.h"
#include "MultiForStockEntry.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "SongFont.h"
#include "UnsavedInputQuestion.h"

IMPLEMENT_DYNAMIC(CDlgTabMultiForStock, CTabDialog)

const UINT CDlgTabMultiForStock::s_nColourMultiSelectOk = RegisterWindowMessage(u"UM_COLOR_MULTISELECT_OK");

namespace {

// The document searches of the kinds: 入库查询, 出库查询, 发货查询, 退货查询.
constexpr int kRecordSearchFunction[] = {212, 213, 206, 229};

// The two edits without captions at the end store the pane widths as text. RecalcLayout reads the
// left column's width from IDC_STOCK_WIDTH_INPUT, and LoadSettings and SaveSettings move both
// texts to and from the settings.
void RegisterPageTemplate() {
  using namespace loom::ui;
  // Laid out again by the page to its size; the template only fixes the smallest one.
  std::vector<DialogControl> controls = {
      LText(u"", IDC_STOCK_SUMMARY, 170, 6, 200, 14),
      LText(u"录入总件数：", IDC_STOCK_TOTAL_CAPTION, 380, 6, 50, 14),
      LText(u"0", IDC_STOCK_TOTAL, 430, 6, 30, 14),
      Control(u"", IDC_STOCK_TABS, u"SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 470, 6, 80, 14),
      PushButton(u"输入未入库", IDC_STOCK_INPUT_UNSTOCKED, 170, 238, 40, 14),
      PushButton(u"尺码", IDC_STOCK_SIZES, 212, 238, 40, 14),
      PushButton(u"隐藏", IDC_STOCK_HIDE, 254, 238, 40, 14),
      CheckBox(u"条码记录", IDC_STOCK_SCAN_RECORD, 296, 240, 40, 10),
      PushButton(u"更多设置", IDC_STOCK_MORE, 338, 238, 40, 14),
      PushButton(u"收发明细", IDC_STOCK_RECORDS, 380, 238, 40, 14),
      PushButton(u"删除", IDC_STOCK_DELETE, 422, 238, 40, 14),
      PushButton(u"审核", IDC_STOCK_VERIFY, 470, 236, 40, 18),
      PushButton(u"保存", IDC_STOCK_SAVE, 512, 236, 40, 18),
      EditText(IDC_STOCK_WIDTH_INPUT, 0, 0, 10, 10, ES_AUTOHSCROLL),
      EditText(IDC_STOCK_WIDTH_BARCODE, 0, 0, 10, 10, ES_AUTOHSCROLL)};
  RegisterDialogTemplateOnce(
      {CDlgTabMultiForStock::IDD, CString(), 560, 256, kChildDialogStyle, 0, u"MS Shell Dlg", 9, std::move(controls)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTabMultiForStock, CTabDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SHOWWINDOW()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgTabMultiForStock::OnInputGridItemChanged)
  ON_BN_CLICKED(IDC_STOCK_MORE, &CDlgTabMultiForStock::OnOptionsMenu)
  ON_BN_CLICKED(IDC_STOCK_SAVE, &CDlgTabMultiForStock::OnBnClickedSave)
  ON_BN_CLICKED(IDC_STOCK_VERIFY, &CDlgTabMultiForStock::OnBnClickedVerify)
  ON_BN_CLICKED(IDC_STOCK_INPUT_UNSTOCKED, &CDlgTabMultiForStock::OnBnClickedInputUnstocked)
  ON_BN_CLICKED(IDC_STOCK_RECORDS, &CDlgTabMultiForStock::OnBnClickedRecordSearch)
  ON_BN_CLICKED(IDC_STOCK_SIZES, &CDlgTabMultiForStock::OnBnClickedSizes)
  ON_BN_CLICKED(IDC_STOCK_HIDE, &CDlgTabMultiForStock::OnBnClickedHide)
  ON_BN_CLICKED(IDC_STOCK_DELETE, &CDlgTabMultiForStock::OnBnClickedDelete)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgTabMultiForStock::OnEntryCellChanged)
  ON_MESSAGE(UM_BATCHSTOCK_LOAD, &CDlgTabMultiForStock::OnOrderPicked)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgTabMultiForStock::OnQueryCloseTab)
  ON_MESSAGE(UM_ENTRY_APPEND_ROW, &CDlgTabMultiForStock::OnAppendEntryRow)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgTabMultiForStock::OnEntryCellSelectedMsg)
  ON_BN_CLICKED(IDC_STOCK_SCAN_AS_PACKAGE, &CDlgTabMultiForStock::OnScanAsPackage)
  ON_BN_CLICKED(IDC_STOCK_SCAN_WEIGHT, &CDlgTabMultiForStock::OnScanWeight)
  ON_BN_CLICKED(IDC_STOCK_SCAN_CUR_ORDER, &CDlgTabMultiForStock::OnScanCurOrder)
  ON_NOTIFY(TCN_SELCHANGE, IDC_STOCK_TABS, &CDlgTabMultiForStock::OnTabSelChange)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CDlgTabMultiForStock::OnGridBeginInplaceEdit)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgTabMultiForStock::OnPageJump)
  ON_BN_CLICKED(IDC_STOCK_SCAN_RECORD, &CDlgTabMultiForStock::OnBnClickedScanRecord)
  ON_REGISTERED_MESSAGE(CDlgTabMultiForStock::s_nColourMultiSelectOk, &CDlgTabMultiForStock::OnColourMultiSelectOk)
END_MESSAGE_MAP()

CDlgTabMultiForStock::CDlgTabMultiForStock(int kind, CWnd* pParent)
    : CTabDialog(IDD, pParent), CMultiForStockLogic(this), m_nKind(kind >= 0 && kind < 4 ? kind : 0) {
  RegisterPageTemplate();
  m_dblWeightSingle = 0.0;
  // The initialiser has already turned a kind outside 0 to 3 into 0, so the four-entry tables
  // indexed by m_nKind are never read out of range.
  const StockKind& k = StockKindOf(m_nKind);
  m_strTitle = k.title;
  m_strKindCode = k.code;
  m_strDocType = m_strKindCode;
  m_hCursorWE = ::LoadCursor(nullptr, IDC_SIZEWE);
  m_hCursorNS = ::LoadCursor(nullptr, IDC_SIZENS);
  m_fontSummary = MakeSongFont(16, FW_NORMAL, 0, DEFAULT_CHARSET);
  m_fontCount = MakeSongFont(14, FW_NORMAL, 0, DEFAULT_CHARSET);
  // Kinds 0 and 1 have a warehouse row, kinds 2 and 3 a customer row in its place. Code that
  // serves all four kinds therefore looks for a row before it writes to it.
  m_headerFieldsByKind[0] = {{u"cCode", u"入库单号"}, {u"cCangKu", u"仓库"}, {u"cMemo", u"备注"}};
  m_headerFieldsByKind[1] = {{u"cCode", u"出库单号"}, {u"cCangKu", u"仓库"}, {u"cMemo", u"备注"}};
  m_headerFieldsByKind[2] = {{u"cCusCode", u"客户"}, {u"cCode", u"发货单号"}, {u"cMemo", u"备注"}};
  m_headerFieldsByKind[3] = {{u"cCusCode", u"客户"}, {u"cCode", u"退货单号"}, {u"cMemo", u"备注"}};
}

CDlgTabMultiForStock::~CDlgTabMultiForStock() = default;

void CDlgTabMultiForStock::OnScanInput(const CString&) {}

void CDlgTabMultiForStock::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STOCK_MORE, m_btnMore);
  DDX_Control(pDX, IDC_STOCK_TOTAL, m_staticTotal);
  DDX_Control(pDX, IDC_STOCK_TABS, m_tabs);
}

void CDlgTabMultiForStock::LogLater(const char* what) {
  if (!m_loggedLater.insert(what).second) return;
  LOG(WARNING) << "批量" << m_strKindCode.ToUtf8() << ": " << what << " is not built yet";
}

// Settings come first because the option ticks and the layout depend on them. The entry grid must
// exist before RecalcLayout, which does nothing without it, and the options menu before its ticks
// are set. StartNewDocument follows the layout and writes into the header grid.
BOOL CDlgTabMultiForStock::OnInitDialog() {
  CTabDialog::OnInitDialog();
  ResetEntry();
  m_dblWeightSingle = 0.0;
  m_nInputSource = -1;
  m_nOrderTotal = 0;
  LoadSettings();
  LoadSizeOrder();
  SetUpPage();
  CreateEntryGrid();
  PageHost().ReloadGridFieldSet();
  // Empty rectangles contain no point, so neither splitter can be grabbed until RecalcLayout has
  // placed it.
  m_rcSplitV.SetRectEmpty();
  m_rcSplitH.SetRectEmpty();
  CheckDlgButton(IDC_STOCK_SCAN_RECORD, m_settings.m_bShowBarCode ? BST_CHECKED : BST_UNCHECKED);
  m_tabs.DeleteAllItems();
  m_tabs.InsertItem(0, u"当前录入");
  m_tabs.InsertItem(1, u"已保存未审核");
  m_tabs.SetCurSel(0);
  GetDlgItem(IDC_STOCK_SUMMARY)->SetFont(m_fontSummary.get());
  GetDlgItem(IDC_STOCK_TOTAL_CAPTION)->SetFont(m_fontCount.get());
  m_staticTotal.SetFont(m_fontCount.get(), FALSE);
  m_staticTotal.SetTextColour(RGB(255, 0, 0), FALSE);
  // The page opens on the entry tab, where rows can be saved; deleting and checking belong to the
  // tab of saved lines.
  GetDlgItem(IDC_STOCK_DELETE)->EnableWindow(FALSE);
  GetDlgItem(IDC_STOCK_SAVE)->EnableWindow(TRUE);
  GetDlgItem(IDC_STOCK_VERIFY)->EnableWindow(FALSE);
  UpdateSummaryLine(FALSE, CString(), CString(), 0, 0);
  BuildOptionsMenu();
  UpdateOptionChecks();
  RecalcLayout(TRUE);
  StartNewDocument();
  LoadColourIndex();
  return TRUE;
}

void CDlgTabMultiForStock::OnDestroy() {
  // The bar position and the width texts live in child windows, so they are fetched and saved
  // before those windows are destroyed.
  if (m_dlgScanRecord.GetSafeHwnd()) m_settings.m_nBarTopPixels = m_dlgScanRecord.BarTopPixels();
  SaveSettings();
  if (m_frameScan.GetSafeHwnd()) m_frameScan.DestroyWindow();
  if (m_dlgScanRecord.GetSafeHwnd()) m_dlgScanRecord.DestroyWindow();
  m_setSizes.clear();
  m_entryRows.clear();
  m_rowOrdered.clear();
  if (m_gridEntry && m_gridEntry->GetSafeHwnd()) {
    m_gridEntry->SetTableData(GridTableMap());
    m_gridEntry->RefreshGrid(TRUE);
  }
  CTabDialog::OnDestroy();
}

// ---- settings and the options menu --------------------------------------------------------

void CDlgTabMultiForStock::LoadSettings() {
  m_settings.Load(m_nKind, MultiForStockSettings::FileOf(PageHost().m_strDataRoot));
  SetDlgItemText(IDC_STOCK_WIDTH_INPUT, m_settings.m_strWidthInput);
  SetDlgItemText(IDC_STOCK_WIDTH_BARCODE, m_settings.m_strWidthBarcode);
}

// A width is taken over only if its edit exists; otherwise the loaded value is written back
// unchanged instead of an empty text.
void CDlgTabMultiForStock::SaveSettings() {
  if (GetDlgItem(IDC_STOCK_WIDTH_INPUT)) GetDlgItemText(IDC_STOCK_WIDTH_INPUT, m_settings.m_strWidthInput);
  if (GetDlgItem(IDC_STOCK_WIDTH_BARCODE)) GetDlgItemText(IDC_STOCK_WIDTH_BARCODE, m_settings.m_strWidthBarcode);
  m_settings.Save(m_nKind, MultiForStockSettings::FileOf(PageHost().m_strDataRoot));
}

void CDlgTabMultiForStock::BuildOptionsMenu() {
  // Destroying a menu also destroys its submenus, so the menu can be built again from nothing.
  m_menuOptions.DestroyMenu();
  m_menuOptions.CreatePopupMenu();
  m_menuOptions.AppendMenu(MF_SEPARATOR);
  m_menuOptions.AppendMenu(MF_STRING, ID_STOCK_SOUND, u"提示音");
  CMenu display;
  display.CreatePopupMenu();
  display.AppendMenu(MF_STRING, ID_STOCK_IGNORE_SIZE, u"不分尺码");
  display.AppendMenu(MF_STRING, ID_STOCK_INPUT_WEIGHT, u"录入重量");
  display.AppendMenu(MF_STRING, ID_STOCK_SHOW_JIANSHU, u"显示件数录入表格");
  // Detach hands the submenu over to the options menu. Without it the destructor of the local
  // object would destroy the submenu at the end of this method.
  m_menuOptions.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(display.Detach()), u"界面显示");
  m_menuOptions.AppendMenu(MF_STRING, ID_STOCK_FIELD_SETTINGS, u"字段显示设置");
  m_menuOptions.AppendMenu(MF_STRING, ID_STOCK_PRINT_WHEN_SAVE, u"保存打印票据");
  m_menuOptions.AppendMenu(MF_STRING, ID_STOCK_PREVIEW, u"打印前预览");
  m_menuOptions.AppendMenu(MF_STRING, ID_STOCK_MERGE_KUAN, u"合并同款信息");
  // The button only borrows the handle, so m_menuOptions has to outlive its use there.
  m_btnMore.m_hMenu = m_menuOptions.GetSafeHmenu();
  m_btnMore.m_bOSMenu = FALSE;
}

// The sound option is read from the host's system settings and is not part of this page's own.
// Addressing by command id also reaches the items inside the submenu.
void CDlgTabMultiForStock::UpdateOptionChecks() {
  const auto check = [this](UINT id, BOOL on) {
    m_menuOptions.CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  check(ID_STOCK_SOUND, PageHost().m_sysSet.sys_AudioTip);
  check(ID_STOCK_IGNORE_SIZE, m_settings.m_bIgnoreSize);
  check(ID_STOCK_INPUT_WEIGHT, m_settings.m_bInputWeight);
  check(ID_STOCK_SHOW_JIANSHU, m_settings.m_bShowJianshu);
  check(ID_STOCK_PRINT_WHEN_SAVE, m_settings.m_bPrintWhenSave);
  check(ID_STOCK_PREVIEW, m_settings.m_bPreviewBeforePrint);
  check(ID_STOCK_MERGE_KUAN, m_settings.m_bMergeKuan);
  if (m_settings.m_bIgnoreSize) GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(FALSE);
}

BOOL CDlgTabMultiForStock::IsOptionChecked(UINT id) const {
  const UINT state = m_menuOptions.GetMenuState(id, MF_BYCOMMAND);
  // GetMenuState returns -1 for an unknown id, and in that value the MF_CHECKED bit is set too, so
  // it must be ruled out before the bit is tested.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

void CDlgTabMultiForStock::OnOptionsMenu() { RunOption(m_btnMore.ShowMenu()); }

// Does nothing while the typed entry grid is on, because pieces can be entered there directly.
void CDlgTabMultiForStock::HintScanEntry() {
  if (m_settings.m_bShowJianshu) return;
  // The scan list takes no typed pieces: say how to enter them.
  CString hint;
  hint.Format(u"当前为扫码录入，请扫描条码；按件数录入请点【输入未%s】或在【更多设置】中勾选【显示件数录入表格】",
              m_strKindWord.GetString());
  ShowColoredTip(hint, kTipBlue, 4);
}

// Carries out one menu command. flip changes a setting and its tick together so that they cannot
// part. Options that affect the columns rebuild the entry grid at once, and merging reloads the
// saved lines. An unknown id changes nothing but still runs the last step, which sets the size
// button again.
void CDlgTabMultiForStock::RunOption(UINT id) {
  const auto flip = [this](BOOL& setting, UINT item) {
    setting = !setting;
    m_menuOptions.CheckMenuItem(item, MF_BYCOMMAND | (setting ? MF_CHECKED : MF_UNCHECKED));
  };
  MultiForStockSettings& s = m_settings;
  switch (id) {
    case ID_STOCK_SOUND: {
      BOOL& sound = PageHost().m_sysSet.sys_AudioTip;
      // Without a working voice the sound is forced off instead of toggled, and the tick below
      // follows the result.
      if (!PageHost().HasVoice()) {
        sound = FALSE;
        ShowTipPopup(u"初始化声音配置失败，将关闭声音设置", 2, 3);
      } else {
        sound = !sound;
      }
      m_menuOptions.CheckMenuItem(id, MF_BYCOMMAND | (sound ? MF_CHECKED : MF_UNCHECKED));
      break;
    }
    case ID_STOCK_IGNORE_SIZE:
      flip(s.m_bIgnoreSize, id);
      RebuildEntryGridColumns();
      break;
    case ID_STOCK_INPUT_WEIGHT:
      flip(s.m_bInputWeight, id);
      RebuildEntryGridColumns();
      break;
    case ID_STOCK_SHOW_JIANSHU:
      flip(s.m_bShowJianshu, id);
      RebuildEntryGridColumns();
      // Back to the entry tab before the layout runs, since RecalcLayout reads the tab to decide
      // what to show. The option swaps the typed grid and the scan pane, which are both seen on
      // that tab.
      m_tabs.SetCurSel(0);
      RecalcLayout(FALSE);
      break;
    case ID_STOCK_FIELD_SETTINGS:
      OnFieldDisplaySettings();
      break;
    case ID_STOCK_PRINT_WHEN_SAVE:
      flip(s.m_bPrintWhenSave, id);
      break;
    case ID_STOCK_PREVIEW:
      flip(s.m_bPreviewBeforePrint, id);
      break;
    case ID_STOCK_MERGE_KUAN:
      flip(s.m_bMergeKuan, id);
      ReloadSavedLines();
      break;
    default:
      break;
  }
  // 尺码 follows 不分尺码 (and the kind).
  GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(!s.m_bIgnoreSize && (m_nKind == 0 || m_nKind == 3));
}

// ---- layout and the splitters ---------------------------------------------------------------

void CDlgTabMultiForStock::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  // A size message can arrive while the window is still being created; RecalcLayout returns at
  // once as long as there is no entry grid.
  RecalcLayout(TRUE);
}

int CDlgTabMultiForStock::EntryTabIndex() const { return m_tabs.GetSafeHwnd() ? m_tabs.GetCurSel() : 0; }

// Collects the client area, the left width, the grid top and the entry mode, lets PlanStockLayout
// compute the rectangles and then moves the windows. With bLeftColumn FALSE the header grid, the
// order grid and the horizontal splitter keep their places. In the right area the entry tab shows
// the typed grid or the scan pane, depending on the mode, and the other tab shows the saved lines.
// Windows that are optional are tested for a handle first.
void CDlgTabMultiForStock::RecalcLayout(BOOL bLeftColumn) {
  if (!m_gridEntry || !m_gridEntry->GetSafeHwnd()) return;
  StockLayoutInput in;
  GetClientRect(&in.client);
  // An edit that holds no number yields 0, which is passed on to the layout as it is.
  in.widthInput = static_cast<int>(GetDlgItemInt(IDC_STOCK_WIDTH_INPUT, nullptr, TRUE));
  in.gridTopPixels = m_settings.m_nGridTopPixels;
  in.showJianshu = m_settings.m_bShowJianshu;
  m_layout = PlanStockLayout(in);
  m_rcSplitV = m_layout.splitV;
  if (bLeftColumn) {
    m_rcSplitH = m_layout.splitH;
    if (m_gridHeader.GetSafeHwnd()) m_gridHeader.MoveWindow(&m_layout.headerGrid);
    if (m_gridOrder.GetSafeHwnd()) m_gridOrder.MoveWindow(&m_layout.orderGrid);
  }
  const BOOL entryTab = EntryTabIndex() == 0;
  if (m_settings.m_bShowJianshu) {
    m_gridEntry->MoveWindow(&m_layout.rightArea);
    m_gridEntry->ShowWindow(entryTab ? SW_SHOW : SW_HIDE);
    if (m_dlgScan.GetSafeHwnd()) m_dlgScan.ShowWindow(SW_HIDE);
  } else {
    if (m_dlgScan.GetSafeHwnd()) {
      m_dlgScan.MoveWindow(&m_layout.rightArea);
      m_dlgScan.ShowWindow(entryTab ? SW_SHOW : SW_HIDE);
    }
    m_gridEntry->ShowWindow(SW_HIDE);
    // The separate scan window accompanies the typed grid only. In scan mode its setting is
    // switched off, its box unticked and the window hidden, and further down the box itself is
    // disabled.
    if (m_settings.m_bShowBarCode) {
      m_settings.m_bShowBarCode = FALSE;
      CheckDlgButton(IDC_STOCK_SCAN_RECORD, BST_UNCHECKED);
      if (m_frameScan.GetSafeHwnd()) m_frameScan.ShowWindow(SW_HIDE);
    }
  }
  GetDlgItem(IDC_STOCK_SCAN_RECORD)->EnableWindow(m_settings.m_bShowJianshu);
  if (m_gridSaved && m_gridSaved->GetSafeHwnd()) {
    m_gridSaved->MoveWindow(&m_layout.rightArea);
    m_gridSaved->ShowWindow(entryTab ? SW_HIDE : SW_SHOW);
  }
  m_tabs.MoveWindow(&m_layout.tab);
  GetDlgItem(IDC_STOCK_TOTAL)->MoveWindow(&m_layout.totalValue);
  GetDlgItem(IDC_STOCK_TOTAL_CAPTION)->MoveWindow(&m_layout.totalCaption);
  GetDlgItem(IDC_STOCK_SUMMARY)->MoveWindow(&m_layout.summary);
  // The order must match m_layout.rowButtons, because button i gets rectangle i.
  constexpr UINT kRow[kStockRowButtons] = {IDC_STOCK_INPUT_UNSTOCKED, IDC_STOCK_SIZES, IDC_STOCK_HIDE,
                                           IDC_STOCK_SCAN_RECORD,     IDC_STOCK_MORE,  IDC_STOCK_RECORDS,
                                           IDC_STOCK_DELETE};
  for (int i = 0; i < kStockRowButtons; ++i)
    GetDlgItem(static_cast<int>(kRow[i]))->MoveWindow(&m_layout.rowButtons[static_cast<size_t>(i)]);
  GetDlgItem(IDC_STOCK_VERIFY)->MoveWindow(&m_layout.verify);
  GetDlgItem(IDC_STOCK_SAVE)->MoveWindow(&m_layout.save);
}

void CDlgTabMultiForStock::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rcSplitV.PtInRect(point) || m_rcSplitH.PtInRect(point)) {
    // Where the two splitters overlap, the vertical one wins.
    m_bDragSplitV = m_rcSplitV.PtInRect(point);
    m_bDragging = TRUE;
    ::SetCursor(m_bDragSplitV ? m_hCursorWE : m_hCursorNS);
    // The capture keeps the moves and the release coming when the pointer leaves the window;
    // OnLButtonUp gives it back.
    SetCapture();
    return;
  }
  CTabDialog::OnLButtonDown(nFlags, point);
}

// Only the splitter's rectangle moves during a drag; the panes follow on release. At x 300 the
// vertical splitter spans 297 to 302. A pointer outside the client area leaves the rectangle at
// its last place inside. The cursor is also set without a drag, to show that a splitter can be
// grabbed.
void CDlgTabMultiForStock::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      if (m_bDragSplitV) {
        m_rcSplitV.left = point.x - 3;
        m_rcSplitV.right = point.x + 2;
      } else {
        m_rcSplitH.top = point.y - 3;
        m_rcSplitH.bottom = point.y + 2;
      }
    }
  }
  if (m_rcSplitV.PtInRect(point))
    ::SetCursor(m_hCursorWE);
  else if (m_rcSplitH.PtInRect(point))
    ::SetCursor(m_hCursorNS);
  CTabDialog::OnMouseMove(nFlags, point);
}

// Stores the result where RecalcLayout will look for it: the left width in the edit, the header
// height in the settings. The layout then computes both splitter rectangles anew, so what the drag
// left in them does not last. As both places are written out by SaveSettings, the new split is
// kept for the next time.
void CDlgTabMultiForStock::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    CTabDialog::OnLButtonUp(nFlags, point);
    return;
  }
  m_bDragging = FALSE;
  if (m_bDragSplitV) {
    CRect client;
    GetClientRect(&client);
    SetDlgItemInt(IDC_STOCK_WIDTH_INPUT, static_cast<UINT>(DraggedLeftWidth(m_rcSplitV.left, client.right)), TRUE);
  } else {
    m_settings.m_nGridTopPixels = DraggedHeaderHeight(m_rcSplitH.top);
  }
  RecalcLayout(TRUE);
  ReleaseCapture();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- the header, the new document and the pick-list filters --------------------------------

CString CDlgTabMultiForStock::HeaderValue(const CString& key) {
  // Reads as empty while the grid has no window, so callers need no test of their own.
  return m_gridHeader.GetSafeHwnd() ? GetInputGridValue(&m_gridHeader, key) : CString();
}

CString CDlgTabMultiForStock::OrderValue(const CString& key) {
  return m_gridOrder.GetSafeHwnd() ? GetInputGridValue(&m_gridOrder, key) : CString();
}

void CDlgTabMultiForStock::SetOrderValue(const CString& key, const CString& value) {
  // A field without a row in this grid is passed over silently.
  if (m_gridOrder.GetSafeHwnd() && FindInputGridRow(&m_gridOrder, key)) SetInputGridValue(&m_gridOrder, key, value);
}

// Requests a document header for this kind and user and shows its number, memo and warehouse.
// Kinds 2 and 3 send the customer code, the others an empty text. A zero result or an ID that is
// not positive shows a tip and leaves m_docHeader as it was. The header is kept even if the grid
// does not exist yet.
void CDlgTabMultiForStock::StartNewDocument() {
  m_strDocType = m_strKindCode;
  const BOOL needsCustomer = m_nKind == 2 || m_nKind == 3;
  // A shipment or a return is made for a customer: nothing is asked without one.
  if (needsCustomer && m_strCusCode.IsEmpty()) return;
  CDBSFMgnRecordData header;
  const int got =
      CDBSFMgnRecordData::RequestMainInfo(PageHost().g_factoryCode, m_strDocType, PageHost().m_currentUser.cUserID,
                                          needsCustomer ? m_strCusCode : CString(), header);
  if (!got || header.ID <= 0) {
    ShowTipPopup(u"系统异常！", 1, 2);
    return;
  }
  m_docHeader.Copy(header);
  if (!m_gridHeader.GetSafeHwnd()) return;
  SetInputGridValue(&m_gridHeader, u"cCode", header.cCode);
  SetInputGridValue(&m_gridHeader, u"cMemo", header.cMemo);
  // Kinds 2 and 3 have no warehouse row. Where there is one, an empty warehouse is shown as 本厂仓库.
  if (FindInputGridRow(&m_gridHeader, u"cCangKu"))
    SetInputGridValue(&m_gridHeader, u"cCangKu", header.cCangKu.IsEmpty() ? CString(u"本厂仓库") : header.cCangKu);
}

// Narrows the pick list that is about to open. The filters are static members of the popup classes
// and so shared by all pages, which is why they are set each time an edit begins and not once. The
// order list is filtered by warehouse for kind 1 and by customer for kinds 2 and 3; kind 0 sets no
// filter for it. The style list takes the warehouse for each kind.
void CDlgTabMultiForStock::SetPickerFilters(int row) {
  CBCGPGridRow* gridRow = m_gridOrder.GetRow(row);
  CBCGPGridItem* keyItem = gridRow ? gridRow->GetItem(kInputGridKeyColumn) : nullptr;
  const CString key = keyItem ? keyItem->GetLabel() : CString();
  if (key.CompareNoCase(u"cCode") == 0) {
    if (m_nKind == 1) CEditPopupDlg_WeaveOrder_Ck::s_strCangku = HeaderValue(u"cCangKu");
    if (m_nKind == 2) CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode = m_strCusCode;
    if (m_nKind == 3) CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode = m_strCusCode;
  } else if (key.CompareNoCase(u"cKuanhao") == 0) {
    CEditPopupDlg_MultiKuanhao::s_strCangku = HeaderValue(u"cCangKu");
  }
}

// wParam is the id of the grid and lParam points to the cell. Other grids and cells outside the
// rows are ignored.
LRESULT CDlgTabMultiForStock::OnGridBeginInplaceEdit(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (wParam == IDC_STOCK_ORDER_GRID && info && info->nRow >= 0 && info->nCol >= 0 &&
      info->nRow < m_gridOrder.GetRowCount()) {
    SetPickerFilters(info->nRow);
    m_gridOrder.AdjustLayout();
  }
  return 0;
}

void CDlgTabMultiForStock::ClearHeaderGrid() {
  for (int i = 0; i < m_gridHeader.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridHeader.GetRow(i);
    // Column 1 holds the value; the key column is left alone, because values are looked up by it.
    if (CBCGPGridItem* item = row ? row->GetItem(1) : nullptr) item->SetValue(_variant_t(CString()), TRUE);
  }
}

// Prices go back to 0 and the cUserDefine fields to empty. The order number and the style are
// cleared only with bAll, so by default the next lines can be entered for the same order. Other
// rows keep their values in both cases.
void CDlgTabMultiForStock::ClearOrderGrid(BOOL bAll) {
  for (int i = 0; i < m_gridOrder.GetRowCount(); ++i) {
    CBCGPGridRow* row = m_gridOrder.GetRow(i);
    CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!keyItem) continue;
    const CString key = keyItem->GetLabel();
    if (key == u"fPrice" || key == u"fPriceSingle") {
      SetInputGridDouble(&m_gridOrder, key, 0.0);
    } else if (key.Find(u"cUserDefine") >= 0) {
      if (CBCGPGridItem* value = row->GetItem(1)) SetGridItemDateText(value, CString());
    } else if (bAll && (key == u"cCode" || key == u"cKuanhao")) {
      SetInputGridValue(&m_gridOrder, key, CString());
    }
  }
}

// ---- the scan window and its options -------------------------------------------------------

void CDlgTabMultiForStock::OnBnClickedScanRecord() {
  // The setting is changed even when the scan window does not exist.
  m_settings.m_bShowBarCode = IsDlgButtonChecked(IDC_STOCK_SCAN_RECORD) == BST_CHECKED;
  if (m_frameScan.GetSafeHwnd()) m_frameScan.ShowWindow(m_settings.m_bShowBarCode ? SW_SHOW : SW_HIDE);
}

void CDlgTabMultiForStock::OnScanPaneClosed() {
  m_settings.m_bShowBarCode = FALSE;
  if (GetSafeHwnd()) CheckDlgButton(IDC_STOCK_SCAN_RECORD, BST_UNCHECKED);
}

void CDlgTabMultiForStock::OnShowWindow(BOOL bShow, UINT nStatus) {
  CTabDialog::OnShowWindow(bShow, nStatus);
  // The scan window is a frame of its own, so it has to be hidden and shown along with the page.
  // The setting is left as it is, which is how the window comes back when the page does.
  if (m_settings.m_bShowBarCode && m_frameScan.GetSafeHwnd()) m_frameScan.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CDlgTabMultiForStock::OnScanAsPackage() {
  // The click is reported by the scan pane, and the box belongs to that pane, so its state is
  // asked there and not from this dialog.
  m_settings.m_bAsPackage = ActiveScanPane().IsChecked(IDC_STOCK_SCAN_AS_PACKAGE);
}
void CDlgTabMultiForStock::OnScanWeight() {
  m_settings.m_bScanWeight = ActiveScanPane().IsChecked(IDC_STOCK_SCAN_WEIGHT);
}
void CDlgTabMultiForStock::OnScanCurOrder() {
  m_settings.m_bShowCurRecord = ActiveScanPane().IsChecked(IDC_STOCK_SCAN_CUR_ORDER);
}

void CDlgTabMultiForStock::OnBnClickedRecordSearch() { PageHost().OpenFunction(kRecordSearchFunction[m_nKind], 0); }

// ---- what comes with the checking and saving of documents -----------------------------------

// ---- tabs, edits of the input grids, the deferred load and the preset ----------------------

void CDlgTabMultiForStock::ShowEntryView(BOOL entryTab) {
  CWnd* entryView = m_settings.m_bShowJianshu ? static_cast<CWnd*>(m_gridEntry.get()) : &m_dlgScan;
  if (entryView && entryView->GetSafeHwnd()) entryView->ShowWindow(entryTab ? SW_SHOW : SW_HIDE);
  if (m_gridSaved && m_gridSaved->GetSafeHwnd()) m_gridSaved->ShowWindow(entryTab ? SW_HIDE : SW_SHOW);
}

// SetCurSel sends no TCN_SELCHANGE, so the handler is called directly.
void CDlgTabMultiForStock::SelectTab(int tab) {
  m_tabs.SetCurSel(tab);
  LRESULT result = 0;
  OnTabSelChange(nullptr, &result);
}

// Switches the visible view and the buttons together. On the way to the saved lines the typed rows
// are copied to m_keptEntryRows; on the way back the order, or without one the style, is loaded
// again and the kept rows are put back.
void CDlgTabMultiForStock::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (m_tabs.GetCurSel() == 1) {
    ShowEntryView(FALSE);
    const CDBPersonInfoData& user = PageHost().m_currentUser;
    // Permission 101 covers kinds 0 and 1, permission 103 kinds 2 and 3.
    GetDlgItem(IDC_STOCK_DELETE)->EnableWindow(user.HasPermission(m_nKind <= 1 ? 101 : 103));
    GetDlgItem(IDC_STOCK_SAVE)->EnableWindow(FALSE);
    GetDlgItem(IDC_STOCK_VERIFY)->EnableWindow(TRUE);
    if (m_gridEntry) m_gridEntry->GetTableData(m_keptEntryRows);
    ReloadSavedLines();
    return;
  }
  ShowEntryView(TRUE);
  GetDlgItem(IDC_STOCK_DELETE)->EnableWindow(FALSE);
  GetDlgItem(IDC_STOCK_SAVE)->EnableWindow(TRUE);
  GetDlgItem(IDC_STOCK_VERIFY)->EnableWindow(FALSE);
  const CString code = OrderValue(u"cCode");
  if (!code.IsEmpty())
    LoadOrderDetail(code, 1);
  else
    LoadColourSizeList(OrderValue(u"cKuanhao"), HeaderValue(u"cCangKu"));
  if (m_gridEntry) {
    // Put back after the load above, so that nothing the load writes into the grid replaces the
    // typed rows. The blocked cells are marked last, on the refreshed grid.
    m_gridEntry->SetTableData(m_keptEntryRows);
    m_gridEntry->RefreshGrid(TRUE);
    MarkBlockedCells(m_keptEntryRows);
  }
}

// Serves both input grids, told apart by the control id in wParam. The key column of the changed
// row names the field. An order number, a style or a single price in the order grid is handled
// fully and returns 1; other fields return 0. In the header grid only the customer matters.
LRESULT CDlgTabMultiForStock::OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  CJumpGrid* grid = nullptr;
  if (wParam == IDC_STOCK_ORDER_GRID && m_gridOrder.GetSafeHwnd()) grid = &m_gridOrder;
  if (m_gridHeader.GetSafeHwnd() && wParam == static_cast<WPARAM>(m_gridHeader.GetDlgCtrlID())) grid = &m_gridHeader;
  if (!grid) return 0;
  CBCGPGridRow* row = grid->GetRow(info->nRow);
  CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
  CBCGPGridItem* valueItem = row ? row->GetItem(info->nCol) : nullptr;
  if (!keyItem || !valueItem) return 0;
  const CString key = keyItem->GetLabel();
  const CString value = valueItem->FormatItem();
  if (grid == &m_gridOrder) {
    const BOOL isOrder = key.CompareNoCase(u"cCode") == 0;
    const BOOL isStyle = key.CompareNoCase(u"cKuanhao") == 0;
    if (isOrder || isStyle) {
      // A new order or style typed while the saved lines are shown leads back to the entry tab.
      // This is done step by step and not with SelectTab, which would also reload the order and
      // put the kept rows back.
      if (m_tabs.GetCurSel() == 1) {
        m_tabs.SetCurSel(0);
        ShowEntryView(TRUE);
        RecalcLayout(TRUE);
        GetDlgItem(IDC_STOCK_SAVE)->EnableWindow(TRUE);
        GetDlgItem(IDC_STOCK_VERIFY)->EnableWindow(FALSE);
      }
    }
    if (isOrder) {
      // Records where the input came from, 0 for an order and 1 for a style, so that OnOrderPicked
      // knows how to read the code it receives.
      m_nInputSource = 0;
      // With A loaded, typing B posts a message, and the question about unsaved rows is asked
      // after this notification has returned. The first order, or the same one again, is loaded at
      // once. The posted text is a heap copy that OnOrderPicked takes over, because value is gone
      // by then.
      if (value != m_strCurOrderCode && !m_strCurOrderCode.IsEmpty()) {
        PostMessage(UM_BATCHSTOCK_LOAD, 0, reinterpret_cast<LPARAM>(new CString(value)));
      } else {
        m_strCurOrderCode = value;
        ApplyOrderToLineFields(value);
        LoadOrderDetail(value, 1);
      }
      if (m_nKind == 0 || m_nKind == 3) GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(FALSE);
      m_strLastValue = value;
      HintScanEntry();
      return 1;
    }
    if (isStyle) {
      // A style counts only while no order number is entered; with one, the order determines what
      // is loaded.
      if (OrderValue(u"cCode").IsEmpty()) {
        m_nInputSource = 1;
        const CString warehouse = HeaderValue(u"cCangKu");
        if (value != m_strCurKuanhao && !m_strCurKuanhao.IsEmpty()) {
          PostMessage(UM_BATCHSTOCK_LOAD, 0, reinterpret_cast<LPARAM>(new CString(value)));
        } else {
          m_strCurKuanhao = value;
          LoadColourSizeList(value, warehouse);
        }
        if ((m_nKind == 0 || m_nKind == 3) && !m_settings.m_bIgnoreSize)
          GetDlgItem(IDC_STOCK_SIZES)->EnableWindow(TRUE);
      }
      m_strLastValue = value;
      HintScanEntry();
      return 1;
    }
    if (key.CompareNoCase(u"fPriceSingle") == 0) {
      // The totals depend on the single price, so they are recomputed without loading anything.
      UpdateEntryTotals();
      return 1;
    }
    return 0;
  }
  // The cell holds the customer's name, which is looked up to get the code. The document is then
  // started again because its header is requested per customer, and the saved lines are reloaded.
  if (key.CompareNoCase(u"cCusCode") == 0) {
    CDBFaDanFangData issuer;
    if (issuer.RequestByName(value)) m_strCusCode = issuer.cCusCode;
    StartNewDocument();
    ReloadSavedLines();
  }
  return 0;
}

LRESULT CDlgTabMultiForStock::OnQueryCloseTab(WPARAM, LPARAM) {
  // The question is asked only for rows that are typed and not yet saved.
  return AskToCloseWithUnsavedInput(!IsEntryTableEmpty());
}

// Takes ownership of the text first, so it is freed on every way out. Saving comes before loading
// because the load is for another order, and until then m_strCurOrderCode or m_strCurKuanhao still
// names the old one. Answering no goes on with the load without saving.
LRESULT CDlgTabMultiForStock::OnOrderPicked(WPARAM, LPARAM lParam) {
  const std::unique_ptr<CString> owned(reinterpret_cast<CString*>(lParam));
  const CString code = owned ? *owned : CString();
  if (!IsEntryTableEmpty() && ShowPromptBox(u"有未保存的数据，是否自动保存？", MB_YESNO) == IDYES)
    SaveEntryLines(FALSE);
  if (m_nInputSource == 0) {
    ApplyOrderToLineFields(code);
    LoadOrderDetail(code, 1);
    m_strCurOrderCode = code;
  } else if (m_nInputSource == 1) {
    LoadColourSizeList(code, HeaderValue(u"cCangKu"));
    m_strCurKuanhao = code;
  }
  return 0;
}

// Opens the page on an order handed over by another page, for parameters of kind 1 with the number
// in strText1. It loads the order directly and asks nothing about unsaved rows. The parameter is
// only read here, not freed.
LRESULT CDlgTabMultiForStock::OnPageJump(WPARAM wParam, LPARAM) {
  const auto* record = reinterpret_cast<const tagPageJumpParam*>(wParam);
  if (!record || record->nKind != 1) return 0;
  const CString code = record->strText1;
  SetOrderValue(u"cCode", code);
  m_nInputSource = 0;
  ApplyOrderToLineFields(code);
  LoadOrderDetail(code, 1);
  m_strCurOrderCode = code;
  const auto cached = m_orderCache.find(code);
  // The customer is taken over only if the order is in the cache and the header has a customer
  // row, so for kinds 2 and 3. StartNewDocument comes after the code is set, because it returns
  // early without one.
  if (cached != m_orderCache.end() && cached->second && FindInputGridRow(&m_gridHeader, u"cCusCode")) {
    SetInputGridValue(&m_gridHeader, u"cCusCode", cached->second->cCusName);
    CDBFaDanFangData issuer;
    if (issuer.RequestByName(cached->second->cCusName)) m_strCusCode = issuer.cCusCode;
    StartNewDocument();
  }
  if (m_tabs.GetCurSel() == 1) {
    m_tabs.SetCurSel(0);
    ShowEntryView(TRUE);
    RecalcLayout(TRUE);
    GetDlgItem(IDC_STOCK_SAVE)->EnableWindow(TRUE);
    GetDlgItem(IDC_STOCK_VERIFY)->EnableWindow(FALSE);
  }
  return 0;
}
