// The exported functions of libTipora_u.so: help tips beside a program's
// windows. C++ linkage; caller and library share one class-library build, so
// CString arguments cross by value.
#pragma once

#include "CString.h"

class CWnd;

#if defined(TIPORA_BUILDING)
#define TIPORA_API __attribute__((visibility("default")))
#else
#define TIPORA_API
#endif

// Shows (or in edit mode edits) the tip of one item of one page of the
// program beside the parent; in merge mode opens the merge dialog only.
TIPORA_API void VelkHelper_Show(CString programName, CString parentId, CString subId, CWnd* parent);
TIPORA_API void VelkHelper_Show(CString programName, UINT parentId, UINT subId, CWnd* parent);
// "page_item": split at the first "_", which must not be the first character.
TIPORA_API void VelkHelper_Show(CString programName, CString joinedId, CWnd* parent);

// Points an open tip window of the parent and program at another item; never
// opens or closes one.
TIPORA_API void VelkHelper_Refresh(CString programName, CString parentId, CString subId, CWnd* parent);
TIPORA_API void VelkHelper_Refresh(CString programName, UINT parentId, UINT subId, CWnd* parent);
TIPORA_API void VelkHelper_Refresh(CString programName, CString joinedId, CWnd* parent);

// The tip text of an item, trimmed; empty when there is none.
TIPORA_API CString VelkHelper_GetStep(CString programName, CString parentId, CString subId);
TIPORA_API CString VelkHelper_GetStep(CString programName, UINT parentId, UINT subId);
TIPORA_API CString VelkHelper_GetStep(CString programName, CString joinedId);
