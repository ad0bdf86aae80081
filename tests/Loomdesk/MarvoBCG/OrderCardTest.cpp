// The processing-order cards: which shown fields go to which column, the field
// texts, the due state of the fourth icon, the status icons with the commands
// their releases post, the progress bar, the picture box, tooltips over cut
// texts and icons, and the selection frame.
#include <QImage>
#include <QTest>
#include <memory>
#include <vector>

#include "DBGlobalSet.h"
#include "DBViewWeavingOrder.h"
#include "MarvoGridTestSupport.h"
#include "TempFolder.h"
#include "WeaveOrderSearchCard.h"

namespace {

using loom::testing::PumpEvents;

// ---- lines, texts and due states ---------------------------------------------------------

std::vector<CString> Names(int n) {
  // Sixteen known field names in a fixed order, of which the first n are returned; n must not
  // exceed 16. The list is longer than the fourteen lines a card without a picture can hold, so
  // the tests can ask for more than fits.
  static const char16_t* names[] = {u"cKuanhao",      u"cCusName",     u"cPihao",       u"cMemo",
                                    u"cMaker",        u"cCusCode",     u"cPriceUnit",   u"cKuanMemo",
                                    u"cMerchandiser", u"cContractor",  u"cSalesCode",   u"cOAUCode",
                                    u"cUserDefine1",  u"cUserDefine2", u"cUserDefine3", u"cUserDefine4"};
  std::vector<CString> v;
  for (int i = 0; i < n; ++i) v.emplace_back(names[i]);
  return v;
}

TEST(OrderCardLinesTest, ColumnsByCountAndPicture) {
  CDBViewWeavingOrderData order;
  const auto texts = BuildOrderFieldTexts(order);
  struct Case {
    const char* name;
    std::vector<CString> fields;
    BOOL picture;
    size_t left, right;
    int rows;
  };
  // The unknown name goes in second place, so that skipping it has to leave the split of the
  // others alone: the three known fields still give one line on the left and two on the right, as
  // three fields without it would.
  std::vector<CString> withUnknown = Names(3);
  withUnknown.insert(withUnknown.begin() + 1, u"cNoSuchField");
  const std::vector<Case> cases = {
      {"none", {}, FALSE, 0, 0, 0},
      {"five without picture", Names(5), FALSE, 2, 3, 5},
      {"fourteen without picture", Names(14), FALSE, 7, 7, 7},
      {"sixteen without picture", Names(16), FALSE, 7, 7, 7},
      {"ten with picture", Names(10), TRUE, 0, 7, 7},
      {"an unknown name gives no line", withUnknown, FALSE, 1, 2, 3},
  };
  // An odd count puts the extra line on the right, 5 giving 2 and 3. Each column stops at seven,
  // so of sixteen fields the last two get no line, and with a picture the left column stays empty
  // and ten fields leave seven. The row count is not the longer column's length: it is the number
  // of known fields up to seven, so five fields in columns of 2 and 3 give 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OrderCardLines lines = LayOutOrderCardLines(c.fields, texts, c.picture);
    EXPECT_EQ(lines.left.size(), c.left);
    EXPECT_EQ(lines.right.size(), c.right);
    EXPECT_EQ(lines.nRows, c.rows);
  }
}

TEST(OrderCardLinesTest, FieldTexts) {
  CDBViewWeavingOrderData order;
  order.nLock = 1;
  order.fProcess = 37.5;
  order.cKuanhao = u"K-01";
  order.cUserDefine10 = u"十";
  const auto texts = BuildOrderFieldTexts(order);
  // The size pins the whole set of card fields: a field added to or taken from
  // BuildOrderFieldTexts has to be counted here too. Whole numbers come out without decimals, and
  // the progress with two.
  EXPECT_EQ(texts.size(), 54u);
  EXPECT_EQ(texts.at(u"nLock"), CString(u"1"));
  EXPECT_EQ(texts.at(u"fProcess"), CString(u"37.50"));
  EXPECT_EQ(texts.at(u"cKuanhao"), CString(u"K-01"));
  EXPECT_EQ(texts.at(u"cUserDefine10"), CString(u"十"));
  EXPECT_EQ(texts.count(u"fSumPrice"), 0u);  // not a card field
}

