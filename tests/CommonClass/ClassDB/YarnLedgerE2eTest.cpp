// Yarn stock against loomserve over HTTPS: a table of movement steps on one colour number after
// which every stock row equals, in 0.0001 kg, the sums of the movements read back; the refusal
// of stock below zero and the factory setting that allows it; dye lots, warning, colours, and
// the requests with the service gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DBColorInfo.h"
#include "DBGlobalSet.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"
#include "Decimal.h"
#include "HttpsE2eSupport.h"
#include "RequestLogSink.h"

namespace {

// Drives the yarn, issue, stock and colour classes through real requests and then compares what
// the service hands back. The fixture's helpers add colours, write factory settings and build
// movement records; a test sends those records, changes some and reads the ledger again through
// the stock and movement lists. The long step test is ordered: each step starts from the lots the
// previous ones left, and the queries after it rely on the final 4.4 kg and 2.8 kg. Other tests
// cover grid rows, the floor at zero, colour maintenance, parameter escaping and failing requests.
constexpr char16_t kOverStock[] = u"允许出库和领用超出纱线库存（根据色号和缸号）";

// Turns a weight into a whole number of 0.0001 kg, so 4.4 becomes 44000 and sums can be compared
// exactly instead of as rounded doubles.
long long Units(double kg) { return Decimal::FromDouble(kg, Decimal::kWeightPlaces).Units(); }

// Keep the order of the members: ExpectStockEqualsMovements fills this struct from a brace list by
// position, and swapping two of them would compile and compare the wrong sums.
struct LotSums {
  long long in = 0, out = 0, sold = 0, issued = 0, returned = 0;
  // Returns add to the lot, while stock-out, issue and sale take from it. Lot L1 of the step test
  // ends at 10 - 2 - 4.1 + 1 - 0.5 = 4.4 kg.
  long long Stock() const { return in - out - issued + returned - sold; }
};

// The helpers that use ASSERT_ return void, as gtest requires. A failed ASSERT_ there leaves just
// the helper; the calling test runs on unless it checks for itself.
class YarnLedgerE2e : public httpstest::HttpsE2eTest {
 protected:
  static void SetSetting(const char16_t* name, const char16_t* value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, CString(Server().FactoryCode()), value, u"测试"));
  }
  static void AddColour(const CString& name) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cColorInfo = u"测试色";
    ASSERT_TRUE(colour.RequestAdd()) << name.ToUtf8();
    EXPECT_GT(colour.ID, 0);
  }
  // Builds the record without sending it. The caller keeps the object, because RequestAdd writes
  // the new ID into it and a later modify or delete needs that ID. Types used with it are 入库 (in),
  // 出库 (out) and 销售 (sale).
  static std::unique_ptr<CDBYarnMgnRecordData> InOut(const CString& colour, const CString& lot, const char16_t* type,
                                                     double kg) {
    auto record = std::make_unique<CDBYarnMgnRecordData>();
    record->cColorName = colour;
    record->cColorCylinder = lot;
    record->cType = type;
    record->fWeight = kg;
    record->cWeaveCode = u"JG-Y1";
    return record;
  }
  // The counterpart for yarn drawn (领用) and brought back (退回). It books on JG-Y1 like InOut, the
  // order that the dye lot query of the step test asks for.
  static std::unique_ptr<CDBYarnRecipientsRecordData> Issue(const CString& colour, const CString& lot,
                                                            const char16_t* type, double kg) {
    auto record = std::make_unique<CDBYarnRecipientsRecordData>();
    record->cColorName = colour;
    record->cColorCylinder = lot;
    record->cType = type;
    record->fWeight = kg;
    record->cWeaveOrder = u"JG-Y1";
    record->cPersonID = u"zhangsan";
    record->cPersonName = u"张三";
    return record;
  }

  // Every stock row of the colour equals the sums of its movements read back page by page.
  static void ExpectStockEqualsMovements(const CString& colour) {
    std::map<CString, LotSums> sums;
    CDBYarnMgnRecordList inout;
    ASSERT_TRUE(inout.RequestPage(nullptr, CString(), CString(), colour, 1, 1000, CString()));
    for (int i = 0; i < inout.GetCount(); ++i) {
      const CDBYarnMgnRecordData* m = inout.GetAtIndex(i);
      // The colour goes into the request as a filter text, so rows of other colours are skipped
      // here rather than counted in.
      if (m->cColorName != colour) continue;
      // Creates the lot's sums at zero on first sight. A type other than 入库 and 出库 counts as a
      // sale, so a new movement type needs its own branch here; the issue loop below likewise
      // takes whatever is not 领用 as a return.
      LotSums& s = sums[m->cColorCylinder];
      (m->cType == u"入库" ? s.in : m->cType == u"出库" ? s.out : s.sold) += Units(m->fWeight);
    }
    CDBYarnRecipientsRecordList moves;
    ASSERT_TRUE(moves.RequestPage(nullptr, CString(), CString(), colour, 1, 1000, CString()));
    for (int i = 0; i < moves.GetCount(); ++i) {
      const CDBYarnRecipientsRecordData* m = moves.GetAtIndex(i);
      if (m->cColorName != colour) continue;
      LotSums& s = sums[m->cColorCylinder];
      (m->cType == u"领用" ? s.issued : s.returned) += Units(m->fWeight);
    }
    CDBYarnStockRecordsList stock;
    ASSERT_TRUE(stock.RequestByColor(colour));
    std::map<CString, LotSums> rows;
    for (int i = 0; i < stock.GetCount(); ++i) {
      const CDBYarnStockRecordData* r = stock.GetAtIndex(i);
      LotSums& s = rows[r->cColorCylinder];
      // By position: in, out, sold, issued, returned, as LotSums declares them.
      s = {Units(r->fRkWeight), Units(r->fCkWeight), Units(r->fSalesWeight), Units(r->fRecipientsWeight),
           Units(r->fReturnWeight)};
      // Checks the row against itself first: its stored stock must follow from its own five
      // weights, before those weights are held against the movements.
      EXPECT_EQ(Units(r->fStockWeight), s.Stock()) << r->cColorCylinder.ToUtf8();
    }
    for (auto& [lot, s] : sums) {
      SCOPED_TRACE(lot.ToUtf8());
      const auto row = rows.find(lot);
      // Has to be fatal, since the lines below dereference the iterator. It also catches a rename
      // or a move that changed the movements but left no stock row for the lot.
      ASSERT_NE(row, rows.end());
      EXPECT_EQ(row->second.in, s.in);
      EXPECT_EQ(row->second.out, s.out);
      EXPECT_EQ(row->second.sold, s.sold);
      EXPECT_EQ(row->second.issued, s.issued);
      EXPECT_EQ(row->second.returned, s.returned);
    }
    // The other direction: a stock row may exist without movements as long as its weights cancel
    // out to 0.
    for (const auto& [lot, s] : rows)
      if (!sums.contains(lot)) {
        EXPECT_EQ(s.Stock(), 0) << "a lot without movements: " << lot.ToUtf8();
      }
  }

  // Uses EXPECT_ because ASSERT_ cannot be used in a function returning a value. A lot without a
  // row gives 0, and the request made with that id is then left to fail.
  static long long StockId(const CString& colour, const CString& lot) {
    CDBYarnStockRecordsList list;
    EXPECT_TRUE(list.RequestByColorAndCylinder(colour, lot));
    return list.GetCount() > 0 ? list.GetAtIndex(0)->ID : 0;
  }
};

