/*
 * Gives the collection classes their run-time class support, and saves and loads the object list,
 * string list and string array through a CArchive. The two lists share one template that differs
 * only in the element type.
 */
#include "Collections.h"

#include "Archive.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)

namespace {

// The count, then each element; loading appends what it reads.
template <class List, class Element>
void SerializeList(List& list, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<ULONGLONG>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos;) ar << list.GetNext(pos);
  } else {
    for (ULONGLONG n = ar.ReadCount(); n > 0; --n) {
      Element e{};
      ar >> e;
      list.AddTail(e);
    }
  }
}

}  // namespace

void CObList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeList<CObList, CObject*>(*this, ar);
}

void CStringList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeList<CStringList, CString>(*this, ar);
}

void CStringArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<ULONGLONG>(GetSize()));
    for (const CString& s : *this) ar << s;
  } else {
    // Loading replaces the array's contents, while the lists above append: an array of 3 strings
    // that loads a count of 2 ends with 2.
    RemoveAll();
    for (ULONGLONG n = ar.ReadCount(); n > 0; --n) {
      CString s;
      ar >> s;
      Add(s);
    }
  }
}
