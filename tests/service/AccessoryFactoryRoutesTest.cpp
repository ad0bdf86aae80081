// Accessories of two factories on one loomserve: each numbers its own, and no id of the other
// factory's accessories or movements can change or delete them, nor move their stock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SharedServer.h"
#include "testing/LoomserveProcess.h"

namespace {

// Sends accessory, movement and stock requests to one server as two factories and compares what
// each sees afterwards. Seed creates the second factory, which has to exist before OtherFactory
// can log in to it; client_ speaks for the seeded one. Stock reads back a quantity and its money
// through a given client, so the same accessory number can be looked up from either side. The
// tests add different numbers to the second factory and do not depend on each other's rows.
constexpr const char* kOther = "ACC2";
constexpr const char* kOtherPassword = "Acc-Other-1";

class AccessoryFactoryRoutesTest : public SharedServerTest<AccessoryFactoryRoutesTest> {
 public:
  static void Seed(loomserve::testing::LoomserveProcess& server) {
    HttpsClient setup(server);
    ASSERT_TRUE(
        setup.Call("POST", "/basic/test/factory/create", std::string("code=") + kOther + "&password=" + kOtherPassword)
            .Ok());
  }

 protected:
  HttpsClient OtherFactory() {
    HttpsClient client(*server_);
    client.Login(server_->AdminUser(), kOtherPassword, kOther);
    // An EXPECT, as ASSERT cannot be used in a function that returns a value; a failed login is
    // reported here and the requests after it fail in turn.
    EXPECT_FALSE(client.token.empty());
    return client;
  }
  // The stock row of one accessory as its factory lists it: {count, money}; {-1, -1} when it is not listed.
  static std::pair<double, double> Stock(HttpsClient& client, const std::string& number) {
    // The filter may list further rows, so the loop below compares the whole number before it
    // takes a row.
    HttpReply reply = client.Call("GET", "/basic/material/get/stock/records", "nCurPage=&nSize=&sFilter=" + number);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    if (reply.Data().IsArray())
      for (const auto& row : reply.Data().GetArray())
        if (row["cFuliaoNo"].GetString() == number)
          return {row["fstockNum"].GetDouble(), row["fstockMoney"].GetDouble()};
    // A pair of -1 differs from an accessory that is listed with nothing in stock, which gives {0,
    // 0}.
    return {-1, -1};
  }
};

TEST_F(AccessoryFactoryRoutesTest, EachFactoryNumbersItsOwnAccessories) {
  HttpsClient other = OtherFactory();
  // No number is sent: bAutoCode asks the server for one, and the first in the new factory must be
  // FL00001 although the seeded factory already has that number.
  HttpReply added = other.Call("POST", "/basic/material/add", "", R"({"bAutoCode":1,"cName":"外厂纽扣"})");
  ASSERT_TRUE(added.Ok()) << added.body;
  EXPECT_EQ(std::string(added.Data()["cFuliaoNo"].GetString()), "FL00001")
      << "the seed's FL00001 is the other factory's";
  // The quantity 70 would change if the accessory just added had been mixed up with the seeded one
  // of the same number.
  EXPECT_EQ(Stock(client_, "FL00001").first, 70) << "the seeded factory's stock stays its own";
}

TEST_F(AccessoryFactoryRoutesTest, TheOtherFactorysIdsChangeAndDeleteNothing) {
  HttpsClient other = OtherFactory();
  HttpReply accessory = other.Call("POST", "/basic/material/add", "", R"({"cFuliaoNo":"WX-1","cName":"外厂拉链"})");
  ASSERT_TRUE(accessory.Ok()) << accessory.body;
  const std::string accessoryId = std::to_string(accessory.Data()["ID"].GetInt64());
  // A stock-in of 10 pieces; fPrice is the amount of the whole movement, not of one piece, so the
  // stock is worth 5.00 afterwards.
  HttpReply move =
      other.Call("POST", "/basic/material/add/record", "", R"({"cFuliaoNo":"WX-1","nType":0,"nNumber":10,"fPrice":5})");
  ASSERT_TRUE(move.Ok()) << move.body;
  const std::string moveId = std::to_string(move.Data()["ID"].GetInt64());

  // Each request is sent by the seeded factory but aims at the second factory's accessory or
  // movement, by its id or by its number.
  const struct {
    const char* what;
    std::string path, query, body;
  } cases[] = {
      {"a movement deleted by its id", "/basic/material/delete/record", "",
       R"({"cmaker":"admin","cucode":")" + server_->FactoryCode() + R"(","ids":[)" + moveId + "]}"},
      {"a movement deleted in the other factory's name", "/basic/material/delete/record", "",
       std::string(R"({"cmaker":"admin","cucode":")") + kOther + R"(","ids":[)" + moveId + "]}"},
      {"a stock-out of its accessory", "/basic/material/add/record", "",
       R"({"cFuliaoNo":"WX-1","nType":1,"nNumber":4,"fPrice":2})"},
      {"the accessory deleted by its id", "/basic/material/delete", "ID=" + accessoryId, ""},
      {"the accessory changed by its id", "/basic/material/update", "",
       R"({"ID":)" + accessoryId + R"(,"cFuliaoNo":"WX-1","cName":"改名"})"},
      {"its movements given the master's texts", "/basic/material/synchronization/records", "cFuliaoNo=WX-1", ""},
  };
  // The cases run one after another on the same accessory and the state is read once at the end,
  // so a change let through by one of them still shows there.
  for (const auto& c : cases) {
    HttpReply reply = client_.Call("POST", c.path, c.query, c.body);
    EXPECT_FALSE(reply.Ok()) << c.what << ": " << reply.body;
    EXPECT_FALSE(reply.Text("mesg").empty()) << c.what << ": the refusal says why";
  }
  // Read through the owner: the stock-out let through would leave 6 pieces and 3.00, a deleted
  // movement no stock from it, instead of 10 pieces and 500 cents.
  const auto [count, money] = Stock(other, "WX-1");
  EXPECT_EQ(count, 10);
  EXPECT_EQ(std::llround(money * 100), 500);
  HttpReply mine = other.Call("GET", "/basic/material/list", "cFuliaoNo=WX-1");
  ASSERT_TRUE(mine.Data().IsArray() && mine.Data().Size() == 1) << mine.body;
  // The refused update carried another name, so the first name must still be there.
  EXPECT_EQ(std::string(mine.Data()[0]["cName"].GetString()), "外厂拉链");
  // The refused stock-out must not have opened a stock row under this number in the seeded factory
  // either.
  EXPECT_EQ(Stock(client_, "WX-1").first, -1) << "the seeded factory does not list it";
}

}  // namespace
