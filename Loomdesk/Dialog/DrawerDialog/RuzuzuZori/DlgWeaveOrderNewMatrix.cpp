// The order entry page's colour x size matrix: the two panels, rows, totals, cell edits, the
// colour pick lists, the piece-number views and the row, paste and size commands.
#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <memory>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "ClipboardHelpers.h"
#include "DBPersonInfo.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderRd.h"
#include "DBYarnStockRecord.h"
#include "DlgWeaveOrderNew.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "Menu.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "StringSplit.h"
#include "WeaveOrderMatrix.h"

// Keeps the order's colour x size matrix in two side-by-side grids that share row numbers: the
// left one for colours, weight and dye lots, the right one for the sizes. Edits in the left grid
// are mirrored cell by cell into the right one, so MatrixRows can read whole rows from the right
// grid and add the dye-lot options held by the left. Commands that change rows take that map,
// alter it and hand it to SetMatrixRows, which refills both grids; the totals are computed from
// the same map afterwards. Size cells may show "count/ordered", so the prefix is stripped before a
// quantity is used. Colour popups store their choice in a member and post a message, and the cells
// are filled when that message arrives. SetUpMatrixPanels has to run first, since most handlers
// return early without the panels.
const UINT UM_COLOR_MULTISELECT_OK = RegisterWindowMessage(u"UM_COLOR_MULTISELECT_OK");
const UINT UM_PASTE_INFO = RegisterWindowMessage(u"粘贴信息");
const UINT UM_PASTE_PIECES = RegisterWindowMessage(u"粘贴件数");
const UINT UM_CLEAR_PIECES = RegisterWindowMessage(u"清空件数");

namespace {

constexpr CTableKey kMatrixStyle = tablekey::XmlWeaveingOrderInput;
constexpr UINT kMsgColorPicked = 1127;
constexpr UINT kMsgMatchColorWarning = 5400;
constexpr UINT IDR_MATRIX_MENU = 954;
constexpr UINT ID_MATRIX_ADDROW = 35563;
constexpr UINT ID_MATRIX_DELETEROW = 35564;
constexpr UINT ID_PIECES_FINISHED = 33509;
constexpr UINT ID_PIECES_STOCK = 33510;
constexpr UINT ID_PIECES_SHIPPED = 33511;
constexpr UINT ID_PIECES_UNFINISHED = 33512;
constexpr UINT ID_PIECES_TOTAL = 33513;
constexpr int kProcessBand = 150;
const UINT UM_PASTE_LEFT_INFO = RegisterWindowMessage(u"左侧粘贴信息");

// Stores the row menu under the id that OnMatrixContextMenu later passes to LoadMenu. If it were
// not registered first, the load would fail and no context menu would open.
void RegisterMatrixMenu() {
  loom::ui::RegisterMenuTemplate(
      IDR_MATRIX_MENU,
      {loom::ui::MenuPopup(u"加工单右键菜单", {loom::ui::MenuCommand(u"添加行", ID_MATRIX_ADDROW),
                                               loom::ui::MenuCommand(u"删除行", ID_MATRIX_DELETEROW)})});
}

// _wtof gives 0 for an empty or non-numeric field, so a missing weight counts as 0.
double HeaderWeight(CJumpGrid& header) { return _wtof(GetInputGridValue(&header, u"fPerWeight")); }

}  // namespace

// ---- panels -----------------------------------------------------------------------------------

void CDlgWeaveOrderNew::SetUpMatrixPanels() {
  // Creates both panels, gives them their columns and rows, and then places them. The menu is
  // registered here too, so it exists before a panel can be right-clicked.
  RegisterMatrixMenu();
  tag_GridCtrl_TableAtrri left;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kMatrixStyle, left);
  const auto makePanel = [this](std::unique_ptr<CDlgBCGGrid>& panel, BOOL pickers) {
    if (!panel) panel = std::make_unique<CDlgBCGGrid>(nullptr);
    // A panel that already has a window keeps it. Without this return a second call would add the
    // popup columns again and create the window twice.
    if (panel->GetSafeHwnd()) return;
    panel->EnableRowHeader(TRUE);
    panel->SetRowHeaderWidth(1);
    panel->EnableLineNumbers(FALSE);
    if (pickers) {
      GridPopupColumn main;
      main.strField = u"MainColor";
      main.pPopupClass = RUNTIME_CLASS(CEditPopupDlg_Color);
      main.nDialogId = 879;
      main.bUseFactory = TRUE;
      main.fnCreateItem = [this](UINT_PTR place, LPARAM) {
        // The grid passes the address of the slot that receives the new item. The factory answers
        // 1 when it has filled the slot and -1 when there is no slot.
        auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
        if (!slot) return -1;
        auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_Color), 879, 1);
        item->SetPopupCallback([this](UINT_PTR target, LPARAM mode) { return GetColorPickRows(target, mode); });
        // Users with permission 33 get the callback through which OnColorPickResult hears of the
        // choice; for others the item is set up without one.
        if (PageHost().m_currentUser.HasPermission(33))
          item->SetPopupOptions(TRUE, FALSE, [this](UINT_PTR row, LPARAM code) { OnColorPickResult(row, code); });
        else
          item->SetPopupOptions(FALSE, FALSE, nullptr);
        *slot = item.release();  // the grid row owns its items
        return 1;
      };
      GridPopupColumn match;
      match.strField = u"MatchColor";
      match.pPopupClass = RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect);
      match.nDialogId = 879;
      match.bUseFactory = TRUE;
      match.fnCreateItem = [this](UINT_PTR place, LPARAM) {
        auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
        if (!slot) return -1;
        auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(),
                                                               RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect), 879, 1);
        item->SetPopupCallback([this](UINT_PTR target, LPARAM mode) { return GetColorPickRows(target, mode); });
        item->SetPopupOptions(TRUE, FALSE, [this](UINT_PTR chosen, LPARAM code) {
          // The chosen rows are copied during the callback because OnColorMultiSelectOk runs
          // later, from the posted message, and reads the member instead of the popup's pointer.
          if (const auto* rows = reinterpret_cast<const std::map<int, GridRowMap>*>(chosen); rows && code == 1)
            m_mapPickedColorNumbers = *rows;
          if (GetSafeHwnd()) PostMessage(UM_COLOR_MULTISELECT_OK, 0, code);
        });
        *slot = item.release();
        return 1;
      };
      panel->m_vecPopupColumns.push_back(std::move(main));
      panel->m_vecPopupColumns.push_back(std::move(match));
    }
    panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
    panel->SetOwner(this);
    panel->SetSelectAllOnEdit(TRUE);
    panel->SetEnterJump(0x28, TRUE);
    // The panel's own callback appends an empty row through the page, so both grids grow together.
    panel->m_fnCallback = [this] { OnMatrixAppendRow(); };
  };
  makePanel(m_pGridColorInfo, TRUE);
  m_pGridColorInfo->SetWindowText(u"色码信息表");
  m_pGridColorInfo->SetTableConfigName(kMatrixStyle);
  m_pGridColorInfo->SetTableAttrAndData(left, m_mapMatrixRows, 2);
  m_pGridColorInfo->RefreshGrid(TRUE);

  makePanel(m_pGridColorSizes, FALSE);
  // The user arranges the columns of the left panel only.
  m_pGridColorSizes->m_bContextMenu = FALSE;
  // The right panel's size columns are generated from the order's sizes instead of being
  // configured. The look is copied from the left table so that the two read as one matrix.
  tag_GridCtrl_TableAtrri right;
  BuildMatrixColumns(m_mapSizeOrder, m_setOrderSizes, right);
  CopyMatrixTableLook(left, right);
  m_pGridColorSizes->SetWindowText(u"色码信息表2");
  m_pGridColorSizes->SetTableAttrAndData(right, m_mapMatrixRows, 2);
  m_pGridColorSizes->RefreshGrid(TRUE);
  PlaceMatrixPanels();
}

