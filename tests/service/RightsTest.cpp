// Rights on every route: the administrator, a user of the role 生产文员, a plain staff account, a
// user of a role with only 工序收发's own rights and a plain account with the audit bit, against
// every writing route, the reads that declare a right and the reads open to every logged-in user.
#include "EmbeddedData.h"
#include "RouteTable.h"
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using loomserve::Base64Encode;
using loomserve::testing::LoomserveProcess;

namespace {

enum Role { kAdmin, kClerk, kStaff, kRecorder, kAuditor, kRoles };
constexpr const char* kRoleNames[kRoles] = {"administrator", "生产文员", "staff", "收发员 (7, 128, 130)",
                                            "staff with the audit bit"};
constexpr const char* kLogins[kRoles] = {"admin", "clerk", "staff", "recorder", "auditor"};
constexpr const char* kPasswords[kRoles] = {"Loom-Test-Pass1", "Clerk-Pass1", "Staff-Pass1", "Recorder-Pass1",
                                            "Auditor-Pass1"};
constexpr unsigned kAll = (1 << kRoles) - 1, kAdminOnly = 1 << kAdmin, kFeature = (1 << kAdmin) | (1 << kClerk);
// 工序收发 (7) records; its own delete and correction rights (128, 130) only show menu items, so
// its corrections and deletes take the record page's feature 8 like everyone's.
constexpr unsigned kRecords = kFeature | (1 << kRecorder);
constexpr unsigned kAudit = (1 << kAdmin) | (1 << kAuditor);
// The shared setup's writes: every user who holds a feature (a page).
constexpr unsigned kMember = kRecords;
// 工序收发's own delete and correction rights (128, 130), which 收发明细's (129, 130) match.
constexpr unsigned kOwnCorrections = (1 << kAdmin) | (1 << kRecorder);

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

std::string Account(const std::string& id, const std::string& password, const std::string& scheme,
                    const std::string& duty, int operatorPower = 0) {
  return "{\"cUserID\":\"" + id + "\",\"cUserName\":\"" + id + "\",\"cPassword\":\"" + Base64Encode(password) +
         "\",\"cUserDuty\":\"" + duty + "\",\"cPermissionScheme\":\"" + scheme +
         "\",\"iCanLogin\":1,\"isManager\":0,\"nLevel\":0,\"nOperatorPower\":" + std::to_string(operatorPower) + "}";
}

class RightsTest : public SharedServerTest<RightsTest> {
 public:
  static void Seed(LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    // A role with 工序收发 and its own delete (128) and correction (130) rights, without 收发明细 (8).
    ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", "{\"roleName\":\"收发员\"}").Ok());
    HttpReply roles = admin.Call("GET", "/basic/role/list");
    for (const auto& role : roles.Data().GetArray()) {
      if (std::string(role["roleName"].GetString()) != "收发员") continue;
      const std::string body = "{\"roleId\":" + std::to_string(role["roleId"].GetInt64()) + ",\"menuIds\":[7,128,130]}";
      ASSERT_TRUE(admin.Call("POST", "/basic/menu/save/role/menu", "", body).Ok());
    }
    for (const std::string& account :
         {Account("clerk", "Clerk-Pass1", "生产文员", "文员"), Account("staff", "Staff-Pass1", "普通员工", "挡车工"),
          Account("recorder", "Recorder-Pass1", "收发员", "收发"),
          Account("auditor", "Auditor-Pass1", "普通员工", "跟单", 1),
          Account("victim1", "Victim-Pass1", "普通员工", "挡车工"), Account("victim2", "Victim-Pass2", "普通员工", ""),
          Account("victim3", "Victim-Pass3", "", ""), Account("victim4", "Victim-Pass4", "", "")}) {
      HttpReply reply = admin.Call("POST", "/basic/user/insert", "", account);
      ASSERT_TRUE(reply.Ok()) << reply.body;
    }
    ASSERT_TRUE(admin.Call("POST", "/basic/test/item/insert", "", "{\"cCode\":\"R0\",\"cName\":\"原\"}").Ok());
    ASSERT_TRUE(admin.Call("POST", "/basic/treeclass/add/root/node", "", "{\"cTreeCate\":\"待删类别\"}").Ok());
    for (const char* role : {"待改角色", "待删角色"})
      ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", std::string("{\"roleName\":\"") + role + "\"}").Ok());
    for (const char* scene : {"留存场景", "待删场景", "按号删场景"})
      ASSERT_TRUE(
          admin.Call("POST", "/basic/navigation/insert/scene", "", std::string("{\"cName\":\"") + scene + "\"}").Ok());
  }

 protected:
  void SetUp() override {
    SharedServerTest::SetUp();
    for (int r = 0; r < kRoles; ++r) {
      HttpReply reply = users_[r].Login(kLogins[r], kPasswords[r], "DEMO01");
      ASSERT_FALSE(users_[r].token.empty()) << reply.body;
      passwords_[r] = kPasswords[r];
      HttpReply info = users_[r].Call("GET", "/basic/user/info", "cUserID=" + std::string(kLogins[r]));
      ids_[r] = info.Data()["ID"].GetInt64();
      self_[r] = JsonText(info.Data());
    }
  }

  // Reads as the administrator (its own password changes keep this session).
  const rapidjson::Value& Read(const std::string& path, const std::string& query = "") {
    reads_.push_back(users_[kAdmin].Call("GET", path, query));
    EXPECT_TRUE(reads_.back().Ok()) << reads_.back().body;
    return reads_.back().Data();
  }
  long long UserId(const std::string& login) { return Read("/basic/user/info", "cUserID=" + login)["ID"].GetInt64(); }
  long long ItemId() { return Read("/basic/test/item/list")[0]["ID"].GetInt64(); }
  long long OrderId() { return Read("/order/mgn/get", "cOrder=JG20260001")["ID"].GetInt64(); }
  // The state commands' body for the demo order.
  std::string OrderBatch(const std::string& memo, int type = 0) {
    return "{\"cmemo\": \"" + memo + "\",\"cucode\": \"DEMO01\",\"ntype\": " + std::to_string(type) + ",\"ids\": [" +
           std::to_string(OrderId()) + "]}";
  }
  long long ProcessId() { return Read("/basic/process/list", "bDeleted=0")[1]["ID"].GetInt64(); }
  long long TicketId() { return Read("/order/barcode/list/by/weav", "cWeave=JG20260001")[0]["ID"].GetInt64(); }
  // The n-th ticket of the seed order's size L of colour group 0 (three bundles of ten).
  std::string TicketCode(int n) {
    for (const auto& ticket : Read("/order/barcode/list/by/weav", "cWeave=JG20260001").GetArray())
      if (std::string(ticket["cChiMa"].GetString()) == "L" && n-- == 0) return ticket["cBarCode"].GetString();
    return "";
  }

  // The last ticket of the seed order not sent out with at least `pieces` pieces: "ID" or "cBarCode".
  std::string UnsentTicket(const char* member, long long pieces) {
    std::string found;
    for (const auto& ticket : Read("/order/barcode/list/by/weav", "cWeave=JG20260001").GetArray()) {
      const bool sent = ticket.HasMember("bSent") && ticket["bSent"].GetInt64() != 0;
      if (sent || ticket["nQuantity"].GetInt64() < pieces) continue;
      found = ticket[member].IsString() ? ticket[member].GetString() : std::to_string(ticket[member].GetInt64());
    }
    return found;
  }

  // What a refused write must leave as it was: users, navigation, test items and, for password
  // routes, whether the target still logs in with its password.
  std::string Snapshot(const std::string& loginProbe, const std::string& password) {
    std::string out = JsonText(Read("/basic/user/list")) + JsonText(Read("/basic/navigation/menu/list/nav")) +
                      JsonText(Read("/basic/test/item/list"));
    if (!loginProbe.empty()) {
      HttpsClient probe(*server_);
      probe.Login(loginProbe, password, "DEMO01");
      out += probe.token.empty() ? " refused" : " logged in";
    }
    return out;
  }

  HttpsClient users_[kRoles] = {HttpsClient(*server_), HttpsClient(*server_), HttpsClient(*server_),
                                HttpsClient(*server_), HttpsClient(*server_)};
  std::string passwords_[kRoles];
  long long ids_[kRoles] = {};
  std::string self_[kRoles];  // the user's own record as user/info gives it
  std::list<HttpReply> reads_;
};

