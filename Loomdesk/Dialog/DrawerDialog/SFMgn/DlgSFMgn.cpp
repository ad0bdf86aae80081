// The stock document page: construction and start-up, its three grids, the per-kind settings and
// the 更多设置 menu, the layout with its two splitters, the key capture and the page's messages.
#include "DlgSFMgn.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <optional>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DlgFieldSet.h"
#include "EditPopupDlgs.h"
#include "FieldSettingsReapply.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "StockEntryRows.h"
#include "TableKeys.h"
#include "UnsavedInputQuestion.h"

// Runs one stock document page for four kinds, where the index m_nKind picks the captions, table
// key, settings, permissions and header fields. Start-up reads the stored settings, creates the
// header, entry and rows grids, and only then loads the document that fills them. The lines of the
// open document live in m_lines, and the rows grid shows them under their list position. A change
// of kind builds the grids and loads the document anew. The scale receiver in PageHost and the
// picker filters are shared between pages, so the page claims them again when its tab is
// activated.
IMPLEMENT_DYNAMIC(CDlgSFMgn, CTabDialog)

namespace {

constexpr int kStockQueryFunction = 214;
constexpr int kStockTakingFunction = 231;
constexpr UINT kGridStyleChanged = 1050;
constexpr UINT kGridContextMenu = 2025;
constexpr char16_t kSFMgnPosSection[] = u"DlgSFMgn";

// Indexed by m_nKind, so the order has to match that of SFMgnKindOf. The constructor limits the
// kind to 0..3, which is what keeps this lookup in range.
const CTableKey kSFMgnTableKeys[] = {tablekey::XML_TABLE_RKMGN, tablekey::XML_TABLE_CKMGN, tablekey::XML_TABLE_FHMGN,
                                     tablekey::XML_TABLE_THMGN};

// Several controls share a position, such as 新增 and 删除 at (4, 4) or the group at x 342. They don't
// cover each other on screen because ApplyKindCaptions hides all but at most one of each group;
// showing another one means giving it a place of its own.
void RegisterSFMgnTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {PushButton(u"新增", IDC_SFMGN_NEW, 4, 4, 40, 16),
                                         PushButton(u"删除", IDC_SFMGN_DELETE, 4, 4, 40, 16),
                                         PushButton(u"审核入库", IDC_SFMGN_VERIFY, 48, 4, 44, 16),
                                         PushButton(u"入库查询", IDC_SFMGN_SEARCH, 96, 4, 44, 16),
                                         PushButton(u"库存查询", IDC_SFMGN_STOCK_QUERY, 144, 4, 44, 16),
                                         PushButton(u"库存盘点", IDC_SFMGN_STOCK_TAKING, 192, 4, 44, 16),
                                         PushButton(u"更多设置", IDC_SFMGN_MORE, 240, 4, 44, 16),
                                         ComboBox(IDC_SFMGN_ENTRY_TYPE, 288, 5, 50, 80),
                                         PushButton(u"打印", IDC_SFMGN_PRINT, 342, 4, 36, 16),
                                         PushButton(u"打印预览", IDC_SFMGN_PREVIEW, 342, 4, 36, 16),
                                         PushButton(u"字段设置", IDC_SFMGN_FIELDS, 342, 4, 36, 16),
                                         PushButton(u"批量录入", IDC_SFMGN_BATCH, 342, 4, 36, 16),
                                         ComboBox(IDC_SFMGN_KIND, 342, 5, 36, 60),
                                         LText(u"帮助视频", IDC_SFMGN_HELP, 382, 6, 40, 12, SS_NOTIFY),
                                         LText(u"", IDC_SFMGN_LEFT_FRAME, 0, 24, 190, 200),
                                         LText(u"", IDC_SFMGN_RIGHT_FRAME, 194, 24, 300, 200),
                                         PushButton(u"保存", IDC_SFMGN_SAVE, 0, 230, 190, 20)};
  RegisterPageTemplateOnce(CDlgSFMgn::IDD, 500, 256, std::move(controls));
}

// The use-the-scale flag last saved in this run, one for every page and kind.
std::optional<int>& SFMgnSavedScaleFlag() {
  static std::optional<int> saved;
  return saved;
}

}  // namespace

// The BCGM_ messages get their numbers at run time and need ON_REGISTERED_MESSAGE; the constants
// use ON_MESSAGE.
BEGIN_MESSAGE_MAP(CDlgSFMgn, CTabDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_TIMER()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgSFMgn::OnGridItemChanged)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgSFMgn::OnGridPopupPicked)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CDlgSFMgn::OnBeginInplaceEdit)
  ON_BN_CLICKED(IDC_SFMGN_NEW, &CDlgSFMgn::OnNewDocument)
  ON_BN_CLICKED(IDC_SFMGN_DELETE, &CDlgSFMgn::OnDeleteDocument)
  ON_BN_CLICKED(IDC_SFMGN_VERIFY, &CDlgSFMgn::OnVerify)
  ON_BN_CLICKED(IDC_SFMGN_SEARCH, &CDlgSFMgn::OnSearch)
  ON_BN_CLICKED(IDC_SFMGN_STOCK_QUERY, &CDlgSFMgn::OnStockQuery)
  ON_BN_CLICKED(IDC_SFMGN_STOCK_TAKING, &CDlgSFMgn::OnStockTaking)
  ON_BN_CLICKED(IDC_SFMGN_PRINT, &CDlgSFMgn::OnPrint)
  ON_BN_CLICKED(IDC_SFMGN_PREVIEW, &CDlgSFMgn::OnPrintPreview)
  ON_BN_CLICKED(IDC_SFMGN_SAVE, &CDlgSFMgn::OnSave)
  ON_BN_CLICKED(IDC_SFMGN_MORE, &CDlgSFMgn::OnMoreSettings)
  ON_COMMAND(ID_SFMGN_DELETE_LINE, &CDlgSFMgn::OnDeleteLine)
  ON_CBN_SELCHANGE(IDC_SFMGN_KIND, &CDlgSFMgn::OnKindChanged)
  ON_CBN_SELCHANGE(IDC_SFMGN_ENTRY_TYPE, &CDlgSFMgn::OnEntryTypeChanged)
  ON_MESSAGE(kGridStyleChanged, &CDlgSFMgn::OnGridStyleChanged)
  ON_MESSAGE(kGridContextMenu, &CDlgSFMgn::OnGridContextMenu)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgSFMgn::OnFieldSetChanged)
  ON_MESSAGE(UM_SCALE_VALUE, &CDlgSFMgn::OnScaleReading)
  ON_MESSAGE(UM_SFMGN_REFOCUS_BARCODE, &CDlgSFMgn::OnRefocusBarcode)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgSFMgn::OnQueryCloseTab)
