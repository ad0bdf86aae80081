// The card grid base: cards made only where the page has records, the card
// messages of presses, releases, double clicks and right presses (with what
// empty places send), the clicked record's index, the picture box's fits and
// backgrounds, and the path components refused for pictures.
#include <QImage>
#include <QTest>
#include <vector>

#include "CardGridBase.h"
#include "MarvoGridTestSupport.h"
#include "TempFolder.h"

namespace {

using loom::testing::PumpEvents;
using marvotest::MarvoGridFixture;

// Checks the card grid with seven records shown three to a row, so the last row holds one card and
// two empty places. The grid asks the callback for each place and gets the address of a record, or
// nothing past the end. Simulated mouse input then reaches the owner as card messages, which the
// tests read from its notes and from the copied click infos. The later tests need no grid: they
// draw pictures into a bitmap and read its pixels, and try path components.
struct Record {
  int id = 0;
};

class CardGridTest : public MarvoGridFixture<CMyVirtualBaseGridCtrl> {
 protected:
  static constexpr int kCardWidth = 150, kCardHeight = 60;

  void SetUp() override {
    MarvoGridFixture::SetUp();
    // Room for eight covers the seven made here and the one a test adds later, so push_back does
    // not move the records and the addresses given to the grid stay valid.
    records.reserve(8);  // the cells point into it
    for (int i = 0; i < 7; ++i) records.push_back({i + 1});
    grid->m_nCardWidth = kCardWidth;
    grid->m_nCardsPerRow = 3;
    for (int c = 0; c < 3; ++c) {
      grid->InsertColumn(c, u"", kCardWidth);
      grid->SetItemRTC(c, RUNTIME_CLASS(CMyVirtualBaseItem));
    }
    grid->SetCardHeight(kCardHeight);
    // The callback is a plain function, so the fixture travels along as the LPARAM and is cast
    // back there.
    grid->EnableVirtualMode(&CardGridTest::Callback, reinterpret_cast<LPARAM>(this));
    grid->SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(static_cast<int>(records.size()), 3));
    grid->AdjustLayout();
    // The info is copied while the message is being handled, so the tests do not depend on how
    // long the sender keeps it. Messages with a zero lParam add nothing to infos, though they
    // still appear in the notes.
    owner.peek = [this](UINT message, WPARAM, LPARAM lParam) {
      if (message >= UM_CARD_LBUTTONDOWN && message <= UM_CARD_LBUTTONUP && lParam)
        infos.push_back(*reinterpret_cast<const CardClickInfo*>(lParam));
    };
    Grab();  // the shown rows make their cells
  }

  static BOOL Callback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
    auto* self = reinterpret_cast<CardGridTest*>(lp);
    // Row 2, column 0 gives 2 * 3 + 0 = 6, the seventh record. Row 2, column 1 gives 7, which is
    // past the end of seven records, so dwData is left as it came and no card is made.
    const size_t index = static_cast<size_t>(pdi->item.nRow * 3 + pdi->item.nCol);
    if (index < self->records.size()) pdi->item.dwData = reinterpret_cast<DWORD_PTR>(&self->records[index]);
    return TRUE;
  }

  // Where a card (or empty place) of the row and column is.
  CPoint Place(int row, int column) {
    // The x is taken from the cell and the y from the row. The row must already have its items,
    // which is why SetUp grabs the grid first.
    const CRect rowRect = grid->GetRow(row)->GetRect();
    return CPoint(grid->GetRow(row)->GetItem(column)->GetRect().CenterPoint().x, rowRect.CenterPoint().y);
  }
  QWidget* Widget() { return grid->GetWidget(); }
  std::vector<UINT> Messages() const {
    std::vector<UINT> m;
    // Double clicks and right presses have numbers between the two bounds, so this range covers
    // all four card messages and leaves out the owner's other notes.
    for (const auto& n : owner.notes)
      if (n.message >= UM_CARD_LBUTTONDOWN && n.message <= UM_CARD_LBUTTONUP) m.push_back(n.message);
    return m;
  }
  // Both lists are emptied together, or infos would still hold clicks whose messages are gone from
  // the notes.
  void Forget() {
    owner.notes.clear();
    infos.clear();
  }

  std::vector<Record> records;
  std::vector<CardClickInfo> infos;
};

