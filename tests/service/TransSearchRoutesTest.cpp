// The send/receive record search on loomserve: the page's filters, the coded column filters,
// the merged views with their sums, the own-records restriction; the corrections all or
// nothing with their derived values; deletes that take the stock-in rows and the ticket states
// along; and the test switch that refuses the nth request.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string Encoded(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.') {
      out += static_cast<char>(ch);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      out += hex;
    }
  }
  return out;
}

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// The page's body with its defaults; each case changes some members.
struct Body {
  std::string state = "全部", user = "全部", like = "TS", process = "全部", start, end;
  std::string page = "1", size = "50", merge = "0", kind = "0";
  std::string sort, filter, exact, totals, maker;
  std::string Text() const {
    std::string text = "{\"cucode\":\"DEMO01\",\"startDate\":\"" + start + "\",\"endDate\":\"" + end +
                       "\",\"sstate\":\"" + state + "\",\"suserId\":\"" + user + "\",\"slikeField\":\"" + like +
                       "\",\"sproName\":\"" + process + "\",\"npage\":\"" + page + "\",\"nsize\":\"" + size +
                       "\",\"nmerge\":\"" + merge + "\",\"nIgnoreUser\":\"" + kind + "\",\"sortMap\": {" + sort +
                       "},\"mapFilter\": {" + filter + "},\"exactMatchMap\": {" + exact + "},\"statisticsMap\": {" +
                       totals + "}";
    if (!maker.empty()) text += ",\"sMaker\":\"" + maker + "\"";
    return text + "}";
  }
};

class TransSearchRoutesTest : public SharedServerTest<TransSearchRoutesTest> {
 public:
  // Two orders of six ten-piece tickets through 横机 and 套口, zhangsan and lisi in turn, one
  // ticket a day from 2026-03-01; the last two tickets of each order stay out at 套口.
  // 44 records: 24 sends, 20 receipts. A clerk holding 8 and 155 sees only own records; a
  // recorder holds 工序收发 and the pages' own rights (7, 128, 129, 130) without 收发明细 (8), a
  // corrector 8 alone.
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    HttpReply made =
        admin.Call("GET", "/basic/test/trans/history",
                   "prefix=TS&orders=2&tickets=6&open=2&days=30&from=2026-03-01&processes=" + Encoded("横机,套口") +
                       "&workers=zhangsan,lisi");
    ASSERT_TRUE(made.Ok()) << made.body;
    ASSERT_TRUE(made.Data().IsInt64() && made.Data().GetInt64() == 44) << made.body;
    const std::pair<const char*, const char*> roleMenus[] = {
        {"本人收发", "[8,155]"}, {"收发员", "[7,128,129,130]"}, {"收发明细", "[8]"}};
    for (const auto& [name, menus] : roleMenus)
      ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", std::string("{\"roleName\":\"") + name + "\"}").Ok());
    HttpReply roles = admin.Call("GET", "/basic/role/list");
    for (const auto& role : roles.Data().GetArray()) {
      for (const auto& [name, menus] : roleMenus) {
        if (std::string(role["roleName"].GetString()) != name) continue;
        ASSERT_TRUE(
            admin
                .Call("POST", "/basic/menu/save/role/menu", "",
                      "{\"roleId\":" + std::to_string(role["roleId"].GetInt64()) + ",\"menuIds\":" + menus + "}")
                .Ok());
      }
    }
    // Every account's password is "Own-Pass1".
    for (const auto& [login, scheme] :
         {std::pair<const char*, const char*>{"own", "本人收发"}, {"recorder", "收发员"}, {"corrector", "收发明细"}})
      ASSERT_TRUE(admin
                      .Call("POST", "/basic/user/insert", "",
                            std::string("{\"cUserID\":\"") + login + "\",\"cUserName\":\"" + login +
                                "\",\"cPassword\":\"T3duLVBhc3Mx\",\"cUserDuty\":\"收发\",\"cPermissionScheme\":\"" +
                                scheme + "\",\"iCanLogin\":1,\"isManager\":0}")
                      .Ok());
  }

 protected:
  HttpReply List(const Body& body, HttpsClient* client = nullptr) {
    return (client ? *client : client_).Call("POST", "/order/trans/get/list", "", body.Text());
  }
  long long Count(const Body& body) {
    HttpReply reply = client_.Call("POST", "/order/trans/get/count", "", body.Text());
    EXPECT_TRUE(reply.Ok()) << reply.body;
    return reply.Ok() && reply.Data().IsString() ? std::stoll(reply.Data().GetString()) : -1;
  }
  std::vector<long long> Ids(const Body& body) {
    std::vector<long long> ids;
    HttpReply reply = List(body);
    for (const auto& row : reply.Data().GetArray()) ids.push_back(row["ID"].GetInt64());
    return ids;
  }
  const rapidjson::Value* Record(long long id) {
    replies_.push_back(client_.Call("GET", "/order/trans/get/list/2", "cCode=TS01"));
    for (const auto& row : replies_.back().Data().GetArray())
      if (row["ID"].GetInt64() == id) return &row;
    return nullptr;
  }
  std::vector<HttpReply> replies_;
};

