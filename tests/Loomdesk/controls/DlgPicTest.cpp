// The picture panel and the picture static with PNG, JPEG and GIF files, a
// missing file and a file that is no picture.
#include <QImage>
#include <fstream>

#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DlgPic.h"
#include "FileHelpers.h"
#include "ImageTestFixtures.h"
#include "ManualTimerClock.h"
#include "TableAttrXml.h"
#include "ViewCtrl.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_PICHOST = 9731;

// Stands in for the page that owns the panel or picture. It counts the panel's click messages and
// checks inside the handler that both parameters are zero.
class CPicHost : public CDialogEx {
 public:
  CPicHost() : CDialogEx(IDD_PICHOST) {}
  int m_clicks = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnClick(WPARAM w, LPARAM l) {
    EXPECT_EQ(0u, w);
    EXPECT_EQ(0, l);
    ++m_clicks;
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CPicHost, CDialogEx)
  ON_MESSAGE(UM_PICTURE_PANEL_CLICK, &CPicHost::OnClick)
END_MESSAGE_MAP()

class DlgPicTest : public ControlsTest {
 protected:
  // Opens the parent window and prepares one file of each sort before every test. The last one has
  // a .png name but holds plain text, so it can be refused for its content and not for its
  // extension.
  void SetUp() override {
    ControlsTest::SetUp();
    ui::RegisterDialogTemplate(
        {IDD_PICHOST, CString(u"图片"), 300, 240, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
    ASSERT_TRUE(host.Create(IDD_PICHOST));
    host.ShowWindow(SW_SHOW);
    png = Picture("款式.png", "PNG", Qt::red);
    jpg = Picture("面料.jpg", "JPEG", Qt::darkGreen);
    gif = UserFile("动画.gif");
    const auto bytes = ThreeFrameGif();
    std::ofstream(m_root / "用户文件" / "订单" / "动画.gif", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    text = UserFile("说明.png");
    std::ofstream(m_root / "用户文件" / "订单" / "说明.png") << "not a picture";
  }
  // The host goes first, while its files still exist; the base then runs the deferred deletes and
  // removes the folder.
  void TearDown() override {
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  // Writes a 60 x 40 picture of one colour and returns its program path. Later checks of zoom,
  // rotation and pixel colour depend on this size and on the plain fill.
  CString Picture(const char* name, const char* format, Qt::GlobalColor colour) {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(colour);
    img.save(QString::fromStdString((m_root / "用户文件" / "订单" / name).string()), format);
    return UserFile(name);
  }
  CPicHost host;
  CString png, jpg, gif, text;
};

TEST_F(DlgPicTest, PanelTakesPicturesAndRefusesTheRest) {
  CDlgPic panel;
  ASSERT_TRUE(panel.Create(IDD_PIC_PANEL, &host));
  panel.MoveWindow(0, 0, 400, 300);
  panel.ShowWindow(SW_SHOW);
  // The placeholder fills the preview as long as no picture has been added, and it comes back
  // after ClearAll.
  panel.SetDefaultPicture(jpg, TRUE);
  EXPECT_EQ(jpg, panel.GetPreviewPath());
  EXPECT_EQ(0, panel.UpdatePreviewState());
  ASSERT_TRUE(panel.AddGroup(0, u"款式图"));
  EXPECT_FALSE(panel.AddGroup(0, u"again"));

  EXPECT_EQ(1, panel.AddPicture(0, png));
  EXPECT_EQ(png, panel.GetPreviewPath());  // the first picture replaces the placeholder
  EXPECT_EQ(1, panel.AddPicture(0, jpg));
  EXPECT_EQ(1, panel.AddPicture(0, gif));
  const struct {
    int group;
    CString path;
  } refused[] = {{0, png}, {0, CString()}, {0, UserFile("没有.png")}, {0, text}, {5, jpg}};
  // The refusals in turn: already in the group, empty path, missing file, not a picture, and a
  // group never added. The jpg in the last row is valid, so there the group alone is at fault.
  for (const auto& r : refused) {
    SCOPED_TRACE(CStringA(r.path).GetString());
    EXPECT_EQ(0, panel.AddPicture(r.group, r.path));
  }
  EXPECT_EQ(3, panel.GetPictureCount(0));
  EXPECT_EQ(0, panel.GetPictureCount(9));
  CStringList files;
  panel.GetPictureFiles(0, files);
  ASSERT_EQ(3, files.GetCount());
  EXPECT_EQ(gif, files.GetTail());
  // Showing the first picture in the preview does not select its thumbnail; a selection takes a
  // call to SelectPicture.
  EXPECT_EQ(-1, panel.GetSelectedIndex(0));
  panel.SelectPicture(0, 1);
  EXPECT_EQ(1, panel.GetSelectedIndex(0));
  EXPECT_EQ(jpg, panel.GetPreviewPath());
  loom::ui::testing::SaveScreenshot(panel, "controls_CDlgPic");

  // The thumbnail under a point, and a press in the preview.
  CRect rc;
  panel.GetWindowRect(&rc);
  int group = -1, index = -1;
  // Hit tests take screen points, hence the offsets from the window rectangle. A point 82 pixels
  // from the left edge falls on the second thumbnail, index 1.
  EXPECT_TRUE(panel.GroupFromPoint(CPoint(rc.left + 4 + 68 + 10, rc.bottom - 30), &group, &index));
  EXPECT_EQ(0, group);
  EXPECT_EQ(1, index);
  EXPECT_TRUE(panel.IsPointInPreview(CPoint(rc.left + 50, rc.top + 50)));
  // Unlike the hit tests above, the mouse message carries client coordinates. Events are pumped
  // before counting so that a queued notification also arrives.
  panel.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
  PumpEvents();
  EXPECT_EQ(1, host.m_clicks);

  // A group of 20 is full.
  ASSERT_TRUE(panel.AddGroup(1, u"细节"));
  for (int i = 0; i < kThumbGroupLimit; ++i) {
    // Each file needs its own name, since a path already in the group would be refused before the
    // limit is reached.
    const std::string name = "p" + std::to_string(i) + ".png";
    ASSERT_EQ(1, panel.AddPicture(1, Picture(name.c_str(), "PNG", Qt::blue)));
  }
  // This file is in group 0 but not in group 1, so the refusal comes from the full group and not
  // from a duplicate.
  EXPECT_EQ(0, panel.AddPicture(1, png));

  panel.RemovePicture(0, 1);
  EXPECT_EQ(2, panel.GetPictureCount(0));
  panel.ClearAll();
  EXPECT_EQ(0, panel.GetPictureCount(1));
  EXPECT_EQ(jpg, panel.GetPreviewPath());  // the placeholder again
  panel.DestroyWindow();
}

TEST_F(DlgPicTest, PictureStaticAnimatesGifAndShowsStills) {
  CPictureEx pic;
  ASSERT_TRUE(pic.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &host, 2001));
  EXPECT_FALSE(pic.Load(UserFile("没有.gif")));
  EXPECT_FALSE(pic.Load(text));
  ASSERT_TRUE(pic.Load(png));
  // A still picture reports 0 frames, which sets it apart from an animated one.
  EXPECT_EQ(0, pic.GetFrameCount());
  EXPECT_TRUE(pic.Draw());
  // Created before the GIF is loaded, so that the animation's timer runs on this clock and the
  // test needs no real waiting.
  loom::win::ManualTimerClock clock;
  ASSERT_TRUE(pic.Load(gif));
  EXPECT_EQ(3, pic.GetFrameCount());
  EXPECT_TRUE(pic.Draw());
  EXPECT_EQ(0, pic.GetCurrentFrame());
  std::vector<int> seen{0};
  // The limit of 3000 ms ends the loop if the animation stands still; the comparison below then
  // fails instead of the test hanging.
  while (seen.size() < 5 && clock.Now() < 3000) {
    clock.Advance(10);
    if (pic.GetCurrentFrame() != seen.back()) seen.push_back(pic.GetCurrentFrame());
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1}), seen);  // round again after the last
  // GIF delays count hundredths of a second. A delay of 3 would be 30 ms and is raised to 100,
  // while 20 gives its plain 200 ms.
  EXPECT_EQ(100, CPictureEx::FrameDelayMs(3));
  EXPECT_EQ(200, CPictureEx::FrameDelayMs(20));
  pic.UnLoad();
  pic.DestroyWindow();
}

TEST_F(DlgPicTest, EditedPictureIsSavedAsANewFileOfThatThumbnail) {
  // Edited pictures are saved below this base, in temp/图片文件, so it has to point at the temporary
  // folder first.
  SetTableConfigUserBaseFolder(CString(m_root.string()));
  CDlgPic panel;
  ASSERT_TRUE(panel.Create(IDD_PIC_PANEL, &host));
  panel.MoveWindow(0, 0, 400, 300);
  EXPECT_FALSE(panel.SaveEditedPicture(0));  // nothing shown
  ASSERT_TRUE(panel.AddGroup(0, u"款式图"));
  ASSERT_EQ(1, panel.AddPicture(0, png));
  ASSERT_EQ(1, panel.AddPicture(0, jpg));
  ASSERT_EQ(png, panel.GetPreviewPath());
  ASSERT_NE(nullptr, panel.GetPreviewDib());
  // Turns the picture held in memory; the file on disk is untouched until SaveEditedPicture writes
  // a new one.
  ASSERT_TRUE(panel.GetPreviewDib()->RotateAnticlockwise());  // the page's 旋转90度
  // Index 1 is the other thumbnail, 2 is past the end and -1 is no index at all. Each must fail,
  // or the turned picture could replace the wrong entry.
  for (int wrong : {1, 2, -1}) {
    SCOPED_TRACE(wrong);
    EXPECT_FALSE(panel.SaveEditedPicture(wrong));  // not the previewed thumbnail
  }
  ASSERT_TRUE(panel.SaveEditedPicture(0));
  CStringList files;
  panel.GetPictureFiles(0, files);
  // Still two entries: the new file takes the place of the edited thumbnail instead of being
  // added, and its neighbour stays as it was.
  ASSERT_EQ(2, files.GetCount());
  const CString saved = files.GetHead();
  EXPECT_EQ(saved, panel.GetPreviewPath());
  EXPECT_EQ(m_root / "用户文件" / "订单" / "temp" / "图片文件", DiskPath(saved).parent_path());
  EXPECT_EQ(jpg, files.GetTail());
  CDib back;
  ASSERT_TRUE(back.LoadImageFile(saved));
  EXPECT_EQ(40u, back.GetWidth());  // turned: 60 x 40 became 40 x 60
  EXPECT_EQ(60u, back.GetHeight());
  EXPECT_TRUE(std::filesystem::exists(m_root / "用户文件" / "订单" / "款式.png"));  // the original stays
  panel.DestroyWindow();
}

TEST_F(DlgPicTest, ViewCtrlFitsZoomsAndScrolls) {
  // Declared before the view, which just borrows a pointer to it, so the picture outlives the
  // view.
  CDib wide;
  ASSERT_TRUE(wide.LoadImageFile(png));  // 60 x 40, red
  CViewCtrl view;
  ASSERT_TRUE(view.Create(CRect(10, 10, 250, 250), &host, 4701));
  EXPECT_TRUE(view.IsWindowVisible());
  ASSERT_TRUE(view.CreateCanvas(300, 100));
  ASSERT_NE(nullptr, view.GetCanvas());
  EXPECT_EQ(24, view.GetCanvas()->GetBitCount());
  EXPECT_EQ(300u, view.GetCanvas()->GetWidth());
  EXPECT_FALSE(view.CreateCanvas(0, 10));
  view.m_pDib = &wide;
  CRect client;
  view.GetClientRect(&client);
  view.FitToWindow();
  // For a client area 240 pixels square, the width allows 240 / 60 = 4 and the height 240 / 40 =
  // 6. The smaller factor wins, so the whole picture stays visible.
  EXPECT_DOUBLE_EQ(static_cast<double>(client.Width()) / 60, view.GetZoom());  // the width limits
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  PumpEvents();
  const QImage fitted = ui::testing::GrabImage(view.GetWidget());
  // At zoom 4 the picture is 160 high, which leaves a band of 40 above and below. The point (2, 2)
  // lies in the upper band, the centre in the picture.
  EXPECT_EQ(qRgb(128, 128, 128), fitted.pixel(2, 2) | 0xFF000000u);  // grey above the picture
  EXPECT_EQ(qRgb(255, 0, 0), fitted.pixel(client.Width() / 2, client.Height() / 2) | 0xFF000000u);
  ui::testing::SaveScreenshot(host, "controls_CViewCtrl_fitted");

  view.SetZoom(8.0);  // 480 x 320 in a smaller window: both bars
  view.GetScrollInfo(SB_HORZ, &si);
  // The range counts from 0, so 60 x 8 = 480 pixels end at 479.
  EXPECT_EQ(479, si.nMax);
  view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0));
  EXPECT_GT(view.GetScrollOffset().x, 0);
  view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_TOP, 0));
  EXPECT_EQ(0, view.GetScrollOffset().x);
  view.m_bHideScrollBars = TRUE;
  // Setting the flag is a plain assignment, so the bars are updated by hand before the client area
  // is measured. It then spans the full width from 10 to 250.
  view.UpdateScrollBars();
  view.GetClientRect(&client);
  EXPECT_EQ(240, client.Width());  // no bars take room
  view.m_pDib = nullptr;           // the owner keeps its picture; the view shows its canvas again
  view.DestroyWindow();
  EXPECT_EQ(60u, wide.GetWidth());
}

}  // namespace
