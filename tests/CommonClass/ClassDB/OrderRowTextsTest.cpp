// The grid rows of order views, order cards and send/receive details for awkward records read
// from a reply: empty and long texts, nulls, negative, real, huge and non-finite numbers, dates.
// Every cell of every row is written out and compared with the texts the rows must hold.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DBListHelpers.h"
#include "DBTransceiveRecords.h"
#include "DBViewWeavingOrder.h"
#include "TextConvert.h"

namespace {

// The expected texts are narrow literals, so the cells' texts are converted before they are
// compared or printed.
std::string Utf8(const CString& text) { return text.ToUtf8(); }

// The cell as `id=text`, followed by what differs from a plain empty cell.
std::string CellText(const GridRowMap::value_type& cell) {
  // A default-built cell is the yardstick: a property is printed where it differs from it. A
  // progress cell thus reads "fProcess=12.50% kind8 v1=12", a plain text cell just "cProName=横机".
  // Changing a default of GridRowCell therefore shifts the markers in the expected rows.
  const GridRowCell& c = cell.second;
  const GridRowCell plain;
  std::string out = Utf8(cell.first) + "=" + Utf8(c.m_strText);
  if (c.m_byValueType != plain.m_byValueType) out += " vt" + std::to_string(c.m_byValueType);
  if (c.m_byCellKind != plain.m_byCellKind) out += " kind" + std::to_string(c.m_byCellKind);
  if (c.m_nValue1 != plain.m_nValue1) out += " v1=" + std::to_string(c.m_nValue1);
  if (c.m_nValue2 != plain.m_nValue2) out += " v2=" + std::to_string(c.m_nValue2);
  if (c.m_nValue3 != plain.m_nValue3) out += " v3=" + std::to_string(c.m_nValue3);
  if (c.m_byDisabled != plain.m_byDisabled) out += " off" + std::to_string(c.m_byDisabled);
  // No list prints nothing, while an empty one would print "[]", so the two can be told apart.
  if (c.Numbers()) {
    out += " [";
    for (int n : *c.Numbers()) out += std::to_string(n) + ",";
    out += "]";
  }
  // Empty options show by their commas: four of them print as "{,,,}".
  if (c.Options()) {
    out += " {";
    for (const CString& o : *c.Options()) out += Utf8(o) + ",";
    out += "}";
  }
  return out;
}

// The row's cells in key order, those with an empty text and nothing else left out; the count
// of all cells first.
std::vector<std::string> RowTexts(const GridRowMap& row) {
  // Leaving out empty cells keeps the expected lists short but would hide a cell that is missing
  // altogether. The count in front catches that.
  std::vector<std::string> out = {std::to_string(row.size()) + " cells"};
  // The map's order puts capitals before small letters, so expected lists start with "ID" and
  // "UI_cWeaveState", and "cuserID" comes after "cWeaveOrder".
  for (const auto& cell : row) {
    const std::string text = CellText(cell);
    // The whole printed form is tested, not the text alone, so "cMainPic= kind13" stays in
    // although its text is empty.
    if (text != Utf8(cell.first) + "=") out.push_back(text);
  }
  return out;
}

// Rows must be keyed 0, 1, 2 and so on without gaps, in the order of the records. A failed ASSERT
// leaves this function but not the test that called it.
void ExpectRows(const GridTableMap& rows, const std::vector<std::vector<std::string>>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  std::int64_t key = 0;
  for (const auto& want : expected) {
    SCOPED_TRACE(key);
    // at() throws for an absent key; asserting first turns that into an ordinary failure that
    // names the row.
    ASSERT_TRUE(rows.count(key));
    EXPECT_EQ(RowTexts(rows.at(key)), want);
    ++key;
  }
}

// The list learns at run time which class to create for an array element. The tests cast list
// entries to that class with static_cast, so element has to match the cast.
template <class List>
void Read(List& list, const CRuntimeClass* element, const std::string& json) {
  // The document dies when this function returns, so the records cannot keep pointing into it for
  // their texts.
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  // A fixture that fails to parse leaves the document null, so this check covers malformed JSON
  // too.
  ASSERT_TRUE(doc.IsArray());
  list.AddFromJsonArray(doc, element);
}

// Four orders: every field null, long and empty texts with negative and real numbers, huge
// numbers and exact halves, and a plain one.
const char* const kOrders = R"([
  {"ID":null,"cWeaveOrder":null,"nTotalQuantity":null,"fUnitPrice":null,"fSumPrice":null,"cMemo":null,
   "nPrintCount":null,"dOrderDate":null},
  {"ID":-1,"cWeaveOrder":"JG2026012345678901234567890","cPihao":"","cKuanhao":"款号很长很长很长很长很长很长很长很长",
   "cCusCode":"K","cCusName":"杭州丝路服饰有限公司","nTotalQuantity":-5,"nQuantityFahuo":-5,"nPrintCount":-1,
   "fUnitPrice":-0.125,"fSumPrice":2.675,"dOrderDate":"2026-01-05","dRecordDate":"2026-01-05 08:30:00",
   "dJiaohuoDate":"2026/02/30","cMemo":"备注\t换行\n引号\"","cUserDefine1":"一","cUserDefine10":"十十十十十十十十",
   "isChecked":1,"isFinished":1,"cMainClrName":"C01","cMatchClrCylinder":"G9","nQuantityPerPack":12,
   "cMerchandiser":"跟单","cMaker":"制单人","cContractor":"承包","dFinishedDate":"2026-03-01","cOAUCode":"OA1",
   "cNeedleType":"12G","cPriceUnit":"件","cKuanMemo":"款式备注","cCusKuanhao":"CK-1"},
  {"nTotalQuantity":2147483647,"nQuantityFahuo":0,"nPrintCount":2147483647,"fUnitPrice":1e20,
   "fSumPrice":-1.7976931348623157e308,"isChecked":-3,"isFinished":0,"nQuantityPerPack":-2147483648},
  {"ID":7,"cWeaveOrder":"A01","nTotalQuantity":80,"nQuantityFahuo":80,"nPrintCount":1,"fUnitPrice":45.5,
   "fSumPrice":3640,"dJiaohuoDate":"2026-02-20","cMainClrInfo":"藏青","fProcess":12.5}
])";

