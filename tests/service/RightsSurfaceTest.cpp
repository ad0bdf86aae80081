// Rights across the surface that a login reaches: the operator bits and the staff insert, upload
// policies by the folder's page, the clerk's writes that her pages hide, the money of the
// reads every login makes, and the shared setup (dictionary entries, field settings).
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using loomserve::Base64Encode;
using loomserve::testing::LoomserveProcess;

namespace {

// Seeds roles and accounts, logs one client in for each Who before a test, and checks what the
// service grants or refuses each login. The Who values index kLogins, kPasswords, kNames and
// users_, and kWho is their length, so a new user needs an entry at the same place in each and an
// account in Seed(). Refusals are checked by their reply code and often by reading the stored
// state back as the administrator. The booker, bookchief and costly accounts stand outside Who,
// and a test that acts as one of them opens a client of its own.
enum Who { kAdmin, kClerk, kWorker, kFixer, kChief, kWho };
// The order must follow Who; a place left out would hold a null pointer.
constexpr const char* kLogins[kWho] = {"admin", "clerk", "worker", "fixer", "chief"};
// These must match the passwords Seed() gives the accounts, and the first one the administrator's
// password of the server.
constexpr const char* kPasswords[kWho] = {"Loom-Test-Pass1", "Clerk-Pass1", "Worker-Pass1", "Fixer-Pass1",
                                          "Chief-Pass1"};
// Used only in trace messages. The fixer's numbers repeat the menu ids that Seed() gives the role
// and do not set them.
constexpr const char* kNames[kWho] = {"administrator", "生产文员", "no feature", "修正员 (7, 16, 112, 124, 130)",
                                      "部门主管 with the audit bit"};

// Serves both to compare a value before and after a call and to send a listed record back as the
// body of an update.
std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return buffer.GetString();
}

// The texts are joined into the JSON unescaped, so they must hold no quotes or backslashes. The
// password travels as Base64, while a login takes it plain.
std::string Account(const std::string& id, const std::string& password, const std::string& scheme,
                    const std::string& duty, int operatorPower) {
  return "{\"cUserID\":\"" + id + "\",\"cUserName\":\"" + id + "\",\"cPassword\":\"" + Base64Encode(password) +
         "\",\"cUserDuty\":\"" + duty + "\",\"cPermissionScheme\":\"" + scheme +
         "\",\"iCanLogin\":1,\"isManager\":0,\"nOperatorPower\":" + std::to_string(operatorPower) + "}";
}

// The sum of the absolute values of every number under the member's name anywhere in the value.
double MemberSum(const rapidjson::Value& value, const std::string& member) {
  double sum = 0;
  if (value.IsArray()) {
    for (const auto& element : value.GetArray()) sum += MemberSum(element, member);
  } else if (value.IsObject()) {
    for (const auto& m : value.GetObject()) {
      // Absolute values keep a debt and a credit from cancelling to 0 and passing for hidden
      // money: {"a":-2,"b":[{"a":3}]} gives 5 for "a". Anything but a number under the name is
      // searched further, and a string there adds nothing.
      if (member == m.name.GetString() && m.value.IsNumber())
        sum += std::fabs(m.value.GetDouble());
      else
        sum += MemberSum(m.value, member);
    }
  }
  return sum;
}