END_MESSAGE_MAP()

CDlgSFMgn::CDlgSFMgn(int kind, CWnd* pParent)
    : CTabDialog(IDD, pParent), CMultiForStockLogic(this), m_nKind(kind >= 0 && kind < 4 ? kind : 0) {
  // The base constructor has only been given IDD; the template behind it has to be registered
  // before the window is created.
  RegisterSFMgnTemplate();
  const SFMgnKind& k = SFMgnKindOf(m_nKind);
  m_strCaption = k.caption;
  m_strCode = k.code;
  m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
}

CDlgSFMgn::~CDlgSFMgn() {
  if (m_bUseScale && PageHost().m_hScaleReceiver == m_hWnd) PageHost().m_hScaleReceiver = nullptr;
}

void CDlgSFMgn::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_SFMGN_MORE, m_btnMore},
                     {IDC_SFMGN_KIND, m_comboKind},
                     {IDC_SFMGN_ENTRY_TYPE, m_comboEntryType},
                     {IDC_SFMGN_HELP, m_linkHelp}});
}

// The insert into m_loggedLater fails for a text already in it, so each text is logged once per
// page object however often the command is used.
void CDlgSFMgn::LogLater(const char* what) {
  if (!m_loggedLater.insert(what).second) return;
  LOG(WARNING) << "CDlgSFMgn " << m_strCode.ToUtf8() << ": " << what << " is not built yet";
}

BOOL CDlgSFMgn::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // The shared issuer list has to be requested before LoadDocument, since FillRowsGrid takes the
  // issuer names from it.
  CDBFaDanFangList::GetShared()->RequestList();
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  const SFMgnKind& kind = SFMgnKindOf(m_nKind);
  m_strHelpVideo = PageHost().m_strDataRoot + kind.helpVideo;
  m_nEntryType = 0;
  m_bUseScale = FALSE;
  m_strCusCode.Empty();
  // Overwrites the defaults above with the stored settings, so it has to run before the combo
  // selects m_nEntryType and before m_bUseScale is tested further down.
  BuildMoreMenu();
  m_comboEntryType.ResetContent();
  // The index in the combo is the entry type itself: 0 by barcode, 1 by weight, 2 by pieces. The
  // same numbers are stored in the setting, so the order can't change without changing what saved
  // values mean.
  for (const char16_t* text : {u"按条码", u"按重量", u"按件数"})
    m_comboEntryType.SetItemHeight(m_comboEntryType.AddString(text), 20);
  m_comboEntryType.SetCurSel(m_nEntryType);
  CString sizeX, sizeY;
  ReadIniString(kSFMgnPosSection, u"SizeX", sizeX, PageHost().m_strDlgPosIniPath);
  ReadIniString(kSFMgnPosSection, u"SizeY", sizeY, PageHost().m_strDlgPosIniPath);
  // SizeX and SizeY are the right and bottom edges of the header grid as OnDestroy wrote them when
  // a page was last closed.
  m_layout = InitialSFMgnLayout(sizeX, sizeY, static_cast<int>(SFMgnKindOf(m_nKind).header.size()));
  m_comboKind.ResetContent();
  for (const char16_t* text : {u"入库管理", u"出库管理", u"发货管理"}) m_comboKind.AddString(text);
  m_comboKind.SetCurSel(m_nKind);
  m_strTableKey = kSFMgnTableKeys[m_nKind];
  PublishPickerContext();
  CreateGrids();
  // Has to follow CreateGrids, because BuildEntryGrid empties m_entryFields and reads it again
  // there.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable2(&m_entryFields, m_strTableKey, nullptr);
  CreateRowsGrid();
  ApplyKindCaptions();
  // The customer code is still empty here, so kinds 2 and 3 start with a blank page, while kinds 0
  // and 1 load their document at once.
  LoadDocument(m_strCusCode);
  ApplyEntryTypeLocks();
  PageHost().ReloadGridFieldSet();
  SetHyperlinkStyle(m_linkHelp, u"帮助视频");
  m_linkHelp.SetURL(m_strHelpVideo);
  if (m_bUseScale) SetScaleReceiver();
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // Comes after ApplyKindCaptions, which shows this button for kinds 0 and 1 and would otherwise
  // undo the hiding.
  if (!user.HasPermission(14)) GetDlgItem(IDC_SFMGN_STOCK_QUERY)->ShowWindow(SW_HIDE);
  // The search button depends on permission 30 for kind 2 and on permission 69 for kind 3; kinds 0
  // and 1 keep it regardless.
  if ((m_nKind == 2 && !user.HasPermission(30)) || (m_nKind == 3 && !user.HasPermission(69)))
    GetDlgItem(IDC_SFMGN_SEARCH)->ShowWindow(SW_HIDE);
  RelayoutPage();
  return TRUE;
}

// PageHost holds a single receiver handle, so the page that called this last gets the readings and
// the one before it stops getting them.
void CDlgSFMgn::SetScaleReceiver() {
  PageHost().m_hScaleReceiver = m_hWnd;
  PageHost().OpenScalePort();
}

