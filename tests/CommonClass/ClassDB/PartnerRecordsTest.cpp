// Suppliers, yarn customers, accessories and the partners' statements without a service: the
// picker rows, the look-ups, the void body, a grid row read back, the accessory and movement
// rows, the movement delete body and the supplier payable.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "DBFuliaoFileInfo.h"
#include "DBFuliaoKucun.h"
#include "DBFuliaoMgn.h"
#include "DBFuliaoRkOrCk.h"
#include "DBMaterialCusMgn.h"
#include "DBMaterialCusStatements.h"
#include "DBSupplierMgn.h"
#include "DBSupplierStatements.h"
#include "GridRowCellsText.h"
#include "HttpSession.h"

namespace {

// A missing row or cell comes back as a marker text instead of throwing, so a failed comparison
// tells an absent cell from an empty one, which gives "".
std::string Cell(const GridTableMap& rows, std::int64_t row, const char16_t* field) {
  const auto r = rows.find(row);
  if (r == rows.end()) return "(no row)";
  const auto cell = r->second.find(field);
  return cell == r->second.end() ? "(no cell)" : cell->second.m_strText.ToUtf8();
}

// The record is allocated here and handed to the list by AddTail; nothing in this file deletes it
// afterwards. Fields not passed in, such as ID, keep what the constructor gave them.
void AddSupplier(CDBSupplierMgnList& list, const char16_t* code, const char16_t* name, const char16_t* kind,
                 int invalid) {
  auto* s = new CDBSupplierMgnData;
  s->cSupplierCode = code;
  s->cSupplierName = name;
  s->cType = kind;
  s->bInvalid = invalid;
  list.AddTail(s);
}

// The set is chosen for its overlaps: S1 and S5 share a name but differ in kind, so a name alone
// is ambiguous, and S3 is the one void supplier. Row counts further down rely on four of the five
// being valid.
void FillSuppliers(CDBSupplierMgnList& list) {
  AddSupplier(list, u"S1", u"恒丰", u"纱线厂家", 0);
  AddSupplier(list, u"S2", u"华达", u"辅料厂家", 0);
  AddSupplier(list, u"S3", u"旧城", u"纱线厂家", 1);
  AddSupplier(list, u"S4", u"联丰", u"辅料厂家", 0);
  AddSupplier(list, u"S5", u"恒丰", u"辅料厂家", 0);
}

TEST(PartnerRecords, PickerRowsKeepTheKindAndVoidFlagNumberedFromZero) {
  CDBSupplierMgnList list;
  FillSuppliers(list);
  // An empty kind lets every kind through. The kind with a trailing space yields no rows, because
  // it is compared as given, untrimmed.
  const struct {
    const char16_t* kind;
    int invalid;
    std::vector<std::string> codes;
  } cases[] = {
      {u"", 0, {"S1", "S2", "S4", "S5"}},
      {u"辅料厂家", 0, {"S2", "S4", "S5"}},
      {u"", 1, {"S3"}},
      {u"纱线厂家 ", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.kind).ToUtf8() + "/" + std::to_string(c.invalid));
    GridTableMap rows;
    rows[9];  // emptied first
    list.ToTableRows(rows, c.kind, c.invalid);
    std::vector<std::string> codes;
    // Numbers count the rows kept, not positions in the list: with S3 left out, S4 is the fourth
    // supplier but has row number 2.
    std::int64_t expected = 0;
    for (const auto& [number, row] : rows) {
      EXPECT_EQ(number, expected++);
      codes.push_back(row.at(u"cSupplierCode").m_strText.ToUtf8());
    }
    EXPECT_EQ(codes, c.codes);
  }
  GridTableMap rows;
  list.ToTableRows(rows, u"", 1);
  EXPECT_EQ(Cell(rows, 0, u"bInvalid"), "是");
  // The same map is filled again on purpose: row 0 was the void S3 and must now be the valid S1,
  // with nothing left of the earlier call.
  list.ToTableRows(rows, u"", 0);
  EXPECT_EQ(Cell(rows, 0, u"bInvalid"), "否");
  // The factory code is not shown in the grid, though the JSON body of the same record carries it.
  EXPECT_EQ(Cell(rows, 0, u"cUCode"), "(no cell)");
}

