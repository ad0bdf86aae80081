/*
 * Runs the order search page. BuildPageInfo gathers search text, dates, filters and sorting;
 * QueryOrders asks the service for the count, then for one page, and fills grid and cards from it,
 * while QueryOrderCheck lists the orders for the conditions sent by the order-check window. Main
 * pictures are fetched separately and come back by window message into the rows shown, so both
 * queries stop a running fetch first. State commands post order ids and then reload the list.
 * Sorting, date range and show option are restored from an ini file before the first query and
 * saved when the window goes.
 */
#include "DlgWeavingOrderSearch.h"

#include "AreaWindows.h"
#include "EnterKey.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

#include "AppHelpers.h"
#include "CardCtrlTableAttri.h"
#include "DBGridFieldSet.h"
#include "DBListHelpers.h"
#include "DBRequests.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "DlgCardGridSet.h"
#include "DlgWeaveOrderCheck.h"
#include "FieldSettingsReapply.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "MD5.h"
#include "OrderPictureFetch.h"
#include "OrderStateDialogs.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "StandardResult.h"
#include "StringSplit.h"
#include "TextConvert.h"
#include "TextHelpers.h"
#include "WeaveOrderSearchCard.h"

IMPLEMENT_DYNAMIC(CDlgWeavingOrderSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kTitle[] = u"加工单查询";
constexpr CTableKey kNormalStyle = tablekey::XmlConfigWeavingOrderSearch;
constexpr CTableKey kLiteStyle = tablekey::XmlConfigWeavingOrderSearch_ForBF;
// Doubles as a state: while the date button carries this caption, BuildPageInfo sends no date
// limits.
constexpr char16_t kAllDates[] = u"全部";
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr char16_t kCardAttr[] = u"XML_CARD_WEAVINGORDERSEARCH";
constexpr int kCardFieldsWithPicture = 7;
constexpr int kCardFieldsWithoutPicture = 14;
constexpr UINT kCardGridId = 4243;
constexpr int kCardWidth = 260;
constexpr int kCardHeight = 200;

// Posts the orders' ids in parts within the service's limit, the loading dialog shown while there
// is more than one part; false at the first part that fails.
bool PostOrderIds(CDBWeavingOrderRd::StateCommand command, const std::vector<long long>& ids,
                  const CString& dDate = CString()) {
  const std::vector<std::vector<long long>> parts = HttpIdBatches(ids);
  if (parts.size() > 1) ShowLoadingDialog(1);
  // Parts sent before a failing one stay sent, so false can mean that some orders were changed.
  // The loop is left with break, not return, so that the loading dialog is hidden after a failure
  // too.
  bool done = true;
  for (const auto& part : parts)
    if (!(done = CDBWeavingOrderRd::RequestStatePost(command, OrderIdsBody(PageHost().g_factoryCode, part, dDate)) !=
                 FALSE))
      break;
  if (parts.size() > 1) HideLoadingDialog();
  return done;
}

void RegisterPageTemplate() {
  RegisterPageTemplateOnce(CDlgWeavingOrderSearch::IDD, 760, 400,
                           {ui::EditText(IDC_ORDER_SEARCH_EDIT, 0, 0, 120, 14),
                            ui::PushButton(u"查询", IDC_ORDER_SEARCH_QUERY, 0, 0, 40, 14),
                            ui::PushButton(u"本月", IDC_ORDER_SEARCH_DATE, 0, 0, 110, 14),
                            ui::PushButton(u"更多", IDC_ORDER_SEARCH_MORE, 0, 0, 40, 14),
                            ui::PushButton(u"上一页", IDC_ORDER_SEARCH_PREV, 0, 0, 40, 14),
                            ui::CText(u"第  9999/9999  页", IDC_ORDER_SEARCH_PAGE, 0, 0, 60, 14).Style(SS_CENTERIMAGE),
                            ui::PushButton(u"下一页", IDC_ORDER_SEARCH_NEXT, 0, 0, 40, 14),
                            ui::PushButton(u"新建加工单", IDC_ORDER_SEARCH_NEW, 0, 0, 50, 14),
                            ui::ComboBox(IDC_ORDER_SEARCH_TEMPLATE, 0, 0, 80, 100),
                            ui::PushButton(u"打印", IDC_ORDER_SEARCH_PRINT, 0, 0, 36, 14),
                            ui::PushButton(u"打印预览", IDC_ORDER_SEARCH_PREVIEW, 0, 0, 44, 14),
                            ui::PushButton(u"作废加工单", IDC_ORDER_SEARCH_VOID, 0, 0, 50, 14),
                            ui::PushButton(u"原料管理", IDC_ORDER_SEARCH_MATERIAL, 0, 0, 44, 14),
                            ui::PushButton(u"审核", IDC_ORDER_SEARCH_AUDIT, 0, 0, 36, 14),
                            ui::PushButton(u"导入加工单", IDC_ORDER_SEARCH_IMPORT, 0, 0, 50, 14),
                            ui::CheckBox(u"显示图表分析", IDC_ORDER_SEARCH_CHART, 0, 0, 60, 14),
                            ui::Control(u"帮助视频", IDC_ORDER_SEARCH_HELP, u"Static", SS_NOTIFY, 0, 0, 40, 14)});
}

// A positive id of a cell text; 0 otherwise.
long long PositiveId(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return 0;
  // stoll throws for text without a leading number and for values beyond long long; both end in 0.
  // The character count catches what stoll would let pass: "12a" reads 2 of 3 characters and gives
  // 0, and "-5" gives 0 for its sign.
  try {
    std::size_t used = 0;
    const long long id = std::stoll(trimmed.ToUtf8(), &used);
    return used == trimmed.ToUtf8().size() && id > 0 ? id : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void Tip(const CString& text, int level) { ShowTipPopup(text, level, 2, AfxGetMainWnd()); }

}  // namespace

CString OrderSearchIniPath() { return UserIniPath(); }

// Counts one row more than fits whole, so the cut-off row at the bottom is filled as well: height
// 500, rows of 200 and 4 cards per row give (2 + 1) * 4 = 12.
int CardPageSize(int clientHeight, int rowHeight, int perRow) {
  if (rowHeight <= 0 || perRow <= 0) return 0;
  return (clientHeight / rowHeight + 1) * perRow;
}

// Cards run left to right, then down: row 2, column 1 at 4 per row is index 9, or -1 when there
// are 9 orders or fewer. The column test is needed since column 4 of row 0 would otherwise name
// the first card of row 1.
int CardOrderIndex(int row, int column, int perRow, int count) {
  const int index = row * perRow + column;
  return column >= 0 && column < perRow && index >= 0 && index < count ? index : -1;
}

// One of the eight one-order state commands.
struct CDlgWeavingOrderSearch::BatchCommand {
  CDBWeavingOrderRd::StateCommand command;
  const char16_t* success;
  const char16_t* failure;
  const char16_t* question;  // asked first (yes/no); null for none
  // Urgent asks for a level and note, Lock for a reason; cancelling either sends nothing.
  enum Ask { None, Urgent, Lock } dialog = None;
  // What the user is told without a valid order id: Audit warns when the id text is empty, Tip
  // warns whenever the id is not positive, Silent says nothing.
  enum Check { Silent, Audit, Tip } check = Tip;
};

// The sort, date-kind, card-mode and process-backlog entries of the 更多 menu have no line here:
// OnMore takes the chosen id back from the menu and calls their methods itself.
BEGIN_MESSAGE_MAP(CDlgWeavingOrderSearch, CPagedGridPage)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_QUERY, &CDlgWeavingOrderSearch::OnQuery)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_PREV, &CDlgWeavingOrderSearch::OnPrevPage)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_NEXT, &CDlgWeavingOrderSearch::OnNextPage)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_MORE, &CDlgWeavingOrderSearch::OnMore)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_VOID, &CDlgWeavingOrderSearch::OnInvalidCheckedOrders)
  ON_COMMAND_RANGE(ID_ORDER_SHOW_ALL, ID_ORDER_SHOW_VOID, &CDlgWeavingOrderSearch::OnShowOption)
  ON_COMMAND(ID_ORDER_AUDIT, &CDlgWeavingOrderSearch::OnOrderCheck)
  ON_COMMAND(ID_ORDER_UNAUDIT, &CDlgWeavingOrderSearch::OnOrderUncheck)
  ON_COMMAND(ID_ORDER_VOID, &CDlgWeavingOrderSearch::OnOrderInvalid)
  ON_COMMAND(ID_ORDER_UNVOID, &CDlgWeavingOrderSearch::OnOrderUninvalid)
  ON_COMMAND(ID_ORDER_URGENT, &CDlgWeavingOrderSearch::OnOrderUrgent)
  ON_COMMAND(ID_ORDER_UNURGENT, &CDlgWeavingOrderSearch::OnOrderUnurgent)
  ON_COMMAND(ID_ORDER_LOCK, &CDlgWeavingOrderSearch::OnOrderLock)
  ON_COMMAND(ID_ORDER_UNLOCK, &CDlgWeavingOrderSearch::OnOrderUnlock)
  ON_COMMAND(ID_ORDER_FINISH, &CDlgWeavingOrderSearch::OnOrderFinish)
  ON_COMMAND(ID_ORDER_UNFINISH, &CDlgWeavingOrderSearch::OnOrderUnfinish)
  ON_COMMAND(ID_ORDER_CARD_SETTINGS, &CDlgWeavingOrderSearch::OnCardDisplaySettings)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_NEW, &CDlgWeavingOrderSearch::OnNewOrder)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_PRINT, &CDlgWeavingOrderSearch::OnPrint)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_PREVIEW, &CDlgWeavingOrderSearch::OnPrintPreview)
  ON_BN_CLICKED(IDC_ORDER_SEARCH_MATERIAL, &CDlgWeavingOrderSearch::OnOpenMaterialPage)
  ON_COMMAND(ID_ORDER_PREVIEW, &CDlgWeavingOrderSearch::OnPrintPreview)
  ON_COMMAND(ID_ORDER_DETAIL, &CDlgWeavingOrderSearch::OnOrderDetail)
  ON_COMMAND(ID_ORDER_TICKETS, &CDlgWeavingOrderSearch::OnOpenTicketPage)
  ON_COMMAND(ID_ORDER_MATERIAL, &CDlgWeavingOrderSearch::OnOpenMaterialPage)
  ON_COMMAND(ID_ORDER_PROGRESS_CHART, &CDlgWeavingOrderSearch::OnProgressChart)
  ON_COMMAND(ID_ORDER_PROGRESS_DETAILS, &CDlgWeavingOrderSearch::OnProgressDetails)
  ON_COMMAND(ID_ORDER_SCHEDULE, &CDlgWeavingOrderSearch::OnOpenOrderSchedulePage)
  ON_COMMAND(ID_ORDER_BATCH_SEND, &CDlgWeavingOrderSearch::OnBatchSend)
  ON_COMMAND(ID_ORDER_BATCH_RECEIVE, &CDlgWeavingOrderSearch::OnBatchReceive)
  ON_COMMAND(ID_ORDER_BATCH_SHIP, &CDlgWeavingOrderSearch::OnBatchShip)
  ON_COMMAND(ID_ORDER_BATCH_STOCK_IN, &CDlgWeavingOrderSearch::OnBatchStockIn)
  ON_COMMAND(ID_ORDER_BATCH_STOCK_OUT, &CDlgWeavingOrderSearch::OnBatchStockOut)
  ON_COMMAND(ID_ORDER_COPY, &CDlgWeavingOrderSearch::OnCopyOrder)
  ON_COMMAND(ID_ORDER_COPY_NUMBER, &CDlgWeavingOrderSearch::OnCopyOrderNumber)
  ON_COMMAND(ID_ORDER_MATERIAL_PREP_CMD, &CDlgWeavingOrderSearch::OnMaterialPreparation)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgWeavingOrderSearch::OnGridRButtonUp)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgWeavingOrderSearch::OnGridDblClick)
  ON_MESSAGE(UM_CARD_RBUTTONDOWN, &CDlgWeavingOrderSearch::OnCardGridRButtonDown)
  ON_MESSAGE(UM_CARD_DBLCLK, &CDlgWeavingOrderSearch::OnCardGridDblClick)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgWeavingOrderSearch::OnRequeryFirstPage)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgWeavingOrderSearch::OnDateRangeChosen)
  ON_MESSAGE(UM_PAGE_JUMP, &CDlgWeavingOrderSearch::OnPageJump)
  ON_MESSAGE(UM_TAB_ACTIVATED, &CDlgWeavingOrderSearch::OnTabActivated)
  ON_MESSAGE(UM_DEFERRED_REFRESH, &CDlgWeavingOrderSearch::OnDeferredRefresh)
  ON_MESSAGE(UM_ORDERCHECK_FILTER, &CDlgWeavingOrderSearch::OnOrderCheckFilter)
  ON_MESSAGE(UM_ORDERCHECK_CHECKALL, &CDlgWeavingOrderSearch::OnOrderCheckAll)
  ON_MESSAGE(UM_GRID_FIELDS_CHANGED, &CDlgWeavingOrderSearch::OnGridFieldsChanged)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgWeavingOrderSearch::OnGridClick)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgWeavingOrderSearch::OnFileDownload)
  ON_MESSAGE(UM_PICTURES_FETCHED, &CDlgWeavingOrderSearch::OnPicturesFetched)
  ON_NOTIFY(NM_RETURN, IDC_ORDER_SEARCH_EDIT, &CDlgWeavingOrderSearch::OnSearchReturn)
