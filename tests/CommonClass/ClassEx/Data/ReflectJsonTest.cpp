/*
 * Tests how records turn their registered fields into JSON and take them back from it. Most tests
 * give a `CTestRecord` the known values of `Fill`, write it with `ToJson` or read a small document
 * with `FromJson`, then compare members or the whole text. Two tables of cases drive the round
 * trips and the conversions by field type. Two local record classes register their fields by hand,
 * to reach duplicate names, mismatched type names and a table of more than sixty-four fields. The
 * remaining tests cover access by name, copying between base and derived records, and use on
 * several threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "ReflectTestRecords.h"

namespace {

using namespace datatest;
using MemberOrder = CObjectReflectJson::MemberOrder;
using MissingMember = CObjectReflectJson::MissingMember;

// Each value differs from what a fresh record holds (ID -1, nCount 0, empty texts) and from the
// zeros and empty texts a reset leaves, so a test can tell a kept field from a reset or untouched
// one. It takes the base class by reference, so a `CTestRecordEx` can be filled too; its nLevel
// and cExtra stay as they were.
void Fill(CTestRecord& r) {
  // Code that passes the id through a double would yield 9007199254740992 and fail the
  // comparisons.
  r.ID = 9007199254740993LL;  // 2^53 + 1: no double holds it
  r.nCount = 7;
  r.bFlag = 1;
  r.fWeight = 2.5;
  r.fRatio = 0.1f;
  // The text in memory is 织布"单"\1; the quotes and the backslash must each gain a backslash in the
  // JSON.
  r.cName = u"织布\"单\"\\1";
  r.cMemo = u"a\tb";
}

// The default order sorts by name without regard to case, which is why ID stands between fWeight
// and nCount; a plain byte order would put it first. fRatio must come out as 0.1, the short form
// of the float, and not as the digits of the float widened to double, 0.10000000149.
TEST(ReflectJsonTest, ToJsonWritesEveryKindInBothOrders) {
  CTestRecord r;
  Fill(r);
  EXPECT_EQ(Utf8(r.ToJson()), R"({"bFlag":1,"cMemo":"a\tb","cName":"织布\"单\"\\1","fRatio":0.1,"fWeight":2.5,)"
                              R"("ID":9007199254740993,"nCount":7})");
  EXPECT_EQ(Utf8(r.ToJson(MemberOrder::Registration)),
            R"({"ID":9007199254740993,"nCount":7,"bFlag":1,"fWeight":2.5,"fRatio":0.1,)"
            R"("cName":"织布\"单\"\\1","cMemo":"a\tb"})");
}

// JSON has no notation for NaN or infinity, so such a member is dropped and the rest remains a
// document that parses.
TEST(ReflectJsonTest, ToJsonLeavesOutRealsThatAreNotFinite) {
  CTestRecord r;
  r.fWeight = std::numeric_limits<double>::quiet_NaN();
  r.fRatio = std::numeric_limits<float>::infinity();
  const std::string text = Utf8(r.ToJson());
  EXPECT_EQ(text.find("fWeight"), std::string::npos) << text;
  EXPECT_EQ(text.find("fRatio"), std::string::npos) << text;
  EXPECT_FALSE(ParseJson(text).HasParseError()) << text;
}

// One record's values for a round trip. The name becomes the end of the test's name, so it must be
// unique in the table and made of letters, digits and underscores.
struct RoundTrip {
  const char* name;
  INT64 id;
  int count;
  double weight;
  float ratio;
  const char16_t* text;
};

class ReflectRoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

// Writes one record, parses the text and reads it into a second, fresh record. The reals are
// compared with plain equality on purpose: the written digits must be enough to restore the same
// double or float bit pattern, not just a near value.
TEST_P(ReflectRoundTripTest, ToJsonReadsBackWhole) {
  const RoundTrip& c = GetParam();
  CTestRecord out;
  out.ID = c.id;
  out.nCount = c.count;
  out.bFlag = c.count != 0;
  out.fWeight = c.weight;
  out.fRatio = c.ratio;
  out.cName = c.text;
  // The added mark keeps cMemo different from cName, so swapped fields would show, and leaves it
  // non-empty in the case whose text is empty.
  out.cMemo = CString(c.text) + u"!";
  const std::string json = Utf8(out.ToJson());
  rapidjson::Document d = ParseJson(json);
  ASSERT_FALSE(d.HasParseError()) << json;

  // Starts from the constructor's values, so a member that was not written or not read shows up as
  // a difference wherever the case uses another value.
  CTestRecord in;
  ASSERT_TRUE(in.FromJson(d));
  EXPECT_EQ(in.ID, out.ID) << json;
  EXPECT_EQ(in.nCount, out.nCount);
  EXPECT_EQ(in.bFlag, out.bFlag);
  EXPECT_EQ(in.fWeight, out.fWeight) << json;
  EXPECT_EQ(in.fRatio, out.fRatio) << json;
  EXPECT_EQ(in.cName, out.cName);
  EXPECT_EQ(in.cMemo, out.cMemo);
}

// The values sit at the edges of their types: the 64-bit and 32-bit limits, 4294967297 (2^32 + 1,
// which would become 1 if cut to 32 bits), the largest double, and 1e-45f, which is the smallest
// float above zero. The texts bring a surrogate pair, escapes and a control character that JSON
// must write as an escape.
INSTANTIATE_TEST_SUITE_P(
    Values, ReflectRoundTripTest,
    ::testing::Values(RoundTrip{"zero", 0, 0, 0.0, 0.0f, u""}, RoundTrip{"unsaved", -1, -1, -0.5, -1.5f, u"x"},
                      RoundTrip{"id_beyond_32_bits", 4294967297LL, 2147483647, 0.1, 0.1f, u"订单号 A-01"},
                      RoundTrip{"id_max", std::numeric_limits<INT64>::max(), std::numeric_limits<int>::min(),
                                123456.789, 3.4e38f, u"𝄞 surrogate pair"},
                      RoundTrip{"id_min", std::numeric_limits<INT64>::min(), 1, 1e-300, 1e-45f,
                                u"quote \" backslash \\ slash / tab \t nl \n ctl \x01"},
                      RoundTrip{"big_reals", 9007199254740993LL, 5, 1.7976931348623157e308, 16777217.0f,
                                u"全角　空格"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// One document with a single point to prove, and the field to look at afterwards. The field need
// not be the member named in the document: the unknown member case watches nCount to see that it
// stays 7.
struct Conversion {
  const char* name;
  const char* json;  // one member
  const char* field;
  const char* expected;  // GetValue after FromJson; nullptr: the field keeps its value
};

class ReflectConversionTest : public ::testing::TestWithParam<Conversion> {};

// Starts from a filled record so that a refused value is visible as the old one still in place.
// `FromJson` is expected to return true even then: a member that cannot be converted, or that no
// field matches, does not make the read fail.
TEST_P(ReflectConversionTest, FromJsonConvertsByTheFieldsType) {
  const Conversion& c = GetParam();
  CTestRecord r;
  Fill(r);
  // Taken before the read, because a null `expected` is checked against it.
  const CString before = r.GetValue(CString(c.field));
  rapidjson::Document d = ParseJson(c.json);
  ASSERT_FALSE(d.HasParseError()) << c.json;
  EXPECT_TRUE(r.FromJson(d));
  if (c.expected)
    EXPECT_EQ(Utf8(r.GetValue(CString(c.field))), c.expected) << c.json;
  else
    EXPECT_EQ(r.GetValue(CString(c.field)), before) << c.json;
}

// A value is taken only if it fits the field whole: "12abc", 3.5 and 4294967296 (2^32, which cut
// to 32 bits would be 0) leave nCount at 7, while 3.0 gives 3. Null, objects and arrays leave the
// field alone. When two members differ only in case, the first in the document wins, even if the
// later one has the exact spelling. Reals read "5.000000" here because `GetValue` gives six
// decimals.
INSTANTIATE_TEST_SUITE_P(
    Members, ReflectConversionTest,
    ::testing::Values(Conversion{"int_from_int", R"({"nCount":12})", "nCount", "12"},
                      Conversion{"int_from_text", R"({"nCount":"12"})", "nCount", "12"},
                      Conversion{"int_from_padded_text", R"({"nCount":" -12 "})", "nCount", "-12"},
                      Conversion{"int_from_bad_text", R"({"nCount":"12abc"})", "nCount", nullptr},
                      Conversion{"int_from_empty_text", R"({"nCount":""})", "nCount", nullptr},
                      Conversion{"int_from_true", R"({"nCount":true})", "nCount", "1"},
                      Conversion{"int_from_false", R"({"nCount":false})", "nCount", "0"},
                      Conversion{"int_from_whole_real", R"({"nCount":3.0})", "nCount", "3"},
                      Conversion{"int_from_fraction", R"({"nCount":3.5})", "nCount", nullptr},
                      Conversion{"int_too_big", R"({"nCount":4294967296})", "nCount", nullptr},
                      Conversion{"int_from_null", R"({"nCount":null})", "nCount", nullptr},
                      Conversion{"int_from_object", R"({"nCount":{"a":1}})", "nCount", nullptr},
                      Conversion{"int_from_array", R"({"nCount":[1]})", "nCount", nullptr},
                      Conversion{"id_whole_64_bits", R"({"ID":9223372036854775807})", "ID", "9223372036854775807"},
                      Conversion{"id_negative", R"({"ID":-4294967297})", "ID", "-4294967297"},
                      Conversion{"id_beyond_64_bits", R"({"ID":18446744073709551615})", "ID", nullptr},
                      Conversion{"id_from_text", R"({"ID":"12345678901234"})", "ID", "12345678901234"},
                      Conversion{"flag_from_text", R"({"bFlag":"false"})", "bFlag", "0"},
                      Conversion{"flag_from_digit_text", R"({"bFlag":"1"})", "bFlag", "1"},
                      Conversion{"real_from_int", R"({"fWeight":5})", "fWeight", "5.000000"},
                      Conversion{"real_from_text", R"({"fWeight":"2.25"})", "fWeight", "2.250000"},
                      Conversion{"real_from_bad_text", R"({"fWeight":"2,25"})", "fWeight", nullptr},
                      Conversion{"real_from_nan_text", R"({"fWeight":"nan"})", "fWeight", nullptr},
                      Conversion{"real_from_flag", R"({"fWeight":true})", "fWeight", "1.000000"},
                      Conversion{"float_from_real", R"({"fRatio":0.75})", "fRatio", "0.750000"},
                      Conversion{"float_too_big", R"({"fRatio":1e300})", "fRatio", nullptr},
                      Conversion{"text_from_int", R"({"cName":12})", "cName", "12"},
                      Conversion{"text_from_big_int", R"({"cName":18446744073709551615})", "cName",
                                 "18446744073709551615"},
                      Conversion{"text_from_real", R"({"cName":1.5})", "cName", "1.5"},
                      Conversion{"text_from_flag", R"({"cName":true})", "cName", "true"},
                      Conversion{"text_from_null", R"({"cName":null})", "cName", nullptr},
                      Conversion{"text_from_object", R"({"cName":{}})", "cName", nullptr},
                      Conversion{"name_case_ignored", R"({"NCOUNT":5})", "nCount", "5"},
                      Conversion{"first_match_counts", R"({"ncount":5,"nCount":6})", "nCount", "5"},
                      Conversion{"non_ascii_text", R"({"cMemo":"染色\u00e9𝄞"})", "cMemo", "染色é𝄞"},
                      Conversion{"unknown_member_ignored", R"({"nOther":5})", "nCount", nullptr}),
    [](const ::testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// Reads the same one-member document under both policies. Keep is the default, for `FromJson` and
// for `FromJsonConvert` alike.
TEST(ReflectJsonTest, MissingMembersKeepOrReset) {
  const rapidjson::Document d = ParseJson(R"({"cName":"only"})");
  CTestRecord kept;
  Fill(kept);
  EXPECT_TRUE(kept.FromJson(d));
  EXPECT_EQ(kept.ID, 9007199254740993LL);
  EXPECT_EQ(kept.nCount, 7);
  EXPECT_EQ(kept.cName, u"only");

  CTestRecord reset;
  Fill(reset);
  EXPECT_TRUE(reset.FromJson(d, MissingMember::Reset));
  // Reset means zero here, not the -1 that a newly made record has for its ID.
  EXPECT_EQ(reset.ID, 0);
  EXPECT_EQ(reset.nCount, 0);
  EXPECT_EQ(reset.fWeight, 0.0);
  EXPECT_EQ(reset.cMemo, u"");
  EXPECT_EQ(reset.cName, u"only");

  CTestRecord converted;
  Fill(converted);
  // "41" is converted to the int, while a null leaves the ID as `Fill` set it.
  EXPECT_TRUE(converted.FromJsonConvert(ParseJson(R"({"nCount":"41","ID":null})")));
  EXPECT_EQ(converted.nCount, 41);
  EXPECT_EQ(converted.ID, 9007199254740993LL);
}

// Only a top-level object is accepted. Anything else returns false, unlike a refused member inside
// an object, which still returns true.
TEST(ReflectJsonTest, FromJsonOfAnythingButAnObjectChangesNothing) {
  for (const char* text : {"[1,2]", "\"text\"", "12", "null", "true"}) {
    SCOPED_TRACE(text);
    CTestRecord r;
    Fill(r);
    // The JSON text serves as a snapshot, so one comparison covers the seven fields at once.
    const CString before = r.ToJson();
    EXPECT_FALSE(r.FromJson(ParseJson(text)));
    EXPECT_EQ(r.ToJson(), before);
  }
}

// A field is matched by its lower-case name: "cmemo" hides cMemo, but "ID" matches nothing and the
// member is still written, with the -1 of a fresh record.
TEST(ReflectJsonTest, ExclusionsAreLowerCaseNames) {
  CTestRecord r;
  r.AddExcludeField(u"cmemo");
  r.AddExcludeField(u"ID");  // not lower case: no effect
  const std::string text = Utf8(r.ToJson());
  EXPECT_EQ(text.find("cMemo"), std::string::npos) << text;
  EXPECT_NE(text.find("\"ID\":-1"), std::string::npos) << text;
  r.ClearExcludeFields();
  EXPECT_NE(Utf8(r.ToJson()).find("cMemo"), std::string::npos);
}

// Four registrations that yield three fields. "CODE" equals "Code" once case is ignored, so
// `second` never enters the table and can only be reached directly.
class CDuplicateRecord : public CObjectReflectJson {
 public:
  // A virtual call in a constructor runs the version of the class being constructed, so this
  // registers this class's own fields.
  CDuplicateRecord() { RegisterFields(); }
  void RegisterFields() override {
    RegisterField(&first, u"Code", u"string");
    RegisterField(&second, u"CODE", u"string");  // ignored: the name is taken
    RegisterField(&number, u"nNum", u"string");  // the member is an int: "int" is used
    RegisterField(&untyped, u"cUntyped", u"text");
  }
  CString first, second;
  int number = 3;
  CString untyped;
};

// `RegisterFields` has already run in the constructor; the second call must add nothing, which the
// count of three shows. nNum is written as 3 without quotes, and "8" is read as a number, because
// the type of the member overrides the type name given.
TEST(ReflectJsonTest, RegistrationKeepsTheFirstNameAndTheMembersKind) {
  CDuplicateRecord r;
  r.RegisterFields();  // again: nothing changes
  EXPECT_EQ(r.GetFieldCount(), 3);
  r.first = u"a";
  r.second = u"b";
  r.untyped = u"u";
  EXPECT_EQ(Utf8(r.ToJson()), R"({"Code":"a","cUntyped":"u","nNum":3})");
  EXPECT_TRUE(r.FromJson(ParseJson(R"({"code":"x","nnum":"8"})")));
  EXPECT_EQ(r.first, u"x");
  // The member "code" went to `first`; `second` still holds what the test put there.
  EXPECT_EQ(r.second, u"b");
  EXPECT_EQ(r.number, 8);
}

// More fields than one word of marks holds: cText1 .. cText100 after nFirst.
class CWideRecord : public CObjectReflectJson {
 public:
  CWideRecord() {
    // Differs from the empty text a reset leaves, so the test can tell a kept text from a reset
    // one.
    for (CString& t : texts) t = u"default";
    RegisterFields();
  }
  void RegisterFields() override {
    RegisterField(&first, u"nFirst", u"int");
    // The names count from 1 and the array from 0, so texts[63] is cText64. With nFirst at place
    // 0, cText63 takes place 63, the sixty-fourth field, and cText64 is the first beyond it.
    for (int i = 0; i < 100; ++i) RegisterField(&texts[i], u"cText" + Digits(i + 1), u"string");
  }
  // `std::to_string` gives only ASCII digits and a sign, so each char widens to one UTF-16 unit.
  static std::u16string Digits(int n) {
    std::u16string d;
    for (char c : std::to_string(n)) d.push_back(static_cast<char16_t>(c));
    return d;
  }
  int first = 7;
  CString texts[100];
};

// Repeated members make the record remember which fields were already given, and the reset needs
// the same knowledge to find the ones that were not. In the first case "CTEXT64":"x" must not
// replace "b". In the second, cText63 and cText66, on either side of the two given fields, must
// become empty while cText64 and cText65 keep their values.
TEST(ReflectJsonTest, AWideRecordTakesTheFirstOfEachMemberAndResetsTheOthersOnBothSidesOfItsSixtyFourthField) {
  struct Case {
    const char* name;
    const char* json;
    CObjectReflectJson::MissingMember missing;
    int first;
    std::vector<std::pair<int, const char16_t*>> texts;  // index into texts, value
  } cases[] = {
      {"named twice, kept",
       R"({"cText63":"a","cText64":"b","cText65":"c","CTEXT64":"x","ctext65":"y","cText100":"z"})",
       CObjectReflectJson::MissingMember::Keep,
       7,
       {{62, u"a"}, {63, u"b"}, {64, u"c"}, {99, u"z"}, {0, u"default"}, {65, u"default"}}},
      {"named twice, the rest reset",
       R"({"cText64":"b","cText65":"c","ctext65":"y","cText100":"z","cText100":"w"})",
       CObjectReflectJson::MissingMember::Reset,
       0,
       {{63, u"b"}, {64, u"c"}, {99, u"z"}, {0, u""}, {62, u""}, {65, u""}, {98, u""}}},
      {"only the first field",
       R"({"nFirst":3,"nfirst":4})",
       CObjectReflectJson::MissingMember::Reset,
       3,
       {{0, u""}, {63, u""}, {64, u""}, {99, u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives through both passes, so the second one reads into a record that already holds the
    // results and must end with the same values.
    CWideRecord r;
    // Twice: the second read goes by the names the first one found at each place.
    for (int pass = 0; pass < 2; ++pass) {
      CWideRecord fresh;
      // Made anew in each pass: the read into `r` starts with nothing known, and the read into
      // `fresh` gets what that one found.
      CObjectReflectJson::MemberFields known;
      EXPECT_TRUE(r.FromJson(ParseJson(c.json), c.missing, known));
      EXPECT_TRUE(fresh.FromJson(ParseJson(c.json), c.missing, known));
      for (const CWideRecord* record : {&r, &fresh}) {
        EXPECT_EQ(record->first, c.first);
        for (const auto& [index, text] : c.texts) EXPECT_EQ(record->texts[index], text) << "cText" << index + 1;
      }
    }
  }
}

// Names match in any letter case. An unknown name reads as an empty text and cannot be set. A
// setter that returns false leaves the old value: after "nineteen", and after 5000000000, which is
// beyond a 32-bit int, nCount is still 19. `GetIntValue` returns its second argument for a text
// that is no number.
TEST(ReflectJsonTest, GetValueAndSetValueByName) {
  CTestRecord r;
  Fill(r);
  struct Case {
    const char16_t* name;
    const char* value;
  } cases[] = {
      {u"id", "9007199254740993"}, {u"NCOUNT", "7"}, {u"bflag", "1"}, {u"fWeight", "2.500000"}, {u"fratio", "0.100000"},
      {u"CNAME", "织布\"单\"\\1"}, {u"nMissing", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    EXPECT_EQ(Utf8(r.GetValue(c.name)), c.value);
  }
  EXPECT_TRUE(r.SetValue(u"ncount", u"19"));
  EXPECT_EQ(r.nCount, 19);
  EXPECT_FALSE(r.SetValue(u"ncount", u"nineteen"));
  EXPECT_EQ(r.nCount, 19);
  EXPECT_FALSE(r.SetValue(u"nMissing", u"1"));
  EXPECT_TRUE(r.SetIntValue(u"id", -5000000000LL));
  EXPECT_EQ(r.ID, -5000000000LL);
  EXPECT_FALSE(r.SetIntValue(u"nCount", 5000000000LL));
  EXPECT_EQ(r.nCount, 19);
  EXPECT_EQ(r.GetIntValue(u"cName", -2), -2);
  EXPECT_DOUBLE_EQ(r.GetDoubleValue(u"fWeight"), 2.5);
}

// A flag does not count as numeric although it is stored as an integer, and a name the record
// lacks does.
TEST(ReflectJsonTest, IsNumericByTypeName) {
  CTestRecord r;
  struct Case {
    const char16_t* field;
    BOOL numeric;
  } cases[] = {{u"ID", TRUE},     {u"nCount", TRUE}, {u"fWeight", TRUE}, {u"fRatio", TRUE},
               {u"cName", FALSE}, {u"bFlag", FALSE}, {u"unknown", TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.field));
    EXPECT_EQ(r.IsNumeric(c.field), c.numeric);
  }
}

// Copies go by the fields both records have, in either direction between base and derived. The
// data type is no part of the JSON text, so it needs a check of its own.
TEST(ReflectJsonTest, CopyFromCopiesSharedFieldsAndTheDataType) {
  CTestRecordEx from;
  Fill(from);
  from.nLevel = 9;
  from.cExtra = u"extra";
  from.SetDataType(42);

  CTestRecord to;
  to.CopyFrom(&from);
  CTestRecord expected;
  Fill(expected);
  EXPECT_EQ(to.ToJson(), expected.ToJson());
  EXPECT_EQ(to.GetDataType(), 42);

  CTestRecordEx back;
  back.AssignFrom(&to);
  EXPECT_EQ(back.nLevel, 5);  // only `back` has it: left alone
  EXPECT_EQ(back.ID, from.ID);
  // The record must keep its values, as the next check on the ID shows.
  to.CopyFrom(nullptr);  // logged, nothing happens
  EXPECT_EQ(to.ID, from.ID);
}

// The base's seven fields come first in registration order and the two added ones follow, giving
// nine.
TEST(ReflectJsonTest, DerivedRecordsExtendTheTable) {
  CTestRecordEx r;
  EXPECT_EQ(r.GetFieldCount(), 9);
  EXPECT_EQ(r.nLevel, 5);
  EXPECT_EQ(Utf8(r.ToJson(MemberOrder::Registration)),
            R"({"ID":-1,"nCount":0,"bFlag":0,"fWeight":0.0,"fRatio":0.0,"cName":"","cMemo":"",)"
            R"("nLevel":5,"cExtra":""})");
}

// Alternates the two classes on each thread, so that a table mixed up between base and derived, or
// between threads, would give a wrong count or value.
TEST(ReflectJsonTest, TablesAreRightForManyRecordsOnManyThreads) {
  constexpr int kThreads = 4;
  constexpr int kRecords = 500;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so the counters need no lock; they are read after the
  // joins.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kRecords; ++i) {
        auto a = std::make_unique<CTestRecordEx>();
        auto b = std::make_unique<CTestRecord>();
        // Distinct for each thread and step: thread 3 at step 499 uses 3000000000499. A value from
        // another thread's record would therefore be noticed.
        a->ID = static_cast<INT64>(t) * 1000000000000LL + i;
        a->cExtra = u"e";
        b->nCount = i;
        const rapidjson::Document da = ParseJson(Utf8(a->ToJson()));
        const rapidjson::Document db = ParseJson(Utf8(b->ToJson()));
        CTestRecordEx ra;
        CTestRecord rb;
        ra.FromJson(da);
        rb.FromJson(db);
        if (ra.ID != a->ID || ra.cExtra != u"e" || rb.nCount != i || ra.GetFieldCount() != 9 || rb.GetFieldCount() != 7)
          ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
