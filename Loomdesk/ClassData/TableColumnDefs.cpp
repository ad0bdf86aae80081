/*
 * Hands each resolved column to AddTableColumn in the order of the span, numbering them upward
 * from firstIndex without gaps.
 */
#include "TableColumnDefs.h"

void AddTableColumns(tag_GridCtrl_TableAtrri& attr, std::span<const TableColumnSpec> columns, int firstIndex) {
  int index = firstIndex;
  for (const TableColumnSpec& c : columns) {
    AddTableColumn(&attr, index++, c.id, c.caption, c.description, c.fieldTable, c.show, c.edit, c.width, c.filter,
                   c.lock, c.sum, c.font, c.bold, c.search, c.format);
  }
}
