/*
 * Pins down how CStandardResult turns the text in `data` into typed values. A test sets `code` and
 * `data`, has them parsed, then reads array elements, members of one object or whole text
 * collections. The parse needs the code 000000 and is kept in the object until Reset. The
 * single-value readers report no error: a wrong type, an unknown key or a bad index gives zero or
 * an empty text, so a zero alone doesn't tell a failure from a real value.
 */
#include "StandardResult.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "ReflectTestRecords.h"

namespace {

using datatest::ParseJson;
using datatest::Utf8;

// Returns the result unparsed, so a test chooses whether ParseData runs before the readers.
std::unique_ptr<CStandardResult> Reply(const char16_t* code, const char* data) {
  auto r = std::make_unique<CStandardResult>();
  r->code = code;
  r->data = CString(data);
  return r;
}

TEST(StandardResultTest, SuccessIsTheCodeZeroZeroZero) {
  // The code is compared as a whole text, not as a number: `0` and a zero code with a leading
  // space both fail.
  struct Case {
    const char16_t* code;
    BOOL success;
  } cases[] = {{u"000000", TRUE}, {u"", FALSE}, {u"000001", FALSE}, {u" 000000", FALSE}, {u"0", FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.code));
    CStandardResult r;
    r.code = c.code;
    EXPECT_EQ(r.IsSuccess(), c.success);
  }
}

