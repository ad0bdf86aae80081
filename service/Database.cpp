#include "Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace loomserve {

namespace {
// Numbered migrations: entry i brings the schema from version i to i + 1. Append only.
// Family tables are not here: they follow the route table (RecordStore::EnsureTables).
const std::vector<std::string> kMigrations = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}
}  // namespace

Statement::~Statement() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::Bind(int index, std::string_view text) {
  Check(sqlite3_db_handle(stmt_),
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT), "bind");
  return *this;
}

Statement& Statement::Bind(int index, long long value) {
  Check(sqlite3_db_handle(stmt_), sqlite3_bind_int64(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  Check(sqlite3_db_handle(stmt_), sqlite3_bind_double(stmt_, index, value), "bind");
  return *this;
}

Statement& Statement::BindNull(int index) {
  Check(sqlite3_db_handle(stmt_), sqlite3_bind_null(stmt_, index), "bind");
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Check(sqlite3_db_handle(stmt_), rc, "step");
  return false;
}

void Statement::Run() {
  while (Step()) {
  }
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
bool Statement::IsInteger(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER; }
bool Statement::IsText(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_TEXT; }

std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column));
}

std::string_view Statement::TextView(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

long long Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::Real(int column) const { return sqlite3_column_double(stmt_, column); }

Connection::Connection(const std::filesystem::path& file) {
  int rc =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    throw DatabaseError("cannot open " + file.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 10000);
  sqlite3_extended_result_codes(db_, 1);
  Exec("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  // Reads of a large family stay in memory: a page cache of 32 MB per connection. The file is
  // not mapped: after each write every connection would unmap and map it again, and those
  // calls hold the process's memory map and stop every other thread's reads.
  Exec("PRAGMA cache_size=-32768; PRAGMA mmap_size=0;");
}

Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void Connection::Exec(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError("sql: " + message);
  }
}

Statement Connection::Prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* stmt = nullptr;
    Check(db_,
          sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
          "prepare");
    it = cache_.emplace(sql, stmt).first;
  }
  return Statement(it->second);
}

long long Connection::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::Changes() const { return sqlite3_changes(db_); }
long long Connection::TotalChanges() const { return sqlite3_total_changes64(db_); }
bool Connection::WroteMain() const { return sqlite3_txn_state(db_, "main") == SQLITE_TXN_WRITE; }

void Connection::OnCommit(std::function<void(int pages)> committed) {
  committed_ = std::move(committed);
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Connection*>(self)->committed_(pages);
        return SQLITE_OK;
      },
      this);
}

Connection::CheckpointResult Connection::CheckpointPassive() {
  CheckpointResult result;
  Check(db_, sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &result.logPages, &result.donePages),
        "checkpoint");
  return result;
}

// The transaction statements are prepared once per connection, like every other.
Transaction::Transaction(Connection& connection, bool write) : connection_(connection) {
  connection_.Prepare(write ? "BEGIN IMMEDIATE" : "BEGIN").Run();
}

Transaction::~Transaction() {
  if (open_) {
    try {
      connection_.Prepare("ROLLBACK").Run();
    } catch (const DatabaseError&) {
      // nothing left to undo
    }
  }
}

void Transaction::Commit() {
  connection_.Prepare("COMMIT").Run();
  open_ = false;
}

Database::Database(std::filesystem::path file) : file_(std::move(file)), logFile_(file_.string() + "-wal") {
  // Memory statistics take a process-wide lock on every allocation; loomserve does not read them.
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
  {
    auto lease = Acquire();
    lease->Exec("PRAGMA journal_mode=WAL;");
  }
  Migrate();
  // The log stays while this process holds the store open (another one's close does not remove it).
  log_.fd = ::open(logFile_.c_str(), O_RDONLY | O_CLOEXEC);
  checkpointer_ = std::thread([this] { Checkpoints(); });
}

Database::OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

Database::~Database() {
  warmerStopping_ = true;
  if (warmer_.joinable()) warmer_.join();
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWanted_.notify_one();
  checkpointer_.join();
}

namespace {
// As SQLite's own automatic checkpoint: once the log holds 1000 pages, passive (it waits for no
// reader or writer).
constexpr int kCheckpointMark = 1000;
// A log that writes never let start over is copied whole, between two writers, at this size.
constexpr int kWholeCheckpointMark = 4 * kCheckpointMark;
// A log this long means the checkpoints fall behind the writes: a writer first waits for one.
constexpr int kWritersWaitMark = 2 * kWholeCheckpointMark;
}  // namespace

std::unique_lock<std::mutex> Database::LockWriters() {
  if (logPages_.load(std::memory_order_relaxed) >= kWritersWaitMark) {
    std::unique_lock lock(checkpointMutex_);
    const long long seen = checkpointsRun_;
    // The commits may not ask for it: a reader kept the log from starting over after a whole
    // checkpoint, and it has not grown by the mark since.
    checkpointDue_ = true;
    checkpointWanted_.notify_one();
    checkpointDone_.wait_for(lock, std::chrono::seconds(10), [&] { return checkpointsRun_ > seen || stopping_; });
  }
  std::lock_guard turn(writersTurn_);
  return std::unique_lock(writers_);
}

