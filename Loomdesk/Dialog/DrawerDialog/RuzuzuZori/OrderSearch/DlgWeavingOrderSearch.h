// The processing-order search page (加工单查询, function 41): the factory's orders a page at a
// time in the grid panel, narrowed by a search text, a date range, the filter bar, a show
// option, a sort and a date kind; the warning-rule query of the order check; and the state
// commands (audit, void, urgency, lock, finish) that re-run the query.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BtnTimeDrop.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavFileInfo.h"
#include "DlgWeaveOrderCheck.h"
#include "FileDownloadRecord.h"
#include "GridPage.h"
#include "Hyperlink.h"
#include "Menu.h"
#include "OrderLibrary.h"
#include "OrderPictureFetch.h"
#include "PageJumpParams.h"
#include "ResourceTable.h"
#include "SearchEdits.h"
#include "WeavSearchPageInfo.h"

class CDlgBCGGrid;
class CMyVirtualWeaveOrderSearchGridCtrl;
struct BCGPGRID_DISPINFO;

// Messages of the page beyond the grid panel's.
inline constexpr UINT UM_DEFERRED_REFRESH = 0x1469;  // wParam 1 sort changed, 2 date kind changed
inline constexpr UINT UM_GRID_FIELDS_CHANGED = 0x148E;
inline constexpr UINT UM_PAGE_JUMP = UM_PAGE_OPEN_PARAM;
inline constexpr UINT UM_PICTURES_FETCHED = WM_APP + 149;  // the download worker has records waiting

// Controls of template 967.
inline constexpr UINT IDC_ORDER_SEARCH_EDIT = 3746;
inline constexpr UINT IDC_ORDER_SEARCH_QUERY = 1911;
inline constexpr UINT IDC_ORDER_SEARCH_DATE = 2552;
inline constexpr UINT IDC_ORDER_SEARCH_MORE = 4080;
inline constexpr UINT IDC_ORDER_SEARCH_PREV = 2306;
inline constexpr UINT IDC_ORDER_SEARCH_NEXT = 2307;
inline constexpr UINT IDC_ORDER_SEARCH_PAGE = 2305;
inline constexpr UINT IDC_ORDER_SEARCH_HELP = 3919;
inline constexpr UINT IDC_ORDER_SEARCH_CHART = 3934;
inline constexpr UINT IDC_ORDER_SEARCH_TEMPLATE = 4443;
inline constexpr UINT IDC_ORDER_SEARCH_NEW = 3935;
inline constexpr UINT IDC_ORDER_SEARCH_PRINT = 3932;
inline constexpr UINT IDC_ORDER_SEARCH_PREVIEW = 10;
inline constexpr UINT IDC_ORDER_SEARCH_VOID = 1614;
inline constexpr UINT IDC_ORDER_SEARCH_MATERIAL = 4054;
inline constexpr UINT IDC_ORDER_SEARCH_AUDIT = 3933;
inline constexpr UINT IDC_ORDER_SEARCH_IMPORT = 1116;

// Menu 968's commands are declared with the menu in the resource table.

// The saved settings of the page.
inline constexpr char16_t kOrderSearchSection[] = u"CDlgWeavingOrderSearch";
CString OrderSearchIniPath();

// Cards: the number of orders a page of cards shows, and the order of a card cell (-1 past the
// end of `count` orders).
int CardPageSize(int clientHeight, int rowHeight, int perRow);
int CardOrderIndex(int row, int column, int perRow, int count);

class CDlgWeaveOrderCheck;
class CBarCodeMgnProgressDlg;

// The print progress box of the order search's 打印, null when none is open.
extern std::unique_ptr<CBarCodeMgnProgressDlg> g_pOrderPrintProgressDlg;

// The "'A','B'" filter of the process backlog from order numbers (empty for none).
CString QuotedOrderList(const std::vector<CString>& orders);

