#include "Envelope.h"

#include "Text.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <optional>
#include <vector>

namespace loomserve {

namespace {
// The envelope up to and without the closing brace; code, mesg and time written as RapidJSON would.
void StartEnvelope(std::string& body, const char* code, std::string_view mesg) {
  StringOut out(body);
  BodyWriter writer(out);
  writer.StartObject();
  writer.Key("code");
  writer.String(code);
  writer.Key("mesg");
  writer.String(mesg.data(), static_cast<rapidjson::SizeType>(mesg.size()));
  writer.Key("time");
  std::string now = NowText();
  writer.String(now.c_str(), static_cast<rapidjson::SizeType>(now.size()));
}

void AppendValue(std::string& body, const char* key, const rapidjson::Value& value) {
  body += ",\"";
  body += key;
  body += "\":";
  StringOut out(body);
  BodyWriter writer(out);
  value.Accept(writer);
}
}  // namespace

std::string ToJsonText(const rapidjson::Value& value) {
  std::string text;
  StringOut out(text);
  BodyWriter writer(out);
  value.Accept(writer);
  return text;
}

Reply MakeEnvelope(const char* code, const std::string& mesg, const rapidjson::Value* data,
                   const rapidjson::Value* data2) {
  Reply reply;
  std::string& body = reply.body;
  StartEnvelope(body, code, mesg);
  if (data && !data->IsNull()) AppendValue(body, "data", *data);
  if (data2 && !data2->IsNull()) AppendValue(body, "data2", *data2);
  body += '}';
  reply.success = std::string_view(code) == kCodeOk;
  return reply;
}

Reply MakeSuccess(const rapidjson::Value* data, const rapidjson::Value* data2) {
  return MakeEnvelope(kCodeOk, "成功", data, data2);
}

Reply MakeSuccessWith(const std::function<void(std::string&)>& appendData, std::string_view data2Json,
                      size_t sizeHint) {
  Reply reply;
  std::string& body = reply.body;
  body.reserve(80 + sizeHint + data2Json.size());
  StartEnvelope(body, kCodeOk, "成功");
  const size_t start = body.size();
  body += ",\"data\":";
  const size_t data = body.size();
  appendData(body);
  if (body.size() == data) body.resize(start);  // no data: left out
  if (!data2Json.empty()) {
    body += ",\"data2\":";
    body += data2Json;
  }
  body += '}';
  return reply;
}

Reply MakeSuccessRaw(std::string_view dataJson, std::string_view data2Json) {
  return MakeSuccessWith([dataJson](std::string& body) { body += dataJson; }, data2Json, dataJson.size());
}

Reply MakeFailure(const char* code, const std::string& mesg, int status) {
  Reply reply = MakeEnvelope(code, mesg);
  reply.status = status;
  reply.success = false;
  return reply;
}

Reply MakeJsonReply(const rapidjson::Value& value, int status) {
  Reply reply;
  reply.status = status;
  reply.body = ToJsonText(value);
  return reply;
}

namespace {

// Writes a document through as it is read, marking where each member of the outer object starts.
class MemberMarks {
 public:
  explicit MemberMarks(std::string& text) : text_(text), out_(text), writer_(out_) {}

  bool Null() { return writer_.Null(); }
  bool Bool(bool b) { return writer_.Bool(b); }
  bool Int(int i) { return writer_.Int(i); }
  bool Uint(unsigned u) { return writer_.Uint(u); }
  bool Int64(int64_t i) { return writer_.Int64(i); }
  bool Uint64(uint64_t u) { return writer_.Uint64(u); }
  bool Double(double d) { return writer_.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return writer_.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return writer_.String(s, n, copy); }
  bool StartObject() {
    if (depth_++ == 0) outerObject_ = true;
    return writer_.StartObject();
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    if (depth_ == 1) {
      if (!idAt_ && n == 2 && s[0] == 'I' && s[1] == 'D') idAt_ = starts_.size();
      starts_.push_back(text_.size());
    }
    return writer_.Key(s, n, copy);
  }
  bool EndObject(rapidjson::SizeType n) {
    --depth_;
    return writer_.EndObject(n);
  }
  bool StartArray() {
    ++depth_;
    return writer_.StartArray();
  }
  bool EndArray(rapidjson::SizeType n) {
    --depth_;
    return writer_.EndArray(n);
  }

  bool OuterObject() const { return outerObject_; }
  const std::vector<size_t>& Starts() const { return starts_; }
  std::optional<size_t> IdAt() const { return idAt_; }

 private:
  std::string& text_;
  StringOut out_;
  BodyWriter writer_;
  int depth_ = 0;
  bool outerObject_ = false;
  std::vector<size_t> starts_;
  std::optional<size_t> idAt_;  // the first "ID" of the outer object
};

}  // namespace

bool AppendWithIdLast(std::string_view json, long long id, std::string& out) {
  std::string text;
  text.reserve(json.size() + 16);
  MemberMarks marks(text);
  // Read as a parsed document reads its text.
  rapidjson::MemoryStream bytes(json.data(), json.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  rapidjson::Reader reader;
  if (!reader.Parse(in, marks) || !marks.OuterObject()) return false;
  // Member i runs from its start (its comma but for the first) to the next one's, the last to the
  // closing brace.
  const std::vector<size_t>& starts = marks.Starts();
  const auto member = [&](size_t i) {
    const size_t from = starts[i] + (i > 0 ? 1 : 0);
    const size_t to = i + 1 < starts.size() ? starts[i + 1] : text.size() - 1;
    return std::string_view(text).substr(from, to - from);
  };
  std::vector<size_t> order;
  order.reserve(starts.size() + 1);
  for (size_t i = 0; i < starts.size(); ++i) order.push_back(i);
  if (const auto at = marks.IdAt()) {
    order[*at] = order.back();
    order.pop_back();
  }
  out += '{';
  for (size_t i : order) {
    out += member(i);
    out += ',';
  }
  out += "\"ID\":";
  out += std::to_string(id);
  out += '}';
  return true;
}

}  // namespace loomserve
