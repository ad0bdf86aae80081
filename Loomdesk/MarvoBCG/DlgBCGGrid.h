// CDlgBCGGrid: the grid panel every business page embeds. A child tab dialog
// (template 311) owning one grid (CMarvoBCGGridCtrl, or the multi-line header
// grid), its copy of the table attribute and the row data the page handed
// it. Columns come from the attribute, rows and cells from the data map; the
// panel forwards what the user does to its owner window (SetOwner, else the
// parent) as window messages, wParam the panel unless noted.
//
//   auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
//   panel->EnablePaging(TRUE, 2);                       // options read at creation
//   panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
//   panel->SetTableConfigName(key);
//   tag_GridCtrl_TableAtrri attr;
//   CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0);
//   panel->SetTableAttr(attr, HDF_LEFT);                // then RefreshGrid,
//   panel->SetTableData(rows);                          // or SetTableAttrEx / ReloadGrid
//   panel->RefreshGrid(TRUE);
//
// Reading guide: this header declares the whole class; the bodies are split
// by concern (DlgBCGGrid.cpp creation, layout and routing;
// DlgBCGGridColumns.cpp column set-up; DlgBCGGridRows.cpp row building;
// DlgBCGGridCells.cpp cell writing and reading). Operations marked "later"
// are declared for the pages' sake and are completed together with the
// selection, paging, footer, menu and clipboard work.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BCGPControls.h"
#include "BCGPGridTypes.h"
#include "ExcelTableWriter.h"
#include "Gdi.h"
#include "GridCtrlTableAttri.h"
#include "GridMessages.h"
#include "GridRowCell.h"
#include "GridTableDrop.h"
#include "MarvoBCGGridCtrl.h"
#include "TabDialog.h"
#include "Variant.h"

class CBCGPGridColors;
class CMenu;
class CRuntimeClass;

// ---- the panel's notifications to its page --------------------------------------------------
inline constexpr UINT UM_GRID_REQUERY = WM_USER + 24;           // posted; wParam the panel or 0
inline constexpr UINT UM_GRID_PAGE_REQUEST = WM_USER + 25;      // wParam GridPageInfo*, lParam the panel
inline constexpr UINT UM_GRID_FIELDSET_CHANGED = WM_USER + 26;  // posted
inline constexpr UINT UM_GRID_LAYOUT_CHANGED = WM_USER + 27;    // posted
inline constexpr UINT UM_GRID_ITEM_CHANGED = 2028;              // lParam BCGPGRID_ITEM_INFO*
inline constexpr UINT UM_GRID_TABLE_STYLE_CHANGED = 2034;
inline constexpr UINT UM_GRID_CLICK_AFTER_MENU = 2035;
inline constexpr UINT UM_GRID_SEL_CHANGED = 2037;
inline constexpr UINT UM_GRID_POPUP_STYLE_CHANGED = 2038;
inline constexpr UINT UM_GRID_BEGIN_EDIT = 2077;
// Shares its number with UM_GRID_ENTER of the grids; the panel's carries the panel in wParam.
inline constexpr UINT UM_GRID_END_EDIT = 2078;
inline constexpr UINT UM_GRID_RUN_CALLBACK = 4026;  // to the panel: run m_fnCallback
inline constexpr UINT UM_GRID_POPUP_PICKED = 5227;  // from pop-up cells, forwarded unchanged
inline constexpr UINT UM_GRID_CELL_BUTTON = 5416;   // wParam the grid's id, lParam GridCellRecord*
// Sent before the panel exports: a page that answers non-zero exported the table itself.
extern const UINT UM_EXPORT_DATA_TO_EXCEL_MSG;

// Control ids of template 311 and the panel's grid.
inline constexpr UINT IDC_GRID_PAGE_LABEL = 2305;
inline constexpr UINT IDC_GRID_PREV_PAGE = 2306;
inline constexpr UINT IDC_GRID_NEXT_PAGE = 2307;
inline constexpr UINT IDC_GRID_PANEL_GRID = 6666;
// Timer of the footer recomputation (500 ms after the last change).
inline constexpr UINT_PTR kGridFooterTimer = 1029;

// The paging state the panel and its page exchange.
struct GridPageInfo {
  int nUserValue = 0;  // the page's own; handed back unchanged
  int nPageRows = 15;  // rows a page
  int nCurPage = 1;    // from 1
  int nPageCount = 1;
};