void CDlgSFMgn::ApplyKindCaptions() {
  const SFMgnKind& kind = SFMgnKindOf(m_nKind);
  SetDlgItemText(IDC_SFMGN_SEARCH, kind.searchCaption);
  SetDlgItemText(IDC_SFMGN_VERIFY, kind.verifyCaption);
  GetDlgItem(IDC_SFMGN_STOCK_QUERY)->ShowWindow(m_nKind <= 1 ? SW_SHOW : SW_HIDE);
  // The two frames stay hidden for good: they are placeholders, and CreateGrids reads the left
  // one's rectangle as the first position of the grids.
  for (UINT hidden : {IDC_SFMGN_NEW, IDC_SFMGN_PRINT, IDC_SFMGN_PREVIEW, IDC_SFMGN_FIELDS, IDC_SFMGN_BATCH,
                      IDC_SFMGN_KIND, IDC_SFMGN_LEFT_FRAME, IDC_SFMGN_RIGHT_FRAME})
    if (CWnd* control = GetDlgItem(static_cast<int>(hidden))) control->ShowWindow(SW_HIDE);
}

// ---- the 更多设置 menu and the settings --------------------------------------------------------------

void CDlgSFMgn::BuildMoreMenu() {
  const SFMgnKind& kind = SFMgnKindOf(m_nKind);
  // The old menu goes first, so that the function can be called again without leaking a handle or
  // appending the items twice.
  m_menuMore.DestroyMenu();
  m_menuMore.CreatePopupMenu();
  m_menuMore.AppendMenu(MF_SEPARATOR);
  m_menuMore.AppendMenu(MF_STRING, ID_SFMGN_USE_SCALE, u"使用电子秤");
  m_menuMore.AppendMenu(MF_SEPARATOR);
  m_menuMore.AppendMenu(MF_STRING, IDC_SFMGN_PRINT, u"打印");
  m_menuMore.AppendMenu(MF_STRING, IDC_SFMGN_PREVIEW, u"打印预览");
  m_nEntryType = PageHost().GetGlobalSettingInt(kind.entryTypeSetting, 0);
  // A stored value outside 0..2 counts as entry by barcode, for example 7 becomes 0. The combo and
  // SFMgnLockedKeys rely on that range.
  if (m_nEntryType < 0 || m_nEntryType > 2) m_nEntryType = 0;
  m_bUseScale = PageHost().GetGlobalSettingInt(kind.scaleSetting, 0) != 0;
  m_bAutoSave = PageHost().GetGlobalSettingInt(kind.autoSaveSetting, 0) != 0;
  // Auto-save applies to barcode entry only. For the other types the item is grayed but keeps its
  // check mark, so the choice is still there after switching back.
  m_menuMore.AppendMenu(MF_STRING | (m_nEntryType != 0 ? MF_GRAYED : 0) | (m_bAutoSave ? MF_CHECKED : 0),
                        UM_SCAN_TICKET_AUTOSAVE, u"扫牌仔条码自动保存");
  m_menuMore.AppendMenu(MF_STRING, ID_SFMGN_FIELD_SETTINGS, u"显示字段设置");
  if (m_nKind == 0) m_menuMore.AppendMenu(MF_STRING, ID_SFMGN_IMPORT, u"导入");
  m_menuMore.CheckMenuItem(ID_SFMGN_USE_SCALE, MF_BYCOMMAND | (m_bUseScale ? MF_CHECKED : MF_UNCHECKED));
  // The button gets the bare handle while m_menuMore stays the owner. The handle has to be set
  // again after each rebuild, and the menu has to outlive its use by the button.
  m_btnMore.m_hMenu = m_menuMore.GetSafeHmenu();
  m_btnMore.m_bOSMenu = FALSE;
}

// A failed write is only logged. The page goes on with the new value in memory, and the stored one
// stays as it was.
void CDlgSFMgn::SaveSettingInt(const CString& name, int value, const CString& memo) {
  if (!CDBGlobalSetData::RequestUpdateInt(name, PageHost().g_factoryCode, value, memo))
    LOG(WARNING) << "CDlgSFMgn: the setting " << name.ToUtf8() << " was not saved";
}

void CDlgSFMgn::OnMoreSettings() {
  const UINT command = m_btnMore.ShowMenu();
  if (command != 0) RunMoreSetting(command);
}

// The two toggles run on to the saving code at the end; field settings, printing and import return
// early because they have no flag to store.
void CDlgSFMgn::RunMoreSetting(UINT command) {
  const SFMgnKind& kind = SFMgnKindOf(m_nKind);
  if (command == UM_SCAN_TICKET_AUTOSAVE) {
    // The check mark in the menu, not m_bAutoSave, is taken as the old state, so the two have to
    // be kept in step wherever either is set.
    const BOOL checked = (m_menuMore.GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0;
    m_bAutoSave = !checked;
    m_menuMore.CheckMenuItem(command, MF_BYCOMMAND | (m_bAutoSave ? MF_CHECKED : MF_UNCHECKED));
    // Same rule as in ApplyEntryTypeLocks: the save button disappears only for barcode entry with
    // auto-save on. Keep both places alike.
    GetDlgItem(IDC_SFMGN_SAVE)->ShowWindow(m_nEntryType == 0 && m_bAutoSave ? SW_HIDE : SW_SHOW);
    if (m_pEntryGrid) m_pEntryGrid->m_bEnterLeavesGrid = m_bAutoSave;
  } else if (command == ID_SFMGN_USE_SCALE) {
    m_bUseScale = !m_bUseScale;
    if (m_bUseScale) {
      // Only the page that is the current receiver clears the handle; another page may have taken
      // the scale over in the meantime.
      SetScaleReceiver();
    } else if (PageHost().m_hScaleReceiver == m_hWnd) {
      // Off: no reading reaches the page any more.
      PageHost().m_hScaleReceiver = nullptr;
    }
  } else if (command == ID_SFMGN_FIELD_SETTINGS) {
    OpenFieldSettings();
    return;
  } else if (command == IDC_SFMGN_PRINT || command == IDC_SFMGN_PREVIEW) {
    PrintDocument(command == IDC_SFMGN_PREVIEW);
    return;
  } else if (command == ID_SFMGN_IMPORT) {
    if (m_nKind == 0) OpenStockImport();
    return;
  }
  m_menuMore.CheckMenuItem(ID_SFMGN_USE_SCALE, MF_BYCOMMAND | (m_bUseScale ? MF_CHECKED : MF_UNCHECKED));
  // The first toggle of a run finds no saved value and writes the scale flag even if auto-save was
  // the item chosen. After that it is written only when it differs from the last one saved.
  std::optional<int>& saved = SFMgnSavedScaleFlag();
  if (!saved || *saved != static_cast<int>(m_bUseScale)) {
    saved = static_cast<int>(m_bUseScale);
    SaveSettingInt(kind.scaleSetting, m_bUseScale ? 1 : 0, u"0:不用,1:使用");
  }
  if (command == UM_SCAN_TICKET_AUTOSAVE)
    SaveSettingInt(kind.autoSaveSetting, m_bAutoSave ? 1 : 0, u"0:不自动保存;1:自动保存");
}

void CDlgSFMgn::OpenFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(SFMgnFieldScreen(m_nKind));
  // An import inside the dialog has already changed the settings, so the grids are rebuilt even
  // when the dialog is then cancelled.
  if (dialog.DoModal() != IDOK && dialog.bImported == 0) return;
  ShowLoadingDialog(1);
  // Rebuilding creates new rows without the locks of the entry type, which is why
  // ApplyEntryTypeLocks has to follow. Values typed into the entry grid are lost with the old
  // rows.
  BuildEntryGrid();
  ApplyEntryTypeLocks();
  if (m_pRowsGrid) LoadGridWithTableStyle(m_strTableKey, m_pRowsGrid.get(), FALSE);
  HideLoadingDialog();
}

