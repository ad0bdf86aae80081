// Private to the drawing layer: the state behind a CDC and the handle table.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "GdiQt.h"

namespace gdi_detail {

// ---- handle table: drawing objects and DCs by handle value ----
HGDIOBJ RegisterObject(CGdiObject* object);
void UnregisterObject(HGDIOBJ handle);
CGdiObject* LookupObject(HGDIOBJ handle);
HDC RegisterDC(CDC* dc);
void UnregisterDC(HDC handle);
CDC* LookupDC(HDC handle);
CGdiObject* StockObject(int index);

// The Qt font of a description, made on first use (a QFont needs the GUI application).
const QFont& FontOf(const GdiFontData& data);
std::shared_ptr<const GdiFontData> MakeFontData(const LOGFONT& logFont);
std::shared_ptr<const GdiFontData> DefaultFontData();

}  // namespace gdi_detail

struct CDC::Impl {
  struct State {
    LOGPEN pen{PS_SOLID, {1, 0}, RGB(0, 0, 0)};
    HGDIOBJ penHandle = nullptr;
    LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    HGDIOBJ brushHandle = nullptr;
    std::shared_ptr<const GdiFontData> font;
    HGDIOBJ fontHandle = nullptr;
    HGDIOBJ bitmapHandle = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    CPoint position;
    std::optional<QRegion> clip;  // our own clip, in the DC's coordinates
  };

  QPainter* painter = nullptr;            // the painter drawing now; not owned when handed in
  std::unique_ptr<QPainter> ownPainter;   // ours, when we draw on an image
  QImage* image = nullptr;                // the pixels drawn on, when there are some; not owned
  QImage scratch;                         // the 1 by 1 surface of a DC without one
  std::shared_ptr<GdiBitmapData> bitmap;  // the bitmap selected into a memory DC
  bool memoryDC = false;
  std::optional<QRegion> baseClip;  // the clip of a painter handed in
  State state;
  std::vector<State> saved;

  void StartOn(QImage* target);  // (re)starts our painter on the image
  void Stop();
  // Sets the painter up for a GDI call: pen and brush (or none), font, colours, clip.
  void Prepare(bool withPen, bool withBrush);
  void ApplyClip();
  QPen QtPen() const;
  QBrush QtBrush(const LOGBRUSH& brush) const;
  const QFont& Font() const;
  QRegion CurrentClip() const;  // base ∩ own; an empty optional-free region means "no clip" only via HasClip
  bool HasClip() const { return baseClip.has_value() || state.clip.has_value(); }
  QImage* ReadableImage() const;  // the pixels behind this DC, or null
  int DrawTextImpl(const QString& text, RECT& rect, UINT format);
};
