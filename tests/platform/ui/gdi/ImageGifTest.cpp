// GIF frames with their delays and disposal methods, checked against Qt's reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include <random>

#include "GdiTestSupport.h"
#include "ImageGif.h"
#include "ImageQt.h"
#include "ImageTestFixtures.h"

namespace {

// Pixels are 0xAARRGGBB, the layout of QImage's ARGB32, with alpha FF for opaque.
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Rows follow each other from the top without padding: in the 4 wide canvas (2, 1) is element 6.
// The coordinates are not checked.
std::uint32_t At(const GifCanvas& c, int x, int y) { return c.Pixels()[static_cast<std::size_t>(y) * c.Width() + x]; }

// Reads a frame with Qt as the reference. The reader goes forward through the file, so frame 1
// takes two reads, and the delay left at the end belongs to the last frame read. Both out
// parameters may be null.
QImage QtFrame(const std::vector<std::uint8_t>& bytes, int index, int* delay = nullptr, int* count = nullptr) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  if (count) *count = reader.imageCount();
  QImage image;
  for (int i = 0; i <= index; ++i) {
    image = reader.read();
    if (delay) *delay = reader.nextImageDelay();
  }
  // Converted to ARGB32 so that the comparisons with the decoder's pictures do not fail on the
  // format alone.
  return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(ImageGif, FramesKeepTheirRectanglesDelaysAndDisposals) {
  GifImage gif;
  ASSERT_TRUE(DecodeGif(ThreeFrameGif(), gif));
  EXPECT_EQ(gif.width, 4);
  EXPECT_EQ(gif.height, 4);
  EXPECT_EQ(gif.loopCount, 0);
  // The background is index 0 of the file's palette, black, given as an opaque colour.
  EXPECT_EQ(gif.background, 0xFF000000u);
  ASSERT_EQ(gif.frames.size(), 3u);
  struct Expected {
    int left, top, width, height, delay, disposal;
    bool transparency;
  };
  // These are the numbers written into the control blocks by ThreeFrameGif, with delays in
  // hundredths of a second.
  const Expected expected[] = {{0, 0, 4, 4, 10, GifDisposalKeep, false},
                               {1, 1, 2, 2, 20, GifDisposalPrevious, false},
                               {2, 2, 2, 2, 3, GifDisposalBackground, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const GifFrame& f = gif.frames[static_cast<std::size_t>(i)];
    const Expected& e = expected[i];
    EXPECT_EQ(f.left, e.left);
    EXPECT_EQ(f.top, e.top);
    EXPECT_EQ(f.width, e.width);
    EXPECT_EQ(f.height, e.height);
    EXPECT_EQ(f.delay, e.delay);
    EXPECT_EQ(f.disposal, e.disposal);
    EXPECT_EQ(f.hasTransparency, e.transparency);
  }
  EXPECT_EQ(gif.frames[0].pixels, std::vector<std::uint32_t>(16, kGreen));
  EXPECT_EQ(gif.frames[1].pixels, std::vector<std::uint32_t>(4, kRed));
  // Index 0 is black in the palette, but this frame marks it as transparent, so the pixel is 0
  // with no alpha and not 0xFF000000.
  EXPECT_EQ(gif.frames[2].pixels, (std::vector<std::uint32_t>{kBlue, kBlue, kBlue, 0}));
}

TEST(ImageGif, TheCanvasAppliesDisposalTwoAndThree) {
  GifImage gif;
  ASSERT_TRUE(DecodeGif(ThreeFrameGif(), gif));
  // The canvas starts out in the colour given here, not in the black background of the file.
  GifCanvas canvas(gif, kWhite);
  EXPECT_EQ(At(canvas, 0, 0), kWhite);

  canvas.DrawFrame(0);
  EXPECT_EQ(canvas.Pixels(), std::vector<std::uint32_t>(16, kGreen));
  // Each frame is disposed of before the next is drawn; the canvas then holds what the next frame
  // is painted over.
  canvas.DisposeFrame(0);  // keep
  canvas.DrawFrame(1);
  SaveScreenshot(QImageFromGifCanvas(canvas).scaled(64, 64), "gif_frame1");
  EXPECT_EQ(At(canvas, 1, 1), kRed);
  EXPECT_EQ(At(canvas, 2, 2), kRed);
  EXPECT_EQ(At(canvas, 0, 0), kGreen);
  canvas.DisposeFrame(1);  // 3: what was under it comes back
  EXPECT_EQ(canvas.Pixels(), std::vector<std::uint32_t>(16, kGreen));

  canvas.DrawFrame(2);
  EXPECT_EQ(At(canvas, 2, 2), kBlue);
  EXPECT_EQ(At(canvas, 3, 3), kGreen);  // transparent: the canvas shows through
  canvas.DisposeFrame(2);               // 2: the frame's area becomes the background
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The trace joins the coordinates: 23 stands for x 2, y 3.
      SCOPED_TRACE(x * 10 + y);
      // The cleared area takes the canvas's own white. Its fourth pixel, which the frame left
      // transparent, is cleared with the rest.
      EXPECT_EQ(At(canvas, x, y), (x >= 2 && y >= 2) ? kWhite : kGreen);
    }
  canvas.Clear();
  EXPECT_EQ(canvas.Pixels(), std::vector<std::uint32_t>(16, kWhite));
}

TEST(ImageGif, QtReadsTheSameFramesAndDelays) {
  const std::vector<std::uint8_t> bytes = ThreeFrameGif();
  GifImage gif;
  ASSERT_TRUE(DecodeGif(bytes, gif));
  int count = 0, delay = 0;
  const QImage first = QtFrame(bytes, 0, &delay, &count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(delay, 100);  // stored hundredths, in milliseconds
  EXPECT_EQ(first, QImageFromGifFrame(gif.frames[0]));
  // Qt composes frame 1 over frame 0, as the canvas does.
  GifCanvas canvas(gif, 0);
  // No DisposeFrame stands between the two draws, as frame 0 has the keep method and would leave
  // the canvas unchanged.
  canvas.DrawFrame(0);
  canvas.DrawFrame(1);
  EXPECT_EQ(QtFrame(bytes, 1, &delay), QImageFromGifCanvas(canvas));
  EXPECT_EQ(delay, 200);
}

TEST(ImageGif, LargerFramesDecodeAsQtDecodesThem) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  struct Case {
    const char* name;
    int width, height, bits;
    bool interlaced;
    bool runs;  // long runs exercise the dictionary; noise its growth to 12 bits
  };
  // The noise has 6300 pixels of 256 colours, enough to fill the 4096 codes and force a clear code
  // in mid-stream. The interlaced height of 21 is no multiple of 8, so the passes have uneven
  // numbers of rows. One bit per pixel still needs a minimum code size of 2.
  const Case cases[] = {{"runs", 40, 30, 3, false, true},
                        {"noise", 90, 70, 8, false, false},
                        {"interlaced", 13, 21, 2, true, false},
                        {"two colours", 17, 5, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(c.width) * c.height);
    // Runs are 37 pixels long in rows of 40, so they carry over from one row to the next.
    for (std::size_t i = 0; i < indexes.size(); ++i)
      indexes[i] = c.runs ? static_cast<std::uint8_t>((i / 37) % (1u << c.bits))
                          : static_cast<std::uint8_t>(random() % (1u << c.bits));
    const std::vector<std::uint8_t> bytes = EncodeGif(c.width, c.height, c.bits, indexes, c.interlaced);
    GifImage gif;
    ASSERT_TRUE(DecodeGif(bytes, gif));
    ASSERT_EQ(gif.frames.size(), 1u);
    const QImage qt = QtFrame(bytes, 0);
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(QImageFromGifFrame(gif.frames[0]), qt);
  }
}

TEST(ImageGif, DamagedFilesKeepWhatWasRead) {
  const std::vector<std::uint8_t> whole = ThreeFrameGif();
  GifImage gif;
  // The offset points at frame 2's code size byte. Three bytes more keep that byte, a block length
  // and a single byte of data, so frame 2 is dropped and the two complete frames count as success.
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(ThreeFrameGifFrame2Offset() + 3));
  EXPECT_TRUE(DecodeGif(cut, gif));
  EXPECT_EQ(gif.frames.size(), 2u);

