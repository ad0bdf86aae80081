// The shape of the scan lists (template 1173): a code edit and option boxes on top, the tickets
// scanned (newest on top, a delete button in each row, a footer with the pieces and weight), and
// under a movable split bar one row per order. The pane books nothing: the page that owns it
// decides what a scan or a deletion does and hands its rows back.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BCGPToolBarImages.h"
#include "BarCodeGridCtrl.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "SplitBarDrag.h"
#include "TableKeys.h"

enum ScanTicketPaneControl : UINT {
  IDC_BARCODE_EDIT = 2971,
  IDC_BARCODE_AS_PACKAGE = 4457,
  IDC_BARCODE_SCAN_WEIGHT = 4458,
  IDC_BARCODE_CURRENT_ONLY = 4493,
  IDC_BARCODE_PRINT_LABELS = 4494,
  IDC_BARCODE_GRID_FRAME = 3505,
  IDC_BARCODE_ORDERS_FRAME = 4490,
  IDC_BARCODE_GRID = 3782,
};

// Template 1173 of the ticket lists: the code edit, four check boxes and the two placeholders.
void RegisterTicketListTemplate();
// The child's rectangle in its parent's client coordinates (empty without such a child).
CRect ChildRect(const CWnd& parent, UINT id);
// The orders of a list of (code, order), each once, in the order of its first code.
std::vector<CString> OrdersInScanOrder(const std::vector<std::pair<CString, CString>>& codeOrders);

// One ticket row as shown.
struct ScanTicketRow {
  CString code, colour, colourName, size;
  int pieces = 0;
  double weight = 0.0;
  int lineId = -1;  // the document line the scan made, where the page books lines
};

// One row of the order panel.
struct ScanOrderRow {
  CString order, style, customer;
  int scanned = 0, total = 0, unsent = 0;
  double weight = 0.0;
};

// What tells one page's pane from the other's.
struct ScanPaneShape {
  bool lineIdColumn = false;   // a column "ID" with each row's document line
  bool footerCaption = false;  // the row header wide enough for the footer's "合计"
  bool fitSavedBar = false;    // a saved bar position brought into the drag range before the layout
  int orderPanelTrim = 0;      // pixels left free below the order panel
  bool sizeCursor = false;     // the north-south cursor over the bar
};

class CScanTicketPane : public CGridPage {
  DECLARE_DYNAMIC(CScanTicketPane)

 public:
  static constexpr UINT IDD = 1173;
  static constexpr int kColumnPieces = 4;
  static constexpr int kColumnWeight = 5;
  static constexpr int kColumnDelete = 6;
  static constexpr int kColumnLineId = 7;

  CScanTicketPane(const ScanPaneShape& shape, CWnd* pParent);
  ~CScanTicketPane() override;

  // The least bar position and the least height of the order panel.
  void SetMinPaneHeights(int barTop, int orderPanel) {
    m_leastBarTop = barTop;
    m_leastOrderHeight = orderPanel;
  }
  // Pixels from the client top to the bar's top (0: never placed).
  void SetBarTopPixels(int pixels) { m_barTop = pixels; }
  int BarTopPixels() const { return m_barTop; }
  const CRect& SplitRect() const { return m_split.Band(); }

  // The rows as shown, top first.
  const std::vector<ScanTicketRow>& TicketRows() const { return m_rows; }
  // The footer of the pieces ("%d") and weight ("%.2f") columns.
  CString FooterText(int column) const;
  CBarCodeGridCtrl& TicketGrid() { return m_ticketGrid; }
  CDlgBCGGrid* OrderPanel() const { return m_orderPanel.get(); }

  std::function<void()> m_fnOnClose;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg void OnDeleteRow();

  // The key of the order panel's stored layout; nullptr: none.
  virtual const CTableKey* OrderPanelKey() const = 0;
  // A row's delete button was pressed; the row stays until the page removes it.
  virtual void OnDeleteTicket(const ScanTicketRow& row) = 0;

  // TRUE (and logged) while the order panel edits in place: a scan is dropped then.
  BOOL DropWhileOrderPanelEdits(const CString& text) const;
  // The row put on top of the list (the rows below stay as shown), nothing selected and the top
  // in view; with `recount` the footer shows the new totals.
  void InsertTopRow(ScanTicketRow row, BOOL recount);
  // The rows replaced, shown and summed.
  void ReplaceRows(std::vector<ScanTicketRow> rows);
  // The rows that match taken out of the list and its totals (shown once ShowRows and
  // RecountFooter run); how many.
  size_t RemoveRowsIf(const std::function<bool(const ScanTicketRow&)>& match);
  void ShowRows();
  void RecountFooter();
  void ShowOrderRows(const std::vector<ScanOrderRow>& orders);
  void Layout() override;

 private:
  ScanPaneShape m_shape;
  CBarCodeGridCtrl m_ticketGrid;
  std::unique_ptr<CDlgBCGGrid> m_orderPanel;
  // The delete cells' picture (empty without the installed file).
  CImageList m_deleteIcon;
  CSplitBarDrag m_split;
  HCURSOR m_hCursorNS = nullptr;
  std::vector<ScanTicketRow> m_rows;  // top first
  // The rows' totals: the pieces and the weight in whole 0.0001 kg (a thousand tickets add up
  // without drift).
  int m_totalPieces = 0;
  long long m_totalWeightUnits = 0;
  void AddToTotals(const ScanTicketRow& row, int sign);
  void SumTotals();
  // The row's cells as the list shows them.
  std::vector<CString> CellsOf(const ScanTicketRow& ticket) const;
  int m_barTop = 0;
  int m_leastBarTop = 230;
  int m_leastOrderHeight = 230;
};
