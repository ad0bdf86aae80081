// Record lists. A list owns its records: the CObList holds pointers to
// records made with new (by CreateObject or by the caller before AddTail), and
// the list deletes them in DeleteAll, ObListDeleteAt and its destructor.
//
// CTObList is the CObList layer under every list; CDataListMid is the base of
// the record lists; CTDataListMid<List, Element> is the template form whose
// element class is known.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "JsonHelpers.h"
#include "ObjectReflectJson.h"

class CDataMid;

// Records of one class made one after another for a list, their fields
// registered: when the first record's constructor left its table complete, a
// record constructed with that same table needs no registration.
class CRecordMaker {
 public:
  explicit CRecordMaker(const CRuntimeClass* elementClass);
  // Whether the class makes records (a CDataMid class that can be created).
  bool Makes() const { return m_makes; }
  // Null when the class does not make records.
  std::unique_ptr<CDataMid> Make();

 private:
  const CRuntimeClass* m_class;
  bool m_makes;
  bool m_made = false;
  const void* m_constructed = nullptr;
  const void* m_complete = nullptr;
};

class CTObList : public CObList {
 public:
  CTObList();
  ~CTObList() override;  // deletes every record still in the list
  CTObList(const CTObList&) = delete;
  CTObList& operator=(const CTObList&) = delete;

  // Deletes every record, last to first, each through its virtual destructor,
  // then empties the list.
  void DeleteAll();
  // The record at a zero-based index, or null outside the list (or when the
  // element there is not a record).
  CDataMid* GetAtIndex(int index) const;
  // Deletes the record at the index and removes its node; nothing for an index
  // outside the list.
  void ObListDeleteAt(int index);

  // The list as one JSON array text: "[", each record's object (its own
  // exclusions and the list's applied), comma-separated, in list order, "]".
  CString ToJson(CObjectReflectJson::MemberOrder order = CObjectReflectJson::MemberOrder::ByName) const;
  void ToJson(CString& out) const { out = ToJson(); }
  void WriteJson(JsonTextWriter& writer,
                 CObjectReflectJson::MemberOrder order = CObjectReflectJson::MemberOrder::ByName) const;
  // The same array as the UTF-8 text of a request body, written straight into
  // `out` (emptied first; its capacity serves again for the next body).
  void WriteJsonUtf8(std::string& out,
                     CObjectReflectJson::MemberOrder order = CObjectReflectJson::MemberOrder::ByName) const;

  // Appends one record per element of a JSON array, in order: each created
  // from `elementClass` (which must be a CDataMid class), its fields
  // registered, filled with FromJson. An element that is not an object gives a
  // record with its defaults, so indexes stay those of the array. The number
  // of records appended; -1, appending nothing, when the class does not make
  // records. A value that is not an array appends nothing.
  int AddFromJsonArray(const rapidjson::Value& array, const CRuntimeClass* elementClass,
                       CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep);

  // Deletes the records after the first `count`, last to first.
  void DeleteAfter(int count);

  // Field names (lower case) that the list leaves out of its JSON.
  void AddExcludeField(const CString& lowerName) { m_vecExclude.push_back(lowerName); }
  const std::vector<CString>& GetExcludeFields() const { return m_vecExclude; }
  void ClearExcludeFields() { m_vecExclude.clear(); }

  int m_nListType;  // -1; free for the list class

 protected:
  std::vector<CString> m_vecExclude;
};

class CDataListMid : public CTObList {
  DECLARE_SERIAL(CDataListMid)
 public:
  CDataListMid() = default;
  ~CDataListMid() override = default;
  // The CObList serialisation: the count, then each record with its class.
  void Serialize(CArchive& ar) override;
};

// A list whose records are of class Element (a CDataMid class declared with
// DECLARE_DYNCREATE or DECLARE_SERIAL).
template <class List, class Element>
class CTDataListMid : public CDataListMid {
 public:
  using ListClass = List;
  using ElementClass = Element;

  // The element's runtime class. The class-library macros give no static way
  // to name it from a template parameter, so one element is made, once.
  static const CRuntimeClass* GetElementClass() {
    static const CRuntimeClass* const c = [] {
      const std::unique_ptr<CObject> sample(Element::CreateObject());
      return sample->GetRuntimeClass();
    }();
    return c;
  }

  Element* GetAtIndex(int index) const { return dynamic_cast<Element*>(CTObList::GetAtIndex(index)); }
  // Appends records of the element class from a JSON array (see CTObList).
  int AddFromJsonArray(const rapidjson::Value& array,
                       CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep) {
    return CTObList::AddFromJsonArray(array, GetElementClass(), missing);
  }
  using CTObList::AddFromJsonArray;
};