// The four records cover nulls, which come out as 0 or as empty text, then negative numbers, the
// limits of int and double, and ordinary values. Every row has the same 42 cells whatever the
// record holds.
TEST(OrderRowTexts, ViewRowsOfAwkwardOrders) {
  CDBViewWeavingOrderList list;
  Read(list, RUNTIME_CLASS(CDBViewWeavingOrderData), kOrders);
  // Non-finite money as printf writes it.
  auto* huge = static_cast<CDBViewWeavingOrderData*>(list.GetAtIndex(2));
  // JSON has no infinity or NaN, so such values can be put in only after the reading. The fixture
  // stays as it is, because the card test reads it again and expects the finite numbers.
  huge->fSumPrice = -std::numeric_limits<double>::infinity();
  auto* plain = static_cast<CDBViewWeavingOrderData*>(list.GetAtIndex(3));
  plain->fUnitPrice = std::numeric_limits<double>::quiet_NaN();
  // The view shows stored values nearly raw: money with six decimals, isChecked as -3, and the
  // impossible date 2026/02/30 unchanged. Two cells are derived. nQuantityFahuo shows its text
  // where the shipped number equals the total, which includes 0 of 0 and -5 of -5, and is empty
  // for 0 of 2147483647. nPrintCount carries a colour for counts above zero, so -1 and 0 have
  // none.
  ExpectRows(list.ToTableRows(), {
                                     {
                                         "42 cells",
                                         "fSumPrice=0.000000",
                                         "fUnitPrice=0.000000",
                                         "isChecked=0",
                                         "isFinished=0",
                                         "nPrintCount=0",
                                         "nQuantityFahuo=已发货",
                                         "nQuantityPerPack=0",
                                         "nTotalQuantity=0",
                                     },
                                     {
                                         "42 cells",
                                         "cContractor=承包",
                                         "cCusCode=K",
                                         "cCusKuanhao=CK-1",
                                         "cCusName=杭州丝路服饰有限公司",
                                         "cKuanMemo=款式备注",
                                         "cKuanhao=款号很长很长很长很长很长很长很长很长",
                                         "cMainClrName=C01",
                                         "cMaker=制单人",
                                         "cMatchClrCylinder=G9",
                                         "cMemo=备注\t换行\n引号\"",
                                         "cMerchandiser=跟单",
                                         "cNeedleType=12G",
                                         "cOAUCode=OA1",
                                         "cPriceUnit=件",
                                         "cUserDefine1=一",
                                         "cUserDefine10=十十十十十十十十",
                                         "cWeaveOrder=JG2026012345678901234567890",
                                         "dFinishedDate=2026-03-01",
                                         "dJiaohuoDate=2026/02/30",
                                         "dOrderDate=2026-01-05",
                                         "dRecordDate=2026-01-05 08:30:00",
                                         "fSumPrice=2.675000",
                                         "fUnitPrice=-0.125000",
                                         "isChecked=1",
                                         "isFinished=1",
                                         "nPrintCount=-1",
                                         "nQuantityFahuo=已发货",
                                         "nQuantityPerPack=12",
                                         "nTotalQuantity=-5",
                                     },
                                     {
                                         "42 cells",
                                         "fSumPrice=-inf",
                                         "fUnitPrice=100000000000000000000.000000",
                                         "isChecked=-3",
                                         "isFinished=0",
                                         "nPrintCount=2147483647 [9945221,]",
                                         "nQuantityPerPack=-2147483648",
                                         "nTotalQuantity=2147483647",
                                     },
                                     {
                                         "42 cells",
                                         "cMainClrInfo=藏青",
                                         "cWeaveOrder=A01",
                                         "dJiaohuoDate=2026-02-20",
                                         "fSumPrice=3640.000000",
                                         "fUnitPrice=nan",
                                         "isChecked=0",
                                         "isFinished=0",
                                         "nPrintCount=1 [9945221,]",
                                         "nQuantityFahuo=已发货",
                                         "nQuantityPerPack=0",
                                         "nTotalQuantity=80",
                                     },
                                 });
}

