// The library's own resources: its dialog templates and pictures, kept apart
// from the program's under the library's module state.
#pragma once

#include "Types.h"

struct AFX_MODULE_STATE;
class CBitmap;

inline constexpr UINT IDD_SHOW_TIPS = 3000;
inline constexpr UINT IDD_CHANGE_TIPS = 3001;
inline constexpr UINT IDD_COMBINE_DATA = 3006;
inline constexpr UINT IDB_TIP_CLOSE = 3002;
inline constexpr UINT IDB_TIP_SAVE = 3003;
inline constexpr UINT IDB_TIP_OPEN = 3005;

// The library's module state, for AFX_MANAGE_STATE at every export.
AFX_MODULE_STATE* TiporaModuleState();
// Registers the dialog templates under the library's module state (once).
void RegisterTiporaTemplates();
// Draws picture 3002, 3003 or 3005 into the bitmap; FALSE for another id.
BOOL LoadTiporaBitmap(CBitmap& bitmap, UINT id);
