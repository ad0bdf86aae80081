// 单据管理器 and 打印吊牌 through the frame's menu commands: the template store's folders and
// files renamed, copied and deleted, the report library's registration recorded, and the hang
// tag's texts kept in "label.ini" and previewed through the print bridge.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QWidget>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "DlgBillMgn.h"
#include "DlgDesktop.h"
#include "DlgPrtCard.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "Golden.h"
#include "HttpSettings.h"
#include "IniFile.h"
#include "PdfPrinterJournal.h"
#include "PrintDialogs.h"
#include "TempFolder.h"
#include "TemplateStore.h"
#include "WindowTable.h"

namespace {

namespace fs = std::filesystem;

// Opens the two dialogs by sending the frame their menu commands, works their controls with the
// messages a user's actions would cause, and checks the outcome on the disk, in the list controls
// and in the recorded message boxes. SetUp puts settings and user in place before the frame
// exists; TearDown closes the windows before it puts the HTTP settings back. Open finds a new
// dialog by comparing the window table before and after the command. Clicks run to their end
// before they return, so answers to message boxes and previews have to be queued beforehand.
class PrintDialogsTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
    // The HTTP settings outlive a single test, so the old ones are kept for TearDown. The test's
    // values go into a copy, which leaves the fields not set here as they were.
    saved = GetHttpSettings();
    CHttpSettings settings = saved;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = 9;  // nothing listens: requests end at once
    settings.nConnectTimeoutMs = 500;
    settings.nTimeoutMs = 500;
    SetHttpSettings(settings);
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    RegisterPrintDialogs();
    // The print commands ask the right of the 系统设置 group: the administrator's.
    theApp().m_currentUser.Reset();
    theApp().m_currentUser.cUserID = u"admin";
    frame = std::make_unique<CMainFrame>();
    // A fatal failure here skips the test body, but gtest still calls TearDown, which therefore
    // has to cope with a frame that has no window.
    ASSERT_TRUE(frame->CreateFrame());
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // Dialogs returns its own vector, so destroying windows inside the loop does not disturb the
    // iteration. Each pointer is dead after its DestroyWindow.
    for (CWnd* dialog : Dialogs<CWnd>()) dialog->DestroyWindow();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    // The frame goes after its child dialogs. Both checks are needed: the pointer is null if SetUp
    // stopped early, and m_hWnd is null if the window was not created.
    if (frame && frame->m_hWnd) frame->DestroyWindow();
    frame.reset();
    SetHttpSettings(saved);
    FrameTest::TearDown();
  }

  // The open windows of class D (CWnd: both kinds), oldest first.
  template <class D>
  static std::vector<D*> Dialogs() {
    std::vector<D*> found;
    for (HWND handle : loom::win::AllWindowHandles()) {
      CWnd* wnd = CWnd::FromHandle(handle);
      // The first two casts keep the frame and other windows out, the last one narrows to D. With
      // D = CWnd the last cast lets both dialog classes through. A null from FromHandle fails the
      // casts and is skipped.
      if ((dynamic_cast<CDlgBillMgn*>(wnd) || dynamic_cast<CDlgPrtCard*>(wnd)) && dynamic_cast<D*>(wnd))
        found.push_back(dynamic_cast<D*>(wnd));
    }
    return found;
  }
  template <class D>
  D* Open() {
    // Counted before the command, because earlier instances of the same class may still be open.
    const size_t before = Dialogs<D>().size();
    frame->SendMessage(WM_COMMAND, D::kMenuCommand, 0);
    const std::vector<D*> open = Dialogs<D>();
    // Exactly one more window counts as success; none or two give nullptr, which the tests catch
    // with ASSERT. back() is the new dialog because the table is read oldest first.
    return open.size() == before + 1 ? open.back() : nullptr;
  }

  // Worked out anew at each call from the application's data root, so the tests follow the root
  // that is set at that moment.
  fs::path Store() const { return DiskPath(TemplateStoreRoot(theApp().m_strDataRoot)); }
  fs::path ProgramFolder() const { return DiskPath(OrderModuleFolder(theApp().m_strDataRoot)); }
  static void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on the disk
    // before the next step reads them. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that is missing reads as "", so a match with a non-empty text also proves that the file
  // exists.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Looks at the newest alert only. The result is empty when no alert is open or when its content
  // is not a CDlgDesktop.
  static CString LastTip() {
    if (CMFCDesktopAlertMid::OpenAlerts().empty()) return CString();
    auto* tip = dynamic_cast<CDlgDesktop*>(CMFCDesktopAlertMid::OpenAlerts().back()->GetContentDialog());
    return tip ? tip->m_strText : CString();
  }
  static std::vector<CString> Items(CComboBox& combo) {
    std::vector<CString> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      items.push_back(text);
    }
    return items;
  }
  static std::vector<CString> Items(CListBox& list) {
    std::vector<CString> items;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      items.push_back(text);
    }
    return items;
  }
  static void SelectFolder(CDlgBillMgn& dialog, const char16_t* name) {
    // SetCurSel called from code sends no CBN_SELCHANGE, so the notification is sent by hand
    // afterwards, when the new selection can already be read. A name not in the list makes
    // FindStringExact return -1, which clears the selection.
    dialog.m_comboFolder.SetCurSel(dialog.m_comboFolder.FindStringExact(-1, name));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBillMgn::IDC_FOLDER, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_comboFolder.GetSafeHwnd()));
  }
  static void SelectTemplate(CDlgBillMgn& dialog, const char16_t* name) {
    // The same two steps as for the folder: select, then notify. Without the notification the
    // dialog would not learn of the choice and would not put the name into IDC_NAME.
    dialog.m_listTemplates.SetCurSel(dialog.m_listTemplates.FindStringExact(-1, name));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBillMgn::IDC_TEMPLATES, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_listTemplates.GetSafeHwnd()));
  }
  // SendMessage returns after the handler has finished, so the effects can be checked on the next
  // line.
  static void Click(CWnd& dialog, UINT id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static CString Text(CWnd& dialog, UINT id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
  // Answers the next previews of the report library (each answer is used once), counting them.
  void CountPreviews(int count = 6) {
    for (int i = 0; i < count; ++i)
      m_responder.AnswerWith([this](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
        // Returning false declines the request, so other modal dialogs are not counted as
        // previews.
        if (request.className != CString(u"CLoomreportPreview")) return false;
        ++previews;
        // Read while the preview widget still exists; the answer below ends the dialog.
        pages = request.widget->property("pageCount").toInt();
        answer.result = IDCANCEL;
        return true;
      });
  }

  // Declared first and so destroyed last: the members below are gone before the temporary folder
  // is.
  TempFolder folder;
  CHttpSettings saved;
  std::unique_ptr<CMainFrame> frame;
  // Counts the previews over the whole test; pages holds just the page count of the latest one.
  int previews = 0;
  int pages = 0;
};

// ---- 单据管理器 ----------------------------------------------------------------------------------

TEST_F(PrintDialogsTest, EachCommandOpensAFurtherCentredInstanceThatGoesWithItsWindow) {
  CDlgBillMgn* first = Open<CDlgBillMgn>();
  // Open returns non-null only if the number of windows grew, so this proves a second window and
  // not the first one brought to the front.
  CDlgBillMgn* second = Open<CDlgBillMgn>();
  CDlgPrtCard* tags = Open<CDlgPrtCard>();
  ASSERT_TRUE(first && second && tags);
  for (CWnd* dialog : std::initializer_list<CWnd*>{first, second, tags}) {
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(dialog->GetParent(), frame.get());
  }
  EXPECT_EQ(first->m_bModeless, 1);
  CString caption;
  first->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"单据管理器"));
  tags->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"自定义吊牌打印"));
  CRect frameRect, rect;
  frame->GetWindowRect(&frameRect);
  first->GetWindowRect(&rect);
  // One pixel is allowed for integer halving. A frame from 0 to 1000 has its centre at 500; a
  // dialog 401 wide starts at 299, ends at 700 and has its centre at 499.
  EXPECT_LE(std::abs(rect.CenterPoint().x - frameRect.CenterPoint().x), 1);

  // Closing and Esc destroy the window, and the object with it.
  const HWND handle = first->GetSafeHwnd();
  // The handle was copied beforehand because the object dies with its window; first must not be
  // used from here on.
  first->SendMessage(WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(Dialogs<CDlgBillMgn>().size(), 1u);
  // No message loop runs in the test, so the key is handed straight to PreTranslateMessage, where
  // the dialog handles Esc. Like first, second is gone afterwards.
  MSG escape{second->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(second->PreTranslateMessage(&escape));
  EXPECT_TRUE(Dialogs<CDlgBillMgn>().empty());
}

TEST_F(PrintDialogsTest, TheBillManagerListsRenamesCopiesAndDeletesTheStoresTemplates) {
  // Each file has its own content, so later reads can tell a renamed file from a replaced or newly
  // made one.
  WriteFile(Store() / "收发货管理" / "发货单.repx", "发货");
  WriteFile(Store() / "收发货管理" / "退货单.repx", "退货");
  WriteFile(Store() / "收发货管理" / "示例.png", "图片");
  WriteFile(Store() / "员工管理" / "员工管理.repx", "员工");
  WriteFile(Store() / "Abc" / "甲.repx", "甲");
  // A file directly in the store's root, which must not turn up among the folders.
  WriteFile(Store() / "不是目录.repx", "文件");
  CDlgBillMgn* dialog = Open<CDlgBillMgn>();
  CDlgBillMgn* beside = Open<CDlgBillMgn>();
  ASSERT_TRUE(dialog && beside);

  // The sub-folders only, sorted by the list; none selected, so no templates.
  std::vector<CString> folders = Items(dialog->m_comboFolder);
  EXPECT_EQ(std::set<CString>(folders.begin(), folders.end()), (std::set<CString>{u"收发货管理", u"员工管理", u"Abc"}));
  // Checked with CString's own comparison, so the test does not fix an order of Chinese and Latin
  // names.
  EXPECT_TRUE(std::is_sorted(folders.begin(), folders.end()));
  EXPECT_EQ(dialog->m_comboFolder.GetCurSel(), -1);
  EXPECT_EQ(dialog->m_listTemplates.GetCount(), 0);

  // A folder with one template: it cannot be deleted.
  SelectFolder(*dialog, u"员工管理");
  EXPECT_EQ(Items(dialog->m_listTemplates), std::vector<CString>{u"员工管理"});
  EXPECT_FALSE(dialog->m_btnDelete.IsWindowEnabled());
  SelectTemplate(*dialog, u"员工管理");
  EXPECT_EQ(Text(*dialog, CDlgBillMgn::IDC_NAME), CString(u"员工管理"));

  // Every file by its name without extension, the picture too.
  SelectFolder(*dialog, u"收发货管理");
  std::vector<CString> names = Items(dialog->m_listTemplates);
  EXPECT_EQ(std::set<CString>(names.begin(), names.end()), (std::set<CString>{u"发货单", u"退货单", u"示例"}));
  EXPECT_TRUE(dialog->m_btnDelete.IsWindowEnabled());
  loom::ui::testing::SaveScreenshot(*dialog, "bill_manager");

  // The picture has no template: rename and delete leave it.
  SelectTemplate(*dialog, u"示例");
  dialog->SetDlgItemText(CDlgBillMgn::IDC_NAME, u"新示例");
  Click(*dialog, CDlgBillMgn::IDC_RENAME);
  // Queued before the click, because the handler would put up its question before Click returns.
  m_responder.AnswerMessageBox(IDOK);
  Click(*dialog, CDlgBillMgn::IDC_DELETE);
  EXPECT_TRUE(fs::exists(Store() / "收发货管理" / "示例.png"));
  EXPECT_EQ(dialog->m_listTemplates.GetCount(), 3);

  // Rename keeps the list position selected.
  SelectTemplate(*dialog, u"退货单");
  const int position = dialog->m_listTemplates.GetCurSel();
  // The blanks at both ends are dropped: the file becomes "A退货单.repx". The old content under the
  // new name shows that the file was moved.
  dialog->SetDlgItemText(CDlgBillMgn::IDC_NAME, u"  A退货单  ");
  Click(*dialog, CDlgBillMgn::IDC_RENAME);
  EXPECT_EQ(ReadFile(Store() / "收发货管理" / "A退货单.repx"), "退货");
  EXPECT_FALSE(fs::exists(Store() / "收发货管理" / "退货单.repx"));
  // The index is kept, not the name. The new name may sort to another place, so the steps below
  // select by name again.
  EXPECT_EQ(dialog->m_listTemplates.GetCurSel(), position);

  // Names that would replace another template or leave the folder are refused.
  SelectTemplate(*dialog, u"A退货单");
  dialog->SetDlgItemText(CDlgBillMgn::IDC_NAME, u"发货单");
  m_responder.AnswerMessageBox(IDOK);
  Click(*dialog, CDlgBillMgn::IDC_RENAME);
  // Both contents are compared, since a rename over an existing file would leave one file with the
  // other's text.
  EXPECT_EQ(ReadFile(Store() / "收发货管理" / "发货单.repx"), "发货");
  EXPECT_EQ(ReadFile(Store() / "收发货管理" / "A退货单.repx"), "退货");
  // One name climbs out of the folder and one goes into a sub-folder. If accepted, they would end
  // up as "外面.repx" in the store's root and inside a folder "子", which the checks after the loop
  // look for.
  for (const char16_t* name : {u"..\\外面", u"子/单"}) {
    SelectTemplate(*dialog, u"A退货单");
    dialog->SetDlgItemText(CDlgBillMgn::IDC_NAME, name);
    Click(*dialog, CDlgBillMgn::IDC_RENAME);
    // Read before IDC_CREATE is clicked, so this tip belongs to the rename.
    EXPECT_EQ(LastTip(), CString(u"单据名不能包含“\\”“/”等字符！"));
    Click(*dialog, CDlgBillMgn::IDC_CREATE);
  }
  EXPECT_TRUE(fs::exists(Store() / "收发货管理" / "A退货单.repx"));
  EXPECT_FALSE(fs::exists(Store() / "外面.repx"));
  EXPECT_FALSE(fs::exists(Store() / "收发货管理" / "子"));

  // 创建新单据 copies the folder's first template; an existing name is left as it is.
  dialog->SetDlgItemText(CDlgBillMgn::IDC_NAME, u"新单");
  Click(*dialog, CDlgBillMgn::IDC_CREATE);
  CString first;
  // The source is looked up in the list instead of being named here, as the order is the control's
  // own.
  dialog->m_listTemplates.GetText(0, first);
  EXPECT_EQ(ReadFile(Store() / "收发货管理" / "新单.repx"),
            ReadFile(Store() / "收发货管理" / (first.ToUtf8() + ".repx")));
  EXPECT_EQ(dialog->m_listTemplates.GetCount(), 4);
  // Changed on the disk so that a second copy over it would show.
  WriteFile(Store() / "收发货管理" / "新单.repx", "改过");
  Click(*dialog, CDlgBillMgn::IDC_CREATE);
  EXPECT_EQ(ReadFile(Store() / "收发货管理" / "新单.repx"), "改过");

  // The second window reads the same folder from the disk.
  SelectFolder(*beside, u"收发货管理");
  names = Items(beside->m_listTemplates);
  // This window was opened before the changes; it shows the new names because choosing a folder
  // reads the disk again.
  EXPECT_EQ(std::set<CString>(names.begin(), names.end()),
            (std::set<CString>{u"A退货单", u"发货单", u"示例", u"新单"}));

  // Delete asks first; Cancel keeps the file.
  SelectTemplate(*beside, u"新单");
  m_responder.AnswerMessageBox(IDCANCEL);
  Click(*beside, CDlgBillMgn::IDC_DELETE);
  EXPECT_TRUE(fs::exists(Store() / "收发货管理" / "新单.repx"));
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"确定要删除选择的单据吗？"));
  m_responder.AnswerMessageBox(IDOK);
  Click(*beside, CDlgBillMgn::IDC_DELETE);
  EXPECT_FALSE(fs::exists(Store() / "收发货管理" / "新单.repx"));
  // Four entries less the deleted one.
  EXPECT_EQ(beside->m_listTemplates.GetCount(), 3);
}

