// Upload with a policy that loomserve signed, the callback into the service, and download by URL.
#include "Crypto.h"
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using loomserve::testing::LoomserveProcess;

namespace {

// Drives a running loomserve through the life of an uploaded file. GetPolicy asks for a signed
// policy for one folder, Form turns it into form fields, and posting them to p.host stores the
// object. A callback in the form then makes the service write a file record, whose id comes back
// as the upload's answer, and Download fetches the object by its key. The fixture's client_ and
// server_ serve the tests here, and a policy has to be fetched before its form is built. In the
// template below, each ${x:...} is filled from the form field of the same name.
const std::string kCallbackBody =
    "etag=${etag}&size=${size}&mimeType=${mimeType}&url=${x:url}&uid=${x:uid}&ucode=${x:ucode}&flag=${x:flag}"
    "&itype=${x:itype}&weave_order=${x:weave_order}&code=${x:code}&bp=${x:bp}&remark=${x:remark}";

// Joins the JSON by hand without escaping, so neither the url nor kCallbackBody may contain a
// quote or backslash. The result is Base64 because the callback form field carries the JSON in
// that form.
std::string Callback(const std::string& url) {
  return loomserve::Base64Encode("{\"callbackUrl\":\"" + url + "\",\"callbackBody\":\"" + kCallbackBody +
                                 "\",\"callbackBodyType\":\"application/x-www-form-urlencoded\"}");
}

// Text copied from the policy reply, expire included. The members stay empty when the service
// gives no policy.
struct Policy {
  std::string accessKeyId, policy, signature, dir, host, expire;
};

class ObjectStorageTest : public SharedServerTest<ObjectStorageTest> {
 protected:
  // Asks as the fixture's own session; the static overload takes another client, as
  // FactoriesAreKeptApart needs for a second factory.
  Policy GetPolicy(const std::string& folder) { return GetPolicy(client_, folder); }
  static Policy GetPolicy(HttpsClient& client, const std::string& folder) {
    HttpReply reply = client.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    Policy p;
    // EXPECT does not leave the function, so the next line tests IsObject again before HasMember,
    // which needs an object. A JSON reply without a policy returns an empty Policy and records no
    // failure, so a caller that depends on one has to check it.
    EXPECT_TRUE(reply.json.IsObject()) << reply.body;
    if (!reply.json.IsObject() || !reply.json.HasMember("policy")) return p;
    p.accessKeyId = reply.Text("accessKeyId");
    p.policy = reply.Text("policy");
    p.signature = reply.Text("signature");
    p.dir = reply.Text("dir");
    p.host = reply.Text("host");
    p.expire = reply.Text("expire");
    return p;
  }

  // The form in the field order the program posts it.
  std::vector<FormField> Form(const Policy& p, const std::string& key, const std::string& content,
                              const std::string& callback, const std::string& factory = "DEMO01") {
    // RefusedUploadsStoreNothing changes fields by position: 0 is the signature, 1 the access key,
    // 2 the policy and 5 the file. Keep those places when adding a field. The filename is what
    // follows the last slash, and a key without a slash gives the whole key, since npos + 1 wraps
    // to 0. The remark holds an ampersand, which would split a form-encoded callback body if it
    // were put in unescaped.
    return {{"Signature", p.signature, ""},
            {"OSSAccessKeyId", p.accessKeyId, ""},
            {"policy", p.policy, ""},
            {"key", key, ""},
            {"callback", callback, ""},
            {"file", content, "local.png"},
            {"filename", key.substr(key.rfind('/') + 1), ""},
            {"x:url", key, ""},
            {"x:uid", "admin", ""},
            {"x:ucode", factory, ""},
            {"x:flag", "1", ""},
            {"x:itype", "56", ""},
            {"x:weave_order", "W1", ""},
            {"x:code", "W1", ""},
            {"x:sort", "0", ""},
            {"x:bp", "0", ""},
            {"x:remark", "备注 & more", ""},
            {"submit", "Submit", ""}};
  }

  // Posts the form as an upload of the kind for the business object named by code.
  HttpReply UploadAs(const Policy& p, std::vector<FormField> form, const std::string& itype, const std::string& code,
                     const std::string& bp = "0") {
    // The form is taken by value, so the caller's copy keeps its fields. Code goes into both
    // x:code and x:weave_order, while x:url and x:ucode stay as Form set them.
    for (auto& field : form) {
      if (field.name == "x:itype") field.value = itype;
      if (field.name == "x:code" || field.name == "x:weave_order") field.value = code;
      if (field.name == "x:bp") field.value = bp;
    }
    return client_.PostForm(p.host, form);
  }