// The same four orders as cards: here the caller picks the fields, and many cells carry a value
// type or a kind besides their text.
TEST(OrderRowTexts, CardsOfAwkwardOrders) {
  CDBViewWeavingOrderList list;
  Read(list, RUNTIME_CLASS(CDBViewWeavingOrderData), kOrders);
  // There are 26 names, but cWeaveOrder occurs twice, which makes 25 different cells. nNoSuchField
  // is among them: on a card an unknown name still yields a cell, an empty one.
  const std::vector<CString> fields = {
      u"UI_cWeaveState",  u"cWeaveOrder", u"fUnitPrice", u"nQuantityPerPack", u"nTotalQuantity",
      u"isChecked",       u"isFinished",  u"fProcess",   u"cMainPic",         u"nJiaJi",
      u"fUsedYarnWeight", u"fPerWeight",  u"nLock",      u"fWasteYarnWeight", u"bInvalid",
      u"nQuantityFahuo",  u"nPrintCount", u"fSumPrice",  u"nBrPrintState",    u"nPrPrintState",
      u"cMemo",           u"cWeaveOrder", u"ID",         u"dJiaohuoDate",     u"cKuanhao",
      u"nNoSuchField"};
  // The field list is handed over once and the object then makes the rows of all the orders, so
  // nothing of one order may leak into the next card.
  const CDBViewWeavingOrderData::CardRows cards(fields, 3);
  GridTableMap rows;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    auto* order = static_cast<CDBViewWeavingOrderData*>(list.GetNext(pos));
    order->SetCreatedAt(0);  // every due date lies ahead
    // The key is the number of rows so far, taken before the insertion, which gives the keys 0 to
    // 3 that ExpectRows asks for.
    rows.emplace(static_cast<std::int64_t>(rows.size()), cards.Row(*order));
  }
  // isChecked counts as checked for 1 but not for -3, where the view row shows the raw number. In
  // UI_cWeaveState a checked and finished order fills options 0 and 2 and replaces the -1 in
  // numbers 1 and 3; the other orders leave all four at -1. Progress 12.5 is shown as "12.50%"
  // with the whole part 12 as the cell's value. The largest negative double is written out with
  // all its digits, so no short fixed buffer would do for a price.
  ExpectRows(rows, {
                       {
                           "25 cells",
                           "ID=0",
                           "UI_cWeaveState= vt7 kind7 [-1,-1,-1,-1,] {,,,}",
                           "cMainPic= kind13",
                           "fPerWeight=0.000000 vt4",
                           "fProcess=0.00% kind8 v1=0",
                           "fSumPrice=0.000000 vt2",
                           "fUnitPrice=0.000000 vt2",
                           "fUsedYarnWeight=0.000000 vt4",
                           "fWasteYarnWeight= vt4",
                           "isChecked=未审核",
                           "nBrPrintState=全没打",
                           "nJiaJi=0",
                           "nPrPrintState=全没打",
                           "nPrintCount=0",
                           "nQuantityFahuo=已发货",
                           "nQuantityPerPack=0 vt1",
                           "nTotalQuantity=0 vt1",
                       },
                       {
                           "25 cells",
                           "ID=-1",
                           "UI_cWeaveState= vt7 kind7 [-1,14527357,-1,6474559,] {审核,,完结,}",
                           "cKuanhao=款号很长很长很长很长很长很长很长很长",
                           "cMainPic= kind13",
                           "cMemo=备注\t换行\n引号\"",
                           "cWeaveOrder=JG2026012345678901234567890",
                           "dJiaohuoDate=2026/02/30",
                           "fPerWeight=0.000000 vt4",
                           "fProcess=0.00% kind8 v1=0",
                           "fSumPrice=2.675000 vt2",
                           "fUnitPrice=-0.125000 vt2",
                           "fUsedYarnWeight=0.000000 vt4",
                           "fWasteYarnWeight= vt4",
                           "isChecked=已审核",
                           "isFinished=已完结",
                           "nBrPrintState=全没打",
                           "nJiaJi=0",
                           "nPrPrintState=全没打",
                           "nPrintCount=-1",
                           "nQuantityFahuo=已发货",
                           "nQuantityPerPack=12 vt1",
                           "nTotalQuantity=-5 vt1",
                       },
                       {
                           "25 cells",
                           "ID=0",
                           "UI_cWeaveState= vt7 kind7 [-1,-1,-1,-1,] {,,,}",
                           "cMainPic= kind13",
                           "fPerWeight=0.000000 vt4",
                           "fProcess=0.00% kind8 v1=0",
                           "fSumPrice=-"
                           "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586"
                           "3276687817154045895351438246423432132688946418276846754670353751698604991057655128207624549"
                           "0090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738"
                           "177180919299881250404026184124858368.000000 vt2",
                           "fUnitPrice=100000000000000000000.000000 vt2",
                           "fUsedYarnWeight=0.000000 vt4",
                           "fWasteYarnWeight= vt4",
                           "isChecked=未审核",
                           "nBrPrintState=全没打",
                           "nJiaJi=0",
                           "nPrPrintState=全没打",
                           "nPrintCount=2147483647 [9945221,]",
                           "nQuantityPerPack=-2147483648 vt1",
                           "nTotalQuantity=2147483647 vt1",
                       },
                       {
                           "25 cells",
                           "ID=7",
                           "UI_cWeaveState= vt7 kind7 [-1,-1,-1,-1,] {,,,}",
                           "cMainPic= kind13",
                           "cWeaveOrder=A01",
                           "dJiaohuoDate=2026-02-20",
                           "fPerWeight=0.000000 vt4",
                           "fProcess=12.50% kind8 v1=12",
                           "fSumPrice=3640.000000 vt2",
                           "fUnitPrice=45.500000 vt2",
                           "fUsedYarnWeight=0.000000 vt4",
                           "fWasteYarnWeight= vt4",
                           "isChecked=未审核",
                           "nBrPrintState=全没打",
                           "nJiaJi=0",
                           "nPrPrintState=全没打",
                           "nPrintCount=1 [9945221,]",
                           "nQuantityFahuo=已发货",
                           "nQuantityPerPack=0 vt1",
                           "nTotalQuantity=80 vt1",
                       },
                   });
}

