// The material-and-weight window through the frame's 物料准备 box against loomserve (order
// JG20260001 of the program's seed has two colour groups of two slots in S, M and L), a stub for
// the weight shapes the seed does not hold, and the modal material-preparation window.
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BCGPGridColumnsInfoEx.h"
#include "DBMaterialPreparation.h"
#include "DlgBCGGrid.h"
#include "DlgDesktop.h"
#include "DlgMaterialAndWeight.h"
#include "DlgMaterialPreparation.h"
#include "DlgMaterialPreparationWnd.h"
#include "FrameTestSupport.h"
#include "MultiLineHeaderGridCtrl.h"
#include "PageE2eTest.h"
#include "Picture.h"
#include "RegisterPages.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "UiHooks.h"
#include "Variant.h"
#include "WaitUntil.h"

namespace {

constexpr char16_t kSeedOrder[] = u"JG20260001";

std::string Weight(int group, const char* slot, const char* colour, const char* lot, const char* size, double weight,
                   double loss) {
  return "{\"nRowNo\":" + std::to_string(group) + ",\"nJianshu\":10,\"cSehao\":\"" + colour + "\",\"cSewei\":\"" +
         slot + "\",\"cChiMa\":\"" + size + "\",\"cCylinder\":\"" + lot + "\",\"fPercent\":50,\"fPercent2\":50," +
         "\"fWeight\":" + std::to_string(weight) + ",\"cSunhao\":" + std::to_string(loss) + "}";
}

class MaterialWeightE2eTest : public PageE2eTest {
 protected:
  MaterialWeightE2eTest() : PageE2eTest({.screen = "loom_material_screen"}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterProcessingOrderPages();
    theApp().SetMaterialWindowOrder(CString());
    ASSERT_TRUE(OpenFrame());
  }

  // Ticks or unticks the frame's 物料准备 box as the user does.
  void Box(bool on) {
    m_frame->CheckBox(IDC_MATERIAL).SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    m_frame->SendMessage(WM_COMMAND, IDC_MATERIAL, 0);
  }
  CDlgMaterialAndWeight* Window() { return dynamic_cast<CDlgMaterialAndWeight*>(theApp().GetMaterialWindow()); }
  CDlgBCGGrid& Grid() { return *Window()->GetGridPanel(); }
  CString Cell(int row, const CString& field) {
    CString text;
    Grid().GetCellText(text, row, field);
    return text;
  }
  bool HasColumn(const CString& field) {
    int column = -1;
    return Grid().GetFieldColumn(column, field) && column >= 0;
  }
  CBCGPGridColumnsInfoEx& Header() {
    return dynamic_cast<CBCGPMultiLineHeaderGridCtrl&>(*Grid().GetGrid()).GetColumnsInfoEx();
  }
};

TEST_F(MaterialWeightE2eTest, TheBoxShowsTheWindowWithTheSelectedOrdersWeights) {
  theApp().SetMaterialWindowOrder(kSeedOrder);
  Box(true);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->IsWindowVisible());
  // The preparation page above queries the order and reports it back, which loads the table.
  ASSERT_NE(Window()->GetPage(), nullptr);
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return Grid().GetDataRowCount() == 4; }));
  // Two groups of two slots; S M L as weight and share columns after the seven fixed ones.
  ASSERT_EQ(Grid().GetDataRowCount(), 4);
  EXPECT_EQ(Grid().GetGrid()->GetColumnCount(), 13);
  EXPECT_EQ(Cell(0, u"cSeZu"), CString(u"色组1"));
  EXPECT_EQ(Cell(2, u"cSeZu"), CString(u"色组2"));
  EXPECT_EQ(Cell(0, u"cSehao"), CString(u"C01"));
  EXPECT_EQ(Cell(0, u"weightS"), CString(u"0.2100"));  // 0.2205 at 5 % loss
  EXPECT_EQ(Cell(0, u"cSunhao"), CString(u"5.00"));
  EXPECT_EQ(Cell(2, u"weightL"), CString());
  EXPECT_EQ(Window()->GroupRanges(), (std::vector<std::pair<int, int>>{{0, 1}, {2, 3}}));
  EXPECT_EQ(Grid().GetGrid()->GetMergedRangeCount(), 2);
  EXPECT_EQ(Header().GetHeaderLineCount(), 2);
  ASSERT_EQ(Header().GetHeaderItemCount(), 1);
  EXPECT_EQ(Header().GetHeaderItemLabel(0), CString(u"重量"));
  loom::ui::testing::SaveScreenshot(*Window(), "material_weight");
  loom::testing::ExpectMatchesPicture(Window()->GetWidget(), "pictures/material-weight-window.png");

  // An order without weights: seven columns and a plain header again.
  theApp().SetMaterialWindowOrder(u"M06");
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return Grid().GetDataRowCount() == 0; }));
  EXPECT_EQ(Grid().GetGrid()->GetColumnCount(), 7);
  EXPECT_EQ(Header().GetHeaderLineCount(), 1);
  EXPECT_EQ(Header().GetHeaderItemCount(), 0);

  // Hidden, other orders selected, shown again: the last one.
  Box(false);
  EXPECT_FALSE(Window()->IsWindowVisible());
  theApp().SetMaterialWindowOrder(u"M02");
  theApp().SetMaterialWindowOrder(kSeedOrder);
  EXPECT_EQ(Grid().GetDataRowCount(), 0);
  Box(true);
  EXPECT_TRUE(Window()->IsWindowVisible());
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return Grid().GetDataRowCount() == 4; }));

  // Closing the window clears the box and hides it.
  Window()->SendMessage(WM_CLOSE);
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return m_frame->CheckBox(IDC_MATERIAL).GetCheck() == BST_UNCHECKED; }));
  EXPECT_FALSE(Window()->IsWindowVisible());
}

