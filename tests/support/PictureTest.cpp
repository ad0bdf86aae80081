// The picture comparison: the same layout matches, text drawn with other hinting matches, a
// widget that moved or went does not; a stored picture is written on request, and a difference
// leaves the picture taken and the differing pixels beside the build.
#include "Picture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "Screenshot.h"
#include "TempFolder.h"

namespace {

using loom::testing::PictureTolerance;
using loom::testing::detail::ComparePictures;
using loom::testing::detail::MatchPicture;

// The application first: widgets need it.
struct WithApplication {
  // A base is constructed before the members of the derived class, so the application exists by
  // the time Form's `window` is made; a call in the body of Form's constructor would come too
  // late.
  WithApplication() { loom::ui::testing::TestApplication(); }
};

// A small form: a caption, a field's text and a button, placed as a dialog template places them.
struct Form : WithApplication {
  Form() {
    window.resize(240, 120);
    window.setAutoFillBackground(true);
    caption = new QLabel(QStringLiteral("加工单号"), &window);
    caption->setGeometry(12, 12, 80, 20);
    value = new QLabel(QStringLiteral("JG20260001 藏青 M"), &window);
    value->setGeometry(96, 12, 132, 20);
    button = new QPushButton(QStringLiteral("保存"), &window);
    button->setGeometry(140, 80, 88, 28);
  }
  QImage Grab() { return loom::ui::testing::GrabImage(&window); }

  QWidget window;
  QLabel* caption;
  QLabel* value;
  QPushButton* button;
};

// The picture as other hinting draws the text in `area`: its edges a pixel to the right, its
// greys `shade` levels darker.
QImage OtherHinting(const QImage& picture, const QRect& area, int shade) {
  QImage other = picture.convertToFormat(QImage::Format_RGB32);
  // Pixels are read from an untouched copy. Reading from `other` would pick up values already
  // moved, and the first column would smear across the row.
  const QImage source = other.copy();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // Starts one column in so that x - 1 stays inside the area; the leftmost column keeps its
    // pixels. QRect's right and bottom are the last pixels inside, hence <=.
    for (int x = area.left() + 1; x <= area.right(); ++x) {
      const QRgb p = source.pixel(x - 1, y);
      other.setPixel(x, y,
                     qRgb(std::max(0, qRed(p) - shade), std::max(0, qGreen(p) - shade), std::max(0, qBlue(p) - shade)));
    }
  }
  return other;
}

TEST(PictureTest, TheMachineDrawsWithTheFontsOfThePictures) {
  loom::ui::testing::TestApplication();
  const std::optional<std::string> fonts = loom::testing::detail::CheckPictureFonts();
  // The streamed text is evaluated only when the expectation fails, which is just when `fonts`
  // holds a value, so an empty optional is not read.
  EXPECT_FALSE(fonts.has_value()) << *fonts;
}

TEST(PictureTest, TheSameLayoutMatches) {
  Form form;
  const QImage first = form.Grab();
  EXPECT_EQ(ComparePictures(first, form.Grab(), {}), std::nullopt);
}

TEST(PictureTest, TextDrawnWithOtherHintingMatches) {
  Form form;
  const QImage stored = form.Grab();
  // Spans x 12 to 227 and y 12 to 31, the gap between the labels included; the button, from y 80
  // down, stays as drawn.
  const QRect text = form.caption->geometry().united(form.value->geometry());
  // The one-pixel shift alone, then with half and all of the default colour tolerance: 48 still
  // matches, as the limit is included.
  for (int shade : {0, 24, 48}) {
    SCOPED_TRACE(shade);
    const QImage actual = OtherHinting(stored, text, shade);
    EXPECT_EQ(ComparePictures(stored, actual, {}), std::nullopt);
    // Exactly, the pictures differ.
    EXPECT_NE(ComparePictures(stored, actual, {.colour = 0, .shift = 0, .share = 0}), std::nullopt);
  }
}

