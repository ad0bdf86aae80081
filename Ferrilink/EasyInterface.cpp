// The exported easy interface: handles made from the installation's settings, options, the
// perform that starts a worker, information items and the result texts.
#include <cstdarg>
#include <memory>
#include <new>

#include "DlgProgressMarquee.h"
#include "FerrilinkApi.h"
#include "FerrilinkResources.h"
#include "FileTransConfig.h"
#include "FileTransHandle.h"
#include "FileTransPerform.h"
#include "ModuleState.h"
#include "OssClient.h"
#include "RemoteFolder.h"
#include "ThreadHandle.h"

namespace {

constexpr char16_t kLibraryVersion[] = u"0.0.1.0";

struct ErrorText {
  int code;
  const char16_t* text;
};
constexpr ErrorText kErrorTexts[] = {
    {-1, u"未定义错误"},
    {1, u"执行结束"},
    {2, u"上传列表为空"},
    {3, u"下载列表为空"},
    {4, u"删除列表为空"},
    {5, u"拷贝列表为空"},
    {6, u"订单号是空的"},
    {7, u"下载路径设置错误"},
    {8, u"配置信息设置错误"},
    {9, u"获取配置文件信息失败"},
    {10, u"数据库配置信息异常"},
    {11, u"文档管理登录失败"},
    {12, u"网络异常"},
    {13, u"ftp服务器连接失败"},
    {14, u"xml错误"},
    {15, u"数据库语句执行失败"},
    {16, u"不支持的功能"},
    {17, u"用户没有权限进行此次操作"},
    {18, u"未定义的操作"},
    {19, u"内存错误"},
    {20, u"与主机连接失败"},
    {21, u"错误的参数"},
    {22, u"未知的参数"},
};
constexpr char16_t kUnknownCode[] = u"未知错误码";

void ReadConfiguration(FileTransHandle& handle) {
  ReadFileTransSettingXml(handle);
  ReadServerAccountIni(handle);
}

CString TextArgument(va_list& arguments) {
  const char16_t* text = va_arg(arguments, const char16_t*);
  CString stored;
  stored.Format(u"%s", text ? text : u"");
  return stored;
}

int SetOption(FileTransHandle& h, int option, va_list& arguments) {
  switch (option) {
    case FTOPT_NOTIFY_HWND:
      h.nNotifyWnd = va_arg(arguments, int);
      return 1;
    case FTOPT_OPERATION:
      h.nOperation = va_arg(arguments, int);
      return 1;
    case FTOPT_VERSION:
      h.nVersion = va_arg(arguments, int);
      return 1;
    case FTOPT_CALLER_TAG:
      h.nCallerTag = va_arg(arguments, int);
      return 1;
    case FTOPT_DELETE_LOCAL:
      h.bDeleteLocal = static_cast<BYTE>(va_arg(arguments, int) & 0xFF);
      return 1;
    case FTOPT_RECURSIVE:
      h.bRecursive = static_cast<BYTE>(va_arg(arguments, int) & 0xFF);
      return 1;
    case FTOPT_FLATTEN:
      h.nFlatten = va_arg(arguments, int);
      return 1;
    case FTOPT_VERSION2:
      h.nVersion2 = va_arg(arguments, int);
      return 1;
    case FTOPT_FACTORY_PREFIX:
      h.bFactoryPrefix = va_arg(arguments, int);
      return 1;
    case FTOPT_ORDER_NO:
      h.cOrderNo = TextArgument(arguments);
      return 1;
    case FTOPT_PATH_ITEM: {
      CString key = TextArgument(arguments);
      if (key.IsEmpty()) return FILETRANS_BAD_ARGUMENT;
      h.cPathItem = std::move(key);
      return 1;
    }
    case FTOPT_SIZE:
      h.cSize = TextArgument(arguments);
      return 1;
    case FTOPT_ORDER_NO2:
      h.cOrderNo2 = TextArgument(arguments);
      return 1;
    case FTOPT_PATH_ITEM2:
      h.cPathItem2 = TextArgument(arguments);
      return 1;
    case FTOPT_SIZE2:
      h.cSize2 = TextArgument(arguments);
      return 1;
    case FTOPT_FILE_LIST: {
      const auto* list = va_arg(arguments, const FileTransFileList*);
      h.fileList = list ? *list : FileTransFileList();
      return 1;
    }
    case FTOPT_UPLOAD_LIST: {
      const auto* list = va_arg(arguments, const FileTransPairList*);
      h.pairList = list ? *list : FileTransPairList();
      return 1;
    }
    case FTOPT_CALLBACK_DATA:
      h.callbackData = va_arg(arguments, void*);
      return 1;
    case FTOPT_CHILD_CODE:
      h.cChildCode = TextArgument(arguments);
      return 1;
    case FTOPT_CHILD_CODE2:
      h.cChildCode2 = TextArgument(arguments);
      return 1;
    case FTOPT_FACTORY_CODE:
      h.cFactoryCode = TextArgument(arguments);
      h.cFactoryCode2 = h.cFactoryCode;
      return 1;
    case FTOPT_FACTORY_CODE2:
      h.cFactoryCode2 = TextArgument(arguments);
      return 1;
    case FTOPT_CALLBACK1:
      h.onUploadItem = va_arg(arguments, FileTransUploadCallback);
      return 1;
    case FTOPT_CALLBACK2:
      h.onDeleteItem = va_arg(arguments, FileTransDeleteCallback);
      return 1;
    case FTOPT_CALLBACK3:
      h.onDownloadItem = va_arg(arguments, FileTransDownloadCallback);
      return 1;
    default:
      return FILETRANS_UNKNOWN_OPTION;
  }
}

}  // namespace

