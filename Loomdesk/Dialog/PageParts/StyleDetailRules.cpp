/*
 * Computes the pages of a card list, groups style details into colour rows, and checks and names
 * picture files. The functions keep no changing state between calls. Page numbers start at 1, and
 * a check that answers with a text returns an empty one when nothing is wrong.
 */
#include "StyleDetailRules.h"

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <tuple>

#include "FileHelpers.h"
#include "StringSplit.h"
#include "TextConvert.h"

int StyleCardsPerRow(int gridWidth) { return gridWidth >= kStyleCardWidth ? gridWidth / kStyleCardWidth : 1; }

int StylePageSize(int clientHeight, int rowHeight, int cardsPerRow) {
  // One row more than fits whole, so that the last, partly visible one is filled too: a height of
  // 700 with rows of 200 gives 4 rows, and 5 cards in each make 20. A row height of 0 gives one
  // row.
  const int rows = (rowHeight > 0 ? clientHeight / rowHeight : 0) + 1;
  return rows * (cardsPerRow > 0 ? cardsPerRow : 1);
}

int StylePageCount(int total, int pageSize) {
  if (pageSize <= 0 || total <= 0) return 1;
  // 45 items at 20 a page make two full pages and one for the other 5. An empty list still has one
  // page.
  return total / pageSize + (total % pageSize != 0 ? 1 : 0);
}

int StylePageToLoad(int page, int pageSize, int total) {
  if (page < 1) return 1;
  // The page is kept only if its first item exists: page 3 at 20 a page starts with item 41, so
  // with 40 items page 1 is loaded. Widening before the multiplication avoids an int overflow.
  return static_cast<long long>(page - 1) * pageSize + 1 > total ? 1 : page;
}

