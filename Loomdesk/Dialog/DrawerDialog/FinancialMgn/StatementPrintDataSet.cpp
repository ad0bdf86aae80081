/*
 * Turns statements into the XML text that the print templates read. A statement just made takes
 * its header from the settle record and its details from the ticked rows, whose cells are renamed
 * through a table; a reprint adds up several checked statements and gathers their lines into
 * groups. Both build one TinyXML tree under "NewDataSet" and write it out at the end.
 * ReprintStatementKeys settles which checked rows count, and the header sums and the id text both
 * go through it, so they cover the same statements. Money is added as Decimal, so the printed sums
 * match the printed parts.
 */
#include "StatementPrintDataSet.h"

#include <tinyxml.h>

#include <map>
#include <tuple>
#include <utility>

#include "AmountToChineseCapitals.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "DBSalary.h"
#include "ListWalk.h"
#include "XmlHelpers.h"

namespace {

// The detail cells each kind prints, by field name.
const std::map<CString, CString>& DetailElements(StatementKind kind) {
  // Built once, on first use. A field without an entry here is not printed, so a new column needs
  // a line in the table of its kind as well as a place in the template.
  static const std::map<CString, CString> pieceRate = {{u"cWeaveOrder", u"加工单号"}, {u"nReceiptNum", u"收发数量"},
                                                       {u"fUnitGongJia", u"工价"},    {u"fZongGongJia", u"总工价"},
                                                       {u"cKuanhao", u"款号"},        {u"cChiMa", u"尺码"},
                                                       {u"cMainClrName", u"主色号"},  {u"cMainClrInfo", u"主色颜色"},
                                                       {u"cMatchClrName", u"配色号"}, {u"cMatchClrInfo", u"配色颜色"}};
  static const std::map<CString, CString> shipping = {
      {u"cSFMgnCode", u"发货单号"}, {u"cCode", u"加工单号"},      {u"fPriceSingle", u"加工单价"},
      {u"fPrice", u"总价"},         {u"nJianshu", u"件数"},       {u"cKuanhao", u"款号"},
      {u"cChiMa", u"尺码"},         {u"cMainClrName", u"主色号"}, {u"dFinishedDate", u"完结时间"}};
  // PieceRate is the one kind with a table of its own; Material gets the shipping table too.
  return kind == StatementKind::PieceRate ? pieceRate : shipping;
}

CString PrintInt(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// Rounds to the money places before writing, so 12.5 is printed as "12.50" and a binary remainder
// behind the last place never shows.
CString PrintMoney(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToCString(); }

// The printer's UTF-8 buffer ends with this function, so its text is converted to a CString before
// the return.
CString WrittenDocument(TiXmlDocument& document) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return CString::FromUtf8(printer.CStr());
}

TiXmlElement* NewDataSetRoot(TiXmlDocument& document) {
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement("NewDataSet");
  document.LinkEndChild(root);
  return root;
}

// Links the element before it is filled: from then on the parent frees it, and the pointer
// returned is only for adding to it.
TiXmlElement* AddChild(TiXmlElement* parent, const char* name) {
  auto* element = new TiXmlElement(name);
  parent->LinkEndChild(element);
  return element;
}

Decimal MoneyOfCell(const GridRowMap& row, const char16_t* field) {
  // A text that cannot be read as a number counts as zero, so one bad cell leaves its row out of
  // the sum and does not stop the reprint.
  return Decimal::ParseText(StatementCellText(row, field), Decimal::kMoneyPlaces)
      .value_or(Decimal(0, Decimal::kMoneyPlaces));
}

COleDateTime ParsedDay(const CString& text) {
  COleDateTime day;
  // Every failing way ends in the invalid status, so callers test the status alone and need not
  // know whether the text was empty or malformed.
  if (text.IsEmpty() || !day.ParseDateTime(text) || day.GetStatus() != COleDateTime::valid)
    day.SetStatus(COleDateTime::invalid);
  return day;
}

// Order, style and rate identify the group; the colour texts are those of its first line. The
// members are filled by position where a group is made, so their order here must match that list.
struct PieceRateGroup {
  CString order, style;
  Decimal rate{0, Decimal::kMoneyPlaces};
  Decimal amount{0, Decimal::kMoneyPlaces};
  int rework = 0;
  int pieces = 0;
  CString mainInfo, mainName, matchInfo, matchName;
};

// Style, the four colour texts and the price identify the group, while the document is only that
// of its first line. It is filled by position too, so a member moved here must be moved there.
struct ShippingGroup {
  CString style, mainInfo, mainName, matchInfo, matchName, document;
  Decimal price{0, Decimal::kMoneyPlaces};
  int pieces = 0;  // returns count negative
};

}  // namespace

