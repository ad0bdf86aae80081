// The scan pane of the batch stock page (template 1173): its three check boxes and the
// callbacks the page sets. The scan list itself comes with the checking of scans; until then
// the pane shows an empty window that lays out with the page.
#pragma once

#include <functional>
#include <vector>

#include "DBWeavingOrderRd.h"
#include "MultiForStockLogic.h"
#include "MultiForStockScan.h"
#include "TabDialog.h"

enum StockScanControl : UINT {
  IDC_STOCK_SCAN_AS_PACKAGE = 4457,
  IDC_STOCK_SCAN_WEIGHT = 4458,
  IDC_STOCK_SCAN_CUR_ORDER = 4493,
};

class CDlgMultiForStockBarCode : public CTabDialog, public CMultiForStockLogic {
  DECLARE_DYNAMIC(CDlgMultiForStockBarCode)

 public:
  static constexpr UINT IDD = 1173;

  explicit CDlgMultiForStockBarCode(CWnd* pParent = nullptr);
  ~CDlgMultiForStockBarCode() override;

  void OnScanInput(const CString& text) override;

  void SetKind(int kind) { m_nKind = kind; }
  int Kind() const { return m_nKind; }
  void SetBarTopPixels(int pixels) { m_nBarTopPixels = pixels; }
  int BarTopPixels() const { return m_nBarTopPixels; }
  // The states of 4457, 4458 and 4493; put into the boxes once they exist.
  void SetChecks(BOOL asPackage, BOOL scanWeight, BOOL curOrder);
  BOOL IsChecked(UINT id) const;
  // The window the pane's box clicks are reported to (as WM_COMMAND with the box's id).
  void SetReportWindow(CWnd* wnd) { m_pReport = wnd; }

  // The scan list: one row per booked ticket, the newest first.
  void AddTicketRow(const ScannedTicket& ticket);
  // The row of the code (any case) taken out.
  void RemoveTicketRow(const CString& code);
  void ClearScanList() { m_rows.clear(); }
  const std::vector<ScannedTicket>& TicketRows() const { return m_rows; }
  // The page's scan records and current order, for the pane's order counters.
  void SetScanData(const ScanRecords& records, const CDBWeavingOrderRd& order);
  const std::map<CString, OrderScanCounters>& OrderCounters() const { return m_counters; }
  int ScannedTotal() const { return m_nScannedTotal; }

  std::function<void()> m_fnOnClose;
  // The scanned text with the page's two flags.
  std::function<void(const CString& text, int, int)> m_fnOnScan;
  std::function<void(const CString& code)> m_fnOnDelete;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnCheckBox(UINT id);
  afx_msg void OnClose();
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);

 private:
  void ApplyChecks();
  int m_nKind = 0;
  int m_nBarTopPixels = 0;
  BOOL m_checks[3] = {FALSE, FALSE, TRUE};
  CWnd* m_pReport = nullptr;  // not owned
  std::vector<ScannedTicket> m_rows;
  std::map<CString, OrderScanCounters> m_counters;
  int m_nScannedTotal = 0;
  CString m_strCurOrder;
};
