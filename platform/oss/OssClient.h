#pragma once
// The object-storage client: one synchronous HTTPS request per call against a bucket of the
// endpoint, signed with the access key (README.md). Keys, paths and texts are UTF-8. Every call
// needs OssGlobalInit to have succeeded; each request takes its own context and gives it back.
#include <string>
#include <utility>
#include <vector>

namespace oss {

struct ClientOptions {
  std::string endpoint;  // "https://host:port/base/"; the bucket and key follow it
  std::string accessKeyId;
  std::string accessKeySecret;
  std::string caFile;  // the trusted certificates; empty: the system's
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The HTTP status (0 when no answer came) and what the storage said of a failure.
struct Status {
  int code = 0;
  std::string errorCode;
  std::string errorMessage;
  std::string requestId;
  bool Ok() const { return code >= 200 && code < 300; }
};

// libcurl's global set-up, once per process; false when it failed.
bool OssGlobalInit();
// Frees the pooled request contexts and ends libcurl's global state.
void OssGlobalCleanup();

// GET into the file (written only on 2xx; a 304 leaves it alone). Headers and query parameters
// go with the request.
Status GetObjectToFile(const ClientOptions& options, const std::string& bucket, const std::string& key,
                       const Pairs& headers, const Pairs& params, const std::string& file);
Status PutObjectFromFile(const ClientOptions& options, const std::string& bucket, const std::string& key,
                         const std::string& file, const Pairs& headers);
Status DeleteObject(const ClientOptions& options, const std::string& bucket, const std::string& key);

struct ListedObject {
  std::string key;
  std::string size;          // decimal text
  std::string lastModified;  // "YYYY-MM-DDTHH:MM:SS.sssZ", UTC
};
struct ListResult {
  std::vector<ListedObject> objects;
  bool truncated = false;
  std::string nextMarker;
};
// The objects whose keys start with the prefix and come after the marker, at most maxKeys
// (1 to 1000).
Status ListObjects(const ClientOptions& options, const std::string& bucket, const std::string& prefix,
                   const std::string& marker, int maxKeys, ListResult& result);
Status CopyObject(const ClientOptions& options, const std::string& bucket, const std::string& sourceKey,
                  const std::string& targetKey);

// What a request signs, and the signature (Base64 of HMAC-SHA256 under the secret).
std::string StringToSign(const std::string& method, const std::string& contentType, const std::string& date,
                         const std::string& resource);
std::string Sign(const std::string& secret, const std::string& stringToSign);
// The HTTP date of seconds since 1970, "%a, %d %b %Y %H:%M:%S GMT" in English.
std::string HttpDate(long long seconds);

}  // namespace oss
