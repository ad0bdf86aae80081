// Small helpers around RapidJSON: finding a member without regard to case,
// writing texts and integers into an open compact writer, and a parsed value
// as text. Texts are CString (UTF-16); parsed documents are UTF-8.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string_view>

#include "CString.h"

// A parsed member, as RapidJSON's document.h defines it.
using JsonConstMemberIterator =
    rapidjson::GenericMemberIterator<true, rapidjson::UTF8<char>,
                                     rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>>;

// The compact writer that request bodies are built with: UTF-8 out.
using JsonUtf8Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>,
                                         rapidjson::CrtAllocator, 0>;
// The compact writer of record texts: CString texts in, UTF-16 out, no transcoding.
using JsonTextBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF16<char16_t>, rapidjson::CrtAllocator>;
using JsonTextWriter = rapidjson::Writer<JsonTextBuffer, rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>,
                                         rapidjson::CrtAllocator, 0>;

// The parse flags of every reply: full precision, so that a real reads back as written.
// Insitu parsing adds rapidjson::kParseInsituFlag.
unsigned JsonParseFlags();

// The member of `object` whose name equals `name` when ASCII letters are compared
// without regard to case (other characters must match exactly); the first such
// member, or object.MemberEnd() when there is none. Not for a value that is not
// an object (a null iterator comes back); JsonFindValue takes any value.
JsonConstMemberIterator JsonFindMember(const rapidjson::Value& object, const CString& name);
JsonConstMemberIterator JsonFindMember(const rapidjson::Value& object, std::string_view utf8Name);
// The member's value, or null when there is no such member.
const rapidjson::Value* JsonFindValue(const rapidjson::Value& object, std::string_view utf8Name);

// ASCII letters compared without regard to case, every other byte exactly.
bool JsonNameEquals(std::string_view a, std::string_view b);

// One JSON string (a member name, a value or an array element), as UTF-8.
void JsonWriteString(const CString& text, JsonUtf8Writer& writer);
void JsonWriteString(const CString& text, JsonTextWriter& writer);
// One JSON integer. A null pointer writes null.
void JsonWriteInt(int value, JsonUtf8Writer& writer);
void JsonWriteInt(const int* value, JsonUtf8Writer& writer);
void JsonWriteInt(int value, JsonTextWriter& writer);
// One member: the key, then its text or integer value.
void JsonWriteStringMember(const CString& key, const CString& text, JsonUtf8Writer& writer);
void JsonWriteStringMember(const CString& key, const CString& text, JsonTextWriter& writer);
void JsonWriteIntMember(const CString& key, int value, JsonUtf8Writer& writer);
void JsonWriteIntMember(const CString& key, int value, JsonTextWriter& writer);

// The text a writer has written so far.
CString JsonWrittenText(const JsonTextBuffer& buffer);
CString JsonWrittenText(const rapidjson::StringBuffer& buffer);

// A parsed value as text: a string as it is, an integer "%d" (beyond 32 bits its
// full digits), a real "%f", true/false as "true"/"false", and anything else
// (null, an object, an array) as its compact JSON text.
CString JsonValueToText(const rapidjson::Value& value);
// A value as compact JSON text.
CString JsonValueToJsonText(const rapidjson::Value& value);

// The shortest text that reads back to the same double ("0.1", "2", "1e+300").
// Not for NaN or infinity (gives an empty text).
CString JsonShortestNumberText(double value);
