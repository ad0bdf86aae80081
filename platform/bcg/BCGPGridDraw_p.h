// Internal: the grid's fast paths for what it draws most (cell texts and
// lines). They paint through the DC's painter directly, so they are used only
// while the painter carries the DC's clip — right after a drawing call of the
// DC — and fall back to the DC otherwise. Not for use outside platform/bcg.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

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

// Laid-out labels, so that a label on screen is shaped once rather than at
// every repaint, and labels cut with an ellipsis, so that a cut is worked out
// once per text and width; for the few fonts a grid draws in. Bounded: a
// font's labels start over when full.
class LabelCache {
 public:
  // A label cut to a width as DrawText cuts it: the text shown, its advance
  // and where its ink lies (from the top-left of the line).
  struct CutLabel {
    QString text;
    int width = 0;
    QRect ink;
  };
  // The layout of the text in the font.
  const QStaticText& Get(const QFont& font, const QString& text);
  // The text cut as DrawText cuts a line that is too wide (with DT_END_ELLIPSIS).
  const CutLabel& GetCut(const QFont& font, const QString& text, int width);
  // The line height and the ascent of the font last asked for.
  int LineHeight() const { return m_current ? m_current->lineHeight : 0; }
  int Ascent() const { return m_current ? m_current->ascent : 0; }

 private:
  static constexpr size_t kMaxEntries = 4096;
  static constexpr size_t kMaxFonts = 4;
  struct CutKey {
    QString text;
    int width = 0;
    bool operator==(const CutKey&) const = default;
  };
  struct CutKeyHash {
    size_t operator()(const CutKey& key) const noexcept;
  };
  struct FontLabels {
    explicit FontLabels(const QFont& f);
    QFont font;
    QFontMetrics metrics;
    int lineHeight = 0;
    int ascent = 0;
    std::unordered_map<QString, QStaticText> whole;
    std::unordered_map<CutKey, CutLabel, CutKeyHash> cut;
  };
  FontLabels& For(const QFont& font);

  std::vector<std::unique_ptr<FontLabels>> m_fonts;
  FontLabels* m_current = nullptr;
};

// One line as pDC->DrawText(text, rect, format) draws it with DT_SINGLELINE,
// DT_NOPREFIX and DT_END_ELLIPSIS in a transparent DC, the cut taken from the
// cache: when it can, and then the cut label drawn; null when the DC is to draw it.
const LabelCache::CutLabel* DrawCutLine(CDC* pDC, LabelCache& cache, const CString& text, const CRect& rect,
                                        UINT format);

}  // namespace loom::bcg
