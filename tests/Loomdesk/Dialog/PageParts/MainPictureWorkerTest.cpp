// The master lists' main pictures: the text helpers that take keys and paths apart, the cache
// path a key gives, the digest comparison, the key -> row index and the worker against a fake
// transfer (cached, changed, failed, stopped) reporting to a window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "MD5.h"
#include "MainPictureWorker.h"
#include "RegisteredMessages.h"
#include "StringSplit.h"
#include "UiTest.h"
#include "Wnd.h"

namespace {

const MainPictureLibrary kYarn{u"纱线库", u"纱线管理/", u"/图片文件", u"cColorName"};
const MainPictureLibrary kAccessory{u"辅料库", u"辅料库/", u"/图片文件", u"cFuliaoNo"};

TEST(MainPictureTextTest, StringBetweenAndFileNameFollowTheirRules) {
  struct Case {
    const char16_t *text, *start, *end, *expected;
  } cases[] = {
      {u"FACTORY/E/D/辅料库/FL001/图片文件/a.png", u"辅料库/", u"/图片文件", u"FL001"},
      {u"FACTORY/E/D/辅料库/FL001/a.png", u"辅料库/", u"/图片文件", u""},  // no end marker after it
      {u"/图片文件/x/辅料库/FL001", u"辅料库/", u"/图片文件", u""},        // start only after the end
      {u"no markers", u"辅料库/", u"/图片文件", u""},
      {u"a[b]c[d]", u"[", u"]", u"b"},  // the first start, the next end
      {u"[]", u"[", u"]", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(GetStringBetween(c.text, c.start, c.end), CString(c.expected));
  }
  struct NameCase {
    const char16_t *path, *expected;
  } names[] = {
      {u"a.png", u"a.png"},                                // a bare name is itself
      {u"C:\\用户文件\\订单\\a.png", u"a.png"},            // after the last backslash
      {u"C:\\用户文件\\", u""},                            // a path ending in a backslash
      {u"FACTORY/纱线管理/C02/图片文件/b.png", u"b.png"},  // object keys: "/" ends a folder too
  };
  for (const NameCase& c : names) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    EXPECT_EQ(GetFileNameFromPath(c.path), CString(c.expected));
  }
}

TEST(MainPictureTextTest, CachePathsTakeOnlySafeParts) {
  struct Case {
    const char* name;
    const char16_t* key;
    const char16_t* path;  // empty: no local path
  } cases[] = {
      {"good key", u"FACTORY/E/D/纱线管理/C02/图片文件/c02.png", u"R\\用户文件\\订单\\纱线库\\C02\\图片文件\\c02.png"},
      {"..", u"FACTORY/E/D/纱线管理/../图片文件/c02.png", u""},
      {".. as the name", u"FACTORY/E/D/纱线管理/C02/图片文件/..", u""},
      {"a separator", u"FACTORY/E/D/纱线管理/C\\02/图片文件/c02.png", u""},
      {"an empty part", u"FACTORY/E/D/纱线管理//图片文件/c02.png", u""},
      {"no marker", u"FACTORY/E/D/color/1/c01.png", u""},
      {"an empty name", u"FACTORY/E/D/纱线管理/C02/图片文件/", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MainPictureCache cache = MainPictureCacheOf(u"R", kYarn, c.key);
    EXPECT_EQ(cache.path, CString(c.path));
    if (!cache.path.IsEmpty()) {
      EXPECT_EQ(cache.folder + u"\\c02.png", cache.path);
    }
  }
  // The accessory master keeps its own folder and markers.
  EXPECT_EQ(MainPictureCacheOf(u"R", kAccessory, u"F/E/D/辅料库/FL1/图片文件/b.png").path,
            CString(u"R\\用户文件\\订单\\辅料库\\FL1\\图片文件\\b.png"));
  // The owner of a local path, whichever separator it uses.
  EXPECT_EQ(MainPictureOwnerOfPath(u"R\\用户文件\\订单\\纱线库\\C02\\图片文件\\c02.png", kYarn), CString(u"C02"));
  EXPECT_EQ(MainPictureOwnerOfPath(u"R/用户文件/订单/纱线库/C02/图片文件/c02.png", kYarn), CString(u"C02"));
  EXPECT_EQ(MainPictureOwnerOfPath(u"R/用户文件/订单/辅料库/C02/图片文件/c02.png", kYarn), CString());
}

TEST(MainPictureTextTest, DigestsCompareWithoutCase) {
  EXPECT_TRUE(SameMainPictureDigest(u"0cc175b9c0f1b6a831c399e269772661", u"0CC175B9C0F1B6A831C399E269772661"));
  EXPECT_FALSE(SameMainPictureDigest(u"0cc175b9c0f1b6a831c399e269772661", u"0cc175b9c0f1b6a831c399e269772662"));
  EXPECT_FALSE(SameMainPictureDigest(u"", u""));
  // A missing file has the digest of no bytes.
  EXPECT_EQ(MainPictureFileDigest(u"/nonexistent/loom/none.png"), CString(u"d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(MainPictureTextTest, RowIndexGivesTheFirstAndEveryRowOfEachOwner) {
  GridTableMap rows;
  for (auto [key, colour] : {std::pair{0, u"C01"}, {1, u"C02"}, {2, u"C01"}, {3, u""}}) {
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", colour);
    rows.emplace(key, std::move(row));
  }
  MainPictureRowIndex index;
  index.Build(rows, u"cColorName");
  std::int64_t key = -1;
  ASSERT_TRUE(index.Find(u"C01", &key));
  EXPECT_EQ(key, 0);
  ASSERT_TRUE(index.Find(u"C02", &key));
  EXPECT_EQ(key, 1);
  EXPECT_FALSE(index.Find(u"", &key));
  EXPECT_FALSE(index.Find(u"C03", &key));
  using Keys = std::vector<std::int64_t>;
  const auto rowsOf = [&](const char16_t* owner) {
    const auto found = index.RowsOf(owner);
    return Keys(found.begin(), found.end());
  };
  EXPECT_EQ(rowsOf(u"C01"), (Keys{0, 2}));
  EXPECT_EQ(rowsOf(u"C02"), (Keys{1}));
  EXPECT_TRUE(rowsOf(u"").empty());
  EXPECT_TRUE(rowsOf(u"C03").empty());
  // Built again with other rows, it forgets the old ones.
  rows.erase(0);
  index.Build(rows, u"cColorName");
  EXPECT_EQ(rowsOf(u"C01"), (Keys{2}));
}

// A window that keeps every UM_FILE_DOWNLOAD it gets.
class CReportSink : public CWnd {
 public:
  struct Report {
    WPARAM result;
    CString path;
  };
  std::vector<Report> reports;
  std::atomic<int> count{0};

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam) {
    const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
    reports.push_back({wParam, record ? record->localPath : CString()});
    ++count;
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CReportSink, CWnd)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CReportSink::OnFileDownload)
END_MESSAGE_MAP()

class MainPictureWorkerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    m_root = std::filesystem::temp_directory_path() / ("loom_main_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    m_base = CString(m_root.string());
    ASSERT_TRUE(m_sink.CreateEx(0, nullptr, u"sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override {
    if (m_sink.GetSafeHwnd()) m_sink.DestroyWindow();
    std::filesystem::remove_all(m_root);
    UiTest::TearDown();
  }
  static CString Key(const char16_t* colour, const char16_t* name) {
    return CString(u"FACTORY/E/D/纱线管理/") + colour + u"/图片文件/" + name;
  }
  // The cached copy of the key, with these bytes; its digest.
  CString Cache(const CString& key, const std::string& bytes) {
    const MainPictureCache cache = MainPictureCacheOf(m_base, kYarn, key);
    CreateDirectoryTree(cache.folder);
    std::ofstream(DiskPath(cache.path), std::ios::binary) << bytes;
    return MainPictureFileDigest(cache.path);
  }
  // A transfer that writes the file (or fails) and reports as the real one does; the keys it got.
  // While the gate is shut each fetch is held there (a slow transfer), up to a limit.
  MainPictureDownload Fake(bool succeed) {
    return [this, succeed](const CString& folder, const CString& key, const CString&, long long id, HWND window) {
      {
        std::unique_lock lock(m_lock);
        m_fetched.push_back(key);
        m_gate.wait_for(lock, std::chrono::seconds(10), [this] { return m_gateOpen; });
      }
      const CString path = folder + u"\\" + GetFileNameFromPath(key);
      if (succeed) {
        CreateDirectoryTree(folder);
        std::ofstream(DiskPath(path), std::ios::binary) << "fetched";
      }
      FileDownloadRecord record{id, succeed ? 1 : 0, key, path, CString()};
      ::SendMessage(window, UM_FILE_DOWNLOAD, static_cast<WPARAM>(record.result), reinterpret_cast<LPARAM>(&record));
      return succeed ? 1 : 0;
    };
  }
  std::vector<CString> Fetched() {
    std::lock_guard lock(m_lock);
    return m_fetched;
  }

  std::filesystem::path m_root;
  CString m_base;
  CReportSink m_sink;
  void OpenGate() {
    {
      std::lock_guard lock(m_lock);
      m_gateOpen = true;
    }
    m_gate.notify_all();
  }

  std::mutex m_lock;
  std::condition_variable m_gate;
  bool m_gateOpen = true;
  std::vector<CString> m_fetched;
};

TEST_F(MainPictureWorkerTest, CachedChangedFailedAndUnsafeFiles) {
  const CString cached = Key(u"C01", u"a.png"), changed = Key(u"C02", u"b.png"), unsafe = Key(u"..", u"c.png");
  CString digest = Cache(cached, "picture a");
  Cache(changed, "old picture b");
  {
    CMainPictureWorkers workers(kYarn, Fake(true));
    // The stored digest in upper case still matches the cached copy.
    workers.Start(
        {{1, cached, digest.MakeUpper()}, {2, changed, u"0123456789abcdef0123456789abcdef"}, {3, unsafe, u""}},
        m_sink.GetSafeHwnd(), m_base);
    ASSERT_TRUE(WaitUntil([&] { return m_sink.count == 2; }));
    workers.Wait();
  }
  // Only the changed one was fetched; the cached one came with result 1, no fetch; nothing for the unsafe key.
  EXPECT_EQ(Fetched(), std::vector<CString>{changed});
  ASSERT_EQ(m_sink.reports.size(), 2u);
  EXPECT_EQ(m_sink.reports[0].result, 1u);
  EXPECT_EQ(m_sink.reports[0].path, MainPictureCacheOf(m_base, kYarn, cached).path);
  EXPECT_EQ(m_sink.reports[1].result, 1u);
  EXPECT_FALSE(std::filesystem::exists(m_root / "用户文件" / "订单" / "纱线库" / ".." / "图片文件" / "c.png"));
}

TEST_F(MainPictureWorkerTest, AFailedFetchReportsNoResult) {
  CMainPictureWorkers workers(kYarn, Fake(false));
  const CString key = Key(u"C03", u"d.png");
  workers.Start({{4, key, u"0123456789abcdef0123456789abcdef"}}, m_sink.GetSafeHwnd(), m_base);
  ASSERT_TRUE(WaitUntil([&] { return m_sink.count == 1; }));
  workers.Wait();
  EXPECT_EQ(m_sink.reports[0].result, 0u);
  EXPECT_FALSE(FileExists(m_sink.reports[0].path));
}

TEST_F(MainPictureWorkerTest, StoppedMidWayTheWorkerEndsAfterTheFileInHand) {
  std::vector<MainPictureFile> files;
  for (int i = 0; i < 20; ++i) {
    CString colour;
    colour.Format(u"S%02d", i);
    files.push_back({i, Key(colour, u"p.png"), u"0123456789abcdef0123456789abcdef"});
  }
  m_gateOpen = false;
  CMainPictureWorkers workers(kYarn, Fake(true));
  workers.Start(files, m_sink.GetSafeHwnd(), m_base);
  ASSERT_TRUE(WaitUntil([&] { return !Fetched().empty(); }));
  workers.Stop();
  OpenGate();
  // Waiting on the UI thread keeps the worker's sends flowing: no hang.
  const auto started = std::chrono::steady_clock::now();
  workers.Wait();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(workers.Running(), 0);
  EXPECT_LT(Fetched().size(), files.size());
  // A stopped set starts nothing more.
  workers.Start(files, m_sink.GetSafeHwnd(), m_base);
  EXPECT_EQ(workers.Running(), 0);
}

}  // namespace
