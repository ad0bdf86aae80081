// Code 128 (zint) and QR codes (libqrencode) as vector modules: dark rectangles in a box whose
// size is counted in modules, quiet zone included.
#pragma once

#include <QRectF>
#include <QString>
#include <vector>

namespace loomreport {

struct CodeModules {
  double width = 0, height = 0;  // modules
  std::vector<QRectF> dark;      // module coordinates
  QString error;                 // empty when the value could be encoded
  bool Ok() const { return error.isEmpty() && width > 0; }
};

// One row of bars, one module high (stretched to the element's height when drawn).
CodeModules Code128Modules(const QString& value);
CodeModules QrModules(const QString& value);

}  // namespace loomreport
