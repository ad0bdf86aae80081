// The program's clipboard helpers: text, bitmaps and dropped-file lists.
#pragma once

#include <list>
#include <vector>

#include "CString.h"
#include "Types.h"

// The clipboard's text, of any length; empty when it holds none or cannot be opened.
void GetClipboardText(CString& text);
// Puts the text on the clipboard as Unicode text (readers of the ANSI code
// page get it converted); an empty text only empties the clipboard. Nothing
// happens when the clipboard cannot be opened.
void CopyTextToClipboard(const CString& text);
// The clipboard's bitmap in the BMP file layout, with its size when asked.
// FALSE when the clipboard cannot be opened or holds no bitmap.
BOOL GetClipboardBitmap(std::vector<BYTE>& buffer, int* width, int* height);
// The dropped paths on the clipboard that are not folders, in drop order,
// replacing the list. FALSE (the list as it was) when none was found or the
// clipboard cannot be opened.
BOOL GetClipboardFileList(std::list<CString>& files);
