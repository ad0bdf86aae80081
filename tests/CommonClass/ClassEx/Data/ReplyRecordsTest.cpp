// Replies as the list requests read them (parsed in place, the `data` array
// into records of one class): hostile and ordinary texts, numbers and member
// names give these records exactly, down to each UTF-16 unit of their texts.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "DataListMid.h"
#include "DataMid.h"
#include "JsonHelpers.h"
#include "ListReplyReader.h"
#include "RecordFields.h"

#define LOOM_REPLY_RECORD_FIELDS(F) \
  F(INT64, ID, -1)                  \
  F(int, nQty, 7)                   \
  F(double, fPrice, 0.5)            \
  F(float, fRatio, 0.0f)            \
  F(BOOL, bDone, 0, bool)           \
  F(CString, cName, u"无")          \
  F(CString, cCode, u"")            \
  F(CString[2], cPart, u"")

namespace datatest {

// Reset, RegisterFields and the data members all expand from the one field list, so a row added
// there is declared, given its default and registered together and the three cannot drift apart.
class CReplyRecord : public CDataMid {
  DECLARE_DYNCREATE(CReplyRecord)
 public:
  // Virtual calls made in a constructor run this class's own versions, so a subclass with more
  // fields would have to register them in its own constructor. Reset gives the fields their
  // defaults first, and a member that an element lacks still shows that default when read with
  // Missing::Keep.
  CReplyRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_REPLY_RECORD_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_REPLY_RECORD_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_REPLY_RECORD_FIELDS)
};
// Supplies the CRuntimeClass through which an object can be created from a class pointer alone,
// which relies on the default constructor above.
IMPLEMENT_DYNCREATE(CReplyRecord, CDataMid)

class CReplyRecordList : public CTDataListMid<CReplyRecordList, CReplyRecord> {};

// A record of some of the same names in another order, read between the others' lists.
#define LOOM_REPLY_OTHER_FIELDS(F) \
  F(CString, cCode, u"码")         \
  F(double, fPrice, 9.0)           \
  F(CString, cName, u"")           \
  F(INT64, ID, 0)

// Its defaults differ from CReplyRecord's as well as its order: an absent fPrice is 9.0 here and
// 0.5 there, an absent ID is 0 here and -1 there. Field positions carried over from the wrong
// class would therefore change the written record instead of going unnoticed.
class CReplyOther : public CDataMid {
  DECLARE_DYNCREATE(CReplyOther)
 public:
  CReplyOther() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_REPLY_OTHER_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_REPLY_OTHER_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_REPLY_OTHER_FIELDS)
};
IMPLEMENT_DYNCREATE(CReplyOther, CDataMid)

}  // namespace datatest

namespace {

using datatest::CReplyRecordList;
using Missing = CObjectReflectJson::MissingMember;

// The list's JSON with every unit outside printable ASCII as \uXXXX, so a
// lone surrogate or a replacement character shows as itself.
std::string Units(const CString& text) {
  std::string out;
  for (const char16_t c : text.str()) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      // The longest result is a backslash, a u and four hex digits, six characters and the closing
      // NUL, because a char16_t never needs more than four digits.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
      out += hex;
    }
  }
  return out;
}

// "no reply" when the text does not parse, else the records read from `data`.
std::string Read(std::string text, Missing missing) {
  // The in-place parse rewrites the buffer and leaves the document's strings pointing into it. The
  // text is therefore taken by value, which spares the caller's copy, and it outlives the
  // document. Parsing stops at the first NUL, so anything after a NUL that follows the root goes
  // unseen, while a NUL inside the records cuts the text short and fails it.
  rapidjson::Document doc;
  doc.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
  // A root that parses but is not an object, such as [{"ID":1}], counts as no reply too. A missing
  // `data`, or one that is an object, is different: the list stays empty and is written as [].
  if (doc.HasParseError() || !doc.IsObject()) return "no reply";
  CReplyRecordList list;
  const rapidjson::Value* data = JsonFindValue(doc, "data");
  if (data) list.AddFromJsonArray(*data, missing);
  return Units(list.ToJson(CObjectReflectJson::MemberOrder::Registration));
}

// Splices the data in as raw text without checking or escaping it, so a case can pass broken JSON,
// or stop in the middle of a record, and have the fault land inside an otherwise ordinary reply.
std::string Envelope(const std::string& data) { return R"({"code":"000000","mesg":"成功","data":)" + data + "}"; }

struct ReplyCase {
  const char* name;
  // A std::string rather than a character pointer, because some replies contain a NUL byte that
  // would end a C string; those are joined with std::string(1, '\0').
  std::string reply;
  std::string records;  // the list written, "no reply" for a text that does not parse
};

