// The columns of a card grid for its width: the cards a row at their width, the room left shared
// among them, and rows enough for the cards; the cards' sizes for the screen.
#pragma once

#include "CardGridBase.h"

class CRuntimeClass;
class CWnd;

// cardsPerRow columns (at least one) of cardWidth plus an even share of the room left, each made
// of itemClass cells; the virtual rows for cardCount cards.
void LayOutCardColumns(CMyVirtualBaseGridCtrl& grid, int cardsPerRow, int cardWidth, CRuntimeClass* itemClass,
                       int cardCount);

// A size in pixels at 96 dots an inch, for the window's screen (as given when the screen names
// no density).
int ScaledForScreen(CWnd& wnd, int pixels);
