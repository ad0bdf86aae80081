// Shapes, fills, lines, bitmaps and clipping drawn on images, checked on pixels.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

#include "GdiQt.h"
#include "GdiTestSupport.h"
#include "ImageDib.h"

namespace {

// Draws shapes, regions, clips and bitmap copies through a CDC onto a small QImage, then compares
// chosen pixels to pin the edge rules: which row or column is the last one painted. Many drawings
// sit in an inner block, so the DC is gone before the image is read. ExpectPixels checks a list of
// named points, and exact counts of a colour prove that nothing leaked past a clip. The colours
// below serve both as drawing colours and as expected values.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One named point in image coordinates; the name appears in the failure message.
struct PixelCase {
  const char* name;
  int x, y;
  COLORREF expected;
};

// Uses EXPECT rather than ASSERT, so one wrong point does not hide the others in the list.
void ExpectPixels(const QImage& image, std::initializer_list<PixelCase> cases) {
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PixelAt(image, c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
  }
}

TEST(GdiShapes, FillsLeaveTheRightAndBottomEdgesOut) {
  QImage image = MakeCanvas(40, 40);
  {
    CDC dc(&image);
    // Edges 2 and 10 cover pixels 2 to 9; column 10 and row 10 stay white.
    dc.FillSolidRect(CRect(2, 2, 10, 10), kRed);
    CBrush blue(kBlue);
    CRect r(20, 2, 30, 12);
    dc.FillRect(&r, &blue);
    CBrush green(kGreen);
    CRect frame(2, 20, 12, 30);
    // The frame is one pixel wide and lies inside the rectangle: for edges 2 to 12 and 20 to 30
    // its right side is column 11 and its bottom is row 29.
    dc.FrameRect(&frame, &green);
    // Here the last two numbers are a width and a height, so the shape ends at pixel 29. The first
    // colour takes the top and left sides, the second the bottom and right.
    dc.Draw3dRect(20, 20, 10, 10, kRed, kBlue);
  }
  SaveScreenshot(image, "gdi_fills");
  ExpectPixels(image, {{"solid inside", 2, 2, kRed},
                       {"solid last pixel", 9, 9, kRed},
                       {"solid right edge", 10, 5, kWhite},
                       {"solid bottom edge", 5, 10, kWhite},
                       {"brush inside", 29, 11, kBlue},
                       {"brush outside", 30, 11, kWhite},
                       {"frame left", 2, 25, kGreen},
                       {"frame right", 11, 25, kGreen},
                       {"frame bottom", 5, 29, kGreen},
                       {"frame inside", 6, 25, kWhite},
                       {"3d top-left", 20, 20, kRed},
                       {"3d bottom-right", 29, 29, kBlue},
                       {"3d inside", 25, 25, kWhite}});
}

TEST(GdiShapes, RectangleHasPenOutlineAndBrushInside) {
  QImage image = MakeCanvas(30, 30);
  {
    CDC dc(&image);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // The outline is inside the edges too: columns 5 and 14 are pen, 6 to 13 are brush, and 15 is
    // untouched.
    dc.Rectangle(5, 5, 15, 15);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // The stock objects are back: a black outline around white.
    dc.Rectangle(18, 18, 25, 25);
  }
  SaveScreenshot(image, "gdi_rectangle");
  ExpectPixels(image, {{"outline top-left", 5, 5, kBlue},
                       {"outline right", 14, 10, kBlue},
                       {"outline bottom", 10, 14, kBlue},
                       {"outside right", 15, 10, kWhite},
                       {"inside", 10, 10, kRed},
                       {"stock outline", 18, 18, RGB(0, 0, 0)},
                       {"stock inside", 21, 21, kWhite}});
}

TEST(GdiShapes, HollowBrushAndNullPen) {
  // The canvas is green so that an unwanted fill with the white stock brush would show up.
  QImage image = MakeCanvas(30, 30, QColor(0, 128, 0));
  {
    CDC dc(&image);
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(2, 2, 12, 12);  // outline only
    dc.SelectStockObject(NULL_PEN);
    CBrush red(kRed);
    dc.SelectObject(&red);
    // With a pen the outline would take row and column 24. Without one that strip is left
    // unpainted, so the fill ends at 23.
    dc.Rectangle(15, 15, 25, 25);  // fill only, one pixel smaller
  }
  ExpectPixels(image, {{"outline", 2, 5, RGB(0, 0, 0)},
                       {"hollow inside", 6, 6, kGreen},
                       {"null pen fill", 15, 15, kRed},
                       {"null pen last row", 23, 23, kRed},
                       {"null pen leaves edge", 24, 24, kGreen}});
}

TEST(GdiShapes, EllipseAndRoundRectLeaveTheirCorners) {
  QImage image = MakeCanvas(60, 30);
  {
    CDC dc(&image);
    CBrush red(kRed);
    // Pen and brush share one colour, so points on the outline and points inside can be checked
    // against the same red.
    CPen pen(PS_SOLID, 1, kRed);
    dc.SelectObject(&red);
    dc.SelectObject(&pen);
    dc.Ellipse(0, 0, 20, 20);
    // The point gives the full width and height of the corner ellipse, so a corner curves over 5
    // pixels: (30, 0) stays white while (45, 0) is on the straight top edge.
    dc.RoundRect(CRect(30, 0, 60, 20), CPoint(10, 10));
  }
  SaveScreenshot(image, "gdi_ellipse_roundrect");
  ExpectPixels(image, {{"ellipse centre", 10, 10, kRed},
                       {"ellipse corner", 1, 1, kWhite},
                       {"ellipse edge middle", 0, 10, kRed},
                       {"roundrect centre", 45, 10, kRed},
                       {"roundrect corner", 30, 0, kWhite},
                       {"roundrect straight edge", 45, 0, kRed}});
}

TEST(GdiShapes, LinesStopBeforeTheirEndPoint) {
  QImage image = MakeCanvas(30, 30);
  {
    CDC dc(&image);
    CPen pen(PS_SOLID, 1, kBlue);
    dc.SelectObject(&pen);
    dc.MoveTo(2, 5);
    // From 2 to 12 the line paints pixels 2 to 11.
    dc.LineTo(12, 5);
    dc.MoveTo(20, 2);
    dc.LineTo(20, 12);
    // The position moves to the full end point although that pixel is not painted, so a next
    // LineTo would start there and close the gap.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(20, 12));
    dc.MoveTo(2, 15);
    // Both coordinates grow by one per step, so the fifth step is at (7, 20), the middle point
    // checked below.
    dc.LineTo(12, 25);
  }
  ExpectPixels(image, {{"horizontal start", 2, 5, kBlue},
                       {"horizontal last", 11, 5, kBlue},
                       {"horizontal end left out", 12, 5, kWhite},
                       {"vertical last", 20, 11, kBlue},
                       {"vertical end left out", 20, 12, kWhite},
                       {"diagonal middle", 7, 20, kBlue},
                       {"diagonal end left out", 12, 25, kWhite}});
}

TEST(GdiShapes, PolygonFillsItsInside) {
  QImage image = MakeCanvas(30, 30);
  {
    CDC dc(&image);
    CBrush red(kRed);
    dc.SelectObject(&red);
    dc.SelectStockObject(NULL_PEN);
    // The slanted side runs along x + y = 28: (5, 5) adds up to 10 and is inside, (25, 25) adds up
    // to 50 and is outside. The null pen leaves just the fill to test.
    const POINT triangle[] = {{0, 0}, {28, 0}, {0, 28}};
    dc.Polygon(triangle, 3);
  }
  ExpectPixels(image, {{"inside", 5, 5, kRed}, {"outside", 25, 25, kWhite}});
}

TEST(GdiShapes, RegionsClipAndFill) {
  QImage image = MakeCanvas(40, 40);
  {
    CDC dc(&image);
    CRgn round;
    // The last two arguments are the width and height of the corner ellipse, which is why (0, 0)
    // is not in the region.
    ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 20, 20, 10, 10));
    EXPECT_TRUE(round.PtInRegion(10, 10));
    EXPECT_FALSE(round.PtInRegion(0, 0));
    CBrush blue(kBlue);
    dc.FillRgn(&round, &blue);

