// Drawing objects and the handle table behind their handles.
#include <glog/logging.h>

#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "GdiDCImpl.h"

namespace gdi_detail {
namespace {

// Handles are numbers from this table, never addresses: a stale handle finds
// nothing instead of freed memory.
class HandleTable {
 public:
  // The table is created on first use. Stock objects register while they are being built, so the
  // table is complete before them and outlives them at program exit, when their destructors still
  // unregister.
  static HandleTable& Get() {
    static HandleTable table;
    return table;
  }
  // Values start at 0x10000 and go up by 4 (0x10000, 0x10004, …). Removed values are not handed
  // out again, which is what lets a stale handle miss instead of reaching a newer object.
  std::uintptr_t Add(void* object, bool isDC) {
    std::lock_guard lock(m_mutex);
    const std::uintptr_t value = m_next;
    m_next += 4;
    m_entries[value] = Entry{object, isDC};
    return value;
  }
  void Remove(std::uintptr_t value) {
    std::lock_guard lock(m_mutex);
    m_entries.erase(value);
  }
  // The kind must match as well as the value. The callers cast the void pointer straight back to
  // CGdiObject or CDC, so a DC handle looked up as an object has to give null.
  void* Find(std::uintptr_t value, bool isDC) {
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(value);
    return (it != m_entries.end() && it->second.isDC == isDC) ? it->second.object : nullptr;
  }
  // Objects made by the API functions (CreateSolidBrush …) belong to the table.
  void Own(std::unique_ptr<CGdiObject> object) {
    std::lock_guard lock(m_mutex);
    const std::uintptr_t value = HandleValue(object->m_hObject);
    m_owned[value] = std::move(object);
  }
  // Hands the object out instead of destroying it here. Its destructor unregisters the handle and
  // takes this same mutex, so destroying it under the lock would lock the mutex twice on one
  // thread.
  std::unique_ptr<CGdiObject> Disown(std::uintptr_t value) {
    std::lock_guard lock(m_mutex);
    auto it = m_owned.find(value);
    if (it == m_owned.end()) return nullptr;
    std::unique_ptr<CGdiObject> object = std::move(it->second);
    m_owned.erase(it);
    return object;
  }

