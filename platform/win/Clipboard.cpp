/*
 * Gives Windows-style clipboard calls on top of QClipboard, with one process-wide Session holding
 * the open flag and the content being built. Writers put their formats into the pending QMimeData,
 * which exists after OpenClipboard and EmptyClipboard, and CloseClipboard hands it to Qt in one
 * step. Readers look at Qt's published content instead, so a text just written is not read back
 * until the clipboard has been closed and opened again.
 */
#include "Clipboard.h"

#include <glog/logging.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QThread>
#include <QUrl>

#include <memory>

#include "CodePage.h"

namespace {

// The clipboard's open state, as Windows keeps it for the process: one opener
// at a time, and the content being put together since EmptyClipboard.
struct Session {
  bool open = false;
  std::unique_ptr<QMimeData> pending;  // null until EmptyClipboard
};

Session& TheSession() {
  static Session session;
  return session;
}

// Qt's clipboard belongs to the GUI thread, so a caller on another thread, or a process with no
// QGuiApplication, gets null.
QClipboard* SystemClipboard() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

const QMimeData* Content() {
  QClipboard* clipboard = SystemClipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

QString QStringOf(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

CString CStringOf(const QString& text) {
  return CString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

bool HasImage(const QMimeData* data) { return data && data->hasImage(); }

QMimeData* Pending() {
  Session& s = TheSession();
  return s.open ? s.pending.get() : nullptr;
}

}  // namespace

BOOL OpenClipboard(HWND /*owner*/) {
  Session& s = TheSession();
  if (!SystemClipboard()) {
    LOG(WARNING) << "OpenClipboard: no clipboard on this thread";
    return FALSE;
  }
  if (s.open) return FALSE;
  s.open = true;
  s.pending.reset();
  return TRUE;
}

BOOL CloseClipboard() {
  Session& s = TheSession();
  if (!s.open) return FALSE;
  // The flag falls first, so the failing path below also leaves the clipboard ready to be opened
  // again.
  s.open = false;
  if (!s.pending) return TRUE;  // nothing was emptied or put: the content stays
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) {
    s.pending.reset();
    return FALSE;
  }
  // EmptyClipboard with nothing put after it clears the system clipboard, while leaving out
  // EmptyClipboard keeps the old content.
  if (s.pending->formats().isEmpty())
    clipboard->clear();
  else
    clipboard->setMimeData(s.pending.release());  // the clipboard owns it now
  // After release the pointer is null already; this frees the empty object of the clear branch.
  s.pending.reset();
  return TRUE;
}

BOOL EmptyClipboard() {
  Session& s = TheSession();
  if (!s.open) return FALSE;
  s.pending = std::make_unique<QMimeData>();
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  const QMimeData* data = Content();
  if (!data) return FALSE;
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
      return data->hasText() ? TRUE : FALSE;
    case CF_BITMAP:
    case CF_DIB:
      return HasImage(data) ? TRUE : FALSE;
    case CF_HDROP:
      return data->hasUrls() ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

BOOL ClipboardReadUnicodeText(CString& text) {
  const QMimeData* data = TheSession().open ? Content() : nullptr;
  if (!data || !data->hasText()) return FALSE;
  text = CStringOf(data->text());
  return TRUE;
}

BOOL ClipboardReadAnsiText(std::string& bytes) {
  CString text;
  if (!ClipboardReadUnicodeText(text)) return FALSE;
  bytes = Utf16ToCodePage(std::u16string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())), CP_ACP);
  return TRUE;
}

BOOL ClipboardReadBitmapFile(std::vector<BYTE>& bytes, int* width, int* height) {
  const QMimeData* data = TheSession().open ? Content() : nullptr;
  if (!HasImage(data)) return FALSE;
  // RGB32 drops the alpha channel and lets Qt write 24-bit rows: a picture 3 pixels wide has 9
  // bytes a row, padded to 12. A picture that is missing or fails to convert comes out null and is
  // caught below.
  const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return FALSE;
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) return FALSE;
  bytes.assign(file.begin(), file.end());
  if (width) *width = image.width();
  if (height) *height = image.height();
  return TRUE;
}

BOOL ClipboardReadFileDrop(std::vector<CString>& paths) {
  const QMimeData* data = TheSession().open ? Content() : nullptr;
  if (!data || !data->hasUrls()) return FALSE;
  // Collected aside so that paths keeps its old content on failure. Links that are not local files
  // are skipped, and a drop with nothing else counts as no file drop.
  std::vector<CString> found;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) found.push_back(CStringOf(url.toLocalFile()));
  if (found.empty()) return FALSE;
  paths = std::move(found);
  return TRUE;
}

BOOL ClipboardWriteUnicodeText(const CString& text) {
  QMimeData* data = Pending();
  if (!data) return FALSE;
  data->setText(QStringOf(text));
  return TRUE;
}

BOOL ClipboardWriteAnsiText(std::string_view bytes) {
  const std::u16string text = CodePageToUtf16(bytes, CP_ACP);
  return ClipboardWriteUnicodeText(CString(text.c_str(), static_cast<int>(text.size())));
}

BOOL ClipboardWriteBitmapFile(const BYTE* bytes, std::size_t size) {
  QMimeData* data = Pending();
  if (!data || !bytes) return FALSE;
  const QImage image = QImage::fromData(bytes, static_cast<int>(size));
  if (image.isNull()) return FALSE;
  data->setImageData(image);
  return TRUE;
}

BOOL ClipboardWriteFileDrop(const std::vector<CString>& paths) {
  QMimeData* data = Pending();
  if (!data) return FALSE;
  QList<QUrl> urls;
  // Qt's local file URLs separate folders by '/', so a backslash between "docs" and "a.txt" goes
  // out as docs/a.txt.
  for (const CString& path : paths) urls.push_back(QUrl::fromLocalFile(QStringOf(path).replace(u'\\', u'/')));
  data->setUrls(urls);
  return TRUE;
}
