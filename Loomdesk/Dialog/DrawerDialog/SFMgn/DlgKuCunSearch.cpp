/*
 * Searches the stock and shows it as a paged list or as cards. QueryPage is the centre: the search
 * controls, the paging and the view switches all end there. It counts, corrects the page, requests
 * the rows, restarts the picture fetch and lays the page out. Two hidden check boxes hold the view
 * and per-issuer flags, and the menu mirrors them. Pictures arrive later through a window message
 * and are matched to list rows by style number. Clicking a list row asks for the orders of its
 * position; a double click opens the details.
 */
#include "DlgKuCunSearch.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "CardColumns.h"
#include "ControlBinding.h"
#include "DBDataDic.h"
#include "DBListBody.h"
#include "DlgBCGGrid.h"
#include "DlgKCSearchDetail.h"
#include "DlgKuCunChart.h"
#include "EnterKey.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "SFMgnStockRules.h"
#include "StringSplit.h"
#include "StyleCards.h"
#include "StyleDetailRules.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgKuCunSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

// The worker has pictures done.
constexpr UINT UM_KUCUN_PICTURES_FETCHED = WM_APP + 152;
constexpr int kQueryTipSeconds = 2;
constexpr COLORREF kStatisticsRed = RGB(255, 0, 0);
// Function numbers and the rights they need: 239 goes with right 163, 240 with right 164. The menu
// leaves out an entry without its right, and RunMoreCommand checks the right again before opening.
constexpr int kTransferFunction = 239;
constexpr int kTransferRecordsFunction = 240;
constexpr int kTransferRight = 163;
constexpr int kTransferRecordsRight = 164;

// The positions are zero because Layout places the visible controls. The last two boxes lose
// WS_VISIBLE, as they only store flags.
void RegisterQueryTemplate() {
  using P = CDlgKuCunSearch;
  RegisterPageTemplateOnce(
      P::IDD, 640, 360,
      {ui::EditText(P::IDC_KUCUN_SEARCH_EDIT, 0, 0, 50, 14), ui::PushButton(u"查询", P::IDC_KUCUN_QUERY, 0, 0, 50, 14),
       ui::PushButton(u"更多功能", P::IDC_KUCUN_MORE, 0, 0, 50, 14),
       ui::LText(u"仓库:", P::IDC_KUCUN_WAREHOUSE_LABEL, 0, 0, 30, 12),
       ui::ComboBox(P::IDC_KUCUN_WAREHOUSE, 0, 0, 50, 120),
       ui::CheckBox(u"显示0库存", P::IDC_KUCUN_SHOW_ZERO, 0, 0, 60, 12),
       ui::LText(u"", P::IDC_KUCUN_STAT_PIECES, 0, 0, 60, 12), ui::LText(u"", P::IDC_KUCUN_STAT_STYLES, 0, 0, 60, 12),
       ui::LText(u"", P::IDC_KUCUN_STAT_AMOUNT, 0, 0, 60, 12),
       ui::PushButton(u"上一页", P::IDC_KUCUN_PREV, 0, 0, 50, 14),
       ui::PushButton(u"下一页", P::IDC_KUCUN_NEXT, 0, 0, 50, 14),
       ui::CText(u"", P::IDC_KUCUN_PAGE_LABEL, 0, 0, 60, 12),
       ui::CheckBox(u"按发单方分别统计", P::IDC_KUCUN_PER_ISSUER, 0, 0, 60, 12).NoStyle(WS_VISIBLE),
       ui::CheckBox(u"看板模式", P::IDC_KUCUN_KANBAN, 0, 0, 60, 12).NoStyle(WS_VISIBLE)},
      u"库存查询");
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKuCunSearch, CPagedGridPage)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_KUCUN_QUERY, &CDlgKuCunSearch::OnQuery)
  ON_BN_CLICKED(IDC_KUCUN_SHOW_ZERO, &CDlgKuCunSearch::OnQuery)
  ON_CBN_SELCHANGE(IDC_KUCUN_WAREHOUSE, &CDlgKuCunSearch::OnQuery)
  ON_NOTIFY(NM_RETURN, IDC_KUCUN_SEARCH_EDIT, &CDlgKuCunSearch::OnSearchReturn)
  ON_BN_CLICKED(IDC_KUCUN_PREV, &CDlgKuCunSearch::OnPrevPage)
  ON_BN_CLICKED(IDC_KUCUN_NEXT, &CDlgKuCunSearch::OnNextPage)
  ON_BN_CLICKED(IDC_KUCUN_MORE, &CDlgKuCunSearch::OnMoreMenu)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgKuCunSearch::OnRequeryFirstPage)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgKuCunSearch::OnGridClick)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgKuCunSearch::OnGridDblClk)
  ON_MESSAGE(UM_CARD_DBLCLK, &CDlgKuCunSearch::OnCardClick)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgKuCunSearch::OnPageParam)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgKuCunSearch::OnFileDownload)
  ON_MESSAGE(UM_KUCUN_PICTURES_FETCHED, &CDlgKuCunSearch::OnPicturesFetched)
