// Bindings, rework counts, loss rates, settlements and material preparation against loomserve:
// the seed's bindings read and replaced, a worker's rework count, the loss rates, counts and
// paged tables of seeded movements and the seed order's receipts, the seed worker's statement
// with its rates changed three ways, shipped rows' unit price, the material rows of two orders,
// and what odd replies, refusals and a stopped service give.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DBDefectiveAndRework.h"
#include "DBListBody.h"
#include "DBMaterialPreparation.h"
#include "DBProcess.h"
#include "DBQuerySettle.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DBYarnLossRate.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// This order holds both receipts and the movements these tests insert, so its loss rates have
// pieces as well as yarn. The rows tests change its rates and shipped rows too, and expected
// figures count on the seed's 37 and 12 pieces.
constexpr char16_t kSeedOrder[] = u"JG20260001";
// The loss-rate expectations multiply received pieces by this to get the yarn that ended up in
// goods.
constexpr double kPerWeight = 0.33;  // the seed order's weight per piece
// The seed's own movements, months old, are on JG20260003, which has no receipts: 张三 draws
// 3.3 kg, 李四 1.5 kg and brings 2 kg back.
constexpr double kSeedDrawn = 4.8, kSeedReturned = 2.0;
// Two draws and one return. The reports not limited to recent movements count these on top of what
// a test inserts.
constexpr int kSeedMoves = 3;

// Turns the text into UTF-8 so that it compares with plain literals and a failed expectation
// prints readable Chinese.
std::string Utf8(const CString& text) { return text.ToUtf8(); }