TEST_F(RightsTest, EveryWritingRouteRefusesWhoLacksItsRightAndStoresNothing) {
  struct Case {
    const char* name;
    std::string path;
    unsigned allowed;  // bit per role
    std::function<std::string(int role)> query, body;
    std::string probeLogin = {}, probePassword = {};  // password routes: who must still log in
    // The right is held, yet the store's state may make the rule say no (100409: nothing left
    // to delete); the right's refusal (100403) is what must not come.
    bool ruleMaySay = false;
    const char* method = "POST";
    // The route's right is login: its rule refuses the others (100409).
    bool refusedByRule = false;
  };
  auto none = [](int) { return std::string(); };
  auto text = [](std::string t) { return [t](int) { return t; }; };
  auto self = [this](std::string members) {
    return [this, members](int r) { return "{\"ID\":" + std::to_string(ids_[r]) + "," + members + "}"; };
  };
  const std::string itemList = JsonText(Read("/basic/test/item/list"));
  const std::string navigation = JsonText(Read("/basic/navigation/menu/list/nav"));
  auto idOf = [this](const std::string& path, const std::string& query, const char* field, const char* value,
                     const char* idField) {
    for (const auto& row : Read(path, query).GetArray())
      if (std::string(row[field].GetString()) == value) return std::to_string(row[idField].GetInt64());
    return std::string("0");
  };
  const std::string changedRole = idOf("/basic/role/list", "", "roleName", "待改角色", "roleId");
  const std::string doomedRole = idOf("/basic/role/list", "", "roleName", "待删角色", "roleId");
  const std::string keptScene = idOf("/basic/navigation/menu/list/scene", "", "cName", "留存场景", "ID");
  const std::string doomedScene = idOf("/basic/navigation/menu/list/scene", "", "cName", "按号删场景", "ID");
  const std::string doomedStyle = idOf("/basic/style/get/listPage", "", "cStyleNo", "KS-2024-002", "ID");
  const std::string doomedIncome =
      idOf("/order/financial/income/detail/2", "nType=1&nCusType=2&cCusCode=GY002", "cCusCode", "GY002", "ID");
  const std::string knitting = idOf("/basic/process/list", "bDeleted=0", "cName", "横机", "ID");
  const std::string knitRecord = idOf("/order/trans/get/list/2", "cCode=JG20260001", "cProName", "横机", "ID");
  const std::string joinRecord = idOf("/order/trans/get/list/2", "cCode=JG20260001", "cProName", "套口", "ID");
  Case cases[] = {
      {"create a manager", "/basic/user/insert", kAdminOnly, none,
       text("{\"cUserID\":\"boss\",\"cUserName\":\"老板\",\"isManager\":1,\"iCanLogin\":1,\"cPassword\":\"" +
            Base64Encode("Boss-Pass1") + "\"}"),
       {}, {}, false, "POST", true},
      {"reset another's password by update", "/basic/user/update", kAdminOnly, none,
       text("{\"ID\":" + std::to_string(UserId("victim1")) + ",\"cPassword\":\"" + Base64Encode("Hijack-1") + "\"}"),
       "victim1", "Victim-Pass1"},
      {"promote oneself by isManager", "/basic/user/update", kAdminOnly, none, self("\"isManager\":1")},
      {"promote oneself by duty", "/basic/user/update", kAdminOnly, none, self("\"cUserDuty\":\"系统管理员\"")},
      {"raise one's level", "/basic/user/update", kAdminOnly, none, self("\"nLevel\":9")},
      {"change one's permission scheme", "/basic/user/update", kAdminOnly, none,
       self("\"cPermissionScheme\":\"财务全权\"")},
      {"password outside the password route", "/basic/user/update", kAdminOnly, none,
       [this](int r) {
         return "{\"ID\":" + std::to_string(ids_[r]) + ",\"cPassword\":\"" + Base64Encode(passwords_[r]) + "\"}";
       }},
      {"another's harmless field", "/basic/user/update", kAdminOnly, none,
       text("{\"ID\":" + std::to_string(UserId("victim3")) + ",\"cDefaultTabName\":\"首页\"}")},
      {"one's own default tab", "/basic/user/update", kAll, none, self("\"cDefaultTabName\":\"加工单查询\"")},
      {"one's whole record as the client sends it, default tab changed", "/basic/user/update", kAll, none,
       [this](int r) {
         rapidjson::Document doc;
         doc.Parse(self_[r].c_str());
         doc.RemoveMember("cDefaultTabName");
         doc.AddMember("cDefaultTabName", "收发明细", doc.GetAllocator());
         return JsonText(doc);
       }},
      {"delete someone", "/basic/user/delete", kAdminOnly, none, text("[\"victim4\"]")},
      {"another's password", "/basic/user/modify/passwd", kAdminOnly,
       text("cUserID=victim2&cPasswd=" + UrlEscape(Base64Encode("Hijack-2"))), none, "victim2", "Victim-Pass2"},
      {"one's own password", "/basic/user/modify/passwd", kAll,
       [this](int r) { return "cUserID=" + std::string(kLogins[r]) + "&cPasswd=" + UrlEscape(Base64Encode(passwords_[r])); },
       none},
      {"replace every user's drawer", "/basic/navigation/menu/insert", kAdminOnly, none,
       [navigation](int r) { return r == kAdmin ? navigation : std::string("[]"); }},
      {"insert an item", "/basic/test/item/insert", kFeature, none,
       [](int r) { return "{\"cCode\":\"N" + std::to_string(r) + "\"}"; }},
      {"insert an item, record reply", "/basic/test/item/insert/record", kFeature, none,
       [](int r) { return "{\"cCode\":\"M" + std::to_string(r) + "\"}"; }},
      {"update an item", "/basic/test/item/update", kFeature, none,
       [this](int r) { return "{\"ID\":" + std::to_string(ItemId()) + ",\"cName\":\"改" + std::to_string(r) + "\"}"; }},
      {"save an item", "/basic/test/item/save", kFeature, none,
       [](int r) { return "{\"ID\":-1,\"cCode\":\"S" + std::to_string(r) + "\"}"; }},
      {"delete an item by id", "/basic/test/item/delete", kFeature, none,
       [this](int) { return "[" + std::to_string(ItemId()) + "]"; }},
      {"delete an item by code", "/basic/test/item/delete/code", kFeature, none, text("[\"S1\"]"), {}, {}, true},
      {"replace the items", "/basic/test/item/replace", kFeature, none, text(itemList)},
      {"delete a dictionary category", "/basic/treeclass/delete/root/node", kAdminOnly, none,
       text("{\"cTreeCate\":\"待删类别\"}")},
      // The pick lists' add buttons write the dictionary for every user who has a page; its category
      // delete stays above.
      {"add dictionary entries", "/basic/treeclass/add/child/node", kMember, none,
       [](int r) {
         return "{\"cparentCode\":\"\",\"ctreeCate\":\"客户分类\",\"ctreeName\":\"权限甲" + std::to_string(r) +
                ",权限乙" + std::to_string(r) + "\",\"cucode\":\"DEMO01\",\"ntreeCodeLen\":4}";
       }},
      {"add a dictionary category", "/basic/treeclass/add/root/node", kMember, none,
       [](int r) { return "{\"cTreeCate\":\"权限类别" + std::to_string(r) + "\"}"; }},
      {"rename a dictionary entry", "/basic/treeclass/update/node/name", kMember, none,
       [](int r) {
         return "{\"cTreeCate\":\"客户分类\",\"cTreeCode\":\"NONE\",\"cTreeName\":\"改" + std::to_string(r) + "\"}";
       },
       {}, {}, true},
      {"move dictionary entries", "/basic/treeclass/move/node", kMember, none,
       text(R"([{"cTreeCate":"客户分类","cTreeCode":"NONE"},{"cTreeCate":"客户分类","cTreeCode":"NONE2"}])"), {}, {},
       true},
      {"delete dictionary entries", "/basic/treeclass/delete/child/node", kMember, none,
       text(R"({"ctreeCate":"客户分类","ctreeCode":"NONE","cucode":"DEMO01"})"), {}, {}, true},
      // The template library's own templates: every user who has a page.
      {"delete a print template", "/order/file/del/file/repx", kMember, text("bIsPic=0"), text("[987654321]"), {}, {},
       true},
      {"a print template's remark", "/order/file/set/repx/remark", kMember, text("nRepxId=987654321&cRemark=x"), none, {},
       {}, true},
      {"change the factory's profile", "/basic/factory/update", kAdminOnly, none,
       [this](int) {
         return "{\"ID\":" + std::to_string(Read("/basic/factory/info")["ID"].GetInt64()) +
                ",\"cContactPerson\":\"王经理\"}";
       }},
      {"change a global setting", "/basic/global/config/update", kAdminOnly, none,
       text("{\"ID\":-1,\"myName\":\"简化导航\",\"myValue\":\"0\",\"myMemo\":\"\"}")},
      // 全局配置: only the duty 超级管理员, the seeded administrator's.
      {"add a global setting", "/basic/global/config/add", kAdminOnly, none,
       [](int r) { return "{\"myName\":\"权限测试配置" + std::to_string(r) + "\",\"myValue\":\"1\"}"; }},
      {"change the global settings", "/basic/global/config/update/list", kAdminOnly, none, text("[]")},
      {"set the demo data's reset time", "/basic/global/config/resettime", kAdminOnly, text("cTime=03%3A30"), none},
      {"add a role", "/basic/role/add", kAdminOnly, none,
       [](int r) { return "{\"roleName\":\"新角色" + std::to_string(r) + "\"}"; }},
      {"rename a role", "/basic/role/update", kAdminOnly, none,
       text("{\"roleId\":" + changedRole + ",\"roleName\":\"改名角色\"}")},
      {"delete a role", "/basic/role/del", kAdminOnly, none, text("[" + doomedRole + "]")},
      {"give a role menus", "/basic/menu/save/role/menu", kAdminOnly, none,
       text("{\"roleId\": \"" + changedRole + "\",\"menuIds\":[64,22]}")},
      {"store a scene", "/basic/navigation/insert/scene", kAdminOnly, none,
       [](int r) { return "{\"cName\":\"新场景" + std::to_string(r) + "\"}"; }},
      {"delete a scene", "/basic/navigation/delete/scene", kAdminOnly, text("cName=" + UrlEscape("待删场景")), none},
      {"delete a scene by id", "/basic/navigation/delete/scene/id", kAdminOnly, text(doomedScene), none},
      {"store a scene's navigation", "/basic/navigation/insert/scene/navigation", kAdminOnly, none,
       text("[{\"nSceneID\":" + keptScene + ",\"menuId\":64}]")},
      {"store a scene's grid settings", "/basic/navigation/insert/scene/grid", kAdminOnly, none,
       text("[{\"nSceneID\":" + keptScene + ",\"TableName\":\"款式管理\",\"FieldName\":\"cStyleNo\"}]")},
      {"delete a style", "/basic/style/delete", kAdminOnly, text("ID=" + doomedStyle), none},
      {"enter an income", "/order/financial/income/add", kAdminOnly, none,
       text("{\"nType\":0,\"cType\":\"货款\",\"dPayDate\":\"2026-12-01\",\"fMoney\":10}")},
      {"delete an expense", "/order/financial/income/del", kAdminOnly, none,
       text("{\"cmaker\":\"\",\"cmemo\":\"\",\"cucode\":\"DEMO01\",\"ids\":[" + doomedIncome + "]}")},
      // Orders, processes and bundle tickets: the features 新建加工单 (2), 工序管理 (6), 牌仔管理 (4).
      {"add an order", "/order/mgn/add", kFeature, none,
       [](int r) { return "{\"rd\":{\"cWeaveOrder\":\"RT-" + std::to_string(r) + "\"}}"; }},
      {"update an order", "/order/mgn/update", kFeature, none,
       [this](int r) {
         return "{\"rd\":{\"ID\":" + std::to_string(OrderId()) + ",\"cMemo\":\"改" + std::to_string(r) + "\"}}";
       }},
      {"add a process", "/basic/process/insert", kFeature, none,
       [](int r) { return "{\"ID\":0,\"cName\":\"工序" + std::to_string(r) + "\"}"; }},
      // Changing a process is 工序管理's 修改 (127), which no seeded role but the administrator's holds.
      {"change a process", "/basic/process/update", kAdminOnly, none,
       [this](int) { return "{\"ID\":" + std::to_string(ProcessId()) + ",\"dPrice\":1.3}"; }},
      {"disable a process", "/basic/process/update/state", kFeature, text("bDeleted=0"),
       [this](int) { return "[" + std::to_string(ProcessId()) + "]"; }},
      {"sort the processes", "/basic/process/set/process/sort", kFeature, none,
       [this](int) { return "{\"mapDatas\":{\"" + std::to_string(ProcessId()) + "\":2},\"cucode\":\"DEMO01\"}"; }},
      {"make an order's tickets", "/order/barcode/generate", kFeature, text("cWeave=JG20260001"), none},
      {"tickets for new pieces", "/order/barcode/update", kFeature,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()); }, none},
      {"merge tickets", "/order/barcode/merge/barcode", kFeature, text("cWeav=JG20260001"),
       [this](int) { return "[\"" + TicketCode(0) + "\",\"" + TicketCode(1) + "\"]"; }},
      {"assign a ticket", "/order/barcode/update/assign/by/id", kFeature, text("cAssignUserID=zhangsan"),
       [this](int) { return "[" + std::to_string(TicketId()) + "]"; }},
      {"count a ticket's print", "/order/barcode/increase/print/time", kFeature,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()); },
       [this](int) { return "[" + std::to_string(TicketId()) + "]"; }},
      {"count a ticket's label print", "/order/barcode/increase/production/print/time", kFeature,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()); },
       [this](int) { return "[" + std::to_string(TicketId()) + "]"; }},
      // Grid field settings: every user saves them (loomserve keeps the levels of those who are no
      // manager); only the administrator drops them back to the defaults.
      {"save grid field settings", "/basic/grid/field/update", kMember, none,
       [this](int) {
         return "[{\"ID\":" +
                std::to_string(Read("/basic/grid/field/get/list", "TableName=ColorInfo")[0]["ID"].GetInt64()) +
                ",\"ShowName\":\"色号\"}]";
       }},
      {"import a table's grid field settings", "/basic/grid/field/import/list", kMember, text("TableName=MultiTH"),
       text("[{\"FieldName\":\"cUserDefine1\",\"ShowName\":\"备注\",\"bShow\":1}]")},
      {"reset one table's grid field settings", "/basic/grid/field/reset/one", kAdminOnly, text("cTableName=MultiTH"), none},
      {"reset every grid field setting", "/basic/grid/field/reset", kAdminOnly, none, none},
      {"save notice settings", "/basic/notice/save", kAdminOnly, none,
       [this](int r) {
         return "[{\"nType\":1,\"bNotify\":1,\"nTime\":9,\"nDay\":3,\"cUCode\":\"DEMO01\",\"UID\":" +
                std::to_string(ids_[r]) + "}]";
       }},
      {"record a send", "/order/trans/save/data", kRecords, none,
       text("{\"cWeaveOrder\":\"JG20260001\",\"nProcessID\":" + knitting +
            ",\"cProName\":\"横机\",\"nRecordType\":0,\"nSeZu\":0,\"cChiMa\":\"S\",\"nReceiptNum\":1}")},
      {"change records' rate", "/order/trans/change/price", kOwnCorrections, text("fPrice=1.50"),
       text("[" + knitRecord + "]")},
      {"change records' weight", "/order/trans/change/weight", kFeature, text("fWeight=0.5000"),
       text("[" + knitRecord + "]")},
      {"change records' worker", "/order/trans/change/userid", kOwnCorrections, text("cUserId=lisi"),
       text("[" + knitRecord + "]")},
      {"change records' remark", "/order/trans/change/transmemo", kFeature, text("cTransmemo=x"),
       text("[" + knitRecord + "]")},
      {"clean a ticket's duplicates", "/order/trans/del/data/for/duplicate/barcode", kRecords,
       text("cBarCode=NONE&nProcessId=" + knitting + "&nRecordType=0"), none, {}, {}, true},
      {"re-rate an order's records", "/order/trans/change/price2", kFeature,
       text("cCode=JG20260001&nProId=" + knitting + "&fPrice=3.50"), none},
      // The first role allowed deletes the record; the later ones meet the unknown-id rule. The clerk
      // (65, 66) takes back only her own records.
      {"delete records", "/order/trans/del/data/by/ids", kOwnCorrections, text("cUserId=admin&IDs=" + joinRecord), none, {},
       {}, true},
      {"count an order sheet's print", "/order/mgn/update/order/printcount", kFeature, none,
       [this](int) { return "[" + std::to_string(OrderId()) + "]"; }},
      {"delete an order's file", "/order/file/del/file/order", kFeature,
       [this](int r) {
         const std::string order = std::to_string(OrderId());
         const std::string kind = r == kAdmin ? "55" : "56";  // each allowed role deletes a file of its own
         return "nOrderId=" + order + "&Ids=" +
                std::to_string(
                    Read("/order/file/get/order/file/list", "nOrderId=" + order + "&nFileType=" + kind)[0]["ID"]
                        .GetInt64());
       },
       none},
      {"audit an order", "/order/mgn/check", kAudit, none, [this](int) { return OrderBatch(""); }},
      {"take an audit back", "/order/mgn/uncheck", kAudit, none, [this](int) { return OrderBatch(""); }},
      {"void an order", "/order/mgn/invalid", kAdminOnly, none, [this](int) { return OrderBatch(""); }},
      {"take a void back", "/order/mgn/uninvalid", kAdminOnly, none, [this](int) { return OrderBatch(""); }},
      {"rush an order", "/order/mgn/urgent", kFeature, none, [this](int) { return OrderBatch("赶货", 2); }},
      {"take a rush back", "/order/mgn/unurgent", kFeature, none, [this](int) { return OrderBatch(""); }},
      {"lock an order", "/order/mgn/lock", kFeature, none, [this](int) { return OrderBatch("待确认"); }},
      {"unlock an order", "/order/mgn/unlock", kFeature, none, [this](int) { return OrderBatch(""); }},
      {"finish an order", "/order/mgn/finished", kAdminOnly, none,
       [this](int) { return "{\"cucode\":\"DEMO01\",\"ids\":[" + std::to_string(OrderId()) + "],\"dDate\":\"2026-12-01\"}"; }},
      {"take a finish back", "/order/mgn/unfinished", kAdminOnly, none,
       [this](int) { return "{\"cucode\":\"DEMO01\",\"ids\":[" + std::to_string(OrderId()) + "]}"; }},
      {"re-issue labels", "/order/product/add/bd/list", kFeature,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()) + "&nPrint=0"; },
       text("[{\"nSeZu\":\"0\",\"cchiMa\":\"S\",\"nquantity\":1}]")},
      {"delete labels", "/order/product/delete/by/id", kFeature, none, text("[]")},
      {"replace a staff member's process bindings", "/basic/user/insert/bind", kAdminOnly,
       [this](int) { return "nUID=" + std::to_string(UserId("victim1")); },
       text("[{\"nProcessID\":" + knitting + "}]"), {}, {}, false, "POST", true},
      {"save a worker's piece-rate statement", "/order/financial/settle/save/jsd/gj", kAdminOnly, none,
       text(R"({"settle":{"cType":"其它"},"itemList":[]})"),
       {}, {}, true},
      {"re-rate a worker's orders", "/order/financial/settle/modify/gj/order", kAdminOnly, none,
       text("{\"cucode\": \"DEMO01\",\"cuserID\": \"zhangsan\",\"funitGongJia\": 1.00,\"orderList\": []}")},
      {"re-rate a worker's colours and sizes", "/order/financial/settle/modify/gj/color2", kAdminOnly, none,
       text("[]")},
      {"re-rate send/receive records", "/order/financial/settle/modify/gj/trans", kAdminOnly, none,
       text("{\"cucode\": \"DEMO01\",\"funitGongJia\": 1.00,\"ids\": [" + knitRecord + "]}")},
      {"change shipped rows' unit price", "/order/financial/settle/modify/unitprice", kAdminOnly, none,
       text("{\"cucode\": \"DEMO01\",\"fprice\": \"1.00\",\"ids\": [] }")},
      {"set a ticket's remark", "/order/barcode/set/remark", kFeature, text("cRemark=复核"),
       [this](int) { return "[" + std::to_string(TicketId()) + "]"; }},
      {"split a ticket", "/order/barcode/split", kFeature,
       [this](int) {
         const std::string code = UnsentTicket("cBarCode", 2);
         long long pieces = 0;
         for (const auto& ticket : Read("/order/barcode/list/by/weav", "cWeave=JG20260001").GetArray())
           if (code == ticket["cBarCode"].GetString()) pieces = ticket["nQuantity"].GetInt64();
         return "cBarCode=" + code + "&nPackage1Num=1&nPackage2Num=" + std::to_string(pieces - 1);
       },
       none},
      {"delete a ticket", "/order/barcode/delete/by/id", kAdminOnly,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()); },
       [this](int) { return "[" + UnsentTicket("ID", 1) + "]"; }},
      {"re-issue a ticket", "/order/barcode/add/bd/list", kFeature,
       [this](int) { return "nWeavID=" + std::to_string(OrderId()) + "&nPrint=0"; },
       text(R"([{"cchiMa":"L",  "nquantity":1,  "nseZu":0}])")},
      {"delete a re-issued ticket", "/order/barcode/delete/by/barcode", kFeature,
       [this](int) {
         HttpReply made = users_[kAdmin].Call("POST", "/order/barcode/add/bd/list",
                                              "nWeavID=" + std::to_string(OrderId()) + "&nPrint=0",
                                              R"([{"cchiMa":"L",  "nquantity":1,  "nseZu":0}])");
         return "cBarCode=%27" + std::string(made.Data()[0].GetString()) + "%27";
       },
       none},
      // Order issuers: 发单方管理 (33), which the order page also asks before it offers to add one.
      {"add an issuer", "/basic/fadanfang/add", kAdminOnly, none, text("{\"cCusCode\":\"RT01\",\"cCusName\":\"权限客户\"}")},
      {"change an issuer", "/basic/fadanfang/update", kAdminOnly, none,
       [this](int) {
         return "{\"ID\":" + std::to_string(Read("/basic/fadanfang/get/list")[0]["ID"].GetInt64()) +
                ",\"cCusMemo\":\"改\"}";
       }},
      {"void an issuer", "/basic/fadanfang/invalid", kAdminOnly, none,
       [this](int) {
         return "{\"bdeleted\":0,\"ids\":[" + std::to_string(Read("/basic/fadanfang/get/list")[0]["ID"].GetInt64()) +
                "]}";
       }},
      // Sizes: the administrator's.
      {"add size parts", "/basic/size/insert/part", kAdminOnly, none, text("[{\"cName\":\"袖长RT\",\"iSort\":9}]")},
      {"sort size parts", "/basic/size/u/part/sort", kAdminOnly, none, text("[{\"cName\":\"胸围\",\"iSort\":1}]")},
      {"replace the size parts", "/basic/size/reset/part", kAdminOnly, none,
       [this](int) { return JsonText(Read("/basic/size/list/part/all")); }},
      {"add a size scheme", "/basic/size/insert/scheme", kAdminOnly, text("Name=" + UrlEscape("权限方案")), none},
      {"save a scheme's sizes", "/basic/size/save/scheme/datas", kAdminOnly, none,
       text("[{\"cSchemeName\":\"权限方案\",\"cPosition\":\"胸围\",\"cSize\":\"M\",\"fData\":50}]")},
      {"reset a scheme's sizes", "/basic/size/reset/scheme/datas", kAdminOnly, none,
       text("[{\"cSchemeName\":\"权限方案\",\"cPosition\":\"胸围\",\"cSize\":\"L\",\"fData\":52}]")},
      {"a scheme's remark", "/basic/size/update/scheme/remark", kAdminOnly, none,
       text("{\"cName\":\"权限方案\",\"cMark\":\"改\"}")},
      {"delete a scheme's sizes", "/basic/size/delete/scheme/datas", kAdminOnly, text("Name=" + UrlEscape("权限方案")),
       none},
      {"delete a size scheme", "/basic/size/delete/scheme/s", kAdminOnly, text("Name=" + UrlEscape("权限方案")), none},
      // Styles: 款式管理 (64); the order page (2) saves its header as a style and replaces its pictures.
      {"add a style", "/basic/style/add", kAdminOnly, none, text("{\"cStyleNo\":\"KS-RT-ADD\"}")},
      {"save a style", "/basic/style/update", kFeature, none, text("{\"cStyleNo\":\"KS-RT-UPD\",\"cStyleName\":\"改\"}")},
      {"delete a style's files", "/order/file/del/file/style", kFeature, text("nStyleId=1&Ids=1"), none, {}, {}, true},
      {"delete a yarn colour's files", "/order/file/del/file/yarn", kFeature, text("nYarnId=1&Ids=1"), none, {}, {}, true},
      {"delete rework registrations", "/order/rework/del", kAdminOnly, text("Ids=987654321"), none, {}, {}, true},
      {"register a defect", "/order/rework/add", kFeature, none, text("{\"cWeaveOrder\":\"NO-SUCH-ORDER\"}"), {}, {},
       true},
      {"finish rework", "/order/rework/finish", kFeature, none,
       text("{\"cmemo\": \"\",\"cuserId\": \"zhangsan\",\"ids\": [987654321] }"), {}, {}, true},
      {"delete an accessory's files", "/order/file/del/file/fuliao", kFeature, text("nFuliaoId=1&Ids=1"), none, {}, {},
       true},
      // The order page drops the automatic stock-ins when the last process changes.
      {"delete automatic stock-ins", "/order/cy/delete/auto/rk/weave", kFeature, text("cWeaveOrder=JG20260001"), none},
      // The stock document pages: 入库登记 (12), 出库登记 (13), 发货录入 (28), 退货录入 (68) and the batch
      // pages (70, 71, 73, 74) open or make their document and delete its lines.
      {"open the stock document in progress", "/order/cy/get/main/info", kFeature,
       text("cType=RK&cUserId=admin&cCusCode=KH-RT"), none, {}, {}, false, "GET"},
      {"make a stock document", "/order/cy/get/code", kFeature, text("cType=CK&cCusCode=KH-RT"), none},
      {"count the stock documents", "/order/cy/get/main/count", kFeature,
       text("cType=RK&startDate=2026-01-01&endDate=2026-01-02&nIncludeUnCheck=0"), none, {}, {}, false, "GET"},
      {"list the stock documents", "/order/cy/get/main", kFeature,
       text("cType=RK&startDate=2026-01-01&endDate=2026-01-02&nPage=1&nSize=5&nIncludeUnCheck=0"), none, {}, {}, false,
       "GET"},
      {"count the lines of stock documents", "/order/cy/get/child/count", kFeature,
       text("cSFCode=&cType=RK&startDate=2026-01-01&endDate=2026-01-02&nIncludeUnCheck=0"), none, {}, {}, false,
       "GET"},
      {"delete a stock document", "/order/cy/del/main", kAdminOnly, none,
       text("{\"cmemo\": \"\",\"coperator\": \"admin\",\"cucode\": \"" + server_->FactoryCode() +
            "\",\"mapSFCode\": {\"987654321\": \"RK-NONE\"}}"),
       {}, {}, true},
      // Without the document kind's delete right (132, 133, 137, 138, 101, 103) only one's own
      // document's lines: the clerk holds none of them.
      {"delete stock document lines", "/order/cy/del/child", kAdminOnly, none,
       text("{\"cmemo\": \"\",\"coperator\": \"admin\",\"csfcode\": \"RK20261201001\",\"cucode\": \"" +
            server_->FactoryCode() + "\",\"ids\": [987654321]}"),
       {},
       {},
       true},  // an id that is no line of the document refuses the request (100409)
      // 库存调拨 (163) opens or makes its transfer, saves or confirms it and cancels it; a confirmed
      // transfer is not cancelled and a line of no pieces is refused (100409).
      {"open or make a transfer", "/order/proinvtrans/get/code", kFeature, none, none, {}, {}, false, "GET"},
      {"save a transfer", "/order/proinvtrans/save", kFeature, none,
       text("{\"info\": {\"cTransferCode\": \"DB-RT-NONE\", \"isCheck\": 0}, \"listRecords\": [{\"nJianshu\": 0}]}"),
       {}, {}, true},
      {"cancel a transfer", "/order/proinvtrans/cancel", kFeature, none,
       text("{\"cTransferCode\": \"DB20261215001\"}"), {}, {}, true},
      // The stock document pages (12, 13, 28, 68) and the batch stock pages (70, 71, 73, 74) submit
      // their documents, the batch pages verify them; 批量发货 (73) and
      // 发货录入 (28) stock out automatically.
      {"submit a batch stock document", "/order/cy/submit", kFeature, none,
       text("{\"sfMgnRecordDTO\":{\"cCode\":\"RK-RT-NONE\"},  \"sfMgnRecordsDTOList\":[{\"nJianshu\":1}]}"), {}, {},
       true},
      {"verify a batch stock document", "/order/cy/verify", kFeature, text("cSFCode=RK-RT-NONE"), none, {}, {}, true},
      {"stock out automatically", "/order/cy/auto/ck", kFeature,
       text("cKuanhao=KS-RT&cCangku=" + UrlEscape("本厂仓库") + "&nJianshu=1&cChima=S"), none, {}, {}, true},
      // 领用/退回登记 (17) and the batch pages (65, 66) record yarn.
      {"record yarn returned", "/basic/yarn/add/recipient/list", kFeature, none,
       text("[{\"cType\":\"退回\",\"cWeaveOrder\":\"JG20260001\",\"cPersonID\":\"zhangsan\",\"cColorName\":"
            "\"C01\",\"cColorCylinder\":\"G1\",\"fWeight\":0.5}]")},
      // The yarn pages: 出入库登记 (16), 领用/退回登记 (17), the records (108, 110), 纱线销售 (109),
      // 纱线库存查询 (19) and 纱线色号管理 (18); the ledger may refuse (unknown ids, no stock).
      {"stock yarn in", "/basic/yarn/add/inout", kFeature, none,
       text(R"({"cType":"入库","cColorName":"C01","cColorCylinder":"G1","fWeight":0.5})"), {}, {}, true},
      // 物料准备 (3) books the actual purchase as stock-ins.
      {"book a purchase as stock-ins", "/basic/yarn/add/inout/list", kFeature, none,
       text(R"([{"cType":"入库","cColorName":"C01","cColorCylinder":"G1","fWeight":0.5}])"), {}, {}, true},
      // 原料出入库's 修改 (112), 纱线销售's (116): the clerk holds neither.
      {"change a stock-in", "/basic/yarn/modify/inout", kAdminOnly, none,
       text(R"({"ID":987654321,"cType":"入库","cColorName":"C01","fWeight":1})"), {}, {}, true},
      // Deleting stock-ins and stock-outs needs 111 or 113, which the clerk does not hold.
      {"delete stock-ins", "/basic/yarn/delete/records", kAdminOnly, none,
       text(R"({"cMaker":"admin","cUCode":"DEMO01","ids":[987654321]})"), {}, {}, true},
      // Re-pricing them needs 114 (sales 118), which the clerk does not hold either.
      {"re-price stock-ins", "/basic/yarn/modify/unitprice", kAdminOnly, text("fPrice=1.00"), text("[987654321]"), {},
       {}, true},
      {"issue yarn", "/basic/yarn/add/recipient", kFeature, none,
       text(R"({"cType":"退回","cColorName":"C01","cColorCylinder":"G1","fWeight":0.5,"cPersonID":"zhangsan"})"), {},
       {}, true},
      {"change an issue", "/basic/yarn/modify/recipient", kFeature, none,
       text(R"({"ID":987654321,"cType":"领用","cColorName":"C01","fWeight":1})"), {}, {}, true},
      {"delete issues", "/basic/yarn/delete/recipient/records", kAdminOnly, none,
       text(R"({"cMaker":"admin","cUCode":"DEMO01","ids":[987654321]})"), {}, {}, true},
      // The stock list's 修改缸号 (124).
      {"rename a dye lot", "/basic/yarn/update/stock/cylinder", kAdminOnly, text("id=987654321&sCylinder=GX"), none, {},
       {}, true},
      {"add a colour number", "/basic/color/add/color", kFeature, none, text(R"({"cColorName":"RT-COLOUR"})"), {}, {},
       true},
      {"change a colour number", "/basic/color/update/color", kFeature, none,
       text(R"({"ID":987654321,"cColorName":"RT-COLOUR"})"), {}, {}, true},
      {"a colour's unit price", "/basic/color/update/price", kFeature, text("cColorName=C01&fUnitPrice=85"), none, {},
       {}, true},
      // Deleting colour numbers (121) and stock rows (123) are the administrator's unless a role holds them.
      {"delete colour numbers", "/basic/color/delete/color", kAdminOnly, none,
       text(R"([{"cColorName":"RT-NONE","cucode":"DEMO01"}])"), {}, {}, true},
      {"delete stock rows", "/basic/yarn/del/stock", kAdminOnly, none, text("[987654321]"), {}, {}, true},
      // Finance reads: the 财务管理 features; the 生产文员 role holds none of them.
      {"read a counterpart's income", "/order/financial/income/detail/2", kAdminOnly,
       text("nType=0&cCusCode=KH001&nCusType=0"), none, {}, {}, false, "GET"},
      {"read the income statistics", "/order/financial/income/statistics/grid", kAdminOnly,
       text("dateStart=2026-10-01&dateEnd=2026-11-30&nType=0"), none, {}, {}, false, "GET"},
      {"read the income chart", "/order/financial/income/statistics/chart", kAdminOnly, text("nType=0&nFeeType=1"),
       none, {}, {}, false, "GET"},
      {"read the payees", "/order/financial/income/payout/user/list", kAdminOnly, none, none, {}, {}, false, "GET"},
      // 收入支出明细查询 (26, and the account and reconciliation pages' jumps), 工人产量 (25), 工资明细 (24, 25).
      {"count the income search", "/order/financial/income/detail/count", kAdminOnly, none,
       text(R"({"cucode":"DEMO01","startDate":"","endDate":""})")},
      {"read the income search", "/order/financial/income/detail", kAdminOnly, none,
       text(R"({"cucode":"DEMO01","startDate":"","endDate":"","npage":1,"nsize":5})")},
      {"read the worker output", "/order/report/worker/output", kAdminOnly, none, none, {}, {}, false, "GET"},
      {"count the salary details", "/order/report/employee/salary/details/count", kAdminOnly, none, none, {}, {},
       false, "GET"},
      {"read the salary details", "/order/report/employee/salary/details/records", kAdminOnly, none, none, {}, {},
       false, "GET"},
      // The home page's income tile (157); the 生产文员 role does not hold it.
      {"read the home page's income", "/order/report/homepage/income/statistics", kAdminOnly,
       text("nTimeType=4&nShowType=1"), none, {}, {}, false, "GET"},
      // The home page's order-list (160), order-output (158), worker-output (161) and yarn-loss (162)
      // tiles; the 生产文员 role holds none of them.
      {"read the home page's near-due orders", "/order/report/homepage/close/expire/order", kAdminOnly, none, none,
       {}, {}, false, "GET"},
      {"read the home page's new orders", "/order/report/homepage/new/create/order", kAdminOnly, none, none, {}, {},
       false, "GET"},
      {"read the home page's unscheduled orders", "/order/report/homepage/unscheduled/order", kAdminOnly, none, none,
       {}, {}, false, "GET"},
      {"read the home page's order output", "/order/report/homepage/order/statistics", kAdminOnly,
       text("nTimeType=5"), none, {}, {}, false, "GET"},
      // The process statistics: the home tile (159) or the production progress page (61, the clerk's).
      {"read the process statistics", "/order/report/homepage/process/statistics", kFeature,
       text("sDateStart=&sDateEnd="), none, {}, {}, false, "GET"},
      // The production progress page (61, the clerk's).
      {"read the production progress chart", "/order/report/production/progress/chart", kFeature,
       text("cWeaveOrders="), none, {}, {}, false, "GET"},
      {"count the production progress rows", "/order/report/production/progress/grid/count", kFeature,
       text("cWeaveOrders=&nProcessID=0"), none, {}, {}, false, "GET"},
      {"read the production progress rows", "/order/report/production/progress/grid", kFeature,
       text("cWeaveOrders=&nProcessID=0&nPage=1&nSize=50"), none, {}, {}, false, "GET"},
      // The test routes that count the same rows from every order's cells and links.
      {"count the scanned production progress rows", "/order/test/production/progress/grid/scanned/count", kFeature,
       text("cWeaveOrders=&nProcessID=0"), none, {}, {}, false, "GET"},
      {"read the scanned production progress rows", "/order/test/production/progress/grid/scanned", kFeature,
       text("cWeaveOrders=&nProcessID=0&nPage=1&nSize=50"), none, {}, {}, false, "GET"},
      {"read the home page's worker output", "/order/report/homepage/worker/output/statistics", kAdminOnly,
       text("nProcessID=0&sDateStart=2024-01-01&sDateEnd=2024-12-31"), none, {}, {}, false, "GET"},
      {"read the workers' average yarn loss", "/order/report/homepage/worker/average/lossrate", kAdminOnly,
       text("nTimeType=2"), none, {}, {}, false, "GET"},
      {"read the orders' yarn loss", "/order/report/homepage/order/lossrate", kAdminOnly, text("nTimeType=2"), none,
       {}, {}, false, "GET"},
      {"read the workers' immediate yarn loss", "/order/report/homepage/worker/immediate/lossrate", kAdminOnly, none,
       none, {}, {}, false, "GET"},
      {"read a piece-rate statement", "/order/financial/settle/get/gj/jsd", kAdminOnly,
       text("cUserId=zhangsan&nSortType=1"), none, {}, {}, false, "GET"},
      {"read a statement's last date", "/order/financial/settle/get/last/date", kAdminOnly,
       text("cType=%E5%B7%A5%E4%BB%B7%E7%BB%93%E7%AE%97%E5%8D%95&cCusCode=zhangsan"), none, {}, {}, false, "GET"},
      {"read an issuer's shipped lines", "/order/financial/settle/get/fh/jsd", kAdminOnly, text("cCusCode=C1"), none, {},
       {}, false, "GET"},
      {"save an issuer's shipping statement", "/order/financial/settle/save/jsd/fh", kAdminOnly, none,
       text(R"({"settle":{"cType":"其它"},"itemList":[]})"), {}, {}, true},
      // 结算记录 (59): the saved statements, their lines and items, the reprint and the deletion.
      {"list saved statements", "/order/financial/settle/list/2", kAdminOnly,
       text("cType=%E5%B7%A5%E4%BB%B7%E7%BB%93%E7%AE%97%E5%8D%95"), none, {}, {}, false, "GET"},
      {"list a customer's statements", "/order/financial/settle/list", kAdminOnly,
       text("cType=%E5%8F%91%E8%B4%A7%E7%BB%93%E7%AE%97%E5%8D%95&cCusCode=C1"), none, {}, {}, false, "GET"},
      {"read saved statements' lines", "/order/financial/settle/list/3-2", kAdminOnly, none, text("[]")},
      {"read saved statements' items", "/order/financial/settle/list/4-2", kAdminOnly, none, text("[]")},
      {"read saved statements' reprint lines", "/order/financial/settle/list/5", kAdminOnly, text("IDs=1"), none, {},
       {}, false, "GET"},
      {"delete a saved statement", "/order/financial/settle/del/jsd", kAdminOnly, text("cMaker=admin&ID=999999"), none,
       {}, {}, true},
      // Partners: 供应商管理 (81) and 原料客户管理 (107) are 系统设置's; the colour editor (18), the stock
      // pages (16, 76) and the yarn sale (109) add partners too.
      {"add a supplier", "/basic/supplier/add", kFeature, none, text(R"({"cSupplierName":"RT-供应商","cType":"纱线厂家"})"),
       {}, {}, true},
      {"change a supplier", "/basic/supplier/update", kAdminOnly, none,
       text(R"({"ID":987654321,"cSupplierCode":"RT"})"), {}, {}, true},
      {"void suppliers", "/basic/supplier/invalid", kAdminOnly, none,
       text(R"([{"ID":987654321,"cUCode":"DEMO01","bInvalid":1}])"), {}, {}, true},
      {"add a yarn customer", "/basic/material/cus/add", kFeature, none,
       text(R"({"cMaterialCusName":"RT-客户","cType":"原料客户"})"), {}, {}, true},
      {"change a yarn customer", "/basic/material/cus/update", kAdminOnly, none,
       text(R"({"ID":987654321,"cMaterialCusCode":"RT"})"), {}, {}, true},
      {"void yarn customers", "/basic/material/cus/invalid", kAdminOnly, none,
       text(R"([{"ID":987654321,"cUCode":"DEMO01","bInvalid":1}])"), {}, {}, true},
      // Accessories: 辅料维护 (76), 辅料出入库 (77), 辅料库存查询 (78).
      {"add an accessory", "/basic/material/add", kFeature, none, text(R"({"cFuliaoNo":"RT-FL"})"), {}, {}, true},
      {"change an accessory", "/basic/material/update", kFeature, none,
       text(R"({"ID":987654321,"cFuliaoNo":"RT-NONE"})"), {}, {}, true},
      {"delete an accessory", "/basic/material/delete", kFeature, text("cFuliaoNo=RT-NONE&ID=987654321"), none, {}, {},
       true},
      {"copy an accessory into its movements", "/basic/material/synchronization/records", kFeature,
       text("cFuliaoNo=RT-NONE"), none, {}, {}, true},
      {"stock an accessory in", "/basic/material/add/record", kFeature, none,
       text(R"({"cFuliaoNo":"RT-NONE","nType":0,"nNumber":1})"), {}, {}, true},
      {"delete accessory movements", "/basic/material/delete/record", kFeature, none,
       text(R"({"cmaker":"admin","cucode":"DEMO01","ids":[987654321]})"), {}, {}, true},
      {"re-price accessory movements", "/basic/material/modify/unitprice", kFeature, text("fPrice=1.00"),
       text("[987654321]"), {}, {}, true},
      // The partners' statements: 原料客户对账管理 (154), 供应商对账管理 (82); the yarn sale pages (109,
      // 110) read a customer's receivable, the stock records (108) a supplier's statement.
      {"read a customer's receivable", "/order/financial/get/material/cus/receivables", kFeature,
       text("cCusCode=YK001"), none, {}, {}, false, "GET"},
      {"count the customer statements", "/order/financial/get/material/cus/statements/count", kAdminOnly, none, none,
       {}, {}, false, "GET"},
      {"read the customer statements", "/order/financial/get/material/cus/statements", kAdminOnly, none, none, {}, {},
       false, "GET"},
      {"read a supplier's statement", "/order/financial/get/supplier/statements", kFeature, text("cSupplierCode=GY002"),
       none, {}, {}, false, "GET"},
      // The reconciliations: 客户对账管理 (67) with its style detail, 供应商对账管理 (82).
      {"count the customer reconciliation", "/order/report/client/reconciliation/count", kAdminOnly, none, none, {}, {},
       false, "GET"},
      {"read the customer reconciliation", "/order/report/client/reconciliation/records", kAdminOnly, none, none, {},
       {}, false, "GET"},
      {"count a customer's style lines", "/order/report/client/style/ordering/details/count", kAdminOnly,
       text("cCusCode=KH001"), none, {}, {}, false, "GET"},
      {"read a customer's style lines", "/order/report/client/style/ordering/details", kAdminOnly,
       text("cCusCode=KH001"), none, {}, {}, false, "GET"},
      {"count the supplier reconciliation", "/order/report/supplier/reconciliation/count", kAdminOnly, none, none, {},
       {}, false, "GET"},
      {"read the supplier reconciliation", "/order/report/supplier/reconciliation/records", kAdminOnly, none, none, {},
       {}, false, "GET"},
      {"declare a style's pieces", "/order/mgn/modify/TaxationForm", kFeature, none,
       text(R"({"ckuanhao": "RT-0001","cmainClrName": "C01","cchiMa": "S","ntaxationFormNums": 3})")},
      {"count the schedule rows by style", "/order/report/production/schedule/details/count", kFeature, none,
       text(R"({"sDateBegin": "2025-01-01"})"), {}, {}, false, "GET"},
      {"read the schedule rows by style", "/order/report/production/schedule/details", kFeature, none,
       text(R"({"nPage": 1,"nSize": 5})"), {}, {}, false, "GET"},
      {"count the schedule rows by worker", "/order/report/production/schedule/details2/count", kFeature, none,
       text(R"({"sDateBegin": "2025-01-01"})"), {}, {}, false, "GET"},
      {"read the schedule rows by worker", "/order/report/production/schedule/details2", kFeature, none,
       text(R"({"nPage": 1,"nSize": 5})"), {}, {}, false, "GET"},
      // The test routes that read the same rows from every order and cell, for the kept sums' tests.
      {"count the scanned schedule rows by style", "/order/test/schedule/details/scanned/count", kFeature, none,
       text(R"({"sDateBegin": "2025-01-01"})"), {}, {}, false, "GET"},
      {"read the scanned schedule rows by style", "/order/test/schedule/details/scanned", kFeature, none,
       text(R"({"nPage": 1,"nSize": 5})"), {}, {}, false, "GET"},
      {"count the scanned schedule rows by worker", "/order/test/schedule/details2/scanned/count", kFeature, none,
       text(R"({"sDateBegin": "2025-01-01"})"), {}, {}, false, "GET"},
      {"read the scanned schedule rows by worker", "/order/test/schedule/details2/scanned", kFeature, none,
       text(R"({"nPage": 1,"nSize": 5})"), {}, {}, false, "GET"},
      {"count the operation log", "/meslog/get/logs/count/v1", kAdminOnly, none, text(R"({"sDateBegin": "2025-01-01"})"),
       {}, {}, false, "GET"},
      {"read the operation log", "/meslog/get/logs/v1", kAdminOnly, none, text(R"({"npage": 1,"nsize": 5})"), {}, {},
       false, "GET"},
      // 库存盘点 (231): saving, ending and cancelling a taking that is none is the rule's no; the
      // start comes last, since the administrator's opens a taking.
      {"save a stock taking's lines", "/order/cy/inv/save/list", kAdminOnly, text("id=987654321"), text("[]"), {}, {},
       true},
      {"end a stock taking", "/order/cy/inv/end/check", kAdminOnly, text("Id=987654321"), none, {}, {}, true},
      {"cancel a stock taking", "/order/cy/inv/cancel/check", kAdminOnly, text("Id=987654321"), none, {}, {}, true},
      {"start a stock taking", "/order/cy/inv/start/check", kAdminOnly, none, none, {}, {}, true},
  };
  std::set<std::string> covered;
  for (const auto& c : cases) {
    covered.insert(c.path);
    // The administrator last: its writes change the state.
    for (int r : {kStaff, kAuditor, kRecorder, kClerk, kAdmin}) {
      SCOPED_TRACE(std::string(c.name) + " as " + kRoleNames[r]);
      std::string before = Snapshot(c.probeLogin, c.probePassword);
      HttpReply reply = users_[r].Call(c.method, c.path, c.query(r), c.body(r));
      if (c.allowed & (1u << r)) {
        if (c.ruleMaySay)
          EXPECT_TRUE(reply.Ok() || reply.Code() == "100409") << reply.body;
        else
          EXPECT_TRUE(reply.Ok()) << reply.body;
        continue;
      }
      EXPECT_EQ(reply.status, 200);
      EXPECT_EQ(reply.Code(), c.refusedByRule ? "100409" : "100403") << reply.body;
      if (!c.refusedByRule) {
        EXPECT_NE(reply.Text("mesg").find("权限"), std::string::npos) << reply.body;
      }
      EXPECT_EQ(Snapshot(c.probeLogin, c.probePassword), before);
    }
  }
  // Every route that declares a right joins this table.
  auto table = loomserve::RouteTable::Parse(loomserve::EmbeddedRouteFiles(), true);
  for (const auto& route : table.Routes()) {
    if (route.rightDeclared && route.right.kind != loomserve::RightKind::Login) {
      EXPECT_TRUE(covered.count(route.path)) << route.path << " has no row in the rights table";
    }
  }
}

