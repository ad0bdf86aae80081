// The year seed's workers and garment labels, and the copies of seeded years that later
// benchmark programs start from instead of seeding again.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/YearData.h"

namespace {

namespace fs = std::filesystem;
using loomserve::testing::LoomserveConfig;
using loomserve::testing::LoomserveProcess;
using loomserve::testing::SeedYearInto;

constexpr char kSmallYear[] =
    "seed=5&workers=12&incomes=10&orders=30&records=300&tickets=60&labels=200&yarn=0&rework=0";

HttpsClient LoggedIn(const LoomserveProcess& server) {
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  return client;
}

std::string OrderSearch() {
  return R"({"nPage":1,"nSize":50,"nShowAll":1,"cUCode":"DEMO01","startDate":"","endDate":"","nDefaultSortType":0,)"
         R"("nFilterDateType":0,"fuzzymatchMap":{},"sortMap":{},"exactMatchMap":{},"searchBarMap":{},)"
         R"("statisticsMap":{}})";
}

// A reply's data as text (the reply's time left out), "" when the request failed.
std::string DataOf(const HttpReply& reply) {
  if (!reply.Ok()) return "";
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  reply.Data().Accept(writer);
  return text.GetString();
}

// What a loomserve answers of its year: the staff, the orders' count, every record and every
// label (the start's demo data with them).
struct YearSeen {
  std::string staff, orders, records, labels;
  bool operator==(const YearSeen&) const = default;
};

void PrintTo(const YearSeen& seen, std::ostream* out) {
  *out << "staff " << seen.staff.size() << " bytes, orders " << seen.orders << ", records " << seen.records.size()
       << " bytes, labels " << seen.labels.size() << " bytes";
}

YearSeen SeenIn(const LoomserveProcess& server) {
  HttpsClient client = LoggedIn(server);
  return {DataOf(client.Call("GET", "/basic/user/list", "nIncludeManager=0")),
          DataOf(client.Call("POST", "/order/mgn/get/count", "", OrderSearch())),
          DataOf(client.Call("POST", "/order/trans/get/list", "", R"({"npage":1,"nsize":100000})")),
          DataOf(client.Call("POST", "/order/product/list/by/barcode", "nPage=1&nSize=0", "{}"))};
}

// The rows of a data text, or its number.
long long Size(const std::string& data) {
  rapidjson::Document doc;
  doc.Parse(data.c_str());
  if (doc.IsArray()) return doc.Size();
  if (doc.IsInt64()) return doc.GetInt64();
  return doc.IsString() ? std::stoll(doc.GetString()) : -1;
}
long long Size(const HttpReply& reply) { return Size(DataOf(reply)); }

// The rows of a data text that belong to the seeded orders (numbered "NY…", apart from the demo's).
std::vector<std::string> RowsOfSeededOrders(const std::string& data) {
  rapidjson::Document doc;
  doc.Parse(data.c_str());
  std::vector<std::string> rows;
  if (doc.IsArray())
    for (const auto& row : doc.GetArray())
      if (row.HasMember("cWeaveOrder") && std::string(row["cWeaveOrder"].GetString()).rfind("NY", 0) == 0) {
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        row.Accept(writer);
        rows.push_back(text.GetString());
      }
  return rows;
}
long long SeededRows(const std::string& data) { return static_cast<long long>(RowsOfSeededOrders(data).size()); }
std::string OfSeededOrders(const std::string& data) {
  std::string joined;
  for (const std::string& row : RowsOfSeededOrders(data)) joined += row + '\n';
  return joined;
}

// The members of the array of a reply's data, as text.
std::vector<std::string> Members(const HttpReply& reply, const char* name) {
  std::vector<std::string> values;
  if (!reply.Data().IsArray()) return values;
  for (const auto& row : reply.Data().GetArray())
    if (row.HasMember(name) && row[name].IsString()) values.push_back(row[name].GetString());
  return values;
}

std::vector<std::string> Workers(HttpsClient& client) {
  std::vector<std::string> codes;
  for (const std::string& code : Members(client.Call("GET", "/basic/user/list", "nIncludeManager=0"), "cUserID"))
    if (code.rfind("YG", 0) == 0) codes.push_back(code);
  std::sort(codes.begin(), codes.end());
  return codes;
}

TEST(YearSeedPartsTest, WorkersAreTheStaffTheRecordsAndTicketsDrawFrom) {
  LoomserveProcess server;
  HttpsClient client = LoggedIn(server);
  const HttpReply seeded = client.Call("POST", "/basic/test/seed/year", kSmallYear);
  ASSERT_TRUE(seeded.Ok()) << seeded.body;
  EXPECT_EQ(seeded.Data()["workers"].GetInt64(), 12);
  EXPECT_EQ(seeded.Data()["labels"].GetInt64(), 200);
  const std::vector<std::string> workers = Workers(client);
  ASSERT_EQ(workers.size(), 12u);
  EXPECT_EQ(workers.front(), "YG0001");
  EXPECT_EQ(workers.back(), "YG0012");
  for (const std::string& name : Members(client.Call("GET", "/basic/user/list", "nIncludeManager=0"), "cUserName"))
    EXPECT_FALSE(name.empty());
  const HttpReply records = client.Call("POST", "/order/trans/get/list", "", R"({"npage":1,"nsize":1000})");
  ASSERT_EQ(SeededRows(DataOf(records)), 300) << records.body.substr(0, 300);
  for (const auto& record : records.Data().GetArray()) {
    if (std::string(record["cWeaveOrder"].GetString()).rfind("NY", 0) != 0) continue;
    EXPECT_TRUE(std::binary_search(workers.begin(), workers.end(), record["cUserID"].GetString()))
        << record["cUserID"].GetString();
  }
  // A second seed numbers its workers after the first one's.
  ASSERT_TRUE(client
                  .Call("POST", "/basic/test/seed/year",
                        "seed=6&workers=3&incomes=0&orders=0&records=0&tickets=0"
                        "&yarn=0&rework=0")
                  .Ok());
  EXPECT_EQ(Workers(client).back(), "YG0015");
}

// The 收发明细 page's search of every record (like "") or of the seeded orders' ("NY"), merged by
// the view (kind) or not (merge "0").
std::string TransSearch(const std::string& like, const std::string& merge, const std::string& kind) {
  return R"({"cucode":"DEMO01","startDate":"","endDate":"","sstate":"全部","suserId":"全部","slikeField":")" + like +
         R"(","sproName":"全部","npage":"1","nsize":"50","nmerge":")" + merge + R"(","nIgnoreUser":")" + kind +
         R"(","sortMap":{},"mapFilter":{},"exactMatchMap":{},"statisticsMap":{}})";
}

