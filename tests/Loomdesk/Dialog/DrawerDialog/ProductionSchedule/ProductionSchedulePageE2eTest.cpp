// The production schedule page (function 49) through the real frame: against loomserve with the
// program's seed (order JG20260001 with its send/receive records), and against a stub for the
// reply shapes the seed does not hold.
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgTableProductionSchedule.h"
#include "FrameTestSupport.h"
#include "LoomdeskView.h"
#include "MarvoBCGGridCtrl.h"
#include "PageE2eTest.h"
#include "ProductionSchedulePages.h"
#include "Screenshot.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace {

constexpr UINT kScheduleFunction = 49;
constexpr char16_t kSeedOrder[] = u"JG20260001";
constexpr COLORREF kGrey = 0x909090;

// One element of a schedule reply.
std::string Element(const char* colour, const char* info, const char* size, const char* process, int wait, int recv,
                    int total = 10) {
  return std::string("{\"cWeaveOrder\":\"T1\",\"cUCode\":\"DEMO01\",\"cMainClrName\":\"") + colour +
         "\",\"cMainClrInfo\":\"" + info + "\",\"cChiMa\":\"" + size + "\",\"cName\":\"" + process +
         "\",\"nTotalQuantity\":" + std::to_string(total) + ",\"nType\":0,\"nSend\":" + std::to_string(wait + recv) +
         ",\"nWait\":" + std::to_string(wait) + ",\"nRecv\":" + std::to_string(recv) + "}";
}
std::string Reply(const std::vector<std::string>& elements) {
  std::string data;
  for (const auto& e : elements) data += (data.empty() ? "" : ",") + e;
  return "{\"code\":\"000000\",\"mesg\":\"\",\"data\":[" + data + "]}";
}

// The page fixture on an office desktop, the requests on the UI thread.
class ProductionSchedulePageE2eTest : public PageE2eTest {
 protected:
  ProductionSchedulePageE2eTest() : PageE2eTest({.screen = "loom_schedule_screen", .windowHooks = false}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterProductionSchedulePages();
  }

  // The page in the frame, the frame opened first when it is not; with its pick list in unless told.
  CDlgTableProductionSchedule* OpenPage(void* param = nullptr, bool withOrders = true) {
    if (!m_frame && !OpenFrame()) return nullptr;
    auto* page =
        dynamic_cast<CDlgTableProductionSchedule*>(ShowFunction(kScheduleFunction, reinterpret_cast<LPARAM>(param)));
    if (page && withOrders) {
      EXPECT_TRUE(loom::testing::WaitUntil([&] { return !page->LoadingOrders(); }));
    }
    return page;
  }
  // A pick-list reply of the orders, each of factory DEMO01.
  static std::string OrderList(const std::vector<const char*>& orders) {
    std::string data;
    for (const char* order : orders)
      data += std::string(data.empty() ? "" : ",") + "{\"cWeaveOrder\":\"" + order + "\",\"cUCode\":\"DEMO01\"}";
    return "{\"code\":\"000000\",\"mesg\":\"\",\"data\":[" + data + "]}";
  }

  static CString Cell(CDlgBCGGrid* grid, int row, const CString& field) {
    CString text;
    grid->GetCellText(text, row, field);
    return text;
  }
  static COLORREF TextColour(CDlgBCGGrid* grid, int row, const CString& field) {
    int column = -1;
    grid->GetFieldColumn(column, field);
    CBCGPGridRow* gridRow = grid->GetGrid()->GetRow(row);
    CBCGPGridItem* item = gridRow && column >= 0 ? gridRow->GetItem(column) : nullptr;
    return item ? item->GetTextColor() : static_cast<COLORREF>(-1);
  }
  static std::vector<CString> Captions(const CDlgTableProductionSchedule& page) {
    std::vector<CString> captions;
    for (const auto& [key, caption] : page.ColumnCaptions()) captions.push_back(caption);
    return captions;
  }
  static void Click(CWnd& page, UINT id) {
    QTest::mouseClick(page.GetDlgItem(static_cast<int>(id))->GetWidget(), Qt::LeftButton);
  }
  // The value of the series' point of a row; -1 for an empty point.
  static double Point(const CDlgTableProductionSchedule& page, const CString& series, int row) {
    const CBCGPChartSeries* s = page.Series(series);
    if (!s || row >= s->GetDataPointCount()) return -2;
    const CBCGPChartValue value = s->GetDataPointValue(row);
    return value.IsEmpty() ? -1 : value.GetValue();
  }
  int RowOf(CDlgTableProductionSchedule& page, const CString& colourSize) {
    for (int row = 0; row < page.TableGrid()->GetDataRowCount(); ++row)
      if (Cell(page.TableGrid(), row, u"颜色尺码") == colourSize) return row;
    return -1;
  }
};

