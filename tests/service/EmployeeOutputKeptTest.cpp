// The daily output's record sums, kept between asks and carried over the records written since,
// equal the replies of the same store worked out afresh after every kind of record write: an
// insert, the edits of a rate, a worker and a day, a deletion of a worker's last record, a bulk
// write, and records of another month.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "KeptTablesTest.h"
#include "LocalDayText.h"

namespace {

class EmployeeOutputKeptTest : public KeptTablesTest {
 protected:
  // The id of the record added.
  std::string AddRecord(const std::string& process, const std::string& worker, int type, int pieces,
                        const std::string& rate, const std::string& time) {
    HttpReply made = client_->Call("POST", "/basic/test/trans/record/insert", "",
                                   R"({"cUserID":")" + worker + R"(","nProcessID":)" + process +
                                       R"(,"cProName":"留存测","nRecordType":)" + std::to_string(type) +
                                       R"(,"nReceiptNum":)" + std::to_string(pieces) + R"(,"fUnitGongJia":)" + rate +
                                       R"(,"dRecordTime":")" + time + R"("})");
    EXPECT_TRUE(made.Ok()) << made.body;
    return made.Data().IsInt64() ? std::to_string(made.Data().GetInt64()) : std::string();
  }
  HttpReply History(const char* prefix, const std::string& worker, const std::string& day) {
    return client_->Call("GET", "/basic/test/trans/history",
                         std::string("prefix=") + prefix + "&orders=1&tickets=3&processes=留存测&workers=" + worker +
                             "&days=1&from=" + day);
  }
};

TEST_F(EmployeeOutputKeptTest, SumsCarriedOverEachRecordWriteEqualTheSumsWorkedOutAfresh) {
  ASSERT_TRUE(client_->Call("POST", "/basic/process/insert", "", R"({"cName":"留存测","dPrice":0.35})").Ok());
  const std::string process = ProcessId("留存测");
  const std::string today = LocalDay(-1);
  ASSERT_TRUE(History("EKA", "zhangsan", today).Ok());
  const auto replies = [&] {
    std::string text;
    for (const std::string& asked : {process, std::string("0")}) {
      HttpReply reply = client_->Call("GET", "/order/report/employee/output", "nProcessID=" + asked);
      EXPECT_TRUE(reply.Ok()) << reply.body;
      text += Untimed(reply) + "\n";
    }
    return text;
  };
  std::string receipt, send;
  const struct {
    const char* write;
    std::function<void()> make;
  } steps[] = {
      {"a receipt added", [&] { receipt = AddRecord(process, "zhangsan", 1, 5, "1.005", today + " 10:00:00"); }},
      {"a send of another worker added", [&] { send = AddRecord(process, "lisi", 0, 7, "0.5", today + " 11:00:00"); }},
      {"a record of last month added", [&] { AddRecord(process, "lisi", 1, 9, "0.7", LocalDay(0) + " 09:00:00"); }},
      {"the receipt's rate changed",
       [&] {
         EXPECT_TRUE(client_->Call("POST", "/order/trans/change/price", "fPrice=2.25", "[" + receipt + "]").Ok());
       }},
      {"the send's worker changed",
       [&] {
         EXPECT_TRUE(client_->Call("POST", "/order/trans/change/userid", "cUserId=zhangsan", "[" + send + "]").Ok());
       }},
      {"the receipt deleted",
       [&] { EXPECT_TRUE(client_->Call("GET", "/order/trans/del/data/by/ids", "IDs=" + receipt).Ok()); }},
      {"a bulk of records", [&] { EXPECT_TRUE(History("EKB", "lisi", LocalDay(1)).Ok()); }},
      {"a send added and deleted between asks",
       [&] {
         const std::string again = AddRecord(process, "lisi", 0, 4, "0.5", today + " 12:00:00");
         replies();
         EXPECT_TRUE(client_->Call("GET", "/order/trans/del/data/by/ids", "IDs=" + again).Ok());
       }},
  };
  for (const auto& step : steps) {
    replies();  // the sums kept before the write
    step.make();
    ExpectKeptAsRecomputed(step.write, {}, {}, replies);
  }
}

}  // namespace
