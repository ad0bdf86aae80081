/*
 * Opens a target with the handler that was set or, without one, through the desktop. Blanks around
 * the target are removed first, and an empty one reaches neither.
 */
#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

#include <glog/logging.h>

#include "GdiQt.h"

namespace loom::ui {

namespace {
std::function<BOOL(const CString&)>& Handler() {
  static std::function<BOOL(const CString&)> handler;  // UI thread only
  return handler;
}

QUrl UrlOf(const CString& target) {
  const QString text = QStringFromCString(target).trimmed();
  const QUrl url(text);
  if (url.isValid() && url.scheme().size() > 1) return url;  // "C:" is a drive, not a scheme
  // Text without a scheme is taken as a file path too. Qt expects "/" in it, so "C:\a\b.txt"
  // becomes "C:/a/b.txt".
  QString path = text;
  path.replace(u'\\', u'/');
  return QUrl::fromLocalFile(path);
}
}  // namespace

BOOL ShellOpen(const CString& target) {
  CString trimmed = target;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return FALSE;
  if (Handler()) return Handler()(trimmed);
  if (!QDesktopServices::openUrl(UrlOf(trimmed))) {
    LOG(WARNING) << "nothing could open " << trimmed.ToUtf8();
    return FALSE;
  }
  return TRUE;
}

void SetShellOpenHandler(std::function<BOOL(const CString&)> handler) { Handler() = std::move(handler); }

}  // namespace loom::ui