TEST_F(ProductionSchedulePageE2eTest, FromTheDrawerItShowsTheFirstOrderOfItsPickList) {
  CDlgTableProductionSchedule* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->Orders().empty());
  EXPECT_EQ(page->Order(), page->Orders().front());
  CString shown;
  page->m_editOrder.GetWindowText(shown);
  EXPECT_EQ(shown, page->Orders().front());
  EXPECT_EQ(page->RequestedOrders(), std::vector<CString>{page->Orders().front()});
  // The seed's processes in use (手缝 is disabled) between the fixed columns; the chart starts shown.
  EXPECT_EQ(Captions(*page), (std::vector<CString>{u"颜色尺码", u"主色颜色", u"待生产", u"横机", u"套口", u"整烫",
                                                   u"包装", u"待发货", u"已发货"}));
  EXPECT_TRUE(page->Chart().IsWindowVisible());
  EXPECT_FALSE(page->TableGrid()->IsWindowVisible());
  // Filled on opening, without 刷新: the table behind the chart and the colour x size grid.
  EXPECT_GT(page->TableGrid()->GetDataRowCount(), 0);
  EXPECT_GT(page->ColourSizeGrid()->GetDataRowCount(), 0);
  loom::ui::testing::SaveScreenshot(*m_frame, "schedule_from_drawer");

  // The pick list is fetched again before it drops down.
  page->m_editOrder.SetFieldMap({});
  page->m_editOrder.OpenDropDown();
  EXPECT_EQ(page->m_editOrder.GetRows().size(), page->Orders().size());
  page->m_editOrder.CloseDropDown();
}

TEST_F(ProductionSchedulePageE2eTest, OpenedForAnOrderItShowsItsProcessesColoursAndSizes) {
  ScheduleOpenParam pair{CString(Server().FactoryCode()), kSeedOrder};
  CDlgTableProductionSchedule* page = OpenPage(&pair);
  ASSERT_NE(page, nullptr);
  // First an empty order, then the one passed.
  EXPECT_EQ(page->RequestedOrders(), (std::vector<CString>{CString(), kSeedOrder}));
  EXPECT_EQ(page->Order(), CString(kSeedOrder));
  CString shown;
  page->m_editOrder.GetWindowText(shown);
  EXPECT_EQ(shown, CString(kSeedOrder));

  // Two colours in three and two sizes; 横机 M sent 10 and got 7 back, L 30 and 30; 套口 L 20 and 12.
  CDlgBCGGrid* table = page->TableGrid();
  ASSERT_EQ(table->GetDataRowCount(), 5);
  const int m = RowOf(*page, u"C01/M"), l = RowOf(*page, u"C01/L"), s = RowOf(*page, u"C03/S");
  ASSERT_GE(m, 0);
  ASSERT_GE(l, 0);
  ASSERT_GE(s, 0);
  EXPECT_EQ(Cell(table, m, u"主色颜色"), CString(u"藏青"));
  EXPECT_EQ(Cell(table, m, u"横机"), CString(u"3"));
  EXPECT_EQ(Cell(table, m, u"待生产"), CString(u"3"));
  EXPECT_EQ(Cell(table, l, u"套口"), CString(u"8"));
  EXPECT_EQ(Cell(table, l, u"待生产"), CString(u"8"));
  // Nothing finished at the last process yet: shipping waits for 0.
  EXPECT_EQ(Cell(table, l, u"待发货"), CString(u"0"));
  EXPECT_EQ(Cell(table, l, u"已发货"), CString(u"0"));
  // Processes outside the order's chain, and a row with nothing pending, show a grey "-".
  EXPECT_EQ(Cell(table, m, u"包装"), CString(u"-"));
  EXPECT_EQ(TextColour(table, m, u"包装"), kGrey);
  EXPECT_EQ(Cell(table, s, u"待生产"), CString(u"-"));
  EXPECT_EQ(TextColour(table, s, u"待生产"), kGrey);
  // The chart: the pending bars, and an empty 待生产 bar where nothing is pending.
  EXPECT_EQ(Point(*page, u"横机", m), 3);
  EXPECT_EQ(Point(*page, u"待生产", l), 8);
  EXPECT_EQ(Point(*page, u"待生产", s), -1);
  loom::ui::testing::SaveScreenshot(*m_frame, "schedule_chart");

  // The lower grid: one row a colour, a column a dictionary size the order holds (S M L, no XL).
  CDlgBCGGrid* sizes = page->ColourSizeGrid();
  ASSERT_EQ(sizes->GetDataRowCount(), 2);
  EXPECT_EQ(Cell(sizes, 0, u"cMainClrName"), CString(u"C01"));
  EXPECT_EQ(Cell(sizes, 0, u"L"), CString(u"30"));
  EXPECT_EQ(Cell(sizes, 1, u"M"), CString(u"15"));
  int column = -1;
  EXPECT_TRUE(sizes->GetFieldColumn(column, u"S"));
  EXPECT_EQ(column, 2);
  EXPECT_TRUE(sizes->GetFieldColumn(column, u"L"));
  EXPECT_EQ(column, 4);
  EXPECT_FALSE(sizes->GetFieldColumn(column, u"XL") && column >= 0);

  // 已完成: the process figures are the pieces received, 待生产 still the pending ones.
  Click(*page, IDC_SCHEDULE_COMPLETED);
  EXPECT_EQ(Cell(table, m, u"横机"), CString(u"7"));
  EXPECT_EQ(Cell(table, m, u"待生产"), CString(u"3"));
  EXPECT_EQ(Point(*page, u"横机", m), 7);
  EXPECT_EQ(Point(*page, u"待生产", m), 3);

  // The table instead of the chart, and back.
  Click(*page, IDC_SCHEDULE_SHOW_TABLE);
  EXPECT_TRUE(table->IsWindowVisible());
  EXPECT_FALSE(page->Chart().IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "schedule_table");
  {
    // The first label of each grid shows like every other one.
    const QImage shot = loom::ui::testing::GrabImage(m_frame->GetWidget());
    for (CDlgBCGGrid* panel : {table, sizes}) {
      CMarvoBCGGridCtrl* grid = panel->GetGrid();
      const CRect cell = grid->GetRow(0)->GetItem(0)->GetRect();
      const QPoint at = grid->GetWidget()->mapTo(m_frame->GetWidget(), QPoint(cell.left, cell.top));
      int ink = 0;
      for (int y = at.y() + 1; y < at.y() + cell.Height() - 1; ++y)
        for (int x = at.x() + 1; x < at.x() + cell.Width() - 1; ++x)
          if (qGray(shot.pixel(x, y)) < 128) ++ink;
      EXPECT_GT(ink, 10) << "the first cell of a grid is blank";
    }
  }
  Click(*page, IDC_SCHEDULE_SHOW_CHART);
  EXPECT_FALSE(table->IsWindowVisible());
  EXPECT_TRUE(page->Chart().IsWindowVisible());
}

