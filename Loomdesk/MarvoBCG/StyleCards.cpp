/*
 * Draws two kinds of grid card, each a picture on the left with five lines of text beside it. An
 * item's OnDrawValue fetches its record and its owner grid, works out the picture box and where
 * the text starts, and leaves the common layout to DrawPictureCard. The stock card also passes its
 * hotspot map, refilled on each draw, so that its grid, which switches tooltips on, has texts to
 * show; the style card passes none.
 */
#include "StyleCards.h"

#include <array>

#include "DBKanBanKC.h"
#include "DBStyleMgn.h"

IMPLEMENT_DYNCREATE(CMyVirutalStyleMgnItem, CMyVirtualBaseItem)
IMPLEMENT_DYNCREATE(CMyVirutalKucunKanbangItem, CMyVirtualBaseItem)
IMPLEMENT_DYNCREATE(CMyVirtualStyleMgnGridCtrl, CMyVirtualBaseGridCtrl)
IMPLEMENT_DYNCREATE(CMyVirtualKucunKanBangGridCtrl, CMyVirtualBaseGridCtrl)

namespace {

// Sizes the line arrays and divides the card height. A card that lists fewer lines still compiles,
// and the rest are drawn as a dot with empty text.
constexpr int kLines = 5;

struct CardLine {
  CString text;
  bool tooltip = false;  // offered as a tooltip when cut
};

// A picture box left of a text area of five dotted lines, from x0 to the card's right.
void DrawPictureCard(CDC* pDC, const CMyVirtualBaseGridCtrl& grid, const CRect& cell, const CRect& box, int x0,
                     const CString& styleNo, const CString& picture, SquareFit square,
                     const std::array<CardLine, kLines>& lines, CardHotspotMap* hotspots) {
  const BOOL light = grid.IsLightCard();
  // The background covers the whole cell, so it has to come before the picture and the text.
  FillCardBackground(pDC, cell, grid.GetBkColor());
  DrawCardPicture(pDC, box.TopLeft(), box.Width(), box.Height(),
                  grid.CardPicturePath(kStylePicturePattern, styleNo, picture), light, square);
  const int top = cell.top + 5, right = cell.right - 5;
  // Five pixels stay free above and below. A cell 110 high leaves 100, so each line is 20 high and
  // d is 5. The division rounds down, so up to four pixels remain unused under the last line.
  const int h = ((cell.bottom - 5) - top) / kLines;
  const int d = h / 4;
  for (int i = 0; i < kLines; ++i) {
    const CRect line(x0, top + i * h, right, top + (i + 1) * h);
    const int textLeft = DrawCardBullet(pDC, line, CardLineColour(i), d);
    const CardLine& l = lines[static_cast<size_t>(i)];
    // A null map means the line registers no hotspot; that holds for unmarked lines and for cards
    // that pass no map.
    DrawCardLineText(pDC, l.text, CRect(textLeft, line.top, right, line.bottom), 0, l.tooltip ? hotspots : nullptr);
  }
}

CString Formatted(const char16_t* format, const CString& value) {
  CString text;
  text.Format(format, value);
  return text;
}
CString Formatted(const char16_t* format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}
CString ColoursAndSizes(int colours, int sizes) {
  CString text;
  text.Format(u"色码:%d色%d码", colours, sizes);
  return text;
}

}  // namespace

// ---- the style card ------------------------------------------------------------------------

CMyVirutalStyleMgnItem::~CMyVirutalStyleMgnItem() = default;

