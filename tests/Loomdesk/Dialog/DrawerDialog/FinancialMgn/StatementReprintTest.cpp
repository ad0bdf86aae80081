// Saved statements reprinted without windows: amounts in Chinese capitals, the statements that
// feed a reprint, the reprint data set of each kind against its golden file, and the shipped
// templates against the data sets they print.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AmountToChineseCapitals.h"
#include "DBQuerySettle.h"
#include "DBSalary.h"
#include "Golden.h"
#include "StatementPrintDataSet.h"

namespace {

std::string Text8(const CString& text) { return text.ToUtf8(); }

TEST(AmountToChineseCapitals, TheWrittenFormOfEachAmount) {
  struct Case {
    const char16_t* amount;
    const char* capitals;
  } cases[] = {
      {u"0", "零圆整"},
      {u"0.00", "零圆整"},
      {u"0.5", "伍角整"},
      {u"0.05", "伍分"},
      {u"0.55", "伍角伍分"},
      {u"1", "壹圆整"},
      {u"1.01", "壹圆零壹分"},
      {u"10", "壹拾圆整"},
      {u"10.5", "壹拾圆伍角整"},
      {u"100.05", "壹佰圆零伍分"},
      {u"101.1", "壹佰零壹圆壹角整"},
      {u"1001", "壹仟零壹圆整"},
      {u"1010.10", "壹仟零壹拾圆壹角整"},
      {u"1234.5", "壹仟贰佰叁拾肆圆伍角整"},
      {u"10000.01", "壹万圆零壹分"},
      {u"100100", "壹拾万零壹佰圆整"},
      {u"110000", "壹拾壹万圆整"},
      {u"1000000", "壹佰万圆整"},
      {u"100000000", "壹亿圆整"},
      {u"100010000", "壹亿零壹万圆整"},
      {u"20000000000", "贰佰亿圆整"},
      {u"123456789012.34", "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰圆叁角肆分"},
      {u"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分"},
      {u"-5.5", "负伍圆伍角整"},
      {u"-0.5", "负伍角整"},
      {u"-0.001", "零圆整"},  // rounds to nothing: no "负"
      {u"abc", "零圆整"},
      {u"12a", "壹拾贰圆整"},
      {u" 8.8 ", "捌圆捌角整"},
      {u"+5", "伍圆整"},
      {u"1.005", "壹圆整"},               // the nearest double lies below 1.005
      {u"10000000000000", "壹万亿圆整"},  // 14 integer digits: the leading one has no place name
  };
  for (const Case& c : cases) EXPECT_EQ(Text8(AmountToChineseCapitals(c.amount)), c.capitals) << Text8(c.amount);
}

// ---- reprint ----------------------------------------------------------------------------------

GridRowMap StatementRow(int id, const char16_t* type, const char16_t* code, const char16_t* name, const char16_t* start,
                        const char16_t* end, int pieces, double amount, double je) {
  CDBSalarySettle settle;
  settle.ID = id;
  settle.cType = type;
  settle.cCusCode = code;
  settle.cCusName = name;
  settle.DateStart = start;
  settle.DateEnd = end;
  settle.nTotalNum = pieces;
  settle.nFgNum = 1;
  settle.zgj = amount;
  settle.JE = je;
  settle.sfje = 1.10;
  settle.dDate = u"2026-03-31 17:00:00";
  settle.Operator = u"管理员";
  settle.Remark = u"三月";
  settle.cGroupType = u"1";
  settle.cGxName = u"横机";
  GridRowMap row;
  CDBSalarySettle::ToTableRow(settle, row);
  return row;
}

GridTableMap ItemRows() {
  CDBSalaryItem item;
  item.itemName = u"扣款";
  item.itemJe = -5;
  item.ddate = u"2026-3-20";
  item.remark = u"迟到";
  GridTableMap rows;
  CDBSalaryItem::ToTableRow(item, rows[0]);
  return rows;
}

void AddPieceRateLine(CDBQuerySettleData2List& lines, const char16_t* style, const char16_t* colour, int pieces,
                      double rate, int rework, const char16_t* order = nullptr) {
  CDBQuerySettleData2 line;
  line.cKuanhao = style;
  line.cWeaveOrder = order ? CString(order) : CString(u"O-") + style;
  line.cMainClrInfo = colour;
  line.cMainClrName = CString(u"C-") + colour;
  line.nReceiptNum = pieces;
  line.nNum = rework;
  line.fUnitGongJia = rate;
  line.fTotalGongJia = Decimal(pieces, 0).Times(Decimal::FromDouble(rate, 2), 2).ToDouble();
  lines.AddCopy(line);
}

void AddShippingLine(CDBQuerySettleFHDataList& lines, const char16_t* document, const char16_t* style, int pieces,
                     double price) {
  CDBQuerySettleFHData line;
  line.cSFMgnCode = document;
  line.cCode = CString(u"O-") + style;
  line.cKuanhao = style;
  line.cMainClrInfo = u"红";
  line.cMainClrName = u"C-红";
  line.nJianshu = pieces;
  line.fPriceSingle = price;
  line.fPrice = pieces * price;
  lines.AddCopy(line);
}

StatementReprintInput BaseInput(StatementKind kind, const GridTableMap& checked, const GridTableMap& items) {
  StatementReprintInput input;
  input.kind = kind;
  input.checkedRows = &checked;
  input.itemRows = &items;
  input.now = u"2026-04-01 09:00:00";
  input.today = COleDateTime(2026, 4, 1, 9, 0, 0);
  input.userName = [](const CString& id) { return id == u"W1" ? CString(u"计件员工") : CString(); };
  return input;
}

TEST(StatementReprint, TheHeaderRowsWorkerOrCustomerPicksTheStatements) {
  GridTableMap checked;
  checked[1] = StatementRow(11, u"工价结算单", u"W1", u"计件员工", u"2026-3-1", u"2026-3-15", 8, 9.20, 4.20);
  checked[2] = StatementRow(12, u"工价结算单", u"W2", u"二号员工", u"2026-3-1", u"2026-3-31", 4, 49.40, 49.40);
  checked[4] = StatementRow(13, u"工价结算单", u"W1", u"计件员工", u"2026-3-16", u"2026-3-31", 8, 9.30, 9.30);
  checked[5] = StatementRow(-1, u"工价结算单", u"W1", u"计件员工", u"", u"", 0, 0, 0);  // not a number: no id
  EXPECT_EQ(ReprintStatementKeys(StatementKind::PieceRate, checked), (std::vector<std::int64_t>{1, 4, 5}));
  EXPECT_EQ(Text8(ReprintStatementIdText(StatementKind::PieceRate, checked)), "11,13");
  // Shipping statements go by the customer's code, not the name.
  checked[2] = StatementRow(14, u"发货结算单", u"C1", u"另一个名字", u"2026-3-1", u"2026-3-31", 4, 1, 1);
  checked[1] = StatementRow(15, u"发货结算单", u"C1", u"一号客户", u"2026-3-1", u"2026-3-31", 4, 1, 1);
  checked[4] = StatementRow(16, u"发货结算单", u"C2", u"一号客户", u"2026-3-1", u"2026-3-31", 4, 1, 1);
  checked.erase(5);
  EXPECT_EQ(Text8(ReprintStatementIdText(StatementKind::Shipping, checked)), "15,14");
  EXPECT_TRUE(BuildStatementReprintDataSet(BaseInput(StatementKind::Shipping, GridTableMap(), checked)).IsEmpty());
}

TEST(StatementReprint, PieceRateStatementsOfOneWorkerInEachMode) {
  GridTableMap checked;
  checked[0] = StatementRow(11, u"工价结算单", u"W1", u"W1", u"2026-3-1", u"2026-3-15", 8, 9.20, 4.20);
  checked[1] = StatementRow(12, u"工价结算单", u"W2", u"W2", u"2026-2-1", u"2026-4-30", 4, 49.40, 49.40);
  checked[2] = StatementRow(13, u"工价结算单", u"W1", u"W1", u"2026-3-16", u"2026-3-31", 8, 9.30, 9.30);
  const GridTableMap items = ItemRows();
  // The lines list/5 answers in each mode: by order, by colours and size, by record. A style at
  // two rates is two groups, and so is a style of two orders: each prints its order and amount.
  struct Case {
    int mode;
    const char* golden;
  } cases[] = {{0, "statement/reprint-piece-rate-by-order.golden.xml"},
               {1, "statement/reprint-piece-rate-by-colour-size.golden.xml"},
               {2, "statement/reprint-piece-rate-by-record.golden.xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    CDBQuerySettleData2List lines;
    if (c.mode == 0) {
      AddPieceRateLine(lines, u"K-A1", u"", 8, 1.15, 2);
      AddPieceRateLine(lines, u"K-B2", u"", 6, 1.15, 0);
      AddPieceRateLine(lines, u"K-A1", u"", 2, 1.20, 0);
      AddPieceRateLine(lines, u"K-A1", u"", 4, 1.15, 1, u"O-K-A1-2");
    } else {
      AddPieceRateLine(lines, u"K-A1", u"红", 3, 1.15, 1);
      AddPieceRateLine(lines, u"K-A1", u"蓝", 5, 1.15, c.mode == 1 ? 1 : 0);
      AddPieceRateLine(lines, u"K-B2", u"黑", 6, 1.15, 0);
      AddPieceRateLine(lines, u"K-A1", u"红", 2, 1.20, 0);
    }
    StatementReprintInput input = BaseInput(StatementKind::PieceRate, checked, items);
    input.pieceRateLines = &lines;
    loom::testing::ExpectMatchesGolden(c.golden, Text8(BuildStatementReprintDataSet(input)));
  }
}

TEST(StatementReprint, ShippingStatementsGroupNetPiecesAtEachPrice) {
  GridTableMap checked;
  checked[3] = StatementRow(21, u"发货结算单", u"C1", u"一号客户", u"2026-3-1", u"2026-3-10", 7, 8.00, 8.00);
  checked[5] = StatementRow(22, u"发货结算单", u"C1", u"一号客户", u"2026-3-11", u"2026-3-12", 10, 8.00, 10.00);
  const GridTableMap items = ItemRows();
  CDBQuerySettleFHDataList lines;
  AddShippingLine(lines, u"FH001", u"K-A1", 3, 1.50);
  AddShippingLine(lines, u"FH001", u"K-A1", 2, 1.50);
  AddShippingLine(lines, u"FH002", u"K-A1", 1, 2.00);
  AddShippingLine(lines, u"FH003", u"K-B2", 10, 0.80);
  AddShippingLine(lines, u"TH001", u"K-B2", 1, 0.80);
  StatementReprintInput input = BaseInput(StatementKind::Shipping, checked, items);
  input.shippingLines = &lines;
  input.balance = Decimal(1300, 2);  // 18.00 of statements less 5.00 of income
  // K-A1 at 1.50: 3 + 2 = 5 pieces, 7.50; the 2.00 line is a group of its own; K-B2: 10 less 1
  // returned = 9 pieces, 7.20.
  loom::testing::ExpectMatchesGolden("statement/reprint-shipping.golden.xml",
                                     Text8(BuildStatementReprintDataSet(input)));
}

TEST(StatementReprint, AMaterialStatementPrintsItsHeaderAndItemsAndAnUnparsedEndStaysEmpty) {
  GridTableMap checked;
  checked[0] = StatementRow(31, u"原料结算单", u"Y1", u"Y1", u"2026-3-1", u"三月底", 0, 1234.5, 1234.5);
  const GridTableMap items = ItemRows();
  loom::testing::ExpectMatchesGolden(
      "statement/reprint-material.golden.xml",
      Text8(BuildStatementReprintDataSet(BaseInput(StatementKind::Material, checked, items))));
}

// The fields a data set supplies, as "table.element" for each child of the root's elements, and
// its tables as "table.".
std::set<std::string> SuppliedFields(const std::string& xml) {
  TiXmlDocument document;
  document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  std::set<std::string> fields;
  if (const TiXmlElement* root = document.RootElement())
    for (const TiXmlElement* table = root->FirstChildElement(); table; table = table->NextSiblingElement()) {
      fields.insert(std::string(table->Value()) + ".");  // the table itself
      for (const TiXmlElement* field = table->FirstChildElement(); field; field = field->NextSiblingElement())
        fields.insert(std::string(table->Value()) + "." + field->Value());
    }
  return fields;
}

// Each place of a shipped statement template that prints a field ("[a][b]" side by side bind the
// two data sets' names of one value) against the golden data sets of the page print and of the
// reprint: the places a data set leaves empty are the ones listed, no more. Places of a table the
// data set has no element of (no items) are not looked at.
TEST(StatementTemplates, EachPlaceOfATemplateIsFilledByItsDataSets) {
  const struct {
    const char* repx;
    const char* golden;
    std::set<std::string> blank;  // the places left empty, by their first binding
  } cases[] = {
      {"按加工单.repx", "statement/piece-rate-by-order.golden.xml", {}},
      {"按加工单.repx", "statement/reprint-piece-rate-by-order.golden.xml", {}},
      {"按颜色尺码.repx", "statement/piece-rate-by-colour-size.golden.xml", {}},
      // The reprint sums a style's sizes.
      {"按颜色尺码.repx", "statement/reprint-piece-rate-by-colour-size.golden.xml", {"收发记录.尺码"}},
      {"按收发明细.repx", "statement/piece-rate-by-record.golden.xml", {}},
      {"按收发明细.repx", "statement/reprint-piece-rate-by-record.golden.xml", {"收发记录.尺码"}},
      {"发货结算单.repx", "statement/shipping.golden.xml", {"收发记录.主色颜色"}},
      // The reprint sums a style's colours over orders, sizes and days.
      {"发货结算单.repx",
       "statement/reprint-shipping.golden.xml",
       {"收发记录.加工单号", "收发记录.尺码", "收发记录.完结时间"}},
      {"原料结算单.repx", "statement/reprint-material.golden.xml", {}},
  };
  const std::filesystem::path folder =
      loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" / "Rpts" / "结算单";
  const std::regex place(R"((\[[^\]\[]+\])+)"), binding(R"(\[([^\]\[]+)\])");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.repx) + " " + c.golden);
    std::ifstream in(folder / c.repx, std::ios::binary);
    const std::string repx{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(repx.empty());
    const std::set<std::string> supplied = SuppliedFields(loom::testing::ReadTestData(c.golden));
    ASSERT_FALSE(supplied.empty());
    std::set<std::string> blank;
    for (auto it = std::sregex_iterator(repx.begin(), repx.end(), place); it != std::sregex_iterator(); ++it) {
      const std::string text = it->str();
      std::string first;
      bool filled = false;
      for (auto b = std::sregex_iterator(text.begin(), text.end(), binding); b != std::sregex_iterator(); ++b) {
        if (first.empty()) first = (*b)[1].str();
        filled = filled || supplied.count((*b)[1].str()) > 0;
      }
      const std::string table = first.substr(0, first.find('.') + 1);
      if (!filled && supplied.count(table)) blank.insert(first);
    }
    EXPECT_EQ(blank, c.blank);
  }
}

TEST(StatementReprint, TemplatesOfTheKinds) {
  EXPECT_EQ(Text8(StatementTemplatePath(u"D:\\数据", StatementKind::Material, 0)),
            "D:\\数据\\Rpts\\结算单\\原料结算单.repx");
  EXPECT_EQ(Text8(StatementKindText(StatementKind::Material)), "原料结算单");
  EXPECT_EQ(Text8(StatementKindText(StatementKind::Shipping)), "发货结算单");
  EXPECT_EQ(Text8(StatementKindText(StatementKind::PieceRate)), "工价结算单");
}

}  // namespace
