#include "SwitchAppInfo.h"

#include <fstream>
#include <string>

#include <glog/logging.h>

#include "FileHelpers.h"
#include "MessageBox.h"

CString CSwitchAppInfo::GetSoftVer() const {
  if (m_strWorkPath.IsEmpty()) {
    AfxMessageBox(u"GetSoftVer中m_strWorkPath没有传值");
    return CString();
  }
  std::ifstream file(DiskPath(m_strWorkPath + u"\\运行库\\update.txt"));
  if (!file) return CString();
  // The file is read as UTF-8: the installation writes its texts so on this system.
  std::string line, version;
  auto next = [&]() {
    if (!std::getline(file, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  if (next() && next()) {
    version = line;
    if (next()) version += line;
  }
  return CString::FromUtf8(version);
}
