// The order entry page's pictures and files against loomserve: the two
// context menus, adding and pasting pictures, pending files of a new order and
// their upload once it exists, uploads, downloads and deletions on an existing
// order, and a stopped service.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "Clipboard.h"
#include "DBGlobalSet.h"
#include "DBWeavingOrderRd.h"
#include "DlgDesktop.h"
#include "DlgFileList.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "ImageDib.h"
#include "ImageHelpers.h"
#include "InputGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MD5.h"
#include "MainFrm.h"
#include "Menu.h"
#include "ModalResponder.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "ShellOpen.h"
#include "TempFolder.h"
#include "UiHooks.h"

namespace {

// The number OpenTab takes to open the order entry page.
constexpr int kOrderEntryFunction = 205;
// Command ids of the picture menu and, further down, of the file menu; the tests ask for their
// gray state and send some of them as commands.
constexpr UINT kPicPaste = 33165;
constexpr UINT kPicDelete = 33268;
constexpr UINT kPicRotate = 33191;
constexpr UINT kFileDownload = 33299;
constexpr UINT kFileDelete = 33300;
constexpr UINT kFilePaste = 33499;

using loom::ui::testing::ModalResponder;

// The tests drive the page through its handlers and window messages, with ModalResponder standing
// in for the user at dialogs, menus and message boxes. UseExistingOrder decides between the page's
// two ways of working: files of a new order wait in m_vecLocalFiles until UploadPendingFiles or a
// save sends them, while files of an existing order go to the service at once. Results are read
// from the panel, the tips, the disk and, through ServiceFileNames, from the service itself.
class OrderFilesE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    // Requests to open a file or folder are recorded and reported as successful, so no outside
    // program starts. The handler holds this fixture and has to be taken out again in TearDown.
    loom::ui::SetShellOpenHandler([this](const CString& target) {
      m_opened.push_back(target);
      return TRUE;
    });
    // The clipboard is shared by the whole system, and several tests start from "nothing to
    // paste", so leftovers are cleared.
    if (::OpenClipboard(nullptr)) {
      ::EmptyClipboard();
      ::CloseClipboard();
    }
  }
  void TearDown() override {
    // The frame goes first, while the handlers are still in place for whatever its closing calls.
    // Some tests reset m_frame themselves, hence the check.
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    loom::ui::SetShellOpenHandler({});
    UiHooks::SetMessageBox({});
    RuzuzuZoriFrameE2eFixture::TearDown();
  }

  CDlgWeaveOrderNew* OpenPage() {
    auto* page = dynamic_cast<CDlgWeaveOrderNew*>(OpenTab(kOrderEntryFunction));
    if (page) {
      // A fixed size and a fresh layout give the panels real rectangles, which the tests need for
      // searching points and sending clicks.
      page->MoveWindow(0, 0, 1200, 700);
      page->Relayout();
    }
    return page;
  }
  // The page set to an order of the seed, which exists on the service.
  static bool UseExistingOrder(CDlgWeaveOrderNew& page, const CString& order) {
    // The service is asked for the order because its ID is needed for file requests. Just the
    // flag, number and ID are set, without LoadOrder, so the page does not take over the order's
    // pictures, files or rows.
    CDBWeavingOrderRd rd;
    if (!rd.RequestOne(order)) return false;
    page.m_bOpenExisting = 1;
    page.m_strWeaveOrder = order;
    page.m_nOrderId = static_cast<int>(rd.ID);
    return true;
  }

  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    // Open alerts whose content is not a CDlgDesktop carry no tip text to compare and are passed
    // over.
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  // The whole text must match, so part of a tip is not enough.
  static bool HasTip(const CString& text) {
    const std::vector<CString> tips = Tips();
    return std::find(tips.begin(), tips.end(), text) != tips.end();
  }
  // Joins the open tips for failure messages, so a save that was not stored also reports what the
  // page said about it.
  static std::string TipsText() {
    std::string all;
    for (const CString& tip : Tips()) all += tip.ToUtf8() + " | ";
    return all;
  }

  // A picture file of that size in pixels (PNG), optionally padded to a byte count.
  static CString WritePicture(const TempFolder& folder, const std::string& name, int width, int height,
                              long long bytes = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const std::filesystem::path path = folder.Path() / std::filesystem::u8path(name);
    image.save(QString::fromStdString(path.string()), "PNG");
    // Growing the file adds zero bytes behind the end of the PNG data, so the picture still loads
    // although the file is large. The count must exceed the encoded size, or the picture would be
    // cut off.
    if (bytes > 0) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(bytes));
    return CString(path.string());
  }
  static CString WriteFile(const TempFolder& folder, const std::string& relative, const std::string& bytes) {
    folder.Write(relative.c_str(), bytes);
    return CString((folder.Path() / std::filesystem::u8path(relative)).string());
  }
  static void PutFilesOnClipboard(const std::vector<CString>& paths) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ASSERT_TRUE(ClipboardWriteFileDrop(paths));
    ::CloseClipboard();
  }
  static std::vector<CString> PanelFiles(CDlgWeaveOrderNew& page) {
    CStringList files;
    page.PicturePanel().GetPictureFiles(0, files);
    std::vector<CString> out;
    // GetNext returns the current entry and moves pos on; it becomes null behind the last one. The
    // panel's order is kept, and tests rely on it through front and back.
    for (POSITION pos = files.GetHeadPosition(); pos;) out.push_back(files.GetNext(pos));
    return out;
  }
  // A screen point of the picture panel over a thumbnail strip (thumbs) or over the preview only.
  static bool FindPanelPoint(CDlgPic& panel, bool thumbs, CPoint& found) {
    CRect rect;
    panel.GetWindowRect(&rect);
    // The panel is searched in steps of three pixels from one pixel inside its edge, and the first
    // hit is taken, so the tests do not depend on the exact layout.
    for (int y = rect.top + 1; y < rect.bottom; y += 3)
      for (int x = rect.left + 1; x < rect.right; x += 3) {
        // Reset for every point, so an index from an earlier point cannot count for this one.
        int group = -1;
        int index = -1;
        const BOOL overThumbs = panel.GroupFromPoint(CPoint(x, y), &group, &index);
        // For thumbnails the point must be on the first picture, index 0; for the preview it must
        // be inside the preview and not over the strip.
        if (thumbs ? (overThumbs && index == 0) : (!overThumbs && panel.IsPointInPreview(CPoint(x, y)))) {
          found = CPoint(x, y);
          return true;
        }
      }
    return false;
  }
  static CPoint FileListPoint(CDlgWeaveOrderNew& page) {
    CRect rect;
    page.FileList().GetWindowRect(&rect);
    return rect.CenterPoint();
  }
  static bool Grayed(CMenu& menu, UINT id) {
    // The commands are in the first sub-menu of the loaded menu, which is why the state is not
    // asked of the menu itself.
    return (menu.GetSubMenu(0)->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  static void SelectRows(CDlgFileList& list, const std::vector<int>& rows) {
    CFileListGrid& grid = list.Grid();
    // The old selection is dropped first, so an empty row list leaves nothing selected, which the
    // tests for missing selections use.
    grid.ClearSelection(FALSE);
    bool first = true;
    for (int r : rows) {
      // The first row starts a new selection and later ones are added to it: for rows 1 and 3, row
      // 1 is set alone and row 3 joins it.
      grid.SetCurSel(CBCGPGridItemID(r, 0), SM_ROW | SM_SET_ACTIVE_ITEM | (first ? SM_SINGLE_ITEM : SM_ADD_SEL_GROUP),
                     TRUE);
      first = false;
    }
  }
  // Rows are looked up by name because the grid's order is not something the tests want to fix.
  // Returns -1 when no row has the name.
  static int RowOf(CDlgFileList& list, const CString& name) {
    for (int r = 0; r < list.Grid().GetRowCount(); ++r)
      if (list.Grid().GetRow(r)->GetItem(CDlgFileList::colName)->GetLabel() == name) return r;
    return -1;
  }
  // The files of that kind (other files unless said) the service lists for the order.
  static std::vector<CString> ServiceFileNames(int orderId, int kind = kOrderOtherFiles) {
    CDBWeav_FileInfo_VList list;
    list.RequestOrderFileList(orderId, kind);
    std::vector<CString> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAtIndex(i)->cFileName);
    return names;
  }

  // What the page asked the shell to open, oldest first.
  std::vector<CString> m_opened;
};

