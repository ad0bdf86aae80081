// The shown-owner grid fixture: an owner window that records the grid's
// notifications, a program row class built through CreateNewRow, a fixture
// with a grid in a shown offscreen top-level window, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "BCGPGridCtrl.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "WaitUntil.h"

namespace gridtest {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

// One notification as the owner saw it.
struct Note {
  UINT message = 0;
  WPARAM wParam = 0;
  int row = -1;
  int column = -1;
  DWORD code = 0;
  CString value;  // the item's value as text, for item notifications
};

// Notes in the order they came, counted and found by their message.
template <class NoteType>
struct NoteList {
  std::vector<NoteType> notes;
  int Count(UINT message) const {
    int n = 0;
    for (const NoteType& note : notes) n += note.message == message;
    return n;
  }
  const NoteType* Last(UINT message) const {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }
};

// The owner: a top-level window that records what the grid tells it.
class CGridOwner : public CWnd, public NoteList<Note> {
 protected:
  DECLARE_MESSAGE_MAP()
  LRESULT Record(UINT message, WPARAM wParam, LPARAM lParam, bool itemInfo) {
    Note note;
    note.message = message;
    note.wParam = wParam;
    if (itemInfo && lParam) {
      const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
      note.row = info->nRow;
      note.column = info->nCol;
      note.code = info->dwResultCode;
      if (info->pItem) note.value = info->pItem->FormatItem();
    }
    notes.push_back(note);
    return 1;
  }
  afx_msg LRESULT OnItemChanged(WPARAM w, LPARAM l) { return Record(BCGM_GRID_ITEM_CHANGED, w, l, true); }
  afx_msg LRESULT OnSelChanged(WPARAM w, LPARAM l) { return Record(BCGM_GRID_SEL_CHANGED, w, l, false); }
  afx_msg LRESULT OnBeginEdit(WPARAM w, LPARAM l) { return Record(BCGM_GRID_ITEM_BEGININPLACEEDIT, w, l, true); }
  afx_msg LRESULT OnEndEdit(WPARAM w, LPARAM l) { return Record(BCGM_GRID_ITEM_ENDINPLACEEDIT, w, l, true); }
};

// A program row class: rows know their order number, as program rows keep data of their own.
class CProgramRow : public CBCGPGridRow {
 public:
  int m_nBuiltAs = -1;
  BOOL m_bShown = TRUE;
  BOOL IsItemVisible() const override { return m_bShown; }
};

// A program grid that makes its rows through the row class.
class CProgramGrid : public CBCGPGridCtrl {
 public:
  int m_nRowsMade = 0;
  CBCGPGridRow* CreateNewRow() override {
    auto* row = new CProgramRow;
    row->m_nBuiltAs = m_nRowsMade++;
    return row;
  }
};

inline constexpr UINT kGridId = 6666;

// A shown top-level owner with a grid filling it.
template <class Grid = CProgramGrid, class Owner = CGridOwner>
class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    responder = std::make_unique<loom::ui::testing::ModalResponder>();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"表格", WS_POPUP, CRect(0, 0, width, height), nullptr, 0));
    grid = std::make_unique<Grid>();
    BeforeCreate(*grid);
    ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &owner, kGridId));
    owner.ShowWindow(SW_SHOW);
    if (QWidget* w = owner.GetWidget()) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
    }
    PumpEvents();
  }
  void TearDown() override {
    grid.reset();
    owner.DestroyWindow();
    responder.reset();
    loom::testing::FlushDeferredDeletes();
  }
  // Settings a test gives the grid before its window exists.
  virtual void BeforeCreate(Grid&) {}

  // Columns of the width with captions "C0", "C1", …
  void AddColumns(int count, int columnWidth) {
    for (int c = 0; c < count; ++c) {
      CString caption;
      caption.Format(u"C%d", c);
      grid->InsertColumn(c, caption, columnWidth);
    }
  }
  // Rows with the text "r<row>c<column>" in every cell, built with redrawing off.
  void AddRows(int count) {
    grid->SendMessage(WM_SETREDRAW, FALSE);
    const int columns = grid->GetColumnCount();
    for (int r = 0; r < count; ++r) {
      CBCGPGridRow* row = grid->CreateRow(columns);
      for (int c = 0; c < columns; ++c) {
        CString text;
        text.Format(u"r%dc%d", r, c);
        row->GetItem(c)->SetValue(_variant_t(text), FALSE);
      }
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
    grid->AdjustLayout();
  }

  QImage Grab() { return loom::ui::testing::GrabImage(grid->GetWidget()); }
  static COLORREF Pixel(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  // Keys through the window, as a user types them (PreTranslateMessage sees them).
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(owner.GetWidget()->windowHandle(), key, mods);
    PumpEvents();
  }
  void Type(const QString& text) {
    for (QChar ch : text) QTest::keyClick(owner.GetWidget()->windowHandle(), ch.toLatin1());
    PumpEvents();
  }
  void Click(CPoint pt, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(grid->GetWidget(), Qt::LeftButton, mods, QPoint(pt.x, pt.y));
    PumpEvents();
  }
  // The centre of a cell.
  CPoint CellCentre(int row, int column) {
    CBCGPGridItem* item = grid->GetRow(row)->GetItem(column);
    return item->GetRect().CenterPoint();
  }

  int width = 600;
  int height = 400;
  Owner owner;
  std::unique_ptr<Grid> grid;
  std::unique_ptr<loom::ui::testing::ModalResponder> responder;
};

}  // namespace gridtest
