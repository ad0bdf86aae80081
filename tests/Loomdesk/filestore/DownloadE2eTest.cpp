// Downloads from loomserve's object storage through CFileTransForHttp.
#include <gmock/gmock.h>

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include "FileStoreE2eSupport.h"
#include "FileTransForHttp.h"
#include "WaitUntil.h"

namespace filestoretest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DownloadTest : public FileStoreE2eTest {
 protected:
  // FactoryKey returns UTF-8 bytes, while the class under test takes CString keys.
  CString Key(const std::string& rest) const { return CString::FromUtf8(FactoryKey(rest)); }
  // Made after the request layer points at loomserve ("LOCAL").
  void SetUp() override {
    FileStoreE2eTest::SetUp();
    trans_ = std::make_unique<CFileTransForHttp>();
  }
  TempFolder folder_;
  // Archives are built here and not in folder_, so a listing of folder_ shows only what a download
  // left there.
  TempFolder scratch_;
  std::unique_ptr<CFileTransForHttp> trans_;
};

TEST_F(DownloadTest, ALocalCopyIsFetchedUnlessItsDigestMatchesExactly) {
  const std::string remote = "remote picture bytes";
  const std::string local = "local picture bytes";
  PutObject(FactoryKey("发织单库/A1/图片文件/p.jpg"), remote);
  struct Case {
    const char* name;
    bool localCopy;
    std::string digest;
    bool fetched;
  } cases[] = {
      {"equal lower-case digest", true, Md5Of(local), false},
      {"the same digest in upper case", true, CString::FromUtf8(Md5Of(local)).MakeUpper().ToUtf8(), true},
      {"empty digest", true, "", true},
      {"another digest", true, Md5Of("other"), true},
      {"no local copy", false, Md5Of(remote), true},
  };
  // This is 4294967303; cut to 32 bits it would arrive as 7.
  const std::int64_t id = (std::int64_t{1} << 32) + 7;  // ids are kept whole past 32 bits
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, since a fetch in the case before has replaced the text with the
    // remote one.
    if (c.localCopy)
      folder_.Write("p.jpg", local);
    else
      fs::remove(folder_.Disk("p.jpg"));
    DownloadWindow window;
    const CString key = Key("发织单库/A1/图片文件/p.jpg");
    // Returns 1 whether the file was fetched or skipped, so only the content and the reports tell
    // the two apart.
    EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{key, CString::FromUtf8(c.digest)}}, window.hwnd, {{key, id}}), 1);
    EXPECT_EQ(folder_.Read("p.jpg"), c.fetched ? remote : local);
    // A skipped file sends no report at all. The check stops the test before an empty list is
    // indexed.
    ASSERT_EQ(window.reports.size(), c.fetched ? 1u : 0u);
    if (c.fetched) {
      EXPECT_EQ(window.reports[0].wParam, 1);
      EXPECT_EQ(window.reports[0].record.id, id);
      EXPECT_EQ(window.reports[0].record.key, key);
      EXPECT_EQ(window.reports[0].record.localPath, folder_.Text(u"p.jpg"));
    }
  }
}

TEST_F(DownloadTest, AMissingObjectFailsAloneAndLeavesTheOldCopy) {
  PutObject(FactoryKey("款式库/S1/图片文件/a.png"), "aaa");
  PutObject(FactoryKey("款式库/S1/图片文件/c.png"), "ccc");
  folder_.Write("b.png", "old b");
  DownloadWindow window;
  const CString a = Key("款式库/S1/图片文件/a.png"), b = Key("款式库/S1/图片文件/b.png"),
                c = Key("款式库/S1/图片文件/c.png");
  // One failure makes the whole call return 0, but the loop goes on to the remaining keys. Reports
  // come in the order of the list, so index 1 is the missing b.png and index 2 shows that c.png
  // still succeeded.
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{a, u""}, {b, u""}, {c, u""}}, window.hwnd, {}), 0);
  EXPECT_EQ(folder_.Read("a.png"), "aaa");
  EXPECT_EQ(folder_.Read("b.png"), "old b");
  EXPECT_EQ(folder_.Read("c.png"), "ccc");
  EXPECT_THAT(Names(folder_), ElementsAre("a.png", "b.png", "c.png"));  // no partial file
  ASSERT_EQ(window.reports.size(), 3u);
  EXPECT_EQ(window.reports[1].wParam, 0);
  EXPECT_EQ(window.reports[1].record.result, 0);
  EXPECT_EQ(window.reports[1].record.id, 0);  // not in the id map
  EXPECT_EQ(trans_->GetDownloadRecords().at(1).result, 0);
  EXPECT_EQ(window.reports[2].record.result, 1);
}

