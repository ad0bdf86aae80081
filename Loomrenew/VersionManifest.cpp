/*
 * Turns the service's JSON into a VersionManifest and fetches that JSON in the first place. The
 * reply of the version query carries the manifest as a text inside its `data` member, so it is
 * parsed twice: once for the envelope, once for the manifest. Values too long for their field
 * become empty rather than cut. Entries with unsuitable names or folders stay in the list and are
 * marked through `safe`, which later steps have to respect.
 */
#include "VersionManifest.h"

#include "FileHelpers.h"
#include "ProgramNames.h"
#include "StandardResult.h"
#include "UpdaterHttp.h"

namespace {

// The text when it is shorter than the field's width, else empty.
CString Kept(const CString& text, int width) { return text.GetLength() < width ? text : CString(); }

// Relative folder parts, each a safe path component; empty for the installation folder itself.
bool IsSafeRelativeFolder(const CString& path) {
  if (path.IsEmpty()) return true;
  CString rest = path;
  rest.Replace(u'/', u'\\');
  int start = 0;
  // The "<=" gives a trailing separator its own last round: "bin\" has length 4, and its second
  // part starts at 4, is empty and is accepted.
  while (start <= rest.GetLength()) {
    int end = rest.Find(u'\\', start);
    if (end < 0) end = rest.GetLength();
    const CString part = rest.Mid(start, end - start);
    // A trailing separator is allowed; an empty part elsewhere (a leading "\" or "\\") is not.
    if (!(part.IsEmpty() && end == rest.GetLength() && start > 0) && !IsSafePathComponent(part)) return false;
    start = end + 1;
  }
  return true;
}

// "1.2.0" gives "1", "2" and "0". Parts stay texts, so "1.0" and "1.00" differ, as do "1.2" and
// "1.2.0".
std::vector<CString> VersionParts(const CString& version) {
  std::vector<CString> parts;
  if (version.GetLength() < 1 || version.GetLength() > 99) return parts;
  int start = 0;
  for (;;) {
    const int dot = version.Find(u'.', start);
    if (dot < 0) {
      parts.push_back(version.Mid(start));
      return parts;
    }
    parts.push_back(version.Mid(start, dot - start));
    start = dot + 1;
  }
}

// "x.exe", "libx.so" and "libx.so.1" (case ignored).
bool IsProgramOrLibrary(const CString& name) {
  CString lower = name;
  lower.MakeLower();
  // Position 0 does not count, so a name that begins with ".so." is no library.
  return lower.Right(4) == u".exe" || lower.Right(3) == u".so" || lower.Find(u".so.") > 0;
}

}  // namespace

bool IsHexDigest(const CString& text, int digits) {
  if (text.GetLength() != digits) return false;
  for (int i = 0; i < digits; ++i) {
    const char16_t c = text[i];
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  return true;
}

VersionManifest ParseVersionManifest(const CString& text, const CString& installFolder) {
  VersionManifest manifest;
  CStandardResult reply(text);
  if (!reply.ParseData()) return manifest;
  manifest.version = Kept(reply.GetDataString(u"version"), 100);
  manifest.packageUrl = Kept(reply.GetDataString(u"packageurl"), 512);
  manifest.packageName = Kept(reply.GetDataString(u"packagename"), 256);
  // Only the low 32 bits of a size are kept: 4294967301 becomes 5.
  manifest.packageSize = static_cast<int>(static_cast<unsigned long long>(reply.GetDataInt64(u"packagesize")));
  CStandardResult list(reply.GetDataJson(u"data"));
  // A missing or non-array `data` still gives a valid manifest, just one without files.
  if (list.ParseData() && list.IsDataArray()) {
    for (int i = 0; i < list.GetItemCount(); ++i) {
      ManifestFileEntry entry;
      const CString file = list.GetItemString(u"file", i);
      const CString path = list.GetItemString(u"path", i);
      entry.file = InstalledProgramName(Kept(file, MAX_PATH));
      // Taken from the manifest's own name, because the installed name has already lost its
      // ".exe".
      entry.program = IsProgramOrLibrary(file);
      const CString folder = path.IsEmpty() ? installFolder : installFolder + u"\\" + path;
      entry.folder = Kept(folder, MAX_PATH);
      entry.type = list.GetItemInt(u"type", i);
      entry.size = static_cast<int>(static_cast<unsigned long long>(list.GetItemInt64(u"size", i)));
      entry.version = Kept(list.GetItemString(u"ver", i), 100);
      entry.md5 = Kept(list.GetItemString(u"md5", i), 50);
      entry.sha256 = Kept(list.GetItemString(u"sha256", i), 100);
      entry.url = Kept(list.GetItemString(u"url", i), 512);
      // The path is checked as the service sent it, apart from the installation folder, which is
      // absolute and would not pass as relative. A joined folder that was too long is empty by now
      // and fails here.
      entry.safe = !entry.file.IsEmpty() && IsSafePathComponent(entry.file) && !entry.folder.IsEmpty() &&
                   IsSafeRelativeFolder(path);
      manifest.files.push_back(entry);
    }
  }
  manifest.valid = 1;
  return manifest;
}

int CompareVersionText(const VersionManifest& recorded, const VersionManifest& fresh) {
  // Tests for difference, not for order: recorded "2.0" against fresh "1.9" gives 1 as well, so
  // the service can lead back to an older version.
  return VersionParts(recorded.version) != VersionParts(fresh.version) ? 1 : 0;
}

CString QueryNewestVersion(const CString& versionUrl) {
  if (versionUrl.Left(8).CompareNoCase(u"https://") != 0) return CString();
  CString body;
  if (UpdaterHttpGet(body, CString(), versionUrl) != 0 || body.IsEmpty()) return CString();
  CStandardResult reply(body);
  if (!reply.ParseData() || reply.GetDataString(u"code") != CString(u"000000")) return CString();
  // Gives the manifest only when `data` is a string member; an object there yields an empty text,
  // which callers treat as a failed query.
  return reply.GetDataString(u"data");
}
