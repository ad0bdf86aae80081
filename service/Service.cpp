/*
 * Takes a request from its URL path to the enveloped reply. The constructor builds the parts in
 * order: data folder, routes, store with its derived tables, handlers, and last the seed. Admit
 * can refuse a request before its body is read; Handle turns exceptions into replies around
 * Dispatch, which settles route, session and factory, runs the handler in one transaction and
 * commits only a successful reply. writeGeneration_ rises after commits that changed the store,
 * and what Keep stored under an earlier number is no longer handed out.
 */
#include "Service.h"

#include "EmbeddedData.h"
#include "FgLedger.h"
#include "MoneyView.h"
#include "ObjectStorage.h"
#include "OperationLog.h"
#include "OrderPrintCounts.h"
#include "OrderSearchColumns.h"
#include "ProgressSums.h"
#include "ReconciliationSums.h"
#include "RecordStore.h"
#include "RecordWriteLog.h"
#include "Rights.h"
#include "SalaryGroups.h"
#include "Seed.h"
#include "SettleRecordLines.h"
#include "SfLineDonePieces.h"
#include "SfLineGroups.h"
#include "ShippedLineColumns.h"
#include "StaffRules.h"
#include "TableStamp.h"
#include "Text.h"
#include "TransGroups.h"
#include "YarnLedger.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace loomserve {

namespace {
// Service paths travel as prefix + path ("/basic" + "/basic/user/list"); object storage does not.
constexpr std::string_view kPrefixes[] = {"/basic/", "/order/", "/file/", "/meslog/"};

// The route path of a URL path: the doubled prefix dropped; nothing when the URL is not a
// service URL of that form.
std::optional<std::string_view> RoutePath(std::string_view urlPath) {
  // The path "/basic/basic/user/list" starts with "/basic/"; cut after its first six characters it
  // is "/basic/user/list", which is returned. "/basic/user/list" leaves "/user/list" and gives
  // nothing, while a path under none of the prefixes comes back whole.
  for (std::string_view prefix : kPrefixes) {
    if (urlPath.substr(0, prefix.size()) != prefix) continue;
    std::string_view rest = urlPath.substr(prefix.size() - 1);
    if (rest.substr(0, prefix.size()) == prefix) return rest;
    return std::nullopt;
  }
  return urlPath;
}

// Segments are compared whole, so "/a/../b" is refused and "/a..b" passes; empty segments, as in
// "/a//b", pass too.
bool IsSafePath(std::string_view path) {
  if (path.empty() || path[0] != '/') return false;
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(pos, end - pos);
    if (segment == ".." || segment == ".") return false;
    pos = end + 1;
  }
  // The cast matters where char is signed: the bytes of Chinese characters would otherwise be
  // negative, count as below 0x20 and be refused.
  for (char c : path)
    if (c == '\0' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return IsValidUtf8(path);
}
// The data folder: made only the user's when loomserve makes it or it is loomserve's already.
// An existing folder that holds other files is refused, so that neither its rights nor its
// files are touched.
void PrepareDataFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(dir, error)) {
    if (!fs::is_directory(dir, error)) throw std::runtime_error("the data folder " + dir.string() + " is not a folder");
    bool ours = fs::exists(dir / "loomserve.db", error);
    if (!ours && !fs::is_empty(dir, error))
      throw std::runtime_error("the data folder " + dir.string() +
                               " holds other files; give an empty or new folder, or a loomserve data folder");
  } else {
    fs::create_directories(dir);
  }
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
}
}  // namespace

const std::string* Context::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? nullptr : &it->second;
}

