// The library's list box: owner-painted items of their own height, caption
// rows that cannot be chosen, a colour bar at an item's left edge, a tooltip
// and a description of up to a few wrapped lines under the item's text, and
// pins at the right edge (off unless enabled). Item attributes travel with
// their items when items are inserted or deleted.
#pragma once

#include "Controls.h"
#include "Gdi.h"

class CBCGPListBox : public CListBox {
  DECLARE_DYNAMIC(CBCGPListBox)

 public:
  CBCGPListBox();
  ~CBCGPListBox() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void PreSubclassWindow() override;

  // Pins: a pin mark at the right edge of every item; clicking it toggles the
  // item's pin and sends LBN_SELCHANGE as a click on the item does.
  void EnablePins(BOOL bEnable = TRUE);
  BOOL HasPins() const { return m_bPins; }
  void SetItemPinned(int nIndex, BOOL bPinned);
  BOOL IsItemPinned(int nIndex) const;

  // Descriptions: drawn under the item's text, wrapped, cut after nRows lines.
  void EnableItemDescription(BOOL bEnable = TRUE, int nRows = 1);
  BOOL HasItemDescriptions() const { return m_bDescriptions; }
  int GetDescriptionRows() const { return m_nDescriptionRows; }
  void SetItemDescription(int nIndex, const CString& description);
  CString GetItemDescription(int nIndex) const;

  // A caption row: bold, on the dialog background, never selected.
  int AddCaption(LPCTSTR lpszCaption);
  BOOL IsCaptionItem(int nIndex) const;

  // The colour bar at the item's left edge; CLR_NONE for none.
  void SetItemColorBar(int nIndex, COLORREF color);
  COLORREF GetItemColorBar(int nIndex) const;

  void SetItemToolTip(int nIndex, const CString& tip);
  CString GetItemToolTip(int nIndex) const;

  // Heights per item; an item without its own takes the list's default (the
  // text plus 10 pixels; an item that is no caption adds its description rows
  // when descriptions are on).
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;

  // Paints one item: the background, then OnDrawItemContent, then the pin.
  void OnDrawItem(CDC* pDC, CRect rect, int nIndex, BOOL bSelected);
  // The item's bar, text and description; overridden for other layouts.
  virtual void OnDrawItemContent(CDC* pDC, CRect rect, int nIndex);

  static constexpr int kColorBarWidth = 5;
  static constexpr int kPinWidth = 16;

 protected:
  // The height of the text band of an item (the text plus 10 pixels).
  int TextBandHeight(CDC* pDC) const;
  int DefaultItemHeight(int nIndex) const;
  // The description as far as it fits in the rows the rectangle and the row
  // count allow, with an ellipsis when cut.
  CString FitDescription(CDC* pDC, const CString& description, const CRect& rect) const;

 private:
  void Attach();
  void UpdateLayout();

  BOOL m_bPins = FALSE;
  BOOL m_bDescriptions = FALSE;
  int m_nDescriptionRows = 1;
};