bool IsReturnDocument(const CString& document) { return document.Left(2) == u"TH"; }

CString ShippingAmountText(const CString& document, double amount) {
  const Decimal value = Decimal::FromDouble(amount, Decimal::kMoneyPlaces);
  // The sign is turned on the whole units, which are an integer, so zero stays plain zero. A "TH"
  // document with 12.5 becomes -1250 units and prints "-12.50".
  return (IsReturnDocument(document) ? Decimal(-value.Units(), value.Places()) : value).ToCString();
}

CString StatementKindText(StatementKind kind) {
  if (kind == StatementKind::Shipping) return u"发货结算单";
  if (kind == StatementKind::Material) return u"原料结算单";
  return u"工价结算单";
}

// The view matters for piece-rate statements alone, and there any number besides 0 and 1 leads to
// the send/receive details template.
CString StatementTemplatePath(const CString& programFolder, StatementKind kind, int view) {
  if (kind == StatementKind::Shipping) return programFolder + u"\\Rpts\\结算单\\发货结算单.repx";
  if (kind == StatementKind::Material) return programFolder + u"\\Rpts\\结算单\\原料结算单.repx";
  if (view == 0) return programFolder + u"\\Rpts\\结算单\\按加工单.repx";
  if (view == 1) return programFolder + u"\\Rpts\\结算单\\按颜色尺码.repx";
  return programFolder + u"\\Rpts\\结算单\\按收发明细.repx";
}

CString BuildStatementDataSet(const StatementPrintInput& input) {
  // The settle record is used without a null check and must be set by the caller. The ticked rows
  // and the items may be null; their elements are then left out.
  const CDBSalarySettle& settle = *input.settle;
  TiXmlDocument document;
  TiXmlElement* root = NewDataSetRoot(document);

  auto* head = new TiXmlElement("主单");
  root->LinkEndChild(head);
  const bool pieceRate = input.kind == StatementKind::PieceRate;
  CString customer = settle.cCusName;
  // On a piece-rate statement cCusName holds a user id. The name replaces it only when the lookup
  // finds one, so an unknown id is printed as it stands.
  if (pieceRate && input.userName) {
    const CString name = input.userName(settle.cCusName);
    if (!name.IsEmpty()) customer = name;
  }
  XmlAddTextElement(head, u"结算单号", PrintInt(settle.ID));
  XmlAddTextElement(head, u"结算类型", pieceRate ? u"工价结算单" : u"发货结算单");
  XmlAddTextElement(head, u"返工件数", PrintInt(settle.nFgNum));
  XmlAddTextElement(head, u"总件数", PrintInt(settle.nTotalNum));
  XmlAddTextElement(head, u"总工价", PrintMoney(settle.zgj));
  // The templates print the amount in words under the header's total, as on a reprint.
  XmlAddTextElement(head, u"大写总工价", AmountToChineseCapitals(PrintMoney(settle.zgj)));
  XmlAddTextElement(head, u"结算金额", PrintMoney(settle.JE));
  XmlAddTextElement(head, u"备注", settle.Remark);
  XmlAddTextElement(head, u"结算日期", settle.DateStart + u" 至 " + settle.DateEnd);
  XmlAddTextElement(head, u"客户", customer);
  XmlAddTextElement(head, u"操作时间", input.now);
  XmlAddTextElement(head, u"操作人", settle.Operator);
  XmlAddTextElement(head, u"实付or实收金额", PrintMoney(settle.sfje));

  const auto& elements = DetailElements(input.kind);
  if (input.tickedRows)
    for (const auto& [key, row] : *input.tickedRows) {
      auto* record = new TiXmlElement("收发记录");
      root->LinkEndChild(record);
      for (const auto& [field, cell] : row) {  // the row keeps its cells in ordinal order of the fields
        // Looked up for each cell of the row, so cells that the table does not name are passed
        // over without a trace.
        const auto found = elements.find(CString(field.Name()));
        if (found != elements.end()) XmlAddTextElement(record, found->second, cell.m_strText);
      }
    }
  if (input.items)
    for (const StatementItem& item : *input.items) {
      auto* element = new TiXmlElement("加减项");
      root->LinkEndChild(element);
      XmlAddTextElement(element, u"款项名称", item.name);
      XmlAddTextElement(element, u"款项金额", item.amount.ToCString());
      XmlAddTextElement(element, u"款项日期", item.date);
      XmlAddTextElement(element, u"款项备注", item.remark);
    }

  return WrittenDocument(document);
}

