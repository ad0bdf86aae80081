/*
 * Answers from Qt's modifier flags: a held Shift, Ctrl or Alt gives 0x8000 as a SHORT, which is
 * -32768, and other keys give 0.
 */
#include "KeyState.h"

#include <QGuiApplication>

#include "Wnd.h"

SHORT GetKeyState(int nVirtKey) {
  const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
  bool down = false;
  switch (nVirtKey) {
    case VK_SHIFT: down = (mods & Qt::ShiftModifier) != 0; break;
    case VK_CONTROL: down = (mods & Qt::ControlModifier) != 0; break;
    case VK_MENU: down = (mods & Qt::AltModifier) != 0; break;
    default: break;
  }
  return down ? static_cast<SHORT>(0x8000) : 0;
}
