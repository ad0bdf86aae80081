// The picture panel and the picture static with PNG, JPEG and GIF files, a
// missing file and a file that is no picture.
#include <QImage>
#include <fstream>

#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "DlgPic.h"
#include "ImageTestFixtures.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_PICHOST = 9731;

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
  void SetUp() override {
    ControlsTest::SetUp();
    ui::RegisterDialogTemplate({IDD_PICHOST, CString(u"图片"), 300, 240, ui::kPopupDialogStyle, 0,
                                CString(u"MS Shell Dlg"), 8, {}});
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
  void TearDown() override {
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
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
  EXPECT_EQ(-1, panel.GetSelectedIndex(0));
  panel.SelectPicture(0, 1);
  EXPECT_EQ(1, panel.GetSelectedIndex(0));
  EXPECT_EQ(jpg, panel.GetPreviewPath());
  loom::ui::testing::SaveScreenshot(panel, "controls_CDlgPic");

  // The thumbnail under a point, and a press in the preview.
  CRect rc;
  panel.GetWindowRect(&rc);
  int group = -1, index = -1;
  EXPECT_TRUE(panel.GroupFromPoint(CPoint(rc.left + 4 + 68 + 10, rc.bottom - 30), &group, &index));
  EXPECT_EQ(0, group);
  EXPECT_EQ(1, index);
  EXPECT_TRUE(panel.IsPointInPreview(CPoint(rc.left + 50, rc.top + 50)));
  panel.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
  Pump();
  EXPECT_EQ(1, host.m_clicks);

  // A group of 20 is full.
  ASSERT_TRUE(panel.AddGroup(1, u"细节"));
  for (int i = 0; i < kThumbGroupLimit; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    ASSERT_EQ(1, panel.AddPicture(1, Picture(name.c_str(), "PNG", Qt::blue)));
  }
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
  EXPECT_EQ(0, pic.GetFrameCount());
  EXPECT_TRUE(pic.Draw());
  ASSERT_TRUE(pic.Load(gif));
  EXPECT_EQ(3, pic.GetFrameCount());
  EXPECT_TRUE(pic.Draw());
  EXPECT_EQ(0, pic.GetCurrentFrame());
  std::vector<int> seen{0};
  QElapsedTimer clock;
  clock.start();
  while (seen.size() < 5 && clock.elapsed() < 3000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (pic.GetCurrentFrame() != seen.back()) seen.push_back(pic.GetCurrentFrame());
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1}), seen);  // round again after the last
  EXPECT_EQ(100, CPictureEx::FrameDelayMs(3));
  EXPECT_EQ(200, CPictureEx::FrameDelayMs(20));
  pic.UnLoad();
  pic.DestroyWindow();
}

}  // namespace