END_MESSAGE_MAP()

CDlgWeavingOrderSearch::CDlgWeavingOrderSearch(CWnd* pParent, BOOL bRestricted)
    : CPagedGridPage(IDD, pParent), m_bRestricted(bRestricted) {
  RegisterPageTemplate();
  m_strHelpVideo = GetModuleFolderPath(u"用户文件\\订单\\HelpVideo\\加工单查询.mp4");
}

// The fetch must be over before m_mainPictures and the other members it works with are destroyed.
CDlgWeavingOrderSearch::~CDlgWeavingOrderSearch() { WaitForDownloads(); }

void CDlgWeavingOrderSearch::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ORDER_SEARCH_EDIT, m_editSearch);
  DDX_Control(pDX, IDC_ORDER_SEARCH_DATE, m_btnDate);
  DDX_Control(pDX, IDC_ORDER_SEARCH_HELP, m_linkHelp);
}

// The order of the steps counts: the grids are made first, as QueryOrders gives up without a list,
// and the saved settings are read before the first query, which takes its dates, sorting and show
// option from them.
BOOL CDlgWeavingOrderSearch::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  m_editSearch.EnableSearchMode(TRUE, u"加工单号或批号查询");
  m_editSearch.SetNotifyWnd(this);
  InitGrid();
  InitCardGrid();
  RestoreSettings();
  LoadPrintTemplates();
  SetHyperlinkStyle(m_linkHelp, u"帮助视频");
  m_linkHelp.SetURL(m_strHelpVideo);
  if (CWnd* chart = GetDlgItem(IDC_ORDER_SEARCH_CHART)) chart->ShowWindow(SW_HIDE);
  RegisterCtrlDefValue(IDC_ORDER_SEARCH_CHART, u"0");

  m_bSplit = FALSE;
  // A page opened through a jump finds it behind m_pOwner, which must then point to a
  // tagOrderSearchJump, as static_cast checks nothing. With TRUE the jump changes state without a
  // query; QueryOrders(1) further down serves it.
  if (const auto* jump = static_cast<const tagOrderSearchJump*>(m_pOwner)) ApplyJump(*jump, TRUE);

  CDBPersonInfoData& user = PageHost().m_currentUser;
  const BOOL lite = PageHost().m_bLiteMode != 0;
  auto show = [this](UINT id, bool visible) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
  };
  show(IDC_ORDER_SEARCH_PRINT, !m_bRestricted && !lite);
  show(IDC_ORDER_SEARCH_PREVIEW, !m_bRestricted);
  show(IDC_ORDER_SEARCH_AUDIT, false);
  show(IDC_ORDER_SEARCH_NEW, user.HasPermission(2) && !lite);
  show(IDC_ORDER_SEARCH_TEMPLATE, !lite);
  show(IDC_ORDER_SEARCH_MORE, !lite);
  // Voiding needs its own right; without it the page offers no road to it.
  show(IDC_ORDER_SEARCH_VOID, user.HasPermission(97) != FALSE);

  // One row of controls; the grid panel takes the rest of the page.
  const UINT row[] = {IDC_ORDER_SEARCH_EDIT,     IDC_ORDER_SEARCH_QUERY,   IDC_ORDER_SEARCH_DATE,
                      IDC_ORDER_SEARCH_MORE,     IDC_ORDER_SEARCH_PREV,    IDC_ORDER_SEARCH_PAGE,
                      IDC_ORDER_SEARCH_NEXT,     IDC_ORDER_SEARCH_NEW,     IDC_ORDER_SEARCH_TEMPLATE,
                      IDC_ORDER_SEARCH_PRINT,    IDC_ORDER_SEARCH_PREVIEW, IDC_ORDER_SEARCH_VOID,
                      IDC_ORDER_SEARCH_MATERIAL, IDC_ORDER_SEARCH_IMPORT,  IDC_ORDER_SEARCH_HELP};
  // Matches row[] by position, 15 entries each; the loop runs to the size of row[], so a control
  // added there needs a width here or the read goes past the end.
  const int widths[] = {180, 60, 170, 60, 60, 110, 60, 80, 120, 56, 70, 80, 70, 80, 60};
  for (size_t i = 0; i < std::size(row); ++i)
    AddResizeCtrl(GetDlgItem(static_cast<int>(row[i])), 0, static_cast<int>(i), widths[i], 26, 5);
  if (m_pGrid) AddResizeCtrl(m_pGrid.get(), 1, 0, -1, -1, 5);
  LayoutResizeCtrls();

  QueryOrders(1);
  CheckMenuItems();
  // Needs the finished layout, because the cards copy the list's rectangle.
  PlaceCardGrid();
  return TRUE;
}

