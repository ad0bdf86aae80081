// Roles, scenes, styles, file records and income on loomserve: one factory never sees or changes
// another's, the public template library is read-only for both, and malformed parameters are
// refused before anything is read or written.
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using loomserve::testing::LoomserveProcess;

namespace {

// Drives one running loomserve process over HTTPS and judges it by its replies. SetUpTestSuite
// starts the process, creates a second factory and takes snapshots of the seeded menu and marks.
// Each test then gets two freshly logged-in clients, demo_ for DEMO01 and other_ for OTHER3. The
// store outlives the single test, so what one test writes is still there for the next. Tests
// therefore use codes, names or years of their own, or undo what they did. The pattern is to write
// through a route, check the reply code, then read back through another route.
class LibraryRoutesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new LoomserveProcess;
    HttpsClient setup(*server_);
    // The code and password must stay the ones SetUp logs other_ in with. The call is made before
    // any login.
    ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=OTHER3&password=other-pw").Ok());
    // The seeded menu, before a test replaces it.
    HttpsClient demo(*server_);
    // Both snapshots are read as the demo factory, through a client of its own, because the
    // fixture's clients do not exist yet at this point.
    demo.Login("admin", server_->AdminPassword(), "DEMO01");
    // The factories the seed marks to keep the public templates, before a test clears a mark.
    HttpReply inner = demo.Call("GET", "/basic/user/user/inner/account");
    ASSERT_TRUE(inner.Ok() && inner.Data().IsArray()) << inner.body;
    for (const auto& code : inner.Data().GetArray()) seededInner_.emplace_back(code.GetString());
    HttpReply menu = demo.Call("GET", "/basic/navigation/menu/list/nav");
    ASSERT_TRUE(menu.Ok()) << menu.body;
    // The tuple's order is client type, feature, owner. TheSeedHasTheHomeMenusItems unpacks it by
    // position, so a change here must be made there too.
    for (const auto& e : menu.Data().GetArray())
      seededMenu_.emplace_back(e["menuClientType"].GetInt(), e["nFeatureID"].GetInt(), e["nOwnFeatureID"].GetInt());
  }
  static void TearDownTestSuite() {
    // Runs after the last fixture is destroyed, so no demo_ or other_ client is left that refers
    // to the process.
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    demo_.Login("admin", server_->AdminPassword(), "DEMO01");
    other_.Login("admin", "other-pw", "OTHER3");
    // The results of the logins show in the tokens. Without this check a test could go on without
    // a session, and a refusal it expects could then come from the missing login.
    ASSERT_FALSE(demo_.token.empty());
    ASSERT_FALSE(other_.token.empty());
  }
  // Returns the id of the first record in a reply, or 0 when the data is no array or an empty one.
  // Callers that need a record must check for more than 0. The field parameter serves lists that
  // name their id otherwise, as the role list does with roleId.
  static long long FirstId(const HttpReply& reply, const char* field = "ID") {
    return reply.Data().IsArray() && !reply.Data().Empty() ? reply.Data()[0][field].GetInt64() : 0;
  }

  static inline LoomserveProcess* server_ = nullptr;
  static inline std::vector<std::tuple<int, int, int>> seededMenu_;  // client type, feature, owner
  static inline std::vector<std::string> seededInner_;
  // Built with each fixture from *server_, so SetUpTestSuite must have set the pointer before.
  HttpsClient demo_{*server_}, other_{*server_};
};