const rapidjson::Value& Context::Json(bool allowEmpty) {
  if (!json_) {
    json_ = std::make_unique<rapidjson::Document>();
    const std::string& body = request.body;
    if (Trim(body).empty()) {
      if (!allowEmpty) throw RequestError("请求体不能为空");
      json_->SetNull();
      return *json_;
    }
    // Checked here as well as in Admit, since an upload route admits larger bodies and Handle can
    // run without Admit. A body of exactly maxJsonBytes passes.
    if (body.size() > service.GetOptions().maxJsonBytes) throw RequestError("请求体过大");
    // Iterative parsing: deeply nested input cannot exhaust the stack.
    json_->Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(body.data(), body.size());
    if (json_->HasParseError()) throw RequestError("请求体不是有效的 JSON");
  }
  return *json_;
}

// sessions_ takes its lifetime from options_, as the parameter has been moved from by then; this
// needs options_ declared before sessions_ in the class.
Service::Service(Options options)
    : options_(std::move(options)), sessions_(std::chrono::seconds(options_.tokenTtlSeconds)) {
  PrepareDataFolder(options_.dataDir);
  routes_ = RouteTable::Parse(EmbeddedRouteFiles(), options_.testRoutes);
  database_ = std::make_unique<Database>(options_.dataDir / "loomserve.db");
  {
    auto lease = database_->Acquire();
    // One write transaction covers all the tables, so a start that fails halfway commits none of
    // them.
    Transaction tx(*lease, true);
    RecordStore::EnsureTables(*lease, routes_);
    EnsureYarnLotTable(*lease);
    EnsureTransGroupTable(*lease, routes_);
    EnsureTableStamp(*lease, "f_trans_record");
    EnsureRecordWriteLog(*lease, routes_);
    EnsureProgressSums(*lease, routes_);
    EnsureReconciliationSums(*lease);
    EnsureOrderSearchColumns(*lease);
    EnsureSettleRecordLines(*lease);
    EnsureShippedLineColumns(*lease);
    EnsureSalaryGroups(*lease);
    EnsureFgStockGroups(*lease);
    EnsureSfLineGroups(*lease);
    EnsureOrderPrintCounts(*lease);
    EnsureSfLineDonePieces(*lease);
    EnsureFgStockBoard(*lease);
    EnsureFgLineBarcodeIndex(*lease);
    EnsureOperationLogTables(*lease);
    tx.Commit();
  }
  // A page opening asks up to four requests side by side.
  database_->WarmConnections(4);
  storage_ = std::make_unique<ObjectStorage>(options_.dataDir, options_.maxUploadBytes);
  EnsureWelcomePictures(*storage_);
  if (!options_.updaterFile.empty()) PublishUpdater(*storage_, options_.updaterFile);
  RegisterLoginHandlers(custom_);
  RegisterObjectStorageHandlers(custom_);
  RegisterObjectStorageApiHandlers(custom_);
  RegisterMasterDataHandlers(custom_);
  RegisterOrderHandlers(custom_);
  RegisterTestHandlers(custom_);
  RegisterLibraryHandlers(custom_);
  RegisterFileRecordHandlers(custom_);
  RegisterGridFieldHandlers(custom_);
  RegisterNoticeVersionHandlers(custom_);
  RegisterPatternRoomHandlers(custom_);
  RegisterHomePageHandlers(custom_);
  RegisterYearSeedHandlers(custom_);
  RegisterHomeTileHandlers(custom_);
  RegisterPartnerHandlers(custom_);
  RegisterAccessoryHandlers(custom_);
  RegisterStatementHandlers(custom_);
  RegisterReconciliationHandlers(custom_);
  RegisterSalarySettleHandlers(custom_);
  RegisterSettleRecordHandlers(custom_);
  RegisterIncomeReportHandlers(custom_);
  RegisterYarnRecipientsInfoHandlers(custom_);
  RegisterOperationLogHandlers(custom_);
  // Every custom route must have its handler by now, because Dispatch and the rights check below
  // dereference the lookup without testing it.
  for (const auto& route : routes_.Routes()) {
    if (route.kind == HandlerKind::Custom && custom_.find(route.handler) == custom_.end())
      throw std::runtime_error(route.source + ": route " + route.path + " names unknown handler " + route.handler);
    if (!route.rule.empty() && !IsKnownRouteRule(route.rule))
      throw std::runtime_error(route.source + ": route " + route.path + " names unknown rule " + route.rule);
  }
  routes_.CheckWriteRights([this](const Route& route) {
    return route.kind == HandlerKind::Custom ? custom_.find(route.handler)->second.writes
                                             : RecordKindWrites(route.kind);
  });
  seedReport_ = SeedIfNew(*this);
}

