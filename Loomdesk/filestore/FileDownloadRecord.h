// One file of an object-storage download, as the download reports it to a
// window with UM_FILE_DOWNLOAD (wParam the result, lParam the record).
#pragma once

#include <cstdint>

#include "CString.h"

struct FileDownloadRecord {
  std::int64_t id = 0;  // the caller's id of the key; 0 when the caller gave none
  int result = 0;       // 1 fetched, 0 not (also before the file was processed)
  CString key;          // the object key
  CString localPath;    // folder + "\" + file name
  CString extra;        // left empty by the download
};
