// The order cards' status pictures: every id a 23 x 23 PNG resource, the two
// pictures of a switch told apart, and the program's image loading over the
// resource table (missing ids, unknown types and pictures that are no PNG).
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "BCGPPngImage.h"
#include "CardStatusPictures.h"
#include "ImageGdiplus.h"
#include "LoomdeskApp.h"
#include "Screenshot.h"

namespace {

TEST(CardStatusPicturesTest, EveryStatusIsA23PixelPictureOfItsOwn) {
  loom::ui::testing::TestApplication();
  RegisterCardStatusPictures();
  std::set<std::vector<BYTE>> distinct;
  for (UINT id : kCardStatusPictureIds) {
    SCOPED_TRACE(id);
    CBCGPPngImage picture;
    ASSERT_TRUE(picture.Load(id));
    EXPECT_EQ(picture.GetSize(), CSize(kCardStatusPictureSize, kCardStatusPictureSize));
    distinct.insert(loom::bcg::FindImageResource(id, loom::bcg::ImageResourceType::Png));
  }
  EXPECT_EQ(distinct.size(), kCardStatusPictureIds.size());
}

TEST(CardStatusPicturesTest, LoadImageResource) {
  loom::ui::testing::TestApplication();
  std::unique_ptr<Gdiplus::Image> image;
  ASSERT_EQ(CLoomdeskApp::LoadImageResource(IDB_CARD_LOCKED, u"PNG", image), 1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetWidth(), 23u);
  Gdiplus::Image* kept = image.get();
  // Failures leave what the caller holds.
  EXPECT_EQ(CLoomdeskApp::LoadImageResource(IDB_CARD_LOCKED, u"GIF", image), 0);
  EXPECT_EQ(CLoomdeskApp::LoadImageResource(9999, u"PNG", image), 0);
  loom::bcg::RegisterImageResource(9998, loom::bcg::ImageResourceType::Png, {'n', 'o', 't'});
  EXPECT_EQ(CLoomdeskApp::LoadImageResource(9998, u"PNG", image), 0);
  EXPECT_EQ(image.get(), kept);
}

}  // namespace
