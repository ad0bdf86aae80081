// Text on a CDC: TextOut, DrawText with its formats, measuring.
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "Controls_p.h"
#include "GdiDCImpl.h"

namespace {

// Three full stops rather than the single ellipsis character; the same string is measured and
// drawn, so the widths agree.
const QString kEllipsis = QStringLiteral("...");

// Tabs to spaces up to the next stop of eight characters.
QString ExpandTabs(const QString& text) {
  // Columns count UTF-16 units, not pixels: in "ab\tc" the tab is met at column 2 and becomes six
  // spaces, which puts c at column 8.
  QString out;
  int column = 0;
  for (QChar c : text) {
    if (c == u'\t') {
      // The space is added before the test, so a tab that already stands on a stop still moves on
      // by eight columns.
      do {
        out += u' ';
        ++column;
      } while (column % 8);
    } else {
      out += c;
      column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
    }
  }
  return out;
}

// Positions between grapheme clusters, so that an ellipsis never splits a character.
std::vector<qsizetype> Boundaries(const QString& text) {
  // Each entry is the length of a prefix that ends on a whole cluster, the last being the full
  // length. The finder returns -1 at the end, which stops the loop; an empty text gives no
  // entries.
  std::vector<qsizetype> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) cuts.push_back(p);
  return cuts;
}

// The longest start of the text that fits with "..." after it (and the tail
// after that, for path ellipses).
QString ElideEnd(const QString& text, const QFontMetrics& fm, int width, const QString& tail = QString()) {
  const std::vector<qsizetype> cuts = Boundaries(text);
  const QString suffix = kEllipsis + tail;
  // Binary search: lo clusters are known to fit (or lo is 0), and more than hi are known not to.
  // The midpoint rounds up so that lo = mid makes progress; with lo 3 and hi 4, rounding down
  // would try 3 for ever.
  qsizetype lo = 0, hi = static_cast<qsizetype>(cuts.size());  // number of clusters kept
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(text.left(cuts[static_cast<std::size_t>(mid - 1)]) + suffix) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  // When not even one cluster fits, the suffix comes back alone, even if it is wider than the
  // width.
  return (lo > 0 ? text.left(cuts[static_cast<std::size_t>(lo - 1)]) : QString()) + suffix;
}

QString Elide(const QString& line, const QFontMetrics& fm, int width, UINT format) {
  if (fm.horizontalAdvance(line) <= width) return line;
  if (format & DT_PATH_ELLIPSIS) {
    // In "C:\docs\report.txt" the last separator is at 7, so the tail "\report.txt" is kept whole
    // and only "C:\docs" is shortened. A separator at position 0 has nothing before it to shorten.
    const qsizetype sep = std::max(line.lastIndexOf(u'\\'), line.lastIndexOf(u'/'));
    if (sep > 0) {
      const QString tail = line.mid(sep);
      // A tail too wide to stand whole after the dots falls through to a plain cut at the end of
      // the line.
      if (fm.horizontalAdvance(kEllipsis + tail) <= width) return ElideEnd(line.left(sep), fm, width, tail);
    }
  }
  return ElideEnd(line, fm, width);
}

// The lines of a text as DrawText lays them out.
std::vector<QString> LayOutLines(const QString& text, const QFont& font, const QFontMetrics& fm, int width,
                                 UINT format) {
  std::vector<QString> lines;
  if (text.isEmpty()) return lines;
  if (format & DT_SINGLELINE) {
    QString line = text;
    // The pair goes first, so that a "\r\n" becomes one space and not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    lines.push_back(line);
  } else {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Empty parts are kept: "a\n\nb" gives three lines, and a final line break adds an empty last
    // line to the height.
    for (const QString& paragraph : normalised.split(u'\n')) {
      if (!(format & DT_WORDBREAK) || paragraph.isEmpty() || fm.horizontalAdvance(paragraph) <= width) {
        lines.push_back(paragraph);
        continue;
      }
      QTextLayout layout(paragraph, font);
      QTextOption option;
      // WordWrap lets a word longer than the width stick out; the edit control mode breaks it
      // between characters instead.
      option.setWrapMode((format & DT_EDITCONTROL) ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        QString piece = paragraph.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);  // spaces at a break take no room
        lines.push_back(piece);
      }
      layout.endLayout();
    }
  }
  // Ellipses come after wrapping, so each wrapped line is shortened on its own where it is still
  // too wide.
  if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
    for (QString& line : lines) line = Elide(line, fm, width, format);
  return lines;
}

}  // namespace

QString ElideTextLine(const QString& line, const QFontMetrics& metrics, int width, UINT format) {
  return Elide(line, metrics, width, format);
}

