// The stock documents' routes of a scan: the barcode check counts the live lines of a kind with the
// code, case ignored, over every document; the submit keeps the document's pieces and amount the
// sums of its lines as lines come and go.
#include "SharedServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FgDocumentRoutesTest : public SharedServerTest<FgDocumentRoutesTest> {
 protected:
  const rapidjson::Value& Ok(const std::string& method, const std::string& path, const std::string& query = "",
                             const std::string& body = "") {
    replies_.push_back(client_.Call(method, path, query, body));
    EXPECT_TRUE(replies_.back().Ok()) << path << ": " << replies_.back().body;
    return replies_.back().Data();
  }
  // The admin's open document of the kind and issuer (each test its own issuer).
  const rapidjson::Value& Open(const std::string& type, const std::string& issuer) {
    return Ok("GET", "/order/cy/get/main/info", "cType=" + type + "&cUserId=admin&cCusCode=" + issuer);
  }
  static std::string Line(const std::string& type, const std::string& barcode, int pieces, const std::string& price) {
    return R"({"cType":")" + type + R"(","cKuanhao":"KS-FD","cMainClrName":"C01","cChiMa":"M","cBarCode":")" + barcode +
           R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fPrice":)" + price + "}";
  }
  // The new lines' ids.
  std::vector<long long> Submit(const std::string& code, const std::string& lines) {
    std::vector<long long> ids;
    const rapidjson::Value& data =
        Ok("POST", "/order/cy/submit", "",
           R"({"sfMgnRecordDTO":{"cCode":")" + code + R"(","cCangKu":"A仓"},"sfMgnRecordsDTOList":[)" + lines + "]}");
    if (data.IsArray())
      for (const auto& id : data.GetArray()) ids.push_back(id.GetInt64());
    return ids;
  }
  long long Uses(const std::string& code, const std::string& type) {
    const rapidjson::Value& count = Ok("GET", "/order/cy/check/barcode/exists", "cBarCode=" + code + "&cType=" + type);
    return count.IsInt64() ? count.GetInt64() : -1;
  }

  std::vector<HttpReply> replies_;
};

TEST_F(FgDocumentRoutesTest, TheBarcodeCheckCountsTheLiveLinesOfTheKindWithTheCodeInAnyCase) {
  const std::string first = Open("RK", "FD-A")["cCode"].GetString();
  const std::vector<long long> kept = Submit(first, Line("RK", "FD-Tk1", 1, "0") + "," + Line("RK", "fd-x9", 1, "0"));
  const std::string second = Open("RK", "FD-B")["cCode"].GetString();
  const std::vector<long long> gone = Submit(second, Line("RK", "FD-TK1", 2, "0") + "," + Line("RK", "FD-X9", 1, "0"));
  Submit(Open("CK", "FD-C")["cCode"].GetString(), Line("CK", "fd-tk1", 1, "0"));
  ASSERT_EQ(gone.size(), 2u);
  // One line of the second document taken out again.
  Ok("POST", "/order/cy/del/child", "",
     R"({"cmemo":"","coperator":"admin","csfcode":")" + second + R"(","cucode":")" + server_->FactoryCode() +
         R"(","ids":[)" + std::to_string(gone[1]) + "]}");
  const struct {
    const char* code;
    const char* type;
    long long uses;
  } cases[] = {
      {"FD-TK1", "RK", 2},                        // two documents, either case
      {"fd-tk1", "RK", 2},  {"fd-tk1", "CK", 1},  // the stock-out's own
      {"FD-X9", "RK", 1},                         // its second line deleted
      {"FD-TK", "RK", 0},                         // no part of a code
      {"FD-NONE", "RK", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Uses(c.code, c.type), c.uses) << c.code << " " << c.type;
}

TEST_F(FgDocumentRoutesTest, TheDocumentSumsFollowItsLinesAsTheyComeAndGo) {
  const std::string code = Open("RK", "FD-S")["cCode"].GetString();
  Submit(code, Line("RK", "FD-S1", 3, "0.1") + "," + Line("RK", "FD-S2", 2, "0.2"));
  EXPECT_EQ(Open("RK", "FD-S")["nSumJianshu"].GetInt64(), 5);
  EXPECT_EQ(Open("RK", "FD-S")["fSumJE"].GetDouble(), 0.3);
  const std::vector<long long> more =
      Submit(code, Line("RK", "FD-S3", 1, "12345678.91") + "," + R"({"cType":"RK","cKuanhao":"KS-FD","nJianshu":4})");
  EXPECT_EQ(Open("RK", "FD-S")["nSumJianshu"].GetInt64(), 10) << "a line without a price counts its pieces";
  EXPECT_EQ(Open("RK", "FD-S")["fSumJE"].GetDouble(), 12345679.21);
  ASSERT_EQ(more.size(), 2u);
  Ok("POST", "/order/cy/del/child", "",
     R"({"cmemo":"","coperator":"admin","csfcode":")" + code + R"(","cucode":")" + server_->FactoryCode() +
         R"(","ids":[)" + std::to_string(more[0]) + "]}");
  EXPECT_EQ(Open("RK", "FD-S")["nSumJianshu"].GetInt64(), 9);
  EXPECT_EQ(Open("RK", "FD-S")["fSumJE"].GetDouble(), 0.3);
}

}  // namespace
