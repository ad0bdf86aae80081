/*
 * Turns system cursor ids into Qt shapes and shows them through the application-wide override
 * cursor. A handle is the id itself in another type, and g_current remembers the one on show.
 * CWaitCursor keeps the handle that SetCursor returned and puts it back when it is destroyed.
 */
#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "WinMessages.h"

namespace {

HCURSOR g_current = nullptr;  // null: the windows' own cursors (the arrow)

std::uintptr_t IdOf(LPCTSTR name) { return reinterpret_cast<std::uintptr_t>(name); }

Qt::CursorShape ShapeOf(HCURSOR cursor) {
  switch (HandleValue(cursor)) {
    case 32513:
      return Qt::IBeamCursor;
    case 32514:
      return Qt::WaitCursor;
    case 32515:
      return Qt::CrossCursor;
    case 32642:
      return Qt::SizeFDiagCursor;
    case 32643:
      return Qt::SizeBDiagCursor;
    case 32644:
      return Qt::SizeHorCursor;
    case 32645:
      return Qt::SizeVerCursor;
    case 32646:
      return Qt::SizeAllCursor;
    case 32648:
      return Qt::ForbiddenCursor;
    case 32649:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

HCURSOR LoadCursor(HINSTANCE, LPCTSTR lpCursorName) {
  // The pointer carries a number, not text; ids outside 32512 to 32660 give null.
  const std::uintptr_t id = IdOf(lpCursorName);
  return (id >= 32512 && id <= 32660) ? HandleFromValue<HCURSOR>(id) : nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old = g_current ? g_current : LoadCursor(nullptr, IDC_ARROW);
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !loom::win::IsUiThread()) return old;
  // Null and the ids ShapeOf has no case for count as the arrow.
  const bool arrow = !hCursor || ShapeOf(hCursor) == Qt::ArrowCursor;
  if (arrow) {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    g_current = nullptr;
  } else if (QGuiApplication::overrideCursor()) {
    // Changing the top override instead of pushing another keeps the stack from growing when wait
    // cursors are nested.
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(hCursor)));
    g_current = hCursor;
  } else {
    QGuiApplication::setOverrideCursor(QCursor(ShapeOf(hCursor)));
    g_current = hCursor;
  }
  return old;
}

HCURSOR GetCursor() { return g_current ? g_current : LoadCursor(nullptr, IDC_ARROW); }

CWaitCursor::CWaitCursor() : m_previous(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}

CWaitCursor::~CWaitCursor() { SetCursor(m_previous); }

void CWaitCursor::Restore() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
