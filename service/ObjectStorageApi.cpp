// The signed storage API of the object store, for the transfer library's storage client:
// GET, PUT (or a copy by its source header) and DELETE of /ossapi/<bucket>/<key>, and the
// listing GET /ossapi/<bucket>?prefix=&marker=&max-keys=. Every request is signed with a
// factory's access key (README.md, "Signed storage API"); a key reaches only its factory's
// objects "FACTORY/<env>/<code>/..." and reads "resources/...".
#include "Crypto.h"
#include "ObjectStorage.h"
#include "Service.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <variant>

namespace loomserve {

namespace fs = std::filesystem;

namespace {

// Serves stored files to clients that sign each call, and answers refusals as JSON error replies.
// ListBucket and ObjectRequest share one path: BucketAndKey splits the URL, Authenticate turns the
// signature into a factory code or a ready refusal, and Reaches then decides whether that factory
// may touch the key. Listing walks the folder on disk and pages through sorted keys, while writes
// go through a staged file that is renamed into place. No state is held here: objects, content
// types, keys and the remembered requests belong to the service's ObjectStorage. Two test handlers
// expose the access key and those remembered requests.
constexpr long long kLargestSkewSeconds = 15 * 60;
constexpr int kLongestListing = 1000;
constexpr std::string_view kScheme = "LOOM-HMAC-SHA256 ";

Reply StorageError(int status, const char* code, const std::string& message) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("Code", rapidjson::Value(code, a), a);
  doc.AddMember("Message", rapidjson::Value(message.c_str(), a), a);
  // The allocator argument makes RapidJSON copy the text; without it the value would point into a
  // temporary string that dies at the end of this statement.
  doc.AddMember("RequestId", rapidjson::Value(ToHex(RandomBytes(8)).c_str(), a), a);
  Reply reply = MakeJsonReply(doc, status);
  reply.success = false;
  return reply;
}

// An absent header reads as an empty string, and the callers build on that: an empty authorization
// fails the scheme test, an empty date does not parse, and an empty content type signs as an empty
// line.
std::string Header(const Request& request, const char* name) {
  auto it = request.headers.find(name);
  return it == request.headers.end() ? std::string() : it->second;
}

// The sessions' clock shift is added, so request dates are judged by the shifted clock rather than
// by the bare system time.
long long StorageNow(Service& service) {
  const auto now = std::chrono::system_clock::now().time_since_epoch() + service.GetSessions().ClockShift();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// Seconds since 1970 of an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT").
std::optional<long long> ParseHttpDate(const std::string& text) {
  // The whole text must match: strptime stops at the first character it cannot place, so an empty
  // text or anything after "GMT" gives no date.
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
  if (!end || *end != '\0') return std::nullopt;
  // timegm reads the fields as UTC whatever the machine's time zone is; the date in the example
  // above gives 784111777.
  return static_cast<long long>(timegm(&tm));
}

std::string SignatureOf(const std::string& secret, const std::string& text) {
  return Base64Encode(HmacSha256(secret, text));
}

// The factory whose key signed the request, or the refusal.
std::variant<std::string, Reply> Authenticate(Context& c, const std::string& bucket, const std::string& key) {
  const Request& r = c.request;
  const std::string authorization = Header(r, "authorization");
  if (authorization.compare(0, kScheme.size(), kScheme) != 0)
    return StorageError(403, "AccessDenied", "the request is not signed");
  // The scheme test has already passed, so the text is at least as long as kScheme and this substr
  // cannot run past its end.
  const std::string credential = authorization.substr(kScheme.size());
  // The last colon divides the access key's id from the signature. Base64 has no colon, so the
  // split holds even for an id that contains one.
  const size_t colon = credential.rfind(':');
  if (colon == std::string::npos) return StorageError(403, "AccessDenied", "the signature is malformed");
  auto found = c.service.Storage().FindKey(credential.substr(0, colon));
  if (!found) return StorageError(403, "InvalidAccessKeyId", "the access key is unknown");
  const std::string date = Header(r, "date");
  auto seconds = ParseHttpDate(date);
  // The distance counts in both directions: 900 seconds early or late still passes, 901 is
  // refused. A missing or unreadable date gets the same refusal.
  if (!seconds || std::llabs(*seconds - StorageNow(c.service)) > kLargestSkewSeconds)
    return StorageError(403, "RequestTimeTooSkewed", "the request's date is more than 15 minutes off");
  // The client must sign exactly these lines: method, content type, date as sent, and
  // "/bucket/key". For a listing the key is empty, so the last line is "/bucket/" with its closing
  // slash. Changing the order or a separator here invalidates the signatures of existing clients.
  const std::string text = r.method + "\n" + Header(r, "content-type") + "\n" + date + "\n/" + bucket + "/" + key;
  if (!ConstantTimeEquals(credential.substr(colon + 1), SignatureOf(found->secret, text)))
    return StorageError(403, "SignatureDoesNotMatch", "the signature does not match");
  // Compared only after the signature holds, so a caller without a valid key gets a 403 and does
  // not learn whether the bucket name is right.
  if (bucket != c.service.GetOptions().ossBucket) return StorageError(404, "NoSuchBucket", "no such bucket: " + bucket);
  return found->factory;
}

// Whether the factory's key reaches the key: its own folder, and for reading the resources.
bool Reaches(const std::string& factory, std::string_view key, bool reading) {
  // The literal is ten characters long, matching the substr; a shorter key simply compares
  // unequal. Writes skip this branch, so for them only the folder's owner counts.
  if (reading && key.substr(0, 10) == "resources/") return true;
  auto owner = FolderOwnerOfKey(key);
  return owner && AsciiIEquals(*owner, factory);
}

std::string IsoUtc(long long seconds, long nanoseconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[96];
  // Milliseconds are cut, not rounded: 123999999 nanoseconds print as ".123".
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, (nanoseconds / 1000000) % 1000);
  return text;
}

// Writes the form that ParseHttpDate reads back, so a client can return a Last-Modified value
// unchanged as its If-Modified-Since.
std::string HttpDate(long long seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

struct Listed {
  std::string key;
  unsigned long long size = 0;
  std::string modified;
};

// Every object (and folder, with a trailing "/") below the prefix's folder whose key starts with
// the prefix, in key order.
std::vector<Listed> ListBelow(const ObjectStorage& storage, const std::string& prefix) {
  // The walk starts at the deepest folder the prefix names completely. For "resources/img/ab" that
  // is "resources/img/", and the remaining "ab" is matched against the found keys below.
  const size_t slash = prefix.rfind('/');
  const std::string folderKey = slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  // Without its trailing separator, so that the entries' relative paths come out plain.
  const fs::path folder = (storage.Root() / fs::path(folderKey)).parent_path();
  std::vector<Listed> listed;
  std::error_code ec;
  // A prefix without a slash names no folder to start from and lists nothing, as does a folder
  // that does not exist; neither is an error.
  if (folderKey.empty() || !fs::is_directory(folder, ec)) return listed;
  // The error_code forms keep a failed step from throwing: it ends the walk, and the entries
  // gathered so far are returned.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const bool isFolder = it->is_directory(ec);
    std::string key = folderKey + it->path().lexically_relative(folder).generic_string() + (isFolder ? "/" : "");
    if (key.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat info {};
    // An entry can vanish between the directory read and this call; it is then left out.
    if (::stat(it->path().c_str(), &info) != 0) continue;
    listed.push_back({std::move(key), isFolder ? 0 : static_cast<unsigned long long>(info.st_size),
                      IsoUtc(info.st_mtim.tv_sec, info.st_mtim.tv_nsec)});
  }
  // Directory iteration comes in no fixed order. ListBucket's binary search for the marker needs
  // this same comparison, so the two must change together.
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) { return a.key < b.key; });
  return listed;
}