  // A download as the download road sends it: the object's URL with the session token.
  HttpReply Download(const std::string& key) { return Download(key, client_.token); }
  HttpReply Download(const std::string& key, const std::string& token) {
    std::string path = "/oss/";
    size_t pos = 0;
    // For "a/b" the passes take "a" and then "b", and pos ends at 4, past the size of 3. A key
    // ending in a slash gets one last pass with an empty segment; substr allows a start equal to
    // the size.
    while (pos <= key.size()) {  // escape each segment, keep the slashes
      size_t end = key.find('/', pos);
      if (end == std::string::npos) end = key.size();
      path += UrlEscape(key.substr(pos, end - pos));
      if (end < key.size()) path += '/';
      pos = end + 1;
    }
    // An empty token drops the query altogether, which is how the tests send a download without a
    // session.
    return client_.Raw("GET", token.empty() ? path : path + "?t=" + token);
  }
};

// Names under .example are reserved and lead to no real host, so the uploads that expect success
// need the service to act on the path instead of connecting to this host.
const std::string kCallbackUrl = "https://service.example:8000/order/order/file/upload/callback";

TEST_F(ObjectStorageTest, UploadWithSignedPolicyThenDownloadByUrl) {
  Policy p = GetPolicy("DEMO01/发织单库/W1/图片文件/");
  // The directory is FACTORY/, then the dbname of the request, then the requested folder
  // unchanged. The trailing slash stays, so the tests append a bare file name to p.dir.
  EXPECT_EQ(p.dir, "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/发织单库/W1/图片文件/");
  EXPECT_EQ(p.host, server_->BaseUrl() + "/oss/");
  EXPECT_FALSE(p.signature.empty());
  // The expiry arrives as text. std::stoll throws on an empty string, so a reply without it fails
  // the test as well.
  EXPECT_GT(std::stoll(p.expire), 0);

  // The explicit length keeps the null byte in the middle, where a plain C string would stop. The
  // 24 bytes are the 23 written ones and the literal's own terminating null.
  std::string content("\x89PNG\r\n\x1a\n binary \0 bytes", 24);
  std::string key = p.dir + "图-1.png";
  HttpReply upload = client_.PostForm(p.host, Form(p, key, content, Callback(kCallbackUrl)));
  // With a callback, the upload's reply is the callback's answer, so the status alone is not
  // enough: Ok and Data read the JSON it returned.
  ASSERT_EQ(upload.status, 200) << upload.body;
  ASSERT_TRUE(upload.Ok()) << upload.body;
  EXPECT_GT(upload.Data().GetInt64(), 0);  // the id of the file record the callback made

  HttpReply download = Download(key);
  EXPECT_EQ(download.status, 200);
  EXPECT_EQ(download.body, content);
  EXPECT_EQ(Download(p.dir + "missing.png").status, 404);

  // without a callback the object is stored and the answer is empty
  HttpReply plain = client_.PostForm(p.host, Form(p, p.dir + "plain.txt", "text", ""));
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.body, "");
  EXPECT_EQ(Download(p.dir + "plain.txt").body, "text");
}