TEST(OrderPictureHelpers, AnImageIsMadeOnlyFromPictureBytes) {
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer must be open for writing before the image is saved into it; the BMP bytes then
  // collect in the array without a file.
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  // A real 4 by 3 bitmap, no bytes, and nine bytes of plain text; the last two must give null
  // rather than an empty image.
  const struct {
    std::vector<BYTE> bytes;
    bool image;
  } cases[] = {{std::vector<BYTE>(bytes.begin(), bytes.end()), true},
               {{}, false},
               {{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}, false}};
  for (const auto& c : cases) {
    const auto made = CreateImageFromBuffer(c.bytes);
    EXPECT_EQ(made != nullptr, c.image) << c.bytes.size();
    if (made) {
      EXPECT_EQ(made->GetWidth(), 4u);
      EXPECT_EQ(made->GetHeight(), 3u);
    }
  }
}

TEST(OrderPictureHelpers, SubFoldersAreCheckedPartByPart) {
  // Both kinds of slash divide the path into parts, and each part is judged. No folder at all is
  // accepted, but an empty part between two backslashes is not; ".." is refused in the middle as
  // well as alone, and so is a drive.
  const struct {
    const char16_t* folder;
    BOOL safe;
  } cases[] = {{u"", TRUE},    {u"S", TRUE},         {u"款\\M", TRUE},   {u"a/b", TRUE},
               {u"..", FALSE}, {u"a\\..\\b", FALSE}, {u"a\\\\b", FALSE}, {u"C:", FALSE}};
  for (const auto& c : cases) EXPECT_EQ(IsSafeSubFolder(c.folder), c.safe) << CString(c.folder).ToUtf8();
}

TEST_F(OrderFilesE2eTest, PicturesAreAddedUpToFiveWithTheirLimits) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  std::vector<CString> six;
  // One picture more than the panel takes, to see the surplus left out.
  for (int i = 0; i < 6; ++i) six.push_back(WritePicture(files, "p" + std::to_string(i) + ".png", 40, 20));
  {
    ModalResponder responder;
    responder.AnswerFileDialog(six);
    page->OnAddPictures();
  }
  // The first five of the six chosen are taken, and the sixth is dropped without spoiling the
  // rest.
  ASSERT_EQ(page->PicturePanel().GetPictureCount(0), 5);
  // Each picture is the page's own JPEG copy, under the chosen name.
  const std::vector<CString> shown = PanelFiles(*page);
  EXPECT_EQ(GetFileNameFromPath(shown[0]), CString(u"p0.png"));
  // Find returning 0 means that the path begins with the page's picture folder.
  EXPECT_EQ(shown[0].Find(page->TempFolder().PictureFolder()), 0) << shown[0].ToUtf8();

  // Two more for a panel of four: one is added.
  page->PicturePanel().RemovePicture(0, 4);
  {
    ModalResponder responder;
    responder.AnswerFileDialog({WritePicture(files, "q1.png", 40, 20), WritePicture(files, "q2.png", 40, 20)});
    page->OnAddPictures();
  }
  EXPECT_EQ(page->PicturePanel().GetPictureCount(0), 5);
  EXPECT_EQ(GetFileNameFromPath(PanelFiles(*page).back()), CString(u"q1.png"));

  // Names and sizes on an empty panel.
  const std::string name100 = std::string(96, 'n') + ".png";
  const std::string name101 = std::string(97, 'n') + ".png";
  // 31457280 bytes are 30 × 1024 × 1024. A file of exactly this size is refused, and one byte less
  // is accepted further down.
  const CString big = WritePicture(files, "big.png", 1600, 800, 31457280);
  // This file is never written; the page answers it with the same tip as a file that is too large.
  const CString missing = CString((files.Path() / "missing.png").string());
  const CString justBelow = WritePicture(files, "below.png", 1600, 800, 31457279);
  // In the second case ok.png would be fine by itself, but one name that is too long refuses the
  // whole choice, so 0 are added.
  const struct {
    std::vector<CString> chosen;
    int added;
    CString tip;
  } cases[] = {
      {{WritePicture(files, name100, 10, 10)}, 1, CString()},
      {{WritePicture(files, "ok.png", 10, 10), WritePicture(files, name101, 10, 10)},
       0,
       u"有文件名长度超过100，添加失败！"},
      {{big}, 0, big + u" 图片文件过大，添加失败！"},
      {{missing}, 0, missing + u" 图片文件过大，添加失败！"},
      {{justBelow}, 1, CString()},
  };
  for (const auto& c : cases) {
    // Each case starts with an empty panel and no tips, so its count and its tip are its own.
    page->PicturePanel().ClearAll();
    CloseTips();
    ModalResponder responder;
    responder.AnswerFileDialog(c.chosen);
    page->OnAddPictures();
    EXPECT_EQ(page->PicturePanel().GetPictureCount(0), c.added) << c.chosen.back().ToUtf8();
    if (!c.tip.IsEmpty()) {
      EXPECT_TRUE(HasTip(c.tip)) << c.tip.ToUtf8();
    }
  }
  // The big picture came out as a JPEG of at most 768 pixels.
  CDib converted;
  ASSERT_TRUE(converted.LoadImageFile(PanelFiles(*page)[0]));
  EXPECT_EQ(static_cast<int>(converted.GetWidth()), 768);
  EXPECT_EQ(static_cast<int>(converted.GetHeight()), 384);
  // An empty panel clicked asks for pictures; a filled one does not.
  const struct {
    bool empty;
    int dialogs;
  } clicks[] = {{true, 1}, {false, 0}};
  for (const auto& c : clicks) {
    if (c.empty) page->PicturePanel().ClearAll();
    ModalResponder responder;
    page->SendMessage(UM_PICTURE_PANEL_CLICK, 0, 0);
    EXPECT_EQ(responder.Count(loom::ui::ModalKind::FileOpen), c.dialogs) << c.empty;
    // The picture added after the first click makes the panel filled for the second round.
    page->PicturePanel().AddPicture(0, justBelow);
  }
}