 private:
  struct Entry {
    void* object;
    bool isDC;
  };
  std::mutex m_mutex;
  std::uintptr_t m_next = 0x10000;
  std::unordered_map<std::uintptr_t, Entry> m_entries;
  // Declared after m_entries and so destroyed before it: the owned objects still erase their
  // entries from m_entries as they go.
  std::unordered_map<std::uintptr_t, std::unique_ptr<CGdiObject>> m_owned;
};

}  // namespace

// The pointer goes in as CGdiObject*, the exact type LookupObject casts back to. Storing a derived
// pointer as void* would make that cast invalid.
HGDIOBJ RegisterObject(CGdiObject* object) { return HandleFromValue<HGDIOBJ>(HandleTable::Get().Add(object, false)); }
void UnregisterObject(HGDIOBJ handle) { HandleTable::Get().Remove(HandleValue(handle)); }
CGdiObject* LookupObject(HGDIOBJ handle) {
  return handle ? static_cast<CGdiObject*>(HandleTable::Get().Find(HandleValue(handle), false)) : nullptr;
}
HDC RegisterDC(CDC* dc) { return HandleFromValue<HDC>(HandleTable::Get().Add(dc, true)); }
void UnregisterDC(HDC handle) { HandleTable::Get().Remove(HandleValue(handle)); }
CDC* LookupDC(HDC handle) {
  return handle ? static_cast<CDC*>(HandleTable::Get().Find(HandleValue(handle), true)) : nullptr;
}

namespace {
LOGFONT MakeLogFont(int height, int weight, const char16_t* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::u16string_view name(face);
  // At most LF_FACESIZE - 1 units are copied into the zeroed structure, so the name stays
  // terminated.
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}
}  // namespace

// Stock objects live as long as the program; selecting or deleting them is harmless.
CGdiObject* StockObject(int index) {
  // Built once, on the first request; the language makes other threads wait for it. Indexes that
  // no line below fills stay null, so callers must expect null even inside the range.
  static const auto objects = [] {
    std::array<std::unique_ptr<CGdiObject>, DEFAULT_GUI_FONT + 1> all;
    auto brush = [&](int i, COLORREF c) { all[i] = std::make_unique<CBrush>(c); };
    auto pen = [&](int i, int style, COLORREF c) { all[i] = std::make_unique<CPen>(style, 1, c); };
    brush(WHITE_BRUSH, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, RGB(192, 192, 192));
    brush(GRAY_BRUSH, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, RGB(64, 64, 64));
    brush(BLACK_BRUSH, RGB(0, 0, 0));
    // The colour constructor would make a solid brush, so the hollow one starts empty and is given
    // a BS_NULL description.
    auto hollow = std::make_unique<CBrush>();
    LOGBRUSH lb{BS_NULL, 0, 0};
    hollow->CreateBrushIndirect(&lb);
    all[NULL_BRUSH] = std::move(hollow);
    pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
    pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
    pen(NULL_PEN, PS_NULL, RGB(0, 0, 0));
    // Only descriptions are made here. The Qt fonts behind them wait for FontOf, so asking for a
    // stock pen or brush does not need the GUI application.
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT}) {
      auto f = std::make_unique<CFont>();
      LOGFONT lf = MakeLogFont(-12, FW_NORMAL, u"Courier New");
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      f->CreateFontIndirect(&lf);
      all[static_cast<std::size_t>(i)] = std::move(f);
    }
    for (int i : {ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT, DEFAULT_GUI_FONT}) {
      auto f = std::make_unique<CFont>();
      const LOGFONT lf = MakeLogFont(-12, FW_NORMAL, u"宋体");
      f->CreateFontIndirect(&lf);
      all[static_cast<std::size_t>(i)] = std::move(f);
    }
    return all;
  }();
  if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
  return objects[static_cast<std::size_t>(index)].get();
}

}  // namespace gdi_detail

using namespace gdi_detail;

// ---- CGdiObject -------------------------------------------------------------------

CGdiObject::CGdiObject() = default;

// The derived part is already gone at this point, so only the handle is dropped; the descriptions
// are released by their own members.
CGdiObject::~CGdiObject() {
  if (m_hObject) UnregisterObject(m_hObject);
}

// Empties the object but leaves the C++ instance usable: a later Create call gives it a new
// handle. A second call finds no handle and returns FALSE.
BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  UnregisterObject(m_hObject);
  m_hObject = nullptr;
  m_kind = Kind::None;
  ReleaseDescription();
  return TRUE;
}

// Every successful Create call ends here. An object that already had a handle loses it and gets a
// new value, so handles copied earlier no longer find it.
void CGdiObject::Attach(Kind kind) {
  if (m_hObject) UnregisterObject(m_hObject);
  m_kind = kind;
  m_hObject = RegisterObject(this);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return LookupObject(handle); }

// Copies the stock object's description into this object, which gets a handle of its own; deleting
// it leaves the stock object alone. The kinds must agree: a CPen asking for a stock brush gets
// FALSE and stays as it was.
BOOL CGdiObject::CreateStockObject(int index) {
  CGdiObject* stock = StockObject(index);
  if (!stock) return FALSE;
  if (auto* pen = dynamic_cast<CPen*>(stock); pen && dynamic_cast<CPen*>(this))
    return static_cast<CPen*>(this)->CreatePenIndirect(&pen->m_logPen);
  if (auto* brush = dynamic_cast<CBrush*>(stock); brush && dynamic_cast<CBrush*>(this))
    return static_cast<CBrush*>(this)->CreateBrushIndirect(&brush->m_logBrush);
  if (auto* font = dynamic_cast<CFont*>(stock); font && dynamic_cast<CFont*>(this)) {
    LOGFONT lf;
    font->GetLogFont(&lf);
    return static_cast<CFont*>(this)->CreateFontIndirect(&lf);
  }
  LOG(WARNING) << "CreateStockObject: stock object " << index << " is of another kind";
  return FALSE;
}

