/*
 * Turns a scene package on disk into records in memory. Paths pass through DiskPath before the
 * archive or folder is touched, while config.xml is read through small helpers that turn a missing
 * element into an empty string or 0. ReadScenePackage builds each record from one XML entry and
 * hands it to the package's lists, so a caller unpacks the archive first and then reads the
 * result.
 */
#include "SceneFiles.h"

#include <glog/logging.h>
#include <tinyxml.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "CodePage.h"
#include "FileHelpers.h"
#include "XmlHelpers.h"
#include "ZipFolder.h"

namespace {

namespace fs = std::filesystem;

CString ElementText(const TiXmlElement* element) {
  const char* text = element ? element->GetText() : nullptr;
  return text ? CString::FromUtf8(text) : CString();
}

CString ChildText(const TiXmlElement* parent, const char* name) {
  return ElementText(parent ? parent->FirstChildElement(name) : nullptr);
}

// Decimal; an empty or non-numeric text reads as 0.
long long Number(CString text) {
  // Trimming matters at the end of the text: strtoll skips leading blanks itself, but a trailing
  // one would fail the whole-text test below. " 12 " gives 12, "12a" gives 0.
  text.Trim();
  const std::string digits = text.ToUtf8();
  if (digits.empty()) return 0;
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  return end && *end == '\0' ? value : 0;
}

int ChildInt(const TiXmlElement* parent, const char* name) { return static_cast<int>(Number(ChildText(parent, name))); }

// The first child named "data" and every sibling after it, whatever its name.
template <class Visit>
void ForEachEntry(const TiXmlElement* list, Visit visit) {
  // A missing section visits nothing, which leaves the caller's list empty.
  if (!list) return;
  for (const TiXmlElement* entry = list->FirstChildElement("data"); entry; entry = entry->NextSiblingElement())
    visit(entry);
}

}  // namespace

int UnzipToFolder(const CString& archivePath, const CString& folder) {
  return UnzipArchiveToFolder(DiskPath(archivePath), DiskPath(folder), false);
}

std::unique_ptr<char[]> WideToOemAlloc(const CString& text) {
  const std::string oem = Utf16ToCodePage(text.str(), CP_OEMCP);
  const std::size_t length = oem.empty() ? 3000 : oem.size();
  // Only the converted bytes are copied, so the zeros behind them terminate the string; 5 bytes of
  // text get a 15-byte buffer.
  auto buffer = std::make_unique<char[]>(length + 10);  // zero-filled
  std::memcpy(buffer.get(), oem.data(), oem.size());
  return buffer;
}

CString SceneNameOfPackage(const CString& packagePath) {
  CString name = packagePath;
  name.Replace(u"/", u"\\");
  if (const int slash = name.ReverseFind(u'\\'); slash >= 0) name = name.Mid(slash + 1);
  // The folder is already cut off, so its dots don't count. "a.b.zip" becomes "a.b", while ".zip"
  // keeps its name because its dot is at 0.
  if (const int dot = name.ReverseFind(u'.'); dot > 0) name = name.Left(dot);
  return name;
}

void ReadScenePackage(const CString& configPath, ScenePackage& package) {
  TiXmlDocument document;
  package.parsed = XmlLoadFile(document, configPath) != FALSE;
  // On failure the other fields keep their earlier contents, so test parsed before using them.
  if (!package.parsed) return;
  package.type = ElementText(document.FirstChildElement("type"));
  package.name = ElementText(document.FirstChildElement("name"));
  package.bUseSimple = static_cast<int>(Number(ElementText(document.FirstChildElement("bUseSimple"))));
  package.navigation.DeleteAll();
  // The sections are looked up directly under the document, as siblings without a common root
  // element.
  ForEachEntry(document.FirstChildElement("navigation"), [&](const TiXmlElement* entry) {
    auto record = std::make_unique<CDBSceneNavigationData>();
    record->nFeatureID = ChildInt(entry, "nFeatureID");
    record->orderNum = ChildInt(entry, "nSort");
    record->nOwnFeatureID = ChildInt(entry, "nOwnFeatureID");
    record->menuName = ChildText(entry, "cShow");
    // Read through Number directly, avoiding ChildInt's narrowing to int.
    record->m_nWorkId = Number(ChildText(entry, "nCallData"));
    record->bShow = ChildInt(entry, "bShow");
    package.navigation.AddTail(record.release());
  });
  package.grid.DeleteAll();
  CString previousTable;
  int sort = 0;
  ForEachEntry(document.FirstChildElement("gridshow"), [&](const TiXmlElement* entry) {
    auto record = std::make_unique<CDBSceneGridFieldData>();
    record->TableName = ChildText(entry, "TableName");
    record->FieldName = ChildText(entry, "FieldName");
    record->ShowName = ChildText(entry, "ShowName");
    record->bShow = ChildInt(entry, "bShow");
    record->bShowWeb = ChildInt(entry, "bShowWeb");
    record->TreeCate = ChildText(entry, "TreeCate");
    record->FieldType = ChildInt(entry, "FieldType");
    record->MustFill = ChildInt(entry, "MustFill");
    // Numbers fields within each run of one table, ignoring letter case: tables A, a, B, A get 1,
    // 2, 1, 1.
    sort = sort == 0 || record->TableName.CompareNoCase(previousTable) != 0 ? 1 : sort + 1;
    previousTable = record->TableName;
    record->nSortId = sort;
    package.grid.AddTail(record.release());
  });
}

BOOL ResetFolder(const CString& folder) {
  // With an error_code, remove_all reports failure without throwing; the function's result rests
  // on the creation alone.
  std::error_code error;
  fs::remove_all(DiskPath(folder), error);
  if (error) LOG(WARNING) << "cannot empty " << folder.ToUtf8() << ": " << error.message();
  return CreateDirectoryTree(folder);
}
