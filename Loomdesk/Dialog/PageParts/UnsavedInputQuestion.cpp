/*
 * Asks when input is unsaved; any answer but Yes returns 1.
 */
#include "UnsavedInputQuestion.h"

#include "AppHelpers.h"

LRESULT AskToCloseWithUnsavedInput(bool holdsUnsavedInput) {
  if (holdsUnsavedInput && ShowPromptBox(u"当前界面有数据未保存，确定继续关闭？", MB_YESNO) != IDYES) return 1;
  return 0;
}
