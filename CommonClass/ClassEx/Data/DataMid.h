// CDataMid: the base of every record. A CObject with a runtime class (records
// are created from it alone) and a reflected field table; it holds one data
// type number, -1 after construction, which is not the record's id (the id is
// the reflected field `ID`, -1 for a record not saved yet).
//
// A record class constructs its members, runs its Reset, then RegisterFields,
// so a new record holds its defaults and a complete field table. Its fields
// are declared once, in a field list (RecordFields.h) that gives the members,
// their Reset and their registration.
#pragma once

#include <cstddef>

#include "CString.h"
#include "Object.h"
#include "ObjectReflectJson.h"
#include "RecordPool.h"

class CDataMid : public CObject, public CObjectReflectJson {
  DECLARE_SERIAL(CDataMid)
 public:
  CDataMid();
  ~CDataMid() override;

  // Records live in the record pools (RecordPool.h): a record deleted from any
  // list, in any thread, gives its block back to the pool of its size.
  static void* operator new(std::size_t size) { return record_pool::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { record_pool::Release(block, size); }

  // Every registered field back to its default. The base sets them to 0, 0.0
  // or ""; a record class gives its own defaults and its data type number.
  virtual void Reset();
  // Registers this record's fields again, copies every field both records
  // register, by name (case ignored), then the data type number. `other` must
  // not be null (a null one is logged and ignored).
  virtual void CopyFrom(const CDataMid* other);
  // The same as CopyFrom, for the record classes that name it so.
  virtual void AssignFrom(const CDataMid* other) { CopyFrom(other); }

  // The tagged record format: storing writes the integer item "DTAMIDTP" (the
  // data type number) and the end tag "DENDDEND"; loading reads tags until
  // "DENDDEND", a tag whose length differs from its length word, or the tag
  // limit, and skips the tags it does not know. Derived records write and read
  // their own tags after this base part.
  void Serialize(CArchive& ar) override;

  void SetDataType(int type) { m_nDataType = type; }
  int GetDataType() const { return m_nDataType; }

 protected:
  int m_nDataType;
};
