// What the stock document commands and the document search decide without a window: the bill's
// lines merged by order and main colour, the search's lines merged by style, colours and size, the
// search kinds, and the list-request body made from a panel's filter bar, sort and footer.
#pragma once

#include <vector>

#include "CString.h"
#include "DBSFMgnRecord.h"
#include "GridPagedQuery.h"
#include "TableKeys.h"

// The bill's lines: one per order number and main colour number (exact), in first appearance
// order, a copy of the group's first line with pieces and weight per size (mapChiMaJianshu,
// mapChiMaWeight) of all its lines.
void MergeBillLines(const CDBSFMgnRecordsList& lines, CDBSFMgnRecordsList& groups);

// The search's lines with 合并同款数据: one per style, main colour and its name, match colour and
// its name and size (exact, case-sensitive), in first appearance order with the first line's other
// values; pieces, amount and weight summed exactly (two and four places).
void MergeSearchLines(const CDBSFMgnRecordsList& lines, CDBSFMgnRecordsList& kept);

// The bill template of the stock document page's kind (0 RK, 1 CK, 2 FH, 3 TH) under the program
// folder.
CString SFMgnBillTemplate(int pageKind);

// One kind of the document search: 0 入库, 1 出库, 3 发货, 4 退货.
struct SFMgnSearchKind {
  int kind;
  int function;
  const char16_t* title;
  const char16_t* code;
  const char16_t* word;
  CTableKey lineTable;
  int fieldScreen;
  CTableKey documentTable;
  // The bill template under the program folder; for 发货 the folder of the chosen template.
  const char16_t* templatePath;
};
// The kind's row; kind 0's for any other value.
const SFMgnSearchKind& SFMgnSearchKindOf(int kind);

// The label of a type code for the search's cells: 入库, 出库, 发货, 退货 (tested in this order as
// parts of the code), else empty.
CString SFMgnSearchTypeLabel(const CString& type);

// The list-request body of a panel's query: on the left panel 未审核/已审核 in the bIsCheck column
// become bIsCheck "0"/"1" (fuzzy), any other text there nothing; in either panel the kind words in
// the cType column become the type codes (fuzzy), any other text there nothing; every other column
// by its search type (1 exact, 0 fuzzy). Then the sort and the footer's sum types. Every value is
// escaped by the body's JSON writer.
CString SFMgnSearchBody(const CGridListQuery& query, bool documents);
