// The program's cell classes in a program grid as a user meets them: button
// cells reaching the owner as UM_GRID_BUTTON_CLICKED by press, Space and
// Enter; the pixels of percentage bars, coloured blocks, pictures and tick
// boxes; hide-zero and date labels; the pop-up cell's button area.
#include <QImage>
#include <QPainter>

#include "Cursor.h"
#include "DialogTemplate.h"
#include "GdiQt.h"
#include "GridBallColorItem.h"
#include "GridButtonItems.h"
#include "GridCheckItem.h"
#include "GridDateTimeExtItem.h"
#include "GridHideZeroItem.h"
#include "GridItemDrawing.h"
#include "GridMessages.h"
#include "GridPercentItems.h"
#include "GridPictureItem.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemEx.h"
#include "MarvoBCGGridCtrl.h"
#include "MarvoGridTestSupport.h"
#include "TempFolder.h"
#include "TextConvert.h"
#include "VisualTheme.h"

using marvotest::MarvoGridFixture;
using marvotest::PumpEvents;

namespace {

// Saturated enough that the pixel checks can tell them apart: the red channels are 200 apart, far
// beyond the tolerances passed to Near.
constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kBlue = RGB(20, 40, 200);

// Compares channel by channel, so one channel out of range is enough to fail. GetRValue and its
// siblings yield bytes, which are promoted to int before the subtraction, so 20 - 220 gives -200
// and not a wrapped byte. With the default tolerance 220 against 200 passes (20) and 220 against
// 190 fails (30).
bool Near(COLORREF a, COLORREF b, int tolerance = 24) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Gives each test a focused 4 by 4 grid of plain text cells. The tests replace cells in rows 1 and
// 2 and leave the cell at 3,3 alone, because GrabUnselected moves the selection there.
class CellItemsTest : public MarvoGridFixture<CMarvoBCGGridCtrl> {
 protected:
  void SetUp() override {
    MarvoGridFixture::SetUp();
    Fill({{u"a", u"b", u"c", u"d"}, {u"e", u"f", u"g", u"h"}, {u"i", u"j", u"k", u"l"}, {u"m", u"n", u"o", u"p"}}, 120);
    // Space, Enter and F2 are sent as keystrokes later on, so the grid takes the focus before a
    // test starts.
    grid->SetFocus();
    PumpEvents();
  }
  // Puts the item into the cell and lays the grid out again.
  template <class Item>
  Item* Place(int row, int column, Item* item) {
    // The tests pass a new item and do not delete it themselves, so the returned pointer is for
    // use while the item sits in the cell. The layout and the pumping come before the return
    // because callers go straight on to GetRect, Click or a grab.
    grid->GetRow(row)->ReplaceItem(column, item, FALSE, FALSE);
    grid->AdjustLayout();
    PumpEvents();
    return item;
  }
  // Current cell elsewhere, so that the cell under test draws unselected.
  QImage GrabUnselected() {
    grid->SetCurSel(CBCGPGridItemID(3, 3), 0x8A);
    PumpEvents();
    return Grab();
  }
  // Opens the cell's editor as F2 does.
  void Edit(int row, int column) {
    // F2 acts on the current cell, so the selection has to come first. ASSERT_TRUE needs a void
    // function and leaves just this helper when it fails; the calling test runs on, which is why
    // the date tests check the editor pointer themselves.
    grid->SetCurSel(CBCGPGridItemID(row, column), 0x8A);
    Key(Qt::Key_F2);
    ASSERT_TRUE(grid->IsInPlaceEditing());
  }
  // Asked from the grid on each call, so the expected colour follows a change of the grid's
  // colours.
  COLORREF Background() const { return grid->GetGridColor(CBCGPGridCtrl::GridColor::Background); }
  const marvotest::Note* LastButtonNote() const { return owner.Last(UM_GRID_BUTTON_CLICKED); }
  GridCellRecord clicked;
  void RecordButtonCells() {
    // The message's lParam points to a record, which is copied during delivery. The tests can then
    // look at the copy after the click without depending on how long the grid keeps its own
    // record.
    owner.peek = [this](UINT message, WPARAM, LPARAM lParam) {
      if (message == UM_GRID_BUTTON_CLICKED) clicked = *reinterpret_cast<const GridCellRecord*>(lParam);
    };
  }
  void TearDown() override {
    // The lambda holds this fixture's address, so it is removed before the base class starts
    // taking the grid and the owner apart.
    owner.peek = nullptr;
    MarvoGridFixture::TearDown();
  }
};

// A strip of two 16 by 16 images: a red and a blue square on the button face.
std::unique_ptr<CImageList> TwoSquares() {
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(QColorFromColorRef(loom::grid::kButtonFace));
  QPainter painter(&strip);
  painter.fillRect(QRect(4, 4, 8, 8), QColorFromColorRef(kRed));
  painter.fillRect(QRect(20, 4, 8, 8), QColorFromColorRef(kBlue));
  // The painter has to let go of the strip before the image is copied into the bitmap.
  painter.end();
  CBitmap bitmap;
  SetBitmapImage(bitmap, strip);
  auto list = std::make_unique<CImageList>();
  list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  list->Add(&bitmap, CLR_NONE);
  return list;
}

// ---- buttons ----------------------------------------------------------------------------------------

TEST_F(CellItemsTest, ButtonCellsSendTheirCommandOnPressSpaceAndEnter) {
  // The icon cases use this list through a plain pointer, so it is declared first and outlives
  // every use in the test.
  auto images = TwoSquares();
  struct Case {
    const char* name;
    // A factory and not a finished item, so each case creates its cell when its turn comes and no
    // item is left over if an earlier case ends the test.
    std::function<CBCGPGridItem*()> make;
  };
  const Case cases[] = {
      {"push button", [] { return new CButtonItem(u"打印", ID_GRID_CELL_BUTTON); }},
      {"icon button", [&] { return new CButtonIconItem(ID_GRID_CELL_BUTTON, images.get(), 1); }},
  };
  RecordButtonCells();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBCGPGridItem* item = Place(1, 2, c.make());
    EXPECT_TRUE(item->IsPushButton());
    EXPECT_FALSE(item->IsAllowEdit());
    // The owner's count runs on through both cases, so each case measures from its own start. If
    // the first starts at 0, press, Space and Enter bring it to 3, and the second case goes from 3
    // to 6.
    const int before = owner.Count(UM_GRID_BUTTON_CLICKED);

    // Cleared so that the icon button cannot pass on the record left behind by the push button.
    clicked = GridCellRecord();
    Click(CellCentre(1, 2));
    ASSERT_EQ(owner.Count(UM_GRID_BUTTON_CLICKED), before + 1);
    EXPECT_EQ(clicked.pItem, item);
    EXPECT_EQ(clicked.nRow, 1);
    EXPECT_EQ(clicked.nColumn, 2);
    EXPECT_FALSE(grid->IsInPlaceEditing());

    // No cell is selected here: the press above has made the button the current cell, and the keys
    // go to it.
    Type(QStringLiteral(" "));
    EXPECT_EQ(owner.Count(UM_GRID_BUTTON_CLICKED), before + 2);
    Key(Qt::Key_Return);
    EXPECT_EQ(owner.Count(UM_GRID_BUTTON_CLICKED), before + 3);
    // Other keys are the library's: nothing is sent, no editor opens.
    Type(QStringLiteral("x"));
    EXPECT_EQ(owner.Count(UM_GRID_BUTTON_CLICKED), before + 3);
    EXPECT_FALSE(grid->IsInPlaceEditing());

    // A disabled button sends nothing.
    item->Enable(FALSE);
    // Press and Space are both tried before the count is read, so one comparison covers the two
    // ways in.
    Click(CellCentre(1, 2));
    Type(QStringLiteral(" "));
    EXPECT_EQ(owner.Count(UM_GRID_BUTTON_CLICKED), before + 3);
  }
}

