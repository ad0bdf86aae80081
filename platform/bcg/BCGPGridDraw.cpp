// The grid's fast drawing paths.
#include "BCGPGridDraw_p.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "BCGPGridTypes.h"
#include "GdiQt.h"

namespace loom::bcg {

// The switch compares the whole value, so pass just the alignment bits: a value with other HDF_*
// bits mixed in falls to the default and gives DT_LEFT.
UINT AlignFormat(int align) {
  switch (align) {
    case HDF_CENTER:
      return DT_CENTER;
    case HDF_RIGHT:
      return DT_RIGHT;
    default:
      return DT_LEFT;
  }
}

void DrawCheckBox(CDC* pDC, const CRect& rect, int nState) {
  pDC->FillSolidRect(&rect, RGB(255, 255, 255));
  pDC->Draw3dRect(&rect, RGB(112, 112, 112), RGB(112, 112, 112));
  if (nState == 2) {
    CRect inner = rect;
    // The square for the partly checked state keeps 3 pixels clear of the box on every side.
    inner.DeflateRect(3, 3);
    pDC->FillSolidRect(&inner, RGB(64, 64, 64));
  } else if (nState == 1) {
    CPen pen(PS_SOLID, 2, RGB(32, 32, 32));
    CPen* old = pDC->SelectObject(&pen);
    const int w = rect.Width();
    // The tick is scaled from the width alone, so the box is expected to be square. For a 13 by 13
    // box at 0,0 it runs from (2,6) down to (5,10) and up to (11,3).
    pDC->MoveTo(rect.left + w / 5, rect.top + w / 2);
    pDC->LineTo(rect.left + w * 2 / 5, rect.bottom - w / 4);
    pDC->LineTo(rect.right - w / 5, rect.top + w / 4);
    // The pen is a local, so it must be out of the DC before it is destroyed at the end of this
    // block.
    pDC->SelectObject(old);
  }
}

void DrawExpandButton(CDC* pDC, const CRect& rect, BOOL bExpanded) {
  pDC->FillSolidRect(&rect, RGB(255, 255, 255));
  pDC->Draw3dRect(&rect, RGB(128, 128, 128), RGB(128, 128, 128));
  const CPoint centre = rect.CenterPoint();
  // The arm is counted from the centre pixel, which makes the bar 2 * arm + 1 long and always
  // symmetric. A box 9 wide gives arm 2 and a bar of 5 pixels; very small boxes still get an arm
  // of 1.
  const int arm = std::max(1, rect.Width() / 2 - 2);
  pDC->FillSolidRect(centre.x - arm, centre.y, 2 * arm + 1, 1, RGB(32, 32, 32));
  if (!bExpanded) pDC->FillSolidRect(centre.x, centre.y - arm, 1, 2 * arm + 1, RGB(32, 32, 32));
}

void DrawSortArrow(CDC* pDC, const CRect& rect, bool bAscending, COLORREF colour) {
  CBrush brush(colour);
  CPen pen(PS_SOLID, 1, colour);
  CBrush* oldBrush = pDC->SelectObject(&brush);
  CPen* oldPen = pDC->SelectObject(&pen);
  const int cx = rect.CenterPoint().x;
  // CRect's right and bottom lie just outside the rectangle, while a polygon's outline is drawn
  // through its corner points, hence the - 1 on those sides.
  const POINT up[3] = {{rect.left, rect.bottom - 1}, {rect.right - 1, rect.bottom - 1}, {cx, rect.top}};
  const POINT down[3] = {{rect.left, rect.top}, {rect.right - 1, rect.top}, {cx, rect.bottom - 1}};
  pDC->Polygon(bAscending ? up : down, 3);
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

void DrawHeaderMenuButton(CDC* pDC, const CRect& rect, int nImage) {
  // Pictures 0 to 2 are the filtered ones and 3 to 5 the unfiltered ones, each in the order of the
  // sort codes. Picture 4 is thus unfiltered, and 4 % 3 = 1 makes it ascending.
  const bool filtered = nImage >= 0 && nImage < 3;
  const int sort = nImage % 3;  // 0 none, 1 ascending, 2 descending
  pDC->FillSolidRect(&rect, filtered ? RGB(255, 236, 181) : RGB(250, 250, 250));
  pDC->Draw3dRect(&rect, RGB(160, 160, 160), RGB(160, 160, 160));
  const COLORREF ink = RGB(60, 60, 60);
  CRect glyph = rect;
  glyph.DeflateRect(3, 3);
  if (filtered) {  // a funnel
    CBrush brush(ink);
    CPen pen(PS_SOLID, 1, ink);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int cx = glyph.CenterPoint().x;
    const int neck = glyph.top + glyph.Height() / 2;
    const POINT funnel[5] = {{glyph.left, glyph.top},
                             {glyph.right - 1, glyph.top},
                             {cx + 1, neck},
                             {cx + 1, glyph.bottom - 1},
                             {cx - 1, neck}};
    pDC->Polygon(funnel, 5);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
  } else {  // a drop-down arrow
    const int cx = glyph.CenterPoint().x, cy = glyph.CenterPoint().y;
    // Three centred rows of 7, 5 and 3 pixels form the triangle, so no brush or pen has to be
    // selected.
    for (int i = 0; i < 3; ++i) pDC->FillSolidRect(cx - 3 + i, cy - 1 + i, 7 - 2 * i, 1, ink);
  }
  if (sort != 0) {
    // The sort arrow lies outside the button, in the 7 pixels to its left, so the caller has to
    // leave that space free.
    const CRect arrow(rect.left - 7, rect.CenterPoint().y - 3, rect.left - 1, rect.CenterPoint().y + 3);
    DrawSortArrow(pDC, arrow, sort == 1, ink);
  }
}

QPainter* SyncedPainter(CDC* pDC) {
  QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
  if (!painter || !painter->isActive()) return nullptr;
  CRect box;
  if (pDC->GetClipBox(&box) == NULLREGION) return nullptr;
  if (!painter->hasClipping()) return nullptr;
  // The painter counts as in step only when its clip bounds, rounded out to whole pixels, equal
  // the DC's clip box. An empty clip or a painter without clipping has already been turned away
  // above.
  return QRectFromRect(box) == painter->clipBoundingRect().toAlignedRect() ? painter : nullptr;
}

void FillFast(CDC* pDC, int x, int y, int cx, int cy, COLORREF colour) {
  if (cx <= 0 || cy <= 0) return;
  if (QPainter* painter = SyncedPainter(pDC)) {
    painter->fillRect(QRect(x, y, cx, cy), QColorFromColorRef(colour));
    return;
  }
  pDC->FillSolidRect(x, y, cx, cy, colour);
}

namespace {

QStaticText LaidOut(const QString& text, const QFont& font) {
  QStaticText laidOut(text);
  // Plain text keeps a label such as "<b>" as it is; the default format would let Qt take it for
  // markup.
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  laidOut.prepare(QTransform(), font);
  return laidOut;
}

}  // namespace

LabelCache::FontLabels::FontLabels(const QFont& f)
    : font(f), metrics(f), lineHeight(metrics.height()), ascent(metrics.ascent()) {}

size_t LabelCache::CutKeyHash::operator()(const CutKey& key) const noexcept {
  // The multiplication spreads the width over the high bits, so that one text cut to neighbouring
  // widths does not give nearly equal hashes.
  return qHash(key.text) ^ (static_cast<size_t>(key.width) * 0x9E3779B97F4A7C15ull);
}

LabelCache::FontLabels& LabelCache::For(const QFont& font) {
  // Successive cells mostly share a font, so the last one is tried before the search.
  if (m_current && m_current->font == font) return *m_current;
  auto it = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const auto& f) { return f->font == font; });
  if (it == m_fonts.end()) {
    // The font added first goes, with all its labels, even if it was used recently. This may be
    // the one m_current points to, which is why m_current is set again below before anything reads
    // it.
    if (m_fonts.size() >= kMaxFonts) m_fonts.erase(m_fonts.begin());
    m_fonts.push_back(std::make_unique<FontLabels>(font));
    it = std::prev(m_fonts.end());
  }
  m_current = it->get();
  return *m_current;
}

