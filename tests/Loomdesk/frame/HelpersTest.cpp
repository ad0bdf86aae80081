// The application-wide helpers: message boxes, tips, the user INI, the
// required-field check and the loading dialog.
#include <atomic>
#include <fstream>
#include <thread>

#include "AppHelpers.h"
#include "DlgDesktop.h"
#include "DlgMessageBox.h"
#include "FrameTestSupport.h"
#include "Hyperlink.h"
#include "IniFile.h"
#include "KeyboardLayout.h"
#include "VoiceRecorder.h"

namespace {

using loom::ui::ModalKind;

// A top-level window standing for the main window.
class HelpersTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The window must exist and be the main window before a test shows a tip, because a tip
    // without a parent is placed on the main window and is refused when there is none.
    ASSERT_TRUE(m_main.CreateEx(0, nullptr, u"主窗口", WS_OVERLAPPEDWINDOW, CRect(100, 80, 900, 680), nullptr, 0));
    m_main.ShowWindow(SW_SHOW);
    AfxSetMainWnd(&m_main);
    CloseAllTips();
  }
  // Tips and the loading dialog go first, while the main window they may belong to still exists.
  // The base class then clears the main window pointer.
  void TearDown() override {
    CloseAllTips();
    HideLoadingDialog();
    m_main.DestroyWindow();
    FrameTest::TearDown();
  }
  // The list of open alerts is shared by the whole process. The loop ends because a destroyed
  // alert leaves that list.
  static void CloseAllTips() {
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
  }
  // The newest alert is the last in the list. The result is null when no alert is open and also
  // when its content is some other dialog.
  static CDlgDesktop* LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return nullptr;
    return dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
  }
  CWnd m_main;
};