// Reading the settings with a scene's id applies the scene: only an administrator may.
TEST_F(RightsTest, OnlyAnAdministratorAppliesASceneThroughTheSettingsList) {
  HttpReply added = users_[kAdmin].Call("POST", "/basic/navigation/insert/scene", "",
                                        R"({"cName":"权限应用场景","bUseSimple":false})");
  ASSERT_TRUE(added.Ok()) << added.body;
  const std::string id = std::to_string(added.Data()["ID"].GetInt64());
  for (int r : {kClerk, kStaff, kRecorder, kAuditor}) {
    SCOPED_TRACE(kRoleNames[r]);
    HttpReply reply = users_[r].Call("GET", "/basic/global/config/get/list", "cUCode=DEMO01&id=" + id);
    EXPECT_EQ(reply.Code(), "100403") << reply.body;
    // Without a scene's id the list stays open to them.
    EXPECT_TRUE(users_[r].Call("GET", "/basic/global/config/get/list", "Name=").Ok());
  }
  EXPECT_TRUE(users_[kAdmin].Call("GET", "/basic/global/config/get/list", "cUCode=DEMO01&id=" + id).Ok());
  EXPECT_TRUE(users_[kAdmin].Call("POST", "/basic/navigation/delete/scene/id", id).Ok());
}

