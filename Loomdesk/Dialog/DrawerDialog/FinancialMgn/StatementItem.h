// The add/deduct items of a statement, their grid rows, and the save body that the piece-rate and
// shipping statement pages post.
#pragma once

#include <vector>

#include "CString.h"
#include "Decimal.h"
#include "GridRowCell.h"

class CDBSalarySettle;

// One item added to (or, negative, deducted from) a statement.
struct StatementItem {
  CString name;
  CString date;  // "2024-3-5"
  Decimal amount{0, Decimal::kMoneyPlaces};
  CString remark;
};

// The item of a dialog's texts: the amount text read as a decimal (leading number only, text
// without one gives 0.00).
StatementItem MakeStatementItem(const CString& name, const CString& date, const CString& amountText,
                                const CString& remark);

// One row per item keyed 0, 1, 2 ...: ITEMNAME, JE ("%.2f"), DATE, REMARK.
GridTableMap StatementItemRows(const std::vector<StatementItem>& items);

// For each row in key order the first item with the row's name, date, remark and amount text is
// removed; a row that matches none removes nothing. The number removed.
int RemoveStatementItems(std::vector<StatementItem>& items, const GridTableMap& rows);

Decimal StatementItemsSum(const std::vector<StatementItem>& items);

// {"settle":<settle>,  "itemList":[<item>,<item>]}: the records in their registration order.
CString StatementSaveBody(const CDBSalarySettle& settle, const std::vector<StatementItem>& items);

// The text of a row's cell; empty when the row has none.
CString StatementCellText(const GridRowMap& row, const CString& field);
