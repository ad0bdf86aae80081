// The grid field settings on loomserve: the seeded defaults in table and field order, saves by
// id that refuse unknown and foreign ids as a whole, imports that replace one table, levels
// that only managers change, both resets and the fields two tables share by caption.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <string>

namespace {

// These tests read and write grid field settings as the demo factory's administrator, as a clerk
// of that factory and as the administrator of a second factory. Table fetches one table's settings
// into a map by field name, and most checks compare such a map before and after a write, since a
// reply code alone does not show what was stored. Ids are read from the server and put into the
// update bodies. The tests that write begin with Reset, so that they start from the defaults and
// not from what an earlier test left. JsonText turns a value into compact JSON, for posting an
// edited table and for comparing a whole answer.
std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

class GridFieldRoutesTest : public SharedServerTest<GridFieldRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // The clerk is no manager and has level 0, which the level test relies on: her saves are
    // accepted while the levels in them are dropped.
    const std::string clerk = "{\"cUserID\":\"clerk\",\"cUserName\":\"文员\",\"cPassword\":\"" +
                              loomserve::Base64Encode("Clerk-Pass1") +
                              "\",\"cUserDuty\":\"文员\",\"cPermissionScheme\":\"生产文员\",\"iCanLogin\":1,"
                              "\"isManager\":0,\"nLevel\":0}";
    ASSERT_TRUE(admin.Call("POST", "/basic/user/insert", "", clerk).Ok());
    ASSERT_TRUE(admin.Call("POST", "/basic/test/factory/create", "code=GRIDOTHER&password=other-pw").Ok());
  }

 protected:
  // FieldName -> the stored setting of one table.
  std::map<std::string, rapidjson::Document> Table(HttpsClient& client, const std::string& table) {
    // The map is ordered by field name, so the server's own order is lost here; the test of the
    // order reads the raw list instead. Asking the map for an absent field with [] adds a null
    // document, and reading a member of that fails an assertion in RapidJSON.
    HttpReply reply = client.Call("GET", "/basic/grid/field/get/list", "TableName=" + UrlEscape(table));
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::map<std::string, rapidjson::Document> fields;
    for (const auto& setting : reply.Data().GetArray()) {
      rapidjson::Document copy;
      // The deep copy gives each setting its own memory. The values in the reply belong to the
      // reply's document, which is gone once this method returns.
      copy.CopyFrom(setting, copy.GetAllocator());
      fields[setting["FieldName"].GetString()] = std::move(copy);
    }
    return fields;
  }
  // Each call fetches the table anew. An import may give fields other ids, so an id should be read
  // after the last reset or import of its table.
  long long Id(const std::string& table, const std::string& field) {
    return Table(client_, table)[field]["ID"].GetInt64();
  }
  HttpReply Update(HttpsClient& client, const std::string& body) {
    return client.Call("POST", "/basic/grid/field/update", "", body);
  }
  // A failed assertion leaves this method but not the calling test, which then runs on with
  // whatever settings are stored.
  void Reset() { ASSERT_TRUE(client_.Call("POST", "/basic/grid/field/reset").Ok()); }
};

// No Reset here: the test looks at the settings as the server first holds them, including values
// that the demo seed laid over the defaults.
TEST_F(GridFieldRoutesTest, FirstStartHoldsTheDefaultsAndTheDemoSeedInOrder) {
  HttpReply all = client_.Call("GET", "/basic/grid/field/get/list");
  ASSERT_TRUE(all.Ok()) << all.body;
  const auto& list = all.Data();
  // This must stop the test on a short list, since the first and last elements are read next and
  // Size() - 1 would wrap around for an empty one.
  ASSERT_GT(list.Size(), 500u);
  EXPECT_STREQ(list[0]["TableName"].GetString(), "WeavingOrderRd");
  EXPECT_STREQ(list[list.Size() - 1]["TableName"].GetString(), "YarnMgnSale");
  // Neighbours are compared within one table, as the numbering starts again with the next table.
  // Equal sort numbers are allowed.
  for (rapidjson::SizeType i = 1; i < list.Size(); ++i) {
    if (std::string(list[i]["TableName"].GetString()) != list[i - 1]["TableName"].GetString()) continue;
    ASSERT_LE(list[i - 1]["nSortId"].GetInt(), list[i]["nSortId"].GetInt()) << i;
  }
  auto order = Table(client_, "WeavingOrderRd");
  EXPECT_EQ(order["cWeaveOrder"]["MustFill"].GetInt(), 1);
  EXPECT_EQ(order["fUnitPrice"]["nLevel"].GetInt(), 2);
  EXPECT_EQ(order["cUserDefine1"]["FieldType"].GetInt(), 3);
  EXPECT_STREQ(order["cUserDefine1"]["TreeCate"].GetString(), "成衣尺码");
  EXPECT_STREQ(order["cSalesCode"]["sOrgName"].GetString(), "生产单号");
  EXPECT_STREQ(order["cSalesCode"]["cUCode"].GetString(), "DEMO01");
  // The style record's ten own fields and ten user-defined ones.
  auto styles = Table(client_, "StyleMgn");
  ASSERT_EQ(styles.size(), 20u);
  // These ids exceed the largest 32-bit signed integer, so they have to be read with GetInt64;
  // GetInt would fail its type assertion.
  for (auto& [name, setting] : styles) EXPECT_GT(setting["ID"].GetInt64(), 2147483647LL) << name;

  // A factory without settings starts from the same defaults, without the demo's.
  HttpsClient other(*server_);
  other.Login("admin", "other-pw", "GRIDOTHER");
  auto own = Table(other, "WeavingOrderRd");
  // Both factories have the same number of fields, yet cWeaveOrder must be filled in the demo
  // factory and not here: the 1 seen above comes from the demo seed, not from the defaults.
  EXPECT_EQ(own.size(), order.size());
  EXPECT_EQ(own["cWeaveOrder"]["MustFill"].GetInt(), 0);
}