TEST(PictureTest, AWidgetThatMovedOrWentDoesNotMatch) {
  // Two pixels is the smallest move beyond the default shift of 1, which lets a pixel match its
  // direct neighbour.
  const struct {
    const char* what;
    int dx, dy;
    bool hide;
  } cases[] = {
      {"the button 2 px right", 2, 0, false},
      {"the button 2 px up", 0, -2, false},
      {"the button 6 px left and down", -6, 6, false},
      {"the button gone", 0, 0, true},
  };
  Form form;
  const QImage stored = form.Grab();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, so that moves do not add up and `form` keeps the button's old
    // place for the area checked below.
    Form changed;
    changed.button->move(changed.button->pos() + QPoint(c.dx, c.dy));
    changed.button->setVisible(!c.hide);
    QImage marked;
    const std::optional<std::string> failure = ComparePictures(stored, changed.Grab(), {}, &marked);
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("pixels differ"), std::string::npos) << *failure;
    // The pixels marked lie where the button was or is now.
    const QRect moved = form.button->geometry().united(changed.button->geometry()).adjusted(-1, -1, 1, 1);
    int marks = 0;
    for (int y = 0; y < marked.height(); ++y) {
      for (int x = 0; x < marked.width(); ++x) {
        // For the button 6 px left and down, the area is x 133 to 228 and y 79 to 114. The form
        // itself must draw no pure red, or that would count as a mark.
        if (marked.pixel(x, y) != qRgb(255, 0, 0)) continue;
        ++marks;
        EXPECT_TRUE(moved.contains(x, y)) << x << ", " << y;
      }
    }
    // Without a mark the loop above checks nothing and would pass.
    EXPECT_GT(marks, 0);
  }
}

TEST(PictureTest, AnotherSizeDoesNotMatch) {
  Form form;
  const QImage stored = form.Grab();
  // One column more is enough: sizes are compared before pixels, with no tolerance.
  form.window.resize(241, 120);
  const std::optional<std::string> failure = ComparePictures(stored, form.Grab(), {});
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "the picture is 241 x 120, the stored one 240 x 120");
}

TEST(PictureTest, StoredOnRequestComparedOtherwiseAndADifferenceLeftBesideTheBuild) {
  TempFolder folder;
  const std::filesystem::path root = folder.Disk("data");
  const std::filesystem::path failures = folder.Disk("failures");
  Form form;
  const QImage picture = form.Grab();

  std::optional<std::string> missing = MatchPicture(root, "pictures/form.png", picture, false, {}, failures);
  ASSERT_TRUE(missing.has_value());
  EXPECT_NE(missing->find("LOOMDESK_UPDATE_PICTURES=1"), std::string::npos) << *missing;

  EXPECT_EQ(MatchPicture(root, "pictures/form.png", picture, true, {}, failures), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(root / "pictures" / "form.png"));
  EXPECT_EQ(MatchPicture(root, "pictures/form.png", picture, false, {}, failures), std::nullopt);
  // The folder is made only after a difference, so the missing picture, the update and the match
  // above have not created it.
  EXPECT_FALSE(std::filesystem::exists(failures));

  form.button->move(form.button->pos() + QPoint(4, 0));
  const std::optional<std::string> moved = MatchPicture(root, "pictures/form.png", form.Grab(), false, {}, failures);
  ASSERT_TRUE(moved.has_value());
  EXPECT_TRUE(std::filesystem::exists(failures / "pictures_form.actual.png")) << *moved;
  EXPECT_TRUE(std::filesystem::exists(failures / "pictures_form.diff.png")) << *moved;
  QImage taken(QString::fromStdString((failures / "pictures_form.actual.png").string()));
  // Zero tolerance shows that the file holds the picture as taken, without the red marks; PNG
  // loses nothing.
  EXPECT_EQ(ComparePictures(form.Grab(), taken, {.colour = 0, .shift = 0, .share = 0}), std::nullopt);
}

}  // namespace