TEST_F(YarnLedgerE2e, EveryStepKeepsTheStockEqualToItsMovements) {
  for (const char16_t* name : {u"LC1", u"LC2"}) AddColour(name);
  // These two records live outside the steps because later steps need their IDs: the stock-in is
  // to be deleted, and the 0.2 kg issue is moved to another lot. The lambdas hold them by
  // reference.
  auto tenKg = InOut(u"LC1", u"L1", u"入库", 10);
  auto smallIssue = Issue(u"LC1", u"L1", u"领用", 0.2);
  CString mesg;
  const struct Step {
    const char* what;
    std::function<bool()> run;
  } steps[] = {
      {"in 10 kg L1 and 3 kg L2",
       [&] {
         auto three = InOut(u"LC1", u"L2", u"入库", 3);
         return tenKg->RequestAdd(&mesg) && three->RequestAdd(&mesg) && tenKg->ID > 0;
       }},
      {"issue 4 from L1 with two tubes",
       [&] {
         // The net weight is 4 - 2 × 0.05 = 3.9, but the ledger takes the full fWeight of 4; the
         // 4.2 kg checked three steps later comes out only that way. The tube count is compared
         // after the add to see that it survives the answer.
         auto issue = Issue(u"LC1", u"L1", u"领用", 4);
         issue->fPaperTubeWeight = 0.05;
         issue->nPaperTubeNum = 2;
         issue->fNetWeight = 3.9;
         return issue->RequestAdd(&mesg) && issue->nPaperTubeNum == 2 && issue->ID > 0;
       }},
      {"return 1", [&] { return Issue(u"LC1", u"L1", u"退回", 1)->RequestAdd(&mesg) == TRUE; }},
      {"out 2", [&] { return InOut(u"LC1", u"L1", u"出库", 2)->RequestAdd(&mesg) == TRUE; }},
      {"sale 0.5", [&] { return InOut(u"LC1", u"L1", u"销售", 0.5)->RequestAdd(&mesg) == TRUE; }},
      {"issues 0.1 and 0.2",
       [&] {
         // 10 - 4 + 1 - 2 - 0.5 - 0.1 - 0.2 = 4.2 kg, or 42000 units. 0.1 and 0.2 have no exact
         // binary form, so a ledger adding doubles could drift here.
         double stock = 0;
         return Issue(u"LC1", u"L1", u"领用", 0.1)->RequestAdd(&mesg) && smallIssue->RequestAdd(&mesg) &&
                CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"LC1", u"L1") && Units(stock) == 42000;
       }},
      {"the 0.2 issue moved to L2",
       [&] {
         // The change must undo the issue on the old lot and book it on the new one: L1 rises from
         // 4.2 to 4.4 kg and L2 falls from 3 to 2.8 kg.
         smallIssue->cColorCylinder = u"L2";
         return smallIssue->RequestModify() == TRUE;
       }},
      {"L2 renamed L3",
       [&] { return CDBYarnStockRecordData::RequestUpdateCylinder(StockId(u"LC1", u"L2"), u"L3") == TRUE; }},
      {"the 10 kg stock-in deleted: refused",
       [&] {
         // Without this stock-in L1 would stand at 4.4 - 10 = -5.6 kg. The tips are cleared first
         // so that the box list holds this refusal alone; its text names the stock before the
         // delete.
         CString ids;
         ids.Format(u"%lld", tenKg->ID);
         tips_.Clear();
         return !CDBYarnMgnRecordList::RequestDelete(ids, u"admin", CString(Server().FactoryCode())) &&
                tips_.Boxes() == std::vector<std::string>{"LC1的L1缸号库存量(4.4000)不够"};
       }},
      {"a 1 kg stock-in to L1 added and deleted",
       [&] {
         // The permitted counterpart: L1 goes to 5.4 kg and back to 4.4 kg, so the figures
         // expected further down do not change.
         auto one = InOut(u"LC1", u"L1", u"入库", 1);
         if (!one->RequestAdd(&mesg)) return false;
         CString ids;
         ids.Format(u"%lld", one->ID);
         return CDBYarnMgnRecordList::RequestDelete(ids, u"admin", CString(Server().FactoryCode())) == TRUE;
       }},
      {"LC2 with stock deleted",
       [&] {
         // Stock does not block the deletion of a colour. That the 5 kg row went with it is
         // checked after the loop, and LC1 is summed again to show it was left alone.
         auto c2 = InOut(u"LC2", u"L1", u"入库", 5);
         return c2->RequestAdd(&mesg) &&
                CDBColorInfoDataList::RequestDelete({u"LC2"}, CString(Server().FactoryCode())) == TRUE;
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Not fatal, so a failing step is reported under its name and the later ones still run, though
    // from other weights than they expect. The ledger is also checked after the refused delete,
    // which must have changed nothing.
    EXPECT_TRUE(step.run()) << mesg.ToUtf8();
    ExpectStockEqualsMovements(u"LC1");
  }
  double stock = -1;
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"LC1", u"L1"));
  EXPECT_EQ(Units(stock), 44000);
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"LC1", u"L3"));
  // 3 kg in less the 0.2 kg issue moved there, now under the new lot name.
  EXPECT_EQ(Units(stock), 28000);
  EXPECT_FALSE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"LC1", u"L2"));
  EXPECT_EQ(Units(stock), 28000);                                                         // untouched
  EXPECT_FALSE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"LC2", u"L1"));  // LC2 is gone

  // Dye lots of the colour, of the order, and of several colours at once.
  std::vector<CString> lots{u"stale"};
  // The earlier content is replaced, so "stale" must be gone from the result.
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestCylinders2(lots, u"LC1"));
  EXPECT_EQ(lots, (std::vector<CString>{u"L1", u"L3"}));
  CStringList ofOrder;
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestCylindersForOrder(ofOrder, u"JG-Y1", u"LC1"));
  EXPECT_EQ(ofOrder.GetCount(), 2);
  std::map<CString, std::vector<CString>> batch;
  // Takes several colour numbers parted by commas and fills one entry for each; C01 and its lots
  // come from the seed data.
  CDBYarnStockRecordsList::RequestBatchCylinders(batch, u"LC1,C01");
  EXPECT_EQ(batch[u"LC1"], (std::vector<CString>{u"L1", u"L3"}));
  EXPECT_EQ(batch[u"C01"], (std::vector<CString>{u"G1", u"G2"}));

  // The warning: at or below the setting's weight (LC1 holds 7.2 kg over its lots).
  SetSetting(u"生产库存预警重量", u"7.1999");
  // The weight compared is the colour's total, 4.4 + 2.8 = 7.2. Either lot alone lies below 7.1999
  // and would have raised the warning.
  EXPECT_FALSE(CDBYarnStockRecordData::RequestStockWarning(u"LC1"));
  SetSetting(u"生产库存预警重量", u"7.2");
  EXPECT_TRUE(CDBYarnStockRecordData::RequestStockWarning(u"LC1"));
  SetSetting(u"生产库存预警重量", u"0");
  EXPECT_FALSE(CDBYarnStockRecordData::RequestStockWarning(u"LC1"));

  // The stock list per lot and per colour, with its counts.
  int count = -1;
  // With 0 the lots are counted one by one, L1 and L3; with 1 they are merged into one line for
  // the colour. The flag true or false of RequestPageRows below makes the same choice.
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestCount(&count, u"LC1", 0, CString()));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestCount(&count, u"LC1", 1, CString()));
  EXPECT_EQ(count, 1);
  GridTableMap rows;
  HttpData2Map totals;
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestPageRows(&rows, &totals, u"LC1", true, 1, 50, CString()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at(1).at(u"fStockWeight").m_strText, CString(u"7.200000"));
  EXPECT_TRUE(CDBYarnStockRecordsList::RequestPageRows(&rows, &totals, u"LC1", false, 1, 50, CString()));
  EXPECT_EQ(rows.size(), 2u);
}

