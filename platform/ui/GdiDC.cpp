// CDC over QPainter: objects, settings, clipping, shapes and bitmaps.
#include <glog/logging.h>

#include <QFontMetrics>
#include <QPolygon>

#include <cmath>

#include "GdiDCImpl.h"

using namespace gdi_detail;

// ---- Impl ----------------------------------------------------------------------------

void CDC::Impl::StartOn(QImage* target) {
  // The old painter must end before a new one opens: Qt allows one active painter per image, and
  // the target may be the very image already in use. A null target or null image leaves painter
  // null, which the drawing methods test before they draw.
  Stop();
  image = target;
  if (image && !image->isNull()) {
    ownPainter = std::make_unique<QPainter>(image);
    painter = ownPainter.get();
  }
}

// Ends only a painter that this object made. One lent through CDC(QPainter*) is merely forgotten,
// so its owner can go on painting with it.
void CDC::Impl::Stop() {
  if (ownPainter) {
    ownPainter->end();
    ownPainter.reset();
  }
  painter = nullptr;
  image = nullptr;
}

QPen CDC::Impl::QtPen() const {
  // The mask strips the cap, join and type bits that share lopnStyle with the dash style.
  const int style = static_cast<int>(state.pen.lopnStyle & PS_STYLE_MASK);
  if (style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(QColorFromColorRef(state.pen.lopnColor));
  // A width of 0 becomes 1, because a Qt pen of width 0 is cosmetic and would ignore the painter's
  // scaling.
  pen.setWidth(std::max<int>(1, state.pen.lopnWidth.x));
  pen.setCapStyle(Qt::FlatCap);
  // Qt's default is a bevel join; the miter keeps the corners of wide rectangles square.
  pen.setJoinStyle(Qt::MiterJoin);
  switch (style) {
    case PS_DASH:
      pen.setStyle(Qt::DashLine);
      break;
    case PS_DOT:
      pen.setStyle(Qt::DotLine);
      break;
    case PS_DASHDOT:
      pen.setStyle(Qt::DashDotLine);
      break;
    case PS_DASHDOTDOT:
      pen.setStyle(Qt::DashDotDotLine);
      break;
    // A style without a case of its own is drawn solid.
    default:
      pen.setStyle(Qt::SolidLine);
      break;
  }
  return pen;
}

QBrush CDC::Impl::QtBrush(const LOGBRUSH& brush) const {
  if (brush.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
  const QColor colour = QColorFromColorRef(brush.lbColor);
  if (brush.lbStyle == BS_HATCHED) {
    static constexpr Qt::BrushStyle kHatch[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    // The table is in the order of the HS_ constants, 0 to 5, and must stay so. Larger values are
    // clamped: a lbHatch of 9 gives entry 5, the diagonal cross.
    return QBrush(colour, kHatch[std::min<ULONG_PTR>(brush.lbHatch, HS_DIAGCROSS)]);
  }
  // Styles other than null and hatched end up here as a plain colour.
  return QBrush(colour);
}

const QFont& CDC::Impl::Font() const { return FontOf(state.font ? *state.font : *DefaultFontData()); }

// Combines the clip that came with a lent painter (baseClip) with the one set through this DC
// (state.clip). Intersecting them means that a caller can narrow the lent area but not draw
// outside it. With neither set the result is an empty region, which looks just like a clip that
// hides everything, so ask HasClip() before trusting an empty result.
QRegion CDC::Impl::CurrentClip() const {
  if (baseClip && state.clip) return baseClip->intersected(*state.clip);
  if (baseClip) return *baseClip;
  if (state.clip) return *state.clip;
  return QRegion();
}

void CDC::Impl::ApplyClip() {
  if (!painter) return;
  // An empty clip region still counts as a clip and hides all drawing; only the absence of both
  // clips turns clipping off.
  if (HasClip())
    painter->setClipRegion(CurrentClip(), Qt::ReplaceClip);
  else
    painter->setClipping(false);
}

// Loads the DC's state into the painter. The setters change only m_impl->state, so a drawing
// method has to call this before it paints, or it would use the pen, clip or composition mode of
// an earlier call or of a lent painter's owner. Passing false for pen or brush switches that part
// off, so that a shape gets no unwanted outline or filling.
void CDC::Impl::Prepare(bool withPen, bool withBrush) {
  if (!painter) return;
  painter->setRenderHint(QPainter::Antialiasing, false);
  // Stretched images are smoothed in HALFTONE mode only; the other modes pick source pixels
  // without blending.
  painter->setRenderHint(QPainter::SmoothPixmapTransform, state.stretchMode == HALFTONE);
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setPen(withPen ? QtPen() : QPen(Qt::NoPen));
  painter->setBrush(withBrush ? QtBrush(state.brush) : QBrush(Qt::NoBrush));
  // In OPAQUE mode Qt fills the gaps of dashed lines and hatches with the background colour set on
  // the next line.
  painter->setBackgroundMode(state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter->setBackground(QBrush(QColorFromColorRef(state.bkColor)));
  painter->setFont(Font());
  ApplyClip();
}

QImage* CDC::Impl::ReadableImage() const {
  if (image) return image;
  // A lent painter may be working on a QImage too, and then its pixels can be read. The device
  // type is checked because the cast is unchecked; for other devices, such as a widget, the result
  // is null and reading pixels fails.
  if (painter && painter->device() && painter->device()->devType() == QInternal::Image)
    return static_cast<QImage*>(painter->device());
  return nullptr;
}

// ---- construction ----------------------------------------------------------------------

CDC::CDC() : m_impl(std::make_unique<Impl>()) {
  // A one-pixel surface gives a new DC a live painter, so calls made before a real target is
  // chosen have somewhere to go.
  m_impl->scratch = QImage(1, 1, QImage::Format_RGB32);
  m_impl->scratch.fill(Qt::white);
  m_impl->StartOn(&m_impl->scratch);
  m_impl->state.font = DefaultFontData();
  m_hDC = RegisterDC(this);
  m_hAttribDC = m_hDC;
}

// Delegating to CDC() first means the DC is registered and has its default font even when the
// painter is refused. The early returns leave it on the one-pixel scratch image, so calls still
// succeed.
CDC::CDC(QPainter* painter) : CDC() {
  if (!painter) return;  // drawing goes nowhere
  if (!painter->isActive()) {
    LOG(WARNING) << "CDC: the painter handed in is not painting; drawing goes nowhere";
    return;
  }
  // Closes the scratch painter first, since Stop() also clears the painter pointer that the next
  // line sets.
  m_impl->Stop();
  m_impl->painter = painter;
  // The lender's clip is recorded once, here, because ApplyClip() later replaces or switches off
  // whatever clip the painter holds. A clip that the lender sets afterwards is not noticed.
  if (painter->hasClipping()) m_impl->baseClip = painter->clipRegion();
}

CDC::CDC(QImage* image) : CDC() {
  if (!image || image->isNull()) {
    LOG(WARNING) << "CDC: no image to draw on";
    return;
  }
  // The image is not owned: it must outlive this DC or the next change of target, since the
  // painter stays open on it until then.
  m_impl->StartOn(image);
}

CDC::~CDC() {
  // The painter has to end before the members are destroyed, as it may be painting on the scratch
  // image held in the same Impl.
  m_impl->Stop();
  if (m_hDC) UnregisterDC(m_hDC);
}

CDC* CDC::FromHandle(HDC handle) { return LookupDC(handle); }

// Turns this object into a memory DC on its scratch image, which is what lets SelectObject accept
// a bitmap. The argument is not used, and colours, pen, brush and modes stay as they were.
BOOL CDC::CreateCompatibleDC(CDC* /*dc*/) {
  m_impl->bitmap.reset();
  m_impl->baseClip.reset();
  m_impl->memoryDC = true;
  m_impl->state.bitmapHandle = nullptr;
  m_impl->StartOn(&m_impl->scratch);
  return TRUE;
}

// Leaves the DC without a painter, so later drawing calls do nothing or return FALSE. The handle
// stays registered until the destructor runs, and CreateCompatibleDC can start the object again.
BOOL CDC::DeleteDC() {
  m_impl->Stop();
  m_impl->bitmap.reset();
  m_impl->memoryDC = false;
  return TRUE;
}

QPainter* CDC::GetPainter() const { return m_impl->painter; }
QImage* CDC::GetImage() const { return m_impl->ReadableImage(); }

// ---- objects ---------------------------------------------------------------------------

CPen* CDC::SelectObject(CPen* pen) {
  // A pen without a handle is refused and the current one stays selected.
  if (!pen || !pen->m_hObject) return nullptr;
  // The previous object is looked up by handle so that the caller can select it back later. If the
  // lookup finds none, the stock default stands in, which keeps the usual save and restore pattern
  // working. Brushes and fonts follow the same steps.
  CPen* old = CPen::FromHandle(static_cast<HPEN>(m_impl->state.penHandle));
  if (!old) old = static_cast<CPen*>(StockObject(BLACK_PEN));
  m_impl->state.pen = pen->m_logPen;
  m_impl->state.penHandle = pen->m_hObject;
  return old;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!brush || !brush->m_hObject) return nullptr;
  CBrush* old = CBrush::FromHandle(static_cast<HBRUSH>(m_impl->state.brushHandle));
  if (!old) old = static_cast<CBrush*>(StockObject(WHITE_BRUSH));
  m_impl->state.brush = brush->m_logBrush;
  m_impl->state.brushHandle = brush->m_hObject;
  return old;
}

CFont* CDC::SelectObject(CFont* font) {
  // Font data is required as well as a handle, because Impl::Font() draws on what is stored here.
  if (!font || !font->m_hObject || !font->Data()) return nullptr;
  CFont* old = CFont::FromHandle(static_cast<HFONT>(m_impl->state.fontHandle));
  if (!old) old = static_cast<CFont*>(StockObject(DEFAULT_GUI_FONT));
  m_impl->state.font = font->Data();
  m_impl->state.fontHandle = font->m_hObject;
  return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  if (!bitmap) return nullptr;
  if (!m_impl->memoryDC) {
    LOG(WARNING) << "SelectObject: a bitmap goes into a memory DC only";
    return nullptr;
  }
  // A memory DC starts on a 1 by 1 surface of its own, which has no object:
  // the stand-in handed back for it (a bitmap without pixels) selects it again.
  static CBitmap ownSurface;
  CBitmap* old = CBitmap::FromHandle(static_cast<HBITMAP>(m_impl->state.bitmapHandle));
  if (!old) old = &ownSurface;
  // A bitmap without pixels means going back to the scratch image. This completes the usual
  // sequence: select a bitmap, draw, then select the returned old object, which may be ownSurface.
  if (!bitmap->Data()) {
    m_impl->bitmap.reset();
    m_impl->state.bitmapHandle = nullptr;
    m_impl->StartOn(&m_impl->scratch);
    return old;
  }
  // Must be set before StartOn(), which opens the painter on the image inside m_impl->bitmap.
  m_impl->bitmap = bitmap->Data();
  m_impl->state.bitmapHandle = bitmap->m_hObject;
  m_impl->StartOn(&m_impl->bitmap->image);
  return old;
}

int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }

// Finds the real type at run time and passes the object to the matching overload. A region yields
// null even on success, because selecting one gives back a region kind and not an old object.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (!object) return nullptr;
  if (auto* p = dynamic_cast<CPen*>(object)) return SelectObject(p);
  if (auto* b = dynamic_cast<CBrush*>(object)) return SelectObject(b);
  if (auto* f = dynamic_cast<CFont*>(object)) return SelectObject(f);
  if (auto* bm = dynamic_cast<CBitmap*>(object)) return SelectObject(bm);
  if (auto* r = dynamic_cast<CRgn*>(object)) {
    SelectClipRgn(r);
    return nullptr;
  }
  return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index) { return SelectObject(StockObject(index)); }

CPen* CDC::GetCurrentPen() const {
  CPen* p = CPen::FromHandle(static_cast<HPEN>(m_impl->state.penHandle));
  return p ? p : static_cast<CPen*>(StockObject(BLACK_PEN));
}
CBrush* CDC::GetCurrentBrush() const {
  CBrush* b = CBrush::FromHandle(static_cast<HBRUSH>(m_impl->state.brushHandle));
  return b ? b : static_cast<CBrush*>(StockObject(WHITE_BRUSH));
}
CFont* CDC::GetCurrentFont() const {
  CFont* f = CFont::FromHandle(static_cast<HFONT>(m_impl->state.fontHandle));
  return f ? f : static_cast<CFont*>(StockObject(DEFAULT_GUI_FONT));
}
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(m_impl->state.bitmapHandle)); }

