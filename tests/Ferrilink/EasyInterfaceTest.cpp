// The easy transfer interface through the shared library as the program links it: options and
// information, the records the dispatcher hands its workers (seen through the recorder hook), and
// the workers' messages against the loopback FTP server of a fixture installation.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "Base64.h"
#include "CodePage.h"
#include "FerrilinkTestHooks.h"
#include "FileTransRecords.h"
#include "FtpTestServer.h"
#include "HostileFtpServer.h"
#include "MD5.h"
#include "ReportWindow.h"
#include "WaitUntil.h"
#include "WinTestSupport.h"

namespace {

// Both paths lie below the installation root. Some tests write kServerIni again before they open a
// handle, to change the server settings.
constexpr char kServerIni[] = "运行库/订单模块/ConfigSvr.ini";
constexpr char kSecretIni[] = "运行库/订单模块/FileTransSecret.ini";

// A path setting of the fixture next to the built-in ones.
constexpr char kPathSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root>"
    "<SubItem><Key>T_Plain</Key><Path>plain/$OrderNo$/</Path><UploadZip>0</UploadZip><DownDelZip>0</DownDelZip>"
    "<UnZipFailRename>1</UnZipFailRename></SubItem>"
    "<SubItem><Key>T_Target</Key><Path>target/$OrderNo$/</Path></SubItem>"
    "<SubItem><Key>T_Deep</Key><Path>d1/d2/d3/d4/$OrderNo$/</Path></SubItem>"
    "</Root>";

// ---- the records the dispatcher builds ------------------------------------------------------

struct Recorded {
  int operation = 0;
  // Record fills one of these three, chosen by the operation. They are copies, so a test can read
  // them after the perform has returned.
  std::optional<FileTransWorkerParam> worker;
  std::optional<FileTransFolderParam> folder;
  std::optional<FileTransPairParam> pair;
};
// The recorder is a plain function without a data pointer, so its results go into this global
// list, in the order of the performs.
std::vector<Recorded> g_recorded;

// The record arrives without a type, and the operation alone decides the cast: the two listings
// carry a folder record, the combined move and copy a pair record, the rest a worker record. A new
// operation with another record type needs its own branch, or a foreign layout is read.
void Record(int operation, const void* record) {
  Recorded seen;
  seen.operation = operation;
  if (operation == FTOP_LIST_FOLDER || operation == FTOP_LIST_TREE)
    seen.folder = *static_cast<const FileTransFolderParam*>(record);
  else if (operation == FTOP_MOVE_COPY_SETTINGS)
    seen.pair = *static_cast<const FileTransPairParam*>(record);
  else
    seen.worker = *static_cast<const FileTransWorkerParam*>(record);
  g_recorded.push_back(std::move(seen));
}

// A test sets this before a perform to choose what NetworkQuery answers.
int g_networkAlive = 1;
int NetworkQuery() { return g_networkAlive; }

// Server, port, database and user id stand in the ini files as Base64. The tests write UCODE,
// HTTPMODE and SVRLOCAL as plain text.
std::string B64(const std::string& text) { return CBase64::EncodeText(CString(text)).ToUtf8(); }

// An installation root: its ConfigSvr.ini names the server, its secrets file holds the account.
class Installation {
 public:
  Installation(const std::string& host, int port, const std::string& user, const std::string& password,
               const std::string& extra = {}) {
    root.Write(kServerIni, "[SQLSVR]\nSVR=" + B64(host) + "\nFILEPORT=" + B64(std::to_string(port)) +
                               "\nHTTPMODE=FALSE\nDB=" + B64("F01DB") + "\nUCODE=f01\n" + extra);
    root.Write(kSecretIni, "[Secret]\nDOCUSER=" + user + "\nDOCPASSWORD=" + password + "\n");
    root.Write("用户文件/订单/FileTransPathSetting.xml", kPathSettings);
  }
  explicit Installation(const FtpTestServer& server, const std::string& extra = {})
      : Installation("127.0.0.1", server.Port(), server.User(), server.Password(), extra) {}

  // A handle of mode -1 carries out operations. With mode 0 a perform answers only whether the
  // network is up.
  FileTransHandle* Handle(int mode = -1) const { return filetrans_easy_init(root.Text(), mode); }

  TempFolder root;
};

struct HandleCloser {
  // This runs when the test's scope ends, also when an ASSERT leaves the test early, or at an
  // explicit reset(). A worker that has started goes on without the handle.
  void operator()(FileTransHandle* handle) const { FileTrans_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<FileTransHandle, HandleCloser>;

// The text starts as "untouched" to tell an item that writes an empty text from one that writes
// nothing: item 5 without a path setting gives the first, the unknown item 7 the second. It suits
// only items that answer a text; 3 and 4 are asked directly.
CString Info(FileTransHandle* handle, int item, int* result = nullptr) {
  CString out(u"untouched");
  const int code = filetrans_easy_getinfo(handle, item, &out);
  if (result) *result = code;
  return out;
}

// A fixed field's OEM text as UTF-8.
std::string Field(const char* field) { return CString(CodePageToUtf16(field, CP_OEMCP)).ToUtf8(); }

class EasyInterfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    loom::testing::CoreApplication();
    // The list outlives a test, so the records of the one before must go first.
    g_recorded.clear();
    ferrilink_test_set_recorder(&Record);
    // Failed transfers are tried again after a pause; 10 ms keeps the tests of the retries short.
    ferrilink_test_set_retry_pause_ms(10);
  }
  // The hooks belong to the library and stay set from one test to the next. These three are taken
  // back here because TearDown runs even when the test body stopped at a failed ASSERT.
  void TearDown() override {
    ferrilink_test_set_recorder(nullptr);
    ferrilink_test_set_network_query(nullptr);
    ferrilink_test_set_retry_pause_ms(-1);
  }
  // One recorded worker record of the operation, after a perform that must answer 1.
  const FileTransWorkerParam& PerformRecorded(FileTransHandle* handle) {
    EXPECT_EQ(filetrans_easy_perform(handle), 1);
    // The function returns a reference, so the answer for a failed perform must outlive the call;
    // hence the static empty record.
    static const FileTransWorkerParam none;
    if (g_recorded.empty() || !g_recorded.back().worker) {
      ADD_FAILURE() << "no worker record";
      return none;
    }
    // The reference points into g_recorded, and the next recorded operation may move the elements
    // of that vector. A test that still needs the record after another perform has to copy it.
    return *g_recorded.back().worker;
  }

