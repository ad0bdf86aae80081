#include "YarnMgnPages.h"

#include "AreaWindows.h"
#include "DlgColorInfo.h"
#include "DlgColorMgn.h"
#include "DlgFuliaoMgn.h"
#include "DlgFuliaoRkOrCkRecordSearch.h"
#include "DlgTabYarnMgn.h"
#include "FunctionPageCache.h"

void RegisterYarnMgnPages() {
  // One line per page class of the area.
  LOOM_REGISTER_PAGE(CDlgTabYarnMgn);
  LOOM_REGISTER_PAGE(CDlgColorMgn);
  LOOM_REGISTER_PAGE(CDlgFuliaoMgn);
  LOOM_REGISTER_PAGE(CDlgFuliaoRkOrCkRecordSearch);
  // 添加色号 of the order entry's colour pick.
  RegisterAreaWindow<NewColourWindow>([](CWnd* parent, NewColourWindow&) -> INT_PTR {
    CDlgColorInfo dialog(parent);
    return dialog.DoModal();
  });
}
