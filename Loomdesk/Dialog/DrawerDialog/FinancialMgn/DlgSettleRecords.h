// 结算记录 (function 224): the saved statements of one kind (piece-rate, shipping, material) over
// a range of save days; the detail lines and the add/deduct items of the picked statements,
// deletion of the checked ones and their reprint through the statement templates.
#pragma once

#include <functional>
#include <memory>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "ColorControls.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"
#include "StatementPrintDataSet.h"
#include "TabDialog.h"

class CDlgBCGGrid;
class CDBQuerySettleData2List;
class CDBQuerySettleFHDataList;
class CDBSalaryItemList;
class CDBSalarySettleList;

// Shipping lines of one order, style, colours and unit price merged, their pieces and prices
// summed, in the order the groups are first met; a return merges only with returns. The first
// line of a group keeps its other values.
void MergeShippingLines(const CDBQuerySettleFHDataList& lines, CDBQuerySettleFHDataList& merged);

class CDlgSettleRecords : public CTabDialog {
  DECLARE_DYNAMIC(CDlgSettleRecords)

 public:
  enum { IDD = 1107 };
  static constexpr UINT IDC_SETTLE_KIND = 2130;
  static constexpr UINT IDC_SETTLE_RANGE = 1610;
  static constexpr UINT IDC_SETTLE_QUERY = 3930;
  static constexpr UINT IDC_SETTLE_DELETE = 4019;
  static constexpr UINT IDC_SETTLE_PRINT = 1611;
  static constexpr UINT IDC_SETTLE_PREVIEW = 2360;
  static constexpr UINT IDC_SETTLE_MODE_LABEL = 4485;
  static constexpr UINT IDC_SETTLE_MODE = 2131;
  static constexpr UINT IDC_SETTLE_ADD_ITEM = 4120;
  static constexpr UINT IDC_SETTLE_REMOVE_ITEM = 4238;
  static constexpr UINT IDC_SETTLE_TABS = 2207;
  static constexpr UINT ID_SETTLE_CHANGE_AMOUNT = 2258;
  static constexpr UINT IDR_SETTLE_CONTEXT_MENU = 1331;

  explicit CDlgSettleRecords(CWnd* pParent = nullptr);
  ~CDlgSettleRecords() override;

  // The statements of the kind in the range.
  void RefreshStatementList();
  void LoadPieceRateDetails();
  void SetupDetailGrid(BOOL reloadStyles);
  void KeepDetailGridLayout();
  void ShowModeControls();
  void PrintStatements(BOOL preview);
  // The picked statements' ids joined by ",": the checked rows (or the selected one), else every
  // listed statement; ids that are not whole numbers are left out.
  CString PickedStatementIds() const;

  int m_nKind = 0;  // 0 piece-rate, 1 shipping, 2 material
  int m_nMode = 0;  // piece-rate statistics mode 0..2
  std::unique_ptr<CDlgBCGGrid> m_pStatementGrid;
  std::unique_ptr<CDlgBCGGrid> m_pDetailGrid;
  std::unique_ptr<CDlgBCGGrid> m_pItemGrid;
  CBtnTimeDrop m_btnRange;
  CBCGPComboBox m_comboKind;
  CBCGPComboBox m_comboMode;
  CMyTabCtrl m_tabs;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnQuery();
  afx_msg void OnDelete();
  afx_msg void OnPrint();
  afx_msg void OnPreview();
  afx_msg void OnKindChanged();
  afx_msg void OnModeChanged();
  afx_msg void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAddItem();
  afx_msg LRESULT OnGridClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRightClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenParam(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();

 private:
  struct Details;

  StatementKind Kind() const;
  // The request of the statements of the kind in the range (on any thread), made on the UI thread.
  std::function<bool()> ListRequest(CDBSalarySettleList& statements, BOOL& listed);
  // The statements' rows, made and shown.
  void ShowStatements(const CDBSalarySettleList& statements, BOOL listed);
  // The statements of the kind in the range, then the items and the details of them all, asked
  // while the statements are shown; `meanwhile` runs while the statements are asked.
  void ListWithDetails(const std::function<void()>& meanwhile = {});
  // The items and the details of the picked statements, their requests sent side by side.
  void LoadItemsAndDetails();
  void ShowDetails(Details& details);
  void ShowItems(const CDBSalaryItemList& items, BOOL answered);
  void ShowPieceRateLines(CDBQuerySettleData2List& lines);
  void ShowShippingLines(const CDBQuerySettleFHDataList& lines);
  void ShowNoDetails();
  void QueryAll();
  void EmptyDetailsAndItems();
  void LayoutRightPane();
  std::unique_ptr<CDlgBCGGrid> MakePanel(const char16_t* caption);
  void MakeGrids();
  tag_GridCtrl_TableAtrri& DetailAttr();

  CBCGPButton m_btnAdd;
  CBCGPButton m_btnRemove;
  CBCGPStatic m_labelMode;
  GridTableMap m_statementRows;
  GridTableMap m_detailRows;
  GridTableMap m_itemRows;
  // The details the grids were last made from (their texts moved into the rows): dropped while
  // the next ones are asked, not while the page waits for its rows.
  std::unique_ptr<Details> m_shownDetails;
  tag_GridCtrl_TableAtrri m_detailAttrs[5];
};
