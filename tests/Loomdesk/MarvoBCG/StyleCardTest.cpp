// The style and stock cards: how each kind fits a square picture, the picture
// backgrounds on light and dark grids, long style numbers cut by their line
// (offered as a tooltip by the stock cards only), and the five lines' texts.
#include <QImage>
#include <QTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "DBKanBanKC.h"
#include "DBStyleMgn.h"
#include "MarvoGridTestSupport.h"
#include "StyleCards.h"
#include "TempFolder.h"

namespace {

using loom::testing::PumpEvents;

// Runs the style and the stock cards through one fixture template, which takes the grid class and
// the record type as parameters and the cell class as a constructor argument. A test writes its
// pictures into the temporary data root, adds records and then calls Show, which sizes the virtual
// grid, lays it out and keeps a snapshot. The grid fetches records through the static Callback,
// and the pixel checks read the snapshot, so both depend on that order.
constexpr int kCardWidth = 300, kCardHeight = 160;
const CString kLongStyle(u"KX-2024-0001-超长的款号超长的款号超长的款号超长的款号超长的款号");

// A grid of one card kind over the page's records of one type.
template <class Grid, class Record>
class CardKindFixture : public marvotest::MarvoGridFixture<Grid> {
 protected:
  using Base = marvotest::MarvoGridFixture<Grid>;
  using Base::grid;

  // The cell class is only kept here, as the grid's columns are not set up before SetUp. The size,
  // three cards by two with 20 pixels to spare, is set before the base's SetUp runs.
  explicit CardKindFixture(CRuntimeClass* cell) : cellClass(cell) {
    this->width = 3 * kCardWidth + 20;
    this->height = 2 * kCardHeight + 20;
  }
  void SetUp() override {
    Base::SetUp();
    grid->SetDataRoot(CString::FromUtf8(folder.Path().string()));
    grid->m_nCardsPerRow = 3;
    grid->m_nCardWidth = kCardWidth;
    for (int c = 0; c < 3; ++c) {
      grid->InsertColumn(c, u"", kCardWidth);
      grid->SetItemRTC(c, cellClass);
    }
    grid->SetCardHeight(kCardHeight);
    grid->EnableVirtualMode(&CardKindFixture::Callback, reinterpret_cast<LPARAM>(this));
  }
  static BOOL Callback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
    auto* self = reinterpret_cast<CardKindFixture*>(lp);
    const size_t index = static_cast<size_t>(pdi->item.nRow * 3 + pdi->item.nCol);
    // The fourth record sits at row 1, column 0, index 3. Cells past the end are left without a
    // record of their own.
    if (index < self->records.size()) pdi->item.dwData = reinterpret_cast<DWORD_PTR>(self->records[index].get());
    return TRUE;
  }
  Record& Add() {
    // Records are held by pointer, so references from earlier calls survive later ones, as when a
    // test fills several in turn.
    records.push_back(std::make_unique<Record>());
    return *records.back();
  }
  void Show() {
    grid->SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(static_cast<int>(records.size()), 3));
    grid->AdjustLayout();
    image = this->Grab();
  }
  // A square red picture of the style.
  void WritePicture(const CString& styleNo, const char* name) {
    // The folder is named after the style number. The stock cards' test uses it as well, with the
    // number in cKuanhao, so both kinds look in the same place.
    const std::filesystem::path dir = folder.Path() / "用户文件" / "订单" / "发织单库" / "其他文件" / "款式库" /
                                      std::filesystem::path(styleNo.ToUtf8()) / "图片文件";
    std::filesystem::create_directories(dir);
    QImage square(50, 50, QImage::Format_RGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(QString::fromStdString((dir / name).string()), "PNG"));
  }
  CRect CardRect(int column) { return grid->GetRow(0)->GetItem(column)->GetRect(); }
  COLORREF Pixel(int x, int y) const {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  // Whether any pixel of the column strip differs from the colour.
  bool StripHasOtherThan(int x0, int x1, int y0, int y1, COLORREF colour) const {
    // The right and lower bounds are not included, and an empty strip gives false.
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y)
        if (Pixel(x, y) != colour) return true;
    return false;
  }

  CRuntimeClass* cellClass;
  TempFolder folder;
  std::vector<std::unique_ptr<Record>> records;
  QImage image;
};

// Ties the style grid to its record type, and hands over the cell class that SetUp gives to each
// of the three columns.
class StyleCardTest : public CardKindFixture<CMyVirtualStyleMgnGridCtrl, CDBStyleMgnRdData> {
 protected:
  StyleCardTest() : CardKindFixture(RUNTIME_CLASS(CMyVirutalStyleMgnItem)) {}
};
class StockCardTest : public CardKindFixture<CMyVirtualKucunKanBangGridCtrl, CDBKanBanKCData> {
 protected:
  StockCardTest() : CardKindFixture(RUNTIME_CLASS(CMyVirutalKucunKanbangItem)) {}
};

