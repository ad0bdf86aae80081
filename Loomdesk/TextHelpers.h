// Small text, date and folder helpers the pages share.
#pragma once

#include "CString.h"
#include "DateTime.h"

class CStringList;

// Whether every character of the text is of the class: 0 letters or digits,
// 1 digits, 2 letters, 3 lower-case letters, 4 upper-case letters, 5
// hexadecimal digits, 6 letters, digits, "#" and "-"; any other class takes
// every character. An empty text is true.
bool CheckCharacterClass(const CString& text, int charClass);
// Whether the text holds only "0123456789.-" (an empty text does).
bool IsNumericText(const CString& text);
// "yyyy-mm-dd hh:mm:ss" or "yyyy-mm-dd" (midnight); the current time for an
// empty text.
COleDateTime ParseDateTimeText(const CString& text);
// Empties the list and adds the full paths of the folder's entries: its
// files (what 1) or its sub-folders (what 2). 0 when the folder name is empty
// or the folder does not exist, else 1.
int CollectFilesRecursive(CStringList& list, CString folder, int what);
// The trimmed text decoded from standard Base64; empty for an empty text.
CString DecodeBase64Text(const CString& text);
CString GetEmptyText();
// The level names "低级", "中级", "高级": the index of a name (0 when it is
// not one) and the name of an index (empty out of range).
int GetLevelIndex(const CString& name);
CString GetLevelName(int index);