class RightsSurfaceTest : public SharedServerTest<RightsSurfaceTest> {
 public:
  // Roles come before accounts, because an account names its role by text in cPermissionScheme and
  // the spelling must agree.
  static void Seed(LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", "{\"roleName\":\"修正员\"}").Ok());
    for (const auto& role : admin.Call("GET", "/basic/role/list").Data().GetArray()) {
      if (std::string(role["roleName"].GetString()) != "修正员") continue;
      // The menu call wants the role's id, so the role just added is found again by its name.
      const std::string body =
          "{\"roleId\":" + std::to_string(role["roleId"].GetInt64()) + ",\"menuIds\":[7,16,112,124,130]}";
      ASSERT_TRUE(admin.Call("POST", "/basic/menu/save/role/menu", "", body).Ok());
    }
    // 往来文员 opens the three partner pages; 往来主管 also holds their 修改 and 作废.
    for (const auto& [name, menus] : {std::pair<std::string, std::string>{"往来文员", "81,107,33"},
                                      {"往来主管", "81,107,33,142,143,144,145,146,147"}}) {
      ASSERT_TRUE(admin.Call("POST", "/basic/role/add", "", "{\"roleName\":\"" + name + "\"}").Ok());
      for (const auto& role : admin.Call("GET", "/basic/role/list").Data().GetArray()) {
        if (role["roleName"].GetString() != name) continue;
        // The menus are already a comma-separated list and become the array as they stand.
        const std::string body =
            "{\"roleId\":" + std::to_string(role["roleId"].GetInt64()) + ",\"menuIds\":[" + menus + "]}";
        ASSERT_TRUE(admin.Call("POST", "/basic/menu/save/role/menu", "", body).Ok());
      }
    }
    for (const std::string& account : {Account("clerk", "Clerk-Pass1", "生产文员", "文员", 0),
                                       Account("booker", "Booker-Pass1", "往来文员", "文员", 0),
                                       Account("bookchief", "Bookchief-Pass1", "往来主管", "文员", 0),
                                       Account("worker", "Worker-Pass1", "普通员工", "挡车工", 0),
                                       Account("fixer", "Fixer-Pass1", "修正员", "收发", 0),
                                       Account("chief", "Chief-Pass1", "部门主管", "部门主管", 1),
                                       Account("costly", "Costly-Pass1", "普通员工", "跟单", 2)}) {
      // The chief's account holds operator bit 1 and costly's holds bit 2; the others hold none,
      // which the tests of bits and of money build on.
      HttpReply reply = admin.Call("POST", "/basic/user/insert", "", account);
      ASSERT_TRUE(reply.Ok()) << reply.body;
    }
  }

 protected:
  void SetUp() override {
    // This override hides the base's SetUp(), so the base's own preparation runs only through this
    // call.
    SharedServerTest::SetUp();
    for (int w = 0; w < kWho; ++w) {
      HttpReply reply = users_[w].Login(kLogins[w], kPasswords[w], "DEMO01");
      // A fatal failure in SetUp() keeps the test body from running, so no test goes on with a
      // user who is not logged in.
      ASSERT_FALSE(users_[w].token.empty()) << kLogins[w] << ": " << reply.body;
    }
  }

  HttpsClient& As(Who who) { return users_[who]; }
  // Asked as the administrator, so the answer does not depend on the rights of the user under
  // test.
  bool Exists(const std::string& login) {
    return users_[kAdmin].Call("GET", "/basic/user/info", "cUserID=" + login).Data().IsObject();
  }
  rapidjson::Document Member(const std::string& login) {
    rapidjson::Document doc;
    // The reply is gone at the end of this statement, so the value is copied deeply into the
    // document's own allocator and the caller may keep it.
    doc.CopyFrom(users_[kAdmin].Call("GET", "/basic/user/info", "cUserID=" + login).Data(), doc.GetAllocator());
    return doc;
  }

  // One client for each Who, in that order, so the sessions stay apart. They are built from
  // *server_ together with the fixture, before SetUp() runs, so the server must exist by then.
  HttpsClient users_[kWho] = {HttpsClient(*server_), HttpsClient(*server_), HttpsClient(*server_),
                              HttpsClient(*server_), HttpsClient(*server_)};
};

