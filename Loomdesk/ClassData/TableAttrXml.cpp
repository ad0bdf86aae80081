/*
 * Converts a grid's table attribute to and from its XML settings file and finds the folders those
 * files lie in. Writing goes from the Save functions through WriteTableAttrXml to BuildDocument;
 * reading goes from a file or its bytes to ReadTableAttrDocument, which sends ItemCount to
 * ReadColumns and the other elements to ReadTableSetting. Both directions put the column order
 * right first or afterwards, so that the item numbers run without gaps. The two base folders are
 * process-wide state, set through the setters before the first path is built.
 */
#include "TableAttrXml.h"

#include <glog/logging.h>
#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "FileHelpers.h"
#include "XmlHelpers.h"

namespace {

// The folder ends in a slash; when the link cannot be read, the current directory stands in.
CString ExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return CString(u"./");
  return CString(exe.parent_path().string() + "/");
}

// The returned reference is the stored value itself, which the setter assigns to. The default
// loses its trailing separator because GetUserTableConfigDir starts its own part with one.
CString& UserBaseFolder() {
  static CString folder = [] {
    CString f = ExecutableFolder();
    f.TrimRight(u"/\\");
    return f;
  }();
  return folder;
}

// Keeps the trailing separator, since GetProgramTableConfigDir appends the folder name directly.
CString& ProgramFolder() {
  static CString folder = ExecutableFolder();
  return folder;
}

// C library string-to-integer rules; out-of-range values saturate.
int ParseDecimal(const char* text) {
  // ReadColumns passes the text of ItemCount unchecked, and GetText gives null for an element
  // without text; that counts as 0.
  if (!text) return 0;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Any nonzero number becomes 1, so "2" and "-1" both read as 1.
BYTE ParseFlag(const char* text) { return ParseDecimal(text) != 0 ? 1 : 0; }
// Keeps the low 8 bits of a number outside the range: "300" reads as 44.
BYTE ParseByte(const char* text) { return static_cast<BYTE>(ParseDecimal(text)); }
// Keeps the low 16 bits: "70000" reads as 4464.
SHORT ParseShort(const char* text) { return static_cast<SHORT>(ParseDecimal(text)); }

// The parser drops leading and trailing white space of a text and folds runs
// of it into one blank; such a text goes into a CDATA section, which is read
// back as it stands.
bool LosesWhiteSpace(const std::string& utf8) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  const std::size_t n = utf8.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!isSpace(utf8[i])) continue;
    // Only a lone blank between two other characters survives. "a b" passes, while "a  b", " a"
    // and a single tab inside a word need CDATA, the tab because it would come back as a blank.
    if (utf8[i] != ' ' || i == 0 || i + 1 == n || isSpace(utf8[i + 1])) return true;
  }
  return false;
}

TiXmlText* TextNode(const CString& value) {
  std::string utf8 = value.ToUtf8();
  // "]]>" would end a CDATA section early, so a text holding it is written as ordinary escaped
  // text. The test has to come before the text is moved into the node.
  const bool cdata = LosesWhiteSpace(utf8) && utf8.find("]]>") == std::string::npos;
  auto* node = new TiXmlText(std::move(utf8));
  node->SetCDATA(cdata);
  return node;
}

// Element builders; the document owns every node linked into it.
void AddInt(TiXmlElement* parent, const char* name, int value) {
  auto* e = new TiXmlElement(name);
  parent->LinkEndChild(e);
  XmlAddIntText(value, e);
}

void AddText(TiXmlElement* parent, const char* name, const CString& value) {
  auto* e = new TiXmlElement(name);
  parent->LinkEndChild(e);
  e->LinkEndChild(TextNode(value));
}

// The element number is the key in mapColIndex, handed in by BuildDocument, and ReadColumns finds
// the item again by that number and not by its position.
void AddColumn(TiXmlElement* items, int index, const tag_GridCtrl_FieldData& c) {
  auto* item = new TiXmlElement("Item" + std::to_string(index));
  items->LinkEndChild(item);
  AddInt(item, "enColSumType", c.enColSumType);
  AddInt(item, "enSerchType", c.enSerchType);
  AddInt(item, "iColFont", c.iColFont);
  AddInt(item, "iColIndex", c.iColIndex);
  AddInt(item, "iColWidth", c.iColWidth);
  AddInt(item, "iLock", c.iLock);
  AddInt(item, "isEdit", c.isEdit);
  AddInt(item, "IsFontWeight", c.IsFontWeight);
  AddInt(item, "isShow", c.isShow);
  AddInt(item, "isPower", c.isPower);
  AddText(item, "strColFormat", c.strColFormat);
  AddText(item, "strColID", c.strColID);
  AddText(item, "strColShowName", c.strColShowName);
  AddInt(item, "isEnableFilter", c.isEnableFilter);
  AddInt(item, "batchEdit", c.batchEdit);
}