// The expected texts fix the conversion rules. A number outside the field's range usually keeps
// the default (nQty 2147483648 stays 7), yet ID -9223372036854775809 gives the lowest 64-bit
// value. Null keeps the default, true becomes 1 in nQty and "true" in cName, and "0x10" is no
// number. Of members whose names differ only in case the first wins, so "ID":1,"id":2 gives 1. An
// element that is not an object still makes a record, one of defaults only.
const std::vector<ReplyCase>& Cases() {
  // Built once on first use and shared by the tests that loop over it. The order matters to the
  // test with memos, where each reply is read with what the replies before it left behind.
  static const std::vector<ReplyCase> cases = {
      {"records in order, members in any order and case",
       Envelope(R"([{"ID":1,"nQty":2,"fPrice":1.25,"fRatio":0.1,"bDone":true,"cName":"甲","cPart1":"a","cPart2":"b"},
                    {"cpart2":"d","CNAME":"乙","bdone":false,"FRATIO":0.2,"fprice":2.5,"NQTY":3,"id":2},
                    {"ID":3,"unknown":{"x":1},"cName":"丙"}])"),
       R"([{"ID":1,"nQty":2,"fPrice":1.25,"fRatio":0.1,"bDone":1,"cName":"\u7532","cCode":"","cPart1":"a","cPart2":"b"},{"ID":2,"nQty":3,"fPrice":2.5,"fRatio":0.2,"bDone":0,"cName":"\u4E59","cCode":"","cPart1":"","cPart2":"d"},{"ID":3,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u4E19","cCode":"","cPart1":"","cPart2":""}])"},
      {"ASCII texts of every length around the word size",
       Envelope(R"([{"cName":"","cCode":"a","cPart1":"abc","cPart2":"abcd"},{"cName":"abcdefg","cCode":"abcdefgh",)"
                R"("cPart1":"abcdefghi","cPart2":"abcdefghijklmnop"},{"cName":"abcdefghijklmnopq",)"
                R"("cCode":"WO-2024-000123 long enough for a heap block of its own"}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"","cCode":"a","cPart1":"abc","cPart2":"abcd"},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"abcdefg","cCode":"abcdefgh","cPart1":"abcdefghi","cPart2":"abcdefghijklmnop"},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"abcdefghijklmnopq","cCode":"WO-2024-000123 long enough for a heap block of its own","cPart1":"","cPart2":""}])"},
      {"texts mixing ASCII and other characters",
       Envelope(R"([{"cName":"杭州织造12","cCode":"KH-00012加急","cPart1":"é","cPart2":"abcdefgh中"}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u676D\u5DDE\u7EC7\u902012","cCode":"KH-00012\u52A0\u6025","cPart1":"\u00E9","cPart2":"abcdefgh\u4E2D"}])"},
      {"escapes and characters beyond ASCII",
       Envelope(R"([{"cName":"\"\\\/\b\f\n\r\t","cCode":"\u00e9\u4e2d\u0041","cPart1":"織片 κ 😀","cPart2":""}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\"\\/\b\f\n\r\t","cCode":"\u00E9\u4E2DA","cPart1":"\u7E54\u7247 \u03BA \uD83D\uDE00","cPart2":""}])"},
      {"a NUL in a text", Envelope(R"([{"cName":"a\u0000b","cCode":"\u0000"}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"a\u0000b","cCode":"\u0000","cPart1":"","cPart2":""}])"},
      {"surrogate pairs", Envelope(R"([{"cName":"\ud83d\ude00\uD834\uDD1E","cCode":"x\ud83d\ude00y"}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\uD83D\uDE00\uD834\uDD1E","cCode":"x\uD83D\uDE00y","cPart1":"","cPart2":""}])"},
      {"a lone high surrogate", Envelope(R"([{"cName":"\ud800"}])"), R"(no reply)"},
      {"a lone low surrogate", Envelope(R"([{"cName":"\udc00x"}])"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\uFFFD\uFFFD\uFFFDx","cCode":"","cPart1":"","cPart2":""}])"},
      {"invalid UTF-8 bytes",
       Envelope("[{\"cName\":\"ab\xff"
                "cd\",\"cCode\":\"\xc0\xaf\",\"cPart1\":\"\xed\xa0\x80z\",\"cPart2\":\"x\xe4\xb8\"},"
                "{\"cName\":\"\x80\x80\x80\x80\x80\x80\x80\x80\x80\",\"cCode\":\"\xf0\x9f\x98\x80\xf4\x90\x80\x80\"}]"),
       R"([{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"ab\uFFFDcd","cCode":"\uFFFD\uFFFD","cPart1":"\uFFFD\uFFFD\uFFFDz","cPart2":"x\uFFFD"},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD","cCode":"\uD83D\uDE00\uFFFD\uFFFD\uFFFD\uFFFD","cPart1":"","cPart2":""}])"},
      {"big and odd numbers",
       Envelope(
           R"([{"ID":9223372036854775807,"nQty":2147483647,"fPrice":1.7976931348623157e308,"cCode":-9223372036854775808},
                    {"ID":9223372036854775808,"nQty":2147483648,"fPrice":18446744073709551615,"cCode":18446744073709551615},
                    {"ID":-9223372036854775809,"nQty":-2147483649,"fRatio":3.5e38,"cCode":1e-320},
                    {"ID":1.5,"nQty":2.0,"fPrice":-0,"fRatio":0.1,"cCode":0.30000000000000004,"bDone":2},
                    {"ID":"123","nQty":"0x10","fPrice":"2.5e3","fRatio":"abc","bDone":"true","cCode":1e21}])"),
       R"([{"ID":9223372036854775807,"nQty":2147483647,"fPrice":1.7976931348623157e308,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"-9223372036854775808","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":18446744073709553000.0,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"18446744073709551615","cPart1":"","cPart2":""},{"ID":-9223372036854775808,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"1e-320","cPart1":"","cPart2":""},{"ID":-1,"nQty":2,"fPrice":0.0,"fRatio":0.1,"bDone":2,"cName":"\u65E0","cCode":"0.30000000000000004","cPart1":"","cPart2":""},{"ID":123,"nQty":7,"fPrice":2500.0,"fRatio":0.0,"bDone":1,"cName":"\u65E0","cCode":"1e+21","cPart1":"","cPart2":""}])"},
      {"a number too big for a double", Envelope(R"([{"fPrice":1e400}])"), R"(no reply)"},
      {"wrong kinds", Envelope(R"([{"ID":null,"nQty":true,"fPrice":false,"cName":true,"cCode":null,"bDone":"false"},
                    7,"text",null,true,{},{"ID":4}])"),
       R"([{"ID":-1,"nQty":1,"fPrice":0.0,"fRatio":0.0,"bDone":0,"cName":"true","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":4,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""}])"},
      {"nested objects and arrays in members and elements",
       Envelope(R"([{"ID":1,"cName":{"a":[1,{"b":[2,{"c":3}]}]},"nQty":[1,[2,[3]]],"fPrice":{"x":{}},"cCode":"k"},
                    [1,{"ID":9},[2]],{"ID":[{"ID":5}],"cName":"after"}])"),
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"k","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":-1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"after","cCode":"","cPart1":"","cPart2":""}])"},
      {"a member named twice", Envelope(R"([{"ID":1,"id":2,"cName":"first","CNAME":"second"}])"),
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"first","cCode":"","cPart1":"","cPart2":""}])"},
      {"members that move from one element to the next",
       Envelope(R"([{"x":0,"ID":1,"cName":"one"},{"ID":2,"x":0,"cName":"two"},{"cName":"three","ID":3},)"
                R"({"ID":4},{"ID":5,"cName":"five","cCode":"5","extra":[]}])"),
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"one","cCode":"","cPart1":"","cPart2":""},{"ID":2,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"two","cCode":"","cPart1":"","cPart2":""},{"ID":3,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"three","cCode":"","cPart1":"","cPart2":""},{"ID":4,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":5,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"five","cCode":"5","cPart1":"","cPart2":""}])"},
      {"names that begin or end like a field's, in a field's place",
       Envelope(R"([{"ID":1,"cName":"a"},{"ID":2,"cNam":"b"},{"ID":3,"cNames":"c"},{"ID":4,"CNAME":"d"},)"
                R"({"cName":"e","ID":5}])"),
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"a","cCode":"","cPart1":"","cPart2":""},{"ID":2,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":3,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""},{"ID":4,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"d","cCode":"","cPart1":"","cPart2":""},{"ID":5,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"e","cCode":"","cPart1":"","cPart2":""}])"},
      {"an escaped member name", Envelope(R"([{"c\u004eame":"n","I\u0044":8}])"),
       R"([{"ID":8,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"n","cCode":"","cPart1":"","cPart2":""}])"},
      {"data twice, the first an array", R"({"code":"000000","mesg":"","data":[{"ID":1}],"data":[{"ID":2}]})",
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""}])"},
      {"data as an object", R"({"code":"000000","mesg":"","data":{"ID":1,"cName":"one"}})", R"([])"},
      {"data only inside another member", R"({"code":"000000","x":{"data":[{"ID":1}]}})", R"([])"},
      {"an empty array", Envelope("[]"), R"([])"},
      {"text after the root", Envelope(R"([{"ID":1}])") + " x", R"(no reply)"},
      {"a NUL after the root", Envelope(R"([{"ID":1}])") + std::string(1, '\0') + "{garbage",
       R"([{"ID":1,"nQty":7,"fPrice":0.5,"fRatio":0.0,"bDone":0,"cName":"\u65E0","cCode":"","cPart1":"","cPart2":""}])"},
      {"a NUL inside the records", Envelope(R"([{"ID":1},)") + std::string(1, '\0') + R"({"ID":2}])", R"(no reply)"},
      {"a comma too many", Envelope(R"([{"ID":1},])"), R"(no reply)"},
      {"an unquoted name", Envelope(R"([{ID:1}])"), R"(no reply)"},
      {"the root an array", R"([{"ID":1},{"ID":2}])", R"(no reply)"},
      {"empty text", "", R"(no reply)"},
  };
  return cases;
}