// "yyyy-MM-dd" of today minus the days.
std::string DaysAgo(int days) {
  using namespace std::chrono;
  // Steps back in blocks of 24 hours, not calendar days. The callers use 2 and 60 days, far enough
  // from any limit that an hour's clock change does not matter.
  const std::time_t t = system_clock::to_time_t(system_clock::now() - hours(24 * days));
  std::tm local{};
  localtime_r(&t, &local);
  // Ten characters and the terminating zero fit with room to spare.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Holds the helpers the tests share. They are static because they work through the global Http
// functions and the list classes and need nothing of the fixture object.
class ProductionRecordsE2e : public httpstest::HttpsE2eTest {
 protected:
  // Scripts a refusal with this message for a request to the path. It is used up by one request:
  // the tests read the same data again right afterwards and get a normal reply. Call it directly
  // before the request meant to fail.
  static void NextReply(const char* path, const char16_t* mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    // A failed ASSERT leaves this helper but not the calling test, which then goes on without its
    // scripted refusal.
    ASSERT_TRUE(set && set->IsSuccess());
  }

  // A record through a test route; its id.
  static long long Insert(const char16_t* path, const std::string& json) {
    const int id = HttpPostGetData(path, CString(json), CString(), TRUE);
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. The JSON is printed
    // to show which record was not stored.
    EXPECT_GT(id, 0) << json;
    return id;
  }

  // Looks the id up by name, so the tests do not depend on the numbers the service gave. An
  // unknown name gives 0, which shows up as a failure in the expectations that use it.
  static long long ProcessId(const char16_t* name) {
    CDBProcessList processes;
    EXPECT_TRUE(processes.RequestList(0));
    const CDBProcessData* process = processes.FindByName(name);
    return process ? static_cast<long long>(process->ID) : 0;
  }

  // Gives the names in list order, so a comparison with a vector checks the order of the bindings
  // as well as their content.
  static std::vector<CString> ProcessNames(const CDBUserBindProcessList& list) {
    std::vector<CString> names;
    // GetNext returns the current element and moves pos on, so the loop has no step of its own;
    // pos becomes null after the last element.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      names.push_back(dynamic_cast<const CDBUserBindProcessData*>(list.GetNext(pos))->cProcessName);
    return names;
  }

  // Uses find, so a missing row or cell gives a marker text and a readable failure instead of an
  // exception. The two markers also keep a missing cell apart from one that holds an empty text.
  static CString Cell(const GridTableMap& rows, std::int64_t row, const char16_t* field) {
    auto r = rows.find(row);
    if (r == rows.end()) return u"<no row>";
    auto c = r->second.find(field);
    return c == r->second.end() ? CString(u"<no cell>") : c->second.m_strText;
  }
};

// Reads first and replaces afterwards, because the replacement takes lisi away from the joining
// process that the first half counts on.
TEST_F(ProductionRecordsE2e, SeedBindingsReadByProcessUserAndStaffNumberThenReplaced) {
  const long long knitting = ProcessId(u"横机"), joining = ProcessId(u"套口");
  CDBUserBindProcessList list;
  // The 1 means that the request succeeded, not how many bindings came; the count is checked
  // separately, as a successful read can also give an empty list.
  ASSERT_EQ(list.RequestListByProcess(static_cast<int>(joining), u""), 1);
  EXPECT_EQ(list.GetCount(), 2);
  GridTableMap rows = list.ToTableRows();
  // These grid rows are numbered from 0, unlike the loss-rate tables below, which start at 1.
  EXPECT_EQ(Utf8(Cell(rows, 0, u"cUserID")), "zhangsan");
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cUserName")), "李四");
  // The text narrows the reading by staff number or name; here it matches the name 李四.
  ASSERT_EQ(list.RequestListByProcess(static_cast<int>(joining), u"李"), 1);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Utf8(list.GetAtIndex(0)->cUserID), "lisi");
  ASSERT_EQ(list.RequestListByProcess(static_cast<int>(joining), u"\"}"), 1);  // a quote is only text
  EXPECT_EQ(list.GetCount(), 0);

  const auto staff = CDBUserBindProcessList::RequestUserMapOfProcess(joining);
  ASSERT_EQ(staff.size(), 2u);
  EXPECT_EQ(Utf8(staff.at(u"zhangsan")), "张三");

  ASSERT_EQ(list.RequestListByUserID(u"zhangsan"), 1);
  ASSERT_EQ(list.GetCount(), 2);
  // The number the service knows the user by is taken from a binding, since the staff number alone
  // does not serve the requests that take a UID.
  const int zhangsan = list.GetAtIndex(0)->UID;
  EXPECT_EQ(CDBUserBindProcessList::RequestProcessIDsOfUser(zhangsan), (std::vector<long long>{knitting, joining}));

  // Replaced: lisi now works at pressing and packing.
  ASSERT_EQ(list.RequestListByUserID(u"lisi"), 1);
  ASSERT_EQ(list.GetCount(), 1);
  const int lisi = list.GetAtIndex(0)->UID;
  // The list holds the complete new set for one user. The user is named by the argument of
  // RequestInsertBind, so the bindings themselves carry no UID here.
  CDBUserBindProcessList replacement;
  for (const char16_t* name : {u"整烫", u"包装"}) {
    auto binding = std::make_unique<CDBUserBindProcessData>();
    binding->id = 999;  // never sent
    binding->nProcessID = ProcessId(name);
    // The list takes over the raw pointer, hence release().
    replacement.AddTail(binding.release());
  }
  EXPECT_EQ(replacement.RequestInsertBind(lisi), 1);
  ASSERT_EQ(list.RequestListByUser(lisi), 1);
  // Both new bindings come back in the order they were sent, and the old one is gone: the request
  // replaces and does not add.
  EXPECT_EQ(ProcessNames(list), (std::vector<CString>{u"整烫", u"包装"}));
  EXPECT_EQ(Utf8(list.GetAtIndex(1)->cUserName), "李四");
  // The stored binding has an id given by the service, not the 999 set above.
  EXPECT_NE(list.GetAtIndex(0)->id, 999);
  ASSERT_EQ(list.RequestFrBindList(u"lisi"), 1);
  EXPECT_EQ(list.GetCount(), 2);
  // The reading by process agrees with the reading by user: lisi no longer appears among the
  // joining staff.
  EXPECT_EQ(CDBUserBindProcessList::RequestUserMapOfProcess(joining).count(u"lisi"), 0u);

  // A refused replacement leaves the bindings; a refused read leaves the list empty.
  NextReply("/basic/user/insert/bind", u"测试拒绝");
  // Sent from an empty list. The two bindings counted at the end of the test show that the refused
  // request changed nothing.
  EXPECT_EQ(CDBUserBindProcessList().RequestInsertBind(lisi), 0);
  NextReply("/basic/user/user/bind", u"测试拒绝");
  EXPECT_TRUE(CDBUserBindProcessList::RequestProcessIDsOfUser(lisi).empty());
  ASSERT_EQ(list.RequestListByUser(lisi), 1);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ProductionRecordsE2e, ReworkCountOfAWorkerForAnOrderAndPeriod) {
  // The & and = would split a query string if the order number went out unescaped, leaving just
  // "JG" as the order.
  const char* order = "JG&R=1";
  for (const auto& [pieces, date, worker] :
       std::vector<std::tuple<int, const char*, const char*>>{{3, "2026-12-01 09:00:00", "zhangsan"},
                                                              {4, "2026-12-10 17:00:00", "zhangsan"},
                                                              {5, "2026-12-11 08:00:00", "zhangsan"},
                                                              {6, "2026-12-05 08:00:00", "lisi"}})
    Insert(u"/basic/test/rework/insert", std::string("{\"cWeaveOrder\":\"") + order +
                                             "\",\"nNum\":" + std::to_string(pieces) + ",\"dDate\":\"" + date +
                                             "\",\"cUserID\":\"" + worker + "\",\"nType\":1}");
  // 3 + 4 = 7. The 4 were registered at 17:00 on the last day, so the end date covers that whole
  // day and not just its midnight.
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(CString(order), u"zhangsan", u"2026-12-01", u"2026-12-10"),
            7);
  // Empty dates set no limit to the period.
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(CString(order), u"lisi", u"", u""), 6);
  // The order number is matched whole: "JG" is the start of the stored one and finds nothing.
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(u"JG", u"zhangsan", u"", u""), 0);
  NextReply("/order/rework/get/user/work/nums", u"测试拒绝");
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(CString(order), u"lisi", u"", u""), 0);
  // A refusal gives the same 0 as a worker without rework; this flag is what tells the two apart.
  EXPECT_TRUE(HttpLastReplyRefused());
}

