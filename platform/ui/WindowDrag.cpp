/*
 * Finds the top-level native window behind a CWnd's widget and asks Qt to start an interactive
 * move or resize on it. Both functions give FALSE when the widget or its native window is missing
 * or the platform declines.
 */
#include "WindowDrag.h"

#include <QWidget>
#include <QWindow>

#include "Wnd.h"

BOOL BeginSystemMove(CWnd& wnd) {
  QWidget* widget = wnd.GetWidget();
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  return window && window->startSystemMove() ? TRUE : FALSE;
}

BOOL BeginSystemResize(CWnd& wnd, UINT edge) {
  Qt::Edges edges;
  switch (edge) {
    case 1:
      edges = Qt::LeftEdge;
      break;
    case 2:
      edges = Qt::RightEdge;
      break;
    case 3:
      edges = Qt::TopEdge;
      break;
    case 4:
      edges = Qt::TopEdge | Qt::LeftEdge;
      break;
    case 5:
      edges = Qt::TopEdge | Qt::RightEdge;
      break;
    case 6:
      edges = Qt::BottomEdge;
      break;
    case 7:
      edges = Qt::BottomEdge | Qt::LeftEdge;
      break;
    case 8:
      edges = Qt::BottomEdge | Qt::RightEdge;
      break;
    default:
      return FALSE;
  }
  QWidget* widget = wnd.GetWidget();
  // windowHandle() is null until the top-level widget has its native window, so a resize asked for
  // before that gives FALSE.
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  return window && window->startSystemResize(edges) ? TRUE : FALSE;
}