// Looks up real ids as the demo factory, then uses them as the other factory: reads must succeed
// with an empty list, writes must be refused, and the demo factory must find its records again
// afterwards.
TEST_F(LibraryRoutesTest, AnotherFactoryNeitherSeesNorChangesTheDemoFactorysRecords) {
  const long long style = FirstId(demo_.Call("GET", "/basic/style/get/listPage", "cStyleNo=KS-2024-001"));
  const long long file = FirstId(demo_.Call("GET", "/order/file/get/style/file/list", "nStyleId=1&nFileType=59"));
  const long long income =
      FirstId(demo_.Call("GET", "/order/financial/income/detail/2", "nType=0&cCusCode=KH001&nCusType=0"));
  const long long role = FirstId(demo_.Call("GET", "/basic/role/list"), "roleId");
  // With an id of 0 the attempts below would name no record at all, and their refusal would prove
  // nothing about the border between factories.
  ASSERT_TRUE(style > 0 && file > 0 && income > 0 && role > 0);

  // The queries with a code or an order of the demo factory are ones that a missing factory filter
  // would answer with records.
  struct Read {
    const char* path;
    std::string query;
  } reads[] = {{"/basic/style/get/listPage", ""},
               {"/basic/style/get/details", "cStyleNo=KS-2024-001"},
               {"/order/file/get/style/file/list", "nStyleId=1&nFileType=59"},
               {"/order/file/get/colors/main/pic", "Ids=1"},
               {"/order/file/get/repx/file/list", "bPublic=0&nFileType=98"},
               {"/order/financial/income/detail/2", "nType=0&cCusCode=KH001&nCusType=0"},
               {"/order/financial/income/statistics/chart", "nType=0&nFeeType=0"},
               {"/basic/menu/get/role/menu", "roleId=" + std::to_string(role)}};
  for (const Read& read : reads) {
    SCOPED_TRACE(read.path);
    // The path is compared as a std::string because comparing two char pointers would compare
    // addresses. The repx list is read with POST, the other reads with GET.
    HttpReply reply =
        other_.Call(read.path == std::string("/order/file/get/repx/file/list") ? "POST" : "GET", read.path, read.query);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // Another factory's records are answered as an empty list, not as an error.
    EXPECT_TRUE(reply.Data().IsArray() && reply.Data().Empty()) << reply.body;
  }

  // Each write carries an id that exists, but in the demo factory. An id passed on without a check
  // of its owner would hit a real record.
  struct Write {
    const char* path;
    std::string query, body;
  } writes[] = {
      {"/basic/style/delete", "ID=" + std::to_string(style), ""},
      {"/basic/style/update", "", "{\"ID\":" + std::to_string(style) + ",\"cStyleName\":\"改\"}"},
      {"/order/file/del/file/style", "nStyleId=1&Ids=" + std::to_string(file), ""},
      {"/order/financial/income/del", "",
       "{\"cmaker\":\"\",\"cmemo\":\"\",\"cucode\":\"\",\"ids\":[" + std::to_string(income) + "]}"},
      {"/basic/role/update", "", "{\"roleId\":" + std::to_string(role) + ",\"roleName\":\"改\"}"},
      {"/basic/role/del", "", "[" + std::to_string(role) + "]"},
      {"/basic/menu/save/role/menu", "", "{\"roleId\":\"" + std::to_string(role) + "\",\"menuIds\":[1]}"},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.path);
    // Deleting a style's file goes by GET although it writes. The other writes are POST.
    HttpReply reply = other_.Call(write.path == std::string("/order/file/del/file/style") ? "GET" : "POST", write.path,
                                  write.query, write.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
  }
  // All still there for their own factory.
  EXPECT_EQ(FirstId(demo_.Call("GET", "/basic/style/get/listPage", "cStyleNo=KS-2024-001")), style);
  EXPECT_EQ(FirstId(demo_.Call("GET", "/order/file/get/style/file/list", "nStyleId=1&nFileType=59")), file);
  EXPECT_EQ(FirstId(demo_.Call("GET", "/order/financial/income/detail/2", "nType=0&cCusCode=KH001&nCusType=0")),
            income);
}

// Uses the snapshot, not a new request, because ThePublicTemplatesAreSharedAndReadOnly clears the
// mark in the shared store. The result thus does not depend on the order of the tests.
TEST_F(LibraryRoutesTest, TheSeedMarksTheDemoFactoryAloneToKeepThePublicTemplates) {
  // Compares the whole list, so a second marked factory fails the test as well as a missing
  // DEMO01.
  EXPECT_EQ(seededInner_, std::vector<std::string>{"DEMO01"});
}