TEST(ReplyRecordsTest, RepliesGiveTheseRecords) {
  // Compares the two-step read with the written texts. This anchors the later tests, which take
  // the same way of reading as their reference. The case's name is printed with a mismatch, and
  // the loop goes on to the remaining cases.
  for (const ReplyCase& c : Cases()) EXPECT_EQ(Read(c.reply, Missing::Keep), c.records) << c.name;
}

// The reply read in one pass, the records straight from the parser: "no
// reply" as above, and then the list must hold no record.
std::string ReadInOnePass(std::string text, Missing missing, CListReadMemos* memos = nullptr,
                          const CRuntimeClass* elementClass = CReplyRecordList::GetElementClass()) {
  rapidjson::Document doc;
  CReplyRecordList list;
  // Starts at a value that no count can have. On a parsed reply, a reader that left it unset would
  // show up as "a wrong count", even where the list is empty.
  int added = -1;
  const bool parsed = ReadListReply(text.data(), doc, "data", list, elementClass, added, missing, memos);
  // Covers both a text that fails to parse and a root that is not an object. If records were left
  // in the list or counted, the second string comes back, which matches no expected text, so the
  // fault cannot pass for a plain "no reply".
  if (!parsed || !doc.IsObject()) return list.IsEmpty() && added <= 0 ? "no reply" : "records of no reply";
  // The list was empty before the call, so the number of records added must equal the number it
  // now holds.
  if (added != static_cast<int>(list.GetCount())) return "a wrong count";
  return Units(list.ToJson(CObjectReflectJson::MemberOrder::Registration));
}

TEST(ReplyRecordsTest, RepliesReadInOnePassGiveTheSameRecords) {
  for (const ReplyCase& c : Cases()) {
    EXPECT_EQ(ReadInOnePass(c.reply, Missing::Keep), c.records) << c.name;
    // Cases holds no expected texts for Missing::Reset, so the two-step read of the same reply
    // serves as the reference here.
    EXPECT_EQ(ReadInOnePass(c.reply, Missing::Reset), Read(c.reply, Missing::Reset)) << c.name;
  }
}

