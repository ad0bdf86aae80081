// The main program's client of the transfer library: the file-kind names, and the scene page's
// upload of its table-style archive through the library, to loomserve's object storage and to
// the FTP document server, with the client destroyed right after the perform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>

#include "FerrilinkTestHooks.h"
#include "FileTransEasyClient.h"
#include "FtpTestServer.h"
#include "ObjectStorageInstallation.h"
#include "ReportWindow.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

namespace fs = std::filesystem;

// The two constants name one file. This one is UTF-8 with forward slashes, for writing the file
// into the test folder; the next is UTF-16 with backslashes, the form the client gets as its local
// path. Change them together, or the upload looks for a file that was never written.
constexpr char kSceneArchive[] = "用户文件/订单/temp/import/unzip/场景一.rar";
constexpr char16_t kSceneArchivePath[] = u"用户文件\\订单\\temp\\import\\unzip\\场景一.rar";

// The number passes through unsigned before it is widened, so a negative value is zero-extended
// into the handle and not sign-extended.
HWND WindowOf(const ReportWindow& window) {
  return HandleFromValue<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(window.Number())));
}

TEST(FileTransEasyClient, KindNamesAreThePathSettingsOfTheLibrary) {
  // Each row is the no-name flag, the kind and the expected name. Kinds 7 and 52 appear under both
  // flags: with 0 they have a name, with 1 the name is empty.
  const std::tuple<int, int, const char16_t*> cases[] = {
      {0, 7, u"File_Resource"},
      {0, 6, u"File_BF_Picture"},
      {0, 52, u"FileOrder_Picture"},
      {0, 62, u"FileYarn_Picture"},
      {0, 8, u""},
      {0, 49, u""},
      {0, 63, u""},
      {1, 7, u""},
      {1, 52, u""},
  };
  for (const auto& [noName, kind, name] : cases)
    EXPECT_EQ(CFileTransEasyClient::GetFileKindName(noName, kind), CString(name)) << kind << " " << noName;
}

// The recorder hook takes a plain function pointer, which cannot capture, so the count lives in a
// global that the test resets.
int g_records = 0;
void CountRecord(int, const void*) { ++g_records; }

TEST(FileTransEasyClient, APairWithoutRemoteNameOrLocalPathStartsNothing) {
  loom::testing::CoreApplication();
  TempFolder root;
  g_records = 0;
  ferrilink_test_set_recorder(&CountRecord);
  {
    CFileTransEasyClient client(root.Text(), nullptr, -1);
    client.SetTarget(u"123", 7, 0);
    client.m_uploadPairs[u""] = root.Text(kSceneArchivePath);
    client.m_uploadPairs[u"FACTORY/F01DB/DEMO01/a.rar"] = u"";
    // The map holds two pairs, but each lacks one half, so the client reports an empty list.
    EXPECT_EQ(client.Perform(0), FILETRANS_DOWNLOAD_LIST_EMPTY);
    EXPECT_EQ(g_records, 0);
    // The incomplete pairs stay in the map beside this complete one. One record shows that they
    // are skipped and do not block it.
    client.m_uploadPairs[u"FACTORY/F01DB/DEMO01/b.rar"] = root.Text(kSceneArchivePath);
    EXPECT_EQ(client.Perform(0), 1);
    EXPECT_EQ(g_records, 1);
  }
  ferrilink_test_set_recorder(nullptr);
}

TEST(FileTransEasyClient, TheSceneArchiveGoesToObjectStorage) {
  loom::testing::CoreApplication();
  ASSERT_EQ(FileTrans_easy_InitGlobalData(), 1);
  loomserve::testing::LoomserveProcess server;
  HttpsClient http(server);
  // The installation's settings need a key that loomserve accepts, so one is fetched for DEMO01
  // first.
  const HttpReply key = http.Call("GET", "/basic/test/oss/access/key", "code=DEMO01");
  ASSERT_TRUE(key.Ok()) << key.body;
  ObjectStorageInstallation installation;
  installation.Write("https://127.0.0.1:" + std::to_string(server.Port()) + "/ossapi/", key.Data()["id"].GetString(),
                     key.Data()["secret"].GetString(), server.CaCertPath());
  installation.root.Write(kSceneArchive, "table style archive");
  ReportWindow window;
  const std::string objectKey = "FACTORY/F01DB/DEMO01/SceneStyle/场景一.rar";
  {
    CFileTransEasyClient client(installation.root.Text(), WindowOf(window), -1);
    client.SetTarget(u"123", 7, 0);
    client.m_uploadPairs[CString(objectKey)] = installation.root.Text(kSceneArchivePath);
    EXPECT_EQ(client.Perform(0), 1);
  }  // destroyed at once: the worker has its own copies
  // Perform returns before the transfer ends, so the stored file may be looked for only after both
  // messages have come.
  const std::vector<Message> messages = window.WaitFor(2);
  EXPECT_EQ(Statuses(messages), (Sequence{{5121, 0}, {5121, 1}}));
  EXPECT_EQ(messages[1].tag, 0);
  EXPECT_TRUE(fs::exists(fs::path(server.DataDir()) / "objects" / objectKey));
  FileTrans_easy_ClearGlobalData();
}

TEST(FileTransEasyClient, TheSceneArchiveGoesToTheDocumentServer) {
  loom::testing::CoreApplication();
  FtpTestServer ftp;
  ASSERT_TRUE(ftp.Running());
  TempFolder root;
  // The server address and port are Base64 text in this file, while the mode and the factory code
  // are plain.
  root.Write("运行库/订单模块/ConfigSvr.ini",
             "[SQLSVR]\nSVR=" + CBase64::EncodeText(u"127.0.0.1").ToUtf8() +
                 "\nFILEPORT=" + CBase64::EncodeText(CString(std::to_string(ftp.Port()))).ToUtf8() +
                 "\nHTTPMODE=FALSE\nUCODE=DEMO01\n");
  root.Write("运行库/订单模块/FileTransSecret.ini",
             "[Secret]\nDOCUSER=" + ftp.User() + "\nDOCPASSWORD=" + ftp.Password() + "\n");
  root.Write(kSceneArchive, "table style archive");
  ReportWindow window;
  {
    CFileTransEasyClient client(root.Text(), WindowOf(window), -1);
    client.SetTarget(u"123", 7, 0);
    // The remote name has no folder, so the file lands directly in the FTP home.
    client.m_uploadPairs[u"场景一.rar"] = root.Text(kSceneArchivePath);
    EXPECT_EQ(client.Perform(0), 1);
  }
  const std::vector<Message> messages = window.WaitFor(2);
  EXPECT_EQ(Statuses(messages), (Sequence{{5121, 0}, {5121, 1}}));
  EXPECT_EQ(messages[1].tag, 0);
  EXPECT_TRUE(fs::exists(ftp.Home() / "场景一.rar"));
}

}  // namespace
