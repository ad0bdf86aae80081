/*
 * Stores uploaded files on disk under their keys, guards them with signed policies and serves them
 * back. A client gets a policy from UploadPolicy and posts it with the file to ObjectUpload, which
 * verifies it, stages the bytes, moves them into place and runs a requested callback through the
 * service's own request handling. UploadCallback then writes the file record, and a failed
 * callback puts the old object back. Policies are not kept on the server: Check works from the
 * signature and the JSON inside. One mutex guards the access keys, another the remembered requests
 * and download counts; the signing key is set only in the constructor.
 */
#include "ObjectStorage.h"

#include "Crypto.h"
#include "FileRecords.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Service.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <map>

namespace loomserve {

namespace fs = std::filesystem;

namespace {
constexpr long long kPolicySeconds = 15 * 60;

long long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Writes a temporary file beside the target and renames it over, so a reader finds the old text or
// the new one, not half of it. Mode 0600 is given when the temporary file is created, before it
// holds a secret. A short write counts as a failure and leaves the target as it was.
void WriteSecretFile(const fs::path& path, const std::string& text) {
  fs::path temp = path;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + temp.string());
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close comes first in the condition so that it runs even when the write failed; its own
  // error fails the whole write too.
  ok = ::close(fd) == 0 && ok;
  if (!ok) throw std::runtime_error("cannot write " + temp.string());
  fs::rename(temp, path);
}

// A file that is missing or can't be opened reads as an empty string, with no exception.
// StoredContentType relies on this for objects without a stored type.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

ObjectStorage::ObjectStorage(const fs::path& dataDir, size_t maxUploadBytes)
    : root_(dataDir / "objects"), maxUploadBytes_(maxUploadBytes), policyMaxBytes_(maxUploadBytes) {
  // Creating the staging folder also creates the data and objects folders above it, so the signing
  // key can be written right after.
  fs::create_directories(StagingDir());
  fs::path keyFile = dataDir / "oss-signing-key";
  if (!fs::exists(keyFile))
    WriteSecretFile(keyFile, "LS" + AsciiUpper(ToHex(RandomBytes(8))) + "\n" + ToHex(RandomBytes(32)) + "\n");
  // The key file holds the id on its first line and the secret on the second: "LS" with 16 hex
  // digits, then 64 hex digits. It is read back even when just made, so both cases pass the same
  // check. Without a newline the secret stays empty and the constructor throws, as it does for a
  // secret under 32 characters, instead of signing with a weak key.
  std::string text = ReadFile(keyFile);
  size_t newline = text.find('\n');
  accessKeyId_ = Trim(text.substr(0, newline));
  secret_ = newline == std::string::npos ? std::string() : Trim(text.substr(newline + 1));
  if (accessKeyId_.empty() || secret_.size() < 32) throw std::runtime_error("damaged " + keyFile.string());
  keysFile_ = dataDir / "oss-access-keys";
  typesRoot_ = dataDir / "object-types";
  // Runs while the object is still being built, so ReadAccessKeys takes no lock. It needs
  // keysFile_ to be set first.
  ReadAccessKeys();
}

// One line per factory: "<factory> <id> <secret>".
void ObjectStorage::ReadAccessKeys() {
  // With no file yet the loop doesn't run and both maps stay empty. Fields are split at white
  // space, which is why KeyOfFactory refuses a code that contains any.
  std::ifstream in(keysFile_);
  std::string factory, id, secret;
  while (in >> factory >> id >> secret) {
    keysById_[id] = AccessKey{id, secret, factory};
    idsByFactory_[factory] = id;
  }
}

// Codes are trimmed and upper-cased first, so " f01" and "F01" share one key. The lock is held
// from the lookup through the file write; otherwise two calls for a new factory could each make a
// key and one would overwrite the other's file.
ObjectStorage::AccessKey ObjectStorage::KeyOfFactory(const std::string& factory) {
  const std::string code = AsciiUpper(Trim(factory));
  if (code.empty() || code.find_first_of(" \t\r\n") != std::string::npos)
    throw RequestError("无效的工厂编码: " + factory);
  std::lock_guard lock(keysMutex_);
  if (auto it = idsByFactory_.find(code); it != idsByFactory_.end()) return keysById_.at(it->second);
  AccessKey key{"LK" + AsciiUpper(ToHex(RandomBytes(10))), ToHex(RandomBytes(32)), code};
  std::string text;
  // The file is rewritten whole, with the known keys first and the new one last.
  for (const auto& [id, known] : keysById_) text += known.factory + " " + id + " " + known.secret + "\n";
  text += code + " " + key.id + " " + key.secret + "\n";
  // The file is written before the maps change: if this throws, no key is in memory that a restart
  // would lose.
  WriteSecretFile(keysFile_, text);
  keysById_[key.id] = key;
  idsByFactory_[code] = key.id;
  return key;
}

std::optional<ObjectStorage::AccessKey> ObjectStorage::FindKey(const std::string& id) const {
  std::lock_guard lock(keysMutex_);
  auto it = keysById_.find(id);
  if (it == keysById_.end()) return std::nullopt;
  return it->second;
}

// Types are kept in a tree of their own that mirrors the keys, outside the objects folder, so a
// type file can't be taken for an object.
std::string ObjectStorage::StoredContentType(std::string_view key) const {
  if (!IsSafeKey(key)) return {};
  return Trim(ReadFile(typesRoot_ / fs::path(std::string(key))));
}

void ObjectStorage::StoreContentType(std::string_view key, const std::string& type) const {
  if (!IsSafeKey(key)) return;
  const fs::path file = typesRoot_ / fs::path(std::string(key));
  std::error_code ec;
  // An empty type removes the stored one, so that a type from an earlier put doesn't stay with the
  // key. The error code keeps a file that isn't there from throwing.
  if (type.empty()) {
    fs::remove(file, ec);
    return;
  }
  fs::create_directories(file.parent_path());
  // The random suffix gives each writer its own temporary file, so two puts of one key don't mix
  // their bytes. The inner block closes the stream before the rename.
  fs::path temp = file;
  temp += ".tmp-" + ToHex(RandomBytes(4));
  {
    std::ofstream out(temp, std::ios::binary);
    out << type;
    if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, file);
}

void ObjectStorage::Remember(SeenRequest request) {
  // The oldest requests are dropped beyond this number, which bounds the memory used.
  constexpr size_t kRemembered = 200;
  std::lock_guard lock(seenMutex_);
  seen_.push_back(std::move(request));
  while (seen_.size() > kRemembered) seen_.pop_front();
}

void ObjectStorage::CountDownload(const std::string& key) {
  std::lock_guard guard(seenMutex_);
  ++downloads_[key];
}

long long ObjectStorage::Downloads(const std::string& key) const {
  std::lock_guard guard(seenMutex_);
  auto it = downloads_.find(key);
  return it == downloads_.end() ? 0 : it->second;
}

std::vector<ObjectStorage::SeenRequest> ObjectStorage::Remembered() const {
  std::lock_guard lock(seenMutex_);
  return {seen_.begin(), seen_.end()};
}

// The policy is Base64 of a JSON object, and the signature is the HMAC of that Base64 text, not of
// the JSON, so Check can verify the string just as it arrives. With now = 1000, expire is 1900.
// The size limit is fixed at signing: a later SetPolicyMaxBytes doesn't change policies already
// given out. The separate dir, host and expire texts are for the client; Check reads dir and
// expiry from the signed JSON.
ObjectStorage::Policy ObjectStorage::Sign(const std::string& dir, const std::string& factory, const std::string& host,
                                          long long now) const {
  long long expire = now + kPolicySeconds;
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("expire", static_cast<int64_t>(expire), a);
  doc.AddMember("dir", rapidjson::Value(dir.c_str(), a), a);
  doc.AddMember("ucode", rapidjson::Value(factory.c_str(), a), a);
  doc.AddMember("maxBytes", static_cast<uint64_t>(policyMaxBytes_.load()), a);
  Policy p;
  p.accessKeyId = accessKeyId_;
  p.policy = Base64Encode(ToJsonText(doc));
  p.signature = Base64Encode(HmacSha256(secret_, p.policy));
  p.dir = dir;
  p.host = host;
  p.expire = std::to_string(expire);
  return p;
}

std::optional<ObjectStorage::Grant> ObjectStorage::Check(const std::string& accessKeyId, const std::string& policy,
                                                         const std::string& signature, long long now,
                                                         std::string& reason) const {
  // The signature is verified before the policy is decoded, so the JSON below is text signed with
  // this key. A wrong id and a wrong signature give the same reason, and the comparison is meant
  // to take the same time wherever the texts differ.
  if (!ConstantTimeEquals(accessKeyId, accessKeyId_) ||
      !ConstantTimeEquals(signature, Base64Encode(HmacSha256(secret_, policy)))) {
    reason = "签名无效";
    return std::nullopt;
  }
  auto text = Base64Decode(policy);
  rapidjson::Document doc;
  if (text) doc.Parse(text->c_str(), text->size());
  // The types tested here must match those Sign writes, since rapidjson's getters require a value
  // of the right type.
  if (!text || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("expire") || !doc["expire"].IsInt64() ||
      !doc.HasMember("dir") || !doc["dir"].IsString() || !doc.HasMember("ucode") || !doc["ucode"].IsString() ||
      !doc.HasMember("maxBytes") || !doc["maxBytes"].IsUint64()) {
    reason = "上传策略无效";
    return std::nullopt;
  }
  // A policy still holds in the very second it expires: with expire 1900 it passes at 1900 and
  // fails at 1901.
  if (doc["expire"].GetInt64() < now) {
    reason = "上传策略已过期";
    return std::nullopt;
  }
  return Grant{doc["dir"].GetString(), doc["ucode"].GetString(), static_cast<size_t>(doc["maxBytes"].GetUint64())};
}

bool ObjectStorage::IsSafeKey(std::string_view key) {
  if (key.empty() || key.size() > 1024 || !IsValidUtf8(key)) return false;
  size_t pos = 0;
  // The bound includes key.size() so that a trailing slash is seen: for "a/" the second round
  // starts at 2, finds an empty segment and refuses the key. A leading or doubled slash fails the
  // same way.
  while (pos <= key.size()) {
    size_t end = key.find('/', pos);
    if (end == std::string_view::npos) end = key.size();
    std::string_view segment = key.substr(pos, end - pos);
    // The leading dot rules out "." and "..", and also ".staging", so no key can name a file being
    // staged. Lengths are in bytes, and 255 is the usual limit of a file name.
    if (segment.empty() || segment.size() > 255 || segment[0] == '.') return false;
    // The cast matters where char is signed: without it the bytes of non-ASCII UTF-8 text would be
    // negative and fail the test for control characters.
    for (char c : segment)
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    pos = end + 1;
  }
  return true;
}

// The check must come before the join, because joining an absolute path with "/" would discard
// root_. A returned path says nothing about whether the file exists.
std::optional<fs::path> ObjectStorage::PathOf(std::string_view key) const {
  if (!IsSafeKey(key)) return std::nullopt;
  return root_ / fs::path(std::string(key));
}

// For "FACTORY/env1/F01/order/a.pdf" the slashes found are at 12 and 16, which gives "F01".
// Something must follow the owner's slash, so "FACTORY/env1/F01/" yields nothing; an empty
// environment or owner does too. The owner is returned in the key's own case, so callers compare
// it without regard to case.
std::optional<std::string> FolderOwnerOfKey(std::string_view key) {
  constexpr std::string_view root = "FACTORY/";
  if (key.substr(0, root.size()) != root) return std::nullopt;
  size_t env = key.find('/', root.size());
  if (env == std::string_view::npos || env == root.size()) return std::nullopt;
  size_t owner = key.find('/', env + 1);
  if (owner == std::string_view::npos || owner == env + 1 || owner + 1 >= key.size()) return std::nullopt;
  return std::string(key.substr(env + 1, owner - env - 1));
}

bool IsPublicKey(std::string_view key) {
  if (key.substr(0, 10) == "resources/") return true;
  auto owner = FolderOwnerOfKey(key);
  return owner && *owner == kPublicTemplateFolder;
}

// A factory with no entry counts as not allowed. Both this and AllowPublicTemplates upper-case the
// code, so they reach the same entry however the caller writes it.
bool PublicTemplatesAllowed(Connection& db, const std::string& factory) {
  return ReadMeta(db, "public_templates:" + AsciiUpper(factory)).value_or("") == "1";
}

void AllowPublicTemplates(Connection& db, const std::string& factory, bool allowed) {
  WriteMeta(db, "public_templates:" + AsciiUpper(factory), allowed ? "1" : "0");
}

std::string ContentTypeOf(std::string_view key) {
  // Only the text after the last dot counts, in any case: "a/b.PDF" is a PDF. A key without a dot,
  // or with an unlisted ending, is sent as plain bytes.
  size_t dot = key.rfind('.');
  std::string ext = dot == std::string_view::npos ? "" : AsciiLower(key.substr(dot + 1));
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "bmp") return "image/bmp";
  if (ext == "pdf") return "application/pdf";
  if (ext == "zip") return "application/zip";
  if (ext == "xml" || ext == "repx") return "application/xml";
  if (ext == "txt") return "text/plain; charset=utf-8";
  if (ext == "json") return "application/json";
  return "application/octet-stream";
}

