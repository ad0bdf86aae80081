/*
 * Keeps the saved login accounts as a list of records that is read from and written to a tagged
 * archive. Each record holds its login id in Base64 and its password as CAccountSecret returned
 * it, so lookups encode the typed id first and compare the stored forms. RecordLogin appends at
 * the end, and DeleteAtDropPosition relies on that order to show the newest account first. Loading
 * replaces the list's contents, and the list frees the records it holds.
 */
#include "ConfigInfo.h"

#include <glog/logging.h>

#include "AccountSecret.h"
#include "Archive.h"
#include "ArchiveTags.h"
#include "Base64.h"

IMPLEMENT_SERIAL(CConfigInfo, CDataMid, 1)
IMPLEMENT_SERIAL(CConfigInfoList, CDataListMid, 1)

namespace {
constexpr char16_t kListTag[] = u"CONGLIST";
}

// The int members have no initialisers, so this call gives them their first values.
CConfigInfo::CConfigInfo() { CConfigInfo::Reset(); }

void CConfigInfo::Reset() {
  cUserDefine.Empty();
  cUserName.Empty();
  cPassword.Empty();
  nRemember = 0;
  nAutoLogin = 0;
  cDataName.Empty();
  nHttpMode = 0;
  cNameUser.Empty();
}

// Copies the base part first, then each field by name. A new field has to be added here, in Reset
// and in both branches of Serialize, or it is lost on AddCopy or on the next load.
void CConfigInfo::Copy(const CConfigInfo& other) {
  CDataMid::CopyFrom(&other);
  cUserDefine = other.cUserDefine;
  cUserName = other.cUserName;
  cPassword = other.cPassword;
  nRemember = other.nRemember;
  nAutoLogin = other.nAutoLogin;
  cDataName = other.cDataName;
  nHttpMode = other.nHttpMode;
  cNameUser = other.cNameUser;
}

CString CConfigInfo::GetLoginId() const { return CBase64::DecodeText(cUserName); }

void CConfigInfo::Serialize(CArchive& ar) {
  CDataMid::Serialize(ar);
  if (ar.IsStoring()) {
    ArchiveWriteTagString(ar, u"USERDEFI", cUserDefine);
    ArchiveWriteTagString(ar, u"USERNAME", cUserName);
    ArchiveWriteTagString(ar, u"USERPWSD", cPassword);
    ArchiveWriteTagInt(ar, u"REMEPWSD", nRemember);
    ArchiveWriteTagInt(ar, u"AUTOLOGO", nAutoLogin);
    ArchiveWriteTagString(ar, u"DATANAME", cDataName);
    ArchiveWriteTagInt(ar, u"HTTPMODE", nHttpMode);
    ArchiveWriteTagString(ar, u"NAMEUSER", cNameUser);
    ArchiveWriteEndTag(ar);
    return;
  }
  // The callback returns true only after it has read the value from the archive; for an unknown
  // tag it reads nothing and returns false.
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int size) {
    struct TextField {
      const char16_t* tag;
      CString* value;
    };
    const TextField texts[] = {{u"USERDEFI", &cUserDefine},
                               {u"USERNAME", &cUserName},
                               {u"USERPWSD", &cPassword},
                               {u"DATANAME", &cDataName},
                               {u"NAMEUSER", &cNameUser}};
    for (const TextField& field : texts) {
      if (tag == field.tag) {
        ar >> *field.value;
        return true;
      }
    }
    struct IntField {
      const char16_t* tag;
      int* value;
    };
    const IntField ints[] = {{u"REMEPWSD", &nRemember}, {u"AUTOLOGO", &nAutoLogin}, {u"HTTPMODE", &nHttpMode}};
    for (const IntField& field : ints) {
      // An int is read only when the stored size is the four bytes that the extraction takes; with
      // another size the field keeps its earlier value.
      if (tag == field.tag && size == 4) {
        ar >> *field.value;
        return true;
      }
    }
    return false;
  });
}

void CConfigInfoList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ArchiveWriteTagObject(ar, kListTag, this);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int) {
    if (tag != kListTag) return false;
    // Emptied only once the list tag is found, so an archive without that tag leaves the present
    // records alone.
    DeleteAll();
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
      auto record = std::make_unique<CConfigInfo>();
      record->Serialize(ar);
      AddTail(record.release());  // the list owns its records
    }
    return true;
  });
}

void CConfigInfoList::AddCopy(const CConfigInfo& record) {
  auto* copy = new CConfigInfo;  // owned by the list
  copy->Copy(record);
  AddTail(copy);
}

void CConfigInfoList::RecordLogin(CAccountSecret& secret, const CString& displayName, const CString& factoryCode,
                                  const CString& loginId, const CString& password, BOOL remember, BOOL autoLogin) {
  CConfigInfo entry;
  entry.cNameUser = displayName;
  entry.cDataName = factoryCode;
  entry.cUserName = CBase64::EncodeText(loginId);
  entry.cPassword = remember ? secret.Protect(password) : CString();
  entry.nRemember = remember ? 1 : 0;
  entry.nAutoLogin = autoLogin ? 1 : 0;
  entry.nHttpMode = 1;
  // The old entry goes before the new one is appended, so a repeated login moves the account to
  // the end. The factory code must match in case here, unlike in ClearAutoLogin.
  for (int i = 0; i < GetCount(); ++i) {
    const CConfigInfo* old = GetAt(i);
    if (old != nullptr && old->cNameUser == entry.cNameUser && old->cDataName == entry.cDataName &&
        old->cUserName == entry.cUserName) {
      ObListDeleteAt(i);
      break;
    }
  }
  AddCopy(entry);
}

BOOL CConfigInfoList::DeleteAtDropPosition(int position) {
  // With three records, position 0 is index 2 and position 2 is index 0. A negative position would
  // point past the end, hence the test below.
  const int index = static_cast<int>(GetCount()) - 1 - position;
  if (position < 0 || GetAt(index) == nullptr) return FALSE;
  ObListDeleteAt(index);
  return TRUE;
}

int CConfigInfoList::ClearAutoLogin(const CString& loginId, const CString& factoryCode) {
  const CString stored = CBase64::EncodeText(loginId);
  int changed = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CConfigInfo* entry = GetAt(i);
    if (entry != nullptr && entry->cUserName == stored && entry->cDataName.CompareNoCase(factoryCode) == 0) {
      entry->nAutoLogin = 0;
      ++changed;
    }
  }
  return changed;
}

int CConfigInfoList::DropForeign(CAccountSecret& secret) {
  int dropped = 0;
  // Walked from the end, since a deletion shifts the later indexes but not those still to be
  // visited. The unprotected text is discarded; only the kind counts.
  for (int i = static_cast<int>(GetCount()) - 1; i >= 0; --i) {
    const CConfigInfo* entry = GetAt(i);
    CString password;
    if (entry != nullptr && secret.Unprotect(entry->cPassword, password) == CAccountSecret::Kind::Foreign) {
      ObListDeleteAt(i);
      ++dropped;
    }
  }
  if (dropped > 0) LOG(WARNING) << "saved accounts of another user's key left out: " << dropped;
  return dropped;
}
