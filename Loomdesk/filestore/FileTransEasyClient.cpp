/*
 * Sets up a handle of the transfer library and starts list uploads on it. The constructor makes
 * the handle with its window and callbacks, SetTarget puts the order number and path item on it,
 * and Perform adds the list and starts the operation. The options stay on the handle, so SetTarget
 * has to come before the Perform it is meant for.
 */
#include "FileTransEasyClient.h"

#include <glog/logging.h>

#include "FileKinds.h"

namespace {

// These callbacks do nothing with the reports of uploads and deletions, while the download
// callback answers 1 for each file.
void IgnoreUpload(const FileTransUploadInfo*, void*, int) {}
void IgnoreDelete(int, const char*, void*, int) {}
int TakeEveryDownload(const char*, const char*, void*, int) { return 1; }

}  // namespace

CFileTransEasyClient::CFileTransEasyClient(const CString& programFolder, HWND window, int mode)
    : m_handle(Init(programFolder, mode, window)) {}

// The client owns the handle for its whole life, which is why copying is disabled: two owners
// would clean it up twice.
CFileTransEasyClient::~CFileTransEasyClient() { FileTrans_easy_cleanup(m_handle); }

FileTransHandle* CFileTransEasyClient::Init(const CString& programFolder, int mode, HWND window) {
  FileTransHandle* handle = filetrans_easy_init(programFolder, mode);
  filetrans_easy_setopt(handle, FTOPT_NOTIFY_HWND, static_cast<int>(HandleValue(window)));
  filetrans_easy_setopt(handle, FTOPT_CALLBACK1, &IgnoreUpload);
  filetrans_easy_setopt(handle, FTOPT_CALLBACK2, &IgnoreDelete);
  filetrans_easy_setopt(handle, FTOPT_CALLBACK3, &TakeEveryDownload);
  filetrans_easy_setopt(handle, FTOPT_FACTORY_PREFIX, 1);
  return handle;
}

void CFileTransEasyClient::SetTarget(const CString& text, int kind, int noName) {
  filetrans_easy_setopt(m_handle, FTOPT_ORDER_NO, text.GetString());
  m_strTarget = text;
  m_nFileKind = kind;
  // A kind without a name sets an empty path item, which also replaces the one left by an earlier
  // target.
  const CString name = GetFileKindName(noName, kind);
  filetrans_easy_setopt(m_handle, FTOPT_PATH_ITEM, name.GetString());
}

CString CFileTransEasyClient::GetFileKindName(int noName, int kind) {
  if (noName) return {};
  struct KindName {
    int kind;
    const char16_t* name;
  };
  static constexpr KindName kNames[] = {
      {File_BF_Picture, u"File_BF_Picture"},     {File_Resource, u"File_Resource"},
      {FileOrder_Mac, u"FileOrder_Mac"},         {FileOrder_Order, u"FileOrder_Order"},
      {FileOrder_Picture, u"FileOrder_Picture"}, {FileOrder_Thumbnail, u"FileOrder_Thumbnail"},
      {FileWeav_Mac, u"FileWeav_Mac"},           {FileWeav_Order, u"FileWeav_Order"},
      {FileWeav_Picture, u"FileWeav_Picture"},   {FileWeav_Thumbnail, u"FileWeav_Thumbnail"},
      {FileWeav_Common, u"FileWeav_Common"},     {FileStyle_Picture, u"FileStyle_Picture"},
      {FileStyle_MAC, u"FileStyle_MAC"},         {FileFuliao_Picture, u"FileFuliao_Picture"},
      {FileYarn_Picture, u"FileYarn_Picture"},
  };
  // Kinds outside the table, such as FileWelcome_Picture, fall through to the empty string, while
  // 59 gives "FileStyle_Picture".
  for (const KindName& entry : kNames)
    if (entry.kind == kind) return entry.name;
  return {};
}

int CFileTransEasyClient::Perform(int tag) {
  // A pair without a remote name or a local path would make a transfer that sends nothing while
  // the perform reports it started: such pairs are left out, and with none left nothing starts.
  FileTransPairList pairs;
  // Filters into a separate list and leaves m_uploadPairs as it is, so pairs that are not cleared
  // are sent again by the next Perform.
  for (const auto& [remote, local] : m_uploadPairs)
    if (!remote.IsEmpty() && !local.IsEmpty()) pairs.emplace_back(remote, local);
  if (pairs.empty()) {
    LOG(WARNING) << "transfer-library upload: no pair with a remote name and a local path";
    return FILETRANS_DOWNLOAD_LIST_EMPTY;
  }
  filetrans_easy_setopt(m_handle, FTOPT_OPERATION, FTOP_UPLOAD_LIST);
  filetrans_easy_setopt(m_handle, FTOPT_VERSION, -1);
  filetrans_easy_setopt(m_handle, FTOPT_CALLER_TAG, tag);
  filetrans_easy_setopt(m_handle, FTOPT_UPLOAD_LIST, &pairs);
  return filetrans_easy_perform(m_handle);
}