class CDlgWeavingOrderSearch : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgWeavingOrderSearch)

 public:
  static constexpr UINT IDD = 967;

  explicit CDlgWeavingOrderSearch(CWnd* pParent = nullptr, BOOL bRestricted = FALSE);
  ~CDlgWeavingOrderSearch() override;

  // False when nothing was shown: the service failed or the sort was refused.
  bool QueryOrders(int nPage);
  void QueryPage(int page) override { QueryOrders(page); }
  void QueryOrderCheck(int nPage);
  void BuildPageInfo(CWeavSearchPageInfo& info);
  BOOL GetContextRowOrder(CString& order);

  CMyVirtualWeaveOrderSearchGridCtrl* GetCardGrid() const { return m_pCardGrid.get(); }
  CDlgWeaveOrderCheck* GetOrderCheck() const { return m_pOrderCheck.get(); }
  BOOL IsCardMode() const { return m_bCardMode; }
  // The table style the list shows (the lite style in lite mode).
  CString TableKey() const;
  // The copies of the current page's orders that the cards show, in display order.
  int CardOrderCount() const { return static_cast<int>(m_cardOrders.size()); }
  const CDBViewWeavingOrderList& Orders() const { return m_orders; }
  int CurrentPage() const { return m_paging.nCurPage; }
  int PageCount() const { return m_paging.nPageCount; }
  int RecordCount() const { return m_paging.nRecordCount; }
  int SortOrder() const { return m_nSortOrder; }
  int ShowOption() const { return m_nShowOption; }
  int DateKind() const { return m_nDateKind; }
  BOOL IsCheckMode() const { return !m_strCheckFilter.IsEmpty(); }
  // Pictures of the last query still being fetched.
  int PendingDownloads() const { return m_nPendingDownloads; }
  // Ends the picture download of the last query (after the file in hand) and waits for it.
  void WaitForDownloads();

  // ---- printing ----
  void LoadPrintTemplates();
  static CString PrintTemplateFolder();
  // The full path of the chosen template; empty when none is chosen.
  CString SelectedPrintTemplate();
  void ShowPrintProgress(int nCount);
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();
  // ---- context menus, jumps and windows ----
  // Menu 968's first sub-menu as the list (or card) shows it for the order's states, the rights
  // and the mode; the caller owns the menu.
  BOOL BuildContextMenu(CMenu& menu, const CDBViewWeavingOrderData* order, BOOL bCard, int needAudit);
  const CDBViewWeavingOrderData* GetCardRecordAt(int index) const;
  // The record of the card last clicked in the card view; null without one.
  const CDBViewWeavingOrderData* ClickedCard() const;
  // 完结 of the orders after the finish-date dialog, 取消完结 of one order; TRUE when the service
  // took it (the tip shown and the query run again from page 1).
  BOOL FinishOrders(const std::vector<long long>& ids);
  BOOL UnfinishOrder(long long id);
  CString GetClickedCardWeaveOrder() const;
  afx_msg LRESULT OnGridRButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCardGridRButtonDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCardGridDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnOrderDetail();
  afx_msg void OnOpenTicketPage();
  afx_msg void OnOpenMaterialPage();
  afx_msg void OnProgressChart();
  afx_msg void OnProgressDetails();
  afx_msg void OnOpenOrderSchedulePage();
  afx_msg void OnBatchSend();
  afx_msg void OnBatchReceive();
  afx_msg void OnBatchShip();
  afx_msg void OnBatchStockIn();
  afx_msg void OnBatchStockOut();
  afx_msg void OnCopyOrder();
  afx_msg void OnCopyOrderNumber();
  afx_msg void OnNewOrder();
  afx_msg void OnMaterialPreparation();
  afx_msg void OnProcessBacklog();
  // The checked rows' order numbers in row order (the selected row's without check boxes).
  std::vector<CString> CheckedOrders();
  // 生产进度明细's order numbers ("," joined) and style number.
  std::pair<CString, CString> ProgressDetailsTexts();
  // 工序待产表's order filter: the checked rows' numbers quoted, empty without check boxes.
  CString ProcessBacklogFilter();

  CMsgSearchEditCtrlEx m_editSearch;
  CBtnTimeDrop m_btnDate;
  CHyperlink m_linkHelp;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnQuery();
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg void OnMore();
  afx_msg void OnShowOption(UINT nID);
  afx_msg void OnSortOrder(UINT nID);
  afx_msg void OnDateKind(UINT nID);
  afx_msg void OnCardMode();
  afx_msg void OnCardDisplaySettings();
  afx_msg void OnOrderCheckRules();
  afx_msg void OnOrderCheck();
  afx_msg void OnOrderUncheck();
  afx_msg void OnOrderInvalid();
  afx_msg void OnOrderUninvalid();
  afx_msg void OnOrderUrgent();
  afx_msg void OnOrderUnurgent();
  afx_msg void OnOrderLock();
  afx_msg void OnOrderUnlock();
  afx_msg void OnOrderFinish();
  afx_msg void OnOrderUnfinish();
  afx_msg void OnInvalidCheckedOrders();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageJump(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeferredRefresh(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderCheckFilter(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderCheckAll(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridFieldsChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPicturesFetched(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  struct BatchCommand;
  void InitGrid();
  void InitCardGrid();
  void FillCardGrid();
  void ApplyCardMode();
  void PlaceCardGrid();
  void Layout() override { PlaceCardGrid(); }
  static BOOL GetCardCellRecord(BCGPGRID_DISPINFO* pdi, LPARAM lParam);
  void ApplyServerFieldSettings();
  void RestoreSettings();
  void SaveSettings();
  void CheckMenuItems();
  void UpdatePaging();
  void ApplyJump(const tagOrderSearchJump& jump, BOOL bInitial);
  void StartPictureDownload();
  // The current order of the one-order commands: its id text ("" when none is selected).
  BOOL CurrentOrderId(CString& id);
  void RunBatchCommand(const BatchCommand& command);
  // The checked rows' indexes (the selected row when the grid shows no check boxes).
  std::vector<int> CheckedRows();
  CString RowCell(int row, const CString& field);
  // The current order of the one-order commands (the clicked card or the selected row).
  CString CurrentWeaveOrder();
  const CDBViewWeavingOrderData* OrderOfId(long long id) const;
  void OpenBatchPage(int nFunctionId);
  // The order detail window on the order in a mode (0 open, 1 copy, 2 new); IDOK when it ended so.
  int RunOrderDetail(const CString& order, int nMode, BOOL* pFieldsChanged = nullptr);
  void RequeryBehindLoading();

  BOOL m_bRestricted = FALSE;
  std::unique_ptr<CMyVirtualWeaveOrderSearchGridCtrl> m_pCardGrid;
  std::unique_ptr<CDlgWeaveOrderCheck> m_pOrderCheck;  // 加工单检查, made on first use
  CDBViewWeavingOrderList m_orders;
  // Copies of the current page's orders for the cards, in display order.
  std::vector<std::unique_ptr<CDBViewWeavingOrderData>> m_cardOrders;
  CDBWeav_FileInfo_VList m_mainPictures;
  std::atomic<int> m_nPendingDownloads{0};
  // What the worker fetched, taken by the UI thread on UM_PICTURES_FETCHED.
  COrderPictureFetch m_pictureFetch;
  CMenu m_menuMore;
  int m_nSortOrder = -1;
  int m_nDateKind = 0;
  int m_nShowOption = 0;
  BOOL m_bCardMode = FALSE;
  BOOL m_bSplit = TRUE;
  CString m_strCheckFilter;
  int m_nCheckAll = 0;
  CString m_strJumpOrder;
  // The templates of the drop-down's items, with their folders.
  std::vector<CString> m_printTemplates;
  CString m_strJumpText;
  int m_nContextRow = 0;
};