TEST_F(ProductionRecordsE2e, LossRatesCountsAndPagedTablesFollowTheMovementsAndReceipts) {
  // The seed's receipts: zhangsan 37 pieces, lisi 12, wangwu none.
  const std::string recent = DaysAgo(2), old = DaysAgo(60);
  struct Move {
    const char* worker;
    const char* name;
    const char* type;
    double weight;
    std::string date;
  } moves[] = {{"zhangsan", "张三", "领用", 20, recent},
               {"zhangsan", "张三", "退回", 2, recent},
               {"lisi", "", "领用", 10, recent},
               {"lisi", "", "退回", 1, recent},
               {"wangwu", "王五", "领用", 5, old}};
  // lisi's movements go in without a person name, to show what each report puts in its place.
  for (const auto& m : moves)
    Insert(u"/basic/test/yarn/move/insert",
           std::string("{\"cWeaveOrder\":\"JG20260001\",\"cUserID\":\"") + m.worker + "\",\"cPersonName\":\"" + m.name +
               "\",\"cColorName\":\"C01\",\"cColorCylinder\":\"G1\",\"cType\":\"" + m.type +
               "\",\"fWeight\":" + std::to_string(m.weight) + ",\"dDate\":\"" + m.date + "\",\"cMaker\":\"admin\"}");
  // Loss is the yarn kept by the worker less the yarn in the received pieces, as a percentage of
  // the yarn kept. For lisi: 10 - 1 = 9 kg kept, 12 x 0.33 = 3.96 kg in pieces, 5.04 / 9 = 56%.
  // Drawn and returned must differ, or the division has no meaning.
  auto rate = [](double drawn, double returned, double pieces) {
    return (drawn - returned - pieces * kPerWeight) / (drawn - returned) * 100.0;
  };
  // The overall rate takes in the seed's movements: 39.8 - 5 = 34.8 kg against 49 pieces, about
  // 53.53%. The immediate one drops wangwu's old 5 kg and the seed's movements: 30 - 3 = 27 kg
  // against the same 49 pieces, about 40.11%.
  const double all = rate(35 + kSeedDrawn, 3 + kSeedReturned, 49), immediate = rate(30, 3, 49);
  // Set to -1 before a request, so a call that reports success without writing the rate is
  // noticed.
  double value = -1;
  ASSERT_TRUE(CDBYarnLossRateList::RequestAllPersonStatistics(value));
  EXPECT_NEAR(value, all, 1e-5);
  value = -1;
  ASSERT_TRUE(CDBYarnLossRateList::RequestAllWeaveOrderStatistics(value));
  EXPECT_NEAR(value, all, 1e-5);
  ASSERT_TRUE(CDBYarnLossRateList::RequestAllPersonImmediateStatistics(value));
  EXPECT_NEAR(value, immediate, 1e-5);

  // Asks for the sum of fWeight, which the paged requests return in their totals.
  const CString body = CDBListRequestBody().AddStatistic(u"fWeight", 1).ToJson();
  // With this flag the movements of a worker are merged into one row, which is why the count below
  // falls from 4 to 2.
  const CString shortForm = CDBListRequestBody().SetFlag1(1).ToJson();
  // The four recent movements of the two workers and the seed's three, which belong to the same
  // two.
  EXPECT_EQ(CDBYarnLossRateList::RequestInfoCountByPersons(u"zhangsan,lisi", u"", body), 4 + kSeedMoves);
  // An empty list of workers means everyone, yet wangwu's movement is missing from the count
  // because it is 60 days old.
  EXPECT_EQ(CDBYarnLossRateList::RequestImmediateCountByPersons(u"", u"", body), 4);
  EXPECT_EQ(CDBYarnLossRateList::RequestImmediateCountByPersons(u"", u"", shortForm), 2);
  EXPECT_EQ(CDBYarnLossRateList::RequestAllWeaveOrderCount(u"", body), 2);  // with the seed's JG20260003
  EXPECT_EQ(CDBYarnLossRateList::RequestAllWeaveOrderCount(u"JG-NONE", body), 0);
  // All five inserted movements, old and recent; the seed's are on another order.
  EXPECT_EQ(CDBYarnLossRateList::RequestAllInfoCountByWeaveOrder(kSeedOrder, body), 5);

  // Per worker, by staff number, with the staff member's name where the movements have none.
  GridTableMap rows;
  // The rows come sorted by staff number: lisi, wangwu, zhangsan.
  CDBYarnLossRateList::RequestPersonTableRowsByWeaveOrder(rows, kSeedOrder);
  ASSERT_EQ(rows.size(), 3u);
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.2f%%", rate(10, 1, 12));
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cUserID")), "lisi");
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cPersonName")), "李四");
  EXPECT_EQ(Utf8(Cell(rows, 1, u"LossRate")), expected);
  // wangwu drew 5 kg, returned nothing and has no receipts, so the whole 5 kg counts as lost.
  EXPECT_EQ(Utf8(Cell(rows, 2, u"LossRate")), "100.00%");
  // 20 - 2 = 18 kg kept and 37 x 0.33 = 12.21 kg in pieces leave 5.79 / 18, shown as 32.17%.
  std::snprintf(expected, sizeof expected, "%.2f%%", rate(20, 2, 37));
  EXPECT_EQ(Utf8(Cell(rows, 3, u"LossRate")), expected);
  // The same map is passed again: its three rows are replaced, not added to, and wangwu drops out.
  CDBYarnLossRateList::RequestImmediatePersonTableRowsByWeaveOrder(rows, kSeedOrder);
  EXPECT_EQ(rows.size(), 2u);

  HttpData2Map totals;
  CDBYarnLossRateList::RequestAllWeaveOrderTableRows(rows, totals, u"", 1, 10, body);
  ASSERT_EQ(rows.size(), 2u);
  // All three workers together: 32 kg kept, 16.17 kg in pieces, shown as 49.47%.
  std::snprintf(expected, sizeof expected, "%.2f%%", rate(35, 3, 49));
  EXPECT_EQ(Utf8(Cell(rows, 1, u"LossRate")), expected);
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cKuanhao")), "K2026-01");
  // With no pieces received, the 2.8 kg kept on the seed's other order are a loss of 100.00%.
  std::snprintf(expected, sizeof expected, "%.2f%%", rate(kSeedDrawn, kSeedReturned, 0));
  EXPECT_EQ(Utf8(Cell(rows, 2, u"LossRate")), expected);
  EXPECT_EQ(Utf8(Cell(rows, 2, u"cKuanhao")), "K2026-03");

  // Page 3 of 3 rows (the seed's three come first): one row, numbered 1; the totals of the whole report.
  CDBYarnLossRateList::RequestInfoTableRowsByPersons(rows, totals, u"zhangsan,lisi", u"", 3, 3, body);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Utf8(Cell(rows, 1, u"fWeight")), "1.0000");
  // The grid-table form marks the weight with value type 4, while the rows made by ToTableRows
  // carry 0 for the same column.
  EXPECT_EQ(rows.at(1).at(u"fWeight").m_byValueType, 4);
  // This report falls back on the staff number for a missing name, where the per-worker table
  // above gave 李四.
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cPersonName")), "lisi");
  ASSERT_TRUE(totals.count(u"fWeight"));
  // The total adds up returns as well as draws, without a sign: 20 + 2 + 10 + 1 = 33, and 4.8 + 2
  // from the seed. It covers all seven rows, not just the one on this page.
  EXPECT_NEAR(std::atof(Utf8(totals.at(u"fWeight")).c_str()), 33.0 + kSeedDrawn + kSeedReturned, 1e-9);
  CDBYarnLossRateList::RequestImmediateTableRowsByPersons(rows, totals, u"wangwu", u"", 1, 10, body);
  EXPECT_TRUE(rows.empty());  // wangwu's order is not recent

  // The list forms fill the shared list.
  CDBYarnLossRateList* shared = CDBYarnLossRateList::GetShared();
  shared->RequestAllInfoByWeaveOrder(rows, totals, kSeedOrder, 1, 10, body);
  EXPECT_EQ(shared->GetCount(), 5);
  EXPECT_EQ(rows.size(), 5u);
  // Oldest first: wangwu, then zhangsan's and lisi's; a movement without a name has the staff member's.
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cWeaveOrder")), "JG20260001");
  // Row 4 is the first of lisi's two, after one row of wangwu and two of zhangsan.
  EXPECT_EQ(Utf8(Cell(rows, 4, u"cUserName")), "李四");
  shared->RequestImmediateByPersons(rows, totals, u"zhangsan,lisi", u"", 1, 10, shortForm);
  ASSERT_EQ(shared->GetCount(), 2);
  // The merged row holds draws less returns: 20 - 2 = 18 kg for zhangsan.
  EXPECT_EQ(Utf8(Cell(rows, 2, u"fWeight")), "18.0000");
  // Without the limit to recent movements, wangwu's old one is found again.
  shared->RequestInfoByPersons(rows, totals, u"wangwu", u"", 1, 10, body);
  EXPECT_EQ(shared->GetCount(), 1);

  // A refusal is a failure, never a rate or count of 0.
  NextReply("/order/report/all/person/loss/rate/statistics", u"测试拒绝");
  value = -1;
  EXPECT_FALSE(CDBYarnLossRateList::RequestAllPersonStatistics(value));
  // The caller's variable keeps its old content when the request fails, so the return value must
  // be looked at first.
  EXPECT_EQ(value, -1);
  NextReply("/order/report/all/weaveorder/loss/rate", u"测试拒绝");
  CDBYarnLossRateList::RequestAllWeaveOrderTableRows(rows, totals, u"", 1, 10, body);
  // The row left by the previous request is cleared, so old figures cannot pass for the answer to
  // a refused one.
  EXPECT_TRUE(rows.empty());
}