END_MESSAGE_MAP()

CDlgKuCunSearch::CDlgKuCunSearch(CWnd* pParent) : CPagedGridPage(IDD, pParent) { RegisterQueryTemplate(); }

// The picture fetch reports to this page's window, so it is stopped before anything is taken down.
CDlgKuCunSearch::~CDlgKuCunSearch() {
  m_pictureFetch.Stop();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgKuCunSearch::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_KUCUN_SEARCH_EDIT, m_editSearch},
                     {IDC_KUCUN_MORE, m_btnMore},
                     {IDC_KUCUN_WAREHOUSE, m_comboWarehouse},
                     {IDC_KUCUN_STAT_PIECES, m_statPieces},
                     {IDC_KUCUN_STAT_STYLES, m_statStyles},
                     {IDC_KUCUN_STAT_AMOUNT, m_statAmount}});
}

BOOL CDlgKuCunSearch::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  RegisterCtrlDefValue(IDC_KUCUN_SHOW_ZERO, u"0");
  CheckDlgButton(IDC_KUCUN_PER_ISSUER, BST_UNCHECKED);
  // The two flags live in hidden check boxes; the menu shows them.
  for (UINT id : {IDC_KUCUN_PER_ISSUER, IDC_KUCUN_KANBAN})
    if (CWnd* box = GetDlgItem(id)) box->ShowWindow(SW_HIDE);
  CreateCardGrid();
  FillWarehouses();
  PrepareMenu();
  CreateListPanel();
  m_editSearch.EnableSearchMode(TRUE, u"款号搜索", -1, TRUE);
  m_editSearch.SetNotifyWnd(this);
  for (CColorStatic* label : {&m_statPieces, &m_statStyles, &m_statAmount}) label->SetTextColour(kStatisticsRed);
  // Comes after both grids are made, as Layout does nothing while either is missing. No query runs
  // here; OnShowWindow starts the first one.
  Layout();
  return TRUE;
}

// The first entry, 全部, is passed to the requests as text like any warehouse name. If the category
// cannot be had, it stays the only choice.
void CDlgKuCunSearch::FillWarehouses() {
  m_comboWarehouse.ResetContent();
  m_comboWarehouse.AddString(u"全部");
  CDBDicTreeItemList* tree = CDBDicTreeItemList::GetShared();
  const CDBDicTreeItem* category = nullptr;
  if (tree->RequestCategory(u"仓库列表")) category = tree->FindByCategory(u"仓库列表");
  if (category)
    for (POSITION pos = category->m_entries.GetHeadPosition(); pos != nullptr;)
      if (const auto* entry = dynamic_cast<const CDBDataDicData*>(category->m_entries.GetNext(pos)))
        m_comboWarehouse.AddString(entry->cTreeName);
  m_comboWarehouse.SetCurSel(0);
}

