// The library's combo box: a combo box that, when owner-drawn with strings,
// draws its items itself and shows a grey prompt while nothing is chosen.
#pragma once

#include "Controls.h"

class CBCGPComboBox : public CComboBox {
  DECLARE_DYNCREATE(CBCGPComboBox)

 public:
  // The prompt's default colour.
  static constexpr COLORREF kDefaultPromptColor = RGB(128, 128, 128);

  // The text shown while no item is chosen; (COLORREF)-1 takes the default colour.
  void SetPrompt(LPCTSTR lpszPrompt, COLORREF clrText = static_cast<COLORREF>(-1), BOOL bRedraw = TRUE);
  const CString& GetPrompt() const { return m_strPrompt; }
  COLORREF GetPromptColor() const { return m_clrPrompt; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // Drawn in the library's visual manager look (the first of its option switches).
  BOOL m_bVisualManagerStyle = FALSE;

 private:
  CString m_strPrompt;
  COLORREF m_clrPrompt = kDefaultPromptColor;
};
