// Re-issued bundle tickets and garment labels on loomserve: their numbering and answered codes,
// the limits of a ticket re-issue, URL-escaped texts, and the two deletions with their rules.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Five cells in two colour groups: 10 + 20 + 30 = 60 pieces in group 0 and 5 + 15 = 20 in group 1,
// together the 80 of the order. The groups differ on purpose: only group 0 has L, and the size "M
// 2" holds a space so that escaping is put to the test.
const char kCells[] = R"([{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"S"},)"
                      R"({"nRowNo":0,"nQuantity":20,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"M"},)"
                      R"({"nRowNo":0,"nQuantity":30,"cMainClrName":"C01","cMatchClrName":"C02","cChiMa":"L"},)"
                      R"({"nRowNo":1,"nQuantity":5,"cMainClrName":"C03","cMatchClrName":"C02","cChiMa":"S"},)"
                      R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMatchClrName":"C02","cChiMa":"M 2"}])";

// Each test works on an order of its own, so the ticket and label numbers it expects do not depend
// on the tests run before it. A new test that issues tickets or labels needs a further order in
// Seed.
class ReissueRoutesTest : public SharedServerTest<ReissueRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient admin(server);
    admin.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
    for (const char* number : {"JG-R1", "JG-R2", "JG-R3"}) {
      // At 10 pieces per pack the cells give 1 + 2 + 3 + 1 + 2 = 9 tickets, as a cell's remainder
      // gets a ticket of its own: 15 pieces make two. The later numbers start from these nine.
      HttpReply added = admin.Call("POST", "/order/mgn/add", "",
                                   std::string(R"({"rd":{"cWeaveOrder":")") + number +
                                       R"(","cKuanhao":"K-R","nTotalQuantity":80,"nQuantityPerPack":10,"isChecked":1},)"
                                       R"("details":)" +
                                       kCells + "}");
      ASSERT_TRUE(added.Ok()) << added.body;
      // Tickets are generated from the stored order, so the order has to be added first.
      ASSERT_TRUE(admin.Call("POST", "/order/barcode/generate", std::string("cWeave=") + number).Ok());
    }
  }

 protected:
  // The helpers below read this at each call, so a test for another order must set it before using
  // them. Every test gets a fresh fixture object and starts again from this value.
  std::string order_ = "JG-R1";
  // The re-issue routes want the numeric id while the tests know the order by its number, so the
  // id is looked up on every call.
  std::string OrderId() {
    HttpReply order = client_.Call("GET", "/order/mgn/get", "cOrder=" + order_);
    return std::to_string(order.Data()["ID"].GetInt64());
  }
  static std::vector<std::string> Texts(HttpReply& reply) {
    std::vector<std::string> texts;
    // An entry that is not a string becomes "?", which matches no expected code, so a wrong type
    // shows up as a plain comparison failure. A refused request without an array gives an empty
    // list.
    if (reply.Data().IsArray())
      for (const auto& v : reply.Data().GetArray()) texts.push_back(v.IsString() ? v.GetString() : "?");
    return texts;
  }
  HttpReply ReissueTickets(const std::string& body) {
    return client_.Call("POST", "/order/barcode/add/bd/list", "nWeavID=" + OrderId() + "&nPrint=0", body);
  }
  HttpReply ReissueLabels(const std::string& body) {
    return client_.Call("POST", "/order/product/add/bd/list", "nWeavID=" + OrderId() + "&nPrint=1", body);
  }
  // code -> (pieces, bd) of the order's tickets.
  std::map<std::string, std::pair<long long, long long>> Tickets() {
    HttpReply reply = client_.Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order_);
    std::map<std::string, std::pair<long long, long long>> tickets;
    // A missing bd member is read as 0, the value of a regular ticket, and re-issued tickets carry
    // 1. Since the map is keyed by code, its size counts distinct codes, and a number given out
    // twice would show as one ticket too few.
    for (const auto& t : reply.Data().GetArray())
      tickets[t["cBarCode"].GetString()] = {t["nQuantity"].GetInt64(), t.HasMember("bd") ? t["bd"].GetInt64() : 0};
    return tickets;
  }
  // code -> id of the order's re-issued labels.
  std::map<std::string, long long> ReissuedLabels() {
    HttpReply reply = client_.Call("GET", "/order/product/list/by/weavid", "nWeavID=" + OrderId());
    std::map<std::string, long long> labels;
    // The order's regular labels come in the same list and are left out here. The ids are kept
    // because labels are deleted by id, while the tests know them by code.
    for (const auto& l : reply.Data().GetArray())
      if (l["bd"].GetInt64() == 1) labels[l["cProductCode"].GetString()] = l["ID"].GetInt64();
    return labels;
  }
};

