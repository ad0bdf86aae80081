// System notices and notice settings, and the program versions the clients compare themselves
// with: the newest version of each program file and whether a factory is offered a beta.
#include "Crypto.h"
#include "Database.h"
#include "ObjectStorage.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef LOOMSERVE_PROGRAM_VERSION
#define LOOMSERVE_PROGRAM_VERSION "1.0.0.0"
#endif

namespace loomserve {

namespace {

constexpr const char* kUpdaterKey = "resources/MES_Client_Version/prod/lastest/Loomrenew.exe";

RecordStore Store(Context& c, const char* name) {
  const Family* family = c.service.Routes().FindFamily(name);
  if (!family) throw std::logic_error(std::string("the route table has no family ") + name);
  return RecordStore(c.db, *family, c.factory);
}

long long NeedCount(Context& c, const char* name) {
  const std::string* text = c.Param(name);
  if (!text) throw RequestError(std::string("缺少 ") + name);
  auto value = ParseInteger(Trim(*text));
  if (!value || *value < 0 || *value > 1000000) throw RequestError(std::string(name) + " 无效: " + *text);
  return *value;
}

// Page nPage (from 1) of nSize notices; a size of 0 gives none.
Reply NoticeList(Context& c) {
  const long long page = NeedCount(c, "nPage");
  const long long size = NeedCount(c, "nSize");
  if (page < 1) throw RequestError("nPage 无效");
  if (size == 0) return MakeSuccessRaw("[]");
  RecordStore store = Store(c, "sys_notice");
  RecordQuery query;
  query.limit = size;
  query.offset = (page - 1) * size;
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(query, out); });
}

// The settings of the factory, each with the name of the user it belongs to.
Reply NoticeSettings(Context& c) {
  RecordStore settings = Store(c, "notice_setting");
  RecordStore users = Store(c, "user");
  rapidjson::Document out(rapidjson::kArrayType);
  auto& a = out.GetAllocator();
  for (const auto& record : settings.Select(RecordQuery{})) {
    rapidjson::Document doc;
    doc.Parse(record.json.c_str(), record.json.size());
    if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("stored document damaged");
    std::string name;
    if (auto uid = doc.FindMember("UID"); uid != doc.MemberEnd() && uid->value.IsInt64()) {
      if (auto user = users.Get(uid->value.GetInt64())) {
        rapidjson::Document userDoc;
        userDoc.Parse(user->json.c_str(), user->json.size());
        if (auto n = userDoc.FindMember("cUserName");
            userDoc.IsObject() && n != userDoc.MemberEnd() && n->value.IsString())
          name = n->value.GetString();
      }
    }
    rapidjson::Value item(doc, a);
    item.RemoveMember("cUserName");
    item.AddMember("cUserName", rapidjson::Value(name.c_str(), a), a);
    out.PushBack(item, a);
  }
  return MakeSuccess(&out);
}

// Each setting replaces the factory's stored one of its type: one recipient per kind. A recipient
// must be a staff member of the factory (0: none); one that is not refuses the whole list.
Reply NoticeSave(Context& c) {
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("须为数组");
  RecordStore store = Store(c, "notice_setting");
  RecordStore users = Store(c, "user");
  for (const auto& setting : body.GetArray()) {
    if (!setting.IsObject()) throw RequestError("设置须为对象");
    auto uid = setting.FindMember("UID");
    if (setting.FindMember("nType") == setting.MemberEnd() || !setting["nType"].IsInt64() ||
        uid == setting.MemberEnd() || !uid->value.IsInt64())
      throw RequestError("缺少 nType 或 UID");
    if (uid->value.GetInt64() != 0 && !users.Get(uid->value.GetInt64()))
      throw RequestError("通知人不是本厂员工: " + std::to_string(uid->value.GetInt64()), kCodeRefused);
  }
  for (const auto& setting : body.GetArray()) {
    RecordQuery query;
    AddCondition(query, MakeCondition(store.GetFamily(), "nType", std::to_string(setting["nType"].GetInt64()), false));
    const auto ids = store.SelectIds(query);
    StoreRecord(store, setting, c.factory, ids.empty() ? 0 : ids.front());
    for (std::size_t i = 1; i < ids.size(); ++i) store.Delete(ids[i]);  // older rows of a recipient each
  }
  return MakeSuccess();
}