TEST_F(HelpersTest, MessageBoxesShowTextCaptionAndButtonsAndReturnTheAnswer) {
  struct Case {
    const char16_t* caption;
    UINT type;
    int answer;
    std::vector<int> buttons;
  };
  const Case cases[] = {
      {u"温馨提示", MB_OK | MB_ICONWARNING, IDOK, {IDOK}},
      {u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL, {IDOK, IDCANCEL}},
      {u"提示", MB_YESNOCANCEL | MB_ICONQUESTION, IDNO, {IDYES, IDNO, IDCANCEL}},
      {u"提示", MB_YESNO, IDYES, {IDYES, IDNO}},
      {u"提示", MB_RETRYCANCEL, IDRETRY, {IDRETRY, IDCANCEL}},
      {u"提示", MB_ABORTRETRYIGNORE, IDIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The button ids are checked through the table function, before the box itself is opened with
    // the same type.
    std::vector<int> ids;
    for (const auto& [id, text] : MessageBoxButtons(c.type)) ids.push_back(id);
    EXPECT_EQ(ids, c.buttons);
    // The answer is queued first, because the call below is modal and returns only once the box
    // has been answered.
    m_responder.AnswerMessageBox(c.answer);
    EXPECT_EQ(c.answer, ShowMessageBox(u"确定退出测试工厂Loomdesk", c.caption, c.type));
    const auto& shown = m_responder.Shown().back();
    EXPECT_EQ(shown.kind, ModalKind::MessageBox);
    EXPECT_EQ(shown.caption, CString(c.caption));
    EXPECT_EQ(shown.text, CString(u"确定退出测试工厂Loomdesk"));
    // The style is compared whole, so the icon bits must arrive along with the button type.
    EXPECT_EQ(shown.style, c.type);
  }
  // The prompt has no caption; the owner form ignores its owner.
  m_responder.AnswerMessageBox(IDOK);
  EXPECT_EQ(IDOK, ShowPromptBox(u"保存成功"));
  EXPECT_EQ(m_responder.Shown().back().caption, CString());
  m_responder.AnswerMessageBox(IDNO);
  EXPECT_EQ(IDNO, ShowMessageBoxFor(nullptr, u"删除？", u"提示", MB_YESNO));
}

TEST_F(HelpersTest, ClosingABoxAnswersItsCancelOrItsOnlyButton) {
  // A box with Cancel closes as Cancel and a lone OK as OK. Yes/No has no Cancel, so closing it
  // counts as No.
  const std::pair<UINT, int> cases[] = {
      {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_RETRYCANCEL, IDCANCEL}};
  for (const auto& [type, answer] : cases) {
    SCOPED_TRACE(type);
    EXPECT_EQ(answer, MessageBoxCloseAnswer(type));
  }
}

TEST_F(HelpersTest, MessageListTakesItsCaptionFromTheTypeAndListsTheLines) {
  // Types 0, 1 and 2 have their own captions. Type 7 shows that an unknown type falls back to the
  // caption of type 0.
  const std::pair<int, const char16_t*> cases[] = {{0, u"提示"}, {1, u"警告"}, {2, u"错误"}, {7, u"提示"}};
  for (const auto& [type, caption] : cases) {
    SCOPED_TRACE(type);
    // One picture: the caption is not part of it, so the others would be the same.
    m_responder.SaveScreenshots(type == 0 ? "frame_message_list" : "");
    m_responder.AnswerMessageBox(IDOK);
    EXPECT_EQ(IDOK, ShowMessageListBox(type, u"以下订单未保存：", {u"JG001", u"JG002"}, MB_OK));
    EXPECT_EQ(m_responder.Shown().back().caption, CString(caption));
    // The heading and the lines become one text joined by line feeds, with none after the last
    // line.
    EXPECT_EQ(m_responder.Shown().back().text, CString(u"以下订单未保存：\nJG001\nJG002"));
  }
}

TEST_F(HelpersTest, AMessageListThatAsksIsNotTitledAsAnError) {
  // The same type 2 is used for all four. With OK alone it is titled as an error, while a set of
  // buttons that asks something lowers the title to a warning.
  const std::pair<UINT, const char16_t*> cases[] = {
      {MB_YESNO, u"警告"}, {MB_OKCANCEL, u"警告"}, {MB_YESNOCANCEL, u"警告"}, {MB_OK, u"错误"}};
  for (const auto& [buttons, caption] : cases) {
    SCOPED_TRACE(buttons);
    m_responder.SaveScreenshots(buttons == MB_YESNO ? "frame_message_list_question" : "");
    m_responder.AnswerMessageBox(buttons == MB_OK ? IDOK : IDCANCEL);
    ShowMessageListBox(2, u"件数超出，是否继续保存？", {u"JG001 发出(31),超出总件数(1) ,是否继续？"}, buttons);
    EXPECT_EQ(m_responder.Shown().back().caption, CString(caption));
  }
}

TEST_F(HelpersTest, ScreenshotsOfTheMessageBoxes) {
  // The handler runs while the box is open. Returning false leaves a request of another kind
  // unanswered by it, and returning true ends the box with the result set here.
  m_responder.AnswerWith([](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != ModalKind::MessageBox) return false;
    request.window->ShowWindow(SW_SHOW);
    // The mask drops the icon bits, so the file name carries the button type alone: OK/Cancel
    // gives 1 and Yes/No/Cancel gives 3.
    loom::ui::testing::SaveScreenshot(request.widget,
                                      "frame_message_box_" + std::to_string(request.style & MB_TYPEMASK));
    answer.result = IDOK;
    return true;
  });
  ShowMessageBox(u"确定退出测试工厂Loomdesk", u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION);
  m_responder.AnswerWith([](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.kind != ModalKind::MessageBox) return false;
    request.window->ShowWindow(SW_SHOW);
    loom::ui::testing::SaveScreenshot(request.widget,
                                      "frame_message_box_" + std::to_string(request.style & MB_TYPEMASK));
    // This box has no OK button, so it needs a handler with an answer of its own.
    answer.result = IDYES;
    return true;
  });
  EXPECT_EQ(IDYES, ShowMessageBox(u"订单录入 纱线入库还有数据没有保存，是否保存后关闭？", u"提示",
                                  MB_YESNOCANCEL | MB_ICONQUESTION));
}