TEST(YearSeedPartsTest, RecordsMergeByCrewAndComeBackFromTheWorkerSentTo) {
  LoomserveProcess server;
  HttpsClient client = LoggedIn(server);
  ASSERT_TRUE(client.Call("POST", "/basic/test/seed/year", kSmallYear).Ok());
  // Each merged view, over every record (the groups kept at write time) and over the seeded
  // orders' (grouped by the search), has fewer rows than the records it merges.
  for (const std::string like : {"", "NY"}) {
    const long long records = Size(client.Call("POST", "/order/trans/get/count", "", TransSearch(like, "0", "0")));
    ASSERT_GE(records, 300) << like;
    for (const char* kind : {"0", "1", "2", "3", "4"}) {
      const HttpReply merged = client.Call("POST", "/order/trans/get/count", "", TransSearch(like, "1", kind));
      ASSERT_TRUE(merged.Ok()) << merged.body;
      EXPECT_LT(Size(merged), records) << "view " << kind << " of \"" << like << "\"";
    }
  }
  // A receive comes back from the worker its ticket was sent to at the process; an order's
  // tickets at a process go to a crew of one to four.
  const HttpReply records = client.Call("POST", "/order/trans/get/list", "", R"({"npage":1,"nsize":1000})");
  ASSERT_TRUE(records.Ok()) << records.body.substr(0, 300);
  std::map<std::pair<std::string, std::string>, std::string> sentTo;           // ticket, process -> worker
  std::map<std::pair<std::string, std::string>, std::set<std::string>> crews;  // order, process -> workers
  std::map<std::string, std::set<std::string>> ticketWorkers;
  for (const auto& record : records.Data().GetArray()) {
    const std::string order = record["cWeaveOrder"].GetString();
    if (order.rfind("NY", 0) != 0 || record["nRecordType"].GetInt64() != 0) continue;
    const std::string ticket = record["cBarCode"].GetString(), process = record["cProName"].GetString();
    const std::string worker = record["cUserID"].GetString();
    EXPECT_TRUE(sentTo.emplace(std::pair{ticket, process}, worker).second) << ticket << " sent twice at " << process;
    crews[{order, process}].insert(worker);
    ticketWorkers[ticket].insert(worker);
    EXPECT_LE(record["nReceiptNum"].GetInt64(), 10) << ticket;
  }
  long long receives = 0;
  for (const auto& record : records.Data().GetArray()) {
    if (std::string(record["cWeaveOrder"].GetString()).rfind("NY", 0) != 0 || record["nRecordType"].GetInt64() != 1)
      continue;
    ++receives;
    const auto sent = sentTo.find({record["cBarCode"].GetString(), record["cProName"].GetString()});
    ASSERT_NE(sent, sentTo.end()) << record["cBarCode"].GetString() << " received unsent";
    EXPECT_EQ(record["cUserID"].GetString(), sent->second) << record["cBarCode"].GetString();
  }
  EXPECT_EQ(receives, 150);
  for (const auto& [at, crew] : crews) EXPECT_LE(crew.size(), 4u) << at.first << " at " << at.second;
  // A ticket with records is assigned to a worker they went to.
  std::set<std::string> orders;
  for (const auto& at : crews) orders.insert(at.first.first);
  long long checked = 0;
  for (const std::string& order : orders) {
    const HttpReply tickets = client.Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order);
    ASSERT_TRUE(tickets.Ok()) << tickets.body.substr(0, 300);
    for (const auto& ticket : tickets.Data().GetArray())
      if (const auto workers = ticketWorkers.find(ticket["cBarCode"].GetString()); workers != ticketWorkers.end()) {
        EXPECT_TRUE(workers->second.count(ticket["cAssign"].GetString())) << ticket["cBarCode"].GetString();
        ++checked;
      }
  }
  EXPECT_GT(checked, 0);
}