// ---- CPen ---------------------------------------------------------------------------

CPen::CPen(int penStyle, int width, COLORREF color) { CreatePen(penStyle, width, color); }

BOOL CPen::CreatePen(int penStyle, int width, COLORREF color) {
  LOGPEN lp{static_cast<UINT>(penStyle), {width, 0}, color};
  return CreatePenIndirect(&lp);
}

// Checks come before any change, so a refused description leaves the old pen and its handle in
// place. Only the style bits are compared; other bits in lopnStyle are kept.
BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
  if (!logPen || (logPen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) return FALSE;
  m_logPen = *logPen;
  Attach(Kind::Pen);
  return TRUE;
}

// Returns the number of bytes written, or 0 without a handle or a buffer. The handle check matters
// because m_logPen holds a default pen even when nothing was created.
int CPen::GetLogPen(LOGPEN* logPen) const {
  if (!m_hObject || !logPen) return 0;
  *logPen = m_logPen;
  return sizeof(LOGPEN);
}

// Gives null for an unknown handle and for a handle of another kind.
CPen* CPen::FromHandle(HPEN handle) { return dynamic_cast<CPen*>(LookupObject(handle)); }
void CPen::ReleaseDescription() { m_logPen = LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)}; }

// ---- CBrush -------------------------------------------------------------------------

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
CBrush::CBrush(int hatchStyle, COLORREF color) { CreateHatchBrush(hatchStyle, color); }

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int hatchStyle, COLORREF color) {
  // A negative hatch style becomes a huge unsigned number here, so the upper bound check in
  // CreateBrushIndirect refuses it too.
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatchStyle)};
  return CreateBrushIndirect(&lb);
}

// Accepts styles up to BS_HATCHED, and looks at the hatch value only for hatched brushes. A
// refused description leaves the current brush untouched.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
  if (!logBrush || logBrush->lbStyle > BS_HATCHED) return FALSE;
  if (logBrush->lbStyle == BS_HATCHED && logBrush->lbHatch > HS_DIAGCROSS) return FALSE;
  m_logBrush = *logBrush;
  Attach(Kind::Brush);
  return TRUE;
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
  if (!m_hObject || !logBrush) return 0;
  *logBrush = m_logBrush;
  return sizeof(LOGBRUSH);
}

CBrush* CBrush::FromHandle(HBRUSH handle) { return dynamic_cast<CBrush*>(LookupObject(handle)); }
void CBrush::ReleaseDescription() { m_logBrush = LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0}; }

// ---- CFont ----------------------------------------------------------------------------

CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont) return FALSE;
  // New data replaces the old instead of changing it. Whoever shares the old description keeps it,
  // and the new one starts with no Qt font built.
  m_data = MakeFontData(*logFont);
  Attach(Kind::Font);
  return TRUE;
}

// Collects the arguments into a LOGFONT, so both ways of creating a font share one path. The whole
// description is kept, and GetLogFont returns it as given. A null face name leaves the name empty,
// which maps to the CJK font.
BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  if (faceName) {
    std::u16string_view name(faceName);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  }
  return CreateFontIndirect(&lf);
}

// The size is in tenths of a point and travels in lfHeight unconverted; CreatePointFontIndirect
// turns it into pixels.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
  LOGFONT lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = pointSize;
  if (faceName) {
    std::u16string_view name(faceName);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  }
  return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
  if (!logFont) return FALSE;
  LOGFONT lf = *logFont;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // lfHeight holds tenths of a point; the font gets that character height.
  lf.lfHeight = -std::abs(MulDiv(logFont->lfHeight, dpi, 720));
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
  if (!m_hObject || !m_data || !logFont) return 0;
  *logFont = m_data->logFont;
  return sizeof(LOGFONT);
}

