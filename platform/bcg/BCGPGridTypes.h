// Small types of the grid: cell ids and ranges, the record that goes with the
// grid's notifications, its colour record, its flag words and its registered
// messages. Qt-free.
#pragma once

#include "CString.h"
#include "Types.h"
#include "Variant.h"
#include "WinTypes.h"

class CBCGPGridItem;
class CBCGPGridRow;

// Header and cell alignment (the header control's format flags).
inline constexpr int HDF_LEFT = 0;
inline constexpr int HDF_RIGHT = 1;
inline constexpr int HDF_CENTER = 2;

// A cell by row index (position among all rows, hidden ones included) and
// column index. -1 in either means "none".
struct CBCGPGridItemID {
  int m_nRow = -1;
  int m_nColumn = -1;
  CBCGPGridItemID() = default;
  CBCGPGridItemID(int nRow, int nColumn = -1) : m_nRow(nRow), m_nColumn(nColumn) {}
  BOOL IsNull() const { return m_nRow < 0 && m_nColumn < 0; }
  BOOL IsRow() const { return m_nRow >= 0 && m_nColumn < 0; }
  BOOL IsColumn() const { return m_nRow < 0 && m_nColumn >= 0; }
  void SetNull() { m_nRow = m_nColumn = -1; }
  bool operator==(const CBCGPGridItemID& o) const { return m_nRow == o.m_nRow && m_nColumn == o.m_nColumn; }
  bool operator!=(const CBCGPGridItemID& o) const { return !(*this == o); }
};

// A block of cells by row and column index, inclusive; columns are indexes,
// so a range spans the columns shown between the two in display order.
struct CBCGPGridRange {
  int m_nLeft = -1;
  int m_nTop = -1;
  int m_nRight = -1;
  int m_nBottom = -1;
  CBCGPGridRange() = default;
  CBCGPGridRange(int nLeft, int nTop, int nRight, int nBottom)
      : m_nLeft(nLeft), m_nTop(nTop), m_nRight(nRight), m_nBottom(nBottom) {}
  CBCGPGridRange(const CBCGPGridItemID& a, const CBCGPGridItemID& b) { Set(a, b); }
  void Set(const CBCGPGridItemID& a, const CBCGPGridItemID& b) {
    m_nTop = a.m_nRow < b.m_nRow ? a.m_nRow : b.m_nRow;
    m_nBottom = a.m_nRow < b.m_nRow ? b.m_nRow : a.m_nRow;
    m_nLeft = a.m_nColumn < b.m_nColumn ? a.m_nColumn : b.m_nColumn;
    m_nRight = a.m_nColumn < b.m_nColumn ? b.m_nColumn : a.m_nColumn;
  }
  BOOL IsEmpty() const { return m_nTop < 0 && m_nLeft < 0; }
  bool operator==(const CBCGPGridRange& o) const {
    return m_nLeft == o.m_nLeft && m_nTop == o.m_nTop && m_nRight == o.m_nRight && m_nBottom == o.m_nBottom;
  }
};

// lParam of the item notifications (changed, begin and end of in-place
// editing); lives during the SendMessage call.
struct BCGPGRID_ITEM_INFO {
  CBCGPGridItem* pItem = nullptr;
  int nRow = -1;           // row index
  int nCol = -1;           // column index
  DWORD dwResultCode = 0;  // begin or end reason of an in-place edit
};

// Selection flags of SetCurSel.
inline constexpr DWORD SM_NONE = 0x0000;
inline constexpr DWORD SM_FIRST_CLICK = 0x0001;  // a press of the mouse (drag selection starts here)
inline constexpr DWORD SM_NOTIFY = 0x0002;       // the change is reported (BCGM_GRID_SEL_CHANGED)
inline constexpr DWORD SM_SET_ACTIVE_ITEM =
    0x0008;                                      // the cell becomes the current cell (and the anchor unless extending)
