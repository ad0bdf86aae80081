// Routes for the tests of the request layer (only with --test-routes): a reply that stalls,
// an HTTP 400, a reply that is not JSON, an envelope without "code", an echo of the request, and
// a second factory, a clock that tests move on so that sessions expire without waiting, and
// ids of a family from a given base on.
#include "ObjectStorage.h"
#include "RecordStore.h"
#include "Seed.h"
#include "Service.h"
#include "Text.h"

#include <chrono>
#include <thread>

namespace loomserve {

namespace {

Reply Stall(Context& c) {
  long long ms = 15000;
  if (const std::string* text = c.Param("ms")) {
    auto value = ParseInteger(Trim(*text));
    if (!value || *value < 0 || *value > 60000) throw RequestError("ms 须在 0 到 60000 之间");
    ms = *value;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return MakeSuccess();
}

Reply Status400(Context&) { return MakeFailure(kCodeBadRequest, "测试: HTTP 400", 400); }

Reply Malformed(Context&) {
  Reply reply;
  reply.body = "{\"code\": \"000000\", \"mesg\": \"trunc";
  reply.success = false;
  return reply;
}

Reply NoCode(Context&) {
  Reply reply;
  reply.body = "{\"mesg\":\"测试: 没有 code 的回复\",\"data\":[]}";
  reply.success = false;
  return reply;
}

Reply Echo(Context& c) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("method", rapidjson::Value(c.request.method.c_str(), a), a);
  doc.AddMember("path", rapidjson::Value(c.request.path.c_str(), a), a);
  rapidjson::Value query(rapidjson::kObjectType);
  for (const auto& [key, value] : c.request.query)
    query.AddMember(rapidjson::Value(key.c_str(), a), rapidjson::Value(value.c_str(), a), a);
  doc.AddMember("query", query, a);
  std::string body = IsValidUtf8(c.request.body) ? c.request.body : Base64Encode(c.request.body);
  doc.AddMember("body", rapidjson::Value(body.c_str(), static_cast<rapidjson::SizeType>(body.size()), a), a);
  doc.AddMember("contentType", rapidjson::Value(c.request.contentType.c_str(), a), a);
  return MakeSuccess(&doc);
}

// A further factory with its administrator, so tests can check that factories stay apart.
Reply CreateTestFactory(Context& c) {
  const std::string* code = c.Param("code");
  const std::string* password = c.Param("password");
  if (!code || !password || Trim(*code).empty() || password->empty()) throw RequestError("缺少 code 或 password");
  rapidjson::Document factoryDoc, adminDoc;
  factoryDoc.Parse("{\"cName\":\"测试工厂\"}");
  adminDoc.Parse(
      "{\"cUserID\":\"admin\",\"cUserName\":\"管理员\",\"cUserDuty\":\"超级管理员\",\"isManager\":1,"
      "\"iCanLogin\":1}");
  CreateFactory(c.service, c.db, AsciiUpper(Trim(*code)), factoryDoc, adminDoc, *password);
  return MakeSuccess();
}

// Moves the session clock on by "seconds" (1 to one year).
Reply AdvanceClock(Context& c) {
  const std::string* text = c.Param("seconds");
  auto value = text ? ParseInteger(Trim(*text)) : std::nullopt;
  if (!value || *value < 1 || *value > 365LL * 24 * 3600) throw RequestError("seconds 须在 1 到 31536000 之间");
  c.service.GetSessions().AdvanceClock(std::chrono::seconds(*value));
  return MakeSuccess();
}

// Lets the factory "code" keep files in the public template folder ("allowed" 1) or not (0).
Reply AllowPublicTemplatesOf(Context& c) {
  const std::string* code = c.Param("code");
  const std::string* allowed = c.Param("allowed");
  if (!code || Trim(*code).empty()) throw RequestError("缺少 code");
  AllowPublicTemplates(c.db, Trim(*code), !allowed || *allowed != "0");
  return MakeSuccess();
}

// The size limit of the policies signed from now on ("bytes"; 0 gives back the start's).
Reply SetUploadLimit(Context& c) {
  const std::string* text = c.Param("bytes");
  auto bytes = text ? ParseInteger(Trim(*text)) : std::nullopt;
  if (!bytes || *bytes < 0) throw RequestError("bytes 须为非负整数");
  c.service.Storage().SetPolicyMaxBytes(static_cast<size_t>(*bytes));
  return MakeSuccess();
}

// The records of the family "family" stored from now on take their ids from "next" on (never lower
// than the ids given already).
Reply RaiseNextId(Context& c) {
  const std::string* name = c.Param("family");
  const Family* family = name ? c.service.Routes().FindFamily(Trim(*name)) : nullptr;
  if (!family || family->idField.empty()) throw RequestError("family 须为有 id 的记录族");
  const std::string* text = c.Param("next");
  auto next = text ? ParseInteger(Trim(*text)) : std::nullopt;
  if (!next || *next < 1) throw RequestError("next 须为正整数");
  RecordStore(c.db, *family, c.factory).RaiseNextId(*next);
  return MakeSuccess();
}

}  // namespace

void RegisterTestHandlers(CustomHandlers& handlers) {
  handlers["testRaiseNextId"] = {RaiseNextId, true};
  handlers["testStall"] = {Stall, false};
  handlers["testStatus400"] = {Status400, false};
  handlers["testMalformed"] = {Malformed, false};
  handlers["testNoCode"] = {NoCode, false};
  handlers["testEcho"] = {Echo, false};
  handlers["testCreateFactory"] = {CreateTestFactory, true};
  handlers["testAdvanceClock"] = {AdvanceClock, false};
  handlers["testAllowPublicTemplates"] = {AllowPublicTemplatesOf, true};
  handlers["testUploadLimit"] = {SetUploadLimit, false};
}

}  // namespace loomserve