CFont* CFont::FromHandle(HFONT handle) { return dynamic_cast<CFont*>(LookupObject(handle)); }
void CFont::ReleaseDescription() { m_data.reset(); }

// ---- CBitmap ---------------------------------------------------------------------------

CBitmap::~CBitmap() = default;

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height) {
  if (width <= 0 || height <= 0) return FALSE;
  auto data = std::make_shared<GdiBitmapData>();
  // Bitmaps are kept as 32-bit RGB whatever the DC, which is why the DC argument is not used. A
  // null image means that Qt could not allocate the pixels.
  data->image = QImage(width, height, QImage::Format_RGB32);
  if (data->image.isNull()) return FALSE;
  data->image.fill(Qt::black);
  SetData(std::move(data));
  return TRUE;
}

// Takes one plane of 1 or 32 bits per pixel and expands both to 32-bit RGB. Without bits the
// bitmap stays black. The caller's buffer must hold every row, top row first; it is copied, so it
// may be freed afterwards.
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return FALSE;
  auto data = std::make_shared<GdiBitmapData>();
  data->image = QImage(width, height, QImage::Format_RGB32);
  if (data->image.isNull()) return FALSE;
  data->image.fill(Qt::black);
  if (bits) {
    const auto* p = static_cast<const std::uint8_t*>(bits);
    if (bitsPerPixel == 32) {
      for (int y = 0; y < height; ++y)
        std::memcpy(data->image.scanLine(y), p + static_cast<std::size_t>(y) * width * 4,
                    static_cast<std::size_t>(width) * 4);
    } else {
      // A width of 16 needs 2 bytes per row, a width of 17 needs 4.
      const int stride = ((width + 15) / 16) * 2;  // rows of whole 16-bit words
      for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(data->image.scanLine(y));
        for (int x = 0; x < width; ++x) {
          // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20. Set bits
          // become white and clear ones black.
          const bool set = p[static_cast<std::size_t>(y) * stride + x / 8] & (0x80 >> (x % 8));
          row[x] = set ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
      }
    }
  }
  SetData(std::move(data));
  return TRUE;
}

