// Record lists of field-list records: filled from replies whose members vary
// in order, letter case and presence from one element to the next, then
// copied, removed from, cleared and filled again; and written as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataListMid.h"
#include "RecordFields.h"
#include "ReflectTestRecords.h"

#define LOOM_KIND_RECORD_FIELDS(F) \
  F(INT64, ID, -1)                 \
  F(int, nQty, 7)                  \
  F(long, nBig, 0)                 \
  F(double, fPrice, 0.5)           \
  F(float, fRatio, 0.0f)           \
  F(BOOL, bDone, 0, bool)          \
  F(CString, cName, u"无")         \
  F(CString[3], cPart, u"")

#define LOOM_KIND_RECORD_EX_FIELDS(F) \
  F(int, nLevel, 5)                   \
  F(CString, cNote, u"")

namespace datatest {

class CKindRecord : public CDataMid {
  DECLARE_DYNCREATE(CKindRecord)
 public:
  CKindRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_KIND_RECORD_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_KIND_RECORD_FIELDS); }
  LOOM_DECLARE_FIELDS(LOOM_KIND_RECORD_FIELDS)
};
IMPLEMENT_DYNCREATE(CKindRecord, CDataMid)

// Adds fields after its base's, registering in its own constructor as well.
class CKindRecordEx : public CKindRecord {
  DECLARE_DYNCREATE(CKindRecordEx)
 public:
  CKindRecordEx() {
    LOOM_RESET_FIELDS(LOOM_KIND_RECORD_EX_FIELDS);
    RegisterFields();
  }
  void Reset() override {
    CKindRecord::Reset();
    LOOM_RESET_FIELDS(LOOM_KIND_RECORD_EX_FIELDS);
  }
  void RegisterFields() override {
    CKindRecord::RegisterFields();
    LOOM_REGISTER_FIELDS(LOOM_KIND_RECORD_EX_FIELDS);
  }
  LOOM_DECLARE_FIELDS(LOOM_KIND_RECORD_EX_FIELDS)
};
IMPLEMENT_DYNCREATE(CKindRecordEx, CKindRecord)

}  // namespace datatest

namespace {

using namespace datatest;

// Members in the registration order, then reordered, in other letter case,
// with unknown and missing members, and elements that are not objects.
const char kReply[] = R"([
  {"ID":9007199254740993,"nQty":1,"nBig":-5000000000,"fPrice":1.25,"fRatio":0.1,"bDone":true,"cName":"甲",
   "cPart1":"a","cPart2":"b","cPart3":"c","nLevel":1,"cNote":"x"},
  {"ID":2,"nQty":2,"nBig":3,"fPrice":2.5,"fRatio":0.2,"bDone":false,"cName":"乙","cPart1":"d","cPart2":"e",
   "cPart3":"f","nLevel":2,"cNote":"y"},
  {"cNote":"z","nLevel":3,"cPart3":"i","cPart2":"h","cPart1":"g","cName":"丙","bDone":1,"fRatio":0.3,
   "fPrice":"3.75","nBig":"4","nQty":"3","ID":3},
  {"id":4,"NQTY":4,"unknown":9,"CNAME":"丁😀","cname":"late","cPart1":"j"},
  7,
  {"ID":6,"nQty":null,"fPrice":{"a":1},"cName":6.5}
])";

// One line per record, every field.
std::string Describe(const CKindRecord& r) {
  std::string s = std::to_string(r.ID) + "|" + std::to_string(r.nQty) + "|" + std::to_string(r.nBig) + "|" +
                  std::to_string(r.fPrice) + "|" + std::to_string(r.fRatio) + "|" + std::to_string(r.bDone) + "|" +
                  r.cName.ToUtf8() + "|" + r.cPart[0].ToUtf8() + r.cPart[1].ToUtf8() + r.cPart[2].ToUtf8();
  if (const auto* ex = dynamic_cast<const CKindRecordEx*>(&r))
    s += "|" + std::to_string(ex->nLevel) + "|" + ex->cNote.ToUtf8();
  return s;
}

std::vector<std::string> DescribeAll(const CTObList& list) {
  std::vector<std::string> lines;
  for (int i = 0; const CDataMid* r = list.GetAtIndex(i); ++i)
    lines.push_back(Describe(*static_cast<const CKindRecord*>(r)));
  return lines;
}