TEST_F(TransSearchRoutesTest, ThePagesFiltersNarrowTheRecords) {
  struct Case {
    const char* name;
    Body body;
    long long count;
  };
  auto with = [](auto change) {
    Body body;
    change(body);
    return body;
  };
  const Case cases[] = {
      {"everything", Body{}, 44},
      {"已发出", with([](Body& b) { b.state = "已发出"; }), 24},
      {"已收回", with([](Body& b) { b.state = "已收回"; }), 20},
      {"未收回: the sends at 套口 never received", with([](Body& b) { b.state = "未收回"; }), 4},
      {"one worker", with([](Body& b) { b.user = "zhangsan"; }), 22},
      {"one process", with([](Body& b) { b.process = "横机"; }), 24},
      {"the order number", with([](Body& b) { b.like = "TS02"; }), 22},
      {"the style number", with([](Body& b) { b.like = "K-TS1"; }), 22},
      {"dates, both ends inclusive", with([](Body& b) {
         b.start = "2026-03-01";
         b.end = "2026-03-03";
       }),
       12},
      {"coded record type", with([](Body& b) { b.filter = "\"nRecordType\":\"1\""; }), 20},
      {"coded way of counting", with([](Body& b) { b.filter = "\"nOperatype\":\"2\""; }), 0},
      {"contains", with([](Body& b) { b.filter = "\"cWeaveOrder\": \"S01\""; }), 22},
      {"equals", with([](Body& b) { b.exact = "\"cWeaveOrder\": \"TS0\""; }), 0},
      {"merged by style: process, style, type", with([](Body& b) {
         b.merge = "1";
         b.kind = "3";
       }),
       8},
      {"merged by order and worker", with([](Body& b) {
         b.merge = "1";
         b.kind = "0";
       }),
       16},
      {"merged by style and worker", with([](Body& b) {
         b.merge = "1";
         b.kind = "2";
       }),
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Count(c.body), c.count);
    Body all = c.body;
    all.page = "";
    all.size = "";
    HttpReply every = List(all);
    ASSERT_TRUE(every.Ok()) << every.body;
    EXPECT_EQ(static_cast<long long>(every.Data().Size()), c.count);
  }
  Body bad;
  bad.state = "乱写";
  EXPECT_FALSE(client_.Call("POST", "/order/trans/get/count", "", bad.Text()).Ok());
}

TEST_F(TransSearchRoutesTest, MergedRowsSumPiecesWeightAndPayAndPageOverTheGroups) {
  Body body;
  body.merge = "1";
  body.kind = "3";
  body.sort = "\"cProName\": \"a\"";
  body.totals = "\"nReceiptNum\": \"1\",\"fZongGongJia\": \"1\"";
  HttpReply reply = List(body);
  ASSERT_TRUE(reply.Ok()) << reply.body;
  std::map<std::string, std::string> rows;
  for (const auto& row : reply.Data().GetArray()) {
    char line[160];
    std::snprintf(line, sizeof line, "%lld %.4f %.2f", static_cast<long long>(row["nReceiptNum"].GetInt64()),
                  row["fReceiptWeight"].GetDouble(), row["fZongGongJia"].GetDouble());
    rows[std::string(row["cProName"].GetString()) + " " + row["cKuanhao"].GetString() + " " +
         std::to_string(row["nRecordType"].GetInt64())] = line;
    EXPECT_FALSE(row.HasMember("cWeaveOrder"));
  }
  const std::map<std::string, std::string> expected = {
      {"横机 K-TS1 0", "60 18.0000 210.00"}, {"横机 K-TS1 1", "60 18.0000 210.00"},
      {"横机 K-TS2 0", "60 18.0000 210.00"}, {"横机 K-TS2 1", "60 18.0000 210.00"},
      {"套口 K-TS1 0", "60 18.0000 72.00"},  {"套口 K-TS1 1", "40 12.0000 48.00"},
      {"套口 K-TS2 0", "60 18.0000 72.00"},  {"套口 K-TS2 1", "40 12.0000 48.00"}};
  EXPECT_EQ(rows, expected);
  ASSERT_TRUE(reply.json.HasMember("data2") && reply.json["data2"].IsArray() && reply.json["data2"].Size() == 1);
  EXPECT_EQ(reply.json["data2"][0]["nReceiptNum"].GetDouble(), 440);
  EXPECT_NEAR(reply.json["data2"][0]["fZongGongJia"].GetDouble(), 1080.0, 1e-9);
  // A filter on a joined column (every row's style holds "K-TS") searches the joined rows: the
  // same groups and sums as the grouped query of the records.
  for (const char* kind : {"0", "1", "2", "3", "4"}) {
    SCOPED_TRACE(kind);
    Body grouped = body, joined = body;
    grouped.kind = joined.kind = kind;
    joined.filter = "\"cKuanhao\": \"K-TS\"";
    HttpReply a = List(grouped), b = List(joined);
    ASSERT_TRUE(a.Ok() && b.Ok()) << b.body;
    EXPECT_EQ(JsonText(a.Data()), JsonText(b.Data()));
    EXPECT_EQ(JsonText(a.json["data2"]), JsonText(b.json["data2"]));
  }
  // Without a sort the groups come in their first records' order, counted and paged alike.
  for (const char* kind : {"0", "1", "2", "3", "4"}) {
    SCOPED_TRACE(kind);
    Body grouped = body, joined = body;
    grouped.kind = joined.kind = kind;
    grouped.sort = joined.sort = "";
    grouped.size = joined.size = "3";
    joined.filter = "\"cKuanhao\": \"K-TS\"";
    EXPECT_EQ(Count(grouped), Count(joined));
    for (const char* page : {"1", "2", "3"}) {
      SCOPED_TRACE(page);
      grouped.page = joined.page = page;
      HttpReply a = List(grouped), b = List(joined);
      ASSERT_TRUE(a.Ok() && b.Ok()) << a.body;
      EXPECT_EQ(JsonText(a.Data()), JsonText(b.Data()));
      EXPECT_EQ(JsonText(a.json["data2"]), JsonText(b.json["data2"]));
    }
  }
  // Pages run over the groups: 8 groups at 3 a page.
  body.size = "3";
  body.page = "3";
  HttpReply last = List(body);
  ASSERT_TRUE(last.Ok());
  EXPECT_EQ(last.Data().Size(), 2u);
}