// Describes the stored image, not the creation arguments: a bitmap made from 1-bit data reports 32
// bits per pixel. No pixel pointer is given out.
int CBitmap::GetBitmap(BITMAP* info) const {
  if (!m_hObject || !m_data || !info) return 0;
  info->bmType = 0;
  info->bmWidth = m_data->image.width();
  info->bmHeight = m_data->image.height();
  info->bmWidthBytes = static_cast<LONG>(m_data->image.bytesPerLine());
  info->bmPlanes = 1;
  info->bmBitsPixel = 32;
  info->bmBits = nullptr;
  return sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const {
  return m_data ? CSize(m_data->image.width(), m_data->image.height()) : CSize();
}

CBitmap* CBitmap::FromHandle(HBITMAP handle) { return dynamic_cast<CBitmap*>(LookupObject(handle)); }

// Replaces the shared data and registers a new handle. Holders of the previous data keep the old
// pixels.
void CBitmap::SetData(std::shared_ptr<GdiBitmapData> data) {
  m_data = std::move(data);
  Attach(Kind::Bitmap);
}

void CBitmap::ReleaseDescription() { m_data.reset(); }

// The returned image shares its pixels with the bitmap until one side is written to; Qt then makes
// a copy, so changing the result does not change the bitmap. SetBitmapImage puts an image back.
QImage BitmapImage(const CBitmap& bitmap) {
  auto data = bitmap.Data();
  return data ? data->image : QImage();
}

BOOL SetBitmapImage(CBitmap& bitmap, const QImage& image) {
  if (image.isNull()) return FALSE;
  auto data = std::make_shared<GdiBitmapData>();
  // Converted so that the bitmap keeps the one format that the other creation functions use.
  data->image = image.convertToFormat(QImage::Format_RGB32);
  bitmap.SetData(std::move(data));
  return TRUE;
}

// ---- CRgn -------------------------------------------------------------------------------

CRgn::~CRgn() = default;

// Region data is const and shared, so a change always means new data. This path also gives the
// region a new handle.
BOOL CRgn::SetData(std::shared_ptr<const GdiRegionData> data) {
  m_data = std::move(data);
  Attach(Kind::Region);
  return TRUE;
}

namespace {
std::shared_ptr<const GdiRegionData> RegionData(QRegion region) {
  auto data = std::make_shared<GdiRegionData>();
  data->region = std::move(region);
  return data;
}
// The pixels of a filled path, as GDI's regions take whole pixels.
QRegion RegionOfPath(const QPainterPath& path) { return QRegion(path.toFillPolygon().toPolygon(), path.fillRule()); }
}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
  // Right and bottom are exclusive, while QRect's corner points are inclusive: 0 to 10 covers
  // pixels 0 to 9. Swapped edges are put in order, and equal edges give an empty region.
  return SetData(RegionData(QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized())));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  QPainterPath path;
  // GDI passes the full width and height of the corner ellipse, Qt wants radii: 20 becomes 10.
  path.addRoundedRect(QRectF(left, top, right - left, bottom - top), ellipseWidth / 2.0, ellipseHeight / 2.0);
  return SetData(RegionData(RegionOfPath(path)));
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom) {
  return SetData(RegionData(QRegion(QRect(left, top, right - left, bottom - top), QRegion::Ellipse)));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT rect) {
  return rect ? CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Fewer than three points enclose no area. Any fill mode other than WINDING is taken as
  // alternate filling.
  if (!points || count < 3) return FALSE;
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
  return SetData(RegionData(QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill)));
}

namespace {
int RegionKind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
}  // namespace

// The result is worked out completely before SetData, so this region may also be one of the
// sources. RGN_COPY ignores the second region, which may then be null. On an error this region
// keeps its data and handle.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  if (!a || !a->m_data || (mode != RGN_COPY && (!b || !b->m_data))) return RGN_ERROR;
  const QRegion& ra = a->m_data->region;
  QRegion result;
  switch (mode) {
    case RGN_AND:
      result = ra.intersected(b->m_data->region);
      break;
    case RGN_OR:
      result = ra.united(b->m_data->region);
      break;
    case RGN_XOR:
      result = ra.xored(b->m_data->region);
      break;
    case RGN_DIFF:
      result = ra.subtracted(b->m_data->region);
      break;
    case RGN_COPY:
      result = ra;
      break;
    default:
      return RGN_ERROR;
  }
  SetData(RegionData(result));
  return RegionKind(result);
}

// Moves the region by swapping in new data while the handle stays valid, unlike SetData. Code that
// took the data earlier keeps the old position.
int CRgn::OffsetRgn(int dx, int dy) {
  if (!m_data) return RGN_ERROR;
  QRegion moved = m_data->region.translated(dx, dy);
  // Taken before the region is moved from on the next line.
  const int kind = RegionKind(moved);
  m_data = RegionData(std::move(moved));
  return kind;
}

BOOL CRgn::PtInRegion(int x, int y) const { return m_data && m_data->region.contains(QPoint(x, y)); }

// An empty region gives an all-zero rectangle and NULLREGION; RGN_ERROR is kept for missing data
// or a null pointer.
int CRgn::GetRgnBox(LPRECT rect) const {
  if (!m_data || !rect) return RGN_ERROR;
  const QRect box = m_data->region.boundingRect();
  *rect = box.isEmpty() ? RECT{0, 0, 0, 0} : static_cast<RECT>(RectFromQRect(box));
  return RegionKind(m_data->region);
}