void CDlgWeaveOrderNew::PlaceMatrixPanels() {
  // The panels take the places the page's layout gives them; the template's frame only marks them.
  if (CWnd* frame = GetDlgItem(IDC_WEAVNEW_MATRIX_FRAME)) frame->ShowWindow(SW_HIDE);
  // These are plain pointers for the layout; m_pGridColorInfo and m_pGridColorSizes keep
  // ownership. Replacing either panel would mean setting these again.
  m_pMatrixPanels[0] = m_pGridColorInfo.get();
  m_pMatrixPanels[1] = m_pGridColorSizes.get();
  if (m_gridProcess.GetSafeHwnd()) m_pProcessGrid = &m_gridProcess;
  Relayout();
}

// The one way to refill both grids with the same rows while the columns stay as they are.
// m_mapMatrixRows is updated even when a panel has no window yet, and SetUpMatrixPanels fills the
// new panel from it.
void CDlgWeaveOrderNew::SetMatrixRows(const GridTableMap& rows) {
  m_mapMatrixRows = rows;
  for (CDlgBCGGrid* panel : {m_pGridColorInfo.get(), m_pGridColorSizes.get()}) {
    if (!panel || !panel->GetSafeHwnd()) continue;
    panel->SetTableData(rows);
    panel->RefreshGrid(TRUE);
  }
}

// Returns the current rows as a copy, read from the right panel. Changing the result has no effect
// on the grids until it goes back through SetMatrixRows or SetTableData. Without a right panel the
// map is empty.
GridTableMap CDlgWeaveOrderNew::MatrixRows() const {
  GridTableMap rows;
  if (m_pGridColorSizes) m_pGridColorSizes->GetTableData(rows);
  // The dye-lot options of the main colours live in the left panel only: carried along, so a
  // rebuild of both panels from these rows (a row added, deleted or pasted) keeps them.
  GridTableMap left;
  if (m_pGridColorInfo) m_pGridColorInfo->GetTableData(left);
  for (auto& [key, row] : rows) {
    const auto from = left.find(key);
    if (from == left.end()) continue;
    const auto options = from->second.find(u"MainColorNo");
    const auto cell = row.find(u"MainColorNo");
    // The options go into a new vector, so the returned rows and the left grid do not share one
    // list.
    if (options != from->second.end() && options->second.Options() && cell != row.end())
      cell->second.SetOptions(std::make_shared<std::vector<CString>>(*options->second.Options()));
  }
  return rows;
}

// ---- rows and totals --------------------------------------------------------------------------

BOOL CDlgWeaveOrderNew::IsSizeColumn(const CString& field) const { return IsSizeField(field); }

// Adds the page's copy mode to the values and leaves the building to BuildMatrixRow. The two
// unnamed pointers are not used; callers may pass nullptr.
void CDlgWeaveOrderNew::BuildRow(const CString& mainColor, const CString& mainColorInfo, const CString& mainColorNo,
                                 const CString& matchColor, const CString& matchColorInfo, const CString& matchColorNo,
                                 const std::map<CString, CString>& sizes, const CString& marks, const CString*,
                                 const CString*, double weight, int rowNo, const std::map<CString, int>& cellIds,
                                 GridRowMap& row) {
  MatrixRowValues values{mainColor, mainColorInfo, mainColorNo, matchColor, matchColorInfo, matchColorNo,
                         sizes,     marks,         weight,      rowNo,      cellIds};
  BuildMatrixRow(values, m_bCopyMode, row);
}

