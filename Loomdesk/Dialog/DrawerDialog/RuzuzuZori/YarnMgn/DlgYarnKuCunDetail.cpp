/*
 * Shows the movements behind one stock row in a single read-through grid. The caller gives the key
 * with SetDetailKey before DoModal; opening the dialog builds the grid, fits it to the window and
 * loads the rows, and LoadRows can be called again later.
 */
#include "DlgYarnKuCunDetail.h"

#include "AppHelpers.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageTemplate.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgYarnKuCunDetail, CGridPopUp)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgYarnKuCunDetail, CGridPopUp)
END_MESSAGE_MAP()

CDlgYarnKuCunDetail::CDlgYarnKuCunDetail(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 595, 306, {}, u"纱线库存详情",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
}

// Destroys the grid window while its object still exists; m_grid frees the object afterwards.
CDlgYarnKuCunDetail::~CDlgYarnKuCunDetail() {
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
}

void CDlgYarnKuCunDetail::SetDetailKey(const CString& colorName, const CString& cylinder, const CString& colorInfo,
                                       double stockWeight, int ignoreCylinder) {
  m_strColorName = colorName;
  m_strCylinder = cylinder;
  m_strColorInfo = colorInfo;
  m_fStockWeight = stockWeight;
  m_nIgnoreCylinder = ignoreCylinder;
}

// The grid must come first: both Layout and LoadRows return at once without it.
BOOL CDlgYarnKuCunDetail::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  SetUpGrid();
  Layout();
  LoadRows();
  return TRUE;
}

void CDlgYarnKuCunDetail::SetUpGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_YARNKUCUN_DETAIL, attr);
  // A repeated call drops the old window before its object is replaced.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
  m_grid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_grid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_grid->SetTableConfigName(tablekey::XML_YARNKUCUN_DETAIL);
  m_grid->SetTableAttr(attr, 2);
  m_grid->RefreshGrid(TRUE);
  m_grid->ShowWindow(SW_SHOW);
}

void CDlgYarnKuCunDetail::Layout() {
  if (!m_grid || !m_grid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_grid->MoveWindow(client.left, client.top, client.Width(), client.Height());
}

// Counts first, then asks for everything as one page: 37 movements become page 1 with size 37. If
// either request fails, the grid is set to no rows. Nothing returns between showing and hiding the
// loading dialog.
void CDlgYarnKuCunDetail::LoadRows() {
  if (!m_grid) return;
  ShowLoadingDialog(1);
  int count = 0;
  if (!CDBYarnStockRecordsList::RequestDetailCount(&count, m_strColorName, m_strColorInfo, m_strCylinder)) count = 0;
  GridTableMap rows;
  // Nothing counted (or no count): no page of size 0 is asked, the grid stays empty.
  if (count > 0 &&
      !CDBYarnStockRecordsList::RequestDetailRows(&rows, m_strColorName, m_strColorInfo, m_strCylinder, 1, count))
    rows.clear();
  m_grid->SetTableData(rows);
  m_grid->RefreshGrid(TRUE);
  HideLoadingDialog();
}
