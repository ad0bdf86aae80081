// Send/receive records and their detail rows without a service: what a new record saves, the
// cells of the weight receiving grid, and the detail row's cells by field name.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "DBProductInfo.h"
#include "DBTransceiveRecords.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavingOrderRd.h"
#include "FileHelpers.h"

namespace {

// Turns CString text into UTF-8 bytes, so it compares with the narrow literals below and prints
// readably when a check fails; char16_t keys convert to CString on the way in.
std::string Utf8(const CString& text) { return text.ToUtf8(); }

TEST(TransceiveRecord, ANewRecordSavesUnsavedIdNoTypeAndThePcDevice) {
  CDBTransceiveRecordsData record;
  // The value is above 2147483647 and cannot pass through a 32-bit field unchanged. The test asks
  // only that the result still parses as an object; the narrowed number itself is not checked.
  record.nProcessID = 5000000123LL;  // the member is 64 bits, the field 32
  rapidjson::Document json;
  json.Parse(Utf8(record.ToJson()).c_str());
  ASSERT_TRUE(json.IsObject());
  EXPECT_EQ(json["ID"].GetInt(), -1);
  EXPECT_EQ(json["nRecordType"].GetInt(), -1);
  EXPECT_EQ(std::string(json["cDeviceType"].GetString()), "PC");
  // Pins the whole set of saved fields: registering or dropping one changes this count even if no
  // other check here mentions it.
  EXPECT_EQ(json.MemberCount(), 39u);
  EXPECT_FALSE(json.HasMember("cKuanhao"));  // shown in the grid, never sent

  record.cKuanhao = u"K1";
  record.nRecordType = 1;
  // Reset has to bring back the starting values, which are not all zero or empty: the record type
  // returns to -1 and the device to "PC".
  record.Reset();
  EXPECT_TRUE(record.cKuanhao.IsEmpty());
  EXPECT_EQ(record.nRecordType, -1);
  EXPECT_EQ(Utf8(record.cDeviceType), "PC");
}

TEST(TransceiveRecord, WeightGridCellsWithTheirValueKinds) {
  CDBTransceiveRecordsData record;
  record.ID = 12;
  record.nReceiptNum = 3;
  record.fReceiptWeight = 1.23456;
  record.fUnitGongJia = 1.5;
  record.nRecordType = 1;
  record.cKuanhao = u"K-9";
  record.cOperatype = TransOperaTypeText(kOperaTypeWeight);
  record.cUserDefine10 = u"十";
  record.nSeZu = 4;
  GridRowMap row;
  record.ToTableRow(row);
  struct Case {
    const char16_t* key;
    const char* text;
    // The expected m_byValueType. In this table 0 goes with text, 1 with whole numbers, 2 with two
    // decimals and 4 with four decimals.
    int kind;
  } cases[] = {
      {u"ID", "12", 1},
      {u"nReceiptNum", "3", 1},
      {u"fReceiptWeight", "1.2346", 4},
      {u"nRecordType", "1", 1},
      {u"fUnitGongJia", "1.50", 2},
      {u"cKuanhao", "K-9", 0},
      {u"cOperatype", "按重量", 0},
      {u"cUserDefine10", "十", 0},
      {u"cDeliveryDate", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.key));
    // Must stop the test on a missing key: the row[...] lookups below would insert an empty cell,
    // hiding the gap and upsetting the size check at the end.
    ASSERT_TRUE(row.count(c.key));
    EXPECT_EQ(Utf8(row[c.key].m_strText), c.text);
    EXPECT_EQ(row[c.key].m_byValueType, c.kind);
  }
  // nSeZu was set to 4 above, so its absence shows that the grid leaves the field out, not that an
  // empty value was skipped.
  for (const char16_t* none : {u"nSeZu", u"nProcessID", u"bIsAccount", u"nOperatype", u"cUCode", u"cDeviceType"})
    EXPECT_FALSE(row.count(none)) << Utf8(none);
  EXPECT_EQ(row.size(), 35u);
}

// The batch page names these reads in its messages as "path?query"; the values are escaped and
// the process id keeps all its 64 bits.
TEST(TransceiveRecord, BatchPageReadsNameTheirPathAndQuery) {
  // Each value holds a character that would change the query if sent raw: the space becomes %20,
  // the ampersand %26 and the equals sign %3d, with lower-case hex digits. An unescaped & would
  // start a new parameter.
  const CString order = u"M 01&2";
  const CString worker = u"W=1";
  // Cut to 32 bits this id would read 705032827, so the expected texts fail if any step narrows
  // it.
  const long long process = 5000000123LL;
  struct Case {
    CDBResultRequest request;
    std::string text;
  };
  const Case cases[] = {
      {CDBTransceiveRecordsData::MultiYarnPrintDataRequest(order, worker),
       "/order/trans/get/multi/yarn/print/data?cCode=M%2001%262&cUserID=W%3d1"},
      {CDBTransceiveRecordsData::MultiYarnDataRequest(order), "/order/trans/get/multi/yarn/data?cCode=M%2001%262"},
      {CDBTransceiveRecordsData::MultiYarnTotalsRequest(order, worker, process),
       "/order/trans/get/multi/stastic/data3?cCode=M%2001%262&cUserId=W%3d1&nProId=5000000123"},
      {CDBTransceiveRecordsData::MultiUnsentRequest(order, 1, process),
       "/order/trans/get/multi/stastic/data2?cCode=M%2001%262&nRecordType=1&nProId=5000000123"},
  };
  // The whole text is compared, so the order of the parameters and the spelling of their names
  // count too: one path takes cUserID, another cUserId.
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.request.Text()), c.text);
}