// Re-issues three tickets for JG-R1 on top of the nine regular ones, and the later sums rest on
// them: 30 + 15 + 30 = 75 re-issued pieces and 9 + 3 = 12 tickets.
TEST_F(ReissueRoutesTest, ReissuedTicketsNumberOnFromTheOrdersTicketsAndStayWithinTheGroupsPieces) {
  // Nine regular tickets: the re-issued ones go on at P0010 in the order sent; the size arrives escaped.
  HttpReply made = ReissueTickets(R"([{"cchiMa":"L",  "nquantity":30,  "nseZu":0},)"
                                  R"({"cchiMa":"M%202",  "nquantity":15,  "nseZu":1}])");
  ASSERT_TRUE(made.Ok()) << made.body;
  EXPECT_EQ(Texts(made), (std::vector<std::string>{"JG-R1P0010", "JG-R1P0011"}));
  auto tickets = Tickets();
  EXPECT_EQ(tickets.at("JG-R1P0010"), std::make_pair(30LL, 1LL));
  // The request named the size as M%202, and it was accepted for the cell "M 2" of group 1. Its 15
  // pieces are exactly what that cell holds, so the limit itself is still allowed.
  EXPECT_EQ(tickets.at("JG-R1P0011"), std::make_pair(15LL, 1LL));
  // The limit is per request: the full quantity again is accepted.
  made = ReissueTickets(R"([{"cchiMa":"L",  "nquantity":30,  "nseZu":0}])");
  ASSERT_TRUE(made.Ok()) << made.body;
  EXPECT_EQ(Texts(made), (std::vector<std::string>{"JG-R1P0012"}));
  // Updating the regular tickets takes no notice of re-issued ones.
  ASSERT_TRUE(client_.Call("POST", "/order/barcode/update", "nWeavID=" + OrderId()).Ok());
  EXPECT_EQ(Tickets().size(), 12u);
  // The page's summary counts the regular packages and their pieces, the re-issued pieces apart;
  // the view's ticketed pieces hold both.
  const std::string view = R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {},"nFlag1": 0})";
  HttpReply summary = client_.Call("GET", "/order/barcode/get/package/quantity", "cWeave=" + order_, view);
  ASSERT_TRUE(summary.Ok()) << summary.body;
  EXPECT_EQ(summary.Data()[0]["nPackage"].GetInt64(), 9);
  EXPECT_EQ(summary.Data()[0]["nQuantity"].GetInt64(), 80);
  // Regular pieces stay at the order's 80 although 75 more were ticketed again. The two numbers
  // are added up only in the view below, as 80 + 75 = 155.
  EXPECT_EQ(summary.Data()[0]["replayNum"].GetInt64(), 75);
  HttpReply page =
      client_.Call("GET", "/order/barcode/list/view/by/weav", "cWeave=" + order_ + "&nPage=2&nSize=5", view);
  ASSERT_TRUE(page.Ok()) << page.body;
  // Page 2 of size 5 covers tickets 6 to 10 of 12, so it is full, while the totals in data2 still
  // cover the whole order.
  EXPECT_EQ(page.Data().Size(), 5u);
  EXPECT_EQ(page.json["data2"][0]["HasBarCodeCount"].GetInt64(), 155);
  EXPECT_EQ(page.json["data2"][0]["nCount"].GetInt64(), 12);

  const struct {
    const char* name;
    std::string body, code;
  } refused[] = {
      {"one more than the pieces", R"([{"cchiMa":"M",  "nquantity":21,  "nseZu":0}])", "100409"},
      {"a size the group lacks", R"([{"cchiMa":"L",  "nquantity":1,  "nseZu":1}])", "100409"},
      {"an unknown group", R"([{"cchiMa":"S",  "nquantity":1,  "nseZu":7}])", "100409"},
      {"a good item before a bad one",
       R"([{"cchiMa":"S",  "nquantity":1,  "nseZu":0},{"cchiMa":"S",  "nquantity":6,  "nseZu":1}])", "100409"},
      {"no pieces", R"([{"cchiMa":"S",  "nquantity":0,  "nseZu":0}])", "100400"},
      {"not an array", R"({"cchiMa":"S"})", "100400"},
  };
  // Code 100409 stands for a well-formed request that breaks a rule of the order, and 100400 for
  // one that is malformed. In the mixed case the second item asks for 6 of the 5 pieces of size S
  // in group 1.
  for (const auto& c : refused) {
    HttpReply reply = ReissueTickets(c.body);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    // Checked after each refusal, so a partly written request is reported under the case that
    // caused it. The good item sent before a bad one must not leave a ticket either.
    EXPECT_EQ(Tickets().size(), 12u) << c.name;
  }
}

