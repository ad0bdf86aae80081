// Internal: what the grid keeps besides its protected members — the rows,
// the layout of rows and columns, the selection, the open editor, the scroll
// bars and the mouse state. Not for use outside platform/bcg.
#pragma once

#include <QMetaObject>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BCGPGridCtrl.h"
#include "BCGPGridDraw_p.h"
#include "BCGPGridFilterPopup.h"

namespace loom::bcg {

// Where a column is drawn.
enum class ColumnRegion { Hidden, Natural, Left, Strip, Right };

struct ColumnPlace {
  ColumnRegion region = ColumnRegion::Hidden;
  int left = 0;  // client x; for Strip columns the x within the scrolled strip
  int width = 0;
  int display = -1;  // position among the shown columns
};

// The floating caption shown while a column is dragged: a topmost tool
// window without activation.
class HeaderDragWnd : public CWnd {
 public:
  HeaderDragWnd(CBCGPGridCtrl* grid, int column) : m_grid(grid), m_column(column) {}
  BOOL Create(const CRect& screenRect);
  void SetNoDrop(bool noDrop);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

 private:
  CBCGPGridCtrl* m_grid;  // not owned
  int m_column;
  bool m_noDrop = false;
};

// The grid's settings, parts and places: what the grid's sources read as its
// members, kept here so that the grid's header does not change with them.
struct GridMembers {
  CRuntimeClass* m_pDefaultItemRTC = nullptr;  // not owned
  CBCGPGridColumnsInfo m_Columns;
  CBCGPGridColors m_ColorData;

  BOOL m_bHeader = TRUE;
  DWORD m_dwHeaderFlags = BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_HIDE_ITEMS;
  BOOL m_bRowHeader = FALSE;
  DWORD m_dwRowHeaderFlags = 0;
  int m_nRowHeaderWidth = 30;  // unzoomed
  BOOL m_bLineNumbers = FALSE;
  int m_nGridFooterHeight = 0;
  BOOL m_bAlternateRows = FALSE;
  BOOL m_bVisualManagerTheme = FALSE;
  BOOL m_bGridItemBorders = TRUE;
  BOOL m_bHighlightActiveItem = TRUE;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bWholeRowSel = FALSE;
  BOOL m_bEditFirstClick = FALSE;
  BOOL m_bClearInplaceEditOnEnter = TRUE;
  BOOL m_bDragSelection = TRUE;
  BOOL m_bInvertSelOnCtrl = FALSE;
  BOOL m_bDragHeaderItems = TRUE;
  BOOL m_bColumnAutoSize = FALSE;
  int m_nScrollBarsStyle = 0;
  double m_dblScale = 1.0;
  double m_dblScaleMin = 0.1;
  double m_dblScaleMax = 4.0;
  DWORD m_dwBeginEditReason = 0;
  DWORD m_dwEndEditReason = 0;
  BOOL m_bNoRedraw = FALSE;
  // Mouse states: a column is being resized, cells are being selected by dragging.
  BOOL m_bTracking = FALSE;
  BOOL m_bSelecting = FALSE;

  CFont m_font;        // the font set with WM_SETFONT (or the default)
  CFont m_fontScaled;  // that font at the zoom
  CFont m_fontBold;

  BOOL m_bMarkSortedColumn = TRUE;
  BOOL m_bFilterBar = FALSE;
  DWORD m_dwFilterBarFlags = BCGP_GRID_FILTERBAR_IGNORECASE;
  CString m_strFilterBarPrompt;
  int m_nFilterBarHeight = 0;  // set from the row height; OnGetFilterBarRect reads it
  int m_nFocusedFilter = -1;
  BOOL m_bFilterBarClearing = FALSE;
  std::vector<BCGP_FILTER_COLUMN_INFO> m_arrFilterBar;  // the texts typed, by column
  PFNGRIDFILTERCALLBACK m_pfnFilterCallback = nullptr;
  LPARAM m_lFilterParam = 0;
  std::unique_ptr<CBCGPGridFilterParams> m_pFilterParams;
  BOOL m_bCheckBoxes = FALSE;
  BOOL m_bTreeButtons = TRUE;
  BOOL m_bRowDragAndDrop = FALSE;
  BOOL m_bVirtualMode = FALSE;
  BCGPGRID_CALLBACK m_pfnVirtualCallback = nullptr;
  LPARAM m_lVirtualParam = 0;
  int m_nVirtualItemsMade = 0;
  CBCGPGridCtrl::DeferredItemMaker m_deferredItemMaker;
  CBCGPGridCtrl::DeferredValueReader m_deferredValueReader;
  int m_nMakingItems = 0;  // deferred items being made: no redraws meanwhile
  CBCGPGridSerializeManager m_serializeManager;