TEST_F(ProductionRecordsE2e, StatementInThreeGroupingsAndRatesChangedThreeWays) {
  // Two pieces of rework in size L, to see which row of each grouping they land in.
  Insert(u"/basic/test/rework/insert",
         "{\"cWeaveOrder\":\"JG20260001\",\"cUserID\":\"zhangsan\",\"nNum\":2,\"cMainClrName\":\"C01\","
         "\"cChiMa\":\"L\",\"dDate\":\"2026-01-10\",\"nType\":1}");
  CDBQuerySettleLists statement;
  // Every call fills both lists of the same statement anew, so pointers to elements must not be
  // kept across it.
  auto read = [&](int sortType) {
    EXPECT_EQ(statement.RequestGjStatement(u"zhangsan", u"2026-01-01", u"2026-01-31", sortType), 1);
  };
  read(kSettleByOrder);
  // The receipts are 7 pieces of size M and 30 of size L; grouped by order, they make one row of
  // 37.
  ASSERT_EQ(statement.list1.GetCount(), 2);  // the seed worker's two receipts
  ASSERT_EQ(statement.list2.GetCount(), 1);
  EXPECT_EQ(statement.list2.GetAtIndex(0)->nReceiptNum, 37);
  EXPECT_EQ(statement.list2.GetAtIndex(0)->nNum, 2);
  EXPECT_EQ(Utf8(statement.list2.GetAtIndex(0)->cCusName), "杭州丝路服饰");
  EXPECT_EQ(Utf8(statement.list1.GetAtIndex(0)->cKuanhao), "K2026-01");
  read(kSettleByOrderColourSize);
  // One row for each size now. The rework belongs to L, so the M row has 0.
  ASSERT_EQ(statement.list2.GetCount(), 2);
  EXPECT_EQ(Utf8(statement.list2.GetAtIndex(0)->cChiMa), "M");
  EXPECT_EQ(statement.list2.GetAtIndex(0)->nNum, 0);
  EXPECT_EQ(statement.list2.GetAtIndex(1)->nNum, 2);
  read(kSettleByRecord);
  EXPECT_EQ(statement.list2.GetCount(), 2);
  EXPECT_EQ(statement.RequestGjStatement(u"zhangsan", u"2026-02-01", u"2026-02-28", 0), 1);
  // The request succeeds but the period holds no receipts, which differs from the refused reading
  // at the end, where the result is 0.
  EXPECT_EQ(statement.list1.GetCount(), 0);

  // Reads the statement again, so it sees what the service stored. Anything but a single order row
  // gives -1, which matches none of the expected amounts.
  auto total = [&] {
    read(kSettleByOrder);
    return statement.list2.GetCount() == 1 ? statement.list2.GetAtIndex(0)->fTotalGongJia : -1.0;
  };
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByOrder(u"DEMO01", u"zhangsan", {kSeedOrder}, 3.5), 1);
  EXPECT_NEAR(total(), 37 * 3.5, 1e-9);
  // The order, colour and size lists run in parallel, one entry for each row to change. Here just
  // the M pieces go to 4: 7 x 4 + 30 x 3.5 = 133.
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByColor(u"DEMO01", u"zhangsan", 4, u"2026-01-01", u"2026-01-31",
                                                        {kSeedOrder}, {u"C01"}, {u"M"}),
            1);
  EXPECT_NEAR(total(), 7 * 4 + 30 * 3.5, 1e-9);
  // Lists the receipts one by one, to get the record id of the L receipt; the order of the rows is
  // confirmed by the size check below.
  read(kSettleByRecord);
  const CDBQuerySettleData1* large = statement.list1.GetAtIndex(1);
  ASSERT_EQ(Utf8(large->cChiMa), "L");
  // Changes a single receipt by its id. The id is taken out of large before total() refills the
  // list: 7 x 4 + 30 x 5 = 178.
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByTrans(u"DEMO01", {CString(std::to_string(large->ID))}, 5), 1);
  EXPECT_NEAR(total(), 7 * 4 + 30 * 5, 1e-9);
  // The send/receive records carry the new rates.
  CDBTransceiveRecordsList records;
  ASSERT_TRUE(records.RequestList2(kSeedOrder, u""));
  int rated = 0;
  for (POSITION pos = records.GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const CDBTransceiveRecordsData*>(records.GetNext(pos));
    // Passes over other workers and other record types, leaving the receipts whose rates were
    // changed.
    if (record->cUserID != u"zhangsan" || record->nRecordType != 1) continue;
    EXPECT_EQ(record->fUnitGongJia, record->cChiMa == u"M" ? 4.0 : 5.0);
    ++rated;
  }
  // Without this count the loop would also pass if no record had matched.
  EXPECT_EQ(rated, 2);

  // Another factory's code and unknown ids are refused.
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByOrder(u"OTHER1", u"zhangsan", {kSeedOrder}, 9), 0);
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByTrans(u"DEMO01", {u"999999"}, 9), 0);
  // The amount is still 178, so the refused rates of 9 were not stored anywhere.
  EXPECT_NEAR(total(), 7 * 4 + 30 * 5, 1e-9);
  NextReply("/order/financial/settle/get/gj/jsd", u"测试拒绝");
  EXPECT_EQ(statement.RequestGjStatement(u"zhangsan", u"2026-01-01", u"2026-01-31", 0), 0);
  // total() had left rows in the statement; a refused reading empties both lists.
  EXPECT_EQ(statement.list1.GetCount() + statement.list2.GetCount(), 0);
}

