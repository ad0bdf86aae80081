// The exports of libTipora_u.so, linked at load time as the program links it, against a data
// root of their own: the tips file, the settings file and the windows they open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "ModalResponder.h"
#include "Profile.h"
#include "Screenshot.h"
#include "TiporaApi.h"
#include "UiTest.h"
#include "WindowSearch.h"

namespace fs = std::filesystem;
using loom::ui::ModalKind;

namespace {

// A window of the test that stands for the caller's.
class CallerWindow : public CDialogEx {
 public:
  // Template 39990 is not a resource of the program. SetUp registers it, so an instance can only
  // be created after that.
  CallerWindow() : CDialogEx(39990) {}
};

// Each test gets its own data folder, settings file and two caller windows. A typical test stores
// tips with StoreTip, calls an export with one of the callers as parent, and then finds the
// resulting window by its title through Display.
class TiporaExportsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id and the test's name keep runs side by side apart. The root is the "data"
    // folder one level down, so that tests can put "share" or "other" beside it and TearDown still
    // removes everything by deleting the parent.
    root = fs::temp_directory_path() /
           ("tipora-exports-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
           "data";
    fs::remove_all(root.parent_path());
    fs::create_directories(root / "帮助文件" / "提示");
    fs::create_directories(root / "帮助文件" / "视频" / "Loomdesk");
    fs::create_directories(root / "用户文件" / "订单");
    ::setenv("LOOMDESK_DATA_ROOT", root.c_str(), 1);
    loom::ui::RegisterDialogTemplate(
        {39990, u"caller", 100, 60, loom::ui::kPopupDialogStyle, 0, u"MS Shell Dlg", 9, {}});
    for (auto* w : {&first, &second}) ASSERT_TRUE(w->Create(39990, nullptr));
  }
  void TearDown() override {
    // The tip windows are found again by title, so those a test leaves open are closed here and
    // cannot be mistaken for windows of a later test.
    for (HWND h : OpenTipWindows()) ::DestroyWindow(h);
    first.DestroyWindow();
    second.DestroyWindow();
    ::unsetenv("LOOMDESK_DATA_ROOT");
    UiTest::TearDown();
    fs::remove_all(root.parent_path());
  }

  CString Root() const { return CString::FromUtf8(root.string()); }
  CString Ini() const { return Root() + u"\\用户文件\\订单\\VelkHelper.ini"; }
  // Writes one key of the [Settings] section in the file the exports read their mode and window
  // places from. settingsRoot takes precedence when it is set, while Ini() keeps pointing under
  // root.
  void Setting(const char16_t* key, const char16_t* value) {
    const fs::path at = settingsRoot.empty() ? root : settingsRoot;
    WritePrivateProfileString(u"Settings", key, value,
                              CString::FromUtf8(at.string()) + u"\\用户文件\\订单\\VelkHelper.ini");
  }

  // Stores tips through the editor: edit mode, the editor's save button.
  void StoreTip(const CString& program, const CString& page, const CString& item, const CString& tip,
                CWnd* parent = nullptr) {
    // FLAG 1 makes Show open the editor instead of the display window. Control 3003 holds the
    // tip's text and command 3 saves it. FLAG goes back to 0 at the end, so that a following Show
    // displays tips again.
    Setting(u"FLAG", u"1");
    VelkHelper_Show(program, page, item, parent ? parent : &first);
    const HWND editor = ::FindWindow(nullptr, Title(parent ? parent : &first, program, true));
    ASSERT_NE(nullptr, editor);
    CWnd* w = CWnd::FromHandle(editor);
    w->GetDlgItem(3003)->SetWindowText(tip);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
    ::DestroyWindow(editor);
    Setting(u"FLAG", u"0");
  }