// Memos kept from one list to the next, of one class or of two in turn, change no record.
TEST(ReplyRecordsTest, RepliesReadWithTheMemosOfEarlierListsGiveTheSameRecords) {
  using datatest::CReplyOther;
  const CRuntimeClass* const other = RUNTIME_CLASS(CReplyOther);
  for (const Missing missing : {Missing::Keep, Missing::Reset}) {
    // One set of memos lives through both rounds of a mode and is dropped before the next mode. It
    // passes from each reply to the next, including replies that fail to parse, so whatever a
    // broken text leaves in it is put to the test by the case that follows.
    CListReadMemos memos;
    for (int round = 0; round < 2; ++round) {
      for (const ReplyCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // The expected side passes no memos, so it shows what the same reply gives when read on
        // its own.
        EXPECT_EQ(ReadInOnePass(c.reply, missing, &memos), ReadInOnePass(c.reply, missing));
        // The first round feeds the memos records of one class only. In the second, each reply is
        // read as CReplyRecord and then as CReplyOther with the same memos, so each read starts
        // from memos last used for the other class, apart from the round's very first.
        if (round == 1) {
          EXPECT_EQ(ReadInOnePass(c.reply, missing, &memos, other), ReadInOnePass(c.reply, missing, nullptr, other));
        }
      }
    }
  }
}

std::string Written(const rapidjson::Value& value) {
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  value.Accept(writer);
  return out.GetString();
}

// Both ways of reading a reply, record by record and field by field, and the
// rest of the reply: the one-pass document is the parsed one with the records'
// array emptied.
struct BothReads {
  // Index 0 is the whole parse followed by AddFromJsonArray, index 1 the one-pass read; the arrays
  // below use the same order. When a parse fails, its rest stays empty, so two failures compare
  // equal there.
  bool parsed[2] = {false, false};
  std::vector<std::string> records[2];
  std::string rest[2];
};

// Appends to what is there. An entry pushed earlier, such as "a wrong count", stays in front and
// makes the number of records differ from the other side's.
void WriteRecords(const CReplyRecordList& list, std::vector<std::string>& records) {
  for (int i = 0; i < static_cast<int>(list.GetCount()); ++i)
    records.push_back(Units(list.GetAtIndex(i)->ToJson(CObjectReflectJson::MemberOrder::Registration)));
}

// The records' array is the root's `data` (named exactly), or with a path the array further in
// that JsonFindValue finds member by member along it.
BothReads ReadBothWays(const std::string& reply, const std::vector<std::string_view>* path = nullptr) {
  BothReads r;
  {
    // Each block parses a copy of its own, since the in-place parse alters the text and the second
    // reader must start from the reply as it was given.
    std::string text = reply;
    rapidjson::Document doc;
    doc.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
    // Only the parse counts here, not the kind of the root: an array at the root is parsed
    // successfully and simply yields no records.
    r.parsed[0] = !doc.HasParseError();
    const rapidjson::Value* rows = nullptr;
    if (r.parsed[0] && path) {
      rows = &doc;
      // Stops as soon as a step finds nothing, leaving a null pointer and so no records. Each step
      // takes the first member that matches and does not go back: with "data":{"other":[]}
      // followed by a second `data` that has the list, the result is still nothing.
      for (std::size_t i = 0; rows && i < path->size(); ++i) rows = JsonFindValue(*rows, (*path)[i]);
    } else if (r.parsed[0] && doc.IsObject() && doc.FindMember("data") != doc.MemberEnd()) {
      // FindMember compares names exactly and returns the first match, so "Data" is not found this
      // way, though the path lookup accepts it. A first `data` that is an object hides a later one
      // that is an array.
      rows = &doc.FindMember("data")->value;
    }
    CReplyRecordList list;
    if (rows && rows->IsArray()) {
      list.AddFromJsonArray(*rows);
      // Has to follow the reading of the elements, because it discards them. The document then
      // looks like the one-pass reader's, which is expected to leave "data":[] where the records
      // stood, and the two rests can be compared as text. The pointer is const only through the
      // lookup; the document it points into is not.
      const_cast<rapidjson::Value*>(rows)->SetArray();
    }
    WriteRecords(list, r.records[0]);
    if (r.parsed[0]) r.rest[0] = Written(doc);
  }
  {
    std::string text = reply;
    rapidjson::Document doc;
    CReplyRecordList list;
    int added = 0;
    r.parsed[1] = path ? ReadListReplyAt(text.data(), doc, *path, list, CReplyRecordList::GetElementClass(), added)
                       : ReadListReply(text.data(), doc, "data", list, CReplyRecordList::GetElementClass(), added);
    // Puts an extra entry ahead of the records, so that a count that disagrees with the list makes
    // ExpectTheSame fail on the sizes.
    if (added != static_cast<int>(list.GetCount())) r.records[1].push_back("a wrong count");
    WriteRecords(list, r.records[1]);
    if (r.parsed[1]) r.rest[1] = Written(doc);
  }
  return r;
}

// The expected number of records guards against both ways being wrong alike, such as both finding
// nothing.
void ExpectTheSame(const BothReads& r, const char* name, std::size_t records) {
  EXPECT_EQ(r.parsed[1], r.parsed[0]) << name;
  EXPECT_EQ(r.rest[1], r.rest[0]) << name;
  // Stops before the loop below can index past the shorter side. It ends only this function, so
  // the caller's loop still runs the remaining cases.
  ASSERT_EQ(r.records[1].size(), r.records[0].size()) << name;
  EXPECT_EQ(r.records[1].size(), records) << name;
  for (std::size_t i = 0; i < r.records[0].size(); ++i)
    EXPECT_EQ(r.records[1][i], r.records[0][i]) << name << ", record " << i;
}