  Installation installation{"10.1.2.3", 2121, "docs", "docpw"};
};

// Item 5 answers location A and item 6 location B. Both are worked out when asked, from the path
// setting, order number and factory code set so far, so a later option changes the next answer.
TEST_F(EasyInterfaceTest, OptionsAnswerTheirCodesAndTheLocationsResolve) {
  Handle handle(installation.Handle());
  FileTransHandle* h = handle.get();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_PATH_ITEM, u"FileOrder_Picture"), 1);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_PATH_ITEM, u""), FILETRANS_BAD_ARGUMENT);  // key kept
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_PATH_ITEM2, u"FileWeav_Picture"), 1);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_ORDER_NO, u"A1"), 1);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_ORDER_NO2, u"B2"), 1);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_SIZE, u"M"), 1);
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_FACTORY_PREFIX, 1), 1);
  // This code shows in both locations until FTOPT_FACTORY_CODE2 gives B its own.
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_FACTORY_CODE, u"X1"), 1);
  EXPECT_EQ(Info(h, 5), CString(u"X1\\订单库\\A1\\图片文件\\M\\"));
  EXPECT_EQ(Info(h, 6), CString(u"X1\\发织单库\\B2\\图片文件\\"));
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_FACTORY_CODE2, u"Y2"), 1);  // location B only
  EXPECT_EQ(Info(h, 5), CString(u"X1\\订单库\\A1\\图片文件\\M\\"));
  EXPECT_EQ(Info(h, 6), CString(u"Y2\\发织单库\\B2\\图片文件\\"));
  // An unknown key is accepted when it is set and fails only when the location is worked out: the
  // text becomes empty and the answer is FILETRANS_BAD_ARGUMENT.
  EXPECT_EQ(filetrans_easy_setopt(h, FTOPT_PATH_ITEM2, u"NoSuchKey"), 1);
  int result = 0;
  EXPECT_EQ(Info(h, 6, &result), CString());
  EXPECT_EQ(result, FILETRANS_BAD_ARGUMENT);

  // An undefined number and a null handle get different codes, so a caller can tell a wrong option
  // from a lost handle.
  for (int undefined : {4, 5, 11, 22, 10002, 10023, 20020})
    EXPECT_EQ(filetrans_easy_setopt(h, undefined, 1), FILETRANS_UNKNOWN_OPTION) << undefined;
  EXPECT_EQ(filetrans_easy_setopt(nullptr, FTOPT_OPERATION, 1), FILETRANS_BAD_ARGUMENT);

  // Flags keep their low byte; the second list replaces the first.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_UPLOAD_LIST);
  // 256 is 0x100 with a low byte of 0, so the flag is off; 257 below is 0x101 and turns it on. Any
  // multiple of 256 passed as a yes therefore counts as a no.
  filetrans_easy_setopt(h, FTOPT_DELETE_LOCAL, 256);
  const FileTransPairList first{{u"r1", u"/l1"}, {u"r2", u"/l2"}};
  const FileTransPairList second{{u"r3", u"/l3"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &first);
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &second);
  const FileTransWorkerParam& record = PerformRecorded(h);
  EXPECT_EQ(record.bDeleteLocal, 0);
  ASSERT_EQ(record.items.size(), 1u);
  EXPECT_EQ(Field(record.items[0].szRemote), "r3");
  filetrans_easy_setopt(h, FTOPT_DELETE_LOCAL, 257);
  // The first perform emptied the list. Without setting it again the second would answer that the
  // list is empty and record nothing.
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &second);
  EXPECT_EQ(PerformRecorded(h).bDeleteLocal, 1);
}

TEST_F(EasyInterfaceTest, InformationItemsAndErrorTexts) {
  // Item 1 takes the user from USERID in this file and decodes it from Base64.
  installation.root.Write("用户文件/订单/Loomdesk.ini", "[ACT]\nUSERID=" + B64("staff7") + "\n");
  Handle handle(installation.Handle(0));
  FileTransHandle* h = handle.get();
  int result = 0;
  EXPECT_EQ(Info(h, 1, &result), CString(u"staff7"));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Info(h, 2, &result), CString(u"0.0.1.0"));
  // Item 3 writes an int and item 4 a pointer, so the variable passed must have the type of the
  // item. Both start with a value that the answer has to replace.
  int objectStorage = -1;
  EXPECT_EQ(filetrans_easy_getinfo(h, 3, &objectStorage), 1);
  EXPECT_EQ(objectStorage, 0);
  void* pointer = &objectStorage;
  EXPECT_EQ(filetrans_easy_getinfo(h, 4, &pointer), 1);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(Info(h, 5, &result), CString());  // no path setting chosen yet
  EXPECT_EQ(result, FILETRANS_BAD_ARGUMENT);
  EXPECT_EQ(Info(h, 7, &result), CString(u"untouched"));
  EXPECT_EQ(result, FILETRANS_UNKNOWN_OPTION);
  EXPECT_EQ(Info(nullptr, 1, &result), CString(u"untouched"));
  EXPECT_EQ(result, FILETRANS_BAD_ARGUMENT);

  // The codes with a text of their own run from -1 to 22, apart from 0. The numbers just outside,
  // -2 and 23, get the same text as 0.
  const std::pair<int, const char16_t*> texts[] = {
      {-1, u"未定义错误"},
      {0, u"未知错误码"},
      {1, u"执行结束"},
      {2, u"上传列表为空"},
      {3, u"下载列表为空"},
      {4, u"删除列表为空"},
      {5, u"拷贝列表为空"},
      {6, u"订单号是空的"},
      {7, u"下载路径设置错误"},
      {8, u"配置信息设置错误"},
      {9, u"获取配置文件信息失败"},
      {10, u"数据库配置信息异常"},
      {11, u"文档管理登录失败"},
      {12, u"网络异常"},
      {13, u"ftp服务器连接失败"},
      {14, u"xml错误"},
      {15, u"数据库语句执行失败"},
      {16, u"不支持的功能"},
      {17, u"用户没有权限进行此次操作"},
      {18, u"未定义的操作"},
      {19, u"内存错误"},
      {20, u"与主机连接失败"},
      {21, u"错误的参数"},
      {22, u"未知的参数"},
      {23, u"未知错误码"},
      {-2, u"未知错误码"},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(CString(filetrans_easy_geterror(code)), CString(text)) << code;
  EXPECT_EQ(filetrans_easy_geterror(21), filetrans_easy_geterror(21));  // a constant of the library
}

TEST_F(EasyInterfaceTest, AHandleOfAnotherModeOnlyReportsTheNetwork) {
  Handle handle(installation.Handle(0));
  // A complete upload is set up here, so the empty list of records at the end is due to the mode
  // and not to a missing option.
  filetrans_easy_setopt(handle.get(), FTOPT_OPERATION, FTOP_UPLOAD);
  const FileTransFileList files{u"/tmp/a.txt"};
  filetrans_easy_setopt(handle.get(), FTOPT_FILE_LIST, &files);
  ferrilink_test_set_network_query(&NetworkQuery);
  g_networkAlive = 1;
  EXPECT_EQ(filetrans_easy_perform(handle.get()), FILETRANS_NETWORK_UP);
  g_networkAlive = 0;
  EXPECT_EQ(filetrans_easy_perform(handle.get()), FILETRANS_NETWORK_DOWN);
  EXPECT_TRUE(g_recorded.empty());
  EXPECT_EQ(filetrans_easy_perform(nullptr), FILETRANS_BAD_ARGUMENT);
  // Both calls accept null and simply return.
  FileTrans_easy_reset(nullptr);
  FileTrans_easy_cleanup(nullptr);
}