TEST_F(GridFieldRoutesTest, SavesByIdRefuseUnknownAndForeignIdsAsAWhole) {
  Reset();
  // The second id comes from StyleMgn, whose ids lie beyond 32 bits, so the successful save at the
  // end also shows that such an id is matched without being cut short.
  const long long memo = Id("WeavingOrderRd", "cMemo"), high = Id("StyleMgn", "cUserDefine2");
  HttpsClient other(*server_);
  other.Login("admin", "other-pw", "GRIDOTHER");
  const long long foreign = Table(other, "WeavingOrderRd")["cMemo"]["ID"].GetInt64();
  // An entry names just the id and the new caption. The caption goes in unescaped, so it must hold
  // no quotes.
  auto entry = [](long long id, const char* caption) {
    return "{\"ID\":" + std::to_string(id) + ",\"ShowName\":\"" + caption + "\"}";
  };
  struct Case {
    const char* name;
    std::string body;
    const char* code;
  } cases[] = {
      {"an unknown id after a good one", "[" + entry(memo, "改1") + "," + entry(99999999, "无") + "]", "100409"},
      {"another factory's id", "[" + entry(memo, "改2") + "," + entry(foreign, "窃") + "]", "100409"},
      {"not an array", entry(memo, "改3"), "100400"},
      {"an unknown member", "[{\"ID\":" + std::to_string(memo) + ",\"bHack\":1}]", "100400"},
  };
  // In the id cases the good entry comes first, so an entry-by-entry save would leave its caption
  // behind. The captions differ from case to case, so a failure shows which request slipped
  // through. Ids that cannot be saved give 100409, malformed bodies 100400.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Update(client_, c.body).Code(), c.code);
    EXPECT_STREQ(Table(client_, "WeavingOrderRd")["cMemo"]["ShowName"].GetString(), "生产说明");
  }
  // The foreign setting is read through its own factory's session, where a caption written across
  // factories would show.
  EXPECT_STREQ(Table(other, "WeavingOrderRd")["cMemo"]["ShowName"].GetString(), "生产说明");

  ASSERT_TRUE(Update(client_, "[" + entry(memo, "备注") + "," + entry(high, "大号") + "]").Ok());
  EXPECT_STREQ(Table(client_, "WeavingOrderRd")["cMemo"]["ShowName"].GetString(), "备注");
  EXPECT_STREQ(Table(client_, "StyleMgn")["cUserDefine2"]["ShowName"].GetString(), "大号");
}

TEST_F(GridFieldRoutesTest, OnlyManagersChangeLevels) {
  Reset();
  HttpsClient clerk(*server_);
  clerk.Login("clerk", "Clerk-Pass1", server_->FactoryCode());
  ASSERT_FALSE(clerk.token.empty());
  const long long price = Id("WeavingOrderRd", "fUnitPrice");
  // Level and caption carry the same number, so a stored pair such as 2 and 价2 tells which save
  // each part came from.
  auto level = [&](int n) {
    return "[{\"ID\":" + std::to_string(price) + ",\"nLevel\":" + std::to_string(n) + ",\"ShowName\":\"价" +
           std::to_string(n) + "\"}]";
  };
  ASSERT_TRUE(Update(client_, level(2)).Ok());
  // The clerk's save succeeds although it asks for level 0: a level she may not change is passed
  // over without failing the request, and her caption is still stored.
  ASSERT_TRUE(Update(clerk, level(0)).Ok());
  auto order = Table(client_, "WeavingOrderRd");
  EXPECT_EQ(order["fUnitPrice"]["nLevel"].GetInt(), 2) << "the clerk's level is not taken";
  EXPECT_STREQ(order["fUnitPrice"]["ShowName"].GetString(), "价2") << "the clerk's caption is not the factory's";
  EXPECT_STREQ(Table(clerk, "WeavingOrderRd")["fUnitPrice"]["ShowName"].GetString(), "价0")
      << "the clerk's caption is her own";

  // An import by the clerk keeps the stored levels too, and gives new fields level 0.
  order["fUnitPrice"]["nLevel"].SetInt(0);
  rapidjson::Document posted(rapidjson::kArrayType);
  // Each setting is copied with the allocator of the posted array, because a RapidJSON value must
  // not point into the memory of another document that may go first.
  for (auto& [name, setting] : order)
    posted.PushBack(rapidjson::Value(setting, posted.GetAllocator()), posted.GetAllocator());
  rapidjson::Value extra(rapidjson::kObjectType);
  extra.AddMember("FieldName", "cNew", posted.GetAllocator());
  // The new field asks for level 2, so the 0 found after the import shows that the clerk's value
  // was dropped and not merely missing.
  extra.AddMember("nLevel", 2, posted.GetAllocator());
  posted.PushBack(extra, posted.GetAllocator());
  ASSERT_TRUE(clerk.Call("POST", "/basic/grid/field/import/list", "TableName=WeavingOrderRd", JsonText(posted)).Ok());
  order = Table(client_, "WeavingOrderRd");
  EXPECT_EQ(order["fUnitPrice"]["nLevel"].GetInt(), 2);
  EXPECT_EQ(order["cNew"]["nLevel"].GetInt(), 0);
}