TEST(ReplyRecordsTest, AwkwardRepliesReadTheSameBothWays) {
  const struct {
    const char* name;
    std::string reply;
    // Counts the array's elements, not its objects: [1,"x",true,[{"ID":1}],{"ID":2},[]] gives 6.
    // Zero stands for an empty list, for no array under `data` and for a text that does not parse.
    // Many of the broken replies begin with a sound {"ID":1}, so a reader that kept records from
    // before the fault would give 1 instead.
    std::size_t records;
  } cases[] = {
      {"numbers as texts and texts as numbers",
       Envelope(R"([{"ID":"42","nQty":"-3","fPrice":"1e2","fRatio":"0.25","bDone":"1","cName":12,"cCode":-0.5},)"
                R"({"ID":"4.0","nQty":" 7","fPrice":"","cName":1e300,"cCode":18446744073709551615}])"),
       2},
      {"nulls everywhere", Envelope(R"([{"ID":null,"nQty":null,"cName":null},null,{"cCode":null}])"), 3},
      {"objects and arrays inside a record",
       Envelope(R"([{"ID":1,"cName":{"data":[{"ID":2}]},"cCode":[{"ID":3},[4]],"nQty":{"a":{"b":{}}},"fPrice":2},)"
                R"({"ID":[],"cName":{},"cPart1":"after"}])"),
       2},
      {"unknown and duplicate members",
       Envelope(R"([{"zz":1,"ID":5,"Id":6,"iD":7,"cName":"a","unknown":"x","cname":"b","cName":"c"},)"
                R"({"ID":8,"ID":9,"nqty":1,"NQTY":2}])"),
       2},
      {"escaped and non-BMP texts",
       Envelope(R"([{"cName":"\ud83d\ude00 \u4e2d\"\\\n","cCode":"𝄞织😀","cPart1":"\u0000","cPart2":"\/"}])"), 1},
      {"an empty list", Envelope("[]"), 0},
      {"elements that are not objects", Envelope(R"([1,"x",true,[{"ID":1}],{"ID":2},[]])"), 6},
      {"the records before the envelope",
       R"({"data":[{"ID":1},{"ID":2}],"data2":{"nTotal":2,"data":[{"ID":3}]},"code":"000000","mesg":"ok"})", 2},
      {"data twice, the first not an array", R"({"code":"000000","mesg":"","data":{"ID":1},"data":[{"ID":2}]})", 0},
      {"a member named Data", R"({"code":"000000","mesg":"","Data":[{"ID":1}]})", 0},
      {"data inside another member before it",
       R"({"code":"000000","x":{"data":[{"ID":1}]},"y":[{"data":[2]}],"data":[{"ID":3}]})", 1},
      {"a truncated reply", Envelope(R"([{"ID":1,"cName":"one"},{"ID":2,"cNa)"), 0},
      {"a reply cut inside a nested value", Envelope(R"([{"ID":1},{"cName":{"a":[1,)"), 0},
      {"an error after the records", Envelope(R"([{"ID":1},{"ID":2}])").substr(0, 40) + "]]", 0},
      {"plain records between records of escapes, nesting and long numbers",
       Envelope(R"([{"ID":1,"cName":"a"},{"ID":2,"cName":"e\"s"},{"ID":3,"cName":"c"},{"ID":4,"x":{"y":1}},)"
                R"({"ID":5},7,{"ID":6},{"ID":7,"nQty":1234567890123456789},{"ID":8},[1],{"ID":9},)"
                R"({"ID":10,"fPrice":1.23456789012345678901234},{"ID":11}])"),
       13},
      {"the members' order changing mid-list",
       Envelope(
           R"([{"ID":1,"cName":"a","cCode":"x"},{"ID":2,"cName":"b","cCode":"y"},{"cCode":"z","ID":3,"cName":"c"},)"
           R"({"cName":"d"},{"ID":5,"cName":"e","cCode":"w","nQty":3},{"ID":6,"cName":"f","cCode":"v"}])"),
       6},
      {"names that are prefixes of others",
       Envelope(
           R"([{"cPart":"x","cPart1":"a","cPart12":"b","cPart2":"c","I":1,"IDX":2,"ID":3},)"
           R"({"cPart":"y","cPart1":"d","cPart12":"e","cPart2":"f","I":4,"IDX":5,"ID":6},{"cPart2":"g","cPart":"h"}])"),
       3},
      {"escaped names and texts mid-list",
       Envelope(R"([{"cName":"plain","ID":1},{"c\u004eame":"n","cCode":"a\tb","ID":2},{"cName":"\u4e2d","ID\u0000":3},)"
                R"({"cName":"x\/y","ID":4},{"cName":"plain again","ID":5}])"),
       5},
      {"surrogate pairs and bytes beyond ASCII in plain records",
       Envelope("[{\"cName\":\"\xf0\x9f\x98\x80\xf0\x9d\x84\x9e\",\"cCode\":\"\\ud83d\\ude00\"},"
                "{\"cName\":\"\xed\xa0\xbd\xed\xb8\x80\",\"cCode\":\"ab\xff\xfe\"},{\"cName\":\"\xe7\xbb\x87\"}]"),
       3},
      {"numbers in every form",
       Envelope(R"([{"ID":0,"nQty":-0,"fPrice":0.0,"fRatio":-0.0,"cCode":-0},)"
                R"({"ID":123456789012345678,"nQty":-123456789012345678,"fPrice":1E5,"fRatio":1e+5,"cCode":1e-5},)"
                R"({"ID":999999999999999999,"nQty":-2147483648,"fPrice":-1.5e-3,"cCode":0.1e1,"fRatio":12E-1},)"
                R"({"ID":-1234567890123456789,"fPrice":12345678901234567890.5,"cCode":1.7976931348623157e308},)"
                R"({"fPrice":4.9e-324,"cCode":2.2250738585072011e-308,"ID":1e2,"nQty":5e-1,"fRatio":1e39},)"
                R"({"fPrice":1e-400,"cCode":123456789012345678,"nQty":2147483647,"bDone":-7},)"
                R"({"fPrice":0.000000000000000000001,"cCode":-0.0,"ID":-9007199254740993,"bDone":1.0}])"),
       7},
      {"whitespace everywhere",
       "{ \"code\" : \"000000\" , \"data\" : [ {\"ID\" : 1 ,\"cName\"\t:\n\"a\" } ,\r\n {\"ID\":2} ,"
       "\t{ }\n, {\"ID\":3,\"cCode\":null , \"bDone\" : true } ] } ",
       4},
      {"a leading zero", Envelope(R"([{"ID":1},{"ID":01}])"), 0},
      {"a point with no fraction", Envelope(R"([{"ID":1},{"fPrice":1.}])"), 0},
      {"a sign alone", Envelope(R"([{"ID":1},{"fPrice":-}])"), 0},
      {"a fraction with no whole", Envelope(R"([{"ID":1},{"fPrice":.5}])"), 0},
      {"a plus sign", Envelope(R"([{"ID":1},{"fPrice":+1}])"), 0},
      {"an exponent with no digits", Envelope(R"([{"ID":1},{"fPrice":1e+}])"), 0},
      {"a cut true", Envelope(R"([{"ID":1},{"bDone":tru}])"), 0},
      {"a cut null", Envelope(R"([{"ID":1},{"cName":nul}])"), 0},
      {"a longer false", Envelope(R"([{"ID":1},{"bDone":falsey}])"), 0},
      {"records with no comma between", Envelope(R"([{"ID":1}{"ID":2}])"), 0},
      {"records with a space and no comma between", Envelope(R"([{"ID":1},{"ID":2} {"ID":3}])"), 0},
      {"a member with no colon", Envelope(R"([{"ID":1},{"ID" 2}])"), 0},
      {"members with no comma between", Envelope(R"([{"ID":1},{"ID":2 "nQty":3}])"), 0},
      {"a tab inside a text", Envelope("[{\"ID\":1},{\"cName\":\"a\tb\"}]"), 0},
      {"a comma too many after plain records", Envelope(R"([{"ID":1},{"ID":2},])"), 0},
      {"a comma too many inside a record", Envelope(R"([{"ID":1},{"ID":2,}])"), 0},
      {"two commas", Envelope(R"([{"ID":1},,{"ID":2}])"), 0},
      {"a comma first", Envelope(R"([,{"ID":1}])"), 0},
      {"a text not closed", Envelope(R"([{"ID":1},{"cName":"abc)"), 0},
      {"a record not closed", Envelope(R"([{"ID":1},{"ID":2)"), 0},
  };
  for (const auto& c : cases) ExpectTheSame(ReadBothWays(c.reply), c.name, c.records);
}