    CRgn clip;
    clip.CreateRectRgn(25, 25, 30, 30);
    EXPECT_EQ(dc.SelectClipRgn(&clip), SIMPLEREGION);
    dc.FillSolidRect(20, 20, 20, 20, kRed);  // only the clip's 5 by 5 shows
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(25, 25, 30, 30));
    // Null takes the clip away again.
    dc.SelectClipRgn(nullptr);
  }
  // The count covers the whole image, so 25 means that the clip's area was filled and no red
  // landed elsewhere.
  EXPECT_EQ(CountColour(image, QColor(255, 0, 0)), 25);
  ExpectPixels(image, {{"round inside", 10, 10, kBlue}, {"round corner", 0, 0, kWhite}, {"clip inside", 27, 27, kRed}});
}

TEST(GdiShapes, CombinedRegions) {
  CRgn a, b, both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into an existing region, so the target is first created empty.
  both.CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    POINT in;
    POINT out;
  };
  // The squares run from 0 to 10 and from 5 to 15. So (2, 2) is in a alone, (12, 12) in b alone,
  // (7, 7) in both and (12, 2) in neither, which gives one point inside and one outside for each
  // mode.
  const Case cases[] = {
      {RGN_AND, {7, 7}, {2, 2}}, {RGN_OR, {12, 12}, {12, 2}}, {RGN_DIFF, {2, 2}, {7, 7}}, {RGN_XOR, {12, 12}, {7, 7}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_NE(both.CombineRgn(&a, &b, c.mode), RGN_ERROR);
    EXPECT_TRUE(both.PtInRegion(c.in));
    EXPECT_FALSE(both.PtInRegion(c.out));
  }
  // RGN_OR needs two sources, so a null second region is an error.
  EXPECT_EQ(both.CombineRgn(&a, nullptr, RGN_OR), RGN_ERROR);
}

