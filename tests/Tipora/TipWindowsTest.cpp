// The tip windows, the link-aware rich edit and the merge dialog, driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChangeTipsDlg.h"
#include "Clipboard.h"
#include "CombineDataDlg.h"
#include "Controls.h"
#include "DialogTemplate.h"
#include "HelpData.h"
#include "HelpFile.h"
#include "ManualTimerClock.h"
#include "ModalResponder.h"
#include "ModuleState.h"
#include "Path.h"
#include "Profile.h"
#include "Screenshot.h"
#include "ShellOpen.h"
#include "ShowTipsDlg.h"
#include "TiporaResources.h"
#include "UiTest.h"

namespace fs = std::filesystem;
using loom::ui::ModalKind;
using loom::ui::testing::ModalResponder;

namespace {

// Each test gets its own folder tree, and everything the windows would hand to the shell lands in
// opened instead. Set shellResult to FALSE to make such an open fail. The responder stands in for
// the user at message boxes, menus and file dialogs.
class TipWindowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Process id and test name keep tests that run side by side out of each other's files. A
    // folder left behind by a run with the same id is removed first.
    root = fs::temp_directory_path() / ("tipora-windows-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "帮助文件" / "提示");
    fs::create_directories(root / "用户文件" / "订单");
    RegisterTiporaTemplates();
    // The handler holds this, so TearDown has to take it out before the fixture goes away.
    loom::ui::SetShellOpenHandler([this](const CString& target) {
      opened.push_back(target);
      return shellResult;
    });
  }
  void TearDown() override {
    loom::ui::SetShellOpenHandler({});
    // A window that was closed and has deleted itself must be taken out of the list by the test,
    // since m_hWnd is read through the pointer here.
    for (CWnd* w : windows)
      if (w->m_hWnd) w->DestroyWindow();  // each deletes itself
    UiTest::TearDown();
    fs::remove_all(root);
  }

  CString Root() const { return CString::FromUtf8(root.string()); }
  CString Tips() const { return Root() + u"\\帮助文件\\提示"; }
  CString Ini() const { return Root() + u"\\用户文件\\订单\\VelkHelper.ini"; }
  fs::path TipsFile() const { return root / "帮助文件" / "提示" / "Loomdesk.help"; }
  CString LinkFolder() const { return Root() + u"\\帮助文件\\视频\\Loomdesk"; }

  template <class Dlg>
  Dlg* Open(const CString& title) {
    // Templates are looked up in the current module state, and the dialog's template belongs to
    // the library. Without the switch, a program template of the same id could be found instead.
    AFX_MANAGE_STATE(TiporaModuleState());
    auto dlg = std::make_unique<Dlg>(title);
    EXPECT_TRUE(dlg->Create(Dlg::kTemplate, nullptr));
    // From here on the window deletes itself when destroyed, so the unique_ptr must let go;
    // windows only remembers it for TearDown.
    Dlg* w = dlg.release();
    windows.push_back(w);
    w->SetWindowPos(nullptr, 10, 10, 263, 503, SWP_NOZORDER | SWP_NOACTIVATE);
    w->ShowWindow(SW_SHOWNOACTIVATE);
    return w;
  }
  CChangeTipsDlg* OpenEditor(const CString& parentId = u"128", const CString& subId = u"33155") {
    auto* editor = Open<CChangeTipsDlg>(u"0ldLoomdeskVelk编辑小贴士");
    editor->SetSources(Tips(), u"Loomdesk", parentId, subId, Ini(), Root());
    return editor;
  }
  CShowTipsDlg* OpenDisplay(const CString& tip) {
    auto* display = Open<CShowTipsDlg>(u"0ldLoomdeskVelk帮助小贴士");
    display->SetSources(Ini(), u"Loomdesk", Root());
    display->PutTexts(u"", tip);
    return display;
  }
  std::string TipsBytes() const {
    std::ifstream in(TipsFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Sends a left press to the rich edit at the character's place.
  void ClickOnCharacter(CMyRichEdit& edit, int index) {
    // The place is packed as two 16-bit numbers relative to the edit. The handling is finished
    // when SendMessage returns, so a test can look at opened and the message boxes right away.
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(CharPoint(edit, index).x, CharPoint(edit, index).y));
  }
  static CPoint CharPoint(CMyRichEdit& edit, int index);

  fs::path root;
  std::vector<CString> opened;
  BOOL shellResult = TRUE;
  std::vector<CWnd*> windows;
  ModalResponder responder;
};

}  // namespace

