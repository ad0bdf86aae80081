// The order detail pop-up's title bar without a window: label colour by the
// caption's luminance, the value colour, the gross profit and where each text goes.
#include <gtest/gtest.h>

#include "DlgWeavingOrdSearchDetail.h"

namespace {

TEST(OrderDetailCaption, LabelColourFollowsTheCaptionLuminance) {
  struct Case {
    COLORREF background;
    COLORREF label;
  };
  const Case cases[] = {
      {RGB(255, 255, 255), RGB(0, 0, 0)},       {RGB(0, 0, 0), RGB(255, 255, 255)},
      {RGB(128, 128, 128), RGB(255, 255, 255)},  // exactly 128 is not above
      {RGB(129, 129, 129), RGB(0, 0, 0)},       {RGB(0, 0, 255), RGB(255, 255, 255)},
      {RGB(0, 255, 0), RGB(0, 0, 0)},           {RGB(255, 0, 0), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionLabelColour(c.background), c.label) << std::hex << c.background;
  EXPECT_EQ(CaptionValueColour(TRUE), RGB(255, 0, 0));
  EXPECT_EQ(CaptionValueColour(FALSE), RGB(204, 0, 0));
}

TEST(OrderDetailCaption, GrossProfitIsTotalLessLabourAndMaterial) {
  struct Case {
    const char16_t *total, *labour, *material, *profit;
  };
  const Case cases[] = {
      {u"100.00", u"12.50", u"30.25", u"57.25"}, {u"0", u"0", u"0", u"0.00"}, {u"10", u"12", u"0", u"-2.00"},
      {u"abc", u"1.5", u"", u"-1.50"},  // a text that is no number counts 0
      {u"1234.567", u"0", u"0", u"1234.57"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GrossProfitText(c.total, c.labour, c.material), CString(c.profit)) << CString(c.total).ToUtf8();
}

TEST(OrderDetailCaption, TextsAndTheirPlaces) {
  const CString costs[4] = {u"1.00", u"2.00", u"10.00", u"7.00"};
  const COLORREF label = RGB(0, 0, 0);
  const COLORREF red = RGB(255, 0, 0);
  // Without the cost bit: caption and order number only.
  auto plain = LayoutOrderDetailCaption(1200, 30, 60, u"JG1", false, costs, label, red);
  ASSERT_EQ(plain.size(), 2U);
  EXPECT_EQ(plain[0].text, CString(u"加工单详情"));
  EXPECT_EQ(plain[0].rect, CRect(10, 12, 70, 18));
  EXPECT_EQ(plain[0].colour, label);
  EXPECT_EQ(plain[1].text, CString(u"JG1"));
  EXPECT_EQ(plain[1].rect, CRect(75, 8, 210, 30));
  EXPECT_TRUE(plain[1].bOrderFont);
  EXPECT_EQ(plain[1].colour, red);

  struct Case {
    int width;
    int firstX;
  };
  // Wide: 710 before the right edge; narrow: right after the order number (w + 45).
  const Case cases[] = {{1200, 490}, {800, 105}, {755, 105}, {770, 105}, {816, 106}};
  for (const Case& c : cases) {
    auto texts = LayoutOrderDetailCaption(c.width, 30, 60, u"JG1", true, costs, label, red);
    ASSERT_EQ(texts.size(), 10U);
    const char16_t* labels[] = {u"工价成本", u"物料成本", u"订单总价", u"毛利润"};
    for (int k = 0; k < 4; ++k) {
      const int x = c.firstX + 165 * k;
      EXPECT_EQ(texts[2 + 2 * k].text, CString(labels[k]));
      EXPECT_EQ(texts[2 + 2 * k].rect, CRect(x, 12, x + 80, 18)) << c.width << " pair " << k;
      EXPECT_EQ(texts[2 + 2 * k].colour, label);
      EXPECT_EQ(texts[3 + 2 * k].text, costs[k]);
      EXPECT_EQ(texts[3 + 2 * k].rect, CRect(x + 80, 12, x + 160, 18));
      EXPECT_EQ(texts[3 + 2 * k].colour, red);
      EXPECT_FALSE(texts[3 + 2 * k].bOrderFont);
    }
  }
}

}  // namespace
