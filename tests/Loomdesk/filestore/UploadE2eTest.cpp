// Uploads through CFileTransForHttp: the form and the policy request against a
// recording stand-in, then the whole road through loomserve and its callback.
#include <gmock/gmock.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>

#include "Base64.h"
#include "DBFileAccessInfo.h"
#include "FileStoreE2eSupport.h"
#include "FileTransForHttp.h"
#include "HttpTransport.h"
#include "StandardResult.h"
#include "testing/HttpsClient.h"

namespace filestoretest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class UploadTest : public FileStoreE2eTest {
 protected:
  // The name a#b.jpg is deliberate: the uploader changes the # to a dash in the object key, which
  // the tests below check.
  void SetUp() override {
    FileStoreE2eTest::SetUp();
    files_.Write("a#b.jpg", "jpeg bytes");
    files_.Write("two.png", "png bytes");
    files_.Write("three.txt", "text bytes");
  }
  // Maps each full local path to the name the file is to be stored under. Batch({u"two.png"})
  // gives one entry, from the path of two.png inside files_ to two.png.
  CFileTransForHttp::UploadBatch Batch(std::initializer_list<const char16_t*> names) const {
    CFileTransForHttp::UploadBatch batch;
    for (const char16_t* name : names) batch[files_.Text(name)] = name;
    return batch;
  }
  // A path below the factory's own folder, without the leading FACTORY and environment parts that
  // Key adds.
  static std::string Own(const std::string& rest) { return Server().FactoryCode() + "/" + rest; }

  TempFolder files_;
};

// ---- against the recording stand-in ------------------------------------------------------

class UploadFormTest : public UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    storage_ = std::make_unique<RecordingStorage>(Server());
    UsePort(storage_->Port());
  }
  void TearDown() override {
    storage_.reset();
    UploadTest::TearDown();
  }
  std::unique_ptr<RecordingStorage> storage_;
};