CRgn* CRgn::FromHandle(HRGN handle) { return dynamic_cast<CRgn*>(LookupObject(handle)); }
void CRgn::ReleaseDescription() { m_data.reset(); }

QRegion RegionOf(const CRgn& region) {
  auto data = region.Data();
  return data ? data->region : QRegion();
}

// ---- API functions over handles --------------------------------------------------------

HGDIOBJ GetStockObject(int index) {
  CGdiObject* object = StockObject(index);
  return object ? object->m_hObject : nullptr;
}

// Objects owned by the table are destroyed, stock objects report success and stay, and an object
// that belongs to other code is only emptied, its C++ instance remaining with its owner. A stale
// or null handle gives FALSE.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  if (auto owned = gdi_detail::HandleTable::Get().Disown(HandleValue(object))) return TRUE;  // destroyed here
  CGdiObject* wrapped = LookupObject(object);
  if (!wrapped) return FALSE;
  for (int i = 0; i <= DEFAULT_GUI_FONT; ++i)
    if (StockObject(i) == wrapped) return TRUE;  // stock objects stay
  return wrapped->DeleteObject();
}

namespace {
// Passes a newly created object to the table, which keeps it until DeleteObject is called on its
// handle. After a failed creation the object is simply destroyed on return, and the caller gets a
// null handle.
template <class T>
HGDIOBJ Adopt(std::unique_ptr<T> object, BOOL created) {
  if (!created) return nullptr;
  // Read before the move, which leaves the pointer null.
  HGDIOBJ handle = object->m_hObject;
  gdi_detail::HandleTable::Get().Own(std::move(object));
  return handle;
}
}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<CBrush>();
  const BOOL ok = brush->CreateSolidBrush(color);
  return static_cast<HBRUSH>(Adopt(std::move(brush), ok));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto pen = std::make_unique<CPen>();
  const BOOL ok = pen->CreatePen(style, width, color);
  return static_cast<HPEN>(Adopt(std::move(pen), ok));
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  auto font = std::make_unique<CFont>();
  const BOOL ok = font->CreateFontIndirect(logFont);
  return static_cast<HFONT>(Adopt(std::move(font), ok));
}

// The object's kind decides which structure is written, and the buffer must be at least that
// large; nothing is written partially. A buffer that is too small, a region or an unknown handle
// gives 0.
int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  CGdiObject* o = LookupObject(object);
  if (!o || !buffer) return 0;
  if (auto* pen = dynamic_cast<CPen*>(o); pen && size >= static_cast<int>(sizeof(LOGPEN)))
    return pen->GetLogPen(static_cast<LOGPEN*>(buffer));
  if (auto* brush = dynamic_cast<CBrush*>(o); brush && size >= static_cast<int>(sizeof(LOGBRUSH)))
    return brush->GetLogBrush(static_cast<LOGBRUSH*>(buffer));
  if (auto* font = dynamic_cast<CFont*>(o); font && size >= static_cast<int>(sizeof(LOGFONT)))
    return font->GetLogFont(static_cast<LOGFONT*>(buffer));
  if (auto* bitmap = dynamic_cast<CBitmap*>(o); bitmap && size >= static_cast<int>(sizeof(BITMAP)))
    return bitmap->GetBitmap(static_cast<BITMAP*>(buffer));
  return 0;
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product of two ints fits in 64 bits, so only the quotient can overflow; that is checked
  // below and reported as -1, like a zero denominator. The result -1 can therefore also be a real
  // quotient.
  const long long product = static_cast<long long>(number) * numerator;
  // Rounded half away from zero, as the Windows function does.
  long long q = (std::llabs(product) + std::llabs(static_cast<long long>(denominator)) / 2) /
                std::llabs(static_cast<long long>(denominator));
  // The division works on absolute values and the sign is put back here: 5 * 1 / 2 gives (5 + 1) /
  // 2 = 3, and -5 gives -3.
  if ((product < 0) != (denominator < 0)) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
