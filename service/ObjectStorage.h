#pragma once
// Object storage of loomserve: objects are files under <data>/objects named by their keys.
// Uploads need a policy that loomserve signed (HMAC-SHA256 with a key kept in the data folder);
// downloads are by URL, as from a public bucket.
#include <atomic>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

class ObjectStorage {
 public:
  // Reads the signing key from <data>/oss-signing-key, making it on first start.
  ObjectStorage(const std::filesystem::path& dataDir, size_t maxUploadBytes);

  struct Policy {
    std::string accessKeyId, policy, signature, dir, host, expire;
  };
  // A policy for objects under dir, for the factory, valid for 15 minutes from now (seconds
  // since the epoch, on loomserve's clock).
  Policy Sign(const std::string& dir, const std::string& factory, const std::string& host, long long now) const;

  struct Grant {
    std::string dir;      // keys must start with it
    std::string factory;  // x:ucode must name it
    size_t maxBytes = 0;
  };
  // The grant of a policy that loomserve signed and that has not expired; else the reason.
  std::optional<Grant> Check(const std::string& accessKeyId, const std::string& policy, const std::string& signature,
                             long long now, std::string& reason) const;

  // The file of a key; nothing for a key that is empty, absolute, has empty, "." or ".."
  // segments or segments beginning with ".", control characters, "\" or bad UTF-8.
  std::optional<std::filesystem::path> PathOf(std::string_view key) const;
  static bool IsSafeKey(std::string_view key);
  std::filesystem::path StagingDir() const { return root_ / ".staging"; }
  size_t MaxUploadBytes() const { return maxUploadBytes_; }
  // The size limit that new policies carry (tests set a small one); 0 gives back the start's.
  void SetPolicyMaxBytes(size_t bytes) { policyMaxBytes_ = bytes ? bytes : maxUploadBytes_; }

  // The access keys of the signed storage API, one per factory, kept in <data>/oss-access-keys.
  struct AccessKey {
    std::string id, secret, factory;
  };
  // The factory's key, made (and stored) when it has none.
  AccessKey KeyOfFactory(const std::string& factory);
  std::optional<AccessKey> FindKey(const std::string& id) const;

  // The content type a put stored with the object; empty when none was stored.
  std::string StoredContentType(std::string_view key) const;
  void StoreContentType(std::string_view key, const std::string& type) const;
  std::filesystem::path Root() const { return root_; }

  // The last requests for objects of the signed API (method, key and query), for the tests.
  struct SeenRequest {
    std::string method, key;
    std::vector<std::pair<std::string, std::string>> query;
  };
  void Remember(SeenRequest request);
  std::vector<SeenRequest> Remembered() const;
  // Downloads by key (the plain download route), for the tests.
  void CountDownload(const std::string& key);
  long long Downloads(const std::string& key) const;

 private:
  void ReadAccessKeys();

  std::filesystem::path root_;
  std::filesystem::path keysFile_;
  std::filesystem::path typesRoot_;
  mutable std::mutex keysMutex_;
  std::map<std::string, AccessKey> keysById_;
  std::map<std::string, std::string> idsByFactory_;
  mutable std::mutex seenMutex_;
  std::deque<SeenRequest> seen_;
  std::map<std::string, long long> downloads_;
  std::string accessKeyId_;
  std::string secret_;
  size_t maxUploadBytes_;
  std::atomic<size_t> policyMaxBytes_;
};

// Keys of a factory are "FACTORY/<env>/<factory code>/..."; the public template folder
// "FACTORY/<env>/quorin_repx/..." and the program's resources "resources/..." belong to none.
inline constexpr std::string_view kPublicTemplateFolder = "quorin_repx";
// The third segment of a "FACTORY/<env>/<code>/<rest>" key; nothing for keys of other shapes.
std::optional<std::string> FolderOwnerOfKey(std::string_view key);
// Whether anyone may download the object without proving a factory.
bool IsPublicKey(std::string_view key);

class Connection;

// Whether loomserve lets the factory keep files in the public template folder.
bool PublicTemplatesAllowed(Connection& db, const std::string& factory);
void AllowPublicTemplates(Connection& db, const std::string& factory, bool allowed);

// Content type by file extension, for downloads.
std::string ContentTypeOf(std::string_view key);

}  // namespace loomserve
