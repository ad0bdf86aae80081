// CDib: the bytes of its block at 1, 4, 8 and 24 bits per pixel, turning, copies.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <memory>

#include "GdiTestSupport.h"
#include "ImageDib.h"
#include "ImageQt.h"

namespace {

// One 3 by 2 picture and the bytes it must be stored as. The two rows differ in each case, so rows
// kept in the wrong order are noticed.
struct LayoutCase {
  const char* name;
  int bpp;
  DWORD top[3];     // pixel values of the top row (indexes, or COLORREFs at 24 bits)
  DWORD bottom[3];  // and of the bottom row
  // Rows are padded to a multiple of four bytes: three pixels take 9 bytes at 24 bits, stored as
  // 12, and at most 3 bytes at the lower depths, stored as 4.
  int rowBytes;
  std::vector<BYTE> bits;  // the rows as stored: bottom row first, padded
};

// The leftmost pixel takes the highest bits of a byte. At 1 bit the bottom row 0, 1, 1 becomes
// 0110 0000, which is 0x60; at 4 bits 3, 4, 5 becomes 0x34 0x50. At 24 bits the order is blue,
// green, red, so RGB(10, 11, 12) is stored as 12, 11, 10.
const LayoutCase kLayouts[] = {
    {"1 bit", 1, {1, 0, 1}, {0, 1, 1}, 4, {0x60, 0, 0, 0, 0xA0, 0, 0, 0}},
    {"4 bits", 4, {1, 2, 15}, {3, 4, 5}, 4, {0x34, 0x50, 0, 0, 0x12, 0xF0, 0, 0}},
    {"8 bits", 8, {7, 8, 9}, {1, 2, 3}, 4, {1, 2, 3, 0, 7, 8, 9, 0}},
    {"24 bits",
     24,
     {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)},
     {RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)},
     12,
     {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}},
};

// The raw bytes are compared as well as the pixels read back, because a setter and a getter
// sharing one mistake would still agree with each other.
TEST(ImageDib, BlockLayoutAtEachDepth) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    CDib dib;
    ASSERT_TRUE(dib.Create(3, 2, c.bpp));
    for (int x = 0; x < 3; ++x) {
      dib.SetPixelValue(x, 0, c.top[x]);
      dib.SetPixelValue(x, 1, c.bottom[x]);
    }
    const int entries = c.bpp <= 8 ? 1 << c.bpp : 0;
    const std::vector<BYTE>& block = dib.GetBlock();
    // Header, palette and rows lie back to back: 40 + 8 + 8 = 56 bytes at 1 bit, 40 + 0 + 24 = 64
    // at 24 bits. This is an ASSERT because the pointers computed below would run past a shorter
    // block.
    ASSERT_EQ(block.size(), 40u + 4u * entries + 2u * c.rowBytes);
    BITMAPINFOHEADER h;
    std::memcpy(&h, block.data(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);  // positive: bottom-up
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bpp);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(h.biSizeImage, static_cast<DWORD>(2 * c.rowBytes));
    EXPECT_EQ(dib.GetRowBytes(), c.rowBytes);
    EXPECT_EQ(dib.GetPaletteEntries(), entries);
    if (entries) {
      // The grey ramp: first black, last white, blue green red and a zero byte each.
      const BYTE* palette = block.data() + 40;
      EXPECT_EQ(std::vector<BYTE>(palette, palette + 4), (std::vector<BYTE>{0, 0, 0, 0}));
      EXPECT_EQ(std::vector<BYTE>(palette + 4 * (entries - 1), palette + 4 * entries),
                (std::vector<BYTE>{255, 255, 255, 0}));
    }
    const BYTE* bits = block.data() + 40 + 4 * entries;
    // The comparison covers the padding too, so those bytes must be zero.
    EXPECT_EQ(std::vector<BYTE>(bits, bits + 2 * c.rowBytes), c.bits);
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(dib.GetPixelValue(x, 0), c.top[x]);
      EXPECT_EQ(dib.GetPixelValue(x, 1), c.bottom[x]);
    }
  }
}

