/*
 * Keeps a history of key and text records and loads it so that a damaged file costs the history
 * but does not raise an error to the user. LoadFrom empties the list first, and the list stays
 * empty unless LoadListFromFile reports success.
 */
#include "UserLocalText.h"

#include <glog/logging.h>

#include <filesystem>

#include "Archive.h"
#include "ArchiveTags.h"
#include "Exception.h"
#include "FileHelpers.h"
#include "ListFile.h"

IMPLEMENT_SERIAL(CUserLocalText, CDataMid, 1)
IMPLEMENT_SERIAL(CUserLocalTextList, CDataListMid, 1)

namespace {
constexpr char16_t kTagKey[] = u"CKEY____";
constexpr char16_t kTagText[] = u"CTEXT___";
}  // namespace

CUserLocalText::CUserLocalText() {
  Reset();
  RegisterFields();
}

void CUserLocalText::Reset() { LOOM_RESET_FIELDS(LOOM_USER_LOCAL_TEXT_FIELDS); }

void CUserLocalText::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_USER_LOCAL_TEXT_FIELDS); }

void CUserLocalText::Serialize(CArchive& ar) {
  CDataMid::Serialize(ar);
  if (ar.IsStoring()) {
    ArchiveWriteTagString(ar, kTagKey, cKey);
    ArchiveWriteTagString(ar, kTagText, cText);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int) {
    if (tag == kTagKey) {
      ar >> cKey;
    } else if (tag == kTagText) {
      ar >> cText;
    } else {
      return false;
    }
    return true;
  });
}

int CUserLocalTextList::LoadFrom(const CString& path) {
  DeleteAll();
  const std::filesystem::path disk = DiskPath(path);
  std::error_code error;
  // A failed query also counts as a missing file here, so nothing is renamed or logged.
  if (!std::filesystem::exists(disk, error)) return 0;
  CString fault;
  if (LoadListFromFile(this, path, [&fault](const CString&, const CException& e) { fault = e.GetErrorText(); }))
    return 1;
  // Drops records read before the failure, so that no partial history is shown.
  DeleteAll();
  std::filesystem::path aside = disk;
  // Appends to the whole name: "UserHistory.dat" becomes "UserHistory.dat.damaged". Renaming also
  // keeps the next load from meeting the same damage.
  aside += ".damaged";
  std::filesystem::rename(disk, aside, error);
  LOG(WARNING) << "user history " << disk.string() << " is damaged (" << fault << "), set aside"
               << (error ? " failed: " + error.message() : std::string(" as ") + aside.filename().string())
               << "; the history starts empty";
  return 0;
}

int CUserLocalTextList::SaveTo(const CString& path) { return SaveListToFile(this, path); }