void BuildDocument(TiXmlDocument& doc, const tag_GridCtrl_TableAtrri& a) {
  auto* root = new TiXmlElement("TableAtrri");
  doc.LinkEndChild(root);
  AddInt(root, "isAllowSort", a.isAllowSort);
  AddInt(root, "isShowTitleFilter", a.isShowTitleFilter);
  AddInt(root, "isMultiRowSelect", a.isMultiRowSelect);
  AddInt(root, "IsMultiRowSelectNoLoseFocus", a.IsMultiRowSelectNoLoseFocus);
  AddInt(root, "isShowSortBar", a.isShowSortBar);
  AddInt(root, "isShowSumBar", a.isShowSumBar);
  AddInt(root, "isWholeRowSelect", a.isWholeRowSelect);
  AddInt(root, "DataRowHeight", a.DataRowHeight);
  AddInt(root, "iDataRowFont", a.iDataRowFont);
  AddInt(root, "TitleHeight", a.TitleHeight);
  AddInt(root, "FilterHeight", a.FilterHeight);
  AddInt(root, "FooterHeight", a.FooterHeight);
  AddInt(root, "TitleFont", a.TitleFont);
  AddInt(root, "FooterFont", a.FooterFont);
  AddInt(root, "isEnableDragCol", a.isEnableDragCol);
  AddInt(root, "isEnableEdit", a.isEnableEdit);
  AddInt(root, "iPageRows", a.iPageRows);
  AddText(root, "mainSortField", a.mainSortField);
  AddText(root, "secondSortField", a.secondSortField);
  AddInt(root, "isMainSortDesc", a.isMainSortDesc);
  AddInt(root, "isSecondSortDesc", a.isSecondSortDesc);

  auto* items = new TiXmlElement("ItemCount");
  root->LinkEndChild(items);
  // The count is linked before the items because GetText finds a text only when it is the
  // element's first child.
  XmlAddIntText(static_cast<int>(a.mapColumns.size()), items);
  // Writes the columns in index order and skips an index whose id has no column. The count above
  // comes from mapColumns, so both maps have to agree, which WriteTableAttrXml ensures before it
  // calls this.
  for (const auto& [index, id] : a.mapColIndex) {
    auto it = a.mapColumns.find(id);
    if (it != a.mapColumns.end()) AddColumn(items, index, it->second);
  }

  AddText(root, "UpdateDateTime", a.UpdateDateTime);
  AddInt(root, "isNoUpdateServerStyle", a.isNoUpdateServerStyle);
}

// Reads one "Item" element; false when it lacks the index or the id.
bool ReadColumn(const TiXmlElement* item, tag_GridCtrl_FieldData& c) {
  bool hasIndex = false, hasID = false;
  for (const TiXmlElement* e = item->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* text = e->GetText();
    // An element without text leaves the column's default. For iColIndex and strColID it also
    // leaves the flag unset, so an item with an empty id is refused.
    if (!text) continue;
    const std::string& name = e->ValueStr();
    if (name == "iColIndex") {
      c.iColIndex = ParseShort(text);
      hasIndex = true;
    } else if (name == "strColID") {
      c.strColID = CStringFromUtf8(text);
      hasID = true;
    } else if (name == "iColWidth") {
      c.iColWidth = ParseShort(text);
    } else if (name == "enColSumType") {
      c.enColSumType = ParseByte(text);
    } else if (name == "enSerchType") {
      c.enSerchType = ParseByte(text);
    } else if (name == "iColFont") {
      c.iColFont = ParseByte(text);
    } else if (name == "iLock") {
      c.iLock = ParseByte(text);
    } else if (name == "isEdit") {
      c.isEdit = ParseFlag(text);
    } else if (name == "IsFontWeight") {
      c.IsFontWeight = ParseFlag(text);
    } else if (name == "isShow") {
      c.isShow = ParseFlag(text);
    } else if (name == "isPower") {
      c.isPower = ParseFlag(text);
    } else if (name == "isEnableFilter") {
      c.isEnableFilter = ParseFlag(text);
    } else if (name == "batchEdit") {
      c.batchEdit = ParseFlag(text);
    } else if (name == "strColFormat") {
      c.strColFormat = CStringFromUtf8(text);
    } else if (name == "strColShowName") {
      c.strColShowName = CStringFromUtf8(text);
    }
  }
  return hasIndex && hasID;
}