TEST_F(CardGridTest, SevenRecordsThreeToARowMakeThreeRowsWithoutCellsInTheEmptyPlaces) {
  ASSERT_EQ(grid->GetRowCount(), 3);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    CBCGPGridItem* cell = grid->GetRow(2)->GetItem(c);
    // An empty place may have no cell or one of another kind; either way it counts as no card.
    const bool card = cell && cell->IsKindOf(RUNTIME_CLASS(CMyVirtualBaseItem));
    EXPECT_EQ(card, c == 0);
    if (card) {
      EXPECT_EQ(static_cast<CMyVirtualBaseItem*>(cell)->GetRecord<Record>()->id, 7);
    }
  }
  // The row count rounds up: no records give no row, six fill exactly two, and seven need the
  // third.
  EXPECT_EQ(CMyVirtualBaseGridCtrl::RowsFor(0, 3), 0);
  EXPECT_EQ(CMyVirtualBaseGridCtrl::RowsFor(6, 3), 2);
}

TEST_F(CardGridTest, PressAndReleaseOnACardAreSentAndSetTheClickedRecord) {
  const CPoint pt = Place(2, 0);
  QTest::mousePress(Widget(), Qt::LeftButton, {}, QPoint(pt.x, pt.y));
  QTest::mouseRelease(Widget(), Qt::LeftButton, {}, QPoint(pt.x, pt.y));
  PumpEvents();
  EXPECT_EQ(Messages(), (std::vector<UINT>{UM_CARD_LBUTTONDOWN, UM_CARD_LBUTTONUP}));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[1].nRow, 2);
  EXPECT_EQ(infos[1].nColumn, 0);
  EXPECT_EQ(infos[1].pCell, grid->GetRow(2)->GetItem(0));
  // Row 2 with three to a row and column 0: 2 * 3 + 0 = 6, counted from zero.
  EXPECT_EQ(grid->GetClickedRecordIndex(), 6);

  // The second card of the third row with three to a row is record 7.
  records.push_back({8});
  // Eight records still make three rows. Setting the count again and grabbing the grid lets place
  // (2, 1) turn into a card before it is clicked.
  grid->SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(static_cast<int>(records.size()), 3));
  Grab();
  const CPoint second = Place(2, 1);
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, QPoint(second.x, second.y));
  PumpEvents();
  EXPECT_EQ(grid->GetClickedRecordIndex(), 7);
}

TEST_F(CardGridTest, EmptyPlaces) {
  const CPoint empty = Place(2, 2);
  // Presses and releases send nothing and are not passed on.
  const CPoint card = Place(0, 1);
  // A click on card (0, 1) first gives the grid a known clicked record and selection, against
  // which the empty place is compared; its own messages are then forgotten.
  QTest::mouseClick(Widget(), Qt::LeftButton, {}, QPoint(card.x, card.y));
  PumpEvents();
  const int clicked = grid->GetClickedRecordIndex();
  Forget();
  const CBCGPGridItem* selected = grid->GetCurSelItem();
  QTest::mousePress(Widget(), Qt::LeftButton, {}, QPoint(empty.x, empty.y));
  QTest::mouseRelease(Widget(), Qt::LeftButton, {}, QPoint(empty.x, empty.y));
  PumpEvents();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(grid->GetCurSelItem(), selected);
  // A press that is ignored must not leave the mouse captured either.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);

  // Double clicks and right presses send all-zero records and keep the clicked card.
  QTest::mouseDClick(Widget(), Qt::LeftButton, {}, QPoint(empty.x, empty.y));
  QTest::mousePress(Widget(), Qt::RightButton, {}, QPoint(empty.x, empty.y));
  QTest::mouseRelease(Widget(), Qt::RightButton, {}, QPoint(empty.x, empty.y));
  PumpEvents();
  const auto sent = Messages();
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(std::find(sent.begin(), sent.end(), UM_CARD_DBLCLK), sent.end());
  // The right press stays the last card message although a release follows it, so releasing the
  // right button sends none.
  EXPECT_EQ(sent.back(), UM_CARD_RBUTTONDOWN);
  for (const CardClickInfo& info : infos) {
    if (info.pCell) continue;  // the press of the double click's first half is not on a card either
    EXPECT_EQ(info.nRow, 0);
    EXPECT_EQ(info.nColumn, 0);
    EXPECT_EQ(info.nReserved, 0);
  }
  for (const CardClickInfo& info : infos) EXPECT_EQ(info.pCell, nullptr);
  // Still the card clicked at the start, although messages were sent for the empty place.
  EXPECT_EQ(grid->GetClickedRecordIndex(), clicked);
  const auto rdown = std::find_if(owner.notes.begin(), owner.notes.end(),
                                  [](const marvotest::Note& n) { return n.message == UM_CARD_RBUTTONDOWN; });
  ASSERT_NE(rdown, owner.notes.end());
  EXPECT_EQ(rdown->wParam, 0u);
}

