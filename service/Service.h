#pragma once
// The service: matches a request against the route table, checks the session, runs the route's
// handler in one transaction and answers with the envelope. Independent of the HTTP library.
#include "Database.h"
#include "Envelope.h"
#include "KeptReplies.h"
#include "Options.h"
#include "RecordStoreCounts.h"
#include "RouteTable.h"
#include "Sessions.h"

#include <rapidjson/document.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

struct FormPart {
  std::string filename;
  std::string contentType;
  std::string content;
};

struct Request {
  std::string method;
  std::string path;                          // URL path, decoded
  std::map<std::string, std::string> query;  // decoded; the first of repeated keys
  std::string body;
  std::string contentType;
  std::map<std::string, FormPart> form;        // multipart/form-data fields
  std::map<std::string, std::string> headers;  // names in lower case; the first of repeated ones
  bool internal = false;                       // made by loomserve itself (upload callbacks)
  std::string internalFactory;                 // the factory an internal request acts for
};

class ObjectStorage;
class Service;

// What the check before the body found, so that handling the request need not find it again.
struct Admission {
  const Route* route = nullptr;
  std::map<std::string, std::string> placeholders;  // from the route's pattern
  std::optional<Session> session;                   // token routes
  Sessions::Stamp stamp;
  size_t bodyLimit = 0;  // the route's largest body
};

// The refusal of a body over the route's limit.
Reply BodyTooLarge(const Route& route);

// What a handler sees of its request.
struct Context {
  Context(Service& s, const Request& r, const Route& rt, Connection& connection, std::optional<Session> sess,
          std::string factoryCode, std::map<std::string, std::string> parameters)
      : service(s),
        request(r),
        route(rt),
        db(connection),
        session(std::move(sess)),
        factory(std::move(factoryCode)),
        params(std::move(parameters)) {}
  Service& service;
  const Request& request;
  const Route& route;
  Connection& db;
  std::optional<Session> session;
  std::string factory;                        // the session's factory code (or the internal request's)
  std::uint64_t generation = 0;               // Service::WriteGeneration() before the request's transaction
  std::map<std::string, std::string> params;  // query, path placeholders and "params" bodies

  const std::string* Param(const std::string& name) const;
  // The body as JSON; throws RequestError when it is not well-formed JSON (or empty and required).
  const rapidjson::Value& Json(bool allowEmpty = false);
  // The body as Json() parsed it; null before Json() was called.
  const rapidjson::Document* ParsedJson() const { return json_.get(); }

 private:
  std::unique_ptr<rapidjson::Document> json_;
};

using CustomHandler = Reply (*)(Context&);
// Tables a reading handler reads that its readers bring up to date: whether they are behind the
// store (read in the open transaction), and what catches them up (in a write transaction).
struct CaughtUpTables {
  bool (*behind)(Connection&) = nullptr;
  void (*catchUp)(Connection&) = nullptr;
};
struct CustomEntry {
  CustomHandler handler = nullptr;
  bool writes = false;                    // runs in a write transaction
  const CaughtUpTables* reads = nullptr;  // caught up before a reading handler runs
};
using CustomHandlers = std::map<std::string, CustomEntry, std::less<>>;

class Service {
 public:
  // Opens the data folder (creating it), the store and the route table, and seeds a new store.
  explicit Service(Options options);
  ~Service();

  // admitted: what Admit found for this request's path and token, when it was asked.
  Reply Handle(const Request& request, const Admission* admitted = nullptr);
  // Before the body is read: the answer to a request that would be refused for its path, its
  // token (the query's "t", null when it has none) or its size (contentLength), so that its body
  // need not be read; nothing when it may go on, and then what was found is in admitted (when given).
  std::optional<Reply> Admit(const std::string& urlPath, const std::string* token, size_t contentLength,
                             Admission* admitted = nullptr);

  void SetListeningPort(int port) { port_ = port; }
  int ListeningPort() const { return port_; }
  const Options& GetOptions() const { return options_; }
  Sessions& GetSessions() { return sessions_; }
  Database& GetDatabase() { return *database_; }
  const RouteTable& Routes() const { return routes_; }
  ObjectStorage& Storage() { return *storage_; }
  // Tests: the next request to `path` waits `ms` and, with a non-empty `mesg`, is refused with it;
  // with a non-empty `data` (JSON) it is answered as a success with that data instead.
  // The nth request to the path from now (1 the next) waits ms and is refused with mesg or answered
  // with data; the requests before it are served as usual.
  void SetNextReply(const std::string& path, long long ms, const std::string& mesg, const std::string& data = {},
                    long long nth = 1);

