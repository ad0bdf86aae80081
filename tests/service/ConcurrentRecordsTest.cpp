// Several clients at once on the test-item family, of two factories: lists and saves from many
// connections give each request its own session's rows, every client reads its own saves at once,
// and nothing of a refused save or replace is ever seen by a list.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using loomserve::testing::LoomserveProcess;

namespace {

constexpr int kFixed = 60;  // items B001..B060 in each factory, never changed
// The second factory's, with the same codes and nQty 1000 + their number (DEMO01's: their number).
constexpr const char* kOther = "CONC2";
constexpr const char* kOtherPassword = "Conc-Other-1";

struct Account {
  std::string factory, password;
  int qtyBase;
};

std::string FixedCode(int i) {
  std::string digits = std::to_string(i);
  return "B" + std::string(3 - std::min<size_t>(3, digits.size()), '0') + digits;
}

std::vector<std::string> Codes(const HttpReply& reply) {
  std::vector<std::string> out;
  if (!reply.Data().IsArray()) return out;
  for (const auto& r : reply.Data().GetArray())
    out.emplace_back(r.HasMember("cCode") && r["cCode"].IsString() ? r["cCode"].GetString() : "?");
  return out;
}

class ConcurrentRecordsTest : public SharedServerTest<ConcurrentRecordsTest> {
 public:
  static void Seed(LoomserveProcess& server) {
    HttpsClient setup(server);
    ASSERT_TRUE(
        setup.Call("POST", "/basic/test/factory/create", std::string("code=") + kOther + "&password=" + kOtherPassword)
            .Ok());
    for (const Account& account : Accounts(server)) {
      HttpsClient client(server);
      client.Login(server.AdminUser(), account.password, account.factory);
      for (int i = 1; i <= kFixed; ++i) {
        HttpReply reply =
            client.Call("POST", "/basic/test/item/insert", "",
                        "{\"cCode\":\"" + FixedCode(i) + "\",\"nQty\":" + std::to_string(account.qtyBase + i) + "}");
        ASSERT_TRUE(reply.Ok()) << reply.body;
      }
    }
  }
  static std::vector<Account> Accounts(const LoomserveProcess& server) {
    return {{server.FactoryCode(), server.AdminPassword(), 0}, {kOther, kOtherPassword, 1000}};
  }
};

// One client's run: each round saves its own record, reads it back by its code, lists a page of
// the fixed items, and tries a save and a replace that are refused. What differs from what the
// client must see is noted.
void ClientRounds(const LoomserveProcess& server, const Account& account, const std::string& ownCode, int rounds,
                  int pageSize, std::vector<std::string>& problems) {
  HttpsClient client(server);
  client.Login(server.AdminUser(), account.password, account.factory);
  if (client.token.empty()) return problems.push_back("login failed");
  HttpReply own = client.Call("POST", "/basic/test/item/insert", "", "{\"cCode\":\"" + ownCode + "\",\"nQty\":0}");
  if (!own.Data().IsInt64()) return problems.push_back("insert: " + own.body);
  const std::string id = std::to_string(own.Data().GetInt64());
  auto note = [&](int round, const std::string& what, const HttpReply& reply) {
    if (problems.size() < 5) problems.push_back("round " + std::to_string(round) + ": " + what + ": " + reply.body);
  };
  const int pages = (kFixed + pageSize - 1) / pageSize;
  for (int round = 1; round <= rounds; ++round) {
    const std::string qty = std::to_string(round);
    HttpReply saved = client.Call("POST", "/basic/test/item/save", "",
                                  "{\"ID\":" + id + ",\"cName\":\"第" + qty + "次\",\"nQty\":" + qty + "}");
    if (!saved.Ok()) note(round, "save", saved);

    // Refused: a code another item holds, a member of the wrong type, a replace whose second
    // record is faulty (its first one and the deletion of every item must not stay).
    HttpReply taken =
        client.Call("POST", "/basic/test/item/save", "", "{\"ID\":" + id + ",\"cCode\":\"B001\",\"nQty\":-1}");
    if (taken.Code() != "100409") note(round, "a taken code was saved", taken);
    HttpReply wrongType =
        client.Call("POST", "/basic/test/item/save", "", "{\"ID\":" + id + ",\"nQty\":-2,\"cName\":5}");
    if (wrongType.Code() != "100400") note(round, "a wrong type was saved", wrongType);
    HttpReply replace = client.Call("POST", "/basic/test/item/replace", "",
                                    "[{\"cCode\":\"R" + ownCode + "\",\"nQty\":-3},{\"cCode\":\"X\",\"nQty\":\"x\"}]");
    if (replace.Code() != "100400") note(round, "a faulty replace was kept", replace);

    HttpReply mine = client.Call("POST", "/basic/test/item/list", "cCode=" + ownCode, "{}");
    const auto& rows = mine.Data();
    if (!mine.Ok() || !rows.IsArray() || rows.Size() != 1 || rows[0]["nQty"].GetInt64() != round ||
        rows[0]["cName"].GetString() != "第" + qty + "次")
      note(round, "own record", mine);

    const int page = 1 + (round + static_cast<int>(ownCode.size())) % pages;
    HttpReply fixed = client.Call("POST", "/basic/test/item/list",
                                  "nPage=" + std::to_string(page) + "&nSize=" + std::to_string(pageSize),
                                  "{\"fuzzymatchMap\":{\"cCode\":\"B0\"}}");
    std::vector<std::string> expected;
    for (int i = (page - 1) * pageSize + 1; i <= std::min(kFixed, page * pageSize); ++i)
      expected.push_back(FixedCode(i));
    if (Codes(fixed) != expected) note(round, "page " + std::to_string(page), fixed);
    if (fixed.Data().IsArray())
      for (const auto& r : fixed.Data().GetArray())
        if (r["nQty"].GetInt64() != account.qtyBase + std::stoi(r["cCode"].GetString() + 1) ||
            r["cUCode"].GetString() != account.factory)
          note(round, "another factory's or a refused value is listed", fixed);
  }
}

TEST_F(ConcurrentRecordsTest, ListsAndSavesFromManyClientsStayConsistent) {
  // Clients take turns between the two factories: each must see its own factory's rows only.
  struct Case {
    int clients, rounds, pageSize;
  } cases[] = {{2, 30, 7}, {6, 20, 20}, {12, 10, 60}};
  const std::vector<Account> accounts = Accounts(*server_);
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clients) + " clients, pages of " + std::to_string(c.pageSize));
    ++run;
    auto ownCode = [run](int k) { return "OWN" + std::to_string(run) + "-" + std::to_string(k); };
    std::vector<std::vector<std::string>> problems(c.clients);
    std::vector<std::thread> threads;
    for (int k = 0; k < c.clients; ++k)
      threads.emplace_back(
          [&, k] { ClientRounds(*server_, accounts[k % 2], ownCode(k), c.rounds, c.pageSize, problems[k]); });
    for (auto& t : threads) t.join();
    for (int k = 0; k < c.clients; ++k)
      for (const auto& p : problems[k]) ADD_FAILURE() << "client " << k << ": " << p;

    // Afterwards: each own record holds its last save, the fixed items are untouched, and no
    // record of a refused replace is left.
    for (const Account& account : accounts) {
      HttpsClient reader(*server_);
      reader.Login(server_->AdminUser(), account.password, account.factory);
      for (int k = &account == &accounts[0] ? 0 : 1; k < c.clients; k += 2) {
        HttpReply mine = reader.Call("POST", "/basic/test/item/list", "cCode=" + ownCode(k), "{}");
        ASSERT_EQ(mine.Data().IsArray() ? mine.Data().Size() : 0u, 1u) << mine.body;
        EXPECT_EQ(mine.Data()[0]["nQty"].GetInt64(), c.rounds);
        EXPECT_EQ(Codes(reader.Call("POST", "/basic/test/item/list", "cCode=R" + ownCode(k), "{}")).size(), 0u);
      }
      HttpReply fixed = reader.Call("POST", "/basic/test/item/list", "", "{\"fuzzymatchMap\":{\"cCode\":\"B0\"}}");
      ASSERT_EQ(Codes(fixed).size(), static_cast<size_t>(kFixed)) << fixed.body;
      for (int i = 0; i < kFixed; ++i) EXPECT_EQ(fixed.Data()[i]["nQty"].GetInt64(), account.qtyBase + i + 1);
    }
  }
}

