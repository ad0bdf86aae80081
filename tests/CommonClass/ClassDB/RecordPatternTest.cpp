/*
 * Tries out the common record machinery on a small sample record: one field list declares, resets
 * and registers the members, and JSON is read and written through the registered fields. A list
 * type owns such records, and the DB helpers search it and turn it into grid rows. The last tests
 * cover the request side, with the delete body, the shared list and URL building, without
 * contacting a service. The sample classes and the Add helper are shared, but each test that needs
 * records builds its own.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "RecordFields.h"

namespace {

// One line per field with type, name and reset value; the BOOL line carries an extra argument. The
// declaration, Reset and RegisterFields all expand this list, so a field added here reaches all
// three.
#define LOOM_SAMPLE_FIELDS(F) \
  F(int, ID, -1)              \
  F(CString, cUserID, u"")    \
  F(CString, cPassword, u"")  \
  F(double, fPrice, 0.0)      \
  F(BOOL, bOn, 0, bool)

class CSampleRecord : public CDataMid {
  DECLARE_DYNCREATE(CSampleRecord)
 public:
  // Reset comes first so that the members have values before they are registered. Both calls are
  // virtual, but inside a constructor they run this class's versions or those of a base, not a
  // further derived class's.
  CSampleRecord() {
    Reset();
    RegisterFields();
  }
  void Reset() override {
    CDataMid::Reset();
    LOOM_RESET_FIELDS(LOOM_SAMPLE_FIELDS);
    // Members outside the field list are not covered by the macro and have to be reset by hand.
    vecWork.clear();
    SetDataType(10);
  }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_SAMPLE_FIELDS); }

  LOOM_DECLARE_FIELDS(LOOM_SAMPLE_FIELDS)
  std::vector<int> vecWork;  // not registered
};
IMPLEMENT_DYNCREATE(CSampleRecord, CDataMid)

class CSampleList : public CTDataListMid<CSampleList, CSampleRecord> {};

// The returned pointer is for further setup or comparison and is valid only while the list holds
// the record; callers must not delete it.
CSampleRecord* Add(CSampleList& list, int id, const char16_t* user) {
  auto* record = new CSampleRecord;  // owned by the list
  record->ID = id;
  record->cUserID = user;
  list.AddTail(record);
  return record;
}

TEST(RecordPattern, NewRecordHasResetValuesAndMissingIdKeepsThem) {
  CSampleRecord record;
  EXPECT_EQ(record.ID, -1);
  EXPECT_TRUE(record.cUserID.IsEmpty());
  EXPECT_EQ(record.fPrice, 0.0);
  EXPECT_EQ(record.GetDataType(), 10);

  // The key is written as cuserid on purpose, to show that reading ignores letter case. The reply
  // has no ID, so -1 from Reset must survive.
  rapidjson::Document reply;
  reply.Parse(R"({"cuserid":"u1","fPrice":2.5})");
  ASSERT_TRUE(record.FromJson(reply));
  EXPECT_EQ(record.ID, -1);
  EXPECT_EQ(record.cUserID, u"u1");
  EXPECT_EQ(record.fPrice, 2.5);
}

TEST(RecordPattern, JsonHoldsRegisteredFieldsInLowerCasedNameOrder) {
  CSampleRecord record;
  record.ID = 7;
  record.cUserID = u"u";
  record.vecWork = {1, 2};
  // Sorting by the lower-cased names puts ID last; plain character order would put it first, as
  // capitals come before small letters. vecWork is filled but must not appear, and bOn is written
  // as the number 0.
  EXPECT_EQ(record.ToJson(), u"{\"bOn\":0,\"cPassword\":\"\",\"cUserID\":\"u\",\"fPrice\":0.0,\"ID\":7}");
  // Registering again changes nothing.
  record.RegisterFields();
  EXPECT_EQ(record.GetFieldCount(), 5);
}

TEST(RecordPattern, ListOwnsRecordsAndWritesThemInOrder) {
  CSampleList list;
  EXPECT_EQ(list.ToJson(), u"[]");
  Add(list, 1, u"a");
  Add(list, 2, u"b");
  const CString json = list.ToJson();
  EXPECT_LT(json.Find(u"\"a\""), json.Find(u"\"b\""));
  EXPECT_EQ(list.GetAtIndex(1)->ID, 2);
  EXPECT_EQ(list.GetAtIndex(2), nullptr);
  EXPECT_EQ(list.GetAtIndex(-1), nullptr);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(RecordPattern, FindFunctions) {
  CSampleList list;
  Add(list, 1, u"");
  CSampleRecord* first = Add(list, 2, u"Ann");
  Add(list, 3, u"Ann");
  Add(list, 4, u"ann");

  struct Case {
    const char* name;
    const char16_t* key;
    // 0 can stand for "not found" because the sample records have the ids 1 to 4.
    int expectedId;  // 0: null
  } cases[] = {
      {"first of two equal keys", u"Ann", 2},
      {"case counts", u"ann", 4},
      {"empty key finds nothing although a record has one", u"", 0},
      {"absent key", u"Bob", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSampleRecord* found = DBFindByText<CSampleRecord>(list, &CSampleRecord::cUserID, c.key);
    if (c.expectedId == 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->ID, c.expectedId);
    }
  }
  // Compares pointers: the search returns the list's own record, so changes made through the
  // result reach the list.
  EXPECT_EQ(DBFindByText<CSampleRecord>(list, &CSampleRecord::cUserID, u"Ann"), first);
  EXPECT_EQ(DBFindByNumber<CSampleRecord>(list, &CSampleRecord::ID, 3)->ID, 3);
  EXPECT_EQ(DBFindByNumber<CSampleRecord>(list, &CSampleRecord::ID, 9), nullptr);
}

TEST(RecordPattern, TableRowsFollowListOrderAndSkipNulls) {
  const auto fill = [](const CSampleRecord& record, GridRowMap& row) {
    DBRowIdCell(row, u"ID", record.ID);
    DBRowTextCell(row, u"cUserID", record.cUserID);
    DBRowMoneyCell(row, u"fPrice", record.fPrice);
    DBRowWeightCell(row, u"fWeight", record.fPrice);
    DBRowFlagCell(row, u"bOn", record.bOn != 0);
    DBRowIntCell(row, u"nCount", 42);
  };
  GridTableMap rows;
  // Plants a row under a key that the fill would not use, to prove that old rows are removed even
  // when the list is empty.
  rows[5][u"stale"];
  CSampleList list;
  DBToTableRows<CSampleRecord>(list, rows, fill);
  EXPECT_TRUE(rows.empty());

  // 1.005 has no exact binary form and is stored slightly below that value, so two decimals give
  // 1.00 and not 1.01, while four decimals give 1.0050.
  Add(list, 10, u"a")->fPrice = 1.005;
  // The cast picks the AddTail overload for a single element. The null entry must not use up a row
  // number: the records 10, 11 and 12 end up in the rows 0, 1 and 2.
  list.AddTail(static_cast<CObject*>(nullptr));
  Add(list, 11, u"b")->bOn = 1;
  Add(list, 12, u"c");
  DBToTableRows<CSampleRecord>(list, rows, fill);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][u"cUserID"].m_strText, u"a");
  EXPECT_EQ(rows[1][u"cUserID"].m_strText, u"b");
  EXPECT_EQ(rows[2][u"cUserID"].m_strText, u"c");

  const GridRowCell& id = rows[0][u"ID"];
  EXPECT_EQ(id.m_strText, u"10");
  EXPECT_EQ(id.m_byValueType, 1);
  EXPECT_EQ(id.m_byCellKind, 0);
  EXPECT_EQ(rows[0][u"cUserID"].m_byValueType, 0);
  EXPECT_EQ(rows[0][u"fPrice"].m_strText, u"1.00");
  EXPECT_EQ(rows[0][u"fWeight"].m_strText, u"1.0050");
  EXPECT_EQ(rows[0][u"bOn"].m_strText, u"否");
  EXPECT_EQ(rows[1][u"bOn"].m_strText, u"是");
  EXPECT_EQ(rows[2][u"nCount"].m_strText, u"42");
}

TEST(RecordPattern, SharedListIsOneEmptyListFromTheFirstCall) {
  CSampleList* first = DBSharedList<CSampleList>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetCount(), 0);
  EXPECT_EQ(DBSharedList<CSampleList>(), first);
}

TEST(RecordPattern, DeleteBodyAndEmptyIds) {
  // The second id contains a quote, which has to be escaped for the body to stay valid JSON.
  EXPECT_EQ(DBIdArrayJson({u"u1", u"u\"2"}), u"[\"u1\",\"u\\\"2\"]");
  EXPECT_EQ(DBIdArrayJson({}), u"[]");
  // Nothing is sent for no ids (no service is configured here).
  EXPECT_FALSE(DBRequestDelete(u"/basic/user/delete", {}));
}

TEST(RecordPattern, LeadingAmpersandMakesNoDifference) {
  // The environment is a global that other tests share, so it is emptied again at the end. The
  // EXPECT checks in between do not leave the test early, so a failed one does not skip that.
  g_serverEnvironment = u"LOCAL";
  EXPECT_EQ(HttpBuildUrl(u"/basic/user/list", u"&nIncludeManager=-1", TRUE),
            HttpBuildUrl(u"/basic/user/list", u"nIncludeManager=-1", TRUE));
  // The & inside the value must become %26, or it would start a second parameter; the space
  // becomes %20.
  EXPECT_EQ(HttpBuildUrl(u"/basic/user/info", HttpQueryParam(u"cUserID", u"a b&c"), TRUE),
            HttpBuildUrl(u"/basic/user/info", u"cUserID=a%20b%26c", TRUE));
  g_serverEnvironment = u"";
}

}  // namespace