TEST_F(OrderFilesE2eTest, ThePictureMenuGraysWhatCannotBeDoneAndPastesEachPictureOnce) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  const CString first = WritePicture(files, "a.png", 30, 30);
  page->PicturePanel().AddPicture(0, first);
  // Index -1 leaves nothing selected, the starting point for the preview case below.
  page->PicturePanel().SelectPicture(0, -1);
  CPoint thumb;
  CPoint preview;
  ASSERT_TRUE(FindPanelPoint(page->PicturePanel(), true, thumb));
  ASSERT_TRUE(FindPanelPoint(page->PicturePanel(), false, preview));

  // Nothing to paste; the thumbnail grays 旋转 only, the preview with no selection 删除 and 旋转.
  const struct {
    CPoint point;
    bool deleteGray, rotateGray;
    int index;
  } cases[] = {{thumb, false, true, 0}, {preview, true, true, -1}};
  for (const auto& c : cases) {
    CMenu menu;
    ASSERT_TRUE(page->PreparePictureMenu(menu, c.point));
    EXPECT_EQ(Grayed(menu, kPicDelete), c.deleteGray);
    EXPECT_EQ(Grayed(menu, kPicRotate), c.rotateGray);
    EXPECT_TRUE(Grayed(menu, kPicPaste));
    EXPECT_EQ(page->SelectedPicture(), c.index);
  }
  // Outside the panel, or with the panel hidden, there is no picture menu.
  CRect panel;
  // A point five pixels beyond the lower right corner, taken from the panel's real position on the
  // screen.
  page->PicturePanel().GetWindowRect(&panel);
  CMenu none;
  EXPECT_FALSE(page->PreparePictureMenu(none, CPoint(panel.right + 5, panel.bottom + 5)));

  // Picture files on the clipboard (a text file among them): three menus, one paste, each once.
  const CString second = WritePicture(files, "b.PNG", 30, 30);
  // The upper-case extension must count as a picture, and the text file must be left out. With
  // a.png already shown, two valid files make three pictures.
  PutFilesOnClipboard({second, WriteFile(files, "note.txt", "text"), WritePicture(files, "c.jpg", 30, 30)});
  // Each menu reads the clipboard afresh. If the files found were added to those of the menu
  // before, the single paste would insert them three times.
  for (int i = 0; i < 3; ++i) {
    CMenu menu;
    ASSERT_TRUE(page->PreparePictureMenu(menu, preview));
    EXPECT_FALSE(Grayed(menu, kPicPaste));
  }
  // The kind tells what the last menu found: 0 here for picture files, 1 below for a bitmap.
  EXPECT_EQ(page->m_pictureClipboard.kind, 0);
  page->OnPastePicture();
  const std::vector<CString> shown = PanelFiles(*page);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1], page->TempFolder().PictureFolder() + u"b.PNG") << "pasted picture files are converted copies";

  // A bitmap on the clipboard becomes a ZYR- picture of the page's paste folder.
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ASSERT_TRUE(ClipboardWriteBitmapFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
  ::CloseClipboard();
  {
    // The menu has to be prepared before the paste, because that step reads the clipboard into
    // m_pictureClipboard, from which OnPastePicture works.
    CMenu menu;
    ASSERT_TRUE(page->PreparePictureMenu(menu, preview));
    EXPECT_EQ(page->m_pictureClipboard.kind, 1);
  }
  page->OnPastePicture();
  // Three pictures were there and the bitmap makes the fourth.
  ASSERT_EQ(page->PicturePanel().GetPictureCount(0), 4);
  const CString pasted = PanelFiles(*page).back();
  EXPECT_EQ(GetFileNameFromPath(pasted).Find(u"ZYR-"), 0) << pasted.ToUtf8();
  EXPECT_EQ(pasted.Find(page->TempFolder().PasteFolder()), 0) << pasted.ToUtf8();
  loom::ui::testing::SaveScreenshot(*page, "picture_menu");
  // Without an image to write the paste fails with its tip.
  page->m_pictureClipboard.image.reset();
  page->m_pictureClipboard.kind = 1;
  page->OnPastePicture();
  EXPECT_TRUE(HasTip(u"粘贴生成文件失败!"));
  EXPECT_EQ(page->PicturePanel().GetPictureCount(0), 4);
}

