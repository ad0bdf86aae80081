/*
 * Converts between packed Windows bitmaps, GIF pixels and QImage, and reads and writes picture
 * files through Qt. Readers return a null image on failure, which the other functions accept and
 * answer with a null image or false. Writing runs in one direction: WriteJpegFile flattens,
 * WriteImageFile encodes in memory, and WriteFileBytes replaces the file.
 */
#include "ImageQt.h"

#include <glog/logging.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cstring>

#include "AtomicFile.h"
#include "Path.h"

QString QPathFromText(LPCTSTR path) { return QString::fromStdString(ToNativePath(path)); }

QImage QImageFromDib(const BITMAPINFO* info, const void* bits) {
  if (!info || !bits) return QImage();
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  // Only uncompressed bitmaps in these depths pass. A negative height is valid and means the rows
  // are stored top-down.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
      h.biCompression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
    return QImage();
  const int width = h.biWidth;
  const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  const int rowBytes = DibRowBytes(width, bpp);
  // The palette starts after biSize bytes, not after sizeof(BITMAPINFOHEADER), because longer
  // header versions exist.
  const auto* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(info) + h.biSize);
  // biClrUsed 0 stands for the full palette, such as 256 entries at 8 bits.
  const int entries = bpp <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << bpp)) : 0;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const auto* data = static_cast<const BYTE*>(bits);
  for (int y = 0; y < height; ++y) {
    // In a bottom-up bitmap of height 10, picture row 0 is read from stored row 9.
    const BYTE* row = data + static_cast<std::size_t>(bottomUp ? height - 1 - y : y) * rowBytes;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bpp == 24) {
        // Bitmap pixels are stored blue, green, red. At 32 bits the fourth byte is ignored and the
        // result is opaque.
        out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      } else if (bpp == 32) {
        out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
      } else {
        int index = 0;
        if (bpp == 8) index = row[x];
        // The left pixel sits in the high half: 0x3A gives 3, then 10. At 1 bit the leftmost pixel
        // is likewise the highest bit.
        if (bpp == 4) index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
        if (bpp == 1) index = (row[x / 8] >> (7 - x % 8)) & 0x01;
        // An index beyond the palette shows black instead of reading into the pixel data.
        const RGBQUAD c = index < entries ? palette[index] : RGBQUAD{0, 0, 0, 0};
        out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
      }
    }
  }
  return image;
}

QImage QImageFromDib(const CDib& dib) { return dib.IsEmpty() ? QImage() : QImageFromDib(dib.GetInfo(), dib.GetBits()); }

// Builds the bitmap in a local CDib and moves it over at the end, so a failure leaves the caller's
// bitmap as it was.
BOOL DibFromQImage(CDib& dib, const QImage& source, int bpp) {
  if (source.isNull()) return FALSE;
  QImage image = source;
  QVector<QRgb> table;
  if (bpp <= 8) {
    const int limit = 1 << bpp;
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= limit) {
      table = image.colorTable();
    } else if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB) && limit >= 2) {
      // The copy loop below reads one byte per pixel, so packed 1-bit rows must be widened first.
      image = image.convertToFormat(QImage::Format_Indexed8);
      table = image.colorTable();
    } else {
      // Reduce the colours: Qt's indexed conversion (up to 256), then the
      // nearest of the first entries when fewer are allowed.
      image = FlattenOnColour(image).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
      table = image.colorTable();
      if (table.size() > limit) {
        QVector<QRgb> small;
        if (bpp == 1) {
          small = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        } else {
          // Sixteen even greys from 0 to 255 in steps of 17. The conversion then starts again from
          // source, since image has already lost colours.
          for (int i = 0; i < limit; ++i) small.push_back(qRgb(i * 17, i * 17, i * 17));
        }
        image = FlattenOnColour(source).convertToFormat(QImage::Format_Indexed8, small, Qt::ThresholdDither);
        table = image.colorTable();
      }
    }
    if (image.format() != QImage::Format_Indexed8) image = image.convertToFormat(QImage::Format_Indexed8, table);
  } else {
    image = FlattenOnColour(image);
  }
  CDib made;
  if (!made.Create(image.width(), image.height(), bpp, static_cast<int>(table.size()))) return FALSE;
  if (bpp <= 8) {
    RGBQUAD* palette = made.GetPalette();
    for (int i = 0; i < table.size(); ++i)
      palette[i] = RGBQUAD{static_cast<BYTE>(qBlue(table[i])), static_cast<BYTE>(qGreen(table[i])),
                           static_cast<BYTE>(qRed(table[i])), 0};
    for (int y = 0; y < image.height(); ++y) {
      const uchar* row = image.constScanLine(y);
      // Up to 8 bits SetPixelValue gets a palette index; at higher depths it gets a COLORREF,
      // whose red and blue are placed the other way round from QRgb.
      for (int x = 0; x < image.width(); ++x) made.SetPixelValue(x, y, row[x]);
    }
  } else {
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x)
        made.SetPixelValue(x, y, RGB(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
    }
  }
  dib = std::move(made);
  return TRUE;
}

QImage ReadImageFile(const QString& path, QString* error) {
  QImageReader reader(path);
  // Pixels stay as stored; an orientation tag in the file does not turn the picture.
  reader.setAutoTransform(false);
  QImage image = reader.read();
  if (image.isNull() && error) *error = reader.errorString();
  return image;
}

QImage ReadImageBytes(const QByteArray& bytes) {
  // The buffer is declared before the reader because the reader keeps a pointer to it and must be
  // destroyed first.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(false);
  return reader.read();
}

QImage FlattenOnColour(const QImage& image, QColor background) {
  if (image.isNull()) return image;
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(background);
  QPainter p(&out);
  p.drawImage(0, 0, image);
  // The painter has to release the image before it is returned.
  p.end();
  return out;
}

bool WriteImageFile(const QImage& image, const QString& path, const char* format, int quality) {
  if (image.isNull() || path.isEmpty()) return false;
  // Encoding to memory first means that an encoder failure never touches the existing file.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  if (!writer.write(image)) {
    LOG(WARNING) << "cannot encode " << path.toStdString() << ": " << writer.errorString().toStdString();
    return false;
  }
  return WriteFileBytes(path, bytes);
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
  const AtomicFileResult result =
      WriteFileAtomically(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
  // The error is an errno value, turned into text for the log only.
  if (!result) LOG(WARNING) << "cannot write " << path.toStdString() << ": " << std::strerror(result.error);
  return static_cast<bool>(result);
}

bool WriteJpegFile(const QImage& image, const QString& path, int quality) {
  // JPEG has no transparency: what is transparent shows white.
  return WriteImageFile(FlattenOnColour(image), path, "jpeg", quality);
}

namespace {
// ARGB32 has the same word layout as the GIF pixels, so whole rows can be copied. The vector must
// hold at least width * height words.
QImage ImageOfPixels(const std::vector<std::uint32_t>& pixels, int width, int height) {
  if (width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width) * 4);
  return image;
}
}  // namespace

QImage QImageFromGifCanvas(const GifCanvas& canvas) {
  return ImageOfPixels(canvas.Pixels(), canvas.Width(), canvas.Height());
}

// This is the frame alone, without its position or the frames beneath it; transparent pixels keep
// alpha 0.
QImage QImageFromGifFrame(const GifFrame& frame) { return ImageOfPixels(frame.pixels, frame.width, frame.height); }
