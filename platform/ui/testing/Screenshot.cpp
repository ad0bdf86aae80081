/*
 * Sets up Qt for drawing without a display and saves widgets as PNG files. SaveScreenshot takes
 * the folder from ScreenshotDir, creates it, adapts the name and writes what GrabImage draws; the
 * CWnd form passes on its widget. An application object has to exist first, since Qt widgets need
 * one.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

#include <glog/logging.h>

#include "Wnd.h"

namespace loom::ui::testing {

QApplication& TestApplication() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  // Qt picks its platform when the application is built, so the variable is set before that, and a
  // value already there is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps a reference to argc and uses argv later, so both must last as long as it
  // does.
  static int argc = 1;
  static char arg0[] = "loom_ui_test";
  static char* argv[] = {arg0, nullptr};
  // Never destroyed: at exit, Qt's own statics may already be gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

std::string ScreenshotDir() {
  if (const char* dir = std::getenv("LOOMDESK_SCREENSHOT_DIR"); dir && *dir) return dir;
  if (const char* bin = std::getenv("LOOMDESK_BINARY_DIR"); bin && *bin) return std::string(bin) + "/screenshots";
#ifdef LOOMDESK_DEFAULT_SCREENSHOT_DIR
  return LOOMDESK_DEFAULT_SCREENSHOT_DIR;
#else
  return "build/screenshots";
#endif
}

QImage GrabImage(QWidget* widget) {
  if (!widget) return QImage();
  if (!widget->isVisible()) widget->ensurePolished();
  return widget->grab().toImage();
}

std::string SaveScreenshot(QWidget* widget, const std::string& name) {
  if (!widget) return std::string();
  const QString dir = QString::fromStdString(ScreenshotDir());
  QDir().mkpath(dir);
  QString file = QString::fromStdString(name);
  // "a/b::C" becomes "a_b_C", so a slash in the name does not point into a subfolder.
  file.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1String("::"), QLatin1String("_"));
  const QString path = dir + QLatin1Char('/') + file + QStringLiteral(".png");
  if (!GrabImage(widget).save(path, "PNG")) {
    LOG(WARNING) << "could not write " << path.toStdString();
    return std::string();
  }
  return path.toStdString();
}

std::string SaveScreenshot(const CWnd& wnd, const std::string& name) { return SaveScreenshot(wnd.GetWidget(), name); }

}  // namespace loom::ui::testing