const std::vector<std::string> kExpectedEx = {
    "9007199254740993|1|-5000000000|1.250000|0.100000|1|甲|abc|1|x",
    "2|2|3|2.500000|0.200000|0|乙|def|2|y",
    "3|3|4|3.750000|0.300000|1|丙|ghi|3|z",
    "4|4|0|0.500000|0.000000|0|丁😀|j|5|",
    "-1|7|0|0.500000|0.000000|0|无||5|",
    "6|7|0|0.500000|0.000000|0|6.5||5|",
};

TEST(RecordListTest, EveryFieldKindSurvivesFillCopyRemoveClearAndRefill) {
  const rapidjson::Document reply = ParseJson(kReply);
  CDataListMid list;
  ASSERT_EQ(list.AddFromJsonArray(reply, RUNTIME_CLASS(CKindRecordEx)), 6);
  EXPECT_EQ(DescribeAll(list), kExpectedEx);

  // A record of the base class read from the same array knows only its fields.
  CDataListMid base;
  ASSERT_EQ(base.AddFromJsonArray(reply, RUNTIME_CLASS(CKindRecord)), 6);
  EXPECT_EQ(base.GetAtIndex(0)->GetFieldCount(), 10);
  EXPECT_EQ(list.GetAtIndex(0)->GetFieldCount(), 12);
  EXPECT_EQ(Describe(*static_cast<CKindRecord*>(base.GetAtIndex(2))), "3|3|4|3.750000|0.300000|1|丙|ghi");

  // Copies, into records of either class, keep every value.
  CKindRecordEx copy;
  copy.CopyFrom(list.GetAtIndex(0));
  EXPECT_EQ(Describe(copy), kExpectedEx[0]);
  EXPECT_EQ(copy.FieldTableIdentity(), list.GetAtIndex(1)->FieldTableIdentity());
  CKindRecordEx fromBase;
  fromBase.CopyFrom(base.GetAtIndex(1));
  EXPECT_EQ(Describe(fromBase), "2|2|3|2.500000|0.200000|0|乙|def|5|");

  // Removing and clearing leave the others whole; a refill reads the same.
  list.ObListDeleteAt(1);
  list.ObListDeleteAt(0);
  EXPECT_EQ(DescribeAll(list), std::vector<std::string>(kExpectedEx.begin() + 2, kExpectedEx.end()));
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  ASSERT_EQ(list.AddFromJsonArray(reply, RUNTIME_CLASS(CKindRecordEx)), 6);
  ASSERT_EQ(list.AddFromJsonArray(reply, RUNTIME_CLASS(CKindRecordEx), CObjectReflectJson::MissingMember::Reset), 6);
  std::vector<std::string> twice = DescribeAll(list);
  ASSERT_EQ(twice.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(twice.begin(), twice.begin() + 6), kExpectedEx);
  EXPECT_EQ(twice[9], "4|4|0|0.000000|0.000000|0|丁😀|j|0|");  // missing members reset
}

TEST(RecordListTest, Utf8BodyIsTheTextOfTheList) {
  const rapidjson::Document reply = ParseJson(kReply);
  CDataListMid list;
  ASSERT_EQ(list.AddFromJsonArray(reply, RUNTIME_CLASS(CKindRecordEx)), 6);
  auto* odd = static_cast<CKindRecordEx*>(list.GetAtIndex(1));
  odd->cNote = CString(u"\"引号\"\\\n\t\x01") + CString(std::u16string(1, u'\xD800')) + u"尾";  // a lone surrogate
  odd->cName = CString(std::u16string(300, u'长'));
  list.AddExcludeField(u"nbig");
  std::string body = "left over from before";
  for (auto order : {CObjectReflectJson::MemberOrder::ByName, CObjectReflectJson::MemberOrder::Registration}) {
    list.WriteJsonUtf8(body, order);
    EXPECT_EQ(body, list.ToJson(order).ToUtf8());
  }
  EXPECT_EQ(body.find("nBig"), std::string::npos);
  CDataListMid empty;
  empty.WriteJsonUtf8(body);
  EXPECT_EQ(body, "[]");
}

}  // namespace
