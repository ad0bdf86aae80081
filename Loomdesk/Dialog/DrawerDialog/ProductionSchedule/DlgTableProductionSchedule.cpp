/*
 * Shows how far one order has got, per main colour and size, and keeps three views in step with
 * the same reply. RefreshSchedule is the centre: it reads the option controls, has RequestSchedule
 * rebuild m_mapScheduleRows, and then fills the quantity grid, the chart and the table from that
 * map. Choosing an order goes through ChangeOrder, which ends in a refresh. The pick list is
 * fetched separately in the background and arrives by message in OnOrdersReady. Table columns and
 * chart series are built once from the process names, and figures find their place by comparing
 * names.
 */
#include "DlgTableProductionSchedule.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <optional>
#include <set>

#include "DBDataDic.h"
#include "DBProcess.h"
#include "DBProductionSchedule.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpUrl.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StandardResult.h"
#include "TextConvert.h"

IMPLEMENT_DYNAMIC(CDlgTableProductionSchedule, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kPickAttr = tablekey::XmlWeavingRd_ProductS;
constexpr char16_t kSizeCategory[] = u"成衣尺码";
constexpr const auto& kNeedCheckSetting = globalkey::OrderNeedsApproval;
constexpr char16_t kColourSize[] = u"颜色尺码";
constexpr char16_t kMainColour[] = u"主色颜色";
constexpr char16_t kWaitProduce[] = u"待生产";
constexpr char16_t kToShip[] = u"待发货";
constexpr char16_t kShipped[] = u"已发货";
constexpr char16_t kShipping[] = u"发货";
constexpr char16_t kNoFigure[] = u"-";
// The three colour bytes are equal, so the blue-green-red order of a COLORREF makes no difference
// here.
constexpr COLORREF kGrey = 0x909090;
// Only a base for ascending keys: m_mapSizeOrder is walked in key order and the key itself is not
// looked at.
constexpr int kFirstSizeKey = 59420;
// The number is only known at run time, so this cannot be constexpr. ON_REGISTERED_MESSAGE keeps
// the address of the variable, which therefore has to outlive the message map.
const UINT kBeforeDropDown = GetBeforeDropdownMessage();

void RegisterPageTemplate() {
  // The positions are all zero because Layout places the controls. WS_GROUP starts a new radio
  // group, so pending/completed and table/chart are chosen independently of each other.
  RegisterPageTemplateOnce(
      CDlgTableProductionSchedule::IDD, 600, 400,
      {ui::EditText(IDC_SCHEDULE_ORDER, 0, 0, 60, 14), ui::CheckBox(u"待生产", IDC_SCHEDULE_WAIT_PRODUCE, 0, 0, 50, 14),
       ui::CheckBox(u"工序", IDC_SCHEDULE_PROCESSES, 0, 0, 50, 14),
       ui::CheckBox(u"待发货", IDC_SCHEDULE_TO_SHIP, 0, 0, 50, 14),
       ui::CheckBox(u"已发货", IDC_SCHEDULE_SHIPPED, 0, 0, 50, 14),
       ui::RadioButton(u"待处理", IDC_SCHEDULE_PENDING, 0, 0, 50, 14, WS_GROUP),
       ui::RadioButton(u"已完成", IDC_SCHEDULE_COMPLETED, 0, 0, 50, 14),
       ui::RadioButton(u"显示表格", IDC_SCHEDULE_SHOW_TABLE, 0, 0, 50, 14, WS_GROUP),
       ui::RadioButton(u"显示图表", IDC_SCHEDULE_SHOW_CHART, 0, 0, 50, 14),
       ui::PushButton(u"刷新", IDC_SCHEDULE_REFRESH, 0, 0, 50, 14)});
}

// The controls of the top bar in their order, after the order edit.
constexpr UINT kBarControls[] = {IDC_SCHEDULE_WAIT_PRODUCE, IDC_SCHEDULE_PROCESSES, IDC_SCHEDULE_TO_SHIP,
                                 IDC_SCHEDULE_SHIPPED,      IDC_SCHEDULE_PENDING,   IDC_SCHEDULE_COMPLETED,
                                 IDC_SCHEDULE_SHOW_TABLE,   IDC_SCHEDULE_SHOW_CHART};

// Labels a colour and size, so "Red" and "M" give "Red/M". The table's first column and the
// chart's categories both use it and so read alike. The casts are needed because Format takes
// variable arguments.
CString SlashText(const CString& a, const CString& b) {
  CString text;
  text.Format(u"%s/%s", static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b));
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTableProductionSchedule, CGridPage)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgTableProductionSchedule::OnOrderPicked)
  ON_MESSAGE(UM_SCHEDULE_REFRESH, &CDlgTableProductionSchedule::OnRefreshMessage)
  ON_REGISTERED_MESSAGE(kBeforeDropDown, &CDlgTableProductionSchedule::OnBeforeDropDown)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_SCHEDULE_WAIT_PRODUCE, IDC_SCHEDULE_SHIPPED,
                   &CDlgTableProductionSchedule::OnViewOptionClicked)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_SCHEDULE_PENDING, IDC_SCHEDULE_COMPLETED,
                   &CDlgTableProductionSchedule::OnViewOptionClicked)
  ON_BN_CLICKED(IDC_SCHEDULE_REFRESH, &CDlgTableProductionSchedule::OnRefreshClicked)
  ON_BN_CLICKED(IDC_SCHEDULE_SHOW_TABLE, &CDlgTableProductionSchedule::OnShowTable)
  ON_BN_CLICKED(IDC_SCHEDULE_SHOW_CHART, &CDlgTableProductionSchedule::OnShowChart)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgTableProductionSchedule::OnOpenWithParam)
  ON_MESSAGE(UM_SCHEDULE_ORDERS_READY, &CDlgTableProductionSchedule::OnOrdersReady)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// The view options answer in two id ranges.