// Writes the day alone, in the same year-month-day form as the due dates in the cases below, so
// the time of day a test runs at is lost.
CString DateText(const COleDateTime& day) { return day.Format(u"%Y-%m-%d"); }

TEST(OrderCardLinesTest, DueStates) {
  // A fixed afternoon keeps the cases independent of the clock. The hour matters: midnight of the
  // 10th lies before 15:30, yet an order due that day must not count as overdue.
  const COleDateTime now(2026, 6, 10, 15, 30, 0);
  struct Case {
    const char* name;
    CString due;
    int finished, reminder;
    OrderDueState state;
  };
  const std::vector<Case> cases = {
      {"yesterday is overdue", u"2026-06-09", 0, 3, OrderDueState::Overdue},
      {"two days ahead with a reminder of 3", u"2026-06-12", 0, 3, OrderDueState::DueSoon},
      {"two days ahead with a reminder of 0", u"2026-06-12", 0, 0, OrderDueState::Otherwise},
      {"today's midnight is not overdue", u"2026-06-10", 0, 0, OrderDueState::Otherwise},
      {"far ahead", u"2026-07-30", 0, 3, OrderDueState::Otherwise},
      {"finished whatever the date", u"2026-06-01", 1, 3, OrderDueState::Finished},
      {"no date", u"", 0, 3, OrderDueState::Otherwise},
      {"no date text", u"下周", 0, 3, OrderDueState::Otherwise},
  };
  // The 12th is two days after the 10th, which is within a reminder of 3 but not of 0. The
  // finished flag goes before the date, so an order due on the 1st is Finished and not Overdue.
  // Empty and unreadable dates end up as Otherwise.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDBViewWeavingOrderData order;
    order.dJiaohuoDate = c.due;
    order.isFinished = c.finished;
    EXPECT_EQ(GetOrderDueState(order, c.reminder, now), c.state);
  }
  // The id is written as a number, so a changed constant shows up here. A due state has a text
  // like the other icons but no command, which is what 0 stands for.
  EXPECT_EQ(OrderCardCommandOf(u"锁定"), 33330u);
  EXPECT_EQ(OrderCardCommandOf(u"近交期"), 0u);
  // Unlike the field text of fProcess, which is "37.50", the progress text carries a percent sign.
  EXPECT_EQ(FormatOrderProgress(0), CString(u"0.00%"));
  EXPECT_EQ(FormatOrderProgress(37.5), CString(u"37.50%"));
  EXPECT_EQ(FormatOrderProgress(100), CString(u"100.00%"));
}

// ---- the grid ------------------------------------------------------------------------------

// An owner that also keeps the commands posted to it.
class COrderOwner : public marvotest::CNoteOwner {
 public:
  // Command ids in order of arrival. Tests clear the list between releases, so that each check
  // sees only what the last ones sent.
  std::vector<UINT> commands;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND lies below WM_USER, so the base class does not note it and it has to be kept
    // here. The message is still passed on afterwards.
    if (message == WM_COMMAND) commands.push_back(static_cast<UINT>(LOWORD(wParam)));
    return marvotest::CNoteOwner::WindowProc(message, wParam, lParam);
  }
};

// The held "距交期提醒" for one test.
class ScopedReminder {
 public:
  // The settings list is shared, so the value is changed in place and put back by the destructor.
  // A missing setting is added first and then looked up again, because the local one is gone at
  // the end of its block and the pointer has to be to the entry the list holds.
  explicit ScopedReminder(const CString& value) {
    CDBGlobalSetList* list = CDBGlobalSetList::GetShared();
    if (!list->FindByName(kDueReminderSetting)) {
      CDBGlobalSetData setting;
      setting.myName = kDueReminderSetting;
      list->AddCopy(setting);
    }
    m_setting = list->FindByName(kDueReminderSetting);
    m_old = m_setting->myValue;
    m_setting->myValue = value;
  }
  // Restores the value only: a setting that the constructor had to add stays in the list with the
  // value it was added with. The entry must still be in the list at this point.
  ~ScopedReminder() { m_setting->myValue = m_old; }