// Each row spoils one part of an otherwise good upload. The lambdas run on the spot to build the
// changed form, and the policy for folder S2 supplies a genuine policy that does not belong to the
// signature for S1.
TEST_F(ObjectStorageTest, RefusedUploadsStoreNothing) {
  Policy p = GetPolicy("DEMO01/款式库/S1/图片文件/");
  Policy other = GetPolicy("DEMO01/款式库/S2/图片文件/");
  std::string key = p.dir + "refused.png";
  struct Case {
    const char* name;
    std::vector<FormField> form;
    // The expected HTTP status, except that 200 marks the row whose upload is good but whose
    // callback fails. That row accepts any status from 400 up.
    int status;
  } cases[] = {
      {"forged signature",
       [&] {
         auto f = Form(p, key, "x", "");
         f[0].value = loomserve::Base64Encode("forged");
         return f;
       }(),
       403},
      {"policy of another folder",
       [&] {
         auto f = Form(p, key, "x", "");
         // The policy changes while the signature stays, so the two no longer match even though
         // the service issued both.
         f[2].value = other.policy;
         return f;
       }(),
       403},
      {"wrong access key",
       [&] {
         auto f = Form(p, key, "x", "");
         f[1].value = "LSOTHER";
         return f;
       }(),
       403},
      {"key outside the folder", Form(p, "FACTORY/ZUD_IVARIVO_ZEDO/OTHER2/x.png", "x", ""), 403},
      {"key climbing out", Form(p, p.dir + "../../x.png", "x", ""), 403},
      {"another factory", Form(p, key, "x", "", "OTHER2"), 403},
      {"no file",
       [&] {
         auto f = Form(p, key, "x", "");
         // Index 5 is the file field in Form's order.
         f.erase(f.begin() + 5);
         return f;
       }(),
       400},
      {"callback to an unknown path", Form(p, key, "x", Callback("https://h:8000/order/order/no/such")), 200},
      {"callback that is not Base64 JSON", Form(p, key, "x", "!!!"), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpReply reply = client_.PostForm(p.host, c.form);
    if (c.status == 200) {
      EXPECT_FALSE(reply.Ok());
      EXPECT_GE(reply.status, 400);  // the client counts a status below 400 as stored
    } else {
      EXPECT_EQ(reply.status, c.status) << reply.body;
    }
    // Looked up after each row, so SCOPED_TRACE names the row that left an object behind. The
    // missing object also shows that a failed callback removes what the upload had stored.
    EXPECT_EQ(Download(key).status, 404);
  }
}

// Here the key already holds an object when the callback fails, so the service has to bring the
// earlier content back; deleting the new object would not be enough.
TEST_F(ObjectStorageTest, FailedCallbackKeepsTheOldObject) {
  Policy p = GetPolicy("DEMO01/Welcome/");
  std::string key = p.dir + "Welcome.gif";
  ASSERT_TRUE(client_.PostForm(p.host, Form(p, key, "first", Callback(kCallbackUrl))).Ok());
  HttpReply failed = client_.PostForm(p.host, Form(p, key, "second", Callback("https://h:8000/order/order/nope")));
  EXPECT_GE(failed.status, 400);
  EXPECT_EQ(Download(key).body, "first");
}

TEST_F(ObjectStorageTest, PolicyAndCallbackGuardTheirInputs) {
  // In turn: climbing out at the start, climbing out from below a factory's folder, a folder with
  // a leading dot, and no folder at all.
  for (std::string folder : {"../x/", "DEMO01/../../x/", "DEMO01/.staging/", ""}) {
    SCOPED_TRACE(folder);
    HttpReply reply = client_.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    EXPECT_NE(reply.Code(), "000000");
    EXPECT_FALSE(reply.json.HasMember("policy"));
  }
  EXPECT_NE(client_.Call("GET", "/file/get/upload/url", "dbname=a/b&url=DEMO01/").Code(), "000000");
  // This client never logs in, so the 401 comes from the missing session. The callback request
  // below uses the logged-in client_, and its 403 shows that a session does not open that route.
  HttpsClient anonymous(*server_);
  EXPECT_EQ(anonymous.Call("GET", "/file/get/upload/url", "dbname=Z&url=DEMO01/").status, 401);
  // the callback route answers only loomserve itself
  EXPECT_EQ(client_.Call("POST", "/order/file/upload/callback", "", "url=x&ucode=DEMO01").status, 403);
}

// The callback stores the file record that the file lists read, owned by what its code names.
TEST_F(ObjectStorageTest, ACallbackStoredFileIsListedUnderItsOwner) {
  // The order and style ids are looked up by number because the rows need them as owners. The
  // colour id 1 and accessory id 3 are written into the rows and depend on the seeded data.
  const long long orderId = client_.Call("GET", "/order/mgn/get", "cOrder=JG20260001").Data()["ID"].GetInt64();
  const long long styleId =
      client_.Call("GET", "/basic/style/get/info", "cStyleNo=KS-2024-001").Data()["ID"].GetInt64();
  const std::string style = "nStyleId=" + std::to_string(styleId);
  struct Case {
    const char* name;
    std::string folder, itype, code;
    std::string method, list, query;  // the list that shows the file, if one does
    std::string ownerKind;
    // Is 0 when the code names nothing the service keeps, and also for the template and welcome
    // kinds. For a colour the folder counts too: C01 under its own folder gives owner 1, but the
    // same code under another folder gives 0.
    long long ownerId;
  } cases[] = {
      {"colour picture", "DEMO01/纱线管理/C01/图片文件/", "62", "C01", "GET", "/order/file/get/color/file/list",
       "nColorId=1&nFileType=62", "color", 1},
      {"accessory picture", "DEMO01/辅料库/FL00003/图片文件/", "61", "FL00003", "GET",
       "/order/file/get/fuliao/file/list", "nFuliaoId=3&nFileType=61", "fuliao", 3},
      {"accessory loomserve does not keep", "DEMO01/辅料库/FL99999/图片文件/", "61", "FL99999", "", "", "", "fuliao",
       0},
      {"style picture", "DEMO01/款式库/KS-2024-001/图片文件/", "59", "KS-2024-001", "GET",
       "/order/file/get/style/file/list", style + "&nFileType=59", "style", styleId},
      {"style file", "DEMO01/款式库/KS-2024-001/其他文件/", "60", "KS-2024-001", "GET",
       "/order/file/get/style/file/list", style + "&nFileType=60", "style", styleId},
      {"own template", "DEMO01/print_template_lib/模板文件/订单/", "98", "repx", "POST",
       "/order/file/get/repx/file/list", "bPublic=0&nFileType=98", "repx", 0},
      {"order picture", "DEMO01/发织单库/JG20260001/图片文件/", "56", "JG20260001", "", "", "", "order", orderId},
      {"order file", "DEMO01/发织单库/JG20260001/其他文件/", "55", "JG20260001", "", "", "", "order", orderId},
      {"order loomserve does not keep", "DEMO01/发织单库/NO-SUCH/图片文件/", "56", "NO-SUCH", "", "", "", "order", 0},
      {"colour loomserve does not keep", "DEMO01/纱线管理/C7/图片文件/", "62", "C7", "", "", "", "color", 0},
      {"colour named only by its code", "DEMO01/纱线管理/其他/图片文件/", "62", "C01", "", "", "", "color", 0},
      {"welcome picture", "DEMO01/Welcome/", "63", "Welcome", "", "", "", "welcome", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Policy p = GetPolicy(c.folder);
    // Rows that share an itype use different folders, so no two rows have the same key. The check
    // below for exactly one stored record per path depends on that.
    const std::string key = p.dir + "listed-" + c.itype + ".png";
    // The row's name is part of the content, so the MD5 differs from row to row and a record left
    // by another row would not match.
    const std::string content = std::string("bytes of ") + c.name;
    HttpReply upload = UploadAs(p, Form(p, key, content, Callback(kCallbackUrl)), c.itype, c.code);
    ASSERT_TRUE(upload.Ok()) << upload.body;
    const long long id = upload.Data().GetInt64();

    HttpReply stored = client_.Call("GET", "/basic/test/stored/file/list", "cRelativePath=" + UrlEscape(key));
    ASSERT_TRUE(stored.Data().IsArray() && stored.Data().Size() == 1) << stored.body;
    const auto& record = stored.Data()[0];
    EXPECT_EQ(record["ID"].GetInt64(), id);
    // Comparing with a std::string compares the text. The checks against literals below use
    // EXPECT_STREQ, because EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_EQ(record["cOwnerKind"].GetString(), c.ownerKind);
    EXPECT_EQ(record["nOwnerID"].GetInt64(), c.ownerId);
    EXPECT_EQ(record["nParam_FileType"].GetInt64(), std::stoll(c.itype));
    EXPECT_EQ(record["cFileMD5"].GetString(), loomserve::Md5Hex(content));
    EXPECT_EQ(record["nFileSize"].GetInt64(), static_cast<long long>(content.size()));
    EXPECT_STREQ(record["cFileExtension"].GetString(), "png");
    EXPECT_STREQ(record["cUploadUserID"].GetString(), "admin");
    // The code is kept as sent, even where no owner was found for it.
    EXPECT_EQ(record["cCode"].GetString(), c.code);
    EXPECT_EQ(record["bPublic"].GetInt64(), 0);
    if (c.list.empty()) continue;
    HttpReply listed = client_.Call(c.method, c.list, c.query);
    ASSERT_TRUE(listed.Data().IsArray()) << listed.body;
    bool found = false;
    for (const auto& file : listed.Data().GetArray())
      found = found || (file["ID"].GetInt64() == id && file["cRelativePath"].GetString() == key);
    EXPECT_TRUE(found) << listed.body;
  }

  // A kind that no list keeps is refused, and its object put back.
  const Policy p = GetPolicy("DEMO01/发织单库/JG20260001/图片文件/");
  const std::string thumbnail = p.dir + "thumbnail.png";
  HttpReply refused = UploadAs(p, Form(p, thumbnail, "x", Callback(kCallbackUrl)), "57", "JG20260001");
  EXPECT_GE(refused.status, 400) << refused.body;
  EXPECT_EQ(Download(thumbnail).status, 404);
}

// A preview names its template by id; public templates go to the public library.
TEST_F(ObjectStorageTest, TemplatesAndPreviewsAreListedInTheirLibrary) {
  // This client has no login; the /basic/test/ routes it calls work without one. The demo factory
  // must be allowed to keep public templates before the pass with bp 1 asks for its policy.
  HttpsClient setup(*server_);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=1").Ok());
  for (const std::string bp : {"0", "1"}) {
    SCOPED_TRACE("bp " + bp);
    // With bp 1 the template goes under quorin_repx/, with bp 0 under the factory's own
    // print_template_lib.
    const std::string root = bp == "1" ? "quorin_repx" : "DEMO01/print_template_lib";
    const Policy files = GetPolicy(root + "/模板文件/发货单/");
    const std::string repx = files.dir + "发货单-" + bp + ".repx";
    HttpReply stored = UploadAs(files, Form(files, repx, "<repx/>", Callback(kCallbackUrl)), "98", "repx", bp);
    ASSERT_TRUE(stored.Ok()) << stored.body;
    // The preview sends this id as its code, so the template has to be uploaded first.
    const long long templateId = stored.Data().GetInt64();
    const Policy pictures = GetPolicy(root + "/图片文件/发货单/");
    const std::string png = pictures.dir + "发货单-" + bp + ".png";
    ASSERT_TRUE(
        UploadAs(pictures, Form(pictures, png, "preview", Callback(kCallbackUrl)), "99", std::to_string(templateId), bp)
            .Ok());

    // Finds the record with this path in the list for the current bp and the given kind. The
    // record belongs to reply, which is gone on return, so it is copied into a document with its
    // own allocator. No match gives nullopt, which lets the last check of the loop ask for
    // absence.
    auto listed = [&](const char* kind, const std::string& key) -> std::optional<rapidjson::Document> {
      HttpReply reply = client_.Call("POST", "/order/file/get/repx/file/list", "bPublic=" + bp + "&nFileType=" + kind);
      for (const auto& file : reply.Data().GetArray()) {
        if (file["cRelativePath"].GetString() != key) continue;
        rapidjson::Document doc;
        doc.CopyFrom(file, doc.GetAllocator());
        return doc;
      }
      return std::nullopt;
    };
    const auto repxRecord = listed("98", repx);
    ASSERT_TRUE(repxRecord);
    EXPECT_EQ((*repxRecord)["ID"].GetInt64(), templateId);
    EXPECT_EQ((*repxRecord)["bPublic"].GetInt64(), std::stoll(bp));
    const auto preview = listed("99", png);
    ASSERT_TRUE(preview);
    EXPECT_EQ((*preview)["nOwnerID"].GetInt64(), templateId);
    EXPECT_EQ((*preview)["nTemplateId"].GetInt64(), templateId);
    EXPECT_FALSE(listed("98", png)) << "a preview is no template";
  }
  // Takes the permission away again. A failed ASSERT above returns before this line, so a test
  // that depends on the permission sets it itself, as FactoriesAreKeptApart does.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=0").Ok());
}

// Each factory writes only into its own folder and reads only its own objects; resources and
// public templates stay plain downloads, and only an administrator writes public templates.
TEST_F(ObjectStorageTest, FactoriesAreKeptApart) {
  HttpsClient setup(*server_);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=APART2&password=apart-pw").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "apart-pw", "APART2");
  ASSERT_FALSE(other.token.empty());

  // Another factory's folder, the same factory in lower case, the shared resources, and a folder
  // that names no factory.
  for (const char* folder : {"DEMO01/发织单库/W9/图片文件/", "demo01/Welcome/", "resources/", "Welcome/"}) {
    SCOPED_TRACE(folder);
    HttpReply refused = other.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    EXPECT_EQ(refused.Code(), "100403") << refused.body;
    EXPECT_FALSE(refused.json.HasMember("policy"));
  }
  Policy own = GetPolicy(other, "APART2/Welcome/");
  // GetPolicy returns an empty Policy without a failure when it is refused, and the 403 checks
  // below would then pass for the wrong reason.
  ASSERT_FALSE(own.policy.empty());
  // Its own policy does not carry it into another folder, nor its record into another's key.
  EXPECT_EQ(
      other.PostForm(own.host, Form(own, "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/Welcome/x.gif", "x", "", "APART2")).status,
      403);
  // Signature, policy and key all belong to APART2 here. Only x:url, which the callback reports as
  // the file's path, points into DEMO01, so the refusal concerns the record and not the upload's
  // folder.
  auto form = Form(own, own.dir + "w.gif", "theirs", Callback(kCallbackUrl), "APART2");
  for (auto& field : form)
    if (field.name == "x:url") field.value = "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/Welcome/w.gif";
  EXPECT_EQ(other.PostForm(own.host, form).status, 403);

  Policy mine = GetPolicy("DEMO01/Welcome/");
  const std::string key = mine.dir + "ours.gif";
  ASSERT_TRUE(client_.PostForm(mine.host, Form(mine, key, "ours", Callback(kCallbackUrl))).Ok());
  EXPECT_EQ(Download(key).body, "ours");
  EXPECT_EQ(Download(key, "").status, 401) << "no token";
  EXPECT_EQ(Download(key, std::string(32, 'x')).status, 401) << "unknown token";
  EXPECT_EQ(Download(key, other.token).status, 403) << "another factory's token";
  // The upload of w.gif was refused above, yet the answer expected is 403 and not 404: the factory
  // is checked before the object is looked for.
  EXPECT_EQ(Download(own.dir + "w.gif", client_.token).status, 403);

  // Public objects: the program's resources and the public templates.
  std::filesystem::create_directories(server_->DataDir() + "/objects/resources");
  // Written straight into the data directory, as the service gives no policy for resources/. The
  // temporary stream closes at the end of the statement, so the content is on disk before the
  // download.
  std::ofstream(server_->DataDir() + "/objects/resources/welcome.png") << "resource";
  EXPECT_EQ(Download("resources/welcome.png", "").body, "resource");
  // The public template folder takes a factory that loomserve allows to keep it: the seed's mark
  // of the demo factory cleared first.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=0").Ok());
  HttpReply unmarked = client_.Call("GET", "/file/get/upload/url",
                                    "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape("quorin_repx/模板文件/发货单/"));
  EXPECT_EQ(unmarked.Code(), "100403") << unmarked.body;
  EXPECT_FALSE(unmarked.json.HasMember("policy"));
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=1").Ok());
  Policy shared = GetPolicy("quorin_repx/模板文件/发货单/");
  ASSERT_FALSE(shared.policy.empty());
  // Without a callback the reply body is empty, so the status is checked instead of Ok.
  ASSERT_EQ(client_.PostForm(shared.host, Form(shared, shared.dir + "a.repx", "<xml/>", "")).status, 200);
  EXPECT_EQ(Download(shared.dir + "a.repx", "").body, "<xml/>");
  // The session of client_ creates the account. The password goes in as Base64 here, while Login
  // below takes it plain.
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/user/insert", "",
                        "{\"cUserID\":\"uploader\",\"cUserName\":\"u\",\"iCanLogin\":1,\"cPassword\":\"" +
                            loomserve::Base64Encode("Upload-1") + "\"}")
                  .Ok());
  HttpsClient staff(*server_);
  staff.Login("uploader", "Upload-1", "DEMO01");
  // DEMO01 is still allowed to keep public templates at this point, so the refusal comes from the
  // user not being an administrator. Clearing the permission earlier would hide that.
  HttpReply staffTry =
      staff.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape("quorin_repx/模板文件/x/"));
  EXPECT_EQ(staffTry.Code(), "100403") << staffTry.body;
}

}  // namespace