// Works on JG-R2 with three re-issued tickets beside the nine regular ones, so 12 is the count
// while nothing has been deleted. The route takes a list of codes in single quotes, and whatever
// stands in it may only be compared with ticket codes.
TEST_F(ReissueRoutesTest, DeletingReissuedTicketsTakesTheQuotedListAsValuesOnly) {
  order_ = "JG-R2";
  HttpReply made =
      ReissueTickets(R"([{"cchiMa":"S",  "nquantity":2,  "nseZu":0},{"cchiMa":"S",  "nquantity":3,  "nseZu":0},)"
                     R"({"cchiMa":"M",  "nquantity":1,  "nseZu":0}])");
  ASSERT_TRUE(made.Ok()) << made.body;
  const auto codes = Texts(made);
  ASSERT_EQ(codes.size(), 3u);
  // The list escaped as the client's query layer sends it.
  auto remove = [&](const std::string& list) {
    std::string escaped;
    // The character has to be unsigned: a negative value is not allowed for isalnum and would
    // print more than two hex digits. The buffer then fits exactly, with the percent sign, two
    // digits and the closing zero.
    for (unsigned char ch : list) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02x", ch);
      // Letters, digits and the hyphen stay as they are and the rest is escaped, so 'JG-R2P0001'
      // is sent as %27JG-R2P0001%27.
      escaped += std::isalnum(ch) || ch == '-' ? std::string(1, static_cast<char>(ch)) : std::string(hex);
    }
    return client_.Call("POST", "/order/barcode/delete/by/barcode", "cBarCode=" + escaped);
  };
  const struct {
    const char* name;
    std::string list, code;
  } refused[] = {
      {"a regular ticket among them", "'" + codes[0] + "','JG-R2P0001'", "100409"},
      {"a code with a quote", "'" + codes[0] + "'' OR ''1''=''1'", "100409"},
      {"a statement in the list", "'x'); DELETE FROM barcode; --'", "100409"},
      {"not quoted", codes[0], "100400"},
  };
  // In the second case the doubled quotes belong to the text, so the whole list is one long code
  // that no ticket has. In the first, one regular ticket is enough to refuse the request, and the
  // re-issued one named with it stays.
  for (const auto& c : refused) {
    HttpReply reply = remove(c.list);
    EXPECT_EQ(reply.Code(), c.code) << c.name << ": " << reply.body;
    EXPECT_EQ(Tickets().size(), 12u) << c.name;
  }
  HttpReply removed = remove("'" + codes[0] + "','" + codes[1] + "'");
  ASSERT_TRUE(removed.Ok()) << removed.body;
  auto tickets = Tickets();
  EXPECT_EQ(tickets.size(), 10u);
  // Both named tickets must be gone; the size alone would also fit if two others had been deleted.
  EXPECT_EQ(tickets.count(codes[0]) + tickets.count(codes[1]), 0u);
  // A re-issued ticket that was received back is kept.
  HttpReply processes = client_.Call("GET", "/basic/process/list", "bDeleted=0");
  const std::string process = std::to_string(processes.Data()[0]["ID"].GetInt64());
  // The order of the two types matters, as a ticket is sent out before it can be received back.
  // The size, group and single piece repeat what the third re-issued ticket was made with.
  for (const char* type : {"0", "1"})  // sent out, then received back
    ASSERT_TRUE(client_
                    .Call("POST", "/order/trans/save/data", "",
                          R"({"cWeaveOrder":")" + order_ + R"(","nProcessID":)" + process + R"(,"nRecordType":)" +
                              type + R"(,"cBarCode":")" + codes[2] +
                              R"(","cChiMa":"M","nSeZu":0,"nReceiptNum":1,"cUserID":"zhangsan"})")
                    .Ok());
  // The code is quoted and belongs to a re-issued ticket, so the receipt is the one thing that can
  // cause this refusal.
  EXPECT_EQ(remove("'" + codes[2] + "'").Code(), "100409");
  EXPECT_EQ(Tickets().count(codes[2]), 1u);
}

