// 色号添加 / 色号修改 against loomserve, opened over the frame as a page opens it and from the order
// entry page's 添加色号: the automatic number, the number checks, the supplier cell and the
// supplier it makes, 继续添加, the pictures added, pasted, fetched, deleted and uploaded, and a
// failed upload or a stopped service.
#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Clipboard.h"
#include "ColorInfoSupplierProbe.h"
#include "DBSupplierMgn.h"
#include "DlgColorInfo.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "TempFolder.h"
#include "YarnMgnE2eFixture.h"
#include "testing/HttpsClient.h"

namespace {

using Editor = CDlgColorInfo;
// An int, so that a lambda returning kCancel on one path and 0 on another has a single return
// type.
constexpr int kCancel = IDC_COLORINFO_CANCEL;

// Shared footing of the tests that open the editor. Run queues an act for the modal dialog, the
// small helpers work its cells and pictures, and Stored and StoredFileNames then ask the service
// what was really saved, so a test compares the form with the service and does not trust the form
// alone.
class ColorInfoEditorE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    // The remembered tick of the automatic number is cleared, because the first test expects the
    // box unticked at its first opening and ticked at its second.
    WriteIniString(u"CDlgColorInfo", u"COLORINFO_AUTOCODE", CString());
    // The clipboard belongs to the whole desktop, not to this process, so it is emptied before and
    // after a test; otherwise one test's files could decide whether another's 粘贴 is greyed.
    ClearClipboard();
    ASSERT_TRUE(OpenFrame());
  }
  void TearDown() override {
    ClearClipboard();
    YarnMgnE2eTest::TearDown();
  }
  // When another window holds the clipboard the opening fails and the content is left as it was.
  static void ClearClipboard() {
    if (::OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      ::CloseClipboard();
    }
  }

  // The editor run modally over the frame; the act works it as a user does and gives the button
  // pressed afterwards (0: the given one). The dialog's result.
  int Run(const std::function<int(Editor&)>& act, CDBColorInfoData* edited = nullptr, int press = IDCANCEL) {
    // The answer has to be queued before DoModal, which does not return until the dialog closes;
    // the act therefore runs inside the modal loop, on the live window. The cast is to a
    // reference, so a dialog of another type throws instead of giving null.
    m_responder.AnswerDialog(u"CDlgColorInfo", press,
                             [act](CWnd& window) { return act(dynamic_cast<Editor&>(window)); });
    Editor editor(AfxGetMainWnd());
    // Both fields are set before the window exists, so the dialog opens already in edit mode. The
    // record is a plain pointer: the caller's shared_ptr must outlive the run.
    if (edited) {
      editor.editMode = TRUE;
      editor.record = edited;
    }
    // Not the id of the button pressed: an act that gives kCancel is expected to end in IDCANCEL,
    // and in IDOK once 继续添加 has saved something.
    return static_cast<int>(editor.DoModal());
  }
  // As a user types the value and leaves the cell.
  static void Type(Editor& editor, const CString& key, const CString& value) {
    // Setting the value alone does not run the cell's checks; SetItemChanged does. Tests that need
    // a bad value to survive until 确定 therefore call SetInputGridValue directly instead of this
    // helper.
    CBCGPGridItem* item = GetInputGridValueItem(editor.GetInputGrid(), key);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(editor.GetInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static CString Value(Editor& editor, const CString& key) { return GetInputGridValue(editor.GetInputGrid(), key); }
  static void Press(Editor& editor, UINT id) { Click(editor, id); }
  // Asks the service anew at each call, so the result shows what was saved and not what an editor
  // holds. Null when there is no colour of that name, which a test uses to prove that nothing was
  // added.
  static std::shared_ptr<CDBColorInfoData> Stored(const CString& name) {
    std::shared_ptr<CDBColorInfoData> colour;
    CDBColorInfoData::RequestByName(name, colour);
    return colour;
  }
  // Keeps the order in which the list was filled; the tests compare whole vectors, so a changed
  // order fails them as a missing file would.
  static std::vector<CString> StoredFileNames(long long colourId) {
    CDBFileInfoList files;
    files.RequestColorFiles(colourId, Editor::kPictureKind);
    std::vector<CString> names;
    for (int i = 0; i < files.GetCount(); ++i) names.push_back(files.At(i)->cFileName);
    return names;
  }
  static std::vector<CString> PanelFiles(Editor& editor) {
    CStringList files;
    editor.GetPicturePanel().GetPictureFiles(0, files);
    std::vector<CString> out;
    // GetNext returns the current entry and moves pos on, hence the loop without a step of its
    // own.
    for (POSITION pos = files.GetHeadPosition(); pos;) out.push_back(files.GetNext(pos));
    return out;
  }
  CString Picture(const std::string& name, QColor colour = Qt::darkCyan, long long bytes = 0) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    // The name is taken as UTF-8, since some tests use Chinese file names.
    const std::filesystem::path path = m_files.Path() / std::filesystem::u8path(name);
    image.save(QString::fromStdString(path.string()), "PNG");
    // The finished PNG is stretched or cut to the given size. For 30 MiB the file becomes 31457280
    // bytes, with zeros after the real image, so it still begins as a proper picture and its size
    // is what stands out.
    if (bytes > 0) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(bytes));
    return CString(path.string());
  }
  void AddPictures(Editor& editor, const std::vector<CString>& paths) {
    // The choice is queued first, because OnAddPicture opens the file dialog and waits for it.
    m_responder.AnswerFileDialog(paths);
    editor.OnAddPicture();
    loom::testing::PumpEvents();
  }
  // The index is the position at the moment of the call: after a deletion the later pictures move
  // down by one, so deleting 0 twice removes the first two.
  static void DeleteAt(Editor& editor, int index) {
    editor.SelectPictureForMenu(index);
    editor.OnDeletePicture();
  }
  static bool Grayed(CMenu& menu, UINT id) {
    return (menu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  // Looks for a screen point that lies in the preview but on no picture of a group, so that a menu
  // opened there has no picture under it to delete. The panel is sampled every 3 pixels, row by
  // row; if nothing fits, its centre is used.
  static CPoint PreviewPoint(CDlgPic& panel) {
    CRect rect;
    panel.GetWindowRect(&rect);
    for (int y = rect.top + 1; y < rect.bottom; y += 3)
      for (int x = rect.left + 1; x < rect.right; x += 3) {
        // GroupFromPoint needs somewhere to write its findings; just its yes or no is used here.
        int group = -1;
        int index = -1;
        if (!panel.GroupFromPoint(CPoint(x, y), &group, &index) && panel.IsPointInPreview(CPoint(x, y)))
          return CPoint(x, y);
      }
    return rect.CenterPoint();
  }
  // Saves a colour past the editor, with the supplier's name in the code field as well. That is
  // the state the supplier test needs: a supplier known by a bare name and not by a code.
  static void NewColour(const CString& name, const CString& supplier) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cYarnFactory = supplier;
    colour.cYarnFactoryName = supplier;
    colour.cucode = CString(Server().FactoryCode());
    EXPECT_TRUE(colour.RequestAdd());
  }

  // gtest builds a new fixture object for each test, so picture names may be used again from one
  // test to the next.
  TempFolder m_files;
};

