/*
 * Encodes a text with libqrencode and copies the symbol into a QrModules square, so the library's
 * memory is released before the result is returned.
 */
#include "QrCode.h"

#include <qrencode.h>

#include <memory>

namespace loom::ui {

QrModules EncodeQr(const CString& text) {
  QrModules modules;
  if (text.IsEmpty()) return modules;
  struct Free {
    void operator()(QRcode* code) const { QRcode_free(code); }
  };
  const std::string bytes = text.ToUtf8();
  // Version 0 lets the library choose the smallest symbol that holds the text; it returns null on
  // failure.
  std::unique_ptr<QRcode, Free> code(QRcode_encodeString8bit(bytes.c_str(), 0, QR_ECLEVEL_M));
  if (!code || code->width <= 0) return modules;
  modules.width = code->width;
  const size_t count = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
  modules.dark.resize(count);
  // The lowest bit of a module's byte is its colour; the other bits describe its role in the
  // symbol.
  for (size_t i = 0; i < count; ++i) modules.dark[i] = (code->data[i] & 1) != 0;
  return modules;
}

}  // namespace loom::ui
