// 批量录入 of 原料领用 for an order (template 3158): one yarn line per colour number of the order
// with its dye lot, weight, tubes, net weight and stock, and 同色领用多缸号 for several lots of one
// colour. A hidden size grid of colours by garment size is built beside it. Nothing is saved
// here: the page reads the rows back after 保存 and checks and saves them.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBWeavingOrderDetail.h"
#include "DBYarnRecipientsRecord.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

// Controls of template 3158.
inline constexpr UINT IDC_YARNBATCH_SAVE = 1612;
inline constexpr UINT IDC_YARNBATCH_CANCEL = 4151;
inline constexpr UINT IDC_YARNBATCH_MULTI_LOT = 4540;
inline constexpr UINT IDC_YARNBATCH_CLEAR_SIZES = 3159;
inline constexpr UINT IDC_YARNBATCH_READ_UNSENT = 4429;
inline constexpr UINT IDC_YARNBATCH_ADD_ROW = 3;
inline constexpr UINT IDC_YARNBATCH_DELETE_ROW = 4;
// Posted to itself: a dye lot changed in the last line of a colour (wParam column, lParam row).
inline constexpr UINT UM_ADD_LOT_ROW = 0x14AA;

class CDlgYarnRecipientOrReturnMultiInput : public CGridPage {
  DECLARE_DYNAMIC(CDlgYarnRecipientOrReturnMultiInput)

 public:
  static constexpr UINT IDD = 3158;

  explicit CDlgYarnRecipientOrReturnMultiInput(CWnd* pParent = nullptr);
  ~CDlgYarnRecipientOrReturnMultiInput() override;

  // The staff name is taken and not used here.
  void SetOrderAndStaff(const CString& order, const CString& staff);
  void SetTitle(const CString& title) { m_strTitle = title; }
  void SetSizeGridColour(COLORREF colour) { m_clrSizeGrid = colour; }
  // Shown again after the page refused the rows: the lines handed back stay as they were.
  void SetKeepSizeTotals(BOOL keep) { m_bKeepSizeTotals = keep; }
  // After IDOK: copies of the size rows and the yarn lines. TRUE.
  BOOL GetInputMaps(GridTableMap& sizeRows, GridTableMap& yarnRows) const;

  // ---- the rows ----
  void LoadOrderData();
  GridTableMap BuildYarnRows(const CDBWeavingOrderDetailList& details, const CDBYarnRecipientsRecordData& record);
  void MergeColourCells(const GridTableMap& rows);
  void UpdateSizeTotals(int row);

  // What the tests and the page read.
  CDlgBCGGrid* GetYarnGrid() const { return m_yarnGrid.get(); }
  CDlgBCGGrid* GetSizeGrid() const { return m_sizeGrid.get(); }
  const std::vector<CString>& GetSizeColumns() const { return m_vecSizeColumns; }
  BOOL IsMultiLot() const { return m_bMultiLot; }

  afx_msg void OnMultiLotCheck();
  afx_msg LRESULT OnAddLotRow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSave();
  afx_msg void OnCancelButton();

 private:
  void LoadSizeDictionary();
  void CreateGrid(std::unique_ptr<CDlgBCGGrid>& panel, bool sizeGrid);
  void Layout() override;
  void OnYarnCellChanged(int row, int column);

  CString m_strTitle;
  COLORREF m_clrSizeGrid = static_cast<COLORREF>(-1);
  std::unique_ptr<CDlgBCGGrid> m_sizeGrid;
  std::unique_ptr<CDlgBCGGrid> m_yarnGrid;
  CBCGPButton m_btnMultiLot;
  BOOL m_bMultiLot = FALSE;
  std::vector<CString> m_vecOrderSizes;
  std::vector<CString> m_vecSizeDictionary;
  std::vector<CString> m_vecSizeColumns;
  GridTableMap m_sizeRows;
  GridTableMap m_yarnRows;
  CString m_strOrder;
  CString m_strStaff;
  BOOL m_bKeepSizeTotals = FALSE;
  BOOL m_bShownOnce = FALSE;
};
