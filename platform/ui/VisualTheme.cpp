/*
 * Keeps one colour theme for the process and passes it to Qt as the application palette and to the
 * program's windows as a message. SetVisualTheme stores the theme first, then sets the palette,
 * and then tells the windows, so a handler that asks for a colour already gets the new one.
 * ApplyCurrentTheme sets only the palette, from the theme stored at that time.
 */
#include "VisualTheme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include "GdiQt.h"
#include "WinMessages.h"
#include "Wnd.h"

const UINT BCGM_CHANGEVISUALMANAGER = RegisterWindowMessage(u"BCGM_CHANGEVISUALMANAGER");

namespace loom::ui {

namespace {

VisualTheme& Current() {
  // Built on first use, so code that runs during static initialisation can ask for colours too.
  static VisualTheme theme = DefaultVisualTheme();
  return theme;
}

void ApplyPalette(const VisualTheme& t) {
  // Without a QApplication there is no palette to set. The theme stays stored, and
  // ApplyCurrentTheme can apply it later.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Starts from the present palette, so roles not listed below keep their colours.
  QPalette p = QApplication::palette();
  auto set = [&](QPalette::ColorRole role, ThemeColour c) { p.setColor(role, QColorFromColorRef(t[c])); };
  set(QPalette::Window, ThemeColour::DialogBack);
  set(QPalette::WindowText, ThemeColour::DialogText);
  set(QPalette::Base, ThemeColour::ControlBack);
  set(QPalette::Text, ThemeColour::ControlText);
  set(QPalette::Button, ThemeColour::DialogBack);
  set(QPalette::ButtonText, ThemeColour::DialogText);
  set(QPalette::Highlight, ThemeColour::Accent);
  set(QPalette::HighlightedText, ThemeColour::AccentText);
  set(QPalette::AlternateBase, ThemeColour::GridAltRow);
  set(QPalette::Mid, ThemeColour::Border);
  QApplication::setPalette(p);
  // Windows take the new palette now, before they hear of the change.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::PaletteChange);
}

}  // namespace

VisualTheme DefaultVisualTheme() {
  VisualTheme t;
  t.name = CString(u"Office2007Blue");
  t[ThemeColour::DialogBack] = RGB(227, 239, 255);
  t[ThemeColour::DialogText] = RGB(21, 66, 139);
  t[ThemeColour::ControlBack] = RGB(255, 255, 255);
  t[ThemeColour::ControlText] = RGB(0, 0, 0);
  t[ThemeColour::Accent] = RGB(51, 153, 255);
  t[ThemeColour::AccentText] = RGB(255, 255, 255);
  t[ThemeColour::Border] = RGB(101, 147, 207);
  t[ThemeColour::CaptionBack] = RGB(191, 219, 255);
  t[ThemeColour::CaptionText] = RGB(21, 66, 139);
  t[ThemeColour::GridLine] = RGB(208, 215, 229);
  t[ThemeColour::GridAltRow] = RGB(240, 246, 255);
  t[ThemeColour::StatusText] = RGB(21, 66, 139);
  t[ThemeColour::TipInfo] = RGB(46, 125, 50);
  t[ThemeColour::TipWarning] = RGB(230, 126, 34);
  t[ThemeColour::TipError] = RGB(198, 40, 40);
  return t;
}

const VisualTheme& CurrentVisualTheme() { return Current(); }

COLORREF GetThemeColour(ThemeColour c) { return Current()[c]; }

void SetVisualTheme(const VisualTheme& theme) {
  Current() = theme;
  ApplyPalette(theme);
  for (HWND h : loom::win::AllWindowHandles()) {
    CWnd* w = CWnd::FromHandle(h);
    // Child windows are skipped here, because they get the message through their top-level window.
    if (!w || !w->IsTopLevelTarget()) continue;
    w->SendMessage(BCGM_CHANGEVISUALMANAGER);
    // A handler may have destroyed the window, so it is looked up again by its handle before it is
    // used.
    if (CWnd* again = CWnd::FromHandle(h)) {
      again->SendMessageToDescendants(BCGM_CHANGEVISUALMANAGER);
      again->Invalidate();
    }
  }
}

void ApplyVisualManagerChange(CWnd& window) {
  if (!window.GetSafeHwnd()) return;
  window.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
  // A hidden window stops here; the hide and show below would otherwise bring it on screen.
  if (!window.IsWindowVisible()) return;
  window.ShowWindow(SW_HIDE);
  window.ShowWindow(SW_SHOW);
}

// The palette starts in the default theme once the application exists.
void ApplyCurrentTheme() { ApplyPalette(Current()); }

}  // namespace loom::ui