TEST_F(CellItemsTest, PushButtonIsDrawnWithItsTextAndTheHandCursorComesAndGoes) {
  auto* button = Place(1, 1, new CButtonItem(u"删除", ID_GRID_CELL_BUTTON));
  EXPECT_EQ(CString(button->GetRuntimeClass()->m_lpszClassName), CString(u"CButtonItem"));
  EXPECT_EQ(button->FormatItem(), CString(u"删除"));
  // Taken with the selection at 3,3, since selection colours would spoil the exact comparisons
  // below.
  const QImage image = GrabUnselected();
  const CRect cell = button->GetRect();
  // The classic face and frame: highlight at the top left, dark shadow at the bottom right.
  EXPECT_EQ(Pixel(image, cell.left + 3, cell.top + 3), loom::grid::kButtonFace);
  EXPECT_EQ(Pixel(image, cell.left, cell.top), loom::grid::kButtonHighlight);
  // (The outer dark shadow lies under the grid lines.)
  EXPECT_EQ(Pixel(image, cell.right - 2, cell.bottom - 3), loom::grid::kButtonShadow);
  // Counts pixels whose red is below 90. The margins of 4 and 3 pixels keep the button's frame out
  // of the count, so what remains comes from the text.
  int dark = 0;
  for (int x = cell.left + 4; x < cell.right - 4; ++x)
    for (int y = cell.top + 3; y < cell.bottom - 3; ++y) dark += GetRValue(Pixel(image, x, y)) < 90;
  EXPECT_GT(dark, 10) << "the text is drawn on the face";
  // Left of the centre and right of it alike: the text is centred.
  int left = 0, right = 0;
  for (int y = cell.top + 3; y < cell.bottom - 3; ++y)
    for (int x = cell.left + 4; x < cell.right - 4; ++x)
      (x < cell.CenterPoint().x ? left : right) += GetRValue(Pixel(image, x, y)) < 90;
  // The tolerance grows with the amount of ink, because the two characters are not mirror images.
  // Counts of 30 and 36 differ by 6 and are allowed 66 / 3 + 2 = 24; counts of 10 and 50 differ by
  // 40 and are allowed 22, so text pushed to one side fails.
  EXPECT_NEAR(left, right, (left + right) / 3 + 2);

  // In the visual-manager look the button takes the theme's colours.
  grid->SetVisualManagerColorTheme(TRUE);
  // The same cell rectangle is used again, so this part also relies on the theme switch leaving
  // the cell where it was.
  const QImage themed = GrabUnselected();
  EXPECT_EQ(Pixel(themed, cell.left + 3, cell.top + 3), loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionBack));
  EXPECT_EQ(Pixel(themed, cell.left, cell.top), loom::ui::GetThemeColour(loom::ui::ThemeColour::Border));

  QWidget* w = grid->GetWidget();
  // The cursor is set in answer to the mouse move, so the events are pumped before it is read. The
  // comparison is by handle and expects LoadCursor to return the same handle for the same system
  // cursor.
  QTest::mouseMove(w, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
  PumpEvents();
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
  // Leaving for a plain text cell shows that the hand does not stick once the mouse is off the
  // button.
  const CPoint plain = CellCentre(2, 0);
  QTest::mouseMove(w, QPoint(plain.x, plain.y));
  PumpEvents();
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(CellItemsTest, IconButtonDrawsItsImageCentredWithTheButtonFaceTransparent) {
  auto images = TwoSquares();
  // Index 1 and not 0, so that a cell which ignored its index would show red and fail.
  auto* icon = Place(1, 1, new CButtonIconItem(ID_GRID_CELL_BUTTON, images.get(), 1));
  EXPECT_EQ(icon->GetImages().GetCount(), 2);
  const QImage image = GrabUnselected();
  // The image is 16 pixels wide and centred, so the cell's centre is about 8 pixels into it,
  // within the square at 4 to 11. Seven pixels up and left is about 1 pixel in, on the border,
  // where the cell's own background must show. The reference pixel near the cell's corner lies
  // outside the image.
  const CPoint c = icon->GetRect().CenterPoint();
  EXPECT_TRUE(Near(Pixel(image, c.x, c.y), kBlue)) << "image 1 at the centre";
  // The image's button-face border lets the cell background through.
  EXPECT_EQ(Pixel(image, c.x - 7, c.y - 7), Pixel(image, icon->GetRect().left + 2, icon->GetRect().top + 2));
  // An image index outside the list draws the background only; a press still sends the command.
  auto* none = Place(2, 1, new CButtonIconItem(4711, nullptr, 3));
  const QImage plain = GrabUnselected();
  const CPoint n = none->GetRect().CenterPoint();
  EXPECT_EQ(Pixel(plain, n.x, n.y), Pixel(plain, none->GetRect().left + 2, none->GetRect().top + 2));
}

// ---- percentage bars ---------------------------------------------------------------------------------

TEST_F(CellItemsTest, PercentBarCoversItsShareOfTheCellLessAPixel) {
  struct Case {
    int percent;
    int expectedPercent;
  };
  // The last two rows pin the clamping: 130 is held as 100 and -1 as 0, and GetPercent already
  // returns the clamped number.
  const Case cases[] = {{0, 0}, {50, 50}, {100, 100}, {130, 100}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    auto* bar = Place(1, 1, new CPercentBCGPGridCellItem(u"", c.percent));
    EXPECT_EQ(bar->GetPercent(), c.expectedPercent);
    EXPECT_FALSE(bar->IsAllowEdit());
    const QImage image = GrabUnselected();
    const CRect cell = bar->GetRect();
    // The division rounds down. In a cell 121 pixels wide, 50 percent gives 121 * 50 / 100 = 60,
    // so the bar covers offsets 1 to 58. At 0 percent the range is empty, and at 100 percent it
    // reaches every column the loop visits.
    const int right = cell.left + cell.Width() * c.expectedPercent / 100;  // the bar is [left + 1, right - 1)
    const int y = cell.CenterPoint().y;
    const COLORREF bg = Background();
    // The whole row is walked, so both ends of the bar are checked to the pixel. The last column
    // is left out because the grid line runs there.
    for (int x = cell.left + 1; x < cell.right - 1; ++x) {
      const bool inBar = x >= cell.left + 1 && x < right - 1;
      // An assertion and not an expectation: a bar of the wrong width stops at its first wrong
      // pixel instead of reporting each one.
      ASSERT_EQ(Pixel(image, x, y), inBar ? RGB(168, 255, 168) : bg) << "x " << x - cell.left;
    }
    if (c.expectedPercent == 100) {
      EXPECT_EQ(Pixel(image, cell.left + 1, cell.top + 1), RGB(168, 255, 168));
      EXPECT_EQ(Pixel(image, cell.left + 1, cell.top), bg) << "one pixel of the cell stays at the top";
    }
  }
}

TEST_F(CellItemsTest, PercentBarTakesTheDarkGreenOnADarkGridAndKeepsItsText) {
  // The same item is asked before and after the colour change and must answer differently, so the
  // bar colour has to be worked out from the grid's current colours and not fixed when the item is
  // created.
  auto* bar = Place(1, 1, new CPercentBCGPGridCellItem(u"60%", 60));
  EXPECT_EQ(bar->GetBarColour(), RGB(168, 255, 168));
  EXPECT_EQ(bar->FormatItem(), CString(u"60%"));
  grid->SetCustomColors(RGB(40, 40, 48), RGB(230, 230, 230), -1, -1, -1, -1);
  EXPECT_EQ(bar->GetBarColour(), RGB(0, 205, 102));
  const QImage image = GrabUnselected();
  const CRect cell = bar->GetRect();
  EXPECT_EQ(Pixel(image, cell.left + 3, cell.top + 2), RGB(0, 205, 102));
  // The text is drawn on top of the bar in the grid's text colour.
  int light = 0;
  // The dark bar has green 205 and the text colour 230, so a limit of 215 counts text and leaves
  // the bar out. The right end follows the bar's own formula: 121 * 60 / 100 = 72, hence offsets 1
  // to 70.
  for (int x = cell.left + 1; x < cell.left + cell.Width() * 60 / 100 - 1; ++x)
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y) light += GetGValue(Pixel(image, x, y)) > 215;
  EXPECT_GT(light, 5);
  // The brightness rule: a colour counts as light above 128 only.
  EXPECT_FALSE(loom::grid::IsLightColour(RGB(128, 128, 128)));
  EXPECT_TRUE(loom::grid::IsLightColour(RGB(129, 129, 129)));
}

