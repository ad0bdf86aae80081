// The pattern room (版房): accounts of a room code and a user id with a password kept as a salted
// hash, each with its styles; the order page imports one style by number. A test route seeds an
// account with one style (and the style's picture objects).
#include "Crypto.h"
#include "ObjectStorage.h"
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <fstream>
#include <string>

namespace loomserve {

namespace {

std::string MemberText(const rapidjson::Value& body, const char* name) {
  const auto it = body.FindMember(name);
  return it != body.MemberEnd() && it->value.IsString()
             ? std::string(it->value.GetString(), it->value.GetStringLength())
             : std::string();
}

struct RoomAccount {
  std::string room;
  std::string user;
  std::string password;
};

RoomAccount AccountOf(const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体应为对象");
  RoomAccount account{AsciiUpper(Trim(MemberText(body, "cUCode"))), Trim(UrlDecode(MemberText(body, "cUserID"), false)),
                      MemberText(body, "cPassword")};
  if (account.room.empty() || account.user.empty() || account.password.empty())
    throw RequestError("版房账号、用户名和密码不能为空", kCodeRefused);
  return account;
}

// The id of the body's account once its password is verified; a refusal otherwise.
long long VerifiedAccountId(Context& c, const RoomAccount& account) {
  // Guessing is slowed per room account, as for the logins.
  Sessions& sessions = c.service.GetSessions();
  const std::string key = "bf\n" + c.factory + "\n" + account.room + "\n" + AsciiLower(account.user);
  if (auto locked = sessions.LoginLocked(key))
    throw RequestError("版房密码错误次数过多，请 " + std::to_string(locked->count()) + " 秒后再试", kCodeRefused);
  Stores stores = StoresOf(c);
  const auto rows = stores.Rows("bf_account", {{"cRoomCode", account.room}, {"cUserID", account.user}});
  std::optional<std::string> hash;
  if (!rows.empty()) hash = stores.Of("bf_account").SecretHash(rows.front().id);
  // Verified also without an account, so the answer takes as long either way.
  static const std::string kDummy = HashPassword("loomserve");
  if (!VerifyPassword(account.password, hash.value_or(kDummy)) || rows.empty() || !hash) {
    sessions.LoginFailed(key);
    throw RequestError("版房账号或密码错误", kCodeRefused);
  }
  sessions.LoginSucceeded(key);
  return rows.front().id;
}

// {"cUCode","cUserID","cPassword","cStyleNo"}: the style's data as the room keeps it.
Reply PatternRoomStyle(Context& c) {
  const rapidjson::Value& body = c.Json();
  const RoomAccount account = AccountOf(body);
  const std::string number = Trim(MemberText(body, "cStyleNo"));
  const long long accountId = VerifiedAccountId(c, account);
  const auto styles = StoresOf(c).Rows("bf_style", {{"nAccountID", std::to_string(accountId)}, {"cStyleNo", number}});
  if (styles.empty()) throw RequestError("版房款式不存在: " + number, kCodeRefused);
  const std::string data = styles.front().Text("cData");
  rapidjson::Document doc;
  doc.Parse(data.c_str(), data.size());
  if (doc.HasParseError() || !doc.IsObject()) throw std::runtime_error("stored pattern-room style damaged");
  return MakeSuccess(&doc);
}

// The same body: success when the account and its password hold.
Reply PatternRoomCheckAccount(Context& c) {
  VerifiedAccountId(c, AccountOf(c.Json()));
  return MakeSuccess();
}

// The same body: the account's styles in the order they were stored, one element per edition.
Reply PatternRoomEditionList(Context& c) {
  const long long accountId = VerifiedAccountId(c, AccountOf(c.Json()));
  rapidjson::Document list(rapidjson::kArrayType);
  auto& a = list.GetAllocator();
  for (const auto& row : StoresOf(c).Rows("bf_style", {{"nAccountID", std::to_string(accountId)}})) {
    rapidjson::Value item(rapidjson::kObjectType);
    item.AddMember("cKuanhao", rapidjson::Value(row.Text("cStyleNo").c_str(), a), a);
    item.AddMember("cCusKuanhao", rapidjson::Value(row.Text("cCusKuanhao").c_str(), a), a);
    item.AddMember("cEdition", rapidjson::Value(row.Text("cEdition").c_str(), a), a);
    list.PushBack(item, a);
  }
  return MakeSuccess(&list);
}

// {"cUCode","cUserID","cPassword","cStyleNo","data":{...},"objects":{"key":"Base64 bytes"}}: the
// account (its password replaced when it exists) and its style of that number (replaced).
Reply SeedPatternRoomStyle(Context& c) {
  const rapidjson::Value& body = c.Json();
  const RoomAccount account = AccountOf(body);
  const std::string number = Trim(MemberText(body, "cStyleNo"));
  const auto data = body.FindMember("data");
  if (number.empty() || data == body.MemberEnd() || !data->value.IsObject())
    throw RequestError("缺少 cStyleNo 或 data");
  Stores stores = StoresOf(c);
  RecordStore& accounts = stores.Of("bf_account");
  const auto found = stores.Rows("bf_account", {{"cRoomCode", account.room}, {"cUserID", account.user}});
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("cUCode", rapidjson::Value(c.factory.c_str(), a), a);
  doc.AddMember("cRoomCode", rapidjson::Value(account.room.c_str(), a), a);
  doc.AddMember("cUserID", rapidjson::Value(account.user.c_str(), a), a);
  const std::string hash = HashPassword(account.password);
  long long accountId = found.empty() ? 0 : found.front().id;
  if (accountId > 0)
    accounts.Update(accountId, ToJsonText(doc), &hash);
  else
    accountId = accounts.Insert(ToJsonText(doc), &hash);

  // One row per style number and edition: a second edition of a number is listed beside the first.
  const std::string edition = MemberText(body, "cEdition");
  RecordStore& styles = stores.Of("bf_style");
  for (const auto& old : stores.Rows("bf_style", {{"nAccountID", std::to_string(accountId)}, {"cStyleNo", number}}))
    if (old.Text("cEdition") == edition) styles.Delete(old.id);
  rapidjson::Document style(rapidjson::kObjectType);
  auto& sa = style.GetAllocator();
  style.AddMember("cUCode", rapidjson::Value(c.factory.c_str(), sa), sa);
  style.AddMember("nAccountID", static_cast<int64_t>(accountId), sa);
  style.AddMember("cStyleNo", rapidjson::Value(number.c_str(), sa), sa);
  style.AddMember("cCusKuanhao", rapidjson::Value(MemberText(body, "cCusKuanhao").c_str(), sa), sa);
  style.AddMember("cEdition", rapidjson::Value(edition.c_str(), sa), sa);
  const std::string dataText = ToJsonText(data->value);
  style.AddMember("cData", rapidjson::Value(dataText.c_str(), sa), sa);
  const long long styleId = styles.Insert(ToJsonText(style), nullptr);

  const auto objects = body.FindMember("objects");
  if (objects != body.MemberEnd() && objects->value.IsObject()) {
    for (const auto& object : objects->value.GetObject()) {
      const std::string objectKey(object.name.GetString(), object.name.GetStringLength());
      if (objectKey.rfind("FACTORY/", 0) != 0 || FolderOwnerOfKey(objectKey) != c.factory || !object.value.IsString())
        throw RequestError("对象名不在本工厂目录内: " + objectKey);
      const auto path = c.service.Storage().PathOf(objectKey);
      const auto bytes = Base64Decode(std::string_view(object.value.GetString(), object.value.GetStringLength()));
      if (!path || !bytes) throw RequestError("对象无效: " + objectKey);
      std::filesystem::create_directories(path->parent_path());
      std::ofstream(*path, std::ios::binary | std::ios::trunc)
          .write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
  }
  return MakeSuccessRaw(std::to_string(styleId));
}

}  // namespace

void RegisterPatternRoomHandlers(CustomHandlers& handlers) {
  handlers["patternRoomStyle"] = {PatternRoomStyle, false};
  handlers["patternRoomCheckAccount"] = {PatternRoomCheckAccount, false};
  handlers["patternRoomEditionList"] = {PatternRoomEditionList, false};
  handlers["testSeedPatternRoomStyle"] = {SeedPatternRoomStyle, true};
}

}  // namespace loomserve
