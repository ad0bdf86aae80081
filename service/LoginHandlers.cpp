// Login, keep-alive, logout, permissions, password change and the menu tree.
#include "Crypto.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"

#include <rapidjson/document.h>

namespace loomserve {

namespace {

// Looks users up in the record store and answers the client's session and permission requests.
// Login runs its checks in a fixed order (body, factory, lock, password, right to log in) and
// opens a session only after the last one. Its refusals are ordinary replies with a state number,
// built by LoginState, where the other handlers throw RequestError for bad input. Login works out
// the factory itself from a parameter, while the handlers that look up a user later take it from
// the context. The table at the end binds the handlers to their route names.
constexpr int kStateAccepted = 1;
constexpr int kStateRefused = 2;        // wrong login id or password
constexpr int kStateBadRequest = 400;   // the login body is not what the client sends
constexpr int kStateLoginBarred = 601;  // the account may not log in
constexpr int kStateNoFactory = 605;    // the factory code is unknown

// The accessors fall back to "" or 0 when a member is missing or has another type, so a number
// stored as text reads as 0. Parsing copies the strings, so doc does not point into json and
// survives a move of the User.
struct User {
  long long id = 0;
  std::string json;
  rapidjson::Document doc;

  std::string Text(const char* name) const {
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
  }
  long long Int(const char* name) const {
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsInt64() ? it->value.GetInt64() : 0;
  }
};

// A missing family is a setup error and not the client's, hence logic_error instead of
// RequestError.
const Family& UserFamily(Service& service) {
  const Family* family = service.Routes().FindFamily("user");
  if (!family) throw std::logic_error("the route table has no user family");
  return *family;
}

std::optional<User> FindUser(Connection& db, const Family& family, const std::string& factory,
                             const std::string& loginId) {
  if (loginId.empty()) return std::nullopt;
  RecordStore store(db, family, factory);
  auto found = FindRecord(store, "cUserID", loginId);
  if (!found) return std::nullopt;
  User user;
  user.id = found->id;
  user.json = found->json;
  user.doc.Parse(user.json.c_str(), user.json.size());
  // Text and Int call FindMember, which rapidjson allows on objects only, so a document of another
  // shape counts as no user.
  if (!user.doc.IsObject()) return std::nullopt;
  return user;
}

// Builds the reply of a login that opens no session; data stays an empty object so that the three
// members are there as in an accepted login.
Reply LoginState(int state, const std::string& message) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("state", state, a);
  doc.AddMember("message", rapidjson::Value(message.c_str(), a), a);
  doc.AddMember("data", rapidjson::Value(rapidjson::kObjectType), a);
  Reply reply = MakeJsonReply(doc);
  reply.success = false;  // nothing to commit
  return reply;
}

// A missing member reads as empty, but one that is present and not text throws, JSON null
// included.
std::string BodyText(const rapidjson::Value& body, const char* name) {
  auto it = body.FindMember(name);
  if (it == body.MemberEnd()) return {};
  if (!it->value.IsString()) throw RequestError(std::string(name) + " 必须是文本");
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

Reply Login(Context& c) {
  std::string loginId, password;
  try {
    const auto& body = c.Json();
    if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
    // Names are compared exactly, case included; one unexpected member refuses the body with state
    // 400.
    for (const auto& m : body.GetObject()) {
      std::string_view name = m.name.GetString();
      if (name != "cUserId" && name != "cPassword" && name != "cWechatId")
        throw RequestError("未知的请求成员: " + std::string(name));
    }
    loginId = BodyText(body, "cUserId");
    password = BodyText(body, "cPassword");
    // Called for its type check alone; the value is not used.
    BodyText(body, "cWechatId");
  } catch (const RequestError& e) {
    return LoginState(kStateBadRequest, e.what());
  }

  std::string factory;
  // " ab1 " becomes "AB1", and this form is used for the factory lookup, the lock key, the user
  // lookup and the session.
  if (const std::string* code = c.Param("cUCode")) factory = AsciiUpper(Trim(*code));
  const Family* factories = c.service.Routes().FindFamily("factory");
  if (factory.empty() || !factories || RecordStore(c.db, *factories, factory).Count(RecordQuery{}) == 0)
    return LoginState(kStateNoFactory, "工厂账户不存在：" + factory + "，请联系客服");

  // Guessing is slowed per account: after a run of wrong passwords it is locked for a while,
  // the right password included.
  Sessions& sessions = c.service.GetSessions();
  // The line break keeps factory and login id apart, so "AB" with "c" and "A" with "bc" get
  // different keys. Lower case makes "Bob" and "BOB" share one count of failures.
  const std::string account = factory + "\n" + AsciiLower(loginId);
  if (auto locked = sessions.LoginLocked(account))
    return LoginState(kStateRefused,
                      "密码错误次数过多，该账户已暂时锁定，请 " + std::to_string(locked->count()) + " 秒后再试");

  const Family& family = UserFamily(c.service);
  auto user = FindUser(c.db, family, factory, loginId);
  auto plain = DecodeClientText(password);
  std::optional<std::string> hash;
  if (user) hash = RecordStore(c.db, family, factory).SecretHash(user->id);
  // Verify even without a user, so the answer takes as long either way.
  static const std::string kDummy = HashPassword("loomserve");
  // VerifyPassword stands first because && stops at the first false operand; behind the user test
  // it would be skipped for unknown users. The operands after it decide the rest: "loomserve"
  // typed for an unknown id matches kDummy, yet ok stays false because user is empty.
  bool ok = VerifyPassword(plain.value_or(""), hash.value_or(kDummy)) && user && hash && plain && !plain->empty();
  if (!ok) {
    sessions.LoginFailed(account);
    return LoginState(kStateRefused, "账户或密码错误");
  }
  sessions.LoginSucceeded(account);
  // Tested after the password, so state 601 is given only to someone who knew it. A missing
  // iCanLogin reads as 0 and bars the login too.
  if (user->Int("iCanLogin") == 0) return LoginState(kStateLoginBarred, "该账户不允许登录，请联系管理员");

  std::string token = sessions.Open(Session{user->id, factory, loginId});
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("state", kStateAccepted, a);
  // On success the message member carries the session token, not a text to show.
  doc.AddMember("message", rapidjson::Value(token.c_str(), a), a);
  rapidjson::Value data(rapidjson::kObjectType);
  rapidjson::Value info;
  // The copy uses the reply's allocator, because user->doc owns its own memory and ends with this
  // function.
  info.CopyFrom(user->doc, a);
  data.AddMember("userInfo", info, a);
  doc.AddMember("data", data, a);
  return MakeJsonReply(doc);
}

Reply Heart(Context&) { return MakeSuccess(); }  // the token check has restarted the idle time

// A request without a token is answered with success as well.
Reply Logout(Context& c) {
  if (const std::string* token = c.Param("t")) c.service.GetSessions().Close(*token);
  return MakeSuccess();  // an unknown token is logged out already
}

// An unknown or missing login id gives an empty list, not an error.
Reply UserPermissions(Context& c) {
  const std::string* loginId = c.Param("cUserId");
  auto user = FindUser(c.db, UserFamily(c.service), c.factory, loginId ? *loginId : "");
  return MakeSuccessRaw(user ? PermissionIdsJson(c.db, c.service.Routes(), c.factory, user->Text("cPermissionScheme"))
                             : "[]");
}

// A feature id that is missing or not a number is an error, whereas an unknown user simply holds
// nothing and gives false.
Reply CheckPermission(Context& c) {
  const std::string* loginId = c.Param("cUserId");
  const std::string* featureText = c.Param("nFeatureId");
  auto feature = featureText ? ParseInteger(Trim(*featureText)) : std::nullopt;
  if (!feature) throw RequestError("nFeatureId 无效");
  auto user = FindUser(c.db, UserFamily(c.service), c.factory, loginId ? *loginId : "");
  bool held = user && HoldsFeature(c.db, c.service.Routes(), c.factory, user->doc, *feature);
  rapidjson::Value data(held);
  return MakeSuccess(&data);
}

Reply ModifyPassword(Context& c) {
  const std::string* loginId = c.Param("cUserID");
  const std::string* encoded = c.Param("cPasswd");
  if (!loginId || !encoded || loginId->empty() || encoded->empty()) throw RequestError("缺少 cUserID 或 cPasswd");
  const Family& family = UserFamily(c.service);
  auto user = FindUser(c.db, family, c.factory, *loginId);
  if (!user) throw RequestError("用户不存在: " + *loginId, kCodeRefused);
  std::string base64 = *encoded;
  // Base64 has no blanks, so each one can be turned back: "ab cd" becomes "ab+cd".
  for (char& ch : base64)
    if (ch == ' ') ch = '+';  // a "+" that reached us unescaped
  auto plain = DecodeClientText(base64);
  if (!plain || plain->empty()) throw RequestError("密码的编码无效");
  RecordStore store(c.db, family, c.factory);
  std::string hash = HashPassword(*plain);
  // The document is written back as stored; the hash passed beside it is the only change.
  store.Update(user->id, *store.StoredDoc(user->id), &hash);
  return MakeSuccess();
}

// Without a stored tree the client still gets valid JSON, an empty object.
Reply MenuTree(Context& c) {
  auto tree = ReadMeta(c.db, "menu_tree");
  return MakeSuccessRaw(tree ? *tree : "{}");
}

}  // namespace

// The flag is true for modifyPassword, the one handler here that stores a record.
void RegisterLoginHandlers(CustomHandlers& handlers) {
  handlers["login"] = {Login, false};
  handlers["heart"] = {Heart, false};
  handlers["logout"] = {Logout, false};
  handlers["userPermissions"] = {UserPermissions, false};
  handlers["checkPermission"] = {CheckPermission, false};
  handlers["modifyPassword"] = {ModifyPassword, true};
  handlers["menuTree"] = {MenuTree, false};
}

}  // namespace loomserve