void CDlgWeavingOrderSearch::InitCardGrid() {
  if (!m_pCardGrid) m_pCardGrid = std::make_unique<CMyVirtualWeaveOrderSearchGridCtrl>();
  if (m_pCardGrid->GetSafeHwnd()) return;
  CCardCtrlTableAttri& cards = GetCardCtrlTableAttri();
  CCardAttr defaults;
  for (const auto& [field, caption] :
       std::initializer_list<std::pair<const char16_t*, const char16_t*>>{{u"cKuanhao", u"款号"},
                                                                          {u"cPihao", u"批号"},
                                                                          {u"cCusName", u"客户名称"},
                                                                          {u"nTotalQuantity", u"生产总件数"},
                                                                          {u"dJiaohuoDate", u"交货日期"}})
    defaults.fields.push_back({field, caption, TRUE});
  cards.SetDefault(kCardAttr, defaults);
  const CCardAttr attr = cards.LoadCardAttr(kCardAttr);
  m_pCardGrid->SetDataRoot(GetModuleFolderPath(CString()).Left(GetModuleFolderPath(CString()).GetLength() - 1));
  // A failed creation is not fatal: the methods that place, fill or read the cards test the window
  // handle first, and the list goes on working.
  if (!m_pCardGrid->Create(WS_CHILD | WS_BORDER | WS_TABSTOP, CRect(0, 0, 10, 10), this, kCardGridId)) return;
  m_pCardGrid->SetCardFields(attr.ShownFieldIds(), attr.bShowPicture);
  m_pCardGrid->SetReadOnly(TRUE);
  m_pCardGrid->m_nCardWidth = kCardWidth;
  m_pCardGrid->SetCardHeight(kCardHeight);
  m_pCardGrid->EnableVirtualMode(&CDlgWeavingOrderSearch::GetCardCellRecord, reinterpret_cast<LPARAM>(this));
}

// Hands the grid a raw pointer into m_cardOrders, which keeps ownership, or 0 for cells after the
// last order. Such a pointer is good until m_cardOrders is replaced or cleared; code that does so
// must refill or destroy the card window.
BOOL CDlgWeavingOrderSearch::GetCardCellRecord(BCGPGRID_DISPINFO* pdi, LPARAM lParam) {
  auto* page = reinterpret_cast<CDlgWeavingOrderSearch*>(lParam);
  if (!pdi || !page || !page->m_pCardGrid) return TRUE;
  const int index = CardOrderIndex(pdi->item.nRow, pdi->item.nCol, page->m_pCardGrid->m_nCardsPerRow,
                                   static_cast<int>(page->m_cardOrders.size()));
  pdi->item.dwData = index >= 0 ? reinterpret_cast<DWORD_PTR>(page->m_cardOrders[static_cast<size_t>(index)].get()) : 0;
  return TRUE;
}

// List and cards lie over the same area and m_bCardMode decides which one is visible. Has to run
// before a card-mode query, since it sets m_nCardsPerRow, from which the page size is worked out.
void CDlgWeavingOrderSearch::PlaceCardGrid() {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd() || !m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect list;
  m_pGrid->GetWindowRect(&list);
  ScreenToClient(&list);
  CRect client;
  GetClientRect(&client);
  // The cards take the list's place at the full width of the page.
  m_pCardGrid->MoveWindow(CRect(client.left, list.top, client.right, list.bottom));
  m_pCardGrid->ShowWindow(m_bCardMode ? SW_SHOW : SW_HIDE);
  m_pGrid->ShowWindow(m_bCardMode ? SW_HIDE : SW_SHOW);
  CRect cards;
  m_pCardGrid->GetClientRect(&cards);
  // Measured after the move: 1100 wide gives 1100 / 260 = 4 cards. At least 1, so that a narrow
  // window still shows a column.
  m_pCardGrid->m_nCardsPerRow = std::max(1, cards.Width() / kCardWidth);
}

void CDlgWeavingOrderSearch::FillCardGrid() {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  CRect client;
  m_pCardGrid->GetClientRect(&client);
  const int perRow = std::max(1, m_pCardGrid->m_nCardsPerRow);
  // Spreads the leftover width over the columns, less 25 kept free: 1125 wide with 4 cards leaves
  // (1125 - 1040 - 25) / 4 = 15, so the columns become 275 wide.
  const int spare = std::max(0, (client.Width() - perRow * kCardWidth - 25) / perRow);
  m_pCardGrid->DeleteAllColumns();
  for (int c = 0; c < perRow; ++c) {
    m_pCardGrid->InsertColumn(c, u"", kCardWidth + spare);
    m_pCardGrid->SetItemRTC(c, RUNTIME_CLASS(CMyVirutalWeaveOrderSearchItem));
  }
  m_pCardGrid->SetVirtualRowCount(CMyVirtualBaseGridCtrl::RowsFor(static_cast<int>(m_cardOrders.size()), perRow));
  m_pCardGrid->AdjustLayout();
}

// Placing comes first, as the query sizes its page by the cards that fit.
void CDlgWeavingOrderSearch::ApplyCardMode() {
  PlaceCardGrid();
  QueryOrders(1);
}

CString CDlgWeavingOrderSearch::TableKey() const {
  return PageHost().m_bLiteMode ? CString(kLiteStyle) : CString(kNormalStyle);
}

void CDlgWeavingOrderSearch::InitGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(TableKey(), attr);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(kTitle);
  m_pGrid->SetKeyFields({u"cWeaveOrder", u"ID", u"cSalesCode", u"cMainPic", u"cOAUCode", u"cUCode", u"dJiaohuoDate",
                         u"isFinished", u"dFinishedDate", u"isChecked", u"bInvalid", u"nJiaJi", u"nLock",
                         u"nTotalQuantity"});
  m_pGrid->SetTableConfigName(TableKey());
  m_pGrid->SetOwner(this);
  // Set after loading the stored attributes, so that these cannot make the list editable.
  attr.isEnableEdit = 0;
  m_pGrid->SetTableAttrEx(attr, 2);
  ApplyServerFieldSettings();
  m_pGrid->ShowWindow(SW_SHOW);
}

