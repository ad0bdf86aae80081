// GIF decoding with the frames of an animation kept apart (their rectangles,
// delays and disposal methods), and a canvas that composes them in order.
// Qt-free: pixels are 0xAARRGGBB words, rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Disposal methods of a frame, as stored in its graphic control block.
enum GifDisposal : int {
  GifDisposalNone = 0,        // not specified: leave the frame in place
  GifDisposalKeep = 1,        // leave the frame in place
  GifDisposalBackground = 2,  // clear the frame's area to the background colour
  GifDisposalPrevious = 3,    // restore what was under the frame
};

struct GifFrame {
  int left = 0;  // position on the logical screen
  int top = 0;
  int width = 0;
  int height = 0;
  int delay = 0;     // as stored, in hundredths of a second
  int disposal = 0;  // GifDisposal
  bool hasTransparency = false;
  std::vector<std::uint32_t> pixels;  // width * height; transparent pixels have alpha 0
};

struct GifImage {
  int width = 0;  // logical screen
  int height = 0;
  std::uint32_t background = 0;  // the global table's background colour (opaque), 0 without one
  int loopCount = -1;            // from the NETSCAPE2.0 block; -1 without one, 0 for ever
  std::vector<GifFrame> frames;
};

// Decodes a GIF87a/GIF89a file. A damaged stream keeps the frames read in full
// before the damage; false when the header is wrong or no frame could be read.
bool DecodeGif(const std::uint8_t* data, std::size_t size, GifImage& image);
inline bool DecodeGif(const std::vector<std::uint8_t>& bytes, GifImage& image) {
  return DecodeGif(bytes.data(), bytes.size(), image);
}

// Composes the frames of an animation on a canvas of the logical screen's
// size: DrawFrame paints a frame over what is there (transparent pixels keep
// the canvas), DisposeFrame then applies its disposal method before the next
// frame is drawn, and Clear fills the canvas with the background colour (as
// when an animation starts again).
class GifCanvas {
 public:
  GifCanvas(const GifImage& image, std::uint32_t background);

  void Clear();
  void DrawFrame(std::size_t index);
  void DisposeFrame(std::size_t index);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }

 private:
  const GifImage& m_image;  // not owned; outlives the canvas
  std::uint32_t m_background;
  int m_width;
  int m_height;
  std::vector<std::uint32_t> m_pixels;
  std::vector<std::uint32_t> m_saved;  // what was under the last frame drawn with disposal 3
};