const QStaticText& LabelCache::Get(const QFont& font, const QString& text) {
  FontLabels& labels = For(font);
  auto it = labels.whole.find(text);
  if (it != labels.whole.end()) return it->second;
  // Clearing ends every reference handed out earlier for this font, so a caller must be done with
  // one result before it asks for the next.
  if (labels.whole.size() >= kMaxEntries) labels.whole.clear();
  return labels.whole.emplace(text, LaidOut(text, labels.font)).first->second;
}

const LabelCache::CutLabel& LabelCache::GetCut(const QFont& font, const QString& text, int width) {
  FontLabels& labels = For(font);
  CutKey key{text, width};
  auto it = labels.cut.find(key);
  if (it != labels.cut.end()) return it->second;
  if (labels.cut.size() >= kMaxEntries) labels.cut.clear();
  CutLabel cut;
  // The cut is measured with the metrics of the stored font, the same ones that supply the line
  // height and ascent, so that position and cut agree.
  cut.text = ElideTextLine(text, labels.metrics, width, DT_END_ELLIPSIS);
  cut.width = labels.metrics.horizontalAdvance(cut.text);
  // The ink in whole pixels, from the top-left of the line.
  const QRectF ink = QFontMetricsF(labels.font).boundingRect(cut.text).translated(0, labels.ascent);
  // A QRect built from two points includes both, so the right and bottom edges are rounded up and
  // then lowered by 1. Ink from -0.4 to 20.3 covers the pixels -1 to 20.
  cut.ink = QRect(QPoint(static_cast<int>(std::floor(ink.left())), static_cast<int>(std::floor(ink.top()))),
                  QPoint(static_cast<int>(std::ceil(ink.right())) - 1, static_cast<int>(std::ceil(ink.bottom())) - 1));
  return labels.cut.emplace(std::move(key), std::move(cut)).first->second;
}

