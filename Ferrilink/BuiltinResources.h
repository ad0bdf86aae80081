#pragma once
// The library's built-in XML: the default FileTransSetting.xml (1002) and
// FileTransPathSetting.xml (1003), compiled in as type "XML".

#include <string_view>

#include "CString.h"

inline constexpr int kFileTransSettingResource = 1002;
inline constexpr int kFileTransPathSettingResource = 1003;

// The resource's bytes as stored; empty when there is none of that id and type.
std::string_view FindXmlResource(int id, const CString& type);
// 1; `text` gets resource 1003 of the type, UTF-8 decoded, when it exists (left alone otherwise).
int LoadXmlResourceText(const CString& type, CString& text);
// Writes the resource's bytes unchanged to the file (created or truncated): 1 when written or
// when there is no such resource; 0 when the file cannot be written.
int WriteResourceToFile(int id, const CString& type, const CString& path);
