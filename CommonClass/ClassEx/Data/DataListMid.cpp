#include "DataListMid.h"

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <memory>

#include "Archive.h"
#include "DataMid.h"

IMPLEMENT_SERIAL(CDataListMid, CObList, 1)

CTObList::CTObList() : CObList(10), m_nListType(-1) {}

CTObList::~CTObList() { DeleteAll(); }

void CTObList::DeleteAll() {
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
  delete GetAt(pos);
  RemoveAt(pos);
}

namespace {

template <class Writer>
void WriteRecords(const CTObList& list, Writer& writer, CObjectReflectJson::MemberOrder order) {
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

int CTObList::AddFromJsonArray(const rapidjson::Value& array, const CRuntimeClass* elementClass,
                               CObjectReflectJson::MissingMember missing) {
  if (!elementClass || !elementClass->IsDerivedFrom(RUNTIME_CLASS(CDataMid)) || !elementClass->m_pfnCreateObject) {
    LOG(ERROR) << "AddFromJsonArray: " << (elementClass ? elementClass->m_lpszClassName : "a null class")
               << " makes no records";
    return -1;
  }
  if (!array.IsArray()) return 0;
  int added = 0;
  // When the first record's constructor left its table complete, a record
  // constructed with that same table needs no registration.
  const void* constructed = nullptr;
  const void* complete = nullptr;
  CObjectReflectJson::MemberFields known;
  for (const auto& element : array.GetArray()) {
    std::unique_ptr<CObject> object(elementClass->CreateObject());
    // Every record of the class is of the first one's type.
    auto* record = added ? static_cast<CDataMid*>(object.get()) : dynamic_cast<CDataMid*>(object.get());
    if (!record) return added;
    const void* table = record->FieldTableIdentity();
    if (!complete || constructed != complete || table != complete) {
      record->RegisterFields();
      if (!complete) {
        constructed = table;
        complete = record->FieldTableIdentity();
      }
    }
    if (element.IsObject())
      record->FromJson(element, missing, known);
    else
      record->FromJson(element, missing);
    AddTail(object.release());  // the list owns it from here
    ++added;
  }
  return added;
}

void CDataListMid::Serialize(CArchive& ar) { CObList::Serialize(ar); }