  // Counts the committed transactions that changed the store; a request reads it before its
  // own transaction begins, so what it finds is no older than its generation.
  std::uint64_t WriteGeneration() const { return writeGeneration_.load(); }
  // A result kept between requests (the found ids of a search and its sums), valid while nothing
  // is written: what was kept under the key at the generation, else null.
  struct KeptResult {
    std::vector<long long> ids;
    std::vector<double> numbers;
    std::map<std::string, std::string> texts;  // what was built from it, by what it answers (a page)
    std::shared_ptr<const void> object;        // what a handler built, of the kind its key names
  };
  std::shared_ptr<const KeptResult> Kept(const std::string& key, std::uint64_t generation);
  // Keeps the result among the last few, when nothing was written since the generation.
  void Keep(std::string key, std::uint64_t generation, std::shared_ptr<const KeptResult> result);
  // A result kept between requests whatever is written, for a handler that tells by marks of its
  // own whether it still holds or what to take in (the last few keys): null when none is kept.
  std::shared_ptr<const void> KeptAcrossWrites(const std::string& key);
  void KeepAcrossWrites(std::string key, std::shared_ptr<const void> result);
  // The counts of record queries kept while nothing is written (RecordStore::KeepCountsIn).
  RecordCounts& Counts() { return recordCounts_; }

  // What the first start created (the account to print); empty on later starts.
  const std::string& SeedReport() const { return seedReport_; }

 private:
  Reply Dispatch(const Request& request, std::string_view path, const Admission* admitted);

  Options options_;
  std::unique_ptr<Database> database_;
  RouteTable routes_;
  Sessions sessions_;
  std::unique_ptr<ObjectStorage> storage_;
  CustomHandlers custom_;
  std::string seedReport_;
  std::atomic<int> port_{0};
  std::atomic<std::uint64_t> writeGeneration_{0};
  RecordCounts recordCounts_{writeGeneration_};
  KeptReplies keptReplies_{writeGeneration_};
  std::mutex keptMutex_;
  struct KeptEntry {
    std::string key;
    std::uint64_t generation = 0;
    std::shared_ptr<const KeptResult> result;
  };
  // The last kept first; a page's count, rows and statistics each keep their own.
  static constexpr std::size_t kMostKept = 4;
  std::vector<KeptEntry> kept_;
  static constexpr std::size_t kMostKeptAcross = 8;
  std::vector<std::pair<std::string, std::shared_ptr<const void>>> keptAcross_;  // the last kept first
  struct NextReply {
    long long before = 0;  // requests to serve as usual first
    long long ms = 0;
    std::string mesg;
    std::string data;
  };
  std::optional<Reply> TakeNextReply(const std::string& path);
  std::mutex nextRepliesMutex_;
  std::map<std::string, NextReply, std::less<>> nextReplies_;
  std::atomic<size_t> nextRepliesLeft_{0};  // nextReplies_.size(), read by every request without the lock
};

// Handlers of the generic kinds (RecordHandlers.cpp).
Reply HandleRecordRoute(Context& context);

// Registration of the custom handlers, one function per file.
void RegisterLoginHandlers(CustomHandlers& handlers);
void RegisterObjectStorageHandlers(CustomHandlers& handlers);
void RegisterObjectStorageApiHandlers(CustomHandlers& handlers);
void RegisterMasterDataHandlers(CustomHandlers& handlers);
void RegisterOrderHandlers(CustomHandlers& handlers);
void RegisterTestHandlers(CustomHandlers& handlers);
void RegisterLibraryHandlers(CustomHandlers& handlers);
void RegisterFileRecordHandlers(CustomHandlers& handlers);
void RegisterPatternRoomHandlers(CustomHandlers& handlers);
void RegisterGridFieldHandlers(CustomHandlers& handlers);
void RegisterNoticeVersionHandlers(CustomHandlers& handlers);
void RegisterHomePageHandlers(CustomHandlers& handlers);
void RegisterYearSeedHandlers(CustomHandlers& handlers);
void RegisterHomeTileHandlers(CustomHandlers& handlers);
void RegisterPartnerHandlers(CustomHandlers& handlers);
void RegisterAccessoryHandlers(CustomHandlers& handlers);
void RegisterStatementHandlers(CustomHandlers& handlers);
void RegisterReconciliationHandlers(CustomHandlers& handlers);
void RegisterSalarySettleHandlers(CustomHandlers& handlers);
void RegisterSettleRecordHandlers(CustomHandlers& handlers);
void RegisterIncomeReportHandlers(CustomHandlers& handlers);
// The program's default welcome picture and the demo factory's own, stored when missing.
void EnsureWelcomePictures(ObjectStorage& storage);
// Stores the file as the updater object that clients fetch; throws when it cannot be read.
void PublishUpdater(ObjectStorage& storage, const std::filesystem::path& file);

}  // namespace loomserve