TEST_F(YarnLedgerE2e, StockRowsAndRemainingWeightsOfAColour) {
  AddColour(u"C5");
  CString mesg;
  // 0.0001 kg is the smallest weight the ledger holds, so L3 would show up as zero if any stage on
  // the way rounded more coarsely.
  const std::map<CString, double> lots{{u"L1", 1.5}, {u"L2", 2.25}, {u"L3", 0.0001}};
  for (const auto& [lot, kg] : lots) ASSERT_TRUE(InOut(u"C5", lot, u"入库", kg)->RequestAdd(&mesg)) << mesg.ToUtf8();

  GridTableMap rows;
  // A leftover row that the request must clear: with it the size would be 4 instead of 3.
  rows[9];
  ASSERT_TRUE(CDBYarnStockRecordsList::RequestPageRows(&rows, nullptr, u"C5", false, 1, 50, CString()));
  ASSERT_EQ(rows.size(), 3u);
  std::map<CString, CString> stockTexts;
  // Rows are numbered from 1. The order of the lots is not assumed, which is why the stock texts
  // are gathered by lot and compared afterwards.
  for (std::int64_t number = 1; number <= 3; ++number) {
    SCOPED_TRACE(number);
    const GridRowMap& row = rows.at(number);
    EXPECT_EQ(row.size(), 17u);
    // Adding the three counts tests in one go that none of these keys is in the row.
    EXPECT_EQ(row.count(u"cUCode") + row.count(u"cYarnFactory") + row.count(u"cYarnFactoryName"), 0u);
    EXPECT_EQ(row.at(u"cColorName").m_byValueType, 0);
    for (const char16_t* weight :
         {u"fRkWeight", u"fCkWeight", u"fRecipientsWeight", u"fReturnWeight", u"fStockWeight", u"fSalesWeight"})
      EXPECT_EQ(row.at(weight).m_byValueType, 4) << CString(weight).ToUtf8();
    EXPECT_NE(row.at(u"ID").m_strText, CString(u"0"));
    stockTexts[row.at(u"cColorCylinder").m_strText] = row.at(u"fStockWeight").m_strText;
  }
  EXPECT_EQ(stockTexts, (std::map<CString, CString>{{u"L1", u"1.500000"}, {u"L2", u"2.250000"}, {u"L3", u"0.000100"}}));

  // A lot without a stock row reads 0.0; keys are neither added nor removed.
  YarnStockWeightMap weights{{u"C5", {{u"L2", -1.0}, {u"L9", -1.0}}}, {u"C01", {{u"G1", -1.0}}}};
  // The -1.0 entries show which values were written. One call serves both colours, and L1 and L3
  // of C5 stay out of the map because they were not asked for.
  EXPECT_TRUE(CDBYarnStockRecordsList::FillStockWeights(weights));
  EXPECT_EQ(weights, (YarnStockWeightMap{{u"C5", {{u"L2", 2.25}, {u"L9", 0.0}}}, {u"C01", {{u"G1", 20.0}}}}));
}

