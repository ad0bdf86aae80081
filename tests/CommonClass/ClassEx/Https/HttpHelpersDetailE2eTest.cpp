// What each request helper gives back: records and their fields, `data2`,
// texts, results, callbacks; escaping of hostile values; TLS verification; the
// time-out count; concurrent renewals; the log without secrets; requests that
// follow one another on a kept handle; escaped texts of replies read in place; the
// reply status of replies in turn.
#include <gmock/gmock.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Base64.h"
#include "HttpReplyLimit.h"
#include "HttpTransport.h"
#include "HttpsE2eSupport.h"
#include "LogFileObject.h"
#include "RequestLogSink.h"
#include "StandardResult.h"

namespace httpstest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// The helpers take a run-time class and create the records from it themselves.
const CRuntimeClass* Item() { return RUNTIME_CLASS(CTestItem); }

// Null when the record is of another class. The record stays the list's, so the pointer must not
// be used after DeleteAll.
CTestItem* ItemAt(const CDataListMid& list, int index) { return dynamic_cast<CTestItem*>(list.GetAtIndex(index)); }

// The parsed `data` of a result.
rapidjson::Document DataOf(const CStandardResult& result) {
  // Parse copies the strings into the document, so the document may outlive both the temporary
  // UTF-8 text and the result. Text that isn't JSON leaves a document that is no object, which is
  // why several tests assert IsObject before they look up members.
  rapidjson::Document doc;
  doc.Parse(result.data.ToUtf8().c_str());
  return doc;
}

// A missing member and one that isn't a string both give "(missing)", which keeps them apart from
// an empty string and reads well in a failed comparison. FindMember needs an object, so the caller
// must not pass another kind of value.
std::string Member(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return "(missing)";
  return it->value.GetString();
}

// Adds only a suite name of its own to HttpsE2eTest, so these tests can be listed and filtered
// apart.
class HttpHelpersDetailTest : public HttpsE2eTest {};

TEST_F(HttpHelpersDetailTest, ListsAppendFilledRecordsAndTellARefusalFromAnEmptyResult) {
  CDataListMid list;
  list.AddTail(new CTestItem());  // the helpers append; the caller empties
  ASSERT_TRUE(HttpGetList(u"/basic/test/item/list", &list, Item(), HttpQueryParam(u"cCode", u"SEED1"), TRUE, u""));
  ASSERT_EQ(list.GetCount(), 2);
  const CTestItem* item = ItemAt(list, 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->ID, seedId_);
  EXPECT_EQ(item->cCode, CString(u"SEED1"));
  EXPECT_EQ(item->cName, CString(u"种子"));
  EXPECT_EQ(item->nQty, 7);
  EXPECT_DOUBLE_EQ(item->fPrice, 2.5);
  EXPECT_EQ(item->cUCode, CString(u"DEMO01"));

  // Needed because the helpers append: without it the next count would still include the two
  // records from above.
  list.DeleteAll();
  EXPECT_TRUE(HttpGetList(u"/basic/test/item/list", &list, Item(), HttpQueryParam(u"cCode", u"NONE"), TRUE, u""));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(HttpLastReplyRefused());

  // TRUE again, although the service refused with 100404: the return value says that an envelope
  // arrived, not that it was a success. A caller that must tell a refusal from an empty list has
  // to ask HttpLastReplyRefused, and do so before its next request replaces the status.
  EXPECT_TRUE(HttpGetList(u"/basic/test/item/lost", &list, Item(), u"", TRUE, u""));
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(HttpLastReplyRefused());
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100404"));
  EXPECT_THAT(HttpLastReplyStatus().strMesg.ToUtf8(), HasSubstr("/basic/test/item/lost"));
  // Three requests have run so far and just one tip exists, so the successful empty list showed
  // none and the refusal did.
  EXPECT_THAT(tips_.Tips(), ElementsAre(::testing::Field(&ShownTip::level, 1)));

  EXPECT_TRUE(HttpPostGetList(u"/basic/test/item/list", u"", Item(), &list, HttpQueryParam(u"cCode", u"SEED1"), TRUE));
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(HttpHelpersDetailTest, Data2TotalsComeWithTheListAndTheResult) {
  // Two records whose totals are easy to follow: 3 + 4 gives nQty 7, and 1.25 + 2.0 gives fPrice
  // 3.25, which arrives as the text 3.250000. The filter on D2- keeps the seeded records out of
  // both sums.
  ASSERT_GT(InsertItem("D2-A", "甲", 3, 1.25), 0);
  ASSERT_GT(InsertItem("D2-B", "乙", 4, 2.0), 0);
  const CString body = uR"({"fuzzymatchMap":{"cCode":"D2-"},"statisticsMap":{"nQty":"1","fPrice":"1"}})";
  CDataListMid list;
  // Prefilled to show that the totals are merged into the map: nQty is overwritten, while cKept,
  // which the reply doesn't have, stays. A caller that reuses a map has to clear it if old keys
  // matter.
  HttpData2Map data2{{u"nQty", u"old"}, {u"cKept", u"kept"}};
  ASSERT_TRUE(HttpGetListWithData2(u"/basic/test/item/list", &list, &data2, Item(), u"", body));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_THAT(
      data2, UnorderedElementsAre(Pair(CString(u"nQty"), CString(u"7")), Pair(CString(u"fPrice"), CString(u"3.250000")),
                                  Pair(CString(u"cKept"), CString(u"kept"))));

  list.DeleteAll();
  HttpData2Map posted;
  ASSERT_TRUE(HttpPostGetListWithData2(u"/basic/test/item/list", &posted, body, Item(), &list, u"", TRUE));
  EXPECT_EQ(posted[u"nQty"], CString(u"7"));

  HttpData2Map fromResult;
  // The totals go to the map alone; the result's own `data2` text stays empty, so they can't be
  // read from there afterwards.
  std::unique_ptr<CStandardResult> result(HttpGetResultWithData2(u"/basic/test/item/list", &fromResult, u"", body));
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->IsSuccess());
  EXPECT_TRUE(result->data2.IsEmpty());
  EXPECT_EQ(fromResult[u"fPrice"], CString(u"3.250000"));
}