void CDlgKuCunSearch::PrepareMenu() {
  // CreatePopupMenu needs a CMenu without a handle, so an earlier menu is destroyed first.
  if (m_menuMore.GetSafeHmenu()) m_menuMore.DestroyMenu();
  m_menuMore.CreatePopupMenu();
  m_menuMore.AppendMenu(MF_STRING, ID_KUCUN_CHART, u"库存变化统计图表");
  if (PageHost().m_currentUser.HasPermission(kTransferRight))
    m_menuMore.AppendMenu(MF_STRING, ID_KUCUN_TRANSFER, u"库存调拨");
  if (PageHost().m_currentUser.HasPermission(kTransferRecordsRight))
    m_menuMore.AppendMenu(MF_STRING, ID_KUCUN_TRANSFER_RECORDS, u"库存调拨记录");
  m_menuMore.AppendMenu(MF_STRING | (IsPerIssuer() ? MF_CHECKED : MF_UNCHECKED), IDC_KUCUN_PER_ISSUER,
                        u"按发单方分别统计");
  m_menuMore.AppendMenu(MF_STRING | (IsKanban() ? MF_CHECKED : MF_UNCHECKED), IDC_KUCUN_KANBAN, u"看板模式");
  // The button only borrows the handle. m_menuMore stays the owner, and RunMoreCommand later
  // changes the check marks through it.
  m_btnMore.m_hMenu = m_menuMore.GetSafeHmenu();
  m_btnMore.m_bOSMenu = FALSE;
}

void CDlgKuCunSearch::CreateListPanel() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::KuCunSearch, attr);
  // On a repeated call the old window is destroyed before its panel object is replaced.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(u"库存查询");
  m_pGrid->SetTableConfigName(tablekey::KuCunSearch);
  m_pGrid->SetKeyFields({u"cCusCode", u"cKuanhao", u"cMainClrName", u"cMatchClrName", u"cChiMa", u"nJianshu",
                         u"cMainClrInfo", u"cMatchClrInfo"});
  ForceReadOnlyRowSelection(attr);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

int CDlgKuCunSearch::ScaledCardWidth() { return ScaledForScreen(*this, kCardWidth); }

void CDlgKuCunSearch::CreateCardGrid() {
  if (!m_pCardGrid) m_pCardGrid = std::make_unique<CMyVirtualKucunKanBangGridCtrl>();
  if (m_pCardGrid->GetSafeHwnd()) return;
  const CString root = GetModuleFolderPath(CString());
  m_pCardGrid->SetDataRoot(root.Left(root.GetLength() - 1));
  // If creation fails, the object remains without a window, which is why its users test
  // GetSafeHwnd and not just the pointer.
  if (!m_pCardGrid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), this, IDC_KUCUN_CARDS)) return;
  m_pCardGrid->SetReadOnly(TRUE);
  m_pCardGrid->EnableHeader(FALSE, 0);
  m_pCardGrid->m_nCardWidth = ScaledCardWidth();
  m_pCardGrid->m_nCardsPerRow = m_nCardsPerRow;
  m_pCardGrid->SetCardHeight(ScaledForScreen(*this, kCardRowHeight));
  // The grid keeps no records of its own; it asks GetCardData for a cell when it needs one. This
  // page travels along as lParam, since the callback is static.
  m_pCardGrid->EnableVirtualMode(&CDlgKuCunSearch::GetCardData, reinterpret_cast<LPARAM>(this));
}

BOOL CDlgKuCunSearch::IsKanban() const { return IsDlgButtonChecked(IDC_KUCUN_KANBAN) == BST_CHECKED; }

BOOL CDlgKuCunSearch::IsPerIssuer() const { return IsDlgButtonChecked(IDC_KUCUN_PER_ISSUER) == BST_CHECKED; }