TEST_F(ColorInfoEditorE2eTest, TheAutomaticNumberIsRememberedAndNumbersTheServiceHasAreRefused) {
  // No button is pressed by the act itself: it returns 0, so Run's third argument, 确定, closes the
  // form with the automatic number still on.
  const int added = Run(
      [&](Editor& editor) {
        CString caption;
        editor.GetWindowText(caption);
        EXPECT_EQ(caption, CString(u"色号添加"));
        EXPECT_EQ(editor.IsDlgButtonChecked(IDC_COLORINFO_AUTOCODE), BST_UNCHECKED);
        CBCGPGridRow* number = FindInputGridRow(editor.GetInputGrid(), u"cColorName");
        EXPECT_TRUE(IsInputGridRowRequired(number));
        // A number the service has: the tip, and the cell emptied.
        Type(editor, u"cColorName", u"C01");
        EXPECT_TRUE(Tipped(u"同名色号[C01]已存在！"));
        EXPECT_EQ(Value(editor, u"cColorName"), CString());
        // The service's number: the cell empty, locked and no longer required.
        Type(editor, u"cColorName", u"X-1");
        // The tick is set first and the press then runs the handler, which is expected to find the
        // box as set here and not to turn it over.
        editor.CheckDlgButton(IDC_COLORINFO_AUTOCODE, BST_CHECKED);
        Press(editor, IDC_COLORINFO_AUTOCODE);
        EXPECT_TRUE(editor.IsAutoCode());
        EXPECT_EQ(Value(editor, u"cColorName"), CString());
        CBCGPGridItem* cell = GetInputGridValueItem(editor.GetInputGrid(), u"cColorName");
        EXPECT_FALSE(cell->IsAllowEdit());
        EXPECT_FALSE(IsInputGridRowRequired(FindInputGridRow(editor.GetInputGrid(), u"cColorName")));
        Type(editor, u"cColorInfo", u"天蓝");
        loom::ui::testing::SaveScreenshot(editor, "colour_editor_add");
        return 0;
      },
      nullptr, IDC_COLORINFO_OK);
  EXPECT_EQ(added, IDOK);
  EXPECT_TRUE(Tipped(u"添加成功！"));
  // No number was typed, so the colour can be found under this name only if the service gave it.
  const auto coded = Stored(u"SH00001");
  ASSERT_NE(coded, nullptr);
  EXPECT_EQ(coded->cColorInfo, CString(u"天蓝"));

  // The next adding starts with the box ticked; a number the service has saves nothing.
  CloseTips();
  // A new Editor object is made for this run, so a tick found at its start must come from the
  // saved setting and not from the earlier dialog.
  const int refused = Run([&](Editor& editor) {
    EXPECT_EQ(editor.IsDlgButtonChecked(IDC_COLORINFO_AUTOCODE), BST_CHECKED);
    editor.CheckDlgButton(IDC_COLORINFO_AUTOCODE, BST_UNCHECKED);
    Press(editor, IDC_COLORINFO_AUTOCODE);
    EXPECT_TRUE(IsInputGridRowRequired(FindInputGridRow(editor.GetInputGrid(), u"cColorName")));
    // Put in without the change notice, so the number stays in the cell until 确定 and it is the
    // check at saving that must refuse it. Typed in the usual way, C02 would be emptied at once,
    // as C01 was.
    SetInputGridValue(editor.GetInputGrid(), u"cColorName", u"C02");
    Type(editor, u"cColorInfo", u"重复");
    Press(editor, IDC_COLORINFO_OK);
    EXPECT_TRUE(Tipped(u"同名色号[C02]已存在！"));
    // Not required by the factory's settings, an empty number is still refused.
    editor.GetFieldSettings().FindByFieldName(u"cColorName")->MustFill = 0;
    SetInputGridValue(editor.GetInputGrid(), u"cColorName", CString());
    Press(editor, IDC_COLORINFO_OK);
    EXPECT_TRUE(Tipped(u"色号不能为空"));
    return kCancel;
  });
  // Both refusals left the dialog open; it ends only by the act's own 取消.
  EXPECT_EQ(refused, IDCANCEL);
  // The service's C02 still has its old description, so the 重复 typed above did not overwrite it.
  EXPECT_EQ(Stored(u"C02")->cColorInfo, CString(u"米白"));
}

