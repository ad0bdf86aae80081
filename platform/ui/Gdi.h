// Device contexts and drawing objects over QPainter: CDC and its paint,
// client, window and memory forms, CPen, CBrush, CFont, CBitmap and CRgn.
//
// Qt-free: Qt classes are only declared. A CDC draws on a QImage (a memory DC
// with a bitmap selected, or an image handed in) or through a QPainter that the
// caller owns (a widget's paint event). GdiQt.h has the conversions to Qt.
//
// Objects selected into a DC are copied by description when selected, so a
// pen, brush or font may be destroyed while selected without harm; a bitmap's
// pixels are shared with the DC that draws on them.
#pragma once

#include <memory>

#include "CString.h"
#include "GdiTypes.h"
#include "Types.h"

class QImage;
class QPainter;
class CWnd;
class CDC;

struct GdiBitmapData;
struct GdiFontData;
struct GdiRegionData;

// ---- drawing objects --------------------------------------------------------------

// Base of every drawing object: a handle from the drawing handle table while
// the object exists (null before it is created and after DeleteObject).
class CGdiObject {
 public:
  CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  virtual ~CGdiObject();

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // Releases the handle and the object's description; the object can be created again.
  BOOL DeleteObject();
  // The object behind a handle (also a stock object); null for an unknown or deleted handle.
  static CGdiObject* FromHandle(HGDIOBJ handle);
  // Makes this object a copy of a stock object (WHITE_BRUSH, NULL_PEN, DEFAULT_GUI_FONT …).
  BOOL CreateStockObject(int index);

  enum class Kind { None, Pen, Brush, Font, Bitmap, Region };
  Kind GetKind() const { return m_kind; }

 protected:
  void Attach(Kind kind);  // gives the object a handle after its description is set
  virtual void ReleaseDescription() {}

 private:
  Kind m_kind = Kind::None;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int penStyle, int width, COLORREF color);
  BOOL CreatePen(int penStyle, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* logPen);
  int GetLogPen(LOGPEN* logPen) const;
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
  static CPen* FromHandle(HPEN handle);

  LOGPEN m_logPen{PS_SOLID, {1, 0}, RGB(0, 0, 0)};

 protected:
  void ReleaseDescription() override;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  CBrush(int hatchStyle, COLORREF color);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatchStyle, COLORREF color);
  BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
  int GetLogBrush(LOGBRUSH* logBrush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
  static CBrush* FromHandle(HBRUSH handle);

  LOGBRUSH m_logBrush{BS_SOLID, RGB(255, 255, 255), 0};

 protected:
  void ReleaseDescription() override;
};

class CFont : public CGdiObject {
 public:
  CFont() = default;
  ~CFont() override;
  BOOL CreateFontIndirect(const LOGFONT* logFont);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR faceName);
  // pointSize in tenths of a point, at the screen's 96 pixels per inch.
  BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
  BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* logFont) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
  static CFont* FromHandle(HFONT handle);

  // The description with its Qt font, shared with the DCs that select it.
  std::shared_ptr<const GdiFontData> Data() const { return m_data; }

 protected:
  void ReleaseDescription() override;

 private:
  std::shared_ptr<const GdiFontData> m_data;
};

class CBitmap : public CGdiObject {
 public:
  CBitmap() = default;
  ~CBitmap() override;
  // A bitmap of the DC's colour depth (32 bits), filled black.
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // bitsPerPixel 1 or 32; bits (rows top-down, rows of whole 16-bit words) may be null.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
  int GetBitmap(BITMAP* info) const;
  CSize GetBitmapDimension() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
  static CBitmap* FromHandle(HBITMAP handle);

  std::shared_ptr<GdiBitmapData> Data() const { return m_data; }
  void SetData(std::shared_ptr<GdiBitmapData> data);  // Qt face: GdiQt.h

 protected:
  void ReleaseDescription() override;

 private:
  std::shared_ptr<GdiBitmapData> m_data;
};

// A region of whole pixels.
class CRgn : public CGdiObject {
 public:
  CRgn() = default;
  ~CRgn() override;
  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreateEllipticRgnIndirect(LPCRECT rect);
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  // This region becomes a combined with b (b ignored for RGN_COPY); the result kind or RGN_ERROR.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int OffsetRgn(int dx, int dy);
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
  int GetRgnBox(LPRECT rect) const;
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
  static CRgn* FromHandle(HRGN handle);

  std::shared_ptr<const GdiRegionData> Data() const { return m_data; }

 protected:
  void ReleaseDescription() override;

 private:
  BOOL SetData(std::shared_ptr<const GdiRegionData> data);
  std::shared_ptr<const GdiRegionData> m_data;
};

