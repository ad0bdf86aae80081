/*
 * Reads values out of the JSON text in `data`. ParseData has to succeed first: it accepts only the
 * success code, keeps the parsed document and sets parsed_, and until then the getters answer with
 * an empty string, 0 or false. A missing key or a value of the wrong type gives the same answers,
 * so a caller cannot tell a missing number from a real 0.
 */
#include "StandardResult.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "TextConvert.h"

namespace {

constexpr char16_t kSuccessCode[] = u"000000";

// Keys longer than the lookup buffer (259 bytes and the terminator) are never found.
bool UsableKey(const CString& key) { return !key.IsEmpty() && CStringToUtf8(key).size() < MAX_PATH; }

// The pointer returned belongs to the parsed document and is valid only as long as that document
// is.
const rapidjson::Value* Member(const rapidjson::Value& object, const CString& key) {
  if (!object.IsObject() || !UsableKey(key)) return nullptr;
  const std::string name = CStringToUtf8(key);
  // StringRef does not copy, so `name` has to outlive the lookup.
  auto it = object.FindMember(rapidjson::StringRef(name.c_str(), name.size()));
  return it == object.MemberEnd() ? nullptr : &it->value;
}

CString StringOf(const rapidjson::Value* value) {
  return value && value->IsString() ? Utf8ToCString(std::string(value->GetString(), value->GetStringLength()))
                                    : CString();
}

}  // namespace

struct CStandardResult::Document {
  rapidjson::Document root;
};

CStandardResult::CStandardResult(const CString& text) : code(kSuccessCode), data(text) {}

CStandardResult::~CStandardResult() = default;

void CStandardResult::Reset() {
  code.Empty();
  mesg.Empty();
  time.Empty();
  data.Empty();
}

int CStandardResult::ParseData() {
  // A document parsed once is kept, and later calls return at once.
  if (parsed_) return 1;
  if (code != CString(kSuccessCode)) return 0;
  // A byte-order mark is no part of JSON: such a text does not parse.
  if (data.GetLength() > 0 && data[0] == u'\uFEFF') return 0;
  // Parsed into a local first, so a text with errors leaves document_ and parsed_ as they were.
  auto document = std::make_unique<Document>();
  const std::string utf8 = CStringToUtf8(data);
  document->root.Parse(utf8.c_str(), utf8.size());
  if (document->root.HasParseError()) return 0;
  document_ = std::move(document);
  parsed_ = 1;
  return 1;
}

CString CStandardResult::GetDataString(const CString& key) const {
  return parsed_ ? StringOf(Member(document_->root, key)) : CString();
}

long long CStandardResult::GetDataInt64(const CString& key) const {
  const rapidjson::Value* value = parsed_ ? Member(document_->root, key) : nullptr;
  // Only whole numbers count: 5 is returned, while 5.0 and "5" give 0.
  return value && value->IsInt64() ? value->GetInt64() : 0;
}

CString CStandardResult::GetDataJson(const CString& key) const {
  const rapidjson::Value* value = parsed_ ? Member(document_->root, key) : nullptr;
  // Takes objects and arrays only and writes them out again without whitespace, so the text can
  // differ from what was received. Plain strings go through GetDataString.
  if (!value || !(value->IsObject() || value->IsArray())) return CString();
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value->Accept(writer);
  return Utf8ToCString(std::string(buffer.GetString(), buffer.GetSize()));
}

namespace {

const rapidjson::Value* ItemMember(const rapidjson::Value& root, const CString& key, int index) {
  // The negative test comes before the cast, which would turn -1 into a huge unsigned index.
  if (!root.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= root.Size()) return nullptr;
  return Member(root[static_cast<rapidjson::SizeType>(index)], key);
}

}  // namespace

CString CStandardResult::GetItemString(const CString& key, int index) const {
  return parsed_ ? StringOf(ItemMember(document_->root, key, index)) : CString();
}

int CStandardResult::GetItemInt(const CString& key, int index) const {
  const rapidjson::Value* value = parsed_ ? ItemMember(document_->root, key, index) : nullptr;
  // A number beyond 32 bits, such as 3000000000, gives 0 here; GetItemInt64 returns it.
  return value && value->IsInt() ? value->GetInt() : 0;
}

long long CStandardResult::GetItemInt64(const CString& key, int index) const {
  const rapidjson::Value* value = parsed_ ? ItemMember(document_->root, key, index) : nullptr;
  return value && value->IsInt64() ? value->GetInt64() : 0;
}

// Parses on its own if that has not been done. Elements that are empty or not strings are dropped,
// so ["a", 5, ""] yields just "a" and positions need not match the array. An array with nothing
// usable returns false.
bool CStandardResult::GetDataTextVector(std::vector<CString>& texts) {
  texts.clear();
  if (!ParseData() || !document_->root.IsArray()) return false;
  for (const auto& element : document_->root.GetArray()) {
    const CString text = StringOf(&element);
    if (!text.IsEmpty()) texts.push_back(text);
  }
  return !texts.empty();
}

// An object gives 0 however many members it has, so the count suits loops over the GetItem
// methods.
int CStandardResult::GetItemCount() const {
  return parsed_ && document_->root.IsArray() ? static_cast<int>(document_->root.Size()) : 0;
}

bool CStandardResult::IsDataArray() const { return parsed_ && document_->root.IsArray(); }

bool CStandardResult::IsDataObject() const { return parsed_ && document_->root.IsObject(); }
