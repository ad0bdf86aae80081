// Input grids: a form shown as a CJumpGrid of three columns, the caption,
// the value and the hidden field key, one row per field, with rows made
// from the factory's field settings. The values are set and read by field
// key (without regard to case). Also small grid and text helpers.
//
//   CreateInputGrid(&m_grid, this, this, rect, -1, 24, 100, 200);
//   CBCGPGridRow* row = m_grid.CreateRow(m_grid.GetColumnCount());
//   InitInputGridRowFromField(row, field, 0);
//   SetRowBackgroundFromGrid(row, field);
//   AddGridRow(&m_grid, row, field, FALSE);
//   CString customer = GetInputGridValue(&m_grid, u"cCustomer");
#pragma once

#include <ctime>
#include <functional>
#include <vector>

#include "CString.h"
#include "Gdi.h"

class CBCGPGridCtrl;
class CBCGPGridCtrlMid;
class CBCGPGridItem;
class CBCGPGridRow;
class CDBGridFieldSet;
class CJumpGrid;
class CWnd;

inline constexpr UINT kInputGridId = 4115;
// The column of an input grid's field keys.
inline constexpr int kInputGridKeyColumn = 2;
// Rows of fields above this level are added hidden.
inline constexpr int kProgramFieldLevel = 0;

// What the input grid needs from the layers above it: the dictionary cell
// of the pickers, and the id of a dictionary category by name from the
// application's category cache (the category created when missing; 0 when
// it cannot be had). The application installs them at start-up.
struct InputGridServices {
  std::function<CBCGPGridItem*(int nCategoryId)> newDictionaryItem;
  std::function<long long(const CString& category)> ensureTreeCategory;
};
// Replaces the services; the previous ones are returned.
InputGridServices SetInputGridServices(InputGridServices services);
// The id of the category from the installed cache (made when missing); 0 without one.
long long EnsureInputGridTreeCategory(const CString& category);

// Creates and sets up the grid (nID -1: 4115); always TRUE.
BOOL CreateInputGrid(CJumpGrid* pGrid, CWnd* pParent, CWnd* pOwner, CRect rect, UINT nID, int nRowHeight,
                     int nCaptionWidth, int nValueWidth);

// Caption (" *" in red when required) and key, both read-only; the value cell's states.
void InitInputGridRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly, BOOL bAllowEdit,
                      BOOL bRequired);
// As InitInputGridRow with pItem (owned by the row from now on) as the value cell.
void InitInputGridTextRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, CBCGPGridItem* pItem,
                          BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired);
void InitInputGridNumberRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly,
                            BOOL bAllowEdit, BOOL bRequired);
void InitInputGridIntegerRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly,
                             BOOL bAllowEdit, BOOL bRequired);
// A real shown with nDecimals decimals.
void InitInputGridDecimalRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nDecimals,
                             BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired);
void InitInputGridComboRow(CBCGPGridRow* pRow, const CString& caption, const CString& key,
                           const std::vector<CString>& options, BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired);
// The data-dictionary cell of the category; nIgnored is not used.
void InitInputGridDictionaryRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nCategoryId,
                                int nIgnored, BOOL bRequired);
// A date "%Y-%m-%d": today plus nDayOffset days.
void InitInputGridDateRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nDayOffset,
                          BOOL bMinDateNow, BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired);
// The row stays in the grid, read and written by key, but is not shown.
void MarkInputGridRowHidden(CBCGPGridRow* pRow);
// The row of the field setting by its FieldType; nothing for a null field.
void InitInputGridRowFromField(CBCGPGridRow* pRow, CDBGridFieldSet* pField, int nOption);

// Adds the row, hidden for a null field or one above nLevel (the program's level unless a page
// gives the user's).
int AddGridRow(CBCGPGridCtrl* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField, BOOL bRedraw,
               int nLevel = kProgramFieldLevel);
void SetRowBackgroundFromGrid(CBCGPGridRow* pRow, CDBGridFieldSet* pField);
// 宋体 of the field's font size (12 above 100) for the whole grid.
void SetGridFont(CBCGPGridCtrl* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField);
void SetGridRowHeight(CBCGPGridCtrlMid* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField);
// The row in the grid's background, the field's font and row height, then added as AddGridRow.
int AddStyledFieldRow(CBCGPGridCtrlMid* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField, BOOL bRedraw,
                      int nLevel = kProgramFieldLevel);

CBCGPGridRow* FindInputGridRow(CBCGPGridCtrl* pGrid, const CString& key);
// Whether the row's caption carries the required mark; FALSE for no row.
BOOL IsInputGridRowRequired(CBCGPGridRow* pRow);
CBCGPGridItem* GetInputGridValueItem(CBCGPGridCtrl* pGrid, const CString& key);
// The value cell's text; empty when no row has the key.
CString GetInputGridValue(CBCGPGridCtrl* pGrid, const CString& key);
void SetInputGridValue(CBCGPGridCtrl* pGrid, const CString& key, const CString& value);
void SetInputGridDouble(CBCGPGridCtrl* pGrid, const CString& key, const double& value);
void SetInputGridInt(CBCGPGridCtrl* pGrid, const CString& key, const int& value);
void SetInputGridOptions(CBCGPGridCtrl* pGrid, const CString& key, const std::vector<CString>& options);

// The cell's text; a date cell's as "%Y-%m-%d" (the date only).
void GetGridItemDateText(CBCGPGridItem* pItem, CString& text);
// A date cell takes the date of the text (today for an empty text); other cells the text.
void SetGridItemDateText(CBCGPGridItem* pItem, CString text);
// The new column's index, or -1.
int InsertGridColumn(CBCGPGridCtrl* pGrid, int nPos, CString caption, int nWidth, int nAlign, int nHeaderAlign);
// Drag selection and the highlighted active cell on, the current cell selected again.
void SetupGridSelection(CBCGPGridCtrl* pGrid);
// The local time of the value by the wcsftime format (at most 128 characters);
// empty for an empty format or when formatting fails.
CString FormatTimeText(std::time_t value, const CString& format);
