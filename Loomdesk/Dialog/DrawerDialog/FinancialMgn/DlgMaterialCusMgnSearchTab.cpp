/*
 * Shows customer statement rows page by page in a grid and asks the service for them again on each
 * refresh, date choice or grid requery. QueryPage is the centre: it takes the range from the date
 * button and the filters, sort and sums from the grid, asks for the count first, then fetches one
 * page and fills the grid. OnInitDialog builds the grid before the first query, because QueryPage
 * and Layout return at once without one. The date range is restored before that query and stored
 * when the window is destroyed.
 */
#include "DlgMaterialCusMgnSearchTab.h"

#include "AppHelpers.h"
#include "DBListBody.h"
#include "DBMaterialCusStatements.h"
#include "DateRangeIni.h"
#include "GridCtrlTableAttributeOp.h"
#include "OpenFunctionTab.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "ReconciliationFrame.h"

IMPLEMENT_DYNAMIC(CDlgMaterialCusMgnSearchTab, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKeyMat = tablekey::XML_MATERIALCUS_RECONCILIATION;
constexpr char16_t kSectionMat[] = u"CDlgMaterialCusMgnSearchTab";
constexpr int kYarnFunctionMat = 46;

void RegisterMatTemplate() {
  RegisterPageTemplateOnce(CDlgMaterialCusMgnSearchTab::IDD, 585, 324,
                           {ui::PushButton(u"全部", IDC_MATCUS_RECON_RANGE, 4, 4, 90, 14),
                            ui::PushButton(u"刷新", IDC_MATCUS_RECON_REFRESH, 98, 4, 50, 14),
                            ui::PushButton(u"纱线销售记录", IDC_MATCUS_RECON_SALES, 152, 4, 60, 14),
                            ui::LText(u"单位：kg", IDC_MATCUS_RECON_UNIT, 216, 6, 50, 10),
                            ui::LText(u"", IDC_MATCUS_RECON_GRID_PLACE, 4, 22, 577, 298)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMaterialCusMgnSearchTab, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_MATCUS_RECON_REFRESH, &CDlgMaterialCusMgnSearchTab::OnRefresh)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgMaterialCusMgnSearchTab::OnDateRangeChosen)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgMaterialCusMgnSearchTab::OnRequeryFirstPage)
  ON_BN_CLICKED(IDC_MATCUS_RECON_SALES, &CDlgMaterialCusMgnSearchTab::OnViewYarnSales)
END_MESSAGE_MAP()

CDlgMaterialCusMgnSearchTab::CDlgMaterialCusMgnSearchTab(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  RegisterMatTemplate();
}

CDlgMaterialCusMgnSearchTab::~CDlgMaterialCusMgnSearchTab() = default;

void CDlgMaterialCusMgnSearchTab::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MATCUS_RECON_RANGE, m_btnRange);
}

BOOL CDlgMaterialCusMgnSearchTab::OnInitDialog() {
  CTabDialog::OnInitDialog();
  InitGrid();
  // Has to come before QueryPage, which reads the range back out of this button.
  RestoreDateRangeButton(m_btnRange, kSectionMat);
  QueryPage(1);
  Layout();
  return TRUE;
}

void CDlgMaterialCusMgnSearchTab::InitGrid() {
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  tag_GridCtrl_TableAtrri attr;
  // The attributes are read with the same key that becomes the grid's config name below; change
  // one only together with the other.
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKeyMat, attr);
  m_pGrid->SetWindowText(u"原料客户对账管理");
  m_pGrid->SetTableConfigName(kTableKeyMat);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgMaterialCusMgnSearchTab::QueryPage(int page) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  CString start, end;
  ReconciliationQueryRange(m_btnRange, start, end);
  CDBListRequestBody body;
  // A sum on a column the statement does not hold as a number is refused by the panel; the
  // query goes on without it.
  ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, RUNTIME_CLASS(CDBMaterialCusStatements)).AddTo(body);
  m_strLastBody = body.ToJson();
  const int count = CDBMaterialCusStatementsList::RequestCount(start, end, m_strLastBody);
  const int rows = m_pGrid->GetPageRows();
  // The wanted page is only a wish: ApplyCount gets it with the count and the page size, and the
  // page it returns is the one requested. Both requests carry the same range and body, so the
  // count describes the rows being paged.
  const int shown = m_paging.ApplyCount(count, rows, page);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  CDBMaterialCusStatementsList lines;
  HttpData2Map totals;
  lines.RequestPage(start, end, shown, rows, m_strLastBody, &totals);
  // Nothing returns early from here on, so the loading dialog opened above is also closed when the
  // requests brought no rows.
  TellWhenUnanswered();
  GridTableMap table;
  lines.ToTableRows(table);
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgMaterialCusMgnSearchTab::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Controls stand 10 pixels apart: 5 + 180 + 10 = 195, 195 + 95 + 10 = 300, 300 + 95 + 10 = 405.
  auto place = [this](UINT id, int x) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
      control->SetWindowPos(nullptr, x, 5, 95, 25, SWP_NOZORDER);
      control->ShowWindow(SW_SHOW);
    }
  };
  m_btnRange.SetWindowPos(nullptr, 5, 5, 180, 25, SWP_NOZORDER);
  m_btnRange.ShowWindow(SW_SHOW);
  place(IDC_MATCUS_RECON_REFRESH, 195);
  place(IDC_MATCUS_RECON_SALES, 300);
  place(IDC_MATCUS_RECON_UNIT, 405);
  // The grid starts below the button row. A client height of 600 gives it 560; a height of 30
  // would give -10, so the floor of 10 applies.
  m_pGrid->SetWindowPos(nullptr, 5, 40, client.Width(), std::max(10, client.Height() - 40), SWP_NOZORDER);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgMaterialCusMgnSearchTab::OnDestroy() {
  // Stored before the base handler runs, while the button still has its window; a button that was
  // never bound is skipped.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSectionMat);
  CDialogExMid::OnDestroy();
}

void CDlgMaterialCusMgnSearchTab::OnRefresh() { QueryPage(1); }

LRESULT CDlgMaterialCusMgnSearchTab::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

void CDlgMaterialCusMgnSearchTab::OnViewYarnSales() {
  tagPageJumpParam jump;
  // jump lives in this stack frame, so its address is good only until OpenFunctionTab returns.
  jump.nKind = 13;
  OpenFunctionTab(kYarnFunctionMat, reinterpret_cast<LPARAM>(&jump));
}
