// Internal: the grid's fast paths for what it draws most (cell texts and
// lines). They paint through the DC's painter directly, so they are used only
// while the painter carries the DC's clip — right after a drawing call of the
// DC — and fall back to the DC otherwise. Not for use outside platform/bcg.
#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>
#include <unordered_map>

#include "Gdi.h"

class QPainter;

namespace loom::bcg {

// The separator lines at frozen columns and above the totals row.
inline constexpr COLORREF kFreezeLineColour = RGB(105, 105, 105);

// DT_LEFT, DT_CENTER or DT_RIGHT for a column alignment (HDF_*).
UINT AlignFormat(int align);

// A check box: 0 clear, 1 checked, 2 partly (a filled square).
void DrawCheckBox(CDC* pDC, const CRect& rect, int nState);
// The expand button of a row with sub-rows: a boxed minus while expanded, else a plus.
void DrawExpandButton(CDC* pDC, const CRect& rect, BOOL bExpanded);
// A header menu button in one of its six pictures (see GetHeaderMenuButtonImageIndex).
void DrawHeaderMenuButton(CDC* pDC, const CRect& rect, int nImage);
// A small filled triangle pointing up (ascending) or down.
void DrawSortArrow(CDC* pDC, const CRect& rect, bool bAscending, COLORREF colour);

// The DC's painter when it reflects the DC's clip, else null.
QPainter* SyncedPainter(CDC* pDC);
// A solid rectangle, directly when the painter is in step, else through the DC.
void FillFast(CDC* pDC, int x, int y, int cx, int cy, COLORREF colour);

// Laid-out labels of one font, so that a label on screen is shaped once
// rather than at every repaint. Bounded: it starts over when full.
class LabelCache {
 public:
  // The layout of the text in the font (the cache follows the last font asked for).
  const QStaticText& Get(const QFont& font, const QString& text);
  int LineHeight() const { return m_lineHeight; }

 private:
  static constexpr size_t kMaxEntries = 4096;
  QFont m_font;
  bool m_hasFont = false;
  int m_lineHeight = 0;
  std::unordered_map<QString, QStaticText> m_texts;
};

}  // namespace loom::bcg