// Nobody grants an operator bit they do not hold (1 audits orders, 2 sees costs), on insert or
// update; an account whose pages offer no staff picker inserts no one.
TEST_F(RightsSurfaceTest, AccountsGrantNoOperatorBitTheyLackAndOnlyStaffPickerPagesInsert) {
  // The last member is expected of the reply and of the lookup alike. Bits 3 from the chief are
  // refused whole, although she holds bit 1 of them.
  const struct {
    const char* name;
    Who who;
    std::string login;
    int bits;
    bool stored;
  } inserts[] = {
      {"no feature mints an auditor with the cost bit", kWorker, "mint1", 3, false},
      {"no feature inserts a plain member", kWorker, "mint2", 0, false},
      {"the clerk grants the audit bit", kClerk, "mint3", 1, false},
      {"the clerk grants the cost bit", kClerk, "mint4", 2, false},
      {"the clerk inserts a plain member", kClerk, "mint5", 0, true},
      {"the chief grants the audit bit she holds", kChief, "mint6", 1, true},
      {"the chief grants the cost bit she lacks", kChief, "mint7", 3, false},
      {"the administrator grants both", kAdmin, "mint8", 3, true},
  };
  for (const auto& c : inserts) {
    SCOPED_TRACE(c.name);
    // All the new accounts have the same role and duty, so only the caller and the bits can decide
    // the outcome.
    HttpReply reply =
        As(c.who).Call("POST", "/basic/user/insert", "", Account(c.login, "Mint-Pass1", "普通员工", "文员", c.bits));
    EXPECT_EQ(reply.Ok(), c.stored) << reply.body;
    if (!c.stored) {
      EXPECT_EQ(reply.Code(), "100409") << reply.body;
    }
    // A refusal must leave no account behind; each row has its own login, so an earlier insert
    // cannot answer for a later one.
    EXPECT_EQ(Exists(c.login), c.stored);
  }
  // Updates by the chief (员工管理's 修改, 141): the bits she holds or a member keeps as stored.
  const long long costly = Member("costly")["ID"].GetInt64();
  // The rows build on each other and must keep their order. The member starts with 2, keeps 2, is
  // refused 0, gets 3 by adding the chief's own bit 1, and stays at 3 when 7 is refused.
  const struct {
    const char* name;
    int bits;
    bool ok;
  } updates[] = {
      {"a change that keeps the member's cost bit", 2, true},
      {"taking the cost bit away", 0, false},
      {"adding the audit bit she holds", 3, true},
      {"adding a bit nobody holds", 7, false},
  };
  for (const auto& c : updates) {
    SCOPED_TRACE(c.name);
    // Read anew in each round, because an accepted update changes what the next refusal must leave
    // in place.
    const long long before = Member("costly")["nOperatorPower"].GetInt64();
    HttpReply reply = As(kChief).Call("POST", "/basic/user/update", "",
                                      "{\"ID\":" + std::to_string(costly) +
                                          ",\"cUserName\":\"改名\",\"nOperatorPower\":" + std::to_string(c.bits) + "}");
    EXPECT_EQ(reply.Ok(), c.ok) << reply.body;
    EXPECT_EQ(Member("costly")["nOperatorPower"].GetInt64(), c.ok ? c.bits : before);
  }
}

// A policy is signed only for a caller who holds the right of the page that keeps the folder, so
// a stored file is replaced only by such a caller.
TEST_F(RightsSurfaceTest, UploadPoliciesCarryTheRightOfTheFoldersPage) {
  // The worker appears in no row, so every folder must be refused to an account without features.
  const struct {
    std::string folder;
    std::vector<Who> granted;
  } cases[] = {
      {"DEMO01/发织单库/JG20260001/图片文件/", {kAdmin, kClerk}},
      {"DEMO01/order/1/", {kAdmin, kClerk}},
      {"DEMO01/款式库/KS-2024-001/图片文件/", {kAdmin, kClerk}},
      {"DEMO01/纱线管理/C01/图片文件/", {kAdmin, kClerk}},
      {"DEMO01/辅料库/FL00001/图片文件/", {kAdmin, kClerk}},
      {"DEMO01/Welcome/", {kAdmin}},
      {"DEMO01/print_template_lib/模板文件/订单/", {kAdmin, kClerk, kFixer, kChief}},
      {"DEMO01/Rpts/", {kAdmin, kClerk, kFixer, kChief}},
      {"DEMO01/其他/", {kAdmin}},
  };
  for (const auto& c : cases)
    for (int w = 0; w < kWho; ++w) {
      SCOPED_TRACE(c.folder + " as " + kNames[w]);
      HttpReply reply = As(static_cast<Who>(w))
                            .Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(c.folder));
      // Whoever is not listed is expected to be refused, so a grant that is too wide fails as well
      // as one that is too narrow.
      const bool granted = std::find(c.granted.begin(), c.granted.end(), w) != c.granted.end();
      // A granted reply has its policy at the top level of the JSON and not under the data member,
      // so the check looks there.
      EXPECT_EQ(reply.json.IsObject() && reply.json.HasMember("policy"), granted) << reply.body;
      if (!granted) {
        EXPECT_EQ(reply.Code(), "100403") << reply.body;
      }
    }
}