TEST_F(ProductionRecordsE2e, LastStatementDateAndShippedUnitPrice) {
  // wangwu has no statement of the seed.
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"wangwu", kSettleTypeGongJia)), "");
  // Two statements, to show that the later end date is the one reported.
  for (const char* end : {"2026-01-31", "2026-02-28"})
    Insert(u"/basic/test/settle/statement/insert",
           std::string("{\"cType\":\"工价结算单\",\"cCusCode\":\"wangwu\",\"dDateEnd\":\"") + end + "\"}");
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"wangwu", kSettleTypeGongJia)), "2026-02-28");
  // Statements are looked up by type: the two just added are for wages and do not count for
  // shipping.
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"wangwu", kSettleTypeShipping)), "");
  // lisi's last one ends in November, but his 套口 receipts of January are not settled yet.
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"lisi", kSettleTypeGongJia)), "2026-01-05");

  // Two rows with different piece counts, so the amount must be worked out for each row and not
  // copied from one to the other.
  const long long a = Insert(u"/basic/test/shipped/row/insert",
                             "{\"cCode\":\"JG20260001\",\"nJianshu\":10,\"fPriceSingle\":40,\"fPrice\":400}");
  const long long b = Insert(u"/basic/test/shipped/row/insert",
                             "{\"cCode\":\"JG20260001\",\"nJianshu\":3,\"fPriceSingle\":40,\"fPrice\":120}");
  EXPECT_EQ(CDBQuerySettleFHData::RequestModifyUnitPrice(
                u"DEMO01", {CString(std::to_string(a)), CString(std::to_string(b))}, 45.678),
            1);
  CDBQuerySettleFHDataList shipped;
  ASSERT_TRUE(HttpGetList(u"/basic/test/shipped/row/list", &shipped, CDBQuerySettleFHDataList::GetElementClass(),
                          HttpQueryParam(u"cCode", kSeedOrder), TRUE, CString()));
  ASSERT_EQ(shipped.GetCount(), 2);
  EXPECT_DOUBLE_EQ(shipped.GetAtIndex(0)->fPriceSingle, 45.68);  // sent with two decimals
  // The amount follows from the rounded price: 10 x 45.68 = 456.80, where the unrounded price
  // would give 456.78.
  EXPECT_NEAR(shipped.GetAtIndex(0)->fPrice, 456.8, 1e-9);
  EXPECT_NEAR(shipped.GetAtIndex(1)->fPrice, 137.04, 1e-9);
  EXPECT_EQ(CDBQuerySettleFHData::RequestModifyUnitPrice(u"DEMO01", {u"999999"}, 1), 0);
  NextReply("/order/financial/settle/get/last/date", u"测试拒绝");
  // wangwu does have a statement by now, so the empty text comes from the refusal. A caller cannot
  // tell it from having no statement.
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"wangwu", kSettleTypeGongJia)), "");
}

