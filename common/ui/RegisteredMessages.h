// Window messages shared across the program: the numbers registered by name
// when the program starts, and the fixed numbers that go with them.
#pragma once

#include "WinTypes.h"

// Grid notifications to the grid's owner; each registered from its own name.
extern const UINT BCGM_GRID_HEADER_SORT;
extern const UINT BCGM_GRID_HEADERCHECKBOX_CLICK_END;
extern const UINT BCGM_GRID_FILTER_BAR_CHANGED;
extern const UINT BCGM_GRID_FILTER_BAR_ENTER_MSG;
extern const UINT BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN;

// A downloaded file is ready; lParam points to the download record.
extern const UINT UM_FILE_DOWNLOAD;
// The staff pop-up's option was chosen; lParam 1 add, 2 manage.
extern const UINT UM_STAFF_SELECTED;
// A supplier picker's option was chosen; lParam 1 add, 2 manage.
extern const UINT UM_SUPPLIER_SELECTED;
// A yarn-customer picker's option was chosen; lParam 1 add, 2 manage.
extern const UINT UM_MATERIAL_CUSTOMER_SELECTED;
// A tab page asks its host to show tab wParam.
extern const UINT UM_SWITCH_TAB;
// Auto-save of scanned tickets; also the command id of its menu item.
extern const UINT UM_SCAN_TICKET_AUTOSAVE;

// The service answered 401; sent to the main window (wParam 0, lParam 0).
constexpr UINT UM_SESSION_EXPIRED = 0x151D;
