/*
 * Moves files between the local disk and one object storage bucket, and lists, copies and deletes
 * objects there. The constructor loads the account into fixed fields and sets bValid, without
 * which the operations return 0 before sending a request. Paths given by callers become object
 * keys through BuildObjectKey, except in the "ByKey" methods, which take a finished key. Both
 * folder downloads fetch into a suffixed temporary name, let FinishDownload complete the target,
 * and report each file to a window; one works from a flat listing of the whole tree, the other
 * descends folder by folder.
 */
#include "MarvoOssClientBasic.h"

#include <string.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "CommonRoutines.h"
#include "FileHelpers.h"
#include "FileTransConfig.h"
#include "FtpSession.h"
#include "OssClient.h"
#include "Path.h"
#include "TransferArchive.h"

namespace {

constexpr int kLongestPage = 1000;
// Added to the target's name for the duration of a fetch, so the existing local file is not the
// one being written and its time can still be used for the conditional request.
constexpr char kDownloadSuffix[] = "MarvotransDownload";

// Refuses a value that does not fit with its terminator instead of cutting it: a field of N bytes
// takes at most N - 1 bytes of UTF-8. On refusal the field is left as it was.
template <std::size_t N>
bool CopyValue(const CString& value, char (&field)[N]) {
  const std::string utf8 = value.ToUtf8();
  if (utf8.size() >= N) return false;
  std::memcpy(field, utf8.data(), utf8.size());
  field[utf8.size()] = '\0';
  return true;
}

oss::Pairs Utf8Pairs(const FileTransParams& params) {
  oss::Pairs pairs;
  // A path setting's stray siblings give pairs without a name; they are not sent.
  for (const auto& [name, value] : params)
    if (!name.IsEmpty()) pairs.emplace_back(name.ToUtf8(), value.ToUtf8());
  return pairs;
}

}  // namespace

// Turns a listing's UTC time into seconds since 1970. The last five characters are dropped as the
// fraction and zone, so "2024-05-01T10:20:30.000Z" is parsed as "2024-05-01T10:20:30". Text that
// does not parse gives 0, which IsCurrentCopy takes as "unknown", so the file is requested again.
int64_t ListedObjectTime(const std::string& text) {
  if (text.size() < 5) return 0;
  std::tm tm{};
  int year = 0;
  if (std::sscanf(text.substr(0, text.size() - 5).c_str(), "%d-%d-%dT%d:%d:%d", &year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6 ||
      year < 1900)
    return 0;
  // std::tm counts years from 1900 and months from 0: 2024-05 is stored as 124 and 4. timegm then
  // reads the fields as UTC, where mktime would apply the local time zone.
  tm.tm_year = year - 1900;
  tm.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&tm));
}

