// Registering and finishing on loomserve as the rework page asks: a registration only of a known
// order that the page's state rule lets through, a known process and staff member, with the
// service's id and time; finishing every listed id or none; what a scanned code is; which labels
// of a ticket a registration covers.
#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Posts registrations to the rework routes and reads them back to see what the service stored,
// refused or left alone. Registration() builds a body the service accepts by default, and a test
// changes one argument or member to make it fail. The id in the reply to Add() leads to the row
// through Stored(), so rows of other registrations do not disturb a check. Stored() keeps its
// reply in last_ and returns a view into it, so a second call ends the use of the object the first
// one gave.
class ReworkEntryRoutesTest : public SharedServerTest<ReworkEntryRoutesTest> {
 protected:
  // The index counts within the undeleted processes in the order the service lists them and must
  // be below their number; the tests use 0 and 1.
  long long ProcessId(int index) {
    HttpReply list = client_.Call("GET", "/basic/process/list", "bDeleted=0");
    return list.Data()[static_cast<rapidjson::SizeType>(index)]["ID"].GetInt64();
  }
  // The body claims an ID of -1, an empty date, state 1 and a finisher "x", values the service has
  // to replace, which the first test checks. Order and staff are pasted in unescaped, so they must
  // hold no quotes.
  std::string Registration(const std::string& order, const std::string& staff = "zhangsan", long long process = 0) {
    // 0 means the first listed process and costs one more request; any other number goes out as
    // given, which lets a test send an unknown id.
    if (process == 0) process = ProcessId(0);
    return R"({"ID":-1,"nNum":3,"nProcessID":)" + std::to_string(process) +
           R"(,"nType":0,"cBarCode":"","dDate":"","cWeaveOrder":")" + order + R"(","cUserID":")" + staff +
           R"(","nFinishState":1,"cFinishUserID":"x","nSeZu":0,"fUnitPrice":1.15,"cReason":"破洞"})";
  }
  HttpReply Add(const std::string& body) { return client_.Call("POST", "/order/rework/add", "", body); }
  void SetApproval(const char* value) {
    ASSERT_TRUE(client_
                    .Call("POST", "/basic/global/config/update", "",
                          std::string(R"({"myName":"加工单需要审核","myValue":")") + value + "\"}")
                    .Ok());
  }
  // Searches by the exact ID, so the first row of the list is the registration itself.
  rapidjson::Value::ConstObject Stored(long long id) {
    last_ = client_.Call("POST", "/order/rework/get/list", "",
                         R"({"cucode":"DEMO01","exactMatchMap":{"ID":")" + std::to_string(id) + R"("}})");
    // A fatal ASSERT needs a function returning void, so a failed search is only recorded here and
    // does not stop the test.
    EXPECT_TRUE(last_.Ok()) << last_.body;
    return last_.Data()[0].GetObject();
  }
  std::string TicketOf(const char* order) {
    HttpReply tickets = client_.Call("GET", "/order/barcode/list/by/weav", std::string("cWeave=") + order);
    // No ticket gives an empty string, which the caller has to check before it builds label codes
    // from it.
    if (!tickets.Ok() || !tickets.Data().IsArray() || tickets.Data().Empty()) return {};
    return tickets.Data()[0]["cBarCode"].GetString();
  }
  // Owns the JSON behind the object Stored() returns; a local reply would be gone by the time the
  // caller reads it.
  HttpReply last_;
};

TEST_F(ReworkEntryRoutesTest, ARegistrationGetsTheServicesIdAndTimeAndStartsUnfinished) {
  HttpReply added = Add(Registration("JG20260001"));
  ASSERT_TRUE(added.Ok()) << added.body;
  // The id may come as a JSON string or as a number, and both are brought to one integer.
  const long long id =
      std::stoll(added.Data().IsString() ? added.Data().GetString() : std::to_string(added.Data().GetInt64()));
  EXPECT_GT(id, 0);
  auto stored = Stored(id);
  // 19 characters are a full date and time, 10 for the day, 1 between and 8 for the time; the body
  // sent an empty date.
  EXPECT_EQ(std::string(stored["dDate"].GetString()).size(), 19u);
  EXPECT_EQ(stored["nFinishState"].GetInt64(), 0);
  EXPECT_STREQ(stored["cFinishUserID"].GetString(), "");
  EXPECT_DOUBLE_EQ(stored["fUnitPrice"].GetDouble(), 1.15);
  // Registration() sends no cUCode, so the factory here is filled in by the service.
  EXPECT_STREQ(stored["cUCode"].GetString(), "DEMO01");
}

