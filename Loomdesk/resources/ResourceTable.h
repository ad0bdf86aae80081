// The program's pictures and icons, in one table under the resource ids the
// program uses, compiled into the program. Icons come from the Adwaita icon
// theme (icons/README.md); the pictures are drawn by PictureMaker.cpp.
#pragma once

#include <span>

#include "CString.h"
#include "GdiTypes.h"
#include "Types.h"

class CDC;

// Ids of the table. Numbers are those of the program's resources; the
// toolbar's pictures are addressed by its resource and the button's command.
inline constexpr UINT IDR_APP_ICON = 128;
inline constexpr UINT IDP_LOGIN_USER = 134;
inline constexpr UINT IDP_LOGIN_LOCK = 135;
inline constexpr UINT IDP_ROLL_LEFT = 142;
inline constexpr UINT IDP_ROLL_RIGHT = 143;
inline constexpr UINT IDI_DRAWER_ITEM = 403;
inline constexpr UINT IDP_LOGIN_SETTINGS = 1297;
inline constexpr UINT IDP_LOGIN_SERVICE = 1298;
inline constexpr UINT IDB_NOTICE_BELL = 1302;
inline constexpr UINT IDR_TOOLBAR_PICTURES = 1277;
inline constexpr UINT IDP_ABOUT_PICTURE = 332;
// Our own: the search button inside search edits.
inline constexpr UINT IDP_SEARCH_BUTTON = 60001;
// The rolling pictures of the login window are named, not numbered.
inline constexpr int kRollPictureCount = 4;

struct ResourceEntry {
  UINT id = 0;          // 0 for a named picture
  UINT item = 0;        // the command of a toolbar picture, else 0
  const char* name;     // "PICROLL_1" for a named picture, else null
  const char* path;     // in the compiled-in resources
  const char* subject;  // what it shows
};

std::span<const ResourceEntry> ResourceTable();
// The compiled-in path of an entry (":/..."), or empty when the table has none.
CString ResourcePath(UINT id, UINT item = 0);
CString NamedResourcePath(const char* name);

// Draws the entry's picture with its transparency, scaled smoothly into the
// rectangle keeping its proportions and centred. FALSE when the table has no
// such entry or its picture cannot be read.
BOOL DrawResourceImage(CDC& dc, UINT id, const RECT& rect, UINT item = 0);
// The same for a picture file or compiled-in path.
BOOL DrawImageFile(CDC& dc, const CString& path, const RECT& rect);

// Gives every window of the program the application icon.
void InstallApplicationIcon();

// ---- the grid panel's header menu --------------------------------------------------------------
inline constexpr UINT IDR_GRID_HEADER_MENU = 581;
inline constexpr UINT ID_GRID_TABLE_STYLE = 33068;
inline constexpr UINT ID_GRID_SHOW_COLUMN = 33047;
inline constexpr UINT ID_GRID_LOCK_NONE = 33048;
inline constexpr UINT ID_GRID_LOCK_LEFT = 33049;
inline constexpr UINT ID_GRID_LOCK_RIGHT = 33050;
inline constexpr UINT ID_GRID_SUM_NONE = 33051;
inline constexpr UINT ID_GRID_SUM_COUNT = 33052;
inline constexpr UINT ID_GRID_SUM_TOTAL = 33053;
inline constexpr UINT ID_GRID_SUM_AVERAGE = 33054;
inline constexpr UINT ID_GRID_EXPORT_EXCEL = 33055;
inline constexpr UINT ID_GRID_LOAD_STYLE = 33056;
inline constexpr UINT ID_GRID_SAVE_STYLE = 33057;
inline constexpr UINT ID_GRID_FILTER_BAR = 33058;
inline constexpr UINT ID_GRID_SUM_BAR = 33059;
inline constexpr UINT ID_GRID_ALLOW_SORT = 33060;
inline constexpr UINT ID_GRID_WHOLE_ROW = 33061;
inline constexpr UINT ID_GRID_DRAG_COLUMNS = 33062;
inline constexpr UINT ID_GRID_LANDSCAPE = 33063;
inline constexpr UINT ID_GRID_TITLE_FILTER = 33064;
inline constexpr UINT ID_GRID_MULTI_ROW = 33065;
inline constexpr UINT ID_GRID_MULTI_ROW_CLICK = 33066;
inline constexpr UINT ID_GRID_PRINT_PREVIEW = 33067;
inline constexpr UINT ID_GRID_UPDATE_STYLE = 33069;
inline constexpr UINT ID_GRID_INVERT_CHECKS = 33109;
inline constexpr UINT ID_GRID_SERVER_STYLE = 33127;
inline constexpr UINT ID_GRID_RESET_STYLE = 33128;
inline constexpr UINT ID_GRID_SAVE_SERVER_STYLE = 33129;
inline constexpr UINT ID_GRID_BATCH_EDIT = 33170;
inline constexpr UINT ID_GRID_SAVE_BATCH = 33182;
inline constexpr UINT ID_GRID_EXCEL_PRINT = 33410;
// Registers (again) menu 581; its first sub-menu is the header menu.
void RegisterGridHeaderMenu();

