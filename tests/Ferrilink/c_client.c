/* Loads libFerrilink_u.so with dlopen, finds every export by its plain name, and stores, lists
 * and fetches a file. Arguments: library, host, user, password, local folder. Exit code 0 when
 * all went well; the failing step on standard error otherwise. */
#include <dlfcn.h>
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

static int Fail(const char* step) {
  fprintf(stderr, "failed: %s\n", step);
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
  char local[1024], listing[1024], fetched[1024];
  FILE* out;
  FtpConnection* control = NULL;
  int (*init)(void);
  int (*connect)(const char*, FtpConnection**);
  int (*login)(const char*, const char*, FtpConnection*);
  int (*put)(const char*, const char*, char, FtpConnection*);
  int (*get)(const char*, const char*, char, FtpConnection*);
  int (*dir)(const char*, const char*, FtpConnection*);
  void (*quit)(FtpConnection*);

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

  snprintf(local, sizeof local, "%s/c.txt", argv[5]);
  snprintf(listing, sizeof listing, "%s/listing.txt", argv[5]);
  snprintf(fetched, sizeof fetched, "%s/fetched.txt", argv[5]);
  out = fopen(local, "wb");
  if (!out) return Fail("local file");
  fputs("from a C program\n", out);
  fclose(out);

  if (init() != 0) return Fail("FtpInit");
  if (!connect(argv[2], &control)) return Fail("FtpConnect");
  if (!login(argv[3], argv[4], control)) return Fail("FtpLogin");
  if (!put(local, "c.txt", FTPLIB_IMAGE, control)) return Fail("FtpPut");
  if (!dir(listing, NULL, control) || !FileHolds(listing, "c.txt")) return Fail("FtpDir");
  if (!get(fetched, "c.txt", FTPLIB_IMAGE, control) || !FileHolds(fetched, "from a C program")) return Fail("FtpGet");
  quit(control);
  dlclose(library);
  return 0;
}
