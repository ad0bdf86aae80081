// The print data set of a statement just made on the piece-rate or the shipping statement page:
// "NewDataSet" with its header "主单", one "收发记录" per ticked detail row and one "加减项" per item.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "StatementItem.h"

class CDBSalarySettle;

enum class StatementKind { PieceRate, Shipping };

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
