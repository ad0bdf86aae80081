// Pop-up menus and the file, folder and colour dialogs, answered by the responder.
#include <stdlib.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <map>

#include "CommonDialogs.h"
#include "CommonDialogs_p.h"
#include "Dialog.h"
#include "Menu.h"
#include "TempFolder.h"
#include "UiTest.h"

using loom::ui::ModalKind;
using loom::ui::testing::ModalResponder;
namespace ui = loom::ui;

namespace {

// Runs menus and common dialogs without a user: a ModalResponder holds queued answers, and Shown()
// keeps what each modal call offered. Tests queue their answers in the order of the calls, then
// check both the result and the record. With nothing queued, a menu returns 0 and a dialog ends as
// cancelled. The last two tests open Qt's own file dialog instead and read its filters, rows and
// labels, after a first CFileDialog has set up the window layer.
constexpr UINT ID_DELETE = 33268;
constexpr UINT ID_ROTATE = 33191;
constexpr UINT ID_DISABLED = 33192;
constexpr UINT ID_SUB_A = 33200;

// Records commands from 33000 to 33999, a range that takes in the ids of this menu, from 33191 to
// 33268.
class CMenuHost : public CWnd {
 public:
  std::vector<UINT> m_commands;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnCommandRange(UINT id) { m_commands.push_back(id); }
};
BEGIN_MESSAGE_MAP(CMenuHost, CWnd)
  ON_COMMAND_RANGE(33000, 33999, &CMenuHost::OnCommandRange)
END_MESSAGE_MAP()

class MenusTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, u"菜单", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The order fixes the positions used later: 0 delete, 1 rotate, 2 separator, 3 the greyed
    // item, 4 the submenu.
    menu.AppendMenu(MF_STRING, ID_DELETE, u"删除");
    menu.AppendMenu(MF_STRING, ID_ROTATE, u"旋转90度");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | MF_GRAYED, ID_DISABLED, u"不可用");
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, ID_SUB_A, u"子项");
    // Detach takes the handle away from the local CMenu, whose destructor would otherwise destroy
    // the submenu now hanging in the menu.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), u"更多");
  }
  void TearDown() override {
    menu.DestroyMenu();
    host.DestroyWindow();
    UiTest::TearDown();
  }
  CMenuHost host;
  CMenu menu;
};

TEST_F(MenusTest, TrackPopupMenuReturnsTheChosenCommand) {
  ModalResponder responder;
  // One answer for each of the first two calls; the third call finds the queue empty.
  responder.AnswerMenu(ID_SUB_A).AnswerMenu(ID_DISABLED);
  EXPECT_EQ(static_cast<BOOL>(ID_SUB_A), menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, 10, 10, &host));
  // The menu offers only what a user could pick.
  const auto& offered = responder.Shown()[0].menuItems;
  // The offered list is flat: the submenu's item stands beside the top-level ones, while the
  // separator, the greyed item and the popup's own title are left out.
  std::vector<UINT> ids;
  for (const auto& item : offered) ids.push_back(item.first);
  EXPECT_EQ(ids, (std::vector<UINT>{ID_DELETE, ID_ROTATE, ID_SUB_A}));
  EXPECT_EQ(CString(u"旋转90度"), offered[1].second);
  // A disabled command cannot be chosen.
  EXPECT_EQ(0, menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &host));
  // Nothing queued: the menu is dismissed.
  EXPECT_EQ(0, menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &host));
  // With TPM_RETURNCMD the choice comes back only as the return value, and the window gets no
  // command.
  EXPECT_TRUE(host.m_commands.empty());
}

TEST_F(MenusTest, WithoutReturnCmdTheCommandIsPostedToTheWindow) {
  ModalResponder responder;
  responder.AnswerMenu(ID_ROTATE);
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 10, 10, &host));
  // Still empty right after the call, which shows that the command was posted, not sent. It
  // arrives once WaitUntil lets messages run.
  EXPECT_TRUE(host.m_commands.empty());
  EXPECT_TRUE(WaitUntil([&] { return !host.m_commands.empty(); }));
  EXPECT_EQ(host.m_commands, (std::vector<UINT>{ID_ROTATE}));
}

