/*
 * Lets one copy per name and scope run, using a lock file to decide who is first and a local
 * socket of the same key to reach that copy. A program calls Acquire and, when that fails,
 * BringRunningToFront. The first copy handles requests in Qt signals, so it needs a running event
 * loop.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace loom::win {

namespace {
constexpr char kActivate[] = "activate\n";
constexpr int kWaitMs = 2000;
}  // namespace

struct SingleInstanceGuard::Impl {
  QString key;
  QString lockPath;
  std::unique_ptr<QLockFile> lock;
  std::unique_ptr<QLocalServer> server;
  std::function<void()> onActivate;
};

SingleInstanceGuard::SingleInstanceGuard(const CString& appName, const CString& scope, const CString& lockFolder)
    : d_(std::make_unique<Impl>()) {
  // Hashing turns a scope of any length, path separators included, into 16 hex digits that fit a
  // file and socket name: "Loomdesk" gives "Loomdesk-" and the digits.
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(scope.ToUtf8()), QCryptographicHash::Sha1).toHex().left(16);
  d_->key = QString::fromStdString(appName.ToUtf8()) + QLatin1Char('-') + QString::fromLatin1(digest);
  QString folder = QString::fromStdString(lockFolder.ToUtf8());
  // The variable is tested first because Qt would otherwise pick a runtime folder of its own.
  if (folder.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  }
  if (folder.isEmpty()) folder = QDir::tempPath();
  QDir().mkpath(folder);
  d_->lockPath = folder + QLatin1Char('/') + d_->key + QStringLiteral(".lock");
}

SingleInstanceGuard::~SingleInstanceGuard() {
  // The socket closes before the lock is released, so no new copy can hold the lock while this one
  // still listens.
  if (d_->server) d_->server->close();
  if (d_->lock) d_->lock->unlock();
}

bool SingleInstanceGuard::Acquire() {
  if (d_->lock && d_->lock->isLocked()) return true;
  auto lock = std::make_unique<QLockFile>(d_->lockPath);
  // Zero means that age alone never makes the lock stale, however long the program runs; Qt still
  // detects a holder that has died.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return false;
  d_->lock = std::move(lock);
  d_->server = std::make_unique<QLocalServer>();
  d_->server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a copy that crashed is ours to replace: we hold the lock.
  QLocalServer::removeServer(d_->key);
  d_->server->listen(d_->key);
  QObject::connect(d_->server.get(), &QLocalServer::newConnection, d_->server.get(), [impl = d_.get()] {
    // One signal may stand for several waiting connections, hence the loop.
    while (QLocalSocket* socket = impl->server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [impl, socket] {
        // onActivate is looked up for each request, so it may be set after Acquire.
        if (socket->readAll().contains(QByteArrayLiteral("activate")) && impl->onActivate) impl->onActivate();
        socket->write("ok\n");
        socket->flush();
      });
    }
  });
  return true;
}

bool SingleInstanceGuard::BringRunningToFront() {
  QLocalSocket socket;
  socket.connectToServer(d_->key);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kActivate);
  // Success means the request was written; the "ok" reply is not awaited.
  return socket.waitForBytesWritten(kWaitMs);
}

void SingleInstanceGuard::SetOnActivate(std::function<void()> onActivate) { d_->onActivate = std::move(onActivate); }

}  // namespace loom::win