// ---- settings -----------------------------------------------------------------------------

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_impl->state.textColor, color); }
COLORREF CDC::GetTextColor() const { return m_impl->state.textColor; }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_impl->state.bkColor, color); }
COLORREF CDC::GetBkColor() const { return m_impl->state.bkColor; }
// An unknown mode returns 0 and changes nothing; otherwise the previous mode is returned. Valid
// modes start at 1, so 0 is unambiguous. The stretch and polygon fill modes work the same way.
int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_impl->state.bkMode, mode);
}
int CDC::GetBkMode() const { return m_impl->state.bkMode; }
int CDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(m_impl->state.stretchMode, mode);
}
int CDC::GetStretchBltMode() const { return m_impl->state.stretchMode; }
int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_impl->state.polyFillMode, mode);
}

int CDC::GetDeviceCaps(int index) const {
  const QImage* img = m_impl->ReadableImage();
  const QPaintDevice* device = m_impl->painter ? m_impl->painter->device() : nullptr;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      // A fixed resolution, whatever the device reports. Font sizes worked out from it are
      // therefore the same everywhere: 9 points give 9 * 96 / 72 = 12 pixels.
      return 96;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
      // The image's size is preferred, then that of the painter's device; without either the
      // answer is 0.
      return img ? img->width() : (device ? device->width() : 0);
    case VERTRES:
      return img ? img->height() : (device ? device->height() : 0);
    default:
      return 0;
  }
}

