// The in-memory pictures that the program's image helpers pass around (the
// imaging library's images): decoded from a file or from bytes, drawn into
// 32-bit bitmaps, written with an encoder chosen by MIME type. Qt-free.
#pragma once

#include <cstddef>
#include <memory>

#include "Types.h"
#include "WinTypes.h"

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  Win32Error = 7,
  FileNotFound = 10,
  UnknownImageFormat = 13,
};

enum InterpolationMode {
  InterpolationModeDefault = 0,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBicubic = 7,
};

struct ImageData;

class Image {
 public:
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // A new image read from a picture file ("\" or "/" in the path), owned by
  // the caller; GetLastStatus tells whether it could be read.
  static Image* FromFile(const WCHAR* path);
  // The same from the bytes of a picture file in memory.
  static Image* FromBytes(const BYTE* data, std::size_t size);

  UINT GetWidth() const;
  UINT GetHeight() const;
  Status GetLastStatus() const;
  // Writes the image with the encoder of a MIME type ("image/jpeg",
  // "image/png", "image/bmp"); quality 0–100 for JPEG, -1 for the default.
  // What is transparent shows white in a JPEG.
  Status Save(const WCHAR* path, const WCHAR* mimeType, int quality = -1) const;

  std::shared_ptr<ImageData> Data() const { return m_data; }

 protected:
  Image();
  std::shared_ptr<ImageData> m_data;
};

// A 32-bit bitmap, fully transparent until drawn on.
class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height);
};

// Draws on an image, or on a device context (within its clip).
class Graphics {
 public:
  explicit Graphics(Image* target);
  explicit Graphics(HDC hdc);
  Status SetInterpolationMode(InterpolationMode mode);
  // Fills the whole image with an opaque colour (images only).
  Status Clear(COLORREF colour);
  // Draws the source stretched into the rectangle.
  Status DrawImage(const Image* source, INT x, INT y, INT width, INT height);

 private:
  Image* m_target = nullptr;  // not owned
  HDC m_hdc = nullptr;        // not owned
  InterpolationMode m_mode = InterpolationModeHighQualityBicubic;
};

}  // namespace Gdiplus
