// The template library's rules without windows: the module of a cloud key, the local folders of
// a module, the digest comparison and the checks of a folder's files before they are uploaded.
#pragma once

#include <string_view>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

namespace printtemplate {

inline constexpr char16_t kTemplatePart[] = u"模板文件/";
inline constexpr char16_t kPicturePart[] = u"图片文件/";
inline constexpr int kNameByteLimit = 200;  // OEM bytes of a file name
inline constexpr long long kSmallestFile = 5;
inline constexpr COLORREF kLibraryRed = RGB(255, 0, 0);
inline constexpr COLORREF kLibraryBlue = RGB(0, 0, 255);
inline constexpr UINT UM_BULK_DONE = WM_USER + 0x310;  // a bulk worker ended

// The text between the part ("模板文件/" or "图片文件/") and "/" + name in the key; empty when
// either is missing.
CString ModuleOfKey(const CString& key, std::u16string_view part, const CString& name);
// "<root>\运行库\订单模块\Rpts\<module>\" and "<root>\用户文件\订单\temp\Rpts\<module>\图片文件\";
// empty for a module or root that cannot stand as a folder name.
CString TemplateStoreFolder(const CString& root, const CString& module);
CString PictureCacheFolder(const CString& root, const CString& module);
CString PlaceholderPicture(const CString& root);
// Whether the local file's lower-case hex MD5 (of no bytes when unreadable) equals the digest,
// ignoring case.
bool SameDigest(const CString& path, const CString& md5);
CString FileDigest(const CString& path);

// The outcome of the checks over one folder's files: the files too small are removed.
struct FileCheck {
  bool tooLong = false;
  CString longName;  // the first name over the limit
  bool removedSmall = false;
  CString lastRemoved;  // the name of the last file removed as too small
};
FileCheck CheckFolderFiles(std::vector<CString>& files);
// The length in bytes of the name in the OEM code page.
int OemLength(const CString& name);

}  // namespace printtemplate
