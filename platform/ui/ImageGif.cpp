/*
 * Turns the bytes of a GIF into separate frames of ARGB pixels and composes them on a canvas.
 * DecodeGif walks the blocks through one Reader, holds graphic control values until the next
 * image, has DecodeLzw unpack that image into colour indexes, and maps these through the local or
 * global table. GifCanvas then paints the frames over one pixel buffer. For each index, DrawFrame
 * must come before DisposeFrame, and DisposeFrame before the next DrawFrame, because only one
 * saved area is kept.
 */
#include "ImageGif.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads the stream byte by byte; every read past the end sets the failed mark
// and gives zeros, so the parser checks once per block instead of per byte.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::uint8_t Byte() {
    if (m_pos >= m_size) {
      m_failed = true;
      return 0;
    }
    return m_data[m_pos++];
  }
  // Low byte first: 0x2C then 0x01 gives 300. The first read has its own statement because the
  // operands of | have no fixed order of evaluation.
  int Word() {
    const int lo = Byte();
    return lo | (Byte() << 8);
  }
  const std::uint8_t* Take(std::size_t n) {
    // Comparing with the bytes left, rather than adding n to the position, cannot overflow. A
    // failed Take moves to the end, so later byte reads fail too.
    if (m_size - std::min(m_pos, m_size) < n) {
      m_failed = true;
      m_pos = m_size;
      return nullptr;
    }
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  void SkipSubBlocks() {
    for (;;) {
      const std::uint8_t n = Byte();
      // A read past the end also gives 0, so a cut-off stream cannot keep this loop running.
      if (n == 0 || m_failed) return;
      Take(n);
    }
  }
  bool Failed() const { return m_failed; }
  bool AtEnd() const { return m_pos >= m_size; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

// Expands red, green, blue triplets to opaque ARGB words. A short table comes back empty and
// leaves the reader marked as failed.
std::vector<std::uint32_t> ReadColourTable(Reader& in, int entries) {
  std::vector<std::uint32_t> table(static_cast<std::size_t>(entries));
  const std::uint8_t* p = in.Take(static_cast<std::size_t>(entries) * 3);
  if (!p) return {};
  for (int i = 0; i < entries; ++i) {
    table[static_cast<std::size_t>(i)] =
        0xFF000000u | (std::uint32_t(p[3 * i]) << 16) | (std::uint32_t(p[3 * i + 1]) << 8) | p[3 * i + 2];
  }
  return table;
}

// Decodes the LZW data of one image into colour indexes, in stream order, and
// reads its sub-blocks up to the terminator. Returns false when the data is
// damaged or short; the pixels decoded until then are kept.
bool DecodeLzw(Reader& in, int minCodeSize, std::vector<std::uint8_t>& out, std::size_t pixelCount) {
  // The output has its full size from the start, so DecodeGif can index every pixel even after an
  // early return; pixels that were not decoded stay at index 0.
  out.assign(pixelCount, 0);
  if (minCodeSize < 1 || minCodeSize > 11) {
    // The sub-blocks are consumed even so, to leave the reader at the next block.
    in.SkipSubBlocks();
    return false;
  }
  constexpr int kMaxCodes = 4096;
  std::vector<std::uint16_t> prefix(kMaxCodes);
  std::vector<std::uint8_t> suffix(kMaxCodes);
  // A prefix is lower than the code it belongs to, so each chain shrinks down to a literal and
  // fits in kMaxCodes entries; the extra one is for the byte pushed first when a code is not yet
  // defined.
  std::vector<std::uint8_t> stack(kMaxCodes + 1);
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  for (int i = 0; i < clearCode; ++i) {
    prefix[static_cast<std::size_t>(i)] = 0;
    suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  }
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  int previous = -1;
  std::uint8_t firstOfPrevious = 0;
  std::uint32_t bits = 0;
  int bitCount = 0;
  std::size_t written = 0;
  bool ended = false;
  bool bad = false;  // an impossible code: the rest of the data is skipped

  for (;;) {
    const std::uint8_t blockSize = in.Byte();
    if (in.Failed()) return false;
    if (blockSize == 0) break;
    const std::uint8_t* block = in.Take(blockSize);
    if (!block) return false;
    if (ended) continue;  // data after the end code: skip to the terminator
    for (int b = 0; b < blockSize && !ended; ++b) {
      // Fewer than 12 bits are left over from the previous byte, so at most 19 are held and 32
      // suffice.
      bits |= std::uint32_t(block[b]) << bitCount;
      bitCount += 8;
      while (bitCount >= codeSize && !ended) {
        // Codes are packed from the lowest bit up. With 3-bit codes, 0x4C gives 4 (the clear code
        // when minCodeSize is 2), then 1, and leaves two bits for the next byte.
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;
        if (code == clearCode) {
          codeSize = minCodeSize + 1;
          nextCode = endCode + 1;
          previous = -1;
          continue;
        }
        if (code == endCode) {
          ended = true;
          break;
        }
        // Right after a clear there is no previous string to extend, so this code is written out
        // without defining a table entry.
        if (previous < 0) {
          if (code >= clearCode) {  // the first code must be a literal
            bad = true;
            ended = true;
            break;
          }
          if (written < pixelCount) out[written++] = static_cast<std::uint8_t>(code);
          previous = code;
          firstOfPrevious = static_cast<std::uint8_t>(code);
          continue;
        }
        // Unwind the string of the code (or of previous + its first byte when
        // the code is the one about to be defined) onto the stack.
        int top = 0;
        int walk = code;
        // Example with minCodeSize 2: after a clear nextCode is 6. Code 1 writes 1; if code 6
        // follows, it stands for the previous string plus its own first byte, so 1 1 is written
        // and entry 6 becomes prefix 1, suffix 1. A code above nextCode can have no meaning.
        if (code >= nextCode) {
          if (code > nextCode) {
            bad = true;
            ended = true;
            break;
          }
          stack[static_cast<std::size_t>(top++)] = firstOfPrevious;
          walk = previous;
        }
        while (walk >= clearCode) {
          stack[static_cast<std::size_t>(top++)] = suffix[static_cast<std::size_t>(walk)];
          walk = prefix[static_cast<std::size_t>(walk)];
        }
        stack[static_cast<std::size_t>(top++)] = static_cast<std::uint8_t>(walk);
        firstOfPrevious = static_cast<std::uint8_t>(walk);
        while (top > 0) {
          const std::uint8_t v = stack[static_cast<std::size_t>(--top)];
          // Pixels beyond the frame's area are dropped, while the table still has to follow the
          // stream.
          if (written < pixelCount) out[written++] = v;
        }
        // A full table stays as it is until the next clear code, and codes remain 12 bits wide.
        if (nextCode < kMaxCodes) {
          prefix[static_cast<std::size_t>(nextCode)] = static_cast<std::uint16_t>(previous);
          suffix[static_cast<std::size_t>(nextCode)] = firstOfPrevious;
          ++nextCode;
          // The width grows once the next entry no longer fits: with 3-bit codes, defining entry 7
          // makes nextCode 8 and the following code is read with 4 bits.
          if (nextCode == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = code;
      }
    }
  }
  return !bad && written >= pixelCount;
}

// Row order of an interlaced image: rows 0, 8, 16 … then 4, 12 … then 2, 6 …
// then 1, 3 ….
std::vector<int> InterlacedRows(int height) {
  // For height 10 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. Each row appears exactly once, so the
  // list has as many entries as the image has rows.
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, GifImage& image) {
  image = GifImage{};
  // 13 bytes are the signature (6) and the screen descriptor (7), so the header reads below cannot
  // fail.
  if (!data || size < 13) return false;
  if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
  Reader in(data, size);
  in.Take(6);
  image.width = in.Word();
  image.height = in.Word();
  const std::uint8_t screenFlags = in.Byte();
  const int backgroundIndex = in.Byte();
  in.Byte();  // pixel aspect ratio
  std::vector<std::uint32_t> globalTable;
  if (screenFlags & 0x80) {
    // The low three bits give the table size: 0 means 2 entries, 7 means 256.
    globalTable = ReadColourTable(in, 2 << (screenFlags & 0x07));
    if (backgroundIndex < static_cast<int>(globalTable.size()))
      image.background = globalTable[static_cast<std::size_t>(backgroundIndex)];
  }

  // Graphic control values apply to the next image only.
  int delay = 0;
  int disposal = 0;
  int transparentIndex = -1;
  while (!in.Failed() && !in.AtEnd()) {
    const std::uint8_t introducer = in.Byte();
    if (introducer == 0x3B) break;  // trailer
    if (introducer == 0x21) {
      const std::uint8_t label = in.Byte();
      if (label == 0xF9) {
        const std::uint8_t n = in.Byte();
        const std::uint8_t* p = in.Take(n);
        if (p && n >= 4) {
          // A first byte of 0x09 gives disposal 2 and, through its lowest bit, a transparent index
          // taken from the fourth byte.
          disposal = (p[0] >> 2) & 0x07;
          delay = p[1] | (p[2] << 8);
          transparentIndex = (p[0] & 0x01) ? p[3] : -1;
        }
        in.SkipSubBlocks();
      } else if (label == 0xFF) {
        const std::uint8_t n = in.Byte();
        const std::uint8_t* p = in.Take(n);
        if (p && n == 11 && std::memcmp(p, "NETSCAPE2.0", 11) == 0) {
          const std::uint8_t m = in.Byte();
          const std::uint8_t* q = in.Take(m);
          // The sub-block holds the id 1 and then the loop count, low byte first.
          if (q && m >= 3 && q[0] == 1) image.loopCount = q[1] | (q[2] << 8);
        }
        in.SkipSubBlocks();
      } else {
        in.SkipSubBlocks();
      }
      continue;
    }
    if (introducer != 0x2C) break;  // unknown block: stop with what we have

    GifFrame frame;
    frame.left = in.Word();
    frame.top = in.Word();
    frame.width = in.Word();
    frame.height = in.Word();
    const std::uint8_t flags = in.Byte();
    std::vector<std::uint32_t> localTable;
    if (flags & 0x80) localTable = ReadColourTable(in, 2 << (flags & 0x07));
    const int minCodeSize = in.Byte();
    if (in.Failed()) break;
    const std::vector<std::uint32_t>& table = (flags & 0x80) ? localTable : globalTable;
    const std::size_t count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    std::vector<std::uint8_t> indexes;
    // Short or damaged data inside intact blocks keeps the pixels read.
    DecodeLzw(in, minCodeSize, indexes, count);

    frame.delay = delay;
    frame.disposal = disposal;
    frame.pixels.assign(count, 0);
    const std::vector<int> rows = (flags & 0x40) ? InterlacedRows(frame.height) : std::vector<int>{};
    for (int r = 0; r < frame.height; ++r) {
      const int y = (flags & 0x40) ? rows[static_cast<std::size_t>(r)] : r;
      for (int x = 0; x < frame.width; ++x) {
        // r counts rows in stream order and y is the row on the picture; they differ only when the
        // image is interlaced.
        const std::uint8_t v = indexes[static_cast<std::size_t>(r) * frame.width + x];
        std::uint32_t& px = frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
        // The value -1 matches no byte, so it switches transparency off. This test precedes the
        // table lookup, so a transparent index outside the table still works.
        if (v == transparentIndex) {
          px = 0;
          frame.hasTransparency = true;
        } else if (v < table.size()) {
          px = table[v];
        } else {
          px = 0xFF000000u;  // an index beyond the table shows black
        }
      }
    }
    if (in.Failed()) break;  // a cut-off frame is dropped, the earlier ones stay
    image.frames.push_back(std::move(frame));
    // Without this reset a frame lacking its own control block would inherit the last one's delay,
    // disposal and transparency.
    delay = 0;
    disposal = 0;
    transparentIndex = -1;
  }
  return !image.frames.empty() && image.width > 0 && image.height > 0;
}

// The fill colour is the caller's choice; the background stored in the image is not used here.
GifCanvas::GifCanvas(const GifImage& image, std::uint32_t background)
    : m_image(image), m_background(background), m_width(image.width), m_height(image.height) {
  Clear();
}

void GifCanvas::Clear() {
  m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), m_background);
  // The saved area belongs to the run that has just ended and must not be restored onto the fresh
  // canvas.
  m_saved.clear();
}

namespace {
struct Span {
  int x0, y0, x1, y1;  // the frame's rectangle clipped to the canvas
};
// On a canvas 100 wide, a frame at left 90 with width 20 gives 90 to 100; one at left 120 gives
// 100 to 100, which is empty and makes the loops do nothing.
Span ClipFrame(const GifFrame& f, int width, int height) {
  return {std::clamp(f.left, 0, width), std::clamp(f.top, 0, height), std::clamp(f.left + f.width, 0, width),
          std::clamp(f.top + f.height, 0, height)};
}
}  // namespace

void GifCanvas::DrawFrame(std::size_t index) {
  if (index >= m_image.frames.size()) return;
  const GifFrame& f = m_image.frames[index];
  const Span s = ClipFrame(f, m_width, m_height);
  // The area has to be copied before painting, and row by row in the same order in which
  // DisposeFrame puts it back.
  if (f.disposal == GifDisposalPrevious) {
    m_saved.clear();
    for (int y = s.y0; y < s.y1; ++y)
      for (int x = s.x0; x < s.x1; ++x) m_saved.push_back(m_pixels[static_cast<std::size_t>(y) * m_width + x]);
  }
  for (int y = s.y0; y < s.y1; ++y) {
    for (int x = s.x0; x < s.x1; ++x) {
      const std::uint32_t px =
          f.pixels[static_cast<std::size_t>(y - f.top) * f.width + static_cast<std::size_t>(x - f.left)];
      // Pixels replace the canvas rather than blend with it; DecodeGif produces only alpha 0 or
      // 255.
      if (px >> 24) m_pixels[static_cast<std::size_t>(y) * m_width + x] = px;
    }
  }
}

void GifCanvas::DisposeFrame(std::size_t index) {
  if (index >= m_image.frames.size()) return;
  const GifFrame& f = m_image.frames[index];
  const Span s = ClipFrame(f, m_width, m_height);
  if (f.disposal == GifDisposalBackground) {
    for (int y = s.y0; y < s.y1; ++y)
      for (int x = s.x0; x < s.x1; ++x) m_pixels[static_cast<std::size_t>(y) * m_width + x] = m_background;
  } else if (f.disposal == GifDisposalPrevious &&
             m_saved.size() == static_cast<std::size_t>(s.x1 - s.x0) * static_cast<std::size_t>(s.y1 - s.y0)) {
    std::size_t i = 0;
    for (int y = s.y0; y < s.y1; ++y)
      for (int x = s.x0; x < s.x1; ++x) m_pixels[static_cast<std::size_t>(y) * m_width + x] = m_saved[i++];
    m_saved.clear();
  }
}
