// Painting a window through its WM_ERASEBKGND and WM_PAINT handlers.
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "Gdi.h"
#include "GdiQt.h"
#include "WndState_p.h"

namespace loom::ui {

// Lets a window's WM_ERASEBKGND and WM_PAINT handlers draw through one shared painter. With a
// WM_PAINT handler the result is true and the widget's own painting is skipped. With only an erase
// handler it is false, and the widget draws over that background.
bool PaintThroughHandlers(WndState& state, QEvent* event) {
  CWnd* wnd = state.wnd;
  const bool erase = wnd->FindMessageEntry(WM_ERASEBKGND, 0, 0) != nullptr;
  const bool paint = wnd->FindMessageEntry(WM_PAINT, 0, 0) != nullptr;
  if (!erase && !paint) return false;
  auto* e = static_cast<QPaintEvent*>(event);
  QPainter painter(state.widget);
  if (erase) {
    BOOL erased = FALSE;
    {
      CDC dc(&painter);
      erased =
          static_cast<BOOL>(wnd->DispatchWindowMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0));
    }
    if (!erased && paint) painter.fillRect(e->rect(), state.widget->palette().window());
  }
  if (!paint) {
    // The painter must end here, since a widget can have only one active painter at a time.
    painter.end();
    return false;  // the widget draws itself over the background
  }
  if (!erase) painter.fillRect(e->rect(), state.widget->palette().window());
  CPaintScope scope(wnd, &painter, e->rect());
  wnd->DispatchWindowMessage(WM_PAINT, 0, 0);
  return true;
}

}  // namespace loom::ui
