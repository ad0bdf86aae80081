/*
 * Turns texts, integers and parsed values into JSON or plain text, and looks members up by name.
 * The writing functions append to a writer that the caller holds and add no brackets, so the
 * caller opens and closes the objects and arrays around them. One template serves both writer
 * types, and the JsonWrittenText overloads read their buffers back as CString. Lookups compare
 * UTF-8 bytes, so a CString name is converted first.
 */
#include "JsonHelpers.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "CodePage.h"
#include "TextConvert.h"

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <class Writer>
void WriteText(const CString& text, Writer& writer) {
  // Ch is the writer's source character: char16_t text goes in directly, char text is converted to
  // UTF-8 first. The explicit length keeps a NUL inside the text.
  if constexpr (std::is_same_v<typename Writer::Ch, char16_t>) {
    writer.String(text.GetString(), static_cast<rapidjson::SizeType>(text.GetLength()));
  } else {
    const std::string utf8 = Utf16ToUtf8(text.str());
    writer.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
  }
}

}  // namespace

unsigned JsonParseFlags() { return rapidjson::kParseFullPrecisionFlag; }

bool JsonNameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folding is done only where the bytes differ. Bytes of multi-byte UTF-8 characters lie
    // outside A to Z, so folding leaves them unchanged.
    if (a[i] != b[i] && AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

JsonConstMemberIterator JsonFindMember(const rapidjson::Value& object, std::string_view utf8Name) {
  if (!object.IsObject()) return JsonConstMemberIterator();
  for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
    if (JsonNameEquals(std::string_view(m->name.GetString(), m->name.GetStringLength()), utf8Name)) return m;
  }
  return object.MemberEnd();
}

JsonConstMemberIterator JsonFindMember(const rapidjson::Value& object, const CString& name) {
  return JsonFindMember(object, std::string_view(Utf16ToUtf8(name.str())));
}

const rapidjson::Value* JsonFindValue(const rapidjson::Value& object, std::string_view utf8Name) {
  // This check comes before MemberEnd, which RapidJSON asserts is called on an object.
  if (!object.IsObject()) return nullptr;
  const auto m = JsonFindMember(object, utf8Name);
  return m == object.MemberEnd() ? nullptr : &m->value;
}

void JsonWriteString(const CString& text, JsonUtf8Writer& writer) { WriteText(text, writer); }
void JsonWriteString(const CString& text, JsonTextWriter& writer) { WriteText(text, writer); }

void JsonWriteInt(int value, JsonUtf8Writer& writer) { writer.Int(value); }
void JsonWriteInt(int value, JsonTextWriter& writer) { writer.Int(value); }
void JsonWriteInt(const int* value, JsonUtf8Writer& writer) {
  if (value)
    writer.Int(*value);
  else
    writer.Null();
}

void JsonWriteStringMember(const CString& key, const CString& text, JsonUtf8Writer& writer) {
  WriteText(key, writer);
  WriteText(text, writer);
}
void JsonWriteStringMember(const CString& key, const CString& text, JsonTextWriter& writer) {
  WriteText(key, writer);
  WriteText(text, writer);
}
void JsonWriteIntMember(const CString& key, int value, JsonUtf8Writer& writer) {
  WriteText(key, writer);
  writer.Int(value);
}
void JsonWriteIntMember(const CString& key, int value, JsonTextWriter& writer) {
  WriteText(key, writer);
  writer.Int(value);
}

CString JsonWrittenText(const JsonTextBuffer& buffer) {
  // GetSize counts bytes while CString counts char16_t units: 20 bytes make a length of 10.
  return CString(buffer.GetString(), static_cast<int>(buffer.GetSize() / sizeof(char16_t)));
}

CString JsonWrittenText(const rapidjson::StringBuffer& buffer) {
  return CString::FromUtf8(std::string_view(buffer.GetString(), buffer.GetSize()));
}

CString JsonValueToJsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  // Accept replays the value into the writer, so a string comes out quoted and escaped, unlike in
  // JsonValueToText.
  value.Accept(writer);
  return JsonWrittenText(buffer);
}

CString JsonValueToText(const rapidjson::Value& value) {
  char digits[32];
  if (value.IsString()) return CString::FromUtf8(std::string_view(value.GetString(), value.GetStringLength()));
  // The narrowest type is tried first: 5 is printed here, 3000000000 as Int64, and only values
  // above the signed 64-bit range reach Uint64.
  if (value.IsInt()) {
    const int n = std::snprintf(digits, sizeof digits, "%d", value.GetInt());
    return AsciiText(digits, static_cast<std::size_t>(n));
  }
  if (value.IsInt64()) {
    const int n = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value.GetInt64()));
    return AsciiText(digits, static_cast<std::size_t>(n));
  }
  if (value.IsUint64()) {
    const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value.GetUint64()));
    return AsciiText(digits, static_cast<std::size_t>(n));
  }
  if (value.IsDouble()) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, too many for the 32 of digits.
    char real[400];
    const int n = std::snprintf(real, sizeof real, "%f", value.GetDouble());
    return AsciiText(real, static_cast<std::size_t>(n > 0 ? n : 0));
  }
  if (value.IsBool()) return value.GetBool() ? CString(u"true") : CString(u"false");
  return JsonValueToJsonText(value);
}

CString JsonShortestNumberText(double value) {
  if (!std::isfinite(value)) return CString();
  char digits[40];
  // to_chars writes no terminator, so the length comes from the end pointer. The longest double
  // takes 24 characters.
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  return AsciiText(digits, static_cast<std::size_t>(r.ptr - digits));
}