TEST_F(MaterialWeightE2eTest, WeightsAreGroupedBySlotAndShownNetOfLoss) {
  Box(true);
  ASSERT_NE(Window(), nullptr);
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":{"weights":[)" + Weight(0, "主色", "C1", "A", "S", 10.5, 5) +
                 "," + Weight(0, "主色", "C1", "A", "M", 21, 5) + "," + Weight(0, "主色", "C1", "A", "M", 99, 5) + "," +
                 Weight(0, "配色1", "C2", "", "S", 1, 0) + "," + Weight(0, "配色2", "C3", "", "S", 2, 0) + "," +
                 Weight(1, "主色", "C4", "B", "S", 3, 0) + "," + Weight(1, "主色", "C4", "B", "3XL", 4, 0) + "]}}");
  UsePort(stub.Port());
  Window()->LoadOrderWeights(u"T1");
  ASSERT_EQ(Grid().GetDataRowCount(), 4);
  // One slot in two sizes: one row with two cells, the first weight of a size kept.
  EXPECT_EQ(Cell(0, u"weightS"), CString(u"10.0000"));
  EXPECT_EQ(Cell(0, u"weightM"), CString(u"20.0000"));
  EXPECT_EQ(Cell(3, u"cSeZu"), CString(u"色组2"));
  // A size outside the dictionary gets no column.
  EXPECT_FALSE(HasColumn(u"weight3XL"));
  EXPECT_TRUE(HasColumn(u"weightM"));
  // The three-row group merged once, the one-row group not.
  EXPECT_EQ(Window()->GroupRanges(), (std::vector<std::pair<int, int>>{{0, 2}, {3, 3}}));
  EXPECT_EQ(Grid().GetGrid()->GetMergedRangeCount(), 1);

  // A refusal: the table empty, no message.
  stub.AnswerAll(R"({"code":"100409","mesg":"加工单不存在"})");
  Window()->LoadOrderWeights(u"T2");
  EXPECT_EQ(Grid().GetDataRowCount(), 0);
  EXPECT_EQ(LastTip(), CString());
  // No service: "网络异常" and the seven columns.
  UsePort(1);
  Window()->LoadOrderWeights(u"T3");
  UsePort(Server().Port());
  EXPECT_EQ(LastTip(), CString(u"网络异常"));
  EXPECT_EQ(Grid().GetGrid()->GetColumnCount(), 7);
  EXPECT_EQ(Grid().GetDataRowCount(), 0);
}

