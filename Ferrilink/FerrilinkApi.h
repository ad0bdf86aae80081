/* The exported interface of libFerrilink_u.so: the FTP client, the easy transfer interface, the
 * log-file upload and the records its messages carry. Compiles as C and as C++; the functions
 * and lists that take the class library's CString are declared for C++ only. Remote paths and reply texts are bytes
 * in the OEM code page (GBK); local paths are bytes of the disk's encoding (UTF-8). */
#ifndef FERRILINK_FERRILINKAPI_H
#define FERRILINK_FERRILINKAPI_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#else
#include <utility>
#include <vector>

#include "CString.h"
#endif

#if defined(FERRILINK_BUILDING)
#define FERRILINK_API __attribute__((visibility("default")))
#else
#define FERRILINK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One FTP connection: a control connection, or a data connection opened by FtpAccess. */
typedef struct FtpConnection FtpConnection;

/* Progress and idle callback: the connection, the bytes moved so far on it and the callback
 * argument. 0 stops a download. */
typedef int (*FtpCallback)(FtpConnection* connection, int64_t transferred, void* argument);

/* FtpOptions */
enum {
  FTPLIB_CONNMODE = 1,
  FTPLIB_CALLBACK = 2,
  FTPLIB_IDLETIME = 3,
  FTPLIB_CALLBACKARG = 4,
  FTPLIB_CALLBACKBYTES = 5
};
/* Connection modes */
enum { FTPLIB_PASSIVE = 1, FTPLIB_PORT = 2 };
/* FtpAccess open types */
enum { FTPLIB_DIR = 1, FTPLIB_DIR_VERBOSE = 2, FTPLIB_FILE_READ = 3, FTPLIB_FILE_WRITE = 4 };
/* Transfer types */
#define FTPLIB_ASCII 'A'
#define FTPLIB_IMAGE 'I'

/* The transfer progress message: wParam the percentage, lParam 1 with the final 100. */
#define FERRILINK_UM_PROGRESS 5120

/* What a worker's message points to in its lParam. */
typedef struct FileTransReport {
  int nCallerTag;
  int nStatus;
  int64_t nSize;
  int nCount;
  void* pData;
} FileTransReport;

/* One entry of an object-storage listing (operations 6 and 7 in object-storage mode). */
typedef struct OssListEntry {
  int bFolder;
  int nSize;
  int64_t tModified; /* seconds since 1970, 0 when unknown */
  char szName[260];  /* below the listed folder, OEM code page */
} OssListEntry;

/* One entry of an FTP listing (operations 6 and 7 in FTP mode), 284 bytes: four ints, the time
 * and the name, packed to four bytes as a 32-bit caller lays them out. */
#pragma pack(push, 4)
typedef struct FtpListEntry {
  int nType;         /* 1 directory, 0 file, 2 anything else (links and others) */
  int nPermissions;  /* three digits, one per triplet: rwxr-xr-x is 755 */
  int nLinks;        /* the link count column */
  int nSize;         /* the size column; 2147483647 for a larger file */
  int64_t tModified; /* seconds since 1970, local time, seconds 0; 0 when the date cannot be read */
  char szName[260];  /* the rest of the line, blanks kept, OEM code page; empty when it does not fit */
} FtpListEntry;
#pragma pack(pop)

/* ---- easy transfer interface ---------------------------------------------------------- */

typedef struct FileTransHandle FileTransHandle;

/* Result codes of the easy interface (texts by filetrans_easy_geterror). */
enum {
  FILETRANS_OK = 1,
  FILETRANS_UPLOAD_LIST_EMPTY = 2,
  FILETRANS_DOWNLOAD_LIST_EMPTY = 3,
  FILETRANS_DELETE_LIST_EMPTY = 4,
  FILETRANS_COPY_LIST_EMPTY = 5,
  FILETRANS_NETWORK_UP = 11,
  FILETRANS_NETWORK_DOWN = 12,
  FILETRANS_OUT_OF_MEMORY = 19,
  FILETRANS_BAD_ARGUMENT = 21,
  FILETRANS_UNKNOWN_OPTION = 22
};

/* Options of filetrans_easy_setopt: below 10000 an int, from 10000 a text (const char16_t*), a
 * list or a pointer, from 20000 a function. */