 private:
  CDBGlobalSetData* m_setting = nullptr;
  CString m_old;
};

// Three columns of cards in virtual mode, fed from `records` through Callback. A test first sets
// the card fields and adds its records, then calls Show; rectangles, hotspots and pixels are read
// after that. The records live in the fixture because the grid gets plain pointers to them.
class OrderCardTest : public gridtest::GridFixture<CMyVirtualWeaveOrderSearchGridCtrl, COrderOwner> {
 protected:
  static constexpr int kCardWidth = 300, kCardHeight = 200;

  OrderCardTest() {
    width = 3 * kCardWidth + 20;
    height = 2 * kCardHeight + 20;
  }

  void SetUp() override {
    GridFixture::SetUp();
    grid->SetDataRoot(CString::FromUtf8(folder.Path().string()));
    grid->m_nCardWidth = kCardWidth;
    grid->m_nCardsPerRow = 3;
    for (int c = 0; c < 3; ++c) {
      grid->InsertColumn(c, u"", kCardWidth);
      grid->SetItemRTC(c, RUNTIME_CLASS(CMyVirutalWeaveOrderSearchItem));
    }
    grid->SetCardHeight(kCardHeight);
    // The fixture itself travels as the LPARAM, since the callback is static and has no other way
    // to reach the records.
    grid->EnableVirtualMode(&OrderCardTest::Callback, reinterpret_cast<LPARAM>(this));
  }