TEST_F(YarnLedgerE2e, MovementRowsOfAPageAndOfIds) {
  AddColour(u"C6");
  CString mesg;
  auto in = InOut(u"C6", u"L1", u"入库", 2);
  // Both records carry a yarn factory because the row forms differ: the in/out page row has the
  // cell, the in/out row fetched by id lacks it, and the issue row fetched by id has it.
  in->cYarnFactory = u"GY001";
  in->cYarnFactoryName = u"桐乡恒丰纱线";
  ASSERT_TRUE(in->RequestAdd(&mesg)) << mesg.ToUtf8();
  auto issue = Issue(u"C6", u"L1", u"退回", 0.5);
  issue->cYarnFactory = u"GY001";
  issue->cYarnFactoryName = u"桐乡恒丰纱线";
  ASSERT_TRUE(issue->RequestAdd(&mesg)) << mesg.ToUtf8();

  GridTableMap rows;
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestPageRows(&rows, nullptr, CString(), CString(), u"C6", 1, 50, CString()));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at(1).at(u"fWeight").m_strText, CString(u"2.000000"));
  EXPECT_EQ(rows.at(1).at(u"cYarnFactory").m_strText, CString(u"GY001"));
  // A page past the end: FALSE with the rows emptied.
  EXPECT_FALSE(CDBYarnMgnRecordList::RequestPageRows(&rows, nullptr, CString(), CString(), u"C6", 9, 50, CString()));
  EXPECT_TRUE(rows.empty());

  CString id;
  id.Format(u"%lld", in->ID);
  ASSERT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, id));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at(1).count(u"cYarnFactory"), 0u);
  // An id that matches no record is a success with no rows, unlike the page past the end above,
  // which answers FALSE.
  EXPECT_TRUE(CDBYarnMgnRecordList::RequestRowsByIds(&rows, u"99999999999"));  // gone meanwhile
  EXPECT_TRUE(rows.empty());

  id.Format(u"%lld", issue->ID);
  ASSERT_TRUE(CDBYarnRecipientsRecordList::RequestRowsByIds(&rows, id));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.begin()->second.at(u"cYarnFactory").m_strText, CString(u"GY001"));
  EXPECT_EQ(rows.begin()->second.at(u"cYarnFactoryName").m_strText, CString(u"桐乡恒丰纱线"));
  EXPECT_EQ(rows.begin()->second.at(u"cType").m_strText, CString(u"退回"));
  // The record read back from that row stays a return.
  CDBYarnRecipientsRecordData back;
  // FromTableRow falls back to 领用 for a type it does not know, so a damaged type cell would turn
  // this return into an issue and reverse its effect on the stock.
  back.FromTableRow(rows.begin()->second);
  EXPECT_EQ(back.cType, CString(u"退回"));
  EXPECT_EQ(back.ID, issue->ID);
}