TEST_F(HttpHelpersDetailTest, Data2AsAnObjectOrAnArrayWithEveryKindOfMember) {
  StubServer stub(Server());
  UsePort(stub.Port());
  stub.AnswerAll(R"({"code":"000000","mesg":"ok","data":[],)"
                 R"("data2":[{"nCount":5,"cNote":"说明","bAll":true,"fSum":1.5,"nNone":null},{"nCount":9}]})");
  // Of an array only the first element counts, so nCount is 5 and not 9. Its null member is left
  // out, which is why five members make four entries. The other kinds become text the same way as
  // in `data`, with six decimals for a real.
  HttpData2Map map;
  CDataListMid list;
  ASSERT_TRUE(HttpGetListWithData2(u"/basic/a", &list, &map, Item(), u"", u""));
  EXPECT_THAT(map, UnorderedElementsAre(
                       Pair(CString(u"nCount"), CString(u"5")), Pair(CString(u"cNote"), CString(u"说明")),
                       Pair(CString(u"bAll"), CString(u"true")), Pair(CString(u"fSum"), CString(u"1.500000"))));

  stub.AnswerAll(R"({"code":"100409","mesg":"不行","data2":{"nTotal":3}})");
  // The two helpers differ on a refusal. The result form fills the map whatever the code is, while
  // the list form returns TRUE but leaves the map empty, so its caller can't find totals there
  // that came with a refusal.
  HttpData2Map refused;
  std::unique_ptr<CStandardResult> result(HttpGetResultWithData2(u"/basic/a", &refused, u"", u""));
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->IsSuccess());
  EXPECT_EQ(refused[u"nTotal"], CString(u"3"));  // whatever `code` says
  HttpData2Map fromList;
  EXPECT_TRUE(HttpGetListWithData2(u"/basic/a", &list, &fromList, Item(), u"", u""));
  EXPECT_THAT(fromList, IsEmpty());  // only on success
}

TEST_F(HttpHelpersDetailTest, ResultsHoldTheEnvelopeAndDataAsText) {
  StubServer stub(Server());
  UsePort(stub.Port());
  // One row for each kind of `data`. A string loses its quotes, a real gets six decimals, and
  // objects and arrays keep their compact JSON. A null becomes the four-letter text null, whereas
  // a missing member gives an empty text, so the two can be told apart.
  struct Case {
    const char* data;  // JSON of `data`, or null for none
    const char16_t* text;
  } cases[] = {
      {R"("织片")", u"织片"}, {"5", u"5"},         {"2.5", u"2.500000"},
      {"true", u"true"},      {"false", u"false"}, {R"({"a":1})", uR"({"a":1})"},
      {"[1,2]", u"[1,2]"},    {"null", u"null"},   {"12345678901", u"12345678901"},
      {nullptr, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data ? c.data : "none");
    std::string reply = R"({"code":"000000","mesg":"成功","time":"2024-01-09 10:33:52")";
    if (c.data) reply += std::string(R"(,"data":)") + c.data;
    stub.AnswerAll(reply + "}");
    std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/a", u"", TRUE, u""));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->code, CString(u"000000"));
    EXPECT_EQ(result->mesg, CString(u"成功"));
    EXPECT_EQ(result->time, CString(u"2024-01-09 10:33:52"));
    EXPECT_EQ(result->data, CString(c.text));
    EXPECT_TRUE(result->data2.IsEmpty());
  }
  // A numeric code is turned into the text 0, which is not 000000, so the result exists but is no
  // success. This reply has neither `time` nor `data`, and that does no harm.
  stub.AnswerAll(R"({"code":0,"mesg":"数字的 code"})");
  std::unique_ptr<CStandardResult> numeric(HttpPostGetResult(u"/basic/a", u"", u"", TRUE));
  ASSERT_NE(numeric, nullptr);
  EXPECT_EQ(numeric->code, CString(u"0"));
  EXPECT_FALSE(numeric->IsSuccess());
  // Here `mesg` is missing as well, and the helper gives no result at all. Callers therefore have
  // to check for null even when the service did answer.
  stub.AnswerAll(R"({"code":"000000"})");
  EXPECT_EQ(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/a", u"", TRUE, u"")), nullptr);
}

TEST_F(HttpHelpersDetailTest, AGetCarriesItsBodyAndAPostSendsUtf8Json) {
  // Holds non-ASCII text and escaped quotes, so a wrong encoding or a second round of escaping on
  // the way would show in the echoed body. The echo returns the method, body and content type it
  // received as members of `data`.
  const CString body = uR"({"cName":"织片 \"引号\""})";
  std::unique_ptr<CStandardResult> got(HttpGetResult(u"/basic/test/echo", u"", TRUE, body));
  ASSERT_NE(got, nullptr);
  rapidjson::Document echo = DataOf(*got);
  ASSERT_TRUE(echo.IsObject());
  EXPECT_EQ(Member(echo, "method"), "GET");
  EXPECT_EQ(Member(echo, "body"), body.ToUtf8());
  EXPECT_EQ(Member(echo, "contentType"), "application/json;charset=UTF-8");

  std::unique_ptr<CStandardResult> posted(HttpPostGetResult(u"/basic/test/echo", body, u"", TRUE));
  ASSERT_NE(posted, nullptr);
  echo = DataOf(*posted);
  EXPECT_EQ(Member(echo, "method"), "POST");
  EXPECT_EQ(Member(echo, "body"), body.ToUtf8());

  std::unique_ptr<CStandardResult> plain(HttpGetResult(u"/basic/test/echo", u"", TRUE, u""));
  ASSERT_NE(plain, nullptr);
  // An empty text, not "(missing)": the echo reports a body even when none was sent, so the
  // comparison really tests for an empty one.
  EXPECT_EQ(Member(DataOf(*plain), "body"), "");
}

