// The card grids' base: a virtual grid showing several records side by side
// in each row as owner-drawn cards, reporting presses, releases, double
// clicks and right presses on cards to its parent, and the drawing routines
// the card kinds share (background, bullet dots, line colours, picture box).
#pragma once

#include "BCGPGridCtrlMid.h"
#include "BCGPGridItemMid.h"
#include "FileHelpers.h"

inline constexpr UINT UM_CARD_LBUTTONDOWN = 0x84C;
inline constexpr UINT UM_CARD_DBLCLK = 0x84E;
inline constexpr UINT UM_CARD_RBUTTONDOWN = 0x84F;
inline constexpr UINT UM_CARD_LBUTTONUP = 0x850;

// What a card message's lParam points to, valid during the call only.
struct CardClickInfo {
  CBCGPGridItem* pCell = nullptr;
  int nRow = 0;
  int nColumn = 0;
  int nReserved = 0;
};

// The base of the card cells: the record is the cell's data word, owned by the page.
class CMyVirtualBaseItem : public CBCGPGridItemMid {
  DECLARE_DYNCREATE(CMyVirtualBaseItem)

 public:
  CMyVirtualBaseItem() = default;
  // The record shown (null for none).
  template <class Record>
  Record* GetRecord() const {
    return reinterpret_cast<Record*>(GetData());
  }
};

class CMyVirtualBaseGridCtrl : public CBCGPGridCtrlMid {
  DECLARE_DYNCREATE(CMyVirtualBaseGridCtrl)

 public:
  CMyVirtualBaseGridCtrl() = default;
  ~CMyVirtualBaseGridCtrl() override;

  int GetClickedRecordIndex() const { return m_nClickedRow * m_nCardsPerRow + m_nClickedColumn; }
  void SetVirtualRowCount(int nRows) { SetVirtualRows(nRows); }
  // The rows as tall as a card (0: the grid's own height).
  void SetCardHeight(int nHeight);
  // Records over cards per row, rounded up.
  static int RowsFor(int nRecords, int nCardsPerRow);

  // No cell where the callback gave no record: the place stays empty.
  CBCGPGridItem* OnCreateVirtualItem(BCGPGRID_DISPINFO* pdi) override;

  // Whether cards are drawn for a light background (luminance of 128 or more).
  BOOL IsLightCard() const;

  // The installation folder the card pictures are found under (the program's data root).
  void SetDataRoot(const CString& strRoot) { m_strDataRoot = strRoot; }
  const CString& GetDataRoot() const { return m_strDataRoot; }
  // The picture file of a card: the folder pattern (one %s for each component after the
  // data root) filled; empty when a component from the record could leave its folder.
  CString CardPicturePath(LPCTSTR lpszPattern, const CString& strFolder, const CString& strFile) const;

  // Whether the grid shows tips over its cards (the kinds with tooltips switch it on).
  void EnableToolTips(BOOL bEnable = TRUE) { m_bToolTips = bEnable; }
  BOOL AreToolTipsEnabled() const { return m_bToolTips; }

  int m_nCardWidth = 300;
  int m_nCardsPerRow = 3;
  int m_nClickedRow = 0;
  int m_nClickedColumn = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  void RecalcRowHeight() override;

 private:
  // The card under the point (a press or release): false over an empty place.
  bool CardAt(CPoint point, CardClickInfo& info) const;
  // The cell hit for a double click or right press; the clicked card kept. All zero when none.
  CardClickInfo HitForClick(CPoint point);
  LRESULT SendCard(UINT message, WPARAM wParam, CardClickInfo& info);

  int m_nCardHeight = 0;
  CString m_strDataRoot;
  BOOL m_bToolTips = FALSE;
};

// ---- drawing shared by the card kinds ----------------------------------------------------

// The colour of a card's text line by its index: red, blue, slate, repeating.
COLORREF CardLineColour(int nLine);
// The card's rounded background (radius 10) in the grid's background colour.
void FillCardBackground(CDC* pDC, CRect cell, COLORREF clrBackground);
// The filled dot of a text line, at its left edge 3 pixels below its top;
// returns the left edge of the line's text (10 pixels right of the dot).
int DrawCardBullet(CDC* pDC, const CRect& line, COLORREF colour, int nDiameter);

// How a square picture is fitted by a card kind.
enum class SquareFit { AsLandscape, AsPortrait };
// A picture file fitted in a box of w x h at its top-left corner, centred and
// kept to its aspect, over RGB(248, 248, 248) (light) or RGB(55, 55, 55)
// (dark). A missing or unreadable file leaves the background. Returns
// whether a picture was drawn.
BOOL DrawCardPicture(CDC* pDC, CPoint topLeft, int w, int h, const CString& strFile, BOOL bLight, SquareFit square);
// The fitted size of a W x H picture in a w x h box.
CSize FitPicture(int w, int h, int W, int H, SquareFit square);
// Whether a path component from a record can name a picture: IsSafePathComponent of FileHelpers.h.

// The temporary folder with a trailing separator: 0, or an error code with an empty path.
int GetTempFolderPath(CString& strPath);
