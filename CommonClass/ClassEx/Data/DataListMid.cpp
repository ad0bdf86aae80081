/*
 * Implements the lists that own their records: deleting them, writing them as a JSON array and
 * filling a list from one. AddFromJsonArray gets each record from a CRecordMaker, which creates it
 * by runtime class and registers its fields where needed, then fills it and hands it to the list.
 * The writing methods share WriteRecords, so CString and UTF-8 output apply the same exclusions
 * and order.
 */
#include "DataListMid.h"

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <memory>

#include "Archive.h"
#include "DataMid.h"

IMPLEMENT_SERIAL(CDataListMid, CObList, 1)

CTObList::CTObList() : CObList(10), m_nListType(-1) {}

// CObList frees its nodes but not the objects they point to, so the records must be deleted here.
CTObList::~CTObList() { DeleteAll(); }

void CTObList::DeleteAll() {
  // GetPrev moves pos on before the record is deleted. The nodes hold dangling pointers until
  // RemoveAll.
  for (POSITION pos = GetTailPosition(); pos;) delete GetPrev(pos);
  RemoveAll();
}

CDataMid* CTObList::GetAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(GetCount())) return nullptr;
  const POSITION pos = FindIndex(index);
  return pos ? dynamic_cast<CDataMid*>(const_cast<CObject*>(GetAt(pos))) : nullptr;
}

void CTObList::ObListDeleteAt(int index) {
  if (index < 0 || index >= static_cast<int>(GetCount())) return;
  const POSITION pos = FindIndex(index);
  if (!pos) return;
  // The record goes first, while its node still gives the pointer; RemoveAt frees only the node.
  delete GetAt(pos);
  RemoveAt(pos);
}

namespace {

template <class Writer>
void WriteRecords(const CTObList& list, Writer& writer, CObjectReflectJson::MemberOrder order) {
  // The list's exclusions are passed to each record as a pointer, null when there are none.
  // Elements that are not CDataMid records are left out of the array.
  const std::vector<CString>& exclude = list.GetExcludeFields();
  writer.StartArray();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const CObject* element = list.GetNext(pos);
    if (const auto* record = dynamic_cast<const CDataMid*>(element))
      record->WriteJson(writer, exclude.empty() ? nullptr : &exclude, order);
  }
  writer.EndArray();
}

}  // namespace

void CTObList::WriteJson(JsonTextWriter& writer, CObjectReflectJson::MemberOrder order) const {
  WriteRecords(*this, writer, order);
}

void CTObList::WriteJsonUtf8(std::string& out, CObjectReflectJson::MemberOrder order) const {
  JsonUtf8Sink sink(out);
  JsonBodyWriter writer(sink);
  WriteRecords(*this, writer, order);
  sink.Finish();
}

CString CTObList::ToJson(CObjectReflectJson::MemberOrder order) const {
  JsonTextBuffer buffer;
  JsonTextWriter writer(buffer);
  WriteJson(writer, order);
  return JsonWrittenText(buffer);
}

CRecordMaker::CRecordMaker(const CRuntimeClass* elementClass)
    : m_class(elementClass),
      m_makes(elementClass && elementClass->IsDerivedFrom(RUNTIME_CLASS(CDataMid)) && elementClass->m_pfnCreateObject) {
}

// Registration is skipped once the first record has shown that construction and RegisterFields
// leave the same field table, and the new record has that table too. If registering the first one
// changed the table, every later record is registered as well.
std::unique_ptr<CDataMid> CRecordMaker::Make() {
  if (!m_makes) return nullptr;
  std::unique_ptr<CObject> object(m_class->CreateObject());
  // Every record of the class is of the first one's type.
  auto* record = m_made ? static_cast<CDataMid*>(object.get()) : dynamic_cast<CDataMid*>(object.get());
  if (!record) {
    m_makes = false;
    return nullptr;
  }
  // Ownership moves from the CObject pointer to the CDataMid pointer; both point to the same
  // record, which must have one owner.
  object.release();
  std::unique_ptr<CDataMid> made(record);
  const void* table = made->FieldTableIdentity();
  if (!m_complete || m_constructed != m_complete || table != m_complete) {
    made->RegisterFields();
    if (!m_complete) {
      m_constructed = table;
      m_complete = made->FieldTableIdentity();
    }
  }
  m_made = true;
  return made;
}

int CTObList::AddFromJsonArray(const rapidjson::Value& array, const CRuntimeClass* elementClass,
                               CObjectReflectJson::MissingMember missing) {
  CRecordMaker maker(elementClass);
  // Checked before the array, so a class that makes no records gives -1 even when the value is not
  // an array.
  if (!maker.Makes()) {
    LOG(ERROR) << "AddFromJsonArray: " << (elementClass ? elementClass->m_lpszClassName : "a null class")
               << " makes no records";
    return -1;
  }
  if (!array.IsArray()) return 0;
  int added = 0;
  CObjectReflectJson::MemberFields known;
  for (const auto& element : array.GetArray()) {
    std::unique_ptr<CDataMid> record = maker.Make();
    // Records appended before a failure stay in the list and are counted.
    if (!record) return added;
    if (element.IsObject())
      record->FromJson(element, missing, known);
    else
      record->FromJson(element, missing);
    AddTail(record.release());  // the list owns it from here
    ++added;
  }
  return added;
}

// A negative count acts as 0 and deletes everything; DeleteAfter(2) on five records deletes the
// fifth, fourth and third.
void CTObList::DeleteAfter(int count) {
  while (static_cast<int>(GetCount()) > std::max(count, 0)) delete RemoveTail();
}

void CDataListMid::Serialize(CArchive& ar) { CObList::Serialize(ar); }
