// The small modal dialogs answered by the test responder: the value and
// remark dialogs, the row height (its index out), the help-video list, the
// range pop-up of the date button and the frame that hosts one page.
#include <filesystem>
#include <fstream>

#include "BtnTimeDrop.h"
#include "ControlsEx.h"
#include "ControlsTestHosts.h"
#include "ControlsTestSupport.h"
#include "DlgComFrameDoModal.h"
#include "DlgTimeDrop.h"
#include "IniFile.h"
#include "ShellOpen.h"
#include "SmallDialogs.h"
#include "TabDialog.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_RANGEHOST = 9751;
constexpr UINT IDD_FRAMEPAGE = 9732;
constexpr int IDC_PAGE_EDIT = 9733;

COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }

class SmallDialogsTest : public ControlsTest {
 protected:
  // The help-video test installs a handler that refers to its own local list, so the handler is
  // cleared before another test can reach it.
  void TearDown() override {
    ui::SetShellOpenHandler({});
    ControlsTest::TearDown();
  }
};

TEST_F(SmallDialogsTest, PopValueRefusesAnEmptyValueUnlessAllowed) {
  struct Case {
    const char* what;
    int allowEmpty;
    const char16_t* typed;
    INT_PTR result;
    const char16_t* value;
    const char16_t* tip;
  };
  // Blanks are trimmed before the check, so three spaces count as empty. A refused OK leaves the
  // dialog open, which is why the first case ends with IDCANCEL although OK was pressed first.
  const Case cases[] = {
      {"empty refused, then cancelled", 0, u"   ", IDCANCEL, u"", u"请输入有效字符串"},
      {"empty allowed", 1, u"   ", IDOK, u"", u""},
      {"trimmed value", 0, u"  春季方案 ", IDOK, u"春季方案", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgPopValue dlg;
    dlg.SetTexts(u"添加方案", u"", u"输入方案名称", c.allowEmpty, 0);
    CString caption, cue, tip;
    // Answers are queued before DoModal, which blocks until the dialog closes. The callback works
    // on the open dialog, and returning 0 lets the queued answer stand.
    m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [&](CWnd& w) {
      w.GetWindowText(caption);
      cue = static_cast<CEdit*>(w.GetDlgItem(IDC_POPVALUE_EDIT))->GetCueBanner();
      w.SetDlgItemText(IDC_POPVALUE_EDIT, c.typed);
      return 0;
    });
    CString shownTip;
    // Only the refused case needs a second answer: the dialog is still open after OK, now shows
    // its tip and has to be cancelled for DoModal to return.
    if (c.result == IDCANCEL) {
      m_responder.AnswerDialog(u"CDlgPopValue", IDCANCEL, [&](CWnd& w) {
        tip = static_cast<CDlgPopValue&>(w).GetTip();
        w.GetDlgItemText(IDC_POPVALUE_TIP, shownTip);
        ui::testing::SaveScreenshot(w, "controls_CDlgPopValue_refused");
        return 0;
      });
    }
    EXPECT_EQ(c.result, dlg.DoModal());
    EXPECT_EQ(CString(u"添加方案"), caption);
    EXPECT_EQ(CString(u"输入方案名称"), cue);
    EXPECT_EQ(CString(c.tip), tip);
    if (c.result == IDCANCEL) {
      EXPECT_EQ(CString(c.tip), shownTip);  // shown in the dialog, too
    }
    // An answer left in the queue would mean that the dialog closed on the first OK instead of
    // refusing it.
    EXPECT_EQ(0u, m_responder.Pending());
    EXPECT_EQ(CString(c.value), dlg.GetValue());
  }
}

TEST_F(SmallDialogsTest, PopValueStartsWithTheGivenValue) {
  CDlgPopValue dlg;
  dlg.SetTexts(u"修改收发重量", u"12.5", u"输入件数", 0, 0);
  // Nothing is typed here, so the value returned can only be the one handed to SetTexts.
  m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [](CWnd& w) {
    ui::testing::SaveScreenshot(w, "controls_CDlgPopValue");
    return 0;
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(u"12.5"), dlg.GetValue());
}