TEST_F(ProductionSchedulePageE2eTest, RowsAndFiguresFollowTheReply) {
  CDlgTableProductionSchedule* page = OpenPage();
  ASSERT_NE(page, nullptr);
  httpstest::StubServer stub(Server());
  UsePort(stub.Port());
  CDlgBCGGrid* table = page->TableGrid();

  // Same colour number, name and size under two processes: one row; another name: a second row.
  // A process that names no column shows nowhere and adds nothing to 待生产.
  stub.AnswerAll(Reply({Element("C1", "红", "M", "横机", 2, 1), Element("C1", "红", "M", "套口", 4, 0),
                        Element("C1", "红", "M", "钉扣", 9, 0), Element("C1", "粉", "M", "横机", 1, 0)}));
  page->RefreshSchedule();
  ASSERT_EQ(table->GetDataRowCount(), 2);
  EXPECT_EQ(Cell(table, 0, u"横机"), CString(u"2"));
  EXPECT_EQ(Cell(table, 0, u"套口"), CString(u"4"));
  EXPECT_EQ(Cell(table, 0, u"待生产"), CString(u"6"));
  EXPECT_EQ(Cell(table, 0, u"钉扣"), CString());
  EXPECT_EQ(Cell(table, 1, u"主色颜色"), CString(u"粉"));
  // No 发货: "-" in grey under 待发货 and 已发货.
  for (const char16_t* field : {u"待发货", u"已发货"}) {
    EXPECT_EQ(Cell(table, 0, field), CString(u"-"));
    EXPECT_EQ(TextColour(table, 0, field), kGrey);
  }
  EXPECT_EQ(Point(*page, u"待发货", 0), -1);

  // All pending 0: "-" and an empty bar; 发货 fills the shipping columns and bars.
  stub.AnswerAll(Reply({Element("C1", "红", "M", "横机", 0, 5), Element("C1", "红", "M", "发货", 3, 2)}));
  page->RefreshSchedule();
  ASSERT_EQ(table->GetDataRowCount(), 1);
  EXPECT_EQ(Cell(table, 0, u"待生产"), CString(u"-"));
  EXPECT_EQ(Point(*page, u"待生产", 0), -1);
  EXPECT_EQ(Cell(table, 0, u"待发货"), CString(u"3"));
  EXPECT_EQ(Cell(table, 0, u"已发货"), CString(u"2"));
  EXPECT_EQ(Point(*page, u"待发货", 0), 3);
  EXPECT_EQ(Point(*page, u"已发货", 0), 2);
  // The shipping bars follow box 待生产.
  Click(*page, IDC_SCHEDULE_WAIT_PRODUCE);
  EXPECT_EQ(Point(*page, u"待发货", 0), -1);
  // Without box 工序 the process bars are empty.
  Click(*page, IDC_SCHEDULE_PROCESSES);
  EXPECT_EQ(Point(*page, u"横机", 0), -1);

  // A failed reply: nothing shown, the series kept without points.
  stub.AnswerAll(R"({"code":"100500","mesg":"服务异常"})");
  page->RefreshSchedule();
  EXPECT_EQ(table->GetDataRowCount(), 0);
  EXPECT_EQ(page->ColourSizeGrid()->GetDataRowCount(), 0);
  ASSERT_NE(page->Series(u"横机"), nullptr);
  EXPECT_EQ(page->Series(u"横机")->GetDataPointCount(), 0);
  UsePort(Server().Port());
}