TEST_F(YarnLedgerE2e, NoLotFallsBelowZeroUnlessTheFactoryAllowsIt) {
  AddColour(u"C3");
  CString mesg;
  ASSERT_TRUE(InOut(u"C3", u"L1", u"入库", 5)->RequestAdd(&mesg));
  auto issue = Issue(u"C3", u"L1", u"领用", 6);
  // 5 - 6 would leave -1 kg. The message names the stock before the attempt, and the record keeps
  // ID 0, so the same object can be sent again below.
  EXPECT_FALSE(issue->RequestAdd(&mesg));
  EXPECT_EQ(mesg, CString(u"C3的L1缸号库存量(5.0000)不够"));
  EXPECT_EQ(issue->ID, 0);
  // One unit of 0.0001 kg more than the lot holds, the smallest excess that must be refused.
  auto sale = InOut(u"C3", u"L1", u"销售", 5.0001);
  EXPECT_FALSE(sale->RequestAdd(&mesg));
  SetSetting(kOverStock, u"1");
  EXPECT_TRUE(issue->RequestAdd(&mesg)) << mesg.ToUtf8();
  // Switched back at once, since the refusals further down count on the floor at zero. The lot
  // itself stays at -1 kg.
  SetSetting(kOverStock, u"0");
  double stock = 0;
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C3", u"L1"));
  EXPECT_EQ(ExactWeightText(stock), CString(u"-1.0000"));
  // A return that brings the lot back up is taken while it is still below zero.
  EXPECT_TRUE(Issue(u"C3", u"L1", u"退回", 0.5)->RequestAdd(&mesg));
  // Unknown types and weights of nothing are refused.
  EXPECT_FALSE(InOut(u"C3", u"L1", u"领用", 1)->RequestAdd(&mesg));
  // 0.00004 kg is 0.4 of a unit and rounds to 0.
  EXPECT_FALSE(InOut(u"C3", u"L1", u"入库", 0.00004)->RequestAdd(&mesg));

  // A change that takes back yarn already issued is refused; one that leaves the lot at 0 is taken.
  auto in = InOut(u"C3", u"L2", u"入库", 5);
  ASSERT_TRUE(in->RequestAdd(&mesg));
  ASSERT_TRUE(Issue(u"C3", u"L2", u"领用", 3)->RequestAdd(&mesg));
  // 3 kg of this lot are already issued, so 2.9999 would leave -0.0001 kg. The refused change must
  // leave the stored stock at 5 - 3 = 2 kg, while 3 brings it to exactly 0.
  in->fWeight = 2.9999;
  EXPECT_FALSE(in->RequestModify());
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C3", u"L2"));
  EXPECT_EQ(ExactWeightText(stock), CString(u"2.0000"));
  in->fWeight = 3;
  EXPECT_TRUE(in->RequestModify());
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C3", u"L2"));
  EXPECT_EQ(ExactWeightText(stock), CString(u"0.0000"));
}

