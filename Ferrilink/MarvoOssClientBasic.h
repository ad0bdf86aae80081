#pragma once
// The object-storage wrapper of the transfer workers: object keys built from remote folders, the
// headers and query parameters of every request, folder mirrors and the per-file window reports.
// Every call is one synchronous request (platform/oss) on the calling worker's thread; remote
// paths are texts ("\" or "/" between folders), local paths disk paths.
#include <string>
#include <vector>

#include "CString.h"
#include "FerrilinkApi.h"
#include "FileTransHandle.h"
#include "OssClient.h"
#include "WinTypes.h"

class Marvo_OSSClient_Basic {
 public:
  // The settings of URLConfig.ini; envFolder is the second level of every key (szDbName).
  explicit Marvo_OSSClient_Basic(const CString& envFolder);
  ~Marvo_OSSClient_Basic();
  Marvo_OSSClient_Basic(const Marvo_OSSClient_Basic&) = delete;
  Marvo_OSSClient_Basic& operator=(const Marvo_OSSClient_Basic&) = delete;

  // "FACTORY[/ENV]/path[/name]" with single "/" between the parts.
  CString BuildObjectKey(const CString& path, const CString& name = CString()) const;

  // 1 on 2xx or 304 (the local file then stays as it was), else 0.
  int GetObjectToFile(const CString& local, const CString& remote, const CString& checkFile,
                      const FileTransParams& params);
  int GetObjectToFileByKey(const CString& checkFile, const CString& key, const CString& local,
                           const FileTransParams& params);
  int DeleteObject(const CString& remote);
  // The direct children of the folder, every page of the listing.
  int ListObjects(const CString& folder, std::vector<OssListEntry>& entries);
  // Mirrors the remote folder into the local one; each file is reported to the window (status 1
  // or 2). A file the listing shows current is not asked for again (without query parameters,
  // which change what is served). 0 when the listing failed or any file could not be fetched.
  int OssDownDir(HWND window, const CString& remote, const CString& local, UINT message, int callerTag, bool flatten,
                 bool deleteArchive, bool renameOnFailure, const FileTransParams& params);
  // The remote files of one extension ("*.dat", ".dat" or "dat"); their local paths are added to
  // `paths`. Current files are kept as in OssDownDir. A failed fetch ends the call with 0.
  int OssDownDirByType(const CString& local, const CString& remote, const CString& extension,
                       std::vector<std::string>& paths, bool recursive, HWND window, UINT message, int callerTag,
                       bool flatten, bool deleteArchive, bool renameOnFailure, const FileTransParams& params);
  int PutObjectFromFile(const CString& remote, const CString& name, const CString& local);
  int PutObjectFromFileByKey(const CString& key, const CString& local);
  int CopyObject(const CString& source, const CString& target);

 private:
  oss::ClientOptions Options() const;
  int Get(const std::string& key, const CString& local, const CString& checkFile, const FileTransParams& params);
  int Put(const std::string& key, const CString& local);

  int bValid = 0;
  CString cEnvFolder;
  char szEndpoint[1024] = {};
  char szAccessKeyId[1024] = {};
  char szAccessKeySecret[1024] = {};
  char szBucket[1024] = {};
  std::string caFile_;
};

// The content type a put gives an object, by the extension of its name.
std::string ContentTypeOfFile(const CString& path);

// Whether every "/"-separated part of a listed object's name may stand in a local path: none
// empty, ".", "..", absolute or holding a backslash, ":" or control characters.
bool IsSafeListedName(const std::string& name);
// Seconds since 1970 of a listed time "YYYY-MM-DDTHH:MM:SS.sssZ", read as UTC (its last five
// characters dropped); 0 when it cannot be read or lies before 1900.
int64_t ListedObjectTime(const std::string& text);
// Whether the local file is a current copy of a listed object: a regular file of the object's
// size, modified no earlier than the object (seconds since 1970, 0 when unknown). The storage
// would answer such a file's conditional fetch with 304, so a mirror need not ask.
bool IsCurrentCopy(const std::string& localPath, unsigned long long size, int64_t modified);