TEST_F(TransSearchRoutesTest, CorrectionsChangeAllTheirIdsOrNoneAndFollowWithTheDerivedValues) {
  Body body;
  body.like = "TS01";
  body.process = "横机";
  body.state = "已收回";
  const auto ids = Ids(body);
  ASSERT_EQ(ids.size(), 6u);
  const std::string two = "[" + std::to_string(ids[0]) + "," + std::to_string(ids[1]) + "]";
  const std::string withUnknown = "[" + std::to_string(ids[0]) + ",999999999]";

  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/price", "fPrice=0.5", two).Ok());
  EXPECT_EQ(Record(ids[0])->operator[]("fUnitGongJia").GetDouble(), 0.5);
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/weight", "fWeight=1.23456", two).Ok());
  EXPECT_DOUBLE_EQ(Record(ids[1])->operator[]("fReceiptWeight").GetDouble(), 1.2346);
  EXPECT_DOUBLE_EQ(Record(ids[1])->operator[]("fUnitWeightReal").GetDouble(), 0.1235);
  // The pay of the search rows follows the rate: 10 pieces at 0.50.
  HttpReply rows = List(body);
  for (const auto& row : rows.Data().GetArray())
    if (row["ID"].GetInt64() == ids[0]) {
      EXPECT_DOUBLE_EQ(row["fZongGongJia"].GetDouble(), 5.0);
    }
  const std::string worker = (*Record(ids[0]))["cUserID"].GetString();

  struct Refusal {
    const char* name;
    const char* path;
    std::string query, body;
    const char* mesg;
  } refusals[] = {
      {"an unknown id", "/order/trans/change/price", "fPrice=9", withUnknown, "999999999"},
      {"weight 0", "/order/trans/change/weight", "fWeight=0", two, "重量需大于0"},
      {"negative weight", "/order/trans/change/weight", "fWeight=-1", two, "重量需大于0"},
      {"an unknown staff member", "/order/trans/change/userid", "cUserId=nobody", two, "nobody"},
      {"a malformed id", "/order/trans/change/transmemo", "cTransmemo=x", "[\"a\"]", ""},
      {"a delete with an unknown id", "/order/trans/del/data/by/ids",
       "cUserId=admin&IDs=" + std::to_string(ids[0]) + ",999999999", "", "999999999"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    HttpReply reply = client_.Call("POST", r.path, r.query, r.body);
    EXPECT_FALSE(reply.Ok()) << reply.body;
    EXPECT_NE(reply.Text("mesg").find(r.mesg), std::string::npos) << reply.body;
  }
  // Nothing of the refused ones changed.
  const rapidjson::Value* first = Record(ids[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((*first)["fUnitGongJia"].GetDouble(), 0.5);
  EXPECT_DOUBLE_EQ((*first)["fReceiptWeight"].GetDouble(), 1.2346);
  EXPECT_EQ(std::string((*first)["cUserID"].GetString()), worker);

  ASSERT_TRUE(client_
                  .Call("POST", "/order/trans/del/data/by/ids",
                        "cUserId=admin&IDs=" + std::to_string(ids[4]) + "," + std::to_string(ids[5]))
                  .Ok());
  EXPECT_EQ(Ids(body).size(), 4u);

  // Filters and merged views read a corrected value at once: both records go to one worker.
  const std::string other = worker == "zhangsan" ? "lisi" : "zhangsan";
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/userid", "cUserId=" + other, two).Ok());
  Body mine = body;
  mine.user = other;
  const auto own = Ids(mine);
  EXPECT_NE(std::find(own.begin(), own.end(), ids[0]), own.end());
  EXPECT_NE(std::find(own.begin(), own.end(), ids[1]), own.end());
  mine.merge = "1";
  mine.kind = "2";
  long long pieces = 0;
  HttpReply merged = List(mine);
  for (const auto& row : merged.Data().GetArray()) pieces += row["nReceiptNum"].GetInt64();
  EXPECT_EQ(pieces, 10 * static_cast<long long>(own.size()));
}

TEST_F(TransSearchRoutesTest, DeletesTakeTheirStockAndTicketStatesAlongAndKeepSendsWithTheirReceipts) {
  // One order of three tickets through 横机 and 套口, record ids from above 2^40: 12 records, the
  // 30 pieces received at 套口 in stock.
  constexpr long long kBase = (1LL << 40) + 7;
  HttpReply made = client_.Call("GET", "/basic/test/trans/history",
                                "prefix=TD&orders=1&tickets=3&days=3&processes=" + Encoded("横机,套口") +
                                    "&workers=zhangsan&idBase=" + std::to_string(kBase));
  ASSERT_TRUE(made.Ok()) << made.body;
  HttpReply all = client_.Call("GET", "/order/trans/get/list/2", "cCode=TD01");
  ASSERT_TRUE(all.Ok()) << all.body;
  ASSERT_EQ(all.Data().Size(), 12u);
  // ticket code -> "<process><type>" -> id
  std::map<std::string, std::map<std::string, long long>> ids;
  for (const auto& row : all.Data().GetArray()) {
    EXPECT_GE(row["ID"].GetInt64(), kBase);
    ids[row["cBarCode"].GetString()][std::string(row["cProName"].GetString()) +
                                     std::to_string(row["nRecordType"].GetInt64())] = row["ID"].GetInt64();
  }
  ASSERT_EQ(ids.size(), 3u);
  const std::string first = ids.begin()->first, second = std::next(ids.begin())->first;
  auto& a = ids[first];
  auto& b = ids[second];
  auto remove = [&](const std::vector<long long>& which) {
    std::string list;
    for (long long id : which) list += (list.empty() ? "" : ",") + std::to_string(id);
    return client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + list);
  };
  auto stock = [&] {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/size/color/nums",
                                   "nType=2&cWeaveOrder=TD01&cMainClrName=" + Encoded("'C01'"));
    long long pieces = 0;
    for (const auto& cell : reply.Data().GetArray()) pieces += cell["dbJianshu"].GetInt64();
    return pieces;
  };
  auto progress = [&] {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/list/2", "cOrder=TD01");
    return reply.Ok() && reply.Data().Size() == 1 ? reply.Data()[0]["fProcess"].GetDouble() : -1.0;
  };
  auto sent = [&](const std::string& code) {
    HttpReply reply = client_.Call("GET", "/order/barcode/get/data/by/code", "cBarCode=" + code);
    return reply.Ok() && reply.Data().IsObject() ? reply.Data()["bSent"].GetInt64() : -1;
  };
  auto count = [&] { return client_.Call("GET", "/order/trans/get/list/2", "cCode=TD01").Data().Size(); };
  EXPECT_EQ(stock(), 30);
  EXPECT_DOUBLE_EQ(progress(), 100.0);

  // A send whose ticket was received there goes only with that receipt.
  HttpReply refused = remove({a["套口0"], a["横机0"], a["横机1"]});
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Text("mesg").find(std::to_string(a["套口0"])), std::string::npos) << refused.body;
  EXPECT_EQ(refused.Text("mesg").find(std::to_string(a["横机0"])), std::string::npos) << refused.body;
  EXPECT_EQ(count(), 12u);

  // The receipt at the last process takes its pieces out of stock; the order's progress follows.
  ASSERT_TRUE(remove({a["套口0"], a["套口1"]}).Ok());
  EXPECT_EQ(stock(), 20);
  EXPECT_NEAR(progress(), 20.0 * 100.0 / 30.0, 1e-9);
  EXPECT_EQ(sent(first), 1);
  // A ticket left without records is free again.
  ASSERT_TRUE(remove({a["横机1"], a["横机0"]}).Ok());
  EXPECT_EQ(sent(first), 0);
  EXPECT_EQ(sent(second), 1);
  EXPECT_EQ(count(), 8u);

  // Once the finished pieces left the stock, their receipt stays.
  ASSERT_TRUE(client_.Call("POST", "/order/cy/delete/auto/rk/weave", "cWeaveOrder=TD01").Ok());
  HttpReply gone = remove({b["套口1"], b["套口0"]});
  EXPECT_FALSE(gone.Ok());
  EXPECT_NE(gone.Text("mesg").find(std::to_string(b["套口1"])), std::string::npos) << gone.body;
  EXPECT_EQ(count(), 8u);
  // A receipt elsewhere goes alone: its send is out again.
  ASSERT_TRUE(remove({b["横机1"]}).Ok());
  EXPECT_EQ(count(), 7u);
}

