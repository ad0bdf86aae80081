/*
 * Shows the garment labels of an order in a paged grid, optionally narrowed to one ticket, and
 * deletes the checked ones. The opener sets the order id, the ticket map and the preselected
 * ticket first, because OnInitDialog builds the grid, fills the combo and loads page 1 from them
 * in that order. LoadPage is the one way data gets into the grid: a changed ticket, a refresh, a
 * grid requery and a finished deletion all go through it. A deletion is sent only after the user's
 * confirmation and after ChecksAllow has passed every collected product code.
 */
#include "DlgProductDetail.h"

#include <glog/logging.h>

#include <string>

#include "AppHelpers.h"
#include "DBProductInfo.h"
#include "DBWeavingOrderRd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgProductDetail, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kTitle[] = u"烟治明细";
constexpr CTableKey kTableKey = tablekey::XML_PRODUCT_DETAIL;
constexpr char16_t kAll[] = u"全部";
constexpr int kRed = RGB(255, 0, 0);

// The controls are registered at position 0, 0 because LayoutControls gives them their real
// places.
void RegisterTemplate() {
  RegisterPageTemplateOnce(CDlgProductDetail::IDD, 812, 405,
                           {ui::LText(u"牌仔号:", IDC_PRODUCT_DETAIL_LABEL, 0, 0, 45, 14),
                            ui::ComboBox(IDC_PRODUCT_DETAIL_TICKET, 0, 0, 75, 120),
                            ui::PushButton(u"删除", IDC_PRODUCT_DETAIL_DELETE, 0, 0, 50, 14),
                            ui::PushButton(u"刷新", IDC_PRODUCT_DETAIL_REFRESH, 0, 0, 50, 14)},
                           kTitle, ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString Int(long long value) { return CString(std::to_string(value)); }
CString YesNo(int value) { return value != 0 ? CString(u"是") : CString(u"否"); }

void Tip(const CString& text, int level, int seconds) { ShowTipPopup(text, level, seconds); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgProductDetail, CPagedGridPage)
  ON_CBN_SELCHANGE(IDC_PRODUCT_DETAIL_TICKET, &CDlgProductDetail::OnRefresh)
  ON_BN_CLICKED(IDC_PRODUCT_DETAIL_REFRESH, &CDlgProductDetail::OnRefresh)
  ON_BN_CLICKED(IDC_PRODUCT_DETAIL_DELETE, &CDlgProductDetail::OnDelete)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgProductDetail::OnGridStyleChanged)
END_MESSAGE_MAP()

CDlgProductDetail::CDlgProductDetail(CWnd* pParent) : CPagedGridPage(IDD, pParent) { RegisterTemplate(); }

// The grid window is destroyed while its C++ object still exists; the unique_ptr frees the object
// afterwards.
CDlgProductDetail::~CDlgProductDetail() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgProductDetail::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PRODUCT_DETAIL_TICKET, m_comboTicket);
  DDX_Control(pDX, IDC_PRODUCT_DETAIL_LABEL, m_staticTicket);
  DDX_Control(pDX, IDC_PRODUCT_DETAIL_DELETE, m_btnDelete);
}

BOOL CDlgProductDetail::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  SetupTable();
  FillTicketCombo();
  LoadPage(1);
  LayoutControls();
  return TRUE;
}

// Drops an existing grid before making a new one, so a second call leaves one panel. It must run
// before LoadPage and LayoutControls, which both return at once without a grid.
void CDlgProductDetail::SetupTable() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid.reset();
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKey, attr);
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(kTitle);
  m_pGrid->SetTableConfigName(kTableKey);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