// Reads the columns of ItemCount: "Item1" to "Item<count>". An item that
// repeats a column already read (files written while a table held one column
// twice) does not count, so the next item is read in its place.
bool ReadColumns(const TiXmlElement* items, tag_GridCtrl_TableAtrri& attr, bool& repeated) {
  const int count = ParseDecimal(items->GetText());
  // No text, zero or a negative count means a table without columns, which is a valid list.
  if (count < 1) return true;
  // Items by their number, so their order in the file does not matter. Slot 0 stays null because a
  // number starting with 0 is refused below.
  std::vector<const TiXmlElement*> byNumber;
  for (const TiXmlElement* e = items->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const std::string& name = e->ValueStr();
    // Accepts "Item" followed by 1 to 10 digits without a leading zero. The length test comes
    // first so that position 4 exists, and the upper limit of 14 characters keeps the number
    // within stoll's range.
    if (name.size() < 5 || name.compare(0, 4, "Item") != 0 ||
        name.find_first_not_of("0123456789", 4) != std::string::npos || name[4] == '0' || name.size() > 14)
      continue;
    const long long k = std::stoll(name.substr(4));
    // Bounds the vector by the count and not by a number in a name: with a count of 10, Item84 is
    // kept and Item85 is passed over. The wide type keeps the product from overflowing for a count
    // near INT_MAX.
    if (k > static_cast<long long>(count) * 2 + 64) continue;  // far beyond what can be read
    if (byNumber.size() <= static_cast<std::size_t>(k)) byNumber.resize(static_cast<std::size_t>(k) + 1, nullptr);
    // When two elements carry the same number, the first one counts.
    if (!byNumber[static_cast<std::size_t>(k)]) byNumber[static_cast<std::size_t>(k)] = e;
  }
  int distinct = 0;
  // Counts distinct columns, not items. With a count of 3 and the ids A, A, B, C in Item1 to
  // Item4, Item2 is passed over and Item4 is still read. Without Item4 the loop ends at k = 4,
  // beyond the count, and the list is accepted with two columns.
  for (std::size_t k = 1; distinct < count; ++k) {
    const TiXmlElement* item = k < byNumber.size() ? byNumber[k] : nullptr;
    if (!item) return static_cast<int>(k) > count;  // a missing item within the count fails
    tag_GridCtrl_FieldData column;
    if (!ReadColumn(item, column)) return false;
    // The column read first keeps its values; the repeat only sets the flag that makes the file
    // worth writing again.
    if (attr.mapColumns.count(column.strColID)) {
      repeated = true;
      continue;
    }
    // The position comes from the item's own iColIndex, not from the number in its name. This line
    // needs the id, so it has to run before the column is moved away below.
    attr.mapColIndex.emplace(column.iColIndex, column.strColID);
    attr.mapColumns.emplace(column.strColID, std::move(column));
    ++distinct;
  }
  return true;
}