// One pop-up column a page declares (appended to m_vecPopupColumns before the rows are built).
struct GridPopupColumn {
  CString strField;
  CRuntimeClass* pPopupClass = nullptr;  // the pop-up dialog's class
  UINT nDialogId = 0;                    // its template (879 for the search pop-ups)
  BOOL bUseFactory = FALSE;              // the cell is made by fnCreateItem
  // Gets the address of a CBCGPGridItem* slot (null on entry) and 0; stores the new item there.
  std::function<int(UINT_PTR, LPARAM)> fnCreateItem;
};

// The maker of the item of a kind-14 pop-up column that brings no factory of its own: the pickers
// register theirs (the pop-up cells live with the pickers, which embed the panel). Null: none.
using UserPopupItemFactory = CBCGPGridItem* (*)(CRuntimeClass* pPopupClass, UINT nDialogId);
void SetUserPopupItemFactory(UserPopupItemFactory factory);
UserPopupItemFactory GetUserPopupItemFactory();

// A value of the sample's type from a text: empty for an empty, null or
// error sample; VT_INT for 16/32-bit integers and VT_INT; a double for
// reals and decimals; a date for a date sample (empty when the text is no
// date); a string otherwise. The caller owns the result (VariantClear).
VARIANT TextToVariantOfType(const VARIANT& sample, CString text);

// The sum types of the shown columns (field id -> type) when the sum bar is on. With a record
// class, a sum or average on a field the record does not hold as a number is refused with a
// message box and left out. TRUE when one was reported.
BOOL GetTableAttrSumTypes(const tag_GridCtrl_TableAtrri& attr, std::map<CString, BYTE>& types,
                          CRuntimeClass* pRecordClass);

// Makes the text the only value the column's value filter offers; FALSE for a negative column.
BOOL SetColumnValueText(std::map<int, std::unique_ptr<CStringList>>& values, int column, CString text);

// Freezes (lock 1 left, 2 right) or unfreezes (0) the column of the field in the attribute,
// moving the other shown columns so that each block stays together; hidden columns keep their
// places. FALSE when the column is missing or already so.
BOOL FreezeTableColumn(tag_GridCtrl_TableAtrri& attr, const CString& field, int lock);
// The text as an XML element name: each character that cannot stand there becomes "_".
CString XmlElementName(const CString& text);

class CDlgBCGGrid : public CTabDialog {
  DECLARE_DYNAMIC(CDlgBCGGrid)

 public:
  enum { IDD = 311 };
  using DataMap = GridTableMap;

  explicit CDlgBCGGrid(CWnd* pParent = nullptr);
  ~CDlgBCGGrid() override;

  // ---- creation-time options (act on the members only once the grid exists) ---------------
  // m_bPaging and m_bShowPageBar = bOn, m_nPagingMode = nMode; the page bar follows at OnInitDialog.
  void EnablePaging(BOOL bOn, int nMode);
  void EnableRowHeader(BOOL bOn) { m_bRowHeader = bOn; }
  void EnableLineNumbers(BOOL bOn) { m_bLineNumbers = bOn; }
  void SetRowHeaderWidth(int nWidth) { m_nRowHeaderWidth = nWidth; }
  // The member and, when the grid exists, the grid's setting.
  void SetForwardEnter(BOOL bOn);
  void SetSelectAllOnEdit(BOOL bOn);
  void SetTableConfigName(CString strName) { m_strTableConfigName = strName; }
  // (Re)creates the grid inside the panel window; OnInitDialog calls it.
  void CreateGrid();

  // ---- data ----------------------------------------------------------------------------
  // iPageRows of the panel's attribute (50 by default).
  int GetPageRows() const { return m_tableAttr.iPageRows; }
  // Replaces the data with a copy (the old rows let go of it first) and clears the
  // column filters; the page rebuilds afterwards. The panel's own map changes nothing. TRUE.
  BOOL SetTableData(const DataMap& data);
  // The same, taking the map over instead of copying it (the caller's map is left empty).
  BOOL SetTableData(DataMap&& data);
  // Clears the caller's map and copies the data into it; TRUE.
  BOOL GetTableData(DataMap& data) const;
  // The data as the panel holds it, valid until the data is next set or taken.
  const DataMap& TableData() const { return m_mapData; }
  // Hands the data map over for a refill that reuses its rows and cells: the grid's rows go
  // first (none points into the map afterwards) and the panel is left empty until the next
  // SetTableData and rebuild.
  DataMap TakeTableData();
  // SetTableAttr with the attribute and alignment, then as SetTableData; TRUE.
  BOOL SetTableAttrAndData(const tag_GridCtrl_TableAtrri& attr, const DataMap& data, int nAlign);
  int GetDataRowCount() const { return static_cast<int>(m_mapData.size()); }