// Lays the service's column captions over the grid's own attributes. When the grid's attributes or
// the service's list cannot be read, the grid stays as it is.
void CDlgWeavingOrderSearch::ApplyServerFieldSettings() {
  tag_GridCtrl_TableAtrri attr;
  if (!m_pGrid->GetTableAttrFromGrid(attr)) return;
  CDBGridFieldSetList settings;
  if (!settings.RequestList(u"WeavingOrderRd")) return;
  for (int i = 0; i < settings.GetCount(); ++i) {
    const auto* setting = dynamic_cast<const CDBGridFieldSet*>(settings.GetAtIndex(i));
    // Settings for columns the grid lacks are skipped; the [] further down would otherwise create
    // such a column.
    if (!setting || !attr.mapColumns.count(setting->FieldName)) continue;
    // The customer code's setting is used for the customer name column, caption and visibility
    // both; other columns take the caption alone. Without a name column the code column is hidden
    // instead.
    if (setting->FieldName == u"cCusCode") {
      auto name = attr.mapColumns.find(u"cCusName");
      if (name != attr.mapColumns.end()) {
        name->second.strColShowName = setting->ShowName;
        name->second.isShow = setting->bShow ? 1 : 0;
      } else {
        attr.mapColumns[u"cCusCode"].isShow = 0;
      }
      continue;
    }
    attr.mapColumns[setting->FieldName].strColShowName = setting->ShowName;
  }
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ReloadGrid(TRUE);
}

// Restores the page's state from the user's ini file and builds the 更多 menu. A date range counts
// with both ends present; otherwise the button goes back to all dates.
void CDlgWeavingOrderSearch::RestoreSettings() {
  const CString file = OrderSearchIniPath();
  CString type, start, end, text;
  ReadIniString(kOrderSearchSection, u"DATACTRL_TYPE", type, file);
  ReadIniString(kOrderSearchSection, u"DATACTRL_START", start, file);
  ReadIniString(kOrderSearchSection, u"DATACTRL_END", end, file);
  if (!start.IsEmpty() && !end.IsEmpty()) {
    m_btnDate.SetDateRange(ParseDateTimeText(start), ParseDateTimeText(end));
    if (!type.IsEmpty()) {
      m_btnDate.SetWindowText(type);
      m_btnDate.Init(1);
    }
  } else {
    m_btnDate.SetWindowText(kAllDates);
    m_btnDate.Init(1);
  }
  // A missing or blank entry gives the fallback; text that is no number becomes 0 through _wtoi.
  auto number = [&](const char16_t* key, int fallback) {
    ReadIniString(kOrderSearchSection, key, text, file);
    text.Trim();
    return text.IsEmpty() ? fallback : _wtoi(text);
  };
  m_nSortOrder = number(u"NORDERBY", 0);
  m_nShowOption = number(u"SHOWTYPE", 1);
  // The menu has four date kinds, 0 to 3, so a stored 7 becomes 3 and CheckMenuItems still finds
  // an entry to mark.
  m_nDateKind = std::clamp(number(u"DATESEARCH", 0), 0, 3);
  RegisterOrderSearchMoreMenu();
  m_menuMore.LoadMenu(IDR_ORDER_SEARCH_MORE);
  if (CMenu* more = m_menuMore.GetSubMenu(0)) {
    CDBPersonInfoData& user = PageHost().m_currentUser;
    // A removed entry cannot be returned by the menu, which keeps OnMore from starting these two
    // without the right.
    if (!user.HasPermission(3)) more->RemoveMenu(ID_ORDER_MATERIAL_PREP, MF_BYCOMMAND);
    if (!user.HasPermission(10)) more->RemoveMenu(ID_ORDER_PROCESS_WAITING, MF_BYCOMMAND);
  }
}

// Reads caption and range from the date button, so it has to run while the controls still exist;
// OnDestroy calls it first.
void CDlgWeavingOrderSearch::SaveSettings() {
  const CString file = OrderSearchIniPath();
  CString caption, start, end;
  m_btnDate.GetWindowText(caption);
  m_btnDate.GetDateRangeText(start, end);
  WriteIniString(kOrderSearchSection, u"DATACTRL_TYPE", caption, file);
  // The value can be -1 after a header sort; on the next start BuildPageInfo turns it into 0 if it
  // finds no sorted column.
  WriteIniString(kOrderSearchSection, u"NORDERBY", IntText(m_nSortOrder), file);
  WriteIniString(kOrderSearchSection, u"DATACTRL_START", start, file);
  WriteIniString(kOrderSearchSection, u"DATACTRL_END", end, file);
  WriteIniString(kOrderSearchSection, u"SHOWTYPE", IntText(m_nShowOption), file);
  WriteIniString(kOrderSearchSection, u"DATESEARCH", IntText(m_nDateKind), file);
}

// An m_nSortOrder of -1, a sort by column header, matches no index and leaves all three sort
// entries unmarked.
void CDlgWeavingOrderSearch::CheckMenuItems() {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return;
  const UINT sorts[] = {ID_ORDER_SORT_CREATED, ID_ORDER_SORT_DUE, ID_ORDER_SORT_PIECES};
  for (int i = 0; i < 3; ++i)
    more->CheckMenuItem(sorts[i], MF_BYCOMMAND | (m_nSortOrder == i ? MF_CHECKED : MF_UNCHECKED));
  for (int i = 0; i < 4; ++i)
    more->CheckMenuItem(ID_ORDER_DATE_RECORD + i, MF_BYCOMMAND | (m_nDateKind == i ? MF_CHECKED : MF_UNCHECKED));
  more->CheckMenuItem(ID_ORDER_CARD_MODE, MF_BYCOMMAND | (m_bCardMode ? MF_CHECKED : MF_UNCHECKED));
}

// ---- the query -----------------------------------------------------------------------------

void CDlgWeavingOrderSearch::BuildPageInfo(CWeavSearchPageInfo& info) {
  // Collects what the page's controls say; page number and size are left to the caller. Besides
  // filling info this can change m_nSortOrder, so a caller that sends the sort order must read it
  // after the call.
  info.nShowAll = m_nShowOption;
  info.cUCode = PageHost().g_factoryCode;
  CString text, caption;
  m_editSearch.GetWindowText(text);
  m_btnDate.GetWindowText(caption);
  // Typed text takes the place of the date range, so a search by number is not narrowed by dates.
  if (text.IsEmpty()) {
    if (caption != kAllDates) m_btnDate.GetDateRangeText(info.startDate, info.endDate);
  } else {
    info.SetSearchText(text);
  }
  if (!m_pGrid) return;
  std::map<CString, std::pair<BYTE, CString>> filters;
  m_pGrid->GetFilterBarTexts(filters);
  info.AddFilterBarTexts(filters);
  std::map<CString, BYTE> sums;
  if (m_pGrid->GetColumnSumTypes(sums, RUNTIME_CLASS(CDBViewWeavingOrderData)))
    for (const auto& [field, type] : sums) info.statisticsMap[field] = type;
  CString field;
  BOOL ascending = TRUE;
  // A sorted column header overrules the menu's choice, and -1 records that. Once no header is
  // sorted the value falls back to 0, not to the choice made before.
  if (m_pGrid->GetSortInfo(field, ascending) && !field.IsEmpty()) {
    info.SetColumnSort(field, ascending);
    m_nSortOrder = -1;
    CheckMenuItems();
  } else if (m_nSortOrder == -1) {
    m_nSortOrder = 0;
    CheckMenuItems();
  }
}

void CDlgWeavingOrderSearch::UpdatePaging() {
  // The limits set here keep OnPrevPage and OnNextPage inside the list: on page 1 of 3 back is
  // off, on page 3 of 3 forward is.
  if (CWnd* prev = GetDlgItem(IDC_ORDER_SEARCH_PREV)) prev->EnableWindow(m_paging.nCurPage > 1);
  if (CWnd* next = GetDlgItem(IDC_ORDER_SEARCH_NEXT)) next->EnableWindow(m_paging.nCurPage < m_paging.nPageCount);
  CString text;
  text.Format(u"第 %d/%d 页", m_paging.nCurPage, m_paging.nPageCount);
  SetDlgItemText(IDC_ORDER_SEARCH_PAGE, text);
  if (m_pGrid) m_pGrid->SetPageInfo(m_paging.ToPageInfo());
}