void ReadTableSetting(const TiXmlElement* e, tag_GridCtrl_TableAtrri& a) {
  const std::string& name = e->ValueStr();
  const char* text = e->GetText();
  // Texts: an element without text empties the field.
  if (name == "mainSortField") {
    a.mainSortField = CStringFromUtf8(text);
    return;
  }
  if (name == "secondSortField") {
    a.secondSortField = CStringFromUtf8(text);
    return;
  }
  if (name == "UpdateDateTime") {
    a.UpdateDateTime = CStringFromUtf8(text);
    return;
  }
  // Numbers: an element without text leaves the field.
  if (!text) return;
  // Ties an element name to a BYTE member; `flag` chooses between reading as 0 or 1 and reading as
  // a number.
  struct ByteField {
    const char* name;
    BYTE tag_GridCtrl_TableAtrri::*field;
    bool flag;
  };
  static const ByteField kFields[] = {
      {"isShowTitleFilter", &tag_GridCtrl_TableAtrri::isShowTitleFilter, true},
      {"isAllowSort", &tag_GridCtrl_TableAtrri::isAllowSort, true},
      {"isMultiRowSelect", &tag_GridCtrl_TableAtrri::isMultiRowSelect, true},
      {"IsMultiRowSelectNoLoseFocus", &tag_GridCtrl_TableAtrri::IsMultiRowSelectNoLoseFocus, true},
      {"isShowSortBar", &tag_GridCtrl_TableAtrri::isShowSortBar, true},
      {"isShowSumBar", &tag_GridCtrl_TableAtrri::isShowSumBar, true},
      {"isWholeRowSelect", &tag_GridCtrl_TableAtrri::isWholeRowSelect, true},
      {"isEnableDragCol", &tag_GridCtrl_TableAtrri::isEnableDragCol, true},
      {"isEnableEdit", &tag_GridCtrl_TableAtrri::isEnableEdit, true},
      {"isMainSortDesc", &tag_GridCtrl_TableAtrri::isMainSortDesc, true},
      {"isSecondSortDesc", &tag_GridCtrl_TableAtrri::isSecondSortDesc, true},
      {"isNoUpdateServerStyle", &tag_GridCtrl_TableAtrri::isNoUpdateServerStyle, true},
      {"DataRowHeight", &tag_GridCtrl_TableAtrri::DataRowHeight, false},
      {"TitleHeight", &tag_GridCtrl_TableAtrri::TitleHeight, false},
      {"FilterHeight", &tag_GridCtrl_TableAtrri::FilterHeight, false},
      {"FooterHeight", &tag_GridCtrl_TableAtrri::FooterHeight, false},
      {"TitleFont", &tag_GridCtrl_TableAtrri::TitleFont, false},
      {"FooterFont", &tag_GridCtrl_TableAtrri::FooterFont, false},
      {"iDataRowFont", &tag_GridCtrl_TableAtrri::iDataRowFont, false},
  };
  // Handled apart from the table because it is read at full int range, while the table's fields
  // are single bytes.
  if (name == "iPageRows") {
    a.iPageRows = ParseDecimal(text);
    return;
  }
  // A name found nowhere is ignored, so an unknown element does not make the file malformed.
  for (const ByteField& f : kFields) {
    if (name == f.name) {
      a.*f.field = f.flag ? ParseFlag(text) : ParseByte(text);
      return;
    }
  }
}

// The folder has to end in a separator, since the file name is appended as it is.
BOOL SaveTableAttrIn(const CString& folder, const CString& key, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk) {
  if (!CreateDirectoryTree(folder)) {
    LOG(WARNING) << "cannot create the table settings folder " << folder;
    return FALSE;
  }
  return WriteTableAttrXml(folder + TableAttrFileName(key), attr, flushToDisk);
}

// The shared second half of both readers; they have emptied the columns and cleared `repaired`
// before. The root's name is not checked, only that there is a root.
BOOL ReadTableAttrDocument(const TiXmlDocument& doc, tag_GridCtrl_TableAtrri& attr, bool* repaired) {
  if (!doc.RootElement()) return FALSE;
  for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (e->ValueStr() == "ItemCount") {
      bool repeated = false;
      const bool ok = ReadColumns(e, attr, repeated);
      // Has to be asked before the repair, which removes the very disorder that is reported here.
      if (repaired && (repeated || !IsTableColumnOrderSound(attr))) *repaired = true;
      // Runs for a failed list too, so the columns that were read are left in order.
      RepairTableColumnOrder(attr);
      // Ends the reading at once: settings that stand before ItemCount are already taken over,
      // those behind it, such as UpdateDateTime, are not.
      if (!ok) return FALSE;
    } else {
      ReadTableSetting(e, attr);
    }
  }
  return TRUE;
}

}  // namespace

// Stored as given; the separator that follows it comes from GetUserTableConfigDir.
void SetTableConfigUserBaseFolder(const CString& folder) { UserBaseFolder() = folder; }
void SetTableConfigProgramFolder(const CString& folder) {
  CString f(folder);
  // Adds the separator only when the folder has none of either kind. An empty folder stays empty,
  // which makes the settings path a relative one.
  if (!f.IsEmpty() && f[f.GetLength() - 1] != u'\\' && f[f.GetLength() - 1] != u'/') f += u'\\';
  ProgramFolder() = f;
}

CString GetUserTableConfigDir() { return UserBaseFolder() + u"\\用户文件\\订单\\TableConfigXml\\"; }
CString GetProgramTableConfigDir() { return ProgramFolder() + u"TableConfigXml\\"; }

