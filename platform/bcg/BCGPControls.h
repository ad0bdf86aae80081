// The library's dialog controls that the pages declare as members: a push
// button and a static text. They behave as the plain controls; the dialog
// exchange binds them to their template controls as it does those. Windows
// that create them at run time may switch on the visual manager's look and
// give a button a hand cursor.
#pragma once

#include "Controls.h"

class CBCGPButton : public CButton {
  DECLARE_DYNAMIC(CBCGPButton)

 public:
  // The hand cursor over the button (a label that acts as a link).
  void SetMouseCursorHand();
  BOOL HasHandCursor() const { return m_bHandCursor; }

  // Drawn in the visual manager's style.
  BOOL m_bVisualManagerStyle = FALSE;

 private:
  BOOL m_bHandCursor = FALSE;
};

class CBCGPStatic : public CStatic {
  DECLARE_DYNAMIC(CBCGPStatic)

 public:
  // Drawn in the visual manager's style.
  BOOL m_bVisualManagerStyle = FALSE;
};