// The list's rows are built from a copy of the first; each must be the row the one-row builder
// makes of its own supplier, every cell's text and flags. The list holds `copies` times the five
// suppliers.
void ExpectEveryListRowOfItsOwnSupplier(int copies) {
  CDBSupplierMgnList list;
  for (int copy = 0; copy < copies; ++copy) FillSuppliers(list);
  int n = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++n) {
    auto* s = dynamic_cast<CDBSupplierMgnData*>(list.GetNext(pos));
    // Each supplier gets values of its own, so a cell left over from the copied first row shows up
    // as a mismatch. For n = 0 the ID is 1000 and the arrears -3; for n = 1 they are 1007 and
    // 9.345.
    s->ID = 1000 + n * 7;
    s->cPhone = CString::FromUtf8("0571-" + std::to_string(n));
    // Memos alternate between empty and filled, so a row copied from the first, whose memo is
    // empty, has to take a text in every second supplier.
    s->cMemo = n % 2 ? CString(u"月结") : CString();
    s->cAddr = CString::FromUtf8("路" + std::to_string(n));
    s->fOpeningArrears = n * 12.345 - 3;
  }
  GridTableMap rows;
  list.ToTableRows(rows, u"", 0);
  // One supplier in each five is void, so 2500 copies make 12500 suppliers but 10000 rows. A wrong
  // count stops here, before rows.at() below could throw on a missing number.
  ASSERT_EQ(rows.size(), 4U * static_cast<std::size_t>(copies));
  std::int64_t number = 0;
  // Walks the list in the order the rows were made. The row number moves on only for valid
  // suppliers, which keeps the two in step past each void one.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* s = dynamic_cast<const CDBSupplierMgnData*>(list.GetNext(pos));
    if (s->bInvalid) continue;
    SCOPED_TRACE(s->cPhone.ToUtf8());
    GridRowMap alone;
    ASSERT_TRUE(CDBSupplierMgnData::ToTableRow(s, alone));
    const GridRowMap& row = rows.at(number++);
    // Equal sizes, together with every field of the single row being found in the list's row,
    // prove that both hold exactly the same fields.
    ASSERT_EQ(row.size(), alone.size());
    for (const auto& [field, cell] : alone) {
      SCOPED_TRACE(field.ToUtf8());
      ASSERT_TRUE(row.count(field));
      EXPECT_EQ(row.at(field).m_strText, cell.m_strText);
      EXPECT_EQ(row.at(field).m_byValueType, cell.m_byValueType);
      EXPECT_EQ(row.at(field).m_byCellKind, cell.m_byCellKind);
      EXPECT_EQ(row.at(field).m_byDisabled, cell.m_byDisabled);
      // The three values are compared as one tuple, so a single check covers them all.
      EXPECT_EQ(std::tie(row.at(field).m_nValue1, row.at(field).m_nValue2, row.at(field).m_nValue3),
                std::tie(cell.m_nValue1, cell.m_nValue2, cell.m_nValue3));
      EXPECT_EQ(row.at(field).Options(), cell.Options());
      EXPECT_EQ(row.at(field).Numbers(), cell.Numbers());
    }
  }
}

// Of a few suppliers, and of so many that the rows are made side by side.
TEST(PartnerRecords, EveryListRowIsTheRowOfItsOwnSupplier) {
  for (const int copies : {1, 2500}) {
    SCOPED_TRACE(copies);
    // A failed ASSERT in the helper leaves only the helper, so the larger list is still tried
    // after the small one has failed; the trace names the size.
    ExpectEveryListRowOfItsOwnSupplier(copies);
  }
}

