/*
 * Shows the lines one customer ordered, one page per request. SetCustomer has to be called before
 * the dialog opens, because OnInitDialog already queries page 1 with the stored code. QueryPage
 * has BuildBody turn the grid's settings, the search text and the merge box into one body, sends
 * it for the count and again for the page, puts unmerged lines in size order and fills the grid. A
 * new search or a click on the merge box starts again at page 1.
 */
#include "DlgReconciliationDetail.h"

#include <vector>

#include "AppHelpers.h"
#include "DBDataDic.h"
#include "DBListBody.h"
#include "DBReconciliation.h"
#include "EnterKey.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "ReconciliationFrame.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgReconciliationDetail, CPagedGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKeyDetail = tablekey::XMLCusReconciliation_Detail;
constexpr char16_t kSectionDetail[] = u"CDlgReconciliationDetail";
constexpr char16_t kSizeCategoryDetail[] = u"成衣尺码";
constexpr int kFirstSizeKeyDetail = 59420;

void RegisterDetailTemplate() {
  RegisterPageTemplateOnce(CDlgReconciliationDetail::IDD, 443, 258,
                           {ui::PushButton(u"查询", IDC_RECON_DETAIL_SEARCH, 130, 4, 50, 14),
                            ui::EditText(IDC_RECON_DETAIL_EDIT, 4, 4, 120, 14),
                            ui::CheckBox(u"合并款号", IDC_RECON_DETAIL_MERGE, 186, 4, 55, 14),
                            ui::LText(u"款式数量：", IDC_RECON_DETAIL_STYLES, 320, 6, 120, 10)},
                           u"客户对账明细", ui::kPopupDialogStyle | WS_THICKFRAME);
}

// Copies one reply item into a typed line, so that OrderStyleLines can sort by its fields before
// RowOfDetail makes grid cells of it.
tagStyleOrderLine LineOfDetail(const CStandardResult& reply, int i) {
  tagStyleOrderLine line;
  line.cKuanhao = reply.GetItemString(i, u"cKuanhao");
  line.cMainClrName = reply.GetItemString(i, u"cMainClrName");
  line.cMainClrInfo = reply.GetItemString(i, u"cMainClrInfo");
  line.cMatchClrName = reply.GetItemString(i, u"cMatchClrName");
  line.cMatchClrInfo = reply.GetItemString(i, u"cMatchClrInfo");
  line.cChiMa = reply.GetItemString(i, u"cChiMa");
  line.nJianshu = reply.GetItemInt(i, u"nJianshu");
  return line;
}

GridRowMap RowOfDetail(const tagStyleOrderLine& line, const CString& customerName) {
  GridRowMap row;
  GridRowSetCellFormat(row, u"cKuanhao", u"%s", static_cast<LPCTSTR>(line.cKuanhao));
  GridRowSetCellFormat(row, u"cMainClrName", u"%s", static_cast<LPCTSTR>(line.cMainClrName));
  GridRowSetCellFormat(row, u"cMainClrInfo", u"%s", static_cast<LPCTSTR>(line.cMainClrInfo));
  GridRowSetCellFormat(row, u"cMatchClrName", u"%s", static_cast<LPCTSTR>(line.cMatchClrName));
  GridRowSetCellFormat(row, u"cMatchClrInfo", u"%s", static_cast<LPCTSTR>(line.cMatchClrInfo));
  GridRowSetCellFormat(row, u"cChiMa", u"%s", static_cast<LPCTSTR>(line.cChiMa));
  GridRowSetCellFormat(row, u"nJianshu", u"%d", line.nJianshu);
  // The customer's name is not taken from the reply line: it is the one given to SetCustomer, the
  // same in each row.
  GridRowSetCellFormat(row, u"cCusName", u"%s", static_cast<LPCTSTR>(customerName));
  return row;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgReconciliationDetail, CPagedGridPopUp)
  ON_BN_CLICKED(IDC_RECON_DETAIL_SEARCH, &CDlgReconciliationDetail::OnSearch)
  ON_BN_CLICKED(IDC_RECON_DETAIL_MERGE, &CDlgReconciliationDetail::OnSearch)
  ON_NOTIFY(NM_RETURN, IDC_RECON_DETAIL_EDIT, &CDlgReconciliationDetail::OnSearchBoxReturn)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgReconciliationDetail::OnRequeryFirstPage)
END_MESSAGE_MAP()

CDlgReconciliationDetail::CDlgReconciliationDetail(CWnd* pParent) : CPagedGridPopUp(IDD, pParent) {
  RegisterDetailTemplate();
  // Where the window's position and size are kept is settled here, before any window exists.
  m_strPosName = kSectionDetail;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgReconciliationDetail::~CDlgReconciliationDetail() = default;

// Only stores the two values: the code selects the lines in the requests, the name fills a column.
// An open dialog shows the new customer after its next query.
void CDlgReconciliationDetail::SetCustomer(const CString& code, const CString& name) {
  m_strCusCode = code;
  m_strCusName = name;
}

void CDlgReconciliationDetail::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RECON_DETAIL_EDIT, m_editSearch);
  DDX_Control(pDX, IDC_RECON_DETAIL_MERGE, m_checkMerge);
}

BOOL CDlgReconciliationDetail::OnInitDialog() {
  // The base class runs the data exchange that attaches the search and merge controls, which the
  // steps below use.
  CPagedGridPopUp::OnInitDialog();
  // The first query sorts its lines with this map, so the sizes are loaded before QueryPage.
  LoadSizeOrder();
  InitGrid();
  Layout();
  QueryPage(1);
  m_editSearch.EnableSearchMode(TRUE, u"可输入款号或颜色搜索", -1, TRUE);
  return TRUE;
}

