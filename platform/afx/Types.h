// Basic types of the class-library core: integer and flag types with their
// Windows widths, text pointer types over UTF-16 (char16_t), colours and the
// geometry classes CPoint, CSize and CRect.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- integers and flags ---------------------------------------------------------
// Widths are those of the Windows program's files and messages: DWORD and LONG
// are 32 bits here, as there (on this platform `long` itself is 64 bits).
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef short SHORT;
typedef unsigned short USHORT;
typedef std::int64_t INT64;
typedef std::uint64_t UINT64;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
// This type and the others ending in _PTR are as wide as a pointer. A pointer kept in an INT or
// LONG would lose its upper half on a 64-bit platform.
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef float FLOAT;
typedef double DOUBLE;
typedef double DATE;  // days since 1899-12-30, time of day as the fraction
typedef BOOL* LPBOOL;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef UINT* PUINT;
typedef void* LPVOID;
typedef const void* LPCVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// ---- text -----------------------------------------------------------------------
// Text is UTF-16 in char16_t units. Wide literals are 32 bits on this platform,
// so literals are written u"..."; _T("text") gives exactly that.
typedef char16_t WCHAR;
typedef char16_t TCHAR;
typedef char CHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;

// The ## operator stops x from being expanded in this macro. _T and its kin pass through here so
// that their argument is expanded first, and _T(NAME) works when NAME is itself a macro for a
// literal.
#define LOOM_UTF16_LITERAL(x) u##x
#ifndef _T
#define _T(x) LOOM_UTF16_LITERAL(x)
#endif
#ifndef _TEXT
#define _TEXT(x) LOOM_UTF16_LITERAL(x)
#endif
#ifndef TEXT
#define TEXT(x) LOOM_UTF16_LITERAL(x)
#endif

// ---- word and byte packing --------------------------------------------------------
#ifndef LOBYTE
#define LOBYTE(w) (static_cast<BYTE>(static_cast<DWORD_PTR>(w) & 0xff))
#endif
#ifndef HIBYTE
// HIBYTE(0x1234) is 0x12; the mask drops whatever lies above bit 15.
#define HIBYTE(w) (static_cast<BYTE>((static_cast<DWORD_PTR>(w) >> 8) & 0xff))
#endif
#ifndef LOWORD
// The result is unsigned: a packed -1 comes back as 65535, so a signed coordinate needs a cast to
// short.
#define LOWORD(l) (static_cast<unsigned short>(static_cast<std::uintptr_t>(l) & 0xffff))
#endif
#ifndef HIWORD
// The mask after the shift matters for 64-bit values, whose bits above 31 would otherwise remain
// until the cast.
#define HIWORD(l) (static_cast<unsigned short>((static_cast<std::uintptr_t>(l) >> 16) & 0xffff))
#endif
#ifndef MAKEWORD
// The low byte comes first: MAKEWORD(0x34, 0x12) is 0x1234.
#define MAKEWORD(lo, hi) (static_cast<WORD>((static_cast<BYTE>(lo)) | (static_cast<WORD>(static_cast<BYTE>(hi)) << 8)))
#endif
#ifndef MAKELONG
// Both halves are masked, so a negative low part does not spill into the high one: MAKELONG(-1, 2)
// is 0x0002FFFF.
#define MAKELONG(lo, hi) \
  (static_cast<LONG>((static_cast<DWORD>(lo) & 0xffff) | ((static_cast<DWORD>(hi) & 0xffff) << 16)))
#endif

// ---- colours ----------------------------------------------------------------------
// 0x00BBGGRR, red in the low byte.
typedef DWORD COLORREF;

// RGB(255, 128, 0) is 0x000080FF. Only the low 8 bits of each part are kept, so 256 counts as 0
// and does not run into the next colour.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xff); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xff); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xff); }

// ---- geometry ---------------------------------------------------------------------
struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// Adds no fields and no virtual functions, so it keeps the layout of SIZE and can be passed
// wherever a SIZE is taken. CPoint and CRect extend their structs in the same way.
class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(int w, int h) : SIZE{w, h} {}
  constexpr CSize(const SIZE& s) : SIZE(s) {}

  constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  constexpr CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
  constexpr CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
  CSize& operator+=(const SIZE& o) {
    cx += o.cx;
    cy += o.cy;
    return *this;
  }
  CSize& operator-=(const SIZE& o) {
    cx -= o.cx;
    cy -= o.cy;
    return *this;
  }
};

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(int px, int py) : POINT{px, py} {}
  constexpr CPoint(const POINT& p) : POINT(p) {}
  // Explicit, so that a size turns into a point only where the code asks for it.
  constexpr explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void Offset(const POINT& p) { Offset(p.x, p.y); }
  void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
  void SetPoint(int px, int py) {
    x = px;
    y = py;
  }

  constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  constexpr CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
  // Taking away a size moves the point and gives a point; taking away another point gives the
  // distance as a size. So (5, 7) minus the point (2, 3) is the size 3 by 4.
  constexpr CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
  constexpr CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const SIZE& s) {
    Offset(s);
    return *this;
  }
  CPoint& operator-=(const SIZE& s) {
    Offset(-s.cx, -s.cy);
    return *this;
  }
  CPoint& operator+=(const POINT& p) {
    Offset(p);
    return *this;
  }
  CPoint& operator-=(const POINT& p) {
    Offset(-p.x, -p.y);
    return *this;
  }
};