TEST(PartnerRecords, LookUpsTrimTheNameAndCodeButNotTheKind) {
  CDBSupplierMgnList list;
  FillSuppliers(list);
  // The shared name 恒丰 gives S1 or S5 depending on the kind. Spaces around the name are ignored,
  // but one after the kind means no match; a blank name or just the beginning of one finds
  // nothing.
  const struct {
    const char16_t* name;
    const char16_t* kind;
    const char* code;  // null: none found
  } cases[] = {
      {u"  恒丰 ", u"纱线厂家", "S1"}, {u"恒丰", u"辅料厂家", "S5"},  {u"恒丰", u"纱线厂家 ", nullptr},
      {u"   ", u"纱线厂家", nullptr},  {u"恒", u"纱线厂家", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8() + "/" + CString(c.kind).ToUtf8());
    const CDBSupplierMgnData* found = list.FindByNameAndType(c.name, c.kind);
    if (c.code == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      // Must stop the test on null, since the next line dereferences the result.
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->cSupplierCode.ToUtf8(), c.code);
    }
  }
  ASSERT_NE(list.FindByCode(u" S4 "), nullptr);
  EXPECT_EQ(list.FindByCode(u" S4 ")->cSupplierName, CString(u"联丰"));
  // Codes are matched with their case, and a blank code finds nothing instead of the first
  // supplier.
  EXPECT_EQ(list.FindByCode(u"s4"), nullptr);
  EXPECT_EQ(list.FindByCode(u"  "), nullptr);

  // The customers share the rule.
  CDBMaterialCusMgnList customers;
  CDBMaterialCusMgnData a;
  a.cMaterialCusCode = u"YK1";
  a.cMaterialCusName = u"临平";
  a.cType = u"原料客户";
  customers.AddCopy(a);
  EXPECT_NE(customers.FindByNameAndType(u" 临平 ", u"原料客户"), nullptr);
  EXPECT_EQ(customers.FindByNameAndType(u"临平", u"原料客户 "), nullptr);
}

// AddCopy inserts at the head, unlike AddTail used elsewhere here: after A and then B, index 0 is
// B. The stored record is a separate object, so the caller's local variables stay its own.
TEST(PartnerRecords, AddCopyPutsTheNewestFirstAndKeepsTheOriginal) {
  CDBMaterialCusMgnList list;
  CDBMaterialCusMgnData a, b;
  a.cMaterialCusCode = u"A";
  b.cMaterialCusCode = u"B";
  list.AddCopy(a);
  list.AddCopy(b);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAtIndex(0)->cMaterialCusCode, CString(u"B"));
  EXPECT_EQ(list.GetAtIndex(1)->cMaterialCusCode, CString(u"A"));
  EXPECT_NE(list.GetAtIndex(1), &a);
}

TEST(PartnerRecords, TheVoidBodyIsAnArrayOfWholeRecords) {
  CDBSupplierMgnList list;
  AddSupplier(list, u"S1", u"恒丰", u"纱线厂家", 1);
  AddSupplier(list, u"S2", u"华达", u"辅料厂家", 1);
  rapidjson::Document doc;
  // The JSON text is a temporary, which is fine because Parse copies the strings it keeps into the
  // document.
  doc.Parse(list.ToJson().ToUtf8().c_str());
  ASSERT_TRUE(doc.IsArray());
  ASSERT_EQ(doc.Size(), 2u);
  for (const auto& item : doc.GetArray()) {
    // The count and the ten names together rule out both a missing and an extra member.
    EXPECT_EQ(item.MemberCount(), 10u);
    for (const char* name : {"ID", "cSupplierCode", "cSupplierName", "cPhone", "cMemo", "fOpeningArrears", "cUCode",
                             "bInvalid", "cAddr", "cType"})
      EXPECT_TRUE(item.HasMember(name)) << name;
    // The flag travels as the number 1, not as the 是 shown in a grid.
    EXPECT_EQ(item["bInvalid"].GetInt(), 1);
  }
}

