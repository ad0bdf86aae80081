// The library's list box, shown offscreen: items of their own height, caption
// rows that are never chosen, colour bars, descriptions wrapped and cut,
// tooltips, pins only when enabled, attributes that follow their items.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include "BCGPListBox.h"
#include "BCGPToolBarImages.h"
#include "UiTest.h"

using loom::ui::testing::GrabImage;
using loom::ui::testing::SaveScreenshot;

namespace {

constexpr UINT kListId = 4629;

class CListOwner : public CWnd {
 public:
  int m_selChanges = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSelChange() { ++m_selChanges; }
};
BEGIN_MESSAGE_MAP(CListOwner, CWnd)
  ON_LBN_SELCHANGE(kListId, &CListOwner::OnSelChange)
END_MESSAGE_MAP()

COLORREF Pixel(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Dark pixels (text) in a band of the image.
int DarkPixels(const QImage& image, const CRect& band) {
  int n = 0;
  for (int y = std::max(0, band.top); y < std::min(image.height(), band.bottom); ++y) {
    for (int x = std::max(0, band.left); x < std::min(image.width(), band.right); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qRed(p) + qGreen(p) + qBlue(p) < 300;
    }
  }
  return n;
}

class ListBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"列表", WS_POPUP, CRect(0, 0, 300, 400), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE, CRect(0, 0, 300, 400), &owner,
                            kListId));
    owner.ShowWindow(SW_SHOW);
    PumpEvents();
  }
  void TearDown() override {
    owner.DestroyWindow();
    UiTest::TearDown();
  }
  CRect ItemRect(int index) const {
    CRect r;
    list.GetItemRect(index, &r);
    return r;
  }
  void Click(int index, int x) {
    const CRect r = ItemRect(index);
    QWidget* viewport = qobject_cast<QListWidget*>(list.GetWidget())->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(x, r.CenterPoint().y));
    PumpEvents();
  }
  QImage Grab() {
    PumpEvents();
    return GrabImage(list.GetWidget());
  }

  CListOwner owner;
  CBCGPListBox list;
};

TEST_F(ListBoxTest, ScreenItemsOfThirtyPixelsAreChosenWithoutPinsOrDescriptions) {
  list.EnablePins(FALSE);
  list.EnableItemDescription(FALSE);
  for (int i = 0; i < 5; ++i) {
    CString text;
    text.Format(u"界面%d", i);
    const int at = list.AddString(text);
    list.SetItemData(at, static_cast<DWORD_PTR>(i * 2));
    list.SetItemHeight(at, 30);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ItemRect(i).Height(), 30) << i;
  EXPECT_EQ(ItemRect(3).top - ItemRect(0).top, 90);

  list.SetCurSel(2);
  EXPECT_EQ(list.GetItemData(list.GetCurSel()), 4u);
  EXPECT_EQ(owner.m_selChanges, 0);  // the program's choice is no notification
  Click(4, 295);                     // the right edge is the item, not a pin
  EXPECT_EQ(list.GetCurSel(), 4);
  EXPECT_EQ(owner.m_selChanges, 1);
  EXPECT_FALSE(list.IsItemPinned(4));
  EXPECT_EQ(DarkPixels(Grab(), CRect(280, 0, 300, 150)), 0);  // no pin marks drawn
}

