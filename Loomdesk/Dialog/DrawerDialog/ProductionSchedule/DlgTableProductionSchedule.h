// The production schedule of one processing order (function 49): per main colour and size, the
// pieces waiting at or done by each process, waiting for production, waiting for shipping and
// shipped, as a table or a bar chart, with the ordered colour x size quantities below.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "BCGPChart.h"
#include "BackgroundRequest.h"
#include "EditMyPop.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

// Controls of template 1146.
inline constexpr UINT IDC_SCHEDULE_CHART = 4420;
inline constexpr UINT IDC_SCHEDULE_ORDER = 3746;
inline constexpr UINT IDC_SCHEDULE_WAIT_PRODUCE = 4425;
inline constexpr UINT IDC_SCHEDULE_PROCESSES = 4426;
inline constexpr UINT IDC_SCHEDULE_TO_SHIP = 4427;
inline constexpr UINT IDC_SCHEDULE_SHIPPED = 4428;
inline constexpr UINT IDC_SCHEDULE_PENDING = 4434;
inline constexpr UINT IDC_SCHEDULE_COMPLETED = 4435;
inline constexpr UINT IDC_SCHEDULE_SHOW_TABLE = 4454;
inline constexpr UINT IDC_SCHEDULE_SHOW_CHART = 3553;
inline constexpr UINT IDC_SCHEDULE_REFRESH = 4562;
// Refreshes the page (no sender yet).
inline constexpr UINT UM_SCHEDULE_REFRESH = 5272;
// The order pick list came from its background request (wParam the request's number).
inline constexpr UINT UM_SCHEDULE_ORDERS_READY = 5273;

// The page-open parameter of function 49: (factory code, order number).
using ScheduleOpenParam = std::pair<CString, CString>;

// One process of a schedule row; the process "发货" stands for shipping.
struct ScheduleProcess {
  CString cName;
  int nType = 0;
  int nSend = 0;
  int nWait = 0;  // pending at the process
  int nRecv = 0;  // completed by the process
};

// One main colour and size of the order.
struct ScheduleRow {
  CString cWeaveOrder;
  CString cUCode;
  CString cMainClrName;
  CString cMainClrInfo;
  CString cChiMa;
  int nTotalQuantity = 0;
  std::map<int, ScheduleProcess> mapProcesses;
};

class CDlgTableProductionSchedule : public CGridPage {
  DECLARE_DYNAMIC(CDlgTableProductionSchedule)

 public:
  enum { IDD = 1146 };
  explicit CDlgTableProductionSchedule(CWnd* pParent = nullptr);
  ~CDlgTableProductionSchedule() override;

  // Reads the boxes, asks the service and fills the lower grid, the chart and the table.
  void RefreshSchedule();

  // For the tests and the owner page.
  CDlgBCGGrid* TableGrid() const { return m_pTableGrid.get(); }
  CDlgBCGGrid* ColourSizeGrid() const { return m_pColourSizeGrid.get(); }
  CBCGPChartCtrl& Chart() { return m_chart; }
  CBCGPChartSeries* Series(const CString& name) const;
  const std::map<int, CString>& ColumnCaptions() const { return m_mapColumnCaptions; }
  const std::map<int, ScheduleRow>& ScheduleRows() const { return m_mapScheduleRows; }
  const CString& Order() const { return m_strOrder; }
  const CString& OrderUCode() const { return m_strOrderUCode; }
  const std::vector<CString>& Orders() const { return m_vecOrders; }
  // Every cCode the page has asked the schedule of, in order.
  const std::vector<CString>& RequestedOrders() const { return m_vecRequested; }
  // Whether the order pick list is still being fetched.
  bool LoadingOrders() const { return m_bLoadingOrders; }

  CEditMyPop m_editOrder;
  CBCGPChartCtrl m_chart;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnOrderPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeforeDropDown(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenWithParam(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrdersReady(WPARAM wParam, LPARAM lParam);
  afx_msg void OnDestroy();
  afx_msg void OnRefreshClicked();
  // A view check box or the pending/completed choice: the schedule again, as 刷新 does.
  afx_msg void OnViewOptionClicked(UINT id);
  afx_msg void OnShowTable();
  afx_msg void OnShowChart();

 private:
  // The order pick list of a factory: its order numbers in list order, their factory codes and
  // the pick list's rows.
  struct OrderChoices {
    std::vector<CString> orders;
    std::map<CString, CString> ucodes;
    GridTableMap rows;
  };
  static OrderChoices FetchOrderChoices(const CString& factoryCode, int needCheck);
  void LoadProcessNames();
  // Fetches the pick list off the UI thread; OnOrdersReady takes it.
  void LoadOrderChoices(const CString& factoryCode);
  void LoadSizeOrder();
  void InitControls();
  void BuildTableColumns();
  void SetupChart();
  void RequestSchedule();
  void FillTable();
  void FillColourSizeGrid();
  void FillChart();
  void Layout() override;
  // The order and its factory code become the shown ones; a new factory reloads its processes and sizes.
  void ChangeOrder(const CString& order, const CString& fallbackUCode);
  void ShowTableOrChart();

  std::unique_ptr<CDlgBCGGrid> m_pTableGrid;
  std::unique_ptr<CDlgBCGGrid> m_pColourSizeGrid;
  int m_bShowWaitProduce = 1;
  int m_bShowProcesses = 1;
  int m_bShowToShip = 1;
  int m_bShowShipped = 1;
  int m_bShowPending = 1;
  int m_bShowChart = 1;
  std::map<int, CString> m_mapColumnCaptions;
  std::map<CString, CBCGPChartSeries*> m_mapSeries;  // owned by the chart
  CString m_strOrder;
  CString m_strOrderUCode;
  std::map<int, ScheduleRow> m_mapScheduleRows;
  std::map<int, CString> m_mapSizeOrder;
  std::vector<CString> m_vecProcessNames;
  std::map<CString, CString> m_mapOrderUCode;
  std::vector<CString> m_vecOrders;
  // The pick list's rows, shared with the picker.
  std::shared_ptr<const GridTableMap> m_orderRows = std::make_shared<const GridTableMap>();
  std::vector<CString> m_vecRequested;
  CBackgroundRequest<OrderChoices> m_orderChoices;
  bool m_bLoadingOrders = false;
  // Opened without an order: the first order of the pick list is shown once the list is in.
  bool m_bAwaitFirstOrder = false;
  // The pick list is dropped down again by the page to show newer rows.
  bool m_bReopeningList = false;
};