namespace {

const FormPart* Field(const Request& request, const char* name) {
  auto it = request.form.find(name);
  return it == request.form.end() ? nullptr : &it->second;
}

// An absent field and an empty one look the same here; where the difference matters, use Field.
std::string FieldText(const Request& request, const char* name) {
  const FormPart* part = Field(request, name);
  return part ? part->content : std::string();
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A slash, 0x2F,
// turns into "%2F" and a space into "%20".
std::string UrlEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// "${name}" variables of the callback body: etag, size, mimeType and the "x:" form fields.
std::string FillCallbackBody(const std::string& body, const Request& request, const std::string& etag, size_t size,
                             const std::string& mimeType) {
  // Values are encoded as they go in, so an "&" or "=" inside one can't split the form. With size
  // 12 and x:url "a/b", "size=${size}&url=${x:url}" becomes "size=12&url=a%2Fb". An unknown name
  // is replaced by nothing, and a "${" without a closing brace is copied as it stands.
  std::string out;
  size_t pos = 0;
  while (pos < body.size()) {
    size_t open = body.find("${", pos);
    size_t close = open == std::string::npos ? std::string::npos : body.find('}', open);
    if (close == std::string::npos) {
      out += body.substr(pos);
      break;
    }
    out += body.substr(pos, open - pos);
    std::string name = body.substr(open + 2, close - open - 2);
    std::string value;
    if (name == "etag")
      value = etag;
    else if (name == "size")
      value = std::to_string(size);
    else if (name == "mimeType")
      value = mimeType;
    else if (name.rfind("x:", 0) == 0)
      value = FieldText(request, name.c_str());
    out += UrlEncode(value);
    pos = close + 1;
  }
  return out;
}

// The path of an http(s) URL ("https://host:8000/order/order/x" -> "/order/order/x").
std::optional<std::string> UrlPath(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  size_t slash = url.find('/', scheme + 3);
  if (slash == std::string::npos) return std::nullopt;
  std::string path = url.substr(slash);
  // The query is cut off before decoding, so an escaped "?" within the path isn't taken for the
  // start of one.
  size_t query = path.find_first_of("?#");
  if (query != std::string::npos) path.erase(query);
  return UrlDecode(path, false);
}

Reply Refuse(int status, const std::string& mesg) { return MakeFailure(kCodeRefused, mesg, status); }

// Seconds since the epoch on loomserve's clock, which tests move on with the sessions' clock.
long long ServiceNow(Service& service) {
  return NowSeconds() + std::chrono::duration_cast<std::chrono::seconds>(service.GetSessions().ClockShift()).count();
}

// Reads the user's stored record at each call, so it follows the record as it is now, not as it
// was at login. Without a session, a user family or a readable record the answer is no.
bool SessionIsAdministrator(Context& c) {
  const Family* users = c.service.Routes().FindFamily("user");
  if (!users || !c.session) return false;
  auto text = RecordStore(c.db, *users, c.factory).StoredDoc(c.session->userId);
  rapidjson::Document doc;
  if (text) doc.Parse(text->c_str(), text->size());
  return doc.IsObject() && IsAdministrator(doc);
}

// Whether objects of the key may be stored for the factory (its own folder, or the public
// template folder under a policy an administrator obtained).
bool MayStore(std::string_view key, const std::string& factory) {
  auto owner = FolderOwnerOfKey(key);
  return owner && (*owner == kPublicTemplateFolder || AsciiIEquals(*owner, factory));
}

// The right of the page that keeps a factory folder's files, by the folder's first segment after
// the factory code: orders 2, styles 64 or 2, yarn colours 18, accessories 76, templates any page,
// the welcome picture and every other folder the administrator. Whoever may store there may
// replace what is stored there.
Right FolderRight(const std::string& url) {
  // For "F01/order/2024" the slashes are at 3 and 9, so the segment is the five characters from 4,
  // "order".
  const size_t first = url.find('/');
  const size_t second = first == std::string::npos ? first : url.find('/', first + 1);
  const std::string segment = second == std::string::npos ? std::string() : url.substr(first + 1, second - first - 1);
  auto feature = [](long long id) { return Right{RightKind::Feature, id, {}, {}}; };
  if (segment == "发织单库" || segment == "order") return feature(2);
  if (segment == "款式库" || segment == "style") return Right{RightKind::AnyOf, 0, {feature(64), feature(2)}, {}};
  if (segment == "纱线管理" || segment == "color") return feature(18);
  if (segment == "辅料库") return feature(76);
  if (segment == "print_template_lib" || segment == "Rpts") return Right{RightKind::Member, 0, {}, {}};
  return Right{RightKind::Administrator, 0, {}, {}};
}

Reply UploadPolicy(Context& c) {
  const std::string* dbname = c.Param("dbname");
  const std::string* url = c.Param("url");
  if (!dbname || !url || dbname->empty() || url->empty()) throw RequestError("缺少 dbname 或 url");
  // The closing slash makes the prefix test in ObjectUpload stop at a folder's end: without it a
  // policy for "order" would also cover "orders".
  std::string dir = "FACTORY/" + *dbname + "/" + *url;
  if (dir.back() != '/') dir += '/';
  // The "x" stands for a file name, since IsSafeKey refuses a key that ends in a slash. dbname
  // must be one segment: with a slash in it the folder's owner would come from dbname, while
  // FolderRight still reads url.
  if (dbname->find('/') != std::string::npos || !ObjectStorage::IsSafeKey(dir + "x"))
    throw RequestError("无效的上传目录: " + *url);
  // A factory writes only into its own folder; the public template folder takes a factory that
  // loomserve allows to keep it, and an administrator of that factory.
  auto owner = FolderOwnerOfKey(dir + "x");
  if (owner && *owner == kPublicTemplateFolder) {
    if (!PublicTemplatesAllowed(c.db, c.factory)) throw RequestError("本工厂不能上传到公共目录", kCodeForbidden);
    if (!SessionIsAdministrator(c)) throw RequestError("上传到公共目录需要管理员权限", kCodeForbidden);
  } else if (!owner || !AsciiIEquals(*owner, c.factory)) {
    throw RequestError("只能上传到本工厂的目录: " + *url, kCodeForbidden);
  } else if (!SessionHolds(c, FolderRight(*url))) {
    throw RequestError("无权上传或替换该目录的文件（需要其所属页面的权限）: " + *url, kCodeForbidden);
  }
  std::string host = "https://127.0.0.1:" + std::to_string(c.service.ListeningPort()) + "/oss/";
  // The policy names the session's factory, not the folder's owner. The two differ for the public
  // template folder, and ObjectUpload compares x:ucode with the factory named here.
  ObjectStorage::Policy p = c.service.Storage().Sign(dir, c.factory, host, ServiceNow(c.service));
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("accessKeyId", rapidjson::Value(p.accessKeyId.c_str(), a), a);
  doc.AddMember("policy", rapidjson::Value(p.policy.c_str(), a), a);
  doc.AddMember("signature", rapidjson::Value(p.signature.c_str(), a), a);
  doc.AddMember("dir", rapidjson::Value(p.dir.c_str(), a), a);
  doc.AddMember("host", rapidjson::Value(p.host.c_str(), a), a);
  doc.AddMember("expire", rapidjson::Value(p.expire.c_str(), a), a);
  return MakeJsonReply(doc);
}

// Moves a file into place and can put back what it replaced.
class Placement {
 public:
  Placement(const fs::path& staged, const fs::path& target, const fs::path& stagingDir) : target_(target) {
    fs::create_directories(target.parent_path());
    if (fs::exists(target)) {
      backup_ = stagingDir / ("backup-" + ToHex(RandomBytes(8)));
      fs::rename(target, backup_);
    }
    fs::rename(staged, target);
  }
  void Undo() {
    std::error_code ec;
    fs::remove(target_, ec);
    if (!backup_.empty()) fs::rename(backup_, target_, ec);
    backup_.clear();
  }
  ~Placement() {
    std::error_code ec;
    if (!backup_.empty()) fs::remove(backup_, ec);
  }

 private:
  fs::path target_;
  fs::path backup_;
};

// Checks the form against the signed grant, stages and places the file, then runs the callback if
// one is given. The checks come before the first write, so a refused form leaves nothing on disk.
Reply ObjectUpload(Context& c) {
  const Request& r = c.request;
  ObjectStorage& storage = c.service.Storage();
  std::string reason;
  auto grant = storage.Check(FieldText(r, "OSSAccessKeyId"), FieldText(r, "policy"), FieldText(r, "Signature"),
                             ServiceNow(c.service), reason);
  if (!grant) return Refuse(403, reason);
  std::string key = FieldText(r, "key");
  auto target = storage.PathOf(key);
  // The signed directory limits the key by prefix, and MayStore then tests the owner folder
  // against the factory in the grant.
  if (!target || key.rfind(grant->dir, 0) != 0 || !MayStore(key, grant->factory))
    return Refuse(403, "对象名不在授权目录内: " + key);
  if (!AsciiIEquals(Trim(FieldText(r, "x:ucode")), grant->factory)) return Refuse(403, "工厂账户不符");
  // The callback records x:url as the object's key: it must be this one.
  if (Field(r, "x:url") && FieldText(r, "x:url") != key) return Refuse(403, "x:url 与对象名不符");
  const FormPart* file = Field(r, "file");
  if (!file) return Refuse(400, "缺少文件");
  // A file of exactly maxBytes passes. The limit is the one signed into the policy, not the
  // storage's present one.
  if (file->content.size() > grant->maxBytes) return Refuse(413, "文件过大");

  // The bytes go to a random name in the staging folder first, so the target never shows a partly
  // written file and parallel uploads don't collide. The block closes the stream before the file
  // is moved.
  fs::path staged = storage.StagingDir() / ("upload-" + ToHex(RandomBytes(8)));
  {
    std::ofstream out(staged, std::ios::binary);
    out.write(file->content.data(), static_cast<std::streamsize>(file->content.size()));
    if (!out.flush()) {
      std::error_code ec;
      fs::remove(staged, ec);
      throw std::runtime_error("cannot write " + staged.string());
    }
  }
  // From here on the object stands under its key, so a refusal below must call Undo first.
  Placement placement(staged, *target, storage.StagingDir());

  std::string callback = FieldText(r, "callback");
  // With no callback the object is kept and no file record is made here.
  if (callback.empty()) return Reply{200, "text/plain", "", true, {}, {}};
  auto description = Base64Decode(callback);
  rapidjson::Document doc;
  if (description) doc.Parse(description->c_str(), description->size());
  if (!description || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("callbackUrl") ||
      !doc["callbackUrl"].IsString() || !doc.HasMember("callbackBody") || !doc["callbackBody"].IsString()) {
    placement.Undo();
    return Refuse(400, "回调说明无效");
  }
  // The callback goes to loomserve's own route of that path; nothing is sent anywhere else.
  auto path = UrlPath(doc["callbackUrl"].GetString());
  // The factory passed on is the one from the signed grant, not the x:ucode text. A callback URL
  // without a path gives an empty path, which is left to Handle to answer.
  Request call;
  call.method = "POST";
  call.path = path.value_or("");
  call.contentType = doc.HasMember("callbackBodyType") && doc["callbackBodyType"].IsString()
                         ? doc["callbackBodyType"].GetString()
                         : "application/x-www-form-urlencoded";
  call.body = FillCallbackBody(doc["callbackBody"].GetString(), r, AsciiUpper(Md5Hex(file->content)),
                               file->content.size(), file->contentType);
  call.internal = true;
  call.internalFactory = grant->factory;
  Reply answer = c.service.Handle(call);
  rapidjson::Document answerDoc;
  answerDoc.Parse(answer.body.c_str(), answer.body.size());
  // Success needs both status 200 and the OK code in a JSON body, because a handler can report
  // failure in the body alone.
  bool ok = answer.status == 200 && answerDoc.IsObject() && answerDoc.HasMember("code") &&
            answerDoc["code"].IsString() && std::string_view(answerDoc["code"].GetString()) == kCodeOk;
  if (!ok) {
    placement.Undo();
    // A failure must not reach the client as a success: a 200 with another code becomes 400, while
    // a 403 stays 403.
    answer.status = answer.status >= 400 ? answer.status : 400;
  }
  answer.success = ok;
  return answer;
}

Reply ObjectDownload(Context& c) {
  const std::string* key = c.Param("key");
  auto path = key ? c.service.Storage().PathOf(*key) : std::nullopt;
  if (!path) return MakeFailure(kCodeBadRequest, "无效的对象名", 400);
  // A factory's objects go only to a session of that factory; resources and public templates to anyone.
  if (!IsPublicKey(*key)) {
    const std::string* token = c.Param("t");
    auto session = token ? c.service.GetSessions().Touch(*token) : std::nullopt;
    if (!session) return MakeFailure(kCodeUnauthorized, "登录已失效，请重新登录", 401);
    // A key that is neither public nor in a factory's folder has no owner and is refused, even
    // with a valid session.
    auto owner = FolderOwnerOfKey(*key);
    if (!owner || !AsciiIEquals(*owner, session->factory))
      return MakeFailure(kCodeForbidden, "无权下载其他工厂的文件", 403);
  }
  std::error_code ec;
  // A missing file, a folder and a failed lookup all give the same 404; the error code keeps the
  // lookup from throwing.
  if (!fs::is_regular_file(*path, ec)) return MakeFailure(kCodeUnknownRoute, "对象不存在: " + *key, 404);
  c.service.Storage().CountDownload(*key);
  // The reply carries the file's path, not its bytes. The type comes from the key's extension, not
  // from StoredContentType.
  Reply reply;
  reply.contentType = ContentTypeOf(*key);
  reply.filePath = path->string();
  return reply;
}

// ---- the file record of an upload callback ----

// The callback body's variables that make the file record.
struct CallbackValues {
  std::string url, uid, itype, code, bp, remark, etag, size, mimeType;
};

// Each known name points at the member of v it fills, so a new variable needs a member and an
// entry here. Names not listed are skipped, and absent ones leave their member empty.
CallbackValues ReadCallbackBody(const std::string& body) {
  CallbackValues v;
  const std::map<std::string, std::string*> names = {{"url", &v.url},   {"uid", &v.uid},   {"itype", &v.itype},
                                                     {"code", &v.code}, {"bp", &v.bp},     {"remark", &v.remark},
                                                     {"etag", &v.etag}, {"size", &v.size}, {"mimeType", &v.mimeType}};
  for (const auto& [name, value] : ParseFormUrlEncoded(body)) {
    auto it = names.find(name);
    if (it != names.end()) *it->second = value;
    // ucode and weave_order: the factory comes from the policy, the object from code; flag
    // repeats what the kind says.
  }
  return v;
}

// Blank or non-numeric text counts as 0, so a callback that lacks a number is still recorded.
long long IntegerOr0(const std::string& text) { return ParseInteger(Trim(text)).value_or(0); }

// Stores the file record of the uploaded object (replacing the one of its key) and answers with
// its id, which for a template file (kind 98) is the new template's id.
Reply UploadCallback(Context& c) {
  const CallbackValues v = ReadCallbackBody(c.request.body);
  // The url comes from the callback's body, so its folder is tested again here against the factory
  // of this request.
  if (!MayStore(v.url, c.factory)) throw RequestError("文件不在本工厂的目录内", kCodeForbidden);
  UploadedFile file;
  file.key = v.url;
  file.md5 = AsciiLower(v.etag);  // the storage's etag is the upper-case MD5 of the bytes
  file.kind = IntegerOr0(v.itype);
  file.uploader = v.uid;
  file.bp = IntegerOr0(v.bp);
  file.remark = v.remark;
  file.code = v.code;
  file.size = IntegerOr0(v.size);
  file.mimeType = v.mimeType;
  return MakeSuccessRaw(std::to_string(StoreUploadedFile(c.db, c.service.Routes(), c.factory, file)));
}

}  // namespace

void RegisterObjectStorageHandlers(CustomHandlers& handlers) {
  handlers["uploadPolicy"] = {UploadPolicy, false};
  handlers["objectUpload"] = {ObjectUpload, false};
  handlers["objectDownload"] = {ObjectDownload, false};
  handlers["uploadCallback"] = {UploadCallback, true};
}

}  // namespace loomserve
