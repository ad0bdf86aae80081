/*
 * Reports whether a modifier key or mouse button is down, from the state Qt tracks through its
 * events; other key codes count as up.
 */
#include "KeyState.h"

#include <QGuiApplication>

SHORT GetKeyState(int nVirtKey) {
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  bool down = false;
  switch (static_cast<UINT>(nVirtKey)) {
    case VK_SHIFT:
      down = mods & Qt::ShiftModifier;
      break;
    case VK_CONTROL:
      down = mods & Qt::ControlModifier;
      break;
    case VK_MENU:
      down = mods & Qt::AltModifier;
      break;
    case VK_LBUTTON:
      down = buttons & Qt::LeftButton;
      break;
    case VK_RBUTTON:
      down = buttons & Qt::RightButton;
      break;
    case VK_MBUTTON:
      down = buttons & Qt::MiddleButton;
      break;
    default:
      break;
  }
  // The high bit makes the result negative, so callers may test for < 0; the low toggle bit is
  // never set.
  return down ? static_cast<SHORT>(0x8000) : SHORT{0};
}