// Returns the new depth of the stack, so the first save is number 1, as RestoreDC expects.
int CDC::SaveDC() {
  m_impl->saved.push_back(m_impl->state);
  return static_cast<int>(m_impl->saved.size());
}

BOOL CDC::RestoreDC(int savedDC) {
  auto& saved = m_impl->saved;
  const int count = static_cast<int>(saved.size());
  // Positive numbers name a save, negative ones count back from the latest. With three saves, 2
  // gives index 1 and -1 gives index 2; 0 gives -1 and is refused.
  const int index = savedDC < 0 ? count + savedDC : savedDC - 1;
  if (index < 0 || index >= count) return FALSE;
  // The bitmap stays: a memory DC's surface is not part of the saved state here.
  const HGDIOBJ bitmapHandle = m_impl->state.bitmapHandle;
  m_impl->state = saved[static_cast<std::size_t>(index)];
  m_impl->state.bitmapHandle = bitmapHandle;
  // Drops the restored level and those above it: after three saves, RestoreDC(1) leaves the stack
  // empty.
  saved.resize(static_cast<std::size_t>(index));
  return TRUE;
}

// ---- clipping ---------------------------------------------------------------------------------

namespace {
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Right and bottom are exclusive, as in GDI: (10, 10, 30, 20) covers columns 10 to 29 and rows 10
// to 19. Reversed or empty edges give an empty region.
QRegion RectRegion(int l, int t, int r, int b) { return (r > l && b > t) ? QRegion(l, t, r - l, b - t) : QRegion(); }
}  // namespace