// The clerk's pages offer no delete of others' document lines, no change of yarn movements, no
// lot rename and no piece-rate change or record delete: the service refuses them too.
TEST_F(RightsSurfaceTest, TheClerkCannotDoWhatHerPagesHide) {
  const std::string factory = server_->FactoryCode();
  // Stock document lines: the administrator's open document and the clerk's own.
  const auto openDocument = [&](Who who) {
    // The code for a new document is fetched first, then one line is submitted under it. The
    // result pairs the code with the line's id, the two things deleteLine needs.
    HttpReply header = As(who).Call("GET", "/order/cy/get/main/info", "cType=RK&cCusCode=");
    EXPECT_TRUE(header.Ok()) << header.body;
    const std::string code = header.Data()["cCode"].GetString();
    HttpReply saved = As(who).Call(
        "POST", "/order/cy/submit", "",
        R"({"sfMgnRecordDTO":{"cCode":")" + code +
            R"(","cCangKu":"A仓"},"sfMgnRecordsDTOList":[{"cType":"RK","cCode":"JG20260001","nJianshu":2}]})");
    EXPECT_TRUE(saved.Ok()) << saved.body;
    return std::pair(code, std::to_string(saved.Data()[0].GetInt64()));
  };
  // The body names admin as the operator whoever sends it, so a service that believed the body
  // would be found out by the check of cDelOperator below.
  const auto deleteLine = [&](Who who, const std::pair<std::string, std::string>& line) {
    return As(who).Call("POST", "/order/cy/del/child", "",
                        R"({"cmemo":"删除记录","coperator":"admin","csfcode":")" + line.first + R"(","cucode":")" +
                            factory + R"(","ids":[)" + line.second + "]}");
  };
  const auto admins = openDocument(kAdmin), clerks = openDocument(kClerk);
  EXPECT_EQ(deleteLine(kClerk, admins).Code(), "100403");
  // The refused deletion must leave the line in the document, not merely answer with an error.
  EXPECT_EQ(As(kAdmin).Call("GET", "/order/cy/get/list/by/sfcode", "cSFCode=" + admins.first).Data()["child"].Size(),
            1u);
  // The clerk may delete a line of her own document, so the refusal above hangs on whose line it
  // is.
  HttpReply own = deleteLine(kClerk, clerks);
  EXPECT_TRUE(own.Ok()) << own.body;
  // The deletion is kept under the session's user, not the one the body names.
  HttpReply kept = As(kAdmin).Call("GET", "/basic/test/fg/lines/deleted", "cSFCode=" + clerks.first);
  ASSERT_EQ(kept.Data().Size(), 1u) << kept.body;
  // The clerk sent the deletion under the name admin, yet her login is what must be recorded.
  EXPECT_STREQ(kept.Data()[0]["cDelOperator"].GetString(), "clerk");
  EXPECT_TRUE(deleteLine(kAdmin, admins).Ok());

  // Yarn movements: 原料出入库's 修改 (112) for stock-ins, 纱线销售's (116) for sales.
  const auto yarn = [&](const char* type, double kg) {
    // The administrator makes each movement, so the later refusals concern changing it and not
    // creating it.
    HttpReply made =
        As(kAdmin).Call("POST", "/basic/yarn/add/inout", "",
                        std::string(R"({"cColorName":"C01","cColorCylinder":"RS1","cType":")") + type +
                            R"(","fWeight":)" + std::to_string(kg) + R"(,"fUnitPrice":85,"fPaidMoney":100})");
    EXPECT_TRUE(made.Ok()) << made.body;
    return made.Data()["ID"].GetInt64();
  };
  // The stock-in of 20 comes first, so the sale of 1 has stock of the same colour and lot to draw
  // on.
  const long long stockIn = yarn("入库", 20), sale = yarn("销售", 1);
  const auto modify = [&](Who who, long long id, const char* change) {
    return As(who).Call("POST", "/basic/yarn/modify/inout", "", "{\"ID\":" + std::to_string(id) + "," + change + "}");
  };
  // The clerk holds neither page's 修改, so both kinds of movement are closed to her.
  EXPECT_EQ(modify(kClerk, stockIn, R"("fWeight":120,"fUnitPrice":0.01)").Code(), "100403");
  EXPECT_EQ(modify(kClerk, sale, R"("fPaidMoney":99999)").Code(), "100403");
  // The fixer's role holds 112 but not 116: the stock-in may be changed, and the sale must still
  // be refused although both go through one route.
  EXPECT_TRUE(modify(kFixer, stockIn, R"("cMemo":"修正")").Ok());
  EXPECT_EQ(modify(kFixer, sale, R"("fPaidMoney":99999)").Code(), "100403");
  // The stock list's 修改缸号 (124).
  HttpReply lots = As(kAdmin).Call("GET", "/basic/yarn/get/stock/list3", "cSehao=C01&cGanghao=RS1");
  // Without this row there would be no id to rename, and reading the first element of an empty
  // list is an error.
  ASSERT_TRUE(lots.Data().IsArray() && !lots.Data().Empty()) << lots.body;
  const std::string lot = "id=" + std::to_string(lots.Data()[0]["ID"].GetInt64());
  EXPECT_EQ(As(kClerk).Call("POST", "/basic/yarn/update/stock/cylinder", lot + "&sCylinder=CLERK").Code(), "100403");
  // The fixer holds 124 and renames the same stock row the clerk was refused.
  EXPECT_TRUE(As(kFixer).Call("POST", "/basic/yarn/update/stock/cylinder", lot + "&sCylinder=RS2").Ok());

  // Piece rates (128 or 130) and deleting others' records (128 or 129); the clerk's batch pages
  // (65, 66) take back her own.
  std::string knitting;
  for (const auto& process : As(kAdmin).Call("GET", "/basic/process/list", "bDeleted=0").Data().GetArray())
    if (std::string(process["cName"].GetString()) == "横机") knitting = std::to_string(process["ID"].GetInt64());
  // Saves one record as the given user and returns its id as text, ready for a query or an id
  // list.
  const auto send = [&](Who who) {
    HttpReply saved =
        As(who).Call("POST", "/order/trans/save/data", "",
                     "{\"cWeaveOrder\":\"JG20260001\",\"nProcessID\":" + knitting +
                         ",\"cProName\":\"横机\",\"nRecordType\":0,\"nSeZu\":0,\"cChiMa\":\"S\",\"nReceiptNum\":1}");
    EXPECT_TRUE(saved.Ok()) << saved.body;
    return std::to_string(saved.Data().GetInt64());
  };
  // One record each, so that deleting one's own and deleting another's can be told apart.
  const std::string adminsRecord = send(kAdmin), clerksRecord = send(kClerk);
  // The price goes in the query and the ids go as a JSON array in the body, unlike the deletion,
  // which takes its ids in the query.
  EXPECT_EQ(As(kClerk).Call("POST", "/order/trans/change/price", "fPrice=99.99", "[" + adminsRecord + "]").Code(),
            "100403");
  EXPECT_TRUE(As(kFixer).Call("POST", "/order/trans/change/price", "fPrice=1.20", "[" + adminsRecord + "]").Ok());
  // The query names admin, whose record it is, and the session is the clerk's; naming the owner
  // must not open the way.
  EXPECT_EQ(As(kClerk).Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + adminsRecord).Code(),
            "100403");
  EXPECT_TRUE(As(kClerk).Call("POST", "/order/trans/del/data/by/ids", "cUserId=clerk&IDs=" + clerksRecord).Ok());
  // The fixer holds 130, which covers prices but not the deletion of others' records.
  EXPECT_EQ(As(kFixer).Call("POST", "/order/trans/del/data/by/ids", "cUserId=fixer&IDs=" + adminsRecord).Code(),
            "100403");
  // This deletion comes last because the refusals above need the record to be there.
  EXPECT_TRUE(As(kAdmin).Call("POST", "/order/trans/del/data/by/ids", "cUserId=admin&IDs=" + adminsRecord).Ok());
}