void CMyVirutalStyleMgnItem::OnDrawValue(CDC* pDC, CRect rect) {
  const auto* grid = dynamic_cast<const CMyVirtualBaseGridCtrl*>(GetOwnerList());
  const auto* style = GetRecord<CDBStyleMgnRdData>();
  if (!grid || !style || !pDC) return;
  // The picture's share of the width follows the card's height, not its width: a card 120 high
  // gives s = 90, a box 80 wide and 110 high, and text starting 90 from the left.
  const int s = (rect.bottom - rect.top) * 3 / 4;
  const CRect box(rect.left + 5, rect.top + 5, rect.left + s - 5, rect.bottom - 5);
  const std::array<CardLine, kLines> lines = {{
      {Formatted(u"款号:%s", style->cStyleNo)},
      {Formatted(u"针型:%s", style->cNeedleType)},
      {Formatted(u"订单数:%d", style->nOrderNum)},
      {Formatted(u"总数:%d", style->nTotalNum)},
      {ColoursAndSizes(style->nMainClrNum, style->nChiMaNum)},
  }};
  DrawPictureCard(pDC, *grid, rect, box, rect.left + s, style->cStyleNo, style->cMainPic, SquareFit::AsLandscape, lines,
                  nullptr);
}

// An item whose data is 0 gets neither button nor borders; other values leave both to the base
// class.
void CMyVirutalStyleMgnItem::OnDrawButton(CDC* pDC, CRect rectButton) {
  if (GetData() != 0) CMyVirtualBaseItem::OnDrawButton(pDC, rectButton);
}

void CMyVirutalStyleMgnItem::OnDrawBorders(CDC* pDC, CRect rect) {
  if (GetData() != 0) CMyVirtualBaseItem::OnDrawBorders(pDC, rect);
}

// ---- the stock card ------------------------------------------------------------------------

CMyVirutalKucunKanbangItem::~CMyVirutalKucunKanbangItem() = default;

void CMyVirutalKucunKanbangItem::OnDrawValue(CDC* pDC, CRect rect) {
  // Cleared before the checks below, so a card that returns early keeps no hotspots from its
  // previous drawing.
  m_mapHotspots.clear();
  const auto* grid = dynamic_cast<const CMyVirtualBaseGridCtrl*>(GetOwnerList());
  const auto* row = GetRecord<CDBKanBanKCData>();
  if (!grid || !row || !pDC) return;
  // Picture and text share the card in halves: with a width of 300 the box runs from 5 to 145 and
  // the text starts at 150.
  const int m = rect.left + (rect.right - rect.left) / 2;
  const CRect box(rect.left + 5, rect.top + 5, m - 5, rect.bottom - 5);
  // The style's name where the board gives one, else its remark.
  const CString& name = row->cStyleName.IsEmpty() ? row->cStyleMemo : row->cStyleName;
  const std::array<CardLine, kLines> lines = {{
      {Formatted(u"款号:%s", row->cKuanhao), true},
      {Formatted(u"款名:%s", name), true},
      {ColoursAndSizes(row->colorNum, row->sizeNum)},
      {Formatted(u"总件数:%d", row->nJianshu)},
      {Formatted(u"更新时间:%s", row->ddate)},
  }};
  DrawPictureCard(pDC, *grid, rect, box, m, row->cKuanhao, row->cMainPic, SquareFit::AsPortrait, lines, &m_mapHotspots);
}

// Left empty so that the base class draws no button, whatever the item's data is; the same goes
// for the borders below.
void CMyVirutalKucunKanbangItem::OnDrawButton(CDC*, CRect) {}

void CMyVirutalKucunKanbangItem::OnDrawBorders(CDC*, CRect) {}

// ---- the grids -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyVirtualStyleMgnGridCtrl, CMyVirtualBaseGridCtrl)
END_MESSAGE_MAP()

CMyVirtualStyleMgnGridCtrl::~CMyVirtualStyleMgnGridCtrl() = default;

BEGIN_MESSAGE_MAP(CMyVirtualKucunKanBangGridCtrl, CMyVirtualBaseGridCtrl)
END_MESSAGE_MAP()

CMyVirtualKucunKanBangGridCtrl::CMyVirtualKucunKanBangGridCtrl() { EnableToolTips(TRUE); }

CMyVirtualKucunKanBangGridCtrl::~CMyVirtualKucunKanBangGridCtrl() = default;