const LabelCache::CutLabel* DrawCutLine(CDC* pDC, LabelCache& cache, const CString& label, const CRect& rect,
                                        UINT format) {
  constexpr UINT kNeeded = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  constexpr UINT kOthers =
      DT_CALCRECT | DT_EXPANDTABS | DT_WORDBREAK | DT_EXTERNALLEADING | DT_NOCLIP | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS;
  // The cut is cached for exactly one way of drawing: all three needed flags, none of the others,
  // and no background to fill. Anything else is left to the DC.
  if ((format & kNeeded) != kNeeded || (format & kOthers) || pDC->GetBkMode() != TRANSPARENT) return nullptr;
  QPainter* painter = SyncedPainter(pDC);
  CFont* font = painter ? pDC->GetCurrentFont() : nullptr;
  if (!font || !font->Data()) return nullptr;
  const QString text = QStringFromCString(label);
  // Line breaks are left to the DC, since the cache measures and draws the text as one line.
  if (text.isEmpty() || text.contains(u'\n') || text.contains(u'\r')) return nullptr;
  const QFont& qfont = font->Data()->font;
  // This call also makes qfont the cache's current font, so it has to come before LineHeight() and
  // Ascent(), which answer for the font last asked for.
  const LabelCache::CutLabel& cut = cache.GetCut(qfont, text, rect.Width());
  const int lineHeight = cache.LineHeight();
  // With a left edge of 10, a width of 80 and a cut 50 wide, centred text starts at 10 + 15 = 25.
  const int x = (format & DT_CENTER)  ? rect.left + (rect.Width() - cut.width) / 2
                : (format & DT_RIGHT) ? rect.right - cut.width
                                      : rect.left;
  const int y = (format & DT_VCENTER)  ? rect.top + (rect.Height() - lineHeight) / 2
                : (format & DT_BOTTOM) ? rect.bottom - lineHeight
                                       : rect.top;
  // The DC clips the line to the rectangle: drawn here only when its ink keeps inside.
  if (!QRectFromRect(rect).contains(cut.ink.translated(x, y))) return nullptr;
  painter->setFont(qfont);
  painter->setPen(QColorFromColorRef(pDC->GetTextColor()));
  painter->setBackgroundMode(Qt::TransparentMode);
  // QPainter places text by its baseline, so the ascent is added to the top of the line.
  painter->drawText(QPoint(x, y + cache.Ascent()), cut.text);
  return &cut;
}

}  // namespace loom::bcg
