#include "Envelope.h"

#include "Text.h"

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

}  // namespace loomserve