// LoadPage takes index 0 as all tickets, so 全部 goes in first and must stay there. The ticket id
// travels as item data, since the combo shows only the code. With tickets 5 and 9 and
// m_nSelectTicketId 9, the entry of 9 is selected; with the default -1, selected stays 0 and all
// tickets are listed.
void CDlgProductDetail::FillTicketCombo() {
  m_comboTicket.SetRedraw(FALSE);
  m_comboTicket.ResetContent();
  m_comboTicket.AddString(kAll);
  int selected = 0;
  for (const auto& [id, code] : m_mapTickets) {
    const int index = m_comboTicket.AddString(code);
    m_comboTicket.SetItemData(index, static_cast<DWORD_PTR>(id));
    m_vecTicketIds.push_back(id);
    if (m_nSelectTicketId >= 1 && id == m_nSelectTicketId) selected = index;
  }
  m_comboTicket.SetCurSel(selected);
  m_comboTicket.SetRedraw(TRUE);
}

// Counts first and then fetches, because the page to request depends on the count. Count and page
// share one body, so both follow the same order, ticket and grid filter.
void CDlgProductDetail::LoadPage(int nPage) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  CString tickets;
  const int selected = m_comboTicket.GetSafeHwnd() ? m_comboTicket.GetCurSel() : 0;
  // No selection gives -1 and, like index 0, adds no ticket filter.
  if (selected > 0) tickets = Int(static_cast<long long>(m_comboTicket.GetItemData(selected)));
  const int rows = m_pGrid->GetPageRows();

  CDBListRequestBody body;
  body.AddExact(u"nOrderId", m_nOrderId);
  if (!tickets.IsEmpty()) body.AddExact(u"nBarCodeID", tickets);
  // The grid's own query settings are read anew on each load, so a changed filter applies without
  // being stored here.
  CGridListQuery query = ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, RUNTIME_CLASS(CDBProductInfo));
  query.AddTo(body);
  m_strLastBody = body.ToJson();

  const int count = CDBProductInfoList::RequestCount(body);
  // The page requested is the one ApplyCount returns, which need not be nPage.
  const int page = m_paging.ApplyCount(count, rows, nPage);
  CDBProductInfoList labels;
  HttpData2Map totals;
  labels.RequestPage(page, rows, body, &totals, 1);

  GridTableMap table;
  for (int i = 0; i < labels.GetCount(); ++i) {
    const auto* label = dynamic_cast<const CDBProductInfo*>(labels.GetAtIndex(i));
    if (!label) continue;
    GridRowMap row;
    GridRowSetCell(row, u"ID", Int(label->ID));
    GridRowSetCell(row, u"cProductCode", label->cProductCode);
    GridRowSetCell(row, u"cBarCode", label->cBarCode);
    GridRowSetCell(row, u"cMainClrName", label->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", label->cMainClrInfo);
    GridRowSetCell(row, u"cMainClrCylinder", label->cMainClrCylinder);
    GridRowSetCell(row, u"cMatchClrName", label->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", label->cMatchClrInfo);
    GridRowSetCell(row, u"cMatchClrCylinder", label->cMatchClrCylinder);
    GridRowSetCell(row, u"cChiMa", label->cChiMa);
    GridRowSetCell(row, u"nPrint", Int(label->nPrint));
    GridRowSetCell(row, u"bd", YesNo(label->bd));
    GridRowSetCell(row, u"bTrans", YesNo(label->bTrans));
    GridRowSetCell(row, u"cRemark", label->cRemark);
    // Labels with a nonzero bTrans get the red colour, after their cells have been put into the
    // row.
    if (label->bTrans != 0) GridRowResetCells(row, kRed);
    // The key is the number of rows so far, not i, so a skipped label leaves no gap: if the second
    // of three is skipped, the keys are 0 and 1.
    table[static_cast<std::int64_t>(table.size())] = std::move(row);
  }
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetTableData(table);
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

// Goes through the codes in order and stops at the first refusal. A code that was already sent on
// or delivered refuses the whole deletion, while a printed one only needs the user's consent. An
// empty list passes.
bool CDlgProductDetail::ChecksAllow(const std::vector<CString>& codes) {
  // One check of a label's ticket; a check that could not be asked must not pass as "no".
  const auto ask = [this](const CString& code, BOOL print, BOOL send, BOOL deliver, BOOL& yes) {
    // The answer and the fact of having an answer are kept apart: yes alone could not tell "not
    // busy" from a failed request.
    BOOL asked = FALSE;
    yes = CDBWeavingOrderRd::RequestCheckBusy3(m_nOrderId, 1, code, print, send, deliver, &asked);
    if (!asked) Tip(u"删除失败!", 1, 3);
    return asked != FALSE;
  };
  for (const CString& code : codes) {
    BOOL busy = FALSE, printed = FALSE;
    // The first question covers sending and delivery, the second printing alone, because their
    // answers lead to different outcomes.
    if (!ask(code, FALSE, TRUE, TRUE, busy)) return false;
    CString text;
    if (busy) {
      text.Format(u"条码[%s]已收发或者已入库发货，禁止操作！", code.GetString());
      Tip(text, 2, 2);
      return false;
    }
    if (!ask(code, TRUE, FALSE, FALSE, printed)) return false;
    text.Format(u"条码[%s]已打印，需要重新打印,是否继续？", code.GetString());
    // Asked once per printed code, so three printed labels can bring three prompts; one answer
    // other than yes ends everything before any deletion is sent.
    if (printed && ShowPromptBox(text, MB_YESNO) != IDYES) return false;
  }
  return true;
}

// Works on the checked rows. The codes go to ChecksAllow and the ids to the delete request, so
// both are collected in one pass before anything is sent.
void CDlgProductDetail::OnDelete() {
  if (!m_pGrid) return;
  CDlgBCGGrid::DataMap taken;
  m_pGrid->GetCheckedRowsData(taken);
  if (taken.empty()) {
    Tip(u"请选择要删除的数据!", 1, 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  std::vector<CString> codes;
  CString ids;
  for (const auto& [key, row] : taken) {
    if (auto code = row.find(u"cProductCode"); code != row.end()) codes.push_back(code->second.m_strText);
    // Builds a comma-separated list without a trailing comma: rows with the ids 12 and 15 give
    // "12,15".
    if (auto id = row.find(u"ID"); id != row.end())
      ids += (ids.IsEmpty() ? u"" : u",") + CString(std::to_string(_wtoi(id->second.m_strText)));
  }
  if (!ChecksAllow(codes)) return;
  CString reply;
  if (!CDBProductInfo::RequestDeleteByIds(ids, reply)) {
    Tip(u"删除失败!", 1, 3);
    return;
  }
  // Only a deletion that happened makes the opener reload its tickets.
  m_bLabelsDeleted = 1;
  // The deletion changes the number of rows, so count and page are asked again from the first
  // page.
  LoadPage(1);
  Tip(u"删除成功!", 0, 2);
}

void CDlgProductDetail::OnRefresh() { LoadPage(1); }

// The message names its sender in wParam; only a requery that IsOwnPanel accepts reloads the list.
LRESULT CDlgProductDetail::OnGridStyleChanged(WPARAM wParam, LPARAM) {
  if (IsOwnPanel(wParam)) LoadPage(1);
  return 0;
}

// Places everything in client pixels. It does nothing until the grid window exists, so a layout
// call during creation has no effect.
void CDlgProductDetail::LayoutControls() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top;
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, y, w, h);
  };
  place(IDC_PRODUCT_DETAIL_LABEL, l, t + 15, 90, 30);
  place(IDC_PRODUCT_DETAIL_TICKET, l + 90, t + 10, 150, 25);
  place(IDC_PRODUCT_DETAIL_DELETE, l + 250, t + 10, 100, 25);
  place(IDC_PRODUCT_DETAIL_REFRESH, l + 360, t + 10, 100, 25);
  // The grid starts at 38, below the controls that end at 35, and stops 5 above the bottom edge: a
  // client height of 600 gives a grid height of 557.
  m_pGrid->SetWindowPos(nullptr, l + 5, t + 38, client.Width(), client.Height() - (t + 38) - 5,
                        SWP_NOZORDER | SWP_SHOWWINDOW);
}