  // Builds the exact title a tip window carries, which is the only handle the tests have on it.
  // The key is the address of the caller's object in hexadecimal followed by the letters "ld": a
  // caller at 0x7ffc10 with the program "Loomdesk" gives "7ffc10ldLoomdesk" and then the editor's
  // or the display's suffix. FindWindow finds nothing if one character differs.
  static CString Title(const CWnd* parent, const CString& program, bool editor) {
    char key[32];
    std::snprintf(key, sizeof key, "%llxld", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(parent)));
    return CString::FromUtf8(key) + program + (editor ? u"Velk编辑小贴士" : u"Velk帮助小贴士");
  }
  // Looks for the display window of "Loomdesk" only. Without a parent it means the window of
  // first.
  HWND Display(const CWnd* parent = nullptr) const {
    return ::FindWindow(nullptr, Title(parent ? parent : &first, u"Loomdesk", false));
  }
  static CString TipText(HWND window) {
    CString text;
    CWnd::FromHandle(window)->GetDlgItem(3003)->GetWindowText(text);
    return text;
  }
  // Tries the eight titles that two parents, two program names and two kinds of window can give. A
  // test that shows tips of another program must add its name here, or its window stays open after
  // the test.
  std::vector<HWND> OpenTipWindows() const {
    std::vector<HWND> found;
    for (const CWnd* p : {&first, &second}) {
      for (const char16_t* program : {u"Loomdesk", u"_Loomdesk"}) {
        for (bool editor : {false, true}) {
          if (HWND h = ::FindWindow(nullptr, Title(p, program, editor))) found.push_back(h);
        }
      }
    }
    return found;
  }

  fs::path root;
  fs::path settingsRoot;  // where Setting writes when not the root
  // Their addresses are part of the tip windows' titles, so these objects must stay where they are
  // while such a window is open.
  CallerWindow first, second;
  loom::ui::testing::ModalResponder responder;
};

}  // namespace

