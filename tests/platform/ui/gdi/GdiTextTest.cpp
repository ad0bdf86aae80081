// Text on a DC: colours, alignment, ellipsis, word breaks, CJK faces, font heights.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

#include "GdiQt.h"
#include "GdiTestSupport.h"

namespace {

// Checks text drawing and font selection by looking at ink: the box around pixels that differ from
// the background, counts of an exact colour, or equality of two whole images. DrawOne paints one
// text on a fresh canvas, so two calls that differ in a single flag show the effect of that flag.
// Measuring tests use DT_CALCRECT on a tiny image instead. Glyph shapes depend on the installed
// font, so limits are loose where they concern ink and exact where they concern line heights and
// extents.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// A negative height is a character height and a positive one a cell height, as in LOGFONT itself.
LOGFONT Font(const char16_t* face, int height, int weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most LF_FACESIZE - 1 characters. The structure starts zeroed, so the name stays
  // terminated even when it is cut.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// Draws one text into a white image with a 16-pixel "宋体" font.
QImage DrawOne(const char16_t* text, const CRect& rect, UINT format, int width = 200, int height = 60,
               COLORREF colour = kRed, int bkMode = TRANSPARENT) {
  QImage image = MakeCanvas(width, height);
  CDC dc(&image);
  CFont font;
  const LOGFONT lf = Font(u"宋体", -16);
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  dc.SetTextColor(colour);
  dc.SetBkMode(bkMode);
  // Yellow appears just when bkMode is OPAQUE, which makes it a marker for background filling.
  dc.SetBkColor(kYellow);
  // DrawText takes a rectangle it may change, so it gets a copy of the caller's constant one.
  CRect r = rect;
  dc.DrawText(CString(text), &r, format);
  return image;
}

TEST(GdiText, TextIsDrawnInTheTextColourInsideItsRectangle) {
  const QImage image = DrawOne(u"Hello 你好", CRect(10, 10, 190, 50), DT_LEFT | DT_TOP | DT_SINGLELINE);
  SaveScreenshot(image, "gdi_text_colour");
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 10);
  EXPECT_GE(ink.top(), 10);
  EXPECT_GT(CountColour(image, QColor(255, 0, 0)), 20);  // fully inked pixels of the text colour
}

TEST(GdiText, AlignmentPlacesTheText) {
  const CRect rect(0, 0, 200, 60);
  struct Case {
    const char* name;
    UINT format;
    int centreX;  // expected ink centre, ±4
    int centreY;
  };
  // Negative centres are markers, not positions: -1 selects the right and bottom checks below, -2
  // the left and top ones.
  const Case cases[] = {{"centre", DT_CENTER | DT_VCENTER | DT_SINGLELINE, 100, 30},
                        {"right bottom", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, -1, -1},
                        {"left top", DT_LEFT | DT_TOP | DT_SINGLELINE, -2, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage image = DrawOne(u"居中ABC", rect, c.format);
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull());
    if (c.centreX >= 0) {
      EXPECT_NEAR(ink.center().x(), c.centreX, 4);
      EXPECT_NEAR(ink.center().y(), c.centreY, 4);
    } else if (c.centreX == -1) {
      // The limits leave room for the blank space a font keeps around its glyphs, so ink need not
      // touch the edge at 200 or 60.
      EXPECT_GE(ink.right(), 190);
      EXPECT_GE(ink.bottom(), 45);
    } else {
      EXPECT_LE(ink.left(), 3);
      EXPECT_LE(ink.top(), 8);
    }
  }
}

TEST(GdiText, EndEllipsisCutsALongTextAndShowsDots) {
  const char16_t* text = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const CRect rect(0, 0, 80, 30);
  const QImage cut = DrawOne(text, rect, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  const QImage clipped = DrawOne(text, rect, DT_SINGLELINE | DT_NOPREFIX);
  SaveScreenshot(cut, "gdi_text_ellipsis");
  const QRect ink = InkBox(cut);
  ASSERT_FALSE(ink.isNull());
  EXPECT_LT(ink.right(), 80);
  EXPECT_NE(cut, clipped);  // not just clipped
  // The last few inked columns are the dots: low on the line, nothing in its upper half.
  const QRect dots(ink.right() - 6, 0, 7, ink.top() + ink.height() / 2);
  EXPECT_TRUE(InkBox(cut, Qt::white, dots).isNull());
  // The same columns over the full height do hold ink, so the empty upper half above is not just a
  // blank area.
  EXPECT_FALSE(InkBox(cut, Qt::white, QRect(ink.right() - 6, 0, 7, 30)).isNull());
  // Nothing is drawn past the rectangle either way.
  EXPECT_TRUE(InkBox(clipped, Qt::white, QRect(80, 0, 120, 60)).isNull());

  // Measuring: the elided text fits; without ellipsis the full width comes back.
  QImage image = MakeCanvas(10, 10);
  // Ten by ten pixels are enough, because DT_CALCRECT measures without drawing.
  CDC dc(&image);
  // DT_CALCRECT writes its result into the rectangle, so each measurement starts from its own
  // copy.
  CRect withDots = rect, without = rect;
  dc.DrawText(CString(text), &withDots, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  dc.DrawText(CString(text), &without, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_LE(withDots.Width(), 80);
  EXPECT_GT(without.Width(), 80);
  EXPECT_EQ(without.Width(), dc.GetTextExtent(CString(text)).cx);
}

TEST(GdiText, ShortTextKeepsItsEnd) {
  const QImage plain = DrawOne(u"ABC", CRect(0, 0, 200, 30), DT_SINGLELINE);
  const QImage elided = DrawOne(u"ABC", CRect(0, 0, 200, 30), DT_SINGLELINE | DT_END_ELLIPSIS);
  // Comparing whole images shows that the ellipsis flag has no effect on a text that fits.
  EXPECT_EQ(plain, elided);
}

TEST(GdiText, WordBreakWrapsIntoLines) {
  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  const CString text(u"one two three four five six seven");
  // The height goes in as 0 and is filled in by the measurement; the width of 60 is the limit for
  // wrapping.
  CRect single(0, 0, 60, 0), wrapped(0, 0, 60, 0);
  const int lineHeight = dc.DrawText(text, &single, DT_SINGLELINE | DT_CALCRECT);
  const int height = dc.DrawText(text, &wrapped, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(lineHeight, 0);
  EXPECT_GE(height, 3 * lineHeight);
  // The total is a whole number of single-line heights, so no extra space is added between lines.
  EXPECT_EQ(height % lineHeight, 0);
  EXPECT_EQ(wrapped.Height(), height);
  EXPECT_LE(wrapped.Width(), 60);

  // Explicit line breaks without DT_WORDBREAK.
  CRect lines(0, 0, 500, 0);
  // The pair \r\n counts as one break, which makes three lines rather than four.
  EXPECT_EQ(dc.DrawText(CString(u"a\r\nb\nc"), &lines, DT_CALCRECT), 3 * lineHeight);
  // Sixteen characters of about 16 pixels need some 256 pixels, far more than 60. The text has no
  // spaces, so the breaks have to fall between characters.
  const QImage drawn = DrawOne(u"一二三四五六七八九十一二三四五六", CRect(0, 0, 60, 60), DT_WORDBREAK, 60, 60);
  SaveScreenshot(drawn, "gdi_text_wordbreak");
  EXPECT_GT(InkBox(drawn).height(), 30);  // several lines of CJK text
}

TEST(GdiText, OpaqueModeFillsBehindTheText) {
  const QImage opaque = DrawOne(u"背景", CRect(0, 0, 100, 30), DT_SINGLELINE, 100, 30, kRed, OPAQUE);
  const QImage transparent = DrawOne(u"背景", CRect(0, 0, 100, 30), DT_SINGLELINE, 100, 30, kRed, TRANSPARENT);
  EXPECT_GT(CountColour(opaque, QColor(255, 255, 0)), 50);
  // Zero is exact: in transparent mode the background colour must not reach a single pixel.
  EXPECT_EQ(CountColour(transparent, QColor(255, 255, 0)), 0);
}

TEST(GdiText, PrefixesAreDroppedUnlessAskedNotTo) {
  const CRect rect(0, 0, 200, 30);
  // A single & disappears and a double one leaves one &. Since the whole images are equal, no
  // underline is drawn beneath the F either.
  EXPECT_EQ(DrawOne(u"&File", rect, DT_SINGLELINE), DrawOne(u"File", rect, DT_SINGLELINE | DT_NOPREFIX));
  EXPECT_EQ(DrawOne(u"A&&B", rect, DT_SINGLELINE), DrawOne(u"A&B", rect, DT_SINGLELINE | DT_NOPREFIX));
  EXPECT_NE(DrawOne(u"&File", rect, DT_SINGLELINE | DT_NOPREFIX), DrawOne(u"File", rect, DT_SINGLELINE));
}

TEST(GdiText, VerticalCentreReturnsTheOffsetToTheTextBottom) {
  QImage image = MakeCanvas(100, 100);
  CDC dc(&image);
  CRect measure(0, 0, 100, 0);
  const int lineHeight = dc.DrawText(CString(u"X"), &measure, DT_SINGLELINE | DT_CALCRECT);
  CRect r(0, 0, 100, 100);
  // The result is measured from the top of the rectangle to the bottom of the text. With a line
  // height of 20 it would be (100 - 20) / 2 + 20 = 60; without centring it is the plain line
  // height.
  EXPECT_EQ(dc.DrawText(CString(u"X"), &r, DT_SINGLELINE | DT_VCENTER), (100 - lineHeight) / 2 + lineHeight);
  EXPECT_EQ(dc.DrawText(CString(u"X"), &r, DT_SINGLELINE), lineHeight);
  EXPECT_EQ(dc.DrawText(CString(), &r, DT_SINGLELINE), 0);
}

TEST(GdiText, TextOutDrawsAtItsTopLeft) {
  QImage image = MakeCanvas(100, 40);
  {
    CDC dc(&image);
    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 10, CString(u"文字Text"));
  }
  const QRect ink = InkBox(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GE(ink.left(), 20);
  EXPECT_GE(ink.top(), 10);
  // The given y is the top of the character cell, not the baseline. Ink may start a few pixels
  // lower, but above y 10 there must be none.
  EXPECT_LE(ink.top(), 16);
}

TEST(GdiText, ChineseFacesMapToTheInstalledCjkFont) {
  // Chinese and English names of the faces, the dialog face and an empty name are all expected to
  // end at the same installed font.
  const char16_t* faces[] = {u"微软雅黑", u"宋体", u"Microsoft YaHei", u"SimSun", u"黑体", u"MS Shell Dlg", u""};
  for (const char16_t* face : faces) {
    SCOPED_TRACE(QString::fromUtf16(face).toStdString());
    const QFont font = QFontFromLogFont(Font(face, -14));
    // QFontInfo reports the font actually used, while QFont would just repeat the one asked for.
    EXPECT_EQ(QFontInfo(font).family(), CjkFontFamily());
  }
  // Another face keeps its name first, with the CJK font behind it.
  const QStringList families = FontFamiliesForFace(QStringLiteral("Arial"));
  ASSERT_EQ(families.size(), 2);
  EXPECT_EQ(families[0], QStringLiteral("Arial"));
  EXPECT_EQ(families[1], CjkFontFamily());
}

TEST(GdiText, CjkTextRendersInk) {
  const char16_t* faces[] = {u"宋体", u"微软雅黑", u"黑体"};
  for (const char16_t* face : faces) {
    SCOPED_TRACE(QString::fromUtf16(face).toStdString());
    QImage image = MakeCanvas(160, 40);
    {
      CDC dc(&image);
      CFont font;
      const LOGFONT lf = Font(face, 24, FW_BOLD);
      ASSERT_TRUE(font.CreateFontIndirect(&lf));
      dc.SelectObject(&font);
      dc.SetBkMode(TRANSPARENT);
      CRect r(0, 0, 160, 40);
      dc.DrawText(CString(u"生产管理系统"), &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // The faces fall back to the one installed CJK font, so one picture shows them all.
    if (face == faces[0]) SaveScreenshot(image, QStringLiteral("gdi_text_cjk"));
    const QRect ink = InkBox(image);
    EXPECT_GT(ink.width(), 100);  // six characters of about 24 pixels
    // No text colour is set here, so this relies on the DC's default of black.
    EXPECT_GT(CountColour(image, Qt::black), 100);
  }
}

TEST(GdiText, FontHeightsFollowLogFont) {
  struct Case {
    const char* name;
    LOGFONT lf;
    int pixelSize;  // of the Qt font; -1: check the cell height instead
    int cellHeight;
  };
  // -20 asks for 20 pixels of character height and is read back as the pixel size. 24 asks for the
  // cell, so the metrics are measured, with one pixel allowed for rounding. 0 leaves the choice to
  // the mapping, which gives 12 pixels.
  const Case cases[] = {{"character height", Font(u"宋体", -20), 20, 0},
                        {"cell height", Font(u"宋体", 24), -1, 24},
                        {"default", Font(u"宋体", 0), 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QFont font = QFontFromLogFont(c.lf);
    if (c.pixelSize > 0)
      EXPECT_EQ(font.pixelSize(), c.pixelSize);
    else
      EXPECT_NEAR(QFontMetrics(font).height(), c.cellHeight, 1);
  }
  CFont point;
  // The size is in tenths of a point: 120 is 12 points, and 12 * 96 / 72 = 16, stored negative as
  // a character height.
  ASSERT_TRUE(point.CreatePointFont(120, u"黑体"));
  LOGFONT lf;
  ASSERT_EQ(point.GetLogFont(&lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -16);  // 12 points at 96 pixels per inch
  EXPECT_EQ(std::u16string_view(lf.lfFaceName), u"黑体");
  EXPECT_EQ(QFontFromLogFont(Font(u"宋体", -12, FW_BOLD)).weight(), QFont::Bold);
  // A weight of 0 means no preference and becomes normal.
  EXPECT_EQ(QFontFromLogFont(Font(u"宋体", -12, 0)).weight(), QFont::Normal);
}

TEST(GdiText, TextMetricsMatchTheExtent) {
  QImage image = MakeCanvas(10, 10);
  CDC dc(&image);
  CFont font;
  font.CreateFont(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  dc.SelectObject(&font);
  TEXTMETRIC tm;
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The height of an extent is that of the font, not of the ink in these characters.
  EXPECT_EQ(dc.GetTextExtent(CString(u"汉字")).cy, tm.tmHeight);
  EXPECT_GT(dc.GetTextExtent(CString(u"汉字汉字")).cx, dc.GetTextExtent(CString(u"汉字")).cx);
  EXPECT_EQ(dc.GetTextExtent(CString()).cx, 0);
}

}  // namespace

namespace {

// An item of an owner-drawn list as the pages paint one: the selection
// colour behind, the text cut with an ellipsis before a delete mark at the
// right, the mark drawn with two lines.
TEST(GdiText, OwnerDrawnItemKeepsItsPartsApart) {
  // Serves as the fill and later as InkBox's background, so whatever differs from it counts as
  // text or mark.
  constexpr COLORREF kSelected = RGB(0, 120, 215);
  QImage image = MakeCanvas(160, 18);
  const CRect item(0, 0, 160, 18);
  // Runs from 143 to 159 across and from 1 to 17 down: a 16 by 16 square with one pixel of margin
  // to the item's edges.
  const CRect mark(item.right - 17, item.top + 1, item.right - 1, item.bottom - 1);
  {
    CDC dc(&image);
    dc.FillSolidRect(&item, kSelected);
    CFont font;
    font.CreatePointFont(90, u"微软雅黑");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(RGB(255, 255, 255));
    // Runs from 4 to 141, which leaves the columns 141 and 142 free before the mark at 143.
    CRect text(item.left + 4, item.top, mark.left - 2, item.bottom);
    dc.DrawText(CString(u"加工单 A-2024-0001 的附件：设计稿与尺码表.pdf"), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(mark.left + 4, mark.top + 4);
    dc.LineTo(mark.right - 4, mark.bottom - 4);
    dc.MoveTo(mark.right - 5, mark.top + 4);
    // Lines leave out their end point, so the two strokes need different offsets to match. The
    // first goes from (147, 5) and paints up to (154, 12), the second from (154, 5) down to (147,
    // 12); both span the same eight columns.
    dc.LineTo(mark.left + 3, mark.bottom - 4);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldFont);
    dc.SetTextColor(oldColour);
  }
  // Enlarged three times for viewing; the checks below use the original image.
  SaveScreenshot(image.scaled(480, 54), "gdi_owner_drawn_item");
  const QColor selected(0, 120, 215);
  // Four plus a width of 137 ends at 141, the same span as the text rectangle above, and the gap
  // takes over from there.
  const QRect textArea(4, 0, mark.left - 6, 18);
  const QRect gap(mark.left - 2, 0, 2, 18);
  const QRect ink = InkBox(image, selected, textArea);  // the text, anti-aliased
  // Three quarters of 137 is 102, so the text must fill the better part of its area before it is
  // cut.
  EXPECT_GT(ink.width(), textArea.width() * 3 / 4);
  EXPECT_TRUE(InkBox(image, selected, gap).isNull());                     // cut before the mark
  EXPECT_GT(CountColour(image, Qt::white, QRectFromRect(mark)), 8);       // the mark
  EXPECT_EQ(PixelAt(image, item.right - 1, item.bottom - 1), kSelected);  // the selection colour
}

}  // namespace
