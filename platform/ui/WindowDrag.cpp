#include "WindowDrag.h"

#include <QWidget>
#include <QWindow>

#include "Wnd.h"

BOOL BeginSystemMove(CWnd& wnd) {
  QWidget* widget = wnd.GetWidget();
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  return window && window->startSystemMove() ? TRUE : FALSE;
}
