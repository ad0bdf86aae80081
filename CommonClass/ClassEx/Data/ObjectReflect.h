// ObjectReflect: a record's table of named fields. Each field is a member of
// the record with one of the type names "int", "string", "double", "float" and
// "bool"; lookups by name ignore the case of ASCII letters. The table gives
// typed get and set, text get and set, and a copy of all values by name.
//
// Members are registered through typed overloads, so the table knows each
// member's real width: an `ID` of 64 bits registered as "int" is read and
// written whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CString.h"

namespace reflect_detail {
struct FieldDesc;
struct FieldNode;
struct FieldTable;
struct Replay;
}  // namespace reflect_detail

class ObjectReflect {
 public:
  // The registered type name.
  enum class FieldType : unsigned char { Int, String, Double, Float, Bool };
  // How the member is stored.
  enum class FieldStorage : unsigned char { Int32, Int64, Real64, Real32, Text };

  ObjectReflect();
  virtual ~ObjectReflect();
  // A record is copied with CopyFrom; its table describes its own members.
  ObjectReflect(const ObjectReflect&) = delete;
  ObjectReflect& operator=(const ObjectReflect&) = delete;

  // Registers one member under its JSON name; the table keys it by the name in
  // lower case and writes it under the name as given. The two texts may come in
  // either order, (JSON name, type name) or (type name, JSON name): the one that
  // is exactly a type name is the type (the first order wins if both are).
  // A second registration of a name, in any case, is ignored. A type name that
  // does not fit the member (say "string" for an int) is logged and the
  // member's own kind is used. Members must belong to the record itself.
  void RegisterField(int* member, std::u16string_view first, std::u16string_view second);
  void RegisterField(long* member, std::u16string_view first, std::u16string_view second);
  void RegisterField(long long* member, std::u16string_view first, std::u16string_view second);
  void RegisterField(double* member, std::u16string_view first, std::u16string_view second);
  void RegisterField(float* member, std::u16string_view first, std::u16string_view second);
  void RegisterField(CString* member, std::u16string_view first, std::u16string_view second);

  int GetFieldCount() const;
  // The field at an index of the registration order (0 .. GetFieldCount() - 1)
  // with its JSON name as registered; FALSE outside the table.
  BOOL GetFieldAt(int index, CString& name, FieldType& type) const;
  // "int", "string", "double", "float" or "bool".
  static const char16_t* FieldTypeName(FieldType type);
  BOOL HasField(const CString& name) const;
  // The registered type of a field; FALSE when the record does not know it.
  BOOL GetFieldType(const CString& name, FieldType& type) const;

  // The value as text: "int" and "bool" "%d" (a 64-bit member all its digits),
  // "double" and "float" "%lf", "string" as it is; empty for an unknown name.
  CString GetValue(const CString& name) const;
  // The field's text setter: converts the text by the field's type (a number
  // field takes the whole text as a number; "true"/"false" give 1/0). FALSE,
  // leaving the field alone, for an unknown name or a text that does not fit.
  BOOL SetValue(const CString& name, const CString& text);

  // Typed access; the getters give `fallback` for an unknown name or a text that
  // is not a number. Setters convert to the member's kind and refuse (FALSE,
  // field unchanged) a value the member cannot hold.
  long long GetIntValue(const CString& name, long long fallback = 0) const;
  double GetDoubleValue(const CString& name, double fallback = 0.0) const;
  BOOL SetIntValue(const CString& name, long long value);
  BOOL SetDoubleValue(const CString& name, double value);

  // Copies every field that both records register, by name, converting from
  // the other's kind. Fields only one of them registers are left alone.
  void CopyValuesFrom(const ObjectReflect& other);
  // Every registered field to 0, 0.0 or the empty text.
  void ClearValues();

  // Records with the same identity have the same table: the same fields at the
  // same places.
  const void* FieldTableIdentity() const { return m_pFields; }