// Nests the array one level down, under data.listByOrder, with the same raw splicing as Envelope.
std::string Lines(const std::string& lines) { return Envelope(R"({"listByOrder":)" + lines + "}"); }

TEST(ReplyRecordsTest, AwkwardRepliesReadTheSameAlongAPath) {
  // The views refer to string literals, so they stay valid for as long as the test runs.
  const std::vector<std::string_view> path = {"data", "listByOrder"};
  const struct {
    const char* name;
    std::string reply;
    // The cases show that only the exact chain of members counts: a listByOrder at the root, or
    // one level too deep, gives 0, while DATA and ListByOrder still match. The reply's code plays
    // no part, so a refusal that carries one line gives 1.
    std::size_t records;
  } cases[] = {
      {"an empty list", Lines("[]"), 0},
      {"plain lines", Lines(R"([{"ID":1,"cName":"甲","nQty":3,"fPrice":1.15},{"ID":2,"cName":"乙"}])"), 2},
      {"missing members", Lines(R"([{},{"ID":2},{"cCode":"x"}])"), 3},
      {"nulls", Lines(R"([{"ID":null,"nQty":null,"fPrice":null,"cName":null,"bDone":null},null])"), 2},
      {"numbers as texts and texts as numbers",
       Lines(R"([{"ID":"42","nQty":"-3","fPrice":"1e2","fRatio":"0.25","bDone":"1","cName":12,"cCode":-0.5}])"), 1},
      {"huge values",
       Lines(R"([{"ID":9223372036854775808,"nQty":2147483648,"fPrice":1.7976931348623157e308,"fRatio":1e39,)"
             R"("cCode":18446744073709551615},{"ID":-9223372036854775809,"nQty":-2147483649,"fPrice":4.9e-324}])"),
       2},
      {"a huge text", Lines(R"([{"cName":")" + std::string(100000, 'w') + R"("}])"), 1},
      {"the list before the envelope",
       R"({"data":{"x":[{"ID":9}],"listByOrder":[{"ID":1}],"y":{"listByOrder":[{"ID":8}]}},"code":"000000"})", 1},
      {"the names in another case", R"({"code":"000000","DATA":{"ListByOrder":[{"ID":1},{"ID":2}]}})", 2},
      {"the list named twice, the first an array",
       R"({"code":"000000","data":{"listByOrder":[{"ID":1}],"listbyorder":[{"ID":2}]}})", 1},
      {"the list named twice, the first not an array",
       R"({"code":"000000","data":{"listByOrder":{"ID":1},"listByOrder":[{"ID":2}]}})", 0},
      {"data named twice, the first not an object",
       R"({"code":"000000","data":[{"listByOrder":[{"ID":1}]}],"data":{"listByOrder":[{"ID":2}]}})", 0},
      {"data named twice, the first an object without the list",
       R"({"code":"000000","data":{"other":[]},"data":{"listByOrder":[{"ID":2}]}})", 0},
      {"the list only deeper in", R"({"code":"000000","data":{"x":{"listByOrder":[{"ID":1}]}}})", 0},
      {"the list at the root", R"({"code":"000000","listByOrder":[{"ID":1}],"data":{}})", 0},
      {"data a text", R"({"code":"000000","data":"{\"listByOrder\":[{\"ID\":1}]}"})", 0},
      {"data null", R"({"code":"000000","data":null})", 0},
      {"no data", R"({"code":"000000","mesg":"成功"})", 0},
      {"a refusal with lines", R"({"code":"100001","mesg":"失败","data":{"listByOrder":[{"ID":1}]}})", 1},
      {"elements that are not objects", Lines(R"([1,"x",true,null,[{"ID":1}],{"ID":2}])"), 6},
      {"objects and arrays inside a line", Lines(R"([{"ID":1,"cName":{"listByOrder":[{"ID":5}]},"cCode":[[]]}])"), 1},
      {"the root an array", R"([{"data":{"listByOrder":[{"ID":1}]}}])", 0},
      {"a truncated reply", Lines(R"([{"ID":1},{"ID":2,"cNa)"), 0},
      {"an error after the lines", Lines(R"([{"ID":1}])") + "}", 0},
  };
  for (const auto& c : cases) ExpectTheSame(ReadBothWays(c.reply, &path), c.name, c.records);
  // A path of one member: `data` itself, ASCII case aside.
  const std::vector<std::string_view> data = {"data"};
  ExpectTheSame(ReadBothWays(Envelope(R"([{"ID":1},{"ID":2}])"), &data), "data", 2);
  // The same kind of reply gives no records in the test above, where `data` is matched exactly;
  // through a path its case is ignored and the record is read.
  ExpectTheSame(ReadBothWays(R"({"Data":[{"ID":3}]})", &data), "Data", 1);
}

// Numbers of every length and exponent, written as a server might write them,
// read into integer, real, float and text members alike both ways.
TEST(ReplyRecordsTest, ManyNumbersReadTheSameBothWays) {
  // A fixed seed gives the same sequence on every run, so a record number in a failure message can
  // be looked up again.
  std::mt19937_64 random(20240131);
  std::string data = "[";
  char number[64];
  const char* const forms[] = {"%.*g", "%.*e", "%.*f", "%.*E"};
  for (int i = 0; i < 4000; ++i) {
    // From 0 to 21 digits, which goes past the 17 significant digits that settle a double and so
    // reaches the longer digit strings too.
    const int digits = static_cast<int>(random() % 22);
    // The first part lies from 0.5 up to but not including 1.5, and the power of two runs from
    // -200 to 199, so very small and very large values both come up.
    const double magnitude = std::ldexp(static_cast<double>(random() % (1u << 20)) / (1u << 20) + 0.5,
                                        static_cast<int>(random() % 400) - 200);
    // Every fifth value loses its fraction; one below 1 then becomes zero, or -0 when the sign is
    // negative.
    const double value = (random() % 2 ? -1 : 1) * (i % 5 == 0 ? std::trunc(magnitude) : magnitude);
    const char* const form = forms[i % 4];
    // Index 3 is the conversion letter of the format. The fixed form takes at most 7 decimals
    // (digits 21 becomes 0, digits 15 becomes 7), while the others use the full number of digits.
    std::snprintf(number, sizeof number, form, form[3] == 'f' ? digits % 8 : digits, value);
    // Replaces every seventh number with a whole one. The shift sets its length: at i = 0 all 64
    // bits remain, about 19 digits, and at i = 63 only the sign is left, giving 0 or -1.
    if (i % 7 == 0) std::snprintf(number, sizeof number, "%lld", static_cast<long long>(random()) >> (i % 64));
    // One text goes into five members of different types, so each number is tried as a 64-bit and
    // a 32-bit integer, a double, a float and a text.
    data += std::string(i ? "," : "") + R"({"ID":)" + number + R"(,"nQty":)" + number + R"(,"fPrice":)" + number +
            R"(,"fRatio":)" + number + R"(,"cCode":)" + number + "}";
  }
  data += "]";
  const BothReads r = ReadBothWays(Envelope(data));
  // Without these two checks the test would pass with nothing compared if both ways rejected the
  // reply.
  ASSERT_TRUE(r.parsed[0]);
  ASSERT_TRUE(r.parsed[1]);
  ASSERT_EQ(r.records[1].size(), r.records[0].size());
  for (std::size_t i = 0; i < r.records[0].size(); ++i) EXPECT_EQ(r.records[1][i], r.records[0][i]) << "record " << i;
}

// A quote, an escape, a control character or a byte beyond ASCII at every
// place of texts and names longer than a machine word, and plain records
// around them.
TEST(ReplyRecordsTest, TextsWithOddBytesAnywhereReadTheSameBothWays) {
  // These are pieces of JSON source. The first three are escapes spelled out, then come three raw
  // control characters, which JSON forbids inside a string, and DEL, which it allows. The
  // three-byte piece is one UTF-8 character, \xff can never occur in UTF-8, and the space is an
  // ordinary character for contrast.
  const char* const odd[] = {"\\\"", "\\n", "\\u4e2d", "\t", "\x01", "\x1f", "\x7f", "\xe7\xbb\x87", "\xff", " "};
  for (const char* o : odd) {
    // Place 20 is included on purpose of the insert: it puts the piece after the last x, right
    // before the closing quote.
    for (std::size_t at = 0; at <= 20; ++at) {
      std::string text(20, 'x');
      text.insert(at, o);
      std::string name = "cName";
      // Only places 0 to 4 lie inside the five-letter name. From 5 on the name stays whole, so the
      // third record's cName reads "by name", while an altered name normally matches no field.
      if (at < 5) name.insert(at, o);
      // The fourth record joins the text to itself, which puts the piece twice into one string,
      // the second time at a different distance from its start. The plain first record lets a
      // reader settle on the simple form before the odd bytes arrive.
      const std::string data = R"([{"ID":1,"cName":"plain text of some length"},{"ID":2,"cName":")" + text +
                               R"(","cCode":"k"},{"ID":3,")" + name + R"(":"by name","cCode":"m"},{"ID":4,"cName":")" +
                               text + text + R"("}])";
      const BothReads r = ReadBothWays(Envelope(data));
      const std::string where = std::string("at ") + std::to_string(at) + ": " + data;
      // Some of these replies are rejected, the ones with raw control characters for instance.
      // Then both ways must refuse them, and both lists are empty.
      EXPECT_EQ(r.parsed[1], r.parsed[0]) << where;
      ASSERT_EQ(r.records[1].size(), r.records[0].size()) << where;
      for (std::size_t i = 0; i < r.records[0].size(); ++i) EXPECT_EQ(r.records[1][i], r.records[0][i]) << where;
    }
  }
}