TEST(TransceiveDetailRow, CellsByFieldName) {
  CDBViewWeightReceiveDetailData detail;
  detail.ID = 7;
  detail.nReceiptNum = 3;
  detail.fUnitGongJia = 1.5;
  // With 3 pieces at a rate of 1.5 the cell must read 4.50; 99.00 would mean the stored total was
  // used.
  detail.fZongGongJia = 99.0;  // the service's total is not what the row shows
  detail.fUintWeight = 0.25;
  detail.cUserName = u"张三";
  detail.cBarcodeMemo = u"急";
  struct Case {
    // One record serves all cases. Only these two numbers change from case to case; the other
    // values stay as set above.
    const char* name;
    int nRecordType, nOperatype;
    std::vector<CString> fields;
    // The complete expected row, not a sample: its length is compared with the row's size, so an
    // unexpected cell fails as well. Six names with one exact repeat, for instance, give five
    // cells.
    std::vector<std::pair<const char16_t*, const char*>> cells;  // key, text
  } cases[] = {
      {"the total is pieces times rate",
       0,
       0,
       {u"fZongGongJia", u"nRecordType"},
       {{u"fZongGongJia", "4.50"}, {u"nRecordType", "发出"}}},
      {"any type but 0 is a receive; label scans count as tickets",
       2,
       1,
       {u"nRecordType", u"cOperatype"},
       {{u"nRecordType", "收回"}, {u"cOperatype", "按条码"}}},
      {"an unknown way of counting gives an empty cell", 1, -1, {u"cOperatype"}, {{u"cOperatype", ""}}},
      {"names in lower case keep their case; the same name twice gives one cell",
       1,
       2,
       {u"cusername", u"cusername", u"CUSERNAME", u"fuintweight", u"id", u"cBarcodeMemo"},
       {{u"cusername", "张三"},
        {u"CUSERNAME", "张三"},
        {u"fuintweight", "0.2500"},
        {u"id", "7"},
        {u"cBarcodeMemo", "急"}}},
      {"unknown names and nOperatype get no cell", 1, 3, {u"nOperatype", u"cEstimatedWeight"}, {}},
      {"an empty list gives an empty row", 1, 3, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    detail.nRecordType = c.nRecordType;
    detail.nOperatype = c.nOperatype;
    // Fields are matched without regard to case, but the cell is stored under the name as it was
    // asked for. That is why cusername and CUSERNAME give two cells with the same text.
    GridRowMap row = detail.ToTableRow(c.fields);
    EXPECT_EQ(row.size(), c.cells.size());
    for (const auto& [key, text] : c.cells) {
      ASSERT_TRUE(row.count(key)) << Utf8(key);
      EXPECT_EQ(Utf8(row[key].m_strText), text) << Utf8(key);
    }
  }
}

// The number cells as "%lld", "%d", "%.4f" and "%.2f" print them: signs, zero, halves rounded as
// the binary value lies, and values too large for the cell's width.
TEST(TransceiveDetailRow, NumberCellsArePrintedWithTheirDecimals) {
  struct Case {
    // The last case uses 9007199254740993, which is 2^53 + 1 and has no exact double. The id
    // therefore has to be printed as an integer all the way.
    long long id;
    int pieces;
    // The total is worked out from the unrounded rate: 3 pieces at 0.375 make 1.125, printed as
    // 1.12, while multiplying the shown 0.38 would give 1.14. A small negative value keeps its
    // sign when it rounds to zero, so -0.001 prints as -0.00.
    double weight, rate;
    const char *idText, *piecesText, *weightText, *rateText, *totalText;
  } cases[] = {
      {0, 0, 0.0, 0.0, "0", "0", "0.0000", "0.00", "0.00"},
      {-5, -3, -1.23456, -2.5, "-5", "-3", "-1.2346", "-2.50", "7.50"},
      {1, 1, 0.00005, 0.125, "1", "1", "0.0001", "0.12", "0.12"},  // 0.125 lies on the half: to even
      {2, 3, 1.00005, 0.375, "2", "3", "1.0001", "0.38", "1.12"},
      {3, 1, -0.00001, 2.675, "3", "1", "-0.0000", "2.67", "2.67"},  // 2.675 lies below the half
      {3, 1, 0.0, -0.001, "3", "1", "0.0000", "-0.00", "-0.00"},
      {9007199254740993LL, 2147483647, 123456789.98765, 1e15, "9007199254740993", "2147483647", "123456789.9877",
       "1000000000000000.00", "2147483647000000080117760.00"},
  };
  const std::vector<CString> fields = {u"ID", u"nReceiptNum", u"fReceiptWeight", u"fUnitGongJia", u"fZongGongJia"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idText);
    // A fresh record for each case, so no value is left over from the one before.
    CDBViewWeightReceiveDetailData detail;
    detail.ID = c.id;
    detail.nReceiptNum = c.pieces;
    detail.fReceiptWeight = c.weight;
    detail.fUnitGongJia = c.rate;
    // The row is const, so cells are read with at(), which throws on a missing key instead of
    // adding an empty cell.
    const GridRowMap row = detail.ToTableRow(fields);
    EXPECT_EQ(Utf8(row.at(u"ID").m_strText), c.idText);
    EXPECT_EQ(Utf8(row.at(u"nReceiptNum").m_strText), c.piecesText);
    EXPECT_EQ(Utf8(row.at(u"fReceiptWeight").m_strText), c.weightText);
    EXPECT_EQ(Utf8(row.at(u"fUnitGongJia").m_strText), c.rateText);
    EXPECT_EQ(Utf8(row.at(u"fZongGongJia").m_strText), c.totalText);
    EXPECT_EQ(row.at(u"ID").m_byValueType, 1);
    EXPECT_EQ(row.at(u"nReceiptNum").m_byValueType, 1);
    EXPECT_EQ(row.at(u"fReceiptWeight").m_byValueType, 4);
    EXPECT_EQ(row.at(u"fUnitGongJia").m_byValueType, 2);
    EXPECT_EQ(row.at(u"fZongGongJia").m_byValueType, 2);
  }
}

