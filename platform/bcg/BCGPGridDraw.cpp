// The grid's fast drawing paths.
#include "BCGPGridDraw_p.h"

#include <QFontMetrics>
#include <QPainter>

#include "BCGPGridTypes.h"
#include "GdiQt.h"

namespace loom::bcg {

UINT AlignFormat(int align) {
  switch (align) {
    case HDF_CENTER: return DT_CENTER;
    case HDF_RIGHT: return DT_RIGHT;
    default: return DT_LEFT;
  }
}

QPainter* SyncedPainter(CDC* pDC) {
  QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
  if (!painter || !painter->isActive()) return nullptr;
  CRect box;
  if (pDC->GetClipBox(&box) == NULLREGION) return nullptr;
  if (!painter->hasClipping()) return nullptr;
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

const QStaticText& LabelCache::Get(const QFont& font, const QString& text) {
  if (!m_hasFont || font != m_font) {
    m_texts.clear();
    m_font = font;
    m_hasFont = true;
    m_lineHeight = QFontMetrics(font).height();
  }
  auto it = m_texts.find(text);
  if (it != m_texts.end()) return it->second;
  if (m_texts.size() >= kMaxEntries) m_texts.clear();
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
  laidOut.prepare(QTransform(), font);
  return m_texts.emplace(text, std::move(laidOut)).first->second;
}

}  // namespace loom::bcg