// Gives true once new rows are shown. On false, whether from a missing grid, a refused sort or a
// failed request, the earlier rows stay. Pages are numbered from 1.
bool CDlgWeavingOrderSearch::QueryOrders(int nPage) {
  if (!m_pGrid) return false;
  ShowLoadingDialog(0);
  WaitForDownloads();
  CWeavSearchPageInfo info;
  info.nPage = nPage;
  info.nSize = m_pGrid->GetPageRows();
  // Kept because BuildPageInfo overwrites m_nSortOrder with -1 for a header sort, and a refused
  // one has to be undone.
  const int sortBefore = m_nSortOrder;
  BuildPageInfo(info);
  info.nDefaultSortType = m_nSortOrder;
  info.nFilterDateType = m_nDateKind;
  for (const auto& [field, way] : info.sortMap) {
    if (!IsUnsortableOrderField(field)) continue;
    // The header loses the refused mark, so the next query is not refused again.
    if (CMarvoBCGGridCtrl* grid = m_pGrid->GetGrid(); grid && grid->GetSortColumn() >= 0)
      grid->RemoveSortColumn(grid->GetSortColumn());
    // Back to the menu's choice: 1 before the click returns as 1; a -1, itself a header sort,
    // becomes 0 now that the header mark is removed.
    m_nSortOrder = sortBefore == -1 ? 0 : sortBefore;
    CheckMenuItems();
    HideLoadingDialog();
    ShowPromptBox(u"该字段暂不支持排序！");
    return false;
  }
  // In card mode the visible card area decides the page size, not the grid's rows: 700 high with 4
  // per row asks for (3 + 1) * 4 = 16 orders.
  if (m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    CRect client;
    m_pCardGrid->GetClientRect(&client);
    info.nSize = CardPageSize(client.Height(), kCardHeight, std::max(1, m_pCardGrid->m_nCardsPerRow));
  }
  if (info.nSize <= 0) info.nSize = 50;
  CString body;
  info.ToRequestBody(body);
  std::unique_ptr<CStandardResult> counted = CDBViewWeavingOrderList::RequestSearchCount(body);
  if (!counted) {
    ShowColoredTip(u"网络异常！", kRed, 2);
    HideLoadingDialog();
    return false;
  }
  m_paging.nRecordCount = _wtoi(counted->data);
  m_paging.nPageRows = info.nSize;
  m_paging.ApplyCount(m_paging.nRecordCount, info.nSize, nPage);
  UpdatePaging();
  const int nearDays = PageHost().GetGlobalSettingInt(globalkey::DeliveryReminderDays, 3);

  // ApplyCount settles the current page from the count, so the body is built a second time with
  // that page.
  info.nPage = m_paging.nCurPage;
  info.ToRequestBody(body);
  CDBViewWeavingOrderList fetched;
  HttpData2Map totals;
  if (!fetched.RequestSearchPage(body, &totals)) {
    ShowColoredTip(u"网络异常！", kRed, 2);
    HideLoadingDialog();
    return false;
  }
  // Emptied only now, with the new page in hand, so that a failed request leaves m_orders
  // untouched.
  m_orders.DeleteAll();
  for (POSITION pos = fetched.GetHeadPosition(); pos;) {
    auto copy = std::make_unique<CDBViewWeavingOrderData>();
    // The records belong to fetched, which ends with this method, so the page takes copies;
    // release() hands them over to m_orders.
    copy->Copy(*static_cast<const CDBViewWeavingOrderData*>(fetched.GetNext(pos)));
    m_orders.AddTail(copy.release());
  }

  GridTableMap rows;
  CString ids;
  // The cards paint from these copies until the new ones are in place: the requests above let
  // the page repaint.
  std::vector<std::unique_ptr<CDBViewWeavingOrderData>> cards;
  if (m_orders.GetCount() > 0) {
    // Projected finish dates of the page's orders.
    CString numbers = u"[";
    // Builds a JSON array by hand, such as ["A1","B2"]; a length above 1 means that a number
    // already follows the bracket and a comma is due.
    for (POSITION pos = m_orders.GetHeadPosition(); pos;) {
      const auto* order = static_cast<const CDBViewWeavingOrderData*>(m_orders.GetNext(pos));
      numbers += (numbers.GetLength() > 1 ? u"," : u"") + DBJsonQuoted(order->cWeaveOrder);
    }
    numbers += u"]";
    std::map<CString, CString> expiry;
    std::unique_ptr<CStandardResult> dates = CDBViewWeavingOrderList::RequestExpireDates(numbers);
    rapidjson::Document doc;
    if (dates && dates->IsSuccess()) doc.Parse(dates->data.ToUtf8().c_str());
    // A failed or refused request leaves the document unparsed: no parse error, but null and thus
    // no array, so the dates are skipped and the orders are still shown.
    if (!doc.HasParseError() && doc.IsArray()) {
      for (const auto& item : doc.GetArray()) {
        if (!item.IsObject()) continue;
        auto order = item.FindMember("cWeaveOrder"), date = item.FindMember("expire_date");
        if (order != item.MemberEnd() && date != item.MemberEnd() && order->value.IsString() && date->value.IsString())
          expiry[CString(order->value.GetString())] = CString(date->value.GetString());
      }
    }
    const CDBViewWeavingOrderData::CardRows cardRows(OrderSearchRowFields(), nearDays);
    for (POSITION pos = m_orders.GetHeadPosition(); pos;) {
      auto* order = static_cast<CDBViewWeavingOrderData*>(m_orders.GetNext(pos));
      // pos already stands on the next order, which is pulled into the cache while this one is
      // worked on; it is null at the last.
      if (pos) DBPrefetch(m_orders.GetAt(pos), sizeof *order);
      // Set before the row and the card copy are made, so that both carry the date.
      if (auto date = expiry.find(order->cWeaveOrder); date != expiry.end()) order->cExpectedDate = date->second;
      // Keys count up from 0, so each new one belongs at the end, where the hint points, and
      // equals the row's index.
      rows.emplace_hint(rows.end(), static_cast<int>(rows.size()), cardRows.Row(*order));
      ids += (ids.IsEmpty() ? u"" : u",") + IntText(order->ID);
      // The cards need copies of their own: the next query empties m_orders well before its new
      // cards are ready.
      auto copy = std::make_unique<CDBViewWeavingOrderData>();
      copy->Copy(*order);
      cards.push_back(std::move(copy));
    }
  }
  if (!ids.IsEmpty()) {
    m_mainPictures.RequestOrdersMainPic(ids);
    StartPictureDownload();
  }
  // Frees the records painted so far; in card mode FillCardGrid follows at once, so the row count
  // fits the new orders before the cards are drawn again.
  m_cardOrders = std::move(cards);
  if (m_bCardMode) FillCardGrid();
  m_pGrid->SetTableData(std::move(rows));
  // The rows are new, so a select-all from the order-check window is applied again while its
  // conditions are set.
  if (m_nCheckAll && !m_strCheckFilter.IsEmpty()) m_pGrid->CheckAllRows(m_nCheckAll, FALSE);
  UpdatePaging();
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->ReloadGrid(TRUE);
  HideLoadingDialog();
  return true;
}

