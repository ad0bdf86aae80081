/*
 * Keeps the add and deduct items of a statement as a plain list and converts them to grid rows and
 * to the JSON that is posted. The grid rows hold only texts, so deleting finds the items again by
 * comparing those texts. A change in how a cell is written must therefore be made in the
 * comparison as well.
 */
#include "StatementItem.h"

#include "DBRequests.h"
#include "DBSalary.h"

StatementItem MakeStatementItem(const CString& name, const CString& date, const CString& amountText,
                                const CString& remark) {
  StatementItem item;
  item.name = name;
  item.date = date;
  // The sign is kept, so "-12.5" becomes a deduction of 12.50.
  item.amount = Decimal::FromDouble(DBLeadingReal(amountText), Decimal::kMoneyPlaces);
  item.remark = remark;
  return item;
}

GridTableMap StatementItemRows(const std::vector<StatementItem>& items) {
  GridTableMap rows;
  std::int64_t key = 0;
  for (const StatementItem& item : items) {
    GridRowMap& row = rows[key++];
    GridRowSetCell(row, u"ITEMNAME", item.name);
    GridRowSetCell(row, u"JE", item.amount.ToCString());
    GridRowSetCell(row, u"DATE", item.date);
    GridRowSetCell(row, u"REMARK", item.remark);
  }
  return rows;
}

CString StatementCellText(const GridRowMap& row, const CString& field) {
  const auto found = row.find(field);
  return found == row.end() ? CString() : found->second.m_strText;
}

// Each row takes away one item at most: of two identical items with one row ticked, one remains.
int RemoveStatementItems(std::vector<StatementItem>& items, const GridTableMap& rows) {
  int removed = 0;
  for (const auto& [key, row] : rows) {
    const CString name = StatementCellText(row, u"ITEMNAME");
    const CString amount = StatementCellText(row, u"JE");
    const CString date = StatementCellText(row, u"DATE");
    const CString remark = StatementCellText(row, u"REMARK");
    for (auto it = items.begin(); it != items.end(); ++it) {
      // The amount is compared as text, made by the same ToCString that filled the JE cell.
      if (it->name == name && it->date == date && it->remark == remark && it->amount.ToCString() == amount) {
        items.erase(it);
        ++removed;
        // Leaving the loop is required, because erase has made the iterator invalid.
        break;
      }
    }
  }
  return removed;
}

Decimal StatementItemsSum(const std::vector<StatementItem>& items) {
  Decimal sum(0, Decimal::kMoneyPlaces);
  for (const StatementItem& item : items) sum = sum.Plus(item.amount);
  return sum;
}

// The body is put together by hand around the records' own JSON. No items give an empty array, and
// each amount becomes a double only here.
CString StatementSaveBody(const CDBSalarySettle& settle, const std::vector<StatementItem>& items) {
  CString list;
  for (const StatementItem& item : items) {
    CDBSalaryItem record;
    record.ddate = item.date;
    record.itemJe = item.amount.ToDouble();
    record.itemName = item.name;
    record.remark = item.remark;
    if (!list.IsEmpty()) list += u",";
    list += record.ToJson(CObjectReflectJson::MemberOrder::Registration);
  }
  return u"{\"settle\":" + settle.ToJson(CObjectReflectJson::MemberOrder::Registration) + u",  \"itemList\":[" + list +
         u"]}";
}