TEST_F(EasyInterfaceTest, ResetPutsBackTheOperationAndKeepsTexts) {
  Handle handle(installation.Handle());
  FileTransHandle* h = handle.get();
  filetrans_easy_setopt(h, FTOPT_PATH_ITEM, u"FileOrder_Picture");
  filetrans_easy_setopt(h, FTOPT_ORDER_NO, u"A1");
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_LIST_FOLDER);
  filetrans_easy_setopt(h, FTOPT_CALLER_TAG, 42);
  EXPECT_EQ(filetrans_easy_perform(h), 1);
  FileTrans_easy_reset(h);
  // The reset took the operation away, and a perform without one is refused. The path setting and
  // the order number stay, so setting the operation again is enough for the next perform.
  EXPECT_EQ(filetrans_easy_perform(h), FILETRANS_BAD_ARGUMENT);
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_LIST_FOLDER);
  EXPECT_EQ(filetrans_easy_perform(h), 1);
  ASSERT_EQ(g_recorded.size(), 2u);
  ASSERT_TRUE(g_recorded[1].folder);
  // No size was set. The size part of the path then falls away together with its backslash: with M
  // it would end in 图片文件\M\, here it ends in 图片文件\.
  EXPECT_EQ(Field(g_recorded[1].folder->szFolder), "订单库\\A1\\图片文件\\");
  EXPECT_EQ(g_recorded[0].folder->nCallerTag, 42);
  EXPECT_EQ(g_recorded[1].folder->nCallerTag, 0);
  // The operations run from 1 to 16, and 0 and 17 are the nearest numbers outside. The perform is
  // what refuses them.
  for (int outside : {0, 17, -1}) {
    filetrans_easy_setopt(h, FTOPT_OPERATION, outside);
    EXPECT_EQ(filetrans_easy_perform(h), FILETRANS_BAD_ARGUMENT) << outside;
  }
}

TEST_F(EasyInterfaceTest, EmptyListsAnswerTheirCodes) {
  Handle handle(installation.Handle());
  FileTransHandle* h = handle.get();
  filetrans_easy_setopt(h, FTOPT_PATH_ITEM, u"FileOrder_Order");
  filetrans_easy_setopt(h, FTOPT_PATH_ITEM2, u"FileOrder_Order");
  // Each pair holds an operation and its code. The two list transfers, 15 and 16, share code 3,
  // the one for an empty download list. The listings and the folder deletion take no list and are
  // left out.
  const std::pair<int, int> cases[] = {{1, 2},  {2, 3},  {3, 3},  {4, 3},  {5, 3},  {8, 4}, {10, 5},
                                       {11, 5}, {12, 5}, {13, 5}, {14, 5}, {15, 3}, {16, 3}};
  // No order number is set either, yet 11 answers 5 and not FILETRANS_BAD_ARGUMENT: the list is
  // checked before the order numbers.
  for (const auto& [operation, code] : cases) {
    filetrans_easy_setopt(h, FTOPT_OPERATION, operation);
    EXPECT_EQ(filetrans_easy_perform(h), code) << operation;
  }
  EXPECT_TRUE(g_recorded.empty());
}