TEST_F(HelpersTest, TipColoursChooseTheLevelAndTheBackground) {
  struct Case {
    COLORREF colour;
    int level;
  };
  // Red is level 2, blue and 0 are level 0, and another colour such as 0x00FF00 or 0x123456 falls
  // to level 1.
  const Case cases[] = {{kTipRed, 2}, {kTipBlue, 0}, {0, 0}, {0x00FF00, 1}, {0x123456, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(c.level, TipLevelOfColour(c.colour));
    ASSERT_TRUE(ShowColoredTip(u"操作成功！", c.colour, 2));
    CDlgDesktop* tip = LastTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_nLevel, c.level);
    EXPECT_EQ(tip->BackgroundIndex(), c.level);
    EXPECT_EQ(tip->m_strText, CString(u"操作成功！"));
    // A COLORREF keeps blue in the high byte, so this text colour is red 0x1B, green 0x29, blue
    // 0x3E at each level.
    EXPECT_EQ(tip->m_clrText, COLORREF(0x3E291B));
    // The tip is asked for in seconds and the alert keeps milliseconds: 2 becomes 2000.
    EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().back()->GetAutoCloseTime(), 2000);
  }
  // Levels beyond 2 take the warning background too.
  ShowTipPopup(u"x", 9, 1);
  EXPECT_EQ(LastTip()->BackgroundIndex(), 2);
  loom::ui::testing::SaveScreenshot(*CMFCDesktopAlertMid::OpenAlerts().back(), "frame_tip_warning");
}