void FileTransHandle::ResetOptions() {
  nNotifyWnd = 0;
  nCallerTag = 0;
  nOperation = 0;
  bDeleteLocal = 0;
  nVersion = -1;
  nVersion2 = -1;
  bRecursive = 0;
  nFlatten = 0;
  bFactoryPrefix = 0;
  onUploadItem = nullptr;
  onDeleteItem = nullptr;
  onDownloadItem = nullptr;
  callbackData = nullptr;
}

extern "C" {

FERRILINK_API int FileTrans_easy_InitGlobalData(void) { return oss::OssGlobalInit() ? 1 : 0; }

FERRILINK_API void FileTrans_easy_ClearGlobalData(void) { oss::OssGlobalCleanup(); }

FERRILINK_API FileTransHandle* filetrans_easy_init(const CString& workDir, int mode) {
  ReadUrlConfigIni(workDir);
  auto* handle = new (std::nothrow) FileTransHandle;
  if (!handle) return nullptr;
  handle->cWorkDir = workDir;
  handle->nMode = mode;
  ReadConfiguration(*handle);
  return handle;
}

FERRILINK_API FileTransHandle* filetrans_easy_init2(const CString& workDir, const CString& host, const CString& user,
                                                    const CString& password, int mode) {
  FileTransHandle* handle = filetrans_easy_init(workDir, mode);
  if (!handle) return nullptr;
  for (CString* field : {&handle->cDbServer, &handle->cDbName, &handle->cDbUser, &handle->cDbPassword,
                         &handle->cFactoryCode, &handle->cFactoryCode2, &handle->cLocalServer, &handle->cUserId})
    field->Empty();
  handle->cFileServer = host;
  handle->cFtpUser = user;
  handle->cFtpPassword = password;
  handle->bObjectStorage = 0;
  return handle;
}

FERRILINK_API int filetrans_easy_setopt(FileTransHandle* handle, int option, ...) {
  if (!handle) return FILETRANS_BAD_ARGUMENT;
  va_list arguments;
  va_start(arguments, option);
  const int result = SetOption(*handle, option, arguments);
  va_end(arguments);
  return result;
}

FERRILINK_API int filetrans_easy_getinfo(FileTransHandle* handle, int item, void* out) {
  if (!handle) return FILETRANS_BAD_ARGUMENT;
  if (!out && item >= 1 && item <= 6) return FILETRANS_BAD_ARGUMENT;
  FileTransHandle& h = *handle;
  FileTransParams params;
  switch (item) {
    case 1:
      *static_cast<CString*>(out) = h.cUserId;
      return 1;
    case 2:
      *static_cast<CString*>(out) = kLibraryVersion;
      return 1;
    case 3:
      *static_cast<int*>(out) = h.bObjectStorage;
      return 1;
    case 4:
      *static_cast<void**>(out) = nullptr;
      return 1;
    case 5:
      return ResolveRemoteFolder(h.pathItems, h.cPathItem, h.cOrderNo, h.cChildCode, h.cSize, h.nVersion,
                                 h.bFactoryPrefix, h.cFactoryCode, *static_cast<CString*>(out), params);
    case 6:
      return ResolveRemoteFolder(h.pathItems, h.cPathItem2, h.cOrderNo2, h.cChildCode2, h.cSize2, h.nVersion2,
                                 h.bFactoryPrefix, h.cFactoryCode2, *static_cast<CString*>(out), params);
    default:
      return FILETRANS_UNKNOWN_OPTION;
  }
}

FERRILINK_API int filetrans_easy_perform(FileTransHandle* handle) {
  if (!handle) return FILETRANS_BAD_ARGUMENT;
  if (handle->nMode != -1) return NetworkIsAlive() ? FILETRANS_NETWORK_UP : FILETRANS_NETWORK_DOWN;
  return FileTransPerformOp(*handle);
}

FERRILINK_API const char16_t* filetrans_easy_geterror(int code) {
  for (const ErrorText& entry : kErrorTexts)
    if (entry.code == code) return entry.text;
  return kUnknownCode;
}

FERRILINK_API void FileTrans_easy_reset(FileTransHandle* handle) {
  if (!handle) return;
  handle->ResetOptions();
  ReadConfiguration(*handle);
}

FERRILINK_API void FileTrans_easy_cleanup(FileTransHandle* handle) { delete handle; }

FERRILINK_API void* FT_ShowMarquee(void) {
  MarqueeShowStarting();
  auto flag = std::make_shared<int>(0);
  HANDLE thread = loom::win::BeginThreadHandle([flag] {
    if (*flag == 0) RunMarqueeThread();
  });
  if (!thread) MarqueeShowFailed();
  return thread;
}

FERRILINK_API void FT_HideMarquee(void) {
  AFX_MANAGE_STATE(FerrilinkModuleState());
  HideMarquee();
}

FERRILINK_API void* ferrilink_test_marquee_window(void) {
  return reinterpret_cast<void*>(HandleValue(CurrentMarqueeWindow()));
}

}  // extern "C"
