// CObjectReflectJson: a record's field table written to and read from JSON,
// with a list of fields left out of the JSON text.
#pragma once

#include <vector>

#include "JsonHelpers.h"
#include "ObjectReflect.h"

class CObjectReflectJson : public ObjectReflect {
 public:
  // What FromJson does with a field whose member is missing from the object.
  enum class MissingMember {
    Keep,   // the field keeps its value (a fresh record keeps its defaults)
    Reset,  // the field becomes 0, 0.0 or "", so no default such as -1 survives
  };
  // The order of the members that ToJson writes.
  enum class MemberOrder {
    ByName,        // ascending lower-cased names, ordinal
    Registration,  // the order of RegisterField calls
  };

  CObjectReflectJson() = default;
  ~CObjectReflectJson() override = default;

  // Each record class registers its fields here, from its field list
  // (LOOM_REGISTER_FIELDS, RecordFields.h), in the list's order. Calling it
  // again changes nothing.
  virtual void RegisterFields() {}

  // The record as one compact JSON object: every registered field under its
  // registered name, except those on the exclusion list; "int" and "bool"
  // fields as integers (a 64-bit member whole, a flag as 0 or 1), "double" and
  // "float" as numbers in a form that reads back exactly (a value that is not
  // finite is left out), "string" as strings.
  CString ToJson(MemberOrder order = MemberOrder::ByName) const;
  // The same into an open writer; `moreExclusions` (a list's) are left out too.
  void WriteJson(JsonTextWriter& writer, const std::vector<CString>* moreExclusions = nullptr,
                 MemberOrder order = MemberOrder::ByName) const;

  // Fills the registered fields from the members of a JSON object, names
  // compared ignoring ASCII case (the first match counts). A member is
  // converted by the field's declared type: a text "12" gives an "int" field
  // 12, a number gives a "string" field its text, true/false give 1/0. A
  // member that cannot be converted (null, an object, an array, a number the
  // member cannot hold, a text that is not a number for a number field) leaves
  // its field alone. FALSE, with every field unchanged, when `object` is not
  // an object.
  BOOL FromJson(const rapidjson::Value& object, MissingMember missing = MissingMember::Keep);
  // FromJson with texts going through each field's text setter and missing
  // members leaving their fields alone: the same conversions, kept as its own
  // name for the callers that read several elements into one record (they
  // reset the record before each element).
  BOOL FromJsonConvert(const rapidjson::Value& object);

  // TRUE when the field's type is "int", "double" or "float", and when the
  // record does not know the field; FALSE for "string" and "bool".
  BOOL IsNumeric(const CString& fieldId) const;

  // The exclusion list: entries are compared exactly with the lower-cased field
  // names, so they are written in lower case.
  void AddExcludeField(const CString& lowerName) { m_vecExclude.push_back(lowerName); }
  void SetExcludeFields(std::vector<CString> lowerNames) { m_vecExclude = std::move(lowerNames); }
  const std::vector<CString>& GetExcludeFields() const { return m_vecExclude; }
  void ClearExcludeFields() { m_vecExclude.clear(); }

 private:
  void AssignJson(const FieldDesc& field, const rapidjson::Value& value);

  std::vector<CString> m_vecExclude;
};
