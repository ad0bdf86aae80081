// The home page's order-list tile: three lists of processing orders (near their due date, new,
// not yet scheduled), one grid each with its caption, one shown at a time; from a row the order's
// detail pop-up, the order search on the order or the production progress of the order.
#pragma once

#include <array>
#include <vector>

#include "NavigationChartCtrlBasic.h"

class CBCGPGridCtrl;
class CBCGPGridVisualObject;
class CBCGPTextGaugeImpl;
class CStandardResult;
class CWnd;

inline constexpr UINT ID_ORDERLIST_DETAIL = 30053, ID_ORDERLIST_SEARCH = 30054, ID_ORDERLIST_PROGRESS = 30055,
                      ID_ORDERLIST_NEW = 30056, ID_ORDERLIST_NEAR_DUE = 30057, ID_ORDERLIST_UNSCHEDULED = 30058;
inline constexpr int kOrderListNearDue = 0, kOrderListNew = 1, kOrderListUnscheduled = 2;
inline constexpr int kProgressReportFunction = 48;
inline constexpr COLORREF kOverdueColour = RGB(250, 145, 133);

struct tagOrderListRow {
  CString cWeaveOrder;
  CString cKuanhao;
  CString cCusName;
  int nTotalQuantity = 0;  // list 0: the progress in per cent, cut towards zero
  int overdays = 0;
  CString dJiaohuoDate;
  CString expiredate;  // list 1: the date part of the expected finish
};

struct tagOrderListResult {
  std::vector<tagOrderListRow> rows;
  int nListType = kOrderListNew;
};

namespace orderlist {
// The reply's rows in order (none for a failed reply or data that is no array).
std::vector<tagOrderListRow> ReadRows(CStandardResult* pReply, int nListType);
// The list type of a menu command; -1 for another.
int ListOfCommand(UINT nID);
}  // namespace orderlist

class CWeavGridStatisticsHelp : public CNavigationChartCtrlBasic {
 public:
  CWeavGridStatisticsHelp(int nKind, HWND hOwner, int nPosition, CWnd* pPage);
  ~CWeavGridStatisticsHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void OnChangeVisualManager() override;
  void SetRect(const CBCGPRect& rect) override;
  void RefreshData() override;
  void ShowPointMarkers(BOOL bRedraw) override;
  void HidePointMarkers() override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  void LoadContent(const tagNavigationChartConfig& config) override;
  void SetVisible(BOOL bVisible) override;
  void AddAnchor(CBCGPVisualLayout* pLayout, int nMoveType, int nSizeType, const CPoint& ptMoveRatio,
                 const CPoint& ptSizeRatio) override;
  BOOL OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  BOOL IsOwnObject(const CBCGPBaseVisualObject* pObject) const override;
  void ResetOptions() override;

  int GetListType() const { return m_nTimeType; }
  CBCGPGridVisualObject* GetGridObject(int nListType) const;
  CBCGPGridCtrl* GetGrid(int nListType) const;
  CBCGPTextGaugeImpl* GetCaption(int nListType) const;
  // The grid window of a control id among the three; null for another.
  CBCGPGridCtrl* FindGridById(UINT nID) const;
  // Builds the menu as OnContextMenu shows it; the row items only with bRowItems.
  void BuildMenu(CMenu& menu, BOOL bRowItems) const;

 private:
  void ApplyVisibility();
  void StyleCaptions();
  // The order number of the selected row of the clicked grid; empty when none.
  CString SelectedOrder(CBCGPBaseVisualObject* pObject) const;

  std::array<CBCGPGridVisualObject*, 3> m_grids{};  // owned by the container
  std::array<CBCGPTextGaugeImpl*, 3> m_captions{};  // owned by the container
  CWnd* m_pPage;
};

// Starts the worker of the list for the owner and returns at once.
void StartOrderListRequest(int nListType, int nKind, HWND hOwner);
// The worker: one GET of the list, the result handed to the owner (5240).
void OrderListThread(HWND hOwner, int nKind, int nListType);
// Theme, notifications to the page, header and the list's centred columns, auto-size, a minimum
// row height of twice the row height, row header.
void SetupOrderListGrid(CBCGPGridCtrl* pGrid, CWnd* pPage, int nListType);
// The rows as read-only texts, the quantity "%d" (with "%" for the progress), the due date in
// the overdue colour when highlighting and overdue, the expected finish where a sixth column is.
void FillOrderListGrid(CBCGPGridCtrl* pGrid, const std::vector<tagOrderListRow>& rows, BOOL bHighlightOverdue,
                       BOOL bPercent);