// Each customer's row, alone and among the list's rows, cell by cell.
TEST(PartnerRecords, YarnCustomerRowsOfAwkwardCustomers) {
  // In `cells` each field is written as name=text followed by numbers, the first of which is the
  // value type: 1 for the ID, 2 for the arrears. Amounts are rounded to two decimals and keep
  // their sign, so -0.004 becomes -0.00 and 123456789.987 becomes 123456789.99. Spaces, quotes and
  // line breaks in texts stay untouched.
  const struct Case {
    const char* name;
    long long id;
    const char16_t* code;
    const char16_t* customer;
    const char16_t* phone;
    const char16_t* memo;
    double arrears;
    int invalid;
    const char16_t* addr;
    const char16_t* kind;
    const char* cells;
  } cases[] = {
      {"nothing filled in", 0, u"", u"", u"", u"", 0.0, 0, u"", u"",
       "ID=0/1/0 bInvalid=否/0/0 cAddr=/0/0 cMaterialCusCode=/0/0 cMaterialCusName=/0/0 cMemo=/0/0 cPhone=/0/0 "
       "cType=/0/0 fOpeningArrears=0.00/2/0 "},
      {"voided, owing us", 7, u"YK7", u"临平", u"0571-1", u"月结", -1234.5, 1, u"", u"原料客户",
       "ID=7/1/0 bInvalid=是/0/0 cAddr=/0/0 cMaterialCusCode=YK7/0/0 cMaterialCusName=临平/0/0 cMemo=月结/0/0 "
       "cPhone=0571-1/0/0 cType=原料客户/0/0 fOpeningArrears=-1234.50/2/0 "},
      {"a negative under a cent", 8, u"YK8", u"余杭", u"", u"", -0.004, 0, u"", u"纱线客户",
       "ID=8/1/0 bInvalid=否/0/0 cAddr=/0/0 cMaterialCusCode=YK8/0/0 cMaterialCusName=余杭/0/0 cMemo=/0/0 "
       "cPhone=/0/0 cType=纱线客户/0/0 fOpeningArrears=-0.00/2/0 "},
      {"long texts kept as they are", 5000000001LL, u" YK 0000000000009 ",
       u"浙江省杭州市临平区东湖街道某某纺织品贸易有限公司（第二分公司）", u"0571-88000001 转 8001", u"a\"b\\c\n",
       123456789.987, 0, u"  西湖区  ", u"纱线客户",
       "ID=5000000001/1/0 bInvalid=否/0/0 cAddr=  西湖区  /0/0 cMaterialCusCode= YK 0000000000009 /0/0 "
       "cMaterialCusName=浙江省杭州市临平区东湖街道某某纺织品贸易有限公司（第二分公司）/0/0 cMemo=a\"b\\c\n/0/0 "
       "cPhone=0571-88000001 转 8001/0/0 cType=纱线客户/0/0 fOpeningArrears=123456789.99/2/0 "},
  };
  CDBMaterialCusMgnList list;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by a unique_ptr until the row has been checked, because a failing ASSERT returns early
    // and would otherwise leak the customer. release() then passes it to the list.
    auto customer = std::make_unique<CDBMaterialCusMgnData>();
    customer->ID = c.id;
    customer->cMaterialCusCode = c.code;
    customer->cMaterialCusName = c.customer;
    customer->cPhone = c.phone;
    customer->cMemo = c.memo;
    customer->fOpeningArrears = c.arrears;
    customer->bInvalid = c.invalid;
    customer->cAddr = c.addr;
    customer->cType = c.kind;
    // Set on every customer but absent from the expected cells, so a factory code leaking into the
    // row fails the comparison.
    customer->cUCode = u"F1";
    GridRowMap row;
    ASSERT_TRUE(CDBMaterialCusMgnData::ToTableRow(customer.get(), row));
    EXPECT_EQ(RowCells(row), c.cells);
    list.AddTail(customer.release());
  }
  for (const int invalid : {0, 1}) {
    SCOPED_TRACE(invalid);
    GridTableMap rows;
    list.ToTableRows(rows, CString(), invalid);
    // Expected rows are gathered in the order of the cases, so this checks the list's order as
    // well as its filter: three rows for 0, one for 1.
    std::vector<std::string> expected, got;
    for (const Case& c : cases)
      if (c.invalid == invalid) expected.push_back(c.cells);
    for (const auto& [number, row] : rows) got.push_back(RowCells(row));
    EXPECT_EQ(got, expected);
  }
}

