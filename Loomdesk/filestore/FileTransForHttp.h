// The client of the object-storage bucket: uploads under a policy that the
// service signs for one folder, downloads by URL. One object per operation,
// created as a local object and used on one thread.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "CString.h"
#include "FileDownloadRecord.h"
#include "FileKinds.h"
#include "WinTypes.h"

class CDBFileAccessInfo;

class CFileTransForHttp {
 public:
  // Local path -> object name (the key's last part), in the paths' order.
  using UploadBatch = std::map<CString, CString>;
  // Object key -> expected lower-case MD5 digest (empty: always fetched).
  using DownloadFiles = std::map<CString, CString>;
  // Object key -> the caller's id, put into the key's download record.
  using DownloadIds = std::map<CString, std::int64_t>;

  // The folders of the key layout, the callback description of the server
  // environment (read once here) and the storage base URL of the settings.
  CFileTransForHttp();
  ~CFileTransForHttp();
  CFileTransForHttp(const CFileTransForHttp&) = delete;
  CFileTransForHttp& operator=(const CFileTransForHttp&) = delete;

  CString GetRootFolder() const { return m_strRootFolder; }
  CString GetEnvFolder() const { return m_strEnvFolder; }
  const CString& GetFactoryCode() const { return m_strFactoryCode; }
  const CString& GetCallbackDescription() const { return m_strCallback; }
  const CString& GetStorageBaseUrl() const { return m_strStorageBaseUrl; }
  // The records of the last download that had a window; valid until the next
  // download on this object or its destruction.
  const std::vector<FileDownloadRecord>& GetDownloadRecords() const { return m_downloadRecords; }

  // ---- upload -----------------------------------------------------------------
  // Each uploader takes the factory code of the session, builds the folder
  // path of its kind, asks the service for one policy for it and posts every
  // file of the batch under it. The number of files stored; -1, with no
  // request, for a kind it does not accept, and -1 when no policy came (the
  // request layer has shown why).
  int UploadOrderFiles(CString orderCode, int kind, UploadBatch batch);            // 56 pictures, 55 other files
  int UploadStyleFiles(CString styleCode, int kind, UploadBatch batch);            // 59 pictures, 60 other files
  int UploadYarnPicture(CString colourCode, int kind, UploadBatch batch);          // 62
  int UploadAccessoryPicture(CString accessoryCode, int kind, UploadBatch batch);  // 61
  int UploadWelcomePicture(int kind, UploadBatch batch);                           // 63
  // 98. Shows whether a file was stored; returns the id of the new template
  // (the service's answer to the last stored file), 0 when none was stored or
  // no id came back (with a warning that no preview picture can be attached).
  // Ids are 64-bit: the service numbers templates past 2^31.
  long long UploadTemplateFile(int kind, UploadBatch batch, CString module, BOOL isPublic, CString remark);
  int UploadTemplatePicture(int kind, long long templateId, UploadBatch batch, CString module, BOOL isPublic,
                            CString remark);  // 99

  // Posts one file with the policy: "#" in the object name becomes "-" (the
  // local file keeps its name), the key is the policy's dir + that name. The
  // answer text (UTF-8 converted, "{}" when empty) goes to reply. 0 for a
  // status below 400; the negated status for 400 or more; -1 when no status
  // came (no answer, the file unreadable, no policy).
  int PostUploadForm(CDBFileAccessInfo* policy, CString code, CString localPath, CString objectName, CString user,
                     int itype, int flag, CString& reply, int bp, CString remark);

  // ---- download ---------------------------------------------------------------
  // Fetches every file of the map whose local copy (folder + "\" + the key's
  // last part) is missing or differs from its digest (exact comparison), one
  // by one, each into a temporary file that replaces the local copy only after
  // the whole object arrived with a status below 400; the batch is never cut
  // short. With a window, an object that arrives as a zip archive of one file
  // is unpacked under the key's name, and each file is reported with UM_FILE_DOWNLOAD
  // (sent: a worker waits until the UI thread handled it). A key whose last
  // part cannot name a local file is refused (result 0, nothing written).
  // 1 when every file that had to be fetched was fetched (also when none had
  // to be), else 0.
  int DownloadFile(CString folder, DownloadFiles files, HWND window, DownloadIds ids);
  // Fetches one URL into folder + "\" + name through a temporary file beside
  // it; TRUE when the transfer succeeded with a status below 400 and at least
  // one byte arrived. On failure the old file stays as it was.
  static BOOL DoDownloadFile(CString url, CString folder, CString name);
  // The sink of a fetch (context: the fetch's open file and byte count):
  // writes the block and returns the number of items written.
  static std::size_t OnCurlWriteData(char* data, std::size_t size, std::size_t count, void* context);

 private:
  // What distinguishes the uploaders: the folder path after the environment
  // folder and the form's custom variables.
  struct UploadPlan {
    CString folder;
    CString code;  // "x:code" and "x:weave_order"
    int itype;
    int flag;
    int bp;
    CString remark;
  };
  // One policy for the plan's folder, every file posted under it; the count
  // stored, -1 without a policy. The answer to the last stored file goes to
  // lastStoredReply.
  int UploadUnder(const UploadPlan& plan, const UploadBatch& batch, CString* lastStoredReply);
  CString TemplateFolder(const char16_t* part, const CString& module, BOOL isPublic) const;

  CString m_strRootFolder;
  CString m_strEnvFolder;
  CString m_strOrderFolder;
  CString m_strStyleFolder;
  CString m_strYarnFolder;
  CString m_strAccessoryFolder;
  CString m_strFactoryCode;
  CString m_strCallback;
  CString m_strStorageBaseUrl;
  std::vector<FileDownloadRecord> m_downloadRecords;
};