// Orders of one reply repeat their numbers: each card still shows its own, -0.0 apart from 0.0,
// and a printed card whose colour changes leaves the other printed cards' colour alone.
TEST(OrderRowTexts, CardsOfOrdersThatRepeatTheirNumbers) {
  CDBViewWeavingOrderList list;
  // Neighbours are chosen to repeat and to return: 37.5 twice and again at the end, 0 next to
  // -0.0. Since -0.0 == 0.0 is true, a text reused because two numbers compare equal would show
  // the wrong sign.
  Read(list, RUNTIME_CLASS(CDBViewWeavingOrderData), R"([
    {"ID":1,"fProcess":37.5,"nPrintCount":1,"fUnitPrice":0,"nJiaJi":2,"nBrPrintState":1},
    {"ID":2,"fProcess":37.5,"nPrintCount":2,"fUnitPrice":0,"nJiaJi":0},
    {"ID":3,"fProcess":-0.0,"nPrintCount":0,"fUnitPrice":-0.0,"nJiaJi":2},
    {"ID":4,"fProcess":0,"nPrintCount":1,"fUnitPrice":0},
    {"ID":5,"fProcess":37.5,"nPrintCount":1,"fUnitPrice":-0.0}
  ])");
  const std::vector<CString> fields = {u"ID", u"fProcess", u"nPrintCount", u"fUnitPrice", u"nJiaJi", u"nBrPrintState"};
  const CDBViewWeavingOrderData::CardRows cards(fields, 3);
  GridTableMap rows;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    rows.emplace(static_cast<std::int64_t>(rows.size()),
                 cards.Row(*static_cast<const CDBViewWeavingOrderData*>(list.GetNext(pos))));
  // The vector holds one element, 255. It is given to the first card's cell alone; the cards with
  // ID 2, 4 and 5 are printed too and must keep 9945221, even if the cells shared one list before.
  rows.at(0).at(u"nPrintCount").SetNumbers(std::make_shared<std::vector<int>>(1, 255));
  // nJiaJi has a text of its own for 2 but shows 0 as the number, while nBrPrintState has a text
  // for both 0 and 1. The percentage keeps its sign, "-0.00%", although the cell's whole value is
  // plain 0.
  ExpectRows(rows, {
                       {"6 cells", "ID=1", "fProcess=37.50% kind8 v1=37", "fUnitPrice=0.000000 vt2",
                        "nBrPrintState=全打完", "nJiaJi=加急", "nPrintCount=1 [255,]"},
                       {"6 cells", "ID=2", "fProcess=37.50% kind8 v1=37", "fUnitPrice=0.000000 vt2",
                        "nBrPrintState=全没打", "nJiaJi=0", "nPrintCount=2 [9945221,]"},
                       {"6 cells", "ID=3", "fProcess=-0.00% kind8 v1=0", "fUnitPrice=-0.000000 vt2",
                        "nBrPrintState=全没打", "nJiaJi=加急", "nPrintCount=0"},
                       {"6 cells", "ID=4", "fProcess=0.00% kind8 v1=0", "fUnitPrice=0.000000 vt2",
                        "nBrPrintState=全没打", "nJiaJi=0", "nPrintCount=1 [9945221,]"},
                       {"6 cells", "ID=5", "fProcess=37.50% kind8 v1=37", "fUnitPrice=-0.000000 vt2",
                        "nBrPrintState=全没打", "nJiaJi=0", "nPrintCount=1 [9945221,]"},
                   });
}