TEST_F(RightsTest, ReadsStayOpenToEveryLoggedInUser) {
  struct Read {
    const char* method;
    std::string path, query, body;
  } reads[] = {
      {"GET", "/basic/user/list", "", ""},
      {"GET", "/basic/user/info", "cUserID=admin", ""},
      {"POST", "/basic/user/list/view", "nIncludeManager=-1", ""},
      {"GET", "/order/login/list/user/perm", "cUserId=clerk", ""},
      {"GET", "/order/login/check/user/perm", "cUserId=clerk&nFeatureId=2", ""},
      {"GET", "/basic/navigation/menu/list/nav", "", ""},
      {"GET", "/basic/menu/treeAll", "", ""},
      {"POST", "/order/login/heart", "", ""},
      {"GET", "/basic/test/item/list", "", ""},
      {"GET", "/basic/test/item/count", "", ""},
      {"GET", "/basic/treeclass/get/treecate/list", "", ""},
      {"GET", "/basic/treeclass/get/treecateset/list", "", ""},
      {"GET", "/basic/fadanfang/get/list", "", ""},
      {"GET", "/basic/factory/info", "", ""},
      {"GET", "/basic/global/config/get/list", "Name=", ""},
      {"GET", "/basic/size/list/part/all", "", ""},
      {"GET", "/basic/size/list/scheme/info", "", ""},
      {"GET", "/basic/process/list", "bDeleted=0", ""},
      {"GET", "/basic/supplier/get/list", "", ""},
      {"GET", "/basic/role/list", "", ""},
      {"GET", "/basic/menu/get/role/menu", "roleId=1", ""},
      {"GET", "/basic/navigation/menu/list/scene", "", ""},
      {"GET", "/basic/navigation/count/scene", "cName=x", ""},
      {"GET", "/basic/style/get/listPage", "nSort=0", ""},
      {"GET", "/basic/style/get/count", "cStyleNo=", ""},
      {"GET", "/basic/style/get/details", "cStyleNo=KS-2024-001", ""},
      {"GET", "/order/file/get/style/file/list", "nStyleId=1&nFileType=59", ""},
      {"POST", "/order/file/get/repx/file/list", "bPublic=1&nFileType=98", ""},
      {"GET", "/order/file/get/colors/main/pic", "Ids=1", ""},
      {"GET", "/basic/grid/field/get/list", "TableName=StyleMgn", ""},
      {"GET", "/basic/grid/field/get/same/fieldname", "cTableName1=StyleMgn&cTableName2=WeavingOrderRd", ""},
      {"GET", "/order/trans/get/list/2", "cCode=JG20260001", ""},
      {"GET", "/order/trans/send/out/pieces2", "cCode=JG20260001&nSeZu=0&cSize=L&cProcessName=%E5%A5%97%E5%8F%A3", ""},
      {"POST", "/order/trans/get/list", "", "{\"exactMatchMap\": {\"cWeaveOrder\": \"JG20260001\"}}"},
      {"POST", "/order/product/list/by/barcode", "nPage=1&nSize=5", "{\"exactMatchMap\": {},\"nFlag1\": 0}"},
      {"POST", "/basic/user/list/process/bind", "nProcessID=1", "{\"fuzzymatchMap\": {\"cUserID\": \"zh\"}}"},
      {"GET", "/basic/user/user/bind/2", "cUserID=zhangsan", ""},
      {"GET", "/order/rework/get/user/work/nums", "cWeaveOrder=JG20260001&cUserID=zhangsan", ""},
      {"GET", "/order/report/all/person/loss/rate/statistics", "", ""},
      {"GET", "/order/report/loss/rate/info/by/persons", "cPersonNames=zhangsan&nPage=1&nSize=5", ""},
      {"GET", "/order/report/material/preparation", "cWeaveOrder=JG20260001&nType=0", ""},
  };
  for (const auto& read : reads)
    for (int r = 0; r < kRoles; ++r) {
      SCOPED_TRACE(read.path + " as " + kRoleNames[r]);
      HttpReply reply = users_[r].Call(read.method, read.path, read.query, read.body);
      EXPECT_TRUE(reply.Ok()) << reply.body;
    }
}

}  // namespace