TEST(ImageDib, BitmapFileIsTheFileHeaderThenTheBlock) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    CDib dib;
    ASSERT_TRUE(dib.Create(3, 2, c.bpp));
    for (int x = 0; x < 3; ++x) {
      dib.SetPixelValue(x, 0, c.top[x]);
      dib.SetPixelValue(x, 1, c.bottom[x]);
    }
    const QString path = QDir::tempPath() + QStringLiteral("/gdi_dib_%1.bmp").arg(c.bpp);
    // FALSE asks for a bitmap file; the JPEG test in ImageFilesTest.cpp passes TRUE.
    ASSERT_TRUE(dib.SaveToFile(reinterpret_cast<LPCTSTR>(path.utf16()), FALSE));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const std::vector<BYTE>& block = dib.GetBlock();
    ASSERT_EQ(static_cast<std::size_t>(bytes.size()), 14 + block.size());
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, bytes.constData(), sizeof fh);
    // The letters "BM" read as a little-endian word.
    EXPECT_EQ(fh.bfType, 0x4D42);
    EXPECT_EQ(fh.bfSize, 14 + block.size());
    // The pixel rows start after both headers and the palette: 14 + 40 + 8 = 62 at 1 bit, 54 at 24
    // bits where there is no palette.
    EXPECT_EQ(fh.bfOffBits, 14u + 40u + 4u * dib.GetPaletteEntries());
    EXPECT_EQ(std::memcmp(bytes.constData() + 14, block.data(), block.size()), 0);
    // Qt reads it back with the same colours.
    const QImage back = ReadImageFile(path);
    ASSERT_FALSE(back.isNull());
    // QImage equality also compares the format, so the picture read back is brought to RGB32
    // first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), QImageFromDib(dib));
    QFile::remove(path);
  }
}

TEST(ImageDib, ImagesBecomeBitmapsAtEachDepth) {
  QImage image(5, 3, QImage::Format_Indexed8);
  // With black and white as the sole colours, even the 1 bit bitmap can hold the checkerboard
  // without loss, so one expected picture serves all five depths.
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, (x + y) % 2);
  for (int bpp : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bpp);
    CDib dib;
    ASSERT_TRUE(DibFromQImage(dib, image, bpp));
    EXPECT_EQ(dib.GetBitCount(), bpp);
    EXPECT_EQ(dib.GetWidth(), 5u);
    EXPECT_EQ(dib.GetHeight(), 3u);
    EXPECT_EQ(QImageFromDib(dib), image.convertToFormat(QImage::Format_RGB32));
  }
  // A picture of more colours than fit is reduced to black and white.
  QImage colour = MakeCanvas(4, 1);
  colour.setPixelColor(0, 0, QColor(20, 20, 20));
  colour.setPixelColor(1, 0, QColor(200, 0, 0));
  colour.setPixelColor(2, 0, QColor(230, 230, 250));
  CDib mono;
  // Dark grey 20 has to fall to black and the pale (230, 230, 250) rise to white. Pixel 3 is not
  // set here and must come out white as well.
  ASSERT_TRUE(DibFromQImage(mono, colour, 1));
  EXPECT_EQ(QImageFromDib(mono).pixelColor(0, 0), QColor(0, 0, 0));
  EXPECT_EQ(QImageFromDib(mono).pixelColor(2, 0), QColor(255, 255, 255));
  EXPECT_EQ(QImageFromDib(mono).pixelColor(3, 0), QColor(255, 255, 255));
  EXPECT_EQ(mono.GetPaletteEntries(), 2);
}

TEST(ImageDib, RotatingTurnsAnticlockwiseAtEachDepth) {
  for (int bpp : {1, 4, 8, 24}) {
    SCOPED_TRACE(bpp);
    CDib dib;
    ASSERT_TRUE(dib.Create(5, 3, bpp));
    // Values must fit the depth: below 2 at 1 bit, below 16 at 4 bits. The largest value before
    // the remainder is 4 * 3 + 2 * 7 + 1 = 27, so at 8 and 24 bits nothing is cut and all fifteen
    // pixels differ.
    const DWORD limit = bpp <= 8 ? (1u << bpp) : 0x1000000u;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) dib.SetPixelValue(x, y, static_cast<DWORD>(x * 3 + y * 7 + 1) % limit);
    // The copy has to own its pixels, since dib is turned next and then compared with it.
    const CDib original = dib;
    ASSERT_TRUE(dib.RotateAnticlockwise());
    EXPECT_EQ(dib.GetWidth(), 3u);
    EXPECT_EQ(dib.GetHeight(), 5u);
    EXPECT_EQ(dib.GetPixelValue(0, 0), original.GetPixelValue(4, 0));  // old top-right is the new top-left
    EXPECT_EQ(dib.GetPixelValue(0, 4), original.GetPixelValue(0, 0));  // old top-left is the new bottom-left
    // New pixel (x, y) comes from old pixel (4 - y, x), where 4 is the old width less one: new (2,
    // 1) is old (3, 2).
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dib.GetPixelValue(x, y), original.GetPixelValue(4 - y, x));
    // One turn is already done, so three more make the full circle. Comparing whole blocks then
    // also covers the header sizes and the row padding.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(dib.RotateAnticlockwise());
    EXPECT_EQ(dib.GetBlock(), original.GetBlock());  // four turns: as it was
  }
  CDib empty;
  EXPECT_FALSE(empty.RotateAnticlockwise());
}

