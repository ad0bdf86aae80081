// Picture files: decoding PNG, JPEG, BMP and GIF on white, writing JPEG.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "GdiTestSupport.h"
#include "ImageDib.h"
#include "ImageQt.h"
#include "ImageTestFixtures.h"

namespace {

// The length is passed along, so an empty QString gives an empty CString and the characters stay
// UTF-16 as they are.
CString TextOf(const QString& s) {
  return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}

// A 6 by 4 picture: red on the left half, blue on the right, the top-left
// pixel transparent where the format keeps transparency.
QImage Fixture() {
  QImage image(6, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) image.setPixelColor(x, y, x < 3 ? QColor(255, 0, 0) : QColor(0, 0, 255));
  // The hidden colour is black, so a format that drops transparency shows black here while one
  // that keeps it shows the white below.
  image.setPixelColor(0, 0, QColor(0, 0, 0, 0));
  return image;
}

// Each test gets its own object and so its own temporary folder, which QTemporaryDir deletes at
// the end. Tests can reuse file names without meeting each other's files.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running without a folder.
    ASSERT_TRUE(m_dir.isValid());
    // A Chinese folder name, as the program's folders have.
    m_folder = m_dir.path() + QStringLiteral("/图片文件");
    ASSERT_TRUE(QDir().mkpath(m_folder));
  }
  QString Path(const QString& name) const { return m_folder + u'/' + name; }

  QTemporaryDir m_dir;
  QString m_folder;
};

TEST_F(ImageFiles, EachFormatDecodesOnWhite) {
  const QImage fixture = Fixture();
  ASSERT_TRUE(fixture.save(Path("p.png"), "PNG"));
  ASSERT_TRUE(WriteJpegFile(fixture, Path("p.jpg"), 95));
  // RGB32 has no alpha, so the BMP holds plain black at (0, 0), and that is what the table below
  // expects.
  ASSERT_TRUE(fixture.convertToFormat(QImage::Format_RGB32).save(Path("p.bmp"), "BMP"));
  {
    // The inner block closes the file at its end, so all the bytes are on disk before the loop
    // loads it.
    const std::vector<std::uint8_t> gif = ThreeFrameGif();
    QFile f(Path("p.gif"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(gif.data()), static_cast<qint64>(gif.size()));
  }
  struct Case {
    const char* file;
    int width, height;
    QPoint probe;  // the transparent pixel (on white where the format keeps transparency)
    QColor probeColour;
    QColor right;  // the bottom-right pixel
    int tolerance;
  };
  // JPEG is lossy, so its probe sits inside the red half and each channel may be off by 60; the
  // other formats must match exactly. The GIF is 4 by 4 with a green first frame, and its later
  // frames leave both probed corners green.
  const Case cases[] = {{"p.png", 6, 4, {0, 0}, Qt::white, QColor(0, 0, 255), 0},
                        {"p.jpg", 6, 4, {1, 2}, QColor(255, 0, 0), QColor(0, 0, 255), 60},
                        {"p.bmp", 6, 4, {0, 0}, Qt::black, QColor(0, 0, 255), 0},
                        {"p.gif", 4, 4, {0, 0}, QColor(0, 255, 0), QColor(0, 255, 0), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CDib dib;
    // Windows separators, as the program writes its paths.
    QString path = Path(c.file);
    path.replace(u'/', u'\\');
    ASSERT_TRUE(dib.LoadImageFile(TextOf(path)));
    EXPECT_EQ(dib.GetWidth(), static_cast<unsigned>(c.width));
    EXPECT_EQ(dib.GetHeight(), static_cast<unsigned>(c.height));
    // The depth is 24 bits whatever the file held, palette pictures included.
    EXPECT_EQ(dib.GetBitCount(), 24);
    const QImage image = QImageFromDib(dib);
    SaveScreenshot(image.scaled(60, 40),
                   QStringLiteral("image_load_") + QString::fromLatin1(c.file).replace(u'.', u'_'));
    // Compares channel by channel, so a tolerance of 0 means equality.
    auto near = [&](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) <= c.tolerance && std::abs(a.green() - b.green()) <= c.tolerance &&
             std::abs(a.blue() - b.blue()) <= c.tolerance;
    };
    EXPECT_TRUE(near(image.pixelColor(c.probe), c.probeColour)) << image.pixelColor(c.probe).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(c.width - 1, c.height - 1), c.right));
  }
}