// Changing, voiding and restoring a supplier, a yarn customer or an order issuer asks the 修改 or
// 作废 of its page, not the page alone.
TEST_F(RightsSurfaceTest, PartnerChangesAndVoidsAskTheRightsOfTheirButtons) {
  // The client chief logs in as bookchief here and is not the account behind kChief.
  HttpsClient booker(*server_), chief(*server_);
  booker.Login("booker", "Booker-Pass1", "DEMO01");
  chief.Login("bookchief", "Bookchief-Pass1", "DEMO01");
  ASSERT_FALSE(booker.token.empty());
  ASSERT_FALSE(chief.token.empty());
  // Returns a copy of the list's first record that outlives the reply, or a null document when the
  // list is empty.
  const auto first = [&](const std::string& list) {
    HttpReply reply = As(kAdmin).Call("GET", list);
    EXPECT_TRUE(reply.Data().IsArray() && !reply.Data().Empty()) << list << ": " << reply.body;
    rapidjson::Document doc;
    if (reply.Data().IsArray() && !reply.Data().Empty()) doc.CopyFrom(reply.Data()[0], doc.GetAllocator());
    return doc;
  };
  const rapidjson::Document supplier = first("/basic/supplier/get/list"),
                            customer = first("/basic/material/cus/get/list"),
                            issuer = first("/basic/fadanfang/get/list");
  // Must come before the bodies are built, since id() reads a member and a null document has none.
  ASSERT_TRUE(supplier.IsObject() && customer.IsObject() && issuer.IsObject());
  const auto id = [](const rapidjson::Document& record) { return std::to_string(record["ID"].GetInt64()); };
  const auto voiding = [&](const rapidjson::Document& record, int flag) {
    return "[{\"ID\":" + id(record) + ",\"cUCode\":\"DEMO01\",\"bInvalid\":" + std::to_string(flag) + "}]";
  };
  // Issuers are voided by one object with a flag and a list of ids, where suppliers and yarn
  // customers take an array of records.
  const auto issuerVoiding = [&](int flag) {
    return "{\"bdeleted\":" + std::to_string(flag) + ",\"cucode\":\"DEMO01\",\"ids\":[" + id(issuer) + "]}";
  };
  // Each void is followed by its restore, so the partners end up in use again and the order of the
  // rows matters. The changes send the record back as it was listed.
  const struct {
    const char* name;
    std::string path, body;
  } actions[] = {
      {"change a supplier (145)", "/basic/supplier/update", JsonText(supplier)},
      {"void a supplier (144)", "/basic/supplier/invalid", voiding(supplier, 1)},
      {"restore a supplier (144)", "/basic/supplier/invalid", voiding(supplier, 0)},
      {"change a yarn customer (147)", "/basic/material/cus/update", JsonText(customer)},
      {"void a yarn customer (146)", "/basic/material/cus/invalid", voiding(customer, 1)},
      {"restore a yarn customer (146)", "/basic/material/cus/invalid", voiding(customer, 0)},
      {"change an order issuer (143)", "/basic/fadanfang/update", JsonText(issuer)},
      {"void an order issuer (142)", "/basic/fadanfang/invalid", issuerVoiding(1)},
      {"restore an order issuer (142)", "/basic/fadanfang/invalid", issuerVoiding(0)},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    // The booker goes first with the very body that then succeeds for the other login, so the
    // refusal can only come from the missing right.
    HttpReply refused = booker.Call("POST", action.path, "", action.body);
    EXPECT_EQ(refused.Code(), "100403") << refused.body;
    HttpReply done = chief.Call("POST", action.path, "", action.body);
    EXPECT_TRUE(done.Ok()) << done.body;
  }
  // The page alone still adds.
  EXPECT_TRUE(
      booker.Call("POST", "/basic/supplier/add", "", R"({"cSupplierName":"往来新供应商","cType":"纱线厂家"})").Ok());
}