static_assert(IDC_SCHEDULE_SHIPPED - IDC_SCHEDULE_WAIT_PRODUCE == 3 &&
              IDC_SCHEDULE_COMPLETED - IDC_SCHEDULE_PENDING == 1);

CDlgTableProductionSchedule::CDlgTableProductionSchedule(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterPageTemplate();
}

CDlgTableProductionSchedule::~CDlgTableProductionSchedule() { m_orderChoices.Close(); }

// The background request reports to this window's handle, so it is closed before the base class
// handles the destruction. The destructor closes it as well, which covers a page that never had a
// window.
void CDlgTableProductionSchedule::OnDestroy() {
  m_orderChoices.Close();
  m_bLoadingOrders = false;
  CGridPage::OnDestroy();
}

void CDlgTableProductionSchedule::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SCHEDULE_ORDER, m_editOrder);
}

// The process names must be in before InitControls, which makes columns and series from them.
// Layout comes last because it does nothing until the chart and both grids have windows.
BOOL CDlgTableProductionSchedule::OnInitDialog() {
  CGridPage::OnInitDialog();
  LoadProcessNames();
  InitControls();
  if (m_pOwner) {
    // Opened for an order: it follows with the page-open parameter.
    m_strOrder.Empty();
    m_editOrder.SetWindowText(CString());
    RefreshSchedule();
  } else {
    // The first order of the pick list, once the list is in.
    m_bAwaitFirstOrder = true;
  }
  Layout();
  return TRUE;
}

// ---- reference data ---------------------------------------------------------------------------

void CDlgTableProductionSchedule::LoadProcessNames() {
  CDBProcessList processes;
  processes.RequestList(0);
  m_vecProcessNames = processes.GetNames();
}

