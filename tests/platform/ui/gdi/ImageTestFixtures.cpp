/*
 * Builds small GIF files in memory, byte by byte, so that tests know each pixel, delay and code in
 * advance. ThreeFrameGif writes its codes by hand to reach chosen paths in a decoder, while
 * EncodeGif compresses any index picture with a plain LZW encoder. Both turn their codes into
 * bytes with PackCodes and wrap these into sub-blocks with AppendData. The position of the last
 * frame's data is kept in a file-wide variable, which is set each time ThreeFrameGif runs.
 */
#include "ImageTestFixtures.h"

#include <map>
#include <string>

// Packs (code, width) pairs lowest bit first, as GIF wants them. Codes 4, 1, 1 of 3 bits make 4 +
// 8 + 64 = 76, the byte 0x4C, and the ninth bit goes into the next byte. At most 7 bits wait
// between codes, so a 12 bit code fits the 32 bit store easily.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const auto& [code, width] : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += width;
    while (count >= 8) {
      out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  // The bits left over fill a last byte, with zeros above them.
  if (count > 0) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  return out;
}

namespace {
void Append(std::vector<std::uint8_t>& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
}
// Data goes out in blocks of at most 255 bytes, each after its length, and a zero length ends
// them: 600 bytes become 255, 255 and 90.
void AppendData(std::vector<std::uint8_t>& out, int minCodeSize, const std::vector<std::uint8_t>& data) {
  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
  }
  out.push_back(0);
}
std::size_t g_frame2Offset = 0;
}  // namespace

std::vector<std::uint8_t> ThreeFrameGif() {
  std::vector<std::uint8_t> gif;
  // 0x91 announces a global palette; its low three bits hold 1, which means 2 to the power 2, or
  // four colours.
  Append(gif, {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x91, 0, 0});
  Append(gif, {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});  // black, red, green, blue
  Append(gif, {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  // Frame 0: sixteen greens (index 2) through the dictionary: 2, then codes
  // 6, 7, 8, 9 for runs of 2, 3, 4 and 5 (the code width grows to 4 bits
  // after code 7), a last 2, the end code.
  Append(gif, {0x21, 0xF9, 4, 1 << 2, 10, 0, 0, 0});
  Append(gif, {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0});
  // Code 4 clears and code 5 ends. The codes stand for 1 + 2 + 3 + 4 + 5 + 1 = 16 pixels.
  AppendData(gif, 2, PackCodes({{4, 3}, {2, 3}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {2, 4}, {5, 4}}));
  // Frame 1: four reds as literals, a clear code after every two.
  Append(gif, {0x21, 0xF9, 4, 3 << 2, 20, 0, 0, 0});
  Append(gif, {0x2C, 1, 0, 1, 0, 2, 0, 2, 0, 0});
  // Clearing this often keeps the dictionary so small that the codes stay 3 bits wide.
  AppendData(gif, 2, PackCodes({{4, 3}, {1, 3}, {1, 3}, {4, 3}, {1, 3}, {1, 3}, {5, 3}}));
  // Frame 2: blue, blue, blue, transparent (index 0).
  Append(gif, {0x21, 0xF9, 4, (2 << 2) | 1, 3, 0, 0, 0});
  Append(gif, {0x2C, 2, 0, 2, 0, 2, 0, 2, 0, 0});
  // Taken before AppendData, so the offset is that of the code size byte.
  g_frame2Offset = gif.size();
  AppendData(gif, 2, PackCodes({{4, 3}, {3, 3}, {3, 3}, {4, 3}, {3, 3}, {0, 3}, {5, 3}}));
  gif.push_back(0x3B);
  return gif;
}

std::size_t ThreeFrameGifFrame2Offset() {
  // Run for its side effect: it sets the offset, so callers need not have built the file first.
  ThreeFrameGif();
  return g_frame2Offset;
}

// indexes holds width * height values from the top row down, each below 1 << bits.
std::vector<std::uint8_t> EncodeGif(int width, int height, int bits, const std::vector<std::uint8_t>& indexes,
                                    bool interlaced) {
  std::vector<std::uint8_t> gif;
  Append(gif, {'G', 'I', 'F', '8', '9', 'a', width & 0xFF, width >> 8, height & 0xFF, height >> 8,
               0x80 | 0x70 | (bits - 1), 0, 0});
  const int entries = 1 << bits;
  for (int i = 0; i < entries; ++i) {
    // Spreads the greys evenly from 0 to 255: four entries give 0, 85, 170 and 255.
    const int v = entries > 1 ? i * 255 / (entries - 1) : 0;
    Append(gif, {v, v, v});
  }
  Append(gif, {0x2C, 0, 0, 0, 0, width & 0xFF, width >> 8, height & 0xFF, height >> 8, interlaced ? 0x40 : 0});
  // Rows in stream order.
  std::vector<std::uint8_t> stream;
  if (interlaced) {
    // For 21 rows the passes send 0, 8, 16, then 4, 12, 20, then 2, 6, 10, 14, 18, then the odd
    // rows.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < height; y += step[pass])
        stream.insert(stream.end(), indexes.begin() + y * width, indexes.begin() + (y + 1) * width);
  } else {
    stream = indexes;
  }
  // Plain LZW: a dictionary of strings, the code width growing with it, a
  // clear code when it is full.
  const int minCode = std::max(2, bits);
  const int clear = 1 << minCode, end = clear + 1;
  std::vector<std::pair<int, int>> codes;
  std::map<std::string, int> dict;
  auto reset = [&] {
    dict.clear();
    for (int i = 0; i < clear; ++i) dict[std::string(1, static_cast<char>(i))] = i;
  };
  reset();
  int width_ = minCode + 1, next = end + 1;
  codes.push_back({clear, width_});
  std::string current;
  for (std::uint8_t v : stream) {
    std::string extended = current + static_cast<char>(v);
    if (dict.count(extended)) {
      current = extended;
      continue;
    }
    codes.push_back({dict[current], width_});
    if (next < 4096) {
      dict[extended] = next++;
      // A decoder adds each entry one code later than this encoder, so the width grows once next
      // has passed the power of two, not when it reaches it. From 3 bits, the third code makes
      // next 9, and the fourth is written with 4 bits.
      if (next > (1 << width_) && width_ < 12) ++width_;
    } else {
      // The clear code is still written at the old width; the fresh dictionary and the short width
      // apply from the next code on.
      codes.push_back({clear, width_});
      reset();
      width_ = minCode + 1;
      next = end + 1;
    }
    current = std::string(1, static_cast<char>(v));
  }
  // The last string is still waiting when the pixels run out.
  if (!current.empty()) codes.push_back({dict[current], width_});
  codes.push_back({end, width_});
  AppendData(gif, minCode, PackCodes(codes));
  gif.push_back(0x3B);
  return gif;
}