StyleColourGroups BuildStyleColourGroups(const CDBStyleMgnDeatilList& details, const std::vector<CString>& sizeNames) {
  using Colours = std::tuple<CString, CString, CString, CString>;
  // Maps the four colour texts to an index in `groups`. The map sorts by text; the vector keeps
  // the groups in the order in which they were first met.
  std::map<Colours, std::size_t> groupOf;
  std::vector<std::vector<const CDBStyleMgnDetailData*>> groups;
  std::set<CString> sizesMet;
  for (int i = 0; i < details.GetCount(); ++i) {
    const CDBStyleMgnDetailData* detail = details.GetAtIndex(i);
    if (detail == nullptr) continue;
    sizesMet.insert(detail->cChiMa);
    const Colours key{detail->cMainClrInfo, detail->cMainClrName, detail->cMatchClrInfo, detail->cMatchClrName};
    // An existing entry is left alone and returned, so `added` is true only for a new set of
    // colours, whose index is the old size of `groups`.
    const auto [at, added] = groupOf.emplace(key, groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(detail);
  }
  StyleColourGroups out;
  // The columns follow the order of sizeNames, and a size found in no detail gets none.
  for (const CString& size : sizeNames)
    if (sizesMet.count(size) != 0) out.sizeColumns.push_back(size);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // A group is made together with its first detail, so front() exists.
    const CDBStyleMgnDetailData& first = *groups[g].front();
    GridRowMap& row = out.rows[static_cast<std::int64_t>(g)];
    CString name;
    name.Format(u"%s%d", CString(u"色组").GetString(), static_cast<int>(g + 1));
    GridRowSetCell(row, u"CLRGROUP", name);
    GridRowSetCell(row, u"cMainClrName", first.cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", first.cMainClrInfo);
    GridRowSetCell(row, u"cMatchClrName", first.cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", first.cMatchClrInfo);
    int sum = 0;
    for (const CDBStyleMgnDetailData* detail : groups[g]) {
      CString number;
      number.Format(u"%d", detail->nums);
      GridRowSetCell(row, detail->cChiMa, number);
      sum += detail->nums;
    }
    CString total;
    total.Format(u"%d", sum);
    GridRowSetCell(row, u"Sum", total);
  }
  return out;
}

bool StyleFileNameTooLong(const CString& path) { return GetFileNameFromPath(path).GetLength() > kStyleFileNameChars; }

bool StyleFolderFileNameTooLong(const CString& path) {
  // Counted in bytes of the OEM code page, where one character may take two, so a name can pass
  // the limit with fewer characters than that.
  const std::vector<char> oem = CStringToOemBuffer(GetFileNameFromPath(path));
  return static_cast<int>(std::strlen(oem.data())) > kStyleFolderNameBytes;
}

CString StyleSameNameQuestion(const std::vector<CString>& matchedNames) {
  if (matchedNames.empty()) return CString();
  const std::size_t count = matchedNames.size();
  CString text = count > 3 ? CString(u"有 ") : CString(u"有同名文件 ");
  // Five matches list the first three names and then the count 5; up to three are all listed
  // without a count.
  for (std::size_t i = 0; i < count && i < 3; ++i) {
    if (i > 0) text += u",";
    text += matchedNames[i];
  }
  if (count > 3) text.AppendFormat(u" 等 %d 个同名文件", static_cast<int>(count));
  text += u" 上传将会覆盖，是否继续？";
  return text;
}

bool IsStylePictureFile(const CString& path) {
  static const std::set<CString> kExtensions{u".bmp", u".dib", u".jpg",  u".jpeg", u".jpe", u".jfif",
                                             u".gif", u".tif", u".tiff", u".png",  u".ico"};
  const CString name = GetFileNameFromPath(path);
  // The last dot counts, so "a.png.txt" is no picture. The lower-casing below lets ".JPG" match.
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return false;
  CString extension = name.Mid(dot);
  extension.MakeLower();
  return kExtensions.count(extension) != 0;
}

CString StylePictureChoiceProblem(const std::vector<CString>& paths) {
  // All names are checked before any file size is read, so a long name is reported first.
  for (const CString& path : paths)
    if (StyleFileNameTooLong(path)) return u"有文件名长度超过100，添加失败！";
  for (const CString& path : paths) {
    std::error_code error;
    const auto size = std::filesystem::file_size(DiskPath(path), error);
    // A file whose size cannot be read gets the same message as one too large. A size equal to the
    // limit is refused.
    if (error || size >= static_cast<std::uintmax_t>(kStylePictureBytes)) return path + u" 图片文件过大，添加失败！";
  }
  return CString();
}

CString StylePastedPictureName(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  CString name;
  // Zero-padded fields of fixed width let the names sort by time; millisecond 7 becomes 007.
  name.Format(u"ZYR-%04d%02d%02d%02d%02d%02d%03d.jpg", year, month, day, hour, minute, second, millisecond);
  return name;
}

CString StyleMainPictureName(const CString& path) {
  CString name = GetFileNameFromPath(path);
  name.Replace(u"#", u"-");
  return name;
}

CString StyleNumberText(double value) {
  CString text;
  text.Format(u"%.2lf", value);
  return text;
}

double StyleNumberFromText(const CString& text) {
  const std::u16string& s = text.str();
  std::wstring wide(s.begin(), s.end());
  wchar_t* end = nullptr;
  // Parsing stops at the first character that does not fit: "12.5kg" gives 12.5. When nothing was
  // read, `end` is still at the start and the result is 0.
  const double value = std::wcstod(wide.c_str(), &end);
  return end == wide.c_str() ? 0.0 : value;
}

CString StylePictureCacheFolder(const CString& root, const CString& styleNo) {
  // The style number becomes one folder of the path. If the check refuses it the result is empty,
  // which the caller has to test before using it as a folder.
  if (!IsSafePathComponent(styleNo)) return CString();
  CString folder;
  folder.Format(u"%s\\用户文件\\订单\\发织单库\\其他文件\\款式库\\%s\\图片文件\\", root.GetString(),
                styleNo.GetString());
  return folder;
}

// The key "款式库/A12/图片文件/x.jpg" gives A12. Keys have forward slashes, unlike the folder built
// above.
CString StyleNoOfPictureKey(const CString& key) { return GetStringBetween(key, u"款式库/", u"/图片文件"); }
