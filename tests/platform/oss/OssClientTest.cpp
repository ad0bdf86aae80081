// The storage client's requests against loomserve: what each call stores and answers, the pages
// of a listing, and the signing rules (the access key, its reach, the signature and the date).
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "OssClient.h"
#include "TempFolder.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

namespace fs = std::filesystem;

// Drives the storage client against one loomserve process that is started for the whole suite, and
// checks both the status each call returns and the files that appear in the server's data folder.
// Setup fetches an access key for each of two factories; tests sign with own_ for the usual case
// and with other_ to show where a key stops. Each test has its own local folder for uploads and
// downloads, but stored objects and the server's clock carry over from test to test. That is why
// the test that advances the clock has to stay last.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OssClientTest : public testing::Test {
 protected:
  // The order matters: the client library is initialised first, the server must run before KeyOf
  // can ask it for a key, and factory F02 has to be created before its key is fetched. DEMO01's
  // key is fetched without creating that factory.
  static void SetUpTestSuite() {
    ASSERT_TRUE(oss::OssGlobalInit());
    server_ = std::make_unique<loomserve::testing::LoomserveProcess>();
    own_ = KeyOf("DEMO01");
    HttpsClient client(*server_);
    ASSERT_TRUE(client.Call("POST", "/basic/test/factory/create", "code=F02&password=Other-Pass1").Ok());
    other_ = KeyOf("F02");
  }
  // Undoes the setup in reverse, so the server object is gone before the client library is cleaned
  // up.
  static void TearDownTestSuite() {
    server_.reset();
    oss::OssGlobalCleanup();
  }
  // Asks the server for a factory's key and packs it with the address and the CA file into the
  // options that the client calls take.
  static oss::ClientOptions KeyOf(const std::string& factory) {
    HttpsClient client(*server_);
    const HttpReply reply = client.Call("GET", "/basic/test/oss/access/key", "code=" + factory);
    EXPECT_TRUE(reply.Ok()) << reply.body;
    // GoogleTest's ASSERT macros can't be used in a function that returns a value, so a failure is
    // recorded above and empty options are returned here, before the data of a failed reply is
    // read.
    if (!reply.Ok()) return {};
    return {"https://127.0.0.1:" + std::to_string(server_->Port()) + "/ossapi/", reply.Data()["id"].GetString(),
            reply.Data()["secret"].GetString(), server_->CaCertPath()};
  }
  // Where the server keeps an object on disk: the slashes of the key become folders, and the
  // bucket's name is not part of the path.
  static fs::path Object(const std::string& key) { return fs::path(server_->DataDir()) / "objects" / key; }
  // Writes an upload's source file and returns its full path, ready for PutObjectFromFile.
  std::string File(const char* name, const std::string& bytes) {
    local.Write(name, bytes);
    return local.Disk(name).string();
  }

  // Static because the suite's setup and teardown are static and the tests share one server and
  // its keys.
  static std::unique_ptr<loomserve::testing::LoomserveProcess> server_;
  static oss::ClientOptions own_;
  static oss::ClientOptions other_;
  TempFolder local;
};
std::unique_ptr<loomserve::testing::LoomserveProcess> OssClientTest::server_;
oss::ClientOptions OssClientTest::own_;
oss::ClientOptions OssClientTest::other_;

// The key holds a Chinese folder name, so the round trip also covers names that need encoding in
// the address while the signature must still match.
TEST_F(OssClientTest, ObjectsArePutFetchedCopiedAndDeleted) {
  const std::string key = "FACTORY/ENV/DEMO01/图片/p.png";
  EXPECT_EQ(oss::PutObjectFromFile(own_, "loomserve", key, File("p.png", "png!"), {{"Content-Type", "image/png"}}).code,
            200);
  EXPECT_EQ(ReadBytes(Object(key)), "png!");
  EXPECT_EQ(oss::GetObjectToFile(own_, "loomserve", key, {}, {}, local.Disk("back.png").string()).code, 200);
  EXPECT_EQ(local.Read("back.png"), "png!");

  // Not modified since a later date: 304 and the file is not touched.
  local.Write("kept.png", "kept");
  const oss::Pairs since{{"If-Modified-Since", oss::HttpDate(std::time(nullptr) + 60)}};
  EXPECT_EQ(oss::GetObjectToFile(own_, "loomserve", key, since, {}, local.Disk("kept.png").string()).code, 304);
  EXPECT_EQ(local.Read("kept.png"), "kept");
  // The object was stored moments ago, which is later than an hour back, so it is sent in full and
  // kept.png may be overwritten.
  const oss::Pairs before{{"If-Modified-Since", oss::HttpDate(std::time(nullptr) - 3600)}};
  EXPECT_EQ(oss::GetObjectToFile(own_, "loomserve", key, before, {}, local.Disk("kept.png").string()).code, 200);

  const std::string copy = "FACTORY/ENV/DEMO01/copies/p.png";
  EXPECT_EQ(oss::CopyObject(own_, "loomserve", key, copy).code, 200);
  EXPECT_EQ(ReadBytes(Object(copy)), "png!");
  // The type given on upload is kept in a parallel tree under the same key; finding it under the
  // copy's key shows that a copy takes the type along.
  EXPECT_EQ(ReadBytes(fs::path(server_->DataDir()) / "object-types" / copy), "image/png");
  // The source is missing here, not the target: copy still exists from the call above and is
  // deleted next.
  EXPECT_EQ(oss::CopyObject(own_, "loomserve", "FACTORY/ENV/DEMO01/none.png", copy).code, 404);

  EXPECT_EQ(oss::DeleteObject(own_, "loomserve", copy).code, 204);
  EXPECT_FALSE(fs::exists(Object(copy)));
  // Reads the key just deleted. The error code is checked beside the 404 to show that the object
  // is what's missing, and no local file may be left behind by the failed download.
  const oss::Status missing = oss::GetObjectToFile(own_, "loomserve", copy, {}, {}, local.Disk("no.png").string());
  EXPECT_EQ(missing.code, 404);
  EXPECT_EQ(missing.errorCode, "NoSuchKey");
  EXPECT_FALSE(fs::exists(local.Disk("no.png")));
}