// A detail record with one more text field: its rows find that field where plain records
// find none.
class ExtendedDetail : public CDBViewWeightReceiveDetailData {
 public:
  // The member is initialised before the constructor body runs, so it already holds its text when
  // it is registered. The name given here is the one a field list has to use.
  ExtendedDetail() { RegisterField(&cExtra, u"cExtra", u"string"); }
  CString cExtra = u"多";
};

// Walks both rows in step and compares keys, texts, kinds and the plain values of each cell.
// Detail cells carry neither a number list nor an option list, so those must be unset.
void ExpectSameRow(const GridRowMap& a, const GridRowMap& b) {
  // Equal sizes are needed before the loop, which tests only the first iterator against its end; a
  // shorter second row would be read past its end. A failure here leaves this helper but not the
  // calling test.
  ASSERT_EQ(a.size(), b.size());
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    EXPECT_EQ(Utf8(i->first), Utf8(j->first));
    EXPECT_EQ(Utf8(i->second.m_strText), Utf8(j->second.m_strText)) << Utf8(i->first);
    EXPECT_EQ(i->second.m_byValueType, j->second.m_byValueType) << Utf8(i->first);
    EXPECT_EQ(i->second.m_byCellKind, j->second.m_byCellKind);
    EXPECT_EQ(i->second.m_nValue1, j->second.m_nValue1);
    EXPECT_EQ(i->second.m_nValue3, j->second.m_nValue3);
    EXPECT_EQ(i->second.m_byDisabled, j->second.m_byDisabled);
    EXPECT_FALSE(i->second.Numbers() || i->second.Options());
  }
}