void CDlgSFMgn::OnEntryTypeChanged() {
  const int previous = m_nEntryType;
  // GetCurSel gives -1 when nothing is selected; that becomes type 0.
  m_nEntryType = std::max(0, m_comboEntryType.GetCurSel());
  m_menuMore.EnableMenuItem(UM_SCAN_TICKET_AUTOSAVE, MF_BYCOMMAND | (m_nEntryType == 0 ? MF_ENABLED : MF_GRAYED));
  // The setting is written only on a real change, but the grid below is rebuilt either way, so
  // picking the same type again also empties the entry.
  if (m_nEntryType != previous)
    SaveSettingInt(SFMgnKindOf(m_nKind).entryTypeSetting, m_nEntryType, u"0:按条码,1:按重量,2:按件数");
  BuildEntryGrid();
  ApplyEntryTypeLocks();
}

// The kind, its code and its table key are set before any grid is created, because the grids read
// their fields and attributes through them. The customer code is emptied first, so kinds 2 and 3
// come up blank until a customer is chosen. CreateRowsGrid makes an empty grid, so LoadDocument
// has to come after it.
void CDlgSFMgn::OnKindChanged() {
  m_strCusCode.Empty();
  m_nKind = std::max(0, m_comboKind.GetCurSel());
  const SFMgnKind& kind = SFMgnKindOf(m_nKind);
  m_strCaption = kind.caption;
  m_strCode = kind.code;
  m_strTableKey = kSFMgnTableKeys[m_nKind];
  PublishPickerContext();
  CreateGrids();
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable2(&m_entryFields, m_strTableKey, nullptr);
  CreateRowsGrid();
  RelayoutPage();
  LoadDocument(m_strCusCode);
  ApplyKindCaptions();
}

// ---- the grids ---------------------------------------------------------------------------------------

void CDlgSFMgn::CreateGrids() {
  CRect rect;
  // This rectangle is only a start; RelayoutPage moves both grids to their places in m_layout.
  if (CWnd* frame = GetDlgItem(IDC_SFMGN_LEFT_FRAME)) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  for (auto* grid : {&m_pHeaderGrid, &m_pEntryGrid}) {
    // On a change of kind the old windows still exist. Each is destroyed before its object is
    // replaced, so no window is left whose object is gone.
    if (*grid && (*grid)->GetSafeHwnd()) (*grid)->DestroyWindow();
    *grid = std::make_unique<CJumpGrid>();
  }
  CreateInputGrid(m_pHeaderGrid.get(), this, this, rect, IDC_SFMGN_HEADER_GRID, 40, 80, 120);
  CreateInputGrid(m_pEntryGrid.get(), this, this, rect, IDC_SFMGN_ENTRY_GRID, 40, 80, 120);
  // Enter on the last row leaves the grid only once the menu's toggle says so.
  m_pEntryGrid->m_bEnterLeavesGrid = FALSE;
  m_pHeaderGrid->ShowWindow(SW_SHOW);
  m_pEntryGrid->ShowWindow(SW_SHOW);
  FillHeaderGrid();
  BuildEntryGrid();
}

// The header fields come from the kind's own table, not from the stored field settings. They are
// put into CDBGridFieldSet records all the same, so that AddStyledFieldRow can style them just
// like the entry rows.
void CDlgSFMgn::FillHeaderGrid() {
  if (!m_pHeaderGrid || !m_pHeaderGrid->GetSafeHwnd()) return;
  m_headerFields.DeleteAll();
  int sort = 1;
  for (const auto& [field, caption] : SFMgnKindOf(m_nKind).header) {
    CDBGridFieldSet setting;
    setting.FieldName = field;
    setting.ShowName = caption;
    setting.bShow = 1;
    setting.nSortId = sort++;
    setting.MustFill = 0;
    setting.nFontSize = 12;
    setting.nClrBackground = 0xFFFFFF;
    setting.nItemRowHeight = 50;
    m_headerFields.AddCopy(setting);
  }
  CJumpGrid& grid = *m_pHeaderGrid;
  // Redrawing is off while the rows are replaced. It has to be switched on again before
  // AdjustLayout, or the grid stays blank.
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  for (POSITION pos = m_headerFields.GetHeadPosition(); pos != nullptr;) {
    auto* field = dynamic_cast<CDBGridFieldSet*>(m_headerFields.GetNext(pos));
    if (!field) continue;
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    InitStockHeaderRow(row, *field, FALSE);
    LockCaptionAndKey(row);
    AddStyledFieldRow(&grid, row, field, FALSE, PageHost().m_currentUser.nLevel);
  }
  grid.SetColumnWidth(0, 80);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
}