TEST_F(ColorInfoEditorE2eTest, ThePickedSupplierIsStoredByCodeAndABareNameBecomesASupplier) {
  // A pick stores the supplier's code; a typed text that is no code leaves the supplier empty.
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  Type(editor, u"cColorName", u"T-SUP1");
                  // The text is there while the cell is still being edited; the pick then has to
                  // replace it by the code, with the name kept for cYarnFactoryName.
                  SetInputGridValue(editor.GetInputGrid(), u"cYarnFactory", u"桐乡恒丰纱线");
                  EXPECT_TRUE(PickSupplierInCell(GetInputGridValueItem(editor.GetInputGrid(), u"cYarnFactory"),
                                                 u"GY001", u"桐乡恒丰纱线"));
                  EXPECT_EQ(editor.GetSupplierCode(), CString(u"GY001"));
                  return 0;
                },
                nullptr, IDC_COLORINFO_OK),
            IDOK);
  EXPECT_EQ(Stored(u"T-SUP1")->cYarnFactory, CString(u"GY001"));
  EXPECT_EQ(Stored(u"T-SUP1")->cYarnFactoryName, CString(u"桐乡恒丰纱线"));
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  Type(editor, u"cColorName", u"T-SUP2");
                  Type(editor, u"cYarnFactory", u"不是编号");
                  EXPECT_EQ(editor.GetSupplierCode(), CString());
                  return 0;
                },
                nullptr, IDC_COLORINFO_OK),
            IDOK);
  EXPECT_EQ(Stored(u"T-SUP2")->cYarnFactory, CString());

  // Editing a colour whose supplier is a bare name: the supplier is made first, the colour takes
  // its code and the shared list knows it.
  NewColour(u"T-SUP3", u"新丰纱厂");
  // Held here for the whole run, since the editor gets just the bare pointer.
  auto edited = Stored(u"T-SUP3");
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  CString caption;
                  editor.GetWindowText(caption);
                  EXPECT_EQ(caption, CString(u"色号修改"));
                  // When editing, the number is locked and 继续添加 is hidden, so the form stays with
                  // the one colour it was opened for.
                  EXPECT_FALSE(GetInputGridValueItem(editor.GetInputGrid(), u"cColorName")->IsAllowEdit());
                  EXPECT_FALSE(editor.GetDlgItem(static_cast<int>(IDC_COLORINFO_CONTINUE))->IsWindowVisible());
                  loom::ui::testing::SaveScreenshot(editor, "colour_editor_edit");
                  return 0;
                },
                edited.get(), IDC_COLORINFO_OK),
            IDOK);
  // Looked up in the shared list, not on the service, to show that the list was brought up to
  // date. The new code is not known beforehand, so it is read from here and compared with the one
  // stored in the colour.
  const CDBSupplierMgnData* made = CDBSupplierMgnList::GetShared()->FindByNameAndType(u"新丰纱厂", u"纱线厂家");
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->cSupplierCode.IsEmpty());
  EXPECT_EQ(Stored(u"T-SUP3")->cYarnFactory, made->cSupplierCode);

  // The existence check unanswered: nothing saved, with the tip.
  NewColour(u"T-SUP4", u"远方纱厂");
  auto far = Stored(u"T-SUP4");
  ASSERT_NE(far, nullptr);
  CloseTips();
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  Type(editor, u"cColorInfo", u"改过");
                  // Port 1 cuts off the service for this one press. The real port is put back
                  // before the act ends, because the checks after the run ask the service again.
                  UsePort(1);
                  Press(editor, IDC_COLORINFO_OK);
                  UsePort(Server().Port());
                  EXPECT_TRUE(Tipped(u"保存供应商失败，请重试！"));
                  return kCancel;
                },
                far.get()),
            IDCANCEL);
  EXPECT_EQ(Stored(u"T-SUP4")->cColorInfo, CString());
  // The answer must be a definite No; an unanswered question would not prove that the supplier was
  // not made.
  EXPECT_EQ(CDBSupplierMgnData::AskExists(u"纱线厂家", u"远方纱厂"), DBExistsAnswer::No);
}

