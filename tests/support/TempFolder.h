#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CString.h"

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loom-common-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  // The folder as a program path, Windows separators and all, with `relative` appended.
  CString Text(const char16_t* relative = u"") const {
    CString text(m_path.string());
    text.Replace(u'/', u'\\');
    if (*relative) text += CString(u"\\") + relative;
    return text;
  }
  std::filesystem::path Disk(const char* relativeUtf8) const { return m_path / relativeUtf8; }

  void Write(const char* relativeUtf8, const std::string& bytes) const {
    std::filesystem::create_directories(Disk(relativeUtf8).parent_path());
    std::ofstream(Disk(relativeUtf8), std::ios::binary) << bytes;
  }
  std::string Read(const char* relativeUtf8) const {
    std::ifstream in(Disk(relativeUtf8), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path m_path;
};
