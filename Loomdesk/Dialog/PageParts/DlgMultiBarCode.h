// The ticket list of the multi-order page: a code edit the scanner types into,
// four check boxes mirroring page settings, one row per ticket entered (newest
// on top) with footer sums, and below a split bar one row per order with its
// totals. It does no business work: codes and deletions go to the page through
// callbacks, and the page pushes its data back.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "MultiForChild.h"
#include "MultiLogic.h"
#include "ScanTicketPane.h"
#include "TableKeys.h"

// Posted by the list to itself: select the code edit's text.
inline constexpr UINT UM_SELECT_SCAN_TEXT = 5415;

inline constexpr CTableKey kMultiBarCodeOrdersKey = tablekey::XML_MultiBarCode_Weav;

class CDlgMultiBarCode : public CScanTicketPane, public CMultiLogic {
  DECLARE_DYNAMIC(CDlgMultiBarCode)

 public:
  explicit CDlgMultiBarCode(CWnd* pParent = nullptr);
  ~CDlgMultiBarCode() override;

  void OnScanText(const CString& text) override;

  void SetMode(int mode);
  void SetAsPackage(BOOL value, BOOL updateControl) {
    SetCheckState(m_bAsPackage, IDC_BARCODE_AS_PACKAGE, value, updateControl);
  }
  void SetScanWeight(BOOL value, BOOL updateControl) {
    SetCheckState(m_bScanWeight, IDC_BARCODE_SCAN_WEIGHT, value, updateControl);
  }
  void SetShowCurRecord(BOOL value, BOOL updateControl) {
    SetCheckState(m_bShowCurRecord, IDC_BARCODE_CURRENT_ONLY, value, updateControl);
  }
  void SetPrintProduct(BOOL value, BOOL updateControl) {
    SetCheckState(m_bPrintProduct, IDC_BARCODE_PRINT_LABELS, value, updateControl);
  }
  void ClearCodeEdit();
  void AddTicketRow(const CString& code, const CString& mainColour, const CString& mainColourName, const CString& size,
                    int pieces, double weight, BOOL recount);
  void RemoveTicketRow(const CString& code);
  void ClearTicketRows();
  void RebuildTicketRows();
  int CountPieces(const CString& order, const CString& colour, const CString& colourName, const CString& size) const;
  void SetData(const std::vector<std::pair<CString, CString>>& scanList,
               const std::map<CString, OrderScanTotals>& scanTotals, const TicketMap& currentTickets,
               const std::map<CString, OrderInputData>& orderInputs, const CDBWeavingOrderRd& header);
  void ShowOrder(const CString& order, const std::map<CString, OrderInputData>& orderInputs,
                 const std::vector<std::pair<CString, CString>>& scanList,
                 const std::map<CString, OrderScanTotals>& scanTotals, const CDBWeavingOrderRd& header);
  void SetOwnerPage(CWnd* page) { m_pOwnerPage = page; }

  BOOL AsPackage() const { return m_bAsPackage; }
  BOOL ScanWeight() const { return m_bScanWeight; }
  BOOL ShowCurRecord() const { return m_bShowCurRecord; }
  BOOL PrintProduct() const { return m_bPrintProduct; }
  const CString& CurrentOrder() const { return m_currentOrder; }

  std::function<void(const CString&)> deleteCallback;
  std::function<void(const CString&)> scanCallback;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  const CTableKey* OrderPanelKey() const override { return &kMultiBarCodeOrdersKey; }
  void OnDeleteTicket(const ScanTicketRow& row) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnCheckBox(UINT id);
  afx_msg LRESULT OnSelectScanText(WPARAM wParam, LPARAM lParam);

 private:
  void SetCheckState(BOOL& member, UINT id, BOOL value, BOOL updateControl);
  // Hands the edit's text over and empties the edit; FALSE when it was empty.
  BOOL HandOverEditText();

  int m_nMode = 0;
  BOOL m_bAsPackage = FALSE;
  BOOL m_bScanWeight = FALSE;
  BOOL m_bShowCurRecord = TRUE;
  BOOL m_bPrintProduct = FALSE;
  CString m_currentOrder;
  CWnd* m_pOwnerPage = nullptr;  // not owned
  // What the list shows of the page's orders: each order's style and customer and its tickets'
  // rows by code (taken on every scan, so no more than the rows and the order panel read).
  using RowsByCode = std::map<CString, ScanTicketRow>;
  struct ListedOrder {
    CString style, customer;
    RowsByCode tickets;
  };
  static RowsByCode RowsOf(const TicketMap& tickets);
  // Whether the rows are those RowsOf makes of the tickets.
  static bool RowsMatch(const RowsByCode& rows, const TicketMap& tickets);
  void KeepOrders(const std::map<CString, OrderInputData>& orderInputs);
  void KeepHeader(const CDBWeavingOrderRd& header);
  RowsByCode m_currentTickets;
  std::vector<std::pair<CString, CString>> m_scanList;
  std::map<CString, OrderScanTotals> m_scanTotals;
  std::map<CString, ListedOrder> m_orders;
  CString m_headerOrder, m_headerStyle, m_headerCustomer;
};