  struct Bad {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> wrongSignature = whole;
  wrongSignature[3] = '7';
  wrongSignature[4] = '7';
  // 13 bytes end just before the palette, and 60 end two bytes short of the end of frame 0's image
  // descriptor. With no complete frame, decoding must fail.
  const Bad bad[] = {{"empty", {}},
                     {"header only", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 13)},
                     {"cut in the first frame", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 60)},
                     {"wrong signature", wrongSignature},
                     {"not a gif", {'P', 'N', 'G', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_FALSE(DecodeGif(b.bytes, gif));
    // gif still holds two frames from the cut file when the loop starts, so this also shows that a
    // failed decode clears the result.
    EXPECT_TRUE(gif.frames.empty());
  }
}

TEST(ImageGif, ADamagedFrameDoesNotStopTheNextOnes) {
  std::vector<std::uint8_t> bytes = ThreeFrameGif();
  // Frame 1's data after its clear code starts with an impossible code (7).
  const std::vector<std::uint8_t> bad = PackCodes({{4, 3}, {7, 3}, {1, 3}, {4, 3}, {1, 3}, {1, 3}, {5, 3}});
  const std::vector<std::uint8_t> good = PackCodes({{4, 3}, {1, 3}, {1, 3}, {4, 3}, {1, 3}, {1, 3}, {5, 3}});
  // Seven codes of 3 bits fill 3 bytes in both lists. With equal lengths the copy below shifts
  // nothing, and the block lengths stay right.
  ASSERT_EQ(bad.size(), good.size());
  // The good data packs to 4C 98 14, and these bytes locate frame 1's codes in the file.
  auto at = std::search(bytes.begin(), bytes.end(), good.begin(), good.end());
  ASSERT_NE(at, bytes.end());
  std::copy(bad.begin(), bad.end(), at);
  GifImage gif;
  ASSERT_TRUE(DecodeGif(bytes, gif));
  // Frame 1 keeps its place in the list although its data is bad; nothing is asked of its pixels.
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[2].pixels, (std::vector<std::uint32_t>{kBlue, kBlue, kBlue, 0}));
}

}  // namespace