TEST_F(PrintDialogsTest, RegisteringRecordsTheLibrarysVersionAndAFailureAnEmptyOne) {
  folder.Write("program/Loomreport.dll", "module");
  folder.Write("program/Loomreport.tlb", "[Loomreport]\n");
  // The version is read from this file beside the module; the module's own content plays no part.
  folder.Write("program/Loomreport.dll.version", "2.1.0.7\nFileVersion=2.1.0.7\nProductVersion=2.1.0.7\n");
  // Writes a shell script that does nothing but exit with the code. It needs the execute bit
  // because the registration starts it as a program.
  const auto tool = [this](int code) {
    folder.Write("tool/RegAsm", "#!/bin/sh\nexit " + std::to_string(code) + "\n");
    ::chmod(folder.Disk("tool/RegAsm").c_str(), 0755);
  };
  loom::win::RegistryProfile profile;
  profile.SetRegistryKey(u"LoomdeskTest");
  CDlgBillMgn* dialog = Open<CDlgBillMgn>();
  ASSERT_NE(dialog, nullptr);
  // Replaces the dialog's own registration before the first click, so the buttons work on the
  // temporary folder, the script and the test's profile key.
  dialog->m_registration =
      CReportLibraryRegistration(folder.Text(u"program"), CString(folder.Disk("tool/RegAsm").string()), profile);

  tool(0);
  Click(*dialog, CDlgBillMgn::IDC_REGISTER);
  EXPECT_EQ(dialog->m_registration.RecordedVersion(), CString(u"2.1.0.7"));
  tool(1);
  Click(*dialog, CDlgBillMgn::IDC_REGISTER);
  EXPECT_TRUE(dialog->m_registration.RecordedVersion().IsEmpty());

  // The failure above emptied the record, so it is filled again; otherwise the check after 注销
  // could not show a change.
  tool(0);
  Click(*dialog, CDlgBillMgn::IDC_REGISTER);
  m_responder.AnswerMessageBox(IDNO);  // 注销 asks first
  Click(*dialog, CDlgBillMgn::IDC_UNREGISTER);
  EXPECT_EQ(dialog->m_registration.RecordedVersion(), CString(u"2.1.0.7"));
  m_responder.AnswerMessageBox(IDYES);
  Click(*dialog, CDlgBillMgn::IDC_UNREGISTER);
  EXPECT_TRUE(dialog->m_registration.RecordedVersion().IsEmpty());
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"打印库 注销成功!"));
}

