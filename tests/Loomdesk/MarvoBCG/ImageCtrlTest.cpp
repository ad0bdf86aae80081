// The picture static: empty for id 0 and unknown ids (the parent shows), the
// PNG or bitmap resource stretched over the client area, transparent pixels
// showing the parent, and the size kept at scale 1.0 or scaled otherwise.
#include <QBuffer>
#include <QImage>
#include <memory>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "ImageCtrl.h"
#include "UiTest.h"

namespace {

using loom::bcg::ImageResourceType;

constexpr UINT IDD_IMAGEHOST = 9871;
constexpr UINT kPngId = 9872, kBitmapId = 9873, kHalfClearId = 9874, kUnknownId = 9879;
constexpr COLORREF kParentColour = RGB(10, 120, 200);
constexpr CRect kCtrlRect(20, 20, 80, 60);

std::vector<BYTE> Encode(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return {bytes.begin(), bytes.end()};
}

QImage Filled(int w, int h, QColor colour, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

class CScaledImageCtrl : public CImageCtrl {
 public:
  double scale = 2.0;

 protected:
  double GetImageScale() const override { return scale; }
};

class ImageCtrlTest : public UiTest {
 protected:
  static void SetUpTestSuite() {
    loom::bcg::RegisterImageResource(kPngId, ImageResourceType::Png, Encode(Filled(20, 10, Qt::red), "PNG"));
    QImage half = Filled(20, 10, Qt::green);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) half.setPixel(x, y, qRgba(0, 0, 0, 0));
    loom::bcg::RegisterImageResource(kHalfClearId, ImageResourceType::Png, Encode(half, "PNG"));
    // A bitmap: a button-face left half, a yellow right half.
    QImage bmp = Filled(16, 8, QColor(240, 240, 240), QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 8; x < 16; ++x) bmp.setPixel(x, y, qRgb(255, 255, 0));
    loom::bcg::RegisterImageResource(kBitmapId, ImageResourceType::Bitmap, Encode(bmp, "BMP"));
  }

  void SetUp() override {
    UiTest::SetUp();
    if (!loom::ui::FindDialogTemplate(IDD_IMAGEHOST))
      loom::ui::RegisterDialogTemplate(
          {IDD_IMAGEHOST, CString(u"图"), 100, 80, loom::ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
    host = std::make_unique<CDialogEx>(IDD_IMAGEHOST);
    ASSERT_TRUE(host->Create(IDD_IMAGEHOST, nullptr));
    host->SetBackgroundColor(kParentColour);
    host->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    host.reset();
    UiTest::TearDown();
  }

  void Place(CImageCtrl& ctrl) { ASSERT_TRUE(ctrl.Create(u"", WS_CHILD | WS_VISIBLE, kCtrlRect, host.get(), 1001)); }
  // Colour at a point of the control's client area.
  COLORREF At(int x, int y) {
    PumpEvents();
    const QImage image = loom::ui::testing::GrabImage(host->GetWidget());
    CRect rc = kCtrlRect;
    const QRgb p = image.pixel(rc.left + x, rc.top + y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  std::unique_ptr<CDialogEx> host;
};

TEST_F(ImageCtrlTest, NoPictureShowsOnlyTheParentsBackground) {
  for (UINT id : {0u, kUnknownId}) {
    SCOPED_TRACE(id);
    CImageCtrl ctrl;
    Place(ctrl);
    ctrl.SetImage(kPngId);
    ctrl.SetImage(id);  // clears the picture before
    EXPECT_FALSE(ctrl.HasImage());
    EXPECT_EQ(ctrl.GetImageSize(), CSize(0, 0));
    EXPECT_EQ(At(5, 5), kParentColour);
    EXPECT_EQ(At(55, 35), kParentColour);
  }
}

TEST_F(ImageCtrlTest, PictureIsStretchedOverTheClientArea) {
  CImageCtrl ctrl;
  Place(ctrl);
  ctrl.SetImage(kPngId);
  // At scale 1.0 the picture keeps its resource size; the drawn size is the control's.
  EXPECT_EQ(ctrl.GetImageSize(), CSize(20, 10));
  EXPECT_EQ(At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(At(58, 38), RGB(255, 0, 0));
}

TEST_F(ImageCtrlTest, TransparentPixelsShowTheParent) {
  struct Case {
    UINT id;
    COLORREF opaque;
  };
  for (const Case c : {Case{kHalfClearId, RGB(0, 255, 0)}, Case{kBitmapId, RGB(255, 255, 0)}}) {
    SCOPED_TRACE(c.id);
    CImageCtrl ctrl;
    Place(ctrl);
    ctrl.SetImage(c.id);
    ASSERT_TRUE(ctrl.HasImage());
    EXPECT_EQ(At(8, 20), kParentColour);  // left half, stretched
    EXPECT_EQ(At(50, 20), c.opaque);
  }
}

TEST_F(ImageCtrlTest, PicturesAreScaledByTheImageScale) {
  CScaledImageCtrl ctrl;
  Place(ctrl);
  ctrl.SetImage(kPngId);
  EXPECT_EQ(ctrl.GetImageSize(), CSize(40, 20));
  ctrl.ScaleImage();  // already on: no second scaling
  EXPECT_EQ(ctrl.GetImageSize(), CSize(40, 20));
  EXPECT_EQ(At(30, 20), RGB(255, 0, 0));
}

}  // namespace