void CDlgKuCunSearch::Layout() {
  if (!m_pGrid || !m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int x = client.left, y = client.top;
  auto place = [this](UINT id, int left, int top, int width, int height) {
    if (CWnd* control = GetDlgItem(id)) control->MoveWindow(left, top, width, height);
  };
  place(IDC_KUCUN_SEARCH_EDIT, x + 5, y + 5, 150, 25);
  place(IDC_KUCUN_QUERY, x + 160, y + 5, 80, 25);
  place(IDC_KUCUN_MORE, x + 245, y + 5, 110, 25);
  place(IDC_KUCUN_WAREHOUSE_LABEL, x + 360, y + 10, 40, 25);
  place(IDC_KUCUN_WAREHOUSE, x + 400, y + 5, 150, 25);
  place(IDC_KUCUN_SHOW_ZERO, x + 555, y + 5, 150, 25);
  // The three statistics share what is left beyond 710: a client width of 1310 gives each 200. In
  // a narrower window the width stops at 0.
  const int third = std::max(0, (client.right - (x + 710)) / 3);
  place(IDC_KUCUN_STAT_PIECES, x + 710, y + 10, third, 25);
  place(IDC_KUCUN_STAT_STYLES, x + 710 + third, y + 10, third, 25);
  place(IDC_KUCUN_STAT_AMOUNT, x + 710 + 2 * third, y + 10, third, 25);
  const BOOL kanban = IsKanban();
  const int width = std::max(0, client.Width() - 10);
  // The list reaches to 5 above the bottom edge, the cards only to 40 above it. In a client area
  // 600 high that is 595 and 560, which leaves room for the paging row that only the cards use.
  m_pGrid->MoveWindow(x + 5, y + 35, width, std::max(0, client.Height() - 40));
  m_pGrid->ShowWindow(kanban ? SW_HIDE : SW_SHOW);
  m_pCardGrid->MoveWindow(x + 5, y + 35, width, std::max(0, client.Height() - 75));
  m_pCardGrid->ShowWindow(kanban ? SW_SHOW : SW_HIDE);
  // The label is centred and the buttons stand 5 away on either side. In a width of 1200 the label
  // starts at 550, the previous button at 459 and the next button at 655.
  const int labelLeft = client.left + (client.Width() - 100) / 2;
  place(IDC_KUCUN_PAGE_LABEL, labelLeft, client.bottom - 25, 100, 25);
  place(IDC_KUCUN_PREV, labelLeft - 5 - 86, client.bottom - 30, 86, 25);
  place(IDC_KUCUN_NEXT, labelLeft + 105, client.bottom - 30, 86, 25);
  for (UINT id : {IDC_KUCUN_PAGE_LABEL, IDC_KUCUN_PREV, IDC_KUCUN_NEXT})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(kanban ? SW_SHOW : SW_HIDE);
  m_pCardGrid->m_nCardWidth = ScaledCardWidth();
  // The page and the card grid must hold the same number, because CardAt uses it to turn a row and
  // column into an index.
  m_nCardsPerRow = StockCardsPerRow(client.Width(), m_pCardGrid->m_nCardWidth);
  m_pCardGrid->m_nCardsPerRow = m_nCardsPerRow;
}

// Passes on the number of cards, so it has to run again after m_cards has been replaced.
void CDlgKuCunSearch::SetupCardColumns() {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  LayOutCardColumns(*m_pCardGrid, m_nCardsPerRow, m_pCardGrid->m_nCardWidth, RUNTIME_CLASS(CMyVirutalKucunKanbangItem),
                    static_cast<int>(m_cards.size()));
}

// The cell receives a bare pointer to a card that m_cards owns, or null for a place behind the
// last card. It is good only as long as that card stays in m_cards.
BOOL CDlgKuCunSearch::GetCardData(BCGPGRID_DISPINFO* pdi, LPARAM lParam) {
  auto* page = reinterpret_cast<CDlgKuCunSearch*>(lParam);
  if (pdi == nullptr || page == nullptr) return TRUE;
  pdi->item.dwData = reinterpret_cast<DWORD_PTR>(page->CardAt(pdi->item.nRow, pdi->item.nCol));
  return TRUE;
}

// Cards fill the rows from left to right: with 4 a row, row 2 and column 1 is card 9. Places
// outside the grid, and the unused end of the last row, give null.
CDBKanBanKCData* CDlgKuCunSearch::CardAt(int row, int column) const {
  if (row < 0 || column < 0 || column >= std::max(1, m_nCardsPerRow)) return nullptr;
  const std::size_t index = static_cast<std::size_t>(row) * std::max(1, m_nCardsPerRow) + column;
  return index < m_cards.size() ? m_cards[index].get() : nullptr;
}

void CDlgKuCunSearch::QueryPage(int page) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  const BOOL kanban = IsKanban();
  // For the cards the page size depends on how many fit the grid's present height, so the grid
  // must have its final size before this. The list uses its own setting, or 50 when it has none.
  if (kanban && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    CRect cards;
    m_pCardGrid->GetClientRect(&cards);
    m_nPageRows = StockKanbanPageSize(cards.Height(), m_pCardGrid->GetRowHeight(), m_nCardsPerRow);
  } else {
    m_nPageRows = m_pGrid->GetPageRows() > 0 ? m_pGrid->GetPageRows() : 50;
  }
  tag_GridCtrl_TableAtrri attr;
  m_pGrid->GetTableAttrFromGrid(attr);
  CDBListRequestBody body;
  // The list grid supplies this part of the query in both views, even while it is hidden behind
  // the cards.
  ReadGridListQuery(*m_pGrid, attr.isShowSumBar ? GridSumTypes::Shown : GridSumTypes::None,
                    RUNTIME_CLASS(CDBSFMgnInventory))
      .AddTo(body);
  CString style, warehouse;
  m_editSearch.GetWindowText(style);
  m_comboWarehouse.GetWindowText(warehouse);
  const int showZero = IsDlgButtonChecked(IDC_KUCUN_SHOW_ZERO) == BST_CHECKED ? 1 : 0;
  const int bFDF = StockIssuerFlag(IsPerIssuer() != FALSE);
  m_stock.DeleteAll();
  const int count = kanban ? CDBKanBanKCDataList::RequestBoardCount(style, warehouse, showZero, body)
                           : CDBSFMgnInventoryList::RequestCount(style, warehouse, showZero, bFDF, body);
  // From here on page is the one really shown, which may differ from the one asked for.
  page = m_paging.ApplyCount(count, m_nPageRows, page);
  GetDlgItem(IDC_KUCUN_PREV)->EnableWindow(page > 1);
  GetDlgItem(IDC_KUCUN_NEXT)->EnableWindow(page < m_paging.nPageCount);
  CString label;
  label.Format(u"第 %d / %d 页", page, m_paging.nPageCount);
  SetDlgItemText(IDC_KUCUN_PAGE_LABEL, label);
  CString styleIds;
  if (kanban) {
    CDBKanBanKCDataList board;
    board.RequestBoardPage(style, warehouse, showZero, page, m_nPageRows, body);
    // The cards drawn now point at the old records until the new ones are in place.
    std::vector<std::unique_ptr<CDBKanBanKCData>> cards;
    for (int i = 0; i < static_cast<int>(board.GetCount()); ++i)
      if (const CDBKanBanKCData* row = board.GetAtIndex(i)) {
        // The board list is local and ends with this block, so each record is copied into a card
        // that the page owns.
        auto card = std::make_unique<CDBKanBanKCData>();
        card->Copy(*row);
        cards.push_back(std::move(card));
      }
    // The old cards now sit in the local vector and are freed at the end of the block, after
    // SetupCardColumns has set the grid up for the new ones.
    m_cards.swap(cards);
    SetupCardColumns();
    styleIds = board.cStyleIDs;
    // The statistics of the same search: the list's, without its rows.
    m_stock.RequestPage(style, warehouse, showZero, bFDF, 1, 0, body);
  } else {
    m_stock.RequestPage(style, warehouse, showZero, bFDF, page, m_nPageRows, body);
    styleIds = m_stock.cStyleIDs;
  }
  // The fetch for the former result ends before its list and count are reset; otherwise its
  // pictures would be counted against this search.
  m_pictureFetch.Stop();
  m_pictures.DeleteAll();
  m_nPendingPictures = 0;
  if (!styleIds.IsEmpty() && m_pictures.RequestStylesMainPic(styleIds)) StartPictures();
  m_pGrid->SetPageInfo(GridPageInfo{0, 15, page, m_paging.nPageCount});
  CString text;
  text.Format(u"款式总件数:%d", m_stock.nStyleJianshu);
  m_statPieces.SetWindowText(text);
  text.Format(u"款式数量:%d", m_stock.nStyleNums);
  m_statStyles.SetWindowText(text);
  text.Format(u"款式总金额:%.2f", m_stock.dStyleAllAmount);
  m_statAmount.SetWindowText(text);
  // In the card view the list keeps its former rows. Switching back runs a new query, which
  // replaces them.
  if (!kanban) {
    m_pGrid->SetFieldTextMap({});
    m_pGrid->SetTableData(m_stock.ToTableRows());
    m_pGrid->ReloadGrid(TRUE);
  }
  Layout();
  HideLoadingDialog();
}