TEST_F(OssClientTest, ListingsComeInPagesOfAtMostAThousand) {
  const std::string folder = "FACTORY/ENV/DEMO01/list/";
  // The objects are placed straight into the server's folder, which spares five thousand uploads;
  // the listing has to find them on disk.
  fs::create_directories(Object(folder));
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    // Padding to four digits makes the order by name the same as the order by number, so the first
    // and last key can be checked as 0000 and 4999.
    std::snprintf(name, sizeof name, "%04d", i);
    std::ofstream(Object(folder + name)) << "x";
  }
  std::string marker;
  std::vector<std::string> keys;
  int pages = 0;
  // Follows the listing as a client would: each page's nextMarker starts the next request until a
  // page is not truncated. 5000 keys at 1000 a page fill the fifth page exactly, and it must
  // already say that nothing follows, or a sixth request would be made.
  for (;;) {
    oss::ListResult page;
    ASSERT_EQ(oss::ListObjects(own_, "loomserve", folder, marker, 1000, page).code, 200);
    ++pages;
    for (const oss::ListedObject& object : page.objects) keys.push_back(object.key);
    if (!page.truncated) break;
    marker = page.nextMarker;
  }
  EXPECT_EQ(pages, 5);
  ASSERT_EQ(keys.size(), 5000u);
  EXPECT_EQ(keys.front(), folder + "0000");
  EXPECT_EQ(keys.back(), folder + "4999");
  oss::ListResult page;
  // One above the largest page size is refused rather than cut down to 1000.
  EXPECT_EQ(oss::ListObjects(own_, "loomserve", folder, {}, 1001, page).code, 400);
  // The prefix needn't end at a folder: "000" matches the ten names 0000 to 0009, so a page of
  // three is truncated.
  ASSERT_EQ(oss::ListObjects(own_, "loomserve", folder + "000", {}, 3, page).code, 200);
  ASSERT_EQ(page.objects.size(), 3u);
  // Sizes arrive as text; each file holds the single byte x.
  EXPECT_EQ(page.objects[0].size, "1");
  EXPECT_EQ(page.objects[0].lastModified.size(), 24u);  // YYYY-MM-DDTHH:MM:SS.sssZ
  EXPECT_EQ(page.objects[0].lastModified.back(), 'Z');
  EXPECT_TRUE(page.truncated);
}