namespace {

// The rights under which the client offers the action that calls a route: "admin", "feature N",
// "bit N" (nOperatorPower), "member" (any page) or "login", as its pages, drawer and menus check
// them before they offer it; where given, the client source that checks them (below
// $LOOMDESK_SOURCE_DIR) and the text of the check in it.
struct ClientCheck {
  const char* file;
  const char* text;
};
struct Offered {
  const char* path;
  std::vector<std::string> rights;
  std::vector<ClientCheck> checks = {};
};

std::string SourceText(const std::string& relative) {
  const char* root = std::getenv("LOOMDESK_SOURCE_DIR");
  std::ifstream in(std::filesystem::path(root != nullptr ? root : ".") / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Alternatives(const loomserve::Right& right) {
  using loomserve::RightKind;
  switch (right.kind) {
    case RightKind::Login:
      return {"login"};
    case RightKind::Administrator:
      return {"admin"};
    case RightKind::Feature:
      return {"feature " + std::to_string(right.feature)};
    case RightKind::OperatorBit:
      return {"bit " + std::to_string(right.feature)};
    case RightKind::Duty:
      return {"duty " + right.duty};
    case RightKind::Member:
      return {"member"};
    case RightKind::AnyOf: {
      std::vector<std::string> out;
      for (const auto& one : right.anyOf) out.push_back(Alternatives(one).front());
      return out;
    }
  }
  return {};
}

}  // namespace

// Every route a client page calls after checking a right needs that right (or another right
// under which the client offers the same action): the service is never looser than the client.
TEST(RightsContractTest, NoRouteIsLooserThanTheClientPageThatOffersIt) {
  const std::vector<std::string> orderPage = {"feature 2"}, searchPage = {"feature 1"}, tickets = {"feature 4"},
                                 processes = {"feature 6"};
  const Offered offered[] = {
      // 新建加工单 (2): the save, its files, its process rates and, on a new last process, the automatic stock-ins.
      {"/order/mgn/add", orderPage},
      {"/order/mgn/update", orderPage},
      {"/order/file/del/file/order", orderPage},
      {"/order/trans/change/price2", orderPage},
      {"/order/cy/delete/auto/rk/weave", {"feature 2", "feature 12", "feature 13"}},
      // The stock document pages and the batch stock pages.
      {"/order/cy/get/main/info",
       {"feature 12", "feature 13", "feature 28", "feature 68", "feature 70", "feature 71", "feature 73",
        "feature 74"}},
      {"/order/cy/get/code",
       {"feature 12", "feature 13", "feature 28", "feature 68", "feature 70", "feature 71", "feature 73",
        "feature 74"}},
      // Deleting lines: the pages open their own document under these; the handler asks the kind's
      // delete right (132, 133, 137, 138; the batch pages' 101, 103) for any other document.
      {"/order/cy/del/child",
       {"feature 12", "feature 13", "feature 28", "feature 68", "feature 70", "feature 71", "feature 73", "feature 74"},
       {{"Loomdesk/Dialog/DrawerDialog/SFMgn/DlgSFMgnDocument.cpp",
         "HasPermission(SFMgnKindOf(m_nKind).deletePermission)"},
        {"Loomdesk/Dialog/DrawerDialog/MultiFoStock/DlgTabMultiForStock.cpp",
         "HasPermission(m_nKind <= 1 ? 101 : 103)"}}},
      // The document search pages (79, 80, 30, 69), their 删除 (139) and the document pages' (132, 133, 137, 138).
      {"/order/cy/get/main/count", {"feature 79", "feature 80", "feature 30", "feature 69"}},
      {"/order/cy/get/main", {"feature 79", "feature 80", "feature 30", "feature 69"}},
      {"/order/cy/get/child/count", {"feature 79", "feature 80", "feature 30", "feature 69"}},
      {"/order/cy/del/main", {"feature 132", "feature 133", "feature 137", "feature 138", "feature 139"}},
      {"/order/cy/submit",
       {"feature 12", "feature 13", "feature 28", "feature 68", "feature 70", "feature 71", "feature 73",
        "feature 74"}},
      {"/order/cy/verify", {"feature 70", "feature 71", "feature 73", "feature 74"}},
      {"/order/cy/auto/ck", {"feature 28", "feature 73"}},
      // The order page's 保存款式信息 and picture replacement, and 款式管理 (64).
      {"/basic/style/update", {"feature 64", "feature 2"}},
      {"/order/file/del/file/style", {"feature 64", "feature 2"}},
      {"/basic/style/add", {"feature 64"}},
      {"/basic/style/delete", {"feature 64"}},
      // The order page's issuer pop-up options and 发单方管理 (33).
      {"/basic/fadanfang/add", {"feature 33"}},
      // 发单方管理's 修改 (143) and 作废 (142).
      {"/basic/fadanfang/update",
       {"feature 143"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabFaDanFangMgn.cpp", ".editRight = 143,"}}},
      {"/basic/fadanfang/invalid",
       {"feature 142"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabFaDanFangMgn.cpp", ".voidRight = 142,"}}},
      // The order page's process buttons and 工序管理 (6).
      {"/basic/process/insert", processes},
      {"/basic/process/update", {"feature 127"}},
      {"/basic/process/update/state", processes},
      {"/basic/process/set/process/sort", processes},
      // 加工单查询 (1): its menu's audit (bit 1), void (97), finish (98) and the other states.
      {"/order/mgn/check", {"bit 1"}},
      {"/order/mgn/uncheck", {"bit 1"}},
      {"/order/mgn/invalid", {"feature 97"}},
      {"/order/mgn/uninvalid", {"feature 97"}},
      {"/order/mgn/finished", {"feature 98"}},
      {"/order/mgn/unfinished", {"feature 98"}},
      {"/order/mgn/urgent", searchPage},
      {"/order/mgn/unurgent", searchPage},
      {"/order/mgn/lock", searchPage},
      {"/order/mgn/unlock", searchPage},
      {"/order/mgn/update/order/printcount", searchPage},
      // 加工单查询's 进度详情 opens 生产进度明细, whose 修改报单数 stores the declared pieces.
      {"/order/mgn/modify/TaxationForm", searchPage},
      {"/order/report/production/schedule/details", searchPage},
      {"/order/report/production/schedule/details2", searchPage},
      // 操作日志 (230).
      {"/meslog/get/logs/v1", {"feature 230"}},
      // 牌仔管理 (4), its 删除 item (125).
      {"/order/barcode/generate", tickets},
      {"/order/barcode/update", tickets},
      {"/order/barcode/merge/barcode", tickets},
      {"/order/barcode/update/assign/by/id", tickets},
      {"/order/barcode/set/remark", tickets},
      {"/order/barcode/split", tickets},
      {"/order/barcode/add/bd/list", tickets},
      {"/order/barcode/delete/by/barcode", tickets},
      {"/order/product/add/bd/list", tickets},
      {"/order/product/delete/by/id", tickets},
      {"/order/barcode/delete/by/id", {"feature 125"}},
      // 次品/返工登记's 删除 item (131).
      {"/order/rework/del", {"feature 131"}},
      // 次品/返工登记 (11) registers and finishes.
      {"/order/rework/add", {"feature 11"}},
      {"/order/rework/finish", {"feature 11"}},
      // One feature a route for every page: 工序收发 (7) records, 收发明细 (8) corrects and deletes
      // (the pages' own 128, 129 and 130 only show their menu items).
      {"/order/trans/save/data", {"feature 7"}},
      {"/order/trans/del/data/for/duplicate/barcode", {"feature 7"}},
      // Deleting records: 工序收发's 删除 (128), 收发明细's (129); the batch pages (65, 66) take back
      // their own entries (the handler holds them to their own records).
      {"/order/trans/del/data/by/ids",
       {"feature 128", "feature 129", "feature 65", "feature 66"},
       {{"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiveSearch.cpp",
         "{ID_TRANS_DELETE, u\"删除\", 129}"},
        {"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiverNewRecords.cpp",
         "constexpr int kRecordPermission = 128;"}}},
      // 修改工价: 工序收发's (128), 收发明细's (130).
      {"/order/trans/change/price",
       {"feature 128", "feature 130"},
       {{"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiveSearch.cpp",
         "{ID_TRANS_CHANGE_PRICE, u\"修改工价\", 130}"},
        {"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiverNewRecords.cpp",
         "if (!PageHost().m_currentUser.HasPermission(kRecordPermission)) return;"}}},
      // 修改员工: 工序收发's record menu (128), 收发明细's (130).
      {"/order/trans/change/userid",
       {"feature 128", "feature 130"},
       {{"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiveSearch.cpp",
         "{ID_TRANS_CHANGE_STAFF, u\"修改员工\", 130}"},
        {"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/PieceWork/DlgWeightReceiverNewRecords.cpp",
         "if (!PageHost().m_currentUser.HasPermission(kRecordPermission)) return;"}}},
      {"/order/trans/change/weight", {"feature 8"}},
      {"/order/trans/change/transmemo", {"feature 8"}},
      // 领用/退回登记 (17) and the batch pages' yarn.
      {"/basic/yarn/add/recipient/list", {"feature 17", "feature 65", "feature 66"}},
      // 出入库记录's 修改单价 (114) and the sale records' (118); the handler also checks each record's
      // type against them.
      {"/basic/yarn/modify/unitprice", {"feature 114", "feature 118"}},
      // 原料领用's 删除 (119) only.
      {"/basic/yarn/delete/recipient/records", {"feature 119"}},
      // 纱线色号管理 (18) and 辅料维护 (76) keep their pictures.
      {"/order/file/del/file/yarn", {"feature 18"}},
      {"/order/file/del/file/fuliao", {"feature 76"}},
      // 员工管理's 修改 (141) and 删除 (140); the bindings follow an update (141) or the pickers' 添加员工
      // (any login, the insert's own user: the rule staffBind), and 通知管理 (34).
      {"/basic/user/update", {"feature 141"}},
      {"/basic/user/delete", {"feature 140"}},
      {"/basic/user/insert/bind", {"login"}},
      // 原料出入库's 删除 (111), the record search's (113), the sale pages' (115, 117): the handler
      // checks them by the records' type.
      {"/basic/yarn/delete/records", {"member"}},
      {"/basic/notice/save", {"feature 34"}},
      // 财务管理: the income page (22, 23, 26), the statements (57, 58, 59) and the reconciliation (67).
      {"/order/financial/income/add", {"feature 22", "feature 23"}},
      {"/order/financial/income/del", {"feature 26"}},
      {"/order/financial/income/detail/2", {"feature 22", "feature 23", "feature 26", "feature 67"}},
      {"/order/financial/income/statistics/grid", {"feature 22", "feature 23", "feature 26"}},
      {"/order/financial/income/statistics/chart", {"feature 22", "feature 23", "feature 26"}},
      {"/order/financial/income/payout/user/list", {"feature 22", "feature 23", "feature 26"}},
      {"/order/financial/income/detail/count", {"feature 26", "feature 22", "feature 23", "feature 67", "feature 82"}},
      {"/order/financial/income/detail", {"feature 26", "feature 22", "feature 23", "feature 67", "feature 82"}},
      {"/order/report/worker/output", {"feature 25"}},
      {"/order/report/employee/salary/details/count", {"feature 24", "feature 25"}},
      {"/order/report/employee/salary/details/records", {"feature 24", "feature 25"}},
      {"/order/report/homepage/income/statistics", {"feature 157"}},
      {"/order/report/homepage/close/expire/order", {"feature 160"}},
      {"/order/report/homepage/new/create/order", {"feature 160"}},
      {"/order/report/homepage/unscheduled/order", {"feature 160"}},
      {"/order/report/homepage/order/statistics", {"feature 158"}},
      {"/order/report/homepage/worker/output/statistics", {"feature 161"}},
      {"/order/report/homepage/process/statistics", {"feature 159", "feature 61"}},
      {"/order/report/production/progress/chart", {"feature 61"}},
      {"/order/report/production/progress/grid/count", {"feature 61"}},
      {"/order/report/production/progress/grid", {"feature 61"}},
      {"/order/report/homepage/worker/average/lossrate", {"feature 162"}},
      {"/order/report/homepage/order/lossrate", {"feature 162"}},
      {"/order/report/homepage/worker/immediate/lossrate", {"feature 162"}},
      {"/order/financial/settle/get/gj/jsd", {"feature 57", "feature 59"}},
      {"/order/financial/settle/get/last/date", {"feature 57", "feature 58", "feature 59"}},
      {"/order/financial/settle/modify/gj/order", {"feature 134"}},
      {"/order/financial/settle/modify/gj/color2", {"feature 134"}},
      {"/order/financial/settle/modify/gj/trans", {"feature 134"}},
      {"/order/financial/settle/modify/unitprice", {"feature 135"}},
      // 工价结算单 (57) and its 生成结算单.
      {"/order/financial/settle/save/jsd/gj", {"feature 57"}},
      // 发货结算单 (58) and its 生成结算单.
      {"/order/financial/settle/get/fh/jsd", {"feature 58"}},
      {"/order/financial/settle/save/jsd/fh", {"feature 58"}},
      // 结算记录 (59).
      {"/order/financial/settle/list/2", {"feature 59"}},
      // and the 添加收入 / 添加支出 pop-up of 账目管理 (22, 23): a counterpart's statements.
      {"/order/financial/settle/list", {"feature 59", "feature 22", "feature 23"}},
      {"/order/financial/settle/list/3-2", {"feature 59"}},
      {"/order/financial/settle/list/4-2", {"feature 59"}},
      {"/order/financial/settle/list/5", {"feature 59"}},
      {"/order/financial/settle/del/jsd", {"feature 59"}},
      // The administrator's: sizes and dropping the field settings back to the defaults.
      {"/basic/size/insert/part", {"admin"}},
      {"/basic/size/u/part/sort", {"admin"}},
      {"/basic/size/reset/part", {"admin"}},
      {"/basic/size/save/scheme/datas", {"admin"}},
      {"/basic/size/reset/scheme/datas", {"admin"}},
      {"/basic/size/update/scheme/remark", {"admin"}},
      {"/basic/size/insert/scheme", {"admin"}},
      {"/basic/size/delete/scheme/s", {"admin"}},
      {"/basic/size/delete/scheme/datas", {"admin"}},
      {"/basic/grid/field/reset", {"admin"}},
      {"/basic/grid/field/reset/one", {"admin"}},
      // 全局配置 (page 200), which the client opens only for the duty 超级管理员.
      {"/basic/global/config/add", {"duty 超级管理员"}},
      {"/basic/global/config/update/list", {"duty 超级管理员"}},
      {"/basic/global/config/resettime", {"duty 超级管理员"}},
      // The shared setup every user with a page writes: dictionary entries, field settings and the
      // factory's own templates; reading the settings and the fields stays every login's.
      {"/basic/treeclass/add/child/node", {"member"}},
      {"/basic/treeclass/update/node/name", {"member"}},
      {"/basic/treeclass/delete/child/node", {"member"}},
      {"/basic/treeclass/move/node", {"member"}},
      {"/basic/treeclass/add/root/node", {"member"}},
      {"/basic/grid/field/update", {"member"}},
      {"/basic/grid/field/import/list", {"member"}},
      {"/order/file/del/file/repx", {"member"}},
      {"/order/file/set/repx/remark", {"member"}},
      {"/basic/global/config/get/list", {"login"}},
      {"/basic/grid/field/get/list", {"login"}},
      // Upload policies: the handler asks the right of the page that keeps the folder.
      {"/file/get/upload/url", {"login"}},
      // The pickers' 添加员工: the rule asks a page with a staff picker and grants nothing the user lacks.
      {"/basic/user/insert", {"login"}},
      // The administrator's: the dictionary's categories, the factory's profile, settings, scenes,
      // drawers, roles, others' passwords.
      {"/basic/treeclass/delete/root/node", {"admin"}},
      {"/basic/factory/update", {"admin"}},
      {"/basic/global/config/update", {"admin"}},
      {"/basic/navigation/menu/insert", {"admin"}},
      {"/basic/navigation/insert/scene", {"admin"}},
      {"/basic/navigation/delete/scene", {"admin"}},
      {"/basic/navigation/delete/scene/id", {"admin"}},
      {"/basic/navigation/insert/scene/navigation", {"admin"}},
      {"/basic/navigation/insert/scene/grid", {"admin"}},
      {"/basic/user/modify/passwd", {"admin"}},
      {"/basic/role/add", {"admin"}},
      {"/basic/role/update", {"admin"}},
      {"/basic/role/del", {"admin"}},
      {"/basic/menu/save/role/menu", {"admin"}},
      // 辅料维护 (76), 辅料出入库 (77), 辅料库存查询 (78).
      {"/basic/material/add", {"feature 76"}},
      {"/basic/material/update", {"feature 76"}},
      {"/basic/material/delete", {"feature 76"}},
      {"/basic/material/synchronization/records", {"feature 76"}},
      {"/basic/material/add/record", {"feature 77"}},
      {"/basic/material/delete/record", {"feature 77", "feature 78"}},
      {"/basic/material/modify/unitprice", {"feature 77", "feature 78"}},
      // 库存盘点 (231) and 库存调拨 (163).
      {"/order/cy/inv/start/check", {"feature 231"}},
      {"/order/cy/inv/save/list", {"feature 231"}},
      {"/order/cy/inv/end/check", {"feature 231"}},
      {"/order/cy/inv/cancel/check", {"feature 231"}},
      {"/order/proinvtrans/get/code", {"feature 163"}},
      {"/order/proinvtrans/save", {"feature 163"}},
      {"/order/proinvtrans/cancel", {"feature 163"}},
      // The yarn stock list's 修改缸号 (124) and 删除 (123).
      {"/basic/yarn/update/stock/cylinder",
       {"feature 124"},
       {{"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/YarnMgn/DlgYarnStockRecordSearch.cpp",
         "constexpr int kStockModifyLotRight = 124;"}}},
      {"/basic/yarn/del/stock", {"feature 123"}},
      // 原料出入库 (16), the records (108), 纱线销售 (109), 纱线库存查询 (19); 物料准备 (3, 45).
      {"/basic/yarn/add/inout", {"feature 16", "feature 108", "feature 109", "feature 19"}},
      {"/basic/yarn/add/inout/list", {"feature 3", "feature 45"}},
      // 修改 of 原料出入库 (112) and of 纱线销售 (116); the handler asks each record's own.
      {"/basic/yarn/modify/inout",
       {"feature 112", "feature 116"},
       {{"Loomdesk/Dialog/DrawerDialog/RuzuzuZori/YarnMgn/DlgYarnRKorCK.cpp",
         "if (!PageHost().m_currentUser.HasPermission(m_traits.modifyRight)) return;"}}},
      // 领用/退回登记 (17), 物料领用 (56) and the batch pages (65, 66).
      {"/basic/yarn/add/recipient", {"feature 17", "feature 56", "feature 65", "feature 66"}},
      {"/basic/yarn/modify/recipient", {"feature 17", "feature 56"}},
      // 纱线色号管理 (18) and the yarn pages that add colours (16, 109) or price them (3, 45).
      {"/basic/color/add/color", {"feature 18", "feature 16", "feature 109"}},
      {"/basic/color/update/color", {"feature 18", "feature 16", "feature 109"}},
      {"/basic/color/update/price", {"feature 18", "feature 16", "feature 109", "feature 45", "feature 3"}},
      {"/basic/color/delete/color", {"feature 121"}},
      // 操作日志 (230) and 加工单查询's 生产进度明细 (1).
      {"/meslog/get/logs/count/v1", {"feature 230"}},
      {"/order/report/production/schedule/details/count", searchPage},
      {"/order/report/production/schedule/details2/count", searchPage},
      // The partners' statements: 原料客户对账管理 (154), 供应商对账管理 (82), the yarn sale pages (109,
      // 110), the stock records (108) and 账目管理 (22, 23).
      {"/order/financial/get/material/cus/receivables", {"feature 154", "feature 109", "feature 110", "feature 22"}},
      {"/order/financial/get/material/cus/statements/count", {"feature 154"}},
      {"/order/financial/get/material/cus/statements", {"feature 154"}},
      {"/order/financial/get/supplier/statements", {"feature 82", "feature 22", "feature 23", "feature 108"}},
      // 供应商管理 (81), 原料客户管理 (107), and the pages that add partners on the way.
      {"/basic/supplier/add", {"feature 81", "feature 18", "feature 16", "feature 76", "feature 109"}},
      // 供应商管理's 修改 (145) and 作废 (144).
      {"/basic/supplier/update",
       {"feature 145"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabSupplierMgn.cpp", ".editRight = 145,"}}},
      {"/basic/supplier/invalid",
       {"feature 144"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabSupplierMgn.cpp", ".voidRight = 144,"}}},
      {"/basic/material/cus/add", {"feature 107", "feature 109"}},
      // 原料客户管理's 修改 (147) and 作废 (146).
      {"/basic/material/cus/update",
       {"feature 147"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabMaterialCusMgn.cpp", ".editRight = 147,"}}},
      {"/basic/material/cus/invalid",
       {"feature 146"},
       {{"Loomdesk/Dialog/DrawerDialog/FinancialMgn/DlgTabMaterialCusMgn.cpp", ".voidRight = 146,"}}},
      // 客户对账管理 (67) and 供应商对账管理 (82).
      {"/order/report/client/reconciliation/count", {"feature 67"}},
      {"/order/report/client/reconciliation/records", {"feature 67"}},
      {"/order/report/client/style/ordering/details/count", {"feature 67"}},
      {"/order/report/client/style/ordering/details", {"feature 67"}},
      {"/order/report/supplier/reconciliation/count", {"feature 82"}},
      {"/order/report/supplier/reconciliation/records", {"feature 82"}},
      // 牌仔管理 (4) counts its prints.
      {"/order/barcode/increase/print/time", tickets},
      {"/order/barcode/increase/production/print/time", tickets},
  };
  const auto table = loomserve::RouteTable::Parse(loomserve::EmbeddedRouteFiles(), false);
  // Every route that declares a right (every writing route does) has its row, so that a route
  // added later is compared with its page too.
  std::set<std::string> rows;
  for (const Offered& o : offered) rows.insert(o.path);
  for (const auto& route : table.Routes())
    if (route.rightDeclared) {
      EXPECT_TRUE(rows.count(route.path)) << route.path << " declares a right but names no client page's rights here";
    }
  for (const Offered& o : offered) {
    SCOPED_TRACE(o.path);
    std::map<std::string, std::string> params;
    const loomserve::Route* route = table.Match(o.path, params);
    ASSERT_NE(route, nullptr);
    // The client still checks the rights where the row says it does.
    for (const ClientCheck& check : o.checks) {
      const std::string source = SourceText(check.file);
      EXPECT_FALSE(source.empty()) << check.file << " is not there";
      EXPECT_NE(source.find(check.text), std::string::npos) << check.file << " no longer holds " << check.text;
    }
    for (const std::string& alternative : Alternatives(route->right)) {
      const bool offeredSo =
          alternative == "admin" || std::find(o.rights.begin(), o.rights.end(), alternative) != o.rights.end();
      EXPECT_TRUE(offeredSo) << "the service lets " << alternative << " through, the client offers it under "
                             << ::testing::PrintToString(o.rights);
    }
  }
}
