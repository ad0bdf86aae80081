#pragma once
// SQLite access of loomserve: connections from a pool, cached statements, transactions and
// numbered migrations.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace loomserve {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A prepared statement borrowed from its connection's cache; reset when it goes.
class Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  ~Statement();

  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, long long value);
  Statement& Bind(int index, double value);
  Statement& BindNull(int index);
  bool Step();   // true while a row is there; throws on error
  void Run();    // steps to the end
  void Reset();  // ready to step again with new bindings

  bool IsNull(int column) const;
  bool IsInteger(int column) const;
  bool IsText(int column) const;
  std::string Text(int column) const;
  std::string_view TextView(int column) const;  // valid until the next step or reset
  long long Int(int column) const;
  double Real(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  explicit Connection(const std::filesystem::path& file);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const std::string& sql);
  Statement Prepare(const std::string& sql);  // cached by its text
  long long LastInsertId() const;
  int Changes() const;
  long long TotalChanges() const;  // rows changed through this connection since it opened
  // Whether the open transaction has written to the database (its temporary tables aside).
  bool WroteMain() const;
  // Called after each commit with the pages in the write-ahead log, instead of checkpointing
  // within the commit.
  void OnCommit(std::function<void(int pages)> committed);
  // A passive checkpoint: the pages in the log, and how many of them are in the database file.
  struct CheckpointResult {
    int logPages = 0;
    int donePages = 0;
  };
  CheckpointResult CheckpointPassive();

 private:
  sqlite3* db_ = nullptr;
  std::function<void(int)> committed_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// One request's transaction: rolled back unless committed.
class Transaction {
 public:
  Transaction(Connection& connection, bool write);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  bool open_ = true;
};

class Database {
 public:
  // Opens (creates) the file, switches it to WAL and runs the migrations it lacks.
  // Checkpoints of the write-ahead log run on a thread of their own, so that no request's commit
  // waits for one.
  explicit Database(std::filesystem::path file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  class Lease {
   public:
    Lease(Database& owner, std::unique_ptr<Connection> connection)
        : owner_(&owner), connection_(std::move(connection)) {}
    Lease(Lease&&) noexcept = default;
    ~Lease();
    Connection& operator*() { return *connection_; }
    Connection* operator->() { return connection_.get(); }

   private:
    Database* owner_;  // not owned
    std::unique_ptr<Connection> connection_;
  };
  Lease Acquire();
  // Opens connections on a thread of its own until `count` are idle: each new connection reads
  // the whole schema, which the first burst of requests would otherwise wait for.
  void WarmConnections(size_t count);

  int SchemaVersion();

  // The write-ahead log file as it stands (its inode, size and modification time): every commit,
  // another process's too, changes it.
  struct LogStamp {
    unsigned long long inode = 0;
    long long size = -1;
    long long modifiedNs = 0;
    bool operator==(const LogStamp&) const = default;
  };
  LogStamp CurrentLogStamp() const;

  // Waits until at least `count` checkpoints have run since the database opened, or `limit`
  // passes; whether they have.
  bool AwaitCheckpoints(long long count, std::chrono::milliseconds limit);

  // One writer at a time: a writing request holds this through its transaction, so writers
  // queue here instead of polling SQLite's lock. Checkpoints copy the log while writers go on;
  // the log starts over only after one that no write came during, so under steady writes it
  // would grow on. Once it holds 4000 pages, a checkpoint copies the rest between two writers;
  // while it holds 8000 (the checkpoints fall behind), a writer first waits for the next one.
  std::unique_lock<std::mutex> LockWriters();

 private:
  void Migrate();
  std::unique_ptr<Connection> Open();
  void Checkpoints();
  std::filesystem::path file_;
  std::string logFile_;  // file_ + "-wal"
  // The log held open, so that its stamp needs no walk of its path; closed after the connections.
  struct OpenFile {
    int fd = -1;
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile();
  };
  OpenFile log_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_;
  std::condition_variable checkpointDone_;
  bool checkpointDue_ = false;
  long long checkpointsRun_ = 0;
  std::mutex writersTurn_;  // taken before writers_, so a waiting checkpoint gets its turn
  std::mutex writers_;
  // The log's pages as the last checkpoint found them: a log that did not start over since is
  // checkpointed again once it holds another 1000 pages.
  std::atomic<int> checkpointedPages_{0};
  std::atomic<int> logPages_{0};  // as the last commit left it
  bool stopping_ = false;
  std::atomic<bool> warmerStopping_{false};
  std::thread warmer_;
  std::thread checkpointer_;  // last, started once the rest is there
};

// Small key/value table of the service's own settings (seed state, menu tree, keys).
std::optional<std::string> ReadMeta(Connection& connection, const std::string& key);
void WriteMeta(Connection& connection, const std::string& key, const std::string& value);

}  // namespace loomserve