  // ---- column set-up (DlgBCGGridColumns.cpp) ------------------------------------------------
  // Every column record becomes a grid column at iColIndex minus the smallest index (at most
  // 100); hidden columns stay, invisible. Empties the grid. FALSE without a grid window (the
  // attribute is still copied).
  BOOL SetTableAttr(const tag_GridCtrl_TableAtrri& attr, int nAlign);
  // Only the shown columns, in iColIndex order (remembered in m_mapIndexField); rows then come
  // from ReloadGrid.
  BOOL SetTableAttrEx(const tag_GridCtrl_TableAtrri& attr, int nAlign);
  // SetTableAttr centred and without regard to merged ranges, then new data and RefreshGrid.
  BOOL SetTableAttrAndRefresh(const tag_GridCtrl_TableAtrri& attr, const DataMap& data);
  // The panel's attribute with the grid's visibility, widths (unscaled) and order; TRUE.
  BOOL GetTableAttrFromGrid(tag_GridCtrl_TableAtrri& attr);
  // Non-empty filter-bar texts of the visible columns by field id (the map is not emptied);
  // whether the map holds anything.
  BOOL SaveFilterBarTexts(std::map<CString, CString>& texts);
  // Writes each text into the filter-bar edit of its field's visible column; TRUE when one was written.
  BOOL SetFilterBarText(const std::map<CString, CString>& texts);

  // ---- row building (DlgBCGGridRows.cpp) ---------------------------------------------------------
  // Rebuilds every row from m_mapData into the columns of m_mapFieldColumn. The flag changes nothing.
  void RefreshGrid(BOOL bUnused = TRUE);
  // The same along m_mapIndexField (the shown-columns set-up), with the merged ranges.
  void ReloadGrid(BOOL bUnused = TRUE);
  // One data row under its key after a RefreshGrid: a key after the last adds its row at the end,
  // a known key's row takes the new cells in place; only that row and the totals row are drawn
  // again, and the grid shows what a RefreshGrid of the same data would show. Any other key, or
  // rows not built from the data as it is, rebuild the whole grid. FALSE without a grid window.
  BOOL SetDataRow(std::int64_t key, GridRowMap row);
  // Ranges merged at the next ReloadGrid; while set, sort, filter bar, whole-row selection and
  // check boxes are off in the column set-up.
  void SetMergeRanges(std::vector<CBCGPGridRange>& ranges, BOOL bRedraw);

  // ---- cell writing (DlgBCGGridCells.cpp) --------------------------------------------------------
  // Stored text and shown value of one cell by row id and field; FALSE without grid, for a row id
  // outside the rows, or for a field without column and without cell.
  BOOL SetCellText(CString text, int rowId, CString field);
  // SetCellText that also sets check states and pictures.
  BOOL SetCellValue(CString text, int rowId, CString field);
  // By row index and column, keeping the item's value type.
  BOOL SetRowCellText(CString text, int rowIndex, int column);
  // Brings one cell to a new GridRowCell (value, kind, options) without rebuilding the row.
  BOOL UpdateRowCells(const GridRowCell& cell, int rowId, CString field);
  // The item's value from the text, keeping its value type; FALSE for a null item.
  BOOL SetItemValueFromText(CBCGPGridItem* pItem, CString text);