enum {
  FTOPT_NOTIFY_HWND = 2, /* the number of a window-layer handle */
  FTOPT_OPERATION = 3,
  FTOPT_VERSION = 6,
  FTOPT_CALLER_TAG = 7,
  FTOPT_DELETE_LOCAL = 8,
  FTOPT_RECURSIVE = 9,
  FTOPT_FLATTEN = 10,
  FTOPT_VERSION2 = 14,
  FTOPT_FACTORY_PREFIX = 23,
  FTOPT_ORDER_NO = 10001,
  FTOPT_PATH_ITEM = 10004,
  FTOPT_SIZE = 10005,
  FTOPT_ORDER_NO2 = 10011,
  FTOPT_PATH_ITEM2 = 10012,
  FTOPT_SIZE2 = 10013,
  FTOPT_FILE_LIST = 10015,   /* const FileTransFileList* */
  FTOPT_UPLOAD_LIST = 10016, /* const FileTransPairList* */
  FTOPT_CALLBACK_DATA = 10020,
  FTOPT_CHILD_CODE = 10021,
  FTOPT_CHILD_CODE2 = 10022,
  FTOPT_FACTORY_CODE = 10024,
  FTOPT_FACTORY_CODE2 = 10025,
  FTOPT_CALLBACK1 = 20017, /* FileTransUploadCallback */
  FTOPT_CALLBACK2 = 20018, /* FileTransDeleteCallback */
  FTOPT_CALLBACK3 = 20019  /* FileTransDownloadCallback */
};

/* Operations (FTOPT_OPERATION). */
enum {
  FTOP_UPLOAD = 1,
  FTOP_DOWNLOAD = 2,
  FTOP_DOWNLOAD_FOLDER = 3,
  FTOP_DOWNLOAD_FOLDER_NOTIFY = 4,
  FTOP_DOWNLOAD_BY_EXTENSION = 5,
  FTOP_LIST_FOLDER = 6,
  FTOP_LIST_TREE = 7,
  FTOP_DELETE_FILES = 8,
  FTOP_DELETE_FOLDER = 9,
  FTOP_COPY_FILES = 10,
  FTOP_MOVE_SETTINGS = 11,
  FTOP_COPY_SETTINGS = 12,
  FTOP_MOVE_COPY_SETTINGS = 13,
  FTOP_MOVE_FILES = 14,
  FTOP_DOWNLOAD_LIST = 15,
  FTOP_UPLOAD_LIST = 16
};

/* Messages of the workers to the caller's window; lParam a FileTransReport (sent, not posted). */
enum {
  FERRILINK_UM_UPLOAD = 5121,
  FERRILINK_UM_DELETE = 5122,
  FERRILINK_UM_DOWNLOAD = 5123,
  FERRILINK_UM_LIST = 5125,
  FERRILINK_UM_DELETE_FOLDER = 5126,
  FERRILINK_UM_DOWNLOAD_FOLDER = 5127,
  FERRILINK_UM_DOWNLOAD_BY_EXTENSION = 5128,
  FERRILINK_UM_FOLDER_FILE = 5129,
  FERRILINK_UM_EXTENSION_FILE = 5138,
  FERRILINK_UM_COPY = 5139,
  FERRILINK_UM_COPY_ITEM = 5140,
  FERRILINK_UM_MOVE_COPY = 5141
};

/* What onUploadItem receives. */
typedef struct FileTransUploadInfo {
  char szLocalPath[260];
  char szRemotePath[260];
  int64_t nFileSize;
  char szFileName[260];
  char szMd5[129];
  unsigned char bSuccess;
} FileTransUploadInfo;

/* (info, callback data, 1 for the last item) */
typedef void (*FileTransUploadCallback)(const FileTransUploadInfo* info, void* data, int last);
/* (1 on success, the item's remote path, callback data, 1 for the last item) */
typedef void (*FileTransDeleteCallback)(int success, const char* remote, void* data, int last);
/* (remote, local, callback data, 1 for the last item); 0 skips the item. */
typedef int (*FileTransDownloadCallback)(const char* remote, const char* local, void* data, int last);

/* The object-storage client's global set-up, once per process before the first transfer in
 * object-storage mode: 1 when it succeeded. The clean-up runs once at the end of the process. */
FERRILINK_API int FileTrans_easy_InitGlobalData(void);
FERRILINK_API void FileTrans_easy_ClearGlobalData(void);