TEST_F(TransSearchRoutesTest, AHolderOfTheOwnRecordsFeatureSeesAndCorrectsOnlyOwnRecords) {
  HttpsClient own(*server_);
  own.Login("own", "Own-Pass1", server_->FactoryCode());
  ASSERT_FALSE(own.token.empty());
  Body body;
  body.maker = "admin";  // whatever it asks for
  HttpReply reply = List(body, &own);
  ASSERT_TRUE(reply.Ok()) << reply.body;
  EXPECT_EQ(reply.Data().Size(), 0u);
  const auto ids = Ids(Body{});
  ASSERT_FALSE(ids.empty());
  HttpReply refused =
      own.Call("POST", "/order/trans/change/transmemo", "cTransmemo=x", "[" + std::to_string(ids[0]) + "]");
  EXPECT_FALSE(refused.Ok());
  EXPECT_NE(refused.Text("mesg").find(std::to_string(ids[0])), std::string::npos) << refused.body;
  // The administrator sees every record.
  EXPECT_EQ(List(Body{}).Data().Size() > 0, true);
}

TEST_F(TransSearchRoutesTest, TheTestSwitchRefusesTheNthRequestToAPath) {
  ASSERT_TRUE(
      client_.Call("GET", "/basic/test/next/reply", "path=/order/trans/get/count&n=2&mesg=" + Encoded("第二次拒绝"))
          .Ok());
  EXPECT_TRUE(client_.Call("POST", "/order/trans/get/count", "", Body{}.Text()).Ok());
  HttpReply second = client_.Call("POST", "/order/trans/get/count", "", Body{}.Text());
  EXPECT_FALSE(second.Ok());
  EXPECT_EQ(second.Text("mesg"), "第二次拒绝");
  EXPECT_TRUE(client_.Call("POST", "/order/trans/get/count", "", Body{}.Text()).Ok());
  EXPECT_FALSE(client_.Call("GET", "/basic/test/next/reply", "path=/order/trans/get/count&n=0").Ok());
}

// The merged pages read the groups the count found only while nothing is written; a record
// without some of the view's fields is a group of its own there.
TEST_F(TransSearchRoutesTest, MergedPagesFollowWritesAndKeepRecordsWithoutSomeFields) {
  HttpReply made = client_.Call("GET", "/basic/test/trans/history",
                                "prefix=TW&orders=1&tickets=2&processes=" + Encoded("横机") + "&workers=zhangsan");
  ASSERT_TRUE(made.Ok()) << made.body;
  Body body;
  body.like = "TW";
  body.merge = "1";
  body.kind = "1";
  body.size = "2";
  body.totals = "\"nReceiptNum\": \"1\",\"fReceiptWeight\": \"1\"";
  // The rows of every page after one count, and the totals.
  auto pages = [&](long long& pieces, double& weight) {
    const long long groups = Count(body);
    long long rows = 0;
    pieces = 0;
    weight = 0;
    for (long long page = 1; page <= (groups + 1) / 2; ++page) {
      Body one = body;
      one.page = std::to_string(page);
      HttpReply reply = List(one);
      EXPECT_TRUE(reply.Ok()) << reply.body;
      for (const auto& row : reply.Data().GetArray()) {
        pieces += row["nReceiptNum"].GetInt64();
        weight += row["fReceiptWeight"].GetDouble();
        ++rows;
      }
    }
    EXPECT_EQ(rows, groups);
    return List(body).json["data2"][0]["fReceiptWeight"].GetDouble();
  };
  long long pieces = 0;
  double weight = 0;
  EXPECT_DOUBLE_EQ(pages(pieces, weight), 12.0);
  EXPECT_EQ(pieces, 40);
  EXPECT_DOUBLE_EQ(weight, 12.0);
  // A page listed again while nothing is written is the same page.
  const std::string firstPage = JsonText(List(body).Data());
  EXPECT_EQ(JsonText(List(body).Data()), firstPage);

  // A weight changed after the count: the pages and the totals follow.
  HttpReply all = client_.Call("GET", "/order/trans/get/list/2", "cCode=TW01");
  ASSERT_EQ(all.Data().Size(), 4u);
  ASSERT_TRUE(client_
                  .Call("POST", "/order/trans/change/weight", "fWeight=9",
                        "[" + std::to_string(all.Data()[0]["ID"].GetInt64()) + "]")
                  .Ok());
  HttpReply changed = List(body);  // no count in between
  EXPECT_DOUBLE_EQ(changed.json["data2"][0]["fReceiptWeight"].GetDouble(), 18.0);
  EXPECT_NE(JsonText(changed.Data()), firstPage);  // the changed record's group is on page 1
  EXPECT_DOUBLE_EQ(pages(pieces, weight), 18.0);
  EXPECT_DOUBLE_EQ(weight, 18.0);

  // A record without its colours and size is one more group, listed with its pieces.
  const rapidjson::Value& first = all.Data()[0];
  const std::string bare = "{\"cWeaveOrder\":\"TW01\",\"nOrderId\":" + std::to_string(first["nOrderId"].GetInt64()) +
                           ",\"nProcessID\":" + std::to_string(first["nProcessID"].GetInt64()) + ",\"cProName\":\"" +
                           "横机" + "\",\"nRecordType\":1,\"nReceiptNum\":5,\"fReceiptWeight\":1.5," +
                           "\"dRecordTime\":\"2026-03-01 09:00:00\"}";
  const long long before = Count(body);
  HttpReply inserted = client_.Call("POST", "/basic/test/trans/record/insert", "", bare);
  ASSERT_TRUE(inserted.Ok()) << inserted.body;
  EXPECT_EQ(Count(body), before + 1);
  EXPECT_DOUBLE_EQ(pages(pieces, weight), 19.5);
  EXPECT_EQ(pieces, 45);
  EXPECT_DOUBLE_EQ(weight, 19.5);
}

