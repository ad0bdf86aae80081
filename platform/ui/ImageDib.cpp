/*
 * Builds, checks, edits, loads, saves and draws bitmaps held as one contiguous block in
 * CDib::m_block, where an empty vector stands for no picture. Create and SetPackedDib assemble a
 * new block on the side and move it in only when it is complete, and the accessors work out where
 * the palette and rows lie from the header inside the block. Loading goes through a QImage into a
 * 24-bit block, and saving as a bitmap file writes the block as it is. Draw hands the block to
 * StretchDIBits, which turns it into a QImage and blits it through a temporary memory DC.
 */
#include "ImageDib.h"

#include <glog/logging.h>

#include <QPainter>

#include <cstring>
#include <new>

#include "Gdi.h"
#include "GdiQt.h"
#include "ImageQt.h"

namespace {
// The row arithmetic and the pixel switches cover just these depths; 16 bits is refused here, so
// their default branch can mean 32 bits.
bool ValidBitCount(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }
}  // namespace

CDib* CDib::Clone() const { return IsEmpty() ? nullptr : new CDib(*this); }

unsigned CDib::GetWidth() const { return IsEmpty() ? 0u : static_cast<unsigned>(GetInfo()->bmiHeader.biWidth); }

unsigned CDib::GetHeight() const {
  if (IsEmpty()) return 0u;
  const LONG h = GetInfo()->bmiHeader.biHeight;
  return static_cast<unsigned>(h < 0 ? -h : h);
}

int CDib::GetBitCount() const { return IsEmpty() ? 0 : GetInfo()->bmiHeader.biBitCount; }
// Rows round up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which take 4 units or 16
// bytes.
int CDib::GetRowBytes() const { return IsEmpty() ? 0 : DibRowBytes(static_cast<int>(GetWidth()), GetBitCount()); }

int CDib::GetPaletteEntries() const {
  if (IsEmpty() || GetBitCount() > 8) return 0;
  // A header count of zero stands for the full palette, 1 << 4 = 16 entries at 4 bits.
  const DWORD used = GetInfo()->bmiHeader.biClrUsed;
  return used ? static_cast<int>(used) : (1 << GetBitCount());
}

const BITMAPINFO* CDib::GetInfo() const {
  // This pointer and those below point into m_block, so they go stale once the block is replaced
  // or emptied.
  return IsEmpty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(m_block.data());
}
BITMAPINFOHEADER* CDib::GetHeader() {
  return IsEmpty() ? nullptr : reinterpret_cast<BITMAPINFOHEADER*>(m_block.data());
}
RGBQUAD* CDib::GetPalette() {
  // At 24 and 32 bits there is no palette and this is the address of the first pixel row, so check
  // GetPaletteEntries before writing.
  return IsEmpty() ? nullptr : reinterpret_cast<RGBQUAD*>(m_block.data() + sizeof(BITMAPINFOHEADER));
}
BYTE* CDib::GetBits() {
  // The rows start after the actual number of entries: 40 + 256 * 4 = 1064 for a full 8-bit
  // palette.
  return IsEmpty() ? nullptr : m_block.data() + sizeof(BITMAPINFOHEADER) + GetPaletteEntries() * sizeof(RGBQUAD);
}
const BYTE* CDib::GetBits() const { return const_cast<CDib*>(this)->GetBits(); }

BOOL CDib::Create(int width, int height, int bpp, int paletteEntries) {
  if (width <= 0 || height <= 0 || !ValidBitCount(bpp)) return FALSE;
  const int fullPalette = bpp <= 8 ? (1 << bpp) : 0;
  if (paletteEntries < 0 || paletteEntries > fullPalette) return FALSE;
  const int entries = paletteEntries ? paletteEntries : fullPalette;
  const std::size_t imageBytes = static_cast<std::size_t>(DibRowBytes(width, bpp)) * static_cast<std::size_t>(height);
  std::vector<BYTE> block;
  try {
    // The block is built in a local vector, so running out of memory leaves the current picture as
    // it was.
    block.assign(sizeof(BITMAPINFOHEADER) + entries * sizeof(RGBQUAD) + imageBytes, 0);
  } catch (const std::bad_alloc&) {
    LOG(ERROR) << "CDib: no memory for a " << width << "x" << height << " bitmap";
    return FALSE;
  }
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;  // bottom-up
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bpp);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(imageBytes);
  h.biXPelsPerMeter = 3780;  // 96 pixels per inch
  h.biYPelsPerMeter = 3780;
  // Zero is kept for a palette whose size the caller left open, which lets RotateAnticlockwise
  // pass the same choice on.
  h.biClrUsed = paletteEntries ? static_cast<DWORD>(paletteEntries) : 0;
  std::memcpy(block.data(), &h, sizeof h);
  auto* palette = reinterpret_cast<RGBQUAD*>(block.data() + sizeof h);
  for (int i = 0; i < entries; ++i) {
    // Spreads the greys evenly from 0 to 255: 16 entries go up in steps of 17. A single entry is
    // black, and the test avoids a division by zero.
    const BYTE v = static_cast<BYTE>(entries > 1 ? i * 255 / (entries - 1) : 0);
    palette[i] = RGBQUAD{v, v, v, 0};
  }
  m_block = std::move(block);
  return TRUE;
}

