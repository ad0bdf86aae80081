// The main program's client of the transfer library's easy interface: a handle over the
// installation's settings, the options of an upload of a list of files, the perform that starts
// the library's worker, and the handle freed with the client. The worker reports to the window.
#pragma once

#include <map>

#include "CString.h"
#include "FerrilinkApi.h"
#include "WinTypes.h"

class CFileTransEasyClient {
 public:
  CFileTransEasyClient(const CString& programFolder, HWND window, int mode);
  ~CFileTransEasyClient();
  CFileTransEasyClient(const CFileTransEasyClient&) = delete;
  CFileTransEasyClient& operator=(const CFileTransEasyClient&) = delete;

  // A new handle with the window and the client's callbacks set; the caller owns it.
  static FileTransHandle* Init(const CString& programFolder, int mode, HWND window);
  // The order number and the path setting of the file kind.
  void SetTarget(const CString& text, int kind, int noName);
  // The path-setting name of the file kind; empty with noName set or for a kind without one.
  static CString GetFileKindName(int noName, int kind);
  // Uploads the pairs as a list (operation 16). 1 when the worker was started; 3 without a worker
  // when no pair has both a remote name and a local path; else the library's code.
  int Perform(int tag);

  // Remote name -> local path, in ordinal order of the names.
  std::map<CString, CString> m_uploadPairs;

 private:
  FileTransHandle* m_handle = nullptr;
  CString m_strTarget;
  int m_nFileKind = 0;
};