TEST_F(HttpHelpersDetailTest, HostileQueryValuesArriveAsOneValueAndCannotOverrideKeys) {
  CHttpSessionValues session = GetHttpSessionValues();
  // The user id goes into the query as cMaker. Unless its `&` is escaped, it would end there and
  // `min` would arrive as a key of its own.
  session.strUserId = u"ad&min=1";
  SetHttpSessionValues(session);
  // The first part goes through HttpQueryParam, so its separators arrive as part of one value. The
  // rest is appended raw: cRaw is a new key and gets through, but the raw cUCode and `t` lose
  // against the session's own factory code and token.
  const CString query = HttpQueryParam(u"cName", u"a&cUCode=EVIL&t=x y#z") + u"&cRaw=织片&cUCode=EVIL2&t=forged";
  std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/test/echo", query, TRUE, u""));
  ASSERT_NE(result, nullptr);
  rapidjson::Document echo = DataOf(*result);
  const rapidjson::Value& q = echo["query"];
  EXPECT_EQ(Member(q, "cName"), "a&cUCode=EVIL&t=x y#z");
  EXPECT_EQ(Member(q, "cUCode"), "DEMO01");
  EXPECT_EQ(Member(q, "t"), GetHttpSessionValues().strToken.ToUtf8());
  EXPECT_EQ(Member(q, "cMaker"), "ad&min=1");
  EXPECT_EQ(Member(q, "cRaw"), "织片");
  EXPECT_EQ(Member(q, "module"), "0");
  EXPECT_EQ(Member(q, "vv"), "1.0.0.1");
  EXPECT_EQ(q.MemberCount(), 9u);  // t cUCode ip mac cMaker module vv cName cRaw
}

TEST_F(HttpHelpersDetailTest, ObjectsFromAnObjectTheFirstElementOrDefaults) {
  // The helper hands over a raw pointer that the caller must delete, hence the unique_ptr around
  // it here and below.
  std::unique_ptr<CDataMid> record(
      HttpGetObject(u"/basic/test/item/info", Item(), HttpQueryParam(u"ID", seedId_), TRUE, u""));
  // A cast of null gives null, so the one check below covers both a missing record and one of the
  // wrong class.
  auto* item = dynamic_cast<CTestItem*>(record.get());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->cName, CString(u"种子"));

  // No `data`: null.
  EXPECT_EQ(std::unique_ptr<CDataMid>(HttpGetObject(u"/basic/test/item/info", Item(), u"", TRUE, u"")), nullptr);
  // An array: its first element; an empty one: null.
  record.reset(HttpGetObject(u"/basic/test/item/list", Item(), HttpQueryParam(u"cCode", u"SEED1"), TRUE, u""));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(dynamic_cast<CTestItem*>(record.get())->ID, seedId_);
  EXPECT_EQ(std::unique_ptr<CDataMid>(
                HttpGetObject(u"/basic/test/item/list", Item(), HttpQueryParam(u"cCode", u"NONE"), TRUE, u"")),
            nullptr);
  // Another kind: the defaults.
  CString codes;
  codes.Format(u"/basic/test/item/%lld/codes", seedId_);
  // This path's `data` is something no record can be filled from. The result is still a new
  // record, with the default ID of -1, so a non-null pointer alone doesn't prove that anything was
  // read.
  record.reset(HttpGetObject(codes, Item(), u"", TRUE, u""));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(dynamic_cast<CTestItem*>(record.get())->ID, -1);
  // The POST form takes an object only.
  EXPECT_EQ(std::unique_ptr<CDataMid>(
                HttpPostGetObject(u"/basic/test/item/list", u"", Item(), HttpQueryParam(u"cCode", u"SEED1"), TRUE)),
            nullptr);
  // The body names no ID, yet the record that comes back has one above 0: the fields are read from
  // the reply, not taken over from the request.
  record.reset(
      HttpPostGetObject(u"/basic/test/item/insert/record", uR"({"cCode":"OBJ1","nQty":2})", Item(), u"", TRUE));
  ASSERT_NE(record, nullptr);
  EXPECT_GT(dynamic_cast<CTestItem*>(record.get())->ID, 0);
  EXPECT_EQ(dynamic_cast<CTestItem*>(record.get())->cCode, CString(u"OBJ1"));
  // A class that makes no records gives nothing.
  EXPECT_EQ(std::unique_ptr<CDataMid>(HttpGetObject(u"/basic/test/item/info", RUNTIME_CLASS(CObject),
                                                    HttpQueryParam(u"ID", seedId_), TRUE, u"")),
            nullptr);
}

TEST_F(HttpHelpersDetailTest, AnObjectIntoAnExistingRecordStartsFromAFreshOne) {
  CTestItem target;
  // Both fields are set to values the reply doesn't hold. Afterwards nQty is the seeded 7 and
  // dDate is empty, so nothing of the earlier contents shines through a member that the reply
  // leaves blank.
  target.dDate = u"left over";
  target.nQty = 99;
  ASSERT_EQ(HttpGetObject2(u"/basic/test/item/info", &target, Item(), HttpQueryParam(u"ID", seedId_), TRUE, u""), 1);
  EXPECT_EQ(target.nQty, 7);
  EXPECT_EQ(target.dDate, CString(u""));

  // Both ways to fail return 0 and leave the target as it was: a refusal, which also shows a tip,
  // and a success without data. The caller can go on using the old contents.
  target.cName = u"unchanged";
  EXPECT_EQ(HttpGetObject2(u"/basic/test/item/gone", &target, Item(), u"", TRUE, u""), 0);
  EXPECT_EQ(target.cName, CString(u"unchanged"));
  EXPECT_EQ(tips_.Tips().size(), 1u);
  EXPECT_EQ(HttpGetObject2(u"/basic/test/item/info", &target, Item(), u"", TRUE, u""), 0);  // no data
  EXPECT_EQ(target.cName, CString(u"unchanged"));
}