TEST(PartnerRecords, AGridRowReadsBackWithoutTheFactoryCode) {
  CDBMaterialCusMgnData customer;
  // Equal to 4294967299, which does not fit 32 bits; cut to an int it would read back as 3.
  customer.ID = 0x100000003LL;
  customer.cMaterialCusCode = u"YK9";
  customer.cMaterialCusName = u"临平";
  customer.fOpeningArrears = 12.345;
  customer.bInvalid = 1;
  customer.cType = u"纱线客户";
  customer.cUCode = u"F1";
  GridRowMap row;
  ASSERT_TRUE(CDBMaterialCusMgnData::ToTableRow(&customer, row));
  EXPECT_EQ(row.at(u"fOpeningArrears").m_strText.ToUtf8(), "12.35");  // shown to the cent
  EXPECT_EQ(row.at(u"fOpeningArrears").m_byValueType, 2);
  EXPECT_EQ(row.at(u"ID").m_byValueType, 1);
  CDBMaterialCusMgnData back;
  // The row has no factory code cell, so reading it must leave the target's own value alone.
  back.cUCode = u"KEPT";
  CDBMaterialCusMgnData::FromTableRow(&back, row);
  EXPECT_EQ(back.ID, 0x100000003LL);
  EXPECT_EQ(back.cMaterialCusName, CString(u"临平"));
  EXPECT_DOUBLE_EQ(back.fOpeningArrears, 12.35);
  EXPECT_EQ(back.bInvalid, 0);  // the cell says "是", not a number
  EXPECT_EQ(back.cType, CString(u"纱线客户"));
  EXPECT_EQ(back.cUCode, CString(u"KEPT"));
  // An empty row resets the fields instead of leaving them: the ID and code read a moment ago are
  // gone.
  CDBMaterialCusMgnData::FromTableRow(&back, GridRowMap());
  EXPECT_EQ(back.ID, 0);
  EXPECT_TRUE(back.cMaterialCusCode.IsEmpty());
}

// Worked through: 100 + 50.5 + 20 - 30 = 140.5. Counting the two 999 amounts as well would give
// 2138.5.
TEST(PartnerRecords, ASupplierLinePayableIsOpeningPlusYarnPlusAccessoriesLessPaid) {
  CDBSupplierStatements line;
  line.fBeginArrears = 100;
  line.fYarnTotalAmount = 50.5;
  line.fFuLiaoTotalAmount = 20;
  line.fYarnAmount = 999;  // not counted
  line.fFuLiaoAmount = 999;
  line.fPay = 30;
  line.ComputePayable();
  EXPECT_DOUBLE_EQ(line.fPayable, 140.5);
  rapidjson::Document doc;
  doc.Parse(line.ToJson().ToUtf8().c_str());
  // The payable is worked out on the client by ComputePayable() and is not part of the JSON, even
  // after it has been computed.
  EXPECT_FALSE(doc.HasMember("fPayable"));
  EXPECT_EQ(doc.MemberCount(), 12u);
}

TEST(PartnerRecords, CustomerStatementRowsAreToTheCent) {
  CDBMaterialCusStatementsList list;
  auto* line = new CDBMaterialCusStatements;
  line->cMaterialCusCode = u"YK1";
  line->fYarnTotalWeight = 12.34567;
  line->fPayable = -3.005;
  list.AddTail(line);
  GridTableMap rows;
  // A stale row that must disappear, as the single row expected below shows.
  rows[4];
  list.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Cell(rows, 0, u"fYarnTotalWeight"), "12.35");
  EXPECT_EQ(Cell(rows, 0, u"cMaterialCusCode"), "YK1");
  EXPECT_EQ(Cell(rows, 0, u"fOpeningArrears"), "0.00");
}

