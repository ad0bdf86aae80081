#include "BCGPControls.h"

IMPLEMENT_DYNAMIC(CBCGPButton, CButton)
IMPLEMENT_DYNAMIC(CBCGPStatic, CStatic)
