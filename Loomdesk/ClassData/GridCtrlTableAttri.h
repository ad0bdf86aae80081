// The table attribute of a grid: its flags, sizes, page size, sort fields and
// ordered columns. A plain value type, copied whole.
#pragma once

#include <map>

#include "CString.h"
#include "Types.h"

// One column of a grid table.
struct tag_GridCtrl_FieldData {
  CString strColID;        // column id, the key of the column in its table
  CString strColShowName;  // header caption
  CString strColFormat;    // display format; empty for none
  SHORT iColWidth = 75;
  SHORT iColIndex = -1;  // position from 1; -1 while not placed
  BYTE iColFont = 18;
  BYTE IsFontWeight = 0;
  BYTE isEnableFilter = 1;
  BYTE isShow = 1;
  BYTE batchEdit = 0;
  BYTE isEdit = 1;
  BYTE isPower = 1;            // 0: hidden whatever isShow says
  BYTE iLock = 0;              // 0 not locked, 1 locked left, 2 locked right
  BYTE enColSumType = 0;       // 0 none, 1 sum, 2 count, 3 average
  BYTE enSerchType = 0;        // 0 contains, 1 equal
  CString strColDestribution;  // description of the column's field; not stored in files
  CString strTableID;          // service table of the column's field; not stored in files

  tag_GridCtrl_FieldData() = default;
  // Every field; the integers keep their low 8 or 16 bits.
  tag_GridCtrl_FieldData(const CString& colID, int colIndex, const CString& showName, int show, int edit, int width,
                         int enableFilter, int lock, int sumType, int font, int fontWeight, int searchType,
                         const CString& format, const CString& destribution, const CString& tableID, int batch,
                         int power);

  bool operator==(const tag_GridCtrl_FieldData&) const = default;
};

// Columns keyed by id, compared case-sensitively in code-unit order.
using TableColumnMap = std::map<CString, tag_GridCtrl_FieldData>;
// Column order: index (from 1) to column id.
using TableColumnIndexMap = std::map<int, CString>;

// One grid table. Invariant kept by builders, reader and merge: every id of
// mapColIndex is a key of mapColumns, each column's iColIndex is its key in
// mapColIndex, the indexes run from 1 without gaps, and no id repeats.
struct tag_GridCtrl_TableAtrri {
  TableColumnMap mapColumns;
  TableColumnIndexMap mapColIndex;
  BYTE DataRowHeight = 65;
  BYTE iDataRowFont = 18;
  BYTE TitleHeight = 35;
  BYTE TitleFont = 18;
  BYTE FilterHeight = 35;
  BYTE FooterHeight = 35;
  BYTE FooterFont = 18;
  BYTE isShowTitleFilter = 0;
  BYTE isShowSortBar = 0;
  BYTE isAllowSort = 0;
  BYTE isWholeRowSelect = 0;
  BYTE isShowSumBar = 0;
  BYTE isMultiRowSelect = 0;
  BYTE isEnableHideCol = 1;
  BYTE IsMultiRowSelectNoLoseFocus = 0;
  BYTE isEnableDragCol = 1;
  BYTE isEnableEdit = 1;
  BYTE isPrintLandscape = 0;
  CString UpdateDateTime;
  BYTE isNoUpdateServerStyle = 0;
  int iPageRows = 50;
  CString mainSortField;
  BYTE isMainSortDesc = 0;
  CString secondSortField;
  BYTE isSecondSortDesc = 0;
  int iPageRowsIndex = 1;  // position of iPageRows in the editor's page-size list
  // In memory only (never written): without sorting the header keeps column hiding and resizing.
  BYTE isKeepHeaderOption = 1;

  // Empties both column maps.
  void ClearColumns() {
    mapColumns.clear();
    mapColIndex.clear();
  }

  bool operator==(const tag_GridCtrl_TableAtrri&) const = default;
};

// Adds one column. An empty description takes the caption. The first entry for
// an index and the first record for an id stay; batchEdit is 0, isPower 1.
void AddTableColumn(tag_GridCtrl_TableAtrri* attr, int iColIndex, const CString& strColID,
                    const CString& strColShowName, const CString& strColDestribution, const CString& strTableID,
                    int isShow, int isEdit, int iColWidth, int isEnableFilter, int iLock, int enColSumType,
                    int iColFont, int IsFontWeight, int enSerchType, const CString& strColFormat);

// True when the two maps keep the invariant above.
bool IsTableColumnOrderSound(const tag_GridCtrl_TableAtrri& attr);

// Restores the invariant: order entries naming a missing or an already placed
// id are dropped, columns without a place follow in column-map order, and the
// indexes are renumbered from 1 in the remaining order. Returns true when
// anything changed.
bool RepairTableColumnOrder(tag_GridCtrl_TableAtrri& attr);

// The text of a zero-terminated UTF-8 string, ending at its first zero; empty for null. Every
// text of the table attribute file and of the field settings file is read through it.
CString CStringFromUtf8(const char* utf8);