// One handle goes through the operations in turn. Tag, window, order numbers and path settings
// carry over from step to step, while a list is used up by the perform that takes it, so the steps
// cannot be reordered freely.
TEST_F(EasyInterfaceTest, RecordsCarryTheItemsOfEachOperation) {
  TempFolder local;
  Handle handle(installation.Handle());
  FileTransHandle* h = handle.get();
  filetrans_easy_setopt(h, FTOPT_PATH_ITEM, u"FileOrder_Order");
  filetrans_easy_setopt(h, FTOPT_PATH_ITEM2, u"T_Target");
  filetrans_easy_setopt(h, FTOPT_ORDER_NO, u"A1");
  filetrans_easy_setopt(h, FTOPT_ORDER_NO2, u"B2");
  filetrans_easy_setopt(h, FTOPT_CALLER_TAG, 9);
  filetrans_easy_setopt(h, FTOPT_NOTIFY_HWND, 77);

  // 1: the folder and the file names; entries that are all empty still start a worker.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_UPLOAD);
  // The blank entry is left out, so b.txt becomes items[1] and not items[2]. The remote path is
  // the folder of location A and the last name of the local path.
  const FileTransFileList uploads{u"/data/a.txt", u"", u"/data/b.txt"};
  filetrans_easy_setopt(h, FTOPT_FILE_LIST, &uploads);
  const FileTransWorkerParam upload = PerformRecorded(h);
  EXPECT_EQ(Field(upload.szFolder), "订单库\\A1\\其他文件\\");
  ASSERT_EQ(upload.items.size(), 2u);
  EXPECT_EQ(Field(upload.items[1].szRemote), "订单库\\A1\\其他文件\\b.txt");
  EXPECT_EQ(Field(upload.items[1].szLocal), "/data/b.txt");
  EXPECT_EQ(upload.nCallerTag, 9);
  EXPECT_EQ(upload.nNotifyWnd, 77);
  EXPECT_EQ(Field(upload.szHost), "10.1.2.3:2121");
  EXPECT_EQ(Field(upload.szUser), "docs");
  EXPECT_EQ(Field(upload.szPassword), "docpw");
  EXPECT_EQ(Field(upload.szDbName), "F01DB");
  EXPECT_EQ(Field(upload.szOrderNo), "A1");
  EXPECT_EQ(upload.bUploadZip, 1);
  EXPECT_EQ(filetrans_easy_perform(h), FILETRANS_UPLOAD_LIST_EMPTY);  // the list was emptied
  const FileTransFileList blanks{u"", u""};
  filetrans_easy_setopt(h, FTOPT_FILE_LIST, &blanks);
  EXPECT_TRUE(PerformRecorded(h).items.empty());

  // 3: the first pair only; the local folder is the pair's folder and A's last name, made now.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_DOWNLOAD_FOLDER);
  const FileTransPairList folders{{u"", CString(local.Path().string())}, {u"", u"/elsewhere"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &folders);
  const FileTransWorkerParam folder = PerformRecorded(h);
  ASSERT_EQ(folder.items.size(), 1u);
  // The remote folder loses its last backslash, and its last name is put below the local folder,
  // so the files land in a folder of their own.
  EXPECT_EQ(Field(folder.items[0].szRemote), "订单库\\A1\\其他文件");
  EXPECT_EQ(Field(folder.items[0].szLocal), local.Text(u"其他文件").ToUtf8());
  EXPECT_TRUE(std::filesystem::is_directory(local.Disk("其他文件")));

  // 5: the pattern, at most ten bytes.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_DOWNLOAD_BY_EXTENSION);
  // For this operation the first text of the pair is the pattern and the second the local folder.
  const FileTransPairList pattern{{u"*.dat", CString((local.Path() / "ext").string())}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &pattern);
  filetrans_easy_setopt(h, FTOPT_RECURSIVE, 1);
  const FileTransWorkerParam extension = PerformRecorded(h);
  ASSERT_EQ(extension.items.size(), 1u);
  EXPECT_EQ(Field(extension.items[0].szPattern), "*.dat");
  EXPECT_EQ(extension.bRecursive, 1);

  // 10: B and the second name, A and the first.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_COPY_FILES);
  // In copies and moves both fields name places on the server: szLocal holds the source in
  // location A, szRemote the target in location B.
  const FileTransPairList copies{{u"a.txt", u"b.txt"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &copies);
  const FileTransWorkerParam copy = PerformRecorded(h);
  ASSERT_EQ(copy.items.size(), 1u);
  EXPECT_EQ(Field(copy.items[0].szRemote), "target\\B2\\b.txt");
  EXPECT_EQ(Field(copy.items[0].szLocal), "订单库\\A1\\其他文件\\a.txt");

  // 11 without both order numbers: 21; with an unknown key the item's folder stays empty.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_MOVE_SETTINGS);
  const FileTransPairList settings{{u"T_Plain", u"NoSuchKey"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &settings);
  filetrans_easy_setopt(h, FTOPT_ORDER_NO2, u"");
  // A refused perform leaves the list in place. The next one runs on the same pair once the order
  // number is back.
  EXPECT_EQ(filetrans_easy_perform(h), FILETRANS_BAD_ARGUMENT);
  filetrans_easy_setopt(h, FTOPT_ORDER_NO2, u"B2");
  const FileTransWorkerParam move = PerformRecorded(h);
  ASSERT_EQ(move.items.size(), 1u);
  EXPECT_EQ(Field(move.items[0].szLocal), "plain\\A1\\");
  EXPECT_EQ(Field(move.items[0].szRemote), "");

  // 13: two arrays over the same pairs, the move's flags 0, no callbacks or database texts.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_MOVE_COPY_SETTINGS);
  const FileTransPairList both{{u"T_Plain", u"T_Target"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &both);
  filetrans_easy_setopt(h, FTOPT_VERSION, 4);
  filetrans_easy_setopt(h, FTOPT_VERSION2, 5);
  // This is set only to see that it does not reach the record; the copy's callbackData must stay
  // null.
  filetrans_easy_setopt(h, FTOPT_CALLBACK_DATA, &local);
  ASSERT_EQ(filetrans_easy_perform(h), 1);
  ASSERT_TRUE(g_recorded.back().pair);
  const FileTransPairParam& pair = *g_recorded.back().pair;
  ASSERT_EQ(pair.move.items.size(), 1u);
  ASSERT_EQ(pair.copy.items.size(), 1u);
  EXPECT_EQ(Field(pair.move.items[0].szLocal), "plain\\A1\\");
  EXPECT_EQ(Field(pair.move.items[0].szRemote), "target\\B2\\");
  EXPECT_EQ(Field(pair.copy.items[0].szLocal), "target\\A1\\");
  EXPECT_EQ(Field(pair.copy.items[0].szRemote), "plain\\B2\\");
  EXPECT_EQ(pair.move.bUploadZip + pair.move.bDownDelZip + pair.move.bUnZipFailRename, 0);
  EXPECT_EQ(pair.copy.bUploadZip, 1);
  EXPECT_EQ(pair.copy.bDownDelZip, 1);
  EXPECT_EQ(Field(pair.move.szDbName), "");
  EXPECT_EQ(Field(pair.copy.szHost), "10.1.2.3:2121");
  EXPECT_EQ(pair.copy.callbackData, nullptr);

  // 14: B and the name; 15 and 16 take the pairs as they are and empty the list.
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_MOVE_FILES);
  // Only the last name counts. The folder x shows up neither in the source nor in the target.
  const FileTransFileList moved{u"x\\c.txt"};
  filetrans_easy_setopt(h, FTOPT_FILE_LIST, &moved);
  const FileTransWorkerParam moveFiles = PerformRecorded(h);
  ASSERT_EQ(moveFiles.items.size(), 1u);
  EXPECT_EQ(Field(moveFiles.items[0].szRemote), "target\\B2\\c.txt");
  EXPECT_EQ(Field(moveFiles.items[0].szLocal), "订单库\\A1\\其他文件\\c.txt");
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_UPLOAD_LIST);
  const FileTransPairList listed{{u"r\\a.txt", u"/l/a.txt"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &listed);
  EXPECT_EQ(Field(PerformRecorded(h).items[0].szRemote), "r\\a.txt");
  EXPECT_EQ(filetrans_easy_perform(h), FILETRANS_DOWNLOAD_LIST_EMPTY);
}

TEST_F(EasyInterfaceTest, TextsThatDoNotFitLeaveTheirFieldEmpty) {
  // SVRLOCAL, when present, gives the host of the transfers in place of SVR. The 60 letters of SVR
  // then matter only for the database server field, which is too short for them.
  installation.root.Write(kServerIni, "[SQLSVR]\nSVR=" + B64(std::string(60, 'h')) + "\nSVRLOCAL=local.host:21\n");
  Handle handle(installation.Handle());
  FileTransHandle* h = handle.get();
  filetrans_easy_setopt(h, FTOPT_OPERATION, FTOP_DOWNLOAD_LIST);
  const CString longest = CString(u'r', 259);
  const FileTransPairList pairs{{longest, u"/l/1"}, {longest + u"r", u"/l/2"}, {u"订" + CString(u'r', 258), u"/l/3"}};
  filetrans_easy_setopt(h, FTOPT_UPLOAD_LIST, &pairs);
  const FileTransWorkerParam record = PerformRecorded(h);
  // A text that is too long does not remove its item. The item stays, marked and with an empty
  // path, so the records still line up with the caller's list.
  ASSERT_EQ(record.items.size(), 3u);
  EXPECT_EQ(std::strlen(record.items[0].szRemote), 259u);
  EXPECT_FALSE(record.items[0].bTooLong);
  EXPECT_EQ(Field(record.items[1].szRemote), "");  // 261 bytes with the terminator
  EXPECT_TRUE(record.items[1].bTooLong);
  EXPECT_TRUE(record.items[2].bTooLong);  // 260 bytes in GBK, 261 with the terminator
  // A local document server takes the installation's document-server account.
  EXPECT_EQ(Field(record.szHost), "local.host:21");
  EXPECT_EQ(Field(record.szUser), "docs");
  EXPECT_EQ(Field(record.szDbServer), "");  // 65 bytes do not fit 50
}

// ---- the workers against the loopback server --------------------------------------------------

int Logins(const FtpTestServer& server) {
  // A retry logs in again, so the number of USER commands is the first connection plus the
  // reconnections.
  const std::vector<std::string> words = server.Commands();
  return static_cast<int>(std::count(words.begin(), words.end(), "USER"));
}

// A file that is missing or cannot be opened reads as an empty text, so a comparison with "" would
// not prove that it exists.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the server finds the
  // whole content afterwards.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct UploadSeen {
  // The worker calls back while the test goes on, so both sides take the lock before they touch
  // the lists.
  std::mutex mutex;
  std::vector<FileTransUploadInfo> infos;
  std::vector<int> lasts;
};
void OnUpload(const FileTransUploadInfo* info, void* data, int last) {
  auto* seen = static_cast<UploadSeen*>(data);
  std::lock_guard lock(seen->mutex);
  // The record is copied, so nothing here depends on the pointer after the callback has returned.
  seen->infos.push_back(*info);
  seen->lasts.push_back(last);
}
// The answer 0 tells the worker not to fetch the file, which is then still reported with status 1.
int SkipDownload(const char*, const char*, void*, int) { return 0; }
struct DeleteSeen {
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> items;
};
void OnDelete(int success, const char* remote, void* data, int) {
  auto* seen = static_cast<DeleteSeen*>(data);
  std::lock_guard lock(seen->mutex);
  seen->items.emplace_back(success, remote);
}

class EasyWorkerTest : public EasyInterfaceTest {
 protected:
  void SetUp() override {
    EasyInterfaceTest::SetUp();
    // The base class has just installed the recorder. These tests judge the workers by their
    // messages and by the files on both sides instead.
    ferrilink_test_set_recorder(nullptr);
  }
  // A handle of the fixture installation reporting to the window, with the options given.
  Handle Open(const FtpTestServer& server, int operation, const char16_t* pathItem = u"T_Plain") {
    return OpenInstallation(std::make_unique<Installation>(server), operation, pathItem);
  }
  Handle Open(const HostileFtpServer& server, int operation) {
    return OpenInstallation(std::make_unique<Installation>("127.0.0.1", server.Port(), "u", "p"), operation);
  }
  Handle OpenInstallation(std::unique_ptr<Installation> installation, int operation,
                          const char16_t* pathItem = u"T_Plain") {
    // This destroys the installation of an earlier handle of the same test. The tests therefore
    // wait for all messages of one handle before they open the next.
    fixture = std::move(installation);
    Handle handle(fixture->Handle());
    filetrans_easy_setopt(handle.get(), FTOPT_NOTIFY_HWND, window.Number());
    // The tag comes back in the messages, which is how a caller knows whose they are.
    filetrans_easy_setopt(handle.get(), FTOPT_CALLER_TAG, 5);
    filetrans_easy_setopt(handle.get(), FTOPT_OPERATION, operation);
    filetrans_easy_setopt(handle.get(), FTOPT_PATH_ITEM, pathItem);
    // With the order numbers fixed, T_Plain in location A is plain/A1 on the server and T_Target
    // in location B is target/B2. The tests lay out their files to match.
    filetrans_easy_setopt(handle.get(), FTOPT_ORDER_NO, u"A1");
    filetrans_easy_setopt(handle.get(), FTOPT_ORDER_NO2, u"B2");
    return handle;
  }

  // As a member the installation outlives the handles, which are locals of the test bodies.
  std::unique_ptr<Installation> fixture;
  ReportWindow window;
  TempFolder local;
};

TEST_F(EasyWorkerTest, UploadsPackSendAndReportEachFile) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  Handle handle = Open(server, FTOP_UPLOAD, u"FileOrder_Order");  // packed, into a folder three levels deep
  filetrans_easy_setopt(handle.get(), FTOPT_FACTORY_PREFIX, 1);
  local.Write("a.txt", "alpha bytes");
  local.Write("tiny.txt", "abc");
  const FileTransFileList files{CString(local.Disk("a.txt").string()), CString(local.Disk("missing.txt").string()),
                                CString(local.Disk("tiny.txt").string())};
  filetrans_easy_setopt(handle.get(), FTOPT_FILE_LIST, &files);
  UploadSeen seen;
  filetrans_easy_setopt(handle.get(), FTOPT_CALLBACK1, &OnUpload);
  filetrans_easy_setopt(handle.get(), FTOPT_CALLBACK_DATA, &seen);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  handle.reset();  // the worker holds its own copies

  const std::vector<Message> messages = window.WaitFor(6);
  // A file gives status 0 at its start, then 1 when it was sent or 2 when it failed. Neither the
  // missing file nor the one of three bytes is tried again, since a retry would show as a further
  // 0.
  EXPECT_EQ(Statuses(messages), (Sequence{{5121, 0}, {5121, 1}, {5121, 0}, {5121, 2}, {5121, 0}, {5121, 2}}));
  EXPECT_EQ(messages[1].text, local.Disk("a.txt").string());
  EXPECT_EQ(messages[1].tag, 5);
  const std::filesystem::path stored = server.Home() / "F01" / "订单库" / "A1" / "其他文件" / "a.txt";
  ASSERT_TRUE(std::filesystem::exists(stored));
  // The size is that of the archive on the server, not the 11 bytes of a.txt.
  EXPECT_EQ(messages[1].size, static_cast<int64_t>(std::filesystem::file_size(stored)));
  EXPECT_NE(ReadBytes(stored), "alpha bytes");  // the archive went
  // The archive is made beside the source under this name and removed after sending. The source
  // stays, as FTOPT_DELETE_LOCAL was not set.
  EXPECT_FALSE(std::filesystem::exists(local.Disk("a.txtMarvotransUpload")));
  EXPECT_TRUE(std::filesystem::exists(local.Disk("a.txt")));

  std::lock_guard lock(seen.mutex);
  ASSERT_EQ(seen.infos.size(), 1u);  // none for files not sent
  const FileTransUploadInfo& info = seen.infos[0];
  EXPECT_EQ(info.bSuccess, 1);
  // The hash is taken over the archive, so it matches the stored file and not a.txt.
  EXPECT_EQ(Field(info.szMd5), CMD5(std::ifstream(stored, std::ios::binary)).ToString().ToUtf8());
  EXPECT_EQ(Field(info.szFileName), "a.txt");
  EXPECT_EQ(Field(info.szRemotePath), "F01\\订单库\\A1\\其他文件\\a.txt");
  // The callback gets the path of the temporary archive, while the message names a.txt itself.
  EXPECT_EQ(Field(info.szLocalPath), local.Disk("a.txtMarvotransUpload").string());
  EXPECT_EQ(info.nFileSize, messages[1].size);
}

TEST_F(EasyWorkerTest, DeleteLocalKeepsAFileThatFailedAndRetriesStopAfterThree) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  Handle handle = Open(server, FTOP_UPLOAD_LIST);
  local.Write("sent.txt", "sent content");
  local.Write("kept1.txt", "kept content");
  local.Write("kept2.txt", "kept content");
  // The folders no and no\such do not exist on the server, and this operation does not make them.
  // That fails the second and third items although their local files are there.
  const FileTransPairList pairs{{u"sent.txt", CString(local.Disk("sent.txt").string())},
                                {u"no\\such\\kept1.txt", CString(local.Disk("kept1.txt").string())},
                                {u"no\\such\\kept2.txt", CString(local.Disk("kept2.txt").string())}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  filetrans_easy_setopt(handle.get(), FTOPT_DELETE_LOCAL, 1);
  // Capturing starts before the perform and ends after the last message, so it covers the output
  // of all the logins.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  const std::vector<Message> messages = window.WaitFor(8);
  const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find(server.Password()), std::string::npos);  // three logins, the password never shown
  // Two retries of the first failing item, then no retry for the next one.
  EXPECT_EQ(Statuses(messages),
            (Sequence{{5121, 0}, {5121, 1}, {5121, 0}, {5121, 0}, {5121, 0}, {5121, 2}, {5121, 0}, {5121, 2}}));
  // The retries belong to the run, not to the item. The first failing file uses both, which leaves
  // the next one a single attempt: 0, then 2.
  EXPECT_EQ(Logins(server), 3);
  EXPECT_FALSE(std::filesystem::exists(local.Disk("sent.txt")));
  EXPECT_TRUE(std::filesystem::exists(local.Disk("kept1.txt")));
  EXPECT_TRUE(std::filesystem::exists(local.Disk("kept2.txt")));
  EXPECT_EQ(ReadBytes(server.Home() / "sent.txt"), "sent content");  // not packed: the setting says 0
}