TEST_F(MenusTest, ItemStatesAndTemplates) {
  // The call returns the state before the change, so the second one reports the check mark set by
  // the first. An unknown id gives -1.
  EXPECT_EQ(static_cast<UINT>(MF_UNCHECKED), menu.CheckMenuItem(ID_ROTATE, MF_CHECKED));
  EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.CheckMenuItem(ID_ROTATE, MF_UNCHECKED));
  EXPECT_EQ(static_cast<UINT>(-1), menu.CheckMenuItem(4711, MF_CHECKED));
  EXPECT_EQ(static_cast<UINT>(MF_GRAYED), menu.EnableMenuItem(ID_DISABLED, MF_ENABLED));
  EXPECT_EQ(5u, menu.GetMenuItemCount());
  EXPECT_EQ(ID_DELETE, menu.GetMenuItemID(0));
  // A separator has the id 0, and an item that opens a submenu answers -1.
  EXPECT_EQ(0u, menu.GetMenuItemID(2));
  EXPECT_EQ(static_cast<UINT>(-1), menu.GetMenuItemID(4));
  ASSERT_NE(nullptr, menu.GetSubMenu(4));
  EXPECT_EQ(ID_SUB_A, menu.GetSubMenu(4)->GetMenuItemID(0));
  CString text;
  // A lookup by command also searches submenus; ID_SUB_A exists only inside the popup at position
  // 4.
  menu.GetMenuString(ID_SUB_A, text, MF_BYCOMMAND);
  EXPECT_EQ(CString(u"子项"), text);
  // Deleting by position moves the later items up, so rotate becomes item 0.
  EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_EQ(ID_ROTATE, menu.GetMenuItemID(0));

  ui::RegisterMenuTemplate(9801, {ui::MenuPopup(u"图片", {ui::MenuCommand(u"删除", ID_DELETE), ui::MenuSeparator(),
                                                          ui::MenuCommand(u"旋转90度", ID_ROTATE)})});
  CMenu loaded;
  ASSERT_TRUE(loaded.LoadMenu(9801));
  // The template's top level holds just one popup, and it is this inner menu, not the loaded one,
  // that is tracked.
  CMenu* popup = loaded.GetSubMenu(0);
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(3u, popup->GetMenuItemCount());
  ModalResponder responder;
  responder.AnswerMenu(ID_DELETE);
  EXPECT_EQ(static_cast<BOOL>(ID_DELETE), popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &host));
  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(4242));
}

class CommonDialogsTest : public UiTest {};

TEST_F(CommonDialogsTest, OpenManyFilesAndReadTheirParts) {
  ModalResponder responder;
  responder.AnswerFileDialog({CString(u"C:\\用户文件\\订单\\款式图.JPG"), CString(u"/home/u/图片/b.png")});
  // The filter text alternates descriptions and patterns, separated by bars and closed by a double
  // bar.
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                  u"图片文件(*.jpg;*.png)|*.jpg;*.png|所有文件(*.*)|*.*||");
  ASSERT_EQ(IDOK, dlg.DoModal());
  // With several files chosen, the single-file getters speak of the first one. Backslashes come
  // back as forward slashes.
  EXPECT_EQ(CString(u"C:/用户文件/订单/款式图.JPG"), dlg.GetPathName());
  EXPECT_EQ(CString(u"款式图.JPG"), dlg.GetFileName());
  EXPECT_EQ(CString(u"JPG"), dlg.GetFileExt());
  EXPECT_EQ(CString(u"款式图"), dlg.GetFileTitle());
  EXPECT_EQ(CString(u"C:/用户文件/订单"), dlg.GetFolderPath());
  std::vector<CString> all;
  // GetNextPathName moves pos forward and sets it to null after the last path, which ends the
  // loop.
  for (POSITION pos = dlg.GetStartPosition(); pos;) all.push_back(dlg.GetNextPathName(pos));
  EXPECT_EQ(all, (std::vector<CString>{CString(u"C:/用户文件/订单/款式图.JPG"), CString(u"/home/u/图片/b.png")}));
  EXPECT_EQ(ModalKind::FileOpen, responder.Shown()[0].kind);
}

TEST_F(CommonDialogsTest, SaveAddsTheDefaultExtensionAndCancelChoosesNothing) {
  ModalResponder responder;
  responder.AnswerFileDialog({CString(u"/tmp/导出")});
  CFileDialog save(FALSE, u"xlsx", u"订单.xlsx");
  ASSERT_EQ(IDOK, save.DoModal());
  // The chosen name has no extension, so the default "xlsx" is added with its dot. The suggested
  // name was only shown and plays no part in the result.
  EXPECT_EQ(CString(u"/tmp/导出.xlsx"), save.GetPathName());
  EXPECT_EQ(CString(u"订单.xlsx"), responder.Shown()[0].text);
  CFileDialog open(TRUE);
  EXPECT_EQ(IDCANCEL, open.DoModal());  // nothing queued
  EXPECT_TRUE(open.GetPathName().IsEmpty());
  EXPECT_EQ(nullptr, open.GetStartPosition());
}