// Start returns how many pictures to expect, and OnFileDownload counts that number down.
void CDlgKuCunSearch::StartPictures() {
  m_nPendingPictures =
      m_pictureFetch.Start(StylePicturesToFetch(m_pictures, "stock query"), GetSafeHwnd(), UM_KUCUN_PICTURES_FETCHED);
}

// One message can stand for several finished pictures. Each goes through the handler of the
// registered download message, which uses the record only during the call.
LRESULT CDlgKuCunSearch::OnPicturesFetched(WPARAM, LPARAM) {
  for (const FileDownloadRecord& record : m_pictureFetch.TakeDone())
    OnFileDownload(0, reinterpret_cast<LPARAM>(&record));
  return 0;
}

LRESULT CDlgKuCunSearch::OnFileDownload(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (record && !record->localPath.IsEmpty() && m_pGrid) {
    // The style number is the folder between the two names: a path containing 款式库\A100\图片文件 gives
    // A100.
    const CString style = GetStringBetween(record->localPath, u"款式库\\", u"\\图片文件");
    GridTableMap rows;
    m_pGrid->GetTableData(rows);
    static const GridFieldId kStyleField(u"cKuanhao");
    // The loop does not stop at the first match, because one style can fill several rows with
    // different colours, sizes or warehouses.
    for (const auto& [key, row] : rows)
      if (const auto cell = row.find(kStyleField); cell != row.end() && cell->second.m_strText == style)
        m_pGrid->SetCellValue(record->localPath, static_cast<int>(key), u"cMainPic");
  }
  // A record without a local path is counted too, so a failed picture does not hold up the redraw.
  // The cards are redrawn together once the last one is in.
  if (--m_nPendingPictures <= 0 && IsKanban() && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    m_nPendingPictures = 0;
    m_pCardGrid->Invalidate();
  }
  return 0;
}