// Defined here, where ObjectStorage is a complete type; the header only declares it, and
// unique_ptr needs the whole type to delete it.
Service::~Service() = default;

Reply Service::Handle(const Request& request, const Admission* admitted) {
  if (!IsSafePath(request.path)) return MakeFailure(kCodeBadRequest, "无效的路径", 400);
  auto path = RoutePath(request.path);
  if (!path) return MakeFailure(kCodeUnknownRoute, "未知的服务路径: " + request.path);
  try {
    return Dispatch(request, *path, admitted);
  } catch (const RequestError& e) {
    // The text of a RequestError goes to the client; any other exception is printed to stderr and
    // the client learns only that the server failed.
    return MakeFailure(e.Code(), e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "loomserve: %s %s failed: %s\n", request.method.c_str(), request.path.c_str(), e.what());
    return MakeFailure(kCodeServerError, "服务内部错误", 500);
  }
}

Reply BodyTooLarge(const Route& route) {
  // Uploads answer 413 as object storage does; the service's own routes answer in the envelope.
  return MakeFailure(kCodeBadRequest, "请求体过大", route.body == BodyKind::Upload ? 413 : 200);
}

std::optional<Reply> Service::Admit(const std::string& urlPath, const std::string* token, size_t contentLength,
                                    Admission* admitted) {
  if (!IsSafePath(urlPath)) return MakeFailure(kCodeBadRequest, "无效的路径", 400);
  auto path = RoutePath(urlPath);
  if (!path) return MakeFailure(kCodeUnknownRoute, "未知的服务路径: " + urlPath);
  Admission found;
  found.route = routes_.Match(*path, found.placeholders);
  const Route* route = found.route;
  if (!route) return MakeFailure(kCodeUnknownRoute, "未知的服务路径: " + std::string(*path));
  // Only token routes are checked here; a route for internal calls passes and is refused in
  // Dispatch unless request.internal is set.
  if (route->auth == AuthKind::Token) {
    if (token) found.session = sessions_.Touch(*token, &found.stamp);
    if (!found.session) return MakeFailure(kCodeUnauthorized, "登录已失效，请重新登录", 401);
  }
  // Uploads get 1 MiB (1,048,576 bytes) on top, so a file of just maxUploadBytes still passes with
  // up to that much form data around it.
  found.bodyLimit = route->body == BodyKind::Upload ? options_.maxUploadBytes + (1u << 20) : options_.maxJsonBytes;
  if (contentLength > found.bodyLimit) return BodyTooLarge(*route);
  if (admitted) *admitted = std::move(found);
  return std::nullopt;
}

void Service::SetNextReply(const std::string& path, long long ms, const std::string& mesg, const std::string& data,
                           long long nth) {
  std::lock_guard lock(nextRepliesMutex_);
  // The first field counts the requests to let through: nth 1 stores 0 and hits the next one, nth
  // 3 stores 2. The key must equal route->path, by which Dispatch looks it up.
  nextReplies_[path] = NextReply{nth - 1, ms, mesg, data};
  nextRepliesLeft_ = nextReplies_.size();
}