TEST_F(OrderFilesE2eTest, ARightClickShowsTheMenuOfThePanelUnderIt) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  page->PicturePanel().AddPicture(0, WritePicture(files, "a.png", 30, 30));
  CPoint preview;
  ASSERT_TRUE(FindPanelPoint(page->PicturePanel(), false, preview));
  // A context menu message carries the screen point packed into one parameter. Being sent and not
  // posted, it returns after the menu has been handled, so the checks can follow directly.
  const auto rightClick = [page](CPoint point) {
    page->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page->GetSafeHwnd()), MAKELPARAM(point.x, point.y));
  };
  auto ids = [](const loom::ui::testing::ShownModal& shown) {
    std::vector<UINT> out;
    for (const auto& item : shown.menuItems) out.push_back(item.first);
    return out;
  };
  {
    ModalResponder responder;
    rightClick(preview);
    ASSERT_EQ(responder.Count(loom::ui::ModalKind::PopupMenu), 1);
    // Only what can be done is offered: no selection and nothing to paste leave 添加.
    EXPECT_EQ(ids(responder.Shown().back()), (std::vector<UINT>{33271}));
  }
  // The file menu's 上传 runs the command.
  {
    ModalResponder responder;
    // The answers are used within the same right click: first the menu choice, then the file
    // dialog that the chosen command opens.
    responder.AnswerMenu(33298).AnswerFileDialog({WriteFile(files, "menu.txt", "from the menu")});
    rightClick(FileListPoint(*page));
    ASSERT_EQ(responder.Count(loom::ui::ModalKind::PopupMenu), 1);
    // A new order without a selection: 上传文件夹, 上传, 添加标准文档 and 打印.
    EXPECT_EQ(ids(responder.Shown().front()), (std::vector<UINT>{33296, 33298, 33378, 33251}));
  }
  ASSERT_EQ(page->m_vecLocalFiles.size(), 1u);
  EXPECT_EQ(page->m_vecLocalFiles[0].cName, CString(u"menu.txt"));
  // A hidden panel shows no menu.
  const CPoint overList = FileListPoint(*page);
  page->RunMoreCommand(33372);
  ASSERT_FALSE(page->ShowFileList());
  ModalResponder responder;
  rightClick(overList);
  EXPECT_EQ(responder.Count(loom::ui::ModalKind::PopupMenu), 0);
}

TEST_F(OrderFilesE2eTest, ANewOrdersFilesWaitAndReachTheServiceOnceItExists) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  {
    ModalResponder responder;
    responder.AnswerFileDialog({WriteFile(files, "plan.txt", "plan text"), WriteFile(files, "size.txt", "sizes")});
    page->OnAddFiles();
  }
  CDlgFileList& list = page->FileList();
  ASSERT_EQ(list.Grid().GetRowCount(), 2);
  // A file that waits has no upload time yet, so the column shows dashes.
  EXPECT_EQ(list.Grid().GetRow(0)->GetItem(CDlgFileList::colUploadTime)->GetLabel(), CString(u"----/--/-- --:--:--"));
  ASSERT_EQ(page->m_vecLocalFiles.size(), 2u);
  EXPECT_EQ(page->m_vecLocalFiles[0].nFileType, kOrderOtherFiles);
  // The entry remembers the path the user chose, while the page also keeps a copy in its own file
  // folder.
  EXPECT_EQ(page->m_vecLocalFiles[0].cLocalPath, CString((files.Path() / "plan.txt").string()));
  EXPECT_TRUE(FileExists(page->TempFolder().FileFolder() + u"plan.txt"));

  // The file menu of a new order: 下载 gray also with a selection; nothing to paste.
  SelectRows(list, {0});
  {
    CMenu menu;
    ASSERT_TRUE(page->PrepareFileMenu(menu, FileListPoint(*page)));
    EXPECT_TRUE(Grayed(menu, kFileDownload));
    EXPECT_FALSE(Grayed(menu, kFileDelete));
    EXPECT_TRUE(Grayed(menu, kFilePaste));
  }
  // Files on the clipboard: 粘贴 is offered, and both it and Ctrl+V add them as 上传 does.
  PutFilesOnClipboard({WriteFile(files, "clip.txt", "clip text")});
  {
    CMenu menu;
    ASSERT_TRUE(page->PrepareFileMenu(menu, FileListPoint(*page)));
    EXPECT_FALSE(Grayed(menu, kFilePaste));
  }
  // The command and the paste message add clip.txt once each, so 2 + 1 + 1 = 4 entries. Waiting
  // files of a new order may therefore hold the same file twice, unlike the uploads of an existing
  // order.
  page->SendMessage(WM_COMMAND, kFilePaste, 0);
  page->SendMessage(UM_FILE_LIST_PASTE, 0, 0);
  ASSERT_EQ(page->m_vecLocalFiles.size(), 4u);
  EXPECT_EQ(page->m_vecLocalFiles[3].cName, CString(u"clip.txt"));
  EXPECT_EQ(page->m_vecLocalFiles[3].cUploadTime, CString(u"----/--/-- --:--:--"));
  // Both pasted entries are cut off again and the grid is filled from the shortened list, so list
  // and entries agree for the following steps.
  page->m_vecLocalFiles.resize(2);
  page->ShowFileEntries(page->m_vecLocalFiles);
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  ::CloseClipboard();
  // The selection is made again because the grid was refilled.
  SelectRows(list, {0});
  // 删除 removes a pending file without a question.
  {
    ModalResponder responder;
    page->OnDeleteFiles();
    // An existing order asks before it deletes; a waiting file is not on the service yet and goes
    // at once.
    EXPECT_EQ(responder.Count(loom::ui::ModalKind::MessageBox), 0);
  }
  ASSERT_EQ(page->m_vecLocalFiles.size(), 1u);
  EXPECT_EQ(page->m_vecLocalFiles[0].cName, CString(u"size.txt"));

  // A folder: a 4-byte file dropped, same-name files of two sub-folders kept apart.
  WriteFile(files, "up/tiny.txt", "1234");
  WriteFile(files, "up/five.txt", "12345");
  WriteFile(files, "up/S/chart.txt", "small chart");
  WriteFile(files, "up/M/chart.txt", "medium chart");
  {
    ModalResponder responder;
    responder.AnswerFolderDialog(files.Text(u"up"));
    page->OnUploadFolder();
  }
  EXPECT_TRUE(HasTip(u"文件过小时将自动移除！"));
  std::vector<CString> names;
  for (const LocalOrderFile& f : page->m_vecLocalFiles) names.push_back(f.cName + u"|" + f.cSizeTag);
  // The entries already waiting stay in front. The sub-folder name becomes the size tag, and with
  // it the two chart.txt remain separate entries.
  EXPECT_EQ(names, (std::vector<CString>{u"size.txt|", u"five.txt|", u"chart.txt|M", u"chart.txt|S"}));
  EXPECT_EQ(list.Grid().GetRowCount(), 4);
  // The page's copies are separated by size tag as well; in one folder the second chart.txt would
  // overwrite the first.
  EXPECT_TRUE(FileExists(page->TempFolder().FileFolder(u"S") + u"chart.txt"));
  EXPECT_TRUE(FileExists(page->TempFolder().FileFolder(u"M") + u"chart.txt"));
  loom::ui::testing::SaveScreenshot(*page, "file_menu");

  // A name over 200 bytes in the OEM code page (201: fifty two-byte characters) adds nothing.
  CloseTips();
  // This file is acceptable by itself; the list staying at 4 shows that one long name stops the
  // whole folder.
  WriteFile(files, "long/ok.txt", "fine file");
  std::string longName;
  for (int i = 0; i < 50; ++i) longName += "名";
  // In the code page the full name counts 50 × 2 + 97 + 4 for ".txt" = 201 bytes, one over the
  // limit.
  longName += std::string(97, 'x');
  WriteFile(files, "long/" + longName + ".txt", "long named");
  {
    ModalResponder responder;
    responder.AnswerFolderDialog(files.Text(u"long"));
    page->OnUploadFolder();
  }
  EXPECT_TRUE(HasTip(u"文件或文件夹名称过长，请修改后重新上传！"));
  EXPECT_EQ(page->m_vecLocalFiles.size(), 4u);

  // The order saved: every pending file reaches the service, the two chart.txt as two files.
  CDBWeavingOrderRd rd;
  // The page is given the number and ID of a stored order, as if its save had just created it, so
  // the upload has a target.
  ASSERT_TRUE(rd.RequestOne(u"M02"));
  page->m_strWeaveOrder = u"M02";
  page->m_nOrderId = static_cast<int>(rd.ID);
  ASSERT_TRUE(page->UploadPendingFiles());
  EXPECT_TRUE(page->m_vecLocalFiles.empty());
  std::vector<CString> stored = ServiceFileNames(page->m_nOrderId);
  // Sorted because the order in which the service lists files is not part of what is checked.
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<CString>{u"chart.txt", u"chart.txt", u"five.txt", u"size.txt"}));
}