TEST_F(YarnLedgerE2e, ColoursAddReadBackRefuseDuplicatesAndPage) {
  CDBColorInfoData colour;
  colour.cColorName = u"C9";
  colour.fUnitPrice = 12.3;
  colour.cUserDefine9 = u"九";
  colour.cUserDefine10 = u"十";
  ASSERT_TRUE(colour.RequestAdd());
  EXPECT_GT(colour.ID, 0);
  EXPECT_EQ(colour.cUserDefine9, CString(u"九"));
  EXPECT_EQ(colour.cUserDefine10, CString(u"十"));
  std::shared_ptr<CDBColorInfoData> shared;
  EXPECT_TRUE(CDBColorInfoData::RequestByName(u"C9", shared));
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->ID, colour.ID);
  // The pointer still holds C9 from the call before; an unknown name must reset it, or a caller
  // would go on with the wrong colour.
  EXPECT_FALSE(CDBColorInfoData::RequestByName(u"无此色", shared));
  EXPECT_FALSE(shared);
  CDBColorInfoData again;
  again.cColorName = u"C9";
  EXPECT_FALSE(again.RequestAdd());

  // Stays in place to the end of the test, because the spelling of the paging parameters is read
  // from it further down.
  ScopedRequestLog log;
  CDBColorInfoData autoCoded;
  // No name is given here. The add succeeds, but the record keeps its ID of -1 and the colour list
  // is not requested, so a caller cannot use this object's ID afterwards.
  autoCoded.bAutoCode = 1;
  EXPECT_TRUE(autoCoded.RequestAdd());
  EXPECT_EQ(log.Count("/basic/color/get/color/list"), 0);
  EXPECT_EQ(autoCoded.ID, -1);

  // The result is compared as a number: 1 for a colour that exists, 0 for one that does not.
  EXPECT_EQ(CDBColorInfoData::RequestUpdatePrice(u"C9", u"", 20.5), 1);
  double price = 0;
  EXPECT_TRUE(CDBColorInfoData::RequestByNameFilter(price, u"C9", 0));
  EXPECT_DOUBLE_EQ(price, 20.5);
  EXPECT_EQ(CDBColorInfoData::RequestUpdatePrice(u"无此色", u"", 1), 0);

  // Without stock: C9 and the auto-coded colour are among them, the seeded C01 is not.
  CDBColorInfoDataList list;
  const int withoutStock = list.RequestPagingCount(1, CString());
  EXPECT_GE(withoutStock, 2);
  HttpData2Map totals;
  // The page size of 500 is meant to hold every colour counted above, so that the list and the
  // count can be compared directly.
  ASSERT_TRUE(list.RequestPagingList(&totals, 1, CString(), 1, 500));
  EXPECT_EQ(list.GetCount(), withoutStock);
  EXPECT_NE(list.FindByName(u"C9"), nullptr);
  EXPECT_EQ(list.FindByName(u"C01"), nullptr);
  ASSERT_TRUE(list.RequestPagingList(&totals, 0, CString(), 1, 2));
  EXPECT_EQ(list.GetCount(), 2);
  // Here 0 gives the colours with stock: C01 is listed, and C9 is not until it receives yarn
  // below.
  ASSERT_TRUE(list.RequestList2(0));
  EXPECT_NE(list.FindByName(u"C01"), nullptr);
  EXPECT_EQ(list.FindByName(u"C9"), nullptr);
  // The count request and the list request spell this parameter with a different case, and the log
  // search tells them apart by it. Changing either spelling changes what is sent.
  EXPECT_TRUE(log.Last("bjustShowZero=1").find("paging/count") != std::string::npos);
  EXPECT_TRUE(log.Last("bJustShowZero=1").find("paging/list") != std::string::npos);

  // A delete takes only that colour: C01's stock stays.
  CString mesg;
  // Gives C9 a stock row, so that the delete has something to remove and the failed read after it
  // means something.
  ASSERT_TRUE(InOut(u"C9", u"L1", u"入库", 1)->RequestAdd(&mesg));
  ASSERT_TRUE(CDBColorInfoDataList::RequestDelete({u"C9"}, CString(Server().FactoryCode())));
  double stock = 0;
  EXPECT_FALSE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C9", u"L1"));
  EXPECT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"C01", u"G1"));
  EXPECT_FALSE(CDBColorInfoDataList::RequestDelete({u"C01"}, u"OTHER"));
}