// ---- reprint ----------------------------------------------------------------------------------

std::vector<std::int64_t> ReprintStatementKeys(StatementKind kind, const GridTableMap& checked) {
  std::vector<std::int64_t> keys;
  if (checked.empty()) return keys;
  // Shipping statements are matched by the customer's code, the other kinds by the text in
  // cCusName. With rows 2, 5 and 7 belonging to A, B and A, row 2 is the header row and the keys
  // returned are 2 and 7.
  const char16_t* owner = kind == StatementKind::Shipping ? u"cCusCode" : u"cCusName";
  const CString headerOwner = StatementCellText(checked.begin()->second, owner);
  for (const auto& [key, row] : checked)
    if (StatementCellText(row, owner) == headerOwner) keys.push_back(key);
  return keys;
}

CString ReprintStatementIdText(StatementKind kind, const GridTableMap& checked) {
  CString ids;
  for (std::int64_t key : ReprintStatementKeys(kind, checked)) {
    const CString id = StatementCellText(checked.at(key), u"ID");
    // Skipped before the comma is added, so a bad id leaves no gap: "12", "x" and "15" give
    // "12,15".
    if (!IsDecimalId(id)) continue;
    if (!ids.IsEmpty()) ids += u",";
    ids += id;
  }
  return ids;
}

