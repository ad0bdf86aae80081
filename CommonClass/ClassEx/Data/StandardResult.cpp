/*
 * Holds a service reply whose `data` field is itself JSON text, and gives typed access to what is
 * in it. ParseData turns that text into a document kept in m_pParsed, provided the reply's code
 * means success. The const getters only read this document and answer null, zero or empty until it
 * exists, so ParseData has to come first; the GetDataText methods call it themselves.
 */
#include "StandardResult.h"

#include <rapidjson/document.h>

#include <limits>
#include <string>

#include "JsonHelpers.h"

IMPLEMENT_SERIAL(CStandardResult, CDataMid, 1)

namespace {
const char16_t kSuccessCode[] = u"000000";
}

// `data` in UTF-8, parsed in place: the document's strings point into `text`.
struct CStandardResult::Parsed {
  // In-situ parsing decodes strings inside this buffer, so it must live as long as the document
  // and stay where it is. Holding both in one heap object lets m_pParsed be moved without moving
  // the buffer.
  std::string text;
  rapidjson::Document document;
};

CStandardResult::CStandardResult() {
  Reset();
  RegisterFields();
}

CStandardResult::~CStandardResult() = default;

void CStandardResult::Reset() {
  CDataMid::Reset();
  LOOM_RESET_FIELDS(LOOM_STANDARD_RESULT_FIELDS);
  // Pointers obtained from GetData end here, as the document goes with its text.
  m_pParsed.reset();
}

void CStandardResult::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_STANDARD_RESULT_FIELDS); }

BOOL CStandardResult::IsSuccess() const { return code == kSuccessCode ? TRUE : FALSE; }

int CStandardResult::ParseData() {
  // A parsed document is kept even if `data` changes afterwards, so Reset comes before the record
  // takes a new reply.
  if (m_pParsed) return 1;
  if (!IsSuccess()) return 0;
  auto parsed = std::make_unique<Parsed>();
  parsed->text = data.ToUtf8();
  parsed->document.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(parsed->text.data());
  // Empty or malformed text ends here with m_pParsed still null, so a later call parses again.
  if (parsed->document.HasParseError()) return 0;
  m_pParsed = std::move(parsed);
  return 1;
}

const rapidjson::Value* CStandardResult::GetData() const { return m_pParsed ? &m_pParsed->document : nullptr; }

BOOL CStandardResult::IsDataObject() const { return (m_pParsed && m_pParsed->document.IsObject()) ? TRUE : FALSE; }
BOOL CStandardResult::IsDataArray() const { return (m_pParsed && m_pParsed->document.IsArray()) ? TRUE : FALSE; }

// Returns the number of elements; 0 stands for an empty array as well as for data that is no
// array.
int CStandardResult::GetDataArray() const { return IsDataArray() ? static_cast<int>(m_pParsed->document.Size()) : 0; }

const rapidjson::Value* CStandardResult::DataMember(const CString& key) const {
  if (!IsDataObject() || key.IsEmpty()) return nullptr;
  return JsonFindValue(m_pParsed->document, key.ToUtf8());
}

const rapidjson::Value* CStandardResult::ItemMember(int index, const CString& key) const {
  if (!IsDataArray() || key.IsEmpty() || index < 0) return nullptr;
  const rapidjson::Value& array = m_pParsed->document;
  // RapidJSON only asserts the bound in its index operator, so it is checked here.
  if (static_cast<rapidjson::SizeType>(index) >= array.Size()) return nullptr;
  return JsonFindValue(array[static_cast<rapidjson::SizeType>(index)], key.ToUtf8());
}

int CStandardResult::GetDataInt(const CString& name) const {
  const rapidjson::Value* v = DataMember(name);
  // No conversion takes place: "12", 3.0 and 3000000000 all give 0.
  return (v && v->IsInt()) ? v->GetInt() : 0;
}

double CStandardResult::GetDataDouble(const CString& key) const {
  const rapidjson::Value* v = DataMember(key);
  return (v && v->IsNumber()) ? v->GetDouble() : 0.0;
}

int CStandardResult::GetItemInt(int index, const CString& key) const {
  const rapidjson::Value* v = ItemMember(index, key);
  return (v && v->IsInt()) ? v->GetInt() : 0;
}

INT64 CStandardResult::GetItemInt64(int index, const CString& key) const {
  const rapidjson::Value* v = ItemMember(index, key);
  return (v && v->IsInt64()) ? v->GetInt64() : 0;
}

double CStandardResult::GetItemDouble(int index, const CString& key) const {
  const rapidjson::Value* v = ItemMember(index, key);
  return (v && v->IsNumber()) ? v->GetDouble() : 0.0;
}

CString CStandardResult::GetItemString(int index, const CString& key) const {
  const rapidjson::Value* v = ItemMember(index, key);
  // A number gives an empty text here, unlike in the GetDataText methods, which convert values
  // through JsonValueToText.
  if (!v || !v->IsString()) return CString();
  return CString::FromUtf8(std::string_view(v->GetString(), v->GetStringLength()));
}

CString& CStandardResult::GetItemString(CString& out, int index, const CString& key) const {
  // A missing member empties `out`, so no text from a previous item remains.
  out = GetItemString(index, key);
  return out;
}

void CStandardResult::GetDataTextMap(std::map<CString, CString>& map) {
  map.clear();
  if (!ParseData() || !IsDataObject()) return;
  for (auto m = m_pParsed->document.MemberBegin(); m != m_pParsed->document.MemberEnd(); ++m) {
    // A repeated name keeps its first value.
    map.emplace(CString::FromUtf8(std::string_view(m->name.GetString(), m->name.GetStringLength())),
                JsonValueToText(m->value));
  }
}

BOOL CStandardResult::GetDataTextVector(std::vector<CString>& texts) {
  texts.clear();
  if (!ParseData() || !IsDataArray()) return FALSE;
  // Empty texts are kept, so positions match those in the array; GetDataTextList leaves them out.
  for (const auto& element : m_pParsed->document.GetArray()) texts.push_back(JsonValueToText(element));
  return texts.empty() ? FALSE : TRUE;
}

BOOL CStandardResult::GetDataTextList(CStringList& texts) {
  texts.RemoveAll();
  if (!ParseData() || !IsDataArray()) return FALSE;
  for (const auto& element : m_pParsed->document.GetArray()) {
    CString text = JsonValueToText(element);
    if (!text.IsEmpty()) texts.AddTail(text);
  }
  // FALSE also when the array had elements but each of them gave an empty text.
  return texts.IsEmpty() ? FALSE : TRUE;
}