BOOL CDib::SetPackedDib(const BYTE* data, std::size_t size) {
  if (!data || size < sizeof(BITMAPINFOHEADER)) return FALSE;
  BITMAPINFOHEADER h;
  // Copied out because the caller's bytes need not be aligned for the header.
  std::memcpy(&h, data, sizeof h);
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || !ValidBitCount(h.biBitCount))
    return FALSE;
  const std::size_t full = h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
  const std::size_t entries = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : full) : 0;
  // A palette larger than the bit count can address is refused.
  if (entries > full) return FALSE;
  // Widened before the sign changes, because the most negative LONG has no positive counterpart.
  const std::size_t rows = static_cast<std::size_t>(h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight);
  const std::size_t need =
      sizeof h + entries * sizeof(RGBQUAD) + static_cast<std::size_t>(DibRowBytes(h.biWidth, h.biBitCount)) * rows;
  if (size < need) return FALSE;
  // Bytes after the last row are dropped. The copy is taken before m_block changes, so data may
  // point into this object's own block.
  std::vector<BYTE> block(data, data + need);
  if (h.biHeight < 0) {
    // Keep the block bottom-up, as this class promises.
    auto* hdr = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    hdr->biHeight = -h.biHeight;
    const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(h.biWidth, h.biBitCount));
    BYTE* bits = block.data() + sizeof h + entries * sizeof(RGBQUAD);
    // Swaps rows from the outside in: of 5 rows, 0 and 4 then 1 and 3 change places and row 2
    // stays. A single row needs no swap.
    for (std::size_t a = 0, b = rows - 1; a < b; ++a, --b)
      std::swap_ranges(bits + a * rowBytes, bits + (a + 1) * rowBytes, bits + b * rowBytes);
  }
  m_block = std::move(block);
  return TRUE;
}

