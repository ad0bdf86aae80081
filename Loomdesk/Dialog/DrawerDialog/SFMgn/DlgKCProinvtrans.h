// 库存调拨 (function 239, dialog 1323): one transfer document at a time. Its code comes from the
// service; its lines are stock rows chosen by style in the lookup (选择色组) with the pieces to
// move and a target warehouse; 保存 stores it, 确认调拨 stores and books it, 取消 cancels it.
#pragma once

#include <memory>

#include "DBProinvtrans.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

// The page's own message, posted to itself after a style was typed.
inline constexpr UINT UM_OPEN_STOCK_LOOKUP = 5413;

class CDlgKCProinvtrans : public CGridPage {
  DECLARE_DYNAMIC(CDlgKCProinvtrans)

 public:
  static constexpr UINT IDD = 1323;
  static constexpr UINT IDC_TRANSFER_CODE_LABEL = 3557;
  static constexpr UINT IDC_TRANSFER_CODE = 2715;
  static constexpr UINT IDC_TRANSFER_MEMO_LABEL = 3558;
  static constexpr UINT IDC_TRANSFER_MEMO = 1410;
  static constexpr UINT IDC_TRANSFER_HANDLER_LABEL = 4314;
  static constexpr UINT IDC_TRANSFER_HANDLER = 4701;
  static constexpr UINT IDC_TRANSFER_ADD_ROW = 5;
  static constexpr UINT IDC_TRANSFER_DELETE_ROW = 1614;
  static constexpr UINT IDC_TRANSFER_SAVE = 7;
  static constexpr UINT IDC_TRANSFER_CONFIRM = 1613;
  static constexpr UINT IDC_TRANSFER_CANCEL = 8;

  explicit CDlgKCProinvtrans(CWnd* pParent = nullptr);
  ~CDlgKCProinvtrans() override;

  CDlgBCGGrid* GetGridPanel() const { return m_pGridPanel.get(); }
  const CDBProinvtransRecord& Header() const { return m_header; }
  const CString& PendingStyle() const { return m_strPendingStyle; }
  // The style pop-up's candidates: one row per style and colours with the summed pieces.
  int GetStyleCandidates(GridTableMap& rows);
  // The rows of the lookup merged in (as after a lookup that ended with IDOK).
  void MergeLookupRows(const GridTableMap& chosen);

  afx_msg void OnAddRow();
  afx_msg void OnDeleteRow();
  afx_msg void OnSave();
  afx_msg void OnConfirm();
  afx_msg void OnCancelTransfer();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenStockLookup(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopupPicked(WPARAM wParam, LPARAM lParam);

 private:
  void RequestNewCode();
  void CreateGrid();
  void LoadStoredLines();
  void AddBlankRows();
  // The rows' lines checked into `lines`; FALSE (with the tip or message shown) when refused.
  BOOL CollectLines(CDBProinvtransRecordsList& lines);
  // The header's memo and handler from the edits.
  void TakeEdits();
  void ResetForNewTransfer();
  void ShowRows(const GridTableMap& rows);
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  CString m_strPendingStyle;
  CDBProinvtransRecord m_header;
};