// Three records: one with nulls, one with negative and finely divided numbers, and one with very
// large ones. They test how defaults, rounding and the derived total behave.
TEST(OrderRowTexts, DetailRowsOfAwkwardRecords) {
  CDBViewWeightReceiveDetailList list;
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: an id read by way of one would end
  // in 992. The fZongGongJia of 99 is there to be ignored, since the row works out its own total.
  Read(list, RUNTIME_CLASS(CDBViewWeightReceiveDetailData), R"([
    {"ID":null,"cUserName":null,"nReceiptNum":null,"fReceiptWeight":null,"nRecordType":null},
    {"ID":9007199254740993,"cUserID":"zhangsan","cUserName":"张三","cWeaveOrder":"JG2026012345678901234567890",
     "cProName":"横机","nReceiptNum":-3,"fReceiptWeight":-1.23456,"fUnitGongJia":2.675,"fZongGongJia":99,
     "nRecordType":0,"nOperatype":1,"cChiMa":"","cBarCode":"JG20260001P000000001","dRecordTime":"2026-01-06 08:00:00",
     "cTransMemo":"很长很长很长很长很长很长很长很长的备注","cMainClrName":"C01","cMainClrInfo":"藏青"},
    {"ID":2,"nReceiptNum":2147483647,"fReceiptWeight":123456789.98765,"fUnitGongJia":1e15,"nRecordType":5,
     "nOperatype":2,"cDeliveryDate":"2026-02-20","cKuanMemo":"款式"}
  ])");
  // The record's member is cUserID, but "cuserID" finds it, and the cell keeps the spelling of the
  // request. That is why "ID" and "id" give two cells with the same value. Of the 34 names 32
  // yield cells, so unlike on the cards a requested name may have none.
  const std::vector<CString> fields = {u"cuserID",
                                       u"cUserName",
                                       u"cWeaveOrder",
                                       u"cProName",
                                       u"nReceiptNum",
                                       u"fReceiptWeight",
                                       u"fUnitGongJia",
                                       u"fZongGongJia",
                                       u"cMainClrName",
                                       u"cMainClrInfo",
                                       u"cMainClrCylinder",
                                       u"cMatchClrName",
                                       u"cMatchClrInfo",
                                       u"cMatchClrCylinder",
                                       u"cChiMa",
                                       u"cBarCode",
                                       u"cPihao",
                                       u"cCusCode",
                                       u"cKuanhao",
                                       u"cKuanMemo",
                                       u"cCusName",
                                       u"cJihao",
                                       u"dRecordTime",
                                       u"nRecordType",
                                       u"cOperatype",
                                       u"cDeviceType",
                                       u"cMaker",
                                       u"cTransMemo",
                                       u"cBarcodeMemo",
                                       u"cDeliveryDate",
                                       u"ID",
                                       u"id",
                                       u"nOperatype",
                                       u"cNoSuchField"};
  // The total is pieces times unit wage: -3 * 2.675 shows as -8.02. 2.675 itself shows as 2.67,
  // because the stored double lies just below it. 2147483647 * 1e15 shows the digits of the
  // nearest double, hence the odd tail. A null leaves a field at its default, so ID is -1, and
  // nRecordType reads as 收回 and not as the 发出 that 0 would give. Weights have four decimals, wages
  // two.
  ExpectRows(list.ToTableRows(fields), {
                                           {
                                               "32 cells",
                                               "ID=-1 vt1",
                                               "fReceiptWeight=0.0000 vt4",
                                               "fUnitGongJia=0.00 vt2",
                                               "fZongGongJia=0.00 vt2",
                                               "id=-1 vt1",
                                               "nReceiptNum=0 vt1",
                                               "nRecordType=收回",
                                           },
                                           {
                                               "32 cells",
                                               "ID=9007199254740993 vt1",
                                               "cBarCode=JG20260001P000000001",
                                               "cMainClrInfo=藏青",
                                               "cMainClrName=C01",
                                               "cOperatype=按条码",
                                               "cProName=横机",
                                               "cTransMemo=很长很长很长很长很长很长很长很长的备注",
                                               "cUserName=张三",
                                               "cWeaveOrder=JG2026012345678901234567890",
                                               "cuserID=zhangsan",
                                               "dRecordTime=2026-01-06 08:00:00",
                                               "fReceiptWeight=-1.2346 vt4",
                                               "fUnitGongJia=2.67 vt2",
                                               "fZongGongJia=-8.02 vt2",
                                               "id=9007199254740993 vt1",
                                               "nReceiptNum=-3 vt1",
                                               "nRecordType=发出",
                                           },
                                           {
                                               "32 cells",
                                               "ID=2 vt1",
                                               "cDeliveryDate=2026-02-20",
                                               "cKuanMemo=款式",
                                               "cOperatype=按件数",
                                               "fReceiptWeight=123456789.9877 vt4",
                                               "fUnitGongJia=1000000000000000.00 vt2",
                                               "fZongGongJia=2147483647000000080117760.00 vt2",
                                               "id=2 vt1",
                                               "nReceiptNum=2147483647 vt1",
                                               "nRecordType=收回",
                                           },
                                       });
}