int CDC::Impl::DrawTextImpl(const QString& input, RECT& rect, UINT format) {
  const QFont& font = Font();
  const QFontMetrics fm(font);
  // Prefix handling comes before tab expansion and measuring, so both work on the text that is
  // drawn.
  QString text = (format & DT_NOPREFIX) ? input : loom::ui::StripMnemonic(input);
  if (format & DT_EXPANDTABS) text = ExpandTabs(text);
  const int width = rect.right - rect.left;
  const std::vector<QString> lines = LayOutLines(text, font, fm, width, format);
  const int lineHeight = fm.height() + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
  const int textHeight = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    // Measuring keeps left and top, moves right and bottom to the laid-out text and draws nothing,
    // so it needs no painter. Empty text shrinks the rectangle to zero size.
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    rect.right = rect.left + widest;
    rect.bottom = rect.top + textHeight;
    return textHeight;
  }
  if (lines.empty()) return 0;

  int y = rect.top;
  // Vertical alignment applies to single lines only; other text starts at the top. In a rectangle
  // 30 high, a line of 16 is centred at top + 7.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.bottom - lineHeight;
  }
  // Without a painter nothing is drawn, but the height is still returned.
  if (painter) {
    Prepare(false, false);
    painter->setPen(QColorFromColorRef(state.textColor));
    if (!(format & DT_NOCLIP))
      painter->setClipRect(QRectFromRect(rect), HasClip() ? Qt::IntersectClip : Qt::ReplaceClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const QString& line = lines[i];
      const int lineWidth = fm.horizontalAdvance(line);
      int x = rect.left;
      if (format & DT_CENTER)
        x = rect.left + (width - lineWidth) / 2;
      else if (format & DT_RIGHT)
        x = rect.right - lineWidth;
      const int top = y + static_cast<int>(i) * lineHeight;
      // Qt places text by its baseline, so the ascent is added to the top of the line.
      painter->drawText(QPoint(x, top + fm.ascent()), line);
    }
    // The clip to the text rectangle is for this call only; the DC's own clip has to be in force
    // again for later drawing.
    ApplyClip();
  }
  // For a centred or bottom-aligned single line the result runs from the top of the rectangle to
  // the bottom of the text: 7 + 16 = 23 in the example above.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? (y - rect.top) + textHeight : textHeight;
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  // A count of -1 reads up to the terminating zero.
  if (!text || !rect) return 0;
  return m_impl->DrawTextImpl(QStringFromText(text, count), *rect, format);
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  if (!rect) return 0;
  return m_impl->DrawTextImpl(QStringFromCString(text), *rect, format);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
  if (!text) return FALSE;
  const QString s = QStringFromText(text, count);
  // Unlike DrawTextImpl, this reports failure when there is no painter.
  if (!m_impl->painter) return FALSE;
  m_impl->Prepare(false, false);
  const QFontMetrics fm(m_impl->Font());
  m_impl->painter->setPen(QColorFromColorRef(m_impl->state.textColor));
  // The caller's y is the top of the text, not its baseline; prefixes, tabs and line breaks get no
  // treatment here.
  m_impl->painter->drawText(QPoint(x, y + fm.ascent()), s);
  return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  const QFontMetrics fm(m_impl->Font());
  // Null text has no width but still reports the height of a line.
  return CSize(text ? fm.horizontalAdvance(QStringFromText(text, count)) : 0, fm.height());
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  if (!tm) return FALSE;
  const QFont& font = m_impl->Font();
  const QFontMetrics fm(font);
  *tm = TEXTMETRIC{};
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  // The part of the height beyond the font's pixel size, held at zero or above.
  tm->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = font.weight();
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFF;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  tm->tmItalic = font.italic() ? 1 : 0;
  tm->tmUnderlined = font.underline() ? 1 : 0;
  tm->tmStruckOut = font.strikeOut() ? 1 : 0;
  tm->tmPitchAndFamily = font.fixedPitch() ? 0 : 1;  // the bit is set for variable pitch
  tm->tmCharSet = DEFAULT_CHARSET;
  return TRUE;
}

// ---- API functions over DC handles ----------------------------------------------------------

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  CDC* d = CDC::FromHandle(dc);
  CGdiObject* o = CGdiObject::FromHandle(object);
  // Both handles are resolved before the DC is touched, so a failed call leaves the selection as
  // it was.
  if (!d || !o) return nullptr;
  CGdiObject* old = d->SelectObject(o);
  return old ? old->m_hObject : nullptr;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->SetTextColor(color) : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->SetBkColor(color) : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
  CDC* d = CDC::FromHandle(dc);
  // Zero is neither TRANSPARENT nor OPAQUE, so a caller can tell failure from a previous mode.
  return d ? d->SetBkMode(mode) : 0;
}

int DrawText(HDC dc, LPCTSTR text, int count, LPRECT rect, UINT format) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->DrawText(text, count, rect, format) : 0;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  CDC* d = CDC::FromHandle(dc);
  CBrush* b = CBrush::FromHandle(brush);
  if (!d || !b || !rect) return 0;
  d->FillRect(rect, b);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  CDC* d = CDC::FromHandle(dc);
  return d ? d->GetDeviceCaps(index) : 0;
}
