// The clipboard over Qt's: open, empty and close as on Windows, and the
// formats the program uses — Unicode text, text in the ANSI code page (GBK),
// bitmaps in the BMP file layout and dropped-file lists. Qt-free.
//
// It works on the UI thread of a running GUI application; elsewhere it cannot
// be opened. Everything put on it between EmptyClipboard and CloseClipboard
// becomes one content, offered in every format put.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Types.h"
#include "WinTypes.h"

enum : UINT {
  CF_TEXT = 1,
  CF_BITMAP = 2,
  CF_DIB = 8,
  CF_UNICODETEXT = 13,
  CF_HDROP = 15,
};

// FALSE when there is no clipboard here (no GUI application, not its thread)
// or it is open already. The owner is not used.
BOOL OpenClipboard(HWND owner);
// Publishes what was put since EmptyClipboard; FALSE when it was not open.
BOOL CloseClipboard();
// Starts a new content; FALSE when the clipboard is not open.
BOOL EmptyClipboard();
// Whether the clipboard holds the format (open or not). CF_TEXT and
// CF_UNICODETEXT stand for any text; CF_BITMAP and CF_DIB for any picture.
BOOL IsClipboardFormatAvailable(UINT format);

// ---- reading (the clipboard open); FALSE when it holds no such data ----
BOOL ClipboardReadUnicodeText(CString& text);
// The text in the ANSI code page; characters the code page lacks become '?'.
BOOL ClipboardReadAnsiText(std::string& bytes);
// The picture as a Windows bitmap file: the "BM" file header, the 40-byte
// information header, 24-bit rows bottom-up padded to 4 bytes.
BOOL ClipboardReadBitmapFile(std::vector<BYTE>& bytes, int* width, int* height);
// The local paths of a file drop (folders included), in drop order.
BOOL ClipboardReadFileDrop(std::vector<CString>& paths);

// ---- writing (after EmptyClipboard, before CloseClipboard) ----
BOOL ClipboardWriteUnicodeText(const CString& text);
BOOL ClipboardWriteAnsiText(std::string_view bytes);
// Any picture file's bytes (BMP, PNG, JPEG …); FALSE when they do not decode.
BOOL ClipboardWriteBitmapFile(const BYTE* bytes, std::size_t size);
BOOL ClipboardWriteFileDrop(const std::vector<CString>& paths);
