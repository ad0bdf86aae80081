// The question a page asks before its tab closes while it holds input that was not saved.
#pragma once

#include "WinTypes.h"

// The answer to UM_PAGE_QUERY_CLOSE: 0 (the tab may close) when nothing is unsaved or the user
// answers yes to "当前界面有数据未保存，确定继续关闭？", else 1 (the tab stays).
LRESULT AskToCloseWithUnsavedInput(bool holdsUnsavedInput);