// Shows one page of the orders matching m_strCheckFilter. Works like QueryOrders, but fills the
// grid alone: m_orders and m_cardOrders keep the records of the last QueryOrders.
void CDlgWeavingOrderSearch::QueryOrderCheck(int nPage) {
  if (!m_pGrid) return;
  WaitForDownloads();
  const int nearDays = PageHost().GetGlobalSettingInt(globalkey::DeliveryReminderDays, 3);
  CString text;
  m_editSearch.GetWindowText(text);
  CWeavSearchPageInfo info;
  info.nSize = m_pGrid->GetPageRows();
  if (info.nSize <= 0) info.nSize = 50;
  BuildPageInfo(info);
  info.nPage = 1;
  std::unique_ptr<CStandardResult> counted =
      CDBViewWeavingOrderList::RequestOrderCheckCount(info.ToOrderCheckBody(m_strCheckFilter));
  if (!counted || !counted->IsSuccess()) {
    // A failed count is no "0 orders": the list keeps what it shows.
    const CString reason = counted ? counted->mesg : HttpLastFailureReason();
    ShowColoredTip(reason.IsEmpty() ? CString(u"网络异常！") : reason, kRed, 2);
    return;
  }
  m_paging.nRecordCount = _wtoi(counted->data);
  m_paging.nPageRows = info.nSize;
  m_paging.ApplyCount(m_paging.nRecordCount, info.nSize, nPage);
  info.nPage = m_paging.nCurPage;
  CDBViewWeavingOrderList checked;
  checked.RequestOrderCheckRecords(info.ToOrderCheckBody(m_strCheckFilter));
  GridTableMap rows;
  CString ids;
  const CDBViewWeavingOrderData::CardRows cardRows(OrderSearchRowFields(), nearDays);
  int i = 0;
  for (POSITION pos = checked.GetHeadPosition(); pos; ++i) {
    const auto* order = static_cast<const CDBViewWeavingOrderData*>(checked.GetNext(pos));
    if (pos) DBPrefetch(checked.GetAt(pos), sizeof *order);
    GridRowMap row = cardRows.Row(*order);
    // Under a search text the order number of a voided or finished order is coloured; an order
    // that is both gets the voided colour.
    if (!text.IsEmpty() && (order->bInvalid != 0 || order->isFinished == 1)) {
      GridRowCell& cell = row[u"cWeaveOrder"];
      const int colour = order->bInvalid != 0 ? 0xC0C0C0 : 0x62D03F;
      // A list of its own: rows of one fill may share their colour lists.
      auto numbers =
          cell.Numbers() ? std::make_shared<std::vector<int>>(*cell.Numbers()) : std::make_shared<std::vector<int>>();
      numbers->push_back(colour);
      cell.SetNumbers(std::move(numbers));
    }
    rows[i] = std::move(row);
    if (!order->cMainPic.IsEmpty()) ids += (ids.IsEmpty() ? u"" : u",") + IntText(order->ID);
  }
  if (!ids.IsEmpty()) {
    m_mainPictures.RequestOrdersMainPic(ids);
    StartPictureDownload();
  }
  UpdatePaging();
  m_pGrid->SetTableData(std::move(rows));
  m_pGrid->ReloadGrid(TRUE);
  if (m_nCheckAll) m_pGrid->CheckAllRows(m_nCheckAll, FALSE);
}

// ---- pictures ------------------------------------------------------------------------------

void CDlgWeavingOrderSearch::WaitForDownloads() { m_pictureFetch.Stop(); }

void CDlgWeavingOrderSearch::StartPictureDownload() {
  // The returned number is what OnFileDownload counts down to know when the last picture is in.
  m_nPendingDownloads = m_pictureFetch.Start(m_mainPictures, GetSafeHwnd(), UM_PICTURES_FETCHED, "order search");
}

LRESULT CDlgWeavingOrderSearch::OnPicturesFetched(WPARAM, LPARAM) {
  // One message can stand for several finished files. The handler is called directly, so the
  // record's address is valid for as long as it is used.
  for (const FileDownloadRecord& record : m_pictureFetch.TakeDone())
    OnFileDownload(0, reinterpret_cast<LPARAM>(&record));
  return 0;
}

// Finds the row by the order number taken from the file path and writes the path into its picture
// cell. The order may be gone from the grid by then, in which case no row matches.
LRESULT CDlgWeavingOrderSearch::OnFileDownload(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (!record) return 0;
  if (!record->localPath.IsEmpty() && m_pGrid) {
    const CString order = OrderOfPicturePath(record->localPath);
    for (const auto& [rowId, row] : m_pGrid->m_mapData) {
      auto cell = row.find(u"cWeaveOrder");
      if (cell == row.end() || cell->second.m_strText != order) continue;
      m_pGrid->SetCellValue(record->localPath, rowId, u"cMainPic");
      break;
    }
  }
  // Records without a path count too, or the total would not reach 0 and the cards would not be
  // redrawn. The test keeps the counter from going below 0, since the registered message can bring
  // records here as well.
  if (m_nPendingDownloads > 0) --m_nPendingDownloads;
  if (m_nPendingDownloads == 0 && m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) m_pCardGrid->RedrawWindow();
  return 0;
}

// ---- paging, search, menus -----------------------------------------------------------------

void CDlgWeavingOrderSearch::OnQuery() {
  // ApplyJump ignores a jump to the order in m_strJumpOrder; forgetting it lets the same order be
  // jumped to again after the user's own search.
  m_strJumpOrder.Empty();
  QueryOrders(1);
}

void CDlgWeavingOrderSearch::OnPrevPage() {
  m_paging.nCurPage = std::max(1, m_paging.nCurPage - 1);
  if (IsCheckMode())
    QueryOrderCheck(m_paging.nCurPage);
  else
    QueryOrders(m_paging.nCurPage);
}

void CDlgWeavingOrderSearch::OnNextPage() {
  // UpdatePaging turns the button off on the last page, which is what bounds this increment.
  ++m_paging.nCurPage;
  if (IsCheckMode())
    QueryOrderCheck(m_paging.nCurPage);
  else
    QueryOrders(m_paging.nCurPage);
}

// Takes Enter in the search box before the dialog's own key handling, which would turn it into a
// press of the default button.
BOOL CDlgWeavingOrderSearch::PreTranslateMessage(MSG* pMsg) {
  if (IsEnterIn(pMsg, m_editSearch)) {
    OnQuery();
    return TRUE;
  }
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CDlgWeavingOrderSearch::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryOrders(1);
  if (pResult) *pResult = 0;
}

void CDlgWeavingOrderSearch::OnShowOption(UINT nID) {
  const int option = static_cast<int>(nID - ID_ORDER_SHOW_ALL) + 1;
  // Choosing the current option again switches it off: the third id of the range gives 3, and a
  // second time 0.
  m_nShowOption = m_nShowOption == option ? 0 : option;
  QueryOrders(1);
}

void CDlgWeavingOrderSearch::OnMore() {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return;
  CheckMenuItems();
  CRect rect;
  if (CWnd* button = GetDlgItem(IDC_ORDER_SEARCH_MORE)) button->GetWindowRect(&rect);
  const UINT command = static_cast<UINT>(more->TrackPopupMenu(TPM_RETURNCMD, rect.left, rect.bottom, this));
  if (command == 0) return;
  if (command >= ID_ORDER_SORT_CREATED && command <= ID_ORDER_SORT_PIECES)
    OnSortOrder(command);
  else if (command >= ID_ORDER_DATE_RECORD && command <= ID_ORDER_DATE_FINISHED)
    OnDateKind(command);
  else if (command == ID_ORDER_CHECK_RULES)
    OnOrderCheckRules();  // not the audit of the context menu, which shares the number
  else if (command == ID_ORDER_CARD_MODE)
    OnCardMode();
  else if (command == ID_ORDER_CARD_SETTINGS)
    OnCardDisplaySettings();
  else if (command == ID_ORDER_MATERIAL_PREP)
    OnMaterialPreparation();
  else if (command == ID_ORDER_PROCESS_WAITING)
    OnProcessBacklog();
}

void CDlgWeavingOrderSearch::OnSortOrder(UINT nID) {
  m_nSortOrder = nID == ID_ORDER_SORT_CREATED ? 0 : nID == ID_ORDER_SORT_DUE ? 1 : 2;
  CheckMenuItems();
  // Posted, so that the query starts after the menu code has returned. A column header still
  // sorted in the grid wins over the choice again in BuildPageInfo.
  PostMessage(UM_DEFERRED_REFRESH, 1, 0);
}

void CDlgWeavingOrderSearch::OnDateKind(UINT nID) {
  m_nDateKind = static_cast<int>(nID - ID_ORDER_DATE_RECORD);
  CheckMenuItems();
  PostMessage(UM_DEFERRED_REFRESH, 2, 0);
}

void CDlgWeavingOrderSearch::OnCardMode() {
  m_bCardMode = !m_bCardMode;
  CheckMenuItems();
  ApplyCardMode();
}

void CDlgWeavingOrderSearch::OnCardDisplaySettings() {
  CDlgCardGridSet dlg(this);
  dlg.SetAttrName(kCardAttr);
  dlg.SetFieldLimits(kCardFieldsWithPicture, kCardFieldsWithoutPicture);
  if (dlg.DoModal() != IDOK || !m_bCardMode) return;
  if (m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    // The dialog is given just the name of the attribute set, so the grid has to load the new
    // fields itself; the query then rebuilds the cards.
    const CCardAttr attr = GetCardCtrlTableAttri().LoadCardAttr(kCardAttr);
    m_pCardGrid->SetCardFields(attr.ShownFieldIds(), attr.bShowPicture);
  }
  QueryOrders(1);
}

