// 批量录入 of the yarn movements (template 1039): many yarn rows at once for stock-in, stock-out,
// issue, return or sale. The grid fills the colour name, price, amount and net weight as the user
// types, offers pickers for colour number, supplier, yarn customer, composition and yarn count,
// and with preset rows shows their colour groups merged or (忽略色组) one row per colour number.
// Nothing is saved here: the owner reads the rows back after 保存.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

// Controls of template 1039.
inline constexpr UINT IDC_YARNMULTI_SAVE = 1612;
inline constexpr UINT IDC_YARNMULTI_CANCEL = 4151;
inline constexpr UINT IDC_YARNMULTI_ADD_ROW = 3;
inline constexpr UINT IDC_YARNMULTI_DELETE_ROW = 4;
inline constexpr UINT IDC_YARNMULTI_IGNORE_GROUP = 4545;

// The movement the pop-up enters.
enum BatchEntryMode { kBatchStockIn = 0, kBatchStockOut = 1, kBatchIssue = 2, kBatchReturn = 3, kBatchSale = 4 };

class CDlgYarnMgnMultiInput : public CGridPage {
  DECLARE_DYNAMIC(CDlgYarnMgnMultiInput)

 public:
  static constexpr UINT IDD = 1039;
  // The owner's cell-changed callback: (the grid panel, the changed cell's BCGPGRID_ITEM_INFO*).
  using CellCallback = std::function<int(WPARAM, LPARAM)>;
  struct ColourEntry {
    CString cColorName;
    CString cColorInfo;
    double fUnitPrice = 0.0;
  };

  explicit CDlgYarnMgnMultiInput(CWnd* pParent = nullptr);
  ~CDlgYarnMgnMultiInput() override;

  void SetMode(int mode) { m_nMode = mode; }
  void SetAllowAddDelete(BOOL allow) { m_bAllowAddDelete = allow; }
  void SetTitle(const CString& title) { m_strTitle = title; }
  void SetGridBackColour(COLORREF colour) { m_clrGridBack = colour; }
  void SetPresetRows(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows);
  void SetCallback(CellCallback callback) { m_fnCallback = std::move(callback); }
  // After IDOK: a copy of the rows as the grid showed them.
  GridTableMap GetInputMap() const { return m_rows; }

  // ---- the grid ----
  void LoadColorList();
  void InitGrid();
  GridRowMap BuildRow(const CString& group, const CString& colour, const CString& info, const CString& lot,
                      double weight, double stock);
  void UpdateNetWeight(int row);
  void MergeColorGroupCells(const GridTableMap& rows);

  // ---- the pickers' candidates (rows 0, 1, 2 ...), their number ----
  int LoadStockRows(GridTableMap& rows);
  int FillYarnCustomerRows(GridTableMap& rows);
  int FillSupplierRows(GridTableMap& rows);

  // What the tests and the owner read.
  CDlgBCGGrid* GetGridPanel() const { return m_gridPanel.get(); }
  int GetMode() const { return m_nMode; }
  const tag_GridCtrl_TableAtrri& GetTableAttr() const { return m_tableAttr; }
  BOOL IsIgnoringColourGroups() const { return m_bIgnoreColourGroup; }
  const std::vector<ColourEntry>& GetColourList() const { return m_colourList; }

  afx_msg void OnAddRow();
  afx_msg void OnDeleteRow();
  afx_msg void OnIgnoreColorGroup();
  afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDictionaryCellClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierAction(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSave();
  afx_msg void OnCancelButton();

 private:
  void RegisterPopupCells();
  void ShowRows(const GridTableMap& rows);
  void Layout() override;
  void OnColourNumberChanged(int row);
  void UpdateAmount(int row);
  CString CellText(int row, const char16_t* field) const;

  int m_nMode = kBatchStockIn;
  BOOL m_bAllowAddDelete = FALSE;
  CString m_strTitle;
  COLORREF m_clrGridBack = static_cast<COLORREF>(-1);
  CellCallback m_fnCallback;
  BOOL m_bPresetRows = FALSE;
  tag_GridCtrl_TableAtrri m_tableAttr;
  GridTableMap m_rows;
  std::vector<ColourEntry> m_colourList;
  GridTableMap m_stockRows;
  BOOL m_bIgnoreColourGroup = FALSE;
  std::unique_ptr<CDlgBCGGrid> m_gridPanel;
  CBCGPButton m_btnIgnoreGroup;
};