TEST(StandardResultTest, ParseDataNeedsSuccessAndValidJson) {
  struct Case {
    const char16_t* code;
    const char* data;
    // 1 also for a bare 12, since a JSON document needn't be an object or array. The row with 500
    // shows that valid data stays unparsed under another code.
    int parsed;
  } cases[] = {
      {u"000000", "[1,2]", 1}, {u"000000", R"({"a":1})", 1}, {u"000000", "12", 1},           {u"000000", "", 0},
      {u"000000", "{bad", 0},  {u"000000", "[1,]", 0},       {u"000000", "[1] trailing", 0}, {u"500", "[1,2]", 0},
      {u"", "[1,2]", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    CStandardResult r;
    r.code = c.code;
    r.data = CString(c.data);
    EXPECT_EQ(r.ParseData(), c.parsed);
    EXPECT_EQ(r.GetData() != nullptr, c.parsed == 1);
  }
}

TEST(StandardResultTest, ParseDataParsesOnce) {
  auto r = Reply(u"000000", "[1,2,3]");
  EXPECT_EQ(r->ParseData(), 1);
  // The second ParseData returns 1 from the kept parse without reading the new text, and the count
  // stays 3. An object that is given new data must be Reset first.
  r->data = u"not json";
  EXPECT_EQ(r->ParseData(), 1);
  EXPECT_EQ(r->GetDataArray(), 3);
  r->Reset();
  EXPECT_EQ(r->GetDataArray(), 0);
  EXPECT_TRUE(r->code.IsEmpty());
}

// 9007199254740993 is 2^53 + 1, which a double can't hold, so reading it through a double would
// end in 992. Cut to 32 bits it would give 1 instead of the expected 0. The second element spells
// its keys differently to show that lookup ignores case.
const char kItems[] =
    R"([{"ID":9007199254740993,"nCount":5,"fPrice":2.5,"fWhole":5,"fExp":1e2,"cName":"染色","bFlag":true,"nBig":4294967296},)"
    R"({"id":-1,"NCOUNT":-7,"cName":12}])";

TEST(StandardResultTest, ItemReadersGiveTypedMembers) {
  auto r = Reply(u"000000", kItems);
  ASSERT_EQ(r->ParseData(), 1);
  EXPECT_EQ(r->GetDataArray(), 2);
  EXPECT_FALSE(r->IsDataObject());

  struct IntCase {
    int index;
    const char16_t* key;
    int value;
    INT64 value64;
  } ints[] = {{0, u"ncount", 5, 5},
              {1, u"nCount", -7, -7},
              {0, u"ID", 0, 9007199254740993LL},  // beyond 32 bits: no int
              {0, u"nBig", 0, 4294967296LL},
              {0, u"fPrice", 0, 0},  // a real is no integer
              {0, u"cName", 0, 0},
              {0, u"bFlag", 0, 0},
              {0, u"missing", 0, 0},
              {0, u"", 0, 0},
              {-1, u"nCount", 0, 0},
              {2, u"nCount", 0, 0}};
  for (const IntCase& c : ints) {
    SCOPED_TRACE(Utf8(c.key) + " #" + std::to_string(c.index));
    EXPECT_EQ(r->GetItemInt(c.index, c.key), c.value);
    EXPECT_EQ(r->GetItemInt64(c.index, c.key), c.value64);
  }

  struct RealCase {
    int index;
    const char16_t* key;
    double value;
  } reals[] = {{0, u"fPrice", 2.5}, {0, u"fWhole", 5.0}, {0, u"FEXP", 100.0}, {1, u"ncount", -7.0},
               {0, u"cName", 0.0},  {0, u"bFlag", 0.0},  {3, u"fPrice", 0.0}};
  for (const RealCase& c : reals) {
    SCOPED_TRACE(Utf8(c.key));
    EXPECT_EQ(r->GetItemDouble(c.index, c.key), c.value);
  }

  EXPECT_EQ(r->GetItemString(0, u"CNAME"), CString(u"染色"));
  EXPECT_EQ(r->GetItemString(1, u"cName"), CString());  // a number is no text
  EXPECT_EQ(r->GetItemString(5, u"cName"), CString());
  // Starts filled to show that this overload overwrites its argument even when the key is missing,
  // and returns that same object.
  CString out = u"old";
  EXPECT_EQ(&r->GetItemString(out, 0, u"cname"), &out);
  EXPECT_EQ(out, CString(u"染色"));
  r->GetItemString(out, 0, u"nope");
  EXPECT_TRUE(out.IsEmpty());
}

TEST(StandardResultTest, ReadersGiveNothingBeforeOrWithoutAParse) {
  for (const char16_t* code : {u"000000", u"999999"}) {
    auto r = Reply(code, kItems);  // not parsed yet / never parsable
    EXPECT_EQ(r->GetDataArray(), 0);
    EXPECT_EQ(r->GetItemInt(0, u"nCount"), 0);
    EXPECT_EQ(r->GetItemDouble(0, u"fPrice"), 0.0);
    EXPECT_TRUE(r->GetItemString(0, u"cName").IsEmpty());
    EXPECT_EQ(r->GetDataInt(u"nCount"), 0);
  }
}

TEST(StandardResultTest, DataObjectReaders) {
  auto r = Reply(u"000000", R"({"nTotal":12,"fSum":3,"fAvg":1.5,"cText":"x","nBig":9999999999,"o":{"a":1}})");
  ASSERT_EQ(r->ParseData(), 1);
  EXPECT_TRUE(r->IsDataObject());
  EXPECT_EQ(r->GetDataArray(), 0);
  EXPECT_EQ(r->GetDataInt(u"NTOTAL"), 12);
  EXPECT_EQ(r->GetDataInt(u"fAvg"), 0);
  EXPECT_EQ(r->GetDataInt(u"nBig"), 0);
  EXPECT_EQ(r->GetDataInt(u""), 0);
  EXPECT_EQ(r->GetDataDouble(u"fSum"), 3.0);
  EXPECT_EQ(r->GetDataDouble(u"fAvg"), 1.5);
  EXPECT_EQ(r->GetDataDouble(u"cText"), 0.0);

  // The stale entry must vanish: the map is replaced, not merged. Reals get six decimals (1.5
  // becomes 1.500000), whole numbers none, and a nested object its compact JSON text.
  std::map<CString, CString> map{{u"stale", u"x"}};
  r->GetDataTextMap(map);
  const std::map<CString, CString> expected{{u"nTotal", u"12"}, {u"fSum", u"3"},          {u"fAvg", u"1.500000"},
                                            {u"cText", u"x"},   {u"nBig", u"9999999999"}, {u"o", u"{\"a\":1}"}};
  EXPECT_EQ(map, expected);

  auto refused = Reply(u"100001", R"({"a":1})");
  refused->GetDataTextMap(map);
  EXPECT_TRUE(map.empty());
}

TEST(StandardResultTest, DataTextVectorAndList) {
  auto r = Reply(u"000000", R"(["A01","",7,4294967296,2.5,true])");
  std::vector<CString> vector{u"stale"};
  // No ParseData comes first: the collection readers parse by themselves, whereas the item readers
  // give zero until ParseData has run.
  EXPECT_TRUE(r->GetDataTextVector(vector));
  EXPECT_EQ(vector, (std::vector<CString>{u"A01", u"", u"7", u"4294967296", u"2.500000", u"true"}));
  CStringList list;
  list.AddTail(u"stale");
  EXPECT_TRUE(r->GetDataTextList(list));
  ASSERT_EQ(list.GetCount(), 5);  // the empty text is left out
  EXPECT_EQ(list.GetHead(), CString(u"A01"));

  // FALSE doesn't have to mean a bad reply: a valid but empty array gives it too, and the earlier
  // contents are cleared.
  auto empty = Reply(u"000000", "[]");
  EXPECT_FALSE(empty->GetDataTextVector(vector));
  EXPECT_TRUE(vector.empty());
  auto refused = Reply(u"1", R"(["A"])");
  EXPECT_FALSE(refused->GetDataTextList(list));
  EXPECT_EQ(list.GetCount(), 0);
  auto object = Reply(u"000000", R"({"a":"b"})");
  EXPECT_FALSE(object->GetDataTextVector(vector));
}

TEST(StandardResultTest, IsARecordOfFiveTexts) {
  CStandardResult r;
  EXPECT_EQ(r.GetFieldCount(), 5);
  EXPECT_TRUE(r.FromJson(ParseJson(R"({"code":"000000","mesg":"成功","time":"2024-01-01","data":[1]})")));
  EXPECT_TRUE(r.IsSuccess());
  EXPECT_EQ(r.mesg, CString(u"成功"));
  EXPECT_TRUE(r.data.IsEmpty());  // an array is no text: HttpGetResult turns it into text first
  // Members come out in alphabetical order, with unset ones as empty texts.
  EXPECT_EQ(Utf8(r.ToJson()), R"({"code":"000000","data":"","data2":"","mesg":"成功","time":"2024-01-01"})");
}

}  // namespace