TEST(YearSeedPartsTest, LabelsArePiecesOfTheSeededTickets) {
  LoomserveProcess server;
  HttpsClient client = LoggedIn(server);
  ASSERT_TRUE(client.Call("POST", "/basic/test/seed/year", kSmallYear).Ok());
  const HttpReply labels = client.Call("POST", "/order/product/list/by/barcode", "nPage=1&nSize=0", "{}");
  ASSERT_TRUE(labels.Ok()) << labels.body.substr(0, 300);
  ASSERT_EQ(SeededRows(DataOf(labels)), 200);
  std::set<std::string> codes, tickets;
  long long printed = 0;
  for (const auto& label : labels.Data().GetArray()) {
    if (std::string(label["cWeaveOrder"].GetString()).rfind("NY", 0) != 0) continue;
    const std::string code = label["cProductCode"].GetString(), ticket = label["cBarCode"].GetString();
    EXPECT_EQ(code.rfind(ticket + "-", 0), 0u) << code;
    codes.insert(code);
    tickets.insert(ticket);
    printed += label["nPrint"].GetInt64();
  }
  EXPECT_EQ(codes.size(), 200u);   // no code twice
  EXPECT_EQ(tickets.size(), 60u);  // spread over every ticket
  EXPECT_GT(printed, 0);           // some printed
  EXPECT_LT(printed, 200);         // and some not
  EXPECT_EQ(Size(client.Call("POST", "/order/product/list/count/by/barcode", "",
                             R"({"nFlag1":1,"fuzzymatchMap":{"cWeaveOrder":"NY"}})")),
            200 - printed);
}