// The weight, worker and remark corrections take 收发明细 (8), also from a user of 工序收发 who holds
// the pages' own rights (7, 128, 129, 130); piece rates take 修改工价 (128 or 130) and deletes 删除
// (128 or 129), which 8 alone does not give: without the right 100403 and nothing changes, with it
// the change is made.
TEST_F(TransSearchRoutesTest, CorrectionsAndDeletesTakeTheRightsThatOfferThem) {
  HttpReply made = client_.Call("GET", "/basic/test/trans/history",
                                "prefix=TR&orders=1&tickets=2&processes=" + Encoded("横机") + "&workers=zhangsan");
  ASSERT_TRUE(made.Ok()) << made.body;
  HttpsClient recorder(*server_), corrector(*server_);
  recorder.Login("recorder", "Own-Pass1", server_->FactoryCode());
  corrector.Login("corrector", "Own-Pass1", server_->FactoryCode());
  ASSERT_FALSE(recorder.token.empty());
  ASSERT_FALSE(corrector.token.empty());
  auto stored = [&] { return JsonText(client_.Call("GET", "/order/trans/get/list/2", "cCode=TR01").Data()); };
  // ticket code -> record type -> id
  std::map<std::string, std::map<long long, long long>> ids;
  for (const auto& row : client_.Call("GET", "/order/trans/get/list/2", "cCode=TR01").Data().GetArray())
    ids[row["cBarCode"].GetString()][row["nRecordType"].GetInt64()] = row["ID"].GetInt64();
  ASSERT_EQ(ids.size(), 2u);
  const long long receipt = ids.begin()->second[1], send = ids.begin()->second[0];
  const std::string one = "[" + std::to_string(receipt) + "]";
  const struct {
    const char* path;
    std::string query, body;
    bool pageRights;    // the pages' own rights (the recorder's), not 8 (the corrector's)
    const char* named;  // what the refusal names
  } routes[] = {
      {"/order/trans/change/price", "fPrice=0.7", one, true, "130"},
      {"/order/trans/change/weight", "fWeight=2.5", one, false, "8"},
      {"/order/trans/change/userid", "cUserId=lisi", one, true, "130"},
      {"/order/trans/change/transmemo", "cTransmemo=" + Encoded("返修"), one, false, "8"},
      {"/order/trans/del/data/by/ids", "cUserId=recorder&IDs=" + std::to_string(receipt) + "," + std::to_string(send),
       "", true, "129"},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.path);
    const std::string before = stored();
    HttpReply refused = (r.pageRights ? corrector : recorder).Call("POST", r.path, r.query, r.body);
    EXPECT_EQ(refused.Code(), "100403") << refused.body;
    EXPECT_NE(refused.Text("mesg").find(r.named), std::string::npos) << refused.body;
    EXPECT_EQ(stored(), before);
    HttpReply done = (r.pageRights ? recorder : corrector).Call("POST", r.path, r.query, r.body);
    EXPECT_TRUE(done.Ok()) << done.body;
    EXPECT_NE(stored(), before);
  }
  // A save stays 工序收发's: the recorder records, the corrector may not.
  const std::string record =
      "{\"cWeaveOrder\":\"TR01\",\"nProcessID\":" +
      std::to_string(client_.Call("GET", "/order/trans/get/list/2", "cCode=TR01").Data()[0]["nProcessID"].GetInt64()) +
      ",\"cProName\":\"" + "横机" + "\",\"nRecordType\":0,\"nSeZu\":0,\"cChiMa\":\"S\",\"nReceiptNum\":1}";
  const std::string before = stored();
  EXPECT_EQ(corrector.Call("POST", "/order/trans/save/data", "", record).Code(), "100403");
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(recorder.Call("POST", "/order/trans/save/data", "", record).Ok());
}

// Orders SQ01 and SQ04 share the style K-SQ1: the style views give one row of both.
TEST_F(TransSearchRoutesTest, OrdersOfOneStyleMergeIntoOneRowOfTheStyleViews) {
  HttpReply made = client_.Call(
      "GET", "/basic/test/trans/history",
      "prefix=SQ&orders=4&tickets=3&days=10&from=2026-05-01&processes=" + Encoded("横机") + "&workers=zhangsan,lisi");
  ASSERT_TRUE(made.Ok()) << made.body;
  ASSERT_TRUE(made.Data().IsInt64() && made.Data().GetInt64() == 24) << made.body;
  Body body;
  body.like = "SQ";
  body.merge = "1";
  body.totals = "\"nReceiptNum\": \"1\"";
  for (const char* kind : {"2", "3"}) {
    SCOPED_TRACE(kind);
    Body grouped = body, joined = body;
    grouped.kind = joined.kind = kind;
    joined.filter = "\"cKuanhao\": \"K-SQ\"";
    EXPECT_EQ(Count(grouped), Count(joined));
    HttpReply a = List(grouped), b = List(joined);
    ASSERT_TRUE(a.Ok() && b.Ok()) << a.body;
    EXPECT_EQ(JsonText(a.Data()), JsonText(b.Data()));
    EXPECT_EQ(JsonText(a.json["data2"]), JsonText(b.json["data2"]));
  }
  body.kind = "3";
  EXPECT_EQ(Count(body), 6);
  std::map<std::string, long long> pieces;
  for (const auto& row : List(body).Data().GetArray())
    pieces[std::string(row["cKuanhao"].GetString()) + " " + std::to_string(row["nRecordType"].GetInt64())] =
        row["nReceiptNum"].GetInt64();
  const std::map<std::string, long long> expected = {{"K-SQ1 0", 60}, {"K-SQ1 1", 60}, {"K-SQ2 0", 30},
                                                     {"K-SQ2 1", 30}, {"K-SQ3 0", 30}, {"K-SQ3 1", 30}};
  EXPECT_EQ(pieces, expected);
}