TEST_F(ListBoxTest, NoticesWithCaptionsBarsTipsAndWrappedDescriptions) {
  list.EnableItemDescription(TRUE, 2);
  const COLORREF red = RGB(255, 0, 0), grey = RGB(127, 127, 127);
  struct Notice {
    const char16_t* title;
    const char16_t* time;
    const char16_t* message;
    const char16_t* tip;
    COLORREF bar;
  } notices[] = {
      {u"停电通知", u"2026-12-01 08:00", u"今晚车间检修。", u"", red},
      {u"版本更新", u"2026-12-02 09:30",
       u"新版本加入了字段设置的导入导出、按界面恢复出厂设置、字段级别与行高的批量修改，以及更多的改进和修正，"
       u"请各位同事及时更新，如有问题请联系管理员。这一行很长，第三行不再显示。",
       u"点击跳转网页", grey},
  };
  for (const Notice& n : notices) {
    list.AddCaption(n.title);
    const int at = list.AddString(n.time);
    list.SetItemDescription(at, n.message);
    list.SetItemColorBar(at, n.bar);
    if (*n.tip != u'\0') list.SetItemToolTip(at, n.tip);
  }
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_TRUE(list.IsCaptionItem(0));
  EXPECT_FALSE(list.IsCaptionItem(1));
  EXPECT_EQ(list.GetItemToolTip(3), CString(u"点击跳转网页"));
  EXPECT_EQ(list.GetItemToolTip(1), CString());
  EXPECT_EQ(list.GetItemColorBar(0), CLR_NONE);
  // An item with descriptions is taller than a caption by its description rows.
  EXPECT_GT(ItemRect(1).Height(), ItemRect(0).Height());

  Click(0, 100);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);  // a caption is never chosen
  Click(1, 100);
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SetCurSel(-1);

  QImage image = Grab();
  SaveScreenshot(list, "bcg_listbox_notices");
  const CRect unread = ItemRect(1), read = ItemRect(3);
  EXPECT_EQ(Pixel(image, 2, unread.CenterPoint().y), red);
  EXPECT_EQ(Pixel(image, 2, read.CenterPoint().y), grey);
  EXPECT_NE(Pixel(image, 2, ItemRect(0).CenterPoint().y), red);  // captions have no bar

  // The long description wraps onto its second row and is cut there: text in
  // both rows, none past the item.
  const int text = QFontMetrics(list.GetWidget()->font()).height();
  const int band = read.top + text + 10;
  EXPECT_GT(DarkPixels(image, CRect(10, band, 290, band + text)), 0);
  EXPECT_GT(DarkPixels(image, CRect(10, band + text, 290, band + 2 * text)), 0);
  EXPECT_EQ(DarkPixels(image, CRect(10, band + 2 * text, 290, read.bottom)), 0);

  // A grown item keeps its own height; the bar follows a change of colour.
  list.SetItemHeight(3, static_cast<UINT>(read.Height() + 20));
  list.SetItemColorBar(1, grey);
  image = Grab();
  EXPECT_EQ(ItemRect(3).Height(), read.Height() + 20);
  EXPECT_EQ(Pixel(image, 2, unread.CenterPoint().y), grey);
}

TEST_F(ListBoxTest, AttributesFollowTheirItemsAndPinsToggleWhenEnabled) {
  list.AddString(u"A");
  list.AddString(u"B");
  list.SetItemDescription(1, u"乙");
  list.SetItemColorBar(1, RGB(0, 0, 255));
  list.SetItemHeight(1, 44);
  list.InsertString(0, u"新");
  EXPECT_EQ(list.GetItemDescription(2), CString(u"乙"));
  EXPECT_EQ(list.GetItemColorBar(2), RGB(0, 0, 255));
  EXPECT_EQ(list.GetItemHeight(2), 44);
  list.DeleteString(0);
  EXPECT_EQ(list.GetItemDescription(1), CString(u"乙"));
  EXPECT_EQ(list.GetItemDescription(0), CString());
  EXPECT_EQ(list.GetItemDescription(7), CString());  // outside the list: nothing, no crash
  EXPECT_EQ(list.SetItemHeight(7, 30), LB_ERR);

  list.EnablePins(TRUE);
  Click(0, 295);
  EXPECT_TRUE(list.IsItemPinned(0));
  Click(0, 295);
  EXPECT_FALSE(list.IsItemPinned(0));
  Click(1, 100);  // a click beside the pin chooses without pinning
  EXPECT_FALSE(list.IsItemPinned(1));
  EXPECT_EQ(list.GetCurSel(), 1);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