TEST_F(ProductionRecordsE2e, MaterialRowsOfTwoOrdersWithTheirNeedPurchaseAndPrice) {
  // Adds an order of its own through the service's normal route: 20 pieces at 0.5 kg in a single
  // colour, a need of 10 kg that is easy to check.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/order/mgn/add",
      u"{\"rd\":{\"cWeaveOrder\":\"JG-MAT2\",\"cKuanhao\":\"K-M2\",\"nTotalQuantity\":20},"
      u"\"weights\":[{\"nRowNo\":0,\"nJianshu\":20,\"cSehao\":\"C05\",\"cSewei\":\"主色\",\"cChiMa\":\"M\","
      u"\"cCylinder\":\"G9\",\"fPercent\":100,\"fPercent2\":100,\"fWeight\":0.5,\"cSunhao\":0}],"
      u"\"colorMap\":{\"C05\":\"墨绿\"}}",
      u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess()) << (added ? added->mesg.ToUtf8() : "no reply");
  Insert(u"/basic/test/yarn/move/insert",
         "{\"cWeaveOrder\":\"JG-MAT2\",\"cUserID\":\"zhangsan\",\"cColorName\":\"C05\",\"cColorCylinder\":\"G9\","
         "\"cType\":\"领用\",\"fWeight\":4,\"dDate\":\"2026-12-01\"}");

  CDBMaterialPreparationDataList rows;
  ASSERT_TRUE(rows.RequestList({kSeedOrder, u"JG-MAT2"}, 1));
  ASSERT_EQ(rows.GetCount(), 4);  // three colours of the seed order, one of the other
  const CDBMaterialPreparationData* navy = rows.GetAtIndex(0);
  EXPECT_EQ(Utf8(navy->cColorName), "C01");
  EXPECT_EQ(Utf8(navy->cColorInfo), "藏青");
  // C01 of the seed order: S 10 x 0.2205, M 20 x 0.2426, L 30 x 0.2646 (group 0).
  EXPECT_NEAR(navy->fWeightAll, 10 * 0.2205 + 20 * 0.2426 + 30 * 0.2646, 1e-9);
  EXPECT_EQ(navy->fUnitPrice, 85.0);
  // The rows follow the orders as named in the request, so the single colour of the second order
  // comes last.
  CDBMaterialPreparationData* other = rows.GetAtIndex(3);
  EXPECT_EQ(Utf8(other->cWeaveOrder), "JG-MAT2");
  EXPECT_EQ(Utf8(other->cCylinder), "G9");
  EXPECT_NEAR(other->fWeightAll, 10.0, 1e-9);
  EXPECT_NEAR(other->fWeightUsed, 4.0, 1e-9);
  // Need and purchase are worked out here from the weights the service sent: 10 - 4 drawn = 6 kg
  // still needed, and with no stock all 6 must be bought.
  other->Calculate();
  EXPECT_NEAR(other->fNeedWeight, 6.0, 1e-9);
  EXPECT_NEAR(other->fBuyWeight, 6.0, 1e-9);  // no yarn stock yet
  EXPECT_EQ(other->fTotalPrice, 0.0);         // the new order's colour has no price

  // No orders named: every order neither finished nor void.
  ASSERT_TRUE(rows.RequestList({}, 0));
  bool found = false;
  // Searches all rows, because this reading also brings other open orders and the position is not
  // fixed.
  for (int i = 0; i < rows.GetCount(); ++i) found = found || Utf8(rows.GetAtIndex(i)->cWeaveOrder) == "JG-MAT2";
  EXPECT_TRUE(found);
}

