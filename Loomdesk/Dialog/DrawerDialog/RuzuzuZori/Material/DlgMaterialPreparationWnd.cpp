#include "DlgMaterialPreparationWnd.h"

#include <glog/logging.h>

#include "DialogTemplateOnce.h"
#include "DlgMaterialAndWeight.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgMaterialPreparationWnd, CDialogExMid)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgMaterialPreparationWnd, CDialogExMid)
  ON_MESSAGE(UM_MATERIAL_ORDER_QUERIED, &CDlgMaterialPreparationWnd::OnMaterialOrderQueried)
END_MESSAGE_MAP()

CDlgMaterialPreparationWnd::CDlgMaterialPreparationWnd(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  ui::RegisterDialogTemplateOnce(
      {IDD, CString(u"物料准备"), 500, 300, ui::kPopupDialogStyle | WS_THICKFRAME, 0, CString(u"MS Shell Dlg"), 9, {}});
  m_bKeepCtrlValues = FALSE;
  m_strPosName = u"CDlgMaterialPreparationWnd";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

BOOL CDlgMaterialPreparationWnd::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  LOG(INFO) << "material preparation window: the material-preparation page is not built yet (" << m_vecOrders.size()
            << " orders)";
  return TRUE;
}

LRESULT CDlgMaterialPreparationWnd::OnMaterialOrderQueried(WPARAM, LPARAM lParam) {
  TakeQueriedOrder(lParam);
  return 0;
}