void CDlgWeavingOrderSearch::OnOrderCheckRules() {
  // The window is made at the first use and kept. m_pOrderCheck is set after Create has succeeded,
  // so a failure is tried again at the next call.
  if (!m_pOrderCheck) {
    auto check = std::make_unique<CDlgWeaveOrderCheck>(this);
    check->m_pOwnerPage = this;
    if (!check->Create(CDlgWeaveOrderCheck::IDD, this)) {
      LOG(ERROR) << "order search: the order-check window could not be made";
      return;
    }
    m_pOrderCheck = std::move(check);
  }
  m_pOrderCheck->ShowWindow(SW_SHOW);
  m_pOrderCheck->CenterWindow();
}

// ---- messages ------------------------------------------------------------------------------

LRESULT CDlgWeavingOrderSearch::OnDateRangeChosen(WPARAM, LPARAM) {
  m_strJumpOrder.Empty();
  QueryOrders(1);
  return 0;
}

LRESULT CDlgWeavingOrderSearch::OnDeferredRefresh(WPARAM wParam, LPARAM) {
  if (wParam == 1 || wParam == 2) QueryOrders(1);
  return 0;
}

LRESULT CDlgWeavingOrderSearch::OnOrderCheckFilter(WPARAM, LPARAM lParam) {
  const auto* filter = reinterpret_cast<const CString*>(lParam);
  if (!filter || filter->IsEmpty()) return 0;
  // Copied, because the pointer leads to a local string of the sender; the member is needed again
  // for the following pages.
  m_strCheckFilter = *filter;
  QueryOrderCheck(1);
  return 0;
}

LRESULT CDlgWeavingOrderSearch::OnOrderCheckAll(WPARAM, LPARAM lParam) {
  if (const auto* state = reinterpret_cast<const int*>(lParam)) {
    // Kept so that pages loaded later are ticked the same way.
    m_nCheckAll = *state;
    if (m_pGrid) m_pGrid->CheckAllRows(*state, 0);
  }
  return 0;
}

LRESULT CDlgWeavingOrderSearch::OnGridFieldsChanged(WPARAM, LPARAM) {
  // The settings of the style in use (the lite style in lite mode).
  return ReapplyFieldSettings(m_pGrid.get(), 0, TableKey());
}

LRESULT CDlgWeavingOrderSearch::OnGridClick(WPARAM wParam, LPARAM lParam) {
  if (!m_pGrid || wParam != reinterpret_cast<WPARAM>(m_pGrid.get()) || !lParam) return 0;
  // lParam points to ints, the second of which is the row; a negative one names no order.
  const int row = reinterpret_cast<const int*>(lParam)[1];
  if (row < 0) return 0;
  // The row's order goes to the picture, material-and-weight and production-details windows.
  const CString order = RowCell(row, u"cWeaveOrder");
  PageHost().ShowOrderPicture(order);
  PageHost().SetMaterialWindowOrder(order);
  PageHost().SetScheduleDetailsOrder(order);
  return 0;
}

LRESULT CDlgWeavingOrderSearch::OnPageJump(WPARAM wParam, LPARAM) {
  // The jump arrives as a pointer, so the sender must keep it alive until this returns. FALSE lets
  // the jump start its query or command at once.
  if (const auto* jump = reinterpret_cast<const tagOrderSearchJump*>(wParam)) ApplyJump(*jump, FALSE);
  return 0;
}

// An order changed elsewhere (the home page's detail pop-up) while the page was open: coming
// back to the tab reloads the list once. A failed reload keeps the flag for the next visit.
LRESULT CDlgWeavingOrderSearch::OnTabActivated(WPARAM, LPARAM) {
  if (!OrdersChangedFlag()) return 0;
  ShowLoadingDialog(0);
  if (QueryOrders(1)) OrdersChangedFlag() = FALSE;
  HideLoadingDialog();
  return 0;
}

// bInitial is TRUE while the page is being built: its own first query is still to come, so jumps
// then set state or do nothing. Later jumps query the list, change the layout or call one of the
// page's other commands.
void CDlgWeavingOrderSearch::ApplyJump(const tagOrderSearchJump& jump, BOOL bInitial) {
  m_strJumpText.Empty();
  switch (jump.nKind) {
    case 0:
      if (bInitial) {
        m_strJumpOrder = jump.strText1;
        LOG(INFO) << "order search: opened for order " << jump.strText1.ToUtf8();
      } else if (jump.strText1 != m_strJumpOrder) {
        m_strJumpOrder = jump.strText1;
        QueryOrders(1);
      }
      break;
    case 1:
      m_strJumpOrder.Empty();
      m_btnDate.SetDateRange(jump.dtBegin, jump.dtEnd);
      if (!bInitial) QueryOrders(1);
      break;
    case 2:
      CheckDlgButton(IDC_ORDER_SEARCH_CHART, BST_CHECKED);
      m_bSplit = TRUE;
      if (!bInitial) LayoutResizeCtrls();
      break;
    case 6:
      if (bInitial) break;
      m_strJumpOrder.Empty();
      m_btnDate.SetWindowText(kAllDates);
      m_btnDate.Init(1);
      // The filter bar may be off: the customer's orders only show through it.
      if (m_pGrid) {
        m_pGrid->ApplyFilterByColumn({u"cCusCode"}, TRUE);
        // Set before the query, as BuildPageInfo reads the filter bar to build the request.
        m_pGrid->SetFilterBarText({{u"cCusCode", jump.strText2}});
      }
      QueryOrders(1);
      break;
    case 7:
      if (bInitial) break;
      m_strJumpText = jump.strText2;
      m_btnDate.SetDateRange(jump.dtBegin, jump.dtEnd);
      m_btnDate.SetWindowText(jump.strText3);
      QueryOrders(1);
      break;
    case 3:
      if (!bInitial) OnNewOrder();
      break;
    case 4:
      if (!bInitial) OnMaterialPreparation();
      break;
    case 5:
      if (!bInitial) OnProcessBacklog();
      break;
    default:
      break;
  }
}

void CDlgWeavingOrderSearch::OnSize(UINT nType, int cx, int cy) {
  // Lays the page out.
  CPagedGridPage::OnSize(nType, cx, cy);
  // More or fewer cards fit: fetch the page again.
  if (m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) QueryOrders(1);
}

// The order matters: settings are read from controls that still exist, the fetch stops before the
// grids go, and the card window is destroyed before m_cardOrders, whose records its callback hands
// out by pointer.
void CDlgWeavingOrderSearch::OnDestroy() {
  SaveSettings();
  m_strJumpText.Empty();
  WaitForDownloads();
  m_menuMore.DestroyMenu();
  if (m_pOrderCheck && m_pOrderCheck->GetSafeHwnd()) m_pOrderCheck->DestroyWindow();
  if (m_pCardGrid && m_pCardGrid->GetSafeHwnd()) m_pCardGrid->DestroyWindow();
  m_cardOrders.clear();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  CPagedGridPage::OnDestroy();
}

BOOL CDlgWeavingOrderSearch::GetContextRowOrder(CString& order) {
  if (!m_pGrid || !m_pGrid->HasGridWindow() || m_nContextRow < 0) return FALSE;
  order = RowCell(m_nContextRow, u"cWeaveOrder");
  return !order.IsEmpty();
}

// ---- state commands ------------------------------------------------------------------------

CString CDlgWeavingOrderSearch::RowCell(int row, const CString& field) {
  CString text;
  if (m_pGrid) m_pGrid->GetCellText(text, row, field);
  return text;
}

std::vector<int> CDlgWeavingOrderSearch::CheckedRows() {
  std::vector<int> rows;
  if (m_pGrid) m_pGrid->GetCheckedRowIndexes(rows);
  return rows;
}

const CDBViewWeavingOrderData* CDlgWeavingOrderSearch::ClickedCard() const {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return nullptr;
  return GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex());
}

// TRUE says that the current view could be asked, not that an order was found: with no card
// clicked the id stays empty. RunBatchCommand decides what to tell the user then.
BOOL CDlgWeavingOrderSearch::CurrentOrderId(CString& id) {
  id.Empty();
  if (m_bCardMode) {
    if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return FALSE;
    if (const CDBViewWeavingOrderData* card = ClickedCard()) id.Format(u"%d", card->ID);
    return TRUE;
  }
  if (!m_pGrid) return FALSE;
  m_pGrid->GetCurSelCellText(id, u"ID");
  return TRUE;
}