TEST_F(ColorInfoEditorE2eTest, PicturesAreCheckedCappedAtFiveAndGoUpWithTheColour) {
  // The # matters: 继续添加 and 确定 write it differently into the main picture.
  const CString hashed = Picture("a#1.png", Qt::red);
  std::vector<CString> five = {hashed};
  // With the hashed one this makes six files, a#1 and p2 to p6, one more than the editor takes.
  for (int i = 2; i <= 6; ++i) five.push_back(Picture("p" + std::to_string(i) + ".png", QColor(20 * i, 90, 40)));
  const CString longName = Picture(std::string(97, 'n') + ".png");  // 101 characters
  const CString huge = Picture("huge.png", Qt::blue, 30LL * 1024 * 1024);
  std::vector<CString> calledBack;
  int result = IDCANCEL;
  {
    // Queued by hand and not through Run, which makes its own editor and leaves no chance to set
    // the callback before DoModal.
    m_responder.AnswerDialog(u"CDlgColorInfo", IDC_COLORINFO_CANCEL, [&](CWnd& window) {
      auto& editor = dynamic_cast<Editor&>(window);
      // A good file is chosen together with the bad one: the count of 0 shows that one refused
      // file drops the whole choice.
      AddPictures(editor, {five[1], longName});
      EXPECT_TRUE(Tipped(u"有文件名长度超过100，添加失败！"));
      EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 0);
      AddPictures(editor, {five[1], huge});
      EXPECT_TRUE(Tipped(huge + u" 图片文件过大，添加失败！"));
      EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 0);
      // Six chosen: five taken, the sixth ignored.
      AddPictures(editor, five);
      EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 5);
      // The panel holds the copy's path in the editor's folder, under the chosen file's own name,
      // # included.
      EXPECT_EQ(PanelFiles(editor).front(), Editor::ConvertedPictureFolder() + u"a#1.png");
      // 继续添加: saved with its pictures, the callback told, the form emptied.
      Type(editor, u"cColorName", u"T-PIC1");
      Press(editor, IDC_COLORINFO_CONTINUE);
      EXPECT_TRUE(editor.HasAddedSome());
      EXPECT_EQ(Value(editor, u"cColorName"), CString());
      // 继续添加 empties the number but leaves the five pictures in the panel for the next colour.
      EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 5);
      return 0;
    });
    Editor editor(AfxGetMainWnd());
    editor.SetCallback([&](CDBColorInfoData& saved) { calledBack.push_back(saved.cColorName); });
    result = static_cast<int>(editor.DoModal());
  }
  EXPECT_EQ(result, IDOK) << "取消 after 继续添加";
  ASSERT_EQ(calledBack.size(), 1u);
  EXPECT_EQ(calledBack[0], CString(u"T-PIC1"));
  auto first = Stored(u"T-PIC1");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cMainPic, CString(u"a#1.png")) << "继续添加 keeps the name";
  EXPECT_EQ(StoredFileNames(first->ID).size(), 5u);

  // 确定 writes "-" for "#" into the main picture.
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  AddPictures(editor, {hashed});
                  Type(editor, u"cColorName", u"T-PIC2");
                  return 0;
                },
                nullptr, IDC_COLORINFO_OK),
            IDOK);
  EXPECT_EQ(Stored(u"T-PIC2")->cMainPic, CString(u"a-1.png"));
}

