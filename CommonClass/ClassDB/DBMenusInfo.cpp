/*
 * Keeps menu items and the list of recently chosen ones, and saves both in the tagged record
 * format. The list is written as one tagged block of records, each of which ends with its own end
 * tag. Only id and name survive saving; the other members of a loaded item have the values set by
 * Reset.
 */
#include "DBMenusInfo.h"

#include "Archive.h"
#include "ArchiveTags.h"

IMPLEMENT_SERIAL(CDBMenusInfo, CDataMid, 1)
IMPLEMENT_SERIAL(CDBMenusInfoList, CDataListMid, 1)

namespace {
constexpr char16_t kTagItemId[] = u"ITEMIDEN";
constexpr char16_t kTagItemName[] = u"ITEMNAME";
constexpr char16_t kTagMenuList[] = u"MENULIST";
}  // namespace

CDBMenusInfo::CDBMenusInfo() { Reset(); }

void CDBMenusInfo::Reset() {
  m_nParentID = m_nItemID = m_nItemType = m_nOrder = -1;
  m_strItemName.Empty();
  m_nImage = m_nCommandID = m_nLevel = -1;
  m_strIcon.Empty();
  m_nState = 0;
  m_strRemark.Empty();
  m_nDataType = kMenusInfoDataType;
}

void CDBMenusInfo::Copy(const CDBMenusInfo& other) {
  CDataMid::CopyFrom(&other);
  m_nParentID = other.m_nParentID;
  m_nItemID = other.m_nItemID;
  m_nItemType = other.m_nItemType;
  m_nOrder = other.m_nOrder;
  m_strItemName = other.m_strItemName;
  m_nImage = other.m_nImage;
  m_nCommandID = other.m_nCommandID;
  m_nLevel = other.m_nLevel;
  m_strIcon = other.m_strIcon;
  m_nState = other.m_nState;
  m_strRemark = other.m_strRemark;
}

void CDBMenusInfo::Serialize(CArchive& ar) {
  CDataMid::Serialize(ar);
  if (ar.IsStoring()) {
    ArchiveWriteTagInt(ar, kTagItemId, m_nItemID);
    ArchiveWriteTagString(ar, kTagItemName, m_strItemName);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int) {
    if (tag == kTagItemId) {
      ar >> m_nItemID;
    } else if (tag == kTagItemName) {
      ar >> m_strItemName;
    } else {
      return false;
    }
    return true;
  });
}

void CDBMenusInfoList::AddCopy(const CDBMenusInfo& item) {
  auto* copy = new CDBMenusInfo;  // owned by the list
  copy->Copy(item);
  AddTail(copy);
}

CDBMenusInfo* CDBMenusInfoList::FindByName(const CString& strName) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    auto* item = dynamic_cast<CDBMenusInfo*>(GetNext(pos));
    if (item && item->m_strItemName == strName) return item;
  }
  return nullptr;
}

// `menus` must be another list than this one, since `item` points into it and is copied only after
// an entry here may have been deleted.
void CDBMenusInfoList::RememberRecent(const CDBMenusInfoList& menus, CString strName) {
  // Works on the by-value copy: "Print..." is looked up as "Print", so names in `menus` match only
  // when they contain no dots.
  strName.Remove(u'.');
  const CDBMenusInfo* item = menus.FindByName(strName);
  if (!item) return;
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++index) {
    const auto* recent = dynamic_cast<const CDBMenusInfo*>(GetNext(pos));
    if (recent && recent->m_strItemName == strName) {
      // `index` still belongs to `recent`, as it is raised only at the end of a pass. The break
      // matters: the positions after it shift once the entry is deleted.
      ObListDeleteAt(index);
      break;
    }
  }
  AddCopy(*item);
  // One call adds at most one entry, so one deletion is enough: 8 entries and a new name make 9,
  // and the oldest at index 0 goes.
  if (GetCount() > kMaxRecent) ObListDeleteAt(0);
}

void CDBMenusInfoList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ArchiveWriteTagObject(ar, kTagMenuList, this);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int) {
    if (tag != kTagMenuList) return false;
    // The old records go only once the list's tag is found; data without it leaves the list as it
    // was.
    DeleteAll();
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
      auto* item = new CDBMenusInfo;  // owned by the list once appended
      item->Reset();
      try {
        item->Serialize(ar);
      } catch (...) {
        // Not yet in the list, so nothing else would free it. Records appended before the failure
        // stay in the list.
        delete item;
        throw;
      }
      AddTail(item);
    }
    return true;
  });
}