std::optional<Reply> Service::TakeNextReply(const std::string& path) {
  if (nextRepliesLeft_.load() == 0) return std::nullopt;
  NextReply next;
  {
    std::lock_guard lock(nextRepliesMutex_);
    auto it = nextReplies_.find(path);
    if (it == nextReplies_.end()) return std::nullopt;
    if (it->second.before > 0) {
      --it->second.before;
      return std::nullopt;
    }
    next = it->second;
    nextReplies_.erase(it);
    nextRepliesLeft_ = nextReplies_.size();
  }
  // The lock is released by now, so the wait holds up only this request. With neither mesg nor
  // data the request is merely late and then served as usual.
  std::this_thread::sleep_for(std::chrono::milliseconds(next.ms));
  if (!next.mesg.empty()) return MakeFailure(kCodeRefused, next.mesg);
  if (!next.data.empty()) return MakeSuccessRaw(next.data);
  return std::nullopt;
}

Reply Service::Dispatch(const Request& request, std::string_view path, const Admission* admitted) {
  std::map<std::string, std::string> params = request.query;
  const Route* route = nullptr;
  if (admitted) {
    route = admitted->route;
    params.insert(admitted->placeholders.begin(), admitted->placeholders.end());
  } else {
    route = routes_.Match(path, params);
  }
  if (!route) return MakeFailure(kCodeUnknownRoute, "未知的服务路径: " + std::string(path));
  // Comes before the session check and before any database lock or connection is taken, so a
  // planned wait blocks no writer.
  if (auto next = TakeNextReply(route->path)) return *next;

  std::optional<Session> session;
  std::string factory;
  switch (route->auth) {
    case AuthKind::Token: {
      auto token = request.query.find("t");
      // What Admit found is used again while its stamp holds. If any session ended while the body
      // was being read, the token is looked up anew, and a closed one gets 401.
      if (admitted && admitted->session && sessions_.StillValid(admitted->stamp))
        session = admitted->session;
      else if (token != request.query.end())
        session = sessions_.Touch(token->second);
      if (!session) return MakeFailure(kCodeUnauthorized, "登录已失效，请重新登录", 401);
      factory = session->factory;
      break;
    }
    case AuthKind::Internal:
      if (!request.internal) return MakeFailure(kCodeUnauthorized, "此路径只供内部调用", 403);
      factory = request.internalFactory;
      break;
    case AuthKind::None:
      break;
  }

  const CustomEntry* custom = route->kind == HandlerKind::Custom ? &custom_.find(route->handler)->second : nullptr;
  bool writes = custom ? custom->writes : RecordKindWrites(route->kind);
  // A list of records depends on nothing but the store, the session and the request: read
  // again while nothing was written, it is answered as before.
  const bool keepsReply = !writes && route->kind == HandlerKind::List && session;
  std::string replyKey;
  Database::LogStamp log;
  if (keepsReply) {
    replyKey = KeptReplies::KeyOf(route->path, params, request.body, *session);
    log = database_->CurrentLogStamp();
    // A hit skips the checks and the hiding of money below; a reply is kept only after it has been
    // through both.
    if (auto kept = keptReplies_.Find(replyKey, writeGeneration_.load(), log)) return std::move(*kept);
  }
  // Declared before lease and tx so that it is destroyed after them: the transaction has ended
  // before the next writer gets in.
  std::unique_lock<std::mutex> writeLock;
  if (writes) writeLock = database_->LockWriters();
  auto lease = database_->Acquire();
  Context context(*this, request, *route, *lease, session, factory, std::move(params));
  // Read before the transaction begins. Say it is 7 and a write makes it 8 before the snapshot:
  // the newer data is then offered under 7, and Keep drops it. Read afterwards, old data could be
  // filed under 8 and served as current.
  context.generation = writeGeneration_.load();
  std::optional<Transaction> tx(std::in_place, *lease, writes);
  if (!writes && custom && custom->reads && custom->reads->behind(*lease)) {
    // Caught up among the writers, and the snapshot taken again before the next writer comes, so
    // that the handler finds its tables up to date. What it writes changes no reply.
    tx.reset();
    writeLock = database_->LockWriters();
    {
      Transaction catchUp(*lease, true);
      custom->reads->catchUp(*lease);
      catchUp.Commit();
    }
    tx.emplace(*lease, false);
    custom->reads->behind(*lease);  // the first read takes the snapshot, before a writer may come
    writeLock.unlock();
  }
  // Counted after the catch-up, so that the rows it wrote do not raise the generation.
  const long long changesBefore = lease->TotalChanges();
  CheckRight(context);
  CheckRouteRule(context);
  AccountWatch accounts(context, writes);
  Reply reply = custom ? custom->handler(context) : HandleRecordRoute(context);
  // Leaving without a commit undoes whatever a refusing handler had written, and neither the log
  // nor the generation moves.
  if (!reply.success) return reply;
  // A handler registered as reading runs outside the writers' lock and the operation log: one
  // that wrote is a fault of loomserve, and what it wrote is rolled back.
  if (!writes && lease->WroteMain()) {
    std::fprintf(stderr, "loomserve: %s is registered as reading but wrote\n", route->path.c_str());
    return MakeFailure(kCodeServerError, "服务内部错误", 500);
  }
  // Goes before the log and the kept replies, so both receive the reply as this viewer may see it.
  HideMoneyFromViewer(context, reply);
  if (writes) AppendOperationLog(context, reply);
  auto ended = accounts.Check(context);
  tx->Commit();
  // Raised only after the commit: a reader that sees the new number also sees the new data. Raised
  // earlier, it would let a reader keep the old rows under the new number.
  if (writes || lease->TotalChanges() != changesBefore) ++writeGeneration_;
  if (keepsReply) keptReplies_.Keep(std::move(replyKey), context.generation, log, reply);
  // Done after the commit, so a request that is refused or rolled back ends no sessions here.
  for (const auto& account : ended)
    sessions_.CloseUser(factory, account.userId, account.keepCurrent ? request.query.at("t") : std::string());
  return reply;
}

