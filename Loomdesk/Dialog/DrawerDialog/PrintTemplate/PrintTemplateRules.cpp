/*
 * Turns cloud keys and module names into local folders, and compares and checks files by digest,
 * size and name length. ModuleOfKey supplies the module from which the folder functions build a
 * path. An empty string means "no such module or folder" throughout, so callers must test for it
 * before using a path.
 */
#include "PrintTemplateRules.h"

#include <glog/logging.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "FileHelpers.h"
#include "MD5.h"
#include "TemplateStore.h"
#include "TextConvert.h"

namespace printtemplate {

// For the key "模板文件/Invoice/a.repx" and the name "a.repx", begin is 5 and the name is found at 13,
// so the module is the 7 characters from 5, "Invoice". A match not preceded by "/" is passed over,
// so "a.repx" does not match inside "ba.repx".
CString ModuleOfKey(const CString& key, std::u16string_view part, const CString& name) {
  if (name.IsEmpty()) return CString();
  const std::u16string_view text = key.str();
  const std::size_t from = text.find(part);
  if (from == std::u16string_view::npos) return CString();
  const std::size_t begin = from + part.size();
  // The first "/" + name from `begin` on; the name ends at its first NUL, as a C string would.
  const std::u16string_view tail(name.GetString());
  for (std::size_t at = text.find(tail, begin + 1); at != std::u16string_view::npos; at = text.find(tail, at + 1))
    if (text[at - 1] == u'/') return CString(text.substr(begin, at - 1 - begin));
  return CString();
}

namespace {
CString UnderRoot(const CString& root, const char16_t* middle, const CString& module, const char16_t* tail) {
  if (root.IsEmpty() || !IsSafePathComponent(module)) return CString();
  return root + middle + module + tail;
}
}  // namespace

CString TemplateStoreFolder(const CString& root, const CString& module) {
  return UnderRoot(TemplateStoreRoot(root), u"\\", module, u"\\");
}

CString PictureCacheFolder(const CString& root, const CString& module) {
  return UnderRoot(root, u"\\用户文件\\订单\\temp\\Rpts\\", module, u"\\图片文件\\");
}

CString PlaceholderPicture(const CString& root) { return root + u"\\运行库\\订单模块\\res\\addPic.png"; }

CString FileDigest(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  CMD5 md5(in);
  return md5.ToString();
}

bool SameDigest(const CString& path, const CString& md5) { return FileDigest(path).CompareNoCase(md5) == 0; }

// Counts up to the first NUL, or the whole buffer if there is none.
int OemLength(const CString& name) {
  const std::vector<char> buffer = CStringToOemBuffer(name);
  return static_cast<int>(strnlen(buffer.data(), buffer.size()));
}

// Edits the caller's list. Size is tested first, so a tiny file with a long name is dropped and
// does not stop the check. A file of 4 bytes goes and one of 5 stays; a name of 200 bytes passes
// and one of 201 ends the check, leaving later files unexamined.
FileCheck CheckFolderFiles(std::vector<CString>& files) {
  FileCheck check;
  for (std::size_t i = 0; i < files.size();) {
    const CString name = GetFileNameFromPath(files[i]);
    const int bytes = OemLength(name);
    LOG(INFO) << files[i].ToUtf8() << " 文件名所占字节 ： " << bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(DiskPath(files[i]), error);
    // A file whose size cannot be read is kept.
    if (!error && static_cast<long long>(size) < kSmallestFile) {
      check.removedSmall = true;
      check.lastRemoved = name;
      files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
      // The next file has moved into this index, so it is not advanced.
      continue;
    }
    if (bytes > kNameByteLimit) {
      check.tooLong = true;
      check.longName = name;
      return check;
    }
    ++i;
  }
  return check;
}

}  // namespace printtemplate
