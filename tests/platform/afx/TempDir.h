// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "CString.h"

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "afxtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // A path inside the folder, with Windows separators as the program writes them.
  CString WinPath(const std::string& relative) const {
    CString p = CString(path_.string() + "/" + relative);
    p.Replace(u'/', u'\\');
    return p;
  }
  std::string Native(const std::string& relative) const { return (path_ / relative).string(); }

  void WriteBytes(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(Native(relative), std::ios::binary);
    out << bytes;
  }
  std::string ReadBytes(const std::string& relative) const {
    std::ifstream in(Native(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};
