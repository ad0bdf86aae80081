// CObjectReflectJson: a record's field table written to and read from JSON,
// with a list of fields left out of the JSON text.
#pragma once

#include <rapidjson/writer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "JsonHelpers.h"
#include "ObjectReflect.h"

// A std::string as a RapidJSON output stream: the text is written into the
// string's own buffer, which keeps its capacity from one text to the next.
// Finish() cuts the string to the text written.
class JsonUtf8Sink {
 public:
  using Ch = char;
  explicit JsonUtf8Sink(std::string& out) : m_out(out) { m_out.resize(m_out.capacity()); }
  JsonUtf8Sink(const JsonUtf8Sink&) = delete;
  JsonUtf8Sink& operator=(const JsonUtf8Sink&) = delete;

  void Put(char c) {
    if (m_size == m_out.size()) Grow(1);
    m_out[m_size++] = c;
  }
  void Reserve(std::size_t n) {
    if (m_out.size() - m_size < n) Grow(n);
  }
  void PutUnsafe(char c) { m_out[m_size++] = c; }
  void Flush() {}
  std::string& Finish() {
    m_out.resize(m_size);
    return m_out;
  }

 private:
  void Grow(std::size_t n) { m_out.resize(std::max(m_out.size() * 2, m_size + n + 256)); }

  std::string& m_out;
  std::size_t m_size = 0;
};
// RapidJSON's writer reserves room before it writes a value.
inline void PutReserve(JsonUtf8Sink& sink, std::size_t count) { sink.Reserve(count); }
inline void PutUnsafe(JsonUtf8Sink& sink, char c) { sink.PutUnsafe(c); }

// The compact writer of request bodies from records: UTF-8 out, no copy of the text.
using JsonBodyWriter =
    rapidjson::Writer<JsonUtf8Sink, rapidjson::UTF8<char>, rapidjson::UTF8<char>, rapidjson::CrtAllocator, 0>;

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
  // The same text in UTF-8.
  void WriteJson(JsonBodyWriter& writer, const std::vector<CString>* moreExclusions = nullptr,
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
  class StreamedFill;
  // The fields that the members of the last object read had, by position: the
  // objects of one array mostly name the same members in the same order, so a
  // name is checked against its field instead of looked up.
  class MemberFields {
   private:
    friend class CObjectReflectJson;
    friend class StreamedFill;
    struct Known {
      int index = -1;                    // -1 for a member of no field
      const FieldDesc* field = nullptr;  // null for a member of no field
      std::string_view name;             // the field's name as registered
      bool plainName = false;            // the name stands in JSON text as it is (no quote, backslash or control)
    };
    const void* m_table = nullptr;
    std::vector<Known> m_fields;
  };
  // FromJson for a run of objects read with the same MemberFields.
  BOOL FromJson(const rapidjson::Value& object, MissingMember missing, MemberFields& known);

  // One object's members filled as a reader meets them, with FromJson's
  // lookup and conversions: Member names the next value's member, a value
  // call fills its field (the first match counts), End applies `missing`.
  class StreamedFill {
   public:
    StreamedFill(CObjectReflectJson& record, MemberFields& known);
    StreamedFill(const StreamedFill&) = delete;
    StreamedFill& operator=(const StreamedFill&) = delete;

    // The field of the member at this place in the last object is tried
    // first: records mostly repeat their members' order.
    void Member(std::string_view name) {
      if (m_position < m_known.m_fields.size()) {
        const MemberFields::Known& e = m_known.m_fields[m_position];
        if (e.field && e.name.size() == name.size() &&
            reflect_detail::SameBytes(e.name.data(), name.data(), name.size())) {
          ++m_position;
          m_field = m_seen.Mark(static_cast<std::size_t>(e.index)) ? e.field : nullptr;
          return;
        }
      }
      LookUpMember(name);
    }
    // Member for a name read straight from the text: when the text at `name`
    // (after the opening quote) is the name of the member at this place in
    // the last object and its closing quote, that member is named and the
    // position of the quote returned; else null, with nothing changed.
    const char* MemberAt(const char* name) {
      if (m_position >= m_known.m_fields.size()) return nullptr;
      const MemberFields::Known& e = m_known.m_fields[m_position];
      if (!e.plainName) return nullptr;
      const std::size_t n = e.name.size();
      for (std::size_t i = 0; i < n; ++i)
        if (name[i] != e.name[i]) return nullptr;  // a NUL ends the text: it differs too
      if (name[n] != '"') return nullptr;
      ++m_position;
      m_field = m_seen.Mark(static_cast<std::size_t>(e.index)) ? e.field : nullptr;
      return name + n;
    }
    void Null() { m_field = nullptr; }
    void Bool(bool value);
    // Whole numbers into integer members and reals into double members here;
    // every other pairing through the conversions.
    void Int64(long long value) {
      if (const FieldDesc* f = std::exchange(m_field, nullptr)) {
        void* member = m_record.FieldAddress(*f);
        if (f->storage == FieldStorage::Int64)
          *static_cast<long long*>(member) = value;
        else if (f->storage == FieldStorage::Int32 && value >= std::numeric_limits<int>::min() &&
                 value <= std::numeric_limits<int>::max())
          *static_cast<int*>(member) = static_cast<int>(value);
        else
          ConvertInt(*f, value);
      }
    }
    void Uint64(unsigned long long value);
    void Double(double value) {
      if (const FieldDesc* f = std::exchange(m_field, nullptr)) {
        if (f->storage == FieldStorage::Real64)
          *static_cast<double*>(m_record.FieldAddress(*f)) = value;
        else
          ConvertReal(*f, value);
      }
    }
    void Text(std::string_view utf8) {
      if (const FieldDesc* f = std::exchange(m_field, nullptr)) {
        if (f->storage == FieldStorage::Text)
          m_record.AssignUtf8ToText(*f, utf8);
        else
          NumberFromText(*f, utf8);
      }
    }
    // An object or an array as the value: its field is left alone.
    void Nested(bool isObject);
    void End(MissingMember missing);

   private:
    // The fields filled: the bits of one word for up to 64 fields, an array
    // beside them for the fields of a larger record.
    class Seen {
     public:
      explicit Seen(std::size_t n);
      // False when the field was filled already.
      bool Mark(std::size_t i) {
        if (i < kInWord) {
          const std::uint64_t bit = std::uint64_t{1} << i;
          const bool fresh = (m_word & bit) == 0;
          m_word |= bit;
          return fresh;
        }
        return MarkMore(i);
      }
      bool Has(std::size_t i) const { return i < kInWord ? (m_word >> i) & 1 : m_more[i - kInWord]; }

     private:
      bool MarkMore(std::size_t i);
      static constexpr std::size_t kInWord = 64;
      std::uint64_t m_word = 0;
      std::unique_ptr<bool[]> m_more;
    };

    void LookUpMember(std::string_view name);
    void NumberFromText(const FieldDesc& field, std::string_view utf8);
    void ConvertInt(const FieldDesc& field, long long value);
    void ConvertReal(const FieldDesc& field, double value);

    CObjectReflectJson& m_record;
    MemberFields& m_known;
    std::size_t m_position = 0;          // of the next member in the object
    const FieldDesc* m_field = nullptr;  // the field of the next value, null for none
    Seen m_seen;
  };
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
  template <class Writer>
  void WriteJsonTo(Writer& writer, const std::vector<CString>* moreExclusions, MemberOrder order) const;
  // A parsed value into the fill, by its kind.
  static void FillValue(StreamedFill& fill, const rapidjson::Value& value);

  std::vector<CString> m_vecExclude;
};
