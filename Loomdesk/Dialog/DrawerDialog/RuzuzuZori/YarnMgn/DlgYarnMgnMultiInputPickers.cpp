// The batch yarn pop-up's pickers: the pop-up cells of colour number, yarn customer and supplier
// with their candidates, the dictionary cells of composition and yarn count, the supplier
// pop-up's two actions, and the colour groups of preset rows (忽略色组).
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DlgBCGGrid.h"
#include "DlgDictionaryDropDown.h"
#include "DlgPopUpAdd.h"
#include "DlgYarnMgnMultiInput.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemDic.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "RegisteredMessages.h"
#include "YarnBatchRows.h"
#include "YarnStockQuery.h"

namespace {

constexpr int kGeneralBatchSupplierPage = 235;
constexpr char16_t kGeneralBatchSupplierKind[] = u"纱线厂家";
constexpr char16_t kGeneralBatchCustomerKind[] = u"纱线客户";
constexpr char16_t kColourGroupClearPrompt[] = u"将清空当前界面录入数据，是否继续？";

using GeneralBatchCellMaker = std::function<std::unique_ptr<CBCGPGridItem>()>;

// Builds one column's registration whose cells come from a factory. The grid passes the address of
// a CBCGPGridItem pointer as an integer; the factory stores a fresh item there and returns 0, or
// returns -1 without making one when the address is null. `make` runs anew for each request, so no
// two cells share an item.
GridPopupColumn GeneralBatchPopupColumn(const char16_t* field, CRuntimeClass* popup, UINT dialog,
                                        GeneralBatchCellMaker make) {
  GridPopupColumn column;
  column.strField = field;
  column.pPopupClass = popup;
  column.nDialogId = dialog;
  column.bUseFactory = TRUE;
  column.fnCreateItem = [make = std::move(make)](UINT_PTR place, LPARAM) {
    auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
    if (!slot) return -1;
    *slot = make().release();  // the grid row owns its items
    return 0;
  };
  return column;
}

// The category is looked up by name once per cell and kept as an id. The category text is then
// emptied, leaving the id as the cell's link to its dictionary.
std::unique_ptr<CBCGPGridItem> GeneralBatchDictionaryCell(const CString& category) {
  auto item = std::make_unique<CGridPopupDlgItemDic>(CString(), RUNTIME_CLASS(CDlgDictionaryDropDown_Edit),
                                                     IDD_DIC_DROPDOWN, 1, 0);
  item->m_nCategoryID = static_cast<int>(EnsureInputGridTreeCategory(category));
  item->m_strCategory.Empty();
  return item;
}

// The target arrives as an integer and must really point to a GridTableMap. Its old content is
// replaced, not added to. A result of 0 can mean either no target or no candidates.
int CopyGeneralBatchRows(UINT_PTR target, const GridTableMap& rows) {
  if (!target) return 0;
  auto& out = *reinterpret_cast<GridTableMap*>(target);
  out = rows;
  return static_cast<int>(out.size());
}

}  // namespace

// Needs m_gridPanel to exist, and only appends to its column list, so a second call on the same
// panel would register the same fields again. The factories keep a raw `this`; the panel is owned
// by this dialog, and they must not be called once the dialog is gone.
void CDlgYarnMgnMultiInput::RegisterPopupCells() {
  // `pick` makes a cell whose pop-up gets its rows through the callback instead of loading them
  // itself, hence m_bLoadRows = FALSE. The provider fills a local map first, so the pop-up's map
  // is replaced in one step after the provider has finished.
  auto pick = [this](CRuntimeClass* popup, std::function<int(GridTableMap&)> provider) {
    auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), popup, 879, 1);
    item->m_bLoadRows = FALSE;
    item->SetPopupCallback([provider = std::move(provider)](UINT_PTR target, LPARAM) {
      if (!target) return 0;
      GridTableMap rows;
      provider(rows);
      return CopyGeneralBatchRows(target, rows);
    });
    return item;
  };
  auto& columns = m_gridPanel->m_vecPopupColumns;
  columns.push_back(GeneralBatchPopupColumn(u"cColorName", RUNTIME_CLASS(CEditPopupDlg_Color), 879, [this, pick] {
    return std::unique_ptr<CBCGPGridItem>(
        pick(RUNTIME_CLASS(CEditPopupDlg_Color), [this](GridTableMap& rows) { return LoadStockRows(rows); }));
  }));
  // The mode is read here once, so SetMode must come before registration. In the other four modes
  // cCkFactory gets no pop-up from this function.
  if (m_nMode == kBatchSale)
    columns.push_back(
        GeneralBatchPopupColumn(u"cCkFactory", RUNTIME_CLASS(CEditPopupDlg_MaterialCus), 879, [this, pick] {
          return std::unique_ptr<CBCGPGridItem>(
              pick(RUNTIME_CLASS(CEditPopupDlg_MaterialCus),
                   [this](GridTableMap& rows) { return FillYarnCustomerRows(rows); }));
        }));
  columns.push_back(GeneralBatchPopupColumn(u"cYarnFactory", RUNTIME_CLASS(CEditPopupDlg_Supplier), 879, [this, pick] {
    auto item =
        pick(RUNTIME_CLASS(CEditPopupDlg_Supplier), [this](GridTableMap& rows) { return FillSupplierRows(rows); });
    // Posting lets this callback return before the action is handled from the message loop, which
    // matters because an action may open a further pop-up. Without a window the action is dropped.
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return std::unique_ptr<CBCGPGridItem>(std::move(item));
  }));
  columns.push_back(GeneralBatchPopupColumn(u"cChengfen", RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN,
                                            [] { return GeneralBatchDictionaryCell(u"纱线成分"); }));
  columns.push_back(GeneralBatchPopupColumn(u"cShazhi", RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN,
                                            [] { return GeneralBatchDictionaryCell(u"纱支"); }));
}

