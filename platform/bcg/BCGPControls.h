// The library's dialog controls that the pages declare as members: a push
// button and a static text. They behave as the plain controls; the dialog
// exchange binds them to their template controls as it does those.
#pragma once

#include "Controls.h"

class CBCGPButton : public CButton {
  DECLARE_DYNAMIC(CBCGPButton)
};

class CBCGPStatic : public CStatic {
  DECLARE_DYNAMIC(CBCGPStatic)
};
