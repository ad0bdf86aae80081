// Pictures of what a user would see, for reviewers, and the application
// object of UI tests.
#pragma once

#include <string>

class CWnd;
class QApplication;
class QImage;
class QWidget;

namespace loom::ui::testing {

// The offscreen application object of a test program (made on first use).
QApplication& TestApplication();

// Where screenshots go: $LOOMDESK_SCREENSHOT_DIR, else the build's screenshots folder.
std::string ScreenshotDir();
// Writes a PNG of the widget (or window) as it is drawn now, named
// `name`.png; returns the path, empty when it could not be written.
std::string SaveScreenshot(QWidget* widget, const std::string& name);
std::string SaveScreenshot(const CWnd& wnd, const std::string& name);
// The widget drawn into an image (what the screenshot holds).
QImage GrabImage(QWidget* widget);

}  // namespace loom::ui::testing
