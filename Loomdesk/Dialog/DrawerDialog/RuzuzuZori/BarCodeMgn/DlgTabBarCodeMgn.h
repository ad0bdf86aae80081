// The bundle-ticket page (牌仔管理, function 42): one processing order at a time, its tickets
// a page at a time in the grid panel with the display filter, the main-colour filter, the
// filter bar, sorting and sums, and the package summary; generation and regeneration,
// assignment (by dialog and in the assignment cell), remarks, merging, splitting, deleting,
// copying a code and the garment-label detail.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "BCGPMenuButton.h"
#include "ColorControls.h"
#include "Controls.h"
#include "DBBarCodeRd.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "EditMyPop.h"
#include "GridPage.h"
#include "Hyperlink.h"
#include "Menu.h"
#include "TicketDataSet.h"

class CDBFactoryListData;
class CDlgStaffWorkStatitics;
class CDBViewWeavingOrderList;
class CDBProset_WeavList;
class CDBWeavingOrderDetailList;
class CDBWeavSizeList;

// Controls of template 970.
inline constexpr UINT IDC_TICKET_GENERATE = 3934;
inline constexpr UINT IDC_TICKET_PRINT = 2040;
inline constexpr UINT IDC_TICKET_PREVIEW = 3942;
inline constexpr UINT IDC_TICKET_ASSIGN = 3948;
inline constexpr UINT IDC_TICKET_MORE = 4080;
inline constexpr UINT IDC_TICKET_LABEL_PRINT = 3627;
inline constexpr UINT IDC_TICKET_LABEL_PREVIEW = 3945;
inline constexpr UINT IDC_TICKET_LABEL_CAPTION = 3197;
inline constexpr UINT IDC_TICKET_LABEL_TEMPLATE = 3595;
inline constexpr UINT IDC_TICKET_FILTER = 4066;
inline constexpr UINT IDC_TICKET_SUMMARY = 1192;
inline constexpr UINT IDC_TICKET_HELP = 3919;
inline constexpr UINT IDC_TICKET_ORDER_CAPTION = 3959;
inline constexpr UINT IDC_TICKET_ORDER = 3960;
inline constexpr UINT IDC_TICKET_COLOUR_CAPTION = 4021;
inline constexpr UINT IDC_TICKET_MAIN_COLOUR = 4067;
inline constexpr UINT IDC_TICKET_SCHEDULE_PRINT = 4541;
inline constexpr UINT IDC_TICKET_BATCH_CAPTION = 3961;
inline constexpr UINT IDC_TICKET_BATCH = 3962;
inline constexpr UINT IDC_TICKET_STYLE_CAPTION = 3914;
inline constexpr UINT IDC_TICKET_STYLE = 3963;
inline constexpr UINT IDC_TICKET_CUSTOMER_CAPTION = 3964;
inline constexpr UINT IDC_TICKET_CUSTOMER = 3965;
inline constexpr UINT IDC_TICKET_QUANTITY_CAPTION = 3966;
inline constexpr UINT IDC_TICKET_QUANTITY = 3967;
inline constexpr UINT IDC_TICKET_SINGLE_CODE = 3941;
inline constexpr UINT IDC_TICKET_REGENERATE_BUTTON = 3947;
inline constexpr UINT IDC_TICKET_SPARE_VALUE = 3957;

// Menu 999 (更多功能), menu 973 (the grid's context menu) and the commands of both.
inline constexpr UINT IDR_TICKET_MORE = 999;
inline constexpr UINT IDR_TICKET_CONTEXT = 973;
inline constexpr UINT ID_TICKET_REISSUE_LABELS = 33460;
inline constexpr UINT ID_TICKET_REISSUE_TICKETS = 33495;
inline constexpr UINT ID_TICKET_REFRESH = 33301;
inline constexpr UINT ID_TICKET_DELETE = 33334;
inline constexpr UINT ID_TICKET_MENU_PREVIEW = 33282;
inline constexpr UINT ID_TICKET_MENU_LABEL_PREVIEW = 33283;
inline constexpr UINT ID_TICKET_PRINT_BOTH = 33345;
inline constexpr UINT ID_TICKET_REGENERATE = 33443;
inline constexpr UINT ID_TICKET_MERGE = 33465;
inline constexpr UINT ID_TICKET_REMARK = 33500;
inline constexpr UINT ID_TICKET_STAFF_CHART = 33501;
inline constexpr UINT ID_TICKET_CONTEXT_ASSIGN = 32817;
inline constexpr UINT ID_TICKET_COPY_CODE = 32819;
inline constexpr UINT ID_TICKET_SPLIT = 35568;
inline constexpr UINT ID_TICKET_LABEL_DETAIL = 35688;
inline constexpr UINT ID_TICKET_OLD_SPLIT = 3944;
inline constexpr UINT ID_TICKET_DELETE_COMMAND = 3946;
inline constexpr UINT ID_TICKET_REFRESH_COMMAND = 1119;

