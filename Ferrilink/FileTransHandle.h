#pragma once
// The transfer handle of the easy interface: a snapshot of the installation's settings and the
// options a caller sets before a perform.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "CString.h"
#include "FerrilinkApi.h"

using FileTransParams = std::vector<std::pair<CString, CString>>;

// One remote path setting of FileTransPathSetting.xml.
struct FileTransPathItem {
  CString cPath;  // template with $OrderNo$, $ChildCode$, $Size$, $Version$
  BYTE bUploadZip = 1;
  BYTE bDownDelZip = 1;
  BYTE bUnZipFailRename = 0;
  FileTransParams params;
};

struct FileTransHandle {
  CString cWorkDir;
  CString cDbServer;
  CString cDbName;
  CString cDbUser;
  CString cDbPassword;
  CString cFactoryCode;
  CString cUserId;
  CString cLocalServer;
  CString cFileServer;
  CString cFtpUser;
  CString cFtpPassword;
  // The document-server account of the installation, for a local document server.
  CString cDocUser;
  CString cDocPassword;
  int nNotifyWnd = 0;
  int nCallerTag = 0;
  int nOperation = 0;
  BYTE bDeleteLocal = 0;
  CString cOrderNo;
  CString cChildCode;
  CString cSize;
  int nVersion = -1;
  CString cPathItem;
  CString cOrderNo2;
  CString cChildCode2;
  CString cSize2;
  int nVersion2 = -1;
  CString cPathItem2;
  CString cFactoryCode2;
  int bObjectStorage = 0;
  int nMode = -1;
  BYTE bRecursive = 0;
  int nFlatten = 0;
  int bFactoryPrefix = 0;
  FileTransFileList fileList;
  FileTransPairList pairList;
  std::map<CString, CString> ports;
  std::map<CString, FileTransPathItem> pathItems;
  FileTransUploadCallback onUploadItem = nullptr;
  FileTransDeleteCallback onDeleteItem = nullptr;
  FileTransDownloadCallback onDownloadItem = nullptr;
  void* callbackData = nullptr;

  // The option fields back at their initial values (texts, lists and maps kept).
  void ResetOptions();
};
