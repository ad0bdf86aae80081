/*
 * Turns a text into dark rectangles measured in modules, using zint for bars and libqrencode for
 * QR codes. Both functions copy the library's result into a CodeModules and shift it by the quiet
 * zone, so a caller only has to scale it to its box. An empty or unencodable value comes back with
 * error set and no rectangles.
 */
#include "ReportCodes.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace loomreport {
namespace {

constexpr int kCode128Quiet = 10;
constexpr int kQrQuiet = 4;

struct ZintDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
struct QrDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

CodeModules Code128Modules(const QString& value) {
  CodeModules modules;
  if (value.isEmpty()) {
    modules.error = QStringLiteral("条码内容为空");
    return modules;
  }
  std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    modules.error = QStringLiteral("条码库不可用");
    return modules;
  }
  symbol->symbology = BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = 0;
  const QByteArray bytes = value.toUtf8();
  // Encoding must come first, since the vector is built from its result. Codes below ZINT_ERROR
  // are warnings and let the symbol through.
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<int>(bytes.size())) >= ZINT_ERROR ||
      ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
    modules.error = QStringLiteral("无法编码条码：%1").arg(QString::fromUtf8(symbol->errtxt));
    return modules;
  }
  // The bars of one row: x and width in modules, the height taken as one.
  const double barHeight = symbol->vector->height > 0 ? symbol->vector->height : 1;
  for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next) {
    modules.dark.emplace_back(rect->x + kCode128Quiet, rect->y / barHeight, rect->width, rect->height / barHeight);
  }
  modules.width = symbol->vector->width + 2 * kCode128Quiet;
  modules.height = 1;
  return modules;
}

CodeModules QrModules(const QString& value) {
  CodeModules modules;
  if (value.isEmpty()) {
    modules.error = QStringLiteral("二维码内容为空");
    return modules;
  }
  const QByteArray bytes = value.toUtf8();
  std::unique_ptr<QRcode, QrDeleter> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
  if (!code) {
    modules.error = QStringLiteral("无法编码二维码");
    return modules;
  }
  const int width = code->width;
  for (int y = 0; y < width; ++y) {
    int x = 0;
    // Joins neighbouring dark modules into one rectangle: dark, dark, light, dark at the start of
    // a row gives x 4 width 2 and x 7 width 1, quiet zone included. Bit 0 of a data byte tells
    // dark from light.
    while (x < width) {
      if (!(code->data[y * width + x] & 1)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && (code->data[y * width + x] & 1)) ++x;
      modules.dark.emplace_back(start + kQrQuiet, y + kQrQuiet, x - start, 1);
    }
  }
  // A code of 21 modules becomes 29 wide, with 4 light modules on either side.
  modules.width = modules.height = width + 2 * kQrQuiet;
  return modules;
}

}  // namespace loomreport
