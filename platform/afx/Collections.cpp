#include "Collections.h"

#include "Archive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<ULONGLONG>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    for (ULONGLONG n = ar.ReadCount(); n > 0; --n) {
      CObject* object = nullptr;
      ar >> object;
      AddTail(object);
    }
  }
}

void CStringList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<ULONGLONG>(GetCount()));
    for (POSITION pos = GetHeadPosition(); pos;) ar << GetNext(pos);
  } else {
    for (ULONGLONG n = ar.ReadCount(); n > 0; --n) {
      CString s;
      ar >> s;
      AddTail(s);
    }
  }
}

void CStringArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<ULONGLONG>(GetSize()));
    for (INT_PTR i = 0; i < GetSize(); ++i) ar << GetAt(i);
  } else {
    RemoveAll();
    for (ULONGLONG n = ar.ReadCount(); n > 0; --n) {
      CString s;
      ar >> s;
      Add(s);
    }
  }
}