TEST_F(ReworkEntryRoutesTest, ARegistrationWithoutAKindIsADefectAndTheDefectiveListFindsIt) {
  std::string body = Registration("JG20260001");
  const std::string kind = R"("nType":0,)";
  // The text taken out includes its trailing comma, so the rest is still valid JSON. If
  // Registration() wrote the member differently, find() would give npos and erase() would throw.
  body.erase(body.find(kind), kind.size());
  HttpReply added = Add(body);
  ASSERT_TRUE(added.Ok()) << added.body;
  const std::string id = added.Data().IsString() ? added.Data().GetString() : std::to_string(added.Data().GetInt64());
  EXPECT_EQ(Stored(std::stoll(id))["nType"].GetInt64(), 0);
  // The search compares the kind strictly: the defective list has it, the rework list not.
  for (const auto& [type, found] : {std::pair{"0", 1}, std::pair{"1", 0}}) {
    // Kind and ID together can match one row at most, so the count is exactly 1 or 0 whatever else
    // is stored.
    const std::string search =
        std::string(R"({"cucode":"DEMO01","ctype":")") + type + R"(","exactMatchMap":{"ID":")" + id + R"("}})";
    HttpReply count = client_.Call("POST", "/order/rework/get/count", "", search);
    ASSERT_TRUE(count.Ok()) << count.body;
    EXPECT_EQ(count.Data().IsString() ? std::stoll(count.Data().GetString()) : count.Data().GetInt64(), found)
        << "ctype " << type;
    HttpReply list = client_.Call("POST", "/order/rework/get/list", "", search);
    ASSERT_TRUE(list.Ok()) << list.body;
    ASSERT_EQ(list.Data().Size(), static_cast<rapidjson::SizeType>(found)) << "ctype " << type;
    if (found) {
      EXPECT_EQ(std::to_string(list.Data()[0]["ID"].GetInt64()), id);
    }
  }
  // A kind that is no number is refused, so no registration falls out of both lists.
  std::string nullKind = Registration("JG20260001");
  // A missing kind is taken as 0 above, but a null one is refused: the two cases are not the same
  // to the service.
  nullKind.replace(nullKind.find(kind), kind.size(), R"("nType":null,)");
  EXPECT_EQ(Add(nullKind).Code(), "100400") << nullKind;
}

TEST_F(ReworkEntryRoutesTest, NoRegistrationBypassesThePagesChecks) {
  const struct {
    std::string body;
    const char* why;
  } refused[] = {
      {Registration("NOPE-1"), "unknown order"},
      {Registration("JG20260001", "nobody"), "unknown staff member"},
      {Registration("JG20260001", "zhangsan", 987654321987LL), "unknown process"},
      {Registration("M03"), "finished"},
      {Registration("M04"), "void"},
      {Registration("M05"), "locked"},
  };
  // Each row departs from an accepted registration in one argument only, so the refusal can be
  // laid to that argument.
  for (const auto& r : refused) {
    HttpReply reply = Add(r.body);
    EXPECT_EQ(reply.Code(), "100409") << r.why << ": " << reply.body;
  }
  // Unapproved: refused only while approval is required.
  EXPECT_TRUE(Add(Registration("M02")).Ok());
  SetApproval("1");
  EXPECT_EQ(Add(Registration("M02")).Code(), "100409");
  // Turning approval off again lets the same body through, which shows that the setting alone
  // caused the refusal, and leaves the setting off.
  SetApproval("0");
  EXPECT_TRUE(Add(Registration("M02")).Ok());
}

TEST_F(ReworkEntryRoutesTest, FinishingTakesEveryIdOrNone) {
  std::vector<long long> ids;
  for (int i = 0; i < 3; ++i) {
    HttpReply added = Add(Registration("JG20260001"));
    ASSERT_TRUE(added.Ok());
    ids.push_back(
        std::stoll(added.Data().IsString() ? added.Data().GetString() : std::to_string(added.Data().GetInt64())));
  }
  // The remark holds escaped quotes and the text has spaces after its colons, so the service must
  // really parse the JSON. An empty idList gives a valid empty array.
  const auto body = [](const std::string& staff, const std::string& idList) {
    return R"({"cmemo": "补好 \"两针\"","cucode": "DEMO01","cuserId": ")" + staff + R"(","ids": [)" + idList + "] }";
  };
  const std::string two = std::to_string(ids[0]) + "," + std::to_string(ids[1]);
  // The unknown id stands last: a service that finished ids one by one would already have changed
  // the first two, which the state check below would show.
  HttpReply foreign = client_.Call("POST", "/order/rework/finish", "", body("lisi", two + ",99999999"));
  EXPECT_EQ(foreign.Code(), "100409");
  EXPECT_NE(foreign.Text("mesg").find("99999999"), std::string::npos);
  EXPECT_EQ(Stored(ids[0])["nFinishState"].GetInt64(), 0);
  EXPECT_EQ(client_.Call("POST", "/order/rework/finish", "", body("nobody", two)).Code(), "100409");
  // An empty list is a malformed request with code 100400, unlike the 100409 for an unknown id or
  // staff member.
  EXPECT_EQ(client_.Call("POST", "/order/rework/finish", "", body("lisi", "")).Code(), "100400");

  ASSERT_TRUE(client_.Call("POST", "/order/rework/finish", "", body("lisi", two)).Ok());
  // All checks on this object must come before the next Stored() call, which replaces the reply it
  // points into.
  auto first = Stored(ids[0]);
  EXPECT_EQ(first["nFinishState"].GetInt64(), 1);
  EXPECT_STREQ(first["cFinishUserID"].GetString(), "lisi");
  EXPECT_STREQ(first["cFinishRemark"].GetString(), "补好 \"两针\"");
  EXPECT_EQ(std::string(first["cFinishDate"].GetString()).size(), 19u);
  EXPECT_EQ(Stored(ids[2])["nFinishState"].GetInt64(), 0);
}

