// CBCGPRect: a rectangle in real coordinates, as the library's drawing and
// cell geometry keep them. Converts to and from the whole-pixel CRect.
#pragma once

#include <cmath>

#include "Types.h"

class CBCGPRect {
 public:
  CBCGPRect() = default;
  CBCGPRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
  CBCGPRect(const RECT& rect)  // NOLINT: converts as the library's does
      : left(rect.left), top(rect.top), right(rect.right), bottom(rect.bottom) {}

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  // Empty when it has no area.
  BOOL IsRectEmpty() const { return (Width() <= 0 || Height() <= 0) ? TRUE : FALSE; }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  // The right and bottom edges are outside, as with CRect.
  BOOL PtInRect(const POINT& pt) const {
    return (pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom) ? TRUE : FALSE;
  }
  // Rounded to whole pixels.
  operator CRect() const {  // NOLINT
    return CRect(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(right)), static_cast<int>(std::lround(bottom)));
  }
  bool operator==(const CBCGPRect& other) const = default;

  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
