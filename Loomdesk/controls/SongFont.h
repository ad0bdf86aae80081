// The pages' own 宋体 fonts, owned by the page that asks for one.
#pragma once

#include <memory>

#include "Gdi.h"

std::unique_ptr<CFont> MakeSongFont(int height, int weight = FW_NORMAL, BYTE pitchAndFamily = 0,
                                    BYTE charSet = ANSI_CHARSET);
