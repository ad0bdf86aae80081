#include "DBListHelpers.h"

void DBRowIdCell(GridRowMap& row, const GridFieldId& field, long long id) {
  GridRowSetCellFormat2(field, row, 1, 0, u"%lld", id);
}

void DBRowTextCell(GridRowMap& row, const GridFieldId& field, const CString& text) {
  GridRowSetCellFormat(row, field, u"%s", text);
}

void DBRowIntCell(GridRowMap& row, const GridFieldId& field, long long value) {
  GridRowSetCellFormat(row, field, u"%lld", value);
}

void DBRowMoneyCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCellFormat(row, field, u"%.2f", value);
}

void DBRowWeightCell(GridRowMap& row, const GridFieldId& field, double value) {
  GridRowSetCellFormat(row, field, u"%.4f", value);
}

void DBRowFlagCell(GridRowMap& row, const GridFieldId& field, bool value) {
  DBRowTextCell(row, field, value ? CString(u"是") : CString(u"否"));
}