  // Each record is allocated on its own, so the returned reference, and the pointer the grid is
  // given, stay good when later calls make the vector grow.
  CDBViewWeavingOrderData& Add(const CString& number) {
    records.push_back(std::make_unique<CDBViewWeavingOrderData>());
    records.back()->cWeaveOrder = number;
    return *records.back();
  }
  // The row count comes from the number of records, three to a row: four records need a second
  // row, with the fourth card at row 1, column 0. The picture is taken last, after the layout, and
  // is a snapshot; a test that changes the grid afterwards has to grab again.
  void Show() {
    grid->SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(static_cast<int>(records.size()), 3));
    grid->AdjustLayout();
    image = Grab();
  }

  static BOOL Callback(BCGPGRID_DISPINFO* pdi, LPARAM lp) {
    auto* self = reinterpret_cast<OrderCardTest*>(lp);
    // Cells count row by row: row 1, column 0 is 1 * 3 + 0 = 3, the fourth record. Cells after the
    // last record keep the dwData they came with.
    const size_t index = static_cast<size_t>(pdi->item.nRow * 3 + pdi->item.nCol);
    if (index < self->records.size()) pdi->item.dwData = reinterpret_cast<DWORD_PTR>(self->records[index].get());
    return TRUE;
  }

  CMyVirutalWeaveOrderSearchItem* Card(int row, int column) {
    return dynamic_cast<CMyVirutalWeaveOrderSearchItem*>(grid->GetRow(row)->GetItem(column));
  }
  CRect CardRect(int row, int column) { return grid->GetRow(row)->GetItem(column)->GetRect(); }
  // The hotspot's rectangle (empty when there is none).
  CRect Hotspot(int row, int column, const CString& text) {
    // Hotspots are found by their text, be it an icon's name or a cut field, so lines that a test
    // wants to tell apart need different texts.
    const auto& spots = Card(row, column)->GetHotspots();
    const auto found = spots.find(text);
    return found == spots.end() ? CRect() : found->second;
  }
  void Release(CPoint pt) {
    // A click is a press and a release at the same point. The command is posted, not sent, so it
    // reaches the owner only when the events are pumped.
    QTest::mouseClick(grid->GetWidget(), Qt::LeftButton, {}, QPoint(pt.x, pt.y));
    PumpEvents();
  }
  void Hover(CPoint pt) {
    QTest::mouseMove(grid->GetWidget(), QPoint(pt.x, pt.y));
    PumpEvents();
  }
  COLORREF Pixel(CPoint pt) const {
    // Reads the last snapshot, not the window. The channels are put together again with RGB
    // because a QRgb and a COLORREF keep red and blue in opposite places.
    const QRgb p = image.pixel(pt.x, pt.y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  TempFolder folder;
  std::vector<std::unique_ptr<CDBViewWeavingOrderData>> records;
  QImage image;
};

TEST_F(OrderCardTest, StatusIconsAndTheirHotspots) {
  ScopedReminder reminder(u"3");
  // The cards are not handed a time here, so the due dates are set relative to the current one: a
  // day back is overdue, and two days ahead falls within the reminder of 3.
  const COleDateTime today = COleDateTime::GetCurrentTime();
  Add(u"W-1").dJiaohuoDate = DateText(today - COleDateTimeSpan(1.0));  // overdue
  CDBViewWeavingOrderData& soon = Add(u"W-2");
  soon.dJiaohuoDate = DateText(today + COleDateTimeSpan(2.0));
  soon.nLock = 1;
  soon.bInvalid = 1;
  soon.nJiaJi = 2;
  CDBViewWeavingOrderData& finished = Add(u"W-3");
  finished.isFinished = 1;
  finished.dJiaohuoDate = DateText(today - COleDateTimeSpan(9.0));
  Add(u"W-4");  // no due date
  Show();
  struct Case {
    int column;
    std::vector<CString> spots;
  };
  const std::vector<Case> cases = {
      {0, {u"作废", u"锁定", u"加急", u"已超期"}},
      {1, {u"取消作废", u"取消锁定", u"取消加急", u"近交期"}},
      {2, {u"作废", u"锁定", u"加急", u"已完结"}},
  };
  // A flag that is set turns its icon's text into the one that undoes it, as on the second card,
  // where all three are set. The third card was due nine days ago but is finished, and that wins
  // in the fourth place.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const CRect card = CardRect(0, c.column);
    for (size_t i = 0; i < c.spots.size(); ++i) {
      const CRect spot = Hotspot(0, c.column, c.spots[i]);
      // Icons are 23 pixels square and start 28 apart: the second one runs from card.left + 38 to
      // card.left + 61.
      EXPECT_EQ(spot, CRect(card.left + 10 + 28 * static_cast<int>(i), card.bottom - 30,
                            card.left + 33 + 28 * static_cast<int>(i), card.bottom - 7))
          << c.spots[i].ToUtf8();
    }
    EXPECT_EQ(Card(0, c.column)->GetHotspots().size(), c.spots.size());
  }
  // The plain due state has no hotspot.
  EXPECT_EQ(Card(1, 0)->GetHotspots().size(), 3u);
}

TEST_F(OrderCardTest, ReleasingOverAnIconPostsItsCommand) {
  Add(u"W-1").dJiaohuoDate = DateText(COleDateTime::GetCurrentTime() - COleDateTimeSpan(1.0));
  Add(u"W-2").nLock = 1;
  Show();
  Release(Hotspot(0, 0, u"锁定").CenterPoint());
  // Comparing the whole list also shows that one release posts the command once.
  EXPECT_EQ(owner.commands, std::vector<UINT>{ID_ORDERCARD_LOCK});
  EXPECT_EQ(grid->GetClickedRecordIndex(), 0);  // the command's card is the clicked one
  owner.commands.clear();
  // Neither the due state's icon nor the middle of the card may post anything; one check after
  // both releases covers the two.
  Release(Hotspot(0, 0, u"已超期").CenterPoint());
  Release(CardRect(0, 0).CenterPoint());
  EXPECT_TRUE(owner.commands.empty());
  Release(Hotspot(0, 1, u"取消锁定").CenterPoint());
  EXPECT_EQ(owner.commands, std::vector<UINT>{ID_ORDERCARD_UNLOCK});
  EXPECT_EQ(grid->GetClickedRecordIndex(), 1);
}

