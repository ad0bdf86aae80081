// The table attribute file: one XML file per table-style key, named after the
// key with ".XML", in the user's folder and in the program's folder.
#pragma once

#include <string>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "Types.h"

// Where the two folders lie. The application sets the user base folder (its
// g_userBaseFolder) and, when it differs from the executable's, the program
// folder at start; tests point both at a temporary folder. Until then both are
// the folder of the executable.
void SetTableConfigUserBaseFolder(const CString& folder);
void SetTableConfigProgramFolder(const CString& folder);

// The user base folder followed by "\用户文件\订单\TableConfigXml\".
CString GetUserTableConfigDir();
// The program folder (ending in a backslash) followed by "TableConfigXml\".
CString GetProgramTableConfigDir();

// Writes the attribute at exactly that path: into a temporary file of the same
// folder that replaces the old file only when complete. The folder must exist.
// `flushToDisk` false for settings that can be made again (defaults and their
// copies): the file is not waited for on the disk.
BOOL WriteTableAttrXml(const CString& path, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk = true);
// Reads the file into the attribute. Both column maps are emptied first; the
// other fields change only where the file holds them. FALSE for a missing,
// empty or malformed file or a malformed column list (the columns read so far
// stay). `repaired`, when given, tells whether the file's columns had to be put
// in order (an item repeated, indexes with gaps), so that the file needs writing
// again even when it reads as the attribute.
BOOL ReadTableAttrXml(const CString& path, tag_GridCtrl_TableAtrri& attr, bool* repaired = nullptr);
// The same for the bytes of such a file (`source` names it in the log). A file
// that nests deeper than kXmlNestingLimit levels is malformed.
BOOL ReadTableAttrXmlBytes(const std::string& bytes, tag_GridCtrl_TableAtrri& attr, bool* repaired = nullptr,
                           const CString& source = CString());
// The whole file as it is on disk; false when it cannot be read.
bool ReadTableAttrFileBytes(const CString& path, std::string& bytes);
// True when the two attributes write the same file (fields not stored do not count).
bool WritesSameTableAttrFile(const tag_GridCtrl_TableAtrri& a, const tag_GridCtrl_TableAtrri& b);

// Write the key's file in the user's or the program's folder, creating the
// folder and every missing folder above it.
BOOL SaveUserTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk = true);
BOOL SaveProgramTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk = true);

// ---- file helpers of the table settings (paths may use "\" or "/") ----------------
// The file name of a key: the key followed by ".XML".
CString TableAttrFileName(const CString& key);
BOOL TableAttrFileExists(const CString& path);
// Renames an unreadable file to its name followed by ".bad-" and the time, so
// that it is kept but no longer read. Returns the new path, empty on failure.
CString SetTableAttrFileAside(const CString& path);