// Runs on the request's own thread, so it is static, gets its inputs by value and returns one
// bundle instead of writing to members. If an order number occurs twice, orders and rows hold both
// entries while ucodes keeps the later code.
CDlgTableProductionSchedule::OrderChoices CDlgTableProductionSchedule::FetchOrderChoices(const CString& factoryCode,
                                                                                         int needCheck) {
  CDBWeavingOrderRdList orders;
  orders.RequestCommonListOfFactory(FALSE, needCheck, FALSE, FALSE, FALSE, factoryCode);
  OrderChoices choices;
  choices.orders.reserve(static_cast<std::size_t>(orders.GetCount()));
  // Walked by position: the list reaches an index from its head.
  for (POSITION pos = orders.GetHeadPosition(); pos != nullptr;) {
    const auto* order = dynamic_cast<const CDBWeavingOrderRd*>(orders.GetNext(pos));
    if (!order) continue;
    choices.ucodes[order->cWeaveOrder] = order->cUCode;
    choices.orders.push_back(order->cWeaveOrder);
    // The key is the size before insertion, giving 0, 1, 2 and so on. As it is always the largest
    // key, the hint at the end is right and the insertion needs no search.
    GridRowMap& row =
        choices.rows.emplace_hint(choices.rows.end(), static_cast<std::int64_t>(choices.rows.size()), GridRowMap())
            ->second;
    GridRowSetCell(row, u"cWeaveOrder", order->cWeaveOrder);
    GridRowSetCell(row, u"cPihao", order->cPihao);
    GridRowSetCell(row, u"cKuanhao", order->cKuanhao);
    GridRowSetCell(row, u"cCusCode", order->cCusCode);
    GridRowSetCell(row, u"cUCode", order->cUCode);
  }
  return choices;
}

void CDlgTableProductionSchedule::LoadOrderChoices(const CString& factoryCode) {
  // The setting is read here: the request runs on a thread of its own.
  const int needCheck = PageHost().GetGlobalSettingInt(kNeedCheckSetting, 0);
  m_bLoadingOrders = true;
  // The lambda holds copies of both values and not the page, so the other thread reads no member.
  m_orderChoices.Start(GetSafeHwnd(), UM_SCHEDULE_ORDERS_READY,
                       [factoryCode, needCheck] { return FetchOrderChoices(factoryCode, needCheck); });
}

// A superseded result returns before anything is touched, so m_bLoadingOrders stays set until the
// latest request has answered.
LRESULT CDlgTableProductionSchedule::OnOrdersReady(WPARAM wParam, LPARAM) {
  std::optional<OrderChoices> choices = m_orderChoices.Take(wParam);
  if (!choices) return 0;  // a later fetch is on its way
  m_bLoadingOrders = false;
  m_mapOrderUCode = std::move(choices->ucodes);
  m_vecOrders = std::move(choices->orders);
  // Built once here and shared with the picker; an open list shows the new rows at once (its
  // shown rows point into them).
  m_orderRows = std::make_shared<const GridTableMap>(std::move(choices->rows));
  const bool open = m_editOrder.IsDroppedDown();
  if (open) m_editOrder.CloseDropDown();
  m_editOrder.ShareFieldMap(m_orderRows);
  if (open) {
    // Opening the list leads back to OnBeforeDropDown. The flag keeps that from starting another
    // fetch, whose answer would reopen the list and fetch again without end.
    m_bReopeningList = true;
    m_editOrder.OpenDropDown();
    m_bReopeningList = false;
  }
  // The flag is cleared even when the list is empty; the page then refreshes with an empty order.
  // The factory code has to be set before LoadSizeOrder, which asks for the sizes of that code.
  if (m_bAwaitFirstOrder) {
    m_bAwaitFirstOrder = false;
    if (!m_vecOrders.empty()) {
      m_strOrder = m_vecOrders.front();
      m_strOrderUCode = m_mapOrderUCode[m_strOrder];
      m_editOrder.SetWindowText(m_strOrder);
      LoadSizeOrder();
    }
    RefreshSchedule();
  }
  return 0;
}

