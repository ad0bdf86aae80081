/*
 * Creates one QGuiApplication for the whole run of the drawing tests and implements the image
 * helpers they share. The environment is registered by a static initialiser, so the application is
 * there before the first test starts and goes after the last. The helpers compare colours exactly,
 * pixel by pixel.
 */
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

#include <memory>

#include "GdiQt.h"

namespace {
// Fonts, images and the clipboard need the GUI application (offscreen).
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static because QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "gdi_test";
    static char* argv[] = {name, nullptr};
    // Must come before the application is built, which reads the variable then. A platform chosen
    // from outside is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    m_app = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};
// googletest takes ownership of the environment, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
}  // namespace

QImage MakeCanvas(int width, int height, QColor fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QRect InkBox(const QImage& image, QColor background, const QRect& within) {
  // A null rectangle, the default, means the whole image. Another area is cut to the image, so
  // pixelColor is not asked for points outside it.
  const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
  // Starts null, and uniting with a null rectangle yields the other one. An image without ink
  // therefore returns a null box, which the tests check with isNull.
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != background) box = box.united(QRect(x, y, 1, 1));
  return box;
}

int CountColour(const QImage& image, QColor colour, const QRect& within) {
  const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

void SaveScreenshot(const QImage& image, const QString& name) {
  QString dir = qEnvironmentVariable("LOOMDESK_SCREENSHOT_DIR");
  if (dir.isEmpty()) dir = QStringLiteral("build/screenshots");
  QDir().mkpath(dir);
  image.save(dir + u'/' + name + QStringLiteral(".png"));
}

COLORREF PixelAt(const QImage& image, int x, int y) { return ColorRefFromQColor(image.pixelColor(x, y)); }
