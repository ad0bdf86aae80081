/*
 * Turns on Qt's mouse tracking for the window's widget; a window without a widget is left as it
 * is.
 */
#include "MouseTracking.h"

#include <QWidget>

#include "Wnd.h"

void TrackMouseMoves(CWnd& wnd) {
  if (QWidget* widget = wnd.GetWidget()) widget->setMouseTracking(true);
}