TEST_F(OrderCardTest, CutTextsAndIconsShowTooltips) {
  const CString longStyle(u"款号很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长");
  CDBViewWeavingOrderData& order = Add(u"W-1");
  order.cKuanhao = longStyle;
  order.cCusName = u"客";
  grid->SetCardFields({u"cKuanhao", u"cCusName"}, FALSE);
  Show();
  const CRect cut = Hotspot(0, 0, longStyle);
  // Checked before the mouse moves, as the centre of an empty rectangle would be a point unrelated
  // to the text.
  ASSERT_FALSE(cut.IsRectEmpty());
  EXPECT_TRUE(Hotspot(0, 0, u"客").IsRectEmpty());  // it fits
  CToolTipCtrl* tip = grid->GetToolTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsCallbackTool(grid.get(), 1));

  Hover(cut.CenterPoint());
  EXPECT_TRUE(tip->IsActive());
  EXPECT_EQ(tip->GetShownText(grid.get()), longStyle);
  EXPECT_GT(tip->GetRelayedCount(), 0);
  // Going straight from one hotspot to another has to change the text, without a stop on empty
  // ground in between.
  Hover(Hotspot(0, 0, u"锁定").CenterPoint());
  EXPECT_EQ(tip->GetShownText(grid.get()), CString(u"锁定"));
  // Taken while the mouse is still over the icon, so that the move to the empty corner can be
  // shown to add nothing.
  const int relayed = tip->GetRelayedCount();
  Hover(CPoint(CardRect(0, 0).right - 5, CardRect(0, 0).top + 5));
  EXPECT_FALSE(tip->IsActive());
  EXPECT_TRUE(tip->GetShownText(grid.get()).IsEmpty());
  EXPECT_EQ(tip->GetRelayedCount(), relayed);  // no hotspot there: nothing relayed
}

TEST_F(OrderCardTest, LinesOfBothColumnsAndTheTitle) {
  CDBViewWeavingOrderData& order = Add(u"W-1");
  std::vector<CString> fields = Names(5);
  const CString filler(u"很长的文字很长的文字很长的文字很长的文字很长的文字很长的文字");
  // All five fields start with the same filler, too long for a line, so that each one is cut and
  // gets a hotspot. The digits added below make the texts differ, as hotspots are looked up by
  // text.
  order.cKuanhao = order.cCusName = order.cPihao = order.cMemo = order.cMaker = filler;
  order.cCusName += u"2";
  order.cPihao += u"3";
  order.cMemo += u"4";
  order.cMaker += u"5";
  grid->SetCardFields(fields, FALSE);
  Show();
  const CRect card = CardRect(0, 0);
  const int m = card.left + card.Width() / 2;
  const CRect a(card.left + 10, card.top + 10, m - 5, card.bottom - 35);
  const CRect b(m, card.top + 5, card.right - 5, card.bottom - 5);
  // The line height is a seventh of the area however few fields there are. On a card of 300 by 200
  // the left area is 155 high, giving lines of 22, and the right one 190, giving 27. In both
  // columns the first seventh holds no field, so the fields start one line down.
  const int hA = a.Height() / 7, hB = b.Height() / 7;
  // Two lines on the left, three on the right, each a dot of h / 5 and 10 pixels before the text.
  EXPECT_EQ(Hotspot(0, 0, filler), CRect(a.left + hA / 5 + 10, a.top + hA, a.right, a.top + 2 * hA));
  EXPECT_EQ(Hotspot(0, 0, filler + u"2"), CRect(a.left + hA / 5 + 10, a.top + 2 * hA, a.right, a.top + 3 * hA));
  EXPECT_EQ(Hotspot(0, 0, filler + u"3"), CRect(b.left + hB / 5 + 10, b.top + hB, b.right, b.top + 2 * hB));
  EXPECT_EQ(Hotspot(0, 0, filler + u"5"), CRect(b.left + hB / 5 + 10, b.top + 3 * hB, b.right, b.top + 4 * hB));
  // The first line's dot in the first colour.
  EXPECT_EQ(Pixel(CPoint(a.left + hA / 10, a.top + hA + 3 + hA / 10)), RGB(229, 56, 37));
  // The title in black at the top of the left area.
  bool dark = false;
  // Where the strokes fall depends on the font, so a strip of 60 by 16 pixels is searched and one
  // pure black pixel is enough.
  for (int x = a.left; x < a.left + 60 && !dark; ++x)
    for (int y = a.top; y < a.top + 16 && !dark; ++y) dark = Pixel(CPoint(x, y)) == RGB(0, 0, 0);
  EXPECT_TRUE(dark);
}