// Orders one after another that repeat a number, change it and come back to it: each row shows
// its own order's numbers ("%f" tells -0.0 from 0.0 and keeps NaN's sign), and the printed rows'
// colour stays each cell's own when one of them changes.
TEST(OrderRowTexts, ViewRowsOfRepeatedNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The three numbers vary independently from row to row, so a text carried over from the row
  // before would show up in at least one column.
  struct Order {
    double sum;
    int total;
    int printed;
  };
  // 0.0 and -0.0 compare equal yet print differently, and NaN does not even equal itself. 1e-7 and
  // -1e-7 both round to zero but keep their signs, "0.000000" and "-0.000000". 3640 and
  // 3640.0000001 differ as numbers and share the text "3640.000000".
  const Order orders[] = {{0.0, 5, 1},  {-0.0, 5, 1},  {-0.0, 6, 0},  {0.0, 5, 2},
                          {1.5, 5, 2},  {1.5, -5, 0},  {nan, -5, 3},  {-nan, 0, 3},
                          {1e-7, 0, 0}, {-1e-7, 0, 1}, {3640, 80, 1}, {3640.0000001, 80, 1}};
  CDBViewWeavingOrderList list;
  for (const Order& order : orders) {
    // The records are built directly and not read from JSON, which could not carry the NaN values.
    // release() hands the finished record to the list.
    auto row = std::make_unique<CDBViewWeavingOrderData>();
    row->fSumPrice = order.sum;
    row->nTotalQuantity = order.total;
    row->nPrintCount = order.printed;
    // Printed orders get a long number and unprinted ones a single letter, so the rows switch
    // between long and short texts.
    row->cWeaveOrder = order.printed ? u"JG20260001-打印过的订单" : u"A";
    list.AddTail(row.release());
  }
  GridTableMap rows = list.ToTableRows();
  ASSERT_EQ(rows.size(), std::size(orders));
  for (std::size_t i = 0; i < std::size(orders); ++i) {
    SCOPED_TRACE(i);
    const GridRowMap& row = rows.at(static_cast<std::int64_t>(i));
    char sum[400];
    // printf provides the expected text, which also settles how the platform spells NaN and its
    // sign.
    std::snprintf(sum, sizeof sum, "%f", orders[i].sum);
    EXPECT_EQ(Utf8(row.at(u"fSumPrice").m_strText), sum);
    EXPECT_EQ(Utf8(row.at(u"nTotalQuantity").m_strText), std::to_string(orders[i].total));
    EXPECT_EQ(Utf8(row.at(u"nPrintCount").m_strText), std::to_string(orders[i].printed));
    EXPECT_EQ(Utf8(row.at(u"cWeaveOrder").m_strText), orders[i].printed ? "JG20260001-打印过的订单" : "A");
    const auto& colour = row.at(u"nPrintCount").Numbers();
    // The colour depends on the count being above zero: the rows with 1, 2 or 3 have it, and those
    // with 0 must have no list at all, not an empty one.
    if (orders[i].printed > 0) {
      ASSERT_TRUE(colour);
      EXPECT_EQ(*colour, std::vector<int>{kOrderPrintedColour});
    } else {
      EXPECT_FALSE(colour);
    }
  }
  // Rows 0, 1 and 3 are all printed and start with the same colour. One gets a new list, one loses
  // its list, and the third must notice neither.
  rows.at(0).at(u"nPrintCount").SetNumbers(std::make_shared<std::vector<int>>(1, 255));
  rows.at(1).at(u"nPrintCount").SetNumbers(nullptr);
  EXPECT_EQ(*rows.at(0).at(u"nPrintCount").Numbers(), std::vector<int>{255});
  EXPECT_FALSE(rows.at(1).at(u"nPrintCount").Numbers());
  EXPECT_EQ(*rows.at(3).at(u"nPrintCount").Numbers(), std::vector<int>{kOrderPrintedColour});
}