// Builds one row per stored field of the kind's screen. The order number and the main colour get
// popup pickers of their own, and other fields get the editor that their setting asks for.
// Whatever was typed before is dropped, and the new rows carry no locks.
void CDlgSFMgn::BuildEntryGrid() {
  if (!m_pEntryGrid || !m_pEntryGrid->GetSafeHwnd()) return;
  m_entryFields.DeleteAll();
  m_entryFields.RequestListByIndex(SFMgnFieldScreen(m_nKind));
  CJumpGrid& grid = *m_pEntryGrid;
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  for (POSITION pos = m_entryFields.GetHeadPosition(); pos != nullptr;) {
    auto* field = dynamic_cast<CDBGridFieldSet*>(m_entryFields.GetNext(pos));
    if (!field) continue;
    LOG(INFO) << "ItemField : " << field->FieldName.ToUtf8() << " ItemShowName : " << field->ShowName.ToUtf8();
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    const CString& key = field->FieldName;
    const BOOL required = field->MustFill != 0;
    if (key.CompareNoCase(u"cCode") == 0) {
      // For kinds 2 and 3 the picker's customer filter is a static member, so a code left by an
      // earlier choice would still limit the new grid's picker.
      if (m_nKind == 2) CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode.Empty();
      if (m_nKind == 3) CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode.Empty();
      // The unique_ptr only guards the picker until release() hands it over to the row.
      auto picker = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), StockOrderPicker(m_nKind), 879, 1);
      InitInputGridTextRow(row, field->ShowName, key, picker.release(), FALSE, TRUE, required);
    } else if (key.CompareNoCase(u"cMainClrName") == 0) {
      auto picker =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_SizeColor), 879, 1);
      picker->m_bLoadRows = FALSE;
      InitInputGridTextRow(row, field->ShowName, key, picker.release(), FALSE, TRUE, required);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    // A hidden field still gets its row, so loops over the entry grid, such as the one in
    // ClearEntryGrid, reach it too.
    if (field->bShow == 0) MarkInputGridRowHidden(row);
    LockCaptionAndKey(row);
    AddStyledFieldRow(&grid, row, field, FALSE, PageHost().m_currentUser.nLevel);
  }
  grid.SetColumnWidth(0, 80);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
}

// Walks all rows and sets the lock both ways, so a field locked for the previous type is opened
// again. Rows are matched by the field name in the key column, ignoring case.
void CDlgSFMgn::ApplyEntryTypeLocks() {
  if (m_pEntryGrid && m_pEntryGrid->GetSafeHwnd()) {
    const std::vector<CString>& locked = SFMgnLockedKeys(m_nEntryType);
    for (int i = 0; i < m_pEntryGrid->GetRowCount(); ++i) {
      CBCGPGridRow* row = m_pEntryGrid->GetRow(i);
      CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
      CBCGPGridItem* value = row ? row->GetItem(1) : nullptr;
      if (!keyItem || !value) continue;
      const CString key = keyItem->FormatItem();
      const bool lock =
          std::any_of(locked.begin(), locked.end(), [&](const CString& name) { return name.CompareNoCase(key) == 0; });
      value->SetReadOnly(lock ? TRUE : FALSE);
      value->AllowEdit(lock ? FALSE : TRUE);
    }
  }
  // With auto-save on, type 0 hides the button, while types 1 and 2 show it because their lines
  // are saved by hand.
  if (CWnd* save = GetDlgItem(IDC_SFMGN_SAVE)) save->ShowWindow(m_nEntryType == 0 && m_bAutoSave ? SW_HIDE : SW_SHOW);
}

// Needs m_strTableKey to be set for the current kind. The new grid holds no rows until
// FillRowsGrid runs.
void CDlgSFMgn::CreateRowsGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_strTableKey, &attr, 0);
  if (m_pRowsGrid && m_pRowsGrid->GetSafeHwnd()) m_pRowsGrid->DestroyWindow();
  m_pRowsGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pRowsGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pRowsGrid->SetOwner(this);
  m_pRowsGrid->SetWindowText(m_strCaption);
  m_pRowsGrid->SetForwardEnter(TRUE);
  m_pRowsGrid->SetTableConfigName(m_strTableKey);
  m_pRowsGrid->SetTableAttr(attr, 2);
  m_pRowsGrid->RefreshGrid(TRUE);
  m_pRowsGrid->ShowWindow(SW_SHOW);
}

namespace {

// The issuers' names by code (the first issuer of a code), read once per fill.
std::map<CString, CString> IssuerNames() {
  std::map<CString, CString> names;
  CDBFaDanFangList* issuers = CDBFaDanFangList::GetShared();
  for (int i = 0; i < static_cast<int>(issuers->GetCount()); ++i)
    if (const CDBFaDanFangData* issuer = issuers->GetAtIndex(i)) names.emplace(issuer->cCusCode, issuer->cCusName);
  return names;
}

}  // namespace

void CDlgSFMgn::FillRowsGrid() {
  if (!m_pRowsGrid || !m_pRowsGrid->GetSafeHwnd()) return;
  // Looked up once for the whole fill, so the issuer list isn't searched again for every line.
  const std::map<CString, CString> issuerNames = IssuerNames();
  // The rows shown so far are written again in place: a save adds one line to a document whose
  // other rows only get their texts back, without a new cell or text storage each.
  GridTableMap rows = m_pRowsGrid->TakeTableData();
  auto at = rows.begin();
  std::int64_t key = 0;
  // Table keys are positions in m_lines, and both sides are walked in ascending order. With old
  // keys 0 to 2 and four lines, rows 0 to 2 are refilled and 3 is added. The key also advances
  // past a record that is skipped, which keeps it equal to the list position that
  // ShowLinesReadAgain uses.
  for (POSITION pos = m_lines.GetHeadPosition(); pos; ++key) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(m_lines.GetNext(pos));
    if (!line) continue;
    while (at != rows.end() && at->first < key) at = rows.erase(at);
    if (at != rows.end() && at->first == key)
      line->FillTableRow(at->second);
    else
      at = rows.emplace_hint(at, key, line->ToTableRow());
    NameLineIssuer(*line, issuerNames, (at++)->second);
  }
  // Rows beyond the last line go: with old keys 0 to 2 and two lines left, row 2 is erased. With
  // no lines at all, the iterator is still at the start and the table empties.
  rows.erase(at, rows.end());
  m_pRowsGrid->SetTableData(std::move(rows));
  m_pRowsGrid->RefreshGrid(TRUE);
}