// A reply that does not parse leaves the list as it was, records appended
// before the fault included.
TEST(ReplyRecordsTest, AFailedOnePassReadAppendsNothing) {
  CReplyRecordList list;
  std::string first = Envelope(R"([{"ID":1}])");
  int added = 0;
  // The temporary document is destroyed at the end of this statement, yet the record is read again
  // at the end of the test, so it must not depend on the document it came from.
  ASSERT_TRUE(ReadListReply(first.data(), *std::make_unique<rapidjson::Document>(), "data", list,
                            CReplyRecordList::GetElementClass(), added));
  ASSERT_EQ(list.GetCount(), 1);
  // Ends in the middle of the third record, when two complete ones have already gone by. These are
  // the records that must not remain in the list.
  std::string broken = Envelope(R"([{"ID":2},{"ID":3},{"ID":)");
  rapidjson::Document doc;
  EXPECT_FALSE(ReadListReply(broken.data(), doc, "data", list, CReplyRecordList::GetElementClass(), added));
  // The first call left 1 here, so 0 shows that a failed read sets the count again instead of
  // leaving the old one.
  EXPECT_EQ(added, 0);
  EXPECT_TRUE(doc.IsNull());
  ASSERT_EQ(list.GetCount(), 1);
  // A count of 1 alone could hide a swap; the ID of 1 shows that it is the earlier record and not
  // one from the broken reply.
  EXPECT_EQ(list.GetAtIndex(0)->GetIntValue(u"ID"), 1);
}

