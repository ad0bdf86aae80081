// The main pictures of orders, fetched on a worker thread into each order's picture folder of
// the order library. Each picture done (fetched, failed, or already there by its digest) is kept
// and reported to the window by a posted message; the window takes them with TakeDone.
#pragma once

#include <vector>

#include "CString.h"
#include "FileDownloadRecord.h"
#include "PictureFetch.h"
#include "WinTypes.h"

class CDBWeav_FileInfo_VList;

class COrderPictureFetch {
 public:
  COrderPictureFetch() = default;
  COrderPictureFetch(const COrderPictureFetch&) = delete;
  COrderPictureFetch& operator=(const COrderPictureFetch&) = delete;
  ~COrderPictureFetch() = default;

  // Ends the fetch before and starts one for the list's pictures whose order number, object
  // name and file name are each one part of a path (the others are left out and logged with
  // `who`); the number of pictures started. The worker keeps its own copy of the list.
  int Start(const CDBWeav_FileInfo_VList& files, HWND window, UINT message, const char* who);
  // Ends the fetch after the file in hand and waits for it.
  void Stop() { m_fetch.Stop(); }
  // The pictures done since the last call.
  std::vector<FileDownloadRecord> TakeDone() { return m_fetch.TakeDone(); }

 private:
  CPictureFetch m_fetch;
};