// Compares the lines just read with those held and rewrites a single row if at most one place
// differs; otherwise the whole list is replaced. With 3 lines held and 4 read, the first 3 equal,
// only key 3 counts as changed and is appended. A line inserted in front shifts the others, so a
// second difference turns up and the full path is taken.
void CDlgSFMgn::ShowLinesReadAgain(CDBSFMgnRecordsList& fresh, long long savedId) {
  const auto held = static_cast<std::int64_t>(m_lines.GetCount());
  const auto read = static_cast<std::int64_t>(fresh.GetCount());
  // The one place where the lines read differ from those held, or the saved line's place.
  std::optional<std::int64_t> changed, saved;
  // The short path needs a grid that shows exactly the held lines, and a new list of the same
  // length or one longer. A deleted line therefore always leads to a full refill.
  bool oneLine = m_pRowsGrid && m_pRowsGrid->GetSafeHwnd() && m_pRowsGrid->GetDataRowCount() == held &&
                 (read == held || read == held + 1);
  POSITION was = m_lines.GetHeadPosition();
  std::int64_t key = 0;
  for (POSITION now = fresh.GetHeadPosition(); oneLine && now; ++key) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(fresh.GetNext(now));
    const auto* before = was ? dynamic_cast<const CDBSFMgnRecordsData*>(m_lines.GetNext(was)) : nullptr;
    if (!line) break;
    // Remembered so that the saved line's row is written again even when its record compares
    // equal. An ID of 0 or less means there is no such line.
    if (line->ID == savedId && savedId > 0) saved = key;
    if (before && line->SameAs(*before)) continue;
    // The first difference leaves oneLine true; a second one finds changed already set and ends
    // the loop.
    oneLine = !changed;
    changed = key;
  }
  // The count falls short of the number read when the loop broke off at an entry that is not a
  // stock record; that case also takes the full path.
  if (!oneLine || key != read) {
    m_lines.DeleteAll();
    m_lines.AddTail(&fresh);
    fresh.RemoveAll();  // the records are m_lines' now
    FillRowsGrid();
    return;
  }
  if (!changed) changed = saved;
  if (!changed) return;
  // On this path fresh keeps its records and m_lines gets copies, unlike above, where the pointers
  // themselves change hands.
  const CDBSFMgnRecordsData* line = fresh.GetAtIndex(static_cast<int>(*changed));
  // A position equal to the old count is one past the last held line, so the record is appended;
  // any smaller one overwrites the line there.
  if (*changed == held)
    m_lines.AddCopy(*line);
  else if (CDBSFMgnRecordsData* heldLine = m_lines.GetAtIndex(static_cast<int>(*changed)))
    heldLine->Copy(*line);
  GridRowMap row = line->ToTableRow();
  NameLineIssuer(*line, IssuerNames(), row);
  m_pRowsGrid->SetDataRow(*changed, std::move(row));
}

// Replaces the issuer code in the row with the name, so it has to run after the row's texts have
// been written. A code without an issuer stays visible as it is. The row must already have a
// cCusCode cell, since the result of find is used without a check.
void CDlgSFMgn::NameLineIssuer(const CDBSFMgnRecordsData& line, const std::map<CString, CString>& issuerNames,
                               GridRowMap& row) {
  static const GridFieldId kIssuer(u"cCusCode");
  if (line.cCusCode.IsEmpty()) return;
  if (const auto name = issuerNames.find(line.cCusCode); name != issuerNames.end())
    row.find(kIssuer)->second.m_strText = name->second;
}

LRESULT CDlgSFMgn::OnFieldSetChanged(WPARAM, LPARAM) {
  return ReapplyFieldSettings(m_pRowsGrid.get(), SFMgnFieldScreen(m_nKind), m_strTableKey);
}

LRESULT CDlgSFMgn::OnGridStyleChanged(WPARAM, LPARAM) {
  BuildEntryGrid();
  return 0;
}

LRESULT CDlgSFMgn::OnGridContextMenu(WPARAM wParam, LPARAM) {
  if (!PageHost().m_currentUser.HasPermission(SFMgnKindOf(m_nKind).deletePermission)) return 0;
  // The message carries the sending grid's address, which is only compared here; a grid other than
  // the rows grid gets no menu.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pRowsGrid.get()) return 1;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_SFMGN_DELETE_LINE, u"删除");
  CPoint point;
  ::GetCursorPos(&point);
  // The chosen item comes back as a command and reaches OnDeleteLine through the message map.
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
  return 1;
}

// ---- the document --------------------------------------------------------------------------------------

CString CDlgSFMgn::HeaderValue(const CString& key) const {
  return m_pHeaderGrid && m_pHeaderGrid->GetSafeHwnd() ? GetInputGridValue(m_pHeaderGrid.get(), key) : CString();
}

void CDlgSFMgn::SetHeaderValue(const CString& key, const CString& value) {
  if (m_pHeaderGrid && m_pHeaderGrid->GetSafeHwnd()) SetInputGridValue(m_pHeaderGrid.get(), key, value);
}

CString CDlgSFMgn::EntryValue(const CString& key) const {
  return m_pEntryGrid && m_pEntryGrid->GetSafeHwnd() ? GetInputGridValue(m_pEntryGrid.get(), key) : CString();
}

void CDlgSFMgn::SetEntryValue(const CString& key, const CString& value) {
  if (m_pEntryGrid && m_pEntryGrid->GetSafeHwnd()) SetInputGridValue(m_pEntryGrid.get(), key, value);
}

