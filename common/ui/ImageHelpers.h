// The program's image helpers: pictures written as JPEG.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "Types.h"

namespace Gdiplus {
class Image;
}

// Writes the image under the trimmed path with the "image/jpeg" encoder;
// TRUE when written. FALSE for no image.
BOOL SaveImageAsJpeg(const Gdiplus::Image* image, const CString& path);

// Writes the picture file `source` as JPEG at `target`, scaled down (never
// up) keeping its proportions: with fitInside the longer side becomes at most
// maxSide, without it the shorter one. The target's folder is made first.
// When source and target are the same file the picture is read from a copy
// named "<source>.<random number>.jpg", removed afterwards. TRUE when written.
BOOL SaveBitmapAsJpegFile(const CString& source, const CString& target, int maxSide, BOOL fitInside);

// A new image decoded from the bytes of a picture file (a BMP from the
// clipboard, say); null when they hold no picture.
std::unique_ptr<Gdiplus::Image> CreateImageFromBuffer(const std::vector<BYTE>& bytes);