TEST_F(CommonDialogsTest, FoldersAndColours) {
  ModalResponder responder;
  responder.AnswerFolderDialog(CString(u"/home/u/发织单库"))
      .AnswerFolderDialog(CString(u"/home/u/备份"))
      .AnswerColourDialog(RGB(12, 34, 56));
  CFolderPickerDialog picker(u"/home/u");
  ASSERT_EQ(IDOK, picker.DoModal());
  EXPECT_EQ(CString(u"/home/u/发织单库"), picker.GetPathName());

  char16_t name[MAX_PATH] = {};
  // The name buffer receives the chosen folder's last part, while the full path has to be fetched
  // from the returned id list.
  BROWSEINFO bi{nullptr, nullptr, name, u"选择备份文件夹", BIF_RETURNONLYFSDIRS, nullptr, 0, 0};
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(nullptr, pidl);
  char16_t path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDList(pidl, path));
  // The id list belongs to the caller, who frees it once the path has been read.
  CoTaskMemFree(pidl);
  EXPECT_EQ(CString(u"/home/u/备份"), CString(path));
  EXPECT_EQ(CString(u"备份"), CString(name));
  EXPECT_EQ(CString(u"选择备份文件夹"), responder.Shown()[1].caption);

  CColorDialog colour(RGB(255, 0, 0));
  ASSERT_EQ(IDOK, colour.DoModal());
  EXPECT_EQ(RGB(12, 34, 56), colour.GetColor());
  CColorDialog cancelled(RGB(1, 2, 3));
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  // Cancelling leaves the colour the dialog was created with.
  EXPECT_EQ(RGB(1, 2, 3), cancelled.GetColor());
  EXPECT_EQ(nullptr, SHBrowseForFolder(&bi));
}

}  // namespace

TEST_F(CommonDialogsTest, FileDialogsOpenInTheDocumentsThenInTheFolderLastChosen) {
  TempFolder home;
  // The value is copied because setenv may invalidate the pointer from getenv. A std::string can't
  // be built from null, hence the test for it.
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.Path().c_str(), 1);
  std::filesystem::create_directories(home.Path() / "Documents");
  std::filesystem::create_directories(home.Path() / "导出");
  // The remembered folder outlives a single dialog, so one left by an earlier test would hide the
  // default checked here.
  ui::ForgetLastDialogFolder();
  ModalResponder responder;
  const CString exported((home.Path() / "导出" / "订单.xls").string());
  // Not the folder the program was started in, though no folder is named.
  responder.AnswerFileDialog({exported});
  CFileDialog save(FALSE, nullptr, u"订单.xls", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"Excel File(*.xls)|*.xls||");
  ASSERT_EQ(IDOK, save.DoModal());
  EXPECT_EQ(responder.Shown().back().folder, CString((home.Path() / "Documents").string()));
  // The next ones open where the last file was chosen; a cancelled one changes nothing.
  CFileDialog open(TRUE);
  EXPECT_EQ(IDCANCEL, open.DoModal());
  // The save above chose a file in the export folder, and its folder, not its full path, is what
  // the next dialog starts with.
  EXPECT_EQ(responder.Shown().back().folder, CString((home.Path() / "导出").string()));
  CFolderPickerDialog picker(nullptr);
  EXPECT_EQ(IDCANCEL, picker.DoModal());
  EXPECT_EQ(responder.Shown().back().folder, CString((home.Path() / "导出").string()));
  // A folder the caller names wins.
  CFileDialog named(TRUE);
  const CString documents((home.Path() / "Documents").string());
  // The structure stores only a pointer, so the string must stay alive and unchanged until DoModal
  // returns.
  named.m_ofn.lpstrInitialDir = documents.GetString();
  named.DoModal();
  EXPECT_EQ(responder.Shown().back().folder, documents);
  // The remembered folder lies in this test's temporary home and must not carry over into later
  // tests.
  ui::ForgetLastDialogFolder();
  ::setenv("HOME", savedHome.c_str(), 1);
}

// What Qt's file dialog, dressed as the program's, shows once its list holds the folder's
// entries: the file type filters and, per entry, its columns (name, size, type, date).
struct ShownFileDialog {
  QStringList filters;
  std::map<QString, QStringList> rows;
};

