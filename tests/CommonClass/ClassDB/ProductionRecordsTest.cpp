// Bindings, rework registrations, loss-rate movements, settlements, material rows and work in
// progress without a service: defaults, the grid rows, the bodies the change requests send and
// the filling of a statement from its reply.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "DBDefectiveAndRework.h"
#include "DBMaterialPreparation.h"
#include "DBQuerySettle.h"
#include "DBUserBindProcess.h"
#include "DBWIPRecords.h"
#include "DBYarnLossRate.h"

namespace {

std::string Utf8(const CString& text) { return text.ToUtf8(); }

// Gives each binding the fixed UID 9 and a remark made from the name, so the tests can tell where
// a value in a row or body came from.
void AddBinding(CDBUserBindProcessList& list, long long id, const char16_t* staff, const char16_t* name,
                long long process) {
  auto binding = std::make_unique<CDBUserBindProcessData>();
  binding->id = id;
  binding->UID = 9;
  binding->cUserID = staff;
  binding->cUserName = name;
  binding->cRemark = CString(name) + u"备注";
  binding->nProcessID = process;
  // Ownership passes to the list, which is why the pointer is released.
  list.AddTail(binding.release());
}

// Two of the three bindings share a staff number, so three bindings must give two rows.
TEST(UserBindProcess, OneRowPerStaffNumberInListOrder) {
  CDBUserBindProcessList list;
  AddBinding(list, 1, u"A01", u"甲", 3);
  AddBinding(list, 2, u"A01", u"甲二", 5);
  AddBinding(list, 3, u"B02", u"乙", 3);
  const GridTableMap rows = list.ToTableRows();
  ASSERT_EQ(rows.size(), 2u);
  // at() throws on a missing row or field, so a wrong key fails the test rather than reading as
  // empty.
  auto cell = [&](std::int64_t row, const char16_t* field) { return Utf8(rows.at(row).at(field).m_strText); };
  EXPECT_EQ(cell(0, u"cUserID"), "A01");
  EXPECT_EQ(cell(0, u"cUserName"), "甲");  // the first binding of a number counts
  EXPECT_EQ(cell(0, u"cUserMemo"), "甲备注");
  EXPECT_EQ(cell(1, u"cUserID"), "B02");
  // Number, name and memo make up the row; the process is left out, as one row can stand for
  // several bindings.
  EXPECT_EQ(rows.at(1).size(), 3u);

  ASSERT_NE(list.FindByUserID(u"B02"), nullptr);
  EXPECT_EQ(list.FindByUserID(u"B02")->id, 3);
  EXPECT_EQ(list.FindByUserID(u"a01"), nullptr);  // exact match
  EXPECT_TRUE(CDBUserBindProcessList().ToTableRows().empty());
}

TEST(UserBindProcess, InsertBodyCarriesTheNewUserAndNoId) {
  CDBUserBindProcessList list;
  // Even an empty list gives a valid array, not an empty text.
  EXPECT_EQ(Utf8(list.InsertBindBody(7)), "[]");
  AddBinding(list, 11, u"A01", u"甲", 3);
  // Larger than 32 bits can hold (4294967295), so a narrowing anywhere on the way would show in
  // the value read back.
  AddBinding(list, 12, u"A01", u"甲", 5000000123LL);
  rapidjson::Document body;
  body.Parse(Utf8(list.InsertBindBody(42)).c_str());
  ASSERT_TRUE(body.IsArray());
  ASSERT_EQ(body.Size(), 2u);
  for (const auto& element : body.GetArray()) {
    EXPECT_FALSE(element.HasMember("id"));
    // The argument replaces the UID 9 that the bindings hold.
    EXPECT_EQ(element["UID"].GetInt(), 42);
    EXPECT_EQ(element.MemberCount(), 7u);
  }
  EXPECT_EQ(body[1]["nProcessID"].GetInt64(), 5000000123LL);  // 64 bits whole
  // The exclusion holds for the body only: the list writes its ids again afterwards.
  rapidjson::Document again;
  again.Parse(Utf8(list.ToJson()).c_str());
  EXPECT_EQ(again[0]["id"].GetInt(), 11);
}

// Compares the text byte for byte, blanks and member order included, which comparing parsed JSON
// would not notice. An empty text leaves the map empty; any other is put in for both the number
// and the name.
TEST(UserBindProcess, FilterBodyKeepsTheFixedFormAndEscapesTheText) {
  struct Case {
    const char16_t* text;
    const char* body;
  } cases[] = {
      {u"", R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {u"张",
       R"({"fuzzymatchMap": {"cUserID": "张","cUserName": "张"},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {u"a\"},\"x\": {\"",
       R"({"fuzzymatchMap": {"cUserID": "a\"},\"x\": {\"","cUserName": "a\"},\"x\": {\""},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(CDBUserBindProcessList::FilterBody(c.text)), c.body);
}

// No service is set up here: ids of zero and below give an empty result before anything is sent.
TEST(UserBindProcess, IdsNotAboveZeroAskNothing) {
  EXPECT_TRUE(CDBUserBindProcessList::RequestProcessIDsOfUser(0).empty());
  EXPECT_TRUE(CDBUserBindProcessList::RequestUserMapOfProcess(0).empty());
  EXPECT_TRUE(CDBUserBindProcessList::RequestUserMapOfProcess(-3).empty());
}

TEST(RecordDefaults, NewAndResetRecords) {
  CDBDefectiveAndReworkRdData rework;
  CDBQuerySettleFHData shipped;
  CDBQuerySettleData1 record;
  CDBWIPRecordsData wip;
  CDBYarnLossRateInfo move;
  // The first pass checks new objects, then alters fields and resets them; the second pass holds
  // the reset objects to the same expectations. A field checked above should therefore also be
  // altered below, or its reset goes untested.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "new" : "after reset");
    EXPECT_EQ(rework.ID, -1);
    EXPECT_EQ(rework.nSeZu, -1);
    EXPECT_EQ(rework.fUnitPrice, 0.0);
    EXPECT_EQ(rework.nNum, 0);
    EXPECT_TRUE(rework.cUserDefine[9].IsEmpty());
    EXPECT_TRUE(rework.cUserName.IsEmpty());
    EXPECT_EQ(shipped.ID, -1);
    // The id default differs by type: 0 for this record and for wip, -1 for rework and shipped.
    EXPECT_EQ(record.ID, 0);
    EXPECT_EQ(wip.ID, 0.0);
    EXPECT_EQ(wip.nProcessID, 0.0);
    EXPECT_TRUE(wip.cWeavCode.IsEmpty());
    // A new movement counts as a draw unless told otherwise, and Reset must restore that text, not
    // an empty one.
    EXPECT_EQ(Utf8(move.cType), "领用");
    rework.ID = 5;
    rework.nSeZu = 2;
    rework.fUnitPrice = 1.5;
    rework.cUserDefine[9] = u"十";
    rework.cUserName = u"名";
    shipped.ID = 3;
    record.ID = 4;
    wip.ID = 8;
    wip.cWeavCode = u"W";
    move.cType = u"退回";
    rework.Reset();
    shipped.Reset();
    record.Reset();
    wip.Reset();
    move.Reset();
  }
  // The types by field name decide how a value is read and written, so they are checked apart from
  // the defaults.
  ObjectReflect::FieldType type{};
  ASSERT_TRUE(rework.GetFieldType(u"fUnitPrice", type));
  EXPECT_EQ(type, ObjectReflect::FieldType::Float);
  // The names count from 1 and the array from 0: cUserDefine10 is cUserDefine[9].
  ASSERT_TRUE(rework.GetFieldType(u"cUserDefine10", type));
  ASSERT_TRUE(wip.GetFieldType(u"ID", type));
  EXPECT_EQ(type, ObjectReflect::FieldType::Double);
}

TEST(WIPRecord, AnIntegerIdIsHeldAsAReal) {
  CDBWIPRecordsData wip;
  rapidjson::Document doc;
  // Both ids arrive as JSON integers. The second exceeds 32 bits but is still exact in a double,
  // which holds whole numbers up to 2^53.
  doc.Parse(R"({"ID": 123, "nProcessID": 5000000123, "cWeavCode": "JG1", "nPiece": 4})");
  ASSERT_TRUE(wip.FromJson(doc));
  EXPECT_EQ(wip.ID, 123.0);
  EXPECT_EQ(wip.nProcessID, 5000000123.0);
  EXPECT_EQ(wip.nPiece, 4);
  rapidjson::Document back;
  back.Parse(Utf8(wip.ToJson()).c_str());
  // Read with GetDouble, which accepts the number whether it was written as 123 or 123.0.
  EXPECT_DOUBLE_EQ(back["ID"].GetDouble(), 123.0);
}

// Need is all less used and buy is need less stock, neither going below zero; total is the price
// times the whole weight. First case: 100 - 30 = 70, 70 - 50 = 20, 100 x 2 = 200. The total does
// not shrink with what was drawn or is in stock.
TEST(MaterialPreparation, CalculateNeedPurchaseAndPrice) {
  struct Case {
    double all, used, stock, price;
    double need, buy, total;
  } cases[] = {
      {100, 30, 50, 2, 70, 20, 200},
      {100, 120, 0, 2, 0, 0, 200},  // more drawn than needed: nothing open
      {100, 0, 100, 0, 100, 0, 0},  // stock equal to the need buys nothing
      {0, 0, 0, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Marks a failure with both weights in one number, 100030 for the first case.
    SCOPED_TRACE(c.all * 1000 + c.used);
    CDBMaterialPreparationData row;
    row.fWeightAll = c.all;
    row.fWeightUsed = c.used;
    row.fStockWeight = c.stock;
    row.fUnitPrice = c.price;
    row.Calculate();
    EXPECT_DOUBLE_EQ(row.fNeedWeight, c.need);
    EXPECT_DOUBLE_EQ(row.fBuyWeight, c.buy);
    EXPECT_DOUBLE_EQ(row.fTotalPrice, c.total);
    row.Reset();
    // The fields Calculate filled go back to zero as well, not just the ones set by hand.
    EXPECT_EQ(row.fNeedWeight + row.fBuyWeight + row.fTotalPrice, 0.0);
  }
  // Commas stand between the orders alone, with none at the end, and no orders give an empty text.
  EXPECT_EQ(Utf8(CDBMaterialPreparationDataList::JoinOrders({u"A1", u"B2"})), "A1,B2");
  EXPECT_EQ(Utf8(CDBMaterialPreparationDataList::JoinOrders({})), "");
}

TEST(SettlementBodies, ExactTextsWithEscapedValues) {
  using Row2 = CDBQuerySettleData2;
  // The bodies are built while the table is set up, so each case needs just a name, the finished
  // text and the expected one. The texts are compared exactly, including the two decimals and the
  // blanks.
  struct Case {
    const char* name;
    CString body;
    const char* expected;
  } cases[] = {
      {"no order", Row2::ModifyGjByOrderBody(u"DEMO01", u"zhangsan", {}, 1.5),
       R"({"cucode": "DEMO01","cuserID": "zhangsan","funitGongJia": 1.50,"orderList": []})"},
      {"one order", Row2::ModifyGjByOrderBody(u"DEMO01", u"zhangsan", {u"A"}, 2.345),
       R"({"cucode": "DEMO01","cuserID": "zhangsan","funitGongJia": 2.35,"orderList": ["A"]})"},
      {"a quote in an order number stays in its text",
       Row2::ModifyGjByOrderBody(u"DEMO01", u"z", {u"A\",\"ids\": [1", u"B"}, 1),
       R"({"cucode": "DEMO01","cuserID": "z","funitGongJia": 1.00,"orderList": ["A\",\"ids\": [1","B"]})"},
      {"record ids bare", Row2::ModifyGjByTransBody(u"DEMO01", {u"12", u"15"}, 3),
       R"({"cucode": "DEMO01","funitGongJia": 3.00,"ids": [12,15]})"},
      {"an id that is no number sends nothing", Row2::ModifyGjByTransBody(u"DEMO01", {u"12", u"1]}"}, 3), ""},
      {"unit price as quoted text, a blank before the brace",
       CDBQuerySettleFHData::ModifyUnitPriceBody(u"DEMO01", {u"12", u"15"}, 3.456),
       R"({"cucode": "DEMO01","fprice": "3.46","ids": [12,15] })"},
      {"no shipped row", CDBQuerySettleFHData::ModifyUnitPriceBody(u"DEMO01", {}, 1),
       R"({"cucode": "DEMO01","fprice": "1.00","ids": [] })"},
      {"color2 without rows", Row2::ModifyGjByColorBody(u"DEMO01", u"z", 1, u"2026-01-01", u"2026-01-31", {}, {}, {}),
       "[]"},
      {"color2 with one row",
       Row2::ModifyGjByColorBody(u"DEMO01", u"z", 0.8, u"2026-01-01", u"2026-01-31", {u"JG1"}, {u"C\"1"}, {u"L"}),
       R"([{"cchiMa": "L","cdateEnd": "2026-01-31","cdateStart": "2026-01-01","cmainClrName": "C\"1","cucode": "DEMO01","cuserID": "z","cweaveOrder": "JG1","funitGongJia": 0.80}])"},
      {"color2 with short colour numbers sends nothing",
       Row2::ModifyGjByColorBody(u"DEMO01", u"z", 1, u"", u"", {u"A", u"B"}, {u"C1"}, {u"S", u"M"}), ""},
      {"color2 with short sizes sends nothing",
       Row2::ModifyGjByColorBody(u"DEMO01", u"z", 1, u"", u"", {u"A"}, {u"C1"}, {}), ""},
  };
  // An empty body means the arguments were turned down, which is not the same as the "[]" for no
  // rows.
  for (const auto& c : cases) EXPECT_EQ(Utf8(c.body), c.expected) << c.name;
  // Refused arguments send nothing and give 0.
  EXPECT_EQ(Row2::RequestModifyGjByColor(u"DEMO01", u"z", 1, u"", u"", {u"A"}, {}, {}), 0);
  EXPECT_EQ(Row2::RequestModifyGjByTrans(u"DEMO01", {u"x"}, 1), 0);
  // A minus sign is enough to make an id invalid, as ids go into the body as bare digits.
  EXPECT_EQ(CDBQuerySettleFHData::RequestModifyUnitPrice(u"DEMO01", {u"-1"}, 1), 0);
}