// A local file counts as current when it is a regular file of exactly the listed size, written no
// earlier than the object was. The contents are not compared.
bool IsCurrentCopy(const std::string& localPath, unsigned long long size, int64_t modified) {
  struct stat info {};
  return modified > 0 && ::stat(localPath.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<unsigned long long>(info.st_size) == size && info.st_mtim.tv_sec >= modified;
}

// Checks a name part by part, since a harmless start can hide a bad middle: "a/../b" is tested as
// "a", ".." and "b". One refused part refuses the whole name.
bool IsSafeListedName(const std::string& name) {
  if (name.empty()) return false;
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = name.find('/', from);
    const std::string part = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (!IsSafePathComponent(FromUtf8(part))) return false;
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

namespace {

// The text after the last dot, without the dot: "a.tar.gz" gives "gz" and the pattern "*.xml"
// gives "xml". Folders are not split off, so callers pass a bare file name; otherwise
// "v1.2/readme" would give "2/readme".
std::string ObjectExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string LastPart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool IsListedCopyCurrent(const std::string& localPath, const oss::ListedObject& object) {
  char* end = nullptr;
  const unsigned long long size = std::strtoull(object.size.c_str(), &end, 10);
  // strtoull alone would accept an empty text as 0 and a leading blank or minus sign, so the first
  // character must be a digit and the number must reach the end of the text.
  const bool digits = !object.size.empty() && std::isdigit(static_cast<unsigned char>(object.size[0]));
  return digits && *end == '\0' && IsCurrentCopy(localPath, size, ListedObjectTime(object.lastModified));
}

// The listed objects of every page, or false when a request failed.
bool ListAll(const oss::ClientOptions& options, const std::string& bucket, const std::string& prefix,
             std::vector<oss::ListedObject>& objects) {
  std::string marker;
  for (;;) {
    oss::ListResult page;
    if (!oss::ListObjects(options, bucket, prefix, marker, kLongestPage, page).Ok()) return false;
    for (oss::ListedObject& object : page.objects) objects.push_back(std::move(object));
    // A truncated page without a next marker also ends the loop: going on with an empty marker
    // would ask for the first page again, without end.
    if (!page.truncated || page.nextMarker.empty()) return true;
    marker = page.nextMarker;
  }
}

}  // namespace

std::string ContentTypeOfFile(const CString& path) {
  std::string extension = ObjectExtension(PathFileName(path).ToUtf8());
  // The cast matters for UTF-8 bytes above 127, which may be negative as char and are then not
  // valid input for tolower.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Type {
    const char* extension;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"png", "image/png"},
      {"gif", "image/gif"},
      {"bmp", "image/bmp"},
      {"webp", "image/webp"},
      {"pdf", "application/pdf"},
      {"zip", "application/zip"},
      {"rar", "application/vnd.rar"},
      {"xml", "application/xml"},
      {"repx", "application/xml"},
      {"json", "application/json"},
      {"txt", "text/plain"},
      {"xls", "application/vnd.ms-excel"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  // The table holds lower-case extensions, so "Scan.JPG" arrives here as "jpg" and gives
  // "image/jpeg". Unlisted or missing extensions fall through to the generic binary type.
  for (const Type& entry : kTypes)
    if (extension == entry.extension) return entry.type;
  return "application/octet-stream";
}

Marvo_OSSClient_Basic::Marvo_OSSClient_Basic(const CString& envFolder) : cEnvFolder(envFolder) {
  const CURLConfigs settings = UrlConfigs();
  caFile_ = DiskPath(settings.caFile).string();
  // Keeps "no CA file" as an empty string, whatever DiskPath makes of an empty path.
  if (settings.caFile.IsEmpty()) caFile_.clear();
  // The chain stops at the first value that is too long, leaving the later fields unfilled; bValid
  // is then 0 and keeps such a half-filled account from being used. Empty settings pass this test.
  bValid = CopyValue(settings.endpoint, szEndpoint) && CopyValue(settings.accessKeyId, szAccessKeyId) &&
                   CopyValue(settings.accessKeySecret, szAccessKeySecret) && CopyValue(settings.bucket, szBucket)
               ? 1
               : 0;
}

// explicit_bzero is used because a plain memset on memory about to be released may be optimised
// away.
Marvo_OSSClient_Basic::~Marvo_OSSClient_Basic() { explicit_bzero(szAccessKeySecret, sizeof szAccessKeySecret); }

oss::ClientOptions Marvo_OSSClient_Basic::Options() const {
  return {szEndpoint, szAccessKeyId, szAccessKeySecret, caFile_};
}

// Builds "FACTORY/<environment>/<path>/<name>", leaving out an empty environment or name. With
// environment "test", path "Docs\Reports\" and name "a.txt" the result is
// "FACTORY/TEST/Docs/Reports/a.txt". A trailing slash in the path survives, which the listing
// methods rely on for their prefixes.
CString Marvo_OSSClient_Basic::BuildObjectKey(const CString& path, const CString& name) const {
  CString key = u"FACTORY";
  if (!cEnvFolder.IsEmpty()) key += u"/" + cEnvFolder;
  // Done before the path is added: only the root and environment become upper case, while the
  // caller's path keeps its case, as object keys are case-sensitive.
  key.MakeUpper();
  key += u"/" + path;
  if (!name.IsEmpty()) key += u"/" + name;
  key.Replace(u'\\', u'/');
  // Repeated until nothing changes, because one pass can leave a pair behind: "///" first becomes
  // "//", then "/".
  while (key.Replace(u"//", u"/") > 0) {
  }
  return key;
}

// Fetches one object into `local`. When `checkFile` exists, its modification time makes the
// request conditional, so an unchanged object is not sent again; without that file the request is
// unconditional.
int Marvo_OSSClient_Basic::Get(const std::string& key, const CString& local, const CString& checkFile,
                               const FileTransParams& params) {
  if (!bValid) return 0;
  oss::Pairs headers;
  struct stat info {};
  if (!checkFile.IsEmpty() && ::stat(DiskPath(checkFile).c_str(), &info) == 0) {
    headers.emplace_back("Cache-Control", "public");
    headers.emplace_back("If-Modified-Since", oss::HttpDate(info.st_mtim.tv_sec));
  }
  const oss::Status status =
      oss::GetObjectToFile(Options(), szBucket, key, headers, Utf8Pairs(params), DiskPath(local).string());
  // 304 means that the copy named by checkFile is still current. It counts as success although no
  // new content has arrived.
  const bool done = status.Ok() || status.code == 304;
  std::fputs(done ? "get object to local file succeeded\n" : "get object to local file failed\n", stdout);
  return done ? 1 : 0;
}

int Marvo_OSSClient_Basic::GetObjectToFile(const CString& local, const CString& remote, const CString& checkFile,
                                           const FileTransParams& params) {
  return Get(BuildObjectKey(remote).ToUtf8(), local, checkFile, params);
}

// The key is used as given, without the "FACTORY" root. The parameter order differs from
// GetObjectToFile: checkFile comes first here and local last, and since all three are CString, a
// mix-up compiles.
int Marvo_OSSClient_Basic::GetObjectToFileByKey(const CString& checkFile, const CString& key, const CString& local,
                                                const FileTransParams& params) {
  return Get(key.ToUtf8(), local, checkFile, params);
}

int Marvo_OSSClient_Basic::DeleteObject(const CString& remote) {
  if (!bValid) return 0;
  const bool done = oss::DeleteObject(Options(), szBucket, BuildObjectKey(remote).ToUtf8()).Ok();
  std::fputs(done ? "delete object succeeded\n" : "delete object failed\n", stdout);
  return done ? 1 : 0;
}

// Fills `entries` with the direct children of a folder. The folder needs its trailing slash: for
// "Docs/" the key ".../Docs/a.txt" leaves "a.txt", while for "Docs" it would leave "/a.txt", which
// is skipped as a deeper path.
int Marvo_OSSClient_Basic::ListObjects(const CString& folder, std::vector<OssListEntry>& entries) {
  entries.clear();
  if (!bValid) return 0;
  const std::string prefix = BuildObjectKey(folder).ToUtf8();
  std::vector<oss::ListedObject> objects;
  if (!ListAll(Options(), szBucket, prefix, objects)) {
    std::printf("list object failed\n");
    return 0;
  }
  std::printf("Object\tSize\tLastModified\n");
  for (const oss::ListedObject& object : objects) {
    std::printf("%.*s\t%.*s\t%.*s\n", static_cast<int>(object.key.size()), object.key.data(),
                static_cast<int>(object.size.size()), object.size.data(), static_cast<int>(object.lastModified.size()),
                object.lastModified.data());
    if (object.key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string name = object.key.substr(prefix.size());
    // A key ending in "/" stands for a folder. A folder known only through the files below it gets
    // no entry, because names that still contain a slash are passed over.
    const bool isFolder = !name.empty() && name.back() == '/';
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (name.empty() || name.find('/') != std::string::npos) continue;
    OssListEntry entry{};
    // Names that cannot be placed in the fixed OEM field are left out of the result, though they
    // were printed and count in the total.
    if (!ToOemFixed(FromUtf8(name), entry.szName, sizeof entry.szName)) continue;
    entry.bFolder = isFolder ? 1 : 0;
    const long long size = std::atoll(object.size.c_str());
    // The field is an int, so a size of 3000000000 is stored as 2147483647.
    entry.nSize = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    entry.tModified = ListedObjectTime(object.lastModified);
    entries.push_back(entry);
  }
  std::printf("Total %d\n", static_cast<int>(objects.size()));
  std::printf("List object ok\n");
  return 1;
}

// Downloads everything under a remote folder from one listing. A failed file is reported with
// status 2 and the loop goes on, so the result 0 means that at least one file is missing while the
// others may have arrived.
int Marvo_OSSClient_Basic::OssDownDir(HWND window, const CString& remote, const CString& local, UINT message,
                                      int callerTag, bool flatten, bool deleteArchive, bool renameOnFailure,
                                      const FileTransParams& params) {
  if (!bValid) return 0;
  // The added slash keeps "Docs" from also matching "Docs2/x.txt"; if the caller already gave one,
  // BuildObjectKey merges the two.
  const std::string prefix = BuildObjectKey(remote + u"/").ToUtf8();
  const std::string localFolder = DiskPath(local).string();
  std::vector<oss::ListedObject> objects;
  if (!ListAll(Options(), szBucket, prefix, objects)) {
    std::fprintf(stderr, "Marvo_OSSClient_Basic::OssDownDir: list objects of dir[%s] fail\n", prefix.c_str());
    std::printf("get dir failed\n");
    return 0;
  }
  bool allFetched = true;
  std::error_code error;
  for (const oss::ListedObject& object : objects) {
    if (object.key.compare(0, prefix.size(), prefix) != 0) continue;
    std::string name = object.key.substr(prefix.size());
    const bool isFolder = !name.empty() && name.back() == '/';
    while (!name.empty() && name.back() == '/') name.pop_back();
    if (name.empty() && isFolder) continue;  // the folder itself
    // A name that would not stay inside the local folder is never written.
    if (!IsSafeListedName(name)) {
      SendFileReport(window, message, localFolder + "/" + name, callerTag, 2);
      allFetched = false;
      continue;
    }
    if (isFolder) {
      // Keeps remote folders that hold no files. With flatten no subfolders are wanted, so the
      // entry is dropped.
      if (!flatten) std::filesystem::create_directories(localFolder + "/" + name, error);
      continue;
    }
    const std::string localPath = localFolder + "/" + (flatten ? LastPart(name) : name);
    // Request parameters may change what the server returns, so the listed size and time settle
    // the matter only without them.
    if (params.empty() && IsListedCopyCurrent(localPath, object)) {
      SendFileReport(window, message, localPath, callerTag, 1);
      continue;
    }
    // A file's folder may have no object of its own in the listing, so the parents are made here
    // for each file; this also creates the top local folder.
    std::filesystem::create_directories(std::filesystem::path(localPath).parent_path(), error);
    const CString target = FromNativePath(localPath);
    // The final path serves as the check file, so an existing copy makes the request conditional
    // while the data goes to the suffixed name.
    if (!Get(object.key, target + CString(kDownloadSuffix), target, params)) {
      std::fprintf(stderr, "Marvo_OSSClient_Basic::OssDownDir: get object[%s] fail\n", object.key.c_str());
      SendFileReport(window, message, localPath, callerTag, 2);
      allFetched = false;
      continue;
    }
    if (!FinishDownload(target, deleteArchive, renameOnFailure)) {
      SendFileReport(window, message, localPath, callerTag, 2);
      allFetched = false;
      continue;
    }
    SendFileReport(window, message, localPath, callerTag, 1);
  }
  std::fputs(allFetched ? "get dir succeeded\n" : "get dir failed\n", stdout);
  return allFetched ? 1 : 0;
}

// Downloads the files of one extension, listing one folder per call and calling itself for
// subfolders. A failed transfer ends the walk at once, unlike in OssDownDir; a refused name only
// turns the result to 0. `paths` is added to and not cleared, so it collects over all levels and
// keeps the earlier files after a failure.
int Marvo_OSSClient_Basic::OssDownDirByType(const CString& local, const CString& remote, const CString& extension,
                                            std::vector<std::string>& paths, bool recursive, HWND window, UINT message,
                                            int callerTag, bool flatten, bool deleteArchive, bool renameOnFailure,
                                            const FileTransParams& params) {
  if (!bValid) return 0;
  const std::string localFolder = DiskPath(local).string();
  std::error_code error;
  // create_directory makes a single level, so the parent of the top local folder must exist. In
  // the recursion it does, as each call makes its own folder before going deeper.
  if (!std::filesystem::is_directory(localFolder, error) && !std::filesystem::create_directory(localFolder, error))
    return 0;
  std::vector<OssListEntry> entries;
  if (!ListObjects(remote + u"/", entries)) {
    std::printf("get list error!\n");
    return 0;
  }
  const std::string wanted = ObjectExtension(extension.ToUtf8());
  int result = 1;
  for (const OssListEntry& entry : entries) {
    const CString name = FromOemText(entry.szName);
    const std::string utf8 = name.ToUtf8();
    // Passes over "." and "..", and with them any other name that ends in a dot.
    if (utf8.empty() || utf8.back() == '.') continue;
    const CString remotePath = remote + u"/" + name;
    if (entry.bFolder) {
      if (!recursive) continue;
      if (!IsSafePathComponent(name)) {
        result = 0;
        continue;
      }
      // With flatten the same local folder is handed down, so files of all levels land together.
      // The slash added to remotePath meets the one added before listing, and BuildObjectKey
      // merges them.
      const int below =
          OssDownDirByType(flatten ? local : FromNativePath(localFolder + "/" + utf8), remotePath + u"/", extension,
                           paths, true, window, message, callerTag, flatten, deleteArchive, renameOnFailure, params);
      // A result of 0 from below ends this level too, even when it came only from a refused name
      // there; the remaining entries are not visited.
      if (below != 1) return below;
      continue;
    }
    if (!SameIgnoringCase(ObjectExtension(utf8), wanted)) continue;
    const std::string localPath = localFolder + "/" + utf8;
    if (!IsSafePathComponent(name)) {
      SendFileReport(window, message, localPath, callerTag, 2);
      result = 0;
      continue;
    }
    const CString target = FromNativePath(localPath);
    // The listed size is capped at INT_MAX: a capped one proves nothing.
    if (params.empty() && entry.nSize < INT_MAX &&
        IsCurrentCopy(localPath, static_cast<unsigned long long>(entry.nSize), entry.tModified)) {
      SendFileReport(window, message, localPath, callerTag, 1);
      // Files that were already current are listed as well, so the caller gets every matching
      // local file and not only the new ones.
      paths.push_back(localPath);
      continue;
    }
    if (!GetObjectToFile(target + CString(kDownloadSuffix), remotePath, target, params)) {
      SendFileReport(window, message, localPath, callerTag, 2);
      return 0;
    }
    if (!FinishDownload(target, deleteArchive, renameOnFailure)) {
      SendFileReport(window, message, localPath, callerTag, 2);
      return 0;
    }
    SendFileReport(window, message, localPath, callerTag, 1);
    paths.push_back(localPath);
  }
  return result;
}

// The content type comes from the key and not from the local file: a local "x.tmp" stored as
// "report.pdf" is sent as "application/pdf".
int Marvo_OSSClient_Basic::Put(const std::string& key, const CString& local) {
  if (!bValid) return 0;
  const oss::Status status =
      oss::PutObjectFromFile(Options(), szBucket, key, DiskPath(local).string(),
                             {{"Content-Type", ContentTypeOfFile(FromUtf8(key))}, {"charset", "UTF-8"}});
  if (status.Ok()) {
    std::printf("put object from file succeeded\n");
    return 1;
  }
  std::printf("put object from file failed, code:%d, error_code:%s, error_msg:%s, request_id:%s\n", status.code,
              status.errorCode.c_str(), status.errorMessage.c_str(), status.requestId.c_str());
  return 0;
}

int Marvo_OSSClient_Basic::PutObjectFromFile(const CString& remote, const CString& name, const CString& local) {
  return Put(BuildObjectKey(remote, name).ToUtf8(), local);
}

int Marvo_OSSClient_Basic::PutObjectFromFileByKey(const CString& key, const CString& local) {
  return Put(key.ToUtf8(), local);
}

// Both names get the same root and environment, so a copy cannot leave that environment or the
// bucket through this method's own prefixing.
int Marvo_OSSClient_Basic::CopyObject(const CString& source, const CString& target) {
  if (!bValid) return 0;
  const bool done =
      oss::CopyObject(Options(), szBucket, BuildObjectKey(source).ToUtf8(), BuildObjectKey(target).ToUtf8()).Ok();
  std::fputs(done ? "copy object succeeded\n" : "copy object failed\n", stdout);
  return done ? 1 : 0;
}