TEST_F(MaterialWeightE2eTest, TheQueriedOrderMessageLoadsItsWeights) {
  Box(true);
  ASSERT_NE(Window(), nullptr);
  Window()->SendMessage(UM_MATERIAL_ORDER_QUERIED, 0, reinterpret_cast<LPARAM>(SysAllocString(kSeedOrder)));
  EXPECT_EQ(Grid().GetDataRowCount(), 4);
  // An empty order keeps what the table shows.
  Window()->SendMessage(UM_MATERIAL_ORDER_QUERIED, 0, reinterpret_cast<LPARAM>(SysAllocString(u"")));
  EXPECT_EQ(Grid().GetDataRowCount(), 4);
  EXPECT_EQ(TakeQueriedOrder(0), CString());
}

TEST_F(MaterialWeightE2eTest, ThePreparationWindowHoldsTheTickedOrders) {
  CDlgMaterialPreparationWnd window(nullptr);
  window.m_vecOrders = {kSeedOrder, u"M01"};
  std::vector<CString> seen;
  m_responder.AnswerDialog(u"CDlgMaterialPreparationWnd", IDOK, [&](CWnd& dialog) {
    auto& shown = dynamic_cast<CDlgMaterialPreparationWnd&>(dialog);
    seen = shown.m_vecOrders;
    // Its page's query report is taken and freed.
    dialog.SendMessage(UM_MATERIAL_ORDER_QUERIED, 0, reinterpret_cast<LPARAM>(SysAllocString(u"M01")));
    return IDOK;
  });
  EXPECT_EQ(window.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<CString>{kSeedOrder, u"M01"}));
}

// 查询 in the window's preparation page: two numbers typed with a comma reach the service as two
// given ones would, and the window is told the text as typed; an empty box keeps the rows.
TEST_F(MaterialWeightE2eTest, TwoOrdersTypedIntoThePageAreSentAsGivenAndTheirTextReachesTheWindow) {
  Box(true);
  ASSERT_NE(Window(), nullptr);
  CDlgMaterialPreparation* page = Window()->GetPage();
  ASSERT_NE(page, nullptr);
  const auto valueOf = [](const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    if (at == std::string::npos) return std::string("<none>");
    const size_t start = at + key.size() + 1;
    return line.substr(start, line.find_first_of("& ", start) - start);
  };
  ScopedRequestLog log;
  page->SetDlgItemText(IDC_MATPREP_ORDERS, CString(kSeedOrder) + u",M01");
  page->SendMessage(WM_COMMAND, IDC_MATPREP_QUERY, 0);
  const std::string typed = log.Last("/order/report/material/preparation");
  std::set<CString> orders;
  for (const MaterialPrepRow& row : page->Rows()) orders.insert(row.cWeaveOrder);
  EXPECT_EQ(orders, (std::set<CString>{kSeedOrder, u"M01"}));
  // The window loads the details of the text as typed.
  const std::string sent = valueOf(typed, "cWeaveOrder");
  EXPECT_NE(sent.find("M01"), std::string::npos) << typed;
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return valueOf(log.Last("/order/mgn/get/detail"), "cOrder") == sent; }));
  CDBMaterialPreparationDataList given;
  given.RequestList({kSeedOrder, u"M01"}, page->GetCalcType());
  EXPECT_EQ(sent, valueOf(log.Last("/order/report/material/preparation"), "cWeaveOrder"));
  EXPECT_EQ(valueOf(typed, "nType"), valueOf(log.Last("/order/report/material/preparation"), "nType"));

  const int shown = page->GetGridPanel()->GetDataRowCount();
  log.Clear();
  page->SetDlgItemText(IDC_MATPREP_ORDERS, u"");
  page->SendMessage(WM_COMMAND, IDC_MATPREP_QUERY, 0);
  EXPECT_EQ(log.Count("/order/report/material/preparation"), 0);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), shown);
}

}  // namespace
