/*
 * Shows the stock of all accessories matching a keyword in one unpaged grid and adds their main
 * pictures as they arrive. QueryRecords requests the list, builds the row index, fills the grid
 * and starts the picture workers; their reports come back as UM_FILE_DOWNLOAD messages, and
 * OnFileDownload writes each path into its row. The index must match the table in the grid, so the
 * two are always replaced together. The workers report to this window, so they are stopped and
 * waited for before it goes.
 */
#include "DlgFuliaoKuCun.h"

#include <algorithm>
#include <vector>

#include "AppHelpers.h"
#include "ControlRow.h"
#include "DialogTemplate.h"
#include "DlgFuliaoMgn.h"
#include "EnterKey.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgFuliaoKuCun, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr int kStockRowHeight = 25;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFuliaoKuCun, CGridPage)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_FULIAO_STOCK_QUERY, &CDlgFuliaoKuCun::OnQuery)
  ON_BN_CLICKED(IDC_FULIAO_STOCK_MASTER, &CDlgFuliaoKuCun::OnMasterClicked)
  ON_NOTIFY(NM_RETURN, IDC_FULIAO_STOCK_SEARCH, &CDlgFuliaoKuCun::OnSearchReturn)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgFuliaoKuCun::OnFileDownload)
END_MESSAGE_MAP()

CDlgFuliaoKuCun::CDlgFuliaoKuCun(CWnd* pParent)
    : CGridPage(IDD, pParent), m_pictureWorkers(FuliaoMainPictureLibrary()) {
  RegisterPageTemplateOnce(IDD, 800, 400,
                           {ui::EditText(IDC_FULIAO_STOCK_SEARCH, 0, 0, 100, 14),
                            ui::PushButton(u"查询", IDC_FULIAO_STOCK_QUERY, 0, 0, 50, 14),
                            ui::PushButton(u"辅料维护", IDC_FULIAO_STOCK_MASTER, 0, 0, 50, 14)},
                           u"辅料库存查询");
}

CDlgFuliaoKuCun::~CDlgFuliaoKuCun() {
  // Repeats the stop of OnDestroy for a page whose window was never created or destroyed; Wait
  // must follow Stop, as the grid goes next.
  m_pictureWorkers.Stop();
  m_pictureWorkers.Wait();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgFuliaoKuCun::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FULIAO_STOCK_SEARCH, m_editSearch);
  DDX_Control(pDX, IDC_FULIAO_STOCK_QUERY, m_btnQuery);
  DDX_Control(pDX, IDC_FULIAO_STOCK_MASTER, m_btnMaster);
}

BOOL CDlgFuliaoKuCun::OnInitDialog() {
  CGridPage::OnInitDialog();
  SetDisplaySize(1, 1);  // the page lays its list out in any size: it never scrolls
  // Layout returns at once without a grid window, so the grid comes first. No query is made here;
  // OnShowWindow makes it.
  InitGrid();
  Layout();
  return TRUE;
}

void CDlgFuliaoKuCun::InitGrid() {
  m_editSearch.EnableSearchMode(TRUE, u"辅料编号");
  m_editSearch.SetNotifyWnd(this);
  // Object and window are created just once; a later call only applies the table settings again.
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  tag_GridCtrl_TableAtrri style;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_TABLE_FuliaoStock, style);
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableAttr(style, 2);
  m_pGrid->SetTableConfigName(tablekey::XML_TABLE_FuliaoStock);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgFuliaoKuCun::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !m_editSearch.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  PlaceControlRow(
      *this, client.left, client.top + 5, kStockRowHeight,
      {{IDC_FULIAO_STOCK_SEARCH, 5, 120}, {IDC_FULIAO_STOCK_QUERY, 130, 80}, {IDC_FULIAO_STOCK_MASTER, 215, 80}});
  // The minimum of 10 keeps the size positive in a tiny window: a client width of 8 would give -2
  // and becomes 10.
  m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 35, std::max(10, client.Width() - 10),
                        std::max(10, client.Height() - 35), SWP_NOZORDER | SWP_SHOWWINDOW);
}

// ---- the query ---------------------------------------------------------------------------------

void CDlgFuliaoKuCun::QueryRecords() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  // Counts the queries that get past the grid check, whether or not the request succeeds.
  ++m_nQueries;
  ShowLoadingDialog(1);
  CString keyword;
  m_editSearch.GetWindowText(keyword);
  // The whole stock comes in one reply; a failed request leaves the list empty.
  m_stock.RequestList(keyword, 0, 0);
  GridTableMap table;
  m_stock.ToTableRows(table);
  // The index must be built before the next line, which moves the table into the grid and leaves
  // nothing reliable to read.
  m_rowIndex.Build(table, FuliaoMainPictureLibrary().keyColumn);
  m_pGrid->SetTableData(std::move(table));
  m_pGrid->RefreshGrid(TRUE);
  // The rows are shown; their pictures follow from a worker.
  StartPictures();
  HideLoadingDialog();
}

void CDlgFuliaoKuCun::StartPictures() {
  const CString ids = MainPictureOwnerIds(m_stock);
  // Cleared before the early return, so an empty stock list does not keep pictures of the previous
  // query.
  m_pictures.DeleteAll();
  if (ids.IsEmpty() || !m_pictures.RequestFuliaosMainPic(ids)) return;
  // The workers get the window handle, not the page object, so their results arrive as messages in
  // the window's own thread.
  m_pictureWorkers.Start(MainPictureFilesOf(m_pictures), GetSafeHwnd(), PageHost().m_strDataRoot);
}

LRESULT CDlgFuliaoKuCun::OnFileDownload(WPARAM wParam, LPARAM lParam) {
  std::int64_t rowKey = 0;
  CString path;
  // A report that cannot be matched to a row of the present index is dropped; otherwise the
  // picture's path goes into the cMainPic cell of that row.
  if (m_pGrid && MainPictureReportTarget(m_pictureWorkers, m_rowIndex, wParam, lParam, &rowKey, &path))
    m_pGrid->SetCellValue(path, static_cast<int>(rowKey), u"cMainPic");
  return 0;
}

void CDlgFuliaoKuCun::OpenMaster() { PageHost().OpenFunction(kMasterFunction, 0); }

// ---- messages ----------------------------------------------------------------------------------

void CDlgFuliaoKuCun::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridPage::OnShowWindow(bShow, nStatus);
  // Each show loads the stock afresh, so changes made elsewhere appear on return to the tab;
  // hiding does nothing.
  if (bShow) QueryRecords();
}

void CDlgFuliaoKuCun::OnDestroy() {
  // Done before the base class handles the message, while the handle the workers report to still
  // exists.
  m_pictureWorkers.Stop();
  m_pictureWorkers.Wait();
  CGridPage::OnDestroy();
}

BOOL CDlgFuliaoKuCun::PreTranslateMessage(MSG* pMsg) {
  // Enter in the search box starts the query, and the message still goes on to the base class.
  if (IsEnterIn(pMsg, m_editSearch)) QueryRecords();
  return CGridPage::PreTranslateMessage(pMsg);
}

void CDlgFuliaoKuCun::OnQuery() { QueryRecords(); }
void CDlgFuliaoKuCun::OnMasterClicked() { OpenMaster(); }

void CDlgFuliaoKuCun::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryRecords();
  if (pResult) *pResult = 0;
}
