// The bundle-ticket print data set: a sheet's golden text, the columns of a row, the list items
// of the matching colours and how tickets go onto sheets.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBViewWeavingOrder.h"
#include "DlgTabBarCodeMgn.h"
#include "Golden.h"
#include "PrintDataSetRows.h"
#include "TableAttrXml.h"
#include "TicketDataSet.h"

namespace {

// Checks BuildTicketDataSet and the small functions around it through static calls, with no window
// opened. The fixture seeds the shared colour list, one factory, the order JG1 and one staff
// entry; AddTicket then makes tickets that differ in order, code, matching colours and assignee,
// and the data set tests read the built text back with Rows and Column or search it directly. The
// token and sheet tests use none of that state and run on tables of cases. Colour list and picture
// base folder outlive a test, so TearDown resets both.
CDBBarCodeRdMgn_VData* AddTicket(CDBBarCodeRdMgn_VList& tickets, const char16_t* order, const char16_t* code,
                                 const char16_t* matchNames, const char16_t* assign) {
  auto ticket = std::make_unique<CDBBarCodeRdMgn_VData>();
  ticket->cWeaveOrder = order;
  ticket->cBarCode = code;
  ticket->cBarIndex = u"1-1";
  ticket->cMainClrName = u"C01";
  ticket->cMainClrInfo = u"藏青";
  ticket->cMainClrCylinder = u"G7";
  ticket->cMatchClrName = matchNames;
  ticket->cMatchClrInfo = u"白,灰";
  ticket->cMatchClrCylinder = u"G8 G9";
  ticket->cChiMa = u"M";
  ticket->nQuantity = 12;
  ticket->dDate = u"2026-03-01 08:30:00";
  ticket->cAssign = assign;
  auto* raw = ticket.get();
  // release() hands the ticket to the list; raw, taken before that, is only a borrowed pointer for
  // the caller.
  tickets.AddTail(ticket.release());
  return raw;
}

class TicketPrintDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTableConfigUserBaseFolder(u"ROOT");  // picture paths the same on every machine
    CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
    // Colours left in the shared list by another test would change the composition lookups.
    colours->DeleteAll();
    CDBColorInfoData colour;
    colour.cColorName = u"C01";
    colour.cChengfen = u"羊毛80% 锦纶20%";
    // The same object is refilled for the second colour, which relies on AddCopy storing a copy.
    colours->AddCopy(colour);
    colour.cColorName = u"C02";
    colour.cChengfen = u"棉100%";
    colours->AddCopy(colour);
    factory.cName = u"演示针织厂";
    factory.cContactPerson = u"王芳";
    factory.cContactPhone = u"0571-88886666";
    auto order = std::make_unique<CDBViewWeavingOrderData>();
    order->cWeaveOrder = u"JG1";
    order->cCusName = u"杭州丝路服饰";
    order->cKuanhao = u"K-01";
    order->fUnitPrice = 12.5;
    order->nQuantityPerPack = 10;
    order->nTotalQuantity = 80;
    // 2 reads as 加急 in the sheet test, while 0, 4 and -1 read as 不加急 in the urgency test.
    order->nJiaJi = 2;
    order->cMainPic = u"main.jpg";
    orders.AddTail(order.release());
  }
  void TearDown() override {
    CDBColorInfoDataList::GetShared()->DeleteAll();
    SetTableConfigUserBaseFolder(CString());
  }

  static std::vector<std::vector<std::string>> Rows(const CString& text) { return loom::testing::DataSetRows(text); }
  static std::string Column(const CString& text, int row, const char* name) {
    return loom::testing::DataSetColumn(text, row, name);
  }

  CDBFactoryListData factory;
  CDBViewWeavingOrderList orders;
  std::map<CString, CString> staff{{u"U01", u"李娟"}};
};

TEST_F(TicketPrintDataSetTest, ASheetWritesTicketsTheirOrderAndTheOwnFactory) {
  CDBBarCodeRdMgn_VList tickets;
  // C09 is not in the colour list, so this ticket covers a found and an unfound composition. The
  // second ticket separates its names by blanks instead of commas.
  AddTicket(tickets, u"JG1", u"JG1-0001", u"C02,C09", u"U01");
  AddTicket(tickets, u"JG1", u"JG1-0002", u"C02 C03 C04", u"U77");
  AddTicket(tickets, u"JG404", u"JG404-0001", u"", u"");
  const CString text = CDlgTabBarCodeMgn::BuildTicketDataSet(factory, staff, tickets, orders);
  loom::testing::ExpectMatchesGolden("print/ticket-sheet.golden.xml", text.ToUtf8());

  const auto rows = Rows(text);
  ASSERT_EQ(rows.size(), 4u);
  // A row starts with its own name, as rows[3] shows, hence the 1. The ticket gives 34 columns,
  // and a found order adds 26: 61 in all, against 35 without the order.
  EXPECT_EQ(rows[0].size(), 1u + 34 + 26);
  EXPECT_EQ(rows[1].size(), 1u + 34 + 26);
  EXPECT_EQ(rows[2].size(), 1u + 34);  // its order is not among the rows
  EXPECT_EQ(rows[3], (std::vector<std::string>{"本厂信息", "工厂名称", "联系人", "联系电话"}));
  EXPECT_EQ(Column(text, 0, "指派人"), "李娟");
  EXPECT_EQ(Column(text, 1, "指派人"), "U77");  // not in the staff list: the id itself
  EXPECT_EQ(Column(text, 0, "配色成分1"), "棉100%");
  EXPECT_EQ(Column(text, 0, "配色成分2"), "");  // a colour the list lacks
  EXPECT_EQ(Column(text, 0, "加急状态"), "加急");
  EXPECT_EQ(Column(text, 0, "单价"), "12.50");
}