TEST(GdiShapes, ClipRectsIntersectAndExclude) {
  QImage image = MakeCanvas(20, 20);
  {
    CDC dc(&image);
    // The two clip calls build on each other: 10 by 10 leaves 100 pixels, and excluding 5 by 5
    // leaves the 75 counted below.
    dc.IntersectClipRect(0, 0, 10, 10);
    dc.ExcludeClipRect(0, 0, 5, 5);
    dc.FillSolidRect(0, 0, 20, 20, kRed);
  }
  EXPECT_EQ(CountColour(image, QColor(255, 0, 0)), 100 - 25);
  ExpectPixels(image, {{"excluded", 2, 2, kWhite}, {"kept", 7, 7, kRed}, {"outside", 12, 12, kWhite}});
}

TEST(GdiShapes, BitBltAndStretchBltFromAMemoryDC) {
  QImage image = MakeCanvas(60, 30);
  {
    CDC screen(&image);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 10, 10));
    // A fresh memory DC already holds a bitmap object to hand back. Once that one is selected
    // again, GetCurrentBitmap reports null.
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(0, 0, 10, 10, kRed);
    // The blue quarter at the top left makes the picture asymmetric, so a shifted or flipped copy
    // would be noticed.
    memory.FillSolidRect(0, 0, 5, 5, kBlue);
    EXPECT_EQ(memory.GetPixel(7, 7), kRed);
    // Source pixel (0, 0) lands on (2, 2), so blue covers 2 to 6, red goes on to 11, and 12 stays
    // white.
    EXPECT_TRUE(screen.BitBlt(2, 2, 10, 10, &memory, 0, 0, SRCCOPY));
    memory.SetStretchBltMode(COLORONCOLOR);
    // The size doubles: source column x fills 20 + 2x and 21 + 2x. Blue columns 0 to 4 become 20
    // to 29, and red starts at 30 and ends at 39.
    EXPECT_TRUE(screen.StretchBlt(20, 0, 20, 20, &memory, 0, 0, 10, 10, SRCCOPY));
    memory.SelectObject(old);
    EXPECT_EQ(memory.GetCurrentBitmap(), nullptr);
  }
  SaveScreenshot(image, "gdi_bitblt");
  ExpectPixels(image, {{"blit blue", 3, 3, kBlue},
                       {"blit red", 9, 9, kRed},
                       {"blit stops", 12, 12, kWhite},
                       {"stretch blue", 29, 9, kBlue},
                       {"stretch red", 30, 10, kRed},
                       {"stretch red last", 39, 19, kRed},
                       {"stretch stops", 40, 10, kWhite}});
}