TEST_F(TiporaExportsTest, GetStepAnswersEveryFormOfTheIds) {
  // The tip is typed with blanks around it, and the lookups below expect it without them.
  StoreTip(u"Loomdesk", u"12", u"34", u"  十二之三十四  ");
  // Page -1 is stored as a text and looked up below as the unsigned number 4294967295, which is
  // 2^32 - 1 and has the same 32 bits as -1.
  StoreTip(u"Loomdesk", u"-1", u"5", u"负一");
  struct Case {
    const char* name;
    CString step;
    const char16_t* expected;
  };
  // The lookups run while this table is being built, so both tips must be stored before it.
  const std::vector<Case> cases = {
      {"texts", VelkHelper_GetStep(u"Loomdesk", u"12", u"34"), u"十二之三十四"},
      {"texts trimmed", VelkHelper_GetStep(u" Loomdesk ", u" 12 ", u"34 "), u"十二之三十四"},
      {"numbers", VelkHelper_GetStep(u"Loomdesk", 12u, 34u), u"十二之三十四"},
      {"4294967295 is -1", VelkHelper_GetStep(u"Loomdesk", 4294967295u, 5u), u"负一"},
      {"joined", VelkHelper_GetStep(u"Loomdesk", u"12_34"), u"十二之三十四"},
      {"joined without a page", VelkHelper_GetStep(u"Loomdesk", u"_34"), u""},
      {"joined without a _", VelkHelper_GetStep(u"Loomdesk", u"1234"), u""},
      {"a missing item", VelkHelper_GetStep(u"Loomdesk", u"12", u"35"), u""},
      {"another program's file", VelkHelper_GetStep(u"Other", u"12", u"34"), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(CString(c.expected), c.step) << c.name;
}

TEST_F(TiporaExportsTest, ShowOpensOneDisplayWindowPerParentAndProgram) {
  StoreTip(u"Loomdesk", u"128", u"1", u"第一条");
  StoreTip(u"Loomdesk", u"128", u"2", u"第二条");
  Setting(u"ORPOSX", u"40");
  Setting(u"ORPOSY", u"50");
  Setting(u"ORHEIGHT", u"600");
  VelkHelper_Show(u"Loomdesk", 128u, 1u, &first);
  const HWND display = Display();
  ASSERT_NE(nullptr, display);
  EXPECT_EQ(CString(u"第一条"), TipText(display));
  CRect placed;
  ::GetWindowRect(display, &placed);
  // Left, top and height come from the three settings above. No width was set, and the window is
  // 263 wide, so the rectangle runs from (40, 50) to (303, 650).
  EXPECT_EQ(CRect(40, 50, 40 + 263, 50 + 600), placed);
  EXPECT_TRUE(::IsWindowVisible(display));
  loom::ui::testing::SaveScreenshot(*CWnd::FromHandle(display), "tip_display");

  // Another item of the same parent: the same window, new texts, where it was.
  CWnd::FromHandle(display)->SetWindowPos(nullptr, 70, 80, 300, 610, SWP_NOZORDER | SWP_NOACTIVATE);
  // The joined form "128_2" stands for page 128 and item 2.
  VelkHelper_Show(u"Loomdesk", u"128_2", &first);
  EXPECT_EQ(display, Display());
  EXPECT_EQ(CString(u"第二条"), TipText(display));
  ::GetWindowRect(display, &placed);
  // The window was moved to 70 by hand. A left edge of 40 would mean that Show had applied ORPOSX
  // again to a window already open.
  EXPECT_EQ(70, placed.left);

  // Another parent: a window of its own.
  VelkHelper_Show(u"Loomdesk", u"128", u"1", &second);
  ASSERT_NE(nullptr, Display(&second));
  EXPECT_NE(display, Display(&second));

  // No tip: nothing opens, and the parent's open window closes.
  VelkHelper_Show(u"Loomdesk", u"128", u"99", &first);
  EXPECT_EQ(nullptr, Display());
  EXPECT_NE(nullptr, Display(&second));
  // The same call once more, now with no window left to close, must also do nothing.
  VelkHelper_Show(u"Loomdesk", u"128", u"99", &first);
  EXPECT_EQ(nullptr, Display());
}

TEST_F(TiporaExportsTest, ClosingWritesThePlaceThatTheNextWindowOpensAt) {
  StoreTip(u"Loomdesk", u"1", u"1", u"提示");
  VelkHelper_Show(u"Loomdesk", u"1", u"1", &first);
  ASSERT_NE(nullptr, Display());
  CWnd::FromHandle(Display())->SetWindowPos(nullptr, 120, 130, 400, 520, SWP_NOZORDER | SWP_NOACTIVATE);
  // IDCANCEL is the command of closing the window, and it is on this way that its place is written
  // to the settings.
  CWnd::FromHandle(Display())->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(nullptr, Display());
  // The default of 0 makes a key that was never written fail here.
  EXPECT_EQ(400u, GetPrivateProfileInt(u"Settings", u"ORWIDTH", 0, Ini()));
  VelkHelper_Show(u"Loomdesk", u"1", u"1", &first);
  CRect placed;
  ::GetWindowRect(Display(), &placed);
  // Position and height come back as they were left, but the width does not: 400 was saved in
  // ORWIDTH, and the new window is 263 wide again.
  EXPECT_EQ(CRect(120, 130, 120 + 263, 130 + 520), placed);
}

TEST_F(TiporaExportsTest, RefreshOnlyUpdatesAnOpenWindow) {
  StoreTip(u"Loomdesk", u"1", u"1", u"一");
  StoreTip(u"Loomdesk", u"1", u"2", u"二");
  VelkHelper_Refresh(u"Loomdesk", 1u, 1u, &first);
  EXPECT_EQ(nullptr, Display());  // never creates
  VelkHelper_Show(u"Loomdesk", 1u, 1u, &first);
  // Show must come first, because Refresh needs an open window to put the second tip into.
  VelkHelper_Refresh(u"Loomdesk", u"1_2", &first);
  ASSERT_NE(nullptr, Display());
  EXPECT_EQ(CString(u"二"), TipText(Display()));
  VelkHelper_Refresh(u"Loomdesk", u"1", u"99", &first);  // never closes: the texts empty
  ASSERT_NE(nullptr, Display());
  EXPECT_TRUE(TipText(Display()).IsEmpty());
  Setting(u"FLAG", u"2");  // shows as in show mode, refreshes nothing
  VelkHelper_Refresh(u"Loomdesk", u"1", u"1", &first);
  EXPECT_TRUE(TipText(Display()).IsEmpty());
  // FLAG is still 2 here, so the same tip that Refresh left out is shown by Show.
  VelkHelper_Show(u"Loomdesk", u"1", u"1", &first);
  EXPECT_EQ(CString(u"一"), TipText(Display()));
}

TEST_F(TiporaExportsTest, EditModeOpensTheEditorOnTheSharedFolder) {
  const fs::path share = root.parent_path() / "share";
  fs::create_directories(share);
  // With SHAREPATH set, the editor saves to that folder instead of the tips folder under the root.
  Setting(u"SHAREPATH", CString::FromUtf8(share.string()));
  Setting(u"ETPOSX", u"30");
  Setting(u"FLAG", u"1");
  VelkHelper_Show(u"Loomdesk", u"7", u"8", &first);  // no tip yet: it opens all the same
  const HWND editor = ::FindWindow(nullptr, Title(&first, u"Loomdesk", true));
  ASSERT_NE(nullptr, editor);
  CRect placed;
  ::GetWindowRect(editor, &placed);
  // Only ETPOSX was set. The top of 10, the width of 263 and the height of 503 are what the editor
  // takes when the settings give none.
  EXPECT_EQ(CRect(30, 10, 30 + 263, 10 + 503), placed);
  CWnd* w = CWnd::FromHandle(editor);
  w->GetDlgItem(3003)->SetWindowText(u"共享的提示");
  w->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
  CString status;
  w->GetDlgItemText(3005, status);
  EXPECT_EQ(CString(u"保存成功"), status);
  EXPECT_TRUE(fs::exists(share / "Loomdesk.help"));
  EXPECT_FALSE(fs::exists(root / "帮助文件" / "提示" / "Loomdesk.help"));
  // Show mode reads the program's own folder, which has no such tip.
  Setting(u"FLAG", u"0");
  EXPECT_TRUE(VelkHelper_GetStep(u"Loomdesk", u"7", u"8").IsEmpty());
}

TEST_F(TiporaExportsTest, MergeModeOpensOnlyTheMergeDialog) {
  StoreTip(u"Loomdesk", u"1", u"1", u"一");
  Setting(u"FLAG", u"-1");
  // The answer must be in place before Show is called, because a modal dialog is answered while
  // that call is still running.
  responder.AnswerDialog(u"CCombineDataDlg", IDOK);
  VelkHelper_Show(u"Loomdesk", u"1", u"1", &first);
  // An ASSERT, since the next lines read the first entry of the list of shown dialogs.
  ASSERT_EQ(1, responder.Count(ModalKind::Dialog));
  EXPECT_EQ(3006u, responder.Shown()[0].templateId);
  EXPECT_EQ(CString(u"数据合并"), responder.Shown()[0].caption);
  EXPECT_EQ(nullptr, Display());
  // The tip stored before the merge dialog must still be readable after it.
  EXPECT_EQ(CString(u"一"), VelkHelper_GetStep(u"Loomdesk", u"1", u"1"));
}

TEST_F(TiporaExportsTest, AProgramNameWithALeadingUnderscoreUsesTheFolderAbove) {
  // The root of "_Loomdesk" is one folder above: its tips lie there, under its own name.
  const fs::path above = root.parent_path();
  fs::create_directories(above / "帮助文件" / "提示");
  fs::create_directories(above / "用户文件" / "订单");
  // Show reads its settings from the folder above for this program, so StoreTip has to write FLAG
  // there, or the editor would not open.
  settingsRoot = above;
  StoreTip(u"_Loomdesk", u"1", u"1", u"上一层");
  EXPECT_TRUE(fs::exists(above / "帮助文件" / "提示" / "_Loomdesk.help"));
  EXPECT_FALSE(fs::exists(root / "帮助文件" / "提示" / "_Loomdesk.help"));
  EXPECT_EQ(CString(u"上一层"), VelkHelper_GetStep(u"_Loomdesk", u"1", u"1"));
  EXPECT_TRUE(VelkHelper_GetStep(u"Loomdesk", u"1", u"1").IsEmpty());
}

TEST_F(TiporaExportsTest, TheWorkPathFileMovesTheRootForGetStepAndRefreshOnly) {
  const fs::path other = root.parent_path() / "other";
  fs::create_directories(other / "帮助文件" / "提示");
  fs::create_directories(other / "用户文件" / "订单");
  StoreTip(u"Loomdesk", u"1", u"1", u"本来的");
  // Only the first line names the new root, and its line ending may be "\r\n". The temporary
  // stream closes at the end of the statement, so the file is complete before an export reads it.
  std::ofstream(root / "workpath(debug).txt") << other.string() << "\r\nignored\n";
  // The moved root has a tip of its own, stored there directly.
  ::setenv("LOOMDESK_DATA_ROOT", other.c_str(), 1);
  // The settings folder and the environment variable move together: Show looks for FLAG under the
  // root that the variable names. Both are put back before the checks.
  settingsRoot = other;
  StoreTip(u"Loomdesk", u"1", u"1", u"调试的");
  settingsRoot.clear();
  ::setenv("LOOMDESK_DATA_ROOT", root.c_str(), 1);
  // The variable names the first root again, so this answer can only come through the work path
  // file.
  EXPECT_EQ(CString(u"调试的"), VelkHelper_GetStep(u"Loomdesk", u"1", u"1"));
  VelkHelper_Show(u"Loomdesk", u"1", u"1", &first);  // Show keeps the program's root
  ASSERT_NE(nullptr, Display());
  EXPECT_EQ(CString(u"本来的"), TipText(Display()));
  // The open window shows the first root's tip until Refresh reads the moved root and replaces it.
  VelkHelper_Refresh(u"Loomdesk", u"1", u"1", &first);
  EXPECT_EQ(CString(u"调试的"), TipText(Display()));
}