void CDlgKuCunSearch::OnQuery() { QueryPage(1); }

void CDlgKuCunSearch::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryPage(1);
  if (pResult) *pResult = 0;
}

BOOL CDlgKuCunSearch::PreTranslateMessage(MSG* pMsg) {
  // Taken before the dialog's own key handling, which would treat Enter as a press of the default
  // button.
  if (IsEnterIn(pMsg, m_editSearch)) {
    QueryPage(1);
    return TRUE;
  }
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CDlgKuCunSearch::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPagedGridPage::OnShowWindow(bShow, nStatus);
  // Each time the page is shown it queries again from page 1, so returning to it brings current
  // stock.
  if (bShow) QueryPage(1);
}

void CDlgKuCunSearch::OnDestroy() {
  // The card grid's window goes with the page's; its object stays until the page goes, as the
  // destruction still walks it. No card is drawn after this.
  m_pictureFetch.Stop();
  m_cards.clear();
  CPagedGridPage::OnDestroy();
}

// Needs no limit of its own, here or in OnNextPage: QueryPage puts the number through ApplyCount,
// and the buttons are disabled at either end.
void CDlgKuCunSearch::OnPrevPage() { QueryPage(m_paging.nCurPage - 1); }

void CDlgKuCunSearch::OnNextPage() { QueryPage(m_paging.nCurPage + 1); }

bool CDlgKuCunSearch::PositionOfRow(LPARAM lParam, Position& position) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!m_pGrid || !cell || cell->nRow < 0) return false;
  CBCGPGridRow* gridRow = m_pGrid->GetGrid() ? m_pGrid->GetGrid()->GetRow(cell->nRow) : nullptr;
  // nRow is the place in the displayed order, while the cell texts are read by row id; the two can
  // differ. Without a grid row, nRow itself serves as the key.
  const int key = gridRow ? static_cast<int>(gridRow->GetRowId()) : cell->nRow;
  m_pGrid->GetCellText(position.cCusCode, key, u"cCusCode");
  m_pGrid->GetCellText(position.cKuanhao, key, u"cKuanhao");
  m_pGrid->GetCellText(position.cMainClrName, key, u"cMainClrName");
  m_pGrid->GetCellText(position.cMatchClrName, key, u"cMatchClrName");
  m_pGrid->GetCellText(position.cChiMa, key, u"cChiMa");
  m_pGrid->GetCellText(position.cCangKu, key, u"cCangKu");
  return true;
}