std::string MetaKey(const std::string& file) { return "version:" + file; }

std::string StoredDigest(Context& c, const char* key) {
  auto path = c.service.Storage().PathOf(key);
  if (!path) return "";
  std::ifstream in(*path, std::ios::binary);
  if (!in) return "";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return Sha256Hex(bytes.str());
}

constexpr const char* kManifestMeta = "renew:manifest";
constexpr const char* kVersionFolder = "resources/MES_Client_Version/prod/";

std::string StorageUrl(Context& c, const std::string& key) {
  return "https://127.0.0.1:" + std::to_string(c.service.ListeningPort()) + "/oss/" + key;
}

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// {"data": "<manifest>"}: the version manifest as a JSON text, as the real service sends it. A
// test's published manifest, else the program at loomserve's own version and the updater at
// "1.0.0.3" with the digest of the stored updater; each entry with its file, version and sha256.
Reply VersionNewest(Context& c) {
  if (auto published = ReadMeta(c.db, kManifestMeta)) {
    rapidjson::Document reply(rapidjson::kStringType);
    reply.SetString(published->c_str(), static_cast<rapidjson::SizeType>(published->size()), reply.GetAllocator());
    return MakeSuccess(&reply);
  }
  struct Entry {
    std::string file, ver, sha256, url;
  };
  std::vector<Entry> entries = {{"Loomdesk.exe", LOOMSERVE_PROGRAM_VERSION, "", ""},
                                {"Loomrenew.exe", "1.0.0.3", StoredDigest(c, kUpdaterKey), StorageUrl(c, kUpdaterKey)}};
  for (Entry& entry : entries) {
    if (auto stored = ReadMeta(c.db, MetaKey(entry.file))) {
      rapidjson::Document doc;
      doc.Parse(stored->c_str(), stored->size());
      if (doc.IsObject()) {
        if (auto v = doc.FindMember("ver"); v != doc.MemberEnd() && v->value.IsString())
          entry.ver = v->value.GetString();
        if (auto s = doc.FindMember("sha256"); s != doc.MemberEnd() && s->value.IsString())
          entry.sha256 = s->value.GetString();
      }
    }
  }
  rapidjson::Document manifest(rapidjson::kObjectType);
  auto& a = manifest.GetAllocator();
  manifest.AddMember("version", rapidjson::Value(LOOMSERVE_PROGRAM_VERSION, a), a);
  rapidjson::Value list(rapidjson::kArrayType);
  for (const Entry& entry : entries) {
    rapidjson::Value item(rapidjson::kObjectType);
    item.AddMember("file", rapidjson::Value(entry.file.c_str(), a), a);
    item.AddMember("path", "", a);
    item.AddMember("type", 0, a);
    item.AddMember("ver", rapidjson::Value(entry.ver.c_str(), a), a);
    item.AddMember("sha256", rapidjson::Value(entry.sha256.c_str(), a), a);
    item.AddMember("url", rapidjson::Value(entry.url.c_str(), a), a);
    list.PushBack(item, a);
  }
  manifest.AddMember("data", list, a);
  const std::string text = JsonText(manifest);
  rapidjson::Document reply(rapidjson::kStringType);
  reply.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), reply.GetAllocator());
  return MakeSuccess(&reply);
}