// Recomputes SumNum for one row, or for all rows when row is negative, as the paste commands ask
// with -1. The sum goes into both panels, and the grand total follows. A row number that is not in
// the map writes nothing.
void CDlgWeaveOrderNew::UpdateRowTotal(int row) {
  if (!m_pGridColorSizes) return;
  const GridTableMap rows = MatrixRows();
  const auto write = [this](const GridRowMap& cells, int index) {
    CString total;
    total.Format(u"%d", MatrixRowTotal(cells));
    m_pGridColorSizes->SetCellText(total, index, u"SumNum");
    if (m_pGridColorInfo) m_pGridColorInfo->SetCellText(total, index, u"SumNum");
  };
  if (row >= 0) {
    if (const auto it = rows.find(row); it != rows.end()) write(it->second, row);
  } else {
    for (const auto& [key, cells] : rows) write(cells, static_cast<int>(key));
  }
  // One refresh of the left panel for however many rows were written.
  if (m_pGridColorInfo && m_pGridColorInfo->GetSafeHwnd()) m_pGridColorInfo->RefreshGrid(TRUE);
  UpdateTotalPieces();
}

// Sums the rows as they stand in the grids, so it must be called after the grids have been
// changed.
void CDlgWeaveOrderNew::UpdateTotalPieces() {
  if (!m_pGridColorSizes) return;
  CString text;
  text.Format(u"%d", MatrixTotalPieces(MatrixRows()));
  SetDlgItemText(IDC_WEAVNEW_TOTAL, text);
}

// Checks a colour group against the rows in the left panel. Callers pass the row being edited as
// skipRow, as its own text may already be in the grid and would otherwise match itself.
BOOL CDlgWeaveOrderNew::HasDuplicateColours(const CString& mainColor, const CString& matchColor,
                                            const CString& mainColorNo, const CString& matchColorNo, int skipRow) {
  GridTableMap rows;
  if (m_pGridColorInfo) m_pGridColorInfo->GetTableData(rows);
  return FindDuplicateColorGroup(rows, mainColor, matchColor, mainColorNo, matchColorNo, skipRow);
}

namespace {
// The first dye lot of each colour number the service answers for the colour numbers, in the
// numbers' order, each followed by ",".
CString FirstDyeLotsOf(const CString& colours) {
  std::map<CString, std::vector<CString>> lots;
  CDBYarnStockRecordsList::RequestBatchCylinders(lots, colours);
  // Two colours with first lots L1 and L2 give "L1,L2,". The last comma stays so that results can
  // be appended to each other; callers trim it at the end.
  CString text;
  for (const auto& [colour, list] : lots)
    if (!list.empty()) text += list.front() + u",";
  return text;
}
}  // namespace

// ---- cell edits -------------------------------------------------------------------------------

LRESULT CDlgWeaveOrderNew::OnComGridEndEditMsg(WPARAM wParam, LPARAM lParam) {
  // The message carries the panel in wParam and the edited cell in lParam. The left panel's edits
  // are mirrored and their dependent cells filled; the right panel's edits are checked and
  // totalled.
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  const auto* cell = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!cell || !m_pGridColorInfo || !m_pGridColorSizes) return 0;
  // The header grid's Enter shares the message; only the two panels are handled here.
  if (panel != m_pGridColorInfo.get() && panel != m_pGridColorSizes.get()) return 1;
  const int row = cell->nRow;
  const CString field = panel->GetColumnFieldId(cell->nCol);
  if (panel == m_pGridColorInfo.get()) {
    // Mirroring comes first because MatrixRows takes the cell texts from the right panel. An edit
    // left out there would be lost at the next rebuild of the rows.
    CString text;
    m_pGridColorInfo->GetCellText(text, row, field);
    m_pGridColorSizes->SetCellText(text, row, field);
    if (field == u"MainColor") {
      LOG(INFO) << "OnComGridEndEditMsg";
    } else if (field == u"MatchColor") {
      // A match colour cell may hold several numbers separated by commas, and each is looked up on
      // its own. For "A,B" the names of A and B are joined the same way; a number missing from
      // m_mapYarnInfo adds no name.
      std::vector<CString> parts;
      SplitByComma(text, parts);
      CString names, lots;
      for (const CString& part : parts) {
        if (const auto yarn = m_mapYarnInfo.find(part); yarn != m_mapYarnInfo.end()) names += yarn->second[5] + u",";
        lots += FirstDyeLotsOf(part);
      }
      names.TrimRight(u',');
      lots.TrimRight(u',');
      m_pGridColorInfo->SetCellText(names, row, u"MatchColorInfo");
      m_pGridColorSizes->SetCellText(names, row, u"MatchColorInfo");
      // The dye lots are replaced only when some were found, so a lot already in the cell survives
      // a lookup that yields nothing.
      if (!lots.IsEmpty()) {
        m_pGridColorInfo->SetCellText(lots, row, u"MatchColorNo");
        m_pGridColorSizes->SetCellText(lots, row, u"MatchColorNo");
      }
    } else if (field == u"gWeight") {
      // A weight typed in a row also becomes the header's weight, which OnAddRow gives to the rows
      // added later.
      SetInputGridValue(&m_gridHeader, u"fPerWeight", text);
    }
    return 0;
  }
  if (!IsSizeField(field)) return 1;
  // ShowCellCount puts the count back in front of the edited quantity. The flag suppresses that
  // for a single edit and is cleared right after, whether or not it was set.
  if (!m_bSkipCellNumbersOnce) ShowCellCount(field, row);
  m_bSkipCellNumbersOnce = 0;
  // The cell is read again because ShowCellCount may just have rewritten it. With "5/12" in the
  // cell, the check below sees the ordered quantity "12".
  CString text;
  m_pGridColorSizes->GetCellText(text, row, field);
  if (!IsQuantityText(StripCountPrefix(text))) {
    m_pGridColorSizes->SetCellText(u"0", row, field);
    ShowColoredTip(u"件数输入非法！", RGB(255, 0, 0), 2, this);
    m_pGridColorInfo->RefreshGrid(TRUE);
    return 0;
  }
  UpdateRowTotal(row);
  return 1;
}