// The same statements serve request after request on one connection: each reply follows its
// own request's values, also when a request binds fewer values than the one before it.
TEST_F(ConcurrentRecordsTest, EachRequestListsByItsOwnValues) {
  struct Case {
    std::string query, body;
    std::vector<std::string> codes;
  } cases[] = {
      {"cCode=B005", "{}", {"B005"}},
      {"nPage=2&nSize=3", "{\"fuzzymatchMap\":{\"cCode\":\"B0\"}}", {"B004", "B005", "B006"}},
      {"cCode=B007", "{}", {"B007"}},
      {"", "{\"exactMatchMap\":{\"nQty\":\"12\"}}", {"B012"}},
      {"nPage=1&nSize=2", "{\"fuzzymatchMap\":{\"cCode\":\"B05\"}}", {"B050", "B051"}},
      {"cCode=B012", "{\"exactMatchMap\":{\"nQty\":\"13\"}}", {}},
      {"nPage=20&nSize=3", "{\"fuzzymatchMap\":{\"cCode\":\"B0\"}}", {"B058", "B059", "B060"}},
  };
  // Forwards, backwards, then forwards again: a value kept from any earlier request would show.
  std::vector<const Case*> order;
  for (const auto& c : cases) order.push_back(&c);
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) order.push_back(&*it);
  for (const auto& c : cases) order.push_back(&c);
  for (const Case* c : order) {
    SCOPED_TRACE(c->query + " " + c->body);
    EXPECT_EQ(Codes(client_.Call("POST", "/basic/test/item/list", c->query, c->body)), c->codes);
  }
}

}  // namespace