TEST_F(EasyWorkerTest, AServerThatIsDownGetsStatusThreeForEveryItem) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  Handle handle = Open(server, FTOP_UPLOAD);
  server.Stop();
  const FileTransFileList files{u"/a/1.txt", u"/a/2.txt", u"/a/3.txt"};
  filetrans_easy_setopt(handle.get(), FTOPT_FILE_LIST, &files);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  const std::vector<Message> messages = window.WaitFor(3);
  // No status 0 comes first, because without a connection no item is started. That the three local
  // files do not exist plays no part.
  EXPECT_EQ(Statuses(messages), (Sequence{{5121, 3}, {5121, 3}, {5121, 3}}));
  EXPECT_EQ(messages[2].text, "/a/3.txt");
}

// The worker calls this in the middle of its run, with the server as the callback data, so the
// connection breaks between two items.
void StopServer(const FileTransUploadInfo*, void* server, int) { static_cast<FtpTestServer*>(server)->Stop(); }

TEST_F(EasyWorkerTest, AServerLostMidRunGetsStatusThreeOnlyForItemsNotReportedYet) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  Handle handle = Open(server, FTOP_UPLOAD_LIST);
  local.Write("a.txt", "first file");
  local.Write("b.txt", "second file");
  const FileTransPairList pairs{{u"a.txt", CString(local.Disk("a.txt").string())},
                                {u"b.txt", CString(local.Disk("b.txt").string())},
                                {u"c.txt", CString(local.Disk("b.txt").string())}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  filetrans_easy_setopt(handle.get(), FTOPT_CALLBACK1, &StopServer);  // after the first upload
  filetrans_easy_setopt(handle.get(), FTOPT_CALLBACK_DATA, &server);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  // The first file keeps its 1. The second has announced its start with 0 before the loss is
  // noticed and then gets 3; the third gets 3 without a 0.
  EXPECT_EQ(Statuses(window.WaitFor(5)), (Sequence{{5121, 0}, {5121, 1}, {5121, 0}, {5121, 3}, {5121, 3}}));
}

