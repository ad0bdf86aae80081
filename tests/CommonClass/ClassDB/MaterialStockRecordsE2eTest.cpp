// Yarn customers and the warehouse stock table against loomserve: the picker rows by kind and
// void flag, and the stock of one warehouse merged by style and colours with a cell per size.
#include "DBListBody.h"
#include "DBMaterialCusMgn.h"
#include "DBSFMgnInventory.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// Checks the yarn customer picker and the merged warehouse stock against a seeded loomserve,
// comparing the grid rows cell by cell. Stock cells are read through this function, which turns a
// missing row or cell into a marker text, so a failure tells which one was absent and a test can
// also expect the absence. The stock test ends by moving the requests to a port without a service,
// so whatever needs loomserve has to come before that point.
std::string Text(const GridTableMap& rows, std::int64_t row, const char16_t* field) {
  const auto r = rows.find(row);
  if (r == rows.end()) return "(no row)";
  const auto cell = r->second.find(field);
  return cell == r->second.end() ? "(no cell)" : cell->second.m_strText.ToUtf8();
}

class MaterialStockRecordsE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    // Static because gtest builds a new fixture object for each test, while the seed is wanted
    // once. It is set only after a successful reply, so a failed seed is tried again by the next
    // test.
    static bool seeded = false;
    if (!seeded) {
      std::unique_ptr<CStandardResult> made(HttpPostGetResult(u"/basic/test/picker/seed", CString(), CString(), TRUE));
      ASSERT_TRUE(made && made->IsSuccess());
      seeded = true;
    }
  }
};

TEST_F(MaterialStockRecordsE2e, YarnCustomerRowsKeepTheKindAndVoidFlagAsked) {
  CDBMaterialCusMgnList customers;
  ASSERT_TRUE(customers.RequestList());
  ASSERT_EQ(customers.GetCount(), 3);
  const struct {
    const char16_t* kind;
    int invalid;
    std::vector<std::string> codes;
  } cases[] = {
      {u"", 0, {"YK001", "YK002"}}, {u"原料客户", 0, {"YK001"}}, {u"纱线客户", 0, {"YK002"}},
      {u"", 1, {"YK003"}},          {u"原料客户 ", 0, {}},  // the kind is compared as it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.kind).ToUtf8() + "/" + std::to_string(c.invalid));
    GridTableMap rows;
    // If this row survived, at() below would throw for its missing code cell.
    rows[7];  // emptied first
    customers.ToTableRows(rows, c.kind, c.invalid);
    std::vector<std::string> codes;
    std::int64_t expected = 0;
    for (const auto& [number, row] : rows) {
      EXPECT_EQ(number, expected++) << "numbered from 0 without gaps";
      codes.push_back(row.at(u"cMaterialCusCode").m_strText.ToUtf8());
    }
    EXPECT_EQ(codes, c.codes);
  }

  GridRowMap row;
  ASSERT_TRUE(CDBMaterialCusMgnData::ToTableRow(customers.GetAtIndex(0), row));
  EXPECT_EQ(row.at(u"ID").m_byValueType, 1);
  EXPECT_EQ(row.at(u"fOpeningArrears").m_strText.ToUtf8(), "300.00");
  EXPECT_EQ(row.at(u"fOpeningArrears").m_byValueType, 2);
  EXPECT_EQ(row.at(u"bInvalid").m_strText.ToUtf8(), "否");
  // count() and not at(), because the row must not hold this field at all.
  EXPECT_EQ(row.count(u"cUCode"), 0u);
  GridRowMap voided;
  ASSERT_TRUE(CDBMaterialCusMgnData::ToTableRow(customers.GetAtIndex(2), voided));
  EXPECT_EQ(voided.at(u"bInvalid").m_strText.ToUtf8(), "是");
  EXPECT_FALSE(CDBMaterialCusMgnData::ToTableRow(nullptr, row));
}

TEST_F(MaterialStockRecordsE2e, WarehouseStockGivesOneRowPerStyleAndColoursWithACellPerSize) {
  // These counts are of stock records before merging: 款&A has one of S and two of M, KS-2024-001
  // one of M, so 3 + 1 = 4. Size M alone gives 2 + 1 = 3, while the merged grid below has two
  // rows.
  EXPECT_EQ(CDBSFMgnInventoryList::RequestCount(u"", u"样品仓", 0, 1, CDBListRequestBody()), 4);
  EXPECT_EQ(CDBSFMgnInventoryList::RequestCount(u"款&", u"样品仓", 0, 1, CDBListRequestBody()), 3);
  EXPECT_EQ(CDBSFMgnInventoryList::RequestCount(u"", u"样品仓", 0, 1, CDBListRequestBody().AddExact(u"cChiMa", u"M")),
            3);

  CDBSFMgnInventoryList stock;
  GridTableMap rows;
  stock.RequestWarehouseStockRows(rows, u"样品仓");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows, 0, u"cKuanhao"), "款&A");
  EXPECT_EQ(Text(rows, 0, u"cMainClrInfo"), "藏青");
  EXPECT_EQ(Text(rows, 0, u"cMatchClrName"), "C02");
  EXPECT_EQ(Text(rows, 0, u"SnJianshu"), "12");
  EXPECT_EQ(Text(rows, 0, u"MnJianshu"), "10") << "another dye lot of a size adds its pieces";
  EXPECT_EQ(Text(rows, 1, u"cKuanhao"), "KS-2024-001");
  EXPECT_EQ(Text(rows, 1, u"MnJianshu"), "4");
  EXPECT_EQ(Text(rows, 1, u"LnJianshu"), "(no cell)") << "no stock, no size";
  // Only the stored style has an id.
  EXPECT_FALSE(stock.cStyleIDs.IsEmpty());
  // A second id would bring a comma, so its absence proves there is exactly one.
  EXPECT_EQ(stock.cStyleIDs.Find(u','), -1);

  // A warehouse without stock adds no row to those there.
  CDBSFMgnInventoryList empty;
  GridTableMap kept;
  GridRowSetCell(u"cKuanhao", u"旧", kept[0]);
  empty.RequestWarehouseStockRows(kept, u"无此仓");
  EXPECT_EQ(kept.size(), 1u);

  // With the service gone: nothing, and no crash.
  UsePort(1);
  // A fresh list and map, so nothing from the earlier replies can pass for an answer.
  CDBSFMgnInventoryList gone;
  GridTableMap none;
  gone.RequestWarehouseStockRows(none, u"样品仓");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(CDBSFMgnInventoryList::RequestCount(u"", u"样品仓", 0, 1, CDBListRequestBody()), 0);
}

}  // namespace