  // What one body of registrations (a record class's field list) did from each
  // table it started from, so that the next record of the class takes the
  // resulting table at once. One per body, kept for the life of the process.
  class RegistrationMemo {
   public:
    RegistrationMemo() = default;
    RegistrationMemo(const RegistrationMemo&) = delete;
    RegistrationMemo& operator=(const RegistrationMemo&) = delete;

   private:
    friend class ObjectReflect;
    std::atomic<const reflect_detail::Replay*> m_head{nullptr};
  };
  // Takes the table the body led to from this record's table when the memo
  // knows it; false, changing nothing, when the body must run.
  bool ReplayRegistration(const RegistrationMemo& memo);
  // Notes in the memo that the body led from `from` (FieldTableIdentity()
  // before it ran) to this record's table.
  void RememberRegistration(RegistrationMemo& memo, const void* from) const;

 protected:
  using FieldDesc = reflect_detail::FieldDesc;
  const reflect_detail::FieldTable& Table() const;
  // The member of a field of this record.
  void* FieldAddress(const FieldDesc& field) const;
  // The index of a field in Table(), -1 when unknown; `utf8Name` is compared
  // ignoring ASCII case.
  int FindFieldIndex(std::string_view utf8Name) const;
  // Whether the field at the index of Table() has the name (ASCII case ignored).
  bool FieldNameIs(int index, std::string_view utf8Name) const;
  static bool FieldNameIs(const FieldDesc& field, std::string_view utf8Name);
  const FieldDesc* FindField(const CString& name) const;

  // A member's value as the widest of its kind.
  struct FieldValue {
    enum Kind { Int, Real, Text } kind = Int;
    long long i = 0;
    double d = 0.0;
    const CString* text = nullptr;
  };
  FieldValue ReadField(const FieldDesc& field) const;

  // Conversions shared by the JSON, text and copy paths. Each returns false and
  // leaves the member alone when the value does not fit the member.
  bool AssignInt(const FieldDesc& field, long long value);
  bool AssignUint(const FieldDesc& field, unsigned long long value);
  bool AssignReal(const FieldDesc& field, double value);
  bool AssignBool(const FieldDesc& field, bool value);
  bool AssignTextUtf8(const FieldDesc& field, std::string_view utf8);
  // The same for a field whose storage is a text.
  void AssignUtf8ToText(const FieldDesc& field, std::string_view utf8);
  bool AssignText(const FieldDesc& field, const CString& text);
  void ClearField(const FieldDesc& field);

 private:
  void Register(void* member, FieldStorage storage, std::u16string_view first, std::u16string_view second);

  const reflect_detail::FieldNode* m_pFields;  // shared and immutable, never freed
};

namespace reflect_detail {

// One registered field. Shared by every record of the same layout.
struct FieldDesc {
  CString jsonName;      // as registered, for writing
  std::string utf8Name;  // the same in UTF-8
  std::string lowerKey;  // the name in lower case, UTF-8, for lookups
  ObjectReflect::FieldType type;
  ObjectReflect::FieldStorage storage;
  std::ptrdiff_t offset;  // of the member from the ObjectReflect part of the record
};

template <class T>
T LoadBytes(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Whether n bytes are the same, compared a word at a time (names are short).
inline bool SameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8)
      if (LoadBytes<std::uint64_t>(a + i) != LoadBytes<std::uint64_t>(b + i)) return false;
    return LoadBytes<std::uint64_t>(a + n - 8) == LoadBytes<std::uint64_t>(b + n - 8);
  }
  if (n >= 4)
    return LoadBytes<std::uint32_t>(a) == LoadBytes<std::uint32_t>(b) &&
           LoadBytes<std::uint32_t>(a + n - 4) == LoadBytes<std::uint32_t>(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The fields of one record layout: in registration order, and by lowerKey.
struct FieldTable {
  std::vector<const FieldDesc*> fields;
  std::vector<std::uint32_t> byName;  // indexes into fields, ascending lowerKey
};

}  // namespace reflect_detail

inline void* ObjectReflect::FieldAddress(const FieldDesc& field) const {
  return const_cast<char*>(reinterpret_cast<const char*>(this)) + field.offset;
}