// The bucket and the key of the request's path ("/ossapi/<bucket>/<key>"), taken from the path
// itself so that no query parameter can stand in for them.
std::pair<std::string, std::string> BucketAndKey(const Request& r) {
  // "/ossapi/b/a/c.png" gives "b" and "a/c.png": only the first slash after the bucket divides.
  // Without a slash the key is empty, and without the root both parts are.
  constexpr std::string_view root = "/ossapi/";
  const size_t at = r.path.find(root);
  if (at == std::string::npos) return {};
  const std::string rest = r.path.substr(at + root.size());
  const size_t slash = rest.find('/');
  if (slash == std::string::npos) return {rest, {}};
  return {rest.substr(0, slash), rest.substr(slash + 1)};
}

Reply ListBucket(Context& c) {
  const std::string bucket = BucketAndKey(c.request).first;
  auto signer = Authenticate(c, bucket, {});
  if (auto* refused = std::get_if<Reply>(&signer)) return *refused;
  const std::string& factory = std::get<std::string>(signer);
  const std::string prefix = c.Param("prefix") ? *c.Param("prefix") : std::string();
  const std::string marker = c.Param("marker") ? *c.Param("marker") : std::string();
  int maxKeys = kLongestListing;
  if (const std::string* text = c.Param("max-keys")) {
    // Text that is no number, 0 and 1001 are refused rather than clamped; without the parameter
    // the page holds up to kLongestListing entries.
    auto value = ParseInteger(Trim(*text));
    if (!value || *value < 1 || *value > kLongestListing)
      return StorageError(400, "InvalidArgument", "max-keys must lie between 1 and 1000");
    maxKeys = static_cast<int>(*value);
  }
  // The added "x" turns the prefix into a sample key below it, so that "resources/" is tested as
  // "resources/x". The prefix "resources" becomes "resourcesx", which does not count as lying in
  // the resources folder.
  if (!ObjectStorage::IsSafeKey(prefix + "x") || !Reaches(factory, prefix + "x", true))
    return StorageError(403, "AccessDenied", "the key does not reach " + prefix);
  const std::vector<Listed> listed = ListBelow(c.service.Storage(), prefix);
  // Starts at the first key greater than the marker, so the marker's own entry is not repeated and
  // the marker need not exist any more. An empty marker starts at the beginning.
  auto from = std::upper_bound(listed.begin(), listed.end(), marker,
                               [](const std::string& m, const Listed& entry) { return m < entry.key; });
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  rapidjson::Value contents(rapidjson::kArrayType);
  std::string last;
  int count = 0;
  for (auto it = from; it != listed.end() && count < maxKeys; ++it, ++count) {
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("Key", rapidjson::Value(it->key.c_str(), a), a);
    entry.AddMember("Size", rapidjson::Value(std::to_string(it->size).c_str(), a), a);
    entry.AddMember("LastModified", rapidjson::Value(it->modified.c_str(), a), a);
    // PushBack moves the entry into the array and leaves it null, so it cannot be used after this.
    contents.PushBack(entry, a);
    last = it->key;
  }
  // With five keys, the second as marker and max-keys 2, from stands at index 2 and count ends at
  // 2; index 4 is not the end, so the page is truncated and NextMarker is the fourth key. The next
  // call then begins with the fifth. As maxKeys is at least 1, a truncated page has a last key.
  const bool truncated = from + count != listed.end();
  doc.AddMember("IsTruncated", truncated, a);
  doc.AddMember("NextMarker", rapidjson::Value(truncated ? last.c_str() : "", a), a);
  doc.AddMember("Contents", contents, a);
  return MakeJsonReply(doc);
}

