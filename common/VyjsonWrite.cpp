/*
 * Writes a tree of nodes as compact JSON in a single pass. JsonText starts with an empty string,
 * and each container appends its brackets, commas and member names to it while calling WriteValue
 * on its children, which recurses for nested containers. Names and string values share one quoting
 * routine, while raw text goes in unchecked and must already be valid JSON where it lands.
 */
#include "VyjsonWrite.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "JsonHelpers.h"

namespace vyjson {

namespace {

// A JSON string with RapidJSON's escaping.
void AppendQuoted(const CString& text, std::u16string& out) {
  JsonTextBuffer buffer;
  JsonTextWriter writer(buffer);
  JsonWriteString(text, writer);
  // GetSize counts bytes, but append wants UTF-16 units: "ab" with its quotes is 8 bytes, so 4
  // units.
  out.append(buffer.GetString(), buffer.GetSize() / sizeof(char16_t));
}

void AppendAscii(const std::string& digits, std::u16string& out) { out.append(digits.begin(), digits.end()); }

}  // namespace

void _vyjsonString_::WriteValue(std::u16string& out) const { AppendQuoted(m_strText, out); }
void _vyjsonInt_::WriteValue(std::u16string& out) const { AppendAscii(std::to_string(m_nValue), out); }
void _vyjsonInt64_::WriteValue(std::u16string& out) const { AppendAscii(std::to_string(m_nValue), out); }
void _vyjsonStringObj_::WriteValue(std::u16string& out) const { out += m_strRaw.str(); }

CVyjsonWrite::~CVyjsonWrite() = default;

CVyjsonWrite* CVyjsonWrite::AddObject(const CString& name) {
  return static_cast<CVyjsonWrite*>(AddNode(std::make_unique<CVyjsonWrite>(name, TypeObject)));
}

CVyjsonWrite* CVyjsonWrite::AddArray(const CString& name) {
  return static_cast<CVyjsonWrite*>(AddNode(std::make_unique<CVyjsonWrite>(name, TypeArray)));
}

// The node must come from new and have no other owner, since this container will delete it.
_vyjsonNode_* CVyjsonWrite::AddNode(_vyjsonNode_* node) { return AddNode(std::unique_ptr<_vyjsonNode_>(node)); }

_vyjsonNode_* CVyjsonWrite::AddNode(std::unique_ptr<_vyjsonNode_> node) {
  if (!node) return nullptr;
  m_children.push_back(std::move(node));
  // The pointer stays good when more children are added: a growing vector moves the owning
  // pointers, not the nodes.
  return m_children.back().get();
}

void CVyjsonWrite::WriteValue(std::u16string& out) const {
  out += m_nType == TypeArray ? u'[' : u'{';
  bool first = true;
  for (const auto& child : m_children) {
    if (child->IsEmptyRaw()) continue;  // nothing to splice; a lone comma would break the text
    if (!first) out += u',';
    // Cleared only after the skip above, so an empty raw text in first place leaves no leading
    // comma. In an object, a member x of 1 followed by the unnamed raw text "a":1,"b":2 gives
    // {"x":1,"a":1,"b":2}.
    first = false;
    // Names belong to object members only; array elements are written bare.
    if (m_nType == TypeObject && !child->GetName().IsEmpty()) {
      AppendQuoted(child->GetName(), out);
      out += u':';
    }
    child->WriteValue(out);
  }
  out += m_nType == TypeArray ? u']' : u'}';
}

CString CVyjsonWrite::JsonText() const {
  std::u16string out;
  WriteValue(out);
  return CString(std::move(out));
}

}  // namespace vyjson
