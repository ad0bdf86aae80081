// The order pickers' context values, apart from the frame's headers (the pickers' library and the frame
// each declare a pop-up menu class of the same name).
#include "SFMgnPickerContext.h"

#include "EditPopupDlgs.h"

CString ShippingPickerCustomer() { return CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode; }
