// 物料准备 (template 1053): per order, colour number and dye lot the yarn the orders need, what is
// used of it, what is still open, in stock and to buy, and its price; the actual purchase booked
// as yarn stock-ins, the edited unit prices saved to the colour master, and the list printed.
// A child page that always lives in a host: mode 0 the preparation window of the ticked orders,
// 1 the material-and-weight window following the order search, 2 the colour proportions of the
// order being entered. The host writes the members, creates the page and destroys it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBColorInfo.h"
#include "GlobalSettingKeys.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "MaterialPanel.h"
#include "MaterialPrepRules.h"

class CDlgBCGGrid;

inline constexpr UINT IDC_MATPREP_ORDERS = 2224;
inline constexpr UINT IDC_MATPREP_QUERY = 4616;
inline constexpr UINT IDC_MATPREP_PRINT = 4194;
inline constexpr UINT IDC_MATPREP_PREVIEW = 3;
inline constexpr UINT IDC_MATPREP_BY_TRANS = 3552;
inline constexpr UINT IDC_MATPREP_BY_ISSUE = 2456;
inline constexpr UINT IDC_MATPREP_ALL_ORDERS = 3307;
inline constexpr UINT IDC_MATPREP_SHOW_NO_NEED = 4422;
inline constexpr UINT IDC_MATPREP_MERGE = 4423;
inline constexpr UINT IDC_MATPREP_NO_STOCK = 4683;
inline constexpr UINT IDC_MATPREP_STOCK_IN = 4229;
inline constexpr UINT IDC_MATPREP_BUY_ALL = 9;
inline constexpr UINT IDC_MATPREP_SAVE = 7;
inline constexpr UINT IDC_MATPREP_CANCEL = 5;

// The page to its parent after each query: lParam the order box's text as a system string
// (SysAllocString) that the receiver frees (TakeQueriedOrder); freed here when no parent takes it.
inline constexpr UINT UM_MATERIAL_QUERY_ORDERS = 0x151B;

// The global setting of the radio group, shared with the yarn stock warning.
inline constexpr const auto& kYarnUsageSetting = globalkey::YarnUsageCalculation;

class CDlgMaterialPreparation : public CGridPopUp, public IMaterialPreparationPanel {
  DECLARE_DYNAMIC(CDlgMaterialPreparation)

 public:
  enum { IDD = 1053 };
  explicit CDlgMaterialPreparation(CWnd* pParent = nullptr);
  ~CDlgMaterialPreparation() override;

  // ---- written by the host before creation ----
  std::vector<CString> m_orderNos;
  std::vector<MaterialColourKey> m_colourKeys;
  int m_mode = 0;

  // The text into the order box, then 查询.
  void SetOrderAndQuery(const CString& text);
  // The grid rows of that colour number, name and dye lot get the new total need (kg).
  void UpdateColorRow(const CString& colour, const CString& name, const CString& lot, double total) override;
  // Saves the pending unit prices; the page stays open (the hosts call it when they close).
  void OnClose();
  // Each pending price posted in edit order: all taken, a tip; else the red tip 保存失败, the refused ones kept.
  void SavePendingPrices() override;

  // ---- IMaterialPreparationPanel ----
  CWnd* PanelWnd() override { return GetSafeHwnd() ? this : nullptr; }
  BOOL CreatePanel(CWnd* parent, const CString& order, const std::vector<MaterialColourKey>& colours) override;

  // ---- the work, reachable for tests as the controls reach it ----
  // The request of the mode; the grid from its rows.
  void LoadRows(int calcType);
  // The grid from the rows by the check boxes (REAL_CG empty on every row).
  void FillGrid(const std::vector<MaterialPrepRow>& rows);
  // A row of the colour with its stock of the dye lot and the colour's price and place.
  static void FillRowStockAndPrice(const CString& colour, const CString& name, const CString& lot,
                                   MaterialPrepRow& row);
  // The checked rows (else every data row) as the print data set.
  CString BuildPrintDataSet();

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  const std::vector<MaterialPrepRow>& Rows() const { return m_rows; }
  const CDBColorInfoDataList& PendingPrices() const { return m_pendingPrices; }
  int GetCalcType() const { return m_calcType; }
  // The print template (program folder, Rpts\物料准备\物料准备.repx).
  static CString TemplatePath();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBnClickedQuery();
  afx_msg void OnBnClickedCalcType();
  afx_msg void OnBnClickedAllOrders();
  afx_msg void OnBnClickedShowNoNeed();
  afx_msg void OnBnClickedMerge();
  afx_msg void OnBnClickedNoStock();
  afx_msg void OnBnClickedBuyAll();
  afx_msg void OnBnClickedStockIn();
  afx_msg void OnBnClickedPrint();
  afx_msg void OnBnClickedPreview();
  afx_msg void OnBnClickedSave();

 private:
  void CreateGrid();
  void Layout() override;
  void ReadControls();
  // Loading dialog around LoadRows.
  void Reload();
  void RowsForOrderEntry(std::vector<MaterialPrepRow>& rows);
  MaterialFillOptions FillOptions() const;
  void UpdateBuyPrice(int row);
  void Print(bool preview);
  BOOL IsChecked(UINT id) const;

  int m_calcType = 0;
  std::vector<MaterialPrepRow> m_rows;
  GridTableMap m_gridData;
  CDBColorInfoDataList m_pendingPrices;
  std::map<CString, MaterialColourMaster> m_colourMaster;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CEdit m_editOrders;
  CBCGPButton m_checkAllOrders;
  CBCGPButton m_checkShowNoNeed;
  CBCGPButton m_checkMerge;
  CBCGPButton m_checkNoStock;
};