TEST_F(YarnLedgerE2e, ParameterTextsAreEscaped) {
  ScopedRequestLog log;
  CDBYarnMgnRecordList list;
  // Unescaped, the & in the date would begin a second cUCode parameter. The expected text has
  // lower-case hex digits (%3d) and %20 for a space.
  EXPECT_TRUE(list.RequestPage(nullptr, u"2026-01-01&cUCode=X", CString(), u"a&b c", 1, 20, CString()));
  const std::string line = log.Last("/basic/yarn/get/inout/records");
  EXPECT_NE(line.find("startDate=2026-01-01%26cUCode%3dX"), std::string::npos) << line;
  EXPECT_NE(line.find("sFilter=a%26b%20c"), std::string::npos) << line;
  CDBYarnStockRecordsList stock;
  EXPECT_TRUE(stock.RequestPage(nullptr, u"C 1", false, 1, 50, CString()));
  const std::string page = log.Last("/basic/yarn/get/stock/list");
  // The search text travels as keyword while sColorName is sent empty. An empty search text, as in
  // the next request, drops keyword altogether.
  EXPECT_NE(page.find("bIgnoreCylinder=false&sColorName=&keyword=C%201"), std::string::npos) << page;
  EXPECT_TRUE(stock.RequestPage(nullptr, CString(), true, 1, 50, CString()));
  EXPECT_EQ(log.Last("/basic/yarn/get/stock/list").find("keyword"), std::string::npos);
  EXPECT_NE(log.Last("/basic/yarn/get/stock/list").find("bIgnoreCylinder=true"), std::string::npos);
  // 0x100000001 is 4294967297. Cut to 32 bits it would become 1 and could name another row, so the
  // log is checked for the full number.
  EXPECT_TRUE(CDBYarnStockRecordData::RequestUpdateCylinder(0x100000001LL, u"L 9") == FALSE);  // no such row
  EXPECT_NE(log.Last("update/stock/cylinder").find("id=4294967297&sCylinder=L%209"), std::string::npos);
}

