// Reading, looking up, storing and deleting tips in a program's tips file.
// Nothing is cached: every call reads the file, every change writes it whole.
#pragma once

#include "CString.h"

class CHelpParentDataList;

// Which tip: the tips folder, the tips file, the page and the item.
struct HelpTipContext {
  CString strFolder;
  CString strFilePath;
  CString strParentId;
  CString strSubId;
};

// Folder and program name trimmed; the file is folder + "\" + name + ".help"
// (name + ".help" without a folder; the path stays as it was without a name).
void BuildHelpFilePath(HelpTipContext& context, CString folder, CString programName);

// Empties the list when the file opens and reads it as far as it is whole; a
// missing file leaves the list as it was. FALSE when the file did not open.
BOOL LoadHelpFile(CHelpParentDataList& list, const CString& path);
// Writes the list to a new file that then replaces the old one, so a failed
// write leaves the old tips whole. On failure a message box shows the path
// and "  写文件出现问题", and the result is FALSE.
BOOL SaveHelpFile(CHelpParentDataList& list, const CString& path);

// The first companion text and tip text of the first item of that id in the
// first page of that id (ids compared exactly); empty when there is none.
void FindHelpTip(const HelpTipContext& context, CString& companion, CString& tip);
// Puts the item, with these two texts alone, at the head of its page (a new
// page goes to the head of the file). FALSE when the file could not be written.
BOOL StoreHelpTip(const HelpTipContext& context, const CString& companion, const CString& tip);
// Deletes the item, or the whole page when either text is "Velk" in any
// letter case; only the first page and item of their id. FALSE when the file
// could not be written.
BOOL DeleteHelpTip(const HelpTipContext& context, const CString& companion, const CString& tip);