// One record read again and again: its texts grow, shrink and change kind,
// keeping or outgrowing the buffer they had.
TEST(ReplyRecordsTest, ARecordReadAgainHoldsEachTextExactly) {
  // The order of the steps is part of the test, as each text is read over the one before it: long
  // to short, ASCII to other characters, filled to empty. The last long ones also differ in size
  // by encoding: 织 followed by 299 letters is 300 UTF-16 units but 302 bytes of UTF-8.
  const struct {
    std::string object;
    // Holds UTF-16 units and may contain a NUL, which is why that step gives the length 3
    // explicitly; without it the string would end after the x.
    std::u16string name;
  } steps[] = {
      {R"({"cName":"short"})", u"short"},
      {R"({"cName":"a text of twenty-four"})", u"a text of twenty-four"},
      {R"({"cName":"abc"})", u"abc"},
      {R"({"cName":"织片织片织片织片织片织片"})", u"织片织片织片织片织片织片"},
      {R"({"cName":"ab😀"})", u"ab😀"},
      {R"({"cName":"longer than any text before it, forty-six"})", u"longer than any text before it, forty-six"},
      {R"({"cName":""})", u""},
      {R"({"cName":"x\u0000y"})", std::u16string(u"x\0y", 3)},
      {R"({"cName":")" + std::string(300, 'w') + R"("})", std::u16string(300, u'w')},
      {R"({"cName":"织)" + std::string(299, 'w') + R"("})", u"织" + std::u16string(299, u'w')},
      {R"({"cName":"é织)" + std::string(20, 'w') + R"(😀"})", u"é织" + std::u16string(20, u'w') + u"😀"},
  };
  // Declared outside the loop so that its texts carry over from step to step, while the buffer and
  // the document are new each time.
  datatest::CReplyRecord record;
  for (const auto& step : steps) {
    std::string text = step.object;
    rapidjson::Document doc;
    doc.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
    ASSERT_TRUE(record.FromJson(doc)) << step.object;
    // Compares the whole string, its length included, so a leftover tail of a longer earlier text
    // would be noticed.
    EXPECT_EQ(record.cName.str(), step.name) << step.object;
  }
}

}  // namespace
