// The stock document search and the deletion of whole documents against loomserve: documents of a
// type within two days (both included), verified only unless asked, with the list body's filters
// and totals; the lines of chosen documents; a deletion that takes the booked stock back or is
// refused whole.
#include <memory>
#include <string>
#include <vector>

#include "DBSFMgnRecord.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// All four maps are present though empty. Search uses this body by default, so a search that
// passes no other is narrowed by type, days and verification alone.
constexpr char16_t kEmptyBody[] = uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})";

// Upper-cases a copy, so the session's own factory code keeps its case. The deletions and
// RequestMainInfo calls below are given this form.
CString Factory() {
  CString code = GetHttpSessionValues().strFactoryCode;
  code.MakeUpper();
  return code;
}

// The texts go into the JSON unescaped, so style and size must hold no quote or backslash.
// std::to_string writes the price with six decimals, so 3.5 is sent as 3.500000. The colours are
// the same on each line; only style, size, pieces and price vary.
std::string Line(const std::string& style, const std::string& size, int pieces, double price = 1.0) {
  return R"({"cCode":"SO-1","cKuanhao":")" + style +
         R"(","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cMatchClrInfo":"米白","cChiMa":")" +
         size + R"(","nJianshu":)" + std::to_string(pieces) + R"(,"fPrice":)" + std::to_string(price) + "}";
}

// The day is a bare date and 09:00 is added here, so a document of a search's last day is found
// only if that day counts beyond its midnight. The memo ends with the code, which is how the fuzzy
// filter "1015" picks out RKQ-1015.
std::string Document(const std::string& code, const std::string& type, const std::string& day, int checked,
                     const std::string& lines, const std::string& warehouse = "查询仓") {
  return R"({"header":{"cCode":")" + code + R"(","cType":")" + type + R"(","dDate":")" + day +
         R"( 09:00:00","cCangKu":")" + warehouse + R"(","cMaker":"admin","cMemo":"备注)" + code + R"(","bIsCheck":)" +
         std::to_string(checked) + R"(,"bIsDelete":0},"lines":[)" + lines + "]}";
}

// A failing ASSERT in a helper leaves only the helper, so the calling test runs on without its
// documents. The service must answer with the number of documents sent.
void Insert(const std::vector<std::string>& documents) {
  std::string body = "[";
  // A body longer than its opening bracket already holds a document, so each one but the first
  // gets a comma before it.
  for (const std::string& d : documents) body += (body.size() > 1 ? "," : "") + d;
  ASSERT_EQ(HttpPostGetData(u"/basic/test/stock/documents/insert", CString::FromUtf8(body + "]"), CString(), TRUE),
            static_cast<int>(documents.size()));
}

SFMgnSearchParams Search(const char16_t* type, const char16_t* start, const char16_t* end, int unchecked = 0,
                         const CString& body = kEmptyBody) {
  return SFMgnSearchParams{type, start, end, unchecked, body};
}

// Keeps the list's order, so comparing the result with expected codes checks the order of the page
// too.
std::vector<CString> Codes(const CDBSFMgnRecordList& list) {
  std::vector<CString> codes;
  for (int i = 0; i < static_cast<int>(list.GetCount()); ++i) codes.push_back(list.GetAtIndex(i)->cCode);
  return codes;
}

// Sums the pieces over all rows the service gives for the style in that warehouse; no rows give 0.
// A failed request marks the test as failed but does not stop it.
int StockOf(const CString& style, const char16_t* warehouse) {
  CDBSFMgnRecordsList rows;
  EXPECT_TRUE(rows.RequestStockPieces(style, warehouse));
  int pieces = 0;
  for (int i = 0; i < static_cast<int>(rows.GetCount()); ++i) pieces += rows.GetAtIndex(i)->nJianshu;
  return pieces;
}

class SFMgnSearchRecordsE2e : public httpstest::HttpsE2eTest {};