// Unlike the supplier, customer and statement lists, which empty the map first, the accessory list
// adds to it: with row 0 taken, its two records become rows 1 and 2.
TEST(PartnerRecords, AccessoryRowsFollowTheRowsAlreadyThere) {
  CDBFuliaoMgnList masters;
  auto* named = new CDBFuliaoMgnData;
  named->ID = 7;
  named->cSupplier = u"GY002";
  named->cSupplierName = u"华达";
  named->fUnitPrice = 0.5;
  named->cMainPic = u"b.png";
  auto* coded = new CDBFuliaoMgnData;
  coded->cSupplier = u"GY009";
  masters.AddTail(named);
  masters.AddTail(coded);
  GridTableMap rows;
  rows[0];  // a row of another builder
  masters.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Cell(rows, 1, u"cSupplier"), "华达");
  EXPECT_EQ(Cell(rows, 2, u"cSupplier"), "GY009");  // no name: the code
  EXPECT_EQ(Cell(rows, 1, u"fUnitPrice"), "0.50");
  EXPECT_EQ(Cell(rows, 1, u"ID"), "7");
  EXPECT_EQ(rows.at(1).at(u"cMainPic").m_byCellKind, kFuliaoPictureCell);

  CDBFuliaoKucunList stock;
  // Stock quantities are shown without padding, so 12.0 reads "12" and 12.7 stays "12.7", while
  // the stock money beside them always has two decimals.
  const double quantities[] = {12.0, 12.7, -3.25, 0.1};
  for (double q : quantities) {
    auto* s = new CDBFuliaoKucunData;
    s->fstockNum = q;
    s->cSupplier = u"GY002";  // a code without a name shows nothing
    stock.AddTail(s);
  }
  GridTableMap stockRows;
  stock.ToTableRows(stockRows);
  const char* shown[] = {"12", "12.7", "-3.25", "0.1"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Cell(stockRows, i, u"fstockNum"), shown[i]);
  EXPECT_EQ(Cell(stockRows, 0, u"cSupplier"), "");
  EXPECT_EQ(Cell(stockRows, 0, u"fstockMoney"), "0.00");
}

// Each accessory cell holds its own member's text, and only the picture cell is a picture.
TEST(PartnerRecords, EveryAccessoryCellHoldsItsOwnMember) {
  CDBFuliaoMgnList masters;
  auto* a = new CDBFuliaoMgnData;
  // Larger than 32 bits can hold, so the ID cell also proves that the full number is written.
  a->ID = 4294967301LL;
  a->cFuliaoNo = u"FL1";
  a->cName = u"树脂扣";
  a->cBigCategory = u"辅料";
  a->cMidCategory = u"纽扣";
  a->cSmallCategory = u"四眼扣";
  a->cColor = u"黑";
  a->cComposition = u"树脂";
  a->cCompany = u"个";
  a->fUnitPrice = 2.5;
  a->cSupplier = u"GY002";
  a->cSupplierName = u"华达";
  a->cCreateTime = u"2026-09-01 08:00:00";
  a->cLocation = u"F-01";
  a->cMainPic = u"b.png";
  masters.AddTail(a);
  GridTableMap rows;
  masters.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  const struct {
    const char16_t* field;
    const char* text;
  } cases[] = {{u"ID", "4294967301"},     {u"cFuliaoNo", "FL1"},     {u"cName", "树脂扣"},
               {u"cBigCategory", "辅料"}, {u"cMidCategory", "纽扣"}, {u"cSmallCategory", "四眼扣"},
               {u"cColor", "黑"},         {u"cComposition", "树脂"}, {u"cCompany", "个"},
               {u"fUnitPrice", "2.50"},   {u"cSupplier", "华达"},    {u"cCreateTime", "2026-09-01 08:00:00"},
               {u"cLocation", "F-01"},    {u"cMainPic", "b.png"}};
  const GridRowMap& row = rows.at(0);
  // With the loop below finding each of the fourteen listed fields, equal sizes mean the row has
  // no other cell. A new column therefore has to be added to the table above.
  EXPECT_EQ(row.size(), std::size(cases));
  for (const auto& c : cases) {
    ASSERT_TRUE(row.contains(c.field)) << CString(c.field).ToUtf8();
    const GridRowCell& cell = row.at(c.field);
    EXPECT_EQ(cell.m_strText.ToUtf8(), c.text) << CString(c.field).ToUtf8();
    EXPECT_EQ(cell.m_byCellKind, CString(c.field) == u"cMainPic" ? kFuliaoPictureCell : 0) << CString(c.field).ToUtf8();
    EXPECT_EQ(cell.m_nValue1, -1);
    EXPECT_EQ(cell.Options(), nullptr);
  }
}

