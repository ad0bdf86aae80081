/*
 * Creates folder trees, and derives the order folder by cutting a trailing "TableConfigXml\" off
 * the table configuration folder.
 */
#include "Folders.h"

#include "FileHelpers.h"
#include "TableAttrXml.h"

BOOL MakeSureDirectoryTree(const CString& strPath) { return CreateDirectoryTree(strPath); }

CString GetUserOrderFolder() {
  CString dir = GetUserTableConfigDir();  // "...\用户文件\订单\TableConfigXml\"
  const CString tail = u"TableConfigXml\\";
  // A path without that tail is returned unchanged.
  if (dir.Right(tail.GetLength()) == tail) dir = dir.Left(dir.GetLength() - tail.GetLength());
  return dir;
}