TEST_F(HttpHelpersDetailTest, AFileObjectIsFilledFromTheWholeReply) {
  // The class has `code` and `mesg` as fields, and those stand at the top level of the reply. They
  // are filled because this helper reads the whole reply instead of its `data`.
  std::unique_ptr<CDataMid> record(HttpGetFileObject(u"/basic/test/item/info", RUNTIME_CLASS(CStandardResult),
                                                     HttpQueryParam(u"ID", seedId_), TRUE, u""));
  auto* envelope = dynamic_cast<CStandardResult*>(record.get());
  ASSERT_NE(envelope, nullptr);
  EXPECT_EQ(envelope->code, CString(u"000000"));
  EXPECT_EQ(envelope->mesg, CString(u"成功"));
  EXPECT_EQ(std::unique_ptr<CDataMid>(HttpGetFileObject(u"/basic/test/malformed", Item(), u"", TRUE, u"")), nullptr);
}

TEST_F(HttpHelpersDetailTest, CallbacksGetTheWholeEnvelopeWhateverItsCode) {
  std::vector<std::string> codes;
  // Receives the parsed reply by reference. Refusals reach it as well, and without a tip, so a
  // callback has to look at `code` itself before it uses the data.
  auto collect = [&codes](rapidjson::Document& doc) {
    codes.push_back(Member(doc, "code"));
    return 0;  // not used
  };
  EXPECT_TRUE(HttpGetWithCallback(u"/basic/test/item/info", collect, HttpQueryParam(u"ID", seedId_), TRUE, u""));
  EXPECT_TRUE(HttpGetWithCallback(u"/basic/test/gone", collect, u"", TRUE, u""));
  EXPECT_TRUE(HttpPostWithCallback(u"/basic/test/gone", u"", collect, u"", TRUE));
  EXPECT_FALSE(HttpPostWithCallback(u"/basic/test/malformed", u"", collect, u"", TRUE));
  // Four calls but three codes: the malformed reply never reached the callback, and its helper
  // returned false.
  EXPECT_THAT(codes, ElementsAre("000000", "100404", "100404"));
  EXPECT_THAT(tips_.Tips(), IsEmpty());
}

TEST_F(HttpHelpersDetailTest, PostsReportIdsCountsAndTexts) {
  // Reads `data` as an int, which for an insert is the new record's ID. It is larger than the
  // seed's because the seed was stored first.
  const int id = HttpPostGetData(u"/basic/test/item/insert", uR"({"cCode":"P1","nQty":1})", u"", TRUE);
  EXPECT_GT(id, seedId_);
  EXPECT_GE(HttpPostGetData(u"/basic/test/item/count", u"", u"", TRUE), 2);
  // A refusal: a duplicate code.
  EXPECT_FALSE(HttpPost(u"/basic/test/item/insert", uR"({"cCode":"P1"})", u"", TRUE));
  EXPECT_TRUE(HttpLastReplyRefused());
  // A refusal gives 0. That is clear enough for an ID, but a count of 0 would look the same; the
  // reply status tells them apart.
  EXPECT_EQ(HttpPostGetData(u"/basic/test/item/insert", uR"({"cCode":"P1"})", u"", TRUE), 0);

  // Starts as keep to show when the text is written. A success and a 400 leave it alone; a refusal
  // replaces it with the service's message. The successful insert gets id + 1, as the two refused
  // ones before it used up no ID.
  CString text = u"keep";
  EXPECT_EQ(HttpPostGetDataAndMesg(u"/basic/test/item/insert", uR"({"cCode":"P2"})", &text, u"", TRUE), id + 1);
  EXPECT_EQ(text, CString(u"keep"));
  EXPECT_EQ(HttpPostGetDataAndMesg(u"/basic/test/item/insert", uR"({"cCode":"P2"})", &text, u"", TRUE), 0);
  EXPECT_EQ(text, CString(u"cCode 已存在: P2"));
  text = u"keep";
  EXPECT_EQ(HttpPostGetDataAndMesg(u"/basic/test/status400", u"", &text, u"", TRUE), 0);
  EXPECT_EQ(text, CString(u"keep"));

  // Unlike the helper above, this one writes the message on success too. Only the reply without a
  // code leaves the text unchanged, and it also returns FALSE.
  text = u"keep";
  EXPECT_FALSE(HttpPostGetText(u"/basic/test/item/insert", uR"({"cCode":"P2"})", &text, u"", TRUE));
  EXPECT_EQ(text, CString(u"cCode 已存在: P2"));
  EXPECT_TRUE(HttpPostGetText(u"/basic/test/item/insert", uR"({"cCode":"P3"})", &text, u"", TRUE));
  EXPECT_EQ(text, CString(u"成功"));
  text = u"keep";
  EXPECT_FALSE(HttpPostGetText(u"/basic/test/nocode", u"", &text, u"", TRUE));
  EXPECT_EQ(text, CString(u"keep"));

  CDataListMid list;
  CString mesg;
  // Clears any tips of the earlier refusals, so the last check speaks for this one request. This
  // helper hands the refusal's message to the caller instead of showing it.
  tips_.Clear();
  EXPECT_EQ(HttpPostGetListWithMesg(u"/basic/test/gone", u"", Item(), &list, &mesg, u"", TRUE), 0);
  EXPECT_THAT(mesg.ToUtf8(), HasSubstr("/basic/test/gone"));
  EXPECT_THAT(tips_.Tips(), IsEmpty());
}