// Kinds 0 and 1 have a document for the factory and the user; kinds 2 and 3 need a customer as
// well, and without one the page is simply blanked. The old line, document and list are dropped
// first, so nothing of the previous document mixes with the new one.
void CDlgSFMgn::LoadDocument(const CString& customerCode) {
  m_line.Reset();
  m_document.Reset();
  m_lines.DeleteAll();
  const bool byCustomer = m_nKind == 2 || m_nKind == 3;
  if (byCustomer && customerCode.IsEmpty()) {
    ClearHeaderValues();
    ClearEntryGrid(FALSE);
    FillRowsGrid();
    return;
  }
  CDBSFMgnRecordData found;
  // A request that succeeds but brings no positive ID is treated like a failed one.
  if (!CDBSFMgnRecordData::RequestMainInfo(PageHost().g_factoryCode, m_strCode, PageHost().m_currentUser.cUserID,
                                           byCustomer ? customerCode : CString(), found) ||
      found.ID <= 0) {
    ShowTipPopup(u"系统异常！", 1, 2);
    return;
  }
  m_document.Copy(found);
  if (!byCustomer) m_document.cUCode = PageHost().g_factoryCode;
  m_lines.RequestByDocument(m_document.cCode);
  SetHeaderValue(u"cCode", m_document.cCode);
  SetHeaderValue(u"cMemo", m_document.cMemo);
  // The default warehouse name is only displayed; m_document.cCangKu itself stays empty.
  SetHeaderValue(u"cCangKu", m_document.cCangKu.IsEmpty() ? CString(u"本厂仓库") : m_document.cCangKu);
  ClearEntryGrid(FALSE);
  FillRowsGrid();
}

// SFMgnClearedValue decides field by field: no value means the field keeps its text, any other
// result is written, including an empty one. clearOrder is passed through to that decision.
void CDlgSFMgn::ClearEntryGrid(BOOL clearOrder) {
  if (!m_pEntryGrid || !m_pEntryGrid->GetSafeHwnd()) return;
  for (int i = 0; i < m_pEntryGrid->GetRowCount(); ++i) {
    CBCGPGridRow* row = m_pEntryGrid->GetRow(i);
    CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!keyItem) continue;
    const CString key = keyItem->FormatItem();
    if (const std::optional<CString> value = SFMgnClearedValue(key, clearOrder))
      SetInputGridValue(m_pEntryGrid.get(), key, *value);
  }
  m_pEntryGrid->AdjustLayout();
}

// Gathers all entry rows by field name, hidden ones too, and lets SFMgnEntryHoldsInput decide
// whether they count as input worth asking about.
LRESULT CDlgSFMgn::OnQueryCloseTab(WPARAM, LPARAM) {
  std::map<CString, CString> values;
  if (m_pEntryGrid && m_pEntryGrid->GetSafeHwnd())
    for (int i = 0; i < m_pEntryGrid->GetRowCount(); ++i)
      if (CBCGPGridRow* row = m_pEntryGrid->GetRow(i))
        if (CBCGPGridItem* keyItem = row->GetItem(kInputGridKeyColumn))
          values[keyItem->FormatItem()] = EntryValue(keyItem->FormatItem());
  return AskToCloseWithUnsavedInput(SFMgnEntryHoldsInput(values));
}

void CDlgSFMgn::ClearHeaderValues() {
  if (!m_pHeaderGrid || !m_pHeaderGrid->GetSafeHwnd()) return;
  for (int i = 0; i < m_pHeaderGrid->GetRowCount(); ++i)
    if (CBCGPGridRow* row = m_pHeaderGrid->GetRow(i))
      if (CBCGPGridItem* keyItem = row->GetItem(kInputGridKeyColumn))
        SetInputGridValue(m_pHeaderGrid.get(), keyItem->FormatItem(), CString());
}

// The pickers are given their filter through static members shared by all pages of a kind, so the
// values have to be published again whenever this page comes to the front. For kind 1 it is the
// loaded document's warehouse, which is not yet known at the call during start-up.
void CDlgSFMgn::PublishPickerContext() {
  if (m_nKind == 2) CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode = m_strCusCode;
  if (m_nKind == 3) CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode = m_strCusCode;
  if (m_nKind == 1) CEditPopupDlg_WeaveOrder_Ck::s_strCangku = m_document.cCangKu;
}

// While another tab was in front, its page may have taken the scale or changed the picker filters;
// both are claimed back here.
void CDlgSFMgn::OnTabActivated() {
  if (m_bUseScale) SetScaleReceiver();
  PageHost().ReloadGridFieldSet();
  PublishPickerContext();
}

// ---- the commands that open other pages --------------------------------------------------------------

void CDlgSFMgn::OnSearch() { OpenFunctionTab(SFMgnKindOf(m_nKind).searchFunction, 0); }
void CDlgSFMgn::OnStockQuery() { OpenFunctionTab(kStockQueryFunction, 0); }
void CDlgSFMgn::OnStockTaking() { OpenFunctionTab(kStockTakingFunction, 0); }
void CDlgSFMgn::OnSave() { SaveEntryLine(); }

// ---- layout and splitters ----------------------------------------------------------------------------------

void CDlgSFMgn::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  RelayoutPage();
}