// Test route: publishes a manifest {"version", "data": [{"file", "path", "type", "ver", "content"
// (Base64)}]}: each content is stored under the version's folder, and its entry gets the file's
// size, md5, sha256 and download url unless the entry gives its own (an empty text: none).
Reply TestPublishManifest(Context& c) {
  const auto& body = c.Json();
  if (!body.IsObject() || !body.HasMember("version") || !body["version"].IsString() || !body.HasMember("data") ||
      !body["data"].IsArray())
    throw RequestError("缺少 version 或 data");
  rapidjson::Document manifest;
  manifest.CopyFrom(body, manifest.GetAllocator());
  auto& a = manifest.GetAllocator();
  const std::string version = manifest["version"].GetString();
  for (auto& entry : manifest["data"].GetArray()) {
    if (!entry.IsObject()) throw RequestError("条目须为对象");
    const auto text = [&](const char* name) {
      auto it = entry.FindMember(name);
      return it != entry.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
    };
    std::string path = text("path");
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string key = kVersionFolder + version + "/" + (path.empty() ? "" : path + "/") + text("file");
    std::string content;
    if (entry.HasMember("content")) {
      auto decoded = Base64Decode(text("content"));
      if (!decoded) throw RequestError("content 不是 Base64");
      content = *decoded;
      entry.RemoveMember("content");
      if (auto target = c.service.Storage().PathOf(key)) {
        std::error_code error;
        std::filesystem::create_directories(target->parent_path(), error);
        std::ofstream(*target, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
      }
    }
    const auto fill = [&](const char* name, const std::string& value) {
      if (!entry.HasMember(name)) entry.AddMember(rapidjson::Value(name, a), rapidjson::Value(value.c_str(), a), a);
    };
    fill("md5", Md5Hex(content));
    fill("sha256", Sha256Hex(content));
    fill("url", StorageUrl(c, key));
    if (!entry.HasMember("size")) entry.AddMember("size", static_cast<int64_t>(content.size()), a);
  }
  WriteMeta(c.db, kManifestMeta, JsonText(manifest));
  return MakeSuccess();
}

// Test route: how often the object of `key` was downloaded.
Reply TestDownloadCount(Context& c) {
  const std::string* key = c.Param("key");
  if (!key || key->empty()) throw RequestError("缺少 key");
  rapidjson::Document data(rapidjson::kObjectType);
  data.AddMember("count", static_cast<int64_t>(c.service.Storage().Downloads(*key)), data.GetAllocator());
  return MakeSuccess(&data);
}

std::string BetaKey(const std::string& factory) { return "beta:" + factory; }

// {"invalid": 0 or 1}: 0 offers the factory a beta version; none is offered until a test says so.
Reply BetaGet(Context& c) {
  long long invalid = 1;
  if (auto stored = ReadMeta(c.db, BetaKey(c.factory))) invalid = *stored == "0" ? 0 : 1;
  rapidjson::Document data(rapidjson::kObjectType);
  data.AddMember("invalid", static_cast<int64_t>(invalid), data.GetAllocator());
  return MakeSuccess(&data);
}

// Test route: the newest version of a file, and its digest when one is given.
Reply TestSetVersion(Context& c) {
  const std::string* file = c.Param("file");
  const std::string* ver = c.Param("ver");
  if (!file || file->empty() || !ver) throw RequestError("缺少 file 或 ver");
  const std::string* sha = c.Param("sha256");
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("ver");
  writer.String(ver->c_str());
  if (sha && !sha->empty()) {
    writer.Key("sha256");
    writer.String(sha->c_str());
  }
  writer.EndObject();
  WriteMeta(c.db, MetaKey(*file), buffer.GetString());
  return MakeSuccess();
}

// Test route: whether a factory (code) is offered a beta version (invalid 0) or not.
Reply TestSetBeta(Context& c) {
  const std::string* code = c.Param("code");
  const std::string* invalid = c.Param("invalid");
  if (!code || code->empty() || !invalid) throw RequestError("缺少 code 或 invalid");
  WriteMeta(c.db, BetaKey(AsciiUpper(*code)), Trim(*invalid) == "0" ? "0" : "1");
  return MakeSuccess();
}

// The program's default welcome picture (a small animated GIF of loomserve's own, 16 x 10, two
// frames) and the demo factory's own picture.
constexpr char kWelcomeGif[] =
    "\x47\x49\x46\x38\x39\x61\x10\x00\x0A\x00\xF1\x00\x00\x2E\x6B\x8F\xF2\xE6\xD8\xC8\x3C\x32\xFF\xFF"
    "\xFF\x21\xFF\x0B\x4E\x45\x54\x53\x43\x41\x50\x45\x32\x2E\x30\x03\x01\x00\x00\x00\x21\xF9\x04\x04"
    "\x32\x00\x00\x00\x2C\x00\x00\x00\x00\x10\x00\x0A\x00\x00\x02\x5B\x04\x08\x30\x61\x42\x80\x00\x13"
    "\x26\x04\x08\x30\x61\x42\x80\x00\x13\x26\x04\x08\x30\x61\x42\x80\x00\x13\x26\x04\x08\x30\x61\x42"
    "\x80\x00\x13\x26\x94\x28\x51\xA2\x44\x89\x12\x25\x4A\x94\x28\x51\xA2\x44\x89\x12\x25\x4A\x4C\x98"
    "\x10\x20\xC0\x84\x09\x01\x02\x4C\x98\x10\x20\xC0\x84\x09\x01\x02\x4C\x98\x10\x20\xC0\x84\x09\x01"
    "\x02\x4C\x98\x10\x20\xC0\x84\x09\x01\x02\x05\x00\x21\xF9\x04\x04\x32\x00\x00\x00\x2C\x00\x00\x00"
    "\x00\x10\x00\x0A\x00\x00\x02\x5B\x4C\x98\x10\x20\xC0\x84\x09\x01\x02\x4C\x98\x10\x20\xC0\x84\x09"
    "\x01\x02\x4C\x98\x10\x20\xC0\x84\x09\x01\x02\x4C\x98\x10\x20\xC0\x84\x09\x01\x02\x94\x28\x51\xA2"
    "\x44\x89\x12\x25\x4A\x94\x28\x51\xA2\x44\x89\x12\x25\x4A\x04\x08\x30\x61\x42\x80\x00\x13\x26\x04"
    "\x08\x30\x61\x42\x80\x00\x13\x26\x04\x08\x30\x61\x42\x80\x00\x13\x26\x04\x08\x30\x61\x42\x80\x00"
    "\x13\x26\x05\x00\x3B";
constexpr const char* kPictureKeys[] = {"resources/MES_Welcome/Welcome.gif",
                                        "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/Welcome/welcome_demo.gif"};

}  // namespace