TEST_F(CellItemsTest, LimitLineIsTwoRedPixelsAtItsPercentage) {
  struct Case {
    int limit;
  };
  // Limit 0 puts the line against the cell's left edge, and 75 puts it well clear of the 30
  // percent bar.
  for (const Case& c : {Case{0}, Case{75}}) {
    SCOPED_TRACE(c.limit);
    auto* bar = Place(1, 1, new CPercentWithLimitLine(u"", 30, c.limit));
    const QImage image = GrabUnselected();
    const CRect cell = bar->GetRect();
    // The line covers this column and the one before it. In a cell 121 pixels wide, 75 percent
    // gives 121 * 75 / 100 = 90, so offsets 89 and 90 are red and 91 is not.
    const int x = cell.left + cell.Width() * c.limit / 100;
    // Inside the cell; its last column is the grid line.
    for (int y : {cell.top, cell.CenterPoint().y, cell.bottom - 2}) {
      // At limit 0 the left half of the line would fall outside the cell, so just the right half
      // can be checked there.
      if (x - 1 >= cell.left && x - 1 < cell.right - 1) {
        EXPECT_EQ(Pixel(image, x - 1, y), RGB(255, 168, 168));
      }
      if (x < cell.right - 1) {
        EXPECT_EQ(Pixel(image, x, y), RGB(255, 168, 168));
      }
    }
    if (x + 1 < cell.right - 1) {
      EXPECT_NE(Pixel(image, x + 1, cell.CenterPoint().y), RGB(255, 168, 168));
    }
    // The bar is there as well.
    EXPECT_EQ(Pixel(image, cell.left + 2, cell.CenterPoint().y), RGB(168, 255, 168));
  }
}