  // ---- cell reading and lookups ----------------------------------------------------------------
  // The stored text of a cell, brought up to date with an edit in the grid; TRUE when the row was
  // found. A secret cell gives only the mask (the page reads its text with GetCellData).
  BOOL GetCellText(CString& text, int rowId, CString field);
  // A copy of the whole stored cell; TRUE when the row was found.
  BOOL GetCellData(GridRowCell& cell, int rowId, CString field);
  // Field id of a column; "" without one, "ERROR" without grid or outside the columns.
  CString GetColumnFieldId(int column);
  BOOL TryGetColumnFieldId(CString& field, int column);
  // column = -1, then the field's column; TRUE when found.
  BOOL GetFieldColumn(int& column, CString field);
  // The font from iDataRowFont (宋体 by default) sent to the target window.
  void SetGridFontFrom(CWnd* target, const tag_GridCtrl_TableAtrri& attr);
  // Zoom of the grid (both scaling bounds and the scale).
  void SetGridScale(double scale);

  // ---- paging and page bar -------------------------------------------------------------------------
  // Copies the state, then UpdatePageControls.
  void SetPageInfo(const GridPageInfo& info);
  // Buttons enabled by the page position, label "第 %d / %d 页".
  void UpdatePageControls(int nPageCount, int nCurPage, int nPageRows);
  const GridPageInfo& GetPageInfo() const { return m_pageInfo; }

