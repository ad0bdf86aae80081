/*
 * Gives records their common clearing and copying, and stores m_nDataType as a tagged archive
 * field that loading reads back through ArchiveReadTags.
 */
#include "DataMid.h"

#include <glog/logging.h>

#include "Archive.h"
#include "ArchiveTags.h"

IMPLEMENT_SERIAL(CDataMid, CObject, 1)

namespace {
const char16_t kDataTypeTag[] = u"DTAMIDTP";
}

CDataMid::CDataMid() : m_nDataType(-1) {}

CDataMid::~CDataMid() = default;

void CDataMid::Reset() { ClearValues(); }

void CDataMid::CopyFrom(const CDataMid* other) {
  if (!other) {
    LOG(ERROR) << "CopyFrom: no record to copy from";
    return;
  }
  RegisterFields();
  CopyValuesFrom(*other);
  m_nDataType = other->m_nDataType;
}

void CDataMid::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ArchiveWriteTagInt(ar, kDataTypeTag, m_nDataType);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int size) {
    // A tag with an unexpected size is declined too, so its value is skipped and m_nDataType keeps
    // what it had.
    if (tag != kDataTypeTag || size != static_cast<int>(sizeof(int))) return false;
    ar >> m_nDataType;
    return true;
  });
}