TEST_F(ColorInfoEditorE2eTest, APictureChosenFromTheConvertedFolderItselfIsKept) {
  const CString folder = Editor::ConvertedPictureFolder();
  ASSERT_TRUE(CreateDirectoryTree(folder));
  const CString inFolder = folder + u"again.png";
  // Source and target of the editor's own copying will be the same path here. This folder is
  // outside the test's temporary one, so a file left by an earlier run is overwritten.
  std::filesystem::copy_file(DiskPath(Picture("again.png")), DiskPath(inFolder),
                             std::filesystem::copy_options::overwrite_existing);
  Run([&](Editor& editor) {
    AddPictures(editor, {inFolder});
    EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 1);
    EXPECT_EQ(PanelFiles(editor), std::vector<CString>{inFolder});
    EXPECT_TRUE(std::filesystem::exists(DiskPath(inFolder)));
    // Existing is not enough: a file copied onto itself could be left empty.
    EXPECT_GT(std::filesystem::file_size(DiskPath(inFolder)), 0u);
    return 0;
  });
}

TEST_F(ColorInfoEditorE2eTest, PastingTakesPictureFilesOrABitmapAndIgnoresOtherFiles) {
  const CString picture = Picture("clip.png");
  const CString note = (m_files.Text() + u"\\note.txt");
  m_files.Write("note.txt", "text");
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // A whole BMP file, header included, is built in memory as the bitmap to put on the clipboard.
  image.save(&buffer, "BMP");
  Run([&](Editor& editor) {
    const CPoint preview = PreviewPoint(editor.GetPicturePanel());
    // Only other files (a bitmap beside them): 粘贴 greyed.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Files and bitmap go in under one opening, so they stand side by side. The dropped files
    // decide: with no picture among them, 粘贴 stays grey although a bitmap is there too. The
    // clipboard is closed again before the editor looks at it.
    EXPECT_TRUE(ClipboardWriteFileDrop({note}));
    EXPECT_TRUE(ClipboardWriteBitmapFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    ::CloseClipboard();
    {
      CMenu menu;
      EXPECT_TRUE(editor.PreparePictureMenu(menu, preview));
      EXPECT_TRUE(Grayed(menu, ID_COLORINFO_PIC_PASTE));
      EXPECT_TRUE(Grayed(menu, ID_COLORINFO_PIC_DELETE));
    }
    // Picture files among them: taken.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The text file is passed over without spoiling the paste; the panel then holds clip.png
    // alone.
    EXPECT_TRUE(ClipboardWriteFileDrop({note, picture}));
    ::CloseClipboard();
    {
      CMenu menu;
      EXPECT_TRUE(editor.PreparePictureMenu(menu, preview));
      EXPECT_FALSE(Grayed(menu, ID_COLORINFO_PIC_PASTE));
    }
    editor.OnPastePicture();
    // Taken as chosen files are: a JPEG copy in the editor's folder.
    EXPECT_EQ(PanelFiles(editor), std::vector<CString>{Editor::ConvertedPictureFolder() + u"clip.png"});
    // A bitmap alone: a ZYR- picture of the paste folder.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    EXPECT_TRUE(ClipboardWriteBitmapFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
    ::CloseClipboard();
    {
      CMenu menu;
      EXPECT_TRUE(editor.PreparePictureMenu(menu, preview));
      // Preparing the menu records what the clipboard offers; a bitmap without files is expected
      // as kind 1.
      EXPECT_EQ(editor.GetPictureClipboard().kind, 1);
    }
    editor.OnPastePicture();
    const std::vector<CString> shown = PanelFiles(editor);
    EXPECT_EQ(shown.size(), 2u);
    // EXPECT does not stop the act, so the size is tested again before shown[1] is read.
    if (shown.size() == 2) {
      // A result of 0 means that the path begins with the paste folder and ZYR-; the middle of the
      // name is left unchecked.
      EXPECT_EQ(shown[1].Find(Editor::PastedPictureFolder() + u"ZYR-"), 0) << shown[1].ToUtf8();
      EXPECT_EQ(shown[1].Right(4), CString(u".jpg"));
    }
    return kCancel;
  });
}

// Four openings of the same colour, each building on what the one before left on the disk or on
// the service, so their order must be kept.
TEST_F(ColorInfoEditorE2eTest, EditingShowsTheStoredPicturesDeletesExactlyTheChosenOnesAndUploadsOnlyNewOnes) {
  auto c02 = Stored(u"C02");
  ASSERT_NE(c02, nullptr);
  ASSERT_EQ(StoredFileNames(c02->ID).size(), 2u);
  const CString front = Editor::StoredPicturePath(u"C02", u"c02-正面.png");
  const CString detail = Editor::StoredPicturePath(u"C02", u"c02-细节.png");
  // Opened and cancelled just to have both pictures fetched; the next run needs these copies on
  // the disk.
  Run(
      [&](Editor& editor) {
        EXPECT_EQ(PanelFiles(editor), (std::vector<CString>{front, detail}));
        return kCancel;
      },
      c02.get());
  // Copies equal to the stored ones are not fetched again.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  for (const CString& path : {front, detail}) std::filesystem::last_write_time(DiskPath(path), old);
  const CString added = Picture("新图.png", Qt::green);
  Run(
      [&](Editor& editor) {
        for (const CString& path : {front, detail}) EXPECT_EQ(std::filesystem::last_write_time(DiskPath(path)), old);
        AddPictures(editor, {added});
        EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 3);
        // ASSERT cannot be used in a lambda that returns a value, so the act gives up by hand
        // before it deletes by index.
        if (editor.GetPicturePanel().GetPictureCount(0) != 3) return kCancel;
        // A new picture deleted: nothing on the service.
        DeleteAt(editor, 2);
        EXPECT_EQ(StoredFileNames(c02->ID).size(), 2u);
        AddPictures(editor, {added});
        // The first stored picture, then the one that moved into its place: each its own file.
        DeleteAt(editor, 0);
        EXPECT_EQ(StoredFileNames(c02->ID), std::vector<CString>{u"c02-细节.png"});
        DeleteAt(editor, 0);
        EXPECT_TRUE(StoredFileNames(c02->ID).empty());
        EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 1);
        return 0;
      },
      c02.get(), IDC_COLORINFO_OK);
  EXPECT_TRUE(Tipped(u"修改成功！"));
  // The new picture was not on the service until 确定; now it is the sole one left.
  EXPECT_EQ(StoredFileNames(c02->ID), std::vector<CString>{u"新图.png"});
  // Saved again with one more: only the new one goes up.
  const CString more = Picture("再一张.png", Qt::magenta);
  Run(
      [&](Editor& editor) {
        EXPECT_EQ(editor.GetPicturePanel().GetPictureCount(0), 1);
        AddPictures(editor, {more});
        return 0;
      },
      c02.get(), IDC_COLORINFO_OK);
  // If the picture already stored went up again, 新图.png would be listed twice.
  EXPECT_EQ(StoredFileNames(c02->ID), (std::vector<CString>{u"新图.png", u"再一张.png"}));
}