TEST_F(HelpersTest, TipPlacementCaptionAndClick) {
  CRect client;
  m_main.GetClientRect(&client);
  // The client area is turned into screen coordinates, since the alert's window rectangle is in
  // those too.
  m_main.ClientToScreen(&client);
  ASSERT_TRUE(ShowTipPopup(u"默认位置", 0, 3));
  CMFCDesktopAlertMid* alert = CMFCDesktopAlertMid::OpenAlerts().back();
  CRect rect;
  alert->GetWindowRect(&rect);
  // Without a position the tip starts 50 pixels left of the middle of the main window's client
  // area, at its top. A client area starting at 100 and 800 wide gives 100 + 400 - 50 = 450.
  EXPECT_EQ(rect.left, client.left + client.Width() / 2 - 50);
  EXPECT_EQ(rect.top, client.top);
  EXPECT_TRUE(alert->HasSmallCaption());
  CString title;
  alert->GetWindowText(title);
  EXPECT_EQ(title, CString(u"温馨提示："));
  EXPECT_EQ(alert->GetTransparency(), 230);

  // A given position is used as it stands, and a given caption replaces both the default text and
  // the small caption bar. The last two numbers are handed back when the tip is clicked.
  ASSERT_TRUE(ShowTipPopup(u"指定位置", 1, 3, nullptr, 40, 60, u"新通知", 7, 9));
  alert = CMFCDesktopAlertMid::OpenAlerts().back();
  alert->GetWindowRect(&rect);
  EXPECT_EQ(rect.TopLeft(), CPoint(40, 60));
  EXPECT_FALSE(alert->HasSmallCaption());
  alert->GetWindowText(title);
  EXPECT_EQ(title, CString(u"新通知"));

  // A click on the content tells the main window, with the two values.
  struct ClickWatch : CWnd {
    WPARAM w = 0;
    LPARAM l = 0;
    int count = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == UM_TIP_CLICKED) {
        ++count;
        w = wParam;
        l = lParam;
        // The message is consumed here. Others go on to CWnd so that the window still behaves
        // normally.
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } watch;
  ASSERT_TRUE(watch.CreateEx(0, nullptr, u"主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  // The click is reported to whichever window is the main window, so the watching window has to
  // take that place for this part.
  AfxSetMainWnd(&watch);
  ASSERT_TRUE(ShowTipPopup(u"点我", 0, 3, nullptr, 0, 0, CString(), 7, 9));
  // The click goes to the content dialog inside the alert, not to the alert's own frame.
  LastTip()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(watch.count, 1);
  EXPECT_EQ(watch.w, WPARAM(7));
  EXPECT_EQ(watch.l, LPARAM(9));
  // The fixture's window is put back before the local one is destroyed, so the main window pointer
  // does not keep a window that is gone.
  AfxSetMainWnd(&m_main);
  watch.DestroyWindow();
}

TEST_F(HelpersTest, TipsCloseByThemselvesAndNeedAWindow) {
  ASSERT_TRUE(ShowTipPopup(u"一秒", 0, 1));
  EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().size(), 1u);
  // The tip closes by its own timer after a second, so the event loop has to run while the test
  // waits.
  EXPECT_TRUE(WaitUntil([] { return CMFCDesktopAlertMid::OpenAlerts().empty(); }));
  AfxSetMainWnd(nullptr);
  EXPECT_FALSE(ShowTipPopup(u"无处可放", 0, 1));
  EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
  // With a parent it still shows.
  EXPECT_TRUE(ShowTipPopup(u"有父窗口", 0, 1, &m_main));
}

TEST_F(HelpersTest, RequiredFieldsReportTheFirstMissingOne) {
  // The third value is the type: 0 and 3 are checked as text, 1 as an integer, 2 as a real number.
  // The date field has type 9 and is filled in no case, yet the complete case passes, so that type
  // is not checked. The remark is not required at all.
  const std::vector<CRequiredFieldSetting> fields = {
      {u"cStyle", u"款号", 0, TRUE},   {u"nQty", u"数量", 1, TRUE},  {u"fPrice", u"单价", 2, TRUE},
      {u"cRemark", u"备注", 0, FALSE}, {u"dDate", u"日期", 9, TRUE}, {u"cCode", u"编码", 3, TRUE},
  };
  struct Case {
    const char* name;
    std::map<CString, CString> values;
    std::vector<CString> exempt;
    int result;
    const char16_t* tip;
  };
  const Case cases[] = {
      {"all filled", {{u"cStyle", u"K1"}, {u"nQty", u"3"}, {u"fPrice", u"1.5"}, {u"cCode", u"C"}}, {}, 1, nullptr},
      {"integer 0 is missing",
       {{u"cStyle", u"K1"}, {u"nQty", u"0"}, {u"fPrice", u"1.5"}, {u"cCode", u"C"}},
       {},
       0,
       u"有必填项[数量]未填或值为空，请填写！"},
      {"real near 0 is missing",
       {{u"cStyle", u"K1"}, {u"nQty", u"2"}, {u"fPrice", u"0.0000001"}, {u"cCode", u"C"}},
       {},
       0,
       u"有必填项[单价]未填或值为空，请填写！"},
      {"only the first is told", {{u"cCode", u"C"}}, {}, 0, u"有必填项[款号]未填或值为空，请填写！"},
      {"exempt fields are never told", {{u"nQty", u"2"}, {u"fPrice", u"2"}, {u"cCode", u"C"}}, {u"cStyle"}, 1, nullptr},
      {"text type 3 empty",
       {{u"cStyle", u"K1"}, {u"nQty", u"2"}, {u"fPrice", u"2"}},
       {},
       0,
       u"有必填项[编码]未填或值为空，请填写！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Tips of the case before would spoil the counts below.
    CloseAllTips();
    // The callback supplies the values by field name. A name that is not in the map reads as
    // empty, so an absent field and an empty one are treated alike.
    const int result = CheckRequiredFields(
        fields,
        [&](const CString& name) {
          auto it = c.values.find(name);
          return it == c.values.end() ? CString() : it->second;
        },
        c.exempt);
    EXPECT_EQ(result, c.result);
    if (c.tip) {
      // Exactly one tip is open even when several fields are missing: with just the code filled
      // in, style, quantity and price are all empty and the style is the one named.
      ASSERT_EQ(CMFCDesktopAlertMid::OpenAlerts().size(), 1u);
      EXPECT_EQ(LastTip()->m_strText, CString(c.tip));
      EXPECT_EQ(LastTip()->m_nLevel, 2);
      EXPECT_EQ(CMFCDesktopAlertMid::OpenAlerts().back()->GetAutoCloseTime(), 2000);
    } else {
      EXPECT_TRUE(CMFCDesktopAlertMid::OpenAlerts().empty());
    }
  }
}

TEST_F(HelpersTest, IniStringsAreTrimmedAndDefaultToTheUserIni) {
  struct Case {
    const char16_t* file;  // null: the user INI by its name
    const char16_t* value;
    const char16_t* expected;
  };
  const CString other = UserFile("other.ini");
  const Case cases[] = {
      {u"", u"  值  ", u"值"},
      {u"   ", u"A B", u"A B"},
      {nullptr, u"\t带制表符 ", u"带制表符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.value).ToUtf8());
    // The null case writes through the real path with blanks around it, which shows that the file
    // name is trimmed too.
    const CString file = c.file ? CString(c.file) : CString(u"  ") + theApp().m_strUserIniPath + u"  ";
    WriteIniString(u"SEC", u"KEY", c.value, file);
    EXPECT_EQ(ReadIniValue(u"SEC", u"KEY", theApp().m_strUserIniPath), CString(c.expected));
    // The variable starts with old text, so the value found afterwards must come from the read.
    CString read(u"old");
    ReadIniString(u"SEC", u"KEY", read, c.file ? CString(c.file) : CString());
    // Blanks and tabs at both ends are gone, while the blank inside "A B" stays.
    EXPECT_EQ(read, CString(c.expected));
  }
  // Another file; a missing key reads empty; a long value comes back whole.
  const CString longValue(std::u16string(400, u'长').c_str());
  WriteIniString(u"S", u"K", longValue, other);
  CString read;
  ReadIniString(u"S", u"K", read, other);
  EXPECT_EQ(read, longValue);
  // The variable still holds the 400 characters of the read before, so the empty result shows that
  // a missing key clears it.
  ReadIniString(u"S", u"MISSING", read, other);
  EXPECT_TRUE(read.IsEmpty());
}

TEST_F(HelpersTest, HyperlinkStyleSetsTextAndColours) {
  CHyperlink link;
  ASSERT_TRUE(link.Create(u"旧", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 80, 20), &m_main, 3753));
  // The style call replaces the text the control was created with, as well as setting its colour.
  SetHyperlinkStyle(link, u"查看详情");
  CString text;
  link.GetWindowText(text);
  EXPECT_EQ(text, CString(u"查看详情"));
  // With blue in the high byte of a COLORREF, this is red 0x27, green 0x86, blue 0xE4.
  EXPECT_EQ(link.CurrentColour(), COLORREF(0xE48627));
}

TEST_F(HelpersTest, LoadingDialogNeverStaysAfterAHide) {
  HideLoadingDialog();  // nothing shown: nothing happens
  EXPECT_FALSE(IsLoadingDialogShown());
  ShowLoadingDialog(1);
  EXPECT_TRUE(IsLoadingDialogShown());
  // Shows are not counted: two shows are undone by the single hide below.
  ShowLoadingDialog(2);  // a second show keeps the one dialog
  EXPECT_TRUE(IsLoadingDialogShown());
  HideLoadingDialog();
  EXPECT_FALSE(IsLoadingDialogShown());
  // A worker that shows and at once hides: the hide wins, whatever the timing.
  for (int round = 0; round < 5; ++round) {
    // Atomic because the worker sets it while the test thread reads it.
    std::atomic<bool> done{false};
    std::thread worker([&done] {
      ShowLoadingDialog(1);
      HideLoadingDialog();
      done = true;
    });
    // The event loop runs until the worker is through, so work it hands to this thread can be
    // done. Joining at once would stop the loop meanwhile.
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    PumpEvents();  // what the worker posted
    EXPECT_FALSE(IsLoadingDialogShown());
  }
}

}  // namespace

TEST_F(HelpersTest, TheVoiceSpeaksAtRateTwoAndFullVolumeAndFailsWithoutOne) {
  {
    // This recorder stands for a machine without a voice. Its block ends before the second
    // recorder is made, so the two are never installed together.
    VoiceRecorder none(false);
    EXPECT_EQ(theApp().InitVoice(), E_FAIL);
    EXPECT_EQ(theApp().SpeakText(u"操作失败", TRUE), E_FAIL);
    EXPECT_EQ(theApp().Speak(u"操作失败", FALSE), E_FAIL);
    EXPECT_TRUE(none.Spoken().empty());
  }
  VoiceRecorder voice;
  EXPECT_EQ(theApp().InitVoice(), S_OK);
  EXPECT_EQ(theApp().SpeakText(u"操作失败", TRUE), S_OK);
  // The leading blank of the text must come through unchanged, and FALSE asks for speech that is
  // not asynchronous.
  EXPECT_EQ(theApp().Speak(u" 20 件", FALSE), S_OK);
  const auto spoken = voice.SpokenEntries();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[0].text, CString(u"操作失败"));
  EXPECT_TRUE(spoken[0].async);
  EXPECT_EQ(spoken[1].text, CString(u" 20 件"));
  EXPECT_FALSE(spoken[1].async);
  // Rate and volume are set by the application, not by the callers, so both entries must carry the
  // same values.
  for (const auto& entry : spoken) {
    EXPECT_EQ(entry.rate, 2);
    EXPECT_EQ(entry.volume, 100);
  }
}