TEST_F(ProductionSchedulePageE2eTest, WithoutProcessesFiveColumnsAndThreeSeries) {
  ASSERT_TRUE(OpenFrame());
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  UsePort(stub.Port());
  CDlgTableProductionSchedule* page = OpenPage();
  UsePort(Server().Port());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Captions(*page), (std::vector<CString>{u"颜色尺码", u"主色颜色", u"待生产", u"待发货", u"已发货"}));
  EXPECT_EQ(page->Chart().GetChart()->GetSeriesCount(), 3);
  EXPECT_TRUE(page->Orders().empty());
  EXPECT_EQ(page->Order(), CString());
}

// The pick list of every order comes on a thread of its own: the page is up and usable before it,
// and shows the list's first order once it is in.
TEST_F(ProductionSchedulePageE2eTest, FromTheDrawerThePageIsUpBeforeItsPickListAndShowsItsFirstOrderWhenItComes) {
  ASSERT_TRUE(OpenFrame());
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  stub.Answer("/order/order/mgn/get/list/common", OrderList({"T1", "T2"}));
  stub.Answer("/order/order/report/production/schedule/order", Reply({Element("C01", "红", "M", "横机", 3, 4)}));
  stub.Hold("/order/order/mgn/get/list/common");
  UsePort(stub.Port());
  CDlgTableProductionSchedule* page = OpenPage(nullptr, false);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->Orders().empty());
  EXPECT_TRUE(page->RequestedOrders().empty()) << "no schedule before an order is known";
  Click(*page, IDC_SCHEDULE_SHOW_TABLE);  // the page answers meanwhile
  EXPECT_TRUE(page->TableGrid()->IsWindowVisible());
  stub.Release();
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return page->Order() == CString(u"T1"); }));
  UsePort(Server().Port());
  EXPECT_EQ(page->Orders(), (std::vector<CString>{u"T1", u"T2"}));
  CString shown;
  page->m_editOrder.GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"T1"));
  EXPECT_EQ(page->RequestedOrders().back(), CString(u"T1"));
  EXPECT_EQ(page->TableGrid()->GetDataRowCount(), 1);
}

// The pick list drops down at once with the rows in hand; the list fetched again replaces them as
// soon as it comes, in the open list too.
TEST_F(ProductionSchedulePageE2eTest, ThePickListDropsDownAtOnceAndTakesTheNewerListWhenItComes) {
  ASSERT_TRUE(OpenFrame());
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  stub.Answer("/order/order/mgn/get/list/common", OrderList({"T1", "T10"}));
  UsePort(stub.Port());
  CDlgTableProductionSchedule* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Orders().size(), 2u);
  stub.Answer("/order/order/mgn/get/list/common", OrderList({"T1", "T10", "T11"}));
  stub.Hold("/order/order/mgn/get/list/common");
  page->m_editOrder.OpenDropDown();  // filtered by the order shown, T1
  EXPECT_TRUE(page->m_editOrder.IsDroppedDown());
  EXPECT_EQ(page->m_editOrder.GetRows().size(), 2u);
  EXPECT_EQ(page->m_editOrder.ShownKeys().size(), 2u);
  stub.Release();
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return page->m_editOrder.ShownKeys().size() == 3u; }));
  UsePort(Server().Port());
  EXPECT_TRUE(page->m_editOrder.IsDroppedDown());
  EXPECT_EQ(page->Orders().back(), CString(u"T11"));
  EXPECT_FALSE(page->LoadingOrders());
  page->m_editOrder.CloseDropDown();
}

}  // namespace