void CDlgReconciliationDetail::LoadSizeOrder() {
  m_mapSizeOrder.clear();
  CDBDataDicList sizes;
  sizes.RequestList(kSizeCategoryDetail, PageHost().g_factoryCode);
  // The keys rise with the position in the dictionary, so the third size gets 59422 and walking
  // the map gives the sizes in dictionary order. A failed or empty request leaves the map empty;
  // an entry of another type is skipped and leaves a gap in the keys without changing the order.
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(sizes.GetAtIndex(i)))
      m_mapSizeOrder[kFirstSizeKeyDetail + i] = entry->cTreeName;
}

void CDlgReconciliationDetail::InitGrid() {
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKeyDetail, attr);
  m_pGrid->SetTableConfigName(kTableKeyDetail);
  m_pGrid->SetWindowText(CString(kTableKeyDetail));
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
  ResetPaging();
}

void CDlgReconciliationDetail::Layout() {
  // Nothing is placed until the grid has a window, which is why OnInitDialog calls this after
  // InitGrid.
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  m_editSearch.MoveWindow(5, 5, 180, 25);
  if (CWnd* search = GetDlgItem(IDC_RECON_DETAIL_SEARCH)) search->MoveWindow(195, 5, 80, 25);
  m_checkMerge.MoveWindow(285, 5, 80, 25);
  // The label keeps to the right edge: in a client area 900 wide it starts at 720.
  if (CWnd* styles = GetDlgItem(IDC_RECON_DETAIL_STYLES)) styles->MoveWindow(w - 180, 5, 180, 25);
  // Below a client height of 40 the lower bound takes over, so a very small window cannot give the
  // grid a negative height.
  m_pGrid->MoveWindow(0, 35, w, std::max(10, h - 30));
}

CString CDlgReconciliationDetail::BuildBody() {
  CDBListRequestBody body;
  // The window checks here and below let the body be built before the controls exist; it then has
  // an empty search and a merge flag of 0.
  if (m_pGrid) ReadGridListQuery(*m_pGrid, GridSumTypes::Shown).AddTo(body);
  CString search;
  if (m_editSearch.GetSafeHwnd()) m_editSearch.GetWindowText(search);
  body.SetFilterItem(search);
  body.SetFlag1(m_checkMerge.GetSafeHwnd() && m_checkMerge.GetCheck() == BST_CHECKED ? 1 : 0);
  return body.ToJson();
}

void CDlgReconciliationDetail::QueryPage(int page) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  // Keeps the page asked for, which can differ from the page shown once the count is known.
  m_nQueriedPage = page;
  // One body serves both requests. Were it built again for the details, a filter changed in
  // between could make the count and the lines disagree.
  m_strLastBody = BuildBody();
  const bool merged = m_checkMerge.GetCheck() == BST_CHECKED;
  const int count =
      CDBReconciliation::CountOf(CDBReconciliation::RequestStyleOrderingCount(m_strCusCode, m_strLastBody).get());
  const int rows = m_pGrid->GetPageRows();
  // The page shown, not the one asked: a page beyond the lines would come back empty.
  const int shown = m_paging.ApplyCount(count, rows, page);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  HttpData2Map data2;
  const std::unique_ptr<CStandardResult> reply =
      CDBReconciliation::RequestStyleOrderingDetails(m_strCusCode, shown, rows, m_strLastBody, &data2);
  TellWhenUnanswered();
  GridTableMap table;
  // The array length is tested for a negative value before it is used as a size; a length of 0
  // passes and gives an empty table.
  if (reply && reply->IsSuccess() && reply->ParseData() && reply->GetDataArray() >= 0) {
    std::vector<tagStyleOrderLine> lines;
    lines.reserve(static_cast<size_t>(reply->GetDataArray()));
    for (int i = 0; i < reply->GetDataArray(); ++i) lines.push_back(LineOfDetail(*reply, i));
    // Merged lines stay in the order the service sent them; unmerged ones are arranged by the
    // loaded size order.
    if (!merged) lines = OrderStyleLines(lines, m_mapSizeOrder);
    // The table's size serves as the next key, so the rows are numbered 0, 1, 2 and the map keeps
    // the order of the lines.
    for (const tagStyleOrderLine& line : lines)
      table[static_cast<std::int64_t>(table.size())] = RowOfDetail(line, m_strCusName);
  }
  const auto styles = data2.find(u"nStyleNum");
  CString label;
  // The number of styles comes beside the lines, in data2. If it is absent or not a number, the
  // label shows 0.
  label.Format(u"款式数量：%d", styles == data2.end() ? 0 : _wtoi(styles->second));
  SetDlgItemText(IDC_RECON_DETAIL_STYLES, label);
  m_pGrid->SetFieldTextMap(data2);
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgReconciliationDetail::OnSearch() { QueryPage(1); }

void CDlgReconciliationDetail::OnSearchBoxReturn(NMHDR*, LRESULT* pResult) {
  QueryPage(1);
  if (pResult) *pResult = 0;
}

BOOL CDlgReconciliationDetail::PreTranslateMessage(MSG* pMsg) {
  // Caught here, Enter never reaches the dialog's default button handling; other keys, and Enter
  // elsewhere, go on to the base class.
  if (IsEnterIn(pMsg, m_editSearch)) {
    QueryPage(1);
    // The search's Enter is not the dialog's: it must not close the detail.
    return TRUE;
  }
  return CPagedGridPopUp::PreTranslateMessage(pMsg);
}
