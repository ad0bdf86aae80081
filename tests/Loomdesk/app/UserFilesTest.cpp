// The files start-up reads beside the program and in the user folder: the dialogs' focus order
// ("TabStop.xml") and the user history ("UserHistory.dat").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "FileHelpers.h"
#include "LoomdeskApp.h"
#include "TabStopConfig.h"
#include "TempFolder.h"
#include "UserLocalText.h"

namespace fs = std::filesystem;

namespace {

constexpr UINT kDialog = 9801;

class UserFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(m_root.Path() / "bin"); }
  void TearDown() override { GetTabStopConfig().Clear(); }

  // A run of the program in <root>/bin with its data in <root>.
  void StartRun(CLoomdeskApp& app) const { app.InitPaths(m_root.Text(u"bin\\Loomdesk"), m_root.Text()); }
  fs::path HistoryFile() const { return m_root.Path() / "用户文件" / "订单" / "UserHistory.dat"; }

  TempFolder m_root;
};

TEST_F(UserFiles, StartUpReadsTheFocusOrderBesideTheProgram) {
  std::string deep = "<TabStop><Dialog id=\"9801\"><Ctrl id=\"1\"/>";
  for (int i = 0; i < 100000; ++i) deep += "<Dialog>";
  struct Case {
    const char* name;
    std::optional<std::string> xml;  // none: no file
    size_t stops;                    // of the dialog; 0: it keeps its own order
  };
  const Case cases[] = {
      {"two stops",
       "<TabStop><Dialog id=\"9801\"><Ctrl id=\"1\"/><Ctrl id=\"2\" kind=\"CDataDicEdit\"/></Dialog></TabStop>", 2},
      {"malformed", "<TabStop><Dialog id=\"9801\"><Ctrl id=\"1\"/>", 0},
      {"nested a hundred thousand levels", deep, 0},
      {"no file", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(m_root.Path() / "bin" / "TabStop.xml");
    if (c.xml) std::ofstream(m_root.Path() / "bin" / "TabStop.xml") << *c.xml;
    // An earlier order never outlives a file that cannot be read.
    GetTabStopConfig().Load(CString(LOOMDESK_TEST_SOURCE_DIR "/tests/data/missing.xml"));
    CLoomdeskApp app;
    StartRun(app);
    const auto* stops = GetTabStopConfig().Stops(kDialog);
    EXPECT_EQ(stops ? stops->size() : 0u, c.stops);
  }
}

TEST_F(UserFiles, TheShippedFocusOrderIsReadable) {
  EXPECT_TRUE(GetTabStopConfig().Load(CString(LOOMDESK_TEST_SOURCE_DIR "/Loomdesk/TabStop.xml")));
}

TEST_F(UserFiles, TheUserHistoryIsKeptFromOneRunToTheNext) {
  {
    CLoomdeskApp first;
    StartRun(first);
    first.LoadUserFiles();
    EXPECT_TRUE(first.m_userHistory.IsEmpty());
    for (const char16_t* text : {u"JG20260001", u"张三"}) {
      auto* entry = new CUserLocalText;  // the list owns it
      entry->cKey = u"order";
      entry->cText = text;
      first.m_userHistory.AddTail(entry);
    }
    first.SaveUserFiles();
  }
  CLoomdeskApp second;
  StartRun(second);
  second.LoadUserFiles();
  ASSERT_EQ(second.m_userHistory.GetCount(), 2);
  EXPECT_EQ(second.m_userHistory.GetAtIndex(1)->cKey, CString(u"order"));
  EXPECT_EQ(second.m_userHistory.GetAtIndex(1)->cText, CString(u"张三"));
}

TEST_F(UserFiles, ADamagedUserHistoryIsSetAsideAndTheRunStartsWithNone) {
  {
    CLoomdeskApp first;
    StartRun(first);
    auto* entry = new CUserLocalText;  // the list owns it
    entry->cText = u"JG20260001";
    first.m_userHistory.AddTail(entry);
    first.SaveUserFiles();
  }
  // Cut the file short in the middle of its record.
  const auto size = fs::file_size(HistoryFile());
  fs::resize_file(HistoryFile(), size / 2);
  CLoomdeskApp second;
  StartRun(second);
  second.LoadUserFiles();
  EXPECT_TRUE(second.m_userHistory.IsEmpty());
  EXPECT_FALSE(fs::exists(HistoryFile()));
  fs::path aside = HistoryFile();
  aside += ".damaged";
  EXPECT_EQ(fs::file_size(aside), size / 2);
  // The next save writes a sound file again.
  second.SaveUserFiles();
  CLoomdeskApp third;
  StartRun(third);
  third.LoadUserFiles();
  EXPECT_TRUE(third.m_userHistory.IsEmpty());
  EXPECT_TRUE(fs::exists(HistoryFile()));
}

}  // namespace