// Queries the stock anew on each call and keeps the result in m_stockRows as well, so the dialog
// holds the same rows that the colour picker last received.
int CDlgYarnMgnMultiInput::LoadStockRows(GridTableMap& rows) {
  m_stockRows.clear();
  std::vector<CYarnColourEntry> none;
  QueryYarnStockForRows(m_stockRows, CString(), none);
  rows = m_stockRows;
  return static_cast<int>(rows.size());
}

// Requests the customer list again each time candidates are needed, so the picker shows the list
// as of now. If there is no shared list, the caller gets an empty map and 0.
int CDlgYarnMgnMultiInput::FillYarnCustomerRows(GridTableMap& rows) {
  rows.clear();
  CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
  if (!customers) return 0;
  customers->RequestList();
  customers->ToTableRows(rows, kGeneralBatchCustomerKind, 0);
  return static_cast<int>(rows.size());
}

// Unlike the customer picker, this reads the shared supplier list as it stands and requests
// nothing.
int CDlgYarnMgnMultiInput::FillSupplierRows(GridTableMap& rows) {
  rows.clear();
  if (const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared())
    suppliers->ToTableRows(rows, kGeneralBatchSupplierKind, 0);
  return static_cast<int>(rows.size());
}

// An lParam of 1 adds a supplier and 2 opens the supplier page; other values do nothing.
LRESULT CDlgYarnMgnMultiInput::OnSupplierAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(30);
    int column = -1;
    // The current row is read after the pop-up has closed. Without a panel it stays -1, and the
    // `row >= 0` test then stops the condition before the panel is dereferenced. With no row
    // selected the added name is not written to the grid.
    const int row = m_gridPanel ? m_gridPanel->GetCurSelRowId() : -1;
    if (!added.IsEmpty() && row >= 0 && m_gridPanel->GetFieldColumn(column, u"cYarnFactory"))
      m_gridPanel->SetRowCellText(added, row, column);
  } else if (lParam == 2)
    OpenFunctionTab(kGeneralBatchSupplierPage, 0);
  return 0;
}

LRESULT CDlgYarnMgnMultiInput::OnDictionaryCellClosed(WPARAM, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  // The cast doubles as a filter: a null item or a cell of another type gives null, and the
  // message is ignored.
  auto* item = picked ? dynamic_cast<CGridPopupDlgItemDic*>(picked->cell.pItem) : nullptr;
  if (!item || !m_gridPanel) return 0;
  // The column comes from the picked record but the row from the current selection, so the text
  // lands in the selected row.
  const int row = m_gridPanel->GetCurSelRowId();
  if (row >= 0) m_gridPanel->SetRowCellText(item->FormatItem(), row, picked->cell.nColumn);
  return 0;
}

// ---- colour groups ------------------------------------------------------------------------------

void CDlgYarnMgnMultiInput::OnIgnoreColorGroup() {
  // The old state is kept because the check box has already flipped by the time this runs. Any
  // answer but yes must put back both the flag and the check mark, or the two would disagree.
  const BOOL before = m_bIgnoreColourGroup;
  m_bIgnoreColourGroup = m_btnIgnoreGroup.GetCheck() == BST_CHECKED ? TRUE : FALSE;
  if (ShowMessageBox(kColourGroupClearPrompt, u"提示", MB_YESNO) != IDYES) {
    m_bIgnoreColourGroup = before;
    m_btnIgnoreGroup.SetCheck(before ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  // Both branches rebuild the grid from m_rows without reading the grid first, which is why the
  // prompt warns that typed data is cleared.
  if (m_bIgnoreColourGroup) {
    ShowRows(m_rows);
    return;
  }
  // The column is found by its strColID, not by the map's key, and is switched on before ShowRows
  // draws the grouped view.
  for (auto& [field, column] : m_tableAttr.mapColumns)
    if (column.strColID == u"YarnColorGroup") column.isShow = 1;
  ShowRows(m_rows);
}

void CDlgYarnMgnMultiInput::MergeColorGroupCells(const GridTableMap& rows) {
  std::vector<CBCGPGridRange> ranges = ColourGroupRanges(rows);
  // The ranges are handed over even when there are none, so this call has to stay ahead of the
  // early return.
  m_gridPanel->SetMergeRanges(ranges, TRUE);
  if (ranges.empty()) return;
  // After a merge the grid's own current attributes are read out and applied to it again; without
  // merged groups this step is skipped.
  tag_GridCtrl_TableAtrri attr;
  m_gridPanel->GetTableAttrFromGrid(attr);
  m_gridPanel->SetTableAttrEx(attr, 2);
}
