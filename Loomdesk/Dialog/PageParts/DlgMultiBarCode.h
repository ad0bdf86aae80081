// The ticket list of the multi-order page: a code edit the scanner types into,
// four check boxes mirroring page settings, one row per ticket entered (newest
// on top) with footer sums, and below a split bar one row per order with its
// totals. It does no business work: codes and deletions go to the page through
// callbacks, and the page pushes its data back.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BCGPToolBarImages.h"
#include "BarCodeGridCtrl.h"
#include "DlgBCGGrid.h"
#include "MultiForChild.h"
#include "MultiLogic.h"
#include "SplitBarDrag.h"
#include "TabDialog.h"
#include "TableKeys.h"

// Posted by the list to itself: select the code edit's text.
inline constexpr UINT UM_SELECT_SCAN_TEXT = 5415;

enum MultiBarCodeControl : UINT {
  IDC_BARCODE_EDIT = 2971,
  IDC_BARCODE_AS_PACKAGE = 4457,
  IDC_BARCODE_SCAN_WEIGHT = 4458,
  IDC_BARCODE_CURRENT_ONLY = 4493,
  IDC_BARCODE_PRINT_LABELS = 4494,
  IDC_BARCODE_GRID_FRAME = 3505,
  IDC_BARCODE_ORDERS_FRAME = 4490,
  IDC_BARCODE_GRID = 3782,
};

inline constexpr CTableKey kMultiBarCodeOrdersKey = tablekey::XML_MultiBarCode_Weav;

// Template 1173 of the ticket lists: the code edit, four check boxes and the two placeholders.
void RegisterTicketListTemplate();
// The child's rectangle in its parent's client coordinates (empty without such a child).
CRect ChildRect(const CWnd& parent, UINT id);

class CDlgMultiBarCode : public CTabDialog, public CMultiLogic {
  DECLARE_DYNAMIC(CDlgMultiBarCode)

 public:
  static constexpr UINT IDD = 1173;
  explicit CDlgMultiBarCode(CWnd* pParent = nullptr);
  ~CDlgMultiBarCode() override;

  void OnScanText(const CString& text) override;

  void SetMinPaneHeights(int barTop, int orderList) {
    m_leastBarTop = barTop;
    m_leastOrderHeight = orderList;
  }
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

  // The ticket rows as shown, top first: code, colour, colour name, size, pieces, weight.
  struct TicketRow {
    CString code, colour, colourName, size;
    int pieces = 0;
    double weight = 0.0;
  };
  const std::vector<TicketRow>& TicketRows() const { return m_rows; }
  CString FooterText(int column) const;
  CBarCodeGridCtrl& TicketGrid() { return m_ticketGrid; }
  CDlgBCGGrid* OrderList() const { return m_orderList.get(); }
  BOOL AsPackage() const { return m_bAsPackage; }
  BOOL ScanWeight() const { return m_bScanWeight; }
  BOOL ShowCurRecord() const { return m_bShowCurRecord; }
  BOOL PrintProduct() const { return m_bPrintProduct; }
  const CString& CurrentOrder() const { return m_currentOrder; }

  int m_nSplitPos = 0;  // pixels from the client top to the bar's top
  std::function<void(const CString&)> deleteCallback;
  std::function<void(const CString&)> scanCallback;
  std::function<void()> closeCallback;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  afx_msg void OnCheckBox(UINT id);
  afx_msg void OnDeleteRow();
  afx_msg LRESULT OnSelectScanText(WPARAM wParam, LPARAM lParam);

 private:
  void SetCheckState(BOOL& member, UINT id, BOOL value, BOOL updateControl);
  void LayoutPanes();
  void ShowRows();
  void RecountFooter();
  // Hands the edit's text over and empties the edit; FALSE when it was empty.
  BOOL HandOverEditText();

  CBarCodeGridCtrl m_ticketGrid;
  // The delete cells' picture (empty without the installed file).
  CImageList m_deleteIcon;
  std::unique_ptr<CDlgBCGGrid> m_orderList;
  std::vector<TicketRow> m_rows;  // top first
  int m_nMode = 0;
  BOOL m_bAsPackage = FALSE;
  BOOL m_bScanWeight = FALSE;
  BOOL m_bShowCurRecord = TRUE;
  BOOL m_bPrintProduct = FALSE;
  CString m_currentOrder;
  CSplitBarDrag m_split;
  CWnd* m_pOwnerPage = nullptr;  // not owned
  TicketMap m_currentTickets;
  std::vector<std::pair<CString, CString>> m_scanList;
  std::map<CString, OrderScanTotals> m_scanTotals;
  std::map<CString, OrderInputData> m_orderInputs;
  CDBWeavingOrderRd m_header;
  int m_leastBarTop = 230;
  int m_leastOrderHeight = 230;
};