// ---- the order search page's 更多 menu ---------------------------------------------------------
inline constexpr UINT IDR_ORDER_SEARCH_MORE = 1153;
inline constexpr UINT ID_ORDER_MATERIAL_PREP = 33422;
inline constexpr UINT ID_ORDER_PROCESS_WAITING = 33423;
inline constexpr UINT ID_ORDER_SORT_CREATED = 33424;
inline constexpr UINT ID_ORDER_SORT_DUE = 33432;
inline constexpr UINT ID_ORDER_SORT_PIECES = 33434;
inline constexpr UINT ID_ORDER_CHECK_RULES = 33304;  // 加工单检查 in menu 1153
inline constexpr UINT ID_ORDER_CARD_SETTINGS = 33520;
inline constexpr UINT ID_ORDER_CARD_MODE = 33521;
inline constexpr UINT ID_ORDER_DATE_RECORD = 35691;
inline constexpr UINT ID_ORDER_DATE_FINISHED = 35694;
// Registers (again) menu 1153; its first sub-menu is 更多.
void RegisterOrderSearchMoreMenu();

// ---- the order search page's context menu ------------------------------------------------------
inline constexpr UINT IDR_ORDER_SEARCH_CONTEXT = 968;
inline constexpr UINT ID_ORDER_SHOW_ALL = 33312;
inline constexpr UINT ID_ORDER_SHOW_PRODUCING = 33313;
inline constexpr UINT ID_ORDER_SHOW_VOID = 33314;
inline constexpr UINT ID_ORDER_AUDIT = 33304;  // 审核 in menu 968
inline constexpr UINT ID_ORDER_UNAUDIT = 33305;
inline constexpr UINT ID_ORDER_VOID = 33321;
inline constexpr UINT ID_ORDER_UNVOID = 33341;
inline constexpr UINT ID_ORDER_URGENT = 33328;
inline constexpr UINT ID_ORDER_UNURGENT = 33329;
inline constexpr UINT ID_ORDER_LOCK = 33330;
inline constexpr UINT ID_ORDER_UNLOCK = 33331;
inline constexpr UINT ID_ORDER_FINISH = 33262;
inline constexpr UINT ID_ORDER_UNFINISH = 33340;
inline constexpr UINT ID_ORDER_DETAIL = 33273;
inline constexpr UINT ID_ORDER_TICKETS = 33275;
inline constexpr UINT ID_ORDER_MATERIAL = 33317;
inline constexpr UINT ID_ORDER_PROGRESS_CHART = 33408;
inline constexpr UINT ID_ORDER_PROGRESS_DETAILS = 33409;
inline constexpr UINT ID_ORDER_SCHEDULE = 33415;
inline constexpr UINT ID_ORDER_BATCH_SEND = 33486;
inline constexpr UINT ID_ORDER_BATCH_RECEIVE = 33487;
inline constexpr UINT ID_ORDER_BATCH_SHIP = 33488;
inline constexpr UINT ID_ORDER_BATCH_STOCK_IN = 33489;
inline constexpr UINT ID_ORDER_BATCH_STOCK_OUT = 33490;
inline constexpr UINT ID_ORDER_COPY = 33265;
inline constexpr UINT ID_ORDER_COPY_NUMBER = 33264;
inline constexpr UINT ID_ORDER_PREVIEW = 33323;
inline constexpr UINT ID_ORDER_MATERIAL_PREP_CMD = 4195;  // also posted by the page to itself
// Registers (again) menu 968; its first sub-menu is the list's and the cards' context menu.
void RegisterOrderSearchContextMenu();