TEST_F(EasyWorkerTest, DownloadsSkipByCallbackAndAnUnknownFileEndsTheRetries) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "have.txt", "remote bytes");
  Handle handle = Open(server, FTOP_DOWNLOAD);
  const FileTransPairList pairs{{u"have.txt", CString(local.Disk("have.txt").string())},
                                {u"unknown.txt", CString(local.Disk("unknown.txt").string())},
                                {u"have.txt", CString(local.Disk("no/folder/have.txt").string())}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  std::vector<Message> messages = window.WaitFor(6);
  // Status 4 marks the file the server does not know. After it the third item, whose local folder
  // does not exist, gets one attempt only: 0, then 2.
  EXPECT_EQ(Statuses(messages), (Sequence{{5123, 0}, {5123, 1}, {5123, 0}, {5123, 4}, {5123, 0}, {5123, 2}}));
  EXPECT_EQ(Logins(server), 1);                       // no reconnection after the unknown file
  EXPECT_EQ(local.Read("have.txt"), "remote bytes");  // not an archive: renamed into place
  // The download is written under this name first, and nothing of it may remain once the file has
  // its final name.
  EXPECT_FALSE(std::filesystem::exists(local.Disk("have.txtMarvotransDownload")));

  Handle skipping = Open(server, FTOP_DOWNLOAD_LIST);
  const FileTransPairList one{{u"plain\\A1\\have.txt", CString(local.Disk("skipped.txt").string())}};
  filetrans_easy_setopt(skipping.get(), FTOPT_UPLOAD_LIST, &one);
  filetrans_easy_setopt(skipping.get(), FTOPT_CALLBACK3, &SkipDownload);
  ASSERT_EQ(filetrans_easy_perform(skipping.get()), 1);
  // The window still holds the six messages of the first handle, so this run's own are the last
  // two.
  messages = window.WaitFor(8);
  EXPECT_EQ(Statuses({messages.begin() + 6, messages.end()}), (Sequence{{5123, 0}, {5123, 1}}));
  EXPECT_FALSE(std::filesystem::exists(local.Disk("skipped.txt")));
}

TEST_F(EasyWorkerTest, ListingsReportTheirEntriesOrAMissingFolderWithoutRetry) {
  FtpTestServer server({"--document-server-texts"});
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "a.txt", "a");
  WriteBytes(server.Home() / "plain" / "A1" / "sub" / "b.txt", "b");
  struct Case {
    int operation;
    // For a tree, 0 reports the two entries of the folder itself. With 1 the entries further down
    // join them under their relative path, which adds sub/b.txt.
    int flatten;
    const char16_t* order;
    int status;
    std::vector<std::string> names;
  } const cases[] = {
      {FTOP_LIST_FOLDER, 0, u"A1", 1, {"a.txt", "sub"}},
      {FTOP_LIST_TREE, 0, u"A1", 1, {"a.txt", "sub"}},
      {FTOP_LIST_TREE, 1, u"A1", 1, {"a.txt", "sub", "sub/b.txt"}},
      {FTOP_LIST_FOLDER, 0, u"none", 2, {}},
  };
  std::size_t seen = 0;
  for (const Case& c : cases) {
    Handle handle = Open(server, c.operation);
    filetrans_easy_setopt(handle.get(), FTOPT_ORDER_NO, c.order);
    filetrans_easy_setopt(handle.get(), FTOPT_FLATTEN, c.flatten);
    ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
    // The window is not cleared between the cases. Each listing adds two messages, its start and
    // its result, and they are found from the end.
    seen += 2;
    const std::vector<Message> messages = window.WaitFor(seen);
    ASSERT_EQ(messages.size(), seen);
    EXPECT_EQ(messages[seen - 2].status, 0);
    const Message& last = messages[seen - 1];
    EXPECT_EQ(last.message, 5125u);
    EXPECT_EQ(last.status, c.status) << c.operation << " " << c.flatten;
    // The order of a listing is not part of what is tested, so the names are sorted before they
    // are compared.
    std::vector<std::string> names = last.names;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.operation << " " << c.flatten;
    EXPECT_EQ(last.count, static_cast<int>(c.names.size()));
    // The caller reads the exported records: type, rights, size and time beside the name.
    for (const FtpListEntry& entry : last.entries) {
      const bool file = std::string(entry.szName).find(".txt") != std::string::npos;
      EXPECT_EQ(entry.nType, file ? 0 : 1) << entry.szName;
      if (file) {
        EXPECT_EQ(entry.nSize, 1) << entry.szName;
      }
      // The rights are a decimal number whose digits read like octal rights, such as 644. The
      // bounds are therefore 400 and 777, without a leading zero.
      EXPECT_GE(entry.nPermissions, 400) << entry.szName;
      EXPECT_LE(entry.nPermissions, 777) << entry.szName;
      // Two days are more than time zones can differ by, so a server that lists another local time
      // does not fail the test.
      EXPECT_LT(std::llabs(entry.tModified - static_cast<long long>(std::time(nullptr))), 2 * 24 * 3600)
          << entry.szName;
    }
  }
  EXPECT_EQ(Logins(server), 4);  // the missing folder was not retried
}