// Stores the size names under rising keys (59420, 59421, ...), so that walking the map gives back
// the order of the dictionary list. FillColourSizeGrid takes its column order from this.
void CDlgTableProductionSchedule::LoadSizeOrder() {
  CDBDataDicList sizes;
  sizes.RequestList(kSizeCategory, m_strOrderUCode);
  m_mapSizeOrder.clear();
  for (int i = 0; i < sizes.GetCount(); ++i)
    m_mapSizeOrder[kFirstSizeKey + i] = static_cast<const CDBDataDicData*>(sizes.GetAtIndex(i))->cTreeName;
}

// ---- set-up ---------------------------------------------------------------------------------

void CDlgTableProductionSchedule::InitControls() {
  LoadOrderChoices(PageHost().m_currentUser.cUCode);
  m_editOrder.SetPopupName(0, u"CDlgTableProductionSchedule");
  // m_orderRows is an empty table at this point; OnOrdersReady supplies the real rows. The field
  // name must match the one set in FetchOrderChoices.
  m_editOrder.SetupPickList(*m_orderRows, u"cWeaveOrder", u"cWeaveOrder");

  m_pColourSizeGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pColourSizeGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  BuildTableColumns();

  // The members' defaults are put into the controls first, because RefreshSchedule reads them back
  // from there. Without this the first refresh would find every option unchecked.
  CheckDlgButton(IDC_SCHEDULE_WAIT_PRODUCE, m_bShowWaitProduce ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SCHEDULE_PROCESSES, m_bShowProcesses ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SCHEDULE_TO_SHIP, m_bShowToShip ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SCHEDULE_SHIPPED, m_bShowShipped ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(IDC_SCHEDULE_PENDING, IDC_SCHEDULE_COMPLETED,
                   m_bShowPending ? IDC_SCHEDULE_PENDING : IDC_SCHEDULE_COMPLETED);
  // These two ids are not neighbours, and CheckRadioButton works on an id range, so each button is
  // set by itself.
  CheckDlgButton(IDC_SCHEDULE_SHOW_TABLE, m_bShowChart ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_SCHEDULE_SHOW_CHART, m_bShowChart ? BST_CHECKED : BST_UNCHECKED);

  m_chart.Create(CRect(5, 30, 400, 300), this, IDC_SCHEDULE_CHART);
  SetupChart();
  ShowTableOrChart();
}

// Each caption is also the field name of its column, which is how FillTable matches a process to
// its cell. With two processes the captions get keys 0 to 6: colour/size, main colour, waiting,
// the two processes, to ship, shipped.
void CDlgTableProductionSchedule::BuildTableColumns() {
  if (!m_pTableGrid) {
    m_pTableGrid = std::make_unique<CDlgBCGGrid>(nullptr);
    m_pTableGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }
  m_mapColumnCaptions.clear();
  auto add = [this](const CString& caption) {
    m_mapColumnCaptions[static_cast<int>(m_mapColumnCaptions.size())] = caption;
  };
  add(kColourSize);
  add(kMainColour);
  add(kWaitProduce);
  for (const CString& name : m_vecProcessNames) add(name);
  add(kToShip);
  add(kShipped);
  tag_GridCtrl_TableAtrri attr;
  int index = 1;
  for (const auto& [key, caption] : m_mapColumnCaptions)
    AddTableColumn(&attr, index++, caption, caption, u"", u"", 1, 0, 120, 1, 0, 0, 18, 0, 0, u"");
  m_pTableGrid->SetTableAttr(attr, HDF_LEFT);
  m_pTableGrid->RefreshGrid(TRUE);
}

// Creates a series for waiting, each process, to ship and shipped, and remembers it by name for
// FillChart. The columns are stacked, so the series of one colour and size add up to a single bar.
void CDlgTableProductionSchedule::SetupChart() {
  m_mapSeries.clear();
  CBCGPChartVisualObject* chart = m_chart.GetChart();
  chart->SetChartType(BCGPChartColumn, BCGP_CT_STACKED);
  auto add = [this, chart](const CString& name) {
    CBCGPChartSeries* series = chart->CreateSeries(name);
    series->m_dataLabelOptions.m_bShowDataLabel = TRUE;
    m_mapSeries[name] = series;
  };
  add(kWaitProduce);
  for (const CString& name : m_vecProcessNames) add(name);
  add(kToShip);
  add(kShipped);
  chart->m_strChartTitle = u"订单详情生产进度图表";
  chart->m_dataLabelOptions.m_bShowDataLabel = TRUE;
  m_chart.Invalidate();
}

// Uses find rather than the index operator, so asking for an unknown name returns null and adds no
// entry to the map.
CBCGPChartSeries* CDlgTableProductionSchedule::Series(const CString& name) const {
  auto it = m_mapSeries.find(name);
  return it == m_mapSeries.end() ? nullptr : it->second;
}

// ---- the refresh ------------------------------------------------------------------------------

void CDlgTableProductionSchedule::RefreshSchedule() {
  m_bShowWaitProduce = IsDlgButtonChecked(IDC_SCHEDULE_WAIT_PRODUCE) == BST_CHECKED;
  m_bShowProcesses = IsDlgButtonChecked(IDC_SCHEDULE_PROCESSES) == BST_CHECKED;
  // Read, but nothing follows them yet: the 待发货 and 已发货 series go with box 待生产.
  m_bShowToShip = IsDlgButtonChecked(IDC_SCHEDULE_TO_SHIP) == BST_CHECKED;
  m_bShowShipped = IsDlgButtonChecked(IDC_SCHEDULE_SHIPPED) == BST_CHECKED;
  m_bShowPending = IsDlgButtonChecked(IDC_SCHEDULE_PENDING) == BST_CHECKED;
  RequestSchedule();
  FillColourSizeGrid();
  FillChart();
  FillTable();
}

// The old rows are cleared before the request, so a failed or empty reply leaves the views empty
// instead of showing the previous order. The order is recorded in m_vecRequested whatever the
// outcome.
void CDlgTableProductionSchedule::RequestSchedule() {
  m_mapScheduleRows.clear();
  m_vecRequested.push_back(m_strOrder);
  const std::unique_ptr<CStandardResult> reply = CDBProductionSchedule::RequestOrderSchedule(m_strOrder);
  if (!reply || !reply->ParseData() || reply->GetDataArray() <= 0) return;
  // Each reply item is one process of one colour and size, and items agreeing in colour name,
  // colour info and size are merged. Three items for Red/M and one for Red/L give two rows, keyed
  // 0 and 1, with three processes and one.
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    ScheduleRow part;
    part.cWeaveOrder = reply->GetItemString(i, u"cWeaveOrder");
    part.cUCode = reply->GetItemString(i, u"cUCode");
    part.cMainClrName = reply->GetItemString(i, u"cMainClrName");
    part.cMainClrInfo = reply->GetItemString(i, u"cMainClrInfo");
    part.cChiMa = reply->GetItemString(i, u"cChiMa");
    part.nTotalQuantity = reply->GetItemInt(i, u"nTotalQuantity");
    ScheduleProcess process;
    process.cName = reply->GetItemString(i, u"cName");
    process.nType = reply->GetItemInt(i, u"nType");
    process.nSend = reply->GetItemInt(i, u"nSend");
    process.nWait = reply->GetItemInt(i, u"nWait");
    process.nRecv = reply->GetItemInt(i, u"nRecv");
    ScheduleRow* row = nullptr;
    for (auto& [key, existing] : m_mapScheduleRows) {
      if (existing.cMainClrInfo == part.cMainClrInfo && existing.cMainClrName == part.cMainClrName &&
          existing.cChiMa == part.cChiMa) {
        row = &existing;
        break;
      }
    }
    // Only the first item of a group becomes the row. Later ones add just their process, so the
    // total quantity stays that of the first item and is not summed.
    if (!row) row = &(m_mapScheduleRows[static_cast<int>(m_mapScheduleRows.size())] = std::move(part));
    row->mapProcesses[static_cast<int>(row->mapProcesses.size())] = process;
  }
}