// The money of the reads every login makes is 0 for a user who holds neither the cost bit nor a
// right of a page that shows it; a user who holds one sees what the administrator sees.
TEST_F(RightsSurfaceTest, LoginLevelReadsGiveMoneyOnlyToThoseWhosePagesShowIt) {
  // The last member lists who must see the money; the other users must get the same read with
  // zeros in it.
  const struct {
    const char* method;
    std::string path, query, body, member;
    std::vector<Who> see;
  } reads[] = {
      {"GET", "/order/mgn/get", "cOrder=JG20260001", "", "fUnitPrice", {kAdmin, kClerk}},
      {"GET", "/order/mgn/get/2", "cOrder=JG20260001", "", "fUnitPrice", {kAdmin, kClerk}},
      {"GET", "/order/trans/get/list/2", "cCode=JG20261001", "", "fUnitGongJia", {kAdmin, kClerk, kFixer}},
      {"POST", "/order/cy/inv/list", "nPage=1&nSize=50", "{}", "fAllAmount", {kAdmin, kClerk}},
      {"GET", "/basic/fadanfang/get/list", "", "", "fYuE", {kAdmin}},
      {"GET", "/basic/supplier/get/list", "", "", "fOpeningArrears", {kAdmin}},
      {"GET",
       "/basic/yarn/get/inout/records",
       "nCurPage=1&nSize=100&sFilter=RS",
       "",
       "fUnitPrice",
       {kAdmin, kClerk, kFixer}},
  };
  for (const auto& read : reads) {
    HttpReply shown = As(kAdmin).Call(read.method, read.path, read.query, read.body);
    ASSERT_TRUE(shown.Ok()) << shown.body;
    const double money = MemberSum(shown.json, read.member);
    // If the administrator saw no money either, a 0 for the others would prove nothing, so the
    // seeded data must hold some.
    ASSERT_GT(money, 0) << read.path << " gives the administrator no " << read.member;
    for (int w = 0; w < kWho; ++w) {
      SCOPED_TRACE(read.path + " as " + kNames[w]);
      HttpReply reply = As(static_cast<Who>(w)).Call(read.method, read.path, read.query, read.body);
      // The read itself must succeed for every user; only the amounts are withheld.
      ASSERT_TRUE(reply.Ok()) << reply.body;
      const bool sees = std::find(read.see.begin(), read.see.end(), w) != read.see.end();
      // Exact comparison works because the same numbers are added in the same order, and hidden
      // amounts are plain zeros.
      EXPECT_EQ(MemberSum(reply.json, read.member), sees ? money : 0.0);
    }
  }
  // The cost bit shows the order prices.
  HttpsClient costly(*server_);
  // This account has the same role as the worker, who sees no prices in this read, so the
  // difference comes from its operator bit 2.
  costly.Login("costly", "Costly-Pass1", "DEMO01");
  EXPECT_GT(MemberSum(costly.Call("GET", "/order/mgn/get", "cOrder=JG20260001").json, "fUnitPrice"), 0);
}