TEST_F(OrderFilesE2eTest, AnExistingOrdersFilesAreUploadedDownloadedAndDeletedAtOnce) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(UseExistingOrder(*page, u"M01"));
  TempFolder files;
  const CString report = WriteFile(files, "report.txt", "report bytes");
  const CString library = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\M01\\其他文件\\");
  // The order's library folder is removed first, so finding report.txt there afterwards proves
  // that this upload put it there.
  std::filesystem::remove_all(DiskPath(library));
  {
    ModalResponder responder;
    responder.AnswerFileDialog({report});
    page->OnAddFiles();
  }
  EXPECT_TRUE(HasTip(u"文件上传成功！"));
  EXPECT_TRUE(FileExists(library + u"report.txt"));
  CDlgFileList& list = page->FileList();
  ASSERT_EQ(list.Grid().GetRowCount(), 1);
  EXPECT_EQ(list.Grid().GetRow(0)->GetItem(CDlgFileList::colName)->GetLabel(), CString(u"report.txt"));
  // The same bytes again, under another name too, are refused.
  CloseTips();
  {
    ModalResponder responder;
    // The name is new but the bytes are the same, so the check goes by content and not by name.
    responder.AnswerFileDialog({WriteFile(files, "copy.txt", "report bytes")});
    page->OnAddFiles();
  }
  EXPECT_TRUE(HasTip(u"请勿重复上传！"));
  EXPECT_EQ(ServiceFileNames(page->m_nOrderId).size(), 1u);
  // An upper-case digest from the service still matches.
  ASSERT_EQ(page->ServerFiles().GetCount(), 1);
  // The stored digest is changed to upper case in the page's own list; the comparison has to
  // ignore case to recognise the file.
  page->ServerFiles().GetAtIndex(0)->cFileMD5.MakeUpper();
  EXPECT_FALSE(page->IsNewFile(CMD5(std::ifstream(DiskPath(report), std::ios::binary)).ToString(), TRUE));

  // Five same-name files in a folder upload ask first; No ends.
  page->m_vecLocalFiles.clear();
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) {
    LocalOrderFile entry;
    entry.cName = CString(name) + u".txt";
    page->m_vecLocalFiles.push_back(entry);
    WriteFile(files, "same/" + CString(name).ToUtf8() + ".txt", "same " + CString(name).ToUtf8());
  }
  {
    ModalResponder responder;
    responder.AnswerFolderDialog(files.Text(u"same")).AnswerMessageBox(IDNO);
    page->OnUploadFolder();
    ASSERT_EQ(responder.MessageTexts().size(), 1u);
    EXPECT_EQ(responder.MessageTexts()[0], CString(u"有 a.txt,b.txt,c.txt 等 5 个同名文件 上传将会覆盖，是否继续？"));
    EXPECT_EQ(responder.Shown().back().caption, CString(u"提示："));
  }
  EXPECT_EQ(ServiceFileNames(page->m_nOrderId).size(), 1u);
  // With no entries left to clash, the same folder goes up without a question: report.txt and five
  // new files make 6.
  page->m_vecLocalFiles.clear();
  {
    ModalResponder responder;
    responder.AnswerFolderDialog(files.Text(u"same"));
    page->OnUploadFolder();
  }
  EXPECT_EQ(ServiceFileNames(page->m_nOrderId).size(), 6u);
  ASSERT_EQ(list.Grid().GetRowCount(), 6);

  // No selection: the blue tips.
  CloseTips();
  SelectRows(list, {});
  page->OnDownloadFiles();
  page->OnDeleteFiles();
  EXPECT_TRUE(HasTip(u"请选择需要下载的文件！"));
  EXPECT_TRUE(HasTip(u"请选择需要删除的文件！"));

  // Three downloads, the second there already: No downloads nothing, Yes all and opens the folder.
  TempFolder target;
  // An older b.txt with other contents, so overwriting can be seen in its text.
  target.Write("b.txt", "old b");
  SelectRows(list, {RowOf(list, u"a.txt"), RowOf(list, u"b.txt"), RowOf(list, u"c.txt")});
  ASSERT_EQ(list.GetSelectedFiles().size(), 3u);
  // No must come first: Yes replaces b.txt, and after that the "old b" check could no longer hold.
  const struct {
    int answer;
    bool downloaded;
  } answers[] = {{IDNO, false}, {IDYES, true}};
  for (const auto& a : answers) {
    m_opened.clear();
    ModalResponder responder;
    responder.AnswerFolderDialog(target.Text()).AnswerMessageBox(a.answer);
    page->OnDownloadFiles();
    EXPECT_EQ(responder.MessageTexts(), (std::vector<CString>{u"b.txt文件已存在，是否覆盖？"}));
    // After No not even a.txt is there, although it did not clash: the answer decides for the
    // whole selection.
    EXPECT_EQ(std::filesystem::exists(target.Disk("a.txt")), a.downloaded);
    EXPECT_EQ(target.Read("b.txt"), a.downloaded ? "same b" : "old b");
    EXPECT_EQ(m_opened.empty(), !a.downloaded);
  }
  EXPECT_EQ(page->m_strExportFolder.IsEmpty(), false);

  // A double click downloads into the order library and opens that folder, never the file.
  std::filesystem::remove(DiskPath(library + u"c.txt"));
  SelectRows(list, {RowOf(list, u"c.txt")});
  m_opened.clear();
  page->SendMessage(UM_FILE_LIST_OPEN, 0, 0);
  EXPECT_TRUE(FileExists(library + u"c.txt"));
  ASSERT_FALSE(m_opened.empty());
  // The last part of the opened path is the folder's name; had the file itself been opened it
  // would be c.txt.
  EXPECT_EQ(GetFileNameFromPath(m_opened.back()), CString(u"其他文件"));

  // 删除 of two asks, then the service lists them no more.
  SelectRows(list, {RowOf(list, u"d.txt"), RowOf(list, u"e.txt")});
  {
    ModalResponder responder;
    responder.AnswerMessageBox(IDYES);
    page->OnDeleteFiles();
    EXPECT_EQ(responder.MessageTexts(), (std::vector<CString>{u"确定要删除选中的2个文件？"}));
    EXPECT_EQ(responder.Shown().back().caption, CString(u"确认"));
  }
  // Six files less the two deleted leave four on the service, and the grid must show the same
  // number.
  std::vector<CString> left = ServiceFileNames(page->m_nOrderId);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<CString>{u"a.txt", u"b.txt", u"c.txt", u"report.txt"}));
  EXPECT_EQ(list.Grid().GetRowCount(), 4);
}

