// QR codes (libqrencode) as a square of modules, for windows that draw one. Qt-free.
#pragma once

#include <vector>

#include "CString.h"

namespace loom::ui {

struct QrModules {
  int width = 0;           // modules per side, without a quiet zone; 0 when nothing was encoded
  std::vector<bool> dark;  // width x width, row by row
  bool IsDark(int x, int y) const { return dark[static_cast<size_t>(y) * width + x]; }
};

// The text (as UTF-8) at error-correction level M; an empty square for an empty text or one
// too long for a QR code.
QrModules EncodeQr(const CString& text);

}  // namespace loom::ui