BOOL WriteTableAttrXml(const CString& path, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk) {
  try {
    TiXmlDocument doc;
    if (IsTableColumnOrderSound(attr)) {
      BuildDocument(doc, attr);
    } else {
      // The caller's attribute is const and stays as it is; only the copy that goes into the file
      // is put in order.
      tag_GridCtrl_TableAtrri repaired(attr);
      RepairTableColumnOrder(repaired);
      BuildDocument(doc, repaired);
    }
    if (XmlSaveFile(doc, path, flushToDisk)) return TRUE;
    LOG(WARNING) << "cannot write the table settings file " << path;
  } catch (const std::exception& e) {
    // An exception while the document is built or saved becomes a logged FALSE, so callers have
    // one kind of failure to handle.
    LOG(WARNING) << "cannot write the table settings file " << path << ": " << e.what();
  }
  return FALSE;
}

BOOL ReadTableAttrXml(const CString& path, tag_GridCtrl_TableAtrri& attr, bool* repaired) {
  attr.ClearColumns();
  if (repaired) *repaired = false;
  TiXmlDocument doc;
  // On this failure the attribute is already without columns, while its other fields are
  // untouched.
  if (!XmlLoadFile(doc, path)) return FALSE;
  return ReadTableAttrDocument(doc, attr, repaired);
}

BOOL ReadTableAttrXmlBytes(const std::string& bytes, tag_GridCtrl_TableAtrri& attr, bool* repaired,
                           const CString& source) {
  attr.ClearColumns();
  if (repaired) *repaired = false;
  // An empty text holds no root, and fmemopen may refuse a size of zero.
  if (bytes.empty()) return FALSE;
  // Through a stream, so that line ends are read exactly as from the file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb"),
                                                         &std::fclose);
  TiXmlDocument doc;
  // The nesting is checked on the stream before TinyXML parses it; LoadFile seeks to the start
  // itself.
  if (!stream || !XmlStreamNestingWithinLimit(stream.get(), source.ToUtf8())) return FALSE;
  if (!doc.LoadFile(stream.get())) return FALSE;
  return ReadTableAttrDocument(doc, attr, repaired);
}

// A file that cannot be opened leaves `bytes` as it was. An empty file succeeds with empty bytes,
// which ReadTableAttrXmlBytes then refuses.
bool ReadTableAttrFileBytes(const CString& path, std::string& bytes) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WritesSameTableAttrFile(const tag_GridCtrl_TableAtrri& a, const tag_GridCtrl_TableAtrri& b) {
  // Only what BuildDocument writes counts.
  auto stored = [](tag_GridCtrl_TableAtrri attr) {
    // Works on a copy, taken by value, and gives the fields that are not written the same value on
    // both sides, so that a difference in them cannot show in the comparison.
    attr.isPrintLandscape = 0;
    attr.iPageRowsIndex = 1;
    for (auto& [id, column] : attr.mapColumns) {
      column.strColDestribution.Empty();
      column.strTableID.Empty();
    }
    return attr;
  };
  return stored(a) == stored(b);
}

BOOL SaveUserTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk) {
  return SaveTableAttrIn(GetUserTableConfigDir(), key, attr, flushToDisk);
}

BOOL SaveProgramTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr, bool flushToDisk) {
  return SaveTableAttrIn(GetProgramTableConfigDir(), key, attr, flushToDisk);
}

CString TableAttrFileName(const CString& key) { return key + u".XML"; }

BOOL TableAttrFileExists(const CString& path) {
  std::error_code ec;
  // A folder of that name and a path that cannot be examined both count as no file.
  return std::filesystem::is_regular_file(DiskPath(path), ec) ? TRUE : FALSE;
}

CString SetTableAttrFileAside(const CString& path) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  // The stamp takes 20 characters plus the terminator, which fits the buffer; strftime would leave
  // it undefined if it did not.
  std::strftime(stamp, sizeof stamp, ".bad-%Y%m%d-%H%M%S", &tm);
  const std::string from = DiskPath(path).string();
  std::error_code ec;
  // Tries up to 99 names: the bare stamp first, then "-2", "-3" and so on for files set aside
  // within the same second.
  for (int n = 1; n < 100; ++n) {
    std::string to = from + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
    // rename replaces an existing target without asking, so a file set aside earlier would be lost
    // without this test.
    if (std::filesystem::exists(to, ec)) continue;
    if (std::rename(from.c_str(), to.c_str()) != 0) break;
    // Appends only the new suffix to the caller's path, so the result keeps the caller's
    // separators and not those of the disk path.
    return CString(path + CString(std::string(to, from.size())));
  }
  LOG(WARNING) << "cannot set the unreadable file " << path << " aside: " << std::strerror(errno);
  return CString();
}