// A search of every record (or of days holding every record, as the page's 全部) reads the merged
// views' groups kept at write time, a search with another condition groups the records
// themselves: both give the same count, pages and totals after every kind of write (records
// saved, corrected, moved to another worker, deleted, one without most fields, an order given
// another style).
TEST_F(TransSearchRoutesTest, GroupsKeptAtWriteTimeEqualTheRecordsGroupedAfterEveryWrite) {
  HttpReply made =
      client_.Call("GET", "/basic/test/trans/history",
                   "prefix=TK&orders=3&tickets=4&days=20&from=2026-04-01&processes=" + Encoded("横机,套口") +
                       "&workers=zhangsan,lisi");
  ASSERT_TRUE(made.Ok()) << made.body;
  // A merged view's pages of seven with the three totals.
  const auto merged = [](const char* kind) {
    Body body;
    body.like = "";
    body.merge = "1";
    body.kind = kind;
    body.size = "7";
    body.totals = "\"nReceiptNum\": \"1\",\"fReceiptWeight\": \"1\",\"fZongGongJia\": \"1\"";
    return body;
  };
  const auto same = [&](const std::string& step) {
    SCOPED_TRACE(step);
    for (const char* kind : {"0", "1", "2", "3", "4"}) {
      SCOPED_TRACE(kind);
      Body kept = merged(kind);
      Body days = kept, grouped = kept;
      days.start = "1970-01-01";
      days.end = "2099-12-31";
      grouped.filter = "\"dRecordTime\": \"20\"";  // every record's time holds it
      const long long groups = Count(grouped);
      EXPECT_EQ(Count(kept), groups);
      EXPECT_EQ(Count(days), groups);
      for (long long page = 1; page <= groups / 7 + 2; ++page) {
        kept.page = days.page = grouped.page = std::to_string(page);
        HttpReply a = List(kept), b = List(grouped), d = List(days);
        ASSERT_TRUE(a.Ok() && b.Ok() && d.Ok()) << a.body << b.body << d.body;
        EXPECT_EQ(JsonText(a.Data()), JsonText(b.Data())) << "page " << page;
        EXPECT_EQ(JsonText(a.json["data2"]), JsonText(b.json["data2"]));
        EXPECT_EQ(JsonText(d.Data()), JsonText(b.Data())) << "page " << page;
      }
    }
  };
  same("saved");
  HttpReply all = client_.Call("GET", "/order/trans/get/list/2", "cCode=TK01");
  ASSERT_GE(all.Data().Size(), 8u);
  const auto id = [&](rapidjson::SizeType i) { return std::to_string(all.Data()[i]["ID"].GetInt64()); };
  const std::string two = "[" + id(0) + "," + id(1) + "]";
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/price", "fPrice=0.37", two).Ok());
  same("a rate changed");
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/weight", "fWeight=2.3457", "[" + id(2) + "]").Ok());
  same("a weight changed");
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/userid", "cUserId=lisi", "[" + id(0) + "," + id(3) + "]").Ok());
  same("records moved to another worker");
  // A ticket's send and receipt at 横机, the send being the first record of its groups.
  std::string pair;
  for (const auto& row : all.Data().GetArray())
    if (std::string(row["cProName"].GetString()) == "横机" &&
        std::string(row["cBarCode"].GetString()) == all.Data()[0]["cBarCode"].GetString())
      pair += (pair.empty() ? "" : ",") + std::to_string(row["ID"].GetInt64());
  HttpReply removed = client_.Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + pair);
  ASSERT_TRUE(removed.Ok()) << removed.body;
  same("records deleted");
  // One record at a time: a ticket's older receipt of two goes.
  const rapidjson::Value& kept = all.Data()[all.Data().Size() - 1];  // of another ticket than those deleted
  ASSERT_STRNE(kept["cBarCode"].GetString(), all.Data()[0]["cBarCode"].GetString());
  const std::string again = "{\"cWeaveOrder\":\"TK01\",\"cBarCode\":\"" + std::string(kept["cBarCode"].GetString()) +
                            "\",\"nOrderId\":" + std::to_string(kept["nOrderId"].GetInt64()) +
                            ",\"nProcessID\":" + std::to_string(kept["nProcessID"].GetInt64()) + ",\"cProName\":\"" +
                            kept["cProName"].GetString() +
                            "\",\"nRecordType\":" + std::to_string(kept["nRecordType"].GetInt64()) +
                            ",\"nReceiptNum\":10,\"dRecordTime\":\"2026-04-30 09:00:00\"}";
  ASSERT_TRUE(client_.Call("POST", "/basic/test/trans/record/insert", "", again).Ok());
  HttpReply duplicate = client_.Call("POST", "/order/trans/del/data/for/duplicate/barcode",
                                     "cBarCode=" + std::string(kept["cBarCode"].GetString()) +
                                         "&nProcessId=" + std::to_string(kept["nProcessID"].GetInt64()) +
                                         "&nRecordType=" + std::to_string(kept["nRecordType"].GetInt64()));
  ASSERT_TRUE(duplicate.Ok() && duplicate.Data().IsInt64()) << duplicate.body;
  EXPECT_EQ(duplicate.Data().GetInt64(), 1);
  same("an older duplicate deleted");
  const std::string bare =
      "{\"cWeaveOrder\":\"TK01\",\"nProcessID\":1,\"nRecordType\":0,\"nReceiptNum\":3,"
      "\"fReceiptWeight\":0.75,\"dRecordTime\":\"2026-04-02 09:00:00\"}";
  ASSERT_TRUE(client_.Call("POST", "/basic/test/trans/record/insert", "", bare).Ok());
  same("a record without most fields");
  // It is a group of its own in most views: given a worker, it leaves those groups and joins others.
  std::string loose;
  for (const auto& row : client_.Call("GET", "/order/trans/get/list/2", "cCode=TK01").Data().GetArray())
    if (row["nReceiptNum"].GetInt64() == 3 && !row.HasMember("cBarCode")) loose = std::to_string(row["ID"].GetInt64());
  ASSERT_FALSE(loose.empty());
  ASSERT_TRUE(client_.Call("POST", "/order/trans/change/userid", "cUserId=zhangsan", "[" + loose + "]").Ok());
  same("the record given a worker");
  const long long order = all.Data()[0]["nOrderId"].GetInt64();
  HttpReply other = client_.Call("GET", "/order/trans/get/list/2", "cCode=TK02");
  ASSERT_GT(other.Data().Size(), 0u);
  ASSERT_TRUE(client_
                  .Call("POST", "/order/mgn/update", "",
                        R"({"rd":{"ID":)" + std::to_string(order) + R"(,"cKuanhao":"K-TK-SHARED"}})")
                  .Ok());
  ASSERT_TRUE(client_
                  .Call("POST", "/order/mgn/update", "",
                        R"({"rd":{"ID":)" + std::to_string(other.Data()[0]["nOrderId"].GetInt64()) +
                            R"(,"cKuanhao":"K-TK-SHARED"}})")
                  .Ok());
  same("two orders of one style");
  // A seed large enough to write without the triggers (its entries pass the bulk size): its
  // records join the groups kept so far, and the triggers hold for the writes after it.
  HttpReply year = client_.Call("POST", "/basic/test/seed/year",
                                "seed=5&incomes=100000&orders=4&records=300&tickets=0&yarn=0&rework=0");
  ASSERT_TRUE(year.Ok()) << year.body;
  same("a bulk year seeded");
  const std::string tk02 = "[" + std::to_string(other.Data()[0]["ID"].GetInt64()) + "]";
  HttpReply changed = client_.Call("POST", "/order/trans/change/price", "fPrice=0.41", tk02);
  ASSERT_TRUE(changed.Ok()) << changed.body;
  same("a rate changed after the bulk seed");
  // Days that leave records out, at either end or by a record without its time, are no search of
  // every record: their groups are those of the records within, as with another condition.
  const auto within = [&](const std::string& step, const std::string& start, const std::string& end) {
    SCOPED_TRACE(step);
    for (const char* kind : {"0", "1", "2", "3", "4"}) {
      SCOPED_TRACE(kind);
      Body days = merged(kind);
      days.start = start;
      days.end = end;
      Body grouped = days;
      grouped.filter = "\"dRecordTime\": \"20\"";
      const long long groups = Count(grouped);
      EXPECT_EQ(Count(days), groups);
      for (long long page = 1; page <= groups / 7 + 1; ++page) {
        days.page = grouped.page = std::to_string(page);
        HttpReply d = List(days), b = List(grouped);
        ASSERT_TRUE(d.Ok() && b.Ok()) << d.body << b.body;
        EXPECT_EQ(JsonText(d.Data()), JsonText(b.Data())) << "page " << page;
        EXPECT_EQ(JsonText(d.json["data2"]), JsonText(b.json["data2"])) << "page " << page;
      }
    }
  };
  within("days from after the first records", "2026-04-05", "2099-12-31");
  within("days up to before the last records", "1970-01-01", "2026-04-10");
  const std::string timeless =
      "{\"cWeaveOrder\":\"TK01\",\"nProcessID\":1,\"cProName\":\"横机\",\"nRecordType\":1,\"nReceiptNum\":2,"
      "\"cUserID\":\"lisi\"}";
  HttpReply inserted = client_.Call("POST", "/basic/test/trans/record/insert", "", timeless);
  ASSERT_TRUE(inserted.Ok() && inserted.Data().IsInt64()) << inserted.body;
  within("every day, and a record without its time", "1970-01-01", "2099-12-31");
  HttpReply gone = client_.Call("POST", "/order/trans/del/data/by/ids",
                                "cUserId=admin&IDs=" + std::to_string(inserted.Data().GetInt64()));
  ASSERT_TRUE(gone.Ok()) << gone.body;
  same("the record without its time deleted");
}

