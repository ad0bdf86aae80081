// CDib: a device-independent bitmap in one memory block — the 40-byte
// information header, the palette, then the pixel rows bottom-up, each padded
// to a multiple of 4 bytes. 1, 4, 8, 24 and 32 bits per pixel. Qt-free.
#pragma once

#include <cstddef>
#include <vector>

#include "CString.h"
#include "GdiTypes.h"
#include "Types.h"

class CDC;

class CDib {
 public:
  CDib() = default;  // empty
  CDib(const CDib&) = default;
  CDib& operator=(const CDib&) = default;
  ~CDib() = default;

  // A new CDib holding a copy of the picture, owned by the caller; null when empty.
  CDib* Clone() const;
  unsigned GetWidth() const;
  unsigned GetHeight() const;
  // Decodes PNG, JPEG, BMP, GIF (its first frame) and the other formats Qt
  // reads, draws the picture on white and keeps it at 24 bits per pixel.
  // FALSE when the file cannot be read or decoded; the bitmap is then empty.
  BOOL LoadImageFile(LPCTSTR path);
  // A quarter turn anticlockwise: the new width is the old height and the old
  // top-right pixel becomes the top-left one. FALSE, with the picture as it
  // was, when the memory for the turned copy cannot be had or it is empty.
  BOOL RotateAnticlockwise();
  // asJpeg FALSE: a Windows bitmap file (the 14-byte "BM" header, then the
  // block); TRUE: JPEG through the "image/jpeg" encoder. TRUE when written.
  BOOL SaveToFile(LPCTSTR path, BOOL asJpeg) const;

  // A blank bitmap (all bits zero) of 1, 4, 8, 24 or 32 bits per pixel; the
  // palette of 1, 4 and 8 bits is a grey ramp from black to white with
  // paletteEntries entries (0: all 2, 16 or 256).
  BOOL Create(int width, int height, int bitsPerPixel, int paletteEntries = 0);
  // Takes a copy of a packed bitmap (header, palette, rows); FALSE when its
  // header or size is not one this class reads (uncompressed, 1–32 bits).
  BOOL SetPackedDib(const BYTE* data, std::size_t size);
  void Empty() { m_block.clear(); }
  BOOL IsEmpty() const { return m_block.empty() ? TRUE : FALSE; }

  int GetBitCount() const;
  int GetRowBytes() const;        // a row with its padding
  int GetPaletteEntries() const;  // 0 for 24 and 32 bits
  const BITMAPINFO* GetInfo() const;
  BITMAPINFOHEADER* GetHeader();
  RGBQUAD* GetPalette();
  BYTE* GetBits();
  const BYTE* GetBits() const;
  const std::vector<BYTE>& GetBlock() const { return m_block; }

  // Reads and writes one pixel in top-down coordinates: a palette index for
  // 1, 4 and 8 bits, a COLORREF for 24 and 32 bits.
  DWORD GetPixelValue(int x, int y) const;
  void SetPixelValue(int x, int y, DWORD value);

  // Stretches the picture into a rectangle of the DC.
  BOOL Draw(CDC* dc, const RECT& dest) const;

 private:
  std::vector<BYTE> m_block;  // the movable memory block of the original: header, palette, rows
};

// The size of one padded row of a bitmap.
constexpr int DibRowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }
