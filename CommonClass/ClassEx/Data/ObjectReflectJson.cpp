/*
 * Turns a record's registered fields into a JSON object and fills them back from one. Writing goes
 * through WriteJsonTo, one template for the UTF-16 and UTF-8 writers, which reads each member by
 * its field's address and storage kind. Reading goes through StreamedFill: naming a member selects
 * a field, the next value call uses it up, and End deals with the fields that no member named.
 * FromJson drives that sequence from a parsed object, and a MemberFields passed from object to
 * object saves name lookups.
 */
#include "ObjectReflectJson.h"

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

using reflect_detail::FieldDesc;
using reflect_detail::FieldTable;
using FieldStorage = ObjectReflect::FieldStorage;
using FieldType = ObjectReflect::FieldType;

namespace {

// An exclusion entry (UTF-16) against a lower-cased UTF-8 key.
bool SameName(const CString& entry, const std::string& key) {
  // With equal lengths the units are compared without building a string. The loop stops at a
  // difference or at the first unit outside ASCII; the latter, like unequal lengths, needs the
  // conversion, since U+00E9 is one unit here but two bytes in the key.
  const std::u16string& e = entry.str();
  if (e.size() == key.size()) {
    std::size_t i = 0;
    while (i < e.size() && e[i] < 0x80 && e[i] == static_cast<unsigned char>(key[i])) ++i;
    if (i == e.size()) return true;
    if (e[i] < 0x80) return false;  // differs within ASCII
  }
  return entry.ToUtf8() == key;
}

bool Excluded(const std::string& key, const std::vector<CString>& own, const std::vector<CString>* more) {
  for (const CString& e : own)
    if (SameName(e, key)) return true;
  if (more)
    for (const CString& e : *more)
      if (SameName(e, key)) return true;
  return false;
}

// A float member as the double of its shortest decimal text, so 0.1f goes out as 0.1.
double FloatAsWritten(float value) {
  // Widened directly, 0.1f is 0.10000000149011612 and would go out with all those digits. The
  // shortest text that reads back as the same float is 0.1, and the double nearest to that is
  // returned.
  char digits[32];
  const auto w = std::to_chars(digits, digits + sizeof digits, value);
  double d = value;
  std::from_chars(digits, w.ptr, d);
  return d;
}

// Keys and texts for the UTF-16 writer as they are, for the UTF-8 writer converted.
void WriteKey(JsonTextWriter& writer, const FieldDesc& f) {
  writer.Key(f.jsonName.GetString(), static_cast<rapidjson::SizeType>(f.jsonName.GetLength()));
}
void WriteKey(JsonBodyWriter& writer, const FieldDesc& f) {
  writer.Key(f.utf8Name.data(), static_cast<rapidjson::SizeType>(f.utf8Name.size()));
}
void WriteText(JsonTextWriter& writer, const CString& s) {
  writer.String(s.GetString(), static_cast<rapidjson::SizeType>(s.GetLength()));
}
void WriteText(JsonBodyWriter& writer, const CString& s) {
  // A short text without surrogates is encoded here, on the stack; any other
  // through the common conversion.
  constexpr std::size_t kShort = 128;
  const std::u16string& text = s.str();
  if (text.size() <= kShort) {
    // A unit that is no surrogate takes at most three bytes, so 128 units fit.
    char utf8[kShort * 3];
    std::size_t n = 0;
    bool done = true;
    for (const char16_t c : text) {
      if (c < 0x80) {
        utf8[n++] = static_cast<char>(c);
      } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top five bits go into the first byte, the low six into the
        // second.
        utf8[n++] = static_cast<char>(0xC0 | (c >> 6));
        utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        // Half of a surrogate pair cannot be encoded alone, so the bytes so far are dropped and
        // the whole text is converted below.
        done = false;
        break;
      } else {
        utf8[n++] = static_cast<char>(0xE0 | (c >> 12));
        utf8[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    if (done) {
      writer.String(utf8, static_cast<rapidjson::SizeType>(n));
      return;
    }
  }
  const std::string utf8 = s.ToUtf8();
  writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

}  // namespace

void CObjectReflectJson::WriteJson(JsonTextWriter& writer, const std::vector<CString>* moreExclusions,
                                   MemberOrder order) const {
  WriteJsonTo(writer, moreExclusions, order);
}

void CObjectReflectJson::WriteJson(JsonBodyWriter& writer, const std::vector<CString>* moreExclusions,
                                   MemberOrder order) const {
  WriteJsonTo(writer, moreExclusions, order);
}

template <class Writer>
void CObjectReflectJson::WriteJsonTo(Writer& writer, const std::vector<CString>* moreExclusions,
                                     MemberOrder order) const {
  const FieldTable& t = Table();
  writer.StartObject();
  for (std::size_t k = 0; k < t.fields.size(); ++k) {
    const FieldDesc& f = *t.fields[order == MemberOrder::ByName ? t.byName[k] : k];
    if ((!m_vecExclude.empty() || moreExclusions) && Excluded(f.lowerKey, m_vecExclude, moreExclusions)) continue;
    const void* p = FieldAddress(f);
    // Each case writes the key itself because a real that is not finite is skipped; a key written
    // up front would be left without a value.
    const auto key = [&] { WriteKey(writer, f); };
    switch (f.storage) {
      case FieldStorage::Int32:
        key();
        writer.Int(*static_cast<const int*>(p));
        break;
      case FieldStorage::Int64:
        key();
        writer.Int64(*static_cast<const long long*>(p));
        break;
      case FieldStorage::Real64: {
        const double d = *static_cast<const double*>(p);
        if (!std::isfinite(d)) break;
        key();
        writer.Double(d);
        break;
      }
      case FieldStorage::Real32: {
        const float v = *static_cast<const float*>(p);
        if (!std::isfinite(v)) break;
        key();
        writer.Double(FloatAsWritten(v));
        break;
      }
      case FieldStorage::Text: {
        key();
        WriteText(writer, *static_cast<const CString*>(p));
        break;
      }
    }
  }
  writer.EndObject();
}

CString CObjectReflectJson::ToJson(MemberOrder order) const {
  JsonTextBuffer buffer;
  JsonTextWriter writer(buffer);
  WriteJson(writer, nullptr, order);
  return JsonWrittenText(buffer);
}

// Fields from 64 on have a flag each in the array, which make_unique sets to false: 70 fields need
// six, and field 64 uses the first.
CObjectReflectJson::StreamedFill::Seen::Seen(std::size_t n)
    : m_more(n > kInWord ? std::make_unique<bool[]>(n - kInWord) : nullptr) {}

bool CObjectReflectJson::StreamedFill::Seen::MarkMore(std::size_t i) {
  bool& more = m_more[i - kInWord];
  if (more) return false;
  more = true;
  return true;
}

CObjectReflectJson::StreamedFill::StreamedFill(CObjectReflectJson& record, MemberFields& known)
    : m_record(record), m_known(known), m_seen(record.Table().fields.size()) {
  // The entries hold indexes and pointers into one field table, so they are dropped when the
  // record uses another.
  if (known.m_table != record.FieldTableIdentity()) {
    known.m_table = record.FieldTableIdentity();
    known.m_fields.clear();
  }
}

// The slow path of Member, for a name that differs from the one remembered at this position or for
// a position not reached before. The table is searched only if the remembered field does not
// accept the name either; the result replaces the entry for the next object.
void CObjectReflectJson::StreamedFill::LookUpMember(std::string_view name) {
  // The position moves by one per member, so equality is enough to detect the end. Growing comes
  // before the reference is taken, which a later resize could leave dangling.
  if (m_position == m_known.m_fields.size()) m_known.m_fields.resize(m_position + 8);
  MemberFields::Known& e = m_known.m_fields[m_position++];
  if (!e.field || !FieldNameIs(*e.field, name)) {
    const int i = m_record.FindFieldIndex(name);
    const FieldDesc* field = i < 0 ? nullptr : m_record.Table().fields[static_cast<std::size_t>(i)];
    e = MemberFields::Known{i, field, field ? std::string_view(field->utf8Name) : std::string_view()};
    // MemberAt compares raw JSON text, where these characters stand escaped, so a name containing
    // one has to be decoded first. The cast keeps bytes from 0x80 up, negative in a signed char,
    // from counting as controls.
    e.plainName = field && std::all_of(e.name.begin(), e.name.end(), [](char c) {
                    return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\';
                  });
  }
  // The field is marked when it is named, not when it is filled: in {"ID":null,"ID":5} the second
  // member is ignored although the first stored nothing.
  m_field = e.index >= 0 && m_seen.Mark(static_cast<std::size_t>(e.index)) ? e.field : nullptr;
}

namespace {
// A member that cannot be converted leaves its field alone; the first few say so in the log.
void Kept(const FieldDesc& field, const char* why) {
  LOG_FIRST_N(WARNING, 100) << "FromJson " << why << ": \"" << field.jsonName << "\" kept";
}
}  // namespace

void CObjectReflectJson::StreamedFill::Bool(bool value) {
  // The exchange uses up the field, so another value call without a new Member changes nothing.
  if (const FieldDesc* f = std::exchange(m_field, nullptr)) m_record.AssignBool(*f, value);
}

// Int64 comes here with what it does not store directly, such as 3000000000 for a 32-bit member or
// a whole number for a double or text member.
void CObjectReflectJson::StreamedFill::ConvertInt(const FieldDesc& field, long long value) {
  if (!m_record.AssignInt(field, value)) Kept(field, "IsInt64");
}

void CObjectReflectJson::StreamedFill::Uint64(unsigned long long value) {
  // Values up to 9223372036854775807 take the signed path. The field is left in place for Int64,
  // which takes it itself.
  if (value <= static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    Int64(static_cast<long long>(value));
    return;
  }
  if (const FieldDesc* f = std::exchange(m_field, nullptr); f && !m_record.AssignUint(*f, value)) Kept(*f, "IsUint64");
}

void CObjectReflectJson::StreamedFill::ConvertReal(const FieldDesc& field, double value) {
  if (!m_record.AssignReal(field, value)) Kept(field, "a real the member cannot hold");
}

void CObjectReflectJson::StreamedFill::NumberFromText(const FieldDesc& field, std::string_view utf8) {
  if (!m_record.AssignTextUtf8(field, utf8)) Kept(field, "a text that is no number");
}

void CObjectReflectJson::StreamedFill::Nested(bool isObject) {
  // Both kinds use up the field, but only an object is logged.
  if (const FieldDesc* f = std::exchange(m_field, nullptr); f && isObject) Kept(*f, "IsObject");
}

void CObjectReflectJson::StreamedFill::End(MissingMember missing) {
  // Only fields that no member named are cleared; one whose value was null or failed to convert
  // was marked as seen and keeps its value.
  if (missing != MissingMember::Reset) return;
  const FieldTable& t = m_record.Table();
  for (std::size_t i = 0; i < t.fields.size(); ++i)
    if (!m_seen.Has(i)) m_record.ClearField(*t.fields[i]);
}

void CObjectReflectJson::FillValue(StreamedFill& fill, const rapidjson::Value& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType:
      fill.Null();
      return;
    case rapidjson::kArrayType:
    case rapidjson::kObjectType:
      fill.Nested(value.IsObject());
      return;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      fill.Bool(value.GetBool());
      return;
    case rapidjson::kStringType:
      fill.Text(std::string_view(value.GetString(), value.GetStringLength()));
      return;
    case rapidjson::kNumberType:
      // The order matters: 5 passes both integer tests and goes in as signed, only values above
      // the signed range reach Uint64, and 1.5 or 1e3, which RapidJSON parses as doubles, reach
      // Double.
      if (value.IsInt64())
        fill.Int64(value.GetInt64());
      else if (value.IsUint64())
        fill.Uint64(value.GetUint64());
      else
        fill.Double(value.GetDouble());
      return;
  }
}

BOOL CObjectReflectJson::FromJson(const rapidjson::Value& object, MissingMember missing) {
  // Starts empty, so the names of this object are looked up in the table; callers with many
  // objects pass their own to the other overload.
  MemberFields known;
  return FromJson(object, missing, known);
}

BOOL CObjectReflectJson::FromJson(const rapidjson::Value& object, MissingMember missing, MemberFields& known) {
  // Checked before the fill exists, so on failure `known` keeps its entries too.
  if (!object.IsObject()) {
    LOG(WARNING) << "FromJson: the value is not a JSON object; the record is unchanged";
    return FALSE;
  }
  StreamedFill fill(*this, known);
  for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
    fill.Member(std::string_view(m->name.GetString(), m->name.GetStringLength()));
    FillValue(fill, m->value);
  }
  fill.End(missing);
  return TRUE;
}

BOOL CObjectReflectJson::FromJsonConvert(const rapidjson::Value& object) {
  return FromJson(object, MissingMember::Keep);
}

BOOL CObjectReflectJson::IsNumeric(const CString& fieldId) const {
  FieldType type{};
  if (!GetFieldType(fieldId, type)) return TRUE;
  return (type == FieldType::Int || type == FieldType::Double || type == FieldType::Float) ? TRUE : FALSE;
}