TEST_F(ColorInfoEditorE2eTest, AFailedUploadKeepsTheColourAndAStoppedServiceKeepsTheForm) {
  HttpsClient setup(Server());
  // Nine bytes are less than a PNG file can have, so the upload fails while the colour itself can
  // still be saved.
  ASSERT_TRUE(setup.Call("POST", "/basic/test/upload/limit", "bytes=9").Ok());
  const CString picture = Picture("big.png");
  // The result is IDOK despite the failed upload: the colour is saved first and is not taken back.
  EXPECT_EQ(Run(
                [&](Editor& editor) {
                  AddPictures(editor, {picture});
                  Type(editor, u"cColorName", u"T-FAIL1");
                  return 0;
                },
                nullptr, IDC_COLORINFO_OK),
            IDOK);
  ASSERT_TRUE(setup.Call("POST", "/basic/test/upload/limit", "bytes=0").Ok());
  EXPECT_TRUE(Tipped(u"文件上传失败！"));
  auto saved = Stored(u"T-FAIL1");
  ASSERT_NE(saved, nullptr);
  EXPECT_TRUE(StoredFileNames(saved->ID).empty());

  CloseTips();
  EXPECT_EQ(Run([&](Editor& editor) {
              Type(editor, u"cColorName", u"T-FAIL2");
              // Here the saving itself gets no answer, unlike the upload above, so the form has to
              // stay open with what was typed.
              UsePort(1);
              Press(editor, IDC_COLORINFO_OK);
              UsePort(Server().Port());
              EXPECT_TRUE(Tipped(u"添加失败！"));
              EXPECT_TRUE(editor.IsWindowVisible());
              EXPECT_EQ(Value(editor, u"cColorName"), CString(u"T-FAIL2"));
              return kCancel;
            }),
            IDCANCEL);
  // Asked with the real port back in use, so null means the colour is not there and not that the
  // service was out of reach.
  EXPECT_EQ(Stored(u"T-FAIL2"), nullptr);
}