TEST_F(ImageFiles, UnreadableFilesLeaveTheBitmapEmpty) {
  QFile garbage(Path("garbage.png"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // The signature is that of a real PNG, so the failure has to come from decoding and not from an
  // unknown file type.
  garbage.write("\x89PNG\r\n\x1a\nthis is not a picture");
  garbage.close();
  QFile truncated(Path("cut.jpg"));
  ASSERT_TRUE(WriteJpegFile(Fixture(), Path("whole.jpg")));
  QFile whole(Path("whole.jpg"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  // Forty bytes keep the start of the JPEG but end long before the picture is complete.
  truncated.write(whole.read(40));
  truncated.close();
  const QString cases[] = {Path("missing.png"), Path("garbage.png"), Path("cut.jpg"), QString()};
  for (const QString& path : cases) {
    SCOPED_TRACE(path.toStdString());
    CDib dib;
    // A bitmap that was empty to begin with would pass the checks below even if a failed load left
    // the old picture in place.
    dib.Create(2, 2, 24);  // whatever it held goes
    EXPECT_FALSE(dib.LoadImageFile(TextOf(path)));
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.GetWidth(), 0u);
  }
}

TEST_F(ImageFiles, JpegIsWrittenWithTheImageJpegEncoder) {
  CDib dib;
  ASSERT_TRUE(DibFromQImage(dib, Fixture(), 24));
  ASSERT_TRUE(dib.SaveToFile(TextOf(Path("out.jpg")), TRUE));
  // The reader takes format and size from the file itself, so a bitmap saved under a .jpg name
  // would not pass as "jpeg".
  QImageReader reader(Path("out.jpg"));
  EXPECT_EQ(reader.format(), QByteArray("jpeg"));
  EXPECT_EQ(reader.size(), QSize(6, 4));

  // Quality matters: a noisy picture is smaller at low quality.
  QImage noisy(64, 64, QImage::Format_RGB32);
  // The remainders make neighbouring pixels jump in all three channels. Such detail compresses
  // badly, which sets the two file sizes well apart.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 53) % 256));
  ASSERT_TRUE(WriteJpegFile(noisy, Path("low.jpg"), 10));
  ASSERT_TRUE(WriteJpegFile(noisy, Path("high.jpg"), 95));
  EXPECT_LT(QFileInfo(Path("low.jpg")).size(), QFileInfo(Path("high.jpg")).size());
}

TEST_F(ImageFiles, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(WriteJpegFile(Fixture(), Path("keep.jpg")));
  const qint64 size = QFileInfo(Path("keep.jpg")).size();
  // A null image cannot be encoded, and the failure must come without the existing file being
  // emptied or removed.
  EXPECT_FALSE(WriteJpegFile(QImage(), Path("keep.jpg")));
  EXPECT_EQ(QFileInfo(Path("keep.jpg")).size(), size);
  CDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 24));
  // Saving a bitmap does not make missing folders, so this has to fail.
  EXPECT_FALSE(dib.SaveToFile(TextOf(Path("no/such/folder/x.bmp")), FALSE));
  CDib empty;
  EXPECT_FALSE(empty.SaveToFile(TextOf(Path("empty.bmp")), FALSE));
  // An empty bitmap is refused without leaving an empty file behind.
  EXPECT_FALSE(QFile::exists(Path("empty.bmp")));
}

}  // namespace