TEST_F(HttpHelpersDetailTest, TextsOfDataAndMesgFromCraftedReplies) {
  StubServer stub(Server());
  UsePort(stub.Port());
  struct Case {
    const char* reply;
    // On success the number in `data`, or 1 when there is none that fits an int: a text, a missing
    // member and 12345678901 all give 1. A refusal gives 0, even with a 5 in `data`, and so does a
    // success whose data is 0.
    int getData;           // HttpPostGetData
    // 1 for a success and 0 for a refusal, whatever `data` holds, so a 0 in `data` doesn't turn a
    // success into a failure here.
    int reportError;       // HttpPostReportError
    // On success a text in `data` replaces it and a number doesn't. On a refusal it becomes `mesg`
    // followed by `data` if that is a text. Without `mesg` the reply doesn't count and the text
    // stays.
    const char16_t* text;  // its text afterwards (starting from "keep")
  } cases[] = {
      {R"({"code":"000000","mesg":"m","data":0})", 0, 1, u"keep"},
      {R"({"code":"000000","mesg":"m"})", 1, 1, u"keep"},
      {R"({"code":"000000","mesg":"m","data":"报告"})", 1, 1, u"报告"},
      {R"({"code":"000000","mesg":"m","data":12345678901})", 1, 1, u"keep"},
      {R"({"code":"100409","mesg":"错","data":"详情"})", 0, 0, u"错详情"},
      {R"({"code":"100409","mesg":"错","data":5})", 0, 0, u"错"},
      {R"({"code":"100409","data":"详情"})", 0, 0, u"keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    stub.AnswerAll(c.reply);
    EXPECT_EQ(HttpPostGetData(u"/basic/a", u"", u"", TRUE), c.getData);
    CString text = u"keep";
    EXPECT_EQ(HttpPostReportError(u"/basic/a", u"", &text, u"", TRUE), c.reportError);
    EXPECT_EQ(text, CString(c.text));
  }
  // A success of 0 is told apart from a failure by the reply status.
  stub.AnswerAll(R"({"code":"000000","mesg":"m","data":0})");
  EXPECT_EQ(HttpPostGetData(u"/basic/a", u"", u"", TRUE), 0);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Success);

  stub.AnswerAll(R"({"code":"000000","mesg":"m","data":"只是文本"})");
  // Collects the explanation when no record comes back: on success the text found in `data`, on a
  // refusal `mesg` and `data` joined. The null pointer is the same in both cases, so the text is
  // what the caller has to show.
  CString text;
  EXPECT_EQ(std::unique_ptr<CDataMid>(HttpPostGetObjectWithMesg(u"/basic/a", u"", Item(), u"", &text, TRUE)), nullptr);
  EXPECT_EQ(text, CString(u"只是文本"));
  stub.AnswerAll(R"({"code":"100409","mesg":"不行","data":"因为"})");
  EXPECT_EQ(std::unique_ptr<CDataMid>(HttpPostGetObjectWithMesg(u"/basic/a", u"", Item(), u"", &text, TRUE)), nullptr);
  EXPECT_EQ(text, CString(u"不行因为"));
  EXPECT_THAT(tips_.Tips(), IsEmpty());
}

TEST_F(HttpHelpersDetailTest, TheTipOfAFailedCallbackPostSparesTheLoginPaths) {
  // Port 1, or 2 should the service itself be on 1, so the request can't reach it by chance. No
  // reply arrives, so the null callbacks below have nothing to receive.
  UsePort(Server().Port() == 1 ? 2 : 1);  // nothing listens there
  EXPECT_FALSE(HttpPostWithCallback(u"/order/login/heart", u"", nullptr, u"", TRUE));
  EXPECT_THAT(tips_.Tips(), IsEmpty());
  // The same failure on an ordinary path does show a tip, which proves that the silence above
  // comes from the path and not from the kind of error.
  EXPECT_FALSE(HttpPostWithCallback(u"/basic/test/echo", u"", nullptr, u"", TRUE));
  EXPECT_THAT(tips_.TipTexts(), ElementsAre("数据获取异常请联系管理员!"));
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, -7);  // no connection
}

TEST_F(HttpHelpersDetailTest, FromTheFourthTimeOutInARowTheNetworkTipShows) {
  // The service stalls for 1000 ms against a limit of 200 ms, so each of the five requests runs
  // into the time-out.
  UseTimeouts(2000, 200);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/stall", u"&ms=1000", TRUE, u"")), nullptr);
    EXPECT_EQ(HttpTimeoutsInRow(), i);
    // One tip more for each time-out from the fourth on: i = 4 expects 1 and i = 5 expects 2. The
    // branch for i up to 3 also keeps a negative difference from being cast to a huge unsigned
    // number.
    EXPECT_EQ(tips_.Tips().size(), i <= 3 ? 0u : static_cast<std::size_t>(i - 3));
  }
  EXPECT_THAT(tips_.TipTexts(), Contains("网络异常-28"));
  // With a limit the service can meet, one good reply sets the count back to 0, and the next three
  // time-outs would pass silently again.
  UseTimeouts(2000, 5000);
  EXPECT_NE(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/echo", u"", TRUE, u"")), nullptr);
  EXPECT_EQ(HttpTimeoutsInRow(), 0);
}

TEST_F(HttpHelpersDetailTest, TheServiceCertificateMustBeTrusted) {
  CHttpSettings settings = GetHttpSettings();
  settings.strCaFile.Empty();  // the system's store does not know loomserve
  SetHttpSettings(settings);
  // A null result would fit many failures, so the transport result is checked as well to tie this
  // one to the certificate.
  EXPECT_EQ(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/echo", u"", TRUE, u"")), nullptr);
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, -60);  // the peer's certificate failed verification
}

// A reply past the limit is refused with a clear message instead of growing without bound.
// Replies read into the thread's kept buffers: a small reply after a large one, and a reply
// received inside a callback while the callback's own reply is still read.
TEST_F(HttpHelpersDetailTest, RepliesAfterALargerOneAndInsideACallbackReadTheirOwnText) {
  // 2 << 20 is 2097152 bytes. The echo sends them back, so the reply is at least that large; the
  // short list that follows must then not pick up any of the text left behind.
  const std::string large(std::size_t{2} << 20, 'x');
  std::unique_ptr<CStandardResult> echoed(HttpGetResult(u"/basic/test/echo", u"", TRUE, CString(large)));
  ASSERT_NE(echoed, nullptr);
  EXPECT_EQ(Member(DataOf(*echoed), "body").size(), large.size());
  CDataListMid list;
  ASSERT_TRUE(HttpGetList(u"/basic/test/item/list", &list, Item(), HttpQueryParam(u"cCode", u"SEED1"), TRUE, u""));
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(ItemAt(list, 0)->cName, CString(u"种子"));

  std::string outer;
  const bool called = HttpGetWithCallback(
      u"/basic/test/echo",
      [&](rapidjson::Document& reply) {
        // The inner request runs on the same thread while `reply` is still in use. The body is
        // read after it on purpose: had the inner reply been written over the outer one's text,
        // `outer` would not match. The list is emptied first because the helper appends.
        list.DeleteAll();
        HttpGetList(u"/basic/test/item/list", &list, Item(), HttpQueryParam(u"cCode", u"SEED1"), TRUE, u"");
        outer = Member(reply["data"], "body");
        return 0;
      },
      u"", TRUE, u"outer body");
  EXPECT_TRUE(called);
  EXPECT_EQ(outer, "outer body");
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(ItemAt(list, 0)->nQty, 7);
}

