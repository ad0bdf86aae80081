/*
 * Checks who owns the records of a data list, and how a list becomes JSON and is filled from it.
 * Records that count themselves show when DeleteAll, ObListDeleteAt or the list's destructor frees
 * them. Their counters are static and shared by the tests, so the fixture sets them back before
 * each one. The JSON tests cover member order, excluded fields, missing members and input that is
 * refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DataListMid.h"
#include "ReflectTestRecords.h"

namespace datatest {

// Counts its instances and notes the order in which they die.
class CCountedRecord : public CTestRecord {
  DECLARE_SERIAL(CCountedRecord)
 public:
  CCountedRecord() { ++alive; }
  ~CCountedRecord() override {
    --alive;
    // The base part is destroyed after this body, so nCount can still be read here.
    deaths.push_back(nCount);
  }
  static inline int alive = 0;
  static inline std::vector<int> deaths;
};
IMPLEMENT_SERIAL(CCountedRecord, CTestRecord, 1)

class CCountedList : public CTDataListMid<CCountedList, CCountedRecord> {};

// Not a record: the list helpers must refuse to make lists of it.
class CNotARecord : public CObject {
  // Objects of it can be created at run time, so a refusal has to come from its base class and not
  // from a missing factory.
  DECLARE_DYNCREATE(CNotARecord)
};
IMPLEMENT_DYNCREATE(CNotARecord, CObject)

}  // namespace datatest

namespace {

using namespace datatest;

class DataListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CCountedRecord::alive = 0;
    CCountedRecord::deaths.clear();
  }
  static void Fill(CTObList& list, int n) {
    for (int i = 0; i < n; ++i) {
      auto* r = new CCountedRecord;  // the list owns it
      r->nCount = i;
      // Beyond 32 bits, so an ID cut short would show in the JSON text.
      r->ID = 10000000000LL + i;
      list.AddTail(r);
    }
  }
  static std::vector<int> Counts(const CTObList& list) {
    std::vector<int> counts;
    // GetAtIndex gives null past the end, which ends the loop. The cast requires a list that holds
    // only CTestRecord or classes derived from it.
    for (int i = 0; const CDataMid* r = list.GetAtIndex(i); ++i)
      counts.push_back(static_cast<const CTestRecord*>(r)->nCount);
    return counts;
  }
};

TEST_F(DataListTest, DeleteAllDeletesLastToFirst) {
  CCountedList list;
  Fill(list, 4);
  EXPECT_EQ(CCountedRecord::alive, 4);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(CCountedRecord::alive, 0);
  EXPECT_EQ(CCountedRecord::deaths, (std::vector<int>{3, 2, 1, 0}));
  list.DeleteAll();  // an empty list stays empty
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(DataListTest, TheListDeletesItsRecordsWhenDestroyed) {
  {
    CDataListMid list;
    Fill(list, 3);
  }
  EXPECT_EQ(CCountedRecord::alive, 0);
}

TEST_F(DataListTest, GetAtIndexAndDeleteAtCheckTheIndex) {
  CCountedList list;
  Fill(list, 3);
  EXPECT_EQ(list.m_nListType, -1);
  // One below the range, the first index past three records, and one far outside: reading gives
  // null and deleting changes nothing.
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(list.GetAtIndex(index), nullptr);
    list.ObListDeleteAt(index);
    EXPECT_EQ(list.GetCount(), 3);
  }
  ASSERT_NE(list.GetAtIndex(2), nullptr);
  EXPECT_EQ(list.GetAtIndex(2)->nCount, 2);  // typed: CCountedRecord*
  list.ObListDeleteAt(1);
  EXPECT_EQ(CCountedRecord::alive, 2);
  EXPECT_EQ(Counts(list), (std::vector<int>{0, 2}));
  list.ObListDeleteAt(0);
  // Index 0 again, because the remaining record has moved up.
  list.ObListDeleteAt(0);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(CCountedRecord::alive, 0);
}

TEST_F(DataListTest, ToJsonWritesAnArrayWithBothExclusionLists) {
  CCountedList list;
  EXPECT_EQ(list.ToJson(), CString(u"[]"));
  Fill(list, 2);
  // Record 0 leaves out its own cMemo and the list's three fields; record 1 leaves out just the
  // list's three, so cMemo appears there. The lower-case names still match. The default order
  // ignores case, which puts ID after cName.
  static_cast<CTestRecord*>(list.GetAtIndex(0))->AddExcludeField(u"cmemo");
  list.AddExcludeField(u"fratio");
  list.AddExcludeField(u"fweight");
  list.AddExcludeField(u"bflag");
  CString out;
  list.ToJson(out);
  EXPECT_EQ(Utf8(out), R"([{"cName":"","ID":10000000000,"nCount":0},)"
                       R"({"cMemo":"","cName":"","ID":10000000001,"nCount":1}])");
  EXPECT_EQ(Utf8(list.ToJson(CObjectReflectJson::MemberOrder::Registration)),
            R"([{"ID":10000000000,"nCount":0,"cName":""},{"ID":10000000001,"nCount":1,"cName":"","cMemo":""}])");
}

TEST_F(DataListTest, AddFromJsonArrayMakesOneRecordPerElement) {
  // The first ID is 2^53 + 1, which a double cannot hold, so it must be read as an integer. The
  // count given as text is converted, and NCOUNT matches nCount.
  const rapidjson::Document d =
      ParseJson(R"([{"ID":9007199254740993,"nCount":"4","cName":"甲"},7,{"NCOUNT":6},{"cName":null}])");
  CCountedList list;
  EXPECT_EQ(list.AddFromJsonArray(d), 4);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetAtIndex(0)->ID, 9007199254740993LL);
  EXPECT_EQ(list.GetAtIndex(0)->nCount, 4);
  EXPECT_EQ(list.GetAtIndex(0)->cName, u"甲");
  EXPECT_EQ(list.GetAtIndex(1)->ID, -1);  // not an object: the defaults, in its place
  EXPECT_EQ(list.GetAtIndex(2)->nCount, 6);
  EXPECT_EQ(list.GetAtIndex(2)->ID, -1);  // missing: kept by default
  // With Reset a missing ID becomes 0 instead of keeping the default -1. The new record lands at
  // index 4 because the call appends.
  EXPECT_EQ(list.AddFromJsonArray(ParseJson(R"([{"nCount":1}])"), CObjectReflectJson::MissingMember::Reset), 1);
  EXPECT_EQ(list.GetAtIndex(4)->ID, 0);

  // Through the untyped list with a class given.
  CDataListMid plain;
  EXPECT_EQ(plain.AddFromJsonArray(d, RUNTIME_CLASS(CTestRecordEx)), 4);
  // The JSON has no nLevel, so the 5 shows that the given class was the one created.
  EXPECT_EQ(static_cast<CTestRecordEx*>(plain.GetAtIndex(0))->nLevel, 5);
}

TEST_F(DataListTest, AddFromJsonArrayRefusesWhatItCannotRead) {
  CDataListMid list;
  const rapidjson::Document array = ParseJson(R"([{"nCount":1}])");
  // An unusable class gives -1, while input that is no array gives 0; neither adds a record.
  EXPECT_EQ(list.AddFromJsonArray(array, nullptr), -1);
  EXPECT_EQ(list.AddFromJsonArray(array, RUNTIME_CLASS(CNotARecord)), -1);
  EXPECT_EQ(list.AddFromJsonArray(array, RUNTIME_CLASS(CObject)), -1);
  for (const char* notArray : {R"({"nCount":1})", "null", "\"[]\"", "3"})
    EXPECT_EQ(list.AddFromJsonArray(ParseJson(notArray), RUNTIME_CLASS(CTestRecord)), 0) << notArray;
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
