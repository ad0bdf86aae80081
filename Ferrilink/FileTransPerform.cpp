/*
 * Turns a filled handle into a self-contained record and hands it to a detached worker thread.
 * FileTransPerformOp checks that the list its operation needs is not empty, passes listings to
 * LaunchFolderRecord and the settings operations to LaunchPairOperation, and builds the other
 * records itself. Folders come from ResolveA and ResolveB, texts go into fixed OEM fields, and the
 * launch ends in Start or StartPair. The returned 1 means that a worker began; what became of the
 * transfer is told later by window messages and callbacks. Hooks is state shared by the whole
 * process, and a recorder set there takes the record in place of a thread.
 */
#include "FileTransPerform.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "CommonRoutines.h"
#include "FerrilinkTestHooks.h"
#include "FileTransRecords.h"
#include "FileTransWorkers.h"
#include "Path.h"
#include "RemoteFolder.h"

namespace ferrilink {

// The static is built on the first call, and C++ makes that construction thread-safe. Workers read
// the two atomic times while they run; the function pointers are not atomic, so they have to be
// set before other threads use them.
PerformHooks& Hooks() {
  static PerformHooks hooks;
  return hooks;
}

}  // namespace ferrilink

using ferrilink::Hooks;

namespace {

constexpr int kShortField = 50;
constexpr int kPathField = 260;
constexpr int kPatternField = 10;

// N comes from the field's own declaration, so a resized field keeps the right bound: szHost
// passes 50 and szFolder 260. The answer of ToOemFixed is dropped here, so a text that is too long
// goes unreported, unlike in MakeItem.
template <std::size_t N>
void Put(const CString& text, char (&field)[N]) {
  ToOemFixed(text, field, static_cast<int>(N));
}

// A location's folder, as the handle's options name it.
struct Location {
  CString folder;
  FileTransParams params;
};

// Uses the handle's first set of order fields, while ResolveB uses the second; both share
// pathItems and bFactoryPrefix. An answer of 1 means success, and launchers that test the code
// return any other value to their caller.
int ResolveA(const FileTransHandle& h, const CString& key, int version, Location& out) {
  return ResolveRemoteFolder(h.pathItems, key, h.cOrderNo, h.cChildCode, h.cSize, version, h.bFactoryPrefix,
                             h.cFactoryCode, out.folder, out.params);
}

int ResolveB(const FileTransHandle& h, const CString& key, int version, Location& out) {
  return ResolveRemoteFolder(h.pathItems, key, h.cOrderNo2, h.cChildCode2, h.cSize2, version, h.bFactoryPrefix,
                             h.cFactoryCode2, out.folder, out.params);
}

// An item with both texts; a text that does not fit leaves its field empty and marks the item.
FileTransItem MakeItem(const CString& remote, const CString& local, const FileTransParams& params = {}) {
  FileTransItem item;
  // An empty text is skipped and not counted as too long. Deletions pass {} as the local path, and
  // their items must stay usable.
  if (!remote.IsEmpty() && !ToOemFixed(remote, item.szRemote, kPathField)) item.bTooLong = true;
  if (!local.IsEmpty() && !ToOemFixed(local, item.szLocal, kPathField)) item.bTooLong = true;
  item.params = params;
  return item;
}

struct Account {
  CString host;
  CString user;
  CString password;
};

Account FtpAccount(const FileTransHandle& h) {
  // A local server switches host, user and password together, so the credentials of one server are
  // not sent to the other.
  if (!h.cLocalServer.IsEmpty()) return {h.cLocalServer, h.cDocUser, h.cDocPassword};
  return {h.cFileServer, h.cFtpUser, h.cFtpPassword};
}

void FillCommon(FileTransWorkerParam& record, FileTransHandle& h) {
  const Account account = FtpAccount(h);
  Put(account.host, record.szHost);
  Put(account.user, record.szUser);
  Put(account.password, record.szPassword);
  Put(h.cDbServer, record.szDbServer);
  Put(h.cDbName, record.szDbName);
  Put(h.cDbUser, record.szDbUser);
  Put(h.cDbPassword, record.szDbPassword);
  Put(h.cUserId, record.szUserId);
  record.nOperation = h.nOperation;
  record.nNotifyWnd = h.nNotifyWnd;
  Put(h.cOrderNo, record.szOrderNo);
  record.nCallerTag = h.nCallerTag;
  record.nMode = h.nMode;
  record.bObjectStorage = h.bObjectStorage;
  // try_emplace inserts a default item when the handle has none for this key and leaves an
  // existing one alone. This is why the handle is not const: building a record can add an entry to
  // pathItems.
  const FileTransPathItem& item = h.pathItems.try_emplace(h.cPathItem).first->second;
  record.bUploadZip = item.bUploadZip;
  record.bDownDelZip = item.bDownDelZip;
  record.bUnZipFailRename = item.bUnZipFailRename;
}

template <class Record>
int Start(std::unique_ptr<Record> record, void (*run)(std::unique_ptr<Record>)) {
  // The recorder runs on the caller's thread and the record is destroyed when this function
  // returns, so a recorder must copy what it wants to keep. Returning 1 lets the caller go on as
  // after a real launch, including the clearing of its lists.
  if (auto* recorder = Hooks().recorder) {
    recorder(record->nOperation, record.get());
    return 1;
  }
  try {
    // The thread takes ownership of the record and is not joined, so the handle may change or go
    // away afterwards. The callback data is only a pointer in the record, so what it points to
    // must outlive the worker.
    std::thread(run, std::move(record)).detach();
  } catch (const std::system_error&) {
    // std::thread throws when the system can't create a thread. The record is then destroyed here,
    // and its destructor wipes the passwords.
    return -1;
  }
  return 1;
}

// Follows the rules of Start; it is separate because the pair record has no operation of its own
// and the recorder gets the one from the move half.
int StartPair(std::unique_ptr<FileTransPairParam> record) {
  if (auto* recorder = Hooks().recorder) {
    recorder(record->move.nOperation, record.get());
    return 1;
  }
  try {
    std::thread(RunFileTransPairWorker, std::move(record)).detach();
  } catch (const std::system_error&) {
    return -1;
  }
  return 1;
}

// Operations 3, 4 and 5 take the first pair only; the local folder is made before the worker.
CString PrepareLocalFolder(CString folder) {
  // The separators are changed before the folder is created, and the changed text is returned, so
  // the item names the very folder that was made.
  folder.Replace(u'/', u'\\');
  if (!folder.IsEmpty()) CreateFolderPath(folder);
  return folder;
}

int LaunchFolderRecord(FileTransHandle& h) {
  Location a;
  // Resolving comes first, so a failure returns its code before any record or thread exists.
  if (const int code = ResolveA(h, h.cPathItem, h.nVersion, a); code != 1) return code;
  auto record = std::make_unique<FileTransFolderParam>();
  const Account account = FtpAccount(h);
  record->nOperation = h.nOperation;
  Put(h.cDbName, record->szDbName);
  Put(account.host, record->szHost);
  Put(account.user, record->szUser);
  Put(account.password, record->szPassword);
  record->nNotifyWnd = h.nNotifyWnd;
  Put(a.folder, record->szFolder);
  record->nCallerTag = h.nCallerTag;
  if (h.nOperation == FTOP_LIST_TREE) record->nFlatten = h.nFlatten;
  record->bObjectStorage = h.bObjectStorage;
  return Start(std::move(record), &RunFileTransFolderWorker);
}

int LaunchPairOperation(FileTransHandle& h) {
  // Each pair joins a folder of the first order with a folder of the second, so both order numbers
  // are needed.
  if (h.cOrderNo.IsEmpty() || h.cOrderNo2.IsEmpty()) return FILETRANS_BAD_ARGUMENT;
  std::unique_ptr<FileTransPairParam> pair(new (std::nothrow) FileTransPairParam);
  if (!pair) return FILETRANS_OUT_OF_MEMORY;
  if (h.nOperation == FTOP_MOVE_COPY_SETTINGS) {
    FileTransWorkerParam* records[] = {&pair->move, &pair->copy};
    const Account account = FtpAccount(h);
    for (FileTransWorkerParam* record : records) {
      record->nOperation = h.nOperation;
      Put(account.host, record->szHost);
      Put(account.user, record->szUser);
      Put(account.password, record->szPassword);
      record->nNotifyWnd = h.nNotifyWnd;
      Put(h.cOrderNo, record->szOrderNo);
      record->nCallerTag = h.nCallerTag;
      record->nMode = h.nMode;
      record->bObjectStorage = h.bObjectStorage;
    }
    pair->move.bUploadZip = pair->move.bDownDelZip = pair->move.bUnZipFailRename = 0;
    // Each pair crosses over. For the pair (P, Q) the move goes from P of the first order to Q of
    // the second, and the copy from Q of the first order to P of the second. The P side is
    // resolved with version -1 in both, the Q side with the handle's version for that order.
    // Target and source are both on the server; szRemote holds the target and szLocal the source.
    for (const auto& [first, second] : h.pairList) {
      Location source, target;
      ResolveA(h, first, -1, source);
      ResolveB(h, second, h.nVersion2, target);
      pair->move.items.push_back(MakeItem(target.folder, source.folder));
      ResolveA(h, second, h.nVersion, source);
      ResolveB(h, first, -1, target);
      pair->copy.items.push_back(MakeItem(target.folder, source.folder));
    }
    return StartPair(std::move(pair));
  }
  auto record = std::make_unique<FileTransWorkerParam>();
  FillCommon(*record, h);
  // A folder that stays empty leaves its field empty, and the worker then fails that item without
  // a transfer.
  for (const auto& [first, second] : h.pairList) {
    Location source, target;
    ResolveA(h, first, h.nVersion, source);
    ResolveB(h, second, h.nVersion2, target);
    record->items.push_back(MakeItem(target.folder, source.folder));
  }
  return Start(std::move(record), &RunFileTransWorker);
}

}  // namespace

