// Picture fixtures made at run time: a hand-written three-frame GIF89a and an
// LZW encoder for larger GIF frames.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Codes packed least significant bit first, each with its own width.
std::vector<std::uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codesAndWidths);

// A 4 by 4 animation over the palette black, red, green, blue:
//   frame 0: the whole screen green, delay 10, disposal 1 (keep)
//   frame 1: red 2 by 2 at (1, 1), delay 20, disposal 3 (restore what was under it)
//   frame 2: blue 2 by 2 at (2, 2) whose bottom-right pixel is transparent,
//            delay 3, disposal 2 (clear to the background)
// with a NETSCAPE2.0 block looping for ever.
std::vector<std::uint8_t> ThreeFrameGif();
// Where frame 2's image data starts in ThreeFrameGif (to cut the file there).
std::size_t ThreeFrameGifFrame2Offset();

// A one-frame GIF of the given colour indexes (rows top-down) over a palette
// of 2^bits grey levels, compressed with a plain LZW encoder.
std::vector<std::uint8_t> EncodeGif(int width, int height, int bits, const std::vector<std::uint8_t>& indexes,
                                    bool interlaced = false);