// Clears the demo factory's mark and does not set it again, so tests that run later in this
// process see an unmarked DEMO01.
TEST_F(LibraryRoutesTest, ThePublicTemplatesAreSharedAndReadOnly) {
  // Read-only for an unmarked factory: the seed's mark of the demo factory cleared first.
  ASSERT_TRUE(HttpsClient(*server_).Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=0").Ok());
  // Confirms that the mark is gone. Otherwise the refusals below would be tested with a factory
  // that may still keep the templates.
  HttpReply inner = demo_.Call("GET", "/basic/user/user/inner/account");
  ASSERT_TRUE(inner.Ok() && inner.Data().IsArray() && inner.Data().Empty()) << inner.body;
  const HttpReply own = demo_.Call("POST", "/order/file/get/repx/file/list", "bPublic=1&nFileType=98");
  const HttpReply theirs = other_.Call("POST", "/order/file/get/repx/file/list", "bPublic=1&nFileType=98");
  ASSERT_TRUE(own.Ok() && theirs.Ok());
  const long long id = FirstId(own);
  ASSERT_GT(id, 0);
  // The same id in both factories' answers shows one shared record and not a copy for each.
  EXPECT_EQ(FirstId(theirs), id);
  // The demo factory is tried too: once unmarked it has no more right to the public templates than
  // the other one.
  for (HttpsClient* client : {&demo_, &other_}) {
    EXPECT_EQ(
        client->Call("POST", "/order/file/del/file/repx", "bPublic=1&bIsPic=0", "[" + std::to_string(id) + "]").Code(),
        "100409");
    EXPECT_EQ(
        client->Call("POST", "/order/file/set/repx/remark", "bPublic=1&cRemark=x&nRepxId=" + std::to_string(id)).Code(),
        "100409");
    // Named as one's own, the public template is still not found among them.
    EXPECT_EQ(
        client->Call("POST", "/order/file/set/repx/remark", "bPublic=0&cRemark=x&nRepxId=" + std::to_string(id)).Code(),
        "100409");
  }
  // The template is still the first of the list after two deletions and four remarks were refused.
  EXPECT_EQ(FirstId(demo_.Call("POST", "/order/file/get/repx/file/list", "bPublic=1&nFileType=98")), id);
}

// Sent by the demo factory, which other tests show reading and writing through these routes, so
// that the parameter is what causes the refusal. The cases cover broken id lists, numbers out of
// range, text for a number, a wrong JSON type and ids that name nothing.
TEST_F(LibraryRoutesTest, MalformedParametersAreRefused) {
  struct Case {
    const char* method;
    const char* path;
    const char* query;
    const char* body;
  } cases[] = {
      {"GET", "/order/file/get/styles/main/pic", "Ids=1;2", ""},
      {"GET", "/order/file/get/styles/main/pic", "Ids=1,,2", ""},
      {"GET", "/order/file/del/file/style", "nStyleId=1&Ids=1%20OR%201", ""},
      {"GET", "/basic/style/get/listPage", "nSize=10001", ""},
      {"GET", "/basic/style/get/listPage", "nPage=0&nSize=10", ""},
      {"GET", "/basic/style/get/listPage", "nSort=3", ""},
      {"GET", "/order/financial/income/statistics/chart", "nType=0&nFeeType=2", ""},
      {"GET", "/basic/menu/get/role/menu", "roleId=abc", ""},
      {"POST", "/basic/menu/save/role/menu", "", "{\"roleId\":\"1\",\"menuIds\":[\"1\"]}"},
      {"POST", "/basic/navigation/insert/scene/navigation", "", "[{\"nSceneID\":999999,\"menuId\":1}]"},
      {"POST", "/basic/navigation/delete/scene/id", "999999", ""},
      {"POST", "/basic/navigation/delete/scene/id", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + "?" + c.query);
    HttpReply reply = demo_.Call(c.method, c.path, c.query, c.body);
    EXPECT_FALSE(reply.Ok()) << reply.body;
    // Two codes pass because the cases differ in kind: some values cannot be read, while others,
    // such as scene 999999, are well formed but name no record.
    EXPECT_TRUE(reply.Code() == "100400" || reply.Code() == "100409") << reply.body;
  }
}

}  // namespace