TEST_F(TicketPrintDataSetTest, UrgencyOutsideOneToThreeIsNotUrgent) {
  for (int level : {0, 4, -1}) {
    // Changes the fixture's order in place; each test gets a fresh fixture, so the level reaches
    // no other test.
    dynamic_cast<CDBViewWeavingOrderData*>(orders.GetAtIndex(0))->nJiaJi = level;
    CDBBarCodeRdMgn_VList tickets;
    AddTicket(tickets, u"JG1", u"JG1-0001", u"", u"");
    EXPECT_EQ(Column(CDlgTabBarCodeMgn::BuildTicketDataSet(factory, staff, tickets, orders), 0, "加急状态"), "不加急")
        << level;
  }
}

TEST_F(TicketPrintDataSetTest, SixMatchingColoursWriteFiveItemsAndAllSixInTheTotal) {
  CDBBarCodeRdMgn_VList tickets;
  AddTicket(tickets, u"JG1", u"JG1-0001", u"A,B,C,D,E,F", u"");
  const CString text = CDlgTabBarCodeMgn::BuildTicketDataSet(factory, staff, tickets, orders);
  EXPECT_EQ(Column(text, 0, "配色色号5"), "E");
  // The total is joined with two blanks and is the only place where the sixth colour appears.
  EXPECT_NE(text.Find(u"<配色色号_总>A  B  C  D  E  F</配色色号_总>"), -1);
  EXPECT_EQ(text.Find(u"配色色号6"), -1);
}

TEST(TicketListTokenTest, CommasComeBeforeBlanks) {
  const struct {
    const char16_t* field;
    std::vector<CString> items;
  } cases[] = {
      {u"A B,C", {u"A B", u"C", u"", u"", u""}}, {u"A,B C", {u"A", u"B", u"C", u"", u""}},
      {u"A,,B", {u"A", u"", u"B", u"", u""}},    {u"A,B,C,D,E,F", {u"A", u"B", u"C", u"D", u"E"}},
      {u"", {u"", u"", u"", u"", u""}},
  };
  for (const auto& c : cases) {
    CString rest = c.field;
    std::vector<CString> items(5);
    // All five calls share one rest, so each goes on where the last stopped. "A B,C" is cut at the
    // comma first and keeps "A B" whole; "A,B C" has no comma left after "A", so the blank splits
    // the remainder. An empty item between two commas still takes a place.
    for (CString& item : items) CDlgTabBarCodeMgn::TakeListToken(rest, item);
    EXPECT_EQ(items, c.items) << CString(c.field).ToUtf8();
  }
}

TEST(TicketListTokenTest, AnEmptyRestLeavesTheItemAsItIs) {
  // The item starts as X because the table above begins with empty items and could not tell an
  // untouched item from a cleared one.
  CString rest, item = u"X";
  CDlgTabBarCodeMgn::TakeListToken(rest, item);
  EXPECT_EQ(item, CString(u"X"));
}

TEST(TicketSheetTest, TicketsGoOntoSheetsOfTheSetting) {
  const struct {
    int count;
    int setting;
    std::vector<int> sheets;
  } cases[] = {
      {7, 3, {3, 3, 1}}, {3, 1, {1, 1, 1}}, {25, 10, {10, 10, 5}}, {10, 10, {10}},
      {11, 10, {10, 1}}, {12, 0, {10, 2}},  {12, -2, {10, 2}},     {0, 10, {}},
  };
  // Sheets are filled to the setting and the remainder goes onto a last one: 25 at 10 gives 10,
  // 10, 5. A setting of 0 or -2 counts as 10, and no tickets give no sheet at all.
  for (const auto& c : cases) EXPECT_EQ(TicketSheetSizes(c.count, c.setting), c.sheets) << c.count << "@" << c.setting;
}

TEST(TicketSheetTest, ASettingThatIsNoPositiveNumberGivesTen) {
  for (const char16_t* value : {u"", u"abc", u"0", u"-2", u"7"}) {
    CDBGlobalSetList settings;
    CDBGlobalSetData setting;
    setting.myName = u"打印牌仔每页包数";
    setting.myValue = value;
    settings.AddCopy(setting);
    // Runs the stored text through both GetIntValue and TicketsPerSheet, so the result holds
    // whichever of the two supplies the 10.
    EXPECT_EQ(TicketsPerSheet(settings.GetIntValue(u"打印牌仔每页包数", 10)), CString(value) == u"7" ? 7 : 10)
        << CString(value).ToUtf8();
  }
  EXPECT_EQ(TicketsPerSheet(CDBGlobalSetList().GetIntValue(u"打印牌仔每页包数", 10)), 10);  // not set
}

}  // namespace
