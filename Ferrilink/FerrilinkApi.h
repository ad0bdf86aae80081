/* The exported interface of libFerrilink_u.so: the FTP client, the log-file upload and the
 * records its messages carry. Compiles as C and as C++. Remote paths and reply texts are bytes
 * in the OEM code page (GBK); local paths are bytes of the disk's encoding (UTF-8). */
#ifndef FERRILINK_FERRILINKAPI_H
#define FERRILINK_FERRILINKAPI_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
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
#endif

#endif /* FERRILINK_FERRILINKAPI_H */