// Carries out one state command on the current order; ticked rows play no part. The steps are id,
// question, dialog and request, and stopping at one of the first three sends nothing.
void CDlgWeavingOrderSearch::RunBatchCommand(const BatchCommand& command) {
  CString idText;
  if (!CurrentOrderId(idText)) return;
  const long long id = PositiveId(idText);
  if (command.check == BatchCommand::Audit && idText.IsEmpty()) {
    Tip(u"请选中加工单！", 2);
    return;
  }
  if (id <= 0) {
    if (command.check == BatchCommand::Tip) Tip(u"请先选择加工单！", 2);
    return;
  }
  tagOrderBatchParam param;
  param.cucode = PageHost().g_factoryCode;
  param.ids = {static_cast<int>(id)};
  if (command.question && ShowPromptBox(command.question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (command.dialog == BatchCommand::Urgent) {
    CDlgSetJiaJi dialog;
    if (dialog.DoModal() != IDOK) return;
    param.ntype = dialog.m_nJiaJi;
    param.cmemo = dialog.m_strJiaJiMemo;
  } else if (command.dialog == BatchCommand::Lock) {
    CDlgSetLock dialog;
    if (dialog.DoModal() != IDOK) return;
    param.cmemo = dialog.m_strLockMemo;
  }
  CString reply;
  if (CDBWeavingOrderRd::RequestStateCommand(command.command, param.ToJson(), &reply)) {
    Tip(command.success, 0);
    // Reloads the page the user was on, whereas finishing orders and voiding the ticked ones go
    // back to page 1.
    QueryOrders(m_paging.nCurPage);
    return;
  }
  Tip(reply.IsEmpty() ? CString(command.failure) : CString(command.failure) + u"：" + reply, 1);
}

void CDlgWeavingOrderSearch::OnOrderCheck() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Check, u"审核成功！", u"审核失败", u"是否审核选中的订单",
                   BatchCommand::None, BatchCommand::Audit});
}
void CDlgWeavingOrderSearch::OnOrderUncheck() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Uncheck, u"取消审核成功！", u"取消审核失败",
                   u"是否取消审核选中的订单", BatchCommand::None, BatchCommand::Silent});
}
// The last two members are left out, so the struct's defaults apply: no dialog, and a tip when no
// order is selected.
void CDlgWeavingOrderSearch::OnOrderInvalid() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Invalid, u"作废成功！", u"作废失败", u"是否作废选中的数据"});
}
void CDlgWeavingOrderSearch::OnOrderUninvalid() {
  RunBatchCommand(
      {CDBWeavingOrderRd::StateCommand::Uninvalid, u"取消作废成功！", u"取消作废失败", u"是否取消作废选中的数据"});
}
void CDlgWeavingOrderSearch::OnOrderUrgent() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Urgent, u"加急成功！", u"加急失败", nullptr, BatchCommand::Urgent});
}
void CDlgWeavingOrderSearch::OnOrderUnurgent() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Unurgent, u"取消加急成功！", u"取消加急失败", nullptr});
}
void CDlgWeavingOrderSearch::OnOrderLock() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Lock, u"锁定成功！", u"锁定失败", nullptr, BatchCommand::Lock});
}
void CDlgWeavingOrderSearch::OnOrderUnlock() {
  RunBatchCommand({CDBWeavingOrderRd::StateCommand::Unlock, u"取消锁定成功！", u"取消锁定失败", nullptr});
}

// Cards finish the clicked order, the list finishes the ticked ones. One question at most comes
// before the date dialog: progress of 100, 80 and 60 asks once at the 80, two orders at 100 get
// the general question for several, a single one at 100 gets none.
void CDlgWeavingOrderSearch::OnOrderFinish() {
  if (m_bRestricted) {
    Tip(u"越权操作！", 2);
    return;
  }
  if (m_bCardMode) {
    const CDBViewWeavingOrderData* card = ClickedCard();
    if (!card) return;
    if (card->fProcess < 100.0 &&
        ShowPromptBox(u"选中的加工单生产进度未达到100%，确认完结?", MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    FinishOrders({card->ID});
    return;
  }
  if (!m_pGrid) return;
  const std::vector<int> rows = CheckedRows();
  if (rows.empty()) {
    Tip(u"请先选择加工单！", 2);
    return;
  }
  std::vector<long long> ids;
  bool asked = false;
  for (int row : rows) {
    const long long id = PositiveId(RowCell(row, u"ID"));
    // Rows without a valid id are passed over, and before the progress test, so they cause no
    // question.
    if (id <= 0) continue;
    // Refusing ends the command for all rows, as nothing has been sent yet. An empty progress cell
    // reads as 0 and therefore asks.
    if (!asked && _wtof(RowCell(row, u"fProcess")) < 100.0) {
      asked = true;
      if (ShowPromptBox(u"选中的加工单中有生产进度未达到100%，确认全部完结?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    }
    ids.push_back(id);
  }
  if (ids.empty()) {
    Tip(u"请先选择加工单！", 2);
    return;
  }
  if (!asked && rows.size() > 1 && ShowPromptBox(u"选中多条确定完结吗?", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  if (FinishOrders(ids)) m_pGrid->EnsureRowVisible(rows.front(), FALSE);
}

// Asks for one finish date for all ids; an empty date counts as cancelling. Gives TRUE after a
// successful request, when the list has been asked for anew from page 1.
BOOL CDlgWeavingOrderSearch::FinishOrders(const std::vector<long long>& ids) {
  CDlgSetFinishedTime dialog;
  if (dialog.DoModal() != IDOK || dialog.m_strFinishDate.IsEmpty()) return FALSE;
  if (!PostOrderIds(CDBWeavingOrderRd::StateCommand::Finished, ids, dialog.m_strFinishDate)) {
    Tip(u"设置完结失败！", 1);
    return FALSE;
  }
  Tip(u"设置完结成功！", 0);
  QueryOrders(1);
  return TRUE;
}

BOOL CDlgWeavingOrderSearch::UnfinishOrder(long long id) {
  if (!CDBWeavingOrderRd::RequestStatePost(CDBWeavingOrderRd::StateCommand::Unfinished,
                                           OrderIdsBody(PageHost().g_factoryCode, {id}))) {
    Tip(u"取消完结失败！", 1);
    return FALSE;
  }
  Tip(u"取消完结成功！", 0);
  QueryOrders(1);
  return TRUE;
}

void CDlgWeavingOrderSearch::OnOrderUnfinish() {
  if (m_bRestricted) {
    Tip(u"越权操作！", 2);
    return;
  }
  if (m_bCardMode) {
    if (const CDBViewWeavingOrderData* card = ClickedCard()) UnfinishOrder(card->ID);
    return;
  }
  if (!m_pGrid) return;
  // Works on the selected row, unlike finishing, which takes the ticked ones.
  const int row = m_pGrid->GetCurSelRowId();
  const long long id = row >= 0 ? PositiveId(RowCell(row, u"ID")) : 0;
  // Without a selected order nothing is sent (an id of 0 would name no order).
  if (id <= 0) {
    Tip(u"请先选择加工单！", 2);
    return;
  }
  if (UnfinishOrder(id)) m_pGrid->EnsureRowVisible(row, FALSE);
}

void CDlgWeavingOrderSearch::OnInvalidCheckedOrders() {
  if (!m_pGrid) return;
  // Tested again although the button is hidden without this right, so the rule does not rest on
  // the button.
  if (!PageHost().m_currentUser.HasPermission(97)) {
    Tip(u"越权操作！", 2);
    return;
  }
  const std::vector<int> rows = CheckedRows();
  if (rows.empty()) {
    Tip(u"请先选择需要作废的加工单", 2);
    return;
  }
  std::vector<long long> ids;
  for (int row : rows) {
    CString text;
    if (m_pGrid->GetCellText(text, row, u"ID")) ids.push_back(_wtoi(text));
  }
  CString question;
  question.Format(u"是否作废选中的%d条数据", static_cast<int>(rows.size()));
  if (ShowPromptBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (PostOrderIds(CDBWeavingOrderRd::StateCommand::Invalid, ids))
    Tip(u"作废加工单成功！", 0);
  else
    Tip(u"作废加工单失败！", 2);
  // Reloads after a failure too, because with several parts the earlier ones may already be
  // voided.
  QueryOrders(1);
}