// Background colours of the ticket rows.
inline constexpr COLORREF kTicketPrintedColour = RGB(133, 192, 151);
inline constexpr COLORREF kTicketAssignedColour = RGB(255, 151, 173);
inline constexpr COLORREF kTicketFinishedColour = RGB(193, 193, 193);

// The display filter of combo 4066: text and the nFlag1 the service applies.
struct TicketDisplayFilter {
  const char16_t* text;
  int flag;
};
inline constexpr TicketDisplayFilter kTicketDisplayFilters[] = {{u"显示全部", 0},         {u"显示未打印(牌仔)", 1},
                                                                {u"显示未打印(烟治)", 5}, {u"显示未完成", 2},
                                                                {u"显示未指派", 3},       {u"显示已完成", 4}};

// What the ticket list is asked with: the grid's filter bar, sort and sums, the main colour and
// the display filter.
struct TicketListFilters {
  std::map<CString, std::pair<BYTE, CString>> filterBar;  // field -> (0 fuzzy / 1 exact, text)
  CString mainColour;                                     // "全部" or empty: none
  CString sortField;                                      // empty: not sorted
  BOOL ascending = TRUE;
  std::map<CString, BYTE> sumTypes;
  int flag1 = 0;
};
// The ticket-list request body of the filters.
CString TicketListBody(const TicketListFilters& filters);
// Page count of `count` records at `rows` a page (at least 1), and the page shown for a page
// asked (1 past the end).
int TicketPageCount(int count, int rows);
int TicketShownPage(int asked, int rows, int count);
// "%d包%d件 补打%d件".
CString TicketSummaryText(int packages, int pieces, int reissued);
// The line of a printed ticket in the deletion's warning list; empty parts left out.
CString PrintedTicketLine(const CString& code, const CString& style, const CString& mainInfo, const CString& matchInfo,
                          const CString& size);

// The option list of the assignment cells: an empty entry, then the staff's names in id order.
std::shared_ptr<std::vector<CString>> AssignOptionList(const std::map<CString, CString>& assignable);
// The backgrounds of a ticket row's coloured cells, one list each, shared by the rows of one
// fill: a cell that changes colour gets a list of its own, none is changed in place.
struct TicketRowColours {
  TicketRowColours();
  std::shared_ptr<std::vector<int>> printed;
  std::shared_ptr<std::vector<int>> assigned;
  std::shared_ptr<std::vector<int>> finished;
};
// The grid rows of the tickets keyed 0, 1, 2 ...; the assignment cells share one option list of
// the assignable staff (returned), and show each worker's name from `names` (user id -> name).
std::shared_ptr<std::vector<CString>> TicketsToGridRows(GridTableMap& rows, const CDBBarCodeRdMgn_VList& tickets,
                                                        const std::map<CString, CString>& assignable,
                                                        const std::map<CString, CString>& names);

