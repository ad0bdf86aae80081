#pragma once
// Reading and writing one value of an INI file, over the platform's profile functions.

#include "CString.h"

// The value of the key in the section; empty when the file, section or key is missing.
// The whole value is read, however long.
void ReadIniValue(const CString& section, const CString& key, CString& value, const CString& file);
CString ReadIniValue(const CString& section, const CString& key, const CString& file);

// Writes the value under the key in the section, creating the file's folders, the file or the
// section when needed.
// TRUE when the file was written (callers that need not know may ignore it).
BOOL WriteIniValue(const CString& section, const CString& key, const CString& value, const CString& file);
