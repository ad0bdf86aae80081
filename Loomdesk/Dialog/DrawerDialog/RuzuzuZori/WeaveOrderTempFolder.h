// The order entry page's own temporary folder: pictures converted or pasted
// and copies of files waiting for the save, kept apart from other pages and
// orders, and removed with the page.
#pragma once

#include "CString.h"

class CWeaveOrderTempFolder {
 public:
  CWeaveOrderTempFolder() = default;
  ~CWeaveOrderTempFolder();
  CWeaveOrderTempFolder(const CWeaveOrderTempFolder&) = delete;
  CWeaveOrderTempFolder& operator=(const CWeaveOrderTempFolder&) = delete;

  // The folder with a trailing "\", made on first use under the program's
  // "用户文件\订单\temp\"; empty when it cannot be made.
  CString Root() const;
  // "图片文件\", "Paste\" and "其他文件\" of the root, with the sub-folder
  // path (a folder upload's, "\"-separated) below the files' folder.
  CString PictureFolder() const;
  CString PasteFolder() const;
  CString FileFolder(const CString& subFolder = CString()) const;
  // Removes the folder now (after a save that uploaded its files); the next use makes it again.
  void Remove();

 private:
  mutable CString m_strRoot;
};

// Whether every "\"- or "/"-separated part of a relative folder may name a folder.
BOOL IsSafeSubFolder(const CString& subFolder);
