/*
 * Records the hand cursor and sets it on the button's Qt widget if there is one.
 */
#include "BCGPControls.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CBCGPButton, CButton)
IMPLEMENT_DYNAMIC(CBCGPStatic, CStatic)

void CBCGPButton::SetMouseCursorHand() {
  m_bHandCursor = TRUE;
  if (QWidget* widget = GetWidget()) widget->setCursor(Qt::PointingHandCursor);
}