  CRect m_rectFilterBar;
  CRect m_rectList;
  CRect m_rectHeader;
  CRect m_rectRowHeader;
  CRect m_rectSelectAllArea;
  CRect m_rectFooter;
  int m_nVertScrollOffset = 0;  // pixels
  int m_nHorzScrollOffset = 0;  // pixels of the scrolled columns
};

struct GridState : GridMembers {
  std::vector<CBCGPGridRow*> rows;   // owned, by row index
  std::vector<CBCGPGridRow*> shown;  // not owned, the shown rows in order
  int subRows = 0;                   // rows that are sub-rows of another

  std::vector<ColumnPlace> places;  // by column index
  std::vector<int> shownColumns;    // shown column indexes in display order
  int leftFrozenWidth = 0;
  int rightFrozenWidth = 0;
  int stripContentWidth = 0;
  int stripLeft = 0;
  int stripRight = 0;
  bool canScrollH = false;
  bool positionsDirty = true;
  bool layoutPending = true;
  bool inLayout = false;  // rows or columns changed since the last layout
  CRect paintArea;        // what the paint in progress covers (client), empty outside a paint

  std::vector<CBCGPGridRange> selection;
  CBCGPGridItemID current;
  CBCGPGridItemID anchor;

  CBCGPGridItem* edited = nullptr;  // the item whose editor is open; not owned
  CWnd* editor = nullptr;           // owned while open (made by the item)
  bool editorIsCombo = false;
  CComboBox* filling = nullptr;  // the list being filled while an editor is made
  bool editorIsDate = false;
  bool closingEditor = false;
  QMetaObject::Connection focusWatch;

  // Header mouse state.
  int pressedColumn = -1;
  CPoint pressPoint;
  bool headerDragging = false;
  int dragColumn = -1;
  int dropBefore = -1;  // display position the dragged column goes before, -1 for none
  bool dropRefused = false;
  std::unique_ptr<HeaderDragWnd> dragWnd;
  CWnd* programDragWnd = nullptr;  // a program's floating header; it deletes itself when destroyed
  int resizeColumn = -1;
  int resizeStartX = 0;
  int resizeStartWidth = 0;

  LabelCache labels;

  // Rows must be sorted again before they are shown.
  bool orderDirty = false;
  unsigned filterPass = 1;  // counts the filtering passes (filter-bar marks are valid for one)
  // Filter-bar edits by column (owned), and the columns that have none.
  std::map<int, std::unique_ptr<CBCGPGridFilterEdit>> filterEdits;
  std::set<int> noFilterBarColumns;
  bool settingFilterText = false;
  CBCGPGridFilterPopupMenu* filterPopup = nullptr;

  // Merged blocks (owned); the cells point at them.
  std::vector<std::unique_ptr<CBCGPGridMergedCells>> merged;

  // Dragging rows.
  int rowPressed = -1;  // row index pressed where a drag may start
  CPoint rowPressPoint;
  bool itemCursor = false;  // a cell set the program's cursor (OnSetCursor); put back when it no longer does
  bool rowDragging = false;
  int dragSourceRow = -1;
  int dropRow = -1;
  bool dropAfter = false;
  bool insertMarker = false;
  bool dragFrame = false;
  BOOL savedDragSelection = TRUE;
  BOOL savedHighlight = TRUE;  // the open value filter pop-up; it deletes itself

  // Cut-text tooltip.
  QString tipText;
  CRect tipCell;
  bool tipVisible = false;

  GridState();
  ~GridState();
};

// The grid's note to itself: close the editor once the focus has left it.
extern const UINT kGridEndEditLater;

// The editor windows of closed editors go once the event loop is back.
void DisposeEditorLater(CWnd* editor);

}  // namespace loom::bcg
