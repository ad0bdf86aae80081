// Upload with a policy that loomserve signed, the callback into the service, and download by URL.
#include "SharedServer.h"
#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using loomserve::testing::LoomserveProcess;

namespace {

const std::string kCallbackBody =
    "etag=${etag}&size=${size}&mimeType=${mimeType}&url=${x:url}&uid=${x:uid}&ucode=${x:ucode}&flag=${x:flag}"
    "&itype=${x:itype}&weave_order=${x:weave_order}&code=${x:code}&bp=${x:bp}&remark=${x:remark}";

std::string Callback(const std::string& url) {
  return loomserve::Base64Encode("{\"callbackUrl\":\"" + url + "\",\"callbackBody\":\"" + kCallbackBody +
                                 "\",\"callbackBodyType\":\"application/x-www-form-urlencoded\"}");
}

struct Policy {
  std::string accessKeyId, policy, signature, dir, host, expire;
};

class ObjectStorageTest : public SharedServerTest<ObjectStorageTest> {
 protected:
  Policy GetPolicy(const std::string& folder) { return GetPolicy(client_, folder); }
  static Policy GetPolicy(HttpsClient& client, const std::string& folder) {
    HttpReply reply = client.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    Policy p;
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

  // A download as the download road sends it: the object's URL with the session token.
  HttpReply Download(const std::string& key) { return Download(key, client_.token); }
  HttpReply Download(const std::string& key, const std::string& token) {
    std::string path = "/oss/";
    size_t pos = 0;
    while (pos <= key.size()) {  // escape each segment, keep the slashes
      size_t end = key.find('/', pos);
      if (end == std::string::npos) end = key.size();
      path += UrlEscape(key.substr(pos, end - pos));
      if (end < key.size()) path += '/';
      pos = end + 1;
    }
    return client_.Raw("GET", token.empty() ? path : path + "?t=" + token);
  }
};

const std::string kCallbackUrl = "https://service.example:8000/order/order/file/upload/callback";

TEST_F(ObjectStorageTest, UploadWithSignedPolicyThenDownloadByUrl) {
  Policy p = GetPolicy("DEMO01/发织单库/W1/图片文件/");
  EXPECT_EQ(p.dir, "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/发织单库/W1/图片文件/");
  EXPECT_EQ(p.host, server_->BaseUrl() + "/oss/");
  EXPECT_FALSE(p.signature.empty());
  EXPECT_GT(std::stoll(p.expire), 0);

  std::string content("\x89PNG\r\n\x1a\n binary \0 bytes", 24);
  std::string key = p.dir + "图-1.png";
  HttpReply upload = client_.PostForm(p.host, Form(p, key, content, Callback(kCallbackUrl)));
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

TEST_F(ObjectStorageTest, RefusedUploadsStoreNothing) {
  Policy p = GetPolicy("DEMO01/款式库/S1/图片文件/");
  Policy other = GetPolicy("DEMO01/款式库/S2/图片文件/");
  std::string key = p.dir + "refused.png";
  struct Case {
    const char* name;
    std::vector<FormField> form;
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
    EXPECT_EQ(Download(key).status, 404);
  }
}

TEST_F(ObjectStorageTest, FailedCallbackKeepsTheOldObject) {
  Policy p = GetPolicy("DEMO01/Welcome/");
  std::string key = p.dir + "Welcome.gif";
  ASSERT_TRUE(client_.PostForm(p.host, Form(p, key, "first", Callback(kCallbackUrl))).Ok());
  HttpReply failed = client_.PostForm(p.host, Form(p, key, "second", Callback("https://h:8000/order/order/nope")));
  EXPECT_GE(failed.status, 400);
  EXPECT_EQ(Download(key).body, "first");
}

TEST_F(ObjectStorageTest, PolicyAndCallbackGuardTheirInputs) {
  for (std::string folder : {"../x/", "DEMO01/../../x/", "DEMO01/.staging/", ""}) {
    SCOPED_TRACE(folder);
    HttpReply reply = client_.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    EXPECT_NE(reply.Code(), "000000");
    EXPECT_FALSE(reply.json.HasMember("policy"));
  }
  EXPECT_NE(client_.Call("GET", "/file/get/upload/url", "dbname=a/b&url=DEMO01/").Code(), "000000");
  HttpsClient anonymous(*server_);
  EXPECT_EQ(anonymous.Call("GET", "/file/get/upload/url", "dbname=Z&url=DEMO01/").status, 401);
  // the callback route answers only loomserve itself
  EXPECT_EQ(client_.Call("POST", "/order/file/upload/callback", "", "url=x&ucode=DEMO01").status, 403);
}

// Each factory writes only into its own folder and reads only its own objects; resources and
// public templates stay plain downloads, and only an administrator writes public templates.
TEST_F(ObjectStorageTest, FactoriesAreKeptApart) {
  HttpsClient setup(*server_);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/create", "code=APART2&password=apart-pw").Ok());
  HttpsClient other(*server_);
  other.Login("admin", "apart-pw", "APART2");
  ASSERT_FALSE(other.token.empty());

  for (const char* folder : {"DEMO01/发织单库/W9/图片文件/", "demo01/Welcome/", "resources/", "Welcome/"}) {
    SCOPED_TRACE(folder);
    HttpReply refused = other.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape(folder));
    EXPECT_EQ(refused.Code(), "100403") << refused.body;
    EXPECT_FALSE(refused.json.HasMember("policy"));
  }
  Policy own = GetPolicy(other, "APART2/Welcome/");
  ASSERT_FALSE(own.policy.empty());
  // Its own policy does not carry it into another folder, nor its record into another's key.
  EXPECT_EQ(
      other.PostForm(own.host, Form(own, "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/Welcome/x.gif", "x", "", "APART2")).status,
      403);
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
  EXPECT_EQ(Download(own.dir + "w.gif", client_.token).status, 403);

  // Public objects: the program's resources and the public templates.
  std::filesystem::create_directories(server_->DataDir() + "/objects/resources");
  std::ofstream(server_->DataDir() + "/objects/resources/welcome.png") << "resource";
  EXPECT_EQ(Download("resources/welcome.png", "").body, "resource");
  // The public template folder takes a factory that loomserve allows to keep it.
  HttpReply unmarked = client_.Call("GET", "/file/get/upload/url",
                                    "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape("quorin_repx/模板文件/发货单/"));
  EXPECT_EQ(unmarked.Code(), "100403") << unmarked.body;
  EXPECT_FALSE(unmarked.json.HasMember("policy"));
  ASSERT_TRUE(setup.Call("POST", "/basic/test/factory/public/templates", "code=DEMO01&allowed=1").Ok());
  Policy shared = GetPolicy("quorin_repx/模板文件/发货单/");
  ASSERT_FALSE(shared.policy.empty());
  ASSERT_EQ(client_.PostForm(shared.host, Form(shared, shared.dir + "a.repx", "<xml/>", "")).status, 200);
  EXPECT_EQ(Download(shared.dir + "a.repx", "").body, "<xml/>");
  ASSERT_TRUE(client_
                  .Call("POST", "/basic/user/insert", "",
                        "{\"cUserID\":\"uploader\",\"cUserName\":\"u\",\"iCanLogin\":1,\"cPassword\":\"" +
                            loomserve::Base64Encode("Upload-1") + "\"}")
                  .Ok());
  HttpsClient staff(*server_);
  staff.Login("uploader", "Upload-1", "DEMO01");
  HttpReply staffTry =
      staff.Call("GET", "/file/get/upload/url", "dbname=ZUD_IVARIVO_ZEDO&url=" + UrlEscape("quorin_repx/模板文件/x/"));
  EXPECT_EQ(staffTry.Code(), "100403") << staffTry.body;
}

}  // namespace
