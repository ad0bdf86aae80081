#include "DBListHelpers.h"

#include <charconv>
#include <cmath>

#include "TextConvert.h"

CString DBFixedText(double value, int places) {
  if (!std::isfinite(value)) {
    CString text;
    text.Format(u"%.*f", places, value);
    return text;
  }
  char digits[400];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places).ptr;
  CString text;
  text.str().assign(digits, end);
  return text;
}

void DBRowIdCell(GridRowMap& row, const GridFieldId& field, long long id) {
  GridRowSetCell(row, field, IntText(id), 1, 0);
}

void DBRowTextCell(GridRowMap& row, const GridFieldId& field, const CString& text) { GridRowSetCell(row, field, text); }

void DBRowIntCell(GridRowMap& row, const GridFieldId& field, long long value) {
  GridRowSetCell(row, field, IntText(value));
}

void DBRowMoneyCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCell(row, field, DBMoneyText(value));
}

void DBRowWeightCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCellFormat(row, field, u"%.4f", value);
}

void DBRowFlagCell(GridRowMap& row, const GridFieldId& field, bool value) {
  DBRowTextCell(row, field, value ? CString(u"是") : CString(u"否"));
}
