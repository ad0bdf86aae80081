#pragma once
// The software version text of the installation, from "运行库\update.txt" of the data root.

#include "CString.h"

class CSwitchAppInfo {
 public:
  CSwitchAppInfo() = default;
  explicit CSwitchAppInfo(const CString& workPath) : m_strWorkPath(workPath) {}

  // The second line of the file followed by its third; empty when it cannot be read.
  CString GetSoftVer() const;

  CString m_strWorkPath;
};
