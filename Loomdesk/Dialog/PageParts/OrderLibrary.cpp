/*
 * Builds the local folder paths of orders and styles, and reads the order or style number back out
 * of a path. Reading turns backslashes into slashes first, so one pair of markers fits local paths
 * and object keys.
 */
#include "OrderLibrary.h"

#include "FileHelpers.h"
#include "StringSplit.h"

CString OrderLibraryFolder(const CString& order, const char16_t* part) {
  return GetModuleFolderPath(u"用户文件\\订单\\发织单库\\" + order + u"\\" + part);
}

CString OrderOfPicturePath(const CString& path) {
  CString text = path;
  text.Replace(u"\\", u"/");
  return GetStringBetween(text, u"发织单库/", u"/图片文件");
}

CString StyleLibraryPictureFolder(const CString& style) {
  return GetModuleFolderPath(u"用户文件\\订单\\发织单库\\其他文件\\款式库\\" + style + u"\\" + kOrderPicturesPart);
}

CString StyleOfPicturePath(const CString& path) {
  CString text = path;
  text.Replace(u"\\", u"/");
  return GetStringBetween(text, u"款式库/", u"/图片文件");
}
