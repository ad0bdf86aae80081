// Pictures on disk into image lists (the program's own picture files beside it).
#pragma once

#include "BCGPToolBarImages.h"
#include "CString.h"

// Appends the picture of the file (PNG, BMP, ...), drawn over crMask and brought to the list's
// height, cut into images of the list's width; crMask is the images' transparent colour. The
// index of the first image added, or -1 when the file is missing or holds no picture.
int AddImageListFile(CImageList& list, const CString& path, COLORREF crMask);