// Null removes only the clip set through this DC; the clip of a lent painter remains. A region
// without data is an error and leaves the clip as it was. The painter itself learns of the change
// at the next Prepare().
int CDC::SelectClipRgn(CRgn* region) {
  if (!region) {
    m_impl->state.clip.reset();
  } else {
    if (!region->Data()) return RGN_ERROR;
    m_impl->state.clip = RegionOf(*region);
  }
  return m_impl->HasClip() ? RegionKind(m_impl->CurrentClip()) : SIMPLEREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  const QRegion r = RectRegion(left, top, right, bottom);
  // Without an earlier clip the rectangle itself becomes the clip. An empty rectangle therefore
  // hides all later drawing, until the clip is removed or an earlier state is restored.
  m_impl->state.clip = m_impl->state.clip ? m_impl->state.clip->intersected(r) : r;
  return RegionKind(m_impl->CurrentClip());
}
int CDC::IntersectClipRect(LPCRECT rect) {
  return rect ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom) {
  const QRegion r = RectRegion(left, top, right, bottom);
  // Subtracting needs something to subtract from, so "no clip" becomes a huge rectangle. Its size
  // is chosen to keep both edges within int: it runs from -1073741823 to 1073741822.
  QRegion everything =
      m_impl->state.clip ? *m_impl->state.clip : QRegion(-0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFE);
  m_impl->state.clip = everything.subtracted(r);
  return RegionKind(m_impl->CurrentClip());
}
int CDC::ExcludeClipRect(LPCRECT rect) {
  return rect ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::GetClipBox(LPRECT rect) const {
  if (!rect) return RGN_ERROR;
  QRect box;
  // A clip comes first, then the size of the readable image, then that of the device. With none of
  // them the box stays empty and the result is NULLREGION.
  if (m_impl->HasClip()) {
    box = m_impl->CurrentClip().boundingRect();
  } else if (const QImage* img = m_impl->ReadableImage()) {
    box = img->rect();
  } else if (m_impl->painter && m_impl->painter->device()) {
    box = QRect(0, 0, m_impl->painter->device()->width(), m_impl->painter->device()->height());
  }
  // A clip may reach far beyond the image, above all the huge one made by ExcludeClipRect, so the
  // box is cut to the pixels that exist.
  if (const QImage* img = m_impl->ReadableImage(); img && m_impl->HasClip()) box = box.intersected(img->rect());
  *rect = box.isEmpty() ? RECT{0, 0, 0, 0} : static_cast<RECT>(RectFromQRect(box));
  return box.isEmpty() ? NULLREGION : (m_impl->HasClip() ? RegionKind(m_impl->CurrentClip()) : SIMPLEREGION);
}

// ---- shapes ----------------------------------------------------------------------------------

namespace {
// The rectangle that a shape's outline runs along: GDI's right and bottom
// edges are outside the shape, so the outline's last pixels are one in.
QRect OutlineRect(int l, int t, int r, int b) { return QRect(l, t, r - l - 1, b - t - 1); }
}  // namespace

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Sizes of zero or less draw nothing. Draw3dRect relies on this when its shortened edges shrink
  // to zero.
  if (!m_impl->painter || cx <= 0 || cy <= 0) return;
  // fillRect needs neither pen nor brush, but the clip and composition mode still have to be set.
  // The DC's own background colour is left alone.
  m_impl->Prepare(false, false);
  m_impl->painter->fillRect(QRect(x, y, cx, cy), QColorFromColorRef(color));
}

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  if (!rect || !brush || !brush->m_hObject || !m_impl->painter) return;
  const QRect r = QRectFromRect(*rect);
  if (r.isEmpty()) return;
  m_impl->Prepare(false, false);
  m_impl->painter->fillRect(r, m_impl->QtBrush(brush->m_logBrush));
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  if (!rect || !brush || !brush->m_hObject || !m_impl->painter) return;
  const QRect r = QRectFromRect(*rect);
  if (r.isEmpty()) return;
  m_impl->Prepare(false, false);
  const QBrush b = m_impl->QtBrush(brush->m_logBrush);
  QPainter& p = *m_impl->painter;
  // Four strips, one pixel thick, all inside the rectangle. QRect::bottom() and right() name the
  // last row and column inside: for top 0 and height 5, bottom() is 4.
  p.fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  if (!rect) return;
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left strips stop one pixel short, so the top right and bottom left corners get the
  // bottomRight colour. For 10 by 5 at the origin, the top covers columns 0 to 8, and the right
  // strip takes column 9 in full.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_impl->painter) return FALSE;
  // The corners may come in any order here.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return TRUE;
  const bool nullPen = (m_impl->state.pen.lopnStyle & PS_STYLE_MASK) == PS_NULL;
  m_impl->Prepare(false, false);
  // The inside first, then the outline over it; without a pen the filled
  // area is one pixel smaller, as in GDI.
  const QBrush brush = m_impl->QtBrush(m_impl->state.brush);
  if (brush.style() != Qt::NoBrush) {
    // Rectangle(0, 0, 10, 5) fills 10 by 5 pixels with a pen and 9 by 4 without one.
    const QRect inside = nullPen ? OutlineRect(left, top, right, bottom) : QRect(left, top, right - left, bottom - top);
    m_impl->painter->fillRect(inside, brush);
  }
  if (!nullPen) {
    // Prepared again, now with the pen and still without a brush, so that drawRect adds the
    // outline and does not fill a second time.
    m_impl->Prepare(true, false);
    // Qt's one-pixel outline covers one more pixel than the rectangle's width and height. For (0,
    // 0, 10, 5) the outline rectangle is 9 by 4, and the pixels drawn are columns 0 to 9 and rows
    // 0 to 4.
    m_impl->painter->drawRect(OutlineRect(left, top, right, bottom));
  }
  return TRUE;
}