TEST_F(HttpHelpersDetailTest, AReplyLargerThanTheLimitIsRefused) {
  // The limit isn't tied to this test, so it has to be lifted again below, or replies in later
  // tests would be refused too.
  SetHttpMaxReplyBytes(64);  // less than any envelope
  EXPECT_EQ(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/echo", u"", TRUE, u"")), nullptr);
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_REPLY_TOO_LARGE);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_EQ(HttpLastReplyStatus().strMesg, CString(u"服务器返回的数据过大，已拒收"));
  // Zero takes the 64-byte limit away, and the same request passes.
  SetHttpMaxReplyBytes(0);
  EXPECT_NE(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/echo", u"", TRUE, u"")), nullptr);
  EXPECT_EQ(kHttpMaxReplyBytes, std::size_t{256} << 20);
}

TEST_F(HttpHelpersDetailTest, WorkerThreadsThatMeet401ShareOneRenewal) {
  ExpireSession();
  // Compared as a difference, so logins from earlier in the process don't matter.
  const int before = Relogins();
  std::atomic<int> answered{0};
  std::vector<std::thread> tiles;
  for (int i = 0; i < 4; ++i) {
    tiles.emplace_back([&] {
      std::unique_ptr<CStandardResult> r(
          HttpGetResult(u"/basic/test/item/info", HttpQueryParam(u"ID", seedId_), TRUE, u""));
      // Counts only real successes. Each worker started with an expired session, so reaching 4
      // means that every one of them sent its request again after the renewal.
      if (r && r->IsSuccess()) ++answered;
    });
  }
  for (auto& tile : tiles) tile.join();
  EXPECT_EQ(answered, 4);
  EXPECT_EQ(Relogins(), before + 1);
}

TEST_F(HttpHelpersDetailTest, TheLogHoldsNoTokenAndNoPassword) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder; remove_all clears what an earlier run may have left.
  const auto folder = std::filesystem::temp_directory_path() / ("loom-https-log-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  auto* sink = new LogFileObject(google::GLOG_INFO, (folder / "Info").string().c_str());  // owned by glog
  google::base::SetLogger(google::GLOG_INFO, sink);

  // Taken before the login replaces it, as the requests before and after the login carry different
  // tokens and neither may show up in the log.
  const std::string firstToken = GetHttpSessionValues().strToken.ToUtf8();
  ASSERT_TRUE(Login(Server().AdminPassword()));
  const std::string token = GetHttpSessionValues().strToken.ToUtf8();
  CDataListMid users;
  HttpGetList(u"/basic/user/list", &users, Item(), u"", TRUE, u"");  // users carry cPassword
  // The password travels as Base64, so both the plain and the encoded form have to be searched for
  // at the end.
  const CString newPassword = CBase64::EncodeText(u"New-Pass-2024");
  HttpPost(u"/basic/user/modify/passwd", u"",
           HttpQueryParam(u"cUserID", u"nobody") + HttpQueryParam(u"cPasswd", newPassword), TRUE);
  HttpPost(u"/basic/test/nocode", uR"({"cLoginPassword":"SXNzdWVy","cName":"发单方"})", u"", TRUE);
  // Switched off for one request and back on right after, as the flag is global. The marker in
  // that request's query finds its line again.
  g_bLogRequestResult = false;  // as with LOG_RESULT=FALSE: no reply texts
  std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/echo", u"&cMarker=quiet", TRUE, u""));
  g_bLogRequestResult = true;
  // The file has to be closed before it is read, or lines still in a buffer would be missing from
  // the text.
  sink->SetBasename(nullptr);  // closes the file; the library keeps the sink

  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    text += std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Removed before the first assertion, so a failing one leaves no folder behind.
  std::filesystem::remove_all(folder);
  ASSERT_THAT(text, HasSubstr("HTTP POST https://127.0.0.1:"));
  EXPECT_THAT(text, HasSubstr("/order/order/login/login/v1?t=***&cUCode=DEMO01"));
  EXPECT_THAT(text, HasSubstr("status: 200 time: "));
  EXPECT_THAT(text, HasSubstr(R"("cPassword":"***")"));
  EXPECT_THAT(text, HasSubstr("cPasswd=***"));
  EXPECT_THAT(text, HasSubstr(R"("message":"***")"));
  EXPECT_THAT(text, HasSubstr("发单方"));
  const std::size_t quiet = text.find("cMarker=quiet");
  ASSERT_NE(quiet, std::string::npos);
  // Runs from the marker to the end of that line, so a reply text in a neighbouring line can't
  // affect the two checks.
  const std::string quietLine = text.substr(quiet, text.find('\n', quiet) - quiet);
  EXPECT_THAT(quietLine, HasSubstr("result: 0"));
  EXPECT_THAT(quietLine, Not(HasSubstr(" reply: ")));
  for (const std::string& secret :
       {firstToken, token, Server().AdminPassword(), CBase64::EncodeText(CString(Server().AdminPassword())).ToUtf8(),
        newPassword.ToUtf8(), std::string("SXNzdWVy")}) {
    EXPECT_THAT(text, Not(HasSubstr(secret))) << secret;
  }
}

TEST_F(HttpHelpersDetailTest, EachRequestOnAKeptHandleArrivesAsItsOwn) {
  // The order of the rows is the point: they follow one another on a kept handle, so each row
  // checks that method, body and query of the one before are gone. A plain GET after a POST, for
  // instance, must arrive as a GET with an empty body.
  struct Case {
    bool post;
    const char16_t* body;
    BOOL withFactoryCode;
  } cases[] = {
      {false, u"", TRUE},
      {false, u"", TRUE},  // a GET after a GET
      {true, uR"({"cName":"织片","cPassword":"x"})", TRUE},
      {false, uR"({"nPage":2})", TRUE},
      {true, u"&cCode=A1&nQty=2", TRUE},
      {false, u"", FALSE},  // nothing of the earlier bodies stays
      {true, u"", TRUE},
      {false, u"", TRUE},
      {false, u"", TRUE},
      {false, uR"({"nPage":3})", TRUE},  // a GET with a body after plain ones
      {false, u"", TRUE},
      {true, uR"([1,2,3])", FALSE},
      {false, u"", TRUE},
  };
  const std::string token = GetHttpSessionValues().strToken.ToUtf8();
  int number = 0;
  for (const auto& c : cases) {
    const std::string caseNumber = std::to_string(++number);
    SCOPED_TRACE(caseNumber);
    // A number of its own in each query shows that the echo answers this request and not an
    // earlier one.
    const CString query = HttpQueryParam(u"nCase", CString(caseNumber));
    std::unique_ptr<CStandardResult> result(
        c.post ? HttpPostGetResult(u"/basic/test/echo", c.body, query, c.withFactoryCode)
               : HttpGetResult(u"/basic/test/echo", query, c.withFactoryCode, c.body));
    ASSERT_NE(result, nullptr);
    rapidjson::Document echo = DataOf(*result);
    ASSERT_TRUE(echo.IsObject());
    EXPECT_EQ(Member(echo, "method"), c.post ? "POST" : "GET");
    // The first segment stands twice on the wire: the caller asks for /basic/test/echo, and the
    // service sees /basic/basic/test/echo.
    EXPECT_EQ(Member(echo, "path"), "/basic/basic/test/echo");
    EXPECT_EQ(Member(echo, "body"), CString(c.body).ToUtf8());
    EXPECT_EQ(Member(echo, "contentType"), "application/json;charset=UTF-8");
    const rapidjson::Value& q = echo["query"];
    EXPECT_EQ(Member(q, "nCase"), caseNumber);
    EXPECT_EQ(Member(q, "t"), token);
    EXPECT_EQ(Member(q, "cUCode"), c.withFactoryCode ? "DEMO01" : "(missing)");
  }

  // The time-out is the one of each request's settings.
  UseTimeouts(2000, 200);
  EXPECT_EQ(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/stall", u"&ms=1500", TRUE, u"")), nullptr);
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_TIMEOUT);
  UseTimeouts(2000, 10000);
  // This stall of 400 ms is longer than the 200 ms limit just used and shorter than the new one,
  // so it would fail if the handle kept the old limit.
  EXPECT_NE(std::unique_ptr<CStandardResult>(HttpGetResult(u"/basic/test/stall", u"&ms=400", TRUE, u"")), nullptr);
  EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_OK);
  HttpResetTimeoutCount();
}