// ---- 打印吊牌 ------------------------------------------------------------------------------------

TEST_F(PrintDialogsTest, TheHangTagsTextsComeBackAfterAPrintAndTheDataSetIsItsGoldenText) {
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(folder), 0);
  const fs::path shipped =
      loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" / "HangTags" / "吊牌.repx";
  fs::create_directories(ProgramFolder());
  fs::copy_file(shipped, ProgramFolder() / "吊牌.repx");
  // Listed like a tag, though it has no .repx; used further down as the choice without a template.
  WriteFile(ProgramFolder() / "说明.txt", "x");
  fs::create_directories(ProgramFolder() / "Rpts");

  CDlgPrtCard* dialog = Open<CDlgPrtCard>();
  ASSERT_NE(dialog, nullptr);
  // The program folder's files without extension, sorted, the first chosen; folders left out.
  std::vector<CString> tags = Items(dialog->m_comboTag);
  EXPECT_EQ(std::set<CString>(tags.begin(), tags.end()), (std::set<CString>{u"吊牌", u"说明"}));
  EXPECT_EQ(dialog->m_comboTag.GetCurSel(), 0);
  EXPECT_EQ(Text(*dialog, CDlgPrtCard::IDC_COPIES), CString(u"1"));
  for (const auto& field : CDlgPrtCard::kFields) EXPECT_TRUE(Text(*dialog, field.id).IsEmpty());

  // In the order of kFields, whose ids run here from 2012 to 2019. The first text has blanks at
  // its ends to show the trimming, and the fifth (2016, key yanse) is empty to show that an empty
  // value is saved too.
  const char16_t* texts[] = {u" 织美 ", u"羊毛开衫", u"80%羊毛 20%锦纶", u"K-2031",
                             u"",       u"M",        u"6901234567892",   u"399"};
  for (size_t i = 0; i < CDlgPrtCard::kFields.size(); ++i) dialog->SetDlgItemText(CDlgPrtCard::kFields[i].id, texts[i]);
  loom::testing::ExpectMatchesGolden("print/hang-tag.golden.xml", dialog->MakeLabelDataSet().ToUtf8());
  // The sample is static and takes nothing from the dialog's fields.
  loom::testing::ExpectMatchesGolden("print/hang-tag-sample.golden.xml", CDlgPrtCard::MakeSampleDataSet().ToUtf8());
  dialog->m_comboTag.SetCurSel(dialog->m_comboTag.FindStringExact(-1, u"吊牌"));
  loom::ui::testing::SaveScreenshot(*dialog, "hang_tag");

  // 打印 and 预览 save the eight keys in order, then preview the tag.
  CountPreviews();
  Click(*dialog, CDlgPrtCard::IDC_PRINT);
  EXPECT_EQ(previews, 1);
  EXPECT_GE(pages, 1);
  const std::string ini = ReadFile(DiskPath(dialog->m_strLabelPath));
  size_t at = ini.find("[vorlabel]");
  EXPECT_NE(at, std::string::npos);
  for (const auto& field : CDlgPrtCard::kFields) {
    // Each search starts where the previous key was found, so a key written out of order is not
    // found and gives npos.
    const size_t next = ini.find(CString(field.key).ToUtf8() + "=", at);
    EXPECT_NE(next, std::string::npos) << CString(field.key).ToUtf8();
    at = next;
  }
  EXPECT_NE(ini.find("pinpai=织美\n"), std::string::npos);
  EXPECT_NE(ini.find("yanse=\n"), std::string::npos);
  // Fills the field that was saved empty; the reopened dialog at the end proves that 预览 saved it.
  dialog->SetDlgItemText(2016, u"藏青");
  Click(*dialog, CDlgPrtCard::IDC_PREVIEW);
  EXPECT_EQ(previews, 2);

  // 设计 previews the sample and writes nothing.
  dialog->SetDlgItemText(2013, u"不保存");
  Click(*dialog, CDlgPrtCard::IDC_DESIGN);
  EXPECT_EQ(previews, 3);
  // Still the text from the last save, although the field already shows 不保存.
  EXPECT_EQ(ReadIniValue(u"vorlabel", u"pinming", dialog->m_strLabelPath), CString(u"羊毛开衫"));

  // A tag without a template: the buttons preview nothing, 打印 still saves.
  dialog->m_comboTag.SetCurSel(dialog->m_comboTag.FindStringExact(-1, u"说明"));
  EXPECT_TRUE(dialog->ChosenTemplatePath().IsEmpty());
  // 打印 comes first and saves the pending text; the preview count stays at the three made before.
  for (const UINT id : {CDlgPrtCard::IDC_PRINT, CDlgPrtCard::IDC_PREVIEW, CDlgPrtCard::IDC_DESIGN}) Click(*dialog, id);
  EXPECT_EQ(previews, 3);
  EXPECT_EQ(ReadIniValue(u"vorlabel", u"pinming", dialog->m_strLabelPath), CString(u"不保存"));

  // The next opening shows the saved texts.
  dialog->DestroyWindow();
  CDlgPrtCard* again = Open<CDlgPrtCard>();
  ASSERT_NE(again, nullptr);
  // The blanks typed around this text were lost in saving and do not come back.
  EXPECT_EQ(Text(*again, 2012), CString(u"织美"));
  EXPECT_EQ(Text(*again, 2013), CString(u"不保存"));
  EXPECT_EQ(Text(*again, 2016), CString(u"藏青"));
  EXPECT_EQ(Text(*again, 2019), CString(u"399"));
}

TEST_F(PrintDialogsTest, WithoutTemplatesOrLabelFileBothWindowsStayEmptyAndDoNothing) {
  CDlgBillMgn* manager = Open<CDlgBillMgn>();
  CDlgPrtCard* tags = Open<CDlgPrtCard>();
  ASSERT_TRUE(manager && tags);
  EXPECT_EQ(manager->m_comboFolder.GetCount(), 0);
  manager->SetDlgItemText(CDlgBillMgn::IDC_NAME, u"新单");
  for (const UINT id : {CDlgBillMgn::IDC_RENAME, CDlgBillMgn::IDC_CREATE}) Click(*manager, id);
  // The refused commands must not even create the store's folder.
  EXPECT_FALSE(fs::exists(Store()));
  EXPECT_EQ(tags->m_comboTag.GetCount(), 0);
  // Queued although none is expected: a preview opened by mistake is then counted.
  CountPreviews();
  Click(*tags, CDlgPrtCard::IDC_DESIGN);
  EXPECT_EQ(previews, 0);
  EXPECT_FALSE(fs::exists(DiskPath(tags->m_strLabelPath)));
}

}  // namespace
