/* Loads libFerrilink_u.so with dlopen, finds every export by its plain name, and stores, lists
 * and fetches a file. Arguments: library, host, user, password, local folder. Exit code 0 when
 * all went well; the failing step on standard error otherwise. */
#include <dlfcn.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "FerrilinkApi.h"

static const char* const kExports[] = {
    "FtpInit",
    "FtpConnect",
    "FtpOptions",
    "FtpLogin",
    "FtpLastResponse",
    "FtpClearResponse",
    "FtpIsResponseMatch",
    "FtpSite",
    "FtpSysType",
    "FtpMkdir",
    "FtpChdir",
    "FtpCDUp",
    "FtpRmdir",
    "FtpPwd",
    "FtpNlst",
    "FtpDir",
    "FtpSize",
    "FtpSize64",
    "FtpModDate",
    "FtpGet",
    "FtpPut",
    "FtpRename",
    "FtpDelete",
    "FtpQuit",
    "FtpAccess",
    "FtpRead",
    "FtpWrite",
    "FtpClose",
    "LogFileToCloud",
};

/* The listing record of the listing message, as a C caller lays it out. */
_Static_assert(sizeof(FtpListEntry) == 284, "a listing entry is 284 bytes");
_Static_assert(offsetof(FtpListEntry, nSize) == 12, "the size follows three ints");
_Static_assert(offsetof(FtpListEntry, tModified) == 16, "the time follows four ints");
_Static_assert(offsetof(FtpListEntry, szName) == 24, "the name follows the time");

static int Fail(const char* step) {
  fprintf(stderr, "failed: %s\n", step);
  return 1;
}

/* An ASCII text as the wide characters the library takes. */
static void Widen(const char* text, char16_t* out, size_t size) {
  size_t i;
  for (i = 0; text[i] && i + 1 < size; ++i) out[i] = (char16_t)(unsigned char)text[i];
  out[i] = 0;
}

static int Exists(const char* path) {
  FILE* in = fopen(path, "rb");
  if (!in) return 0;
  fclose(in);
  return 1;
}

static int WriteText(const char* path, const char* text) {
  FILE* out = fopen(path, "wb");
  if (!out) return 0;
  fputs(text, out);
  fclose(out);
  return 1;
}

static int FileHolds(const char* path, const char* text) {
  char buffer[4096];
  FILE* in = fopen(path, "rb");
  size_t length;
  if (!in) return 0;
  length = fread(buffer, 1, sizeof buffer - 1, in);
  fclose(in);
  buffer[length] = '\0';
  return strstr(buffer, text) != NULL;
}

int main(int argc, char** argv) {
  void* library;
  size_t i;
  char local[1024], listing[1024], fetched[1024], log[1024], cache[1024];
  char16_t wideLog[1024];
  FtpConnection* control = NULL;
  int (*init)(void);
  int (*connect)(const char*, FtpConnection**);
  int (*login)(const char*, const char*, FtpConnection*);
  int (*put)(const char*, const char*, char, FtpConnection*);
  int (*get)(const char*, const char*, char, FtpConnection*);
  int (*dir)(const char*, const char*, FtpConnection*);
  void (*quit)(FtpConnection*);
  void (*logToCloud)(const char16_t*, const char16_t*);

  if (argc != 6) return Fail("arguments");
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail(dlerror());
  for (i = 0; i < sizeof kExports / sizeof kExports[0]; ++i)
    if (!dlsym(library, kExports[i])) return Fail(kExports[i]);
  if (dlsym(library, "FtpXfer") || dlsym(library, "FtpSendCmd")) return Fail("an inner function is exported");

  *(void**)&init = dlsym(library, "FtpInit");
  *(void**)&connect = dlsym(library, "FtpConnect");
  *(void**)&login = dlsym(library, "FtpLogin");
  *(void**)&put = dlsym(library, "FtpPut");
  *(void**)&get = dlsym(library, "FtpGet");
  *(void**)&dir = dlsym(library, "FtpDir");
  *(void**)&quit = dlsym(library, "FtpQuit");
  *(void**)&logToCloud = dlsym(library, "LogFileToCloud");

  snprintf(local, sizeof local, "%s/c.txt", argv[5]);
  snprintf(listing, sizeof listing, "%s/listing.txt", argv[5]);
  snprintf(fetched, sizeof fetched, "%s/fetched.txt", argv[5]);
  if (!WriteText(local, "from a C program\n")) return Fail("local file");

  if (init() != 0) return Fail("FtpInit");
  if (!connect(argv[2], &control)) return Fail("FtpConnect");
  if (!login(argv[3], argv[4], control)) return Fail("FtpLogin");
  if (!put(local, "c.txt", FTPLIB_IMAGE, control)) return Fail("FtpPut");
  if (!dir(listing, NULL, control) || !FileHolds(listing, "c.txt")) return Fail("FtpDir");
  if (!get(fetched, "c.txt", FTPLIB_IMAGE, control) || !FileHolds(fetched, "from a C program")) return Fail("FtpGet");
  quit(control);

  /* The log file becomes its cache copy at once; without a log server in the settings beside the
   * library the copy stays for a later call. The library stays loaded for its worker. */
  snprintf(log, sizeof log, "%s/Info.log", argv[5]);
  snprintf(cache, sizeof cache, "%s/Info.MarvoCache", argv[5]);
  if (!WriteText(log, "a log line\n")) return Fail("log file");
  Widen(log, wideLog, sizeof wideLog / sizeof wideLog[0]);
  logToCloud(wideLog, u"Printing");
  if (Exists(log) || !FileHolds(cache, "a log line")) return Fail("LogFileToCloud");
  return 0;
}