LRESULT CDlgKuCunSearch::OnGridClick(WPARAM wParam, LPARAM lParam) {
  Position p;
  // wParam names the grid that sent the message. Another grid, or a click that hits no row, is
  // ignored.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGrid.get() || !PositionOfRow(lParam, p)) return 0;
  const std::vector<CString> orders =
      CDBSFMgnInventoryList::RequestOrdersOfStock(p.cKuanhao, p.cCangKu, p.cMainClrName, p.cMatchClrName, p.cChiMa,
                                                  p.cCusCode, StockPositionIssuerFlag(IsPerIssuer()));
  for (const CString& order : orders) PageHost().ShowOrderPicture(order);
  return 0;
}

// Takes the position and the issuer flag in the same way as a single click, so the details and the
// order pictures concern the same stock.
LRESULT CDlgKuCunSearch::OnGridDblClk(WPARAM wParam, LPARAM lParam) {
  Position p;
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGrid.get() || !PositionOfRow(lParam, p)) return 0;
  CDlgKCSearchDetail detail(nullptr);
  detail.cCusCode = p.cCusCode;
  detail.cKuanhao = p.cKuanhao;
  detail.cMainClrName = p.cMainClrName;
  detail.cMatchClrName = p.cMatchClrName;
  detail.cChiMa = p.cChiMa;
  detail.cCangKu = p.cCangKu;
  detail.bFDF = StockPositionIssuerFlag(IsPerIssuer());
  detail.DoModal();
  return 0;
}

LRESULT CDlgKuCunSearch::OnCardClick(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const CardClickInfo*>(lParam);
  // The place is looked up again through CardAt, so a double click on an empty place gives null
  // and leads to the tip. Only the style number is passed on.
  const CDBKanBanKCData* card = info ? CardAt(info->nRow, info->nColumn) : nullptr;
  if (!card) {
    ShowColoredTip(u"请选择数据!", kTipRed, kQueryTipSeconds);
    return 0;
  }
  StockBoardDetailWindow detail;
  detail.styleNo = card->cKuanhao;
  OpenAreaWindow(nullptr, detail);
  return 0;
}

// wParam points to the caller's text, which is read within this call. The style goes into both the
// filter bar and the search box, because QueryPage draws on both.
LRESULT CDlgKuCunSearch::OnPageParam(WPARAM wParam, LPARAM) {
  const auto* style = reinterpret_cast<const CString*>(wParam);
  if (!style) return 0;
  if (m_pGrid) m_pGrid->SetFilterBarText({{u"cKuanhao", *style}});
  m_editSearch.SetWindowText(*style);
  QueryPage(1);
  return 0;
}

void CDlgKuCunSearch::OnMoreMenu() { RunMoreCommand(m_btnMore.ShowMenu()); }

void CDlgKuCunSearch::RunMoreCommand(UINT command) {
  switch (command) {
    case ID_KUCUN_CHART: {
      CDlgKuCunChart chart(nullptr);
      chart.DoModal();
      return;
    }
    case ID_KUCUN_TRANSFER:
      if (PageHost().m_currentUser.HasPermission(kTransferRight)) PageHost().OpenFunction(kTransferFunction, 0);
      return;
    case ID_KUCUN_TRANSFER_RECORDS:
      if (PageHost().m_currentUser.HasPermission(kTransferRecordsRight))
        PageHost().OpenFunction(kTransferRecordsFunction, 0);
      return;
    case IDC_KUCUN_PER_ISSUER:
    case IDC_KUCUN_KANBAN: {
      // The menu entries use the ids of the hidden boxes as their commands, so one branch serves
      // both flags. The box is switched first, as QueryPage reads it, and the menu mark follows.
      const bool on = IsDlgButtonChecked(command) != BST_CHECKED;
      CheckDlgButton(command, on ? BST_CHECKED : BST_UNCHECKED);
      m_menuMore.CheckMenuItem(command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
      // The size is run through again before the query, because QueryPage works out the number of
      // cards on a page from the card grid's rectangle.
      if (command == IDC_KUCUN_KANBAN) {
        CRect client;
        GetClientRect(&client);
        CPagedGridPage::OnSize(SIZE_RESTORED, client.Width(), client.Height());
      }
      QueryPage(1);
      return;
    }
    default:
      return;
  }
}