namespace {

// The navigation dialog posts its entries with menuType and perms empty and group entries of the
// home page with menuId 0: stored entries keep theirs, new ones get fresh menu ids.
TEST_F(LibraryRoutesTest, TheMenuInsertKeepsEachEntrysMenuIdTypeAndPerms) {
  // The insert replaces the whole menu: three entries are posted and three are expected back,
  // though the seed had more. This is why the seeded menu is kept in seededMenu_.
  ASSERT_TRUE(
      demo_
          .Call("POST", "/basic/navigation/menu/insert", "",
                R"([{"menuId":0,"menuClientType":0,"nFeatureID":10000,"nOwnFeatureID":0,"menuType":"X","perms":"p"},
                            {"menuId":0,"menuClientType":0,"nFeatureID":1,"nOwnFeatureID":10000,"menuType":"C"},
                            {"menuId":0,"menuClientType":1,"nFeatureID":20000,"nOwnFeatureID":0,"menuType":"M"}])")
          .Ok());
  // Reads the stored menu as feature to menu id, type, perms and name. It relies on a feature
  // occurring once in the list, since a second entry would overwrite the first. A missing or null
  // text reads as empty, so entries can be compared whole.
  const auto stored = [this] {
    std::map<int, std::tuple<long long, std::string, std::string, std::string>> byFeature;
    HttpReply list = demo_.Call("GET", "/basic/navigation/menu/list/nav");
    const auto text = [](const rapidjson::Value& e, const char* name) {
      return e.HasMember(name) && e[name].IsString() ? std::string(e[name].GetString()) : std::string();
    };
    for (const auto& e : list.Data().GetArray())
      byFeature[e["nFeatureID"].GetInt()] = {e["menuId"].GetInt64(), text(e, "menuType"), text(e, "perms"),
                                             text(e, "menuName")};
    return byFeature;
  };
  // The state after the first insert, not the seed, is what the second insert is measured against.
  const auto before = stored();
  ASSERT_EQ(before.size(), 3u);
  const long long groupId = std::get<0>(before.at(10000)), itemId = std::get<0>(before.at(1));
  // Both entries were posted with menuId 0 and must still have ended up with different ids.
  EXPECT_NE(groupId, itemId);
  EXPECT_NE(std::get<0>(before.at(20000)), 0);
  // The second post covers three ways to name a stored entry: the group by its id with a new name
  // and no type or perms, the item by its id with both sent empty, and feature 20000 with menuId
  // 0, to be found by its features.
  const std::string again = R"([{"menuId":)" + std::to_string(groupId) +
                            R"(,"menuClientType":0,"nFeatureID":10000,"nOwnFeatureID":0,"menuName":"改"},
      {"menuId":)" + std::to_string(itemId) +
                            R"(,"menuClientType":0,"nFeatureID":1,"nOwnFeatureID":10000,"menuType":"","perms":""},
      {"menuId":0,"menuClientType":1,"nFeatureID":20000,"nOwnFeatureID":0}])";
  ASSERT_TRUE(demo_.Call("POST", "/basic/navigation/menu/insert", "", again).Ok());
  const auto after = stored();
  // Matched by its features to the seeded group the first time: what the seed gave it stays.
  EXPECT_EQ(after.at(10000),
            std::make_tuple(groupId, std::get<1>(before.at(10000)), std::get<2>(before.at(10000)), std::string("改")));
  EXPECT_EQ(std::get<0>(after.at(1)), itemId);
  // The empty type in the second post did not overwrite the stored "C".
  EXPECT_EQ(std::get<1>(after.at(1)), "C");
  // Posted with menuId 0 again, the entry keeps the id it got the first time and its type, instead
  // of becoming a new entry.
  EXPECT_EQ(std::get<0>(after.at(20000)), std::get<0>(before.at(20000)));
  EXPECT_EQ(std::get<1>(after.at(20000)), "M");
}