TEST_F(OrderFilesE2eTest, NamesThatWouldLeaveTheirFolderAreRefused) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(UseExistingOrder(*page, u"M01"));
  TempFolder files;
  const CString plain = WriteFile(files, "plain.txt", "plain bytes");
  const CString kRefused = u"文件名或单号含有不能用作路径的字符，操作已取消！";
  // The number of files before the attempts, against which the refused upload is compared.
  const size_t stored = ServiceFileNames(page->m_nOrderId).size();
  // An order number of "..", or a service row named "..\\x", never makes a path.
  const struct {
    const char16_t* order;
    const char16_t* row;
  } cases[] = {{u"..", u"plain.txt"}, {u"M01", u"..\\escape.txt"}, {u"M01", u"a/b.txt"}};
  for (const auto& c : cases) {
    CloseTips();
    page->m_strWeaveOrder = c.order;
    // The upload is tried just for the order number "..", since the other cases are about names in
    // the list and the file chosen here has a harmless one.
    if (CString(c.order) == u"..") {
      ModalResponder responder;
      responder.AnswerFileDialog({plain});
      page->OnAddFiles();
      EXPECT_TRUE(HasTip(kRefused));
      EXPECT_EQ(ServiceFileNames(page->m_nOrderId).size(), stored);
    }
    // The row is put into the list directly, which allows names that could not be produced by
    // uploading a file from disk.
    OrderFileEntry row;
    row.cName = c.row;
    row.nFileType = kOrderOtherFiles;
    page->FileList().SetFiles({row});
    SelectRows(page->FileList(), {0});
    // The same tip text is expected from several actions, so it is closed before each one;
    // otherwise an earlier tip would pass for a new one.
    CloseTips();
    TempFolder target;
    {
      ModalResponder responder;
      responder.AnswerFolderDialog(target.Text());
      page->OnDownloadFiles();
    }
    EXPECT_TRUE(HasTip(kRefused)) << CString(c.row).ToUtf8();
    EXPECT_TRUE(std::filesystem::is_empty(target.Path())) << CString(c.row).ToUtf8();
    CloseTips();
    // The double click builds its path in the order library and not in a chosen folder, so it is
    // checked separately.
    page->SendMessage(UM_FILE_LIST_OPEN, 0, 0);
    EXPECT_TRUE(HasTip(kRefused)) << CString(c.row).ToUtf8();
    EXPECT_TRUE(m_opened.empty());
  }
}