TEST_F(ProductionRecordsE2e, OddRepliesAndAStoppedServiceGiveEachFunctionsFailure) {
  // From here the replies are scripted. The stub gives the same answer to any request, so the
  // arguments of the calls below have no influence on the result.
  httpstest::StubServer stub(*server_);
  UsePort(stub.Port());
  // The grid-table form: a missing rate is 0.00%, 3.456 shows as 3.46%, an empty name the number.
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"cUserID":"A01","cPersonName":"","LossRate":3.456},)"
                 R"({"cUserID":"B02","cPersonName":"乙","LossRate":12.5},{"cUserID":"C03"}]})");
  GridTableMap rows;
  CDBYarnLossRateList::RequestPersonTableRowsByWeaveOrder(rows, u"");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cPersonName")), "A01");
  EXPECT_EQ(Utf8(Cell(rows, 1, u"LossRate")), "3.46%");
  EXPECT_EQ(Utf8(Cell(rows, 2, u"LossRate")), "12.50%");
  EXPECT_EQ(Utf8(Cell(rows, 3, u"LossRate")), "0.00%");
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"cUserID":"A01","cUserName":"","fWeight":1.5}]})");
  HttpData2Map totals;
  CDBYarnLossRateList::RequestAllInfoTableRowsByWeaveOrder(rows, totals, u"", 1, 10, u"");
  // The movement table also puts the staff number in place of an empty user name.
  EXPECT_EQ(Utf8(Cell(rows, 1, u"cUserName")), "A01");
  EXPECT_EQ(Utf8(Cell(rows, 1, u"fWeight")), "1.5000");
  // Bindings (A01, 3), (A01, 5), (A01, 3), (B02, 3): A01's processes 3, 5; each number's first name.
  stub.AnswerAll(
      R"({"code":"000000","mesg":"","data":[{"id":1,"cUserID":"A01","cUserName":"甲","nProcessID":3},)"
      R"({"id":2,"cUserID":"A01","cUserName":"甲二","nProcessID":5},{"id":3,"cUserID":"A01","nProcessID":3},)"
      R"({"id":4,"cUserID":"B02","cUserName":"乙","nProcessID":3}]})");
  // The repeated process 3 is listed once, and the order of first appearance is kept.
  EXPECT_EQ(CDBUserBindProcessList::RequestProcessIDsOfUser(7), (std::vector<long long>{3, 5}));
  const auto staff = CDBUserBindProcessList::RequestUserMapOfProcess(3);
  ASSERT_EQ(staff.size(), 2u);
  EXPECT_EQ(Utf8(staff.at(u"A01")), "甲");
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  CDBYarnLossRateList::RequestPersonTableRowsByWeaveOrder(rows, u"");
  // An empty but successful reply also removes the row left from the request before.
  EXPECT_TRUE(rows.empty());
  // A refusal whose data reads as a number is still no answer.
  stub.AnswerAll(R"({"code":"100409","mesg":"拒绝","data":"12"})");
  double rate = -1;
  // The three functions have the same signature, so pointers to them can share one loop.
  for (auto* request :
       {&CDBYarnLossRateList::RequestAllWeaveOrderStatistics, &CDBYarnLossRateList::RequestAllPersonStatistics,
        &CDBYarnLossRateList::RequestAllPersonImmediateStatistics})
    EXPECT_FALSE(request(rate));
  EXPECT_EQ(rate, -1);
  // The counts report a refusal as 0 and do not take the 12 from its data.
  EXPECT_EQ(CDBYarnLossRateList::RequestAllWeaveOrderCount(u"", u""), 0);
  EXPECT_EQ(CDBYarnLossRateList::RequestAllInfoCountByWeaveOrder(u"", u""), 0);
  EXPECT_EQ(CDBYarnLossRateList::RequestImmediateCountByPersons(u"", u"", u""), 0);
  EXPECT_EQ(CDBYarnLossRateList::RequestInfoCountByPersons(u"", u"", u""), 0);
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(u"A", u"B", u"", u""), 0);
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"z", kSettleTypeGongJia)), "");
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByTrans(u"DEMO01", {u"1"}, 1), 0);
  CDBUserBindProcessList refused;
  EXPECT_EQ(refused.RequestListByProcess(1, u""), 0);
  EXPECT_EQ(refused.GetCount(), 0);
  EXPECT_TRUE(CDBUserBindProcessList::RequestUserMapOfProcess(1).empty());
  CDBYarnLossRateList moves;
  // Puts an element in the list and a row in the map first; otherwise the checks for emptiness
  // would pass even if nothing were cleared.
  moves.AddTail(new CDBYarnLossRateInfo);
  rows[1] = GridRowMap();
  moves.RequestInfoByPersons(rows, totals, u"", u"", 1, 10, u"");
  EXPECT_EQ(moves.GetCount(), 0);
  EXPECT_TRUE(rows.empty());
  CDBQuerySettleLists statement;
  // The data would fill list1 if the code were not looked at first.
  stub.AnswerAll(R"({"code":"100409","mesg":"拒绝","data":{"list1":[{"ID":1}]}})");
  EXPECT_EQ(statement.RequestGjStatement(u"z", u"", u"", 0), 0);
  EXPECT_EQ(statement.list1.GetCount(), 0);
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":""})");
  EXPECT_EQ(statement.RequestGjStatement(u"z", u"", u"", 0), 1);  // an empty statement
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":"12.5abc"})");
  // A number is read from the start of the text and what follows it is ignored.
  EXPECT_TRUE(CDBYarnLossRateList::RequestAllWeaveOrderStatistics(rate));
  EXPECT_EQ(rate, 12.5);

  // Nothing is expected to listen on port 1, so the requests get no reply at all. Each function
  // must then give the same result as for a refusal.
  UsePort(1);
  EXPECT_FALSE(CDBYarnLossRateList::RequestAllPersonImmediateStatistics(rate));
  EXPECT_EQ(CDBYarnLossRateList::RequestInfoCountByPersons(u"", u"", u""), 0);
  rows[1] = GridRowMap();
  CDBYarnLossRateList::RequestAllWeaveOrderTableRows(rows, totals, u"", 1, 10, u"");
  EXPECT_TRUE(rows.empty());
  CDBUserBindProcessList list;
  EXPECT_EQ(list.RequestListByProcess(1, u""), 0);
  EXPECT_EQ(list.RequestListByUser(1), 0);
  EXPECT_EQ(list.RequestInsertBind(1), 0);
  EXPECT_TRUE(CDBUserBindProcessList::RequestProcessIDsOfUser(1).empty());
  EXPECT_TRUE(CDBUserBindProcessList::RequestUserMapOfProcess(1).empty());
  EXPECT_EQ(CDBDefectiveAndReworkRdData::RequestUserWorkNums(u"A", u"B", u"", u""), 0);
  EXPECT_EQ(statement.RequestGjStatement(u"z", u"", u"", 0), 0);
  EXPECT_EQ(Utf8(CDBQuerySettleData2::RequestLastDate(u"z", kSettleTypeGongJia)), "");
  EXPECT_EQ(CDBQuerySettleData2::RequestModifyGjByOrder(u"DEMO01", u"z", {u"A"}, 1), 0);
  EXPECT_EQ(CDBQuerySettleFHData::RequestModifyUnitPrice(u"DEMO01", {u"1"}, 1), 0);
  CDBMaterialPreparationDataList material;
  // An element is placed beforehand here too, to show that a failed request empties the list.
  material.AddTail(new CDBMaterialPreparationData);
  EXPECT_FALSE(material.RequestList({u"A"}, 0));
  EXPECT_EQ(material.GetCount(), 0);
}

}  // namespace