TEST_F(ColorInfoEditorE2eTest, TheOrderEntryPagesAddColourOpensTheEditorAndReloadsItsColours) {
  // The page lists colours without stock too, as the new one has none.
  WriteIniString(u"CDlgWeaveOrderNew", u"bFilterZeroClr", u"1");
  auto* page = dynamic_cast<CDlgWeaveOrderNew*>(ShowFunction(205));
  ASSERT_NE(page, nullptr);
  // The name is absent at first; finding it later is then proof of a reload.
  EXPECT_EQ(page->ColorList().FindByName(u"T-ORD1"), nullptr);
  m_responder.AnswerDialog(u"CDlgColorInfo", IDC_COLORINFO_OK, [](CWnd& window) {
    Type(dynamic_cast<Editor&>(window), u"cColorName", u"T-ORD1");
    return 0;
  });
  // The editor opens and closes within this call, answered by the act queued above.
  page->OnColorPickResult(0, 1);
  loom::testing::PumpEvents();
  // Nothing left waiting shows that the editor really came up and used its answer.
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_NE(page->ColorList().FindByName(u"T-ORD1"), nullptr);
  WriteIniString(u"CDlgWeaveOrderNew", u"bFilterZeroClr", CString());
}

// Needs no service or window, since the path functions are static; hence a plain TEST without the
// fixture.
TEST(ColorInfoPicturePathsTest, StoredPicturesStayInTheirColoursFolder) {
  // Separators and dot names are refused in the colour as in the file, because either could lead
  // out of the colour's folder; an empty colour name is refused too.
  const struct {
    const char16_t* colour;
    const char16_t* file;
    bool kept;
  } cases[] = {{u"C01", u"a.png", true},    {u"C01", u"../a.png", false}, {u"C01", u"..", false},
               {u"..", u"a.png", false},    {u"C/1", u"a.png", false},    {u"", u"a.png", false},
               {u"C01", u"a\\b.png", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.colour).ToUtf8() + " " + CString(c.file).ToUtf8());
    const CString path = CDlgColorInfo::StoredPicturePath(c.colour, c.file);
    // An empty path is the sign of refusal, so callers have to test for it before use.
    EXPECT_EQ(!path.IsEmpty(), c.kept);
    if (c.kept) {
      EXPECT_EQ(path, CDlgColorInfo::StoredPictureFolder(c.colour) + c.file);
    }
  }
  // The folder is dropped in both cases; TRUE turns each # into -, so a#b#.jpg becomes a-b-.jpg,
  // and FALSE leaves the name as it is.
  EXPECT_EQ(CDlgColorInfo::MainPictureName(u"D:\\x\\a#b#.jpg", TRUE), CString(u"a-b-.jpg"));
  EXPECT_EQ(CDlgColorInfo::MainPictureName(u"D:\\x\\a#b#.jpg", FALSE), CString(u"a#b#.jpg"));
}

}  // namespace
