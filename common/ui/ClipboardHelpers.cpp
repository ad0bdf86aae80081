/*
 * Each helper opens the clipboard without an owner window, handles one format and closes it again
 * on every path after a successful open, since other programs cannot open it meanwhile.
 */
#include "ClipboardHelpers.h"

#include <filesystem>

#include "Clipboard.h"
#include "FileHelpers.h"

void GetClipboardText(CString& text) {
  // Emptied first, so a failed open leaves no old text behind.
  text.Empty();
  if (!OpenClipboard(nullptr)) return;
  // Unicode text, so that no character is lost to the ANSI code page and no
  // length is too long.
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) ClipboardReadUnicodeText(text);
  CloseClipboard();
}

void CopyTextToClipboard(const CString& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  if (!text.IsEmpty()) ClipboardWriteUnicodeText(text);
  CloseClipboard();
}

BOOL GetClipboardBitmap(std::vector<BYTE>& buffer, int* width, int* height) {
  if (!OpenClipboard(nullptr)) return FALSE;
  BOOL ok = FALSE;
  if (IsClipboardFormatAvailable(CF_BITMAP)) {
    std::vector<BYTE> bytes;
    int w = 0, h = 0;
    // Read into locals, so a failed read leaves the caller's buffer and sizes untouched.
    if (ClipboardReadBitmapFile(bytes, &w, &h)) {
      buffer = std::move(bytes);
      if (width) *width = w;
      if (height) *height = h;
      ok = TRUE;
    }
  }
  CloseClipboard();
  return ok;
}

BOOL GetClipboardFileList(std::list<CString>& files) {
  if (!OpenClipboard(nullptr)) return FALSE;
  std::vector<CString> dropped;
  const BOOL hasDrop = IsClipboardFormatAvailable(CF_HDROP) && ClipboardReadFileDrop(dropped);
  // Closed before the disk is asked about each path, which can be slow.
  CloseClipboard();
  if (!hasDrop) return FALSE;
  std::list<CString> collected;
  for (const CString& path : dropped) {
    std::error_code error;
    // A path that cannot be examined counts as no folder and stays in the list.
    if (!std::filesystem::is_directory(DiskPath(path), error)) collected.push_back(path);
  }
  if (collected.empty()) return FALSE;
  files = std::move(collected);
  return TRUE;
}