FERRILINK_API int filetrans_easy_setopt(FileTransHandle* handle, int option, ...);
/* Item 1, 2, 5, 6: CString*; 3: int*; 4: void**. */
FERRILINK_API int filetrans_easy_getinfo(FileTransHandle* handle, int item, void* out);
FERRILINK_API int filetrans_easy_perform(FileTransHandle* handle);
FERRILINK_API const char16_t* filetrans_easy_geterror(int code);
FERRILINK_API void FileTrans_easy_reset(FileTransHandle* handle);
FERRILINK_API void FileTrans_easy_cleanup(FileTransHandle* handle);

/* The marquee progress window: shown by a thread of its own, whose handle the caller owns (wait
 * for it with WaitForSingleObject, free it with CloseHandle); the hide closes it as a cancel. */
FERRILINK_API void* FT_ShowMarquee(void);
FERRILINK_API void FT_HideMarquee(void);

/* ---- FTP client ------------------------------------------------------------------------- */

FERRILINK_API int FtpInit(void);
FERRILINK_API int FtpConnect(const char* host, FtpConnection** connection);
FERRILINK_API int FtpOptions(int option, intptr_t value, FtpConnection* connection);
FERRILINK_API int FtpLogin(const char* user, const char* password, FtpConnection* connection);
FERRILINK_API char* FtpLastResponse(FtpConnection* connection);
FERRILINK_API FtpConnection* FtpClearResponse(FtpConnection* connection);
FERRILINK_API int FtpIsResponseMatch(FtpConnection* connection, const char* text);
FERRILINK_API int FtpSite(const char* command, FtpConnection* connection);
FERRILINK_API int FtpSysType(char* buffer, int size, FtpConnection* connection);
FERRILINK_API int FtpMkdir(const char* path, FtpConnection* connection);
FERRILINK_API int FtpChdir(const char* path, FtpConnection* connection);
FERRILINK_API int FtpCDUp(FtpConnection* connection);
FERRILINK_API int FtpRmdir(const char* path, FtpConnection* connection);
FERRILINK_API int FtpPwd(char* buffer, int size, FtpConnection* connection);
FERRILINK_API int FtpNlst(const char* output, const char* path, FtpConnection* connection);
FERRILINK_API int FtpDir(const char* output, const char* path, FtpConnection* connection);
/* Fails for a size above 2^31-1; FtpSize64 gives the whole size. */
FERRILINK_API int FtpSize(const char* path, int* size, char mode, FtpConnection* connection);
FERRILINK_API int FtpSize64(const char* path, int64_t* size, char mode, FtpConnection* connection);
/* The buffer is always terminated. */
FERRILINK_API int FtpModDate(const char* path, char* buffer, int size, FtpConnection* connection);
FERRILINK_API int FtpGet(const char* output, const char* path, char mode, FtpConnection* connection);
FERRILINK_API int FtpPut(const char* input, const char* path, char mode, FtpConnection* connection);
FERRILINK_API int FtpRename(const char* from, const char* to, FtpConnection* connection);
FERRILINK_API int FtpDelete(const char* path, FtpConnection* connection);
FERRILINK_API void FtpQuit(FtpConnection* connection);
FERRILINK_API int FtpAccess(const char* path, int type, char mode, FtpConnection* control, FtpConnection** data);
FERRILINK_API int FtpRead(void* buffer, int size, FtpConnection* data);
FERRILINK_API int FtpWrite(const void* buffer, int length, FtpConnection* data);
FERRILINK_API int FtpClose(FtpConnection* connection);

/* Moves the log file to its cache copy and sends that to the log server in the background,
 * into "Log_Bug/<category>/". */
FERRILINK_API void LogFileToCloud(const char16_t* file, const char16_t* category);

#ifdef __cplusplus
}

/* The lists of options 10015 and 10016, passed by pointer. */
typedef std::vector<CString> FileTransFileList;
typedef std::vector<std::pair<CString, CString>> FileTransPairList;

extern "C" {
/* A handle over the installation folder's settings; mode -1 transfers, 0 and 1 only report the
 * network state (and read the user id from section ACT or CUSACT). */
FERRILINK_API FileTransHandle* filetrans_easy_init(const CString& workDir, int mode);
/* The same with an explicit FTP server ("host:port") and account. */
FERRILINK_API FileTransHandle* filetrans_easy_init2(const CString& workDir, const CString& host, const CString& user,
                                                    const CString& password, int mode);
}
#endif

#endif /* FERRILINK_FERRILINKAPI_H */