TEST_F(DownloadTest, AnErrorStatusIsNeverWrittenAsTheFile) {
  // Another factory's object: loomserve answers 403 with a body.
  PutObject("FACTORY/ZUD_IVARIVO_ZEDO/OTHER9/Welcome/w.gif", "theirs");
  folder_.Write("w.gif", "mine");
  EXPECT_EQ(
      trans_->DownloadFile(folder_.Text(), {{u"FACTORY/ZUD_IVARIVO_ZEDO/OTHER9/Welcome/w.gif", u""}}, nullptr, {}), 0);
  // The body of the 403 answer must not end up in w.gif. The old copy stays, and no partial file
  // is left beside it.
  EXPECT_EQ(folder_.Read("w.gif"), "mine");
  EXPECT_THAT(Names(folder_), ElementsAre("w.gif"));
}

TEST_F(DownloadTest, NothingToFetchReturnsOne) {
  folder_.Write("x.txt", "same");
  DownloadWindow window;
  // This test stores no object under the key, so the skip rests on the matching digest alone. An
  // empty list counts as success too.
  EXPECT_EQ(
      trans_->DownloadFile(folder_.Text(), {{Key("Welcome/x.txt"), CString::FromUtf8(Md5Of("same"))}}, window.hwnd, {}),
      1);
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {}, window.hwnd, {}), 1);
  EXPECT_THAT(window.reports, IsEmpty());
}

TEST_F(DownloadTest, WithAWindowAZipObjectIsUnpackedUnderTheKeysName) {
  // The item inside is called inner.repx, yet the result must carry the key's last part, t.repx.
  // Whether to unpack depends on the content: the second object is no archive and is saved as it
  // came.
  PutObject(FactoryKey("print_template_lib/模板文件/订单/t.repx"), ZipOf(scratch_, "inner.repx", "<repx/>"));
  PutObject(FactoryKey("print_template_lib/图片文件/订单/t.png"), "not a zip");
  const CString zipped = Key("print_template_lib/模板文件/订单/t.repx");
  const CString plain = Key("print_template_lib/图片文件/订单/t.png");
  DownloadWindow window;
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{zipped, u""}, {plain, u""}}, window.hwnd, {}), 1);
  EXPECT_EQ(folder_.Read("t.repx"), "<repx/>");
  EXPECT_EQ(folder_.Read("t.png"), "not a zip");
  EXPECT_THAT(Names(folder_), ElementsAre("t.png", "t.repx"));  // no ".vyzip" left
  EXPECT_EQ(window.reports.size(), 2u);
}

TEST_F(DownloadTest, AnArchiveOfSeveralItemsIsAFileOfItsOwn) {
  // An Office document is a zip archive: unpacking it would leave one of its parts.
  const std::string workbook =
      ZipOfItems(scratch_, {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}});
  PutObject(FactoryKey("发织单库/A1/其他文件/尺寸表.xlsx"), workbook);
  DownloadWindow window;
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{Key("发织单库/A1/其他文件/尺寸表.xlsx"), u""}}, window.hwnd, {}), 1);
  EXPECT_EQ(folder_.Read("尺寸表.xlsx"), workbook);
}