// Works in four steps: sums over the chosen statements, the header from the lowest row, the lines
// gathered into groups, and the items. The empty text for no checked row is what
// PrintStatementDataSet takes as nothing to print.
CString BuildStatementReprintDataSet(const StatementReprintInput& input) {
  if (!input.checkedRows || input.checkedRows->empty()) return CString();
  const GridTableMap& checked = *input.checkedRows;
  const GridRowMap& header = checked.begin()->second;

  // The sums and the period over the statements printed.
  Decimal amount(0, Decimal::kMoneyPlaces), paid(0, Decimal::kMoneyPlaces), statements(0, Decimal::kMoneyPlaces);
  int rework = 0, pieces = 0;
  // The start begins at today and only moves back, while the end begins invalid so that the first
  // readable DateEnd sets it. With today the 20th and periods from the 5th to the 9th and from the
  // 2nd to the 4th, the result is the 2nd to the 9th.
  COleDateTime start = input.today, end;
  end.SetStatus(COleDateTime::invalid);
  for (std::int64_t key : ReprintStatementKeys(input.kind, checked)) {
    const GridRowMap& row = checked.at(key);
    amount = amount.Plus(MoneyOfCell(row, u"zgj"));
    paid = paid.Plus(MoneyOfCell(row, u"sfje"));
    statements = statements.Plus(MoneyOfCell(row, u"JE"));
    rework += DBLeadingInt(StatementCellText(row, u"nFgNum"));
    pieces += DBLeadingInt(StatementCellText(row, u"nTotalNum"));
    const COleDateTime first = ParsedDay(StatementCellText(row, u"DateStart"));
    if (first.GetStatus() == COleDateTime::valid && (start.GetStatus() != COleDateTime::valid || first < start))
      start = first;
    const COleDateTime last = ParsedDay(StatementCellText(row, u"DateEnd"));
    if (last.GetStatus() == COleDateTime::valid && (end.GetStatus() != COleDateTime::valid || last > end)) end = last;
  }
  // An invalid day becomes an empty text, so a period without any readable end still prints its
  // start and the separator.
  auto dayText = [](const COleDateTime& day) {
    return day.GetStatus() == COleDateTime::valid ? day.Format(u"%Y-%m-%d") : CString();
  };

  TiXmlDocument document;
  TiXmlElement* root = NewDataSetRoot(document);
  TiXmlElement* head = AddChild(root, "主单");
  XmlAddTextElement(head, u"结算类型", StatementKindText(input.kind));
  XmlAddTextElement(head, u"当天日期", input.now);
  const CString customerCell = StatementCellText(header, u"cCusName");
  // The header row's cells decide which elements are written: a cell missing there leaves out its
  // element, even when a sum for it was made above. The piece counts and the summed money come
  // from the totals, the remaining texts from this one row.
  for (const auto& [field, cell] : header) {  // the row keeps its cells in ordinal order of the fields
    const CString name(field.Name());
    if (name == u"DateStart") {
      XmlAddTextElement(head, u"结算日期", dayText(start) + u" 至 " + dayText(end));
    } else if (name == u"ID") {
      XmlAddTextElement(head, u"结算单号", cell.m_strText);
    } else if (name == u"JE") {
      XmlAddTextElement(head, u"结算金额", cell.m_strText);
    } else if (name == u"Operator") {
      XmlAddTextElement(head, u"操作人", cell.m_strText);
    } else if (name == u"Remark") {
      XmlAddTextElement(head, u"备注", cell.m_strText);
    } else if (name == u"cCusName") {
      CString customer = cell.m_strText;
      // For shipping the cell already names the customer; for the other kinds it is a user id that
      // is exchanged for the name when one is found.
      if (input.kind != StatementKind::Shipping && input.userName) {
        const CString user = input.userName(cell.m_strText);
        if (!user.IsEmpty()) customer = user;
      }
      XmlAddTextElement(head, u"客户", customer);
    } else if (name == u"cGroupType") {
      XmlAddTextElement(head, u"统计类型", cell.m_strText);
    } else if (name == u"cGxName") {
      XmlAddTextElement(head, u"工序", cell.m_strText);
    } else if (name == u"dDate") {
      XmlAddTextElement(head, u"操作日期", cell.m_strText);
    } else if (name == u"nFgNum") {
      XmlAddTextElement(head, u"返工件数", PrintInt(rework));
    } else if (name == u"nTotalNum") {
      XmlAddTextElement(head, u"新总件数", PrintInt(pieces));
    } else if (name == u"sfje") {
      XmlAddTextElement(head, u"实付实收金额", paid.ToCString());
    } else if (name == u"zgj") {
      XmlAddTextElement(head, u"总工价", amount.ToCString());
      // Made from the same rounded text as the figure before it, so words and figure cannot
      // differ.
      XmlAddTextElement(head, u"大写总工价", AmountToChineseCapitals(amount.ToCString()));
    }
  }

  Decimal unitPrices(0, Decimal::kMoneyPlaces);
  if (input.kind == StatementKind::PieceRate && input.pieceRateLines) {
    Decimal total(0, Decimal::kMoneyPlaces);
    // A group is one order's style at one rate: the templates print its order and its amount.
    std::vector<PieceRateGroup> groups;  // in the order first met
    // Maps a group's key to its position in the list; a position stays right when the vector
    // grows, which a pointer would not. The rate enters as whole units, so 1.199 and 1.201 both
    // become 120 and share one group.
    std::map<std::tuple<CString, CString, long long>, size_t> index;
    ForEachOf<CDBQuerySettleData2>(*input.pieceRateLines, [&](int, const CDBQuerySettleData2& line) {
      // Each line is rounded before it is added to the total and to its group, so the printed
      // group amounts add up exactly to the printed total.
      const Decimal amount = Decimal::FromDouble(line.fTotalGongJia, Decimal::kMoneyPlaces);
      total = total.Plus(amount);
      const Decimal rate = Decimal::FromDouble(line.fUnitGongJia, Decimal::kMoneyPlaces);
      // The current size of the list is the position that the push_back below will fill. For a key
      // already known, try_emplace keeps the old position and made is false.
      const auto [found, made] = index.try_emplace({line.cWeaveOrder, line.cKuanhao, rate.Units()}, groups.size());
      if (made)
        groups.push_back({line.cWeaveOrder, line.cKuanhao, rate, Decimal(0, Decimal::kMoneyPlaces), 0, 0,
                          line.cMainClrInfo, line.cMainClrName, line.cMatchClrInfo, line.cMatchClrName});
      // Taken only after the push_back, which may move the groups and would leave an earlier
      // reference dangling.
      PieceRateGroup& group = groups[found->second];
      group.amount = group.amount.Plus(amount);
      group.rework += line.nNum;
      group.pieces += line.nReceiptNum;
    });
    // Every record carries the same total.
    const CString totalText = total.ToCString();
    const CString totalCapitals = AmountToChineseCapitals(totalText);
    for (const PieceRateGroup& group : groups) {
      TiXmlElement* record = AddChild(root, "收发记录");
      XmlAddTextElement(record, u"合计总工价", totalText);
      XmlAddTextElement(record, u"大写总工价", totalCapitals);
      XmlAddTextElement(record, u"加工单号", group.order);
      XmlAddTextElement(record, u"款号", group.style);
      XmlAddTextElement(record, u"返工数量", PrintInt(group.rework));
      XmlAddTextElement(record, u"收发件数", PrintInt(group.pieces));
      XmlAddTextElement(record, u"工价", group.rate.ToCString());
      XmlAddTextElement(record, u"总工价", group.amount.ToCString());
      XmlAddTextElement(record, u"发单方", customerCell);
      XmlAddTextElement(record, u"主色颜色", group.mainInfo);
      XmlAddTextElement(record, u"主色色号", group.mainName);
      XmlAddTextElement(record, u"配色颜色", group.matchInfo);
      XmlAddTextElement(record, u"配色色号", group.matchName);
    }
  } else if (input.kind == StatementKind::Shipping && input.shippingLines) {
    std::vector<ShippingGroup> groups;  // in the order first met
    // The document is not part of the key, so lines of several documents with the same style,
    // colours and price merge into one record.
    std::map<std::tuple<CString, CString, CString, CString, CString, long long>, size_t> index;
    ForEachOf<CDBQuerySettleFHData>(*input.shippingLines, [&](int, const CDBQuerySettleFHData& line) {
      const Decimal price = Decimal::FromDouble(line.fPriceSingle, Decimal::kMoneyPlaces);
      const auto [found, made] = index.try_emplace(
          {line.cKuanhao, line.cMainClrInfo, line.cMainClrName, line.cMatchClrInfo, line.cMatchClrName, price.Units()},
          groups.size());
      if (made)
        groups.push_back({line.cKuanhao, line.cMainClrInfo, line.cMainClrName, line.cMatchClrInfo, line.cMatchClrName,
                          line.cSFMgnCode, price, 0});
      // A return is subtracted from its group: 10 pieces sent and 3 on a "TH" document at the same
      // price leave 7.
      groups[found->second].pieces += IsReturnDocument(line.cSFMgnCode) ? -line.nJianshu : line.nJianshu;
    });
    // Every record carries the same totals and balance.
    const CString statementsText = statements.ToCString();
    const CString statementsCapitals = AmountToChineseCapitals(statementsText);
    const CString balanceText = input.balance.ToCString();
    int number = 0;
    for (const ShippingGroup& group : groups) {
      TiXmlElement* record = AddChild(root, "收发记录");
      XmlAddTextElement(record, u"款号", group.style);
      XmlAddTextElement(record, u"加工单价", group.price.ToCString());
      XmlAddTextElement(record, u"件数", PrintInt(group.pieces));
      // Worked out from the net pieces and not added up from the lines: 7 pieces at 2.50 give
      // 17.50. A group with more returns than deliveries gets a negative amount.
      XmlAddTextElement(record, u"总价",
                        Decimal(group.pieces, 0).Times(group.price, Decimal::kMoneyPlaces).ToCString());
      XmlAddTextElement(record, u"合计总价", statementsText);
      XmlAddTextElement(record, u"大写总价", statementsCapitals);
      XmlAddTextElement(record, u"发货单号", group.document);
      XmlAddTextElement(record, u"主色号", group.mainName);
      XmlAddTextElement(record, u"序号", PrintInt(number++));
      XmlAddTextElement(record, u"欠款", balanceText);
      XmlAddTextElement(record, u"主色颜色", group.mainInfo);
      XmlAddTextElement(record, u"配色颜色", group.matchInfo);
      XmlAddTextElement(record, u"配色色号", group.matchName);
      unitPrices = unitPrices.Plus(group.price);
    }
  }
  // Written last because the sum is complete only after the groups; the header is already in the
  // tree, so the element goes to its end. Each shipping group's price counts once whatever its
  // pieces, and for the other kinds the sum stays zero.
  XmlAddTextElement(head, u"加工单总单价", unitPrices.ToCString());

  // The names must match the grid's field ids exactly, including the small and capital letters;
  // cells under other names are not printed.
  static const std::map<CString, CString> itemElements = {
      {u"ddate", u"款项日期"}, {u"itemJe", u"款项金额"}, {u"itemName", u"款项名称"}, {u"remark", u"款项备注"}};
  if (input.itemRows)
    for (const auto& [key, row] : *input.itemRows) {
      TiXmlElement* item = AddChild(root, "加减项");
      for (const auto& [field, cell] : row) {
        const auto found = itemElements.find(CString(field.Name()));
        if (found != itemElements.end()) XmlAddTextElement(item, found->second, cell.m_strText);
      }
    }
  return WrittenDocument(document);
}
