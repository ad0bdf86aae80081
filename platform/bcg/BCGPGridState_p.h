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
  int left = 0;     // client x; for Strip columns the x within the scrolled strip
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

struct GridState {
  std::vector<CBCGPGridRow*> rows;   // owned, by row index
  std::vector<CBCGPGridRow*> shown;  // not owned, the shown rows in order

  std::vector<ColumnPlace> places;   // by column index
  std::vector<int> shownColumns;     // shown column indexes in display order
  int leftFrozenWidth = 0;
  int rightFrozenWidth = 0;
  int stripContentWidth = 0;
  int stripLeft = 0;
  int stripRight = 0;
  bool canScrollH = false;
  bool positionsDirty = true;
  bool layoutPending = true;
  bool inLayout = false;  // rows or columns changed since the last layout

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