TEST_F(HttpHelpersDetailTest, RepliesKeepTheirEscapedTextsWhole) {
  StubServer stub(Server());
  UsePort(stub.Port());
  // Raw strings leave the backslashes in, so the reply's own escapes have to be decoded. The pair
  // d83e ddf6 makes one character: 0x3e shifted left by 10 is 0xf800, plus 0x1f6 and 0x10000 gives
  // U+1F9F6.
  stub.AnswerAll(R"({"code":"000000","mesg":"a\"b\\c","data":[)"
                 R"({"cCode":"A\"1","cName":"\u7ec7\u7247\n\t2","nQty":3,"fPrice":1.25},)"
                 R"({"cCode":"\ud83e\uddf6","cName":"","nQty":-1,"fPrice":1e2}]})");
  CDataListMid list;
  ASSERT_TRUE(HttpGetList(u"/basic/a", &list, Item(), u"", TRUE, u""));
  ASSERT_EQ(list.GetCount(), 2);
  const CTestItem* first = ItemAt(list, 0);
  const CTestItem* second = ItemAt(list, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->cCode, CString(u"A\"1"));
  EXPECT_EQ(first->cName, CString(u"织片\n\t2"));
  EXPECT_EQ(first->nQty, 3);
  EXPECT_DOUBLE_EQ(first->fPrice, 1.25);
  EXPECT_EQ(second->cCode, CString(u"\U0001F9F6"));
  EXPECT_EQ(second->nQty, -1);
  EXPECT_DOUBLE_EQ(second->fPrice, 100.0);
  EXPECT_EQ(HttpLastReplyStatus().strMesg, CString(u"a\"b\\c"));

  std::string name;
  EXPECT_TRUE(HttpGetWithCallback(
      u"/basic/a",
      [&name](rapidjson::Document& reply) {
        // Copied into a std::string at once, because the pointer from GetString lives no longer
        // than the document handed to the callback.
        name = reply["data"][0]["cName"].GetString();
        return 1;
      },
      u"", TRUE, u""));
  EXPECT_EQ(name, "织片\n\t2");

  // A NUL byte ends the text: a whole envelope before it counts, a text cut inside one is no reply.
  struct NulCase {
    // A std::string, not a char pointer, because a pointer would lose everything from the NUL on.
    // In the first row a `{}` follows the NUL; read as part of the reply, it would be text after
    // the document.
    std::string reply;
    bool passes;
    HttpReplyKind kind;
  } nulCases[] = {
      {std::string(R"({"code":"000000","mesg":"m"})") + '\0' + "{}", true, HttpReplyKind::Success},
      {std::string(R"({"code":"000000","mesg":"m)") + '\0' + R"("})", false, HttpReplyKind::NoReply},
  };
  for (const auto& c : nulCases) {
    SCOPED_TRACE(c.reply.size());
    stub.AnswerAll(c.reply);
    CDataListMid none;
    // Compared with FALSE first, so that a BOOL is turned into a plain bool before it meets
    // `passes`.
    EXPECT_EQ(HttpGetList(u"/basic/a", &none, Item(), u"", TRUE, u"") != FALSE, c.passes);
    EXPECT_EQ(HttpLastReplyStatus().kind, c.kind);
    EXPECT_EQ(none.GetCount(), 0);
  }
}