// Every page of the detail one by one, asked after its count as the page asks it, is the slice
// of the whole list at its place: with and without totals, in sorts of many ties either way,
// narrowed, and again after a record is added, corrected and deleted between the count and the
// pages (the later half of a counted search is read from its end).
TEST_F(TransSearchRoutesTest, EveryDetailPageIsTheSliceOfTheWholeList) {
  HttpReply made =
      client_.Call("GET", "/basic/test/trans/history",
                   "prefix=TP&orders=2&tickets=6&open=2&days=30&from=2026-03-01&processes=" + Encoded("横机,套口") +
                       "&workers=zhangsan,lisi");
  ASSERT_TRUE(made.Ok()) << made.body;
  struct Case {
    const char* name;
    Body body;
  };
  auto with = [](auto change) {
    Body body;
    body.like = "TP";
    change(body);
    return body;
  };
  const Case cases[] = {
      {"by id", with([](Body&) {})},
      {"by process, many ties", with([](Body& b) { b.sort = "\"cProName\": \"a\""; })},
      {"by pieces downwards, with totals", with([](Body& b) {
         b.sort = "\"nReceiptNum\": \"d\"";
         b.totals = "\"nReceiptNum\": \"1\",\"fZongGongJia\": \"1\"";
       })},
      {"by time, one worker", with([](Body& b) {
         b.sort = "\"dRecordTime\": \"d\"";
         b.user = "zhangsan";
       })},
      {"received, dates", with([](Body& b) {
         b.state = "已收回";
         b.start = "2026-03-02";
         b.end = "2026-03-05";
       })},
  };
  const auto ids = [](const HttpReply& reply) {
    std::vector<long long> out;
    for (const auto& row : reply.Data().GetArray()) out.push_back(row["ID"].GetInt64());
    return out;
  };
  const auto same = [&](const std::string& step, const std::function<void()>& between) {
    SCOPED_TRACE(step);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const char* size : {"3", "7"}) {
        Body body = c.body;
        body.size = size;
        const long long count = Count(body);
        if (between) between();
        Body all = body;
        all.page = all.size = "";
        HttpReply every = List(all);
        ASSERT_TRUE(every.Ok()) << every.body;
        const std::vector<long long> whole = ids(every);
        ASSERT_GT(whole.size(), 6u);
        if (!between) {
          EXPECT_EQ(count, std::ssize(whole));
        }
        // The pages after the count from before the write, then after a count of their own.
        for (const bool recount : {false, true}) {
          if (recount) {
            EXPECT_EQ(Count(body), std::ssize(whole));
          }
          const long long rows = std::stoll(size);
          for (long long page = 1; (page - 1) * rows <= std::ssize(whole); ++page) {
            body.page = std::to_string(page);
            HttpReply reply = List(body);
            ASSERT_TRUE(reply.Ok()) << reply.body;
            const auto from = whole.begin() + std::min<std::ptrdiff_t>((page - 1) * rows, std::ssize(whole));
            EXPECT_EQ(ids(reply),
                      std::vector<long long>(from, from + std::min<std::ptrdiff_t>(rows, whole.end() - from)))
                << "page " << page << " of " << size << (recount ? ", counted again" : "");
            if (!c.body.totals.empty()) {
              EXPECT_EQ(JsonText(reply.json["data2"]), JsonText(every.json["data2"]));
            }
          }
        }
      }
    }
  };
  same("as seeded", nullptr);
  const std::string record =
      R"({"cWeaveOrder":"TP01","nProcessID":1,"cProName":"横机","nRecordType":1,"nReceiptNum":10,)"
      R"("cUserId":"zhangsan","dRecordTime":"2026-03-03 09:00:00"})";
  same("a record added after the count",
       [&] { ASSERT_TRUE(client_.Call("POST", "/basic/test/trans/record/insert", "", record).Ok()); });
  HttpReply tp01 = client_.Call("GET", "/order/trans/get/list/2", "cCode=TP01");
  ASSERT_TRUE(tp01.Ok() && tp01.Data().Size() > 2) << tp01.body;
  const std::string first = "[" + std::to_string(tp01.Data()[0]["ID"].GetInt64()) + "]";
  bool toLisi = true;
  same("a record corrected after the count", [&] {
    const std::string worker = toLisi ? "lisi" : "zhangsan";
    toLisi = !toLisi;
    ASSERT_TRUE(client_.Call("POST", "/order/trans/change/userid", "cUserId=" + worker, first).Ok());
  });
  // Receipts, which go alone.
  std::vector<long long> removable;
  for (const auto& row : client_.Call("GET", "/order/trans/get/list/2", "cCode=TP02").Data().GetArray())
    if (row["nRecordType"].GetInt64() == 1) removable.push_back(row["ID"].GetInt64());
  std::size_t removed = 0;
  same("records deleted after the count", [&] {
    ASSERT_LT(removed, removable.size());
    HttpReply gone = client_.Call("POST", "/order/trans/del/data/by/ids",
                                  "cUserId=admin&IDs=" + std::to_string(removable[removed++]));
    ASSERT_TRUE(gone.Ok()) << gone.body;
  });
}

}  // namespace

