// Merging two tips files' trees into a third.
#pragma once

#include "Types.h"

class CHelpParentDataList;

// The out list becomes a copy of the second; pages and items only in the
// first go to the head (of the list, of their page); an item in both takes
// the first file's tip text when it is longer. 0 when second or out is null.
int MergeHelpLists(const CHelpParentDataList* first, const CHelpParentDataList* second, CHelpParentDataList* out);