// A caller whose generation is behind gets null even if its entry is still there. The shared
// pointer keeps a result alive after Keep has dropped it from kept_.
std::shared_ptr<const Service::KeptResult> Service::Kept(const std::string& key, std::uint64_t generation) {
  std::lock_guard lock(keptMutex_);
  if (generation != writeGeneration_.load()) return nullptr;
  for (const KeptEntry& entry : kept_)
    if (entry.generation == generation && entry.key == key) return entry.result;
  return nullptr;
}

void Service::Keep(std::string key, std::uint64_t generation, std::shared_ptr<const KeptResult> result) {
  std::lock_guard lock(keptMutex_);
  if (generation != writeGeneration_.load()) return;
  // What an earlier generation kept answers nothing any more.
  std::erase_if(kept_, [&](const KeptEntry& entry) { return entry.generation != generation || entry.key == key; });
  // The back is the longest kept: with D, C, B, A held, E pushes out A. A hit in Kept does not
  // move an entry forward.
  if (kept_.size() >= kMostKept) kept_.pop_back();
  kept_.insert(kept_.begin(), KeptEntry{std::move(key), generation, std::move(result)});
}

std::shared_ptr<const void> Service::KeptAcrossWrites(const std::string& key) {
  std::lock_guard lock(keptMutex_);
  for (const auto& [kept, result] : keptAcross_)
    if (kept == key) return result;
  return nullptr;
}

// The new result replaces the one under the same key; when 8 other keys are held, the longest kept
// goes.
void Service::KeepAcrossWrites(std::string key, std::shared_ptr<const void> result) {
  std::lock_guard lock(keptMutex_);
  std::erase_if(keptAcross_, [&](const auto& entry) { return entry.first == key; });
  if (keptAcross_.size() >= kMostKeptAcross) keptAcross_.pop_back();
  keptAcross_.insert(keptAcross_.begin(), {std::move(key), std::move(result)});
}

}  // namespace loomserve
