/*
 * Decides whether an installed file matches its manifest entry and, if not, downloads a
 * replacement beside it. CheckManifestFile runs the steps in order: compare the installed file,
 * download to the temp name, check the digest of the download. The digest helpers return empty
 * text on failure, which MatchesEntryDigest never takes for a match. The version file functions
 * work byte by byte, so the stored order does not depend on the machine.
 */
#include "FileCheck.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "FileHelpers.h"
#include "MD5.h"
#include "Process.h"
#include "UpdaterHttp.h"

namespace {

struct DigestDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The flag tells an empty file from one that could not be opened, as both return an empty string.
std::string ReadBytes(const CString& path, bool& opened) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  opened = static_cast<bool>(in);
  if (!opened) return std::string();
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

CString GetFileVersionText(const CString& path) { return loom::win::GetFileVersionOf(path); }

CString GetFileMd5Text(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  return CMD5(in).ToString();
}

CString GetFileSha256Text(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return CString();
  char block[65536];
  while (in) {
    in.read(block, sizeof block);
    // A short last read ends the loop but still delivers bytes, so gcount decides what is hashed:
    // 70000 bytes go in as 65536 and then 4464. An empty file gives the digest of no bytes, not an
    // empty text.
    if (in.gcount() > 0) EVP_DigestUpdate(context.get(), block, static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return CString();
  static const char16_t hex[] = u"0123456789abcdef";
  CString text;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, so the byte 0xAF becomes "af".
    text.AppendChar(hex[digest[i] >> 4]);
    text.AppendChar(hex[digest[i] & 15]);
  }
  return text;
}

bool WriteVersionFile(const CString& path, const CString& text) {
  std::string bytes;
  for (char16_t unit : text.str()) {
    // Low byte first: "A" (0x0041) is stored as 41 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return SaveFileReplacing(path, bytes) != FALSE;
}

CString ReadUtf16TextFile(const CString& path) {
  bool opened = false;
  const std::string bytes = ReadBytes(path, opened);
  std::u16string text;
  // An odd byte at the end of the file is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit =
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;  // the text ends at its first zero, as a zero-filled buffer reads
    text.push_back(unit);
  }
  return CString(text);
}

int IsSameAsVersionFile(const CString& path, const CString& text) {
  if (path.IsEmpty() || text.IsEmpty()) return 0;
  bool opened = false;
  const std::string bytes = ReadBytes(path, opened);
  // Equal sizes are required first, which also keeps the byte indexes below within range.
  if (!opened || bytes.size() != text.str().size() * 2) return 0;
  for (std::size_t i = 0; i < text.str().size(); ++i) {
    const char16_t unit = text.str()[i];
    if (static_cast<unsigned char>(bytes[2 * i]) != (unit & 0xFF) ||
        static_cast<unsigned char>(bytes[2 * i + 1]) != (unit >> 8))
      return 0;
  }
  return 1;
}

CString EntryLocalPath(const ManifestFileEntry& entry) { return entry.folder + u"\\" + entry.file; }
CString EntryTempPath(const ManifestFileEntry& entry) { return EntryLocalPath(entry) + u"_temp"; }

bool MatchesEntryDigest(const ManifestFileEntry& entry, const CString& path) {
  // Once a SHA-256 is given it alone decides, and the MD5 is not consulted.
  if (!entry.sha256.IsEmpty()) return GetFileSha256Text(path).CompareNoCase(entry.sha256) == 0;
  if (!entry.md5.IsEmpty()) return GetFileMd5Text(path) == entry.md5;
  return false;
}

int CheckManifestFile(const ManifestFileEntry& entry) {
  if (!entry.safe) return 0;
  const CString local = EntryLocalPath(entry);
  if (entry.type == 0) {
    // A type 0 entry without a version, or with a different one, goes on to the download, which
    // needs a digest even for this type.
    if (!entry.version.IsEmpty() && GetFileVersionText(local) == entry.version) return 2;
  } else if (!entry.sha256.IsEmpty() || !entry.md5.IsEmpty()) {
    // The installed file is compared as the download would be; the MD5 case-sensitively.
    if (std::filesystem::is_regular_file(DiskPath(local)) && MatchesEntryDigest(entry, local)) return 2;
  }
  if (entry.url.IsEmpty() || (entry.sha256.IsEmpty() && entry.md5.IsEmpty())) return 0;
  CreateDirectoryTree(entry.folder);
  // The name passed here must match EntryTempPath, where the check and the clean-up look for the
  // file.
  if (!UpdaterDownloadFile(entry.folder, entry.file + u"_temp", entry.url)) {
    std::error_code ignored;
    // The error_code overload keeps a failed removal, such as of a file that was never created,
    // from throwing.
    std::filesystem::remove(DiskPath(EntryTempPath(entry)), ignored);
    return 0;
  }
  if (!MatchesEntryDigest(entry, EntryTempPath(entry))) {
    std::error_code ignored;
    std::filesystem::remove(DiskPath(EntryTempPath(entry)), ignored);
    return 0;
  }
  // The download stays under its temp name and the installed file is left as it was.
  return 1;
}