// The numbers of the rows as printf writes them: halves and near halves, signs and negative
// zero, the edge of exact whole scaled values, and many random values of each magnitude.
TEST(OrderRowTexts, FixedAndIntegerTextsAsPrintf) {
  // 0.125 is an exact half at two places. 2.675 is stored slightly low, yet times 100 it rounds to
  // exactly 267.5, so scaling and rounding alone would give 2.68 where printf gives 2.67.
  // 4503599627370496 is 2^52, from where on a double has no fraction; its neighbours test both
  // sides of that edge. The smallest and the largest magnitudes and the non-finite values come
  // last.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.125,
                                -0.125,
                                2.675,
                                0.375,
                                99.995,
                                1e-7,
                                -1e-7,
                                0.1,
                                3.3,
                                45.5,
                                3640,
                                -1234567.125,
                                4503599627370495.0,
                                4503599627370496.0,
                                4503599627370497.0,
                                9007199254740993.0,
                                1e15,
                                1e20,
                                -1.7976931348623157e308,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // A constant seed repeats the same values on each run, so a failure can be reproduced. The
  // generator's numbers are set by the standard, those of the distribution are not, so another
  // standard library may draw other values.
  std::mt19937_64 random(20260105);
  // 25 magnitudes with 200 draws and three values each add 15000 numbers to the 25 above. Each
  // range is symmetric around zero, so both signs occur.
  for (int magnitude = -8; magnitude <= 16; ++magnitude) {
    std::uniform_real_distribution<double> spread(-std::pow(10.0, magnitude), std::pow(10.0, magnitude));
    for (int i = 0; i < 200; ++i) {
      const double v = spread(random);
      values.push_back(v);
      // Values with few decimals, as prices and weights come.
      values.push_back(std::round(v * 100) / 100);
      // Rounding to two and four decimals gives values close to, but rarely exactly on, a short
      // decimal. For the small magnitudes it gives 0 or -0.0, which tests the sign of zero again.
      values.push_back(std::round(v * 10000) / 10000);
    }
  }
  for (const double v : values) {
    // From no decimals, where printf writes no point either, up to ten.
    for (int places = 0; places <= 10; ++places) {
      // The longest text is a sign, 309 digits, the point and ten decimals, 321 characters with
      // room needed for the closing zero, so 400 is enough.
      char printed[400];
      std::snprintf(printed, sizeof printed, "%.*f", places, v);
      // ASSERT stops at the first difference; one broken rule could otherwise report thousands of
      // failures among some 165000 comparisons.
      ASSERT_EQ(Utf8(DBFixedText(v, places)), printed) << places << " places of " << v;
    }
  }
  // The smallest long long has no positive counterpart in its type, so writing it by negating
  // first and then taking digits would overflow. The limits of int are included because many
  // counts in the rows are ints.
  for (const long long n : {0LL, -1LL, 7LL, -2147483648LL, 2147483647LL, std::numeric_limits<long long>::min(),
                            std::numeric_limits<long long>::max()}) {
    EXPECT_EQ(Utf8(IntText(n)), std::to_string(n));
  }
}

}  // namespace