TEST(SettlementStatement, FillsFromTheReplyData) {
  struct Case {
    const char* name;
    const char* data;
    int list1, list2;
  } cases[] = {
      {"both lists", R"({"list1": [{"ID": 1}, {"ID": 2}], "LIST2": [{"cWeaveOrder": "A"}]})", 2, 1},
      {"no list2 fills list1 only", R"({"list1": [{"ID": 1}]})", 1, 0},
      {"an array fills neither", R"([{"list1": [{"ID": 1}]}])", 0, 0},
      {"empty data", "", 0, 0},
      {"not JSON", "list1", 0, 0},
      {"list1 not an array", R"({"list1": {"ID": 1}})", 0, 0},
  };
  // One object serves all cases on purpose: a case expecting 0 after a filled one also proves that
  // the lists are emptied first. The first case further shows that the list names match in either
  // letter case.
  CDBQuerySettleLists lists;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lists.FillFromData(c.data);
    EXPECT_EQ(lists.list1.GetCount(), c.list1);
    EXPECT_EQ(lists.list2.GetCount(), c.list2);
  }
}

// The first element of each list is filled and the next one lacks those members. Values carried
// over from one element to the next would therefore appear in the second row.
TEST(SettlementStatement, AMemberMissingFromAnElementLeavesItsFieldAtItsDefault) {
  CDBQuerySettleLists lists;
  lists.FillFromData(
      uR"({"list1": [{"ID": 5, "cChiMa": "L", "cMainClrName": "C01", "cBarCode": "P1", "fUnitGongJia": 1.5},
                     {"ID": 6, "nReceiptNum": 3}],
           "list2": [{"cWeaveOrder": "A", "cChiMa": "S", "cMatchClrInfo": "白", "nNum": 2}, {"cWeaveOrder": "B"}]})");
  ASSERT_EQ(lists.list1.GetCount(), 2);
  const CDBQuerySettleData1* second = lists.list1.GetAtIndex(1);
  EXPECT_EQ(second->ID, 6);
  EXPECT_EQ(second->nReceiptNum, 3);
  EXPECT_TRUE(second->cChiMa.IsEmpty());
  EXPECT_TRUE(second->cMainClrName.IsEmpty());
  EXPECT_TRUE(second->cBarCode.IsEmpty());
  EXPECT_EQ(second->fUnitGongJia, 0.0);
  // Confirms that the first element did have the value, so the empty one in the second row is a
  // real default.
  EXPECT_EQ(Utf8(lists.list1.GetAtIndex(0)->cBarCode), "P1");
  ASSERT_EQ(lists.list2.GetCount(), 2);
  EXPECT_TRUE(lists.list2.GetAtIndex(1)->cChiMa.IsEmpty());
  EXPECT_TRUE(lists.list2.GetAtIndex(1)->cMatchClrInfo.IsEmpty());
  EXPECT_EQ(lists.list2.GetAtIndex(1)->nNum, 0);
}