TEST_F(GridFieldRoutesTest, ImportReplacesOneTableAndResetsRestoreTheDefaults) {
  Reset();
  // Both snapshots are taken straight after the reset: the first gives the field count to return
  // to, the second the id of cMemo for the later update.
  const auto before = Table(client_, "StyleMgn");
  const auto orders = Table(client_, "WeavingOrderRd");
  // A file of another table: its table name and ids give way to the query's table.
  const std::string file =
      "[{\"ID\":5,\"TableName\":\"ColorInfo\",\"FieldName\":\"cStyleNo\",\"ShowName\":\"款号\","
      "\"bShow\":1,\"nSortId\":1},{\"FieldName\":\"cStyleName\",\"ShowName\":\"款名\",\"nSortId\":2}]";
  struct Refusal {
    const char* name;
    std::string query, body;
  } refusals[] = {
      {"no table", "", file},
      {"an unknown table", "TableName=NoSuchTable", file},
      {"nothing to import", "TableName=StyleMgn", "[]"},
      {"not an array", "TableName=StyleMgn", "{}"},
      {"an unknown member", "TableName=StyleMgn", "[{\"FieldName\":\"a\",\"cHack\":1}]"},
  };
  // Each request is refused with 100400, and the count shows that the old fields were not cleared
  // first. An import that went through would leave the file's 2 fields instead of the 20 defaults.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(client_.Call("POST", "/basic/grid/field/import/list", r.query, r.body).Code(), "100400");
    EXPECT_EQ(Table(client_, "StyleMgn").size(), before.size());
  }
  ASSERT_TRUE(client_.Call("POST", "/basic/grid/field/import/list", "TableName=StyleMgn", file).Ok());
  auto styles = Table(client_, "StyleMgn");
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_STREQ(styles["cStyleNo"]["TableName"].GetString(), "StyleMgn");
  // The posted id 5 is not taken over, and the check after it shows that the table named inside
  // the file received nothing.
  EXPECT_NE(styles["cStyleNo"]["ID"].GetInt64(), 5);
  EXPECT_EQ(Table(client_, "ColorInfo").count("cStyleNo"), 0u);

  // The shared captions: shown fields of the first table only.
  HttpReply same =
      client_.Call("GET", "/basic/grid/field/get/same/fieldname", "cTableName1=StyleMgn&cTableName2=WeavingOrderRd");
  ASSERT_TRUE(same.Ok()) << same.body;
  // The answer maps a field of the first table to the field of the second with the same caption.
  // It depends on the import above: cStyleNo was sent with bShow 1, while cStyleName was sent
  // without it and is left out.
  EXPECT_EQ(JsonText(same.Data()), "{\"cStyleNo\":\"cKuanhao\"}");

  // Another table is changed before StyleMgn is reset, so that a reset reaching too far would be
  // noticed. The snapshot is const, hence at() and not [].
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/grid/field/update", "",
                        "[{\"ID\":" + std::to_string(orders.at("cMemo")["ID"].GetInt64()) + ",\"ShowName\":\"改\"}]")
                  .Ok());
  ASSERT_TRUE(client_.Call("POST", "/basic/grid/field/reset/one", "cTableName=StyleMgn").Ok());
  styles = Table(client_, "StyleMgn");
  EXPECT_EQ(styles.size(), before.size());
  // The import had removed this field, so its return shows that the reset restores missing fields
  // as well as changed ones.
  EXPECT_EQ(styles.count("cUserDefine1"), 1u);
  EXPECT_STREQ(Table(client_, "WeavingOrderRd")["cMemo"]["ShowName"].GetString(), "改") << "other tables stay";
  EXPECT_EQ(client_.Call("POST", "/basic/grid/field/reset/one", "cTableName=NoSuchTable").Code(), "100400");
  Reset();
  EXPECT_STREQ(Table(client_, "WeavingOrderRd")["cMemo"]["ShowName"].GetString(), "生产说明");
}

}  // namespace
