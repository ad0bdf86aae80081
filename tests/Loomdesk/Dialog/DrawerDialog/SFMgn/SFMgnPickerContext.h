#pragma once

#include "CString.h"

// The customer the shipping order picker searches for (its context value), read apart from the frame's
// headers: the pickers' header does not compile beside them.
CString ShippingPickerCustomer();