// Stages bytes and moves them into place as the object.
void PlaceObject(ObjectStorage& storage, const fs::path& target, const std::string& bytes) {
  // The random name keeps simultaneous writes, even of the same key, from sharing a staged file.
  const fs::path staged = storage.StagingDir() / ("put-" + ToHex(RandomBytes(8)));
  {
    std::ofstream out(staged, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test catches those
    // as well as the flush. The enclosing block closes the file before it is renamed.
    if (!out.flush()) {
      std::error_code ec;
      fs::remove(staged, ec);
      throw std::runtime_error("cannot write " + staged.string());
    }
  }
  fs::create_directories(target.parent_path());
  // The rename replaces an existing object in one step, so a reader sees either the old file or
  // the new one. It works only while the staging folder and the target lie on the same file
  // system; otherwise it throws.
  fs::rename(staged, target);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Reply ObjectRequest(Context& c) {
  const Request& r = c.request;
  ObjectStorage& storage = c.service.Storage();
  const auto [bucket, key] = BucketAndKey(r);
  auto signer = Authenticate(c, bucket, key);
  if (auto* refused = std::get_if<Reply>(&signer)) return *refused;
  const std::string& factory = std::get<std::string>(signer);
  // A folder's key: the store keeps no folder objects, so there is nothing to delete.
  if (r.method == "DELETE" && !key.empty() && key.back() == '/' &&
      ObjectStorage::IsSafeKey(std::string_view(key).substr(0, key.size() - 1))) {
    if (!Reaches(factory, key, false)) return StorageError(403, "AccessDenied", "the key does not reach " + key);
    Reply reply;
    reply.status = 204;
    return reply;
  }
  auto path = storage.PathOf(key);
  if (!path) return StorageError(400, "InvalidObjectName", "invalid object name");
  // Recorded before the reach test, so a request refused there is still remembered. Requests with
  // a bad signature or an invalid name, and folder deletions, have returned earlier and are not.
  storage.Remember({r.method, key, {r.query.begin(), r.query.end()}});
  const bool reading = r.method == "GET" || r.method == "HEAD";
  const std::string copySource = Header(r, "x-oss-copy-source");
  if (!Reaches(factory, key, reading)) return StorageError(403, "AccessDenied", "the key does not reach " + key);
  std::error_code ec;

  if (reading) {
    struct stat info {};
    if (!fs::is_regular_file(*path, ec) || ::stat(path->c_str(), &info) != 0)
      return StorageError(404, "NoSuchKey", "no such object: " + key);
    Reply reply;
    // Set before the date test so that the 304 reply carries it too.
    reply.headers.emplace_back("Last-Modified", HttpDate(info.st_mtim.tv_sec));
    // Only whole seconds are compared, because the HTTP date holds no fraction: a file changed at
    // 784111777.6 still counts as unmodified for a client that sends back 784111777. A missing or
    // unreadable header leads to the full reply.
    if (auto since = ParseHttpDate(Header(r, "if-modified-since")); since && info.st_mtim.tv_sec <= *since) {
      reply.status = 304;
      reply.contentType = "application/octet-stream";
      return reply;
    }
    const std::string stored = storage.StoredContentType(key);
    reply.contentType = stored.empty() ? ContentTypeOf(key) : stored;
    reply.filePath = path->string();
    return reply;
  }
  if (r.method == "DELETE") {
    // Deleting an object that is not there also ends in 204, so a client may repeat the request.
    if (fs::is_regular_file(*path, ec)) {
      fs::remove(*path, ec);
      storage.StoreContentType(key, {});
    }
    Reply reply;
    reply.status = 204;
    return reply;
  }
  if (r.method != "PUT") return StorageError(405, "MethodNotAllowed", "method not allowed: " + r.method);
  // A file cannot be renamed over a directory, so the conflict is answered here before anything is
  // staged.
  if (fs::is_directory(*path, ec)) return StorageError(409, "InvalidObjectName", "a folder has this name: " + key);
  if (!copySource.empty()) {
    const std::string prefix = "/" + bucket + "/";
    if (copySource.compare(0, prefix.size(), prefix) != 0)
      return StorageError(400, "InvalidArgument", "the copy source is not in this bucket");
    // The name is decoded first, and the path and reach tests below run on the decoded key, the
    // one that is really opened. The source needs only read access, so a factory can copy from
    // "resources/" into its own folder.
    const std::string sourceKey = UrlDecode(copySource.substr(prefix.size()), false);
    auto source = storage.PathOf(sourceKey);
    if (!source) return StorageError(400, "InvalidObjectName", "invalid source name");
    if (!Reaches(factory, sourceKey, true))
      return StorageError(403, "AccessDenied", "the key does not reach " + sourceKey);
    if (!fs::is_regular_file(*source, ec)) return StorageError(404, "NoSuchKey", "no such object: " + sourceKey);
    PlaceObject(storage, *path, ReadAll(*source));
    // The copy takes over the content type stored for its source, not the one sent with this
    // request.
    storage.StoreContentType(key, storage.StoredContentType(sourceKey));
  } else {
    PlaceObject(storage, *path, r.body);
    storage.StoreContentType(key, r.contentType);
  }
  Reply reply;
  // The hash is taken from the file read back from disk, so it covers what was stored, for copies
  // and uploads alike. An empty object gives "D41D8CD98F00B204E9800998ECF8427E", quotes included.
  reply.headers.emplace_back("ETag", "\"" + AsciiUpper(Md5Hex(ReadAll(*path))) + "\"");
  return reply;
}

// Test route: the access key of the factory "code" (made when it has none).
Reply TestAccessKey(Context& c) {
  const std::string* code = c.Param("code");
  if (!code || Trim(*code).empty()) throw RequestError("缺少 code");
  const ObjectStorage::AccessKey key = c.service.Storage().KeyOfFactory(*code);
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  doc.AddMember("id", rapidjson::Value(key.id.c_str(), a), a);
  doc.AddMember("secret", rapidjson::Value(key.secret.c_str(), a), a);
  doc.AddMember("bucket", rapidjson::Value(c.service.GetOptions().ossBucket.c_str(), a), a);
  return MakeSuccess(&doc);
}

// Test route: the last object requests, oldest first, with their query parameters.
Reply TestSeenRequests(Context& c) {
  rapidjson::Document doc(rapidjson::kArrayType);
  auto& a = doc.GetAllocator();
  // ObjectRequest fills this list; ListBucket does not add its listings to it.
  for (const ObjectStorage::SeenRequest& seen : c.service.Storage().Remembered()) {
    rapidjson::Value entry(rapidjson::kObjectType);
    entry.AddMember("method", rapidjson::Value(seen.method.c_str(), a), a);
    entry.AddMember("key", rapidjson::Value(seen.key.c_str(), a), a);
    rapidjson::Value query(rapidjson::kObjectType);
    for (const auto& [name, value] : seen.query)
      query.AddMember(rapidjson::Value(name.c_str(), a), rapidjson::Value(value.c_str(), a), a);
    entry.AddMember("query", query, a);
    doc.PushBack(entry, a);
  }
  return MakeSuccess(&doc);
}

}  // namespace

void RegisterObjectStorageApiHandlers(CustomHandlers& handlers) {
  // The false means that the handler does not hold the writers' turn, unlike the work log's
  // handlers, which register with true.
  handlers["ossApiList"] = {ListBucket, false};
  handlers["ossApiObject"] = {ObjectRequest, false};
  handlers["testOssAccessKey"] = {TestAccessKey, false};
  handlers["testOssSeenRequests"] = {TestSeenRequests, false};
}

}  // namespace loomserve