TEST_F(LibraryRoutesTest, ASceneIsDeletedByItsIdAsABareQueryItem) {
  HttpReply added = demo_.Call("POST", "/basic/navigation/insert/scene", "", R"({"cName":"按号删除"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  const long long id = added.Data()["ID"].GetInt64();
  // Gives the scene an entry of its own, so that the last check can tell whether the deletion
  // takes the scene's entries along.
  ASSERT_TRUE(demo_
                  .Call("POST", "/basic/navigation/insert/scene/navigation", "",
                        "[{\"nSceneID\":" + std::to_string(id) + ",\"menuId\":5}]")
                  .Ok());
  // The id stands in the query without a name or an equals sign, after a named parameter that must
  // not be taken for it.
  EXPECT_TRUE(demo_.Call("POST", "/basic/navigation/delete/scene/id", "cUCode=DEMO01&" + std::to_string(id)).Ok());
  for (const auto& scene : demo_.Call("GET", "/basic/navigation/menu/list/scene").Data().GetArray())
    EXPECT_NE(scene["ID"].GetInt64(), id);
  // The double slash belongs to the route's path. An empty list means that the entry added above
  // went with the scene.
  EXPECT_EQ(demo_.Call("GET", "/basic/navigation/menu/list/scene/navigation//" + std::to_string(id)).Data().Size(), 0u);
}

// The small amounts stand on both sides of the limit: 0.000001 counts as no amount, 0.000002 is
// stored. A date of blanks is refused like a missing one.
TEST_F(LibraryRoutesTest, AnIncomeEntryNeedsAnAmountAndADateAndIsMadeByTheSessionsUser) {
  struct Case {
    const char* body;
    bool stored;
  } cases[] = {
      {R"({"nType":0,"cType":"货款","dPayDate":"2026-12-01","fMoney":0})", false},
      {R"({"nType":1,"cType":"工资","dPayDate":"2026-12-01","fMoney":0.000001})", false},
      {R"({"nType":0,"cType":"货款","dPayDate":"  ","fMoney":10})", false},
      {R"({"nType":0,"cType":"货款","fMoney":10})", false},
      {R"({"nType":1,"cType":"工资","dPayDate":"2026-12-01","fMoney":0.000002,"cMaker":"别人","cCusCode":"MK1","nCusType":0})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    HttpReply reply = demo_.Call("POST", "/order/financial/income/add", "", c.body);
    EXPECT_EQ(reply.Ok(), c.stored) << reply.body;
  }
  // Code MK1 occurs in the last case alone, so exactly one row is expected.
  HttpReply listed = demo_.Call("GET", "/order/financial/income/detail/2", "nType=1&cCusCode=MK1&nCusType=0");
  ASSERT_TRUE(listed.Data().IsArray() && listed.Data().Size() == 1) << listed.body;
  // The maker sent in the body is ignored, so a client cannot enter income in another person's
  // name.
  EXPECT_STRNE(listed.Data()[0]["cMaker"].GetString(), "别人");
}

// A counterpart's entries by payment day (ties in saving order), only its own code, direction and
// kind, deleted ones left out; each with its id and factory.
TEST_F(LibraryRoutesTest, ACounterpartsEntriesComeByPaymentDayWithoutOthersOrDeletedOnes) {
  // The amounts run from 1 to 7 without a repeat and so serve as names for the entries in the
  // expected lists.
  struct Entry {
    int type, kind;
    const char* code;
    const char* day;
    int money;
  } entries[] = {{0, 0, "PD1", "2026-03-02", 1}, {0, 0, "PD1", "2026-03-01", 2}, {0, 0, "PD1", "2026-03-02", 3},
                 {1, 0, "PD1", "2026-02-01", 4}, {0, 2, "PD1", "2026-02-28", 5}, {0, 0, "PD10", "2026-02-01", 6},
                 {0, 0, "PD1", "2026-01-01", 7}};
  std::map<int, long long> ids;  // by amount
  for (const Entry& e : entries) {
    const std::string body = "{\"nType\":" + std::to_string(e.type) + ",\"nCusType\":" + std::to_string(e.kind) +
                             ",\"cCusCode\":\"" + e.code + "\",\"cType\":\"货款\",\"dPayDate\":\"" + e.day +
                             "\",\"fMoney\":" + std::to_string(e.money) + "}";
    HttpReply reply = demo_.Call("POST", "/order/financial/income/add", "", body);
    ASSERT_TRUE(reply.Ok()) << reply.body;
    // The id is accepted as a JSON number or as text. It is kept under its amount for the deletion
    // and the comparison below.
    ids[e.money] = reply.Data().IsInt64() ? reply.Data().GetInt64() : std::stoll(reply.Data().GetString());
  }
  // Entry 7 has the earliest day of its group, so it would head the first list if deletion failed
  // to hide it.
  ASSERT_TRUE(demo_
                  .Call("POST", "/order/financial/income/del", "",
                        R"({"cmaker":"","cmemo":"","cucode":"","ids":[)" + std::to_string(ids[7]) + "]}")
                  .Ok());
  // For PD1, direction 0 and kind 0, entry 2 of 1 March comes first, then 1 and 3, both of 2
  // March, in saving order. Without a kind, entry 5 of 28 February joins at the front. PD finds
  // nothing although PD1 and PD10 begin with it, so codes match whole.
  struct Case {
    const char* query;
    std::vector<int> amounts;
  } cases[] = {{"nType=0&cCusCode=PD1&nCusType=0", {2, 1, 3}},
               {"nType=0&cCusCode=PD1", {5, 2, 1, 3}},
               {"nType=1&cCusCode=PD1&nCusType=0", {4}},
               {"nType=0&cCusCode=PD&nCusType=0", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    HttpReply reply = demo_.Call("GET", "/order/financial/income/detail/2", c.query);
    ASSERT_TRUE(reply.Ok() && reply.Data().IsArray()) << reply.body;
    std::vector<int> amounts;
    for (const auto& row : reply.Data().GetArray()) {
      amounts.push_back(row["fMoney"].GetInt());
      // An amount that was never saved gets id 0 from the map and fails here.
      EXPECT_EQ(row["ID"].GetInt64(), ids[amounts.back()]);
      EXPECT_STREQ(row["cUCode"].GetString(), "DEMO01");
    }
    EXPECT_EQ(amounts, c.amounts);
  }
}

// The statistics of 2019 (no other test writes that year) in each grouping: exact sums, the grid
// by direction, group and day, the chart's groups largest first; a deleted entry and the range's
// ends.
TEST_F(LibraryRoutesTest, IncomeStatisticsGroupAsThePageReadsThemWithExactSums) {
  // The amounts test exactness: 0.1 and 0.2 fall on one day, once with a time, and must give 0.30.
  // 1.005 must round up to 1.01 although its binary value lies just below. The entry with nType 2
  // is expected under direction 1.
  const char* entries[] = {
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2019-03-01","fMoney":0.1})",
      R"({"nType":0,"cType":"货款","cCusName":"乙","dPayDate":"2019-03-01 08:30:00","fMoney":0.2})",
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2019-03-31","fMoney":1.005})",
      R"({"nType":0,"cType":"利息","cCusName":"甲","dPayDate":"2019-04-02","fMoney":5})",
      R"({"nType":2,"cType":"工资","cCusName":"丙","dPayDate":"2019-03-15","fMoney":7.5})",
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2019-04-30","fMoney":100})",  // after the range
      R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2019-02-28","fMoney":100})",  // before it
  };
  for (const char* entry : entries) ASSERT_TRUE(demo_.Call("POST", "/order/financial/income/add", "", entry).Ok());
  // One more, deleted.
  ASSERT_TRUE(demo_
                  .Call("POST", "/order/financial/income/add", "",
                        R"({"nType":0,"cType":"货款","cCusName":"甲","dPayDate":"2019-03-02","fMoney":50})")
                  .Ok());
  // Turns each row into "direction group day money" over the fixed range of 1 March to 29 April
  // 2019. The cType member holds the group's label, whichever grouping was asked. A reply without
  // an array gives an empty list, which then fails the comparison.
  auto rows = [&](const char* path, const std::string& query) {
    HttpReply reply = demo_.Call("GET", path, "dateStart=2019-03-01&dateEnd=2019-04-29&" + query);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<std::string> out;
    if (!reply.Data().IsArray()) return out;
    for (const auto& row : reply.Data().GetArray()) {
      char money[32];
      // Two decimals do not hide a missing rounding: a raw 1.005 would print as 1.00, not as the
      // expected 1.01.
      std::snprintf(money, sizeof money, "%.2f", row["fMoney"].GetDouble());
      out.push_back(std::to_string(row["nType"].GetInt()) + " " + row["cType"].GetString() + " " +
                    row["dPayDate"].GetString() + " " + money);
    }
    return out;
  };
  const char* grid = "/order/financial/income/statistics/grid";
  const char* chart = "/order/financial/income/statistics/chart";
  // The deleted entry of 2019-03-02 is the only one of that day.
  HttpReply detail = demo_.Call("GET", "/order/financial/income/detail/2", "nType=0");
  ASSERT_TRUE(detail.Data().IsArray());
  // Stays 0 when no entry has that day, which the check after the loop catches before anything is
  // deleted.
  long long id = 0;
  for (const auto& row : detail.Data().GetArray())
    if (std::string(row["dPayDate"].GetString()) == "2019-03-02") id = row["ID"].GetInt64();
  ASSERT_GT(id, 0);
  ASSERT_TRUE(demo_
                  .Call("POST", "/order/financial/income/del", "",
                        "{\"cmaker\":\"\",\"cmemo\":\"错\",\"cucode\":\"\",\"ids\":[" + std::to_string(id) + "]}")
                  .Ok());

  // nType selects the grouping here, not the direction: 0 groups by cType, 1 by cCusName and 2 by
  // month. Entries of one group and day are added up, so 0.1 and 0.2 become one row.
  EXPECT_EQ(rows(grid, "nType=0"), (std::vector<std::string>{"0 利息 2019-04-02 5.00", "0 货款 2019-03-01 0.30",
                                                             "0 货款 2019-03-31 1.01", "1 工资 2019-03-15 7.50"}));
  // Grouped by name, the two entries of 1 March stay apart, because they belong to 乙 and 甲.
  EXPECT_EQ(rows(grid, "nType=1"),
            (std::vector<std::string>{"0 乙 2019-03-01 0.20", "0 甲 2019-03-01 0.10", "0 甲 2019-03-31 1.01",
                                      "0 甲 2019-04-02 5.00", "1 丙 2019-03-15 7.50"}));
  // The label is the month, yet the rows remain one per day: March has two in direction 0.
  EXPECT_EQ(rows(grid, "nType=2"),
            (std::vector<std::string>{"0 2019-03 2019-03-01 0.30", "0 2019-03 2019-03-31 1.01",
                                      "0 2019-04 2019-04-02 5.00", "1 2019-03 2019-03-15 7.50"}));
  // The chart adds up the whole range per group and leaves the day empty, hence the two spaces. 货款
  // is 0.30 + 1.01 = 1.31 and comes after 利息 with 5.00.
  EXPECT_EQ(rows(chart, "nType=0&nFeeType=0"), (std::vector<std::string>{"0 利息  5.00", "0 货款  1.31"}));
  // 甲 is 0.10 + 1.01 + 5.00 = 6.11 across both cTypes.
  EXPECT_EQ(rows(chart, "nType=1&nFeeType=0"), (std::vector<std::string>{"0 甲  6.11", "0 乙  0.20"}));
  // nFeeType selects the direction: 1 leaves just the entry of 7.5.
  EXPECT_EQ(rows(chart, "nType=2&nFeeType=1"), (std::vector<std::string>{"1 2019-03  7.50"}));
  for (const char* query : {"nType=3", "nType=abc"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(demo_.Call("GET", grid, query).Code(), "100400");
  }
}

}  // namespace

namespace {

TEST_F(LibraryRoutesTest, TheFactorysWelcomePictureIsKeptOnlyAsAPlainFileName) {
  HttpReply info = demo_.Call("GET", "/basic/factory/info");
  ASSERT_TRUE(info.Ok() && info.Data().IsObject()) << info.body;
  // The update names the factory's record by this id, so it is read first and not assumed.
  const std::string id = std::to_string(info.Data()["ID"].GetInt64());
  // The names are put into JSON text as they stand. The backslash case therefore holds two
  // backslashes, which the JSON reader turns into one. Path separators, a parent folder and a
  // colon are refused; an empty name, blanks and Chinese characters are kept.
  const struct {
    const char* name;
    bool kept;
  } cases[] = {{"welcome.png", true}, {"", true},         {"../x.png", false},  {"a/b.png", false},
               {"a\\\\b.png", false}, {"c:x.png", false}, {"欢迎 图.jpg", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = demo_.Call("POST", "/basic/factory/update", "",
                                 "{\"ID\":" + id + ",\"bCustomWelcomePic\":1,\"cCusWelcomePic\":\"" + c.name + "\"}");
    EXPECT_EQ(reply.Ok(), c.kept) << reply.body;
    if (!c.kept) {
      EXPECT_EQ(reply.Code(), "100400");
    }
  }
  HttpReply after = demo_.Call("GET", "/basic/factory/info");
  // The last name in the list is an accepted one, so it is what must be stored, with its blank and
  // characters unchanged.
  EXPECT_STREQ(after.Data()["cCusWelcomePic"].GetString(), "欢迎 图.jpg");
  // Puts the factory back to having no picture of its own for the tests that follow.
  EXPECT_TRUE(demo_
                  .Call("POST", "/basic/factory/update", "",
                        "{\"ID\":" + id + ",\"bCustomWelcomePic\":0,\"cCusWelcomePic\":\"\"}")
                  .Ok());
}

}  // namespace

namespace {

// Adds a scene and returns its id, or 0 when it was refused. The name goes into the JSON text
// unescaped, so it must hold no quotes or backslashes.
long long AddScene(HttpsClient& client, const std::string& name, bool simple) {
  HttpReply added = client.Call("POST", "/basic/navigation/insert/scene", "",
                                "{\"cName\":\"" + name + "\",\"bUseSimple\":" + (simple ? "true" : "false") + "}");
  return added.Ok() && added.Data().IsObject() ? added.Data()["ID"].GetInt64() : 0;
}

// Only the demo factory's administrators write scenes: another factory's are refused, nothing kept.
TEST_F(LibraryRoutesTest, OnlyTheDemoFactoryWritesScenes) {
  // A scene that exists gives the other factory's deletions and additions a real target, by name
  // as well as by id.
  const long long kept = AddScene(demo_, "演示场景", false);
  ASSERT_GT(kept, 0);
  const std::string id = std::to_string(kept);
  struct Write {
    const char* path;
    std::string query, body;
  } writes[] = {
      {"/basic/navigation/insert/scene", "", R"({"cName":"他厂场景"})"},
      {"/basic/navigation/delete/scene", "cName=" + UrlEscape("演示场景"), ""},
      {"/basic/navigation/delete/scene/id", id, ""},
      {"/basic/navigation/insert/scene/navigation", "", "[{\"nSceneID\":" + id + ",\"nFeatureID\":1}]"},
      {"/basic/navigation/insert/scene/grid", "", "[{\"nSceneID\":" + id + ",\"TableName\":\"T\"}]"},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.path);
    HttpReply reply = other_.Call("POST", w.path, w.query, w.body);
    EXPECT_EQ(reply.Code(), "100409") << reply.body;
  }
  // Empty for two reasons at once: the refused insert left nothing behind, and the demo factory's
  // scene does not show here.
  EXPECT_TRUE(other_.Call("GET", "/basic/navigation/menu/list/scene").Data().Empty());
  bool found = false;
  for (const auto& scene : demo_.Call("GET", "/basic/navigation/menu/list/scene").Data().GetArray())
    found = found || scene["ID"].GetInt64() == kept;
  EXPECT_TRUE(found);
  // Removes the scene by its name, which also shows that the deletion refused above works for its
  // owner.
  EXPECT_TRUE(demo_.Call("POST", "/basic/navigation/delete/scene", "cName=" + UrlEscape("演示场景")).Ok());
}

// The settings list with a scene's id applies it: its grid field settings replace the factory's
// (a field the factory lacks is added) and 简化导航 takes its bUseSimple; an id naming no scene
// lists as before.
TEST_F(LibraryRoutesTest, ReadingTheSettingsWithASceneIdAppliesTheScene) {
  HttpReply fields = demo_.Call("GET", "/basic/grid/field/get/list");
  ASSERT_TRUE(fields.Ok() && fields.Data().Size() > 0) << fields.body;
  // Takes a field the factory already has, so that one of the two scene settings replaces and the
  // other, SceneOnly, adds.
  const std::string table = fields.Data()[0]["TableName"].GetString();
  const std::string field = fields.Data()[0]["FieldName"].GetString();
  const long long sceneId = AddScene(demo_, "应用场景", true);
  ASSERT_GT(sceneId, 0);
  const std::string id = std::to_string(sceneId);
  ASSERT_TRUE(demo_
                  .Call("POST", "/basic/navigation/insert/scene/grid", "",
                        "[{\"nSceneID\":" + id + ",\"TableName\":\"" + table + "\",\"FieldName\":\"" + field +
                            "\",\"ShowName\":\"场景标题\",\"bShow\":0,\"nSortId\":7},{\"nSceneID\":" + id +
                            ",\"TableName\":\"" + table + "\",\"FieldName\":\"SceneOnly\",\"ShowName\":\"新字段\"}]")
                  .Ok());
  HttpReply none = demo_.Call("GET", "/basic/global/config/get/list", "cUCode=DEMO01&id=999999");
  ASSERT_TRUE(none.Ok()) << none.body;
  // Expects no settings at all, so a test that stores one for DEMO01 and runs earlier would break
  // this line.
  EXPECT_TRUE(none.Data().Empty());

  // This GET writes: naming an existing scene changes the stored settings, and the reply already
  // shows the result. The changed grid fields stay in the shared store after the test.
  HttpReply applied = demo_.Call("GET", "/basic/global/config/get/list", "cUCode=DEMO01&id=" + id);
  ASSERT_TRUE(applied.Ok()) << applied.body;
  std::string simple;
  for (const auto& s : applied.Data().GetArray())
    if (std::string(s["myName"].GetString()) == "简化导航") simple = s["myValue"].GetString();
  // The scene's bUseSimple, sent as true, arrives as the text "1".
  EXPECT_EQ(simple, "1");
  std::map<std::string, std::tuple<std::string, int, int>> byField;
  for (const auto& f : demo_.Call("GET", "/basic/grid/field/get/list", "TableName=" + table).Data().GetArray())
    byField[f["FieldName"].GetString()] = {f["ShowName"].GetString(), f["bShow"].GetInt(), f["nSortId"].GetInt()};
  // Title, visibility and position must all come from the scene. A field missing from the list
  // would give an empty title here and fail.
  EXPECT_EQ(byField[field], std::make_tuple(std::string("场景标题"), 0, 7));
  EXPECT_EQ(std::get<0>(byField["SceneOnly"]), "新字段");
}

// The home page's items (client type 1) come under the groups 20000-20005 of the mobile menu tree.
TEST_F(LibraryRoutesTest, TheSeedHasTheHomeMenusItems) {
  std::map<int, int> itemsByGroup;
  // Reads the snapshot, because TheMenuInsertKeepsEachEntrysMenuIdTypeAndPerms leaves three
  // entries in the live menu.
  for (const auto& [type, feature, owner] : seededMenu_) {
    if (owner >= 20000 && owner <= 20005) {
      EXPECT_EQ(type, 1) << feature;
      ++itemsByGroup[owner];
    }
  }
  // A group without items reads as 0 from the map, so it fails by its number instead of being
  // passed over.
  for (int group = 20000; group <= 20005; ++group) EXPECT_GT(itemsByGroup[group], 0) << group;
}

}  // namespace
