// The order routes behind the entry page's appended pieces and the urgent and lock dialogs: the
// records sent with an order's add and update are kept with the time and the session's operator
// (whatever the body says), after the earlier ones, and a malformed list stores nothing of the
// save; urgent and lock set the flags and the trimmed note of the session's orders.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kCells[] = R"([{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cChiMa":"M"}])";

// A record as the page sends it, with a forged id, order, time and operator.
std::string Record(int pieces, const std::string& reason, long long forgedId = 0) {
  return R"({"ID":)" + std::to_string(forgedId) + R"(,"nOrderId":999,"nAddNum":)" + std::to_string(pieces) +
         R"(,"cMainClrName":"C01","cChiMa":"M","cReason":")" + reason +
         R"(","cDateTime":"1999-01-01 00:00:00","cOperator":"mallory"})";
}

class OrderFlagsHistoryRoutesTest : public SharedServerTest<OrderFlagsHistoryRoutesTest> {
 protected:
  struct Kept {
    long long id;
    long long order;
    std::string text;  // "pieces reason"
    std::string time;
    std::string op;
  };
  std::vector<Kept> History(const std::string& number) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/detail", "cOrder=" + number);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<Kept> kept;
    for (const auto& r : reply.Data()["ajsrList"].GetArray())
      kept.push_back({r["ID"].GetInt64(), r["nOrderId"].GetInt64(),
                      std::to_string(r["nAddNum"].GetInt64()) + " " + r["cReason"].GetString(),
                      r["cDateTime"].GetString(), r["cOperator"].GetString()});
    return kept;
  }
  HttpReply Save(const std::string& path, const std::string& rd, const std::string& added) {
    return client_.Call("POST", path, "",
                        R"({"rd":{)" + rd + R"(},"details":)" + std::string(kCells) + R"(,"ajsrList":)" + added + "}");
  }
};

TEST_F(OrderFlagsHistoryRoutesTest, RecordsOfEverySaveAreKeptWithTimeAndOperator) {
  HttpReply added =
      Save("/order/mgn/add", R"("cWeaveOrder":"JG-H1","nTotalQuantity":15)", "[" + Record(5, "追加") + "]");
  ASSERT_TRUE(added.Ok()) << added.body;
  const auto& data = added.Data();
  const std::string id = data.IsString() ? std::string(data.GetString()) : std::to_string(data.GetInt64());
  const std::string rd = R"("ID":)" + id + R"(,"cWeaveOrder":"JG-H1","nTotalQuantity":)";
  auto first = History("JG-H1");
  ASSERT_EQ(first.size(), 1u);

  const struct {
    const char* name;
    std::string added;
    const char* code;
    std::vector<std::string> texts;
  } saves[] = {
      {"two more, one naming the first record's id",
       "[" + Record(2, "补单", first[0].id) + "," + Record(3, "次品") + "]",
       "000000",
       {"5 追加", "2 补单", "3 次品"}},
      {"an empty list", "[]", "000000", {"5 追加", "2 补单", "3 次品"}},
      {"not a list", R"("x")", "100400", {"5 追加", "2 补单", "3 次品"}},
      {"an element that is no record", "[" + Record(4, "改单") + ",7]", "100400", {"5 追加", "2 补单", "3 次品"}},
  };
  for (const auto& save : saves) {
    SCOPED_TRACE(save.name);
    EXPECT_EQ(Save("/order/mgn/update", rd + "20", save.added).Code(), save.code);
    std::vector<std::string> texts;
    for (const Kept& k : History("JG-H1")) {
      texts.push_back(k.text);
      EXPECT_EQ(k.order, std::stoll(id));
      EXPECT_EQ(k.op, server_->AdminUser());
      EXPECT_NE(k.time, "1999-01-01 00:00:00");
      EXPECT_GE(k.time.size(), 19u);
    }
    EXPECT_EQ(texts, save.texts);
  }
  EXPECT_EQ(History("JG-H1")[0].id, first[0].id);
}

