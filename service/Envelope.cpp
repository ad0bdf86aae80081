#include "Envelope.h"

#include "Text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace loomserve {

std::string ToJsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

Reply MakeEnvelope(const char* code, const std::string& mesg, const rapidjson::Value* data,
                   const rapidjson::Value* data2) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("code");
  writer.String(code);
  writer.Key("mesg");
  writer.String(mesg.c_str(), static_cast<rapidjson::SizeType>(mesg.size()));
  writer.Key("time");
  std::string now = NowText();
  writer.String(now.c_str(), static_cast<rapidjson::SizeType>(now.size()));
  if (data && !data->IsNull()) {
    writer.Key("data");
    data->Accept(writer);
  }
  if (data2 && !data2->IsNull()) {
    writer.Key("data2");
    data2->Accept(writer);
  }
  writer.EndObject();
  Reply reply;
  reply.body.assign(buffer.GetString(), buffer.GetSize());
  reply.success = std::string_view(code) == kCodeOk;
  return reply;
}

Reply MakeSuccess(const rapidjson::Value* data, const rapidjson::Value* data2) {
  return MakeEnvelope(kCodeOk, "成功", data, data2);
}

Reply MakeSuccessRaw(std::string_view dataJson, std::string_view data2Json) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  std::string now = NowText();
  writer.StartObject();
  writer.Key("code");
  writer.String(kCodeOk);
  writer.Key("mesg");
  writer.String("成功");
  writer.Key("time");
  writer.String(now.c_str(), static_cast<rapidjson::SizeType>(now.size()));
  if (!dataJson.empty()) {
    writer.Key("data");
    writer.RawValue(dataJson.data(), dataJson.size(), rapidjson::kObjectType);
  }
  if (!data2Json.empty()) {
    writer.Key("data2");
    writer.RawValue(data2Json.data(), data2Json.size(), rapidjson::kArrayType);
  }
  writer.EndObject();
  Reply reply;
  reply.body.assign(buffer.GetString(), buffer.GetSize());
  return reply;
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