TEST_F(DownloadTest, ADamagedArchiveFailsAndKeepsTheOldCopy) {
  std::string archive = ZipOf(scratch_, "inner.repx", std::string(4096, 'r'));
  // In a zip the local header takes 30 bytes plus the name, here the 10 of "inner.repx", so the
  // packed data starts at byte 40 if there is no extra field. XOR with a non-zero value changes
  // each of the 20 bytes.
  for (std::size_t i = 40; i < 60; ++i) archive[i] = static_cast<char>(archive[i] ^ 0x5A);  // the packed data
  PutObject(FactoryKey("print_template_lib/模板文件/订单/d.repx"), archive);
  folder_.Write("d.repx", "old template");
  DownloadWindow window;
  EXPECT_EQ(
      trans_->DownloadFile(folder_.Text(), {{Key("print_template_lib/模板文件/订单/d.repx"), u""}}, window.hwnd, {}),
      0);
  // The object itself downloads well and only the unpacking fails, so the old file may be replaced
  // only after unpacking has succeeded.
  EXPECT_EQ(folder_.Read("d.repx"), "old template");
  EXPECT_THAT(Names(folder_), ElementsAre("d.repx"));
  ASSERT_EQ(window.reports.size(), 1u);
  EXPECT_EQ(window.reports[0].record.result, 0);
}

TEST_F(DownloadTest, TheSeededObjectsArriveAsTheProgramExpectsThem) {
  // Nothing is put into the storage here: the test relies on the objects loomserve is seeded with.
  DownloadWindow window;
  const CString welcome = Key("Welcome/Welcome.gif"), zipped = Key("print_template_lib/模板文件/订单/示例.repx");
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{welcome, u""}, {zipped, u""}}, window.hwnd, {}), 1);
  EXPECT_EQ(folder_.Read("Welcome.gif").substr(0, 6), "GIF89a");
  EXPECT_NE(folder_.Read("示例.repx").find("<XtraReportsLayoutSerializer"), std::string::npos) << "unpacked";
  // A folder of its own is needed because both calls deliver a Welcome.gif, and the second would
  // replace the first.
  TempFolder resources;
  EXPECT_EQ(trans_->DownloadFile(resources.Text(),
                                 {{u"resources/MES_Welcome/Welcome.gif", u""},
                                  {u"resources/MES_Client_Version/prod/lastest/Loomrenew.exe", u""}},
                                 nullptr, {}),
            1);
  EXPECT_THAT(Names(resources), ElementsAre("Loomrenew.exe", "Welcome.gif"));
}

TEST_F(DownloadTest, WithoutAWindowAZipStaysZippedAndNothingIsReported) {
  const std::string archive = ZipOf(scratch_, "inner.repx", "<repx/>");
  PutObject(FactoryKey("print_template_lib/模板文件/订单/z.repx"), archive);
  // The window handle decides more than the reports: with a null one the archive is saved as it
  // is, and no download records are kept.
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(), {{Key("print_template_lib/模板文件/订单/z.repx"), u""}}, nullptr, {}),
            1);
  EXPECT_EQ(folder_.Read("z.repx"), archive);
  EXPECT_THAT(trans_->GetDownloadRecords(), IsEmpty());
}

TEST_F(DownloadTest, KeysSharingTheirLastPartLandOnOneFileTheLaterWinning) {
  PutObject(FactoryKey("款式库/S1/图片文件/same.png"), "first");
  PutObject(FactoryKey("款式库/S2/图片文件/same.png"), "second");
  // Local names come from the last part of the key only, so both keys map to same.png. The files
  // are fetched in list order, which makes the S2 object the one that stays.
  EXPECT_EQ(trans_->DownloadFile(folder_.Text(),
                                 {{Key("款式库/S1/图片文件/same.png"), u""}, {Key("款式库/S2/图片文件/same.png"), u""}},
                                 nullptr, {}),
            1);
  EXPECT_EQ(folder_.Read("same.png"), "second");
}