// ---- coloured blocks --------------------------------------------------------------------------------

TEST_F(CellItemsTest, ColouredBlocksFillTheirThirdsWithReadableTexts) {
  // The colour -1 stands for no colour of its own and comes back as white, as GetColour(1) shows.
  // The third block has a colour but no text, which is the case examined further down.
  auto* balls = Place(1, 1, new CBallColorBCGPGridCellItem(u"红", u"白", u"", kRed, static_cast<COLORREF>(-1), kBlue));
  EXPECT_FALSE(balls->IsAllowEdit());
  EXPECT_EQ(balls->GetColour(1), RGB(255, 255, 255));
  const QImage image = GrabUnselected();
  CRect inner = balls->GetRect();
  inner.DeflateRect(2, 2);
  // The blocks lie inside a margin of 2 pixels. A cell 122 pixels wide leaves 118, so a third is
  // 39; the first two blocks take 39 each and the last one 40.
  const int third = inner.Width() / 3;
  // Near the top of the blocks, above the characters, so the samples hit the fill and not a
  // letter.
  const int y = inner.top + 1;
  EXPECT_EQ(Pixel(image, inner.left + 1, y), kRed);
  EXPECT_EQ(Pixel(image, inner.left + third + 1, y), RGB(255, 255, 255));
  // The third block has no text: its third stays the cell background, not blue.
  EXPECT_EQ(Pixel(image, inner.left + 2 * third + 2, y), Background());
  // White text on the dark red, black text on the white block.
  int white = 0, black = 0;
  for (int yy = inner.top; yy < inner.bottom; ++yy) {
    // The tolerance of 40 admits smoothed edges of the letters. Red alone would not separate text
    // from fill, since 220 is within 40 of 255; green and blue, at 30, rule the fill out.
    for (int x = inner.left; x < inner.left + third; ++x) white += Near(Pixel(image, x, yy), RGB(255, 255, 255), 40);
    for (int x = inner.left + third; x < inner.left + 2 * third; ++x) black += GetRValue(Pixel(image, x, yy)) < 80;
  }
  EXPECT_GT(white, 3);
  EXPECT_GT(black, 3);

  // Giving the third block a text is enough to make its colour appear; the colours were not set
  // again.
  balls->SetTexts(u"1", u"2", u"3");
  EXPECT_EQ(balls->GetText(2), CString(u"3"));
  const QImage again = GrabUnselected();
  EXPECT_EQ(Pixel(again, inner.left + 2 * third + 2, y), kBlue);
  EXPECT_EQ(Pixel(again, inner.right - 1, y), kBlue) << "the last third takes the remainder";
}

