// The files of a scene package: unpacking a zip archive into a folder, the OEM buffer of a path,
// and reading a package's config.xml into the scene's records.
#pragma once

#include <memory>

#include "CString.h"
#include "DBScenes.h"

// Unpacks every item of the archive (no password), in archive order, with its relative path
// recreated under the folder; an item whose stored path is absolute, names a drive or climbs out
// with ".." is left out, so nothing is written outside the folder. Each file is replaced whole or
// not at all. -1 when the archive cannot be opened, 0 when an item was left out or could not be
// written (UnzipArchiveToFolder's limits), else 1.
int UnzipToFolder(const CString& archivePath, const CString& folder);

// A zero-filled buffer holding the text in the OEM code page (3000 bytes when it converts to
// nothing), 10 bytes longer than the text; the buffer frees itself.
std::unique_ptr<char[]> WideToOemAlloc(const CString& text);

// The scene name proposed for a package file: its name without the last extension.
CString SceneNameOfPackage(const CString& packagePath);

// What a package's config.xml holds.
struct ScenePackage {
  bool parsed = false;  // the file was read and parsed
  CString type;
  CString name;  // base name of the table-style archive beside config.xml; may be empty
  int bUseSimple = 0;
  CDBSceneNavigationList navigation;
  CDBSceneGridFieldList grid;
  // Whether type names a scene package (letter case ignored).
  bool IsScene() const { return type.CompareNoCase(u"Velk_scene") == 0; }
};

// Reads config.xml at the path (UTF-8 on disk) into the package.
void ReadScenePackage(const CString& configPath, ScenePackage& package);

// Empties the folder (made again, parents included); FALSE when it could not be made.
BOOL ResetFolder(const CString& folder);
