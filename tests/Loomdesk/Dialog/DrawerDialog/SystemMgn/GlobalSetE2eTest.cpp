// 全局配置 (page 200) against loomserve: the catalogue's value rules, the page by every road only
// for the duty 超级管理员, a first save that creates the missing settings and offers the restart,
// a second that only updates and leaves the shared list with the saved values, a failed save told
// as such, and the demo account's reset time.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DBGlobalSet.h"
#include "DlgGlobalSetTab.h"
#include "FileHelpers.h"
#include "FrameFakes.h"
#include "GlobalConfigCatalogue.h"
#include "HttpsE2eSupport.h"
#include "IniFile.h"
#include "NavigationEntry.h"
#include "RequestLogSink.h"
#include "StaffE2eFixture.h"
#include "SystemMgnPages.h"

namespace {

using loom::testing::PumpEvents;

// An unknown name fails the running test but still yields a valid reference: the empty static
// entry outlives the call, so a table of cases can go on to its next row instead of dereferencing
// null.
const GlobalConfigEntry& Entry(const char16_t* name) {
  const GlobalConfigEntry* entry = FindGlobalConfigEntry(name);
  EXPECT_NE(entry, nullptr);
  static const GlobalConfigEntry none{};
  return entry ? *entry : none;
}

TEST(GlobalConfigCatalogueTest, ValuesBecomeControlStatesByTheirRules) {
  // Each setting has its own reading of the stored text. "x" counts as on for 移动端显示独立配置, where "0"
  // is off, but as off for 加工单需要审核, which needs exactly "1": even " 1" with a leading space gives
  // 0. For 加工单自动完结 an empty value gives 0, "2" gives 2 and the out-of-range "7" gives 1.
  const struct {
    const char16_t* name;
    CString value;
    int state;
  } cases[] = {
      {u"加工单自动完结", u"7", 1},
      {u"加工单自动完结", u"2", 2},
      {u"加工单自动完结", u"", 0},
      {u"允许当前工序收回超过发出件数", u"-1", 0},
      {u"允许当前工序收回超过发出件数", u"1", 1},
      {u"移动端显示独立配置", u"x", 1},
      {u"移动端显示独立配置", u"0", 0},
      {u"加工单需要审核", u"x", 0},
      {u"加工单需要审核", u"1", 1},
      {u"加工单需要审核", u" 1", 0},
      {u"工序收发条码重复行为", u"1", 1},
      {u"工序收发条码重复行为", u"1x", 0},
      {u"工序收发条码重复行为", u"0", 0},
      {u"(扫码)前道工序未收回时", u"1", 1},
      {u"(扫码)前道工序未收回时", u"2", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GlobalConfigStateFromValue(Entry(c.name), c.value), c.state)
        << CString(c.name).ToUtf8() << " = \"" << c.value.ToUtf8() << "\"";
  // The way back, from control state to the text that is saved: state 2 of a choice becomes "2",
  // and a cleared box becomes "0" rather than an empty text.
  EXPECT_EQ(GlobalConfigValueFromState(Entry(u"移动端显示独立配置"), 1), CString(u"1"));
  EXPECT_EQ(GlobalConfigValueFromState(Entry(u"加工单需要审核"), 0), CString(u"0"));
  EXPECT_EQ(GlobalConfigValueFromState(Entry(u"加工单自动完结"), 2), CString(u"2"));
}

TEST(GlobalConfigCatalogueTest, ItemsTakeTheStoredValuesElseTheDefaults) {
  // The number 29 is repeated in the item counts below and in the number of add requests the first
  // save must send, so a change to the catalogue has to be followed in all of them.
  EXPECT_EQ(GlobalConfigCatalogue().size(), 29u);
  CDBGlobalSetList none;
  const auto empty = BuildGlobalConfigItems(none);
  ASSERT_EQ(empty.size(), 29u);
  EXPECT_EQ(empty.at(u"每包件数").strValue, CString(u"10"));
  EXPECT_EQ(empty.at(u"距交期提醒").strValue, CString(u"3"));
  EXPECT_EQ(empty.at(u"加工单自动完结").strValue, CString(u"1"));
  // An ID of -1 marks a setting that the service has not stored yet. The save test below expects
  // one add request for each such item.
  EXPECT_EQ(empty.at(u"每包件数").ID, -1);

  CDBGlobalSetList stored;
  // Four cases in one list: a full record, a record with a name but no value, a plain value, and a
  // name the catalogue does not hold. The last must not raise the count above 29.
  CDBGlobalSetData packs, blank, yarn, other;
  packs.ID = 5, packs.myName = u"每包件数", packs.myValue = u"12", packs.myMemo = u"备注";
  blank.ID = 6, blank.myName = u"距交期提醒";
  yarn.ID = 7, yarn.myName = u"纱线用量计算类型", yarn.myValue = u"2";
  other.ID = 8, other.myName = u"简化导航", other.myValue = u"1";
  for (const auto* s : {&packs, &blank, &yarn, &other}) stored.AddCopy(*s);
  const auto items = BuildGlobalConfigItems(stored);
  EXPECT_EQ(items.size(), 29u) << "a setting outside the catalogue is not the page's";
  EXPECT_EQ(items.at(u"每包件数").ID, 5);
  EXPECT_EQ(items.at(u"每包件数").strValue, CString(u"12"));
  EXPECT_EQ(items.at(u"每包件数").strMemo, CString(u"备注"));
  EXPECT_EQ(items.at(u"距交期提醒").strValue, CString(u"3")) << "an empty stored value takes the default";
  EXPECT_EQ(items.at(u"纱线用量计算类型").strValue, CString(u"2"));
}

class GlobalSetE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    RegisterSystemMgnPages();
  }
  // The ini file lies beside the program and would outlast the test, so its demo account would
  // reach the next one. The overload with an error code does not throw when a test never wrote the
  // file.
  void TearDown() override {
    std::error_code error;
    std::filesystem::remove(ConfigSvr(), error);
    StaffE2eTest::TearDown();
  }
  static std::filesystem::path ConfigSvr() {
    std::string path = GetModuleFolderPath(u"ConfigSvr.ini").ToUtf8();
    // Outside Windows a backslash is an ordinary character in a filesystem path, so the separators
    // are turned before the path is built.
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path);
  }
  // Every call replaces the whole file, so settings from an earlier call are gone. The temporary
  // stream is destroyed at the end of the statement, which flushes and closes the file before the
  // page can read it.
  static void WriteConfigSvr(const std::string& setting) { std::ofstream(ConfigSvr()) << "[Setting]\n" << setting; }
  // Sends the command a click on the save button would send. Answers to the message boxes must be
  // registered before this call, because the questions come up while it runs; pumping afterwards
  // lets pending events finish before the checks.
  void Save(CWnd& page) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SET_SAVE, BN_CLICKED), 0);
    PumpEvents();
  }
  static CString Stored(const CString& name) { return CDBGlobalSetData::RequestValue(name); }
};