// Prices and amounts are shown as the decimals they are, rounded half up, not as their binary.
TEST(PartnerRecords, AccessoryMoneyIsShownExactlyToTheCent) {
  // As doubles, 1.005 and 2.675 lie slightly below their decimal form, so plain formatting would
  // give 1.00 and 2.67. 0.125 is an exact tie, which rounding half to even would turn into 0.12.
  const struct {
    double value;
    const char* shown;
  } cases[] = {{1.005, "1.01"}, {2.675, "2.68"}, {0.125, "0.13"}, {6, "6.00"}, {1234567.8, "1234567.80"}, {0, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(FuliaoMoneyText(c.value).ToUtf8(), c.shown) << c.value;
}

TEST(PartnerRecords, AccessoryFromARowTakesTheLoginsFactory) {
  CHttpSessionValues session = GetHttpSessionValues();
  // The session is shared by the whole process, so it is saved here and put back as soon as the
  // row has been read; otherwise later tests would run under DEMO01.
  const CHttpSessionValues saved = session;
  session.strFactoryCode = u"DEMO01";
  SetHttpSessionValues(session);
  CDBFuliaoMgnData accessory;
  // Old values are planted so that the checks below can tell a field that was reset from one that
  // was merely never set.
  accessory.cSupplierName = u"old";
  accessory.bAutoCode = 1;
  GridRowMap row;
  GridRowSetCell(row, u"cFuliaoNo", u"FL9");
  GridRowSetCell(row, u"fUnitPrice", u"1.25");
  // Neither of these two cells may reach the record: the supplier name ends up empty, and the
  // factory code comes from the session.
  GridRowSetCell(row, u"cSupplierName", u"ignored");
  GridRowSetCell(row, u"cucode", u"ignored");
  accessory.FromTableRow(row);
  SetHttpSessionValues(saved);
  EXPECT_EQ(accessory.ID, 0);
  EXPECT_EQ(accessory.cFuliaoNo, CString(u"FL9"));
  EXPECT_DOUBLE_EQ(accessory.fUnitPrice, 1.25);
  EXPECT_TRUE(accessory.cSupplierName.IsEmpty());
  EXPECT_EQ(accessory.bAutoCode, 0);
  EXPECT_EQ(accessory.cUCode, CString(u"DEMO01"));
}

// Copy takes over the ID and the other checked fields but leaves the target's factory code, so a
// copied movement stays with the factory it was made for.
TEST(PartnerRecords, MovementsCopyAllButTheFactoryAndShowTheSupplierName) {
  CDBFuliaoRkOrCkData from, to;
  from.ID = 5;
  from.cFuliaoNo = u"FL1";
  from.cUCode = u"OTHER";
  from.nNumber = 3;
  to.cUCode = u"MINE";
  to.Copy(from);
  EXPECT_EQ(to.ID, 5);
  EXPECT_EQ(to.nNumber, 3);
  EXPECT_EQ(to.cUCode, CString(u"MINE"));

  CDBFuliaoRkOrCkList list;
  auto* m = new CDBFuliaoRkOrCkData;
  m->cSupplier = u"GY002";
  m->nNumber = 12;
  m->fPrice = 6;
  list.AddTail(m);
  GridTableMap rows;
  list.ToTableRows(rows);
  // A movement without a supplier name shows an empty supplier, as stock rows do; only the
  // accessory master rows fall back to the code.
  EXPECT_EQ(Cell(rows, 0, u"cSupplier"), "");
  EXPECT_EQ(Cell(rows, 0, u"cSupplierName"), "");
  EXPECT_EQ(Cell(rows, 0, u"nNumber"), "12");
  EXPECT_EQ(Cell(rows, 0, u"fPrice"), "6.00");

  // With no IDs the body still carries an empty array, not a missing member.
  EXPECT_EQ(FuliaoDeleteBody({}, u"admin", u"DEMO01").ToUtf8(), R"({"cmaker":"admin","cucode":"DEMO01","ids":[]})");
  // 4294967298 is 2 to the power of 32 plus 2, so an ID cut to 32 bits would come out as 2 and
  // look like the second one. The quote in the maker's name must arrive escaped.
  EXPECT_EQ(FuliaoDeleteBody({4294967298LL, 2}, u"a\"b", u"D").ToUtf8(),
            R"({"cmaker":"a\"b","cucode":"D","ids":[4294967298,2]})");
  CDBFuliao_FileInfoData unused;
  EXPECT_EQ(unused.ToJson().ToUtf8(), "{}");
}

}  // namespace