inline constexpr DWORD SM_COLUMN = 0x0020;       // whole columns
inline constexpr DWORD SM_ROW = 0x0040;          // whole rows
inline constexpr DWORD SM_SINGLE_ITEM = 0x0080;  // the cell (or its row in whole-row mode) replaces the selection
inline constexpr DWORD SM_CONTINUE_SEL_GROUP = 0x0100;  // extend the last block from the anchor (Shift)
inline constexpr DWORD SM_ADD_SEL_GROUP = 0x0200;       // add a block (Ctrl)
inline constexpr DWORD SM_INVERT_SEL = 0x0400;          // with SM_ADD_SEL_GROUP: a selected cell is deselected instead

// Flag words of GoToNextItem: direction and axis, and wrapping at the end of a row.
inline constexpr DWORD NI_BACKWARD = 0x0001;
inline constexpr DWORD NI_FORWARD = 0x0002;
inline constexpr DWORD NI_WRAP_ROWS = 0x0008;  // past the last (first) column go on in the next (previous) row
inline constexpr DWORD NI_LEFT = 0x0010;       // to the previous column
inline constexpr DWORD NI_RIGHT = 0x0020;      // to the next column
inline constexpr DWORD NI_UP = 0x0100;         // to the row above
inline constexpr DWORD NI_DOWN = 0x0200;       // to the row below

// Why an in-place editor opened (BCGM_GRID_ITEM_BEGININPLACEEDIT, OnInplaceEditSetSel).
inline constexpr DWORD BeginEdit_MouseClick = 0x0001;
inline constexpr DWORD BeginEdit_DblClick = 0x0002;
inline constexpr DWORD BeginEdit_F2 = 0x0004;
inline constexpr DWORD BeginEdit_Return = 0x0008;
inline constexpr DWORD BeginEdit_Char = 0x0010;       // a typed character; it goes into the editor
inline constexpr DWORD BeginEdit_Right = 0x0080;      // Alt+Right
inline constexpr DWORD BeginEdit_Down = 0x0200;       // Alt+Down
inline constexpr DWORD BeginEdit_Program = 0x0400;    // EditItem called by the program
inline constexpr DWORD BeginEdit_Keyboard = 0x40000;  // a key opened the drop-down (with Down or Right)
inline constexpr DWORD BeginEdit_Clear = 0x80000;     // Delete or Backspace: the editor starts empty

// Why an in-place editor closed (BCGM_GRID_ITEM_ENDINPLACEEDIT).
inline constexpr DWORD EndEdit_Return = 0x0001;
inline constexpr DWORD EndEdit_Cancel = 0x0002;  // the edit is not kept
inline constexpr DWORD EndEdit_KillFocus = 0x0004;
inline constexpr DWORD EndEdit_Navigation = 0x0008;  // Tab, an arrow key
inline constexpr DWORD EndEdit_Mouse = 0x0010;       // a click elsewhere in the grid
inline constexpr DWORD EndEdit_Layout = 0x40000;     // the grid changed under the editor (layout, freezing, program)

// How an opened editor selects its text (OnInplaceEditSetSel).
inline constexpr DWORD SelMode_CaretEnd = 0x1;
inline constexpr DWORD SelMode_CaretStart = 0x2;
inline constexpr DWORD SelMode_SelectAll = 0x4;

// Header flags of EnableHeader.
inline constexpr DWORD BCGP_GRID_HEADER_MOVE_ITEMS = 0x1;  // columns can be dragged to another place
inline constexpr DWORD BCGP_GRID_HEADER_HIDE_ITEMS = 0x2;  // columns can be hidden (dragged off) and resized
inline constexpr DWORD BCGP_GRID_HEADER_SORT = 0x4;
inline constexpr DWORD BCGP_GRID_HEADER_SELECT = 0x8;  // a click selects the column

// A block of merged cells: drawn and edited as one through its main (top-left) cell.
class CBCGPGridMergedCells {
 public:
  CBCGPGridMergedCells(const CBCGPGridRange& range, CBCGPGridItem* pMain) : m_range(range), m_pMain(pMain) {}
  const CBCGPGridRange& GetRange() const { return m_range; }
  CBCGPGridItem* GetMainItem() const { return m_pMain; }
  // The rows above went away or came in.
  void MoveRows(int nDelta) {
    m_range.m_nTop += nDelta;
    m_range.m_nBottom += nDelta;
  }