// ---- device contexts ------------------------------------------------------------------

class CDC {
 public:
  // A DC without a surface: it measures text; drawing goes nowhere until a
  // bitmap is selected after CreateCompatibleDC.
  CDC();
  // Draws through a painter that the caller owns and keeps active while the DC lives.
  explicit CDC(QPainter* painter);
  // Draws on an image that the caller owns and keeps alive while the DC lives.
  explicit CDC(QImage* image);
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC();

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  static CDC* FromHandle(HDC handle);

  // Makes this a memory DC (a 1 by 1 bitmap until one is selected); dc is not read.
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // ---- objects and settings
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  int SelectObject(CRgn* region);  // same as SelectClipRgn
  CGdiObject* SelectObject(CGdiObject* object);
  CGdiObject* SelectStockObject(int index);
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;
  CFont* GetCurrentFont() const;
  CBitmap* GetCurrentBitmap() const;

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetStretchBltMode(int mode);
  int GetStretchBltMode() const;
  int SetPolyFillMode(int mode);
  int GetDeviceCaps(int index) const;

  int SaveDC();
  // A saved state by its number, or -1 for the last one saved.
  BOOL RestoreDC(int savedDC);

  // ---- clipping
  int SelectClipRgn(CRgn* region);  // null: no clip of our own
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int ExcludeClipRect(int left, int top, int right, int bottom);
  int ExcludeClipRect(LPCRECT rect);
  int GetClipBox(LPRECT rect) const;

  // ---- shapes; right and bottom edges are outside the shape
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  BOOL RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  BOOL RoundRect(LPCRECT rect, POINT ellipse);
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Ellipse(LPCRECT rect);
  BOOL Polygon(const POINT* points, int count);
  BOOL Polyline(const POINT* points, int count);
  BOOL FillRgn(CRgn* region, CBrush* brush);
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
  BOOL PaintRgn(CRgn* region);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // A line from the current position up to, not including, the end point.
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  CPoint GetCurrentPosition() const;
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;  // CLR_INVALID where there are no pixels to read

  // ---- text
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  // count -1: the text up to its terminator. Returns the text's height (from
  // the rectangle's top with DT_VCENTER or DT_BOTTOM); DT_CALCRECT measures
  // into rect without drawing.
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  CSize GetTextExtent(LPCTSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;

  // ---- bitmaps; the source must draw on pixels (a memory DC or an image)
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                  DWORD rop);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

  // ---- Qt face
  // The painter drawing now (on a 1 by 1 surface of its own for a DC that
  // draws nowhere, null for a memory DC after DeleteDC). Code that draws
  // with Qt directly (anti-aliased shapes) uses it; the DC sets the painter's
  // pen, brush and font again on its next call.
  QPainter* GetPainter() const;
  // The image drawn on, when the DC draws on pixels (a memory DC or an image).
  QImage* GetImage() const;

  struct Impl;

 protected:
  std::unique_ptr<Impl> m_impl;
};

// Painting in a window's paint handler: `CPaintDC dc(this);`. It draws through
// the painter of the paint in progress for that window (see CPaintScope in
// GdiQt.h); outside a paint it draws nowhere and logs once.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window);
  PAINTSTRUCT m_ps{};
};

// Drawing on a window outside its paint handler. On Qt a widget can only be
// painted during its paint, so these draw through the paint in progress for
// the window when there is one, and otherwise only measure.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window);
};
class CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* window);
};

// Double buffering: drawing goes to a memory bitmap of the rectangle's size
// (at the rectangle's coordinates) and is copied to the target DC when this
// object is destroyed.
class CMemDC {
 public:
  CMemDC(CDC& target, const CRect& rect);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;
  CDC& GetDC() { return m_dc; }
  BOOL IsMemDC() const { return TRUE; }

 private:
  CDC& m_target;  // not owned
  CRect m_rect;
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
};

// ---- the API functions over handles --------------------------------------------------

HGDIOBJ GetStockObject(int index);
// Deletes an object created through the functions below; FALSE for a stock,
// unknown or wrapped handle (a wrapper object deletes its own).
BOOL DeleteObject(HGDIOBJ object);
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, LPVOID buffer);  // LOGPEN, LOGBRUSH, LOGFONT or BITMAP
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int DrawText(HDC dc, LPCTSTR text, int count, LPRECT rect, UINT format);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int GetDeviceCaps(HDC dc, int index);
int MulDiv(int number, int numerator, int denominator);
// Draws a device-independent bitmap (1, 4, 8, 24 or 32 bits per pixel,
// uncompressed) stretched into the destination rectangle; the source
// rectangle is in the bitmap's top-down coordinates. Returns the number of
// rows drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
