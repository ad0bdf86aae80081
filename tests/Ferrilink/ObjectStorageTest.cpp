// The workers' object-storage branch through the shared library as the program links it, against
// loomserve's signed storage API: an installation in object-storage mode (HTTPMODE TRUE, the
// endpoint and the factory's access key in URLConfig.ini, encrypted under the test key).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "FerrilinkApi.h"
#include "MD5.h"
#include "ObjectStorageInstallation.h"
#include "ReportWindow.h"
#include "TempFolder.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

namespace fs = std::filesystem;

// Install writes these settings and Open picks one by its key. $OrderNo$ takes the handle's order
// number, so T_Plain with A1 gives plain/A1/. T_Thumb shares T_Plain's path on purpose: both reach
// the same objects and differ only in the request parameter.
constexpr char kPathSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>"
    "<SubItem><Key>T_Plain</Key><Path>plain/$OrderNo$/</Path><UploadZip>0</UploadZip><DownDelZip>0</DownDelZip>"
    "<UnZipFailRename>1</UnZipFailRename></SubItem>"
    "<SubItem><Key>T_Thumb</Key><Path>plain/$OrderNo$/</Path><Param><key>x-oss-process</key>"
    "<value>image/resize,w_200</value></Param></SubItem>"
    "<SubItem><Key>T_Target</Key><Path>target/$OrderNo$/</Path></SubItem>"
    "</Root>";
// Head of the keys that the factory's access key may use. Keys built from a path setting start
// with it too: a.jpg under T_Plain and order A1 becomes FACTORY/F01DB/DEMO01/plain/A1/a.jpg.
constexpr char kOwnRoot[] = "FACTORY/F01DB/DEMO01/";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A loopback port that nothing listens on.
int ClosedPort() {
  // The port stays 0 in the zeroed address, so bind lets the system choose a free one, and
  // getsockname reads back which it was. The socket never listens and is closed before the number
  // is used, so a connection there is refused at once instead of timing out.
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(sock);
  return ntohs(address.sin_port);
}