 private:
  CBCGPGridRange m_range;
  CBCGPGridItem* m_pMain;  // not owned
};

// What a virtual grid asks its callback for one cell: the value and data word to show.
struct BCGPGRID_DISPINFO {
  struct {
    int nRow = -1;  // row index
    int nCol = -1;
    _variant_t varValue;
    DWORD_PTR dwData = 0;
  } item;
};
// Fills the cell's value (and data word); FALSE leaves it empty.
typedef BOOL (*BCGPGRID_CALLBACK)(BCGPGRID_DISPINFO* pdi, LPARAM lp);

// What a drag of rows carries: the row indexes it took.
class CBCGPGridSerializeManager {
 public:
  void SetRows(int nFirst, int nLast) {
    m_nFirst = nFirst;
    m_nLast = nLast;
  }
  int GetFirstRow() const { return m_nFirst; }
  int GetLastRow() const { return m_nLast; }
  BOOL IsEmpty() const { return m_nFirst < 0 ? TRUE : FALSE; }
  void ClearAll() { m_nFirst = m_nLast = -1; }

 private:
  int m_nFirst = -1;
  int m_nLast = -1;
};

// Where a header click landed (OnHeaderClick).
inline constexpr int BCGP_GRID_HEADER_AREA_CAPTION = 1;
inline constexpr int BCGP_GRID_HEADER_AREA_MENU_BUTTON = 2;
inline constexpr int BCGP_GRID_HEADER_AREA_CHECKBOX = 3;

// Where a click landed in a row.
enum class GridClickArea { None, Value, RowHeader, Button, CheckBox };

// The grid's colours; -1 (kDefaultColor) in a field keeps the theme's colour.
inline constexpr COLORREF kDefaultColor = static_cast<COLORREF>(-1);
struct CBCGPGridColors {
  struct ColorData {
    COLORREF m_clrBackground = kDefaultColor;
    COLORREF m_clrText = kDefaultColor;
    COLORREF m_clrBorder = kDefaultColor;
  };
  COLORREF m_clrBackground = kDefaultColor;  // cells
  COLORREF m_clrText = kDefaultColor;
  COLORREF m_clrHorzLine = kDefaultColor;
  COLORREF m_clrVertLine = kDefaultColor;
  ColorData m_EvenColors;                          // rows 0, 2, 4 … with alternate rows on
  ColorData m_OddColors;                           // rows 1, 3, 5 …
  ColorData m_SelColors;                           // selected cells
  ColorData m_GroupColors;                         // group rows
  ColorData m_LeftOffsetColors;                    // the row header
  ColorData m_HeaderColors;                        // column header and footer
  ColorData m_HeaderSelColors;                     // a selected column's header, a selected row's header
  COLORREF m_clrRowHeaderText = kDefaultColor;     // line numbers
  COLORREF m_clrSelRowHeaderText = kDefaultColor;  // line numbers of selected rows
};

// The grid's messages to its owner, registered by name at start-up.
// wParam is the grid's control id.
extern const UINT BCGM_GRID_ITEM_CHANGED;           // lParam BCGPGRID_ITEM_INFO*
extern const UINT BCGM_GRID_SEL_CHANGED;            // lParam 0
extern const UINT BCGM_GRID_ITEM_BEGININPLACEEDIT;  // lParam BCGPGRID_ITEM_INFO* (reason)
extern const UINT BCGM_GRID_ITEM_ENDINPLACEEDIT;    // lParam BCGPGRID_ITEM_INFO* (reason)
extern const UINT BCGM_GRID_ITEM_DBLCLICK;          // lParam the item
extern const UINT BCGM_GRID_ROW_CHECKBOX_CLICK;     // lParam the row
extern const UINT BCGM_GRID_HEADERCHECKBOX_CLICK;   // lParam the column
extern const UINT BCGM_GRID_COLUMN_CLICK;           // lParam the column