TEST_F(HttpHelpersDetailTest, TheReplyStatusHoldsTheTextsOfEachReplyInTurn) {
  StubServer stub(Server());
  UsePort(stub.Port());
  // One after another on this thread: texts alike, longer, shorter, beyond the basic plane, numbers, missing.
  struct Case {
    const char* reply;
    const char16_t* code;
    const char16_t* mesg;
  } const cases[] = {
      {R"({"code":"000000","mesg":"成功","data":[]})", u"000000", u"成功"},
      {R"({"code":"000000","mesg":"成功","data":[]})", u"000000", u"成功"},
      {R"({"code":"000000","mesg":"成功了","data":[]})", u"000000", u"成功了"},
      {R"({"code":"00000","mesg":"成","data":[]})", u"00000", u"成"},
      {R"({"code":"000000","mesg":"\ud83e\uddf6","data":[]})", u"000000", u"\U0001F9F6"},
      {R"({"code":"000000","mesg":"\ud83e\uddf6","data":[]})", u"000000", u"\U0001F9F6"},
      {R"({"code":"000000","mesg":"é","data":[]})", u"000000", u"é"},
      {R"({"code":"000000","mesg":12,"data":[]})", u"000000", u"12"},
      {R"({"code":"000000","mesg":"12","data":[]})", u"000000", u"12"},
      {R"({"code":100409,"mesg":"","data":[]})", u"100409", u""},
      {R"({"mesg":"无码"})", u"", u"无码"},
      {R"({"code":"000000"})", u"000000", u""},
      {R"({"code":"000000","mesg":"成功","data":[]})", u"000000", u"成功"},
  };
  // The order matters, as a status kept from the reply before would show in the next row: a longer
  // text, a shorter one, a 12 once as number and once as string. The rows without `code` or `mesg`
  // must give an empty text there, not the one from the row above.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    stub.AnswerAll(c.reply);
    CDataListMid list;
    // The return value is left unchecked because it differs between rows; the status is recorded
    // even for a reply without `mesg`, which other helpers give no result for.
    HttpGetList(u"/basic/a", &list, Item(), u"", TRUE, u"");
    EXPECT_EQ(HttpLastReplyStatus().strCode, CString(c.code));
    EXPECT_EQ(HttpLastReplyStatus().strMesg, CString(c.mesg));
  }
  // A request that gets no answer leaves no text of the last reply.
  UsePort(Server().Port() == 1 ? 2 : 1);
  CDataListMid list;
  EXPECT_FALSE(HttpGetList(u"/basic/a", &list, Item(), u"", TRUE, u""));
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString());
  EXPECT_EQ(HttpLastReplyStatus().strMesg, CString());
}

TEST_F(HttpHelpersDetailTest, ARequestsLineIsWrittenAtItsLevelWithItsSecretsMasked) {
  // A success is an info line, a failure an error with libcurl's text.
  struct Case {
    // The lowest level that glog still writes. A successful request is lost from warning upwards,
    // while a failed one is written in all three settings.
    int level;
    bool fails;
    bool written;
  } cases[] = {
      {google::GLOG_INFO, false, true},   {google::GLOG_INFO, true, true},    {google::GLOG_WARNING, false, false},
      {google::GLOG_WARNING, true, true}, {google::GLOG_ERROR, false, false}, {google::GLOG_ERROR, true, true},
  };
  // Lives on the stack while glog keeps a pointer to it, so it has to be removed before the test
  // ends. An ASSERT in between would return early and skip that; the loop therefore uses only
  // EXPECT and continue.
  RequestLogSink sink;
  google::AddLogSink(&sink);
  const int level = FLAGS_minloglevel;
  const std::string token = GetHttpSessionValues().strToken.ToUtf8();
  const int port = Server().Port();
  int number = 0;
  for (const auto& c : cases) {
    // Goes into the query, so the line of this request can be found among others the sink has
    // collected.
    const std::string marker = "nLevelCase=" + std::to_string(++number);
    SCOPED_TRACE(marker);
    UsePort(c.fails ? (port == 1 ? 2 : 1) : port);  // nothing listens on the other port
    FLAGS_minloglevel = c.level;
    HttpPost(u"/basic/test/echo", uR"({"cPassword":"U2VjcmV0"})", u"&" + CString(marker), TRUE);
    // Put back straight after the request, so the setting can't swallow messages of the rest of
    // the test or of later ones.
    FLAGS_minloglevel = level;
    const std::string line = sink.Last(marker);
    // With no line written the sink gives an empty text, and the checks on its contents would
    // fail, so the row ends here.
    if (!c.written) {
      EXPECT_EQ(line, "");
      continue;
    }
    EXPECT_THAT(line, HasSubstr("HTTP POST https://127.0.0.1:"));
    EXPECT_THAT(line, HasSubstr("?t=***&cUCode=DEMO01&"));
    EXPECT_THAT(line, HasSubstr(R"(body: {"cPassword":"***"})"));
    EXPECT_THAT(line, HasSubstr(c.fails ? "status: 0 time: " : "status: 200 time: "));
    EXPECT_THAT(line, HasSubstr(c.fails ? "result: -7" : "result: 0"));
    EXPECT_EQ(line.find(" error: ") != std::string::npos, c.fails);
    // The echo's reply repeats the request as data; the request itself is masked.
    const std::string request = line.substr(0, line.find(" reply: "));
    // In a line without a reply, find gives npos and substr takes the whole line, so failed
    // requests are searched in full.
    EXPECT_THAT(request, Not(HasSubstr(token)));
    EXPECT_THAT(request, Not(HasSubstr("U2VjcmV0")));
  }
  google::RemoveLogSink(&sink);
}

}  // namespace
}  // namespace httpstest