TEST(TransceiveDetailRow, TheListsRowsAreEachRecordsRowAcrossLayouts) {
  CDBViewWeightReceiveDetailList list;
  auto first = std::make_unique<CDBViewWeightReceiveDetailData>();
  first->ID = 1;
  first->nReceiptNum = 4;
  first->fUnitGongJia = 0.5;
  first->cUserName = u"李四";
  // Placed between two plain records so that the layout changes in both directions. Field
  // positions carried over from the previous record would lose cExtra in the second row or invent
  // it in the third.
  auto extended = std::make_unique<ExtendedDetail>();
  extended->ID = 2;
  extended->nRecordType = 1;
  extended->cUserName = u"王五";
  auto last = std::make_unique<CDBViewWeightReceiveDetailData>();
  last->ID = 3;
  last->cUserName = u"赵六";
  // The list takes raw pointers; release() gives up ownership so that the unique_ptr does not
  // delete an object the list still holds.
  list.AddTail(first.release());
  list.AddTail(extended.release());
  list.AddTail(last.release());
  // The first list names a field that only one record has, the second mixes repeats, another case
  // and a name without a cell, and the third is empty. Even the empty one must give three rows,
  // each without cells.
  const std::vector<std::vector<CString>> fieldLists = {
      {u"cExtra", u"cUserName", u"ID", u"fZongGongJia", u"nRecordType"},
      {u"cUserName", u"cusername", u"cUserName", u"nOperatype", u"cOperatype", u"fuintweight"},
      {},
  };
  for (const auto& fields : fieldLists) {
    // The lists have 5, 6 and 0 names, so the size alone tells which one failed.
    SCOPED_TRACE(fields.size());
    const GridTableMap rows = list.ToTableRows(fields);
    ASSERT_EQ(rows.size(), 3u);
    std::int64_t key = 0;
    // Rows are keyed from 0 in list order. GetNext returns the current record and moves pos on, so
    // only the key is advanced in the loop header.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++key) {
      const auto* record = dynamic_cast<const CDBViewWeightReceiveDetailData*>(list.GetNext(pos));
      ASSERT_TRUE(rows.count(key));
      ExpectSameRow(rows.at(key), record->ToTableRow(fields));
    }
  }
  // Only the extended record knows cExtra; the plain record after it does not.
  const GridTableMap rows = list.ToTableRows({u"cExtra", u"cUserName"});
  EXPECT_FALSE(rows.at(0).count(u"cExtra"));
  ASSERT_TRUE(rows.at(1).count(u"cExtra"));
  EXPECT_EQ(Utf8(rows.at(1).at(u"cExtra").m_strText), "多");
  EXPECT_FALSE(rows.at(2).count(u"cExtra"));
  EXPECT_EQ(Utf8(rows.at(2).at(u"cUserName").m_strText), "赵六");
}

TEST(TransceiveDetailRow, FindCopyAndTheEmptyBodyNotSent) {
  CDBViewWeightReceiveDetailList list;
  EXPECT_EQ(list.FindByID(1), nullptr);
  CDBViewWeightReceiveDetailData row;
  // The same object is changed and added three times, so AddCopy has to take the values as they
  // are at that moment. The repeated id 4 is kept as a row of its own, which makes three rows.
  for (int id : {4, 5, 4}) {
    row.ID = id;
    row.cChiMa = id == 4 ? u"first" : u"other";
    row.mapSizeNum[u"M"] = id;
    list.AddCopy(row);
  }
  ASSERT_EQ(list.GetCount(), 3);
  ASSERT_NE(list.FindByID(4), nullptr);
  EXPECT_EQ(Utf8(list.FindByID(4)->cChiMa), "first");
  // The map was overwritten with 4 after this row was added; still reading 5 shows that the copy
  // has its own map.
  EXPECT_EQ(list.FindByID(5)->mapSizeNum.at(u"M"), 5);
  EXPECT_EQ(list.FindByID(6), nullptr);
  HttpData2Map totals;
  // The list still holds three rows at this point, so the count of 0 afterwards shows that the
  // call itself emptied it.
  EXPECT_EQ(list.RequestList(u"", &totals), 0);
  EXPECT_EQ(list.GetCount(), 0);  // emptied, nothing sent
}

}  // namespace

namespace {

TEST(GarmentLabel, DefaultsCopyAndTheReissueItem) {
  CDBProductInfo label;
  EXPECT_EQ(label.nFinishState, -1);
  // The numbers summed here start at 0 while nFinishState starts at -1, so zeroing every field
  // would not give the same state as a new label.
  EXPECT_EQ(label.ID + label.nbaoCodeID + label.nSeZu + label.bd + label.bTrans, 0);
  label.nSeZu = 3;
  label.cProductCode = u"A-01";
  label.nFinishState = 2;
  CDBProductInfo copy;
  copy.Copy(label);
  EXPECT_EQ(copy.nSeZu, 3);
  EXPECT_EQ(Utf8(copy.cProductCode), "A-01");
  // The original is reset after the copy was made, and the finish state must go back to -1, not to
  // 0.
  label.Reset();
  EXPECT_EQ(label.nFinishState, -1);
  EXPECT_TRUE(label.cProductCode.IsEmpty());

  struct Case {
    const char* name;
    CString size, mainName;
    // Compared byte for byte, including the double spaces between members. nSeZu is written as a
    // quoted string, nquantity as a bare number.
    const char* json;
  } cases[] = {
      {"plain texts", u"L", u"C01",
       R"({"nSeZu":"2","cchiMa":"L",  "cmainClrCylinder":"G1",  "cmainClrInfo":"藏青",  "cmainClrName":"C01",  )"
       R"("cmatchClrCylinder":"",  "cmatchClrInfo":"",  "cmatchClrName":"",  "nquantity":5})"},
      {"a quote in a colour stays in its value", u"L", u"C\",\"nquantity\":99",
       R"({"nSeZu":"2","cchiMa":"L",  "cmainClrCylinder":"G1",  "cmainClrInfo":"藏青",  )"
       R"("cmainClrName":"C\",\"nquantity\":99",  "cmatchClrCylinder":"",  "cmatchClrInfo":"",  "cmatchClrName":"",  )"
       R"("nquantity":5})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the size and the main colour's name vary. The second name contains a quote followed by
    // its own nquantity of 99; without escaping it would end the string early and add a member.
    const CString item = CDBProductInfo::BdItemJson(2, c.size, u"G1", u"藏青", c.mainName, u"", u"", u"", 5);
    EXPECT_EQ(Utf8(item), c.json);
    rapidjson::Document parsed;
    parsed.Parse(Utf8(item).c_str());
    ASSERT_TRUE(parsed.IsObject());
    // Looks up the quantity by name in the parsed object. An unescaped 99 would stand before the
    // real 5 and be found first.
    EXPECT_EQ(parsed["nquantity"].GetInt(), 5);
  }
}

}  // namespace