#include <QTextBrowser>
#include <QTextCursor>

// Turns a character index into a point in the edit. The index counts UTF-16 units and a line break
// counts as one.
CPoint TipWindowsTest::CharPoint(CMyRichEdit& edit, int index) {
  auto* browser = qobject_cast<QTextBrowser*>(edit.GetWidget());
  if (!browser) {
    ADD_FAILURE() << "no rich edit widget: "
                  << (edit.GetWidget() ? edit.GetWidget()->metaObject()->className() : "none");
    return CPoint();
  }
  QTextCursor c(browser->document());
  c.setPosition(index);
  QRect r = browser->cursorRect(c);
  // cursorRect gives the caret's place before the character, in viewport coordinates. Three pixels
  // to the right lands on the character itself and not on the border with the one before;
  // mapToParent then adds the viewport's offset inside the widget.
  const QPoint p = browser->viewport()->mapToParent(r.center() + QPoint(3, 0));
  return CPoint(p.x(), p.y());
}

// ---- editor ----------------------------------------------------------------------------------

TEST_F(TipWindowsTest, SavingATipWritesItAndSaysSoForHalfASecond) {
  loom::win::ManualTimerClock clock;
  CChangeTipsDlg* editor = OpenEditor();
  editor->PutTexts(u"备注", u"");
  editor->m_editTip.SetWindowText(u"  按F1查看帮助  ");
  // Command 3 saves. The blanks typed around the tip are cut off before it is stored, as the
  // read-back below shows.
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(3, BN_CLICKED), 0);
  EXPECT_EQ(CString(u"保存成功"), editor->GetStatusText());
  // Reads the tip back through the file functions and not from the editor, so the check covers
  // what was really written under page 128, item 33155.
  HelpTipContext context;
  BuildHelpFilePath(context, Tips(), u"Loomdesk");
  context.strParentId = u"128";
  context.strSubId = u"33155";
  CString companion, tip;
  FindHelpTip(context, companion, tip);
  EXPECT_EQ(CString(u"按F1查看帮助"), tip);
  EXPECT_EQ(CString(u"备注"), companion);
  // The status text has to last the full 500 ms: it is still there at 499 and gone one step later.
  // The manual clock makes this exact without waiting.
  clock.Advance(499);
  EXPECT_EQ(CString(u"保存成功"), editor->GetStatusText());
  clock.Advance(1);
  EXPECT_TRUE(editor->GetStatusText().IsEmpty());
  loom::ui::testing::SaveScreenshot(*editor, "tip_editor");
}

TEST_F(TipWindowsTest, AnEmptyTipIsNotSaved) {
  CChangeTipsDlg* editor = OpenEditor();
  // Three blanks count as an empty tip, and the filled companion does not change that: the save is
  // refused before a file is made.
  editor->PutTexts(u"备注", u"   ");
  editor->SaveTip();
  EXPECT_EQ(CString(u"保存失败"), editor->GetStatusText());
  EXPECT_FALSE(fs::exists(TipsFile()));
}

TEST_F(TipWindowsTest, AFailedWriteSaysSoAndKeepsTheOldTips) {
  CChangeTipsDlg* editor = OpenEditor();
  editor->PutTexts(u"", u"旧的提示");
  editor->SaveTip();
  ASSERT_EQ(CString(u"保存成功"), editor->GetStatusText());
  // The tips file's path taken by a folder: the new file cannot take its place.
  const fs::path blocked = root / "帮助文件" / "提示" / "Blocked.help";
  // The inner folder makes the blocked one non-empty, so it can neither be replaced by a rename
  // nor removed as an empty folder. The last check makes sure that a failed save leaves it alone.
  fs::create_directories(blocked / "inner");
  CChangeTipsDlg* other = OpenEditor();
  other->SetSources(Tips(), u"Blocked", u"1", u"2", Ini(), Root());
  other->PutTexts(u"", u"新的提示");
  other->SaveTip();
  EXPECT_EQ(CString(u"保存失败"), other->GetStatusText());
  ASSERT_EQ(1, responder.Count(ModalKind::MessageBox));
  EXPECT_EQ(Tips() + CString(u"\\Blocked.help  写文件出现问题"), responder.MessageTexts().back());
  EXPECT_TRUE(fs::is_directory(blocked / "inner"));
}