BOOL CDC::Rectangle(LPCRECT rect) { return rect ? Rectangle(rect->left, rect->top, rect->right, rect->bottom) : FALSE; }

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  if (!m_impl->painter) return FALSE;
  m_impl->Prepare(true, true);
  // GDI gives the full width and height of the corner ellipse, Qt wants radii: a width of 8
  // becomes a radius of 4.
  m_impl->painter->drawRoundedRect(OutlineRect(left, top, right, bottom), ellipseWidth / 2.0, ellipseHeight / 2.0);
  return TRUE;
}

BOOL CDC::RoundRect(LPCRECT rect, POINT ellipse) {
  return rect ? RoundRect(rect->left, rect->top, rect->right, rect->bottom, ellipse.x, ellipse.y) : FALSE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_impl->painter) return FALSE;
  m_impl->Prepare(true, true);
  m_impl->painter->drawEllipse(OutlineRect(left, top, right, bottom));
  return TRUE;
}

BOOL CDC::Ellipse(LPCRECT rect) { return rect ? Ellipse(rect->left, rect->top, rect->right, rect->bottom) : FALSE; }

namespace {
QPolygon PolygonOf(const POINT* points, int count) {
  QPolygon polygon;
  polygon.reserve(count);
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  return polygon;
}
}  // namespace

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!m_impl->painter || !points || count < 2) return FALSE;
  m_impl->Prepare(true, true);
  // drawPolygon closes the figure itself, so the first point need not be repeated. The fill mode
  // matters where edges cross: in a five-pointed star drawn in one stroke, WINDING fills the
  // centre and ALTERNATE leaves it empty.
  m_impl->painter->drawPolygon(PolygonOf(points, count),
                               m_impl->state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (!m_impl->painter || !points || count < 2) return FALSE;
  m_impl->Prepare(true, false);
  // Unlike Polygon, the line is left open and nothing is filled.
  m_impl->painter->drawPolyline(PolygonOf(points, count));
  return TRUE;
}

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  if (!m_impl->painter || !region || !region->Data() || !brush || !brush->m_hObject) return FALSE;
  m_impl->Prepare(false, false);
  const QBrush b = m_impl->QtBrush(brush->m_logBrush);
  // A QRegion's rectangles do not overlap, so filling them one by one paints each pixel once and
  // leaves the clip untouched.
  for (const QRect& r : RegionOf(*region)) m_impl->painter->fillRect(r, b);
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) {
  if (!m_impl->painter || !region || !region->Data()) return FALSE;
  m_impl->Prepare(false, false);
  const QBrush b = m_impl->QtBrush(m_impl->state.brush);
  for (const QRect& r : RegionOf(*region)) m_impl->painter->fillRect(r, b);
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  if (!m_impl->painter || !region || !region->Data() || !brush || !brush->m_hObject) return FALSE;
  // The frame is the region less the region shrunk by the frame's width and height.
  const QRegion outer = RegionOf(*region);
  QRegion inner = outer;
  // A pixel stays in inner only if the region also covers it when shifted by -width, 0 and width
  // across and by -height, 0 and height down. For a 10 by 10 square and a frame of 2 by 2, a 6 by
  // 6 square remains and 64 pixels are painted. The step is at least 1, so a width of 0 makes a
  // single pass and does not loop for ever.
  for (int dx = -width; dx <= width; dx += std::max(1, width))
    for (int dy = -height; dy <= height; dy += std::max(1, height)) inner &= outer.translated(dx, dy);
  m_impl->Prepare(false, false);
  const QBrush b = m_impl->QtBrush(brush->m_logBrush);
  for (const QRect& r : outer.subtracted(inner)) m_impl->painter->fillRect(r, b);
  return TRUE;
}

