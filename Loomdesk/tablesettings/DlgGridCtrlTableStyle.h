// "表格样式": the table-style editor of one grid. The grid-wide switches and
// sizes, page size and sort fields above, the column list (an embedded grid
// panel) below; OK saves the edited attribute as the user's file of the key
// and leaves three change flags for the grid panel that opened it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "DialogExMid.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

inline constexpr UINT IDD_GRID_TABLE_STYLE = 409;
inline constexpr UINT IDR_TABLE_STYLE_MENU = 887;
inline constexpr UINT ID_TABLE_STYLE_MAIN_SORT = 35561;
inline constexpr UINT ID_TABLE_STYLE_SECOND_SORT = 35562;

class CDlgGridCtrlTableStyle : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgGridCtrlTableStyle)

 public:
  // Control ids of the dialog.
  enum : UINT {
    kShowSortBar = 1545,
    kAllowSort = 1546,
    kWholeRow = 1547,
    kMultiRow = 1548,
    kShowAll = 1549,
    kRowHeightSpin = 1550,
    kRowHeightEdit = 1551,
    kFontSpin = 1553,
    kFontEdit = 1554,
    kEditAll = 1556,
    kDragCol = 1557,
    kTitleFilter = 1558,
    kShowSumBar = 1559,
    kMultiRowClick = 1560,
    kLandscape = 1561,
    kPageRows = 1564,
    kGridFrame = 1579,
    kSaveSystem = 1915,
    kFooterLabel = 2001,
    kTitleSpin = 2199,
    kTitleEdit = 2200,
    kFilterSpin = 2202,
    kFilterEdit = 2203,
    kFilterLabel = 2204,
    kFooterSpin = 2205,
    kFooterEdit = 2206,
    kResetSystem = 2519,
    kResetUser = 2520,
    kListShown = 2995,
    kListHidden = 2996,
    kMainSort = 3707,
    kMainAscending = 3708,
    kSecondSort = 3710,
    kSecondAscending = 3711
  };

  explicit CDlgGridCtrlTableStyle(CWnd* pParent = nullptr);
  ~CDlgGridCtrlTableStyle() override;

  // The key (trimmed) and a copy of the attribute to edit.
  void SetTableInfo(const CString& tableName, const tag_GridCtrl_TableAtrri& attr);
  int GetLayoutChanged() const { return m_nLayoutChanged; }
  int GetServerCaptionDiffers() const { return m_nServerCaption; }
  int GetSearchTypeChanged() const { return m_nSearchChanged; }

  tag_GridCtrl_TableAtrri m_tableAttr;
  std::set<CString> m_noSortFields;
  BOOL m_hasMergedCells = FALSE;
  std::function<void(const tag_GridCtrl_TableAtrri&)> m_onApply;
  std::function<void()> m_onClose;

  // The column list and the rows behind it (every column, with the edits not applied yet).
  CDlgBCGGrid* GetStyleGrid() const { return m_styleGrid.get(); }
  // Writes the controls and the column list into m_tableAttr; FALSE when a row was incomplete.
  BOOL ApplyEdits();
  // Every row's font cell set to the size, in the list too.
  void SetAllColumnFonts(int size);
  const std::map<CString, CString>& GetChangedCaptions() const { return m_changedCaptions; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnShowAll();
  afx_msg void OnEditAll();
  afx_msg void OnListFilter();
  afx_msg void OnSortBarSwitch();
  afx_msg void OnSumBarSwitch();
  afx_msg void OnResetUser();
  afx_msg void OnSaveSystem();
  afx_msg void OnResetSystem();
  afx_msg void OnSpin(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNumberKillFocus(UINT nID);
  afx_msg LRESULT OnStyleGridRClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSortCommand(UINT nID);

 private:
  void CreateStyleGrid();
  void LoadControls();
  void ReadNumbers();
  void ShowNumbers();
  void EnablePair(UINT label, UINT edit, UINT spin, BOOL bOn);
  // The list's rows taken into m_allRows, then the rows the visibility filter lets through shown.
  void TakeListEdits();
  void ShowRows();
  int& NumberOf(UINT id);

  CString m_strTableName;
  tag_GridCtrl_TableAtrri m_openAttr;
  std::unique_ptr<CDlgBCGGrid> m_styleGrid;
  GridTableMap m_allRows;
  std::map<CString, CString> m_changedCaptions;
  int m_nRowHeight = 0, m_nFont = 0, m_nTitleHeight = 0, m_nFilterHeight = 0, m_nFooterHeight = 0;
  int m_nPageRows = 0;
  int m_nLayoutChanged = 0, m_nServerCaption = 0, m_nSearchChanged = 0;
  std::vector<CString> m_shownAtOpen;
  std::vector<CString> m_sortIds, m_sortCaptions;
  int m_nPageRowsAtOpen = 0;
  CString m_mainSortAtOpen, m_secondSortAtOpen;
  BYTE m_mainDescAtOpen = 0, m_secondDescAtOpen = 0, m_sumBarAtOpen = 0;
};

// The grid panel's side of the editor: the panel's current attribute (order, widths and visibility
// from its grid), its key, no-sort fields and merged-cells flag go into the editor. Modal: after OK
// the panel takes the attribute and rebuilds its grid; a changed layout, search kind or server
// caption is posted to the panel's parent (UM_GRID_TABLE_STYLE_CHANGED, UM_GRID_REQUERY,
// UM_GRID_FIELDSET_CHANGED). Modeless: the editor is created over the panel, each OK re-applies
// the attribute to the panel; the caller keeps the returned editor until it closes.
int OpenTableStyleEditor(CDlgBCGGrid& panel);
std::unique_ptr<CDlgGridCtrlTableStyle> OpenTableStyleEditorModeless(CDlgBCGGrid& panel);