void EnsureWelcomePictures(ObjectStorage& storage) {
  for (const char* key : kPictureKeys) {
    auto path = storage.PathOf(key);
    if (!path || std::filesystem::exists(*path)) continue;
    std::error_code error;
    std::filesystem::create_directories(path->parent_path(), error);
    std::ofstream(*path, std::ios::binary).write(kWelcomeGif, sizeof kWelcomeGif - 1);
  }
}

void PublishUpdater(ObjectStorage& storage, const std::filesystem::path& file) {
  auto path = storage.PathOf(kUpdaterKey);
  std::error_code error;
  std::filesystem::create_directories(path->parent_path(), error);
  std::filesystem::copy_file(file, *path, std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw std::runtime_error("cannot publish the updater " + file.string() + ": " + error.message());
}

void RegisterNoticeVersionHandlers(CustomHandlers& handlers) {
  handlers["noticeList"] = {NoticeList, false};
  handlers["noticeSettings"] = {NoticeSettings, false};
  handlers["noticeSave"] = {NoticeSave, true};
  handlers["versionNewest"] = {VersionNewest, false};
  handlers["betaGet"] = {BetaGet, false};
  handlers["testSetVersion"] = {TestSetVersion, true};
  handlers["testSetBeta"] = {TestSetBeta, true};
  handlers["testPublishManifest"] = {TestPublishManifest, true};
  handlers["testDownloadCount"] = {TestDownloadCount, false};
}

}  // namespace loomserve