TEST_F(GlobalSetE2eTest, OnlyTheSuperAdministratorOpensThePageByAnyRoad) {
  AddLogin("gsmanager", "管理员", "管理员");
  const struct {
    const char* who;
    bool opens;
  } users[] = {{"admin", true}, {"gsmanager", false}};
  for (const auto& user : users) {
    // Earlier tips are closed first, so that the refusal read below comes from this user's
    // attempt.
    CloseTips();
    CWnd* page = OpenTab(kGlobalConfigFunction, 0, CString(user.who));
    // The cast gives null both for no page and for a page of another type, so either outcome
    // counts as not opened.
    EXPECT_EQ(dynamic_cast<CDlgGlobalSetTab*>(page) != nullptr, user.opens) << user.who;
    if (!user.opens) {
      EXPECT_EQ(LastTip(), CString(kGlobalConfigRefusal));
    }
    CloseFrame();
  }
}

TEST_F(GlobalSetE2eTest, OnAServiceWithoutSettingsTheSaveCreatesEveryOneAndOffersTheRestart) {
  auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
  ASSERT_NE(page, nullptr);
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  UsePort(stub.Port());
  // The page was first filled from the real test server. Building again through the stub, whose
  // data list is empty, leaves all items without a stored record, which the loop below confirms by
  // their ID of -1.
  ASSERT_TRUE(page->BuildSettings());
  for (const auto& [name, item] : page->Settings()) EXPECT_EQ(item.ID, -1) << name.ToUtf8();
  {
    ScopedRequestLog log;
    m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
    // Cancel keeps the frame and the page alive, as the second save further down uses the same
    // page.
    m_responder.AnswerMessageBoxContaining(u"重启软件", IDCANCEL);
    Save(*page);
    EXPECT_EQ(log.Count("/basic/global/config/add"), 29);
    EXPECT_EQ(log.Count("/basic/global/config/update/list"), 1);
  }
  ASSERT_FALSE(m_responder.MessageTexts().empty());
  EXPECT_NE(m_responder.MessageTexts().back().Find(u"修改成功，点击确定重启软件!"), -1);
  EXPECT_EQ(LastTip(), CString(u"修改成功！")) << "closed without OK: the tiles and the tip";

  // A refused add is named in the failure, and no restart is offered.
  stub.Answer("/basic/basic/global/config/add", R"({"code":"100409","mesg":"no"})");
  const size_t asked = m_responder.MessageTexts().size();
  m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
  Save(*page);
  UsePort(Server().Port());
  // Position 0 means that the tip begins with the failure text, while the next check accepts the
  // setting's name anywhere in it.
  EXPECT_EQ(LastTip().Find(u"配置修改失败!"), 0) << LastTip().ToUtf8();
  EXPECT_NE(LastTip().Find(u"每包件数"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(m_responder.MessageTexts().size(), asked + 1) << "only the question";
}

// OK on the restart question restarts the program through the main window.
TEST_F(GlobalSetE2eTest, OkOnTheRestartQuestionRestartsTheProgram) {
  auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
  ASSERT_NE(page, nullptr);
  int relaunches = 0;
  // The relauncher is replaced by a counter, so OK starts no second copy of the program during the
  // test.
  m_frame->SetRelauncher([&relaunches] { ++relaunches; });
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  UsePort(stub.Port());
  // The restart is offered after settings were created, so the page must first be rebuilt from the
  // stub's empty list.
  ASSERT_TRUE(page->BuildSettings());
  m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
  m_responder.AnswerMessageBoxContaining(u"重启软件", IDOK);
  Save(*page);
  UsePort(Server().Port());
  EXPECT_EQ(relaunches, 1);
  EXPECT_EQ(m_frame->GetSafeHwnd(), nullptr) << "the frame closes for the new copy";
}

TEST_F(GlobalSetE2eTest, ASaveOnlyUpdatesAndTheSharedListHoldsTheSavedValues) {
  auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
  ASSERT_NE(page, nullptr);
  loom::ui::testing::SaveScreenshot(*page, "global_settings");
  // Each choice is a field of one row beside its label: none covers the row below.
  int choices = 0;
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    if (entry.control != GlobalConfigControl::Choice && entry.control != GlobalConfigControl::ChoiceOneWhen1) continue;
    CWnd* combo = page->GetDlgItem(static_cast<int>(entry.nControlId));
    CWnd* label = page->GetDlgItem(static_cast<int>(GlobalSetLabelId(entry.nControlId)));
    // Catalogue entries without a control or label on the page are passed over; the count checked
    // after the loop keeps the test from succeeding with nothing measured.
    if (!combo || !label) continue;
    ++choices;
    CRect box, caption;
    combo->GetWindowRect(&box);
    label->GetWindowRect(&caption);
    EXPECT_LE(box.Height(), 30) << CString(entry.szCaption).ToUtf8();
    // Together these two checks say that box and label overlap vertically. A box from 100 to 124
    // beside a caption from 104 to 118 passes, since 100 < 118 and 124 > 104; a box starting at
    // 118 fails.
    EXPECT_LT(box.top, caption.bottom) << CString(entry.szCaption).ToUtf8();
    EXPECT_GT(box.bottom, caption.top) << CString(entry.szCaption).ToUtf8();
  }
  EXPECT_GT(choices, 1);
  // The yarn stock box warns at every click, ticking or clearing.
  const size_t shown = m_responder.MessageTexts().size();
  for (int click = 0; click < 2; ++click)
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SET_STOCK_CHECK, BN_CLICKED), 0);
  ASSERT_EQ(m_responder.MessageTexts().size(), shown + 2);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"勾选此选项纱线库存将出现负数"));
  EXPECT_EQ(page->GetDlgItemInt(4171), 10u) << "每包件数 as seeded";
  // One change for each kind of control: a check box, an edit field and a choice. Index 2 of the
  // choice is what must come back as the stored "2" below.
  page->CheckDlgButton(4095, BST_CHECKED);
  page->SetDlgItemText(4171, u"12");
  page->SendDlgItemMessage(4227, CB_SETCURSEL, 2, 0);
  // Read before the save, so that the later comparison needs no fixed seed value for the setting
  // that has no control.
  const CString yarnRule = Stored(u"纱线用量计算类型");
  const size_t asked = m_responder.MessageTexts().size();
  {
    ScopedRequestLog log;
    m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
    Save(*page);
    EXPECT_EQ(log.Count("/basic/global/config/add"), 0);
    EXPECT_EQ(log.Count("/basic/global/config/update/list"), 1);
  }
  EXPECT_EQ(m_responder.MessageTexts().size(), asked + 1) << "only the question, no restart";
  EXPECT_EQ(LastTip(), CString(u"修改成功！"));
  EXPECT_EQ(Stored(u"加工单需要审核"), CString(u"1"));
  EXPECT_EQ(Stored(u"每包件数"), CString(u"12"));
  EXPECT_EQ(Stored(u"加工单自动完结"), CString(u"2"));
  EXPECT_EQ(Stored(u"纱线用量计算类型"), yarnRule) << "the setting without a control is saved as it was";
  // The fallback is 0, so 12 can only come from the list itself.
  EXPECT_EQ(CDBGlobalSetList::GetShared()->GetIntValue(u"每包件数", 0), 12) << "other pages read the saved value";

  // A new log for the cancelled save, so the update counted in the block above does not enter into
  // it.
  ScopedRequestLog log;
  m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDCANCEL);
  Save(*page);
  EXPECT_EQ(log.Count("/basic/global/config/update/list"), 0) << "Cancel sends nothing";
}