// Runs each uploader with two files and compares the folder of the policy request and the form
// variables with a table. The code is the caller's own for orders, styles, yarns and accessories,
// but the fixed words Welcome and repx for welcome pictures and template files, and the template's
// id for a template picture.
TEST_F(UploadFormTest, EachUploaderNamesItsFolderAndItsVariables) {
  const std::string f = Server().FactoryCode();
  struct Case {
    const char* name;
    std::function<int(CFileTransForHttp&, CFileTransForHttp::UploadBatch)> upload;
    std::string folder, code, itype, flag, bp, remark;
  } cases[] = {
      {"order pictures", [](auto& t, auto b) { return t.UploadOrderFiles(u"W1", 56, b); }, f + "/发织单库/W1/图片文件/",
       "W1", "56", "0", "0", ""},
      {"order files", [](auto& t, auto b) { return t.UploadOrderFiles(u"W1", 55, b); }, f + "/发织单库/W1/其他文件/",
       "W1", "55", "0", "0", ""},
      {"style pictures", [](auto& t, auto b) { return t.UploadStyleFiles(u"K9", 59, b); }, f + "/款式库/K9/图片文件/",
       "K9", "59", "1", "0", ""},
      {"style files", [](auto& t, auto b) { return t.UploadStyleFiles(u"K9", 60, b); }, f + "/款式库/K9/其他文件/",
       "K9", "60", "1", "0", ""},
      {"yarn picture", [](auto& t, auto b) { return t.UploadYarnPicture(u"C7", 62, b); }, f + "/纱线管理/C7/图片文件/",
       "C7", "62", "2", "0", ""},
      {"accessory picture", [](auto& t, auto b) { return t.UploadAccessoryPicture(u"F3", 61, b); },
       f + "/辅料库/F3/图片文件/", "F3", "61", "3", "0", ""},
      {"welcome picture", [](auto& t, auto b) { return t.UploadWelcomePicture(63, b); }, f + "/Welcome/", "Welcome",
       "63", "4", "0", ""},
      {"own template", [](auto& t, auto b) { return t.UploadTemplateFile(98, b, u"订单", FALSE, u"备注"); },
       f + "/print_template_lib/模板文件/订单/", "repx", "98", "8", "0", "备注"},
      {"public template", [](auto& t, auto b) { return t.UploadTemplateFile(98, b, u"订单", TRUE, u""); },
       "quorin_repx/模板文件/订单/", "repx", "98", "8", "1", ""},
      {"own template picture", [](auto& t, auto b) { return t.UploadTemplatePicture(99, 42, b, u"订单", FALSE, u""); },
       f + "/print_template_lib/图片文件/订单/", "42", "99", "9", "0", ""},
      {"public template picture",
       [](auto& t, auto b) { return t.UploadTemplatePicture(99, 42, b, u"订单", TRUE, u"r"); },
       "quorin_repx/图片文件/订单/", "42", "99", "9", "1", "r"},
  };
  std::size_t policies = 0, posts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A template's answer names the new template.
    storage_->AnswerPosts({{200, "{\"code\":\"000000\",\"data\":5}"}, {200, "{\"code\":\"000000\",\"data\":6}"}});
    CFileTransForHttp trans;
    const int result = c.upload(trans, Batch({u"two.png", u"three.txt"}));
    // Kind 98 returns the id from the last answer, here 6. The other kinds ignore the ids and
    // return the number of stored files, here 2.
    EXPECT_EQ(result, c.itype == "98" ? 6 : 2);
    const auto folders = storage_->PolicyFolders();
    // This must stop the test on a mismatch: with no recorded request, the calls to back() below
    // would read from an empty vector.
    ASSERT_EQ(folders.size(), policies + 1) << "one policy for the batch";
    EXPECT_EQ(folders.back(), c.folder);
    EXPECT_EQ(storage_->Dbnames().back(), "ZUD_IVARIVO_ZEDO");
    // Public templates lie outside the factory folders, so their path must not contain the factory
    // code. The rfind from position 0 is a prefix test.
    if (c.folder.rfind("quorin_repx", 0) == 0) {
      EXPECT_EQ(c.folder.find(f), std::string::npos);
    }
    const auto sent = storage_->Posts();
    ASSERT_EQ(sent.size(), posts + 2);
    for (std::size_t i = posts; i < sent.size(); ++i) {
      // The same code goes out under two names, x:code and x:weave_order, and the callback body
      // passes both on.
      EXPECT_EQ(FieldOf(sent[i], "x:code"), c.code);
      EXPECT_EQ(FieldOf(sent[i], "x:weave_order"), c.code);
      EXPECT_EQ(FieldOf(sent[i], "x:itype"), c.itype);
      EXPECT_EQ(FieldOf(sent[i], "x:flag"), c.flag);
      EXPECT_EQ(FieldOf(sent[i], "x:bp"), c.bp);
      EXPECT_EQ(FieldOf(sent[i], "x:remark"), c.remark);
      EXPECT_EQ(FieldOf(sent[i], "x:ucode"), f);
      EXPECT_EQ(FieldOf(sent[i], "x:uid"), Server().AdminUser());
      EXPECT_EQ(FieldOf(sent[i], "x:sort"), "0");
    }
    // A new object has no factory code. The upload fills it in, which is why it is checked only
    // now.
    EXPECT_EQ(trans.GetFactoryCode(), CString::FromUtf8(f));
    policies = folders.size();
    posts = sent.size();
  }
}