// The position is part of the state, so SaveDC and RestoreDC carry it along.
CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_impl->state.position, CPoint(x, y)); }
CPoint CDC::GetCurrentPosition() const { return m_impl->state.position; }

BOOL CDC::LineTo(int x, int y) {
  // The position moves even when there is no painter, so a chain of LineTo calls keeps its place.
  const CPoint from = std::exchange(m_impl->state.position, CPoint(x, y));
  if (!m_impl->painter) return FALSE;
  // Besides having nothing to draw, a line of no length would make steps 0 and lead to a division
  // by zero below.
  if (from.x == x && from.y == y) return TRUE;
  m_impl->Prepare(true, false);
  // GDI leaves the end point out: stop one pixel short along the longer axis.
  const int dx = x - from.x;
  const int dy = y - from.y;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // From (0, 0) to (10, 4) steps is 10, the shortened end is (9, 3.6) and last is (9, 4). The next
  // LineTo starts at (10, 4) and draws that pixel, so joined lines do not paint their shared point
  // twice.
  const QPointF end(from.x + dx * (steps - 1) / static_cast<double>(steps),
                    from.y + dy * (steps - 1) / static_cast<double>(steps));
  const QPoint last(static_cast<int>(std::lround(end.x())), static_cast<int>(std::lround(end.y())));
  if (m_impl->painter->pen().width() <= 1) {
    QPen pen = m_impl->painter->pen();
    pen.setCapStyle(Qt::SquareCap);  // a one-pixel line includes its last point, which is already one short
    m_impl->painter->setPen(pen);
    m_impl->painter->drawLine(QPoint(from.x, from.y), last);
  } else {
    // A wide pen has flat caps, which stop at the end point and add nothing beyond it, so the line
    // needs no shortening.
    m_impl->painter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
  }
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  if (!m_impl->painter) return CLR_INVALID;
  m_impl->Prepare(false, false);
  m_impl->painter->fillRect(QRect(x, y, 1, 1), QColorFromColorRef(color));
  // This is the colour asked for, not one read back, so it is returned even if the clip hid the
  // pixel.
  return color;
}