TEST_F(TipWindowsTest, DeleteEmptiesBothEditsAndTheItemGoes) {
  CChangeTipsDlg* editor = OpenEditor();
  editor->PutTexts(u"", u"要删除的提示");
  editor->SaveTip();
  // In the editor command 4 deletes; in the display window the same number opens the caret's line.
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
  EXPECT_EQ(CString(u"已删除"), editor->GetStatusText());
  CString text;
  editor->m_editTip.GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  editor->m_editCompanion.GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  CHelpParentDataList list;
  LoadHelpFile(list, CString::FromUtf8(TipsFile().string()));
  // Only the item leaves the file: its page stays, with an empty item list.
  ASSERT_EQ(1, list.GetCount());
  EXPECT_TRUE(list.Page(list.GetHeadPosition())->m_listSubs.IsEmpty());
}

TEST_F(TipWindowsTest, ClosingWritesThePositionToTheSettings) {
  CChangeTipsDlg* editor = OpenEditor();
  editor->SetWindowPos(nullptr, 40, 60, 300, 520, SWP_NOZORDER | SWP_NOACTIVATE);
  CRect placed;
  // The place is read back from the window, so the test does not depend on it landing at exactly
  // 40, 60. It must be read before the close, after which the window is gone.
  editor->GetWindowRect(&placed);
  editor->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // The closed editor has deleted itself; left in the list, TearDown would read a dead pointer.
  windows.clear();
  EXPECT_EQ(static_cast<UINT>(placed.left), GetPrivateProfileInt(u"Settings", u"ETPOSX", 0, Ini()));
  EXPECT_EQ(static_cast<UINT>(placed.top), GetPrivateProfileInt(u"Settings", u"ETPOSY", 0, Ini()));
  EXPECT_EQ(300u, GetPrivateProfileInt(u"Settings", u"ETWIDTH", 0, Ini()));
  EXPECT_EQ(520u, GetPrivateProfileInt(u"Settings", u"ETHEIGHT", 0, Ini()));
}

// ---- frames ----------------------------------------------------------------------------------

TEST(FrameZone, ZonesOfTheBorderlessFrame) {
  // The frame spans 100 to 363 across and 200 to 703 down. On the left, 1 and 2 pixels in still
  // size while 3 pixels in do not. Corners reach further: 5 pixels in from both sides is TopLeft,
  // but 11 across and 5 down is no zone. Where an edge and a corner overlap, as at 101, 201, the
  // left edge wins.
  const CRect r(100, 200, 363, 703);
  struct Case {
    CPoint pt;
    FrameZone zone;
  };
  const Case cases[] = {
      {{101, 400}, FrameZone::Left},        {{102, 400}, FrameZone::Left},     {{103, 400}, FrameZone::None},
      {{361, 400}, FrameZone::Right},       {{200, 201}, FrameZone::Top},      {{200, 701}, FrameZone::Bottom},
      {{105, 205}, FrameZone::TopLeft},     {{358, 205}, FrameZone::TopRight}, {{105, 698}, FrameZone::BottomLeft},
      {{358, 698}, FrameZone::BottomRight}, {{101, 201}, FrameZone::Left},     {{111, 205}, FrameZone::None},
      {{230, 450}, FrameZone::None},
  };
  for (const Case& c : cases) EXPECT_EQ(c.zone, FrameZoneAt(r, c.pt)) << c.pt.x << "," << c.pt.y;
}