TEST_F(StyleCardTest, SquarePictureFillsTheBoxWidthAndMissingOnesShowTheBackground) {
  WritePicture(u"S1", "a.png");
  CDBStyleMgnRdData& style = Add();
  style.cStyleNo = u"S1";
  style.cMainPic = u"a.png";
  Add().cStyleNo = u"S2";  // no picture
  CDBStyleMgnRdData& escaping = Add();
  escaping.cStyleNo = u"..";
  escaping.cMainPic = u"S1\\图片文件\\a.png";
  Show();
  // Box of 110 x 150 at (5, 5): the square is drawn 110 x 110, centred vertically.
  const CRect card = CardRect(0);
  const int s = card.Height() * 3 / 4;
  const CRect box(card.left + 5, card.top + 5, card.left + s - 5, card.bottom - 5);
  // For a card 160 high, s is 120 and the box runs from 5 to 115 across and from 5 to 155 down.
  // The square then starts at 5 + 75 - 55 = 25, which leaves background above it.
  const int drawnTop = box.top + box.Height() / 2 - box.Width() / 2;
  EXPECT_EQ(Pixel(box.left + 1, drawnTop + 2), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(box.right - 2, drawnTop + box.Width() - 3), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(box.CenterPoint().x, box.top + 1), RGB(248, 248, 248));
  for (int c : {1, 2}) {
    SCOPED_TRACE(c);
    const CRect other = CardRect(c);
    // The whole inside of the box has to be the plain background, one pixel in from its edges, so
    // neither a picture nor a text may be drawn there.
    EXPECT_FALSE(
        StripHasOtherThan(other.left + 6, other.left + s - 6, other.top + 6, other.bottom - 6, RGB(248, 248, 248)));
  }
}

TEST_F(StyleCardTest, DarkGridsAndLines) {
  grid->SetCustomColors(RGB(30, 30, 30), RGB(230, 230, 230), static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                        static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
  CDBStyleMgnRdData& style = Add();
  style.cStyleNo = kLongStyle;
  style.nMainClrNum = 3;
  style.nChiMaNum = 5;
  Show();
  const CRect card = CardRect(0);
  const int s = card.Height() * 3 / 4;
  // There is no picture, so the middle of the picture area shows its background, which on this
  // dark grid is 55 and not the 248 of a light one.
  EXPECT_EQ(Pixel(card.left + s / 2, card.CenterPoint().y), RGB(55, 55, 55));
  // The long number is cut at the line's right edge.
  const int h = ((card.bottom - 5) - (card.top + 5)) / 5;
  // The strip starts to the right of the dot, so anything found in it is text. The next check
  // takes the last pixels before the card's edge, where nothing of the text may remain.
  EXPECT_TRUE(
      StripHasOtherThan(card.left + s + h / 4 + 12, card.right - 10, card.top + 6, card.top + 5 + h, RGB(30, 30, 30)));
  EXPECT_FALSE(StripHasOtherThan(card.right - 5, card.right - 2, card.top + 6, card.top + 5 + h, RGB(30, 30, 30)));
  // Each line's dot in its colour, h / 4 across.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const int top = card.top + 5 + i * h;
    // The middle of the dot, which starts 3 pixels below the top of its line.
    EXPECT_EQ(Pixel(card.left + s + h / 8, top + 3 + h / 8), CardLineColour(i));
  }
  loom::ui::testing::SaveScreenshot(grid->GetWidget(), "cards_style_dark");
}

TEST_F(StockCardTest, SquarePictureFillsTheBoxHeightAndCutTextsAreTooltips) {
  WritePicture(u"K1", "a.png");
  CDBKanBanKCData& row = Add();
  row.cKuanhao = u"K1";
  row.cMainPic = u"a.png";
  row.cStyleName = u"圆领毛衫";
  CDBKanBanKCData& cut = Add();
  cut.cKuanhao = kLongStyle;
  Show();
  // Box of 140 x 150 at (5, 5): the square takes the full height and a width of the height at
  // most the box width, so it fills the box.
  const CRect card = CardRect(0);
  const int m = card.left + card.Width() / 2;
  const CRect box(card.left + 5, card.top + 5, m - 5, card.bottom - 5);
  // Opposite corners are both red, so no background is left on any side of the picture.
  EXPECT_EQ(Pixel(box.left + 1, box.top + 1), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(box.right - 2, box.bottom - 2), RGB(255, 0, 0));

  auto* fits = dynamic_cast<CMyVirutalKucunKanbangItem*>(grid->GetRow(0)->GetItem(0));
  auto* cutCard = dynamic_cast<CMyVirutalKucunKanbangItem*>(grid->GetRow(0)->GetItem(1));
  ASSERT_TRUE(fits && cutCard);
  // All texts of this card fit, and one that fits gets no hotspot.
  EXPECT_TRUE(fits->GetHotspots().empty());
  // The hotspot goes by the whole line as shown, label included, and not by the field's value
  // alone.
  const CString text = u"款号:" + kLongStyle;
  ASSERT_EQ(cutCard->GetHotspots().count(text), 1u);
  const CRect spot = cutCard->GetHotspots().at(text);
  QTest::mouseMove(grid->GetWidget(), QPoint(spot.CenterPoint().x, spot.CenterPoint().y));
  PumpEvents();
  ASSERT_NE(grid->GetToolTip(), nullptr);
  EXPECT_EQ(grid->GetToolTip()->GetShownText(grid.get()), text);
  // Far enough below the cut line to be off its hotspot, so the tooltip's text has to go.
  QTest::mouseMove(grid->GetWidget(), QPoint(spot.CenterPoint().x, spot.bottom + 3 * spot.Height()));
  PumpEvents();
  EXPECT_TRUE(grid->GetToolTip()->GetShownText(grid.get()).IsEmpty());
}

TEST_F(StyleCardTest, Screenshot) {
  WritePicture(u"S1", "a.png");
  const char16_t* numbers[] = {u"S1", u"S2", u"S3", u"S4"};
  for (int i = 0; i < 4; ++i) {
    CDBStyleMgnRdData& style = Add();
    style.cStyleNo = numbers[i];
    // All four name a picture but only S1 has the file, so the image shows a card with its picture
    // beside ones without. The fourth card starts a second row.
    style.cMainPic = u"a.png";
    style.cNeedleType = u"12G";
    style.nOrderNum = i + 1;
    style.nTotalNum = 100 * (i + 1);
    style.nMainClrNum = 3;
    style.nChiMaNum = 4;
  }
  Show();
  loom::ui::testing::SaveScreenshot(grid->GetWidget(), "cards_style");
}

}  // namespace
