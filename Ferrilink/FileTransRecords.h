#pragma once
// What a launcher hands its worker thread: the transfer items and one parameter record, copies of
// everything the worker needs. Texts are OEM bytes in fixed fields; a text that does not fit its
// field leaves it empty. The worker owns the record and frees it on every path.

#include <string.h>

#include <vector>

#include "FerrilinkApi.h"
#include "FileTransHandle.h"

struct FileTransItem {
  char szRemote[260] = {};
  char szLocal[260] = {};
  char szPattern[12] = {};  // operation 5: the extension to fetch
  FileTransParams params;
  // A text did not fit its field: the item fails without a transfer.
  bool bTooLong = false;
};

struct FileTransWorkerParam {
  FileTransWorkerParam() = default;
  FileTransWorkerParam(const FileTransWorkerParam&) = default;
  FileTransWorkerParam& operator=(const FileTransWorkerParam&) = default;
  ~FileTransWorkerParam() {
    explicit_bzero(szPassword, sizeof szPassword);
    explicit_bzero(szDbPassword, sizeof szDbPassword);
  }

  int nOperation = 0;
  char szHost[50] = {};
  char szUser[50] = {};
  char szPassword[50] = {};
  char szDbServer[50] = {};
  char szDbName[50] = {};
  char szDbUser[50] = {};
  char szDbPassword[50] = {};
  char szUserId[50] = {};
  int nNotifyWnd = 0;
  std::vector<FileTransItem> items;  // nItems is items.size()
  char szFolder[260] = {};
  char szOrderNo[50] = {};
  int nCallerTag = 0;
  int bDeleteLocal = 0;
  int bRecursive = 0;
  int nMode = 0;
  int nFlatten = 0;
  int bObjectStorage = 0;
  BYTE bUploadZip = 1;
  BYTE bDownDelZip = 1;
  BYTE bUnZipFailRename = 0;
  FileTransUploadCallback onUploadItem = nullptr;
  FileTransDeleteCallback onDeleteItem = nullptr;
  FileTransDownloadCallback onDownloadItem = nullptr;
  void* callbackData = nullptr;
};

struct FileTransFolderParam {
  FileTransFolderParam() = default;
  FileTransFolderParam(const FileTransFolderParam&) = default;
  FileTransFolderParam& operator=(const FileTransFolderParam&) = default;
  ~FileTransFolderParam() { explicit_bzero(szPassword, sizeof szPassword); }

  int nOperation = 0;
  char szDbName[50] = {};
  char szHost[50] = {};
  char szUser[50] = {};
  char szPassword[50] = {};
  int nNotifyWnd = 0;
  char szFolder[260] = {};
  int nCallerTag = 0;
  int nFlatten = 0;
  int bObjectStorage = 0;
};

// Operation 13: the move's record, then the copy's.
struct FileTransPairParam {
  FileTransWorkerParam move;
  FileTransWorkerParam copy;
};