TEST(GdiShapes, BitBltNeedsASourceWithPixels) {
  QImage image = MakeCanvas(10, 10);
  CDC screen(&image);
  QPixmap pixmap(10, 10);  // like a widget: painted on, not readable as an image
  QPainter pixmapPainter(&pixmap);
  CDC widgetLike(&pixmapPainter);
  EXPECT_FALSE(screen.BitBlt(0, 0, 5, 5, &widgetLike, 0, 0, SRCCOPY));
  EXPECT_FALSE(screen.BitBlt(0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
  // BLACKNESS reads no source, so a null source DC is accepted here although SRCCOPY refuses it.
  EXPECT_TRUE(screen.BitBlt(0, 0, 5, 5, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(screen.GetPixel(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(widgetLike.GetPixel(1, 1), CLR_INVALID);
}

TEST(GdiShapes, DrawsThroughAPainterWithItsClipAndOffset) {
  // As during a widget's paint: the painter is the window layer's, translated
  // to the control and clipped to the paint area.
  QImage image = MakeCanvas(40, 40);
  {
    QPainter painter(&image);
    painter.translate(10, 10);
    // Set after the translation, so the clip is in moved coordinates and covers image pixels 10 to
    // 19.
    painter.setClipRect(QRect(0, 0, 10, 10));
    CDC dc(&painter);
    // The fill asks for 30 by 30 but gets the painter's 10 by 10, which is 100 red pixels.
    dc.FillSolidRect(0, 0, 30, 30, kRed);
    // The DC's clip narrows the painter's clip instead of replacing it. Blue then covers 25 of the
    // 100 pixels and 75 stay red.
    dc.IntersectClipRect(0, 0, 5, 5);
    dc.FillSolidRect(0, 0, 30, 30, kBlue);
  }
  EXPECT_EQ(CountColour(image, QColor(255, 0, 0)), 100 - 25);
  EXPECT_EQ(CountColour(image, QColor(0, 0, 255)), 25);
  ExpectPixels(image, {{"offset", 10, 10, kBlue}, {"clip", 20, 20, kWhite}, {"red", 17, 17, kRed}});
}

TEST(GdiShapes, PaintDCFindsThePaintOfItsWindow) {
  int windowA = 0, windowB = 0;  // stand-ins for two windows; never dereferenced
  auto* a = reinterpret_cast<CWnd*>(&windowA);
  auto* b = reinterpret_cast<CWnd*>(&windowB);
  QImage image = MakeCanvas(20, 20);
  QPainter painter(&image);
  {
    // While the scope lives, a CPaintDC made for the same window pointer picks up this painter.
    // The pointer serves as a key, so window b finds nothing.
    CPaintScope scope(a, &painter, QRect(0, 0, 20, 20));
    CPaintDC dc(a);
    EXPECT_EQ(dc.GetPainter(), &painter);
    EXPECT_EQ(CRect(dc.m_ps.rcPaint), CRect(0, 0, 20, 20));
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    CPaintDC other(b);  // not painting: measures only
    EXPECT_NE(other.GetPainter(), &painter);
    other.FillSolidRect(5, 5, 5, 5, kBlue);
  }
  // The scope has ended, so the same window no longer leads to the painter.
  CPaintDC after(a);
  EXPECT_NE(after.GetPainter(), &painter);
  // The painter was created outside the block, so it is ended by hand before the pixels are read.
  painter.end();
  ExpectPixels(image, {{"painted", 1, 1, kRed}, {"not painted", 6, 6, kWhite}});
}

TEST(GdiShapes, MemDCCopiesToItsTargetWhenDone) {
  QImage image = MakeCanvas(30, 30);
  {
    CDC dc(&image);
    {
      // Drawing uses the target's coordinates: (10, 10) in the memory DC ends up at (10, 10) in
      // the image. The copy happens when mem goes out of scope, so it must be destroyed while dc
      // is still alive.
      CMemDC mem(dc, CRect(10, 10, 20, 20));
      mem.GetDC().FillSolidRect(10, 10, 5, 5, kRed);
      EXPECT_EQ(PixelAt(image, 11, 11), kWhite);  // not yet
    }
  }
  ExpectPixels(image, {{"copied", 11, 11, kRed}, {"kept", 16, 16, kWhite}, {"outside", 5, 5, kWhite}});
}

TEST(GdiShapes, StretchDIBitsDrawsADib) {
  CDib dib;
  ASSERT_TRUE(dib.Create(2, 2, 24));
  // Four different colours tell the corners apart. Row 0 is expected at the top, so an upside-down
  // drawing would fail.
  dib.SetPixelValue(0, 0, kRed);
  dib.SetPixelValue(1, 0, kBlue);
  dib.SetPixelValue(0, 1, kGreen);
  dib.SetPixelValue(1, 1, kWhite);
  // On a black canvas the white DIB pixel at the bottom right can be told from an area that was
  // never drawn.
  QImage image = MakeCanvas(20, 20, Qt::black);
  {
    CDC dc(&image);
    // Scaling 2 by 2 up to 20 by 20 makes each DIB pixel a 10 by 10 block. The points at 4 and 15
    // keep clear of the seams at 10.
    EXPECT_TRUE(dib.Draw(&dc, CRect(0, 0, 20, 20)));
  }
  ExpectPixels(image, {{"top-left", 4, 4, kRed},
                       {"top-right", 15, 4, kBlue},
                       {"bottom-left", 4, 15, kGreen},
                       {"bottom-right", 15, 15, kWhite}});
}

TEST(GdiShapes, SavedStatesComeBack) {
  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  dc.SetTextColor(kRed);
  const int saved = dc.SaveDC();
  dc.SetTextColor(kBlue);
  dc.SetBkMode(TRANSPARENT);
  // One restore undoes both later changes, the text colour and the background mode.
  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetTextColor(), kRed);
  EXPECT_EQ(dc.GetBkMode(), OPAQUE);
  EXPECT_FALSE(dc.RestoreDC(saved));  // used up
  dc.SaveDC();
  // -1 stands for the most recently saved state, so the number from SaveDC is not needed.
  EXPECT_TRUE(dc.RestoreDC(-1));
}

}  // namespace