// Shows the dressed dialog without running it modally, waits for its list to fill and copies the
// texts out, so the result stays usable after the dialog is gone.
ShownFileDialog ShowDressedFileDialog(const std::filesystem::path& folder, const CString& filter,
                                      QFileDialog::FileMode mode) {
  QFileDialog dialog(nullptr, QStringLiteral("导出XLS"), QString::fromStdString(folder.string()));
  ui::DressFileDialog(dialog, filter);
  dialog.setFileMode(mode);
  dialog.show();
  ShownFileDialog shown;
  // The children are found by the object names Qt gives them inside its widget dialog. A missing
  // combo box leaves the filters empty, and a missing list fails the wait below.
  if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    for (int i = 0; i < types->count(); ++i) shown.filters << types->itemText(i);
  }
  auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
  const auto entries = std::distance(std::filesystem::directory_iterator(folder), {});
  // Directory mode lists folders only, and the caller's folder has one subfolder beside its file,
  // so one row is enough there.
  const int expected = mode == QFileDialog::Directory ? 1 : static_cast<int>(entries);
  // Qt fills the model in the background, so reading the rows straight after show() could find too
  // few. EXPECT is used because ASSERT can't return from a function that has a result.
  EXPECT_TRUE(WaitUntil([&] { return list && list->model()->rowCount(list->rootIndex()) >= expected; }));
  for (int r = 0; list && r < list->model()->rowCount(list->rootIndex()); ++r) {
    QStringList columns;
    for (int c = 0; c < list->model()->columnCount(list->rootIndex()); ++c) {
      columns << list->model()->index(r, c, list->rootIndex()).data().toString();
    }
    // Keyed by the first column, the name, so that the checks don't depend on the sort order.
    shown.rows[columns.front()] = columns;
  }
  dialog.hide();
  return shown;
}

TEST_F(CommonDialogsTest, FileListAndFiltersInTheProgramsLanguage) {
  CFileDialog first(TRUE);
  first.DoModal();  // the window layer is set up
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "备份");
  // 1500 bytes lie between 1024 and 2048, so the expected "2 KB" is a size rounded up.
  std::ofstream(folder.Path() / "加工单.xls") << std::string(1500, 'x');
  const ShownFileDialog files =
      ShowDressedFileDialog(folder.Path(), u"Excel File(*.xls)|*.xls|所有文件|*.*||", QFileDialog::AnyFile);
  // Each filter reads as its description, without the pattern written twice.
  EXPECT_EQ(files.filters, (QStringList{QStringLiteral("Excel File(*.xls)"), QStringLiteral("所有文件")}));
  // Checked first because at() throws on a missing key; the row count is printed to help explain a
  // failure.
  ASSERT_EQ(1u, files.rows.count(QStringLiteral("加工单.xls"))) << files.rows.size();
  const QStringList file = files.rows.at(QStringLiteral("加工单.xls"));
  EXPECT_EQ(QStringLiteral("2 KB"), file[1]);
  const QDate today = QDate::currentDate();
  // The date is expected without leading zeros, such as 2024/3/5. section() keeps the part before
  // the first space and so drops the time.
  EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day()),
            file[3].section(u' ', 0, 0));
  ASSERT_EQ(1u, files.rows.count(QStringLiteral("备份")));
  EXPECT_EQ(QStringLiteral("文件夹"), files.rows.at(QStringLiteral("备份"))[2]);
  EXPECT_EQ(QString(), files.rows.at(QStringLiteral("备份"))[1]);

  const ShownFileDialog folders = ShowDressedFileDialog(folder.Path(), CString(), QFileDialog::Directory);
  // Without a filter the combo box may be empty or hold one general entry, but that first entry
  // must not show a bare pattern.
  EXPECT_TRUE(folders.filters.isEmpty() || !folders.filters.front().contains(QStringLiteral("*")));
  ASSERT_EQ(1u, folders.rows.count(QStringLiteral("备份")));
  EXPECT_EQ(QStringLiteral("文件夹"), folders.rows.at(QStringLiteral("备份"))[2]);
}

TEST_F(CommonDialogsTest, QtsOwnDialogsSpeakChinese) {
  CFileDialog first(TRUE);
  first.DoModal();  // the window layer is set up
  QFileDialog dialog(nullptr, QStringLiteral("导出XLS"));
  // Keeps Qt's own widgets in use, since their labels are what the test reads and captures.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // These checks prove only that the text differs from Qt's English default, so the wording of the
  // translation can change freely.
  EXPECT_NE(dialog.labelText(QFileDialog::LookIn), QStringLiteral("Look in:"));
  EXPECT_NE(dialog.labelText(QFileDialog::FileName), QStringLiteral("File &name:"));
  EXPECT_NE(dialog.labelText(QFileDialog::Accept), QStringLiteral("&Save"));
  EXPECT_NE(dialog.labelText(QFileDialog::Reject), QStringLiteral("&Cancel"));
  dialog.show();
  // The picture is taken while the dialog is still shown, before hide().
  loom::ui::testing::SaveScreenshot(&dialog, "file_dialog_save_in_chinese");
  dialog.hide();
}