TEST_F(EasyWorkerTest, FolderDownloadsReportEachFile) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "a.dat", "a");
  WriteBytes(server.Home() / "plain" / "A1" / "b.txt", "b");
  WriteBytes(server.Home() / "plain" / "A1" / "sub" / "c.dat", "c");

  Handle plain = Open(server, FTOP_DOWNLOAD_FOLDER);
  const FileTransPairList quiet{{u"", CString(local.Disk("quiet").string())}};
  filetrans_easy_setopt(plain.get(), FTOPT_UPLOAD_LIST, &quiet);
  ASSERT_EQ(filetrans_easy_perform(plain.get()), 1);
  std::vector<Message> messages = window.WaitFor(2);
  // The plain folder download speaks for the folder as a whole: a start and an end, with no
  // message for the three files.
  EXPECT_EQ(Statuses(messages), (Sequence{{5127, 0}, {5127, 1}}));
  EXPECT_EQ(messages[1].text, local.Text(u"quiet\\A1").ToUtf8());
  EXPECT_EQ(ReadBytes(local.Disk("quiet/A1/sub/c.dat")), "c");
  window.Clear();

  Handle notify = Open(server, FTOP_DOWNLOAD_FOLDER_NOTIFY);
  const FileTransPairList into{{u"", CString(local.Disk("whole").string())}};
  filetrans_easy_setopt(notify.get(), FTOPT_UPLOAD_LIST, &into);
  ASSERT_EQ(filetrans_easy_perform(notify.get()), 1);
  messages = window.WaitFor(5);
  // The notifying form puts one 5129 for each of the three files between the start and the end.
  EXPECT_EQ(Statuses(messages), (Sequence{{5127, 0}, {5129, 1}, {5129, 1}, {5129, 1}, {5127, 1}}));
  EXPECT_EQ(ReadBytes(local.Disk("whole/A1/sub/c.dat")), "c");

  Handle extension = Open(server, FTOP_DOWNLOAD_BY_EXTENSION);
  // The capitals check that the pattern ignores case: *.DAT must find a.dat and c.dat and leave
  // out b.txt.
  const FileTransPairList pattern{{u"*.DAT", CString(local.Disk("dat").string())}};
  filetrans_easy_setopt(extension.get(), FTOPT_UPLOAD_LIST, &pattern);
  filetrans_easy_setopt(extension.get(), FTOPT_RECURSIVE, 1);
  filetrans_easy_setopt(extension.get(), FTOPT_FLATTEN, 1);
  ASSERT_EQ(filetrans_easy_perform(extension.get()), 1);
  // Five messages of the notifying download are still in the window, and this run adds four:
  // start, two files, end.
  messages = window.WaitFor(9);
  const std::vector<Message> own(messages.begin() + 5, messages.end());
  EXPECT_EQ(Statuses(own), (Sequence{{5128, 0}, {5138, 1}, {5138, 1}, {5128, 1}}));
  EXPECT_EQ(own.back().count, 2);
  std::vector<std::string> names = own.back().names;
  std::sort(names.begin(), names.end());
  // Both files lie directly in the folder given. Unlike the folder downloads above, this one puts
  // no A1 in between.
  EXPECT_EQ(names,
            (std::vector<std::string>{local.Disk("dat").string() + "/a.dat", local.Disk("dat").string() + "/c.dat"}));
  EXPECT_TRUE(std::filesystem::exists(local.Disk("dat/c.dat")));  // flattened
}

TEST_F(EasyWorkerTest, DeletesCallBackPerItem) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "a.txt", "a");
  WriteBytes(server.Home() / "plain" / "A1" / "sub" / "b.txt", "b");
  Handle files = Open(server, FTOP_DELETE_FILES);
  DeleteSeen seen;
  const FileTransFileList names{u"a.txt", u"gone.txt"};
  filetrans_easy_setopt(files.get(), FTOPT_FILE_LIST, &names);
  filetrans_easy_setopt(files.get(), FTOPT_CALLBACK2, &OnDelete);
  filetrans_easy_setopt(files.get(), FTOPT_CALLBACK_DATA, &seen);
  ASSERT_EQ(filetrans_easy_perform(files.get()), 1);
  std::vector<Message> messages = window.WaitFor(6);  // the second item is retried twice
  EXPECT_EQ(Statuses(messages), (Sequence{{5122, 0}, {5122, 1}, {5122, 0}, {5122, 0}, {5122, 0}, {5122, 2}}));
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "plain" / "A1" / "a.txt"));
  {
    std::lock_guard lock(seen.mutex);
    // The callback gives the final outcome: gone.txt appears once, with 0, although it was tried
    // three times.
    EXPECT_EQ(seen.items,
              (std::vector<std::pair<int, std::string>>{{1, "plain\\A1\\a.txt"}, {0, "plain\\A1\\gone.txt"}}));
  }

  Handle folder = Open(server, FTOP_DELETE_FOLDER);
  // Deleting a folder needs no list. It takes location A, here plain/A1, with everything in it.
  ASSERT_EQ(filetrans_easy_perform(folder.get()), 1);
  messages = window.WaitFor(8);
  EXPECT_EQ(Statuses({messages.begin() + 6, messages.end()}), (Sequence{{5126, 0}, {5126, 1}}));
  EXPECT_EQ(messages.back().text, "A1");
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "plain" / "A1"));
}

TEST_F(EasyWorkerTest, CopiesAndMovesOnTheServer) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "a.txt", "a content");
  Handle copy = Open(server, FTOP_COPY_FILES);
  filetrans_easy_setopt(copy.get(), FTOPT_PATH_ITEM2, u"T_Target");
  const FileTransPairList pairs{{u"a.txt", u"copy.txt"}, {u"missing.txt", u"x.txt"}};
  filetrans_easy_setopt(copy.get(), FTOPT_UPLOAD_LIST, &pairs);
  ASSERT_EQ(filetrans_easy_perform(copy.get()), 1);
  std::vector<Message> messages = window.WaitFor(6);
  // 5139 frames the run and 5140 reports each file. One missing source makes the whole run end in
  // 2, although the first copy has arrived and stays.
  EXPECT_EQ(Statuses(messages), (Sequence{{5139, 0}, {5140, 0}, {5140, 1}, {5140, 0}, {5140, 2}, {5139, 2}}));
  EXPECT_EQ(ReadBytes(server.Home() / "target" / "B2" / "copy.txt"), "a content");

  Handle move = Open(server, FTOP_MOVE_FILES);
  filetrans_easy_setopt(move.get(), FTOPT_PATH_ITEM2, u"T_Target");
  // A source that is already gone does not fail a move: the run below ends in 1. Moves also send
  // no message for the single files.
  const FileTransFileList names{u"a.txt", u"already-gone.txt"};
  filetrans_easy_setopt(move.get(), FTOPT_FILE_LIST, &names);
  ASSERT_EQ(filetrans_easy_perform(move.get()), 1);
  messages = window.WaitFor(8);
  EXPECT_EQ(Statuses({messages.begin() + 6, messages.end()}), (Sequence{{5139, 0}, {5139, 1}}));
  EXPECT_EQ(ReadBytes(server.Home() / "target" / "B2" / "a.txt"), "a content");
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "plain" / "A1" / "a.txt"));
  window.Clear();

  // Between path settings: 12 copies folder A1 of one setting into folder B2 of the other, 11
  // moves it.
  WriteBytes(server.Home() / "plain" / "A1" / "b.txt", "b content");
  // Both sides use the same setting, so only the order numbers tell source and target apart:
  // plain/A1 goes to plain/B2.
  const FileTransPairList settings{{u"T_Plain", u"T_Plain"}};
  Handle copySettings = Open(server, FTOP_COPY_SETTINGS);
  filetrans_easy_setopt(copySettings.get(), FTOPT_UPLOAD_LIST, &settings);
  ASSERT_EQ(filetrans_easy_perform(copySettings.get()), 1);
  // The move before took a.txt away, so b.txt is the only file left in A1 and gives the single
  // pair of 5140 messages.
  EXPECT_EQ(Statuses(window.WaitFor(4)), (Sequence{{5139, 0}, {5140, 0}, {5140, 1}, {5139, 1}}));
  EXPECT_EQ(ReadBytes(server.Home() / "plain" / "B2" / "b.txt"), "b content");
  window.Clear();
  // The copy's result is removed first, so what is found in B2 afterwards can only come from the
  // move.
  std::filesystem::remove_all(server.Home() / "plain" / "B2");
  Handle moveSettings = Open(server, FTOP_MOVE_SETTINGS);
  filetrans_easy_setopt(moveSettings.get(), FTOPT_UPLOAD_LIST, &settings);
  ASSERT_EQ(filetrans_easy_perform(moveSettings.get()), 1);
  EXPECT_EQ(Statuses(window.WaitFor(2)), (Sequence{{5139, 0}, {5139, 1}}));
  EXPECT_EQ(ReadBytes(server.Home() / "plain" / "B2" / "b.txt"), "b content");
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "plain" / "A1"));
}

