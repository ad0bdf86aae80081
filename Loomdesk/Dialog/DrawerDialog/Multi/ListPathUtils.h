// Two small helpers the template drop-downs and the record lists share.
#pragma once

#include "CString.h"

class CObList;

// The file name of the path without its folder ("/" and "\" both separate), and
// without its extension unless ext is given and the path's extension (from its
// last ".", the dot included) differs from it, ignoring case.
CString FileTitleFromPath(CString path, CString ext);

// Deletes the record at the position of an owning list and removes it; an
// index outside the list does nothing, a null element is only removed.
void ObListDeleteAt(CObList& list, int index);