// Each uploader accepts only its own kinds and returns -1 for others before it asks for a policy.
// Kind 61, for example, is accepted by the accessory uploader in the test above but refused here
// by the yarn one.
TEST_F(UploadFormTest, AKindTheUploaderDoesNotTakeAsksForNothing) {
  struct Case {
    const char* name;
    std::function<int(CFileTransForHttp&, CFileTransForHttp::UploadBatch)> upload;
  } cases[] = {
      {"yarn picture as an accessory's", [](auto& t, auto b) { return t.UploadYarnPicture(u"C7", 61, b); }},
      {"order thumbnail", [](auto& t, auto b) { return t.UploadOrderFiles(u"W1", 57, b); }},
      {"style common file", [](auto& t, auto b) { return t.UploadStyleFiles(u"K9", 58, b); }},
      {"accessory as yarn", [](auto& t, auto b) { return t.UploadAccessoryPicture(u"F3", 62, b); }},
      {"welcome as a style picture", [](auto& t, auto b) { return t.UploadWelcomePicture(59, b); }},
      {"template file as a picture", [](auto& t, auto b) { return t.UploadTemplateFile(99, b, u"订单", 0, u""); }},
      {"template picture as a file",
       [](auto& t, auto b) { return t.UploadTemplatePicture(98, 1, b, u"订单", 0, u""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFileTransForHttp trans;
    EXPECT_EQ(c.upload(trans, Batch({u"two.png"})), -1);
  }
  EXPECT_THAT(storage_->PolicyFolders(), IsEmpty());
  EXPECT_THAT(storage_->Posts(), IsEmpty());
  EXPECT_THAT(tips_.TipTexts(), IsEmpty());
}

TEST_F(UploadFormTest, TheFormCarriesItsEighteenFieldsInOrder) {
  CFileTransForHttp trans;
  ASSERT_EQ(trans.UploadOrderFiles(u"W1", 56, Batch({u"a#b.jpg"})), 1);
  const auto posts = storage_->Posts();
  ASSERT_EQ(posts.size(), 1u);
  std::vector<std::string> names;
  for (const auto& field : posts[0]) names.push_back(field.name);
  // The match is exact in count and order, so an added, dropped or moved field fails here. The
  // file part is sixth, which is what index 5 below relies on.
  EXPECT_THAT(names, ElementsAre("Signature", "OSSAccessKeyId", "policy", "key", "callback", "file", "filename",
                                 "x:url", "x:uid", "x:ucode", "x:flag", "x:itype", "x:weave_order", "x:code", "x:sort",
                                 "x:bp", "x:remark", "submit"));
  // The # of a#b.jpg has become a dash in the key, in x:url and in the filename field. Only the
  // file part itself keeps the local name.
  const std::string key = "FACTORY/ZUD_IVARIVO_ZEDO/" + Own("发织单库/W1/图片文件/a-b.jpg");
  EXPECT_EQ(FieldOf(posts[0], "Signature"), "S");
  EXPECT_EQ(FieldOf(posts[0], "OSSAccessKeyId"), "AK");
  EXPECT_EQ(FieldOf(posts[0], "policy"), "P");
  EXPECT_EQ(FieldOf(posts[0], "key"), key);
  EXPECT_EQ(FieldOf(posts[0], "x:url"), key);
  EXPECT_EQ(FieldOf(posts[0], "filename"), "a-b.jpg");
  EXPECT_EQ(FieldOf(posts[0], "submit"), "Submit");
  // The callback travels as Base64 of the JSON description, so it is decoded before the
  // comparison.
  EXPECT_EQ(CBase64::DecodeText(CString::FromUtf8(FieldOf(posts[0], "callback"))), trans.GetCallbackDescription());
  // The file part: the local file under its own name, its bytes, a type from the extension.
  EXPECT_EQ(posts[0][5].fileName, "a#b.jpg");
  EXPECT_EQ(posts[0][5].value, "jpeg bytes");
  EXPECT_EQ(posts[0][5].contentType, "image/jpeg");
}

// PostUploadForm returns 0 for a status below 400, so a 302 counts as success, and the negated
// status from 400 up: 403 gives -403. The body is handed back in either case, with {} in place of
// an empty one.
TEST_F(UploadFormTest, AStatusOf400OrMoreIsItsNegationAndAnEmptyAnswerReadsAsBraces) {
  struct Case {
    int status;
    std::string body;
    int result;
    CString reply;
  } cases[] = {
      {200, "", 0, u"{}"},    {200, "{\"code\":\"000000\",\"data\":3}", 0, u"{\"code\":\"000000\",\"data\":3}"},
      {302, "", 0, u"{}"},    {403, "{\"Code\":\"AccessDenied\"}", -403, u"{\"Code\":\"AccessDenied\"}"},
      {413, "", -413, u"{}"}, {500, "oops", -500, u"oops"},
  };
  CFileTransForHttp trans;
  CDBFileAccessInfo policy;
  // The policy is filled in by hand with only a host and a folder, so the form is posted without
  // any policy request before it.
  policy.host.Format(u"https://127.0.0.1:%d/oss/", storage_->Port());
  policy.dir = u"FACTORY/ZUD_IVARIVO_ZEDO/X/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    storage_->AnswerPosts({{c.status, c.body}});
    CString reply;
    EXPECT_EQ(trans.PostUploadForm(&policy, u"W1", files_.Text(u"two.png"), u"two.png", u"admin", 56, 0, reply, 0, u""),
              c.result);
    EXPECT_EQ(reply, c.reply);
  }
}

// Storage transfers keep their handles: a form posted after a failed streamed GET still reads
// the answer of an error status, and the GET after it still stops at its error status.
TEST_F(UploadFormTest, AKeptStorageHandleCarriesNothingFromTheTransferBefore) {
  const CString missing = CString(("https://127.0.0.1:" + std::to_string(storage_->Port()) + "/oss/none.png").c_str());
  // Follows libcurl's rule for write callbacks: it returns the number of bytes taken, since any
  // other number makes libcurl abort the transfer.
  HttpWriteFunction sink = [](char* data, std::size_t size, std::size_t count, void* context) -> std::size_t {
    static_cast<std::string*>(context)->append(data, size * count);
    return size * count;
  };
  CFileTransForHttp trans;
  CDBFileAccessInfo policy;
  policy.host.Format(u"https://127.0.0.1:%d/oss/", storage_->Port());
  policy.dir = u"FACTORY/ZUD_IVARIVO_ZEDO/X/";
  // The first round posts after a failed GET. The second is needed for the opposite order, a GET
  // that follows a post.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string received;
    const HttpStorageResult got = HttpGetStreamed(missing, sink, &received);
    EXPECT_FALSE(got.Succeeded());
    EXPECT_NE(got.curlCode, 0);  // stopped at the status
    EXPECT_EQ(received, "");
    storage_->AnswerPosts({{403, "{\"Code\":\"AccessDenied\"}"}});
    CString reply;
    EXPECT_EQ(trans.PostUploadForm(&policy, u"W1", files_.Text(u"two.png"), u"two.png", u"admin", 56, 0, reply, 0, u""),
              -403);
    EXPECT_EQ(reply, CString(u"{\"Code\":\"AccessDenied\"}"));
  }
}

// Failures without an HTTP status give -1, which can be mistaken neither for success, 0, nor for a
// refusal such as -403. The three cases are a missing local file, a host that does not answer and
// a null policy.
TEST_F(UploadFormTest, NoAnswerOrNoFileIsAFailureNotAStoredFile) {
  CFileTransForHttp trans;
  CDBFileAccessInfo policy;
  policy.host.Format(u"https://127.0.0.1:%d/oss/", storage_->Port());
  CString reply;
  EXPECT_EQ(
      trans.PostUploadForm(&policy, u"W1", files_.Text(u"missing.png"), u"missing.png", u"admin", 56, 0, reply, 0, u""),
      -1);
  // Shows that the missing file was noticed before anything was sent, and that no form with an
  // empty file part went out.
  EXPECT_THAT(storage_->Posts(), IsEmpty());
  policy.host = u"https://127.0.0.1:1/oss/";  // nothing listens there
  EXPECT_EQ(trans.PostUploadForm(&policy, u"W1", files_.Text(u"two.png"), u"two.png", u"admin", 56, 0, reply, 0, u""),
            -1);
  EXPECT_EQ(trans.PostUploadForm(nullptr, u"W1", files_.Text(u"two.png"), u"two.png", u"admin", 56, 0, reply, 0, u""),
            -1);
}

// UploadTemplateFile returns the new template's id where other uploaders return a count. The id
// may come as a number or as decimal text. A result of 0 means either that nothing was stored or
// that the service gave no id, and only the tips tell these apart.
TEST_F(UploadFormTest, ATemplateReturnsTheIdTheServiceGaveIt) {
  struct Case {
    const char* name;
    std::vector<RecordingStorage::Answer> answers;
    int result;
    std::vector<std::string> tips;
  } cases[] = {
      {"integer", {{200, "{\"code\":\"000000\",\"data\":17}"}}, 17, {"上传模板文件成功！"}},
      {"decimal text", {{200, "{\"code\":\"000000\",\"data\":\"18\"}"}}, 18, {"上传模板文件成功！"}},
      {"no id",
       {{200, "{\"code\":\"000000\"}"}},
       0,
       {"上传模板文件成功！", "模板文件已上传，但服务未返回模板编号，无法附加预览图片。"}},
      {"the last file refused: the id of the stored one",
       {{200, "{\"code\":\"000000\",\"data\":19}"}, {403, "{\"code\":\"100403\"}"}},
       19,
       {"上传模板文件成功！"}},
      {"nothing stored", {{403, ""}, {403, ""}}, 0, {"上传模板文件失败！"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tips pile up over the cases, so they are cleared to leave only those of this upload.
    tips_.Clear();
    storage_->AnswerPosts(c.answers);
    CFileTransForHttp trans;
    // The batch has as many files as there are prepared answers. With one file too many, the extra
    // post would get the default 200 without an id.
    const auto batch = c.answers.size() == 2 ? Batch({u"three.txt", u"two.png"}) : Batch({u"two.png"});
    EXPECT_EQ(trans.UploadTemplateFile(98, batch, u"订单", FALSE, u""), c.result);
    EXPECT_THAT(tips_.TipTexts(), ElementsAreArray(c.tips));
    // The outcome in the red look.
    ASSERT_FALSE(tips_.Tips().empty());
    EXPECT_EQ(tips_.Tips().front().level, 2);
  }
  tips_.Clear();
  CFileTransForHttp trans;
  // An empty batch gives 0 and the failure tip, unlike a kind that is not accepted, which gives -1
  // and no tip.
  EXPECT_EQ(trans.UploadTemplateFile(98, {}, u"订单", FALSE, u""), 0) << "an empty batch";
  EXPECT_THAT(tips_.TipTexts(), ElementsAre("上传模板文件失败！"));
}

// ---- through loomserve -----------------------------------------------------------------------

class UploadThroughServiceTest : public UploadTest {
 protected:
  // The stored-file record of the key, as compact JSON; empty when there is none.
  static rapidjson::Document RecordOf(const std::string& key) {
    // Looks the record up by its full key through a test route. A failed request, a reply that is
    // not an array and an empty array all give a null document, so callers test IsObject() before
    // they read a member.
    std::unique_ptr<CStandardResult> result(HttpGetResult(
        u"/basic/test/stored/file/list", HttpQueryParam(u"cRelativePath", CString::FromUtf8(key)), TRUE, u""));
    rapidjson::Document doc;
    if (!result) return doc;
    const std::string text = result->data.ToUtf8();
    doc.Parse(text.c_str(), text.size());
    if (!doc.IsArray() || doc.Empty()) return rapidjson::Document();
    rapidjson::Document record;
    // The copy has to be deep and use the allocator of record: the values of doc live in its own
    // allocator, which is gone once this function returns.
    record.CopyFrom(doc[0], record.GetAllocator());
    return record;
  }
  // The full object key: Key("Welcome/t.png") is FACTORY/ZUD_IVARIVO_ZEDO/, the factory code, then
  // /Welcome/t.png.
  static std::string Key(const std::string& rest) { return "FACTORY/ZUD_IVARIVO_ZEDO/" + Own(rest); }
};

TEST_F(UploadThroughServiceTest, AnOrderPictureIsStoredUnderItsChangedNameWithItsRecord) {
  CFileTransForHttp trans;
  ASSERT_EQ(trans.UploadOrderFiles(u"W1", 56, Batch({u"a#b.jpg"})), 1);
  const std::string key = Key("发织单库/W1/图片文件/a-b.jpg");
  rapidjson::Document record = RecordOf(key);
  // Reading a member of a null document is an error in RapidJSON, so the test must stop here if
  // there is no record.
  ASSERT_TRUE(record.IsObject());
  EXPECT_STREQ(record["cFileName"].GetString(), "a-b.jpg");
  EXPECT_EQ(record["cFileMD5"].GetString(), Md5Of("jpeg bytes"));
  EXPECT_EQ(record["nParam_FileType"].GetInt(), 56);
  EXPECT_STREQ(record["cCode"].GetString(), "W1");
  EXPECT_STREQ(record["cUploadUserID"].GetString(), "admin");
  EXPECT_STREQ(record["cOwnerKind"].GetString(), "order");

  TempFolder into;
  // The second half of the pair is empty, and the file is saved under the last part of its key,
  // a-b.jpg.
  EXPECT_EQ(trans.DownloadFile(into.Text(), {{CString::FromUtf8(key), u""}}, nullptr, {}), 1);
  EXPECT_EQ(into.Read("a-b.jpg"), "jpeg bytes");

  // A second upload under the key replaces its record.
  files_.Write("a#b.jpg", "new jpeg");
  ASSERT_EQ(trans.UploadOrderFiles(u"W1", 56, Batch({u"a#b.jpg"})), 1);
  rapidjson::Document replaced = RecordOf(key);
  ASSERT_TRUE(replaced.IsObject());
  // The same ID with a new digest shows that the existing record was updated and no second one
  // added.
  EXPECT_EQ(replaced["ID"].GetInt64(), record["ID"].GetInt64());
  EXPECT_EQ(replaced["cFileMD5"].GetString(), Md5Of("new jpeg"));
}

TEST_F(UploadThroughServiceTest, ATamperedOrExpiredPolicyIsRefused) {
  CFileTransForHttp trans;
  trans.UploadWelcomePicture(63, {});  // takes the factory code
  // The policy is requested directly, not through an uploader, so that the test can alter it and
  // let it grow old before posting.
  std::unique_ptr<CDBFileAccessInfo> policy(
      CDBFileAccessInfo::Request(trans.GetEnvFolder(), CString::FromUtf8(Own("Welcome/"))));
  ASSERT_TRUE(policy);
  CString reply;
  // Only the copy gets the bad signature. The original stays intact for the second half, where its
  // age must be the sole reason for the refusal.
  CDBFileAccessInfo tampered;
  tampered.CopyFrom(policy.get());
  tampered.signature = CString(u"x") + policy->signature;
  EXPECT_EQ(
      trans.PostUploadForm(&tampered, u"Welcome", files_.Text(u"two.png"), u"t.png", u"admin", 63, 4, reply, 0, u""),
      -403);
  // Moves the service's clock past the policy's lifetime, so the test need not wait.
  AdvanceServiceClock(Server(), std::chrono::minutes(16));
  EXPECT_EQ(
      trans.PostUploadForm(policy.get(), u"Welcome", files_.Text(u"two.png"), u"e.png", u"admin", 63, 4, reply, 0, u""),
      -403);
  // The two attempts use different names, t.png and e.png, so each can be shown to have left no
  // record.
  EXPECT_FALSE(RecordOf(Key("Welcome/t.png")).IsObject());
  EXPECT_FALSE(RecordOf(Key("Welcome/e.png")).IsObject());
}

TEST_F(UploadThroughServiceTest, AnotherFactorysFolderGetsNoPolicy) {
  CHttpSessionValues session = GetHttpSessionValues();
  session.strFactoryCode = u"OTHER9";  // the uploader builds its folder from it; loomserve knows better
  SetHttpSessionValues(session);
  CFileTransForHttp trans;
  // Without a policy the uploader gives up with -1, and the service's reason reaches the user as a
  // tip.
  EXPECT_EQ(trans.UploadWelcomePicture(63, Batch({u"two.png"})), -1);
  EXPECT_THAT(tips_.TipTexts(), ElementsAre(::testing::HasSubstr("只能上传到本工厂的目录")));
  // The seed marks the demo factory to keep the public templates: cleared for this case.
  HttpsClient setup(Server());
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=0").Ok());
  // The public folder does not contain the factory code, so the foreign code in the session plays
  // no part in this path. The mark cleared above decides.
  EXPECT_EQ(trans.UploadTemplateFile(98, Batch({u"two.png"}), u"订单", TRUE, u""), -1) << "public folder, unmarked";
}

TEST_F(UploadThroughServiceTest, ARefusedFileDoesNotStopTheBatch) {
  HttpsClient setup(Server());
  // The limit is inclusive. The contents are 5, 22 and 9 bytes long, so only 2.txt is refused,
  // while 3.txt just fits.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/upload/limit", "bytes=9").Ok());
  files_.Write("1.txt", "small");
  files_.Write("2.txt", "larger than nine bytes");
  files_.Write("3.txt", "small too");
  CFileTransForHttp trans;
  const int stored = trans.UploadStyleFiles(u"K1", 60, Batch({u"1.txt", u"2.txt", u"3.txt"}));
  // The result is kept and the limit set back before anything is checked, so later uploads to this
  // loomserve do not meet the nine-byte limit.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/upload/limit", "bytes=0").Ok());
  EXPECT_EQ(stored, 2);
  EXPECT_TRUE(RecordOf(Key("款式库/K1/其他文件/1.txt")).IsObject());
  EXPECT_FALSE(RecordOf(Key("款式库/K1/其他文件/2.txt")).IsObject());
  EXPECT_TRUE(RecordOf(Key("款式库/K1/其他文件/3.txt")).IsObject());
}

TEST_F(UploadThroughServiceTest, ATemplateAndItsPictureAreStoredUnderItsNewId) {
  files_.Write("发货单.repx", "<repx/>");
  files_.Write("发货单.png", "preview");
  CFileTransForHttp trans;
  const int id = trans.UploadTemplateFile(98, Batch({u"发货单.repx"}), u"发货单", FALSE, u"新模板");
  // The id is handed to the picture upload below, so the test cannot go on without one. Both 0 and
  // -1 mean that there is none.
  ASSERT_GT(id, 0);
  rapidjson::Document file = RecordOf(Key("print_template_lib/模板文件/发货单/发货单.repx"));
  ASSERT_TRUE(file.IsObject());
  // The returned id is the ID of the file's own record, which is what ties the picture to the
  // template.
  EXPECT_EQ(file["ID"].GetInt64(), id);
  EXPECT_STREQ(file["cRemark"].GetString(), "新模板");
  EXPECT_EQ(trans.UploadTemplatePicture(99, id, Batch({u"发货单.png"}), u"发货单", FALSE, u""), 1);
  rapidjson::Document picture = RecordOf(Key("print_template_lib/图片文件/发货单/发货单.png"));
  ASSERT_TRUE(picture.IsObject());
  // The id goes out as the code of the picture's form and comes back in the record as both the
  // template and the owner.
  EXPECT_EQ(picture["nTemplateId"].GetInt64(), id);
  EXPECT_EQ(picture["nOwnerID"].GetInt64(), id);
}

TEST_F(UploadThroughServiceTest, WithTheServiceGoneNothingIsPosted) {
  UsePort(1);  // nothing listens there
  CFileTransForHttp trans;
  EXPECT_EQ(trans.UploadOrderFiles(u"W1", 56, Batch({u"two.png"})), -1);
  // The result -1 alone also stands for a refused policy. The kind of the last reply shows that
  // here no answer came at all.
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
}

TEST_F(UploadThroughServiceTest, TheCallbackRouteRefusesClients) {
  // Sends the kind of fields that the storage passes on after an upload, but straight from a
  // client. The post must fail and leave no record, or a client could register an object that was
  // never stored.
  EXPECT_FALSE(HttpPost(u"/order/file/upload/callback", u"",
                        u"url=" + CString::FromUtf8(Key("Welcome/x.gif")) + u"&ucode=DEMO01&itype=63", FALSE));
  EXPECT_FALSE(RecordOf(Key("Welcome/x.gif")).IsObject());
}

// ---- the object's configuration --------------------------------------------------------------

TEST(FileTransConfigTest, TheCallbackNamesTheTestHostOnlyForTest) {
  // The settings are shared by the whole process, so they are saved here and put back at the end.
  const CHttpSettings saved = GetHttpSettings();
  CHttpSettings settings = saved;
  settings.strTestHost = u"test.example";
  settings.strProductionHost = u"prod.example";
  SetHttpSettings(settings);
  // The ${...} parts are literal text in the description. The storage replaces them when it makes
  // the callback, those with x: from the form fields of the same name.
  const char* body =
      "etag=${etag}&size=${size}&mimeType=${mimeType}&url=${x:url}&uid=${x:uid}&ucode=${x:ucode}&flag=${x:flag}"
      "&itype=${x:itype}&weave_order=${x:weave_order}&code=${x:code}&bp=${x:bp}&remark=${x:remark}";
  struct Case {
    const char16_t* environment;
    std::string host;
  } cases[] = {{u"TEST", "test.example"}, {u"test", "prod.example"},   {u"LOCAL", "prod.example"},
               {u"", "prod.example"},     {u"UPDATE", "prod.example"}, {u"PROD", "prod.example"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.environment).ToUtf8());
    g_serverEnvironment = c.environment;
    CFileTransForHttp trans;
    EXPECT_EQ(trans.GetCallbackDescription().ToUtf8(),
              "{\"callbackUrl\":\"https://" + c.host + ":8000/order/order/file/upload/callback\",\"callbackBody\":\"" +
                  body + "\",\"callbackBodyType\":\"application/x-www-form-urlencoded\"}");
    // The folders do not follow the environment: only the host in the callback changes from case
    // to case.
    EXPECT_EQ(trans.GetEnvFolder(), CString(u"ZUD_IVARIVO_ZEDO"));
    EXPECT_EQ(trans.GetRootFolder(), CString(u"FACTORY"));
    EXPECT_TRUE(trans.GetFactoryCode().IsEmpty());
    EXPECT_TRUE(trans.GetDownloadRecords().empty());
  }
  // The checks in the loop do not end the test when they fail, so the shared values are reset in
  // that case too.
  g_serverEnvironment = u"";
  SetHttpSettings(saved);
}

}  // namespace
}  // namespace filestoretest