TEST_F(GlobalSetE2eTest, ASaveWithoutTheServiceIsToldAsAFailure) {
  auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
  ASSERT_NE(page, nullptr);
  // The service stops only after the page has opened and loaded, so it is the save that fails. It
  // is started again before the checks.
  Server().Stop();
  CloseTips();
  m_responder.AnswerMessageBoxContaining(u"确定执行全部保存吗", IDOK);
  Save(*page);
  Server().Restart();
  EXPECT_EQ(LastTip().Find(u"配置修改失败!"), 0) << LastTip().ToUtf8();
  for (const CString& text : m_responder.MessageTexts()) EXPECT_EQ(text.Find(u"重启软件"), -1);
}

TEST_F(GlobalSetE2eTest, TheDemoAccountSendsItsResetTime) {
  const struct {
    const char* setting;
    bool shown;
  } buttons[] = {{"DemoAccount = demo01\n", true}, {"", false}, {"DemoAccount = DEMO02\n", false}};
  for (const auto& b : buttons) {
    // The file is written before the page opens, and the frame is closed after each round, so a
    // newly opened page judges each setting.
    WriteConfigSvr(b.setting);
    auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDlgItem(IDC_GLOBAL_SET_DEMO_TIME)->IsWindowVisible() != FALSE, b.shown) << b.setting;
    CloseFrame();
  }
  // The file still names DEMO02 here, so the button is hidden; the tests below send its command
  // directly. They also rewrite the file while the page stays open, which shows that the time is
  // read at the click.
  auto* page = OpenPage<CDlgGlobalSetTab>(kGlobalConfigFunction);
  ASSERT_NE(page, nullptr);
  // An hour past the day's end and an empty time are both refused with the same message, and no
  // request goes out.
  for (const char* bad : {"DemoTime = 25:00\n", "DemoTime =\n"}) {
    WriteConfigSvr(bad);
    ScopedRequestLog log;
    const size_t before = m_responder.MessageTexts().size();
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SET_DEMO_TIME, BN_CLICKED), 0);
    ASSERT_EQ(m_responder.MessageTexts().size(), before + 1) << bad;
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"设置的时间格式错误"));
    EXPECT_EQ(log.Count("/basic/global/config/resettime"), 0);
  }
  WriteConfigSvr("DemoAccount = DEMO01\nDemoTime = 9:05\n");
  ScopedRequestLog log;
  CloseTips();
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GLOBAL_SET_DEMO_TIME, BN_CLICKED), 0);
  // The colon is percent-encoded in the request, so 9:05 travels as 9%3A05, and the hour is not
  // padded to two digits.
  EXPECT_NE(log.Last("/basic/global/config/resettime").find("cTime=9%3A05"), std::string::npos)
      << log.Last("/basic/global/config/resettime");
  EXPECT_NE(LastTip().Find(u"9:05"), -1) << LastTip().ToUtf8();
  EXPECT_EQ(ReadIniValue(u"Setting", u"DemoTime", GetModuleFolderPath(u"ConfigSvr.ini")), CString(u"9:05"));
}

}  // namespace