// The shared setup needs a page; a dictionary entry that records name is the administrator's to
// delete; a non-manager's field captions and visibility are their own.
TEST_F(RightsSurfaceTest, TheSharedSetupIsKeptFromAccountsWithoutAPageAndFromEachOther) {
  const auto entries = [&](const char* category) {
    rapidjson::Document doc;
    doc.CopyFrom(As(kAdmin)
                     .Call("GET", "/basic/treeclass/get/treecate/list", std::string("cTreeCate=") + UrlEscape(category))
                     .Data(),
                 doc.GetAllocator());
    return doc;
  };
  // Turns an entry's name into the code the service gave it; an empty string means that no such
  // entry exists, which the deletion check below relies on.
  const auto codeOf = [&](const char* category, const std::string& name) {
    for (const auto& entry : entries(category).GetArray())
      if (name == entry["cTreeName"].GetString()) return std::string(entry["cTreeCodeNew"].GetString());
    return std::string();
  };
  const auto remove = [&](Who who, const std::string& code) {
    return As(who).Call("POST", "/basic/treeclass/delete/child/node", "",
                        R"({"ctreeCate":"仓库列表","ctreeCode":")" + code + R"(","cucode":"DEMO01"})");
  };
  // A snapshot of the whole category as text, compared after the refused calls, shows a change to
  // any entry and not just to the one named.
  const std::string warehouses = JsonText(entries("仓库列表"));
  const std::string used = codeOf("仓库列表", "A仓");
  ASSERT_FALSE(used.empty());
  // The worker is refused for having no page and the clerk, who has one, because records name the
  // entry: one code for two reasons.
  EXPECT_EQ(remove(kWorker, used).Code(), "100403");
  EXPECT_EQ(remove(kClerk, used).Code(), "100403");
  EXPECT_EQ(As(kWorker)
                .Call("POST", "/basic/treeclass/update/node/name", "",
                      R"({"cTreeCate":"仓库列表","cTreeCode":")" + used + R"(","cTreeName":"改名仓"})")
                .Code(),
            "100403");
  EXPECT_EQ(JsonText(entries("仓库列表")), warehouses);
  // An entry no record names goes for anyone with a page.
  ASSERT_TRUE(
      As(kClerk)
          .Call("POST", "/basic/treeclass/add/child/node", "",
                R"({"cparentCode":"","ctreeCate":"仓库列表","ctreeName":"空仓","cucode":"DEMO01","ntreeCodeLen":4})")
          .Ok());
  // The body that added the entry held no code of its own, so the code is looked up again by name.
  EXPECT_TRUE(remove(kClerk, codeOf("仓库列表", "空仓")).Ok());
  EXPECT_TRUE(codeOf("仓库列表", "空仓").empty());

  // Field settings: the worker saves none; the clerk's caption and visibility are hers alone.
  const auto field = [&](Who who) {
    // Gives the cColorName row as that user sees it, or a null document when the user's list lacks
    // it.
    rapidjson::Document doc;
    for (const auto& row : As(who).Call("GET", "/basic/grid/field/get/list", "TableName=ColorInfo").Data().GetArray())
      if (std::string(row["FieldName"].GetString()) == "cColorName") doc.CopyFrom(row, doc.GetAllocator());
    return doc;
  };
  // The factory's settings are read before anyone saves, as the measure for the later checks.
  const rapidjson::Document factory = field(kAdmin);
  const std::string id = std::to_string(factory["ID"].GetInt64());
  const std::string caption = factory["ShowName"].GetString();
  // All users save under the same id, so whether a save is personal or the factory's depends on
  // the session alone.
  const auto save = [&](Who who, const std::string& members) {
    return As(who).Call("POST", "/basic/grid/field/update", "", "[{\"ID\":" + id + "," + members + "}]");
  };
  EXPECT_EQ(save(kWorker, R"("ShowName":"乱改","bShow":0)").Code(), "100403");
  ASSERT_TRUE(save(kClerk, R"("ShowName":"我的色号","bShow":0)").Ok());
  EXPECT_STREQ(field(kClerk)["ShowName"].GetString(), "我的色号");
  EXPECT_EQ(field(kClerk)["bShow"].GetInt64(), 0);
  // The worker is among these as well, so the refused save is also shown to have changed nothing.
  for (Who other : {kAdmin, kFixer, kWorker}) {
    SCOPED_TRACE(kNames[other]);
    EXPECT_EQ(field(other)["ShowName"].GetString(), caption);
    EXPECT_EQ(field(other)["bShow"].GetInt64(), factory["bShow"].GetInt64());
  }
  // The administrator's save is the factory's; the clerk keeps her own caption over it.
  ASSERT_TRUE(save(kAdmin, R"("ShowName":"色号编号")").Ok());
  // The fixer has saved nothing of her own, so the factory's new caption reaches her at once.
  EXPECT_STREQ(field(kFixer)["ShowName"].GetString(), "色号编号");
  EXPECT_STREQ(field(kClerk)["ShowName"].GetString(), "我的色号");
  // Puts the factory's caption back, so the changed one does not stay behind on the server.
  ASSERT_TRUE(save(kAdmin, "\"ShowName\":\"" + caption + "\"").Ok());
}

}  // namespace