// Here the rows shrink from 600 to 300 bytes while their number doubles, so the pixel data stays
// at 60000 bytes though each row moves. The two marked corners show whether the new row length was
// used.
TEST(ImageDib, RotatingAPictureTwiceAsWideAsHigh) {
  CDib dib;
  ASSERT_TRUE(dib.Create(200, 100, 24));
  dib.SetPixelValue(199, 0, RGB(255, 0, 0));
  dib.SetPixelValue(0, 0, RGB(0, 0, 255));
  ASSERT_TRUE(dib.RotateAnticlockwise());
  EXPECT_EQ(dib.GetWidth(), 100u);
  EXPECT_EQ(dib.GetHeight(), 200u);
  EXPECT_EQ(dib.GetPixelValue(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dib.GetPixelValue(0, 199), RGB(0, 0, 255));
}

TEST(ImageDib, ClonesAreIndependentCopies) {
  CDib empty;
  EXPECT_EQ(empty.Clone(), nullptr);
  CDib dib;
  ASSERT_TRUE(dib.Create(4, 4, 8));
  dib.SetPixelValue(1, 1, 9);
  // Clone hands over a plain pointer that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CDib> copy(dib.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetBlock(), dib.GetBlock());
  copy->SetPixelValue(1, 1, 3);
  EXPECT_EQ(dib.GetPixelValue(1, 1), 9u);
}

TEST(ImageDib, PackedBitmapsAreCheckedAndKeptBottomUp) {
  CDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 24));
  dib.SetPixelValue(0, 0, RGB(255, 0, 0));
  std::vector<BYTE> block = dib.GetBlock();
  // The same picture stored top-down.
  std::vector<BYTE> topDown = block;
  BITMAPINFOHEADER h;
  std::memcpy(&h, topDown.data(), sizeof h);
  h.biHeight = -2;
  std::memcpy(topDown.data(), &h, sizeof h);
  // A row of two 24 bit pixels is 6 bytes padded to 8, so the rows sit at offsets 40 and 48.
  // Swapping them together with the negative height describes the same picture.
  std::swap_ranges(topDown.begin() + 40, topDown.begin() + 48, topDown.begin() + 48);
  CDib read;
  ASSERT_TRUE(read.SetPackedDib(topDown.data(), topDown.size()));
  // The block must equal the bottom-up one exactly, which means the rows are turned over and the
  // height is positive again.
  EXPECT_EQ(read.GetBlock(), block);

  struct Bad {
    const char* name;
    std::size_t size;
    DWORD compression;
    WORD bitCount;
  };
  // Each entry spoils one thing in a block that is otherwise accepted. The full block is 40 + 16 =
  // 56 bytes, so "short" announces 55, and "no header" announces 10, less than the header itself.
  const Bad bad[] = {{"short", block.size() - 1, BI_RGB, 24},
                     {"compressed", block.size(), BI_RLE8, 24},
                     {"16 bits", block.size(), BI_RGB, 16},
                     {"no header", 10, BI_RGB, 24}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    std::vector<BYTE> copy = block;
    BITMAPINFOHEADER hb;
    std::memcpy(&hb, copy.data(), sizeof hb);
    hb.biCompression = b.compression;
    hb.biBitCount = b.bitCount;
    std::memcpy(copy.data(), &hb, sizeof hb);
    // The buffer behind the pointer stays 56 bytes long; the size argument alone is what makes the
    // data short.
    EXPECT_FALSE(read.SetPackedDib(copy.data(), b.size));
  }
}

}  // namespace