int FileTransPerformOp(FileTransHandle& h) {
  const int operation = h.nOperation;
  // The range test relies on FTOP_UPLOAD and FTOP_UPLOAD_LIST being the lowest and highest
  // operation values.
  if (operation < FTOP_UPLOAD || operation > FTOP_UPLOAD_LIST) return FILETRANS_BAD_ARGUMENT;

  // Empty lists are refused before folders are resolved or a thread is started, so the window gets
  // no message for them. Listings and the folder deletion need no list.
  switch (operation) {
    case FTOP_UPLOAD:
      if (h.fileList.empty()) return FILETRANS_UPLOAD_LIST_EMPTY;
      break;
    case FTOP_DELETE_FILES:
      if (h.fileList.empty()) return FILETRANS_DELETE_LIST_EMPTY;
      break;
    case FTOP_MOVE_FILES:
      if (h.fileList.empty()) return FILETRANS_COPY_LIST_EMPTY;
      break;
    case FTOP_COPY_FILES:
    case FTOP_MOVE_SETTINGS:
    case FTOP_COPY_SETTINGS:
    case FTOP_MOVE_COPY_SETTINGS:
      if (h.pairList.empty()) return FILETRANS_COPY_LIST_EMPTY;
      break;
    case FTOP_LIST_FOLDER:
    case FTOP_LIST_TREE:
    case FTOP_DELETE_FOLDER:
      break;
    default:
      if (h.pairList.empty()) return FILETRANS_DOWNLOAD_LIST_EMPTY;
  }

  if (operation == FTOP_LIST_FOLDER || operation == FTOP_LIST_TREE) return LaunchFolderRecord(h);
  if (operation >= FTOP_MOVE_SETTINGS && operation <= FTOP_MOVE_COPY_SETTINGS) return LaunchPairOperation(h);

  Location a, b;
  // The two list operations carry complete remote paths in their pairs, so they resolve no folder.
  // The comparison depends on the numeric order of the operation constants.
  if (operation <= FTOP_COPY_FILES || operation == FTOP_MOVE_FILES) {
    if (const int code = ResolveA(h, h.cPathItem, h.nVersion, a); code != 1) return code;
  }
  if (operation == FTOP_COPY_FILES || operation == FTOP_MOVE_FILES) {
    if (const int code = ResolveB(h, h.cPathItem2, h.nVersion2, b); code != 1) return code;
  }

  auto record = std::make_unique<FileTransWorkerParam>();
  FillCommon(*record, h);
  auto& items = record->items;
  switch (operation) {
    case FTOP_UPLOAD:
      // Only the file name of the local path is used: "C:\out\p.txt" with the folder "X\Y\" gives
      // "X\Y\p.txt". No separator is added, so the resolved folder has to end with one. Entries
      // without a file name are dropped.
      for (const CString& local : h.fileList) {
        const CString name = PathFileName(local);
        if (!local.IsEmpty() && !name.IsEmpty()) items.push_back(MakeItem(a.folder + name, local, a.params));
      }
      // The worker creates this folder on the server after each connection, before it uploads.
      Put(a.folder, record->szFolder);
      record->bDeleteLocal = h.bDeleteLocal;
      record->onUploadItem = h.onUploadItem;
      record->callbackData = h.callbackData;
      break;
    case FTOP_DOWNLOAD:
      // Pairs with an empty side are skipped, so the record may hold fewer items than the list, or
      // none; the worker is started all the same.
      for (const auto& [remote, local] : h.pairList)
        if (!remote.IsEmpty() && !local.IsEmpty()) items.push_back(MakeItem(a.folder + remote, local, a.params));
      record->onDownloadItem = h.onDownloadItem;
      record->callbackData = h.callbackData;
      break;
    case FTOP_DOWNLOAD_FOLDER:
    case FTOP_DOWNLOAD_FOLDER_NOTIFY: {
      CString remote = a.folder;
      // Without the trim the last level would have no name. "A\B\" becomes "A\B", so a second text
      // of "C:\T" gives the local folder "C:\T\B".
      remote.TrimRight(u'\\');
      const CString& second = h.pairList.front().second;
      if (!remote.IsEmpty() && !second.IsEmpty()) {
        const CString local = PrepareLocalFolder(second + u"\\" + PathFileName(remote));
        items.push_back(MakeItem(remote, local, a.params));
      }
      if (operation == FTOP_DOWNLOAD_FOLDER_NOTIFY) record->nFlatten = h.nFlatten;
      break;
    }
    case FTOP_DOWNLOAD_BY_EXTENSION: {
      const auto& [pattern, second] = h.pairList.front();
      if (!a.folder.IsEmpty() && !second.IsEmpty()) {
        FileTransItem item = MakeItem(a.folder, PrepareLocalFolder(second), a.params);
        // A pattern that does not fit marks the item, so the worker fails it instead of searching
        // with an empty pattern.
        if (!ToOemFixed(pattern, item.szPattern, kPatternField)) item.bTooLong = true;
        items.push_back(std::move(item));
      }
      record->bRecursive = h.bRecursive;
      record->nFlatten = h.nFlatten;
      break;
    }
    case FTOP_DELETE_FILES:
      // Without a folder the bare name would refer to a file in the account's starting folder, so
      // such entries are dropped.
      for (const CString& entry : h.fileList) {
        const CString name = PathFileName(entry);
        if (!name.IsEmpty() && !a.folder.IsEmpty()) items.push_back(MakeItem(a.folder + name, {}));
      }
      Put(a.folder, record->szFolder);
      record->onDeleteItem = h.onDeleteItem;
      record->callbackData = h.callbackData;
      break;
    case FTOP_DELETE_FOLDER:
      // An empty folder would name the account's whole home.
      if (!a.folder.IsEmpty()) items.push_back(MakeItem(a.folder, {}));
      record->onDeleteItem = h.onDeleteItem;
      record->callbackData = h.callbackData;
      break;
    case FTOP_COPY_FILES:
      // For copies and moves szLocal holds the source on the server and szRemote the target; no
      // local file takes part.
      for (const auto& [first, second] : h.pairList)
        if (!a.folder.IsEmpty() && !b.folder.IsEmpty() && !first.IsEmpty() && !second.IsEmpty())
          items.push_back(MakeItem(b.folder + second, a.folder + first));
      break;
    case FTOP_MOVE_FILES:
      for (const CString& entry : h.fileList) {
        const CString name = PathFileName(entry);
        if (name.IsEmpty() || a.folder.IsEmpty() || b.folder.IsEmpty()) continue;
        items.push_back(MakeItem(h.bObjectStorage ? b.folder : b.folder + name, a.folder + name));
      }
      break;
    case FTOP_DOWNLOAD_LIST:
      for (const auto& [remote, local] : h.pairList)
        if (!remote.IsEmpty() && !local.IsEmpty()) items.push_back(MakeItem(remote, local));
      record->onDownloadItem = h.onDownloadItem;
      record->callbackData = h.callbackData;
      break;
    case FTOP_UPLOAD_LIST:
      for (const auto& [remote, local] : h.pairList)
        if (!remote.IsEmpty() && !local.IsEmpty()) items.push_back(MakeItem(remote, local));
      record->bDeleteLocal = h.bDeleteLocal;
      record->onUploadItem = h.onUploadItem;
      record->callbackData = h.callbackData;
      break;
    default:
      break;
  }

  const int started = Start(std::move(record), &RunFileTransWorker);
  if (started != 1) return started;
  // The lists are cleared only after a successful start, so a caller can try again with the same
  // handle after a failure. The record has its own copies, so clearing does not disturb the
  // worker. The operations not named here keep their lists.
  if (operation == FTOP_UPLOAD || operation == FTOP_DELETE_FILES) h.fileList.clear();
  if (operation == FTOP_DOWNLOAD || operation == FTOP_DOWNLOAD_LIST || operation == FTOP_UPLOAD_LIST)
    h.pairList.clear();
  return 1;
}

