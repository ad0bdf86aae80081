// A temporary folder that serves as user base folder and program folder of the
// table settings, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GridCtrlTableAttri.h"
#include "TableAttrXml.h"

class TableFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomtables-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    SetTableConfigUserBaseFolder(CString(root_.string() + "/user"));
    SetTableConfigProgramFolder(CString(root_.string() + "/program/"));
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  static std::string Disk(const CString& path) {
    CString p(path);
    p.Replace(u'\\', u'/');
    return p.ToUtf8();
  }
  static std::string UserFile(const CString& key) { return Disk(GetUserTableConfigDir() + key + u".XML"); }
  static std::string ProgramFile(const CString& key) { return Disk(GetProgramTableConfigDir() + key + u".XML"); }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void WriteAll(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Files in a folder whose names start with the prefix.
  static int CountFiles(const std::string& folder, const std::string& prefix) {
    int n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }

  std::filesystem::path root_;
};

// The column ids in display order.
inline std::vector<CString> OrderOf(const tag_GridCtrl_TableAtrri& a) {
  std::vector<CString> ids;
  for (const auto& [index, id] : a.mapColIndex) ids.push_back(id);
  return ids;
}

// A column added with the builders' defaults but for what a case sets.
inline void AddPlainColumn(tag_GridCtrl_TableAtrri& a, int index, const CString& id, const CString& caption,
                           int width = 100, int show = 1, int edit = 0, int lock = 0, int sum = 0) {
  AddTableColumn(&a, index, id, caption, u"", u"", show, edit, width, 1, lock, sum, 18, 0, 0, u"");
}