// Size messages can arrive while the page is still being created, so every window is checked
// before it is moved. The grids are also shown here, which makes a relayout enough after they have
// been created anew.
void CDlgSFMgn::RelayoutPage() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  FitSFMgnLayout(m_layout, client);
  if (m_pHeaderGrid && m_pHeaderGrid->GetSafeHwnd()) {
    m_pHeaderGrid->MoveWindow(m_layout.header);
    m_pHeaderGrid->ShowWindow(SW_SHOW);
  }
  if (m_pEntryGrid && m_pEntryGrid->GetSafeHwnd()) {
    m_pEntryGrid->MoveWindow(m_layout.entry);
    m_pEntryGrid->ShowWindow(SW_SHOW);
  }
  // The button takes the 40 pixels below the entry grid, a gap of 2 and a height of 38, so the
  // layout has to leave that much room.
  if (CWnd* save = GetDlgItem(IDC_SFMGN_SAVE))
    save->MoveWindow(m_layout.entry.left, m_layout.entry.bottom + 2, m_layout.entry.Width(), 38);
  if (m_pRowsGrid && m_pRowsGrid->GetSafeHwnd()) {
    m_pRowsGrid->MoveWindow(m_layout.rows);
    m_pRowsGrid->ShowWindow(SW_SHOW);
  }
  if (CWnd* stock = GetDlgItem(IDC_SFMGN_STOCK_QUERY); stock && m_linkHelp.GetSafeHwnd()) {
    CRect button;
    stock->GetWindowRect(&button);
    ScreenToClient(&button);
    // The link sits at the right edge but never over the stock button. In a page 1000 wide it
    // starts at 940, unless the button ends further right, say at 960, where it then starts. The
    // button's rectangle counts even while it is hidden.
    m_linkHelp.MoveWindow(std::max(static_cast<int>(client.right) - 60, static_cast<int>(button.right)),
                          static_cast<int>(button.top), 60, 25);
    m_linkHelp.ShowWindow(SW_SHOW);
  }
  // Checked at each relayout, so a change of kind also applies the delete permission of the new
  // kind.
  if (CWnd* remove = GetDlgItem(IDC_SFMGN_DELETE))
    remove->EnableWindow(PageHost().m_currentUser.HasPermission(SFMgnKindOf(m_nKind).deletePermission));
  Redraw(TRUE);
}

void CDlgSFMgn::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // Nothing moves while dragging. Leaving the client area cancels the drag with m_layout
  // untouched; only releasing the button inside applies it.
  if (m_bDragging) {
    if (!client.PtInRect(point)) {
      m_bDragging = FALSE;
      m_nSplitter = -1;
      ReleaseCapture();
      m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
      ::SetCursor(m_hCursor);
    }
  } else {
    // Zone 0 is the splitter moved left and right, zone 1 the one moved up and down; a negative
    // value means neither.
    const int zone = SFMgnSplitterAt(m_layout, point, 10);
    m_hCursor = ::LoadCursor(nullptr, zone == 0 ? IDC_SIZEWE : zone == 1 ? IDC_SIZENS : IDC_ARROW);
    ::SetCursor(m_hCursor);
  }
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgSFMgn::OnLButtonDown(UINT nFlags, CPoint point) {
  const int zone = SFMgnSplitterAt(m_layout, point, 5);
  if (zone >= 0) {
    m_bDragging = TRUE;
    m_nSplitter = zone;
    m_hCursor = ::LoadCursor(nullptr, zone == 0 ? IDC_SIZEWE : IDC_SIZENS);
    ::SetCursor(m_hCursor);
    // With the capture, moves outside the window still arrive, and OnMouseMove needs them to
    // notice that the pointer has left.
    SetCapture();
  }
  CTabDialog::OnLButtonDown(nFlags, point);
}

void CDlgSFMgn::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    DropSFMgnSplitter(m_layout, m_nSplitter, point);
    // The drag state is cleared before the capture is released, so that no later move is taken for
    // part of the drag.
    m_bDragging = FALSE;
    m_nSplitter = -1;
    m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(m_hCursor);
    ReleaseCapture();
    RelayoutPage();
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}

void CDlgSFMgn::OnDestroy() {
  // Done while m_hWnd is still valid, since the comparison needs it. It keeps a closing page from
  // cutting off another that has the scale now.
  if (m_bUseScale && PageHost().m_hScaleReceiver == m_hWnd) PageHost().m_hScaleReceiver = nullptr;
  CTabDialog::OnDestroy();
  m_menuMore.DestroyMenu();
  CString x, y;
  // Only the header's corner is stored, from which InitialSFMgnLayout starts next time. All kinds
  // share one section, so the page closed last sets it for the others.
  x.Format(u"%d", static_cast<int>(m_layout.header.right));
  y.Format(u"%d", static_cast<int>(m_layout.header.bottom));
  WriteIniString(kSFMgnPosSection, u"SizeX", x, PageHost().m_strDlgPosIniPath);
  WriteIniString(kSFMgnPosSection, u"SizeY", y, PageHost().m_strDlgPosIniPath);
}

// ---- the key capture ----------------------------------------------------------------------------------------

BOOL CDlgSFMgn::PreTranslateMessage(MSG* pMsg) {
  // Keys of the page window itself reach OnKeyDown and OnChar.
  if (pMsg->hwnd == m_hWnd) return CTabDialog::PreTranslateMessage(pMsg);
  // The keys are only listened to: each message still goes on to the control that has the focus.
  // Enter is taken from the key-down message, and its character 0x0D lies outside 0x20..0x7E, so
  // it is not counted twice.
  if (pMsg->message == WM_KEYDOWN) {
    LOG(INFO) << "CDlgSFMgn GRID MESSAGE";
    if (pMsg->wParam == VK_RETURN) OnScanKey(u"\r");
  } else if (pMsg->message == WM_CHAR && pMsg->wParam >= 0x20 && pMsg->wParam <= 0x7E) {
    // The character the key typed, as typed ("ab-1" stays "ab-1").
    OnScanKey(CString(static_cast<char16_t>(pMsg->wParam)));
  }
  return CTabDialog::PreTranslateMessage(pMsg);
}

// Serves keys sent to the page window itself, which PreTranslateMessage leaves alone; thus a key
// is recorded by one of the two ways, not by both.
void CDlgSFMgn::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  LOG(INFO) << "CDlgSFMgn key down";
  if (nChar == VK_RETURN) OnScanKey(u"\r");
  CTabDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDlgSFMgn::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar >= 0x20 && nChar <= 0x7E) OnScanKey(CString(static_cast<char16_t>(nChar)));
  CTabDialog::OnChar(nChar, nRepCnt, nFlags);
}

void CDlgSFMgn::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kScanTimer) {
    OnScanTimer(kScanTimer);
    LOG(INFO) << "clear scan input";
    return;
  }
  if (nIDEvent == kRefocusTimer) {
    // A Windows timer repeats until it is killed, so it is stopped first and the focus moves just
    // once.
    KillTimer(kRefocusTimer);
    FocusBarcodeCell();
    return;
  }
  CTabDialog::OnTimer(nIDEvent);
}

void CDlgSFMgn::OnScanInput(const CString& text) { HandleInputString(text); }
