// The Qt face of the drawing layer: colour, rectangle and font conversions,
// the descriptions behind fonts, bitmaps and regions, and the paint scope that
// lets `CPaintDC dc(this)` find the painter of a widget's paint event.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include "CString.h"
#include "Gdi.h"

class QFontMetrics;
class QPainter;

// ---- conversions ------------------------------------------------------------------
inline QColor QColorFromColorRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ColorRefFromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline QRect QRectFromRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline CRect RectFromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }
inline QString QStringFromText(LPCTSTR text, int count = -1) {
  return text ? QString::fromUtf16(text, count) : QString();
}
inline QString QStringFromCString(const CString& text) {
  return QString::fromUtf16(text.GetString(), text.GetLength());
}
inline CString CStringFromQString(const QString& text) {
  return CString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int>(text.size()));
}

// The installed family that stands in for a Windows face name: the Chinese
// faces ("宋体", "微软雅黑", "SimSun", "Microsoft YaHei", "黑体" …) and the
// Windows interface faces map to the installed CJK font; other faces keep
// their name with that font behind them for the characters they lack.
QStringList FontFamiliesForFace(const QString& face);
// The family that the Chinese faces map to ("WenQuanYi Micro Hei").
QString CjkFontFamily();
// A Qt font for a LOGFONT at the screen's 96 pixels per inch.
QFont QFontFromLogFont(const LOGFONT& logFont);
// A LOGFONT for a Qt font (character height in pixels, weight, face).
LOGFONT LogFontFromQFont(const QFont& font);

// ---- descriptions shared between objects and DCs -----------------------------------
struct GdiFontData {
  LOGFONT logFont{};
  QFont font;
};
struct GdiBitmapData {
  QImage image;  // Format_RGB32 for colour bitmaps, Format_Mono for 1-bit ones
};
struct GdiRegionData {
  QRegion region;
};

// The pixels of a bitmap (a null image when the bitmap has none).
QImage BitmapImage(const CBitmap& bitmap);
// Makes the bitmap hold a copy of the image, converted to 32 bits.
BOOL SetBitmapImage(CBitmap& bitmap, const QImage& image);
QRegion RegionOf(const CRgn& region);

// ---- text ---------------------------------------------------------------------------
// One line as DrawText shows it in the width with the ellipsis of the format
// (DT_END_ELLIPSIS, DT_WORD_ELLIPSIS or DT_PATH_ELLIPSIS): the line itself when it fits.
QString ElideTextLine(const QString& line, const QFontMetrics& metrics, int width, UINT format);

// ---- painting a window ---------------------------------------------------------------
// The window layer's paint event makes one around the call of the window's
// paint handler, so that `CPaintDC dc(this)` in the handler draws through the
// event's painter; paintRect is the area to paint, in client coordinates.
// Scopes nest (a child painted inside a parent's paint); each lasts the call.
class CPaintScope {
 public:
  CPaintScope(CWnd* window, QPainter* painter, const QRect& paintRect);
  ~CPaintScope();
  CPaintScope(const CPaintScope&) = delete;
  CPaintScope& operator=(const CPaintScope&) = delete;

  // The painter and area of the innermost paint in progress for the window on this thread.
  static QPainter* PainterFor(const CWnd* window, QRect* paintRect = nullptr);

 private:
  CPaintScope* m_outer;
  const CWnd* m_window;  // not owned
  QPainter* m_painter;   // not owned
  QRect m_paintRect;
};
