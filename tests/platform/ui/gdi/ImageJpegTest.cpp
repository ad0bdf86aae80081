// Pictures written as JPEG: the imaging stand-in and the program's helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <memory>

#include "GdiTestSupport.h"
#include "ImageGdiplus.h"
#include "ImageHelpers.h"

namespace {

// The text stays UTF-16, so the Chinese folder names used below arrive unchanged.
CString TextOf(const QString& s) {
  return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

class ImageJpeg : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString Path(const QString& name) const { return m_dir.path() + u'/' + name; }
  // Writes a red picture with one transparent corner pixel and returns its full path. The format
  // is chosen apart from the name, so a PNG can be stored under a .jpg name.
  QString Picture(const QString& name, int width, int height, const char* format = "PNG") const {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that has to return one.
    EXPECT_TRUE(image.save(Path(name), format));
    return Path(name);
  }
  // Anything but a JPEG gives an invalid size, so one comparison checks both the format and the
  // size.
  static QSize JpegSize(const QString& path) {
    QImageReader reader(path);
    return reader.format() == "jpeg" ? reader.size() : QSize();
  }
  QTemporaryDir m_dir;
};

TEST_F(ImageJpeg, PicturesAreScaledDownKeepingTheirProportions) {
  struct Case {
    const char* name;
    int width, height, limit;
    BOOL fitInside;
    QSize expected;
  };
  // With the flag the longer side is brought to the limit: 500 by 2000 becomes 500 * 768 / 2000 =
  // 192 wide. In the truncated case 333 * 768 / 1000 is 255.7 and gives 255. Without the flag the
  // shorter side, 1000, goes to 500 and the longer one may exceed the limit. Small pictures are
  // not enlarged.
  const Case cases[] = {
      {"wide, longer side to the limit", 1536, 1000, 768, TRUE, {768, 500}},
      {"tall, longer side to the limit", 500, 2000, 768, TRUE, {192, 768}},
      {"small stays", 300, 200, 768, TRUE, {300, 200}},
      {"sizes truncated", 1000, 333, 768, TRUE, {768, 255}},
      {"shorter side decides without the flag", 2000, 1000, 500, FALSE, {1000, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString source = Picture(QStringLiteral("source.png"), c.width, c.height);
    // Later cases write over the file left by the one before, so replacing an existing target is
    // covered too.
    const QString target = Path(QStringLiteral("颜色/编号/out.jpg"));  // the folders are made
    EXPECT_TRUE(SaveBitmapAsJpegFile(TextOf(source), TextOf(target), c.limit, c.fitInside));
    EXPECT_EQ(JpegSize(target), c.expected);
  }
}

TEST_F(ImageJpeg, ASourceCanBeReplacedByItsJpeg) {
  const QString path = Picture(QStringLiteral("same.jpg"), 1000, 500, "PNG");  // a PNG under a .jpg name
  QString windowsPath = path;
  // Source and target are now one file spelled in two ways, so comparing the two path texts would
  // not reveal it.
  windowsPath.replace(u'/', u'\\');
  EXPECT_TRUE(SaveBitmapAsJpegFile(TextOf(windowsPath), TextOf(path), 768, TRUE));
  // Half as high as wide: 500 * 768 / 1000 = 384.
  EXPECT_EQ(JpegSize(path), QSize(768, 384));
  // The temporary copy is gone.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("same.jpg")});
}

TEST_F(ImageJpeg, TransparentAreasTurnWhite) {
  const QString source = Picture(QStringLiteral("t.png"), 40, 40);
  ASSERT_TRUE(SaveBitmapAsJpegFile(TextOf(source), TextOf(Path("t.jpg")), 768, TRUE));
  QImage image(Path("t.jpg"));
  SaveScreenshot(image, "image_jpeg_helper");
  // The middle pixel was opaque red and has to stay so; the wide bounds leave room for JPEG loss.
  EXPECT_GT(image.pixelColor(20, 20).red(), 200);
  EXPECT_LT(image.pixelColor(20, 20).green(), 60);
}

TEST_F(ImageJpeg, FailuresAreReported) {
  EXPECT_FALSE(SaveBitmapAsJpegFile(TextOf(Path("missing.png")), TextOf(Path("x.jpg")), 768, TRUE));
  QFile junk(Path("junk.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("junk");
  junk.close();
  EXPECT_FALSE(SaveBitmapAsJpegFile(TextOf(Path("junk.png")), TextOf(Path("x.jpg")), 768, TRUE));
  // Neither a missing nor an undecodable source may leave a target file behind.
  EXPECT_FALSE(QFile::exists(Path("x.jpg")));
  // A null image is reported as a failure like the others.
  EXPECT_FALSE(SaveImageAsJpeg(nullptr, TextOf(Path("x.jpg"))));
}

TEST_F(ImageJpeg, ImagesFromBytesAreSavedUnderTheTrimmedPath) {
  QFile file(Picture(QStringLiteral("b.png"), 8, 6));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // The caller owns the returned image. The bytes are passed with their length and stay alive in
  // this test as long as the image is used.
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromBytes(reinterpret_cast<const BYTE*>(bytes.constData()),
                                                                  static_cast<std::size_t>(bytes.size())));
  ASSERT_EQ(image->GetLastStatus(), Gdiplus::Ok);
  EXPECT_EQ(image->GetWidth(), 8u);
  // Two spaces before the path and one after it must be removed, or the file would not be found
  // under its plain name below.
  EXPECT_TRUE(SaveImageAsJpeg(image.get(), TextOf(QStringLiteral("  ") + Path("pasted.jpg") + QStringLiteral(" "))));
  EXPECT_EQ(JpegSize(Path("pasted.jpg")), QSize(8, 6));

  // Bad data still yields an object, not a null pointer; the failure is read from its status, and
  // saving it then fails too.
  std::unique_ptr<Gdiplus::Image> bad(Gdiplus::Image::FromBytes(reinterpret_cast<const BYTE*>("xx"), 2));
  EXPECT_EQ(bad->GetLastStatus(), Gdiplus::UnknownImageFormat);
  EXPECT_FALSE(SaveImageAsJpeg(bad.get(), TextOf(Path("bad.jpg"))));
  std::unique_ptr<Gdiplus::Image> missing(Gdiplus::Image::FromFile(u"/no/such/file.png"));
  EXPECT_EQ(missing->GetLastStatus(), Gdiplus::FileNotFound);
  // The image itself is good here, so it is the GIF type that gets refused.
  EXPECT_EQ(image->Save(TextOf(Path("x.gif")).GetString(), u"image/gif"), Gdiplus::InvalidParameter);
}

}  // namespace