TEST(YearSeedPartsTest, CountsOfTheNewPartsAreOptionalAndBounded) {
  LoomserveProcess server;
  HttpsClient client = LoggedIn(server);
  const long long demoLabels = Size(client.Call("POST", "/order/product/list/count/by/barcode", "", "{}"));
  const long long demoOrders = Size(client.Call("POST", "/order/mgn/get/count", "", OrderSearch()));
  // The first seed's six counts alone: no workers, no labels, the staff as they were.
  const HttpReply old =
      client.Call("POST", "/basic/test/seed/year", "seed=5&incomes=0&orders=5&records=20&tickets=10&yarn=0&rework=0");
  ASSERT_TRUE(old.Ok()) << old.body;
  EXPECT_EQ(old.Data()["workers"].GetInt64(), 0);
  EXPECT_EQ(old.Data()["labels"].GetInt64(), 0);
  EXPECT_TRUE(Workers(client).empty());
  struct Refused {
    const char* what;
    const char* query;
  };
  const std::string six = "seed=5&incomes=0&orders=5&records=0&yarn=0&rework=0";
  for (const Refused& refused : {Refused{"workers below 0", "&tickets=0&workers=-1"},
                                 Refused{"workers over the most", "&tickets=0&workers=10001"},
                                 Refused{"workers not a number", "&tickets=0&workers=many"},
                                 Refused{"labels without tickets", "&tickets=0&labels=1"},
                                 Refused{"labels beyond the tickets' pieces", "&tickets=1&labels=200"}}) {
    const HttpReply reply = client.Call("POST", "/basic/test/seed/year", six + refused.query);
    EXPECT_EQ(reply.Code(), "100400") << refused.what << ": " << reply.body;
  }
  // A refused seed wrote nothing.
  EXPECT_TRUE(Workers(client).empty());
  EXPECT_EQ(Size(client.Call("POST", "/order/mgn/get/count", "", OrderSearch())), demoOrders + 5);
  EXPECT_EQ(Size(client.Call("POST", "/order/product/list/count/by/barcode", "", "{}")), demoLabels);
}

TEST(YearSeedPartsTest, TheSameSeedNumberGivesTheSameYear) {
  LoomserveProcess first, second;
  for (LoomserveProcess* server : {&first, &second}) loomserve::testing::SeedYearParts(*server, {kSmallYear});
  // The demo data of the start is dated with the start: the seeded rows alone.
  const YearSeen a = SeenIn(first), b = SeenIn(second);
  EXPECT_EQ(a.staff, b.staff);
  EXPECT_EQ(a.orders, b.orders);
  EXPECT_EQ(OfSeededOrders(a.records), OfSeededOrders(b.records));
  EXPECT_EQ(OfSeededOrders(a.labels), OfSeededOrders(b.labels));
  EXPECT_EQ(SeededRows(a.labels), 200);
}

// A folder of the test's own for the kept years.
class YearCacheTest : public ::testing::Test {
 protected:
  YearCacheTest() : root_(folder_.Path()) {}
  // The kept years are read-only: writable again, so that the folder can go.
  ~YearCacheTest() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  // The folders in the cache (the kept years and anything half made).
  std::vector<std::string> Folders() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_))
      if (entry.is_directory()) names.push_back(entry.path().filename().string());
    return names;
  }
  static LoomserveConfig WithoutSeedRoute() {
    LoomserveConfig config;
    config.testRoutes = false;
    return config;
  }

  TempFolder folder_;
  fs::path root_;
};

