/*
 * Gives log entries and numbering rules their empty state and moves log entries to and from the
 * tagged record format. Saving writes the base part, seven tagged fields and an end tag. Loading
 * reads the base part and then picks the member by each tag it meets, so the fields may come in
 * another order. A field whose tag is absent keeps the value it had before loading.
 */
#include "DBLogInfo.h"

#include "Archive.h"
#include "ArchiveTags.h"

IMPLEMENT_DYNCREATE(CDBLogInfoData, CDataMid)
IMPLEMENT_DYNCREATE(CDBLogInfoList, CDataListMid)
IMPLEMENT_DYNCREATE(CDBCodeRuleData, CDataMid)

namespace {
// These texts are part of the saved format: after a change to one, entries saved earlier lose that
// field on loading, as their tag counts as unknown.
constexpr char16_t kTagId[] = u"THELOGID";
constexpr char16_t kTagCategory[] = u"TLOGCATE";
constexpr char16_t kTagType[] = u"TLOGTYPE";
constexpr char16_t kTagDate[] = u"TLOGDATE";
constexpr char16_t kTagCode[] = u"TLOGCODE";
constexpr char16_t kTagMaker[] = u"LOGMAKER";
constexpr char16_t kTagLocation[] = u"LOACTION";  // spelled so in the files
}  // namespace

CDBLogInfoData::CDBLogInfoData() { CDBLogInfoData::Reset(); }

void CDBLogInfoData::Reset() {
  m_nLogID = 0;
  m_strCategory.Empty();
  m_strType.Empty();
  m_dtDate = COleDateTime::GetCurrentTime();
  m_strCode.Empty();
  m_strMaker.Empty();
  m_strLocation.Empty();
  for (CString& extra : m_strExtra) extra.Empty();
  SetDataType(kDataType);
}

void CDBLogInfoData::Serialize(CArchive& ar) {
  CDataMid::Serialize(ar);
  if (ar.IsStoring()) {
    ArchiveWriteTagInt(ar, kTagId, m_nLogID);
    ArchiveWriteTagString(ar, kTagCategory, m_strCategory);
    ArchiveWriteTagString(ar, kTagType, m_strType);
    ArchiveWriteTagDateTime(ar, kTagDate, m_dtDate);
    ArchiveWriteTagString(ar, kTagCode, m_strCode);
    ArchiveWriteTagString(ar, kTagMaker, m_strMaker);
    ArchiveWriteTagString(ar, kTagLocation, m_strLocation);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int) {
    if (tag == kTagId) {
      ar >> m_nLogID;
    } else if (tag == kTagCategory) {
      ar >> m_strCategory;
    } else if (tag == kTagType) {
      ar >> m_strType;
    } else if (tag == kTagDate) {
      ar >> m_dtDate;
    } else if (tag == kTagCode) {
      ar >> m_strCode;
    } else if (tag == kTagMaker) {
      ar >> m_strMaker;
    } else if (tag == kTagLocation) {
      ar >> m_strLocation;
    } else {
      // False means that nothing was read for this tag, so the reader skips the value itself. A
      // branch that has taken its value must return true, or reading falls out of step.
      return false;
    }
    return true;
  });
}

CDBCodeRuleData::CDBCodeRuleData() { CDBCodeRuleData::Reset(); }

void CDBCodeRuleData::Reset() {
  m_nRuleId = 0;
  m_strName.Empty();
  m_strPrefix.Empty();
  m_strDateFormat.Empty();
  m_nSerialLength = 0;
  m_strSeparator.Empty();
  m_nCurrentSerial = 0;
  m_nResetCycle = 0;
  m_strMemo.Empty();
  SetDataType(kDataType);
}
