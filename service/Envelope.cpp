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

// Reads a text as BodyWriter would have written it, without writing it again: no blanks, every
// escape and number in the writer's own form. Marks the outer object's members as MemberMarks
// does; any other text is left to MemberMarks (as are objects nested deeper than kMostDepth).
class WrittenForm {
 public:
  explicit WrittenForm(std::string_view text) : text_(text) {}

  bool OuterObject() {
    if (!Object(0)) return false;
    return at_ == text_.size();
  }
  const std::vector<size_t>& Starts() const { return starts_; }
  std::optional<size_t> IdAt() const { return idAt_; }

 private:
  static constexpr int kMostDepth = 64;

  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++at_;
    return true;
  }

  bool Value(int depth) {
    switch (Peek()) {
      case '{':
        return Object(depth);
      case '[':
        return Array(depth);
      case '"':
        return String();
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  bool Object(int depth) {
    if (depth > kMostDepth || !Take('{')) return false;
    if (Take('}')) return true;
    do {
      if (depth == 0) {
        // As MemberMarks: where the writer puts the member's comma, or its name for the first.
        starts_.push_back(starts_.empty() ? at_ : at_ - 1);
        if (!idAt_ && text_.substr(at_, 4) == "\"ID\"") idAt_ = starts_.size() - 1;
      }
      if (!String() || !Take(':') || !Value(depth + 1)) return false;
    } while (Take(','));
    return Take('}');
  }

  bool Array(int depth) {
    if (depth > kMostDepth || !Take('[')) return false;
    if (Take(']')) return true;
    do {
      if (!Value(depth + 1)) return false;
    } while (Take(','));
    return Take(']');
  }

  // The writer escapes the quote, the backslash and the controls only: \b \t \n \f \r by name,
  // the others as \u00XX in upper-case hex.
  bool String() {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      const char e = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
      if (e == '"' || e == '\\' || e == 'b' || e == 't' || e == 'n' || e == 'f' || e == 'r') {
        at_ += 2;
        continue;
      }
      if (e != 'u' || text_.substr(at_ + 2, 2) != "00" || at_ + 6 > text_.size()) return false;
      const char high = text_[at_ + 4], low = text_[at_ + 5];
      const int digit = low >= '0' && low <= '9' ? low - '0' : low >= 'A' && low <= 'F' ? low - 'A' + 10 : -1;
      if ((high != '0' && high != '1') || digit < 0) return false;
      const int code = (high - '0') * 16 + digit;
      if (code == '\b' || code == '\t' || code == '\n' || code == '\f' || code == '\r') return false;
      at_ += 6;
    }
    return false;
  }

  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // A whole number of up to 18 digits as it stands (but -0); any other, as the writer writes what
  // the reader makes of it.
  bool Number() {
    const size_t from = at_;
    constexpr std::string_view kNumberChars = "0123456789+-.eE";
    while (at_ < text_.size() && kNumberChars.find(text_[at_]) != std::string_view::npos) ++at_;
    const std::string_view number = text_.substr(from, at_ - from);
    const size_t digits = number.substr(0, 1) == "-" ? number.size() - 1 : number.size();
    if (digits >= 1 && digits <= 18 && number != "-0" &&
        number.find_first_not_of("0123456789", number.size() - digits) == std::string_view::npos &&
        (digits == 1 || number[number.size() - digits] != '0'))
      return true;
    std::string written;
    StringOut out(written);
    BodyWriter writer(out);
    rapidjson::MemoryStream bytes(number.data(), number.size());
    rapidjson::Reader reader;
    return !number.empty() && reader.Parse(bytes, writer) && written == number;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::vector<size_t> starts_;
  std::optional<size_t> idAt_;
};

}  // namespace

bool AppendWithIdLast(std::string_view json, long long id, std::string& out) {
  // Member i runs from its start (its comma but for the first) to the next one's, the last to the
  // closing brace; the first "ID" is left out.
  const auto append = [&](std::string_view text, const std::vector<size_t>& starts, std::optional<size_t> idAt) {
    const auto member = [&](size_t i) {
      const size_t from = starts[i] + (i > 0 ? 1 : 0);
      const size_t to = i + 1 < starts.size() ? starts[i + 1] : text.size() - 1;
      return text.substr(from, to - from);
    };
    std::vector<size_t> order;
    order.reserve(starts.size() + 1);
    for (size_t i = 0; i < starts.size(); ++i) order.push_back(i);
    if (idAt) {
      order[*idAt] = order.back();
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
  };
  // A text as the writer writes it (as the store keeps its documents) is taken as it stands.
  if (WrittenForm form(json); form.OuterObject()) {
    append(json, form.Starts(), form.IdAt());
    return true;
  }
  std::string text;
  text.reserve(json.size() + 16);
  MemberMarks marks(text);
  // Read as a parsed document reads its text.
  rapidjson::MemoryStream bytes(json.data(), json.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  rapidjson::Reader reader;
  if (!reader.Parse(in, marks) || !marks.OuterObject()) return false;
  append(text, marks.Starts(), marks.IdAt());
  return true;
}

}  // namespace loomserve