// Opening an order fetches its pictures into the order library (again only when the copy there
// differs) and shows them; a copy of the order lists the source's other files, fetched into the
// page's own folder, and uploads them with the new order.
TEST_F(OrderFilesE2eTest, OpeningAnOrderFetchesItsPicturesAndACopyTakesItsFiles) {
  const CString order(u"JG20260001");
  TempFolder files;
  const CString picture = WritePicture(files, "front.png", 40, 30);
  const CString plan = WriteFile(files, "plan.txt", "plan bytes");
  {
    // The files are uploaded without the page, so nothing of them is in its library or lists when
    // it opens the order.
    CFileTransForHttp transfer;
    ASSERT_EQ(transfer.UploadOrderFiles(order, kOrderPictures, {{picture, u"front.png"}}), 1);
    ASSERT_EQ(transfer.UploadOrderFiles(order, kOrderOtherFiles, {{plan, u"plan.txt"}}), 1);
  }
  const CString library = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\JG20260001\\图片文件\\");
  const auto digest = [](const CString& path) {
    return CMD5(std::ifstream(DiskPath(path), std::ios::binary)).ToString();
  };
  // Missing, and changed since: both are fetched.
  for (const bool changed : {false, true}) {
    // Both rounds start without the library folder, so the second one begins with its "old bytes"
    // and not with the picture fetched in the first.
    std::filesystem::remove_all(DiskPath(library));
    if (changed) {
      ASSERT_TRUE(CreateDirectoryTree(library));
      std::ofstream(DiskPath(library + u"front.png"), std::ios::binary) << "old bytes";
    }
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->m_bOpenExisting = 1;
    page->m_strWeaveOrder = order;
    page->LoadOrder(order);
    EXPECT_EQ(PanelFiles(*page), std::vector<CString>{library + u"front.png"}) << changed;
    // Comparing contents shows in the second round that the old bytes were replaced, which the
    // file name alone could not show.
    EXPECT_EQ(digest(library + u"front.png"), digest(picture)) << changed;
    // Frame and template are released so that the next OpenPage starts with a new page that
    // remembers nothing of this one.
    m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }

  // The processes as at start-up, for the chain the save needs.
  theApp().g_processList.DeleteAll();
  theApp().g_processList.RequestList(0);
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDBWeavingOrderRd source;
  ASSERT_TRUE(source.RequestOne(order));
  // Copy mode is set before LoadOrder, so the order is read as a source for a new one and not
  // opened for change.
  page->SetCopyMode(1);
  page->m_strWeaveOrder = order;
  page->LoadOrder(order);
  page->CopySourceOrderFiles(static_cast<int>(source.ID));
  // The source's files, the one uploaded here among them.
  auto sorted = [](std::vector<CString> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  // The expected names are read from the service instead of being written out, so the test also
  // holds when the order has other files already.
  const std::vector<CString> sourceFiles = sorted(ServiceFileNames(static_cast<int>(source.ID)));
  ASSERT_TRUE(std::find(sourceFiles.begin(), sourceFiles.end(), CString(u"plan.txt")) != sourceFiles.end());
  CDlgFileList& list = page->FileList();
  std::vector<CString> listed;
  for (int r = 0; r < list.Grid().GetRowCount(); ++r)
    listed.push_back(list.Grid().GetRow(r)->GetItem(CDlgFileList::colName)->GetLabel());
  EXPECT_EQ(sorted(listed), sourceFiles);
  ASSERT_EQ(page->m_vecLocalFiles.size(), sourceFiles.size());
  for (const LocalOrderFile& copy : page->m_vecLocalFiles) {
    // Each copy must lie under the page's own temporary root, and the upload of the new order then
    // works from there.
    EXPECT_EQ(copy.cLocalPath.Find(page->TempFolder().Root()), 0) << copy.cLocalPath.ToUtf8();
    EXPECT_TRUE(FileExists(copy.cLocalPath)) << copy.cLocalPath.ToUtf8();
    if (copy.cName == u"plan.txt") {
      EXPECT_EQ(digest(copy.cLocalPath), digest(plan));
    }
  }
  // The new order stores the file with its save; the source keeps its own.
  for (CDlgBCGGrid* panel : {page->m_pGridColorSizes.get(), page->m_pGridColorInfo.get()})
    if (panel) panel->SetCellText(u"7", 0, u"M");
  // The cell was changed directly, so the total of the row is brought up to date by hand before
  // the save.
  page->UpdateRowTotal(0);
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipsText();
  // A different ID proves that the save created an order instead of writing over its source.
  EXPECT_NE(page->m_orderRd.ID, source.ID);
  EXPECT_EQ(sorted(ServiceFileNames(static_cast<int>(page->m_orderRd.ID))), sourceFiles);
  EXPECT_EQ(sorted(ServiceFileNames(static_cast<int>(source.ID))), sourceFiles);
  EXPECT_TRUE(page->m_vecLocalFiles.empty());
}

// A new order's pending files reach the order its save created.
TEST_F(OrderFilesE2eTest, ANewOrdersSaveUploadsItsPendingFilesToTheNewOrder) {
  // The process list is filled again before the page opens, because TickAllProcesses and the save
  // need processes to work with.
  theApp().g_processList.DeleteAll();
  theApp().g_processList.RequestList(0);
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  {
    ModalResponder responder;
    // Added while the page has no order yet, so the file waits until the save below.
    responder.AnswerFileDialog({WriteFile(files, "new-plan.txt", "new plan")});
    page->OnAddFiles();
  }
  ASSERT_EQ(page->m_vecLocalFiles.size(), 1u);
  SetInputGridValue(&page->HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"typed");
  page->m_setOrderSizes = {u"M"};
  page->ApplySizes(page->m_setOrderSizes);
  GridTableMap rows;
  page->BuildRow(u"C01", u"色", u"", u"", u"", u"", {{u"M", u"4"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[0]);
  page->SetMatrixRows(rows);
  page->UpdateTotalPieces();
  page->TickAllProcesses();
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipsText();
  EXPECT_TRUE(page->m_vecLocalFiles.empty());
  // The ID comes from the record the save filled in, so the file must have been stored under the
  // new order.
  EXPECT_EQ(ServiceFileNames(static_cast<int>(page->m_orderRd.ID)), std::vector<CString>{u"new-plan.txt"});
}

// A new order's pictures are stored with its save, so the order shows them on any machine; on an
// existing order a rotated picture replaces its stored record and the others are not sent again.
TEST_F(OrderFilesE2eTest, AnOrdersPicturesReachTheServiceAtItsSave) {
  theApp().g_processList.DeleteAll();
  theApp().g_processList.RequestList(0);
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  page->PicturePanel().AddPicture(0, WritePicture(files, "front.png", 60, 40));
  page->PicturePanel().AddPicture(0, WritePicture(files, "back.png", 30, 30));
  SetInputGridValue(&page->HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
  SetInputGridValue(&page->HeaderGrid(), u"cWeaveOrder", u"typed");
  page->m_setOrderSizes = {u"M"};
  page->ApplySizes(page->m_setOrderSizes);
  GridTableMap rows;
  page->BuildRow(u"C01", u"色", u"", u"", u"", u"", {{u"M", u"4"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[0]);
  page->SetMatrixRows(rows);
  page->UpdateTotalPieces();
  page->TickAllProcesses();
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipsText();
  // ID and number are taken before the page is destroyed; the rest of the test finds the order by
  // them.
  const int orderId = static_cast<int>(page->m_orderRd.ID);
  const CString order = page->m_orderRd.cWeaveOrder;
  const auto sortedPictures = [&] {
    std::vector<CString> names = ServiceFileNames(orderId, kOrderPictures);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(sortedPictures(), (std::vector<CString>{u"back.png", u"front.png"}));
  EXPECT_FALSE(HasTip(u"图片上传失败")) << TipsText();
  m_frame->DestroyWindow();
  m_frame.reset();
  m_template.reset();

  // Another machine: nothing of the order in its library.
  const CString library = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\") + order + u"\\图片文件\\";
  // The whole folder of the order is deleted, so its pictures can come from nowhere but the
  // service.
  std::filesystem::remove_all(DiskPath(GetModuleFolderPath(u"用户文件\\订单\\发织单库\\") + order));
  page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->m_bOpenExisting = 1;
  page->m_strWeaveOrder = order;
  page->LoadOrder(order);
  // Not sorted on purpose: the pictures must appear in the order in which they were added, front
  // before back.
  ASSERT_EQ(PanelFiles(*page), (std::vector<CString>{library + u"front.png", library + u"back.png"}));
  EXPECT_TRUE(FileExists(library + u"front.png"));
  EXPECT_TRUE(FileExists(library + u"back.png"));

  // 旋转90度 on the first picture, then 保存.
  page->PicturePanel().SelectPicture(0, 0);
  ASSERT_NE(page->PicturePanel().GetPreviewDib(), nullptr);
  // The rotation changes the image held by the preview. The picture is then selected and
  // OnPictureEdited called, which puts the result into the panel as a file of its own.
  ASSERT_TRUE(page->PicturePanel().GetPreviewDib()->RotateAnticlockwise());
  page->SelectPicture(0);
  page->OnPictureEdited();
  const CString rotated = PanelFiles(*page).front();
  // The edited picture must have a new path; with the old one the save could not be seen to
  // replace anything.
  ASSERT_NE(rotated, library + u"front.png");
  {
    ModalResponder responder;
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page->SaveOrder();
  }
  ASSERT_TRUE(page->m_bLastSaveStored) << TipsText();
  CDBWeav_FileInfo_VList stored;
  stored.RequestOrderFileList(orderId, kOrderPictures);
  ASSERT_EQ(stored.GetCount(), 2) << "the rotated picture replaces its record, the other is not sent again";
  std::vector<CString> digests;
  for (int i = 0; i < stored.GetCount(); ++i) {
    CString digest = stored.GetAtIndex(i)->cFileMD5;
    // Lower case on this side, to match the digests computed below whatever case the service uses.
    digests.push_back(digest.MakeLower());
  }
  const auto digest = [](const CString& path) {
    return CMD5(std::ifstream(DiskPath(path), std::ios::binary)).ToString();
  };
  // Both files are looked up by content: the rotated picture has to be stored in its new form, and
  // the untouched one has to be there still.
  for (const CString& path : {rotated, library + u"back.png"})
    EXPECT_NE(std::find(digests.begin(), digests.end(), digest(path)), digests.end()) << path.ToUtf8();
  EXPECT_EQ(sortedPictures(),
            (std::vector<CString>{u"back.png", CString(DiskPath(rotated).filename().u8string().c_str())}));
}

TEST_F(OrderFilesE2eTest, AStoppedServiceFailsUploadsAndDownloadsAndKeepsPendingFiles) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  TempFolder files;
  {
    ModalResponder responder;
    responder.AnswerFileDialog({WriteFile(files, "wait.txt", "waiting file")});
    page->OnAddFiles();
  }
  ASSERT_EQ(page->m_vecLocalFiles.size(), 1u);
  // The file was added while the order was new and is still waiting; now the page gets an existing
  // order, so the upload has a target and can fail only at the service.
  ASSERT_TRUE(UseExistingOrder(*page, u"JG20260001"));
  OrderFileEntry row;
  row.cName = u"gone.txt";
  row.nFileType = kOrderOtherFiles;
  page->FileList().SetFiles({row});
  SelectRows(page->FileList(), {0});
  // The service is stopped after the steps that need it: reading the order and opening the page.
  Server().Stop();
  ModalResponder responder;
  responder.SetDefault(loom::ui::ModalKind::MessageBox, IDOK);
  EXPECT_FALSE(page->UploadPendingFiles());
  // A failed upload must leave the entry in the list, so the file is not lost and can be sent
  // later.
  EXPECT_EQ(page->m_vecLocalFiles.size(), 1u);
  // The answers are given to the same responder step by step, each just before the action that
  // opens its dialog.
  responder.AnswerFileDialog({WriteFile(files, "now.txt", "uploaded now")});
  page->OnAddFiles();
  EXPECT_TRUE(HasTip(u"文件上传失败！"));
  TempFolder target;
  responder.AnswerFolderDialog(target.Text());
  page->OnDownloadFiles();
  EXPECT_TRUE(HasTip(u"文件下载失败！"));
  // A failed download must not open the target folder.
  EXPECT_TRUE(m_opened.empty());
}

}  // namespace