class CDlgTabBarCodeMgn : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgTabBarCodeMgn)

 public:
  static constexpr UINT IDD = 970;
  static constexpr UINT UM_QUERY_LABEL_TEMPLATE = 0x14AD;
  static constexpr UINT UM_FILE_OPEN_FAILED = 0x145E;
  static constexpr UINT UM_LABEL_PRINT_DONE = 0x69A;

  explicit CDlgTabBarCodeMgn(CWnd* pParent = nullptr);
  ~CDlgTabBarCodeMgn() override;

  // ---- the frame ----
  void RefreshOrderPickList();
  BOOL LookUpOrder(const CString& order, CDBWeavingOrderRd* pOrder, BOOL bAllowFinished, BOOL bAllowLocked,
                   BOOL bShowTip);
  void LoadOrder(BOOL bAutoGenerate, BOOL bAllowFinished);
  void FillMainColours(std::vector<CString> colours);
  // ---- the list ----
  void QueryTickets(CString order, CString cUCode, int nOrderId, int nPage, BOOL bRefreshStatistics);
  void ShowPackageSummary(CString order, CString body);
  void TicketsToRows(GridTableMap& rows, const CDBBarCodeRdMgn_VList& tickets);
  // One ticket's row; `assignName` is the name shown for its worker.
  static void TicketToRow(GridRowMap& row, const CDBBarCodeRdMgn_VData& ticket,
                          const std::shared_ptr<std::vector<CString>>& options, const CString& assignName,
                          const TicketRowColours& colours = TicketRowColours());
  // Without the cache after a worker was added, so that the new one is in the map.
  void RefreshAssignableStaff(BOOL bUseCache = TRUE);
  // The body of the current controls and grid.
  CString BuildListBody();
  // ---- commands ----
  void OnGenerateTickets();
  void OnClearAndRegenerate();
  void OnAssignTickets();
  void OnSetRemark();
  void OnMergeTickets();
  void OnDeleteTickets();
  void OnCopyTicketCode();
  void OnViewLabelDetail();
  void OnSplitByPieces();
  void OnRefresh();
  // 补打牌仔 and 补打烟治: the re-issue dialogs; the tickets reload when re-issued tickets changed.
  void OnReissueTickets();
  void OnReissueLabels();
  // The label template chosen in the template box; empty when none is chosen.
  CString GetLabelTemplatePath();
  // ---- printing ----
  void OnPrintTickets();
  void OnPreviewTickets();
  void PrintCheckedTickets(BOOL bPreview);
  void PrintTicketSheets(CString templatePath, BOOL bPreview, CDBBarCodeRdMgn_VList* tickets,
                         CDBViewWeavingOrderList* orders);
  // The tickets' data set; a failed build is shown and gives an empty text.
  static CString BuildTicketDataSet(const CDBFactoryListData& factory, const std::map<CString, CString>& staffNames,
                                    const CDBBarCodeRdMgn_VList& tickets, const CDBViewWeavingOrderList& orders);
  static void TakeListToken(CString& rest, CString& item) { TakeTicketListToken(rest, item); }
  static CString GetTicketTemplatePath();
  void ShowPrintProgress(int nCount);
  // ---- garment labels ----
  // The label-template box: the files of the label template folder, without their extensions.
  void LoadLabelTemplates();
  static CString GetLabelTemplateFolder();
  void OnPrintLabels();
  void OnPreviewLabels();
  void PrintCheckedLabels(BOOL bPreview);
  // The match colours' first five numbers, names and dye batches (number 1, name 1, batch 1 ...).
  static std::array<CString, 15> SplitMatchColorFields(const CString& names, const CString& infos,
                                                       const CString& cylinders);
  // One label data set per ticket of the list, in list order; the labels are fetched per ticket,
  // the rest is given (a null chain leaves 交期信息 out). A failed build is shown and gives an
  // empty text.
  void BuildLabelDataSets(std::vector<CString>& texts, const CDBFactoryListData& factory,
                          CDBBarCodeRdMgn_VList* tickets, CDBViewWeavingOrderList* orders, CDBProset_WeavList* chain,
                          CDBWeavingOrderDetailList* details, CDBWeavSizeList* sizeChart);
  // The label print job, on a thread of its own; ends with UM_LABEL_PRINT_DONE to the page.
  static unsigned LabelPrintThreadProc(CDlgTabBarCodeMgn* page, std::stop_token stop);
  // 牌仔烟治连打: each ticket printed alone, then its labels; each print counted when it went out.
  void OnPrintTicketsAndLabels();
  bool IsLabelJobRunning() const { return m_bLabelJobRunning; }
  // Ends a running label job after its current ticket and waits for it.
  void StopLabelJob();
  int CreateAssignCell(UINT_PTR place);
  int GetAssignableStaffRows(GridTableMap& rows);
  // The page of the order in work, with the filters as they are.
  void QueryPage(int page) override;

  // ---- state, read by the tests ----
  const CDBBarCodeRdMgn_VList& Tickets() const { return m_tickets; }
  const std::map<int, CString>& TicketCodes() const { return m_mapTicketCodes; }
  const std::map<CString, CString>& AssignableStaff() const { return m_mapAssignableStaff; }
  const CString& OrderNo() const { return m_strOrderNo; }
  int OrderId() const { return m_nOrderId; }
  BOOL OrderHasTransceive() const { return m_bOrderHasTransceive; }
  CMenu& MoreMenu() { return m_menuMore; }
  // The option list the assignment cells of the last query share.
  const std::shared_ptr<std::vector<CString>>& AssignOptions() const { return m_assignOptions; }

  CEditMyPop m_editOrder;
  CComboBox m_comboFilter;
  CComboBox m_comboMainColour;
  CComboBox m_comboLabelTemplate;
  CColorStatic m_statBatch;
  CColorStatic m_statStyle;
  CColorStatic m_statCustomer;
  CColorStatic m_statQuantity;
  CColorStatic m_statSummary;
  CColorStatic m_statSpare;
  CHyperlink m_linkHelp;
  CBCGPMenuButton m_btnMore;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnDestroy();
  afx_msg void OnMoreFunctions();
  afx_msg void OnFilterChanged();
  afx_msg void OnMainColourChanged();
  afx_msg void OnNoAction(UINT nID);
  afx_msg LRESULT OnPageJump(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeforeDropDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridReload(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridBeginEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileOpenFailed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLabelPrintDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryLabelTemplate(WPARAM wParam, LPARAM lParam);

 private:
  // The checks before generating: number, order, production pieces, pieces a package; the
  // order fetched into rd. FALSE after the refusal's tip.
  BOOL CheckGeneration(CDBWeavingOrderRd& rd);
  void InitHeaderStatics();
  void InitFilterCombo();
  void SetupGrid();
  void Layout() override;
  void ShowOrderHeader(const CDBWeavingOrderRd& order);
  // The main colours of the order's cells, in order of first appearance.
  std::vector<CString> MainColoursOf(const CDBWeavingOrderRd& order);
  void UpdateRegenerateItem();
  // The ids and the cells of the checked rows (the selected row without check boxes), in row order.
  GridTableMap CheckedRowCells();
  std::vector<int> CheckedIds();
  BOOL HasCheckBoxes();
  CString OrderNumberTyped();
  int CurrentPage() const { return m_paging.nCurPage; }
  // The worker of the ticket's record back in the row's assignment cell.
  void RestoreAssignCell(int row);
  void SetAssignCell(int row, const CString& name);
  // The shared staff list's name of a user id; empty when none.
  CString WorkerName(const CString& userId);
  // The tickets a print takes: without check boxes the page's tickets; else those of the checked
  // rows fetched again into `fetched`, after the number question when asked. Null after a tip
  // or Cancel.
  CDBBarCodeRdMgn_VList* ChosenPrintTickets(CDBBarCodeRdMgn_VList& fetched, BOOL bAsk);
  // FALSE when a ticket was printed before and the user does not go on.
  static BOOL ConfirmReprint(const CDBBarCodeRdMgn_VList& tickets);
  // User id -> name of the shared staff list.
  static std::map<CString, CString> StaffNameMap();

  CString m_strOrderNo;
  CString m_strOrderUCode;
  int m_nOrderId = 0;
  CDBBarCodeRdMgn_VList m_tickets;
  std::map<int, CString> m_mapTicketCodes;
  std::map<CString, CString> m_mapAssignableStaff;
  BOOL m_bOrderHasTransceive = 0;
  CMenu m_menuMore;
  std::shared_ptr<std::vector<CString>> m_assignOptions;
  CString m_strHelpVideoPath;
  CString m_strOpenOrder;  // the open parameter, copied in OnInitDialog

 public:
  // 员工任务进度图表: the statistics pop-up, made on first use, shown and handed the order.
  void OnStaffWorkChart();
  CDlgStaffWorkStatitics* StaffStatistics() const { return m_pStaffStatistics.get(); }

 private:
  std::unique_ptr<CDlgStaffWorkStatitics> m_pStaffStatistics;
  // The label print job: its template, its own copy of the tickets, the order rows it fetches
  // and the staff names taken when it starts. Only the job touches them while it runs.
  CString m_strLabelTemplatePath;
  std::unique_ptr<CDBBarCodeRdMgn_VList> m_pLabelJobTickets;
  std::unique_ptr<CDBViewWeavingOrderList> m_pLabelJobOrders;
  std::map<CString, CString> m_mapLabelJobStaff;
  std::atomic<bool> m_bLabelJobRunning{false};
  std::jthread m_labelJob;  // last: stopped and joined before the members above go
};