TEST_F(ReworkEntryRoutesTest, ALabelsCodeInfoNamesItsTicketAndAnyOtherCodeNone) {
  const std::string ticket = TicketOf("JG20260001");
  ASSERT_FALSE(ticket.empty());
  // A label's code is the ticket's code with a dash and a two-digit number.
  HttpReply label = client_.Call("GET", "/order/product/get/code/info", "cCode=" + ticket + "-01");
  ASSERT_TRUE(label.Ok()) << label.body;
  EXPECT_EQ(label.Data()["cCode"].GetString(), ticket);
  EXPECT_STREQ(label.Data()["cWeaveOrder"].GetString(), "JG20260001");
  for (const char* member : {"cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa"})
    EXPECT_TRUE(label.Data().HasMember(member)) << member;
  // The bare ticket is not a label, so it is answered like an unknown code: a successful reply
  // whose object has no cCode.
  for (const std::string& other : {ticket, std::string("NO-SUCH-CODE")}) {
    HttpReply reply = client_.Call("GET", "/order/product/get/code/info", "cCode=" + other);
    ASSERT_TRUE(reply.Ok());
    EXPECT_TRUE(reply.Data().IsObject());
    EXPECT_FALSE(reply.Data().HasMember("cCode")) << other;
  }
}

TEST_F(ReworkEntryRoutesTest, TheTicketsLabelsShowWhichARegistrationCovers) {
  HttpReply tickets = client_.Call("GET", "/order/barcode/list/by/weav", "cWeave=M01");
  ASSERT_TRUE(tickets.Ok() && tickets.Data().Size() >= 2) << tickets.body;
  const std::string alone = tickets.Data()[0]["cBarCode"].GetString();
  const std::string whole = tickets.Data()[1]["cBarCode"].GetString();
  // This must be the process that the scene calls below name 套口, or no label would show as
  // covered.
  const long long process = ProcessId(1);
  // Gives one state per label in the service's order, for a ticket's code or a label's.
  const auto state = [&](const std::string& code, int type) {
    HttpReply reply =
        client_.Call("GET", "/order/product/get/barcode/state",
                     "cCode=" + code + "&nDefType=" + std::to_string(type) + "&nProcessID=" + std::to_string(process));
    EXPECT_TRUE(reply.Ok()) << reply.body;
    std::vector<int> states;
    for (const auto& label : reply.Data().GetArray())
      states.push_back(static_cast<int>(label["nFinishState"].GetInt64()));
    return states;
  };
  const std::vector<int> before = state(alone, 0);
  // Two labels are needed so that one can be covered while its neighbour stays free.
  ASSERT_GE(before.size(), 2u);
  for (int s : before) EXPECT_EQ(s, 0);
  // One label alone, then the other ticket whole.
  ASSERT_TRUE(
      client_.Call("POST", "/basic/test/rework/scene", "cLabel=" + alone + "-01&nType=0&cProName=套口&cUserID=lisi")
          .Ok());
  ASSERT_TRUE(
      client_.Call("POST", "/basic/test/rework/scene", "cLabel=" + whole + "&nType=0&cProName=套口&cUserID=lisi").Ok());
  // Place 0 is label -01, which the scene covered, and place 1 is -02, which it did not.
  std::vector<int> partly = state(alone, 0);
  EXPECT_EQ(partly[0], 1);
  EXPECT_EQ(partly[1], 0);
  // Asked by one of its labels, the same ticket.
  EXPECT_EQ(state(alone + "-02", 0), partly);
  for (int s : state(whole, 0)) EXPECT_EQ(s, 1);
  // Another kind or process covers nothing.
  for (int s : state(alone, 1)) EXPECT_EQ(s, 0);
  EXPECT_TRUE(state("NO-SUCH-CODE", 0).empty());
}

}  // namespace