// Prepares a size cell for editing by reducing "5/12" to "12". Clicks outside the right panel or
// on a column that is no size change nothing.
LRESULT CDlgWeaveOrderNew::OnMatrixCellClick(WPARAM wParam, LPARAM lParam) {
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!panel || panel != m_pGridColorSizes.get() || !cell) return 1;
  const CString field = panel->GetColumnFieldId(cell->nColumn);
  if (!IsSizeField(field)) return 1;
  // The user edits the ordered quantity alone; the end of the edit shows the numbers again.
  m_bSkipCellNumbersOnce = 0;
  CString text;
  panel->GetCellText(text, cell->nRow, field);
  panel->SetCellText(StripCountPrefix(text), cell->nRow, field);
  return 1;
}

LRESULT CDlgWeaveOrderNew::OnMainClrChange(WPARAM wParam, LPARAM lParam) {
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  const auto* cell = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!panel || panel != m_pGridColorInfo.get() || !cell || !m_pGridColorSizes) return 0;
  const int row = cell->nRow;
  const CString field = panel->GetColumnFieldId(cell->nCol);
  // The new text is mirrored to the right panel, and the four cells that identify the colour group
  // are read before any branch changes them.
  CString text, main, match, mainNo, matchNo;
  panel->GetCellText(text, row, field);
  m_pGridColorSizes->SetCellText(text, row, field);
  panel->GetCellText(main, row, u"MainColor");
  panel->GetCellText(match, row, u"MatchColor");
  panel->GetCellText(mainNo, row, u"MainColorNo");
  panel->GetCellText(matchNo, row, u"MatchColorNo");
  const auto both = [this, row](const CString& value, const CString& name) {
    m_pGridColorInfo->SetCellText(value, row, name);
    m_pGridColorSizes->SetCellText(value, row, name);
  };
  if (field == u"MainColor") {
    std::vector<CString> lots;
    // The stock's dye lots for the new main colour become the choices of the MainColorNo cell.
    // They are set on the left panel, from where MatrixRows carries them through rebuilds.
    CDBYarnStockRecordsList::RequestCylinders(text, lots);
    panel->SetCellOptions(lots, row, u"MainColorNo");
    if (const auto yarn = m_mapYarnInfo.find(text); yarn != m_mapYarnInfo.end())
      both(yarn->second[5], u"MainColorInfo");
    LOG(INFO) << "OnMainClrChange";
    // A non-zero check is posted, so the message box of OnMatchColorWarning opens after this
    // handler has returned and not in the middle of the grid's change notification.
    if (const int check = CheckMatchColors(text, match)) PostMessage(kMsgMatchColorWarning, 0, check);
    // Filling the last row asks for a new empty one: with three rows that is row 2. A copy is
    // trimmed because Trim changes its string, and a colour of blanks does not count. The command
    // is posted since adding a row refills the grids that are still reporting this change.
    if (row == panel->GetDataRowCount() - 1) {
      LOG(INFO) << "ins empty row ";
      if (!CString(text).Trim().IsEmpty()) PostMessage(WM_COMMAND, IDC_WEAVNEW_ADDROW, 0);
    }
    // The piece numbers are looked up by main colour, so the counts shown for the old colour no
    // longer fit.
    RequestSizeColorNums();
  } else if (field == u"MatchColor") {
    if (const auto yarn = m_mapYarnInfo.find(text); yarn != m_mapYarnInfo.end())
      both(yarn->second[5], u"MatchColorInfo");
    CString lots = FirstDyeLotsOf(text);
    lots.TrimRight(u',');
    if (!lots.IsEmpty()) both(lots, u"MatchColorNo");
    if (const int check = CheckMatchColors(main, text)) PostMessage(kMsgMatchColorWarning, 0, check);
    // Here an empty lookup is not a reason to keep the old values: with no match colour left, its
    // name and dye lot must go as well.
    if (text.IsEmpty()) {
      both(CString(), u"MatchColorInfo");
      both(CString(), u"MatchColorNo");
    }
  } else if (field == u"MainColorNo" || field == u"MatchColorNo") {
    // A colour group consists of both colours and both dye lots, so changing a lot can make two
    // rows equal. Only the lot just edited is cleared; the colours stay for another choice.
    if (HasDuplicateColours(main, match, mainNo, matchNo, row)) {
      ShowColoredTip(u"色组不能相同，请修改！", RGB(255, 0, 0), 2, this);
      both(CString(), field);
    }
  }
  return 0;
}