namespace {

// Appends one order with a fixed unit price of 12.5 and hands its ownership over to the list. The
// sum price is not set, so it keeps its default.
void AddOrder(CDBViewWeavingOrderList& list, const char16_t* number, int total, int shipped, int printed) {
  auto row = std::make_unique<CDBViewWeavingOrderData>();
  row->cWeaveOrder = number;
  row->nTotalQuantity = total;
  row->nQuantityFahuo = shipped;
  row->nPrintCount = printed;
  row->fUnitPrice = 12.5;
  list.AddTail(row.release());
}

TEST(OrderViewRows, TableCellsAndLookups) {
  CDBViewWeavingOrderList list;
  AddOrder(list, u"A01", 0, 0, 2);
  AddOrder(list, u"A02", 10, 9, 0);
  const GridTableMap rows = list.ToTableRows();
  ASSERT_EQ(rows.size(), 2u);
  const GridRowMap& first = rows.at(0);
  const GridRowMap& second = rows.at(1);
  EXPECT_EQ(first.size(), 42u);
  // The shipped cell holds a word, not a number: 0 of 0 already counts as fully shipped, while 9
  // of 10 below leaves the text empty.
  EXPECT_EQ(Utf8(first.at(u"nQuantityFahuo").m_strText), "已发货");  // 0 of 0
  EXPECT_EQ(Utf8(second.at(u"nQuantityFahuo").m_strText), "");
  EXPECT_EQ(Utf8(first.at(u"fUnitPrice").m_strText), "12.500000");
  EXPECT_EQ(Utf8(first.at(u"fSumPrice").m_strText), "0.000000");
  EXPECT_EQ(Utf8(first.at(u"nTotalQuantity").m_strText), "0");
  EXPECT_EQ(Utf8(second.at(u"nTotalQuantity").m_strText), "10");
  {
    // Money as "%f" prints it, whatever its sign or size.
    CDBViewWeavingOrderList money;
    for (double sum : {-1234567.125, 1e20, 0.0000004}) {
      AddOrder(money, u"M", 1, 0, 0);
      // AddOrder has no parameter for the sum, so the order just appended is fetched again from
      // the last index. The list returns a base type, hence the cast.
      static_cast<CDBViewWeavingOrderData*>(money.GetAtIndex(money.GetCount() - 1))->fSumPrice = sum;
    }
    const GridTableMap texts = money.ToTableRows();
    EXPECT_EQ(Utf8(texts.at(0).at(u"fSumPrice").m_strText), "-1234567.125000");
    EXPECT_EQ(Utf8(texts.at(1).at(u"fSumPrice").m_strText), "100000000000000000000.000000");
    // 0.0000004 is below half of the sixth decimal and rounds to zero.
    EXPECT_EQ(Utf8(texts.at(2).at(u"fSumPrice").m_strText), "0.000000");
  }
  EXPECT_EQ(Utf8(first.at(u"nPrintCount").m_strText), "2");
  ASSERT_TRUE(first.at(u"nPrintCount").Numbers());
  // Three bytes packed with the first one lowest: 133 + 192 * 256 + 151 * 65536 = 9945221. The
  // order printed twice carries this number; the one never printed has no number list at all.
  EXPECT_EQ(first.at(u"nPrintCount").Numbers()->at(0), 133 | (192 << 8) | (151 << 16));
  EXPECT_EQ(Utf8(second.at(u"nPrintCount").m_strText), "0");
  EXPECT_FALSE(second.at(u"nPrintCount").Numbers());
  for (const char16_t* none : {u"ID", u"nJiaJi", u"fProcess", u"cMainPic", u"cLockMemo"})
    EXPECT_FALSE(first.count(none)) << Utf8(none);

  // The two lookups differ: IndexOfWeaveOrder ignores blanks around the number, FindByWeaveOrder
  // wants the exact text. Both respect upper and lower case, and a number made only of blanks
  // finds nothing.
  EXPECT_EQ(list.IndexOfWeaveOrder(u" A01 "), 0);
  EXPECT_EQ(list.IndexOfWeaveOrder(u"A02"), 1);
  EXPECT_EQ(list.IndexOfWeaveOrder(u"  "), -1);
  EXPECT_EQ(list.FindByWeaveOrder(u" A01 "), nullptr);
  EXPECT_EQ(list.FindByWeaveOrder(u"a01"), nullptr);
  EXPECT_EQ(list.IndexOfWeaveOrder(u"a01"), -1);
  ASSERT_NE(list.FindByWeaveOrder(u"A02"), nullptr);
  EXPECT_EQ(CDBViewWeavingOrderList::GetShared(), CDBViewWeavingOrderList::GetShared());

  CDBViewWeavingOrderList none;
  // An empty list of orders and one holding only empty numbers both have to give false.
  EXPECT_FALSE(none.RequestListByOrders({}));
  EXPECT_FALSE(none.RequestListByOrders({u"", u""}));
  CDBViewWeavingOrderData kept;
  kept.SetCreatedAt(1000);
  CDBViewWeavingOrderData other;
  other.cWeaveOrder = u"A03";
  kept.Copy(other);
  kept.Reset();
  EXPECT_EQ(kept.CreatedAt(), 1000);  // neither copy nor reset moves it
}

}  // namespace

