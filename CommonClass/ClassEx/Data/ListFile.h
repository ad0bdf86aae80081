// A record list kept in a local file in the tagged record format (saved
// accounts, control defaults, history files).
#pragma once

#include <functional>
#include <memory>

#include "CString.h"

class CFile;
class CTObList;

// 0 for a null list or an empty path, and 0 without a message when the file
// cannot be opened. Otherwise empties the list, reads it through the list's
// Serialize when the file is not empty, and gives 1. A fault while reading
// (any exception: a damaged file) shows a message box with the path,
// "  读文件出现问题：" and the fault's description, and gives 0; the records
// read whole before it stay.
int LoadListFromFile(CTObList* list, const CString& path);

// LoadListFromFile with the fault while reading told to `onFault` instead of
// the message box.
class CException;
using ListFileFaultReporter = std::function<void(const CString& path, const CException& fault)>;
int LoadListFromFile(CTObList* list, const CString& path, const ListFileFaultReporter& onFault);

// 0 for a null list or an empty path, and 0 when the file cannot be created.
// Otherwise writes the list through its Serialize (4096-byte archive buffer)
// into a new file beside the path, which then replaces the old file: a write
// that fails leaves the old file as it was. A fault while writing shows a
// message box with the path, "  写文件出现问题：" and the fault's description,
// and gives 0; success gives 1.
int SaveListToFile(CTObList* list, const CString& path);

// SaveListToFile for a file that holds secrets: only its owner may read or
// write it (0600), also when it replaces a file that others could read.
int SaveListToPrivateFile(CTObList* list, const CString& path);

// SaveListToFile with the new file opened by `openNew` (given its path; null
// when it cannot be created), so that a test can make the writing fail.
using ListFileOpener = std::function<std::unique_ptr<CFile>(const CString& newPath)>;
int SaveListToFile(CTObList* list, const CString& path, const ListFileOpener& openNew);

// SaveListToFile with the fault while writing (or while replacing the old
// file) told to `onFault` instead of the message box; a null `openNew` opens
// a plain new file.
int SaveListToFile(CTObList* list, const CString& path, const ListFileOpener& openNew,
                   const ListFileFaultReporter& onFault);