// Cleans a handle up at the end of its scope, also when a failed ASSERT leaves the test early.
// Handles are locals of the test body, so they go before the fixture's window and folders, which
// their work refers to.
struct HandleCloser {
  void operator()(FileTransHandle* handle) const { FileTrans_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<FileTransHandle, HandleCloser>;

// What the upload callback received. The mutex is there because the callback may run on a worker's
// thread while the test's own thread reads the list.
struct UploadSeen {
  std::mutex mutex;
  std::vector<FileTransUploadInfo> infos;
};
// The data pointer is the one set with FTOPT_CALLBACK_DATA. The record is copied under the lock,
// so the test does not depend on how long the caller's record lives.
void OnUpload(const FileTransUploadInfo* info, void* data, int) {
  auto* seen = static_cast<UploadSeen*>(data);
  std::lock_guard lock(seen->mutex);
  seen->infos.push_back(*info);
}

// One server and one access key serve the whole suite, while the installation, the local folder
// and the window are new for each test. Stored objects therefore outlive the test that made them,
// which is why the tests that plant objects work under order numbers of their own (D1, L1, M1, K1,
// C1).
class ObjectStorageTest : public testing::Test {
 protected:
  // The access key is asked from the running server for factory DEMO01, the folder named in
  // kOwnRoot; with a key of another factory the tests' own objects would be refused. A failed
  // ASSERT leaves the later steps undone.
  static void SetUpTestSuite() {
    loom::testing::CoreApplication();
    ASSERT_EQ(FileTrans_easy_InitGlobalData(), 1);
    server_ = std::make_unique<loomserve::testing::LoomserveProcess>();
    HttpsClient client(*server_);
    const HttpReply key = client.Call("GET", "/basic/test/oss/access/key", "code=DEMO01");
    ASSERT_TRUE(key.Ok()) << key.body;
    keyId_ = key.Data()["id"].GetString();
    keySecret_ = key.Data()["secret"].GetString();
  }
  // Resetting the static pointer ends the server with the suite rather than at program exit, and
  // before the library's global data is cleared.
  static void TearDownTestSuite() {
    server_.reset();
    FileTrans_easy_ClearGlobalData();
  }

  void SetUp() override { Install("https://127.0.0.1:" + std::to_string(server_->Port()) + "/ossapi/"); }

  // Writes the configuration for the given endpoint. It can be called again within a test to point
  // the installation elsewhere, as long as that happens before the handles are opened.
  void Install(const std::string& endpoint) {
    installation.Write(endpoint, keyId_, keySecret_, server_->CaCertPath(), kPathSettings);
  }

  // Sets what the tests have in common; the file or pair lists are added by each test. Tag 5 must
  // come back in the reports. The second order number, B2, fills the path of the target setting in
  // copies, and the factory prefix puts the factory's own folder before the path.
  Handle Open(int operation, const char16_t* pathItem = u"T_Plain", const char16_t* order = u"A1") {
    Handle handle(filetrans_easy_init(installation.root.Text(), -1));
    filetrans_easy_setopt(handle.get(), FTOPT_NOTIFY_HWND, window.Number());
    filetrans_easy_setopt(handle.get(), FTOPT_CALLER_TAG, 5);
    filetrans_easy_setopt(handle.get(), FTOPT_OPERATION, operation);
    filetrans_easy_setopt(handle.get(), FTOPT_PATH_ITEM, pathItem);
    filetrans_easy_setopt(handle.get(), FTOPT_ORDER_NO, order);
    filetrans_easy_setopt(handle.get(), FTOPT_ORDER_NO2, u"B2");
    filetrans_easy_setopt(handle.get(), FTOPT_FACTORY_PREFIX, 1);
    return handle;
  }
  // Performs and waits for `count` messages more.
  std::vector<Message> Run(const Handle& handle, std::size_t count) {
    // The window is cleared before the start, not after it, since a report may arrive as soon as
    // the work begins. Clearing also lets one handle be run several times, with the messages
    // counted afresh. The result holds everything received by then, so a surplus message that has
    // arrived shows up in the comparison as well.
    window.Clear();
    EXPECT_EQ(filetrans_easy_perform(handle.get()), 1);
    return window.WaitFor(count);
  }

  // The server keeps an object as a plain file under its key, so tests can plant, read and check
  // objects without a signed request.
  static fs::path Object(const std::string& key) { return fs::path(server_->DataDir()) / "objects" / key; }
  static void PutObject(const std::string& key, const std::string& bytes) {
    // A stream does not create missing folders, and keys contain several. The temporary stream
    // closes at the end of its statement, so the object is complete before the next step.
    fs::create_directories(Object(key).parent_path());
    std::ofstream(Object(key), std::ios::binary) << bytes;
  }
  // The keys of the objects asked for below the folder, oldest first.
  static std::vector<std::string> SeenBelow(const std::string& folder) {
    // The server's request log covers the whole suite, so only a folder used by one test gives
    // counts that can be compared.
    HttpsClient client(*server_);
    const HttpReply seen = client.Call("GET", "/basic/test/oss/requests");
    EXPECT_TRUE(seen.Ok()) << seen.body;
    std::vector<std::string> keys;
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded above
    // and an empty list is returned.
    if (!seen.Ok()) return keys;
    for (const rapidjson::Value& entry : seen.Data().GetArray())
      if (std::string key = entry["key"].GetString(); key.compare(0, folder.size(), folder) == 0) keys.push_back(key);
    return keys;
  }
  // The content type lies in a second tree beside the objects, under the same key.
  static std::string StoredType(const std::string& key) {
    return ReadBytes(fs::path(server_->DataDir()) / "object-types" / key);
  }

  static std::unique_ptr<loomserve::testing::LoomserveProcess> server_;
  static std::string keyId_;
  static std::string keySecret_;
  ObjectStorageInstallation installation;
  TempFolder local;
  // The flag makes the window read listings as OssListEntry records; the FTP records have another
  // layout.
  ReportWindow window{true};
};
std::unique_ptr<loomserve::testing::LoomserveProcess> ObjectStorageTest::server_;
std::string ObjectStorageTest::keyId_;
std::string ObjectStorageTest::keySecret_;

TEST_F(ObjectStorageTest, UploadsStoreEachObjectWithTheTypeOfItsName) {
  local.Write("p.png", "png bytes!");
  local.Write("tiny.txt", "abc");
  local.Write("x.txt", "other bytes");
  Handle list = Open(FTOP_UPLOAD_LIST);
  // Each pair is the remote key and the local file. This operation takes the key whole, so the
  // path setting adds nothing: up/ is not part of T_Plain.
  const FileTransPairList pairs{
      {CString(std::string(kOwnRoot) + "up/p.png"), CString(local.Disk("p.png").string())},
      {CString(std::string(kOwnRoot) + "up/tiny.txt"), CString(local.Disk("tiny.txt").string())},
      {u"FACTORY/F01DB/OTHER/up/x.txt", CString(local.Disk("x.txt").string())}};
  filetrans_easy_setopt(list.get(), FTOPT_UPLOAD_LIST, &pairs);
  UploadSeen seen;
  filetrans_easy_setopt(list.get(), FTOPT_CALLBACK1, &OnUpload);
  filetrans_easy_setopt(list.get(), FTOPT_CALLBACK_DATA, &seen);
  // Two messages an item, a start with 0 and then the result: p.png gives 1, tiny.txt and x.txt
  // give 2.
  std::vector<Message> messages = Run(list, 6);
  // A 3-byte file is not sent; another factory's folder is refused (403).
  EXPECT_EQ(Statuses(messages), (Sequence{{5121, 0}, {5121, 1}, {5121, 0}, {5121, 2}, {5121, 0}, {5121, 2}}));
  // The size is the number of bytes sent, the ten characters of "png bytes!".
  EXPECT_EQ(messages[1].size, 10);
  EXPECT_EQ(messages[1].tag, 5);
  EXPECT_EQ(ReadBytes(Object(std::string(kOwnRoot) + "up/p.png")), "png bytes!");
  EXPECT_EQ(StoredType(std::string(kOwnRoot) + "up/p.png"), "image/png");
  EXPECT_FALSE(fs::exists(Object("FACTORY/F01DB/OTHER/up/x.txt")));
  {
    std::lock_guard lock(seen.mutex);
    // Two records for three files: tiny.txt was never sent and so has none. The second record is
    // the refused x.txt.
    ASSERT_EQ(seen.infos.size(), 2u);
    EXPECT_EQ(seen.infos[0].bSuccess, 1);
    // The reported text must equal the MD5 of the local file, worked out here independently.
    EXPECT_EQ(std::string(seen.infos[0].szMd5), CMD5(std::ifstream(local.Disk("p.png"))).ToString().ToUtf8());
    EXPECT_EQ(seen.infos[1].bSuccess, 0);
  }

  // Operation 1: the folder of the path setting and the file's name.
  local.Write("a.jpg", "jpeg bytes");
  // Here only local paths are given, and the key is built from the factory's folder, the path
  // setting and the file's name.
  Handle files = Open(FTOP_UPLOAD);
  const FileTransFileList names{CString(local.Disk("a.jpg").string())};
  filetrans_easy_setopt(files.get(), FTOPT_FILE_LIST, &names);
  EXPECT_EQ(Statuses(Run(files, 2)), (Sequence{{5121, 0}, {5121, 1}}));
  EXPECT_EQ(ReadBytes(Object(std::string(kOwnRoot) + "plain/A1/a.jpg")), "jpeg bytes");
  EXPECT_EQ(StoredType(std::string(kOwnRoot) + "plain/A1/a.jpg"), "image/jpeg");
}

TEST_F(ObjectStorageTest, DownloadsFetchOrKeepACurrentCopyAndPassTheirParameters) {
  // The key is written out in full, while the handle below has to arrive at it from T_Plain, order
  // D1 and the bare name.
  const std::string key = std::string(kOwnRoot) + "plain/D1/have.txt";
  PutObject(key, "remote bytes");
  Handle first = Open(FTOP_DOWNLOAD, u"T_Plain", u"D1");
  // The option that lists uploads carries downloads too: first the remote name, then the local
  // file. One object exists and the other does not, so a failure must not spoil its neighbour.
  const FileTransPairList pairs{{u"have.txt", CString(local.Disk("have.txt").string())},
                                {u"missing.txt", CString(local.Disk("missing.txt").string())}};
  filetrans_easy_setopt(first.get(), FTOPT_UPLOAD_LIST, &pairs);
  EXPECT_EQ(Statuses(Run(first, 4)), (Sequence{{5123, 0}, {5123, 1}, {5123, 0}, {5123, 2}}));
  EXPECT_EQ(local.Read("have.txt"), "remote bytes");
  EXPECT_FALSE(fs::exists(local.Disk("missing.txt")));
  // Data arrives under the final name with this suffix and is moved when complete, so nothing may
  // be left under the temporary name.
  EXPECT_FALSE(fs::exists(local.Disk("have.txtMarvotransDownload")));

  // A local copy newer than the object: 304, the file stays as it is, the item is done.
  local.Write("have.txt", "local copy");
  Handle again = Open(FTOP_DOWNLOAD, u"T_Plain", u"D1");
  const FileTransPairList one{{u"have.txt", CString(local.Disk("have.txt").string())}};
  filetrans_easy_setopt(again.get(), FTOPT_UPLOAD_LIST, &one);
  EXPECT_EQ(Statuses(Run(again, 2)), (Sequence{{5123, 0}, {5123, 1}}));
  EXPECT_EQ(local.Read("have.txt"), "local copy");

  // The thumbnail setting's parameter reaches the storage.
  Handle thumb = Open(FTOP_DOWNLOAD, u"T_Thumb", u"D1");
  const FileTransPairList thumbs{{u"have.txt", CString(local.Disk("thumb.txt").string())}};
  filetrans_easy_setopt(thumb.get(), FTOPT_UPLOAD_LIST, &thumbs);
  EXPECT_EQ(Statuses(Run(thumb, 2)), (Sequence{{5123, 0}, {5123, 1}}));
  HttpsClient client(*server_);
  const HttpReply seen = client.Call("GET", "/basic/test/oss/requests");
  ASSERT_TRUE(seen.Ok()) << seen.body;
  // The log runs from oldest to newest and Run has waited for the download to end, so the last
  // entry belongs to the thumbnail.
  const rapidjson::Value& last = seen.Data()[seen.Data().Size() - 1];
  EXPECT_EQ(std::string(last["key"].GetString()), key);
  // Reading a missing member trips an assertion inside RapidJSON, so its presence is checked
  // first.
  ASSERT_TRUE(last["query"].HasMember("x-oss-process"));
  EXPECT_EQ(std::string(last["query"]["x-oss-process"].GetString()), "image/resize,w_200");

  // Operation 15 takes the remote name as the whole key.
  Handle byKey = Open(FTOP_DOWNLOAD_LIST);
  const FileTransPairList keys{{CString(key), CString(local.Disk("bykey.txt").string())}};
  filetrans_easy_setopt(byKey.get(), FTOPT_UPLOAD_LIST, &keys);
  EXPECT_EQ(Statuses(Run(byKey, 2)), (Sequence{{5123, 0}, {5123, 1}}));
  EXPECT_EQ(local.Read("bykey.txt"), "remote bytes");
}

TEST_F(ObjectStorageTest, ListingsPageOnAndReadTheirTimesAsUtc) {
  const std::string folder = std::string(kOwnRoot) + "plain/L1/";
  // 1000 files and the folder sub make 1001 entries, so a listing that stopped after the first
  // thousand would lose sub.
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    // Four digits keep the order of the names equal to the order of the numbers. The longest name
    // has 9 characters and fits the buffer with its end mark.
    std::snprintf(name, sizeof name, "f%04d.txt", i);
    fs::create_directories(Object(folder));
    std::ofstream(Object(folder + name)) << i;
  }
  // An object in a subfolder, which must appear as one folder entry named sub. Its own name may
  // not be listed, even by the tree operation.
  PutObject(folder + "sub/deep.txt", "deep");
  for (int operation : {FTOP_LIST_FOLDER, FTOP_LIST_TREE}) {
    Handle handle = Open(operation, u"T_Plain", u"L1");
    filetrans_easy_setopt(handle.get(), FTOPT_FLATTEN, 1);  // never recursive in object storage
    const std::vector<Message> messages = Run(handle, 2);
    // ASSERT, because the lines below index the second message and the ends of its lists.
    ASSERT_EQ(Statuses(messages), (Sequence{{5125, 0}, {5125, 1}})) << operation;
    const Message& listing = messages[1];
    ASSERT_EQ(listing.count, 1001) << operation;
    ASSERT_EQ(listing.names.size(), 1001u);
    EXPECT_EQ(listing.names.front(), "f0000.txt");
    // Names come in key order, and s sorts after f, so the folder closes the list.
    EXPECT_EQ(listing.names.back(), "sub");
    EXPECT_EQ(listing.folders.back(), 1);
    EXPECT_EQ(listing.folders.front(), 0);
    struct stat info {};
    // The object's file has the time the server lists, compared in whole seconds. A listed time
    // taken as local time would be off by the zone's distance from UTC.
    ASSERT_EQ(::stat(Object(folder + "f0000.txt").c_str(), &info), 0);
    EXPECT_EQ(listing.times.front(), static_cast<int64_t>(info.st_mtim.tv_sec));
  }
  // Another factory's folder cannot be listed: status 3.
  Handle other = Open(FTOP_LIST_FOLDER, u"T_Plain", u"L1");
  // Only the folder changes; the requests are still signed with the key of DEMO01, so the storage
  // refuses them.
  filetrans_easy_setopt(other.get(), FTOPT_FACTORY_CODE, u"OTHER");
  const std::vector<Message> refused = Run(other, 2);
  EXPECT_EQ(Statuses(refused), (Sequence{{5125, 0}, {5125, 3}}));
  EXPECT_EQ(refused[1].count, 0);
}

TEST_F(ObjectStorageTest, FolderMirrorsFetchEveryFileTheyCanAndReportEachOne) {
  const std::string folder = std::string(kOwnRoot) + "plain/M1/";
  PutObject(folder + "a.dat", "a");
  PutObject(folder + "b.txt", "b");
  PutObject(folder + "sub/c.dat", "c");

  Handle quiet = Open(FTOP_DOWNLOAD_FOLDER, u"T_Plain", u"M1");
  // An empty remote name stands for the whole folder of the path setting. Its last part is created
  // below the local folder, so sub/c.dat lands in quiet/M1/sub/c.dat.
  const FileTransPairList into{{u"", CString(local.Disk("quiet").string())}};
  filetrans_easy_setopt(quiet.get(), FTOPT_UPLOAD_LIST, &into);
  // This variant reports only the start and the end, while the notifying one below adds a 5129
  // message for each file.
  EXPECT_EQ(Statuses(Run(quiet, 2)), (Sequence{{5127, 0}, {5127, 1}}));
  EXPECT_EQ(ReadBytes(local.Disk("quiet/M1/sub/c.dat")), "c");

  // A file that cannot be fetched (its temporary name is taken by a folder) fails alone.
  fs::create_directories(local.Disk("whole/M1/b.txtMarvotransDownload"));
  Handle notify = Open(FTOP_DOWNLOAD_FOLDER_NOTIFY, u"T_Plain", u"M1");
  const FileTransPairList whole{{u"", CString(local.Disk("whole").string())}};
  filetrans_easy_setopt(notify.get(), FTOPT_UPLOAD_LIST, &whole);
  // The files come in key order: a.dat, b.txt, sub/c.dat. The failure of b.txt does not stop the
  // run, so c.dat still arrives, but it turns the closing status into 2.
  std::vector<Message> messages = Run(notify, 5);
  EXPECT_EQ(Statuses(messages), (Sequence{{5127, 0}, {5129, 1}, {5129, 2}, {5129, 1}, {5127, 2}}));
  EXPECT_EQ(messages[2].text, local.Disk("whole/M1/b.txt").string());
  EXPECT_EQ(ReadBytes(local.Disk("whole/M1/sub/c.dat")), "c");

  // Everything current: the copies the listing shows current are kept unasked, a.dat (now of
  // another size) answers 304, and the files stay.
  fs::remove(local.Disk("whole/M1/b.txtMarvotransDownload"));
  // Four bytes against the object's one: the size does not match, so the object is asked for. As
  // the local file is newer, the answer is 304 and the text stays.
  local.Write("whole/M1/a.dat", "kept");
  // The same handle runs again with its options unchanged. b.txt has no copy from the failed run,
  // so it is fetched now that its temporary name is free.
  messages = Run(notify, 5);
  EXPECT_EQ(Statuses(messages), (Sequence{{5127, 0}, {5129, 1}, {5129, 1}, {5129, 1}, {5127, 1}}));
  EXPECT_EQ(ReadBytes(local.Disk("whole/M1/a.dat")), "kept");

  Handle extension = Open(FTOP_DOWNLOAD_BY_EXTENSION, u"T_Plain", u"M1");
  // The pattern ignores case: *.DAT finds a.dat and sub/c.dat and leaves b.txt out. The recursive
  // option reaches into sub, and flattening puts both files directly into dat.
  const FileTransPairList pattern{{u"*.DAT", CString(local.Disk("dat").string())}};
  filetrans_easy_setopt(extension.get(), FTOPT_UPLOAD_LIST, &pattern);
  filetrans_easy_setopt(extension.get(), FTOPT_RECURSIVE, 1);
  filetrans_easy_setopt(extension.get(), FTOPT_FLATTEN, 1);
  messages = Run(extension, 4);
  EXPECT_EQ(Statuses(messages), (Sequence{{5128, 0}, {5138, 1}, {5138, 1}, {5128, 1}}));
  // The closing message carries the number of files and their local paths.
  EXPECT_EQ(messages.back().count, 2);
  EXPECT_EQ(messages.back().names,
            (std::vector<std::string>{local.Disk("dat").string() + "/a.dat", local.Disk("dat").string() + "/c.dat"}));
}

TEST_F(ObjectStorageTest, MirrorsAskOnlyForObjectsTheirLocalCopiesDoNotMatch) {
  const std::string folder = std::string(kOwnRoot) + "plain/K1/";
  PutObject(folder + "a.dat", "aaaa");
  PutObject(folder + "b.dat", "bbbb");
  PutObject(folder + "sub/c.dat", "cccc");
  Handle mirror = Open(FTOP_DOWNLOAD_FOLDER_NOTIFY, u"T_Plain", u"K1");
  const FileTransPairList into{{u"", CString(local.Disk("m").string())}};
  filetrans_easy_setopt(mirror.get(), FTOPT_UPLOAD_LIST, &into);
  // Start, the three files, end. The sequence is the same whether a file was fetched or kept, so
  // only the request log tells the two apart.
  const Sequence allDone{{5127, 0}, {5129, 1}, {5129, 1}, {5129, 1}, {5127, 1}};
  EXPECT_EQ(Statuses(Run(mirror, 5)), allDone);
  EXPECT_EQ(SeenBelow(folder).size(), 3u);

  // Current copies are kept without a request; an object changed since its copy was made (a
  // minute ago, same size) is fetched.
  fs::last_write_time(local.Disk("m/K1/b.dat"), fs::file_time_type::clock::now() - std::chrono::minutes(1));
  PutObject(folder + "b.dat", "BBBB");
  EXPECT_EQ(Statuses(Run(mirror, 5)), allDone);
  EXPECT_EQ(ReadBytes(local.Disk("m/K1/b.dat")), "BBBB");
  EXPECT_EQ(ReadBytes(local.Disk("m/K1/a.dat")), "aaaa");
  // Three requests from the first run and a single one, for b.dat, from the second.
  EXPECT_EQ(SeenBelow(folder),
            (std::vector<std::string>{folder + "a.dat", folder + "b.dat", folder + "sub/c.dat", folder + "b.dat"}));

  // The same by extension: the second run asks for nothing.
  Handle extension = Open(FTOP_DOWNLOAD_BY_EXTENSION, u"T_Plain", u"K1");
  const FileTransPairList pattern{{u"*.dat", CString(local.Disk("x").string())}};
  filetrans_easy_setopt(extension.get(), FTOPT_UPLOAD_LIST, &pattern);
  EXPECT_EQ(Statuses(Run(extension, 4)), (Sequence{{5128, 0}, {5138, 1}, {5138, 1}, {5128, 1}}));
  // Six by now: four from the mirror and two from this operation's first run into the empty folder
  // x.
  const std::size_t asked = SeenBelow(folder).size();
  const std::vector<Message> again = Run(extension, 4);
  EXPECT_EQ(Statuses(again), (Sequence{{5128, 0}, {5138, 1}, {5138, 1}, {5128, 1}}));
  EXPECT_EQ(again.back().count, 2);
  EXPECT_EQ(SeenBelow(folder).size(), asked);
  EXPECT_EQ(ReadBytes(local.Disk("x/b.dat")), "BBBB");

  // With a thumbnail's parameter what is served is not the listed object: every file is asked for.
  Handle thumbs = Open(FTOP_DOWNLOAD_FOLDER_NOTIFY, u"T_Thumb", u"K1");
  // The same local folder as the first mirror, so the copies there are all current by size and
  // time. Three more requests must still be made, nine in total.
  filetrans_easy_setopt(thumbs.get(), FTOPT_UPLOAD_LIST, &into);
  EXPECT_EQ(Statuses(Run(thumbs, 5)), allDone);
  EXPECT_EQ(SeenBelow(folder).size(), asked + 3);
}

TEST_F(ObjectStorageTest, DeletesCopiesAndMovesMapEachItem) {
  const std::string folder = std::string(kOwnRoot) + "plain/C1/";
  PutObject(folder + "d1.txt", "one");
  PutObject(folder + "d2.txt", "two");

  Handle copy = Open(FTOP_COPY_FILES, u"T_Plain", u"C1");
  // The second path setting names the target, and its $OrderNo$ takes the second order number: the
  // copy lands in target/B2/, not target/C1/.
  filetrans_easy_setopt(copy.get(), FTOPT_PATH_ITEM2, u"T_Target");
  const FileTransPairList pairs{{u"d1.txt", u"copy.txt"}, {u"missing.txt", u"x.txt"}};
  filetrans_easy_setopt(copy.get(), FTOPT_UPLOAD_LIST, &pairs);
  // One start for the whole run, then a 5140 and a 5139 with the result for each pair. The missing
  // source gives 2 and leaves the finished copy alone.
  EXPECT_EQ(Statuses(Run(copy, 5)), (Sequence{{5139, 0}, {5140, 0}, {5139, 1}, {5140, 0}, {5139, 2}}));
  EXPECT_EQ(ReadBytes(Object(std::string(kOwnRoot) + "target/B2/copy.txt")), "one");

  Handle move = Open(FTOP_MOVE_FILES, u"T_Plain", u"C1");
  filetrans_easy_setopt(move.get(), FTOPT_PATH_ITEM2, u"T_Target");
  const FileTransFileList names{u"d1.txt", u"d2.txt"};
  filetrans_easy_setopt(move.get(), FTOPT_FILE_LIST, &names);
  // In this mode each item of a move ends with 2, and the source stays where it was.
  EXPECT_EQ(Statuses(Run(move, 3)), (Sequence{{5139, 0}, {5139, 2}, {5139, 2}}));
  EXPECT_TRUE(fs::exists(Object(folder + "d1.txt")));

  Handle pair = Open(FTOP_MOVE_COPY_SETTINGS, u"T_Plain", u"C1");
  // Here the pair names two path settings instead of files; it ends with 2 as well.
  const FileTransPairList settings{{u"T_Plain", u"T_Target"}};
  filetrans_easy_setopt(pair.get(), FTOPT_UPLOAD_LIST, &settings);
  EXPECT_EQ(Statuses(Run(pair, 2)), (Sequence{{5141, 0}, {5141, 2}}));

  Handle remove = Open(FTOP_DELETE_FILES, u"T_Plain", u"C1");
  const FileTransFileList gone{u"d1.txt"};
  filetrans_easy_setopt(remove.get(), FTOPT_FILE_LIST, &gone);
  EXPECT_EQ(Statuses(Run(remove, 2)), (Sequence{{5122, 0}, {5122, 1}}));
  EXPECT_FALSE(fs::exists(Object(folder + "d1.txt")));
  EXPECT_TRUE(fs::exists(Object(folder + "d2.txt")));

  Handle folderDelete = Open(FTOP_DELETE_FOLDER, u"T_Plain", u"C1");
  // Status 1 says only that the request went through, not that the folder is empty: d2.txt is
  // still there.
  EXPECT_EQ(Statuses(Run(folderDelete, 2)), (Sequence{{5126, 0}, {5126, 1}}));
  EXPECT_TRUE(fs::exists(Object(folder + "d2.txt")));  // one object, not the folder's contents
}

TEST_F(ObjectStorageTest, AStorageThatDoesNotAnswerFailsEveryItemAndTheWindowHearsTheEnd) {
  // Replaces the configuration that SetUp wrote, before the first handle is opened.
  Install("https://127.0.0.1:" + std::to_string(ClosedPort()) + "/ossapi/");
  // Nine bytes, long enough to be sent, so the failures below come from the connection and not
  // from the rule for tiny files.
  local.Write("a.txt", "a content");
  local.Write("b.txt", "b content");
  Handle upload = Open(FTOP_UPLOAD_LIST);
  const FileTransPairList pairs{{u"FACTORY/F01DB/DEMO01/a.txt", CString(local.Disk("a.txt").string())},
                                {u"FACTORY/F01DB/DEMO01/b.txt", CString(local.Disk("b.txt").string())}};
  filetrans_easy_setopt(upload.get(), FTOPT_UPLOAD_LIST, &pairs);
  EXPECT_EQ(Statuses(Run(upload, 4)), (Sequence{{5121, 0}, {5121, 2}, {5121, 0}, {5121, 2}}));
  Handle listing = Open(FTOP_LIST_FOLDER);
  // An unreachable storage gives the same status 3 as a refused folder.
  EXPECT_EQ(Statuses(Run(listing, 2)), (Sequence{{5125, 0}, {5125, 3}}));
  Handle mirror = Open(FTOP_DOWNLOAD_FOLDER_NOTIFY);
  const FileTransPairList into{{u"", CString(local.Disk("m").string())}};
  filetrans_easy_setopt(mirror.get(), FTOPT_UPLOAD_LIST, &into);
  // Without a listing there are no files to report, so the end follows the start with no 5129
  // between them.
  EXPECT_EQ(Statuses(Run(mirror, 2)), (Sequence{{5127, 0}, {5127, 2}}));
}

}  // namespace
