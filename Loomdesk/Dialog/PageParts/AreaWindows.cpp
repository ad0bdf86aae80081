/*
 * Wraps window requests in plain calls: each fills a request, opens it without a parent and
 * returns the outcome.
 */
#include "AreaWindows.h"

#include "TabDialog.h"

BOOL& OrdersChangedFlag() {
  static BOOL changed = FALSE;
  return changed;
}

int AddStaffByDialog() {
  StaffAddWindow request;
  const INT_PTR added = OpenAreaWindow(nullptr, request);
  // A negative result, such as -1 for an unregistered window, becomes 0.
  return added > 0 ? static_cast<int>(added) : 0;
}

namespace {

BOOL OpenImport(ImportWindow::Kind kind) {
  ImportWindow request;
  request.kind = kind;
  OpenAreaWindow(nullptr, request);
  return request.changed;
}

}  // namespace

BOOL OpenColourImport() { return OpenImport(ImportWindow::kColour); }
void OpenStockImport() { OpenImport(ImportWindow::kStock); }
void OpenYarnImport() { OpenImport(ImportWindow::kYarn); }