TEST_F(DownloadTest, AKeyWhoseLastPartNamesNoFileIsRefused) {
  struct Case {
    const char* name;
    CString key;
  } cases[] = {
      {"empty tail", Key("Welcome/")},
      {"dot-dot", Key("Welcome/..")},
      {"dot", Key("Welcome/.")},
      {"drive", Key("Welcome/C:evil.exe")},
      {"control character", Key("Welcome/a\tb.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadWindow window;
    // Downloads go into a subfolder so that a name leading out of it would show up in folder_ next
    // to "sub". Each refused key still sends one report, with result 0.
    EXPECT_EQ(trans_->DownloadFile(folder_.Text(u"sub"), {{c.key, u""}}, window.hwnd, {}), 0);
    ASSERT_EQ(window.reports.size(), 1u);
    EXPECT_EQ(window.reports[0].record.result, 0);
    EXPECT_THAT(Names(folder_), ElementsAre("sub"));
    EXPECT_TRUE(fs::is_empty(folder_.Disk("sub")));
  }
}

TEST_F(DownloadTest, PublicResourcesNeedNoFactory) {
  PutObject("resources/MES_Welcome/Welcome.gif", "GIF89a");
  // This static call takes a full address, a folder and a file name, and trans_ only supplies the
  // base address. It keeps an old file on failure just as DownloadFile does.
  EXPECT_TRUE(CFileTransForHttp::DoDownloadFile(trans_->GetStorageBaseUrl() + u"resources/MES_Welcome/Welcome.gif",
                                                folder_.Text(), u"Welcome.gif"));
  EXPECT_EQ(folder_.Read("Welcome.gif"), "GIF89a");
  folder_.Write("Loomrenew.exe", "old updater");
  EXPECT_FALSE(CFileTransForHttp::DoDownloadFile(trans_->GetStorageBaseUrl() + u"resources/none/Loomrenew.exe",
                                                 folder_.Text(), u"Loomrenew.exe"));
  EXPECT_EQ(folder_.Read("Loomrenew.exe"), "old updater");
  EXPECT_THAT(Names(folder_), ElementsAre("Loomrenew.exe", "Welcome.gif"));
}

TEST_F(DownloadTest, EveryFetchGoesThroughTheRequestLayersRunner) {
  // On the UI thread the runner moves the transfer to a worker, so the window does not freeze.
  PutObject(FactoryKey("Welcome/r1.gif"), "r1");
  PutObject(FactoryKey("Welcome/r2.gif"), "r2");
  std::atomic<int> ran{0};
  // This runner runs the transfer in place and counts it. Two keys must give two runs; a fetch
  // that went round the runner would still write its file, but the count would be short.
  SetHttpTransferRunner([&ran](const std::function<void()>& transfer) {
    ++ran;
    transfer();
  });
  EXPECT_EQ(
      trans_->DownloadFile(folder_.Text(), {{Key("Welcome/r1.gif"), u""}, {Key("Welcome/r2.gif"), u""}}, nullptr, {}),
      1);
  EXPECT_EQ(ran.load(), 2);
  EXPECT_EQ(folder_.Read("r2.gif"), "r2");
}

TEST_F(DownloadTest, FromAWorkerTheReportWaitsForTheUiThreadsHandler) {
  // The report has to cross from the worker to this thread, which needs an application object to
  // deliver events.
  loom::testing::CoreApplication();
  PutObject(FactoryKey("Welcome/w1.gif"), "w1");
  DownloadWindow window;
  std::atomic<bool> done{false};
  std::atomic<std::size_t> reportsWhenReturned{0};
  std::thread worker([&] {
    CFileTransForHttp trans;
    trans.DownloadFile(folder_.Text(), {{Key("Welcome/w1.gif"), u""}}, window.hwnd, {});
    // Read as soon as DownloadFile returns: a count of 1 shows that the call waited until the
    // handler had run. The flag done is set last, so the count is ready when the main thread sees
    // it.
    reportsWhenReturned = window.reports.size();
    done = true;
  });
  // Waiting has to come before join: a blocked UI thread could not handle the report, and the
  // worker would wait for it in turn. EXPECT is used because leaving the test here would destroy a
  // thread that is still joinable, which ends the process.
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return done.load(); }, std::chrono::seconds(30)));
  worker.join();
  EXPECT_EQ(reportsWhenReturned.load(), 1u);
  ASSERT_EQ(window.reports.size(), 1u);
  EXPECT_TRUE(window.reports[0].onUiThread);
  EXPECT_EQ(window.reports[0].record.result, 1);
}

}  // namespace
}  // namespace filestoretest
