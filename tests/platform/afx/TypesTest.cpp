/*
 * Checks the Windows base types, colour macros and geometry classes that the rest of the program
 * builds on. Widths are checked when compiling, packing and rectangle arithmetic when running. The
 * geometry test changes one rectangle step by step, so each expected value follows from the one
 * before it.
 */
#include "Types.h"

#include <gtest/gtest.h>

namespace {

TEST(TypesTest, WidthsMatchTheWindowsFiles) {
  static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
  static_assert(sizeof(INT64) == 8 && sizeof(LONGLONG) == 8 && sizeof(TCHAR) == 2);
  static_assert(sizeof(_T("ab")) == 6, "_T gives UTF-16 literals");
  // The first argument is the low word. The result has its top bit set, so the expected value is
  // cast to the signed LONG.
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234));
  EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
  EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
}

TEST(TypesTest, ColoursKeepRedInTheLowByte) {
  constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
  // Red is in bits 0 to 7, green in 8 to 15 and blue in 16 to 23.
  static_assert(c == 0x563412);
  EXPECT_EQ(GetRValue(c), 0x12);
  EXPECT_EQ(GetGValue(c), 0x34);
  EXPECT_EQ(GetBValue(c), 0x56);
  EXPECT_EQ(RGB(255, 255, 255), 0xFFFFFFu);
}

TEST(TypesTest, RectangleGeometry) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));  // right edge is outside
  r.OffsetRect(5, -5);
  EXPECT_EQ(r, CRect(15, 15, 115, 65));
  r.DeflateRect(5, 5);
  EXPECT_EQ(r, CRect(20, 20, 110, 60));
  // Four arguments move the sides outwards one by one: left 20 - 1, top 20 - 2, right 110 + 3,
  // bottom 60 + 4.
  r.InflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(19, 18, 113, 64));
  CRect n(10, 10, 0, 0);
  EXPECT_TRUE(n.IsRectEmpty());
  n.NormalizeRect();
  EXPECT_EQ(n, CRect(0, 0, 10, 10));

  CRect both;
  EXPECT_TRUE(both.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
  EXPECT_EQ(both, CRect(5, 5, 10, 10));
  // The two share only the edge x = 10, so there is no overlap and the result is set to all zeros.
  EXPECT_FALSE(both.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
  EXPECT_TRUE(both.IsRectNull());
  EXPECT_TRUE(both.UnionRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
  EXPECT_EQ(both, CRect(0, 0, 20, 20));
  // An empty rectangle adds nothing to a union; otherwise the result would stretch to the origin.
  EXPECT_TRUE(both.UnionRect(CRect(), CRect(1, 1, 2, 2)));
  EXPECT_EQ(both, CRect(1, 1, 2, 2));

  CPoint p(3, 4);
  p += CSize(1, 1);
  EXPECT_EQ(p, CPoint(4, 5));
  EXPECT_EQ(CPoint(10, 10) - CPoint(4, 3), CSize(6, 7));
  EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
}

}  // namespace
