// A temporary folder that serves as user base folder and program folder of the
// table settings, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GridCtrlTableAttri.h"
#include "TableAttrXml.h"

// Each test gets a fresh folder with a user part and a program part, so settings files written by
// one test can't be read by the next. Tests use UserFile and ProgramFile to find what the table
// code wrote, and ReadAll, WriteAll and CountFiles to inspect or prepare it.
class TableFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomtables-XXXXXX").string();
    // mkdtemp replaces the six X characters inside the string's own buffer, so root_ can be taken
    // from it only afterwards. On failure the assertion leaves SetUp before either folder setting
    // is touched, and the test body is skipped.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    SetTableConfigUserBaseFolder(CString(root_.string() + "/user"));
    SetTableConfigProgramFolder(CString(root_.string() + "/program/"));
  }
  void TearDown() override {
    // With an error code, a failed removal doesn't throw. An empty root_, left by a failed SetUp,
    // removes nothing.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Turns backslashes into forward slashes so the standard file functions can use the path:
  // user\a.XML becomes user/a.XML. It works on a copy, leaving the caller's string alone.
  static std::string Disk(const CString& path) {
    CString p(path);
    p.Replace(u'\\', u'/');
    return p.ToUtf8();
  }
  // The folder and key are joined without a separator, so the folder text has to end in one. The
  // folder is asked for at each call, so this follows the settings made in SetUp.
  static std::string UserFile(const CString& key) { return Disk(GetUserTableConfigDir() + key + u".XML"); }
  static std::string ProgramFile(const CString& key) { return Disk(GetProgramTableConfigDir() + key + u".XML"); }

  // A missing file reads as an empty string, so a test that must tell absent from empty needs
  // another check, such as CountFiles.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Parent folders are made first because an output stream doesn't create them. The temporary
  // stream closes at the end of its statement, so the text is written out before this returns,
  // replacing earlier content.
  static void WriteAll(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Files in a folder whose names start with the prefix.
  static int CountFiles(const std::string& folder, const std::string& prefix) {
    int n = 0;
    // With an error code, a folder that doesn't exist yields no entries and the count is 0 instead
    // of an exception.
    std::error_code ec;
    // Searching backwards from position 0 can match only at the start of the name. Subfolders with
    // a matching name count too, but their contents don't.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
      if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }

  std::filesystem::path root_;
};

// Every 8-bit setting of the table attribute, by name.
struct TableSettingField {
  const char* name;
  // A pointer to member lets one loop set or read each setting on whichever attribute it is given,
  // as a.*f.member.
  BYTE tag_GridCtrl_TableAtrri::*member;
};
// A new 8-bit setting must be added here, or ChangedTableSettings leaves it at its default.
// DumpTableAttr keeps its own list, which needs the same addition.
inline constexpr TableSettingField kTableSettingFields[] = {
    {"DataRowHeight", &tag_GridCtrl_TableAtrri::DataRowHeight},
    {"iDataRowFont", &tag_GridCtrl_TableAtrri::iDataRowFont},
    {"TitleHeight", &tag_GridCtrl_TableAtrri::TitleHeight},
    {"TitleFont", &tag_GridCtrl_TableAtrri::TitleFont},
    {"FilterHeight", &tag_GridCtrl_TableAtrri::FilterHeight},
    {"FooterHeight", &tag_GridCtrl_TableAtrri::FooterHeight},
    {"FooterFont", &tag_GridCtrl_TableAtrri::FooterFont},
    {"isShowTitleFilter", &tag_GridCtrl_TableAtrri::isShowTitleFilter},
    {"isShowSortBar", &tag_GridCtrl_TableAtrri::isShowSortBar},
    {"isAllowSort", &tag_GridCtrl_TableAtrri::isAllowSort},
    {"isWholeRowSelect", &tag_GridCtrl_TableAtrri::isWholeRowSelect},
    {"isShowSumBar", &tag_GridCtrl_TableAtrri::isShowSumBar},
    {"isMultiRowSelect", &tag_GridCtrl_TableAtrri::isMultiRowSelect},
    {"isEnableHideCol", &tag_GridCtrl_TableAtrri::isEnableHideCol},
    {"IsMultiRowSelectNoLoseFocus", &tag_GridCtrl_TableAtrri::IsMultiRowSelectNoLoseFocus},
    {"isEnableDragCol", &tag_GridCtrl_TableAtrri::isEnableDragCol},
    {"isEnableEdit", &tag_GridCtrl_TableAtrri::isEnableEdit},
    {"isPrintLandscape", &tag_GridCtrl_TableAtrri::isPrintLandscape},
    {"isNoUpdateServerStyle", &tag_GridCtrl_TableAtrri::isNoUpdateServerStyle},
    {"isMainSortDesc", &tag_GridCtrl_TableAtrri::isMainSortDesc},
    {"isSecondSortDesc", &tag_GridCtrl_TableAtrri::isSecondSortDesc},
};

// What ChangedTableSettings puts into every 8-bit setting; no builder stores it.
inline constexpr BYTE kChangedSetting = 201;

// An attribute whose every setting differs from the defaults and from what
// any builder stores.
inline tag_GridCtrl_TableAtrri ChangedTableSettings() {
  // The column maps stay as constructed; only table-wide settings are changed. Flags get 201 as
  // well, so code that reduces a flag to 0 or 1 on the way shows up in a comparison.
  tag_GridCtrl_TableAtrri a;
  for (const TableSettingField& f : kTableSettingFields) a.*f.member = kChangedSetting;
  // The page settings and texts are outside the 8-bit table and are set one by one; 777 wouldn't
  // fit in a byte.
  a.iPageRows = 777;
  a.iPageRowsIndex = 7;
  a.mainSortField = u"cMain";
  a.secondSortField = u"cSecond";
  a.UpdateDateTime = u"2026-01-02 03:04:05";
  return a;
}

// The column ids in display order.
inline std::vector<CString> OrderOf(const tag_GridCtrl_TableAtrri& a) {
  // Only the order of the indices counts, so gaps vanish: indices 2 and 5 give a list of two. An
  // id is listed even if no column carries it.
  std::vector<CString> ids;
  for (const auto& [index, id] : a.mapColIndex) ids.push_back(id);
  return ids;
}

// A column added with the builders' defaults but for what a case sets.
inline void AddPlainColumn(tag_GridCtrl_TableAtrri& a, int index, const CString& id, const CString& caption,
                           int width = 100, int show = 1, int edit = 0, int lock = 0, int sum = 0) {
  // The order differs from this function's own parameters: show and edit go before width here,
  // then lock and sum after the fixed 1.
  AddTableColumn(&a, index, id, caption, u"", u"", show, edit, width, 1, lock, sum, 18, 0, 0, u"");
}

// A text to compare, quoted with its special characters escaped.
inline std::string QuotedText(const CString& text) {
  // Works on UTF-8 bytes, and those of non-ASCII characters pass through unchanged. Escaping line
  // breaks keeps one dump entry on one line, and escaping the backslash keeps a real newline
  // distinct from a typed backslash and n.
  std::string out = "\"";
  for (char c : text.ToUtf8()) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

inline void DumpTableColumn(std::ostream& out, const tag_GridCtrl_FieldData& c) {
  // The int conversions make byte-sized fields print as numbers instead of characters. The leading
  // space follows the index or the word "unplaced" that the caller has already written.
  out << " strColID=" << QuotedText(c.strColID) << " strColShowName=" << QuotedText(c.strColShowName)
      << " strColFormat=" << QuotedText(c.strColFormat) << " iColWidth=" << c.iColWidth << " iColIndex=" << c.iColIndex
      << " iColFont=" << int{c.iColFont} << " IsFontWeight=" << int{c.IsFontWeight}
      << " isEnableFilter=" << int{c.isEnableFilter} << " isShow=" << int{c.isShow} << " batchEdit=" << int{c.batchEdit}
      << " isEdit=" << int{c.isEdit} << " isPower=" << int{c.isPower} << " iLock=" << int{c.iLock}
      << " enColSumType=" << int{c.enColSumType} << " enSerchType=" << int{c.enSerchType}
      << " strColDestribution=" << QuotedText(c.strColDestribution) << " strTableID=" << QuotedText(c.strTableID)
      << '\n';
}

// The table's settings one a line, then its columns one a line in display
// order; a column the order map does not place, or an order entry naming no
// column, gets a line of its own.
inline std::string DumpTableAttr(const tag_GridCtrl_TableAtrri& a) {
  std::ostringstream out;
  // Storing the values as int prints bytes as numbers. A setting left out here can differ between
  // two attributes without their dumps differing.
  const std::pair<const char*, int> settings[] = {
      {"DataRowHeight", a.DataRowHeight},
      {"iDataRowFont", a.iDataRowFont},
      {"TitleHeight", a.TitleHeight},
      {"TitleFont", a.TitleFont},
      {"FilterHeight", a.FilterHeight},
      {"FooterHeight", a.FooterHeight},
      {"FooterFont", a.FooterFont},
      {"isShowTitleFilter", a.isShowTitleFilter},
      {"isShowSortBar", a.isShowSortBar},
      {"isAllowSort", a.isAllowSort},
      {"isWholeRowSelect", a.isWholeRowSelect},
      {"isShowSumBar", a.isShowSumBar},
      {"isMultiRowSelect", a.isMultiRowSelect},
      {"isEnableHideCol", a.isEnableHideCol},
      {"IsMultiRowSelectNoLoseFocus", a.IsMultiRowSelectNoLoseFocus},
      {"isEnableDragCol", a.isEnableDragCol},
      {"isEnableEdit", a.isEnableEdit},
      {"isPrintLandscape", a.isPrintLandscape},
      {"isNoUpdateServerStyle", a.isNoUpdateServerStyle},
      {"iPageRows", a.iPageRows},
      {"isMainSortDesc", a.isMainSortDesc},
      {"isSecondSortDesc", a.isSecondSortDesc},
      {"iPageRowsIndex", a.iPageRowsIndex},
  };
  for (const auto& [name, value] : settings) out << name << '=' << value << '\n';
  out << "UpdateDateTime=" << QuotedText(a.UpdateDateTime) << '\n';
  out << "mainSortField=" << QuotedText(a.mainSortField) << '\n';
  out << "secondSortField=" << QuotedText(a.secondSortField) << '\n';
  // Equal counts don't prove that the maps agree. With columns A and B and an order of 0 to A and
  // 1 to C, this says 2 and 2, then come a line for A, "1 no column" for C, and an unplaced line
  // for B.
  out << "columns=" << a.mapColumns.size() << " placed=" << a.mapColIndex.size() << '\n';
  std::set<CString> placed;
  for (const auto& [index, id] : a.mapColIndex) {
    out << index;
    auto it = a.mapColumns.find(id);
    if (it == a.mapColumns.end()) {
      out << " no column " << QuotedText(id) << '\n';
      continue;
    }
    // Remembers the map key for the second pass below. A column named by two indices is printed at
    // both, yet is stored once here.
    placed.insert(id);
    DumpTableColumn(out, it->second);
  }
  // Picks up the columns that no order entry reached, so none is missing from the dump.
  for (const auto& [id, column] : a.mapColumns) {
    if (placed.count(id)) continue;
    out << "unplaced";
    DumpTableColumn(out, column);
  }
  return out.str();
}