TEST_F(CellItemsTest, ColouredBlocksInANarrowCellShowNoTexts) {
  const int h = grid->GetRowHeight();
  struct Case {
    int width;
    bool texts;
  };
  // The rule depends on the row height: a cell twice as wide as it is high shows no texts, and one
  // 30 pixels wider does. The exact turning point in between is left open.
  for (const Case& c : {Case{2 * h, false}, Case{2 * h + 30, true}}) {
    SCOPED_TRACE(c.width);
    grid->SetColumnWidth(1, c.width);
    auto* balls = Place(1, 1, new CBallColorBCGPGridCellItem(u"中", u"中", u"中", kBlue, kBlue, kBlue));
    // The widths are the point of this test, so a column that came out at another width ends it
    // here.
    ASSERT_EQ(balls->GetRect().Width(), c.width);
    const QImage image = GrabUnselected();
    CRect inner = balls->GetRect();
    inner.DeflateRect(2, 2);
    int white = 0;
    // All three blocks are blue and the walk stays within the margin, so a pixel near white can
    // come from a text and from nothing else.
    for (int x = inner.left; x < inner.right; ++x)
      for (int y = inner.top; y < inner.bottom; ++y) white += Near(Pixel(image, x, y), RGB(255, 255, 255), 60);
    EXPECT_EQ(white > 0, c.texts);
    EXPECT_EQ(Pixel(image, inner.left, inner.top), kBlue);
  }
}

// ---- pictures ---------------------------------------------------------------------------------------

TEST_F(CellItemsTest, PictureIsScaledIntoTheCellAndAMissingFileShowsNone) {
  TempFolder folder;
  // Twice as wide as high, so in an ordinary low cell the height limits the scale and background
  // stays visible at the sides.
  QImage wide(200, 100, QImage::Format_RGB32);
  wide.fill(QColorFromColorRef(kRed));
  ASSERT_TRUE(wide.save(QString::fromStdString(folder.Disk("wide.png").string())));
  folder.Write("broken.png", "not a picture");

  auto* picture = Place(1, 1, new CPictureGridItem(folder.Text(u"wide.png")));
  ASSERT_NE(picture->GetImage(), nullptr);
  EXPECT_EQ(picture->FormatItem(), folder.Text(u"wide.png"));
  const CRect cell = picture->GetRect();
  const CRect place = picture->GetImageRect(cell);
  // The smaller ratio wins, so the whole picture fits. For a cell of 120 by 25 the ratios are 0.6
  // and 0.25, and the width becomes 2 * int(200 * 0.25 / 2) = 50. Halving before the cut keeps the
  // width even, so the picture can be centred to the pixel.
  const double scale = std::min(cell.Width() / 200.0, cell.Height() / 100.0);
  EXPECT_EQ(place.Width(), 2 * static_cast<int>(200 * scale / 2));
  EXPECT_EQ(place.CenterPoint().x, cell.CenterPoint().x);
  const QImage image = GrabUnselected();
  EXPECT_TRUE(Near(Pixel(image, cell.CenterPoint().x, cell.CenterPoint().y), kRed));
  EXPECT_TRUE(Near(Pixel(image, place.left + 1, place.CenterPoint().y), kRed));
  EXPECT_EQ(Pixel(image, place.left - 2, cell.CenterPoint().y), Background());

  // Three ways to have no picture: no such file, a file that cannot be decoded, and no path at
  // all. In each the image is null, the cell still reports its path as text, and drawing leaves
  // the background.
  for (const char16_t* missing : {u"none.png", u"broken.png", u""}) {
    SCOPED_TRACE(CStringToUtf8(CString(missing)));
    // An empty name stays an empty path; joined to the folder it would name the folder instead.
    const CString path = *missing ? folder.Text(missing) : CString();
    auto* empty = Place(2, 1, new CPictureGridItem(path));
    EXPECT_EQ(empty->GetImage(), nullptr);
    EXPECT_EQ(empty->FormatItem(), path);
    const QImage drawn = GrabUnselected();
    const CPoint c = empty->GetRect().CenterPoint();
    EXPECT_EQ(Pixel(drawn, c.x, c.y), Background());
  }
}

