// The tooltips of the card grids: cells keep the texts that did not fit (and
// the order card's status icons) with their rectangles, and hovering over one
// shows its whole text.
#pragma once

#include <map>
#include <memory>

#include "BCGPGridCtrl.h"
#include "ControlsEx.h"

// Text -> rectangle in grid client coordinates, refilled at each drawing of the cell.
using CardHotspotMap = std::map<CString, CRect>;

// A card cell that offers hotspots to hovering.
class CCardHotspotCell {
 public:
  virtual ~CCardHotspotCell() = default;
  const CardHotspotMap& GetHotspots() const { return m_mapHotspots; }

  CardHotspotMap m_mapHotspots;
};

// Draws a card's line text into rect with the format; when the text is at least as wide as
// the rectangle it goes into the hotspots (null: not kept). Returns the text's width.
int DrawCardLineText(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat, CardHotspotMap* hotspots);

// After a drawing of the grid: makes the tooltip once, then keeps a callback tool over the
// grid's client area (id 1) and activates it.
void UpdateCardToolTip(CWnd& grid, std::unique_ptr<CToolTipCtrl>& pToolTip);
// A mouse move over the grid: relays it for each hotspot of the cell under the point that
// holds it, and shows the first such hotspot's text (none: the tip is deactivated).
void RelayCardToolTip(CBCGPGridCtrl& grid, CToolTipCtrl* pToolTip, MSG* pMsg);
// The card grids' pre-translation of messages (the base's pre-translation is run by the
// caller): hovering goes to RelayCardToolTip; nothing is taken from normal dispatch.
BOOL PreTranslateCardToolTip(CBCGPGridCtrl& grid, CToolTipCtrl* pToolTip, MSG* pMsg);
// A mouse move as the message the tooltips relay.
MSG CardMouseMoveMessage(const CWnd& grid, UINT nFlags, CPoint point);