// The counts a scan asks before its save, a cell's at a process and an order's at a process,
// are the pieces of their records summed by type, a type only where it has records.
TEST_F(TransSearchRoutesTest, TheCountsOfACellAndOfAnOrderAtAProcessSumTheirRecordsByType) {
  for (const char* order : {"TS01", "TS02"}) {
    SCOPED_TRACE(order);
    HttpReply records = client_.Call("GET", "/order/trans/get/list/2", std::string("cCode=") + order);
    ASSERT_TRUE(records.Ok() && records.Data().IsArray() && records.Data().Size() > 0) << records.body;
    using Sums = std::map<long long, long long>;
    std::map<std::tuple<long long, std::string, std::string>, Sums> cells;
    std::map<long long, Sums> processes;
    for (const auto& record : records.Data().GetArray()) {
      const long long type = record["nRecordType"].GetInt64(), pieces = record["nReceiptNum"].GetInt64();
      cells[{record["nSeZu"].GetInt64(), record["cChiMa"].GetString(), record["cProName"].GetString()}][type] += pieces;
      processes[record["nProcessID"].GetInt64()][type] += pieces;
    }
    const auto expected = [](const Sums& sums) {
      std::string text = "[";
      for (const auto& [type, pieces] : sums)
        text += (text.size() > 1 ? "," : "") + std::string("{\"nRecordType\":") + std::to_string(type) +
                ",\"nReceiptNum\":" + std::to_string(pieces) + "}";
      return text + "]";
    };
    for (const auto& [cell, sums] : cells) {
      const auto& [group, size, process] = cell;
      HttpReply counts = client_.Call("GET", "/order/trans/send/out/pieces2",
                                      std::string("cCode=") + order + "&nSeZu=" + std::to_string(group) +
                                          "&cSize=" + Encoded(size) + "&cProcessName=" + Encoded(process));
      ASSERT_TRUE(counts.Ok()) << counts.body;
      EXPECT_EQ(JsonText(counts.Data()), expected(sums)) << process << " " << group << " " << size;
    }
    for (const auto& [process, sums] : processes) {
      HttpReply counts = client_.Call("GET", "/order/trans/list/weav/pieces",
                                      std::string("cWeav=") + order + "&nProcessID=" + std::to_string(process));
      ASSERT_TRUE(counts.Ok()) << counts.body;
      EXPECT_EQ(JsonText(counts.Data()), expected(sums)) << process;
    }
  }
  // A cell without records has no counts.
  HttpReply none = client_.Call("GET", "/order/trans/send/out/pieces2",
                                "cCode=TS01&nSeZu=99&cSize=XL&cProcessName=" + Encoded("横机"));
  ASSERT_TRUE(none.Ok()) << none.body;
  EXPECT_EQ(JsonText(none.Data()), "[]");
}