TEST_F(TipWindowsTest, TheWindowsKeepTheirMinimumSizeAndTheirControlsFollow) {
  CShowTipsDlg* display = OpenDisplay(u"提示");
  EXPECT_EQ(263, display->GetMinWidth());
  // 120 is below the minimum, so the window stops at 263. The rectangles taken next therefore
  // belong to a window of 263 by 600, and the later 363 by 700 adds exactly 100 each way.
  display->SetWindowPos(nullptr, 0, 0, 120, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect window;
  display->GetWindowRect(&window);
  EXPECT_EQ(263, window.Width());
  CRect editBefore, closeBefore;
  display->GetDlgItem(3003)->GetWindowRect(&editBefore);
  display->GetDlgItem(IDCANCEL)->GetWindowRect(&closeBefore);
  display->SetWindowPos(nullptr, 0, 0, 363, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect editAfter, closeAfter;
  display->GetDlgItem(3003)->GetWindowRect(&editAfter);
  display->GetDlgItem(IDCANCEL)->GetWindowRect(&closeAfter);
  // The edit takes up the whole growth, while the close button keeps its width and moves along
  // with the right border. SWP_NOMOVE holds the window's corner still, so the shift in screen
  // coordinates comes from the sizing alone.
  EXPECT_EQ(editBefore.Width() + 100, editAfter.Width());
  EXPECT_EQ(editBefore.Height() + 100, editAfter.Height());
  EXPECT_EQ(closeBefore.Width(), closeAfter.Width());
  EXPECT_EQ(closeBefore.left + 100, closeAfter.left);
  // A press 1 pixel inside the left border sizes, one in the middle moves.
  display->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 300));
  EXPECT_EQ(FrameZone::Left, display->GetRememberedZone());
  // 5 pixels in from both borders is already the corner, as in the frame table. The press after
  // it, in the middle, also shows that an earlier zone is not kept.
  display->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(FrameZone::TopLeft, display->GetRememberedZone());
  display->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 300));
  EXPECT_EQ(FrameZone::None, display->GetRememberedZone());
}

// ---- links -----------------------------------------------------------------------------------

TEST_F(TipWindowsTest, LinkTagsOpenFilesFromTheLinkFolder) {
  struct Case {
    const char* name;
    const char16_t* text;
    int click;  // index of the character pressed
    std::vector<CString> opened;
    int messages;
  };
  const CString folder = LinkFolder();
  // The click index points into the [打开] tag: in the first case the line break is character 3, the
  // tag starts at 15 and 16 is its 打. A link needs a type tag in front of the name, and only the
  // first [打开] after the name works. Names that would leave the link folder open nothing and bring
  // up one message.
  const std::vector<Case> cases = {
      {"a video", u"看视频\n[视频] a.mp4 [打开]\n", 16, {folder + u"\\a.mp4"}, 0},
      {"no type tag", u"a.mp4 [打开]", 8, {}, 0},
      {"the second [打开] of a line", u"[视频] a.mp4 [打开] [打开]", 18, {}, 0},
      {"a Latin tag in lower case", u"[pdf] 说明.pdf [打开]", 14, {folder + u"\\说明.pdf"}, 0},
      {"blanks as typed", u"  [图片]   b.png   [打开]", 19, {folder + u"\\b.png"}, 0},
      {"a name that leaves the folder", u"[视频] ../x [打开]", 12, {}, 1},
      {"an absolute name", u"[文件] /etc/passwd [打开]", 19, {}, 1},
  };
  CShowTipsDlg* display = OpenDisplay(u"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened.clear();
    // The responder keeps counting over all cases, so each case compares the difference. opened is
    // emptied for each case instead.
    const int before = responder.Count(ModalKind::MessageBox);
    display->PutTexts(u"", c.text);
    CString shown;
    display->m_editTip.GetWindowText(shown);
    ClickOnCharacter(display->m_editTip, c.click);
    EXPECT_EQ(c.opened, opened);
    EXPECT_EQ(c.messages, responder.Count(ModalKind::MessageBox) - before);
  }
  // The last message belongs to the last case, so it has to name the absolute path as typed, along
  // with the link folder.
  EXPECT_EQ(CString(u"请联系开发商，将文件名：/etc/passwd 复制到下面目录中：\n") + folder,
            responder.MessageTexts().back());
}

TEST_F(TipWindowsTest, AFailingOpenNamesTheFileAndTheFolder) {
  shellResult = FALSE;
  CShowTipsDlg* display = OpenDisplay(u"[视频] a.mp4 [打开]");
  // Character 13 is the 开 of the tag. The name itself is allowed here, so the message comes from
  // the shell's FALSE; its wording is the one used for refused names.
  ClickOnCharacter(display->m_editTip, 13);
  ASSERT_EQ(1, responder.Count(ModalKind::MessageBox));
  EXPECT_EQ(CString(u"请联系开发商，将文件名：a.mp4 复制到下面目录中：\n") + LinkFolder(), responder.MessageTexts()[0]);
}