TEST_F(CardGridTest, DoubleClickAndRightPressOnACardGiveItsCell) {
  const CPoint pt = Place(1, 2);
  // The press alone is enough: without a release the message is sent and the clicked record
  // becomes 1 * 3 + 2 = 5.
  QTest::mousePress(Widget(), Qt::RightButton, {}, QPoint(pt.x, pt.y));
  PumpEvents();
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back().pCell, grid->GetRow(1)->GetItem(2));
  EXPECT_EQ(infos.back().nRow, 1);
  EXPECT_EQ(infos.back().nColumn, 2);
  EXPECT_EQ(grid->GetClickedRecordIndex(), 5);
}

// ---- the picture box -------------------------------------------------------------------

std::string WritePicture(const TempFolder& folder, const char* name, int w, int h) {
  // One plain colour stored without loss, so a pixel inside the drawn picture can be compared with
  // exact red even after scaling.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  const std::string path = (folder.Path() / name).string();
  image.save(QString::fromStdString(path), "PNG");
  return path;
}

TEST(CardPictureTest, FitsAndBackgrounds) {
  // These tests have no fixture that sets up the application, so it is done here before anything
  // is drawn.
  loom::ui::testing::TestApplication();
  TempFolder folder;
  const std::string wide = WritePicture(folder, "wide.png", 200, 100);
  const std::string tall = WritePicture(folder, "tall.png", 50, 100);
  struct Case {
    std::string file;
    BOOL light;
    CPoint background, picture;
    BOOL drawn;
  };
  // The smaller scale wins. For 200 x 100 in a box of 100 x 60 that is 0.5 rather than 0.6,
  // leaving 5 rows free above, where (50, 2) is probed. For 50 x 100 it is 0.6, so the picture
  // spans x 35 to 65 and both 10 and 80 are background. The missing file is probed at the centre:
  // the box is filled even when FALSE is returned. A picture x of -1 skips the red check.
  const std::vector<Case> cases = {
      {wide, TRUE, {50, 2}, {50, 30}, TRUE},   // 100 x 50 at y 5
      {tall, TRUE, {10, 30}, {50, 30}, TRUE},  // 30 x 60 at x 35
      {tall, FALSE, {80, 30}, {40, 5}, TRUE},  // dark background
      {(folder.Path() / "none.png").string(), TRUE, {50, 30}, {-1, -1}, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CDC screen;
    CBitmap target;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(target.CreateCompatibleBitmap(&screen, 100, 60));
    CBitmap* old = screen.SelectObject(&target);
    EXPECT_EQ(
        DrawCardPicture(&screen, CPoint(0, 0), 100, 60, CString::FromUtf8(c.file), c.light, SquareFit::AsLandscape),
        c.drawn);
    const COLORREF bg = c.light ? RGB(248, 248, 248) : RGB(55, 55, 55);
    EXPECT_EQ(screen.GetPixel(c.background.x, c.background.y), bg);
    if (c.picture.x >= 0) {
      EXPECT_EQ(screen.GetPixel(c.picture.x, c.picture.y), RGB(255, 0, 0));
    }
    // The bitmap is deselected before it is destroyed at the end of the pass, since GDI does not
    // delete a bitmap that is still selected into a device context.
    screen.SelectObject(old);
  }
  // A square has no longer side, so the caller chooses: as landscape it takes the full width and
  // is held to the box's height, losing its shape, while as portrait it takes the height and stays
  // square.
  EXPECT_EQ(FitPicture(100, 60, 80, 80, SquareFit::AsLandscape), CSize(100, 60));
  EXPECT_EQ(FitPicture(100, 60, 80, 80, SquareFit::AsPortrait), CSize(60, 60));
}

TEST(CardPictureTest, PathComponentsFromRecords) {
  // Spaces and Chinese characters are accepted. Both kinds of slash are refused, as is "..",
  // because the text has to stay a single folder or file name.
  for (const auto& [text, safe] : std::vector<std::pair<const char16_t*, BOOL>>{{u"K2024-01", TRUE},
                                                                                {u"款号 A", TRUE},
                                                                                {u"", FALSE},
                                                                                {u"..", FALSE},
                                                                                {u"a/b", FALSE},
                                                                                {u"a\\b", FALSE},
                                                                                {u"..\\..\\secret", FALSE}}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    EXPECT_EQ(IsSafePathComponent(text), safe);
  }
  CString temp;
  // A return of 0 goes together with a filled path.
  EXPECT_EQ(GetTempFolderPath(temp), 0);
  EXPECT_FALSE(temp.IsEmpty());
}

}  // namespace