// ---- hide-zero and dates --------------------------------------------------------------------------------

TEST_F(CellItemsTest, HideZeroLabels) {
  struct Case {
    const char* name;
    _variant_t value;
    bool empty;
  };
  // Whole numbers of each width are hidden at exactly 0. Fractions are hidden when close to 0 on
  // either side: 0.0000001 is, 0.00001 is not. The text "0" stays, because it is not a number.
  const Case cases[] = {
      {"int 0", _variant_t(0), true},
      {"long 0", _variant_t(0L), true},
      {"short 0", _variant_t(static_cast<short>(0)), true},
      {"byte 0", _variant_t(static_cast<BYTE>(0)), true},
      {"int 7", _variant_t(7), false},
      {"double 0.0000001", _variant_t(0.0000001), true},
      {"double -0.0000001", _variant_t(-0.0000001), true},
      {"double 0.00001", _variant_t(0.00001), false},
      {"float 0", _variant_t(0.0f), true},
      {"text 0", _variant_t(CString(u"0")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = Place(1, 1, new CBCGPHideZeroItem(c.value));
    EXPECT_EQ(item->GetLabel().IsEmpty(), c.empty) << CStringToUtf8(item->GetLabel());
  }
  EXPECT_EQ(CString(RUNTIME_CLASS(CBCGPHideZeroItem)->m_lpszClassName), CString(u"CBCGPHideZeroItem"));
  // A merged block shows what its main cell holds.
  auto* main = Place(1, 1, new CBCGPHideZeroItem(_variant_t(0)));
  // The range names the column before the row, unlike Place, so it joins columns 1 and 2 of row 1.
  // The second cell holds 5, which would normally show; its label is empty because it takes the 0
  // of the main cell.
  auto* other = Place(1, 2, new CBCGPHideZeroItem(_variant_t(5)));
  grid->MergeRange(CBCGPGridRange(1, 1, 2, 1), FALSE);
  EXPECT_TRUE(main->GetLabel().IsEmpty());
  EXPECT_TRUE(other->GetLabel().IsEmpty());
}

TEST_F(CellItemsTest, DateLabelsShowTheNoDateDateEmpty) {
  struct Case {
    const char* name;
    COleDateTime date;
    const char16_t* format;
    const char16_t* label;
  };
  // Midnight on 1 January 1971 stands for no date, and one second later already counts as a date.
  // The last row shows that this is decided before the format is used: with %H:%M the label would
  // otherwise read 00:00.
  const Case cases[] = {
      {"no date", COleDateTime(1971, 1, 1, 0, 0, 0), nullptr, u""},
      {"a second later", COleDateTime(1971, 1, 1, 0, 0, 1), nullptr, u"1971-01-01"},
      {"a day", COleDateTime(2024, 2, 29, 13, 5, 0), nullptr, u"2024-02-29"},
      {"own format", COleDateTime(2024, 2, 29, 13, 5, 0), u"%Y/%m/%d %H:%M", u"2024/02/29 13:05"},
      {"no date in own format", COleDateTime(1971, 1, 1, 0, 0, 0), u"%H:%M", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = Place(1, 1, new CBCGPGridDateTimeExtItem(c.date, 0, CBCGPDateTimeCtrl::DTM_DATE));
    EXPECT_EQ(item->m_strFormat, CString(u"%Y-%m-%d"));
    EXPECT_TRUE(item->m_bMinDateNow);
    if (c.format) {
      EXPECT_TRUE(item->SetDateFormat(c.format));
    }
    EXPECT_EQ(item->FormatItem(), CString(c.label));
    EXPECT_EQ(item->GetLabel(), CString(c.label));
  }
  // A value that is not a date is formatted by the library.
  auto* text = Place(1, 1, new CBCGPGridDateTimeExtItem(COleDateTime(2024, 1, 2, 0, 0, 0)));
  // Replaces the date by a text in the same item, so the label must follow the type of the value
  // held now and not the type it was created with.
  text->SetValue(_variant_t(CString(u"待定")), FALSE);
  EXPECT_EQ(text->FormatItem(), CString(u"待定"));
}

TEST_F(CellItemsTest, DateEditorRefusesDatesBeforeNowButKeepsAnEarlierValue) {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  struct Case {
    const char* name;
    COleDateTime held;
    BOOL minDateNow;
    bool keepsValue;
  };
  const COleDateTime past(2020, 5, 6, 0, 0, 0);
  const COleDateTime future = now + COleDateTimeSpan(30, 0, 0, 0);
  const Case cases[] = {
      {"future date", future, TRUE, true},
      {"past date", past, TRUE, true},
      {"past date, no minimum", past, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* item = Place(1, 1, new CBCGPGridDateTimeExtItem(c.held, 0, CBCGPDateTimeCtrl::DTM_DATE));
    // Set before the editor opens, so that the editor is created with the choice already made.
    item->m_bMinDateNow = c.minDateNow;
    Edit(1, 1);
    auto* editor = dynamic_cast<CBCGPDateTimeCtrl*>(item->GetInPlaceWnd());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetDate().Format(u"%Y-%m-%d"), c.held.Format(u"%Y-%m-%d"));
    // Before now is refused: the control stays on its earliest allowed day.
    editor->SetDate(COleDateTime(2001, 1, 1, 0, 0, 0));
    // The control is read back after the attempt. A cell holding 2020-05-06 stops there, since its
    // own value is older than now; a cell holding a future date stops at today; without the
    // minimum 2001-01-01 is accepted. Days are compared as text, so the time of day plays no part.
    const CString earliest = editor->GetDate().Format(u"%Y-%m-%d");
    if (c.minDateNow)
      EXPECT_EQ(earliest, (c.held < now ? c.held : now).Format(u"%Y-%m-%d"));
    else
      EXPECT_EQ(earliest, CString(u"2001-01-01"));
    // The editor is closed while its item is still in the cell; the next case replaces the item.
    grid->EndEditItem(FALSE);
  }
  // The no-date date opens on today.
  auto* empty =
      Place(1, 1, new CBCGPGridDateTimeExtItem(COleDateTime(1971, 1, 1, 0, 0, 0), 0, CBCGPDateTimeCtrl::DTM_DATE));
  Edit(1, 1);
  auto* editor = dynamic_cast<CBCGPDateTimeCtrl*>(empty->GetInPlaceWnd());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetDate().Format(u"%Y-%m-%d"), now.Format(u"%Y-%m-%d"));
  grid->EndEditItem(FALSE);
}

// ---- the pop-up cell ------------------------------------------------------------------------------------

constexpr UINT kNoteDialog = 9881;

// A pop-up of the program that hands back a fixed text on OK.
class CNotePopup : public CBCGPDialog {
  // The cell is given the runtime class and creates the dialog from it, which is why the class
  // must be dynamically creatable.
  DECLARE_DYNCREATE(CNotePopup)

 public:
  // Ends through ClosePopupDlg and not through the base OnOK, because that call carries the text
  // back to the cell.
  void OnOK() override { ClosePopupDlg(u"选好", TRUE, 0); }
};
IMPLEMENT_DYNCREATE(CNotePopup, CBCGPDialog)

class PopupCellTest : public CellItemsTest {
 protected:
  void SetUp() override {
    CellItemsTest::SetUp();
    // The template has to be known before a cell opens the pop-up. The id is the link: the cell
    // below is given the same one together with the dialog class.
    loom::ui::RegisterDialogTemplate({kNoteDialog,
                                      CString(),
                                      80,
                                      40,
                                      loom::ui::kChildDialogStyle,
                                      0,
                                      CString(u"MS Shell Dlg"),
                                      9,
                                      {loom::ui::DefPushButton(u"确定", IDOK, 5, 20, 50, 14)}});
    cell = Place(1, 1, new CBCGPGridPopupDlgItem_Ex1(u"原值", RUNTIME_CLASS(CNotePopup), kNoteDialog, 0, 0));
  }
  CBCGPGridPopupDlgItem_Ex1* cell = nullptr;
};

TEST_F(PopupCellTest, ButtonAreaSitsAtTheRightEdgeAndIsDrawnWhileNotEditing) {
  EXPECT_EQ(CString(cell->GetRuntimeClass()->m_lpszClassName), CString(u"CBCGPGridPopupDlgItem_Ex1"));
  const CRect rect = cell->GetRect();
  const CRect area = cell->GetButtonArea();
  // With a button width of 20 the area starts 17 pixels left of the cell's right edge and one
  // pixel below its top.
  EXPECT_EQ(area, CRect(rect.right - grid->GetButtonWidth() + 3, rect.top + 1, rect.right, rect.bottom));
  const QImage image = GrabUnselected();
  const CPoint c = area.CenterPoint();
  // Sampled away from the middle, where the button's glyph is drawn, so the plain face is read.
  EXPECT_EQ(Pixel(image, c.x - 6, area.top + 2), RGB(240, 240, 240)) << "the library's button face";
  EXPECT_NE(Pixel(image, area.left - 3, area.top + 2), RGB(240, 240, 240));
  // A cell out of any grid has no area.
  CBCGPGridPopupDlgItem_Ex1 loose(u"", nullptr, 0, 0, 0);
  EXPECT_TRUE(loom::grid::PopupButtonArea(loose).IsRectEmpty());
  // While edited the grid draws the editor's button instead.
  Edit(1, 1);
  EXPECT_FALSE(cell->GetButtonRect().IsRectEmpty());
  grid->EndEditItem(FALSE);
}

TEST_F(PopupCellTest, TheFirstPressOnTheAreaOpensThePopup) {
  // The cell is not current and not edited: one press opens the pop-up.
  ASSERT_NE(grid->GetCurSelItem(), cell);
  Click(CRect(cell->GetButtonArea()).CenterPoint());
  ASSERT_TRUE(cell->IsPopupDlgOpen());
  EXPECT_NE(dynamic_cast<CNotePopup*>(cell->GetPopupDlg()), nullptr);
  EXPECT_FALSE(grid->IsInPlaceEditing());
  // Runs the OK handler of the dialog, which closes the pop-up with its text; the events are then
  // pumped before the cell is asked whether it is still open and what it shows.
  cell->GetPopupDlg()->SendMessage(WM_COMMAND, IDOK, 0);
  PumpEvents();
  EXPECT_FALSE(cell->IsPopupDlgOpen());
  EXPECT_EQ(cell->FormatItem(), CString(u"选好"));
  // A press on the text (not the area) does not open it; a read-only grid opens nothing.
  Click(CPoint(cell->GetRect().left + 5, cell->GetRect().CenterPoint().y));
  EXPECT_FALSE(cell->IsPopupDlgOpen());
  // Puts the selection back elsewhere, so the read-only grid meets the same first press that
  // opened the pop-up above.
  grid->SetCurSel(CBCGPGridItemID(3, 3), 0x8A);
  grid->SetReadOnly(TRUE);
  Click(CRect(cell->GetButtonArea()).CenterPoint());
  EXPECT_FALSE(cell->IsPopupDlgOpen());
}

TEST_F(PopupCellTest, TheAreaShowsTheArrowCursor) {
  QWidget* w = grid->GetWidget();
  const CRect area = cell->GetButtonArea();
  // Coming from a button cell's hand, the area has the arrow.
  auto* button = Place(2, 1, new CButtonItem(u"按钮", ID_GRID_CELL_BUTTON));
  // Starts from the hand on purpose. If the cursor were already the arrow, the check on the area
  // would prove nothing.
  QTest::mouseMove(w, QPoint(button->GetRect().CenterPoint().x, button->GetRect().CenterPoint().y));
  PumpEvents();
  ASSERT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
  QTest::mouseMove(w, QPoint(area.CenterPoint().x, area.CenterPoint().y));
  PumpEvents();
  // The call gets no point, so it has to find out for itself where the mouse is. It returns TRUE
  // over the area and FALSE on the text part of the same cell, which is tried next.
  EXPECT_TRUE(loom::grid::SetPopupButtonAreaCursor(*cell, cell->GetButtonArea()));
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
  QTest::mouseMove(w, QPoint(cell->GetRect().left + 4, area.CenterPoint().y));
  PumpEvents();
  EXPECT_FALSE(loom::grid::SetPopupButtonAreaCursor(*cell, cell->GetButtonArea()));
}

// ---- tick boxes ------------------------------------------------------------------------------------------

TEST_F(CellItemsTest, TickBoxIsTickedWhenCreatedWithTrueAndToggles) {
  auto* ticked = Place(1, 1, new CMyGridCheckItem(TRUE));
  auto* clear = Place(2, 1, new CMyGridCheckItem(FALSE));
  EXPECT_TRUE(ticked->GetCheck());
  EXPECT_FALSE(clear->GetCheck());
  const COLORREF accent = loom::ui::GetThemeColour(loom::ui::ThemeColour::Accent);
  const QImage image = GrabUnselected();
  const CRect box = ticked->GetCheckRect();
  // One pixel inside the box the ticked cell shows the accent colour, whereas the clear cell is
  // white inside.
  EXPECT_EQ(Pixel(image, box.left + 1, box.top + 1), accent);
  int white = 0;
  // Only exact white is counted and the box's outermost pixels are skipped, so the tick must be
  // solid in places and not merely lighter than the accent.
  for (int x = box.left + 1; x < box.right - 1; ++x)
    for (int y = box.top + 1; y < box.bottom - 1; ++y) white += Pixel(image, x, y) == RGB(255, 255, 255);
  EXPECT_GT(white, 3) << "the white tick";
  EXPECT_EQ(Pixel(image, clear->GetCheckRect().left + 2, clear->GetCheckRect().top + 2), RGB(255, 255, 255));
  // The press ticks the box and makes the cell current, so the Space that follows reaches it and
  // clears it again.
  Click(clear->GetCheckRect().CenterPoint());
  EXPECT_TRUE(clear->GetCheck());
  Type(QStringLiteral(" "));
  EXPECT_FALSE(clear->GetCheck());
}

}  // namespace