// Looks for a process of the same name for each column. If cutting has 30 waiting and 70 done, and
// sewing 50 and 50, the pending view shows 30 and 50, the completed view 70 and 50. The waiting
// column shows 80 in both, as it sums nWait whatever the view.
void CDlgTableProductionSchedule::FillTable() {
  GridTableMap rows;
  std::vector<std::pair<int, CString>> greyCells;  // (row, field)
  for (const auto& [key, schedule] : m_mapScheduleRows) {
    GridRowMap& row = rows[key];
    GridRowSetCell(row, kColourSize, SlashText(schedule.cMainClrName, schedule.cChiMa));
    GridRowSetCell(row, kMainColour, schedule.cMainClrInfo);
    int pending = 0;
    for (const auto& [index, caption] : m_mapColumnCaptions) {
      for (const auto& [p, process] : schedule.mapProcesses) {
        if (process.cName == caption) {
          GridRowSetCell(row, caption, IntText(m_bShowPending ? process.nWait : process.nRecv));
          pending += process.nWait;
          break;
        }
        // Shipping has no column under its own name here; it fills both the to-ship and the
        // shipped cell at once. This relies on to ship preceding shipped in the captions:
        // otherwise the shipped cell would already have been marked as empty and grey.
        if (caption == kToShip && process.cName == kShipping) {
          GridRowSetCell(row, kToShip, IntText(process.nWait));
          GridRowSetCell(row, kShipped, IntText(process.nRecv));
          break;
        }
      }
      // The waiting column is left out because its sum is only complete after all columns have
      // been visited.
      if (caption != kWaitProduce && row.find(caption) == row.end()) {
        GridRowSetCell(row, caption, kNoFigure);
        greyCells.emplace_back(static_cast<int>(key), caption);
      }
    }
    if (pending > 0) {
      GridRowSetCell(row, kWaitProduce, IntText(pending));
    } else {
      GridRowSetCell(row, kWaitProduce, kNoFigure);
      greyCells.emplace_back(static_cast<int>(key), kWaitProduce);
    }
  }
  m_pTableGrid->SetTableData(rows);
  m_pTableGrid->RefreshGrid(TRUE);
  CMarvoBCGGridCtrl* grid = m_pTableGrid->GetGrid();
  if (!grid) return;
  // Colouring waits until the grid has its data, since the items do not exist earlier. The row key
  // can serve as the row index because RequestSchedule numbers its rows from 0 without gaps.
  for (const auto& [rowKey, field] : greyCells) {
    int column = -1;
    if (!m_pTableGrid->GetFieldColumn(column, field) || column < 0) continue;
    CBCGPGridRow* gridRow = grid->GetRow(rowKey);
    if (CBCGPGridItem* item = gridRow ? gridRow->GetItem(column) : nullptr) item->SetTextColor(kGrey, FALSE);
  }
  grid->Invalidate();
}

