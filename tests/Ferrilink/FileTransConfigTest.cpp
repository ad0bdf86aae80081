// The settings files a transfer handle is made from, and the remote folders of the path settings.
#include <gtest/gtest.h>

#include <thread>

#include "Base64.h"
#include "ConfigCipher.h"
#include "FileTransConfig.h"
#include "RemoteFolder.h"
#include "TempFolder.h"

namespace {

// The key every encrypted fixture value uses: Encrypt defaults to it, and the secret file that
// makes those values readable again must carry this key together with kIv.
constexpr const char* kKey = kTestConfigKey;
constexpr const char* kIv = kTestConfigIv;
constexpr char kServerIni[] = "运行库/订单模块/ConfigSvr.ini";
constexpr char kSecretIni[] = "运行库/订单模块/FileTransSecret.ini";
constexpr char kPathXml[] = "用户文件/订单/FileTransPathSetting.xml";

// Host, port, database and account values stand Base64-encoded in the ini files, while flags such
// as HTTPMODE and codes such as UCODE are plain text.
std::string B64(const char16_t* text) { return CBase64::EncodeText(text).ToUtf8(); }

std::string Encrypt(const std::string& plain, const std::string& key = kKey) { return EncryptConfigValue(plain, key); }

// gtest builds a fresh fixture for each test, so each starts with its own folder. A test writes
// the ini or XML files it cares about, then Read makes a new handle from whatever the folder holds
// at that moment.
class FileTransConfigTest : public testing::Test {
 protected:
  // Mode -1 selects neither account section, so cUserId stays empty unless a test passes 0 or 1.
  // Both readers fill the same handle, first from the XML settings, then from the ini files.
  FileTransHandle Read(int mode = -1) {
    FileTransHandle handle;
    handle.cWorkDir = root.Text();
    handle.nMode = mode;
    ReadFileTransSettingXml(handle);
    ReadServerAccountIni(handle);
    return handle;
  }
  // Replaces the whole server ini, so keys from an earlier call in the same test are gone.
  void Server(const std::string& lines) { root.Write(kServerIni, lines); }