// A rectangle whose right and bottom edges are outside it, as on Windows.
class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  // The second argument is an extent here, but a corner in the next constructor. Point (10, 20)
  // with size (30, 40) gives the edges 10, 20, 40, 60.
  constexpr CRect(const POINT& topLeft, const SIZE& size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  constexpr CRect(const POINT& topLeft, const POINT& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
  // Null gives the all-zero rectangle, which UnionRect relies on to treat a null argument as
  // empty.
  constexpr CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}

  // Negative while left is greater than right; NormalizeRect puts the edges in order.
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -5 and 0 give
  // -2. The sum of two edges must fit in 32 bits.
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Empty when it has no area (width or height zero or negative).
  constexpr BOOL IsRectEmpty() const { return (right <= left || bottom <= top) ? TRUE : FALSE; }
  // Stricter than empty: the edges 5, 5, 5, 5 are empty but not null.
  constexpr BOOL IsRectNull() const { return (left == 0 && top == 0 && right == 0 && bottom == 0) ? TRUE : FALSE; }
  // With left 0 and right 10, x = 9 is inside and x = 10 is not, so rectangles that share an edge
  // do not both hold a point on it. Edges in the wrong order hold no point.
  constexpr BOOL PtInRect(const POINT& p) const {
    return (p.x >= left && p.x < right && p.y >= top && p.y < bottom) ? TRUE : FALSE;
  }

  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  // A null source leaves the rectangle as it was.
  void CopyRect(const RECT* r) {
    if (r) *static_cast<RECT*>(this) = *r;
  }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
  void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }
  // Shifts all four edges by the same distance, so the size stays. Moving 10, 20, 30, 50 to (0, 0)
  // gives 0, 0, 20, 30.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  // Both opposite edges move, so the width grows by twice dx and the height by twice dy.
  void InflateRect(int dx, int dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
  }
  void InflateRect(int l, int t, int r, int b) {
    left -= l;
    top -= t;
    right += r;
    bottom += b;
  }
  void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
  // Nothing stops the edges from crossing: 10 by 10 at the origin deflated by 6 gives 6, 6, 4, 4,
  // which IsRectEmpty reports as empty.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(const SIZE& s) { InflateRect(-s.cx, -s.cy); }
  // The two axes are swapped independently, so edges already in order stay as they are.
  void NormalizeRect() {
    if (left > right) {
      LONG t = left;
      left = right;
      right = t;
    }
    if (top > bottom) {
      LONG t = top;
      top = bottom;
      bottom = t;
    }
  }
  // The overlap of a and b; empty (all zero) and FALSE when they do not overlap.
  BOOL IntersectRect(const RECT* a, const RECT* b);
  // The smallest rectangle holding both; an empty one does not count.
  BOOL UnionRect(const RECT* a, const RECT* b);

  constexpr bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  // Lets a CRect be passed where a RECT pointer is expected. The pointer refers to this object, so
  // writes through it change the rectangle.
  constexpr operator LPRECT() { return this; }
  constexpr operator LPCRECT() const { return this; }
  CRect& operator+=(const POINT& p) {
    OffsetRect(p);
    return *this;
  }
  CRect& operator-=(const POINT& p) {
    OffsetRect(-p.x, -p.y);
    return *this;
  }
};

// Both pointers must be non-null. The result is built in r first, so a or b may point to this
// rectangle. Ranges 0 to 10 and 10 to 20 only touch: left and right both become 10, which is
// empty.
inline BOOL CRect::IntersectRect(const RECT* a, const RECT* b) {
  CRect r(a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
          a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom);
  if (r.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  *this = r;
  return TRUE;
}

inline BOOL CRect::UnionRect(const RECT* a, const RECT* b) {
  // Copies are taken before anything is written, so a or b may point to this rectangle.
  const CRect ra(a), rb(b);
  if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  if (ra.IsRectEmpty()) {
    *this = rb;
  } else if (rb.IsRectEmpty()) {
    *this = ra;
  } else {
    // Outermost edges on each side, so a gap is covered too: 0, 0, 10, 10 with 20, 5, 30, 15 gives
    // 0, 0, 30, 15.
    SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
            ra.right > rb.right ? ra.right : rb.right, ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
  }
  return TRUE;
}