TEST_F(OrderCardTest, ProgressBar) {
  Add(u"W-1").fProcess = 0;
  Add(u"W-2").fProcess = 37.5;
  Add(u"W-3").fProcess = 100;
  Show();
  const COLORREF grey = RGB(241, 239, 235), blue = RGB(74, 179, 255);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const CRect card = CardRect(0, c);
    const int left = card.left + card.Width() / 2, right = card.right - 5, y = card.bottom - 5 - 15;
    // One sample lies a tenth of the bar in from each end. At 0 both are grey and at 100 both are
    // blue; 37.5 percent ends between them, so only the near one is blue. Neither sample touches
    // the very ends of the bar.
    const int near = left + (right - left) / 10, far = right - (right - left) / 10;
    EXPECT_EQ(Pixel(CPoint(near, y)), c == 0 ? grey : blue);
    EXPECT_EQ(Pixel(CPoint(far, y)), c == 2 ? blue : grey);
  }
  loom::ui::testing::SaveScreenshot(grid->GetWidget(), "cards_order");
}

TEST_F(OrderCardTest, PictureBoxAndItsMissingFile) {
  const std::filesystem::path pictures = folder.Path() / "用户文件" / "订单" / "发织单库" / "W-1" / "图片文件";
  std::filesystem::create_directories(pictures);
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdString((pictures / "a.png").string()), "PNG"));
  Add(u"W-1").cMainPic = u"a.png";
  Add(u"W-2").cMainPic = u"a.png";                // no such file
  Add(u"..").cMainPic = u"W-1\\图片文件\\a.png";  // leaves its folder: no picture
  // With the picture switched on, the left half is the picture's and the one field goes to the
  // right, so its text cannot disturb the pixels read from the box.
  grid->SetCardFields({u"cKuanhao"}, TRUE);
  Show();
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const CRect card = CardRect(0, c);
    const CRect a(card.left + 10, card.top + 10, card.left + card.Width() / 2 - 5, card.bottom - 35);
    EXPECT_EQ(Pixel(a.CenterPoint()) == RGB(255, 0, 0), c == 0);
    // The background shows in this corner on the first card too: its picture is twice as wide as
    // it is high and does not fill a box that is higher than wide.
    EXPECT_EQ(Pixel(CPoint(a.left + 1, a.top + 1)), c == 0 ? RGB(248, 248, 248) : RGB(248, 248, 248));
    // "无图片" in grey below the box's first third.
    bool grey = false;
    for (int y = a.top + a.Height() / 3; y < a.bottom && !grey; ++y)
      for (int x = a.left; x < a.right && !grey; ++x) {
        const COLORREF p = Pixel(CPoint(x, y));
        // Equal channels below 200 are taken as text. The limit leaves out the light background of
        // 248, and equal channels leave out the red picture, so the first card must yield none.
        grey = GetRValue(p) < 200 && GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p);
      }
    EXPECT_EQ(grey, c != 0);
  }
}

TEST_F(OrderCardTest, SelectionFrameIsRed) {
  Add(u"W-1");
  Add(u"W-2");
  Show();
  Release(CardRect(0, 1).CenterPoint());
  // Show took its picture before the click, so the frame can only be seen in a new one.
  image = Grab();
  const CRect card = CardRect(0, 1);
  EXPECT_EQ(Pixel(CPoint(card.CenterPoint().x, card.top)), RGB(255, 0, 0));
  // The second row of pixels shows that the frame is at least two thick. The first card, which was
  // not clicked, must not have it.
  EXPECT_EQ(Pixel(CPoint(card.CenterPoint().x, card.top + 1)), RGB(255, 0, 0));
  EXPECT_NE(Pixel(CPoint(CardRect(0, 0).CenterPoint().x, card.top)), RGB(255, 0, 0));
}

}  // namespace
