// The scan pane of the batch stock page (template 1173): the barcode edit, the three option
// boxes, the tickets scanned into the document (newest on top, a delete button in each row, a
// totals footer) and, under a movable splitter, the scanned pieces per processing order. The
// pane books nothing itself: scans and deletions go to the page through callbacks, and the page
// hands its scan records back.
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "DBWeavingOrderRd.h"
#include "MultiForStockLogic.h"
#include "MultiForStockScan.h"
#include "ScanTicketPane.h"

enum StockScanControl : UINT {
  IDC_STOCK_SCAN_EDIT = IDC_BARCODE_EDIT,
  IDC_STOCK_SCAN_AS_PACKAGE = IDC_BARCODE_AS_PACKAGE,
  IDC_STOCK_SCAN_WEIGHT = IDC_BARCODE_SCAN_WEIGHT,
  IDC_STOCK_SCAN_CUR_ORDER = IDC_BARCODE_CURRENT_ONLY,
};

class CDlgMultiForStockBarCode : public CScanTicketPane, public CMultiForStockLogic {
  DECLARE_DYNAMIC(CDlgMultiForStockBarCode)

 public:
  explicit CDlgMultiForStockBarCode(CWnd* pParent = nullptr);
  ~CDlgMultiForStockBarCode() override;

  // A whole scan: dropped (logged) while the order panel edits in place, else to the page.
  void OnScanInput(const CString& text) override;

  // Before the window exists: the order panel takes its table key from the kind.
  void SetKind(int kind) { m_nKind = kind; }
  int Kind() const { return m_nKind; }
  // The states of 4457, 4458 and 4493; put into the boxes once they exist.
  void SetChecks(BOOL asPackage, BOOL scanWeight, BOOL curOrder);
  BOOL IsChecked(UINT id) const;
  // The window the pane's box clicks are reported to (as WM_COMMAND with the box's id).
  void SetReportWindow(CWnd* wnd) { m_pReport = wnd; }

  // One ticket row on top; the footer recounted when asked.
  void AddTicketRow(const ScannedTicket& ticket, BOOL updateTotals = TRUE);
  // The row of the code (any case) taken out, the footer recounted.
  void RemoveTicketRow(const CString& code);
  // Every row gone; the footer shows 0 and 0.00.
  void ClearScanList();
  // Copies of the page's scan records and order in work; the order panel rebuilt, one row per
  // order in the order of its first ticket.
  void SetScanData(const ScanRecords& records, const CDBWeavingOrderRd& order);
  const std::map<CString, OrderScanCounters>& OrderCounters() const { return m_counters; }
  int ScannedTotal() const { return m_nScannedTotal; }

  // The scanned text with the page's two flags.
  std::function<void(const CString& text, int, int)> m_fnOnScan;
  // A row's delete button: its document line id and ticket code. The page removes the row once
  // the service deleted the line.
  std::function<void(int lineId, const CString& code)> m_fnOnDelete;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  const CTableKey* OrderPanelKey() const override;
  void OnDeleteTicket(const ScanTicketRow& row) override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnCheckBox(UINT id);

 private:
  void ApplyChecks();
  // "当前加工单" ticked lists every recorded ticket (the highest code on top); unticked empties.
  void RebuildFromRecords();

  int m_nKind = 0;
  BOOL m_checks[3] = {FALSE, FALSE, TRUE};
  CWnd* m_pReport = nullptr;  // not owned
  std::vector<std::pair<CString, CString>> m_codeOrders;
  std::map<CString, OrderScanCounters> m_counters;
  std::map<CString, ScannedTicket> m_tickets;
  std::map<CString, CString> m_styles;
  CString m_strCurOrder, m_strCurStyle, m_strCurCustomer;
  int m_nScannedTotal = 0;
};