TEST_F(YearCacheTest, ALaterProgramStartsFromTheKeptYearWithoutSeeding) {
  LoomserveProcess seeding;
  SeedYearInto(seeding, {kSmallYear}, root_);
  const YearSeen seen = SeenIn(seeding);
  EXPECT_EQ(SeededRows(seen.labels), 200);
  ASSERT_EQ(Folders().size(), 1u);
  // Without the seed route a seed would fail: this one is the kept copy.
  LoomserveProcess later(WithoutSeedRoute());
  SeedYearInto(later, {kSmallYear}, root_);
  EXPECT_EQ(SeenIn(later), seen);
  // The copy is the program's own: what it changes stays out of the kept year.
  HttpsClient client = LoggedIn(later);
  const HttpReply deleted = client.Call("POST", "/basic/user/delete", "", R"(["YG0001"])");
  ASSERT_TRUE(deleted.Ok()) << deleted.body;
  EXPECT_NE(SeenIn(later).staff, seen.staff);
  LoomserveProcess third(WithoutSeedRoute());
  SeedYearInto(third, {kSmallYear}, root_);
  EXPECT_EQ(SeenIn(third), seen);
  EXPECT_EQ(SeenIn(seeding), seen);
}

TEST_F(YearCacheTest, OtherPartsAreSeededAnewAndOldDaysAreRemoved) {
  // A year kept on a day long past goes with the next year made.
  const fs::path old = root_ / "2020-01-01-0123456789abcdef";
  fs::create_directories(old);
  std::ofstream(old / "loomserve.db") << "old";
  fs::permissions(old / "loomserve.db", fs::perms::owner_read);
  LoomserveProcess seeding;
  SeedYearInto(seeding, {kSmallYear}, root_);
  EXPECT_FALSE(fs::exists(old));
  // Without the seed route each of these fails: none is taken for the kept year.
  for (const std::vector<std::string>& parts :
       {std::vector<std::string>{"seed=6&workers=12&incomes=10&orders=30&records=300&tickets=60&labels=200&yarn=0"
                                 "&rework=0"},
        std::vector<std::string>{"seed=5&workers=12&incomes=10&orders=30&records=300&tickets=60&labels=199&yarn=0"
                                 "&rework=0"},
        std::vector<std::string>{kSmallYear, "seed=6&incomes=0&orders=1&records=0&tickets=0&yarn=0&rework=0"}}) {
    LoomserveProcess noSeedRoute(WithoutSeedRoute());
    EXPECT_THROW(SeedYearInto(noSeedRoute, parts, root_), std::runtime_error) << parts.back();
  }
  LoomserveProcess another;
  SeedYearInto(another, {kSmallYear, "seed=6&incomes=0&orders=1&records=0&tickets=0&yarn=0&rework=0"}, root_);
  EXPECT_EQ(Size(SeenIn(another).orders), Size(SeenIn(seeding).orders) + 1);
  EXPECT_EQ(Folders().size(), 2u);
}

TEST_F(YearCacheTest, TwoProgramsAtOnceBothGetTheWholeYear) {
  LoomserveProcess first, second;
  std::string failures[2];
  YearSeen seen[2];
  std::vector<std::thread> programs;
  // Each looks at its year before its thread ends: a loomserve started by a thread ends with it.
  for (int k = 0; LoomserveProcess * server : {&first, &second})
    programs.emplace_back([&failure = failures[k], &year = seen[k], server, this] {
      try {
        SeedYearInto(*server, {kSmallYear}, root_);
        year = SeenIn(*server);
      } catch (const std::exception& failed) {
        failure = failed.what();
      }
    }),
        ++k;
  for (std::thread& program : programs) program.join();
  ASSERT_EQ(failures[0] + failures[1], "");
  EXPECT_EQ(SeededRows(seen[0].records), 300);
  EXPECT_EQ(SeededRows(seen[0].labels), 200);
  EXPECT_EQ(seen[1], seen[0]);
  EXPECT_EQ(Folders().size(), 1u);  // one kept year, nothing half made left
}

TEST_F(YearCacheTest, AFailedSeedKeepsNothing) {
  const std::vector<std::string> parts = {kSmallYear,
                                          "seed=6&workers=-1&incomes=0&orders=0&records=0&tickets=0&yarn=0"
                                          "&rework=0"};
  LoomserveProcess seeding;
  EXPECT_THROW(SeedYearInto(seeding, parts, root_), std::runtime_error);
  EXPECT_TRUE(Folders().empty());
  LoomserveProcess later(WithoutSeedRoute());
  EXPECT_THROW(SeedYearInto(later, parts, root_), std::runtime_error);
}

}  // namespace