TEST(YarnLossRate, ListFormRowsAreTextsNumberedFromOne) {
  CDBYarnLossRateList list;
  // One movement without a person name and one with, while both have a user name.
  for (const char16_t* name : {u"", u"张三"}) {
    auto move = std::make_unique<CDBYarnLossRateInfo>();
    move->cWeaveOrder = u"JG1";
    move->cPersonName = name;
    move->cUserName = u"名";
    move->fWeight = 1.5;
    move->cKuanhao = u"K1";
    list.AddTail(move.release());
  }
  // The flag chooses which name column the rows carry: false gives cPersonName, true gives
  // cUserName.
  for (bool userName : {false, true}) {
    SCOPED_TRACE(userName ? "by user name" : "by person name");
    GridTableMap rows;
    rows[7] = GridRowMap();  // emptied first
    list.ToTableRows(rows, userName);
    ASSERT_EQ(rows.size(), 2u);
    // Row numbers start at 1, unlike the binding rows, which start at 0.
    ASSERT_TRUE(rows.count(1) && rows.count(2));
    const GridRowMap& first = rows.at(1);
    EXPECT_EQ(Utf8(first.at(u"fWeight").m_strText), "1.5000");
    // The weight is a plain text with four decimals here, so its value type stays 0.
    EXPECT_EQ(first.at(u"fWeight").m_byValueType, 0);
    EXPECT_EQ(Utf8(first.at(u"cType").m_strText), "领用");
    // Five cells with either name column: one name replaces the other, and they do not appear
    // together.
    EXPECT_EQ(first.size(), 5u);
    if (userName) {
      EXPECT_EQ(Utf8(first.at(u"cUserName").m_strText), "名");
    } else {
      EXPECT_EQ(Utf8(first.at(u"cPersonName").m_strText), "");  // no staff number in the list form
      EXPECT_EQ(Utf8(rows.at(2).at(u"cPersonName").m_strText), "张三");
    }
  }
  // Two calls give the same pointer, so what one caller loads into the shared list is seen by the
  // next.
  EXPECT_EQ(CDBYarnLossRateList::GetShared(), CDBYarnLossRateList::GetShared());
}

}  // namespace