// Turns the rows into one line per colour with a column per size. Red/M 100, Red/L 50 and Blue/M
// 80 become a Red line with 100 and 50 and a Blue line with only M filled. If a colour name and
// size occur twice, the later quantity replaces the earlier one.
void CDlgTableProductionSchedule::FillColourSizeGrid() {
  std::vector<CString> colours;  // in order of first appearance
  std::map<CString, CString> colourInfo;
  std::map<CString, std::map<CString, int>> quantities;
  std::set<CString> sizesSeen;
  for (const auto& [key, schedule] : m_mapScheduleRows) {
    if (!quantities.count(schedule.cMainClrName)) {
      colours.push_back(schedule.cMainClrName);
      colourInfo[schedule.cMainClrName] = schedule.cMainClrInfo;
    }
    quantities[schedule.cMainClrName][schedule.cChiMa] = schedule.nTotalQuantity;
    sizesSeen.insert(schedule.cChiMa);
  }
  GridTableMap rows;
  for (const CString& colour : colours) {
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cMainClrName", colour);
    GridRowSetCell(row, u"cMainClrInfo", colourInfo[colour]);
    for (const auto& [size, quantity] : quantities[colour]) GridRowSetCell(row, size, IntText(quantity));
  }
  // Starts from the grid's present attributes so that its other settings survive, and replaces
  // only the columns, because the sizes differ from order to order.
  tag_GridCtrl_TableAtrri attr = m_pColourSizeGrid->m_tableAttr;
  attr.ClearColumns();
  AddTableColumn(&attr, 0, u"cMainClrName", u"主色号", u"", u"", 1, 1, 150, 1, 0, 0, 18, 0, 0, u"");
  AddTableColumn(&attr, 1, u"cMainClrInfo", u"主色颜色", u"", u"", 1, 1, 150, 1, 0, 0, 18, 0, 0, u"");
  int index = 2;
  std::set<CString> placed;
  // Columns follow the dictionary order, limited to sizes found in the schedule. The placed set
  // keeps a size listed twice in the dictionary from getting two columns.
  for (const auto& [key, size] : m_mapSizeOrder) {
    if (!sizesSeen.count(size) || !placed.insert(size).second) continue;
    AddTableColumn(&attr, index++, size, size, u"", u"", 1, 1, 100, 1, 0, 1, 18, 0, 0, u"");
  }
  m_pColourSizeGrid->SetTableAttrAndData(attr, rows, HDF_LEFT);
  m_pColourSizeGrid->RefreshGrid(TRUE);
}

