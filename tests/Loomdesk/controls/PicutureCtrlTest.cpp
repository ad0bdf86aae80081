// The picture control: where the picture goes, what is painted, and the
// quarter turn with its bitmap file.
#include <QImage>

#include <fstream>
#include <string>

#include "Controls.h"
#include "ControlsTestSupport.h"
#include "FileHelpers.h"
#include "PicutureCtrl.h"

namespace {

TEST(PicutureCtrlPlace, ThePictureIsFittedOrKeptAndCentred) {
  const struct {
    int width, height;
    BOOL fit;
    CRect expected;
  } cases[] = {
      {200, 100, TRUE, CRect(0, 25, 100, 75)},      // wider than the control: 100 x 50, 25 from the top
      {100, 200, TRUE, CRect(25, 0, 75, 100)},      // taller: 50 x 100, 25 from the left
      {50, 50, TRUE, CRect(0, 0, 100, 100)},        // a smaller picture grows to fit
      {40, 20, FALSE, CRect(30, 40, 70, 60)},       // its own size, centred
      {300, 100, FALSE, CRect(-100, 0, 200, 100)},  // past the edges
  };
  for (const auto& c : cases)
    EXPECT_EQ(CPicutureCtrl::PictureRect(CRect(0, 0, 100, 100), c.width, c.height, c.fit), c.expected)
        << c.width << "x" << c.height << " fit " << c.fit;
}

class PicutureCtrlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 160, 160), nullptr, 0));
    ASSERT_TRUE(control.Create(u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &host, 4711));
  }
  void TearDown() override {
    control.DestroyWindow();
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  QRgb Pixel(int x, int y) {
    PumpEvents();
    return loom::ui::testing::GrabImage(control.GetWidget()).pixel(x, y) | 0xFF000000u;
  }
  CWnd host;
  CPicutureCtrl control;
};

TEST_F(PicutureCtrlTest, PaintsTheBackgroundAndThePictureInItsPlace) {
  // No picture: only the background.
  control.SetBackColor(RGB(0, 0, 255), TRUE);
  EXPECT_EQ(Pixel(50, 50), qRgb(0, 0, 255));
  CDib wide;
  ASSERT_TRUE(wide.Create(200, 100, 24));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) wide.SetPixelValue(x, y, RGB(255, 0, 0));
  control.m_pDib = &wide;
  control.Invalidate(TRUE);
  const struct {
    int x, y;
    QRgb colour;
  } points[] = {
      {50, 10, qRgb(0, 0, 255)}, {50, 50, qRgb(255, 0, 0)}, {50, 90, qRgb(0, 0, 255)}, {2, 50, qRgb(255, 0, 0)}};
  for (const auto& p : points) EXPECT_EQ(Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  // A colour set without redraw is the one of the next paint.
  control.SetBackColor(RGB(0, 255, 0), FALSE);
  EXPECT_EQ(control.m_clrBack, RGB(0, 255, 0));
  control.Invalidate(TRUE);
  EXPECT_EQ(Pixel(50, 10), qRgb(0, 255, 0));
  loom::ui::testing::SaveScreenshot(host, "picture_control");
  control.m_pDib = nullptr;
}

TEST_F(PicutureCtrlTest, RotateAndSaveTurnsAQuarterAnticlockwiseAtEveryDepth) {
  const struct {
    int bits;
    DWORD topLeft, topRight, other;
  } depths[] = {{1, 1, 0, 0}, {4, 3, 12, 7}, {8, 10, 200, 90}, {24, RGB(255, 0, 0), RGB(0, 0, 255), RGB(9, 9, 9)}};
  for (const auto& d : depths) {
    CDib picture;
    ASSERT_TRUE(picture.Create(200, 100, d.bits));
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) picture.SetPixelValue(x, y, d.other);
    picture.SetPixelValue(0, 0, d.topLeft);
    picture.SetPixelValue(199, 0, d.topRight);
    const std::vector<BYTE> before = picture.GetBlock();
    control.m_pDib = &picture;
    const CString path = UserFile(("turned" + std::to_string(d.bits) + ".bmp").c_str());
    control.RotateAndSave(path);
    ASSERT_EQ(picture.GetWidth(), 100u) << d.bits;
    ASSERT_EQ(picture.GetHeight(), 200u) << d.bits;
    EXPECT_EQ(picture.GetPixelValue(0, 0), d.topRight) << d.bits;   // the old top-right
    EXPECT_EQ(picture.GetPixelValue(0, 199), d.topLeft) << d.bits;  // the old top-left
    // A bitmap file was written.
    std::ifstream file(DiskPath(path), std::ios::binary);
    char magic[2] = {};
    file.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM") << d.bits;
    CDib back;
    ASSERT_TRUE(back.LoadImageFile(path));
    EXPECT_EQ(back.GetWidth(), 100u);
    // An empty path only turns; four turns bring the picture back.
    const CString none = UserFile(("none" + std::to_string(d.bits) + ".bmp").c_str());
    for (int i = 0; i < 3; ++i) control.RotateAndSave(CString());
    EXPECT_FALSE(FileExists(none));
    EXPECT_EQ(picture.GetBlock(), before) << d.bits;
  }
  control.m_pDib = nullptr;
  control.RotateAndSave(UserFile("nothing.bmp"));  // no picture: nothing happens
  EXPECT_FALSE(FileExists(UserFile("nothing.bmp")));
}

}  // namespace