TEST_F(ReissueRoutesTest, ReissuedLabelsNumberOnFromTheGreatestSerialAndAnswerTheirCodes) {
  order_ = "JG-R3";
  // Builds one label request item. The group is sent as a text and the quantity as a number, and
  // the size goes in unchanged, so the caller has to escape it.
  auto item = [](int group, const std::string& size, int count) {
    return R"({"nSeZu":")" + std::to_string(group) + R"(","cchiMa":")" + size +
           R"(",  "cmainClrCylinder":"",  "cmainClrInfo":"%e8%97%8f%e9%9d%92",  "cmainClrName":"C01",  )"
           R"("cmatchClrCylinder":"",  "cmatchClrInfo":"",  "cmatchClrName":"C02",  "nquantity":)" +
           std::to_string(count) + "}";
  };
  // The order's labels are its tickets' own: the first re-issued one is X00001.
  HttpReply made = ReissueLabels("[" + item(0, "L", 1) + "," + item(1, "M%202", 2) + "]");
  ASSERT_TRUE(made.Ok()) << made.body;
  // A quantity of n makes n labels, each with its own code: one for L and two for "M 2". The
  // serial runs through the whole order and does not restart with the group or the request.
  EXPECT_EQ(Texts(made), (std::vector<std::string>{"JG-R3X00001", "JG-R3X00002", "JG-R3X00003"}));
  made = ReissueLabels("[" + item(0, "S", 2) + "]");
  ASSERT_TRUE(made.Ok()) << made.body;
  EXPECT_EQ(Texts(made), (std::vector<std::string>{"JG-R3X00004", "JG-R3X00005"}));
  // A refused item makes nothing, not even the good one before it.
  EXPECT_EQ(ReissueLabels("[" + item(0, "S", 1) + "," + item(1, "L", 1) + "]").Code(), "100409");
  auto labels = ReissuedLabels();
  ASSERT_EQ(labels.size(), 5u);
  // A label whose ticket was received back is kept, and so is every other label of the request.
  HttpReply byWeav = client_.Call("GET", "/order/barcode/list/by/weav", "cWeave=" + order_);
  // Picks the first L ticket of group 0, the size and group for which label X00001 was made.
  // Receiving another ticket back would not block that label.
  std::string firstL;
  for (const auto& t : byWeav.Data().GetArray())
    if (firstL.empty() && std::string(t["cChiMa"].GetString()) == "L" && t["nSeZu"].GetInt64() == 0)
      firstL = t["cBarCode"].GetString();
  HttpReply processes = client_.Call("GET", "/basic/process/list", "bDeleted=0");
  const std::string process = std::to_string(processes.Data()[0]["ID"].GetInt64());
  for (const char* type : {"0", "1"})  // sent out, then received back
    ASSERT_TRUE(client_
                    .Call("POST", "/order/trans/save/data", "",
                          R"({"cWeaveOrder":")" + order_ + R"(","nProcessID":)" + process + R"(,"nRecordType":)" +
                              type + R"(,"cBarCode":")" + firstL +
                              R"(","cChiMa":"L","nSeZu":0,"nReceiptNum":1,"cUserID":"zhangsan"})")
                    .Ok());
  // X00004 is of size S and its ticket was not received back, so it could be deleted alone. Sent
  // together with X00001 it must survive, because the request is refused as a whole.
  HttpReply kept = client_.Call(
      "POST", "/order/product/delete/by/id", "",
      "[" + std::to_string(labels.at("JG-R3X00001")) + "," + std::to_string(labels.at("JG-R3X00004")) + "]");
  EXPECT_EQ(kept.Code(), "100409") << kept.body;
  EXPECT_EQ(ReissuedLabels().size(), 5u);
  // Deleting the last one: the next serial follows the greatest one left.
  ASSERT_TRUE(
      client_.Call("POST", "/order/product/delete/by/id", "", "[" + std::to_string(labels.at("JG-R3X00005")) + "]")
          .Ok());
  made = ReissueLabels("[" + item(0, "S", 1) + "]");
  // With X00005 deleted the greatest serial left is 4, so the same code is given out a second
  // time. A label code is therefore unique among the existing labels, not over the life of the
  // order.
  EXPECT_EQ(Texts(made), (std::vector<std::string>{"JG-R3X00005"}));
}

}  // namespace