// Tries an upload and then a download for each pairing of key and object, with the expected codes
// in the table. The order of the rows counts: the first row stores DEMO01's a.txt, so the other
// factory's 403 on it is a refusal of an object that does exist.
TEST_F(OssClientTest, AKeyReachesOnlyItsFactoryAndReadsTheResources) {
  const std::string upload = File("a.txt", "a");
  struct Case {
    const char* what;
    oss::ClientOptions* key;
    std::string objectKey;
    int put;
    int get;
  } cases[] = {
      {"own folder", &own_, "FACTORY/ENV/DEMO01/r/a.txt", 200, 200},
      {"own folder, other environment", &own_, "FACTORY/OTHERENV/DEMO01/r/a.txt", 200, 200},
      {"another factory's folder", &other_, "FACTORY/ENV/DEMO01/r/a.txt", 403, 403},
      {"the resources", &own_, "resources/MES_Welcome/Welcome.gif", 403, 200},
      {"outside every folder", &own_, "elsewhere/a.txt", 403, 403},
  };
  for (Case& c : cases) {
    EXPECT_EQ(oss::PutObjectFromFile(*c.key, "loomserve", c.objectKey, upload, {}).code, c.put) << c.what;
    // The resource is readable though its upload was refused, so that 200 rests on a file the
    // server already has.
    EXPECT_EQ(oss::GetObjectToFile(*c.key, "loomserve", c.objectKey, {}, {}, local.Disk("got").string()).code, c.get)
        << c.what;
  }
  oss::ListResult page;
  EXPECT_EQ(oss::ListObjects(other_, "loomserve", "FACTORY/ENV/DEMO01/", {}, 10, page).code, 403);
  // A factory may list its own folder even though these tests store nothing in it.
  EXPECT_EQ(oss::ListObjects(other_, "loomserve", "FACTORY/ENV/F02/", {}, 10, page).code, 200);
  // The target is the key's own folder, but the source belongs to the other factory; the right to
  // write the target is not enough for a copy.
  EXPECT_EQ(oss::CopyObject(other_, "loomserve", "FACTORY/ENV/DEMO01/r/a.txt", "FACTORY/ENV/F02/a.txt").code, 403);
  // The key and the object are good and the bucket is wrong, which is answered as not found and
  // not as forbidden.
  EXPECT_EQ(
      oss::GetObjectToFile(own_, "otherbucket", "FACTORY/ENV/DEMO01/r/a.txt", {}, {}, local.Disk("got").string()).code,
      404);
}

TEST_F(OssClientTest, UnsignedWronglySignedOrForeignRequestsAreRefused) {
  oss::ClientOptions wrongSecret = own_;
  // Another factory's real secret under this key's id: the secret has the right form, yet the
  // signature can't match.
  wrongSecret.accessKeySecret = other_.accessKeySecret;
  oss::ClientOptions unknown = own_;
  unknown.accessKeyId = "LKUNKNOWN";
  oss::ClientOptions noCa = own_;
  noCa.caFile.clear();  // the self-signed certificate is not among the system's
  const std::pair<const char*, oss::ClientOptions*> cases[] = {{"wrong secret", &wrongSecret},
                                                               {"unknown key", &unknown}};
  for (const auto& [what, options] : cases) {
    const oss::Status status =
        oss::GetObjectToFile(*options, "loomserve", "FACTORY/ENV/DEMO01/r/a.txt", {}, {}, local.Disk("x").string());
    EXPECT_EQ(status.code, 403) << what;
    // A request id shows that the refusal is an answer of the server and not a failure on the
    // client's side.
    EXPECT_FALSE(status.requestId.empty()) << what;
  }
  // Code 0 means no HTTP status was received: the connection fails at the certificate check,
  // before any request is answered.
  EXPECT_EQ(
      oss::GetObjectToFile(noCa, "loomserve", "FACTORY/ENV/DEMO01/r/a.txt", {}, {}, local.Disk("x").string()).code, 0);
  HttpsClient client(*server_);
  EXPECT_EQ(client.Raw("GET", "/ossapi/loomserve/FACTORY/ENV/DEMO01/r/a.txt").status, 403);
  // Fixes the exact text that is signed: method, content type, date and resource, parted by
  // newlines with none at the end. One differing byte would change the signature.
  EXPECT_EQ(oss::StringToSign("PUT", "image/png", "Thu, 17 Dec 2026 03:04:05 GMT", "/b/k"),
            "PUT\nimage/png\nThu, 17 Dec 2026 03:04:05 GMT\n/b/k");
  EXPECT_EQ(oss::HttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
}

// Last: it moves loomserve's clock on for good.
TEST_F(OssClientTest, DatesMoreThanFifteenMinutesOffAreRefused) {
  HttpsClient client(*server_);
  // 840 seconds are 14 minutes, still within the limit. The server's clock moves and the client
  // goes on signing with the machine's own time.
  ASSERT_TRUE(client.Call("POST", "/basic/test/clock/advance", "seconds=840").Ok());
  EXPECT_EQ(oss::PutObjectFromFile(own_, "loomserve", "FACTORY/ENV/DEMO01/t.txt", File("t.txt", "t"), {}).code, 200);
  // The advances add up: 840 + 120 = 960 seconds, 16 minutes, which is past the limit of 900.
  ASSERT_TRUE(client.Call("POST", "/basic/test/clock/advance", "seconds=120").Ok());
  const oss::Status status =
      oss::PutObjectFromFile(own_, "loomserve", "FACTORY/ENV/DEMO01/t.txt", File("t.txt", "t"), {});
  EXPECT_EQ(status.code, 403);
  EXPECT_EQ(status.errorCode, "RequestTimeTooSkewed");
}

}  // namespace