// The codes come from CheckMatchColors: 1 for a match colour given twice, 2 for a match colour
// equal to the main colour. Other values show nothing.
LRESULT CDlgWeaveOrderNew::OnMatchColorWarning(WPARAM, LPARAM lParam) {
  if (lParam == 1) ShowPromptBox(u"配色重复，请修改！", MB_OK | MB_ICONEXCLAMATION);
  if (lParam == 2) ShowPromptBox(u"主配色相同，请修改！", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// ---- colour pick lists ------------------------------------------------------------------------

int CDlgWeaveOrderNew::GetColorPickRows(UINT_PTR target, LPARAM mode) {
  // The popup calls this for two purposes, and mode decides what target points to. Mode 1 wants
  // the positions in m_listColors of the colours already in the selected match cell; otherwise
  // target is a table that receives the colours to choose from.
  if (mode == 1) {
    auto* indexes = reinterpret_cast<std::vector<int>*>(target);
    if (!indexes || !m_pGridColorInfo) return 0;
    CString text;
    m_pGridColorInfo->GetCurSelCellText(text, u"MatchColor");
    std::vector<CString> names;
    SplitByComma(text, names);
    for (const CString& name : names) {
      for (int i = 0; i < m_listColors.GetCount(); ++i) {
        const CDBColorInfoData* color = m_listColors.GetAtIndex(i);
        // The first colour with the name wins, so each name adds at most one position, and a name
        // not in the list adds none.
        if (!color || color->cColorName != name) continue;
        indexes->push_back(i);
        break;
      }
    }
    return 0;
  }
  auto* rows = reinterpret_cast<GridTableMap*>(target);
  if (!rows) return 0;
  rows->clear();
  for (int i = 0; i < m_listColors.GetCount(); ++i) {
    const CDBColorInfoData* color = m_listColors.GetAtIndex(i);
    if (!color) continue;
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", color->cColorName);
    GridRowSetCell(row, u"cColorInfo", color->cColorInfo);
    GridRowSetCell(row, u"cYarnFactory", color->cYarnFactoryName);
    GridRowSetCell(row, u"cChengfen", color->cChengfen);
    GridRowSetCell(row, u"cShazhi", color->cShazhi);
    GridRowSetCell(row, u"cLocation", color->cLocation);
    GridRowSetCell(row, u"cColorCylinder", color->cColorCylinder);
    // Rows are keyed 0, 1, 2 as they are added, and the return value is their number.
    rows->emplace(static_cast<std::int64_t>(rows->size()), std::move(row));
  }
  return static_cast<int>(rows->size());
}

void CDlgWeaveOrderNew::OnColorPickResult(UINT_PTR row, LPARAM code) {
  // The picked row is copied now because the message is handled later. OnColorPicked ignores the
  // pointer in wParam and reads this copy.
  if (code == 0)
    if (const auto* picked = reinterpret_cast<const GridRowMap*>(row)) m_rowPickedColor = *picked;
  if (GetSafeHwnd()) PostMessage(kMsgColorPicked, static_cast<WPARAM>(row), code);
}

LRESULT CDlgWeaveOrderNew::OnColorPicked(WPARAM, LPARAM code) {
  if (code == 1) {
    // 添加色号: a new colour number, and the page's colours read again once one was saved.
    NewColourWindow colour;
    if (OpenAreaWindow(this, colour) == IDOK) LoadYarnColors();
    return 0;
  }
  if (code != 0 || !m_pGridColorInfo || !m_pGridColorSizes) return 0;
  // Code 0 means a row was picked. Its dye lot goes to the main colour of the selected row, in
  // both panels; with no lot cell or no selected row nothing changes.
  const auto lot = m_rowPickedColor.find(u"cColorCylinder");
  if (lot == m_rowPickedColor.end()) return 0;
  const int row = m_pGridColorInfo->GetCurSelRowId();
  if (row < 0) return 0;
  m_pGridColorInfo->SetCellText(lot->second.m_strText, row, u"MainColorNo");
  m_pGridColorSizes->SetCellText(lot->second.m_strText, row, u"MainColorNo");
  CString main, match, mainNo, matchNo;
  m_pGridColorInfo->GetCellText(main, row, u"MainColor");
  m_pGridColorInfo->GetCellText(match, row, u"MatchColor");
  m_pGridColorInfo->GetCellText(mainNo, row, u"MainColorNo");
  m_pGridColorInfo->GetCellText(matchNo, row, u"MatchColorNo");
  // The check runs after the lot has been written, with the texts read back from the grid. On a
  // duplicate the main colour is cleared together with its lot, so the row no longer repeats the
  // other group.
  if (HasDuplicateColours(main, match, mainNo, matchNo, row)) {
    ShowColoredTip(u"色组不能相同，请修改！", RGB(255, 0, 0), 2, this);
    for (const char16_t* field : {u"MainColor", u"MainColorNo"}) {
      m_pGridColorInfo->SetCellText(CString(), row, field);
      m_pGridColorSizes->SetCellText(CString(), row, field);
    }
  }
  return 0;
}

LRESULT CDlgWeaveOrderNew::OnColorMultiSelectOk(WPARAM, LPARAM code) {
  if (code != 1 || !m_pGridColorInfo || !m_pGridColorSizes) return 0;
  CString colors, names, lots;
  // Each picked row adds its text with a comma in front, and the leading comma is trimmed after
  // the loop: colours A and B become ",A,B" and then "A,B".
  for (const auto& [key, cells] : m_mapPickedColorNumbers) {
    const CString color = MatrixCellText(cells, u"cColorName");
    colors += u"," + color;
    if (const auto yarn = m_mapYarnInfo.find(color); yarn != m_mapYarnInfo.end()) names += u"," + yarn->second[5];
    lots += u"," + MatrixCellText(cells, u"cColorCylinder");
  }
  colors.TrimLeft(u',');
  names.TrimLeft(u',');
  lots.TrimLeft(u',');
  const int row = m_pGridColorInfo->GetCurSelRowId();
  if (row < 0) return 0;
  CString main, mainNo;
  m_pGridColorInfo->GetCellText(main, row, u"MainColor");
  m_pGridColorInfo->GetCellText(mainNo, row, u"MainColorNo");
  const auto both = [this, row](const CString& value, const CString& field) {
    m_pGridColorInfo->SetCellText(value, row, field);
    m_pGridColorSizes->SetCellText(value, row, field);
  };
  // Checked before the picked colours are written, so a refused choice never reaches the
  // MatchColor cell. The cell keeps its former colours, while their names and dye lots are
  // cleared.
  if (HasDuplicateColours(main, colors, mainNo, lots, row)) {
    ShowColoredTip(u"色组不能相同，请修改！", RGB(255, 0, 0), 2, this);
    both(CString(), u"MatchColorInfo");
    both(CString(), u"MatchColorNo");
    return 0;
  }
  both(colors, u"MatchColor");
  both(names, u"MatchColorInfo");
  both(lots, u"MatchColorNo");
  return 0;
}

// ---- piece numbers ----------------------------------------------------------------------------

void CDlgWeaveOrderNew::SelectPiecesView(UINT nCommand) {
  // Pairs each menu command with its flag, so that the switching and the menu ticks below run over
  // the same table.
  const struct {
    UINT command;
    int* flag;
  } views[] = {{ID_PIECES_FINISHED, &m_bPiecesFinished},
               {ID_PIECES_UNFINISHED, &m_bPiecesUnfinished},
               {ID_PIECES_STOCK, &m_bPiecesStock},
               {ID_PIECES_SHIPPED, &m_bPiecesShipped},
               {ID_PIECES_TOTAL, &m_bPiecesTotalOnly}};
  bool any = false;
  // At most one view is on. Choosing a view turns it on and the others off; choosing the active
  // view again turns it off too, and the page falls back to the plain totals. Choosing the totals
  // while they are on therefore leaves them on.
  for (const auto& v : views) {
    *v.flag = v.command == nCommand ? (*v.flag ? 0 : 1) : 0;
    any = any || *v.flag;
  }
  if (!any) m_bPiecesTotalOnly = 1;
  if (CMenu* more = m_menuMore.GetSubMenu(0))
    for (const auto& v : views)
      more->CheckMenuItem(v.command, MF_BYCOMMAND | (*v.flag == 1 ? MF_CHECKED : MF_UNCHECKED));
  RequestSizeColorNums();
}

// Builds the two quoted lists for the piece-number request from the left panel, one entry per row
// in row order, with the main colours and their names in step.
void CDlgWeaveOrderNew::SizeColorNumsLists(CString& colors, CString& names) {
  std::vector<CString> mains, infos;
  GridTableMap rows;
  if (m_pGridColorInfo) m_pGridColorInfo->GetTableData(rows);
  for (const auto& [key, row] : rows) {
    mains.push_back(MatrixCellText(row, u"MainColor"));
    infos.push_back(MatrixCellText(row, u"MainColorInfo"));
  }
  colors = QuotedList(mains);
  names = QuotedList(infos);
}

void CDlgWeaveOrderNew::RequestSizeColorNums() {
  // Counts exist only for an order opened from the service; a new order has nothing to ask for.
  if (!m_bOpenExisting) return;
  // Type stays -1 when no counting view is on. With the totals view the list is then emptied and
  // no request is made, so ShowSizeNumbers puts the bare quantities back.
  int type = -1;
  if (m_bPiecesFinished) type = 0;
  if (m_bPiecesUnfinished) type = 1;
  if (m_bPiecesStock) type = 2;
  if (m_bPiecesShipped) type = 3;
  if (type < 0 && !m_bPiecesTotalOnly) return;
  // Emptied before the request, so counts of the former view cannot remain beside the new ones.
  m_listSizeNum.DeleteAll();
  if (type >= 0) {
    CString colors, names;
    SizeColorNumsLists(colors, names);
    m_listSizeNum.RequestList(type, m_nOrderId, m_strWeaveOrder, GetInputGridValue(&m_gridHeader, u"cKuanhao"), colors,
                              names);
  }
  ShowSizeNumbers();
}

// Rewrites each size cell of each row from m_listSizeNum. It may run repeatedly, as ShowCellCount
// strips the old count before adding the new one.
void CDlgWeaveOrderNew::ShowSizeNumbers() {
  if (!m_bOpenExisting || !m_pGridColorSizes) return;
  const int rows = m_pGridColorSizes->GetDataRowCount();
  for (int row = 0; row < rows; ++row)
    for (const CString& size : m_setOrderSizes) ShowCellCount(size, row);
  m_pGridColorSizes->RefreshGrid(TRUE);
}

void CDlgWeaveOrderNew::ShowCellCount(const CString& size, int row) {
  if (!m_pGridColorSizes || !m_pGridColorInfo) return;
  CString text, color, name;
  m_pGridColorSizes->GetCellText(text, row, size);
  // The ordered quantity is the part to keep. With "3/12" in the cell and a record counting 5, the
  // cell becomes "5/12"; without a record it becomes "12" in the totals view and "0/12" in the
  // others.
  const CString quantity = StripCountPrefix(text);
  m_pGridColorInfo->GetCellText(color, row, u"MainColor");
  m_pGridColorInfo->GetCellText(name, row, u"MainColorInfo");
  CString shown;
  if (CShowSizeNumData* record = m_listSizeNum.Find(size, color, name)) {
    // The record takes over the quantity from the cell, so an edited number is also known to
    // m_listSizeNum.
    record->nQuantity = LeadingInt(quantity);
    shown.Format(u"%d/%d", record->dbJianshu, record->nQuantity);
  } else if (m_bPiecesTotalOnly) {
    shown = quantity;
  } else {
    shown = u"0/" + quantity;
  }
  m_pGridColorSizes->SetCellText(shown, row, size);
}

// ---- row, paste and size commands -------------------------------------------------------------

void CDlgWeaveOrderNew::OnAddRow() {
  if (!m_pGridColorSizes) return;
  tag_GridCtrl_TableAtrri attr;
  m_pGridColorSizes->GetTableAttrFromGrid(attr);
  // The size columns are taken from the grid as it stands, so the new row gets a cell for each
  // column that is really shown.
  MatrixSizeSet sizes;
  CollectSizeColumns(attr, sizes);
  GridTableMap rows = MatrixRows();
  // The new key is the number of rows: after rows 0 to 2 comes 3. This relies on keys without
  // gaps, since emplace adds nothing when the key is already taken.
  rows.emplace(static_cast<std::int64_t>(rows.size()), EmptyMatrixRow(sizes, HeaderWeight(m_gridHeader), m_bCopyMode));
  SetMatrixRows(rows);
}

// Does the same as OnAddRow for the panels' own callback, except that the new row starts with
// weight 0 and not with the header's weight.
void CDlgWeaveOrderNew::OnMatrixAppendRow() {
  if (!m_pGridColorSizes) return;
  tag_GridCtrl_TableAtrri attr;
  m_pGridColorSizes->GetTableAttrFromGrid(attr);
  MatrixSizeSet sizes;
  CollectSizeColumns(attr, sizes);
  GridTableMap rows = MatrixRows();
  rows.emplace(static_cast<std::int64_t>(rows.size()), EmptyMatrixRow(sizes, 0.0, m_bCopyMode));
  SetMatrixRows(rows);
}

void CDlgWeaveOrderNew::OnDeleteRow() {
  if (!m_pGridColorSizes || !m_pGridColorInfo) return;
  // The selection in the right panel goes first and the left one is used when there is none. The
  // index serves for both, as the panels share their row numbers.
  int row = m_pGridColorSizes->GetCurSelRowId();
  if (row < 0) row = m_pGridColorInfo->GetCurSelRowId();
  if (row < 0) {
    ShowColoredTip(u"请选择一行删除", RGB(255, 0, 0), 2, this);
    return;
  }
  const GridTableMap rows = MatrixRows();
  const auto it = rows.find(row);
  if (it == rows.end()) return;
  const GridRowMap& cells = it->second;
  const int groupNo = LeadingInt(MatrixCellText(cells, u"RowNo"));
  // A row added since loading has no colour group on the service yet.
  if (m_bOpenExisting && cells.contains(u"MainColor") && cells.contains(u"MatchColor") &&
      !MatrixCellText(cells, u"MainColor").IsEmpty() && cells.contains(u"RowNo") && groupNo >= 0) {
    // Asks the service whether yarn or goods records exist for this colour group. Any value other
    // than 0 refuses the deletion, so a group already in use keeps its row.
    const std::unique_ptr<CStandardResult> result =
        CDBTransceiveRecordsData::RequestColourGroupRecords(m_strWeaveOrder, groupNo);
    // Without an answer the colour group cannot be known free: nothing is deleted.
    if (!result || !result->IsSuccess() || _wtoi(result->data) != 0) {
      ShowColoredTip(u"删除行失败：对应色组已开始收发！", RGB(255, 0, 0), 2, this);
      return;
    }
  }
  // The remaining rows go into both panels at once. The total follows, since the pieces of the
  // deleted row no longer count.
  SetMatrixRows(RemoveMatrixRow(rows, row));
  UpdateTotalPieces();
}

void CDlgWeaveOrderNew::OnPastePieces() {
  if (!m_pGridColorSizes) return;
  CString text;
  GetClipboardText(text);
  const ClipboardTable table = SplitClipboardTable(text);
  tag_GridCtrl_TableAtrri attr;
  m_pGridColorSizes->GetTableAttrFromGrid(attr);
  // With nothing usable on the clipboard the sizes come from the present columns. Otherwise the
  // columns are rebuilt below from m_setOrderSizes, after PastePiecesRows has worked with that
  // set.
  if (table.empty()) CollectSizeColumns(attr, m_setOrderSizes);
  // The existing rows are not passed in: the pasted table replaces the matrix and is not merged
  // into it.
  const GridTableMap rows = PastePiecesRows(table, m_setOrderSizes, m_bCopyMode);
  if (!table.empty()) BuildMatrixColumns(m_mapSizeOrder, m_setOrderSizes, attr);
  // SetMatrixRows is not enough here because the right panel may need new columns along with its
  // rows. The stored rows and the left panel are therefore updated by hand.
  m_mapMatrixRows = rows;
  m_pGridColorSizes->SetTableAttrAndData(attr, rows, 2);
  m_pGridColorSizes->RefreshGrid(TRUE);
  if (m_pGridColorInfo) {
    m_pGridColorInfo->SetTableData(rows);
    m_pGridColorInfo->RefreshGrid(TRUE);
  }
  UpdateRowTotal(-1);
}

void CDlgWeaveOrderNew::OnPasteInfo() {
  if (!m_pGridColorSizes) return;
  CString text;
  GetClipboardText(text);
  tag_GridCtrl_TableAtrri attr;
  m_pGridColorSizes->GetTableAttrFromGrid(attr);
  // Unlike the pasting of pieces, this starts from the current rows and works from the cell
  // remembered by OnMatrixContextMenu, so the menu has to have been opened on the matrix first.
  SetMatrixRows(PasteInfoRows(SplitClipboardTable(text), MatrixRows(), attr, m_setOrderSizes, m_nClickedRow,
                              m_nClickedColumn, m_bCopyMode));
  UpdateRowTotal(-1);
}

void CDlgWeaveOrderNew::OnPasteHeaderInfo() {
  CString text;
  GetClipboardText(text);
  // The paste starts at the clicked header row, or at the top when none was hit. Clipboard lines
  // go down the rows one by one: from row 3, two lines fill rows 3 and 4, and lines past the end
  // of the grid are dropped.
  int row = m_nClickedHeaderRow < 0 ? 0 : m_nClickedHeaderRow;
  for (const auto& line : SplitClipboardTable(text)) {
    if (row >= m_gridHeader.GetRowCount()) break;
    // The row number advances even when the row turns out to have no key, so the following lines
    // stay level with their rows. Only the first cell of a line is used, and an empty line clears
    // the value.
    CBCGPGridRow* header = m_gridHeader.GetRow(row++);
    if (!header || !header->GetItem(kInputGridKeyColumn)) continue;
    SetInputGridValue(&m_gridHeader, header->GetItem(kInputGridKeyColumn)->GetLabel(),
                      line.empty() ? CString() : line.front());
  }
}

void CDlgWeaveOrderNew::OnClearPieces() {
  if (!m_pGridColorSizes) return;
  GridTableMap rows = MatrixRows();
  // Works on the copy from MatrixRows; the grids change only when SetMatrixRows puts it back.
  ClearMatrixPieces(rows);
  SetMatrixRows(rows);
  UpdateTotalPieces();
}

void CDlgWeaveOrderNew::OnSetSizes() {
  // The editor works on a copy, so a cancel leaves the page's sizes as they were. When
  // m_fnEditSizes is set it takes the place of the window.
  std::vector<CString> list = m_vecOrderSizes;
  if (m_fnEditSizes) {
    if (!m_fnEditSizes(list)) return;
  } else {
    EditSizesWindow editor;
    editor.chart.CopyFrom(m_sizeChart);
    editor.pickedSizes = list;
    if (OpenAreaWindow(nullptr, editor) != IDOK) return;
    list = editor.pickedSizes;
    m_sizeChart.CopyFrom(editor.chart);
  }
  // The set serves lookups and comparison and drops repeated sizes; the list keeps the order in
  // which the sizes were picked. Both are stored below.
  const std::set<CString> sizes(list.begin(), list.end());
  // Asks before the number of sizes of an opened order changes, unless the old or the new set is
  // empty. The answer of RequestCheckBusy only selects the wording; the user decides in either
  // case.
  if (m_bOpenExisting && sizes.size() != m_setOrderSizes.size() && !sizes.empty() && !m_setOrderSizes.empty()) {
    const CString question = CDBWeavingOrderRd::RequestCheckBusy(m_nOrderId) == 1
                                 ? CString(u"该加工单号已完成牌仔，谨慎修改!")
                                 : CString(u"尺码不一致，是否继续?");
    if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  }
  m_setOrderSizes = sizes;
  m_vecOrderSizes = list;
  ApplySizes(sizes);
}

// Rebuilds the right panel for a new set of sizes. Its columns are generated anew and each row is
// brought into line with them by NormaliseRow before rows and columns are set together. The left
// panel has no size columns to rebuild and only lends its look.
void CDlgWeaveOrderNew::ApplySizes(const std::set<CString>& sizes) {
  if (!m_pGridColorSizes || !m_pGridColorInfo) return;
  tag_GridCtrl_TableAtrri left, right;
  m_pGridColorInfo->GetTableAttrFromGrid(left);
  BuildMatrixColumns(m_mapSizeOrder, sizes, right);
  CopyMatrixTableLook(left, right);
  GridTableMap rows = MatrixRows();
  for (auto& [key, row] : rows) NormaliseRow(sizes, row, FALSE, 0.0, m_bCopyMode);
  m_pGridColorSizes->SetTableAttrAndData(right, rows, 2);
  m_pGridColorSizes->RefreshGrid(TRUE);
  UpdateTotalPieces();
}

// ---- context menus ----------------------------------------------------------------------------

LRESULT CDlgWeaveOrderNew::OnMatrixContextMenu(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  CMenu bar;
  if (!bar.LoadMenu(IDR_MATRIX_MENU)) return 1;
  CMenu* first = bar.GetSubMenu(0);
  if (!first) return 1;
  CMenu menu;
  // The submenu is detached from its bar so that just one object destroys it. RemoveMenu takes it
  // out without destroying it, and menu then owns the handle; otherwise the destructors of bar and
  // menu would both destroy it.
  menu.Attach(first->GetSafeHmenu());
  bar.RemoveMenu(0, MF_BYPOSITION);
  CMenu* popup = &menu;
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  // wParam is either a panel's address or the id of the header grid. The pointer is only compared
  // and never dereferenced, so an id in its place does no harm.
  if (panel && (panel == m_pGridColorInfo.get() || panel == m_pGridColorSizes.get())) {
    // Registered message numbers double as command ids here. They lie between 0xC000 and 0xFFFF,
    // which fits the 16 bits of a menu command, and OnMatrixMenuCommand compares against the same
    // variables.
    popup->AppendMenu(MF_STRING, UM_PASTE_INFO, u"粘贴信息");
    popup->AppendMenu(MF_STRING, UM_PASTE_PIECES, u"粘贴件数");
    popup->AppendMenu(MF_STRING, UM_CLEAR_PIECES, u"清空件数");
    // The cell is remembered because the paste commands run later and are not told where the menu
    // was opened. -1 stands for a click outside the cells.
    m_nClickedRow = cell ? cell->nRow : -1;
    m_nClickedColumn = cell ? cell->nColumn : -1;
  } else if (wParam == IDC_WEAVNEW_HEADER_GRID) {
    while (popup->GetMenuItemCount() > 0) popup->RemoveMenu(0, MF_BYPOSITION);
    // The header grid has no rows to add or delete, so the loaded commands were removed and its
    // own paste command is the single entry.
    popup->AppendMenu(MF_STRING, UM_PASTE_LEFT_INFO, u"粘贴信息");
    m_nClickedHeaderRow = cell ? cell->nRow : -1;
  } else {
    return 1;
  }
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, popup, point.x, point.y);
  return 1;
}

void CDlgWeaveOrderNew::OnMatrixMenuCommand(UINT nID) {
  // The ids are obtained at run time and are no constants, so they cannot be case labels of a
  // switch. Other ids pass through without effect.
  if (nID == UM_PASTE_INFO) OnPasteInfo();
  if (nID == UM_PASTE_PIECES) OnPastePieces();
  if (nID == UM_CLEAR_PIECES) OnClearPieces();
  if (nID == UM_PASTE_LEFT_INFO) OnPasteHeaderInfo();
}