DWORD CDib::GetPixelValue(int x, int y) const {
  // A point outside the picture reads as 0, the same value as palette index 0 or black.
  if (IsEmpty() || x < 0 || y < 0 || x >= static_cast<int>(GetWidth()) || y >= static_cast<int>(GetHeight())) return 0;
  // Callers count from the top, but the last stored row is the top one: with height 10, y 0 is row
  // 9.
  const BYTE* row = GetBits() + static_cast<std::size_t>(GetHeight() - 1 - y) * GetRowBytes();
  switch (GetBitCount()) {
    case 1:
      // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted down by 5.
      return (row[x / 8] >> (7 - x % 8)) & 0x01;
    case 4:
      // An even x is in the high half of the byte, an odd x in the low half.
      return (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
    case 8:
      return row[x];
    case 24:
      return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

void CDib::SetPixelValue(int x, int y, DWORD value) {
  if (IsEmpty() || x < 0 || y < 0 || x >= static_cast<int>(GetWidth()) || y >= static_cast<int>(GetHeight())) return;
  BYTE* row = GetBits() + static_cast<std::size_t>(GetHeight() - 1 - y) * GetRowBytes();
  switch (GetBitCount()) {
    case 1: {
      const BYTE mask = static_cast<BYTE>(0x80 >> (x % 8));
      // Only the masked bit changes; the other seven pixels in the byte keep their values.
      row[x / 8] = static_cast<BYTE>((value & 1) ? (row[x / 8] | mask) : (row[x / 8] & ~mask));
      break;
    }
    case 4: {
      const int shift = (x % 2) ? 0 : 4;
      // Clears this pixel's half before setting it, so the neighbour in the same byte is kept.
      row[x / 2] = static_cast<BYTE>((row[x / 2] & ~(0x0F << shift)) | ((value & 0x0F) << shift));
      break;
    }
    case 8:
      row[x] = static_cast<BYTE>(value);
      break;
    case 24:
      row[3 * x] = GetBValue(value);
      row[3 * x + 1] = GetGValue(value);
      row[3 * x + 2] = GetRValue(value);
      break;
    default:
      row[4 * x] = GetBValue(value);
      row[4 * x + 1] = GetGValue(value);
      row[4 * x + 2] = GetRValue(value);
      row[4 * x + 3] = 0;
      break;
  }
}

BOOL CDib::RotateAnticlockwise() {
  if (IsEmpty()) return FALSE;
  // The sides change places: a picture 3 wide and 2 high becomes 2 wide and 3 high, and its new
  // (0, 0) comes from the old (2, 0).
  const int width = static_cast<int>(GetWidth());
  const int height = static_cast<int>(GetHeight());
  CDib turned;
  if (!turned.Create(height, width, GetBitCount(), GetInfo()->bmiHeader.biClrUsed ? GetPaletteEntries() : 0))
    return FALSE;
  // Create filled in a grey ramp; indexes are copied unchanged, so they need the old colours
  // behind them.
  if (GetPaletteEntries() > 0)
    std::memcpy(turned.GetPalette(), GetInfo()->bmiColors,
                static_cast<std::size_t>(GetPaletteEntries()) * sizeof(RGBQUAD));
  BITMAPINFOHEADER* h = turned.GetHeader();
  // The resolutions swap with the axes, which keeps the printed proportions when they differ.
  h->biXPelsPerMeter = GetInfo()->bmiHeader.biYPelsPerMeter;
  h->biYPelsPerMeter = GetInfo()->bmiHeader.biXPelsPerMeter;
  // The new pixel (x, y) is the old (width - 1 - y, x).
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < height; ++x) turned.SetPixelValue(x, y, GetPixelValue(width - 1 - y, x));
  m_block = std::move(turned.m_block);
  return TRUE;
}

BOOL CDib::LoadImageFile(LPCTSTR path) {
  // Cleared first, so that a bad path or an unreadable file leaves no earlier picture behind.
  m_block.clear();
  const QString file = QPathFromText(path);
  if (file.isEmpty()) return FALSE;
  QString error;
  const QImage image = ReadImageFile(file, &error);
  if (image.isNull()) {
    LOG(WARNING) << "cannot read the picture " << file.toStdString() << ": " << error.toStdString();
    return FALSE;
  }
  // 24 bits have no room for transparency, so the picture is laid on white before the conversion.
  return DibFromQImage(*this, FlattenOnColour(image, Qt::white), 24);
}

BOOL CDib::SaveToFile(LPCTSTR path, BOOL asJpeg) const {
  const QString file = QPathFromText(path);
  if (IsEmpty() || file.isEmpty()) return FALSE;
  if (asJpeg) return WriteJpegFile(QImageFromDib(*this), file) ? TRUE : FALSE;
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfSize = static_cast<DWORD>(sizeof fh + m_block.size());
  // Without a palette this is 14 + 40 = 54.
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + sizeof(BITMAPINFOHEADER) + GetPaletteEntries() * sizeof(RGBQUAD));
  QByteArray bytes(reinterpret_cast<const char*>(&fh), sizeof fh);
  bytes.append(reinterpret_cast<const char*>(m_block.data()), static_cast<qsizetype>(m_block.size()));
  return WriteFileBytes(file, bytes) ? TRUE : FALSE;
}

BOOL CDib::Draw(CDC* dc, const RECT& dest) const {
  if (IsEmpty() || !dc) return FALSE;
  // The whole picture is the source; a positive result from StretchDIBits counts as success.
  return StretchDIBits(dc->GetSafeHdc(), dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, 0, 0,
                       static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), GetBits(), GetInfo(),
                       DIB_RGB_COLORS, SRCCOPY) > 0;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  CDC* target = CDC::FromHandle(dc);
  if (!target || usage != DIB_RGB_COLORS) return 0;
  const QImage image = QImageFromDib(info, bits);
  if (image.isNull()) return 0;
  // A DC without a painter is turned away before the temporary bitmap is made.
  QPainter* p = target->GetPainter();
  if (!p) return 0;
  // Through a memory DC, so that the DC's stretch mode, clip and raster operation apply.
  CDC source;
  source.CreateCompatibleDC(target);
  CBitmap bitmap;
  if (!SetBitmapImage(bitmap, image)) return 0;
  source.SelectObject(&bitmap);
  if (!target->StretchBlt(xDest, yDest, destWidth, destHeight, &source, xSrc, ySrc, srcWidth, srcHeight, rop)) return 0;
  // The height of the whole picture, not srcHeight; it is above zero here, so it can't be confused
  // with the failure value.
  return image.height();
}