namespace {

TEST(OrderTableRows, FormatsAndCellCounts) {
  CDBWeavingOrderRdList list;
  for (const char16_t* number : {u"A01", u"A02", u"A03"}) {
    auto order = std::make_unique<CDBWeavingOrderRd>();
    order->cWeaveOrder = number;
    // The three numbers use three formats: the unit price has six decimals, wages two and the
    // weight per piece four.
    order->fUnitPrice = 12.5;
    order->fWages = 3;
    order->fPerWeight = 0.25;
    order->cUCode = u"DEMO01";
    list.AddTail(order.release());
  }
  const GridTableMap rows = list.ToTableRows();
  ASSERT_EQ(rows.size(), 3u);
  for (const auto& [number, row] : rows) {
    SCOPED_TRACE(number);
    EXPECT_EQ(row.size(), 37u);
    EXPECT_EQ(Utf8(row.at(u"fUnitPrice").m_strText), "12.500000");
    EXPECT_EQ(Utf8(row.at(u"fWages").m_strText), "3.00");
    EXPECT_EQ(Utf8(row.at(u"fPerWeight").m_strText), "0.2500");
    EXPECT_EQ(Utf8(row.at(u"cUCode").m_strText), "DEMO01");
    EXPECT_FALSE(row.count(u"ID"));
  }
  EXPECT_EQ(Utf8(rows.at(2).at(u"cWeaveOrder").m_strText), "A03");
  GridRowMap pick;
  list.GetAtIndex(0)->ToTableRow(pick);
  // One cell fewer than the 37 of the list's own rows; the list adds cUCode to each row, the
  // single order's ToTableRow does not.
  EXPECT_EQ(pick.size(), 36u);  // a pick list's row has no factory code
  EXPECT_TRUE(CDBWeavingOrderRdList().ToTableRows().empty());
}

}  // namespace

namespace {

// A local moment: the day `days` from 2026-03-10 at the hour.
std::time_t Local(int days, int hour) {
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 2;
  // May leave the month's range, because mktime normalises it: -30 days gives day -20 of March,
  // which becomes 8 February.
  tm.tm_mday = 10 + days;
  tm.tm_hour = hour;
  // Lets mktime find out whether summer time applies, so the hour stays the local wall-clock hour.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

CString DateText(int days) {
  const std::time_t t = Local(days, 0);
  // Ten characters and the terminator fit. The result of localtime is used at once, before another
  // call could overwrite it.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&t));
  return CString(text);
}

TEST(OrderCard, BadgesAgainstAFixedClock) {
  struct Case {
    const char* name;
    // These flags compete for three places. Void wins over checked, a lock over any urgency, and
    // finished over the due date, even one 30 days past. Urgency 2 and 3 have different words.
    int invalid, checked, lock, urgent, finished;
    CString due;
    // Due dates count from this hour on 2026-03-10, so the result does not depend on the day the
    // test runs. A date of the same day is midnight, nine hours before a 9 o'clock creation, and
    // still reads as near due instead of overdue.
    int createdHour;
    const char* words[3];
  } cases[] = {
      {"void over checked, locked over urgent, yesterday overdue",
       1,
       1,
       1,
       1,
       0,
       DateText(-1),
       23,
       {"作废", "锁定", "超期"}},
      {"checked, most urgent, due today", 0, 1, 0, 3, 0, DateText(0), 9, {"审核", "特急", "近交期"}},
      {"due tomorrow", 0, 0, 0, 0, 0, DateText(1), 9, {"", "", "近交期"}},
      {"four days at midnight against a morning creation", 0, 0, 0, 0, 0, DateText(4), 9, {"", "", ""}},
      {"finished whatever the date", 0, 0, 0, 2, 1, DateText(-30), 9, {"", "加急", "完结"}},
      {"a date with a time", 0, 0, 0, 0, 0, DateText(2) + u" 18:00:00", 9, {"", "", "近交期"}},
      {"a bad date", 0, 0, 0, 0, 0, u"下周", 9, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBViewWeavingOrderData order;
    order.SetCreatedAt(Local(0, c.createdHour));
    order.bInvalid = c.invalid;
    order.isChecked = c.checked;
    order.nLock = c.lock;
    order.nJiaJi = c.urgent;
    order.isFinished = c.finished;
    order.dJiaohuoDate = c.due;
    GridRowMap row;
    CDBViewWeavingOrderList::ToCardTableRows(order, row, {u"UI_cWeaveState"}, 3);
    const GridRowCell& badges = row.at(u"UI_cWeaveState");
    ASSERT_TRUE(badges.Options() && badges.Numbers());
    ASSERT_EQ(badges.Options()->size(), 3u);
    // One number more than there are words: index 0 is -1 here, and the number for word i stands
    // at i + 1.
    ASSERT_EQ(badges.Numbers()->size(), 4u);
    EXPECT_EQ(badges.Numbers()->at(0), -1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Utf8(badges.Options()->at(static_cast<std::size_t>(i))), c.words[i]) << i;
      // An empty word must go with -1 and a shown word with some other number, so the two lists
      // cannot drift apart.
      if (std::string(c.words[i]).empty()) {
        EXPECT_EQ(badges.Numbers()->at(static_cast<std::size_t>(i) + 1), -1);
      } else {
        EXPECT_NE(badges.Numbers()->at(static_cast<std::size_t>(i) + 1), -1);
      }
    }
    EXPECT_EQ(badges.m_byCellKind, 7);
  }
}

TEST(OrderCard, FieldForms) {
  CDBViewWeavingOrderData order;
  order.cWeaveOrder = u"A01";
  order.fProcess = 45.678;
  order.fUnitPrice = 12.5;
  order.nBrPrintState = 2;
  order.nPrPrintState = 3;
  order.nPrintCount = 2;
  order.cMainPic = u"front.jpg";
  order.isChecked = 0;
  GridRowMap row;
  // Eleven names with nJiaJi twice give ten cells. Unlike the detail rows, a card keeps a cell
  // with empty text for a field the order does not have.
  CDBViewWeavingOrderList::ToCardTableRows(
      order, row,
      {u"fProcess", u"fUnitPrice", u"nBrPrintState", u"nPrPrintState", u"nPrintCount", u"cMainPic", u"isChecked",
       u"fWasteYarnWeight", u"nJiaJi", u"nJiaJi", u"cPihao"},
      3);
  EXPECT_EQ(row.size(), 10u);
  EXPECT_EQ(Utf8(row.at(u"fProcess").m_strText), "45.68%");
  // The text rounds 45.678 to 45.68, but the whole number beside it is cut off, not rounded to 46.
  EXPECT_EQ(row.at(u"fProcess").m_nValue1, 45);
  EXPECT_EQ(row.at(u"fProcess").m_byCellKind, 8);
  EXPECT_EQ(row.at(u"fUnitPrice").m_byValueType, 2);
  EXPECT_EQ(Utf8(row.at(u"nBrPrintState").m_strText), "未打完");
  EXPECT_EQ(Utf8(row.at(u"nPrPrintState").m_strText), "");
  ASSERT_TRUE(row.at(u"nPrintCount").Numbers());
  EXPECT_EQ(Utf8(row.at(u"cMainPic").m_strText), "front.jpg");  // no such file: the bare name
  EXPECT_EQ(row.at(u"cMainPic").m_byCellKind, 13);
  EXPECT_EQ(Utf8(row.at(u"isChecked").m_strText), "未审核");
  EXPECT_EQ(Utf8(row.at(u"fWasteYarnWeight").m_strText), "");  // the row has no such field
  EXPECT_EQ(Utf8(row.at(u"nJiaJi").m_strText), "0");
}

// The progress text is printf's "%.2f%%" of the value, exact halves and near halves included.
TEST(OrderCard, ProgressTextAsPrintf) {
  for (const double progress : {0.125, 0.375, 2.675, 99.995, 99.9949, 12.5, -0.004, 0.0, 1e7, 45.678}) {
    SCOPED_TRACE(progress);
    char printed[64];
    // The expected text comes from the C library at run time, so 0.125 must follow it to 0.12% and
    // -0.004 must keep its sign as -0.00%.
    std::snprintf(printed, sizeof printed, "%.2f%%", progress);
    CDBViewWeavingOrderData order;
    order.fProcess = progress;
    GridRowMap row;
    CDBViewWeavingOrderList::ToCardTableRows(order, row, {u"fProcess"}, 3);
    EXPECT_EQ(Utf8(row.at(u"fProcess").m_strText), printed);
  }
}

// One builder for the cards of a reply gives each order the card it gets alone: due dates read
// once per text still count from each order's own creation, each order its own values.
TEST(OrderCard, OneBuilderForManyOrdersGivesEachItsOwnCard) {
  // Eight names with cWeaveOrder twice make seven cells, the unknown nNoSuchField among them.
  const std::vector<CString> fields = {u"UI_cWeaveState", u"cWeaveOrder", u"fProcess", u"nJiaJi",
                                       u"cWeaveOrder",    u"nPrintCount", u"cMemo",    u"nNoSuchField"};
  const struct {
    // The same due text appears with creation hours 0 and 9, so a result kept per text, instead of
    // only the date read from it, could give the second order the first one's badge.
    int createdHour;
    int urgent, printCount;
    CString due;
    double progress;
  } orders[] = {
      {0, 0, 0, DateText(4), 10.0},    // due in four days from midnight: none
      {9, 1, 2, DateText(4), 20.5},    // the same date from a morning creation: none either
      {0, 3, 0, DateText(2), 99.999},  // near due
      {9, 0, 1, DateText(-1), 0.0},    // overdue
      {9, 2, 0, u"下周", 45.678},      // a bad date
      {0, 0, 0, DateText(2) + u" 18:00:00", 1.0},
  };
  // Built once and used for every order. Orders with and without a print count alternate, so a
  // number list left behind by the previous card would show up.
  const CDBViewWeavingOrderData::CardRows cards(fields, 3);
  int n = 0;
  for (const auto& o : orders) {
    SCOPED_TRACE(n);
    CDBViewWeavingOrderData order;
    order.SetCreatedAt(Local(0, o.createdHour));
    // The counter goes up here, after the trace message took its value: trace 0 belongs to order
    // A01.
    order.cWeaveOrder = CString(u"A0") + CString(std::to_string(++n).c_str());
    order.nJiaJi = o.urgent;
    order.nPrintCount = o.printCount;
    order.dJiaohuoDate = o.due;
    order.fProcess = o.progress;
    order.cMemo = u"备注";
    GridRowMap card;
    CDBViewWeavingOrderList::ToCardTableRows(order, card, fields, 3);
    const GridRowMap& alone = card;
    // The row from the shared builder must match the card built for this order alone, in cells,
    // kinds and contents.
    const GridRowMap together = cards.Row(order);
    ASSERT_EQ(alone.size(), 7u);
    ASSERT_EQ(together.size(), alone.size());
    for (auto a = alone.begin(), b = together.begin(); a != alone.end(); ++a, ++b) {
      SCOPED_TRACE(Utf8(a->first));
      EXPECT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.m_strText, b->second.m_strText);
      EXPECT_EQ(a->second.m_byValueType, b->second.m_byValueType);
      EXPECT_EQ(a->second.m_byCellKind, b->second.m_byCellKind);
      EXPECT_EQ(a->second.m_nValue1, b->second.m_nValue1);
      // Presence is compared first, and the lists are dereferenced only if both exist, because a
      // failed EXPECT does not stop the test.
      EXPECT_EQ(!a->second.Numbers(), !b->second.Numbers());
      if (a->second.Numbers() && b->second.Numbers()) {
        EXPECT_EQ(*a->second.Numbers(), *b->second.Numbers());
      }
      EXPECT_EQ(!a->second.Options(), !b->second.Options());
      if (a->second.Options() && b->second.Options()) {
        EXPECT_EQ(*a->second.Options(), *b->second.Options());
      }
    }
    CString words[3];
    // A third way to the same words: StateWords must agree with the options in the badge cell.
    order.StateWords(3, words);
    EXPECT_EQ(*together.at(u"UI_cWeaveState").Options(), std::vector<CString>(words, words + 3));
    EXPECT_EQ(together.at(u"cWeaveOrder").m_strText, order.cWeaveOrder);
    EXPECT_EQ(together.at(u"cMemo").m_strText, CString(u"备注"));
  }
}

TEST(PathComponent, OnlyOnePartOfAPath) {
  struct Case {
    CString name;
    BOOL safe;
  } cases[] = {{u"front.jpg", TRUE}, {u"JG2026 0001", TRUE}, {u"图片.png", TRUE}, {u"", FALSE},
               {u".", FALSE},        {u"..", FALSE},         {u"..\\x", FALSE},   {u"a/b", FALSE},
               {u"C:x", FALSE},      {u"a\tb", FALSE},       {u"a..jpg", FALSE}};
  // Spaces and Chinese characters are accepted. An empty name, both slashes, a colon, a tab and
  // two dots in a row are refused, so a..jpg fails although it names no parent folder.
  for (const auto& c : cases) EXPECT_EQ(IsSafePathComponent(c.name), c.safe) << Utf8(c.name);
}

}  // namespace