TEST_F(YarnLedgerE2e, WithTheServiceGoneListsAreEmptyAndCountsKeepTheirValue) {
  // Every request from here on goes to port 1 and fails.
  UsePort(1);
  CDBYarnMgnRecordList inout;
  EXPECT_FALSE(inout.RequestPage(nullptr, CString(), CString(), CString(), 1, 20, CString()));
  EXPECT_EQ(inout.GetCount(), 0);
  // Passed through three failing counts in a row; any one of them writing a 0 would show at the
  // end.
  int count = 7;
  EXPECT_FALSE(CDBYarnMgnRecordList::RequestCount(&count, CString(), CString(), CString(), CString()));
  EXPECT_FALSE(CDBYarnRecipientsRecordList::RequestCount(&count, CString(), CString(), CString(), CString()));
  EXPECT_FALSE(CDBYarnStockRecordsList::RequestCount(&count, CString(), 0, CString()));
  EXPECT_EQ(count, 7);
  GridTableMap rows;
  // A failed request keeps the rows the caller already has, whereas a page past the end, which the
  // service did answer, empties them.
  rows[5];
  EXPECT_FALSE(
      CDBYarnMgnRecordList::RequestPageRows(&rows, nullptr, CString(), CString(), CString(), 1, 20, CString()));
  EXPECT_FALSE(CDBYarnStockRecordsList::RequestPageRows(&rows, nullptr, CString(), false, 1, 20, CString()));
  EXPECT_EQ(rows.size(), 1u);  // untouched
  YarnStockWeightMap weights{{u"C01", {{u"G1", 3.0}}}};
  EXPECT_FALSE(CDBYarnStockRecordsList::FillStockWeights(weights));
  CDBColorInfoDataList colours;
  EXPECT_FALSE(colours.RequestList(CString(), 0));
  EXPECT_EQ(colours.GetCount(), 0);
  std::vector<CString> lots{u"kept"};
  EXPECT_FALSE(CDBYarnStockRecordsList::RequestCylinders(u"C01", lots));
  EXPECT_EQ(lots, std::vector<CString>{u"kept"});
  // The ids and the factory code are filled in because a delete lacking either returns before
  // anything is sent, and then no message would come.
  EXPECT_FALSE(CDBYarnMgnRecordList::RequestDelete(u"1", u"admin", u"DEMO01"));
  // What the user sees is the request layer's message (the delete's), none of the classes' own.
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"数据获取异常请联系管理员!"});
}

}  // namespace
