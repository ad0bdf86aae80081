// Drawing objects: selection into a DC, handles, stock objects, the API functions.
#include <gtest/gtest.h>

#include <memory>

#include "GdiQt.h"
#include "GdiTestSupport.h"

namespace {

// Checks the life of drawing objects: what a DC hands back on selection, how handles lead to their
// objects until deletion, what the plain API functions own, and which descriptions are refused.
// Handles are the common thread: FromHandle turns one into its object, and yields null once the
// object is deleted or the kind is wrong. Where drawing matters, a CDC paints on a small QImage
// and a pixel is read back. This first test selects pens there and back again, since the returned
// object is what a caller needs to restore the DC.
TEST(GdiObjects, SelectObjectHandsBackThePreviousObject) {
  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 2, RGB(0, 0, 255));
  CPen* stock = dc.SelectObject(&red);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(&blue), &red);
  EXPECT_EQ(dc.GetCurrentPen(), &blue);
  EXPECT_EQ(dc.SelectObject(stock), &blue);
  EXPECT_EQ(dc.GetCurrentPen(), stock);

  CFont font;
  font.CreatePointFont(90, u"宋体");
  CFont* oldFont = dc.SelectObject(&font);
  EXPECT_EQ(oldFont->m_hObject, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(dc.SelectObject(oldFont), &font);

  CBrush uncreated;
  EXPECT_EQ(dc.SelectObject(&uncreated), nullptr);  // nothing to select
  // The old brush is still the white stock one, which shows that the failed selection above
  // changed nothing.
  CGdiObject* old = dc.SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(old->m_hObject, GetStockObject(WHITE_BRUSH));
}

TEST(GdiObjects, AnObjectDestroyedWhileSelectedLeavesTheDCDrawing) {
  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  {
    // Made in an inner block so that it is destroyed while the DC still has it selected.
    auto brush = std::make_unique<CBrush>(RGB(0, 0, 255));
    dc.SelectObject(brush.get());
  }
  // The description stays in the DC; the object itself is gone.
  EXPECT_EQ(dc.GetCurrentBrush()->m_hObject, GetStockObject(WHITE_BRUSH));
  dc.SelectStockObject(NULL_PEN);
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(PixelAt(image, 3, 3), RGB(0, 0, 255));
}

TEST(GdiObjects, HandlesFindTheirObjectsUntilDeleted) {
  CBrush brush(RGB(1, 2, 3));
  // Copied out because DeleteObject clears m_hObject, and the lookups below need the old value.
  HBRUSH h = brush;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(CBrush::FromHandle(h), &brush);
  EXPECT_EQ(CPen::FromHandle(reinterpret_cast<HPEN>(h)), nullptr);  // a handle of another kind
  LOGBRUSH lb;
  // The return value is the number of bytes written, so a full LOGBRUSH is expected.
  EXPECT_EQ(GetObject(h, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  EXPECT_TRUE(brush.DeleteObject());
  EXPECT_EQ(brush.m_hObject, nullptr);
  EXPECT_EQ(CBrush::FromHandle(h), nullptr);
  EXPECT_FALSE(brush.DeleteObject());
  EXPECT_TRUE(brush.CreateSolidBrush(RGB(4, 5, 6)));  // made again, with a new handle
  EXPECT_NE(static_cast<HBRUSH>(brush), h);
}

TEST(GdiObjects, ApiFunctionsOwnWhatTheyMake) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  ASSERT_NE(brush, nullptr);
  // A bare API handle has an object behind it as well; DeleteObject ends that object, and a second
  // delete of the same handle fails.
  ASSERT_NE(CBrush::FromHandle(brush), nullptr);
  EXPECT_EQ(CBrush::FromHandle(brush)->m_logBrush.lbColor, RGB(9, 9, 9));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(CBrush::FromHandle(brush), nullptr);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // harmless
  // Deleting a stock object reports success but leaves it in place, so its handle still finds it.
  EXPECT_NE(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), nullptr);

  LOGFONT lf{};
  lf.lfHeight = -14;
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back;
  EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -14);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  DeleteObject(font);

  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  const HGDIOBJ old = SelectObject(dc.GetSafeHdc(), pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  // The setters return the previous value, so these two lines also pin the defaults of a new DC:
  // black text and opaque background mode.
  EXPECT_EQ(SetTextColor(dc, RGB(1, 1, 1)), RGB(0, 0, 0));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(CDC::FromHandle(dc.GetSafeHdc()), &dc);
  RECT r{0, 0, 5, 5};
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(0, 0, 0));
  DeleteObject(pen);
}

TEST(GdiObjects, ADCHandleDiesWithItsDC) {
  HDC h;
  {
    CDC dc;
    h = dc.GetSafeHdc();
    EXPECT_EQ(CDC::FromHandle(h), &dc);
  }
  EXPECT_EQ(CDC::FromHandle(h), nullptr);
  // Zero is the failure result; a mode really set before would come back as OPAQUE or TRANSPARENT.
  EXPECT_EQ(SetBkMode(h, OPAQUE), 0);
}

TEST(GdiObjects, BadDescriptionsAreRefused) {
  CPen pen;
  // Unknown pen style, unknown hatch, null DC with zero width, and 8 bits per pixel: creation
  // reports FALSE for them, and the bitmap's handle stays null after both failures.
  EXPECT_FALSE(pen.CreatePen(42, 1, 0));
  CBrush brush;
  EXPECT_FALSE(brush.CreateHatchBrush(99, 0));
  CBitmap bitmap;
  EXPECT_FALSE(bitmap.CreateCompatibleBitmap(nullptr, 0, 5));
  EXPECT_FALSE(bitmap.CreateBitmap(4, 4, 1, 8, nullptr));
  EXPECT_EQ(bitmap.m_hObject, nullptr);
}

TEST(GdiObjects, MonochromeBitmapBits) {
  // Rows of whole 16-bit words, the first pixel in the high bit.
  const unsigned char bits[] = {0x80, 0x00, 0x40, 0x00};
  CBitmap bitmap;
  // A 2-pixel row still takes a whole 16-bit word, so two rows need four bytes. The pixels below
  // show that a set bit becomes white and a clear one black.
  ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 1, bits));
  const QImage image = BitmapImage(bitmap);
  EXPECT_EQ(PixelAt(image, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelAt(image, 1, 1), RGB(255, 255, 255));
  BITMAP info;
  EXPECT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(bitmap.GetBitmapDimension(), CSize(2, 2));
}

TEST(GdiObjects, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int n, num, den, expected;
  };
  // 12*96/72 is 16 and 9*96/72 is 12, both exact. 5*1/2 is 2.5 and becomes 3, while -2.5 becomes
  // -3. A zero divisor and a result too large for an int both give -1.
  const Case cases[] = {{12, 96, 72, 16}, {9, 96, 72, 12}, {5, 1, 2, 3},
                        {-5, 1, 2, -3},   {7, 2, 0, -1},   {0x7FFFFFFF, 2, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected);
  }
}

}  // namespace