TEST_F(EasyWorkerTest, MoveThenCopyStopsWhenTheMoveFails) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  WriteBytes(server.Home() / "plain" / "A1" / "a.txt", "a");
  Handle handle = Open(server, FTOP_MOVE_COPY_SETTINGS);
  // The move's target lies five missing levels deep, more than a move makes.
  const FileTransPairList pairs{{u"T_Plain", u"T_Deep"}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  const std::vector<Message> messages = window.WaitFor(2);
  // The combined operation reports once for both halves. The copy would have written to plain/B2,
  // as it runs the pair backwards, and that is why this folder is checked below.
  EXPECT_EQ(Statuses(messages), (Sequence{{5141, 0}, {5141, 2}}));
  EXPECT_EQ(messages[1].text, "A1");
  EXPECT_TRUE(std::filesystem::exists(server.Home() / "plain" / "A1" / "a.txt"));
  EXPECT_FALSE(std::filesystem::exists(server.Home() / "plain" / "B2"));  // no copy
}

TEST_F(EasyWorkerTest, ObjectStorageRecordsNeverReachTheFtpServer) {
  FtpTestServer server;
  ASSERT_TRUE(server.Running());
  fixture = std::make_unique<Installation>(server);
  // The settings are written again after the fixture is made and before the handle is opened. Open
  // would create the handle first, so this test sets its options itself.
  fixture->root.Write(kServerIni, "[SQLSVR]\nSVR=" + B64("127.0.0.1") + "\nHTTPMODE=TRUE\n");
  Handle handle(fixture->Handle());
  filetrans_easy_setopt(handle.get(), FTOPT_NOTIFY_HWND, window.Number());
  filetrans_easy_setopt(handle.get(), FTOPT_OPERATION, FTOP_UPLOAD_LIST);
  const FileTransPairList pairs{{u"k/a.txt", u"/l/a.txt"}, {u"k/b.txt", u"/l/b.txt"}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  // Each item is started and fails at once with 2. Nothing is retried, and no login reaches the
  // FTP server although SVR names its address.
  EXPECT_EQ(Statuses(window.WaitFor(4)), (Sequence{{5121, 0}, {5121, 2}, {5121, 0}, {5121, 2}}));
  EXPECT_EQ(Logins(server), 0);
}

// ---- hostile servers and callers ------------------------------------------------------------

int ThrowingDownloadCheck(const char*, const char*, void*, int) { throw std::runtime_error("caller's fault"); }

// A stalled download ends as a failed transfer does: the retries, then status 2.
TEST_F(EasyWorkerTest, AStalledDownloadFailsAfterItsRetries) {
  // A stalled read now ends after 300 ms, so the three attempts are over well within the wait for
  // the messages.
  ferrilink_test_set_read_timeout_ms(300);
  HostileFtpServer::Script script;
  script.stalledData = "RETR";
  script.file = std::string(4096, 'f');
  HostileFtpServer server(script);
  Handle handle = Open(server, FTOP_DOWNLOAD);
  const FileTransPairList pairs{{u"f.bin", CString(local.Disk("f.bin").string())}};
  filetrans_easy_setopt(handle.get(), FTOPT_UPLOAD_LIST, &pairs);
  testing::internal::CaptureStderr();
  ASSERT_EQ(filetrans_easy_perform(handle.get()), 1);
  // The three zeros are the three attempts, each with its own login, and the 2 comes after the
  // last one.
  EXPECT_EQ(Statuses(window.WaitFor(4)), (Sequence{{5123, 0}, {5123, 0}, {5123, 0}, {5123, 2}}));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(server.Logins(), 3);
  EXPECT_EQ(server.BoundReached(), 0);
  // What arrived before the stall must not stay behind under the temporary name.
  EXPECT_FALSE(std::filesystem::exists(local.Disk("f.binMarvotransDownload")));
  // TearDown does not touch this hook, so the test puts it back itself.
  ferrilink_test_set_read_timeout_ms(0);
}

// A listing beyond the limit fails as any listing does; what a run throws ends it with status 2
// for the items not reported yet, and the process goes on.
TEST_F(EasyWorkerTest, AListingBeyondTheLimitOrAThrowingCallbackEndsInStatusTwo) {
  HostileFtpServer::Script script;
  script.listing = [](std::size_t line) -> std::optional<std::string> {
    if (line > 2 * static_cast<std::size_t>(100000)) return std::nullopt;
    return "-rw-r--r-- 1 ftp ftp 123 Mar 05 10:30 file" + std::to_string(line) + ".txt\r\n";
  };
  script.file = "remote bytes";
  HostileFtpServer server(script);
  Handle listing = Open(server, FTOP_LIST_FOLDER);
  ASSERT_EQ(filetrans_easy_perform(listing.get()), 1);
  std::vector<Message> messages = window.WaitFor(2);
  EXPECT_EQ(Statuses(messages), (Sequence{{5125, 0}, {5125, 2}}));
  // The entries read before the failure are dropped; the caller does not get a partial listing.
  EXPECT_EQ(messages[1].count, 0);
  // The listing was tried three times but sent a single status 0. Unlike a file transfer, it does
  // not announce its retries.
  EXPECT_EQ(server.Logins(), 3);

  window.Clear();
  Handle download = Open(server, FTOP_DOWNLOAD);
  const FileTransPairList pairs{{u"a.txt", CString(local.Disk("a.txt").string())},
                                {u"b.txt", CString(local.Disk("b.txt").string())}};
  filetrans_easy_setopt(download.get(), FTOPT_UPLOAD_LIST, &pairs);
  filetrans_easy_setopt(download.get(), FTOPT_CALLBACK3, &ThrowingDownloadCheck);
  ASSERT_EQ(filetrans_easy_perform(download.get()), 1);
  messages = window.WaitFor(3);
  // The check throws on the first file, which ends the run without a retry. That file has its 0
  // and gets 2; the second was not started and gets 2 alone.
  EXPECT_EQ(Statuses(messages), (Sequence{{5123, 0}, {5123, 2}, {5123, 2}}));
  EXPECT_EQ(messages[2].text, local.Disk("b.txt").string());
}

}  // namespace