bool NetworkIsAlive() {
  if (auto* query = Hooks().networkQuery) return query() != 0;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return false;
  bool alive = false;
  // One entry has to meet all three conditions by itself. The list is walked with a second pointer
  // because freeifaddrs needs the original head.
  for (const ifaddrs* entry = interfaces; entry && !alive; entry = entry->ifa_next) {
    const unsigned flags = entry->ifa_flags;
    alive = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(interfaces);
  return alive;
}

extern "C" FERRILINK_API void ferrilink_test_set_network_query(int (*query)(void)) { Hooks().networkQuery = query; }

extern "C" FERRILINK_API void ferrilink_test_set_retry_pause_ms(int milliseconds) {
  // Zero is accepted and means no pause; a negative value brings back the default of 3000.
  Hooks().retryPauseMs = milliseconds < 0 ? 3000 : milliseconds;
}

extern "C" FERRILINK_API void ferrilink_test_set_read_timeout_ms(int milliseconds) {
  // Here zero also brings back the default, 30000, unlike the retry pause.
  Hooks().readTimeoutMs = milliseconds <= 0 ? 30000 : milliseconds;
}

extern "C" FERRILINK_API void ferrilink_test_set_recorder(void (*recorder)(int, const void*)) {
  // A null recorder makes later launches start threads again.
  Hooks().recorder = recorder;
}
