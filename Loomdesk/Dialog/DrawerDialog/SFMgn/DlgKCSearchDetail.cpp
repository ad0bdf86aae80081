/*
 * Lists the document lines of one stock position in a read-only grid. The caller fills the
 * position fields and bFDF before DoModal, because OnInitDialog builds the grid, queries with
 * those fields and fits the grid to the window in one pass.
 */
#include "DlgKCSearchDetail.h"

#include "DBSFMgnRecord.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageTemplate.h"
#include "SFMgnStockRules.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgKCSearchDetail, CTabDialog)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgKCSearchDetail, CTabDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgKCSearchDetail::CDlgKCSearchDetail(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 560, 300, {}, u"库存详情", ui::kPopupDialogStyle | WS_THICKFRAME);
}

CDlgKCSearchDetail::~CDlgKCSearchDetail() {
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
}

BOOL CDlgKCSearchDetail::OnInitDialog() {
  CTabDialog::OnInitDialog();
  CreatePanel();
  QueryDetail();
  // Sizes that arrive before the panel exists are skipped by OnSize, so the grid is fitted once
  // here.
  CRect client;
  GetClientRect(&client);
  CTabDialog::OnSize(SIZE_RESTORED, client.Width(), client.Height());
  if (m_pPanel) m_pPanel->MoveWindow(&client);
  return TRUE;
}

void CDlgKCSearchDetail::CreatePanel() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::KuCunSearch2, attr);
  m_pPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pPanel->SetWindowText(u"库存查询2");
  m_pPanel->SetTableConfigName(tablekey::KuCunSearch2);
  // Must change attr before SetTableAttrEx receives it.
  ForceReadOnlyRowSelection(attr);
  m_pPanel->SetTableAttrEx(attr, 2);
  m_pPanel->RefreshGrid(TRUE);
  m_pPanel->ShowWindow(SW_SHOW);
}

void CDlgKCSearchDetail::QueryDetail() {
  if (!m_pPanel) return;
  CDBSFMgnRecordsList lines;
  GridTableMap rows;
  // Keys run 0, 1, 2 in the order of the lines, so end() is the right hint each time. A failed
  // request leaves rows empty, which clears the grid.
  if (lines.RequestStockDetail(cKuanhao, cCangKu, cMainClrName, cMatchClrName, cChiMa, cCusCode, bFDF))
    for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;)
      if (const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(lines.GetNext(pos)))
        rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()), line->ToTableRow());
  m_pPanel->SetTableData(rows);
  m_pPanel->RefreshGrid(TRUE);
}

void CDlgKCSearchDetail::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->MoveWindow(0, 0, cx, cy);
}
