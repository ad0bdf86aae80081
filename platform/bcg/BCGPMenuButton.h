// A push button that carries a drop-down menu: its owner shows the menu when
// the button is clicked and reads the chosen command back from m_nMenuResult.
#pragma once

#include "Controls.h"

class CBCGPMenuButton : public CButton {
  DECLARE_DYNAMIC(CBCGPMenuButton)

 public:
  // Shows m_hMenu under the button and keeps the chosen command in
  // m_nMenuResult (0 when nothing was chosen or there is no menu).
  UINT ShowMenu();
  // Widens the button to its caption and the drop-down mark.
  void SizeToContent();

  HMENU m_hMenu = nullptr;  // not owned
  UINT m_nMenuResult = 0;
  BOOL m_bOSMenu = TRUE;  // FALSE: drawn as the library's own menu
};
