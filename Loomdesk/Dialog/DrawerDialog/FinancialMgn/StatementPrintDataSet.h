// The print data sets of statements: "NewDataSet" with its header "主单", detail records
// "收发记录" and items "加减项". One made on the piece-rate or the shipping statement page is
// printed from the page's rows; saved statements are reprinted from the statement records page.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CString.h"
#include "DateTime.h"
#include "Decimal.h"
#include "GridRowCell.h"
#include "StatementItem.h"

class CDBSalarySettle;
class CDBQuerySettleData2List;
class CDBQuerySettleFHDataList;

enum class StatementKind { PieceRate, Shipping, Material };

// A shipping line of a return: its document is a "TH" one (upper case; "th…" and "T" are not).
bool IsReturnDocument(const CString& document);
// A line's amount as the pages show it: "%.2f", negative for a return (never "-0.00").
CString ShippingAmountText(const CString& document, double amount);

// The kind's text, the statements' cType: "工价结算单", "发货结算单", "原料结算单".
CString StatementKindText(StatementKind kind);

// The template of a statement under the program folder, by kind and (piece-rate) view.
CString StatementTemplatePath(const CString& programFolder, StatementKind kind, int view);

struct StatementPrintInput {
  StatementKind kind = StatementKind::PieceRate;
  const CDBSalarySettle* settle = nullptr;
  const GridTableMap* tickedRows = nullptr;
  const std::vector<StatementItem>* items = nullptr;
  // Piece-rate: the user name of a user id, empty when there is no such user.
  std::function<CString(const CString& userId)> userName;
  // "操作时间", "%Y-%m-%d %H:%M:%S".
  CString now;
};

// The document as text (four blanks of indentation, "\n" line breaks).
CString BuildStatementDataSet(const StatementPrintInput& input);

// ---- reprint of saved statements ---------------------------------------------------------------

// The checked statements a reprint prints, in row order: those of the header row's (the lowest
// row's) worker, or for shipping statements of its customer (cCusCode). Their sums make the
// header, their ids feed the details.
std::vector<std::int64_t> ReprintStatementKeys(StatementKind kind, const GridTableMap& checked);
// Their "ID" cells joined by ","; ids that are not whole numbers are left out.
CString ReprintStatementIdText(StatementKind kind, const GridTableMap& checked);

struct StatementReprintInput {
  StatementKind kind = StatementKind::PieceRate;
  const GridTableMap* checkedRows = nullptr;                // the statement list's checked rows
  const CDBQuerySettleData2List* pieceRateLines = nullptr;  // piece-rate: the statements' lines
  const CDBQuerySettleFHDataList* shippingLines = nullptr;  // shipping: the statements' lines
  const GridTableMap* itemRows = nullptr;                   // the items grid, every row
  Decimal balance{0, Decimal::kMoneyPlaces};                // shipping: the customer's statements minus income
  // Piece-rate and material: the user name of a user id, empty when there is no such user.
  std::function<CString(const CString& userId)> userName;
  CString now;         // "当天日期", "%Y-%m-%d %H:%M:%S"
  COleDateTime today;  // the period starts no later than today
};

// The reprint's document as text; empty without a checked row.
CString BuildStatementReprintDataSet(const StatementReprintInput& input);