// Every series gets a point for each colour and size, an empty one where there is no figure, so
// that the points of all series stay lined up by category.
void CDlgTableProductionSchedule::FillChart() {
  if (m_mapSeries.empty()) return;
  for (auto& [name, series] : m_mapSeries) series->RemoveAllDataPoints();
  for (const auto& [key, schedule] : m_mapScheduleRows) {
    const CString category = SlashText(schedule.cMainClrName, schedule.cChiMa);
    int pending = 0;
    for (auto& [name, series] : m_mapSeries) {
      LOG(INFO) << "schedule series " << name.ToUtf8();
      bool finished = false;
      for (const auto& [p, process] : schedule.mapProcesses) {
        if (process.cName == name) {
          // Counted before the view options are looked at, so hiding the processes does not change
          // the waiting bar.
          pending += process.nWait;
          const int value = m_bShowPending ? process.nWait : process.nRecv;
          if (m_bShowProcesses && value > 0)
            series->AddDataPoint(category, value);
          else
            series->AddEmptyDataPoint(category);
          finished = true;
          break;
        }
        // These two series ignore the pending/completed choice: to ship takes nWait and shipped
        // takes nRecv. A zero or hidden figure leaves finished false and gets its empty point
        // after the loop.
        if (process.cName == kShipping && (name == kToShip || name == kShipped)) {
          const int value = name == kToShip ? process.nWait : process.nRecv;
          if (m_bShowWaitProduce && value > 0) {
            series->AddDataPoint(category, value);
            finished = true;
            break;
          }
        }
      }
      if (!finished && name != kWaitProduce) series->AddEmptyDataPoint(category);
    }
    // The waiting point is added after the series loop because its value is the sum over the
    // process series, and the map visits them by name, not in process order.
    if (CBCGPChartSeries* waiting = Series(kWaitProduce)) {
      if (pending > 0)
        waiting->AddDataPoint(category, pending);
      else
        waiting->AddEmptyDataPoint(category);
    }
  }
  // The chart is laid out again for its current window size once the points have changed.
  if (CBCGPChartVisualObject* chart = m_chart.GetChart(); chart && m_chart.GetSafeHwnd()) {
    CRect client;
    m_chart.GetClientRect(&client);
    chart->SetRect(client);
    chart->AdjustLayout();
    m_chart.Invalidate();
  }
}

// ---- layout and commands ----------------------------------------------------------------------