TEST_F(SFMgnSearchRecordsE2e, DocumentsOfATypeWithinTwoDaysVerifiedOnlyUnlessAsked) {
  Insert({Document("RKQ-0901", "RK", "2026-09-01", 1, Line("QS-1", "S", 1)),
          Document("RKQ-1001", "RK", "2026-10-01", 1, Line("QS-1", "S", 2)),
          Document("RKQ-1015", "RK", "2026-10-15", 0, Line("QS-1", "M", 3)),
          Document("RKQ-1031", "RK", "2026-10-31", 1, Line("QS-1", "S", 4) + "," + Line("QS-1", "M", 5)),
          Document("CKQ-1010", "CK", "2026-10-10", 1, Line("QS-1", "S", 1))});
  // RKQ-1015 is the one unverified document, so it alone separates the first two cases. The
  // expected codes stand in day order.
  const struct {
    const char* name;
    SFMgnSearchParams search;
    std::vector<CString> codes;
  } cases[] = {
      {"both days included, verified only", Search(u"RK", u"2026-10-01", u"2026-10-31"), {u"RKQ-1001", u"RKQ-1031"}},
      {"with the unverified", Search(u"RK", u"2026-10-01", u"2026-10-31", 1), {u"RKQ-1001", u"RKQ-1015", u"RKQ-1031"}},
      {"one day", Search(u"RK", u"2026-09-01", u"2026-09-01"), {u"RKQ-0901"}},
      {"another type", Search(u"CK", u"2026-09-01", u"2026-10-31"), {u"CKQ-1010"}},
      {"a fuzzy memo",
       Search(u"RK", u"2026-09-01", u"2026-10-31", 1,
              uR"({"fuzzymatchMap": {"cMemo": "1015"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"),
       {u"RKQ-1015"}},
      {"a quote in a filter matches literally",
       Search(u"RK", u"2026-09-01", u"2026-10-31", 1,
              uR"({"fuzzymatchMap": {"cMemo": "\" OR 1=1"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"),
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count and the page are separate requests built from the same search, so both are held to
    // the same codes. A page of 15 is larger than any case's result, so page 1 must hold them all.
    EXPECT_EQ(CDBSFMgnRecordList::RequestSearchCount(c.search), static_cast<int>(c.codes.size()));
    CDBSFMgnRecordList page;
    ASSERT_TRUE(page.RequestSearchPage(c.search, 1, 15));
    EXPECT_EQ(Codes(page), c.codes);
  }
  // A page beyond the count is empty; the document's sum of pieces comes with it.
  CDBSFMgnRecordList page;
  // Only two documents match, so with 15 to a page the second has nothing left. The request still
  // succeeds, which tells an empty page from a failed one.
  ASSERT_TRUE(page.RequestSearchPage(Search(u"RK", u"2026-10-01", u"2026-10-31"), 2, 15));
  EXPECT_EQ(page.GetCount(), 0);
  ASSERT_TRUE(page.RequestSearchPage(Search(u"RK", u"2026-10-31", u"2026-10-31"), 1, 15));
  ASSERT_EQ(page.GetCount(), 1);
  // RKQ-1031 has two lines, 4 and 5 pieces.
  EXPECT_EQ(page.GetAtIndex(0)->nSumJianshu, 9);
  // A type the service does not know is refused.
  EXPECT_EQ(CDBSFMgnRecordList::RequestSearchCount(Search(u"XX", u"", u"")), 0);
}

TEST_F(SFMgnSearchRecordsE2e, LinesOfTheChosenDocumentsWithTotalsInWholeCents) {
  std::string many;
  for (int i = 0; i < 1000; ++i) many += (i ? "," : "") + Line("QL-1", "S", 1, 0.10);
  Insert({Document("RKL-1101", "RK", "2026-11-01", 1, many),
          Document("RKL-1102", "RK", "2026-11-02", 1, Line("QL-1", "M", 2, 3.5)),
          Document("RKL-1103", "RK", "2026-11-03", 0, Line("QL-1", "L", 7, 1.0))});
  // The statistics map names the column to total; its sum is read back below under the same name,
  // fPrice.
  const CString totals = uR"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {"fPrice": "1"}})";
  const struct {
    const char* name;
    CString codes;
    int unchecked;
    int count;
  } cases[] = {
      {"one document", u"RKL-1102", 0, 1},
      {"two documents", u"RKL-1101, RKL-1102", 0, 1001},
      {"no code: every document of the days", u"", 0, 1001},
      {"an unverified document's lines only when asked", u"RKL-1103", 0, 0},
      {"asked", u"RKL-1103", 1, 1},
      {"a code of another type", u"CKQ-NONE", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The days span all three documents, so only the codes and the flag decide each case. Lines
    // are counted, not documents: 1000 of RKL-1101 and 1 of RKL-1102 make 1001, while RKL-1103 is
    // unverified.
    const SFMgnSearchParams search = Search(u"RK", u"2026-11-01", u"2026-11-03", c.unchecked);
    EXPECT_EQ(CDBSFMgnRecordsList::RequestSearchCount(c.codes, search), c.count);
  }
  HttpData2Map sums;
  // Sent directly rather than through RequestSearchPage, because the totals arrive in the second
  // map passed here. The code and the single day both limit the sum to RKL-1101.
  std::unique_ptr<CStandardResult> reply(HttpGetResultWithData2(
      u"/order/cy/get/child", &sums,
      HttpQueryParam(u"cType", u"RK") + HttpQueryParam(u"startDate", u"2026-11-01") +
          HttpQueryParam(u"endDate", u"2026-11-01") + HttpQueryParam(u"nPage", 1) + HttpQueryParam(u"nSize", 15) +
          HttpQueryParam(u"cSFCode", u"RKL-1101") + HttpQueryParam(u"nIncludeUnCheck", 0),
      totals));
  ASSERT_TRUE(reply && reply->IsSuccess());
  EXPECT_EQ(sums[u"fPrice"], CString(u"100.000000")) << "1000 x 0.10 in whole cents";
  CDBSFMgnRecordsList lines;
  // 66 full pages of 15 take 990 lines, so page 67 holds the remaining 10.
  ASSERT_TRUE(lines.RequestSearchPage(u"RKL-1101", Search(u"RK", u"2026-11-01", u"2026-11-03"), 67, 15));
  EXPECT_EQ(lines.GetCount(), 10) << "the last page of 1000 lines";
  // The document page's own form (no dates) is unchanged.
  ASSERT_EQ(lines.RequestByDocument(u"RKL-1103"), 1);
  // The list held 10 lines before this request, so a count of 1 also shows that they were
  // replaced. RKL-1103 is unverified and is found here without any flag.
  EXPECT_EQ(lines.GetCount(), 1);
}

TEST_F(SFMgnSearchRecordsE2e, ADeletionTakesTheBookedStockBackOrIsRefusedWhole) {
  // The verified documents book QD-1 up to 5 and QD-2 to 4 - 3 = 1. With only 1 left, the 4 pieces
  // of RKD-2 cannot be taken back, which sets up the refusal below.
  Insert({Document("RKD-1", "RK", "2026-11-05", 1, Line("QD-1", "S", 5), "删除仓"),
          Document("RKD-2", "RK", "2026-11-05", 1, Line("QD-2", "S", 4), "删除仓"),
          Document("CKD-2", "CK", "2026-11-06", 1, Line("QD-2", "S", 3), "删除仓"),
          Document("RKD-3", "RK", "2026-11-06", 0, Line("QD-3", "S", 2), "删除仓")});
  ASSERT_EQ(StockOf(u"QD-1", u"删除仓"), 5);
  ASSERT_EQ(StockOf(u"QD-2", u"删除仓"), 1);
  CDBSFMgnRecordList found;
  ASSERT_TRUE(found.RequestSearchPage(Search(u"RK", u"2026-11-05", u"2026-11-06", 1), 1, 15));
  // The inserted documents carry no ID, so the IDs are looked up in the search result. An unknown
  // code gives "0".
  auto idOf = [&](const char16_t* code) {
    for (int i = 0; i < static_cast<int>(found.GetCount()); ++i)
      if (found.GetAtIndex(i)->cCode == code) return std::to_string(found.GetAtIndex(i)->ID);
    return std::string("0");
  };
  // The cases run in order and build on each other: the last one needs RKD-1 deleted by the
  // fourth. The IDs are looked up while this table is built, before any deletion, so RKD-1's is
  // still at hand for the second attempt.
  const struct {
    const char* name;
    CString factory, id, code;
    const char* replyCode;
    const char16_t* mesgHolds;
  } cases[] = {
      {"an ID that is not the code's", Factory(), CString(idOf(u"RKD-2").c_str()), u"RKD-1", "100409", u"不符"},
      {"another factory", u"OTHER", CString(idOf(u"RKD-1").c_str()), u"RKD-1", "100403", u"工厂"},
      {"a stock-in whose goods went out", Factory(), CString(idOf(u"RKD-2").c_str()), u"RKD-2", "100409", u"QD-2"},
      {"a verified stock-in", Factory(), CString(idOf(u"RKD-1").c_str()), u"RKD-1", "000000", u""},
      {"an open one", Factory(), CString(idOf(u"RKD-3").c_str()), u"RKD-3", "000000", u""},
      {"one deleted already", Factory(), CString(idOf(u"RKD-1").c_str()), u"RKD-1", "100409", u"已删除"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = CDBSFMgnRecordData::RequestDeleteDocument(u"", u"admin", c.factory, c.id, c.code);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->code, CString(c.replyCode)) << reply->mesg.ToUtf8();
    EXPECT_NE(reply->mesg.Find(c.mesgHolds), -1) << reply->mesg.ToUtf8();
  }
  EXPECT_EQ(StockOf(u"QD-1", u"删除仓"), 0) << "its stock gone";
  EXPECT_EQ(StockOf(u"QD-2", u"删除仓"), 1) << "the refusal moved nothing";
  // Three RK documents were there, the unverified one included; with RKD-1 and RKD-3 deleted only
  // RKD-2 is still found.
  EXPECT_EQ(CDBSFMgnRecordList::RequestSearchCount(Search(u"RK", u"2026-11-05", u"2026-11-06", 1)), 1);
  // The deleted document's single line can still be read here, marked with the operator that was
  // passed to the deletion.
  std::unique_ptr<CStandardResult> kept(
      HttpGetResult(u"/basic/test/fg/lines/deleted", HttpQueryParam(u"cSFCode", u"RKD-1"), TRUE, CString()));
  ASSERT_TRUE(kept && kept->ParseData() && kept->IsDataArray());
  EXPECT_EQ(kept->GetDataArray(), 1);
  EXPECT_EQ(kept->GetItemString(0, u"cDelOperator"), u"admin");
  // Refused while a stock taking is open.
  std::unique_ptr<CStandardResult> opened(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/open", CString(), HttpQueryParam(u"cMemo", u"盘点"), TRUE));
  ASSERT_TRUE(opened && opened->IsSuccess());
  // RKD-2 would be refused anyway because its goods went out, so the exact message below is what
  // shows that the open stock taking gave the answer.
  const auto refused =
      CDBSFMgnRecordData::RequestDeleteDocument(u"", u"admin", Factory(), CString(idOf(u"RKD-2").c_str()), u"RKD-2");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->mesg, u"正在盘点中，不可操作！");
  std::unique_ptr<CStandardResult> closed(
      HttpPostGetResult(u"/basic/test/fg/stocktaking/close", CString(), CString(), TRUE));
  // The stock taking is state of the service, not of this test. Left open, it would also refuse
  // deletions by later tests that use the same service.
  ASSERT_TRUE(closed && closed->IsSuccess());
}

TEST_F(SFMgnSearchRecordsE2e, TheOpenDocumentOfTheUserIsNeverADeletedOne) {
  CDBSFMgnRecordData open;
  ASSERT_EQ(CDBSFMgnRecordData::RequestMainInfo(Factory(), u"CK", u"admin", CString(), open), 1);
  CString id;
  id.Format(u"%lld", static_cast<long long>(open.ID));
  // The code and ID both come from the document just handed out, since a deletion with an ID that
  // is not the code's is refused.
  const auto deleted = CDBSFMgnRecordData::RequestDeleteDocument(u"", u"admin", Factory(), id, open.cCode);
  ASSERT_TRUE(deleted && deleted->IsSuccess()) << (deleted ? deleted->mesg.ToUtf8() : "no reply");
  CDBSFMgnRecordData next;
  ASSERT_EQ(CDBSFMgnRecordData::RequestMainInfo(Factory(), u"CK", u"admin", CString(), next), 1);
  // The same request as before the deletion must now give a different document, in both code and
  // ID.
  EXPECT_NE(next.cCode, open.cCode);
  EXPECT_NE(next.ID, open.ID);
}

}  // namespace