  TempFolder root;
};

TEST_F(FileTransConfigTest, ServerAndFileServerFromTheEncodedValues) {
  struct Case {
    std::string ini;
    const char16_t* dbServer;
    const char16_t* fileServer;
    int objectStorage;
  } const cases[] = {
      {"[SQLSVR]\nSVR=" + B64(u"10.0.0.5") + "\n", u"10.0.0.5,1433", u"10.0.0.5:21", 0},
      {"[SQLSVR]\nSVR=" + B64(u"10.0.0.5,1500") + "\n", u"10.0.0.5,1500", u"10.0.0.5:21", 0},
      {"[SQLSVR]\nSVR=" + B64(u"h") + "\nHTTPMODE=TRUE\n", u"h,1433", u"h:8088", 1},
      {"[SQLSVR]\nSVR=" + B64(u"h") + "\nHTTPMODE=FALSE\n", u"h,1433", u"h:21", 0},
      {"[SQLSVR]\nSVR=" + B64(u"h") + "\nHTTPMODE=true\n", u"h,1433", u"h:21", 0},
      {"[SQLSVR]\nSVR=" + B64(u"h") + "\nFILEPORT=" + B64(u"2121") + "\n", u"h,1433", u"h:2121", 0},
      {"[SQLSVR]\n", u",1433", u"", 0},  // no host: no file server
  };
  for (const Case& c : cases) {
    Server(c.ini);
    const FileTransHandle handle = Read();
    EXPECT_EQ(handle.cDbServer, CString(c.dbServer)) << c.ini;
    EXPECT_EQ(handle.cFileServer, CString(c.fileServer)) << c.ini;
    EXPECT_EQ(handle.bObjectStorage, c.objectStorage) << c.ini;
  }
}

TEST_F(FileTransConfigTest, AccountsFollowTheDerivedRuleOrTheDocumentServerAccount) {
  root.Write(kSecretIni,
             "[Secret]\nDOCUSER=docs\nDOCPASSWORD=docpw\nFTPUSERSUFFIX=_ftpu\nFTPPASSWORDSUFFIX=_ftppass\n"
             "DBUSERSUFFIX=_dbus\nDBPASSWORDSUFFIX=_dbpassw\n");
  // With LG_CHK_APPLY=TRUE the accounts are built from the decoded database name plus the
  // suffixes: "F01" and "_ftpu" give "F01_ftpu". UCODE is upper-cased, so "f01x" fills both
  // factory codes as "F01X".
  Server("[Setting]\nLG_CHK_APPLY=TRUE\n[SQLSVR]\nDB=" + B64(u"F01") + "\nUCODE=f01x\n");
  FileTransHandle derived = Read();
  EXPECT_EQ(derived.cFtpUser, CString(u"F01_ftpu"));
  EXPECT_EQ(derived.cFtpPassword, CString(u"F01_ftppass"));
  EXPECT_EQ(derived.cDbUser, CString(u"F01_dbus"));
  EXPECT_EQ(derived.cDbPassword, CString(u"F01_dbpassw"));
  EXPECT_EQ(derived.cFactoryCode, CString(u"F01X"));
  EXPECT_EQ(derived.cFactoryCode2, CString(u"F01X"));

  Server("[Setting]\nLG_CHK_APPLY=TRUE\n");  // no database name: no accounts
  derived = Read();
  EXPECT_TRUE(derived.cFtpUser.IsEmpty() && derived.cFtpPassword.IsEmpty() && derived.cDbUser.IsEmpty());

  // Lower-case "true" does not turn the derived rule on. The file account then comes from DOCUSER
  // and DOCPASSWORD in the secret file, the database account from the decoded UID and PWD.
  Server("[Setting]\nLG_CHK_APPLY=true\n[SQLSVR]\nDB=" + B64(u"F01") + "\nUID=" + B64(u"sa") +
         "\nPWD=" + B64(u"secret") + "\n");
  const FileTransHandle plain = Read();
  EXPECT_EQ(plain.cFtpUser, CString(u"docs"));
  EXPECT_EQ(plain.cFtpPassword, CString(u"docpw"));
  EXPECT_EQ(plain.cDbUser, CString(u"sa"));
  EXPECT_EQ(plain.cDbPassword, CString(u"secret"));
}

TEST_F(FileTransConfigTest, UserIdComesFromTheSectionOfTheMode) {
  root.Write("用户文件/订单/Loomdesk.ini",
             "[ACT]\nUSERID=" + B64(u"staff1") + "\n[CUSACT]\nUSERID=" + B64(u"customer1") + "\n");
  // Mode 0 reads [ACT] and mode 1 reads [CUSACT]; both sections are present, so a mix-up would
  // show as the other name.
  EXPECT_EQ(Read(0).cUserId, CString(u"staff1"));
  EXPECT_EQ(Read(1).cUserId, CString(u"customer1"));
  EXPECT_TRUE(Read(-1).cUserId.IsEmpty());
}

TEST_F(FileTransConfigTest, EncryptedValuesDecryptWithTheInstallationKeyOnly) {
  EXPECT_EQ(DecryptConfigValue(CString(Encrypt("bucket-01")), kKey, kIv), CString(u"bucket-01"));
  // The text fills exactly one 16-byte AES block, the edge case for padding.
  std::string spaced = Encrypt("exactly16bytes!!");
  spaced.insert(4, " -\n");  // characters that are no hex digits are skipped
  EXPECT_EQ(DecryptConfigValue(CString(spaced), kKey, kIv), CString(u"exactly16bytes!!"));
  // Wrong lengths give an empty string, not an error: here a key of 5 characters, next an IV of
  // 17.
  EXPECT_EQ(DecryptConfigValue(CString(Encrypt("x")), u"short", kIv), CString());
  EXPECT_EQ(DecryptConfigValue(CString(Encrypt("x")), kKey, u"0123456789abcdefX"), CString());
  EXPECT_EQ(DecryptConfigValue(u"00ff", kKey, kIv), CString());  // not whole blocks
  EXPECT_EQ(DecryptConfigValue(u"", kKey, kIv), CString());

  // ENDPOINT is plain text and is trimmed of the spaces around it; the other three values are
  // encrypted.
  const std::string settings = "[Settings]\nENDPOINT= https://oss.example.com \nA_KEY_ID=" + Encrypt("id-1") +
                               "\nA_KEY_S=" + Encrypt("s-1") + "\nBUCKET=" + Encrypt("b-1") + "\n";
  root.Write("用户文件/订单/URLConfig.ini", settings);
  ReadUrlConfigIni(root.Text());  // no key file: nothing decrypts, the defaults stand
  // A copy of the record that the last ReadUrlConfigIni left behind. It does not follow later
  // reads, so it is fetched again after each one.
  CURLConfigs read = UrlConfigs();
  EXPECT_EQ(read.endpoint, CString(u"https://oss.example.com"));
  EXPECT_TRUE(read.accessKeyId.IsEmpty());
  EXPECT_TRUE(read.accessKeySecret.IsEmpty());
  EXPECT_EQ(read.bucket, CString(u"loomserve"));

  root.Write(kSecretIni, std::string("[Secret]\nAESKEY=") + kKey + "\nAESIV=" + kIv + "\n");
  ReadUrlConfigIni(root.Text());
  read = UrlConfigs();
  EXPECT_EQ(read.accessKeyId, CString(u"id-1"));
  EXPECT_EQ(read.accessKeySecret, CString(u"s-1"));
  EXPECT_EQ(read.bucket, CString(u"b-1"));

  // The record still holds "id-1" and "b-1" from the read before; the empty key id proves that a
  // new read replaces them. The bucket falls back to the plain [ObjectStorage] entry instead of
  // "loomserve".
  root.Write(kSecretIni, "[Secret]\nAESKEY=0123456789abcde\nAESIV=fedcba9876543210\n[ObjectStorage]\nBUCKET=own\n");
  ReadUrlConfigIni(root.Text());  // a 15-character key: every encrypted value reads as missing
  read = UrlConfigs();
  EXPECT_TRUE(read.accessKeyId.IsEmpty());
  EXPECT_EQ(read.bucket, CString(u"own"));
}

TEST_F(FileTransConfigTest, InitsOnTwoThreadsLeaveOneWholeRecord) {
  TempFolder other;
  root.Write("用户文件/订单/URLConfig.ini", "[Settings]\nENDPOINT=https://a\n");
  other.Write("用户文件/订单/URLConfig.ini", "[Settings]\nENDPOINT=https://b\n");
  std::thread first([&] {
    for (int i = 0; i < 200; ++i) ReadUrlConfigIni(root.Text());
  });
  // The other thread may store its record between this thread's read and its fetch, so either
  // endpoint is right. Anything else would be a half-written record. The first fetch already
  // follows a finished read, so no earlier value can appear.
  for (int i = 0; i < 200; ++i) {
    ReadUrlConfigIni(other.Text());
    const CString endpoint = UrlConfigs().endpoint;
    EXPECT_TRUE(endpoint == u"https://a" || endpoint == u"https://b") << endpoint.ToUtf8();
  }
  // Must come before the folders go out of scope, since the thread uses root by reference, and a
  // std::thread destroyed while joinable ends the program.
  first.join();
}

TEST_F(FileTransConfigTest, MissingXmlFilesAreWrittenFromTheBuiltInContent) {
  FileTransHandle handle = Read();
  EXPECT_EQ(handle.ports[u"FTP_PORT"], CString(u"21"));
  EXPECT_EQ(handle.ports[u"HTTP_PORT"], CString(u"8088"));
  // Counted before the lookups below, because operator[] would add an entry for a missing key.
  EXPECT_EQ(handle.pathItems.size(), 16u);
  // Kept for the comparison after the file is deleted and written again.
  const std::string written = root.Read(kPathXml);
  EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF<?xml"));
  EXPECT_EQ(handle.pathItems[u"FileWeav_Common"].cPath, CString(u"发织单库/其它文件/$Size$/"));
  const FileTransPathItem& thumbnail = handle.pathItems[u"FileOrder_Thumbnail"];
  ASSERT_EQ(thumbnail.params.size(), 1u);
  EXPECT_EQ(thumbnail.params[0].first, CString(u"x-oss-process"));
  EXPECT_EQ(thumbnail.params[0].second, CString(u"image/resize,w_200"));
  EXPECT_EQ(handle.pathItems[u"File_Resource"].bUploadZip, 1);
  EXPECT_EQ(handle.pathItems[u"FileOrder_Picture"].bUnZipFailRename, 1);

  std::filesystem::remove(root.Disk(kPathXml));
  Read();
  EXPECT_EQ(root.Read(kPathXml), written);  // recreated whole

  // A file that parses is taken as it stands: the missing HTTP default is not filled with 8088.
  // Text that is no XML falls back to the built-in ports instead.
  root.Write("用户文件/订单/FileTransSetting.xml",
             "<FileTransSetting><Port><FilePort><FTP><Default>2121</Default></FTP><HTTP/></FilePort></Port>"
             "</FileTransSetting>");
  handle = Read();
  EXPECT_EQ(handle.ports[u"FTP_PORT"], CString(u"2121"));
  EXPECT_EQ(handle.ports[u"HTTP_PORT"], CString());  // HTTP without Default
  root.Write("用户文件/订单/FileTransSetting.xml", "not xml");
  handle = Read();
  EXPECT_EQ(handle.ports[u"FTP_PORT"], CString(u"21"));
}

TEST_F(FileTransConfigTest, UserPathSettingsWinAndInheritFlags) {
  // The first entry overrides a built-in one and sets its flags to 0, so that Own_A, which has no
  // flags, shows where it takes them from.
  root.Write(
      kPathXml,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>"
      "<SubItem><Key>FileOrder_Picture</Key><Path>自己/$OrderNo$/</Path><UploadZip>0</UploadZip>"
      "<DownDelZip>0</DownDelZip><UnZipFailRename>0</UnZipFailRename></SubItem>"
      "<SubItem><Key>Own_A</Key><Path>a/</Path></SubItem>"
      "<Other><Key>Own_B</Key><Param><key>k</key><value>v</value></Param><Path>p</Path><UploadZip>7</UploadZip></Other>"
      "<SubItem><Path>no key</Path></SubItem>"
      "</Root>");
  FileTransHandle handle = Read();
  EXPECT_EQ(handle.pathItems[u"FileOrder_Picture"].cPath, CString(u"自己/$OrderNo$/"));
  const FileTransPathItem& inherited = handle.pathItems[u"Own_A"];  // flags of the entry before
  EXPECT_EQ(inherited.bUploadZip, 0);
  EXPECT_EQ(inherited.bDownDelZip, 0);
  EXPECT_EQ(inherited.bUnZipFailRename, 0);
  // Whatever its name, a sibling is an entry; a Param before Path makes Path and what follows
  // further pairs.
  const FileTransPathItem& shifted = handle.pathItems[u"Own_B"];
  EXPECT_EQ(shifted.cPath, CString(u"p"));
  // Three pairs: k with v, then an empty one each for Path and UploadZip, which have no key or
  // value inside. Both elements still set their own fields as well.
  ASSERT_EQ(shifted.params.size(), 3u);
  EXPECT_EQ(shifted.params[0], std::make_pair(CString(u"k"), CString(u"v")));
  EXPECT_EQ(shifted.params[1], std::make_pair(CString(), CString()));
  // The 7 counts as set. It cannot be inherited, as Own_A before it has 0.
  EXPECT_EQ(shifted.bUploadZip, 1);
  // The entry without a Key is dropped. count is used because operator[] would create the entry.
  EXPECT_EQ(handle.pathItems.count(u""), 0u);
  // A built-in entry the user file does not mention stays available.
  EXPECT_EQ(handle.pathItems[u"FileWeav_Mac"].cPath, CString(u"发织单库/$OrderNo$/上机文件/$Size$/"));
  // 16 built-in entries plus Own_A and Own_B; FileOrder_Picture replaces one and adds none.
  EXPECT_EQ(handle.pathItems.size(), 18u);
}

TEST(RemoteFolder, TemplatesExpandToBackslashFolders) {
  std::map<CString, FileTransPathItem> items;
  auto add = [&](const char16_t* key, const char16_t* path) { items[key].cPath = path; };
  add(u"FileOrder_Picture", u"订单库/$OrderNo$/图片文件/$Size$/");
  add(u"Empty", u"");
  add(u"Open", u"a/$OrderNo");
  add(u"Lower", u"a/$orderno$/b");
  // No built-in name matches "$a$", so "$a" stays and its second "$" opens "$Size$". With size M
  // the result is "$aM\".
  add(u"Stray", u"$a$Size$");
  add(u"Trailing", u"a\\b\\\\");
  add(u"Version", u"v$Version$/$ChildCode$");
  items[u"Params"].params = {{u"k", u"v"}};
  struct Case {
    const char16_t* key;
    // An empty size leaves two separators in a row, which collapse into one, so no empty folder
    // level appears.
    const char16_t* size;
    // -1 means no version: "v$Version$" becomes "v", while 3 gives "v3".
    int version;
    // 1 puts the factory code in front as the top folder, even when the path itself is empty.
    int prefix;
    // 1 for a key that was found, 21 for an unknown one. Keys match by exact case, so
    // "filEorder_picture" is unknown.
    int result;
    const char16_t* folder;
  } const cases[] = {
      {u"FileOrder_Picture", u"M", -1, 1, 1, u"F01\\订单库\\A1\\图片文件\\M\\"},
      {u"FileOrder_Picture", u"", -1, 1, 1, u"F01\\订单库\\A1\\图片文件\\"},
      {u"FileOrder_Picture", u"M", -1, 0, 1, u"订单库\\A1\\图片文件\\M\\"},
      {u"Empty", u"", -1, 0, 1, u""},
      {u"Empty", u"", -1, 1, 1, u"F01\\"},
      {u"Open", u"", -1, 0, 1, u"a\\$OrderNo\\"},
      // Not a placeholder: the text stays; its closing "$" opens a token that never closes.
      {u"Lower", u"", -1, 0, 1, u"a\\$orderno$\\b\\"},
      {u"Stray", u"M", -1, 0, 1, u"$aM\\"},
      {u"Trailing", u"", -1, 0, 1, u"a\\b\\"},
      {u"Version", u"", 3, 0, 1, u"v3\\C7\\"},
      {u"Version", u"", -1, 0, 1, u"v\\C7\\"},
      {u"Missing", u"M", -1, 1, 21, u""},
      {u"filEorder_picture", u"M", -1, 1, 21, u""},
  };
  for (const Case& c : cases) {
    // Starts with old text to show that the output is overwritten, and is emptied when the key is
    // unknown.
    CString folder(u"old");
    FileTransParams params;
    EXPECT_EQ(ResolveRemoteFolder(items, c.key, u"A1", u"C7", c.size, c.version, c.prefix, u"F01", folder, params),
              c.result)
        << CString(c.key).ToUtf8();
    EXPECT_EQ(folder, CString(c.folder)) << CString(c.key).ToUtf8();
  }
  CString folder;
  FileTransParams params;
  // The pairs of an entry are handed out even when its path is empty.
  ResolveRemoteFolder(items, u"Params", u"", u"", u"", -1, 0, u"", folder, params);
  EXPECT_EQ(params, (FileTransParams{{u"k", u"v"}}));
}

}  // namespace
