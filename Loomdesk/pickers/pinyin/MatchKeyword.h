// The keyword match of the search boxes: a keyword finds a text when it
// occurs in it, each Chinese keyword character standing for itself and every
// other keyword character for the pinyin initial at that place (so zs, 张s
// and 张三 all find 张三丰). Case-sensitive; callers lower-case both sides.
#pragma once

#include "CString.h"

BOOL MatchKeyword(const CString& keyword, const CString& text);