// Urgent and lock from the dialogs' results: the note trimmed, the session's factory only
// (whatever cucode says), and ids that are numbers of its orders.
TEST_F(OrderFlagsHistoryRoutesTest, UrgentAndLockSetTheFlagsOfTheSessionsOrdersOnly) {
  HttpReply added = Save("/order/mgn/add", R"("cWeaveOrder":"JG-H2","nTotalQuantity":10)", "[]");
  ASSERT_TRUE(added.Ok()) << added.body;
  const auto& data = added.Data();
  const std::string id = data.IsString() ? std::string(data.GetString()) : std::to_string(data.GetInt64());
  auto header = [&](const char* field) {
    HttpReply reply = client_.Call("GET", "/order/mgn/get/by/id", "ID=" + id);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    const auto& value = reply.Data()[field];
    return value.IsString() ? std::string(value.GetString()) : std::to_string(value.GetInt64());
  };
  const struct {
    const char* name;
    const char* path;
    std::string body;
    const char* code;
    const char* field;
    const char* value;
  } cases[] = {
      {"urgent level 3 with a note", "/order/mgn/urgent",
       R"({"cmemo":"  赶货 ","cucode":"OTHER","ntype":3,"ids":[)" + id + "]}", "000000", "nJiaJi", "3"},
      {"the note trimmed", "/order/mgn/urgent", R"({"cmemo":"  赶货 ","cucode":"OTHER","ntype":3,"ids":[)" + id + "]}",
       "000000", "cJiaJiMemo", "赶货"},
      {"a level out of range", "/order/mgn/urgent", R"({"cmemo":"x","ntype":0,"ids":[)" + id + "]}", "100400", "nJiaJi",
       "3"},
      {"an id that is no number", "/order/mgn/lock", R"({"cmemo":"x","ntype":0,"ids":[")" + id + R"( OR 1=1"]})",
       "100400", "nLock", "0"},
      {"a lock with its reason", "/order/mgn/lock", R"({"cmemo":" 待确认 ","ntype":0,"ids":[")" + id + R"("]})",
       "000000", "cLockmemo", "待确认"},
      {"locked", "/order/mgn/lock", R"({"cmemo":"待确认","ntype":0,"ids":[)" + id + "]}", "000000", "nLock", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(client_.Call("POST", c.path, "", c.body).Code(), c.code);
    EXPECT_EQ(header(c.field), c.value);
  }
}

// Two clerks open the same order: the second save of an older copy is refused and changes
// nothing, so the first change is not lost unnoticed; a copy read again saves; a client that
// sends no version is not asked.
TEST_F(OrderFlagsHistoryRoutesTest, ASaveOfAnOlderCopyOfTheHeaderIsRefused) {
  HttpReply added = Save("/order/mgn/add", R"("cWeaveOrder":"JG-V1","nTotalQuantity":10)", "[]");
  ASSERT_TRUE(added.Ok()) << added.body;
  const auto& data = added.Data();
  const std::string id = data.IsString() ? std::string(data.GetString()) : std::to_string(data.GetInt64());
  auto version = [&] {
    HttpReply detail = client_.Call("GET", "/order/mgn/get/detail", "cOrder=JG-V1");
    const auto& rd = detail.Data()["rd"];
    return rd.HasMember("nVersion") ? rd["nVersion"].GetInt64() : 0;
  };
  auto memo = [&] {
    return std::string(client_.Call("GET", "/order/mgn/get/detail", "cOrder=JG-V1").Data()["rd"]["cMemo"].GetString());
  };
  auto save = [&](long long copy, const std::string& members) {
    return Save("/order/mgn/update", R"("ID":)" + id + R"(,"nVersion":)" + std::to_string(copy) + "," + members, "[]");
  };
  const long long opened = version();
  ASSERT_TRUE(save(opened, R"("cMemo":"第一位的备注")").Ok());
  HttpReply stale = save(opened, R"("cMemo":"旧副本","cPihao":"P-2")");
  EXPECT_EQ(stale.Code(), "100409") << stale.body;
  EXPECT_EQ(stale.Text("mesg"), "加工单已被他人修改，请重新打开后再保存");
  EXPECT_EQ(memo(), "第一位的备注");
  EXPECT_EQ(save(version(), R"("cMemo":"重新打开后")").Code(), "000000");
  EXPECT_EQ(memo(), "重新打开后");
  EXPECT_EQ(Save("/order/mgn/update", R"("ID":)" + id + R"(,"cMemo":"旧客户端")", "[]").Code(), "000000");
  EXPECT_EQ(memo(), "旧客户端");
}

}  // namespace