void CDlgTableProductionSchedule::Layout() {
  if (!m_chart.GetSafeHwnd() || !m_pTableGrid || !m_pTableGrid->GetSafeHwnd() || !m_pColourSizeGrid ||
      !m_pColourSizeGrid->GetSafeHwnd())
    return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  m_editOrder.MoveWindow(5, 0, 100, 25);
  int x = 110;
  for (UINT id : kBarControls) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, 0, 80, 25);
    // Advances even if a control is missing, so the others keep their places. After eight steps of
    // 85 from 110, the refresh button stands at 790.
    x += 85;
  }
  if (CWnd* refresh = GetDlgItem(IDC_SCHEDULE_REFRESH)) refresh->MoveWindow(x, 0, 80, 25);
  m_chart.MoveWindow(5, 30, w - 10, h - 240);
  m_pTableGrid->MoveWindow(5, 30, w - 10, h - 240);
  m_pColourSizeGrid->MoveWindow(5, h - 205, w - 10, 200);
}

// Both ways of choosing an order end here. Clearing the await flag keeps a pick list that arrives
// late from replacing the choice with its first order.
void CDlgTableProductionSchedule::ChangeOrder(const CString& order, const CString& fallbackUCode) {
  m_bAwaitFirstOrder = false;  // an order was chosen before the pick list came
  const CString previous = m_strOrderUCode;
  m_strOrder = order;
  auto it = m_mapOrderUCode.find(order);
  // The code from the loaded pick list wins; the fallback counts only for an order the list does
  // not contain, as can happen when the page is opened with a parameter before the list is in.
  m_strOrderUCode = it != m_mapOrderUCode.end() ? it->second : fallbackUCode;
  if (m_strOrderUCode.CompareNoCase(previous) != 0) {
    // Columns and series stay as built at the start.
    LoadProcessNames();
    LoadSizeOrder();
  }
  RefreshSchedule();
}

LRESULT CDlgTableProductionSchedule::OnOrderPicked(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  CString order;
  m_editOrder.GetWindowText(order);
  ChangeOrder(order, CString());
  return 0;
}

// The pair is only read here and not freed; both strings are copied before use. Its first part is
// the factory code, its second the order number.
LRESULT CDlgTableProductionSchedule::OnOpenWithParam(WPARAM wParam, LPARAM) {
  const auto* pair = reinterpret_cast<const ScheduleOpenParam*>(wParam);
  if (!pair) return 0;
  const CString order = pair->second;
  const CString factory = pair->first;
  m_editOrder.SetWindowText(order);
  ChangeOrder(order, factory);
  return 0;
}

// Fetches for the factory of the shown order, while the first list, requested in InitControls,
// uses the current user's code. Messages from other controls are left alone.
LRESULT CDlgTableProductionSchedule::OnBeforeDropDown(WPARAM wParam, LPARAM) {
  if (reinterpret_cast<CWnd*>(wParam) != &m_editOrder) return 0;
  // The list drops down with the rows in hand; the fresh ones replace them when they come.
  if (!m_bReopeningList) LoadOrderChoices(m_strOrderUCode);
  m_editOrder.ShareFieldMap(m_orderRows);
  return 1;
}

LRESULT CDlgTableProductionSchedule::OnRefreshMessage(WPARAM, LPARAM) {
  RefreshSchedule();
  return 0;
}

void CDlgTableProductionSchedule::OnRefreshClicked() { RefreshSchedule(); }

// The id is not needed, since RefreshSchedule reads all the view options itself.
void CDlgTableProductionSchedule::OnViewOptionClicked(UINT) { RefreshSchedule(); }

void CDlgTableProductionSchedule::ShowTableOrChart() {
  m_chart.ShowWindow(m_bShowChart ? SW_SHOW : SW_HIDE);
  m_pTableGrid->ShowWindow(m_bShowChart ? SW_HIDE : SW_SHOW);
}

// RefreshSchedule does not read the table/chart buttons, so this handler and OnShowChart must set
// m_bShowChart themselves. The refresh fills both views, including the hidden one.
void CDlgTableProductionSchedule::OnShowTable() {
  m_bShowChart = 0;
  ShowTableOrChart();
  RefreshSchedule();
}

void CDlgTableProductionSchedule::OnShowChart() {
  m_bShowChart = 1;
  ShowTableOrChart();
  RefreshSchedule();
}