std::unique_ptr<Connection> Database::Open() {
  auto connection = std::make_unique<Connection>(file_);
  connection->OnCommit([this](int pages) {
    logPages_.store(pages, std::memory_order_relaxed);
    const int checkpointed = checkpointedPages_.load(std::memory_order_relaxed);
    // Fewer pages than the last checkpoint left: the log started over since.
    if (pages < kCheckpointMark || (pages >= checkpointed && pages < checkpointed + kCheckpointMark)) return;
    // Asked at this size: the commits until the checkpoint has run do not ask again.
    checkpointedPages_.store(pages, std::memory_order_relaxed);
    {
      std::lock_guard lock(checkpointMutex_);
      checkpointDue_ = true;
    }
    checkpointWanted_.notify_one();
  });
  return connection;
}

void Database::Checkpoints() {
  std::unique_ptr<Connection> connection;
  std::unique_lock lock(checkpointMutex_);
  for (;;) {
    checkpointWanted_.wait(lock, [this] { return checkpointDue_ || stopping_; });
    if (stopping_) return;
    checkpointDue_ = false;
    lock.unlock();
    try {
      if (!connection) connection = std::make_unique<Connection>(file_);
      // Its counts are of the log as the checkpoint found it: pages written meanwhile are left,
      // and the log starts over only once a checkpoint has found no write after it.
      Connection::CheckpointResult done = connection->CheckpointPassive();
      if (done.logPages >= kWholeCheckpointMark) {
        std::lock_guard turn(writersTurn_);
        std::lock_guard held(writers_);
        // A writer may have started the log over meanwhile: nothing is left to finish.
        if (logPages_.load(std::memory_order_relaxed) >= kWholeCheckpointMark) done = connection->CheckpointPassive();
      }
      // A log left partly copied (a reader kept older pages) is checkpointed again after the next commit.
      checkpointedPages_.store(done.donePages < done.logPages ? 0 : done.logPages, std::memory_order_relaxed);
    } catch (const DatabaseError&) {
      checkpointedPages_.store(0, std::memory_order_relaxed);  // the next commit over the mark asks again
    }
    lock.lock();
    ++checkpointsRun_;
    checkpointDone_.notify_all();
  }
}

bool Database::AwaitCheckpoints(long long count, std::chrono::milliseconds limit) {
  std::unique_lock lock(checkpointMutex_);
  return checkpointDone_.wait_for(lock, limit, [&] { return checkpointsRun_ >= count; });
}

Database::Lease::~Lease() {
  if (owner_ && connection_) {
    std::lock_guard lock(owner_->mutex_);
    owner_->idle_.push_back(std::move(connection_));
  }
}

Database::Lease Database::Acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(connection));
    }
  }
  return Lease(*this, Open());
}

void Database::WarmConnections(size_t count) {
  if (warmer_.joinable()) return;
  warmer_ = std::thread([this, count] {
    while (!warmerStopping_) {
      {
        std::lock_guard lock(mutex_);
        if (idle_.size() >= count) return;
      }
      std::unique_ptr<Connection> connection;
      try {
        connection = Open();
      } catch (const DatabaseError&) {
        return;  // a request opens its own
      }
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(connection));
    }
  });
}

Database::LogStamp Database::CurrentLogStamp() const {
  struct stat st {};
  // A log removed since it was opened is looked up again by its path.
  const bool held = log_.fd >= 0 && ::fstat(log_.fd, &st) == 0 && st.st_nlink > 0;
  if (!held && ::stat(logFile_.c_str(), &st) != 0) return {};
  return {static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

int Database::SchemaVersion() {
  auto lease = Acquire();
  auto stmt = lease->Prepare("PRAGMA user_version");
  stmt.Step();
  return static_cast<int>(stmt.Int(0));
}

void Database::Migrate() {
  // A store at the current schema is not written: loomserve starts on a full disk too.
  if (SchemaVersion() == static_cast<int>(kMigrations.size())) return;
  auto lease = Acquire();
  Transaction tx(*lease, true);
  int version = 0;
  {
    auto stmt = lease->Prepare("PRAGMA user_version");
    stmt.Step();
    version = static_cast<int>(stmt.Int(0));
  }
  if (version > static_cast<int>(kMigrations.size()))
    throw DatabaseError("the data folder was written by a newer loomserve (schema " + std::to_string(version) + ")");
  for (size_t v = version; v < kMigrations.size(); ++v) lease->Exec(kMigrations[v]);
  lease->Exec("PRAGMA user_version=" + std::to_string(kMigrations.size()));
  tx.Commit();
}

std::optional<std::string> ReadMeta(Connection& connection, const std::string& key) {
  auto stmt = connection.Prepare("SELECT value FROM meta WHERE key = ?");
  stmt.Bind(1, key);
  if (!stmt.Step()) return std::nullopt;
  return stmt.Text(0);
}

void WriteMeta(Connection& connection, const std::string& key, const std::string& value) {
  auto stmt = connection.Prepare(
      "INSERT INTO meta(key, value) VALUES(?, ?) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  stmt.Bind(1, key).Bind(2, value).Run();
}

}  // namespace loomserve