TEST_F(TipWindowsTest, WebAddressesOpenOnlyAsHttpOrHttps) {
  CShowTipsDlg* display = OpenDisplay(u"说明见 https://example.com/help 或 file:///etc/passwd");
  // Character 8 is the s of https; a press anywhere inside is meant to open the whole address,
  // without the words around it. Character 36, pressed below, lies in the file address, which must
  // not reach the shell.
  ClickOnCharacter(display->m_editTip, 8);
  EXPECT_EQ(std::vector<CString>{CString(u"https://example.com/help")}, opened);
  opened.clear();
  ClickOnCharacter(display->m_editTip, 36);
  EXPECT_TRUE(opened.empty());
}

TEST_F(TipWindowsTest, TheCaretLineOpensOnlyInsideTheLinkFolder) {
  CShowTipsDlg* display = OpenDisplay(u"a.mp4\n../../etc/passwd");
  // An empty selection only places the caret. Position 2 is in the first line; the break is
  // character 5, so position 8 is in the second.
  display->m_editTip.SetSel(2, 2);
  display->SendMessage(WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
  EXPECT_EQ(std::vector<CString>{LinkFolder() + u"\\a.mp4"}, opened);
  display->m_editTip.SetSel(8, 8);
  display->SendMessage(WM_COMMAND, MAKEWPARAM(4, BN_CLICKED), 0);
  // Still the one entry from the first line: the path leading out of the folder was not opened,
  // and the message box names it instead.
  EXPECT_EQ(1u, opened.size());
  ASSERT_EQ(1, responder.Count(ModalKind::MessageBox));
  EXPECT_EQ(CString(u"目录：") + LinkFolder() + u"\\../../etc/passwd 不存在", responder.MessageTexts()[0]);
}

TEST_F(TipWindowsTest, TheContextMenuOffersWhatTheSelectionAllows) {
  CChangeTipsDlg* editor = OpenEditor();
  editor->PutTexts(u"", u"一段提示");
  // With nothing selected, 102, 103 and 105 must be missing from the menu, while 106 is offered
  // all the same.
  editor->m_editTip.SetSel(0, 0);
  editor->m_editTip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(1, responder.Count(ModalKind::PopupMenu));
  std::vector<UINT> enabled;
  for (const auto& [id, text] : responder.Shown().back().menuItems) enabled.push_back(id);
  EXPECT_EQ(enabled.end(), std::find(enabled.begin(), enabled.end(), 102u));
  EXPECT_EQ(enabled.end(), std::find(enabled.begin(), enabled.end(), 103u));
  EXPECT_EQ(enabled.end(), std::find(enabled.begin(), enabled.end(), 105u));
  EXPECT_NE(enabled.end(), std::find(enabled.begin(), enabled.end(), 106u));
  editor->m_editTip.SetSel(0, 2);
  // The answer has to be set before the press, because the menu is shown and answered while
  // SendMessage is still running. Command 105 takes out the two selected characters, so 一段提示
  // becomes 提示; the right press itself must not drop the selection.
  responder.AnswerMenu(105);
  editor->m_editTip.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  enabled.clear();
  for (const auto& [id, text] : responder.Shown().back().menuItems) enabled.push_back(id);
  EXPECT_NE(enabled.end(), std::find(enabled.begin(), enabled.end(), 102u));
  EXPECT_NE(enabled.end(), std::find(enabled.begin(), enabled.end(), 105u));
  CString text;
  editor->m_editTip.GetWindowText(text);
  EXPECT_EQ(CString(u"提示"), text);
}

TEST_F(TipWindowsTest, PastingFormattedTextInsertsItsPlainText) {
  CChangeTipsDlg* editor = OpenEditor();
  editor->PutTexts(u"", u"前后");
  auto* mime = new QMimeData;
  mime->setHtml(QStringLiteral("<b>加粗</b>"));
  mime->setText(QStringLiteral("加粗"));
  // The clipboard takes ownership of the mime data, so it is not deleted here. It holds a bold and
  // a plain form of the same word, which lets the edit choose.
  QApplication::clipboard()->setMimeData(mime);
  editor->m_editTip.SetSel(1, 1);
  editor->m_editTip.RunMenuCommand(CMyRichEdit::ID_MENU_PASTE);
  CString text;
  editor->m_editTip.GetWindowText(text);
  EXPECT_EQ(CString(u"前加粗后"), text);
  editor->m_editTip.SetSel(0, 0);
  editor->m_editTip.SendMessage(WM_PASTE);  // the control's own paste takes plain text too
  editor->m_editTip.GetWindowText(text);
  EXPECT_EQ(CString(u"加粗前加粗后"), text);
  auto* browser = qobject_cast<QTextBrowser*>(editor->m_editTip.GetWidget());
  // The window text would read the same if the bold had been kept, so the widget's HTML is
  // searched for a bold weight.
  EXPECT_FALSE(browser->toHtml().contains(QStringLiteral("font-weight:700")));
}

// ---- merge dialog ----------------------------------------------------------------------------

TEST_F(TipWindowsTest, TheMergeDialogWritesTheMergedFile) {
  const CString first = Root() + u"\\一.help", second = Root() + u"\\二.help", out = Root() + u"\\合并.help";
  HelpTipContext c;
  c.strFilePath = first;
  c.strParentId = u"1";
  c.strSubId = u"a";
  ASSERT_TRUE(StoreHelpTip(c, u"", u"第一份"));
  // The item id a stays in the context for the second file. Only the page differs, so the merge
  // has no common page and must keep both.
  c.strFilePath = second;
  c.strParentId = u"2";
  ASSERT_TRUE(StoreHelpTip(c, u"", u"第二份"));
  // Runs while DoModal is waiting: 3008 and 3009 choose the two inputs and 3010 the output. The
  // dialog is then closed with IDOK.
  responder.AnswerDialog(u"CCombineDataDlg", IDOK, [&](CWnd& dlg) {
    loom::ui::testing::SaveScreenshot(dlg, "tip_merge");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3008, BN_CLICKED), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3009, BN_CLICKED), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3010, BN_CLICKED), 0);  // cancelled: nothing
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(3010, BN_CLICKED), 0);
    CString shown;
    dlg.GetDlgItemText(3006, shown);
    // Both sides go through ToNativePath, so a different way of writing the same path does not
    // fail the test.
    EXPECT_EQ(ToNativePath(first.str()), ToNativePath(shown.str()));
    return 0;
  });
  // The answers are used up in the order of the button presses. The cancelled save dialog comes
  // before the one that gives the output name, so a cancel must leave the dialog usable.
  responder.AnswerFileDialog({first})
      .AnswerFileDialog({second})
      .Answer(ModalKind::FileSave, IDCANCEL)
      .AnswerFileDialog({out});
  {
    // The library's module state holds only to the end of this block; the checks after it run in
    // the program's state again.
    AFX_MANAGE_STATE(TiporaModuleState());
    CCombineDataDlg dlg;
    dlg.DoModal();
  }
  // Comparing the whole list shows that the cancelled save dialog brought up no message of its
  // own.
  ASSERT_EQ(std::vector<CString>{CString(u"数据合并完成")}, responder.MessageTexts());
  EXPECT_EQ(CString(u"温馨提示："), responder.Shown().back().caption);
  CHelpParentDataList merged;
  ASSERT_TRUE(LoadHelpFile(merged, out));
  ASSERT_EQ(2, merged.GetCount());
  // Page 1 exists only in the first file, and such pages go to the head of the result.
  EXPECT_EQ(CString(u"1"), merged.Page(merged.GetHeadPosition())->m_strParentId);
}

// ---- the library's own templates ------------------------------------------------------------

TEST_F(TipWindowsTest, TheLibrarysTemplatesStayApartFromTheProgramsOfTheSameId) {
  // The program registers its own 3000 while its module state is current. It has a caption and no
  // controls, the reverse of the library's template, so the two cannot be mistaken for each other.
  loom::ui::RegisterDialogTemplate(
      {3000, u"程序自己的3000", 100, 50, loom::ui::kPopupDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  EXPECT_EQ(CString(u"程序自己的3000"), loom::ui::FindDialogTemplate(3000)->caption);
  // The same id now has to give the library's template, though the program's was registered later.
  // The state goes back when the test ends.
  AFX_MANAGE_STATE(TiporaModuleState());
  ASSERT_NE(nullptr, loom::ui::FindDialogTemplate(3000));
  EXPECT_NE(nullptr,
            loom::ui::FindDialogTemplate(3000)->controls.size() ? loom::ui::FindDialogTemplate(3000) : nullptr);
  EXPECT_TRUE(loom::ui::FindDialogTemplate(3000)->caption.IsEmpty());
}