TEST_F(SmallDialogsTest, BarcodeRemarkKeepsTheTypedRemarkOnOkOnly) {
  for (int answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer);
    CDlgBarcodeRemark dlg;
    m_responder.AnswerDialog(u"CDlgBarcodeRemark", answer, [](CWnd& w) {
      // The leading space is kept in the remark, unlike in CDlgPopValue, which trims its value.
      // After a cancel GetRemark stays empty although text was typed.
      w.SetDlgItemText(IDC_BARCODE_REMARK, u" 返修 第2次");
      ui::testing::SaveScreenshot(w, "controls_CDlgBarcodeRemark");
      return 0;
    });
    EXPECT_EQ(answer, dlg.DoModal());
    EXPECT_EQ(answer == IDOK ? CString(u" 返修 第2次") : CString(), dlg.GetRemark());
  }
}

TEST_F(SmallDialogsTest, SetRowHeightPreselectsAndHandsBackAnIndex) {
  struct Case {
    const char* what;
    int defaultHeight, current;
    int preselected;
    int pick;  // -1 leaves the preselection
    BOOL sync;
    int index, height;
  };
  // The list holds multiples of the default height, so with 50 a current height of 150 is index 2
  // (50, 100, 150). A height that is not in the list, such as 77, preselects the first entry. With
  // a default of 30, index 4 is 5 times 30, again 150.
  const Case cases[] = {
      {"current is an entry", 50, 150, 2, -1, FALSE, 2, 150},
      {"current is none of them", 50, 77, 0, -1, FALSE, 0, 50},
      {"another entry with sync", 30, 30, 0, 4, TRUE, 4, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDlgSetRowHeight dlg;
    EXPECT_EQ(50, dlg.m_nDefaultHeight);
    EXPECT_FALSE(dlg.m_bSyncAllRows);
    dlg.m_nDefaultHeight = c.defaultHeight;
    // This member changes its meaning over the call: it goes in as a height and comes out as a
    // list index. Code that needs the height after OK has to ask ChosenHeight.
    dlg.m_nCurHeightInIndexOut = c.current;
    int preselected = -1, count = 0;
    CString last;
    m_responder.AnswerDialog(u"CDlgSetRowHeight", IDOK, [&](CWnd& w) {
      auto* list = static_cast<CComboBox*>(w.GetDlgItem(IDC_ROWHEIGHT_LIST));
      preselected = list->GetCurSel();
      count = list->GetCount();
      list->GetLBText(count - 1, last);
      if (c.pick >= 0) list->SetCurSel(c.pick);
      w.CheckDlgButton(IDC_ROWHEIGHT_SYNC, c.sync ? BST_CHECKED : BST_UNCHECKED);
      ui::testing::SaveScreenshot(w, "controls_CDlgSetRowHeight");
      return 0;
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(c.preselected, preselected);
    EXPECT_EQ(10, count);
    CString tenth;
    // The tenth entry is ten times the default: 500 for 50 and 300 for 30.
    tenth.Format(u"%d", c.defaultHeight * 10);
    EXPECT_EQ(tenth, last);
    EXPECT_EQ(c.index, dlg.m_nCurHeightInIndexOut);
    EXPECT_EQ(c.height, dlg.ChosenHeight());
    EXPECT_EQ(c.sync, dlg.m_bSyncAllRows);
  }
}

TEST_F(SmallDialogsTest, HelpVideoListsTheVideosAndOpensTheChosenOne) {
  // The same folder that UserFile("HelpVideo\\") names below. It gets two mp4 files, one with its
  // extension in upper case, one wmv, and a text file that must not be listed.
  const std::filesystem::path folder = m_root / "用户文件" / "订单" / "HelpVideo";
  std::filesystem::create_directories(folder);
  for (const char* name : {"常用功能-员工管理.mp4", "入门.MP4", "说明.txt", "常用功能-发单方管理.wmv"})
    std::ofstream(folder / name) << "x";
  std::vector<CString> opened;
  // Records the target instead of starting a player, and reports success to the dialog.
  ui::SetShellOpenHandler([&](const CString& target) {
    opened.push_back(target);
    return TRUE;
  });
  struct Case {
    const char* what;
    CString folder;
    size_t videos;
  };
  const Case cases[] = {
      {"the folder", UserFile("HelpVideo\\"), 3},
      {"a missing folder", UserFile("NoVideos\\"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    CDlgHelpVideo dlg;
    dlg.SetFolder(c.folder);
    BOOL playEnabled = TRUE;
    m_responder.AnswerDialog(u"CDlgHelpVideo", IDCANCEL, [&](CWnd& w) {
      playEnabled = w.GetDlgItem(IDC_HELPVIDEO_PLAY)->IsWindowEnabled();
      if (c.videos) {
        ui::testing::SaveScreenshot(w, "controls_CDlgHelpVideo");
        static_cast<CListBox*>(w.GetDlgItem(IDC_HELPVIDEO_LIST))->SetCurSel(1);
        // A non-zero return is the control to press in place of the queued answer. Playing leaves
        // the dialog open, so a second answer, queued below, cancels it.
        return IDC_HELPVIDEO_PLAY;  // "播放", then the dialog is cancelled
      }
      return 0;
    });
    if (c.videos) m_responder.AnswerDialog(u"CDlgHelpVideo", IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(0u, m_responder.Pending());
    // Has to stop the test on a mismatch, because element 1 of the list is read further down.
    ASSERT_EQ(c.videos, dlg.Videos().size());
    EXPECT_EQ(c.videos > 0, playEnabled != FALSE);
    // The index equal to the count is the first invalid one: 3 for the full folder, 0 for the
    // missing one. The size check on opened comes later, so it also shows that this call opened
    // nothing.
    EXPECT_FALSE(dlg.Play(static_cast<int>(c.videos)));  // past the list
    if (!c.videos) {
      EXPECT_TRUE(opened.empty());
      continue;
    }
    // The order follows the character codes, not the pronunciation: 入 is U+5165 and comes before
    // 常, U+5E38. Between the two names that share a beginning, 发 (U+53D1) precedes 员 (U+5458).
    const std::vector<CString> sorted = {u"入门.MP4", u"常用功能-发单方管理.wmv", u"常用功能-员工管理.mp4"};
    EXPECT_EQ(sorted, dlg.Videos());  // sorted, other files left out
    ASSERT_EQ(1u, opened.size());
    // Folder and name are joined without adding a separator, so the folder given to SetFolder has
    // to end with a backslash.
    EXPECT_EQ(c.folder + dlg.Videos()[1], opened[0]);
  }
}

TEST_F(SmallDialogsTest, RangePopupHandsTheChoiceToTheButton) {
  ui::RegisterDialogTemplate(
      {IDD_RANGEHOST, CString(u"宿主"), 240, 60, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
  CRangeHost host(IDD_RANGEHOST);
  ASSERT_TRUE(host.Create(IDD_RANGEHOST));
  CBtnTimeDrop btn;
  ASSERT_TRUE(btn.Create(u"本月", WS_CHILD | WS_VISIBLE, CRect(10, 10, 220, 34), &host, 2552));
  EXPECT_FALSE(btn.OpenPopup());  // not enabled before Init
  btn.Init(1);
  struct Case {
    const char* what;
    std::function<void(CDlgTimeDrop&)> act;
    int answer;
    int chosen;
    const char16_t* caption;
    const char16_t* start;
    const char16_t* end;
  };
  // The cases share one button and one host, so their order matters: the notification count runs
  // 1, 2, 2, and the cancelled case must still show the caption and start of the case before it.
  // Days given backwards are put in order, 5 and 1 March becoming 1 to 5 March. A null end is not
  // checked, because the end of 全部 is the current day.
  const Case cases[] = {
      {"two days, given backwards",
       [](CDlgTimeDrop& d) {
         static_cast<CDateTimeCtrl*>(d.GetDlgItem(IDC_TIMEDROP_START))->SetTime(Day(2026, 3, 5));
         static_cast<CDateTimeCtrl*>(d.GetDlgItem(IDC_TIMEDROP_END))->SetTime(Day(2026, 3, 1));
       },
       IDOK, 1, u"2026-03-01_2026-03-05", u"2026-03-01", u"2026-03-05"},
      {"a range name", [](CDlgTimeDrop& d) { d.ChooseName(u"全部"); }, IDOK, 2, u"全部", u"1970-01-01", nullptr},
      {"cancelled", [](CDlgTimeDrop& d) { d.ChooseName(u"昨日"); }, IDCANCEL, 2, u"全部", u"1970-01-01", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CString presetCaption;
    m_responder.AnswerDialog(u"CDlgTimeDrop", c.answer, [&](CWnd& w) {
      auto& dlg = static_cast<CDlgTimeDrop&>(w);
      presetCaption = dlg.m_strCaption;
      c.act(dlg);
      ui::testing::SaveScreenshot(w, "controls_CDlgTimeDrop");
      return 0;
    });
    // Opens the pop-up and returns only once the queued answer has closed it, so the button and
    // the host can be checked straight afterwards.
    btn.Click();
    ASSERT_EQ(c.chosen, host.m_chosen);
    CString caption;
    btn.GetWindowText(caption);
    EXPECT_EQ(CString(c.caption), caption);
    CString s, e;
    btn.GetDateRangeText(s, e);
    EXPECT_EQ(CString(c.start), s);
    if (c.end) {
      EXPECT_EQ(CString(c.end), e);
    }
    EXPECT_EQ(CString(c.start), host.m_start);
  }
  btn.DestroyWindow();
  host.DestroyWindow();
}

class CFramePage : public CTabDialog {
 public:
  CFramePage() : CTabDialog(IDD_FRAMEPAGE) {}
};

TEST_F(SmallDialogsTest, FrameHostsItsPageAndRemembersItsPlacement) {
  ui::RegisterDialogTemplate({IDD_FRAMEPAGE,
                              CString(),
                              200,
                              100,
                              ui::kChildDialogStyle,
                              0,
                              CString(u"MS Shell Dlg"),
                              8,
                              {ui::EditText(IDC_PAGE_EDIT, 10, 10, 120, 14)}});
  const CString ini = UserFile("DlgPosSave.ini");
  CFramePage page;
  CDlgComFrameDoModal frame;
  // The ini file, page and title are set before DoModal, which creates the window and returns only
  // after it has closed.
  frame.SetPosIniFile(ini, TRUE);
  frame.SetChildDialog(&page, IDD_FRAMEPAGE);
  frame.SetTitle(u"款式明细");
  int closed = 0;
  frame.m_fnOnClose = [&] { ++closed; };
  CString title;
  CRect client, pageRect, placed;
  // The callback closes the frame itself with WM_CLOSE, so no button id is given as the answer.
  m_responder.AnswerDialog(u"CDlgComFrameDoModal", 0, [&](CWnd& w) {
    w.GetWindowText(title);
    EXPECT_EQ(&w, page.GetParent());
    EXPECT_TRUE(page.IsWindowVisible());
    // Moved and resized after opening, so that the values found in the ini file later come from
    // this placement and not from the one the frame opened with.
    w.MoveWindow(120, 90, 640, 420);
    w.GetWindowRect(&placed);
    w.GetClientRect(&client);
    page.GetWindowRect(&pageRect);
    // The page's rectangle is turned from screen into client coordinates, so that it can be
    // compared with the client area it must fill.
    w.ScreenToClient(&pageRect);
    ui::testing::SaveScreenshot(w, "controls_CDlgComFrameDoModal");
    w.SendMessage(WM_CLOSE);
    return 0;
  });
  frame.DoModal();
  EXPECT_EQ(CString(u"款式明细"), title);
  EXPECT_EQ(client, pageRect);
  EXPECT_EQ(1, closed);
  CString width;
  width.Format(u"%d", placed.Width());
  // The section is named after the frame's class. The width is compared with the measured window,
  // not with the 640 asked for.
  EXPECT_EQ(CString(u"120"), ReadIniValue(u"CDlgComFrameDoModal", u"PosX", ini));
  EXPECT_EQ(width, ReadIniValue(u"CDlgComFrameDoModal", u"SizeCX", ini));

  // Without a modal loop: an ordinary top-level window at the remembered place.
  CFramePage page2;
  CDlgComFrameDoModal modeless;
  // Reads the same ini file that the modal frame wrote when it closed, so this part depends on the
  // one above.
  modeless.SetPosIniFile(ini, TRUE);
  modeless.SetChildDialog(&page2, IDD_FRAMEPAGE);
  ASSERT_TRUE(modeless.Create(IDD_COM_FRAME));
  EXPECT_FALSE(modeless.GetStyle() & WS_CHILD);
  CRect rc;
  modeless.GetWindowRect(&rc);
  EXPECT_EQ(placed.Width(), rc.Width());
  EXPECT_EQ(&modeless, page2.GetParent());
  modeless.DestroyWindow();
}

}  // namespace
