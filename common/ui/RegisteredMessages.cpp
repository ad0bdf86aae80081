/*
 * Obtains the message numbers by name during static initialisation. They are not compile-time
 * constants, so they cannot be case labels, and initialisers in other source files cannot count on
 * them being set.
 */
#include "RegisteredMessages.h"

#include "WinMessages.h"

const UINT BCGM_GRID_HEADER_SORT = RegisterWindowMessage(u"BCGM_GRID_HEADER_SORT");
const UINT BCGM_GRID_HEADERCHECKBOX_CLICK_END = RegisterWindowMessage(u"BCGM_GRID_HEADERCHECKBOX_CLICK_END");
const UINT BCGM_GRID_FILTER_BAR_CHANGED = RegisterWindowMessage(u"BCGM_GRID_FILTER_BAR_CHANGED");
const UINT BCGM_GRID_FILTER_BAR_ENTER_MSG = RegisterWindowMessage(u"BCGM_GRID_FILTER_BAR_ENTER_MSG");
const UINT BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN = RegisterWindowMessage(u"BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN");

// The text is the key: registering the same string again yields the same number, a changed one
// another.
const UINT UM_FILE_DOWNLOAD = RegisterWindowMessage(u"文件下载消息");
const UINT UM_STAFF_SELECTED = RegisterWindowMessage(u"员工选择回调处理消息");
const UINT UM_SUPPLIER_SELECTED = RegisterWindowMessage(u"供应商选择回调处理消息");
const UINT UM_MATERIAL_CUSTOMER_SELECTED = RegisterWindowMessage(u"原料客户选择回调处理消息");
const UINT UM_SWITCH_TAB = RegisterWindowMessage(u"切换标签页");
const UINT UM_SCAN_TICKET_AUTOSAVE = RegisterWindowMessage(u"扫牌仔条码自动保存");
