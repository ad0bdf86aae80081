// Compiled by the tests, once per case: only case 0 may compile.
#include "GridRowCell.h"

void Use(GridRowMap& row, const CString& data) {
#if REJECTED_CASE == 0
  GridRowSetCellFormat(row, u"f", u"%s", data);
  GridRowSetCellFormat(u"f", row, u"%.2f", 1.5);
  GridRowSetCellFormat2(u"f", row, 1, 0, u"%d", 7);
#elif REJECTED_CASE == 1
  GridRowSetCellFormat(row, u"f", data);  // data as the format
#elif REJECTED_CASE == 2
  GridRowSetCellFormat(row, u"f", u"%d", 1.5);  // a real for %d
#elif REJECTED_CASE == 3
  GridRowSetCellFormat(u"f", row, u"%.2f");  // a value missing
#elif REJECTED_CASE == 4
  GridRowSetCellFormat2(u"f", row, 1, 0, u"%d", 1, 2);  // a value too many
#endif
}