  // ---- later: selection, check boxes and cell access ------------------------------------------------
  int GetCurSelRowId();
  int GetCurSelDataKey();
  CString GetCurSelFieldId();
  BOOL GetCurSelCellText(CString& text, CString field);
  BOOL SetCurSel(int row, int column, BOOL bUseModifiers);
  BOOL SelectRow(int index);
  BOOL IsValidRow(int index);
  void EnsureRowVisible(int index, BOOL bExpand);
  void ScrollGrid(UINT& code);
  void ScrollToTopAndDown(int& lines);
  BOOL FindRowByFieldValue(CString field, CString value);
  BOOL GetCellTextByRowId(CString& text, int rowId, int column);
  BOOL EditCell(int& row, int& column);
  int GetCheckedRows(std::vector<int>& keys);
  int GetCheckedRowIndexes(std::vector<int>& indexes);
  BOOL SetCheckedRows(std::vector<int>& indexes, BOOL bCheck);
  BOOL CheckAllRows(BOOL bCheck, BOOL bSkipFiltered);
  void CheckSelectedRows(BOOL bCheck);
  BOOL InvertChecks();
  int CountCheckedRows();
  void SetHeaderCheck(int state);
  void UpdateSelectionCount(int count);
  BOOL IsInPlaceEditing();
  BOOL IsCursorInGrid();
  void GetGridSize(int& rows, int& columns);
  const CBCGPGridColors& GetColorTheme() const;
  void SetColorTheme(const CBCGPGridColors& theme, BOOL bRedraw, BOOL bFullCleanUp);
  BOOL SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground, COLORREF clrGroupText,
                       COLORREF clrLeftOffset, COLORREF clrLine);
  void SetGridFont(CFont* font, BOOL bRedraw);
  void SetEnterJump(DWORD flags, BOOL bOn);
  void SetTabJump(DWORD flags, BOOL bOn);

  // ---- later: sorting and filters, fields, footer, menu, clipboard, output ---------------------------
  BOOL GetSortInfo(CString& field, BOOL& bAscending);
  BOOL SetFieldFilterText(std::vector<CString>& texts, CString field);
  BOOL GetVisibleColumns(std::vector<int>& columns);
  void SetKeyFields(std::vector<CString> fields);
  BOOL BuildShownAndKeyFields();
  BOOL GetShownAndKeyFields(std::vector<CString>& fields, BOOL bRebuild);
  BOOL GetVisibleColumnFields(std::vector<CString>& fields, std::vector<CString>& captions);
  // Field id -> (search type, text) of the filter-bar edits.
  BOOL GetFilterBarTexts(std::map<CString, std::pair<BYTE, CString>>& texts);
  BOOL SetColumnFilterText(const CString& text, const CString& field);
  void SetFieldTextMap(const std::map<CString, CString>& texts) { m_mapFieldText = texts; }
  BOOL GetColumnSumTypes(std::map<CString, BYTE>& types, CRuntimeClass* pRecordClass);
  BOOL SetCellOptions(std::vector<CString>& options, int row, CString field);
  // The footer of the grid: totals from the rows (bCompute) or the texts of m_mapFieldText. TRUE when it ran.
  BOOL UpdateFooter(CBCGPGridCtrl* pGrid, BOOL bCompute);
  void PasteFromClipboard();
  BOOL GetPrintDataSets(CString& header, CString& rows, CString& statistics);
  BOOL GetPrintHeaderDataSet(CString& text);
  BOOL GetPrintRowDataSet(CString& text);
  BOOL GetPrintRowDataSetFromGrid(CString& text);
  BOOL GetPrintStatisticDataSet(CString& text);
  // Captions of the visible columns (trimmed), then the checked (or all) rows the grid shows, then
  // the footer when it is on: secret cells as their mask, badges as their words, numbers with the
  // grid's decimals. `numberColumns` (when given) gets the decimals of each number column, -1 for
  // the others. FALSE without rows or columns.
  BOOL GetExportRows(GridExportTable& table, GridExportNumberColumns* numberColumns = nullptr);
  BOOL ExportToExcel();
  BOOL PrintWithExcel();
  // Menu 581's header menu for the column (-1: not on a column), as the panel shows it.
  BOOL BuildHeaderMenu(CMenu& menu, int column);
  BOOL BatchSetColumnText(std::vector<int> rowKeys, CString field, CString text);
  void OnStyleEditorApply(tag_GridCtrl_TableAtrri& attr);
  BOOL SaveUserTableStyle();
  BOOL SaveUserTableStyleTo(CString key);
  BOOL GetCurSelRowData(GridRowMap& row);
  int GetCheckedRowsData(DataMap& rows);
  int GetVisibleRowsData(DataMap& rows);
  BOOL SetCellReadOnlyByField(int row, CString field);
  void ApplyFilterByColumn(std::vector<CString> fields, BOOL bShownColumnsOnly);

  // ---- access for pages and tests ---------------------------------------------------------------------
  // The grid's vertical scroll step: code 0 a row up, 1 a row down, 2 a page up, 3 a page down,
  // 4 and 5 to the position, 6 to the top, 7 to the bottom.
  void VScroll(UINT nSBCode, UINT nPos);
  CMarvoBCGGridCtrl* GetGrid() const { return m_pGrid; }
  BOOL HasGridWindow() const { return m_pGrid && m_pGrid->GetSafeHwnd(); }

  // ---- members (declaration order of the panel) ----------------------------------------------------------
  BOOL m_bRowHeader = TRUE;
  BOOL m_bLineNumbers = TRUE;
  int m_nRowHeaderWidth = 45;
  BOOL m_bPaging = FALSE;
  CBCGPButton m_btnPrevPage;
  CBCGPButton m_btnNextPage;
  CBCGPStatic m_stPageLabel;
  BOOL m_bShowPageBar = FALSE;
  int m_nPagingMode = 0;
  GridPageInfo m_pageInfo;
  CMarvoBCGGridCtrl* m_pGrid = nullptr;  // owned
  BOOL m_bBatchEdit = FALSE;
  tag_GridCtrl_TableAtrri m_tableAttr;
  DataMap m_mapData;
  std::map<CString, bool> m_mapFieldEditable;
  std::map<CString, int> m_mapFieldColumn;
  std::map<int, CString> m_mapColumnField;
  std::map<int, CString> m_mapColumnCaption;
  std::map<CString, CString> m_mapFieldCaption;
  std::map<std::int64_t, std::map<CString, CString>> m_mapBatchEdits;  // row key -> field -> text
  std::vector<int> m_vecLockedColumns;
  std::map<int, CString> m_mapIndexField;
  BOOL m_bShownColumnsOnly = FALSE;
  BOOL m_bContextMenu = TRUE;
  int m_nMenuColumn = -1;
  BOOL m_bMenuShown = FALSE;
  CString m_strTableConfigName;
  BOOL m_bShiftDown = FALSE;
  BOOL m_bCtrlDown = FALSE;
  std::vector<CString> m_vecKeyFields;
  std::vector<CString> m_vecShownAndKeyFields;
  int m_nCheckedCount = 0;
  int m_nCountColumn = 0;
  std::map<CString, std::vector<CString>> m_mapFilterLists;
  std::map<CString, CString> m_mapFieldText;
  std::function<void()> m_fnSaveBatchEdits;
  std::function<void()> m_fnCallback;
  std::set<CString> m_mapNoSortFields;
  std::vector<GridPopupColumn> m_vecPopupColumns;
  BOOL m_bForwardScroll = TRUE;
  // Kept for the pages that set it; the grid stand-in has no setting it stands for, so
  // nothing reads it.
  int m_nGridOption = 0;
  BOOL m_bSelectAllOnEdit = TRUE;
  BOOL m_bMultiLineHeader = FALSE;
  BOOL m_bForwardEnter = TRUE;
  CFont m_font;
  std::vector<CBCGPGridRange> m_vecMergedRanges;
  BOOL m_bHasMergedRanges = FALSE;
  BOOL m_bMergeRedraw = TRUE;
  BOOL m_bInPopup = FALSE;
  CString m_strEditedText;
  // Where "excel打印" prints: empty for the default printer, else a PDF file.
  CString m_strPrintTarget;
  // The modeless table-style editor of a panel inside a pop-up, while it is open.
  std::unique_ptr<CWnd> m_styleEditor;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDblClk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHeaderRClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeginInplaceEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndInplaceEdit(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnHeaderSort(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFilterBarChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFilterBarEnter(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFilterBarClear(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRowCheckClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHeaderCheckClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenuCommand(UINT nID);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnGridFilterApplied(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRunCallback(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridScrolled(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridVScroll(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopupPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridButtonClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffSelected(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnPaint();

 private:
  // The window that gets the notifications: the owner, else the parent.
  LRESULT SendToPage(UINT message, WPARAM wParam, LPARAM lParam);
  WPARAM Self() { return reinterpret_cast<WPARAM>(this); }
  void PostToPage(UINT message, WPARAM wParam);
  // ---- header-menu commands (DlgBCGGridMenu.cpp, DlgBCGGridOutput.cpp) ----
  void ApplyWorkingAttr(const tag_GridCtrl_TableAtrri& attr);
  void FinishCommand(UINT nID);
  void LoadStyleFromFile(tag_GridCtrl_TableAtrri& work);
  void SaveStyleToFile();
  void OpenStyleEditor(tag_GridCtrl_TableAtrri& work);
  void RequeryOrReload(const tag_GridCtrl_TableAtrri& attr, BOOL bSearchTypeChanged, BOOL bEditorChange);
  void ResetUserStyle();
  void BatchEditColumn(tag_GridCtrl_TableAtrri& work);
  // The row keys of the checked rows the grid shows (or of the selected row without check boxes).
  std::vector<std::int64_t> CheckedRowKeys();
  BOOL BatchSetCells(const std::vector<std::int64_t>& keys, const CString& field, const CString& text);
  void PrintPreview();
  // The rows the outputs take: checked and shown in check-box mode, else shown.
  std::vector<CBCGPGridRow*> OutputRows() const;
  // Check-box mode with rows shown and none of them ticked.
  bool ShownRowsButNoneTicked() const;
  static CString OutputCellText(const GridRowCell& cell);
  // The text of a cell as the export writes it, and the decimals of a number cell (-1 for a text).
  CString ExportCellText(const CString& field, const GridRowCell& cell, int& decimals) const;
  // The path with the (upper-case) extension appended unless it already ends so, in any case.
  static CString WithExtension(CString path, const CString& upperExtension);
  // Restarts the footer timer.
  void RestartFooterTimer();
  // The service pages the rows (paging on, mode 2).
  BOOL IsServicePaging() const;
  // UM_GRID_PAGE_REQUEST with a copy of the page state asking for that page.
  void RequestPage(int nCurPage);
  // Rows are read from the grid's texts (paging in a mode other than the service's).
  BOOL IsGridTextMode() const;
  // The formatted text of every named column of the grid row, as new cells (existing ones stay).
  void RowFromGridTexts(CBCGPGridRow* pRow, GridRowMap& row) const;
  // Every grid row lets go of its pointer into m_mapData. Rows whose items still wait keep
  // making them from the cells they were built from: those are kept in m_retiredData until the
  // next rebuild, so new data never shows in old rows.
  void DetachRowData();
  // How the rows of the last rebuild make their items: each column's fields in field order (the
  // last one the row holds is the column's cell); the reload's number formats with bReload.
  struct CellPlan {
    BOOL bReload = FALSE;
    std::vector<std::vector<GridFieldId>> columnFields;
  };
  CellPlan m_cellPlan;
  DataMap m_retiredData;
  // Frees the tables no row reads any more, off the UI thread.
  GridTableDrop m_tableDrop;
  // The grid's rows were built from m_mapData as it is now.
  BOOL m_bRowsFromData = FALSE;
  // Rows taken out of the grid, made new again for the next rows to be added (AddDataRow),
  // the next row to be added last; after a rebuild at most as many as the rows it added are kept.
  std::vector<std::unique_ptr<CBCGPGridRow>> m_spareRows;
  // Every grid row out, kept in m_spareRows when it can serve again, as RemoveRow of each from the
  // last would leave the grid; FALSE (nothing taken) where the grid takes its rows apart one by one.
  BOOL TakeRowsForReuse();
  // Every grid row out: kept for reuse, else removed one by one from the last.
  void RemoveGridRows();
  // Before a column rebuild: removes the rows and columns and empties the
  // column maps; the filter-bar texts typed so far go into `filterTexts`.
  void TearDownColumns(std::map<CString, CString>& filterTexts);
  // The row whose id is rowId: at index rowId when it matches, else the first by index.
  CBCGPGridRow* FindRowByIdFast(int rowId) const;
  // The stored cells of a grid row (null when detached).
  static GridRowMap* RowCells(const CBCGPGridRow* pRow);
  // Shared part of the column set-ups (the table switches of steps 4 to 9).
  void ApplyTableSwitches(const tag_GridCtrl_TableAtrri& attr, DWORD dwHeaderFlags, BOOL bMerged);
  // Shared steps of the two rebuilds (DlgBCGGridRows.cpp).
  struct RowBuild;
  // Adds a row per data row whose items wait until they are first shown or read (MakeCell).
  void AddDataRows(BOOL bReload);
  // The grid row of one data row's cells, added at the end with its items waiting.
  CBCGPGridRow* AddDataRow(GridRowMap& cells);
  // The item of a made cell made again from the row's cells, as MakeCell makes it.
  void RemakeCell(CBCGPGridRow& row, int column);
  // The totals row's texts (and its height when it changed), without a new layout; FALSE without
  // a totals row.
  BOOL WriteFooterTexts(CBCGPGridCtrl* pGrid, BOOL bCompute);
  // The grid's item maker: the item of the row's cell in the column, set up as a rebuild sets it.
  void MakeCell(CBCGPGridRow& row, int column);
  // The grid's value reader: for a cell that takes the grid's default item, the value (and label
  // format) MakeCell's item would hold; FALSE for a cell of another kind.
  BOOL ReadPlainCell(const CBCGPGridRow& row, int column, CBCGPGridWaitingValue& value) const;
  // The field and cell a waiting row shows in the column (null for none).
  const GridRowMap::value_type* PlacedCell(const CBCGPGridRow& row, int column) const;
  // PlacedCell for the value reader, kept per column and row id (the source checks the slot): a
  // column read in full is read again at each sort or filter, and the panel never adds or removes
  // cells of a shown row. Emptied at each rebuild.
  const GridRowMap::value_type* KnownPlacedCell(const CBCGPGridRow& row, int column) const;
  struct KnownCell {
    const GridRowMap* source = nullptr;
    const GridRowMap::value_type* placed = nullptr;
  };
  mutable std::vector<std::vector<KnownCell>> m_knownCells;
  size_t m_nRowsBuilt = 0;
  // Read-only, tint, enable, value and background of a built cell.
  void SetUpCell(CBCGPGridRow* pRow, int column, const CString& field, const GridRowCell& cell, const RowBuild& how,
                 BOOL bOwnItem);
  // Sets a value by the cell's value type (the table of row building).
  void ApplyValueType(CBCGPGridRow* pRow, int column, const CString& field, const GridRowCell& cell, int nFormatRule,
                      BOOL bRedraw);
  // Puts a new item for the cell's kind into the row; null when the default item stays.
  CBCGPGridItem* MakeKindItem(int column, const GridRowCell& cell, BOOL bReload);
  const GridPopupColumn* FindPopupColumn(int column) const;
  void LayoutPageBar();
};

// Applies the saved table style of a key to a panel again: the shown-columns
// set-up and a reload when extended, else the full set-up and a refresh.
void LoadGridWithTableStyle(const CString& key, CDlgBCGGrid* panel, BOOL extended);