COLORREF CDC::GetPixel(int x, int y) const {
  const QImage* img = m_impl->ReadableImage();
  if (!img || !img->valid(x, y)) return CLR_INVALID;
  // A pixel outside the clip counts as unreadable, even though the image holds it.
  if (m_impl->HasClip() && !m_impl->CurrentClip().contains(QPoint(x, y))) return CLR_INVALID;
  // QColor::fromRgb ignores the alpha part, so a transparent pixel gives its plain colour.
  return ColorRefFromQColor(QColor::fromRgb(img->pixel(x, y)));
}

// ---- bitmaps ------------------------------------------------------------------------------------

namespace {
// Changes the painter's composition mode and leaves it changed, so the caller has to put it back.
// For an operation without a case the mode is untouched and the result is false.
bool SetRasterOp(QPainter& p, DWORD rop) {
  switch (rop) {
    case SRCCOPY:
      // Source replaces the target pixels outright, where SourceOver would blend by the source's
      // alpha.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      return true;
    case SRCPAINT:
      p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      return true;
    case SRCAND:
      p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      return true;
    case SRCINVERT:
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      return true;
    case NOTSRCCOPY:
      p.setCompositionMode(QPainter::RasterOp_NotSource);
      return true;
    default:
      return false;
  }
}
}  // namespace

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop) {
  if (!m_impl->painter || !source) return FALSE;
  const QImage* src = source->m_impl->ReadableImage();
  if (!src) {
    LOG(WARNING) << "BitBlt: the source DC has no pixels to read";
    return FALSE;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
  // Has to come before SetRasterOp, because Prepare() sets the composition mode back to
  // SourceOver.
  m_impl->Prepare(false, false);
  if (!SetRasterOp(*m_impl->painter, rop)) {
    LOG(WARNING) << "BitBlt: raster operation " << std::hex << rop << " is drawn as a copy";
    m_impl->painter->setCompositionMode(QPainter::CompositionMode_Source);
  }
  // A copy, so that a DC can copy within its own pixels.
  QImage part = src->copy(QRect(xSrc, ySrc, srcWidth, srcHeight).normalized());
  // One negative size mirrors the picture, two cancel out: width -20 with srcWidth 20 is flipped,
  // -20 with -20 is not. The normalized rectangles have lost the signs, so the flip is applied to
  // the copied pixels.
  const bool flipX = (width < 0) != (srcWidth < 0);
  const bool flipY = (height < 0) != (srcHeight < 0);
  if (flipX || flipY) part = part.mirrored(flipX, flipY);
  // drawImage scales the part when the two sizes differ, smoothly or not as Prepare() set it from
  // the stretch mode.
  m_impl->painter->drawImage(QRect(x, y, width, height).normalized(), part);
  // Code that draws through GetPainter(), or owns a lent painter, would otherwise go on with the
  // raster operation.
  m_impl->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop) {
  // Operations that need no source go to PatBlt. A missing source goes there too, and an operation
  // such as SRCCOPY then ends in its default case and returns FALSE.
  if (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == DSTINVERT || !source)
    return PatBlt(x, y, width, height, rop);
  return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (!m_impl->painter) return FALSE;
  // Negative sizes are turned into a proper rectangle to the left of or above the point.
  const QRect r = QRect(x, y, width, height).normalized();
  m_impl->Prepare(false, false);
  QPainter& p = *m_impl->painter;
  switch (rop) {
    case BLACKNESS:
      p.fillRect(r, Qt::black);
      return TRUE;
    case WHITENESS:
      p.fillRect(r, Qt::white);
      return TRUE;
    case PATCOPY:
      p.fillRect(r, m_impl->QtBrush(m_impl->state.brush));
      return TRUE;
    case DSTINVERT:
      // The result depends on the target pixels alone, so the white passed to fillRect does not
      // show. Inverting the same area twice brings the old picture back.
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(r, Qt::white);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      return TRUE;
    default:
      return FALSE;
  }
}