TEST_F(HelpersTest, TheKeyboardLayoutTurnsEnglishOnlyWhenTheUserAsks) {
  // Only the word TRUE switches, with blanks trimmed and case ignored. "1" is not taken as yes,
  // and "TRUE1" shows that the start of the word alone does not count.
  struct Case {
    const char16_t* value;  // null: no key
    bool switched;
  } cases[] = {{nullptr, false},  {u"", false},    {u"FALSE", false}, {u"1", false},
               {u"TRUE1", false}, {u"TRUE", true}, {u"true", true},   {u" True ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? CString(c.value).ToUtf8() : std::string("no key"));
    WriteIniValue(u"AUTO_CHANGE_KEYBOARD", u"AUTO_CHANGE_KEYBOARD", c.value ? CString(c.value) : CString(),
                  theApp().m_strUserIniPath);
    // Each case starts from the Chinese layout again, or a switch made by an earlier case would
    // hide a missing one.
    LoadKeyboardLayout(u"00000804", KLF_ACTIVATE);
    // Read after the load above, since that load is an activation as well and must not be counted.
    const int before = KeyboardLayoutActivations();
    AutoSwitchKeyboardLayout();
    CString layout;
    ASSERT_TRUE(GetKeyboardLayoutName(layout));
    EXPECT_EQ(layout, CString(c.switched ? u"00000409" : u"00000804"));
    // The count tells a switch that was made from a layout that merely happens to be right: one
    // activation when asked, none otherwise.
    EXPECT_EQ(KeyboardLayoutActivations() - before, c.switched ? 1 : 0);
  }
  // Ids as the layer takes them.
  EXPECT_EQ(LoadKeyboardLayout(u"ENGLISH", KLF_ACTIVATE), nullptr);
  EXPECT_EQ(LoadKeyboardLayout(u"", KLF_ACTIVATE), nullptr);
  LoadKeyboardLayout(u"00000804", KLF_ACTIVATE);
  // Without the activate flag the layout is loaded and a handle comes back, but the current layout
  // stays.
  EXPECT_NE(LoadKeyboardLayout(u"00000409", 0), nullptr);
  CString layout;
  GetKeyboardLayoutName(layout);
  EXPECT_EQ(layout, CString(u"00000804"));  // loaded, not activated
}
