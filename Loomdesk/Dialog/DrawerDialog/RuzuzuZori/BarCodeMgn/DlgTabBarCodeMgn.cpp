/*
 * Lists the tickets of one weaving order in a paged grid, with the order's header, filters, totals
 * and menus around it. LoadOrder takes the number in the edit, has LookUpOrder check it and hands
 * the keys to QueryTickets, which keeps them in m_strOrderNo, m_strOrderUCode and m_nOrderId; the
 * paging, filter, colour and reload handlers query again from these members, not from the edit.
 * BuildListBody reads the controls, and TicketListBody turns them into the body that count, page
 * and summary share. QueryTickets lists nothing until SetupGrid has run, so OnInitDialog calls
 * that before it loads an order.
 */
#include "DlgTabBarCodeMgn.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <algorithm>
#include <cassert>
#include <memory>
#include <set>
#include <string>

#include "AppHelpers.h"
#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBListBody.h"
#include "DBListHelpers.h"
#include "DBPersonInfo.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderDetail.h"
#include "DlgStaffWorkStatitics.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "StandardResult.h"
#include "TextConvert.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CDlgTabBarCodeMgn, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableStyle = tablekey::XmlBarCodeMgn;
constexpr CTableKey kPickListStyle = tablekey::XmlWeavingRd2;
// FillMainColours adds this as the combo's first entry and TicketListBody takes it to mean no
// colour filter, so both must use the one constant.
constexpr char16_t kAllColours[] = u"全部";
constexpr COLORREF kRed = RGB(255, 0, 0);
// ON_REGISTERED_MESSAGE keeps the address of this variable, so the id needs a named object that
// lives as long as the message map; its value is known only at run time.
const UINT kBeforeDropdownMessage = GetBeforeDropdownMessage();

// Positions are 0,0 because Layout moves the controls in pixels later. Each id bound in
// DoDataExchange has to be listed here, as DDX_Control throws when the control does not exist.
void RegisterPageTemplate() {
  RegisterPageTemplateOnce(CDlgTabBarCodeMgn::IDD, 760, 400,
                           {ui::PushButton(u"生成牌仔", IDC_TICKET_GENERATE, 0, 0, 50, 14),
                            ui::PushButton(u"牌仔打印", IDC_TICKET_PRINT, 0, 0, 50, 14),
                            ui::PushButton(u"任务指派", IDC_TICKET_ASSIGN, 0, 0, 50, 14),
                            ui::PushButton(u"更多功能", IDC_TICKET_MORE, 0, 0, 50, 14),
                            ui::PushButton(u"烟治打印", IDC_TICKET_LABEL_PRINT, 0, 0, 50, 14),
                            ui::LText(u"烟治模板:", IDC_TICKET_LABEL_CAPTION, 0, 0, 50, 12),
                            ui::ComboBox(IDC_TICKET_LABEL_TEMPLATE, 0, 0, 75, 100),
                            ui::ComboBox(IDC_TICKET_FILTER, 0, 0, 75, 100),
                            ui::LText(u"", IDC_TICKET_SUMMARY, 0, 0, 90, 14),
                            ui::Control(u"帮助视频", IDC_TICKET_HELP, u"Static", SS_NOTIFY, 0, 0, 30, 14),
                            ui::LText(u"加工单号:", IDC_TICKET_ORDER_CAPTION, 0, 0, 40, 12),
                            ui::EditText(IDC_TICKET_ORDER, 0, 0, 75, 14),
                            ui::LText(u"主色:", IDC_TICKET_COLOUR_CAPTION, 0, 0, 20, 12),
                            ui::ComboBox(IDC_TICKET_MAIN_COLOUR, 0, 0, 75, 100),
                            ui::PushButton(u"排单打印", IDC_TICKET_SCHEDULE_PRINT, 0, 0, 50, 14),
                            ui::LText(u"批号:", IDC_TICKET_BATCH_CAPTION, 0, 0, 32, 12),
                            ui::LText(u"", IDC_TICKET_BATCH, 0, 0, 80, 14),
                            ui::LText(u"款号:", IDC_TICKET_STYLE_CAPTION, 0, 0, 20, 12),
                            ui::LText(u"", IDC_TICKET_STYLE, 0, 0, 160, 14),
                            ui::LText(u"客户:", IDC_TICKET_CUSTOMER_CAPTION, 0, 0, 20, 12),
                            ui::LText(u"", IDC_TICKET_CUSTOMER, 0, 0, 48, 14),
                            ui::LText(u"生产数:", IDC_TICKET_QUANTITY_CAPTION, 0, 0, 32, 12),
                            ui::LText(u"", IDC_TICKET_QUANTITY, 0, 0, 32, 14),
                            ui::LText(u"", IDC_TICKET_SPARE_VALUE, 0, 0, 10, 14),
                            ui::PushButton(u"单打条码", IDC_TICKET_SINGLE_CODE, 0, 0, 50, 14),
                            ui::PushButton(u"重新生成牌仔", IDC_TICKET_REGENERATE_BUTTON, 0, 0, 60, 14),
                            ui::PushButton(u"牌仔预览", IDC_TICKET_PREVIEW, 0, 0, 50, 14),
                            ui::PushButton(u"烟治预览", IDC_TICKET_LABEL_PREVIEW, 0, 0, 50, 14)});
}

void RegisterMenus() {
  using ui::MenuCommand;
  using ui::MenuPopup;
  using ui::MenuSeparator;
  // OnMoreFunctions acts on the id the button returns, and several of these ids have no ON_COMMAND
  // entry, so a new item here also needs a case in that switch.
  ui::RegisterMenuTemplate(
      IDR_TICKET_MORE,
      {MenuPopup(
          u"更多功能",
          {MenuCommand(u"补打烟治", ID_TICKET_REISSUE_LABELS), MenuCommand(u"补打牌仔", ID_TICKET_REISSUE_TICKETS),
           MenuCommand(u"刷新", ID_TICKET_REFRESH), MenuSeparator(), MenuCommand(u"删除牌仔", ID_TICKET_DELETE),
           MenuSeparator(), MenuCommand(u"牌仔预览", ID_TICKET_MENU_PREVIEW),
           MenuCommand(u"烟治预览", ID_TICKET_MENU_LABEL_PREVIEW), MenuCommand(u"牌仔烟治连打", ID_TICKET_PRINT_BOTH),
           MenuCommand(u"清空牌仔重新生成", ID_TICKET_REGENERATE), MenuSeparator(),
           MenuCommand(u"合并牌仔", ID_TICKET_MERGE), MenuSeparator(), MenuCommand(u"设置备注", ID_TICKET_REMARK),
           MenuSeparator(), MenuCommand(u"员工任务进度图表", ID_TICKET_STAFF_CHART)})});
  // This single entry is just the base of the right-click menu: OnGridRButtonUp inserts the
  // working commands after it and then removes it.
  ui::RegisterMenuTemplate(IDR_TICKET_CONTEXT, {MenuPopup(u"牌仔", {MenuCommand(u"牌仔拆分", ID_TICKET_OLD_SPLIT)})});
}

// Text that does not start with a number gives 0, so an empty setting counts as switched off.
int TextInt(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  return _wtoi(trimmed);
}

void Tip(const CString& text, int level, int seconds = 2) { ShowTipPopup(text, level, seconds); }

}  // namespace

// ---- the list body and paging ------------------------------------------------------------------

CString TicketListBody(const TicketListFilters& filters) {
  // A filter-bar term is a pair of kind and text: kind 0 asks for a fuzzy match, kind 1 for an
  // exact one. The fuzzy terms go in first, then the main colour, then the exact terms, the sort,
  // the sums and the display flag.
  CDBListRequestBody body;
  for (const auto& [field, term] : filters.filterBar) {
    const auto& [kind, text] = term;
    if (text.IsEmpty()) continue;
    // The column shows words while the field holds 1 or 0, so the words are translated back here.
    // They must stay the same as those TicketToRow writes; other text adds no condition.
    if (field == u"xmlFinished") {
      if (text == u"已完成") body.AddFuzzy(u"xmlFinished", u"1");
      if (text == u"未完成") body.AddFuzzy(u"xmlFinished", u"0");
    } else if (field == u"cAssign") {
      // The cell shows a worker's name but cAssign holds the user id, so typed text is matched
      // against the name field instead.
      body.AddFuzzy(u"cAssignName", text);
    } else if (kind == 0) {
      body.AddFuzzy(field, text);
    }
  }
  if (!filters.mainColour.IsEmpty() && filters.mainColour != kAllColours)
    body.AddExact(u"cMainClrName", filters.mainColour);
  // The second pass takes the exact terms. The two special fields are left out because the first
  // pass has dealt with them whatever their kind.
  for (const auto& [field, term] : filters.filterBar)
    if (term.first == 1 && !term.second.IsEmpty() && field != u"xmlFinished" && field != u"cAssign")
      body.AddExact(field, term.second);
  if (!filters.sortField.IsEmpty()) body.SetSort(filters.sortField, filters.ascending != FALSE);
  for (const auto& [field, type] : filters.sumTypes) body.AddStatistic(field, type);
  body.SetFlag1(filters.flag1);
  return body.ToJson();
}

int TicketPageCount(int count, int rows) {
  // An empty list still counts as one page, so the paging does not show page 0 of 0. With 20 rows
  // a page, 40 tickets give 40 / 20 = 2 pages, and 45 give 2 plus 1 for the remaining 5.
  if (rows <= 0 || count <= 0) return 1;
  return count / rows + (count % rows != 0 ? 1 : 0);
}

int TicketShownPage(int asked, int rows, int count) {
  // A page is kept when its first row exists, otherwise page 1 is shown, not the last page. With
  // 20 rows and 40 tickets, page 2 starts at row 21 and stays, while page 3 would start at row 41
  // and becomes 1. The product is worked out in long long so that a large page number cannot
  // overflow int.
  return (static_cast<long long>(asked) - 1) * rows + 1 > count || asked < 1 ? 1 : asked;
}

CString TicketSummaryText(int packages, int pieces, int reissued) {
  CString text;
  text.Format(u"%d包%d件 补打%d件", packages, pieces, reissued);
  return text;
}

CString PrintedTicketLine(const CString& code, const CString& style, const CString& mainInfo, const CString& matchInfo,
                          const CString& size) {
  CString line;
  line.Format(u"条码【%s】：", code);
  // Empty parts leave no gap. Code A1 with style S, no main info, match info M and size L gives
  // "条码【A1】： S  M  L": one space before the style, two before each later part.
  if (!style.IsEmpty()) line += u" " + style;
  for (const CString* part : {&mainInfo, &matchInfo, &size})
    if (!part->IsEmpty()) line += u"  " + *part;
  return line;
}

// ---- the page -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTabBarCodeMgn, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_TICKET_MORE, &CDlgTabBarCodeMgn::OnMoreFunctions)
  ON_BN_CLICKED(IDC_TICKET_GENERATE, &CDlgTabBarCodeMgn::OnGenerateTickets)
  ON_BN_CLICKED(IDC_TICKET_ASSIGN, &CDlgTabBarCodeMgn::OnAssignTickets)
  ON_CBN_SELCHANGE(IDC_TICKET_FILTER, &CDlgTabBarCodeMgn::OnFilterChanged)
  ON_CBN_SELCHANGE(IDC_TICKET_MAIN_COLOUR, &CDlgTabBarCodeMgn::OnMainColourChanged)
  ON_COMMAND(ID_TICKET_CONTEXT_ASSIGN, &CDlgTabBarCodeMgn::OnAssignTickets)
  ON_COMMAND(ID_TICKET_COPY_CODE, &CDlgTabBarCodeMgn::OnCopyTicketCode)
  ON_COMMAND(ID_TICKET_REMARK, &CDlgTabBarCodeMgn::OnSetRemark)
  ON_COMMAND(ID_TICKET_LABEL_DETAIL, &CDlgTabBarCodeMgn::OnViewLabelDetail)
  ON_COMMAND(ID_TICKET_DELETE_COMMAND, &CDlgTabBarCodeMgn::OnDeleteTickets)
  ON_COMMAND(ID_TICKET_SPLIT, &CDlgTabBarCodeMgn::OnSplitByPieces)
  ON_COMMAND(ID_TICKET_REFRESH_COMMAND, &CDlgTabBarCodeMgn::OnRefresh)
  ON_BN_CLICKED(IDC_TICKET_PRINT, &CDlgTabBarCodeMgn::OnPrintTickets)
  ON_BN_CLICKED(IDC_TICKET_PREVIEW, &CDlgTabBarCodeMgn::OnPreviewTickets)
  ON_BN_CLICKED(IDC_TICKET_LABEL_PRINT, &CDlgTabBarCodeMgn::OnPrintLabels)
  ON_BN_CLICKED(IDC_TICKET_LABEL_PREVIEW, &CDlgTabBarCodeMgn::OnPreviewLabels)
  ON_COMMAND_RANGE(IDC_TICKET_SINGLE_CODE, IDC_TICKET_SINGLE_CODE, &CDlgTabBarCodeMgn::OnNoAction)
  ON_COMMAND_RANGE(IDC_TICKET_SCHEDULE_PRINT, IDC_TICKET_SCHEDULE_PRINT, &CDlgTabBarCodeMgn::OnNoAction)
  ON_COMMAND_RANGE(ID_TICKET_OLD_SPLIT, ID_TICKET_OLD_SPLIT, &CDlgTabBarCodeMgn::OnNoAction)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgTabBarCodeMgn::OnPageJump)
  ON_MESSAGE(UM_TAB_ACTIVATED, &CDlgTabBarCodeMgn::OnTabActivated)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgTabBarCodeMgn::OnOrderPicked)
  ON_REGISTERED_MESSAGE(kBeforeDropdownMessage, &CDlgTabBarCodeMgn::OnBeforeDropDown)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgTabBarCodeMgn::OnGridReload)
  ON_MESSAGE(UM_GRID_BEGIN_EDIT, &CDlgTabBarCodeMgn::OnGridBeginEdit)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgTabBarCodeMgn::OnGridItemChanged)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgTabBarCodeMgn::OnGridRButtonUp)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgTabBarCodeMgn::OnStaffSelected)
  ON_MESSAGE(CDlgTabBarCodeMgn::UM_FILE_OPEN_FAILED, &CDlgTabBarCodeMgn::OnFileOpenFailed)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CDlgTabBarCodeMgn::OnChangeVisualManager)
  ON_MESSAGE(CDlgTabBarCodeMgn::UM_LABEL_PRINT_DONE, &CDlgTabBarCodeMgn::OnLabelPrintDone)
  ON_MESSAGE(CDlgTabBarCodeMgn::UM_QUERY_LABEL_TEMPLATE, &CDlgTabBarCodeMgn::OnQueryLabelTemplate)
END_MESSAGE_MAP()

CDlgTabBarCodeMgn::CDlgTabBarCodeMgn(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // Both registrations have to come before the window is created, since the dialog is built from
  // the page template and OnInitDialog loads the menu by its id.
  RegisterPageTemplate();
  RegisterMenus();
  m_strHelpVideoPath = GetModuleFolderPath(u"用户文件\\订单\\HelpVideo\\牌仔管理.mp4");
}

// OnDestroy stops the job too; this call covers an object that goes away without its window having
// been destroyed. StopLabelJob must therefore cope with being called twice.
CDlgTabBarCodeMgn::~CDlgTabBarCodeMgn() { StopLabelJob(); }

void CDlgTabBarCodeMgn::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TICKET_ORDER, m_editOrder);
  DDX_Control(pDX, IDC_TICKET_FILTER, m_comboFilter);
  DDX_Control(pDX, IDC_TICKET_MAIN_COLOUR, m_comboMainColour);
  DDX_Control(pDX, IDC_TICKET_LABEL_TEMPLATE, m_comboLabelTemplate);
  DDX_Control(pDX, IDC_TICKET_BATCH, m_statBatch);
  DDX_Control(pDX, IDC_TICKET_STYLE, m_statStyle);
  DDX_Control(pDX, IDC_TICKET_CUSTOMER, m_statCustomer);
  DDX_Control(pDX, IDC_TICKET_QUANTITY, m_statQuantity);
  DDX_Control(pDX, IDC_TICKET_SUMMARY, m_statSummary);
  DDX_Control(pDX, IDC_TICKET_SPARE_VALUE, m_statSpare);
  DDX_Control(pDX, IDC_TICKET_HELP, m_linkHelp);
  DDX_Control(pDX, IDC_TICKET_MORE, m_btnMore);
}

BOOL CDlgTabBarCodeMgn::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  // In this page m_pOwner carries the opening order number as zero-terminated text, not a window.
  // Null means that the page was opened without an order.
  if (m_pOwner) m_strOpenOrder = CString(static_cast<const char16_t*>(m_pOwner));
  const BOOL hasParameter = m_pOwner != nullptr;
  m_bOrderHasTransceive = 0;
  FillMainColours({});

  // LoadMenu attaches a new handle, so one left from an earlier creation of the window is released
  // first.
  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_TICKET_MORE);
  if (CMenu* more = m_menuMore.GetSubMenu(0)) {
    // Users without permission 125 do not get the delete entry in this menu at all, rather than a
    // greyed one.
    if (!PageHost().m_currentUser.HasPermission(125)) more->DeleteMenu(ID_TICKET_DELETE, MF_BYCOMMAND);
    // The button only borrows the handle, m_menuMore still owns it. The menu must stay loaded
    // while the button is in use, and what UpdateRegenerateItem greys in m_menuMore shows in the
    // button's menu because it is the same one.
    m_btnMore.m_hMenu = more->GetSafeHmenu();
  }

  // Has to run before the edit is read below, because it may put the first order of the pick list
  // into an empty edit.
  RefreshOrderPickList();
  InitHeaderStatics();
  InitFilterCombo();
  LoadLabelTemplates();
  // Must come before Layout, which returns at once without a grid window, and before LoadOrder,
  // whose query needs the grid.
  SetupGrid();
  SetHyperlinkStyle(m_linkHelp, u"帮助视频");
  m_linkHelp.SetURL(m_strHelpVideoPath);
  Layout();

  CString typed;
  m_editOrder.GetWindowText(typed);
  // An order passed in wins over the text in the edit. Without one, the page opens on the order
  // RefreshOrderPickList put there, or loads nothing when the pick list was empty. Tickets may be
  // generated on opening, as LoadOrder is called with TRUE.
  if (hasParameter) {
    if (!m_strOpenOrder.IsEmpty()) {
      m_editOrder.SetWindowText(m_strOpenOrder);
      LoadOrder(TRUE, FALSE);
    }
  } else if (!typed.IsEmpty()) {
    LoadOrder(TRUE, FALSE);
  }
  // LoadOrder does this itself; the call here covers a page that opened without loading an order.
  UpdateRegenerateItem();
  return TRUE;
}

void CDlgTabBarCodeMgn::InitHeaderStatics() {
  for (CColorStatic* value :
       {&m_statBatch, &m_statStyle, &m_statCustomer, &m_statQuantity, &m_statSummary, &m_statSpare}) {
    value->SetTextColour(kRed, FALSE);
    // The control's current font is read first, so only height, width and weight change and the
    // typeface stays.
    LOGFONT font{};
    value->GetLogFont(font);
    font.lfHeight = 25;
    font.lfWidth = 8;
    font.lfWeight = 500;
    value->SetLogFont(font, FALSE);
    value->SetWindowText(CString());
  }
}

void CDlgTabBarCodeMgn::InitFilterCombo() {
  m_comboFilter.ResetContent();
  for (const auto& filter : kTicketDisplayFilters) {
    const int index = m_comboFilter.AddString(filter.text);
    // The flag travels with the entry, so BuildListBody reads it from the selected item and does
    // not depend on the order of the entries.
    m_comboFilter.SetItemData(index, static_cast<DWORD_PTR>(filter.flag));
  }
  m_comboFilter.SetCurSel(0);
}

void CDlgTabBarCodeMgn::FillMainColours(std::vector<CString> colours) {
  // Selecting an entry by code sends no CBN_SELCHANGE, so refilling the combo starts no query. It
  // does put the filter back to all colours, which is why LoadOrder fills it before it queries the
  // new order.
  if (!m_comboMainColour.GetSafeHwnd()) return;
  m_comboMainColour.ResetContent();
  m_comboMainColour.AddString(kAllColours);
  for (const auto& colour : colours) m_comboMainColour.AddString(colour);
  m_comboMainColour.SetCurSel(0);
}

void CDlgTabBarCodeMgn::SetupGrid() {
  tag_GridCtrl_TableAtrri attr;
  // A failed load is reported but does not stop the set-up; the grid is then created with the
  // attributes as they stand.
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableStyle, attr)) Tip(u"加载表格样式失败！", 1);
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  GridPopupColumn assign;
  assign.strField = u"cAssign";
  assign.pPopupClass = RUNTIME_CLASS(CEditPopupDlg_PersonInfo);
  assign.nDialogId = 879;
  assign.bUseFactory = TRUE;
  // The callback holds a raw pointer to this page, so the grid must not outlive the page.
  assign.fnCreateItem = [this](UINT_PTR place, LPARAM) { return CreateAssignCell(place); };
  m_pGrid->m_vecPopupColumns.push_back(std::move(assign));
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  m_pGrid->SetTableConfigName(kTableStyle);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgTabBarCodeMgn::Layout() {
  // Sizes may change before SetupGrid has created the grid; nothing is placed until then, and
  // OnInitDialog calls Layout itself afterwards.
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // A negative show value moves the control but leaves its visibility alone, as is done for the
  // label template and its caption; a missing control is skipped.
  auto place = [this](UINT id, int x, int y, int width, int height = 25, int show = SW_SHOW) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) return;
    control->MoveWindow(x, y, width, height);
    if (show >= 0) control->ShowWindow(show);
  };
  const UINT buttons[] = {IDC_TICKET_GENERATE, IDC_TICKET_PRINT, IDC_TICKET_ASSIGN, IDC_TICKET_MORE,
                          IDC_TICKET_LABEL_PRINT};
  // The buttons are 100 wide with a gap of 5, so they start at 5, 110, 215, 320 and 425. The last
  // ends at 525, just before the caption at 530; a further button would mean moving the rest of
  // the row.
  for (int i = 0; i < 5; ++i) place(buttons[i], 5 + 105 * i, 5, 100);
  place(IDC_TICKET_LABEL_CAPTION, 530, 10, 100, 23, -1);
  place(IDC_TICKET_LABEL_TEMPLATE, 630, 5, 150, 25, -1);
  place(IDC_TICKET_FILTER, 785, 5, 150);
  place(IDC_TICKET_SUMMARY, 940, 5, 180);
  // The link keeps to the right edge but does not go left of 1040: a client width of 1300 puts it
  // at 1240, a width of 1000 leaves it at 1040.
  place(IDC_TICKET_HELP, std::max(client.Width() - 60, 1040), 5, 60);
  place(IDC_TICKET_ORDER_CAPTION, 5, 40, 80);
  place(IDC_TICKET_ORDER, 90, 35, 150);
  place(IDC_TICKET_COLOUR_CAPTION, 245, 40, 40);
  place(IDC_TICKET_MAIN_COLOUR, 285, 35, 150);
  place(IDC_TICKET_SCHEDULE_PRINT, 440, 35, 100, 25, SW_HIDE);
  place(IDC_TICKET_BATCH_CAPTION, 5, 70, 65);
  place(IDC_TICKET_BATCH, 70, 63, 160);
  place(IDC_TICKET_STYLE_CAPTION, 235, 70, 40);
  place(IDC_TICKET_STYLE, 275, 63, 325);
  place(IDC_TICKET_CUSTOMER_CAPTION, 605, 70, 40);
  place(IDC_TICKET_CUSTOMER, 645, 63, 97);
  place(IDC_TICKET_QUANTITY_CAPTION, 747, 70, 65);
  place(IDC_TICKET_QUANTITY, 812, 63, 65);
  // Template controls the layout does not place: the previews run from 更多功能, the others
  // have no action.
  for (UINT id : {IDC_TICKET_PREVIEW, IDC_TICKET_LABEL_PREVIEW, IDC_TICKET_SINGLE_CODE, IDC_TICKET_REGENERATE_BUTTON,
                  IDC_TICKET_SPARE_VALUE})
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(SW_HIDE);
  // The grid starts below the three header rows. The height is held at 0 or more, because a window
  // lower than 100 pixels would otherwise give a negative one.
  m_pGrid->MoveWindow(5, 95, client.Width(), std::max(0, client.Height() - 100));
}

void CDlgTabBarCodeMgn::OnDestroy() {
  // The job is stopped while the page's window handle still exists. The chart is a pop-up of its
  // own, so its window is closed here explicitly, if it was ever created.
  StopLabelJob();
  if (m_pStaffStatistics && m_pStaffStatistics->GetSafeHwnd()) m_pStaffStatistics->DestroyWindow();
  CDialogExMid::OnDestroy();
}

// ---- the order ------------------------------------------------------------------------------------

void CDlgTabBarCodeMgn::RefreshOrderPickList() {
  const int needCheck = TextInt(CDBGlobalSetList::GetShared()->GetValue(globalkey::OrderNeedsApproval, CString()));
  CDBWeavingOrderRdList orders;
  const GridTableMap rows = orders.RequestCommonTableRows(0, needCheck, 0, 0, 0);
  m_editOrder.SetupPickList(rows, u"cWeaveOrder", u"cWeaveOrder");
  m_editOrder.SetShowField(u"cWeaveOrder");
  m_editOrder.SetPopupName(0, kPickListStyle);
  // Only an empty edit is filled, so a refresh keeps the order the user is working on. Nothing is
  // loaded here; the callers decide on that afterwards.
  CString typed;
  m_editOrder.GetWindowText(typed);
  if (typed.IsEmpty() && orders.GetCount() > 0)
    if (const auto* first = dynamic_cast<const CDBWeavingOrderRd*>(orders.GetAtIndex(0)))
      m_editOrder.SetWindowText(first->cWeaveOrder);
}

LRESULT CDlgTabBarCodeMgn::OnBeforeDropDown(WPARAM wParam, LPARAM) {
  // The message can come from another control's drop-down, so the sender is checked. For the order
  // edit the list is requested again each time it opens, which brings in orders added meanwhile.
  if (reinterpret_cast<CWnd*>(wParam) != &m_editOrder) return 0;
  const int needCheck = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::OrderNeedsApproval, 0);
  CDBWeavingOrderRdList orders;
  m_editOrder.SetFieldMap(orders.RequestCommonTableRows(0, needCheck, 0, 0, 0));
  return 1;
}

BOOL CDlgTabBarCodeMgn::LookUpOrder(const CString& order, CDBWeavingOrderRd* pOrder, BOOL bAllowFinished,
                                    BOOL bAllowLocked, BOOL bShowTip) {
  // Callers who only want to know whether an order is accepted may pass null; the result then goes
  // into this local record.
  CDBWeavingOrderRd scratch;
  CDBWeavingOrderRd& rd = pOrder ? *pOrder : scratch;
  const int needCheck = TextInt(CDBGlobalSetList::GetShared()->GetValue(globalkey::OrderNeedsApproval, CString()));
  // Clears what a reused record still holds from an earlier lookup.
  rd.Reset();
  CString refusal;
  const BOOL accepted =
      rd.RequestOneChecked3(order, PageHost().g_factoryCode, 0, needCheck, bAllowFinished, 0, bAllowLocked, refusal);
  // The tip needs both the caller's wish and a reason filled in by the request, so a refusal
  // without a text stays silent and shows only in the return value.
  if (!accepted && bShowTip && !refusal.IsEmpty()) ShowRedTip(refusal);
  return accepted;
}

std::vector<CString> CDlgTabBarCodeMgn::MainColoursOf(const CDBWeavingOrderRd& order) {
  CDBWeavingOrderDetailList cells;
  std::vector<CString> colours;
  if (!cells.RequestJianshu2(order.cWeaveOrder)) return colours;
  for (POSITION pos = cells.GetHeadPosition(); pos != nullptr;) {
    const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(cells.GetNext(pos));
    // Duplicates are dropped while the order of first appearance is kept: cells 红, 蓝, 红 give 红, 蓝.
    // When the request fails the list is empty and the combo offers only 全部.
    if (cell && !cell->cMainClrName.IsEmpty() &&
        std::find(colours.begin(), colours.end(), cell->cMainClrName) == colours.end())
      colours.push_back(cell->cMainClrName);
  }
  return colours;
}

void CDlgTabBarCodeMgn::ShowOrderHeader(const CDBWeavingOrderRd& order) {
  m_statStyle.SetWindowText(order.cKuanhao);
  m_statBatch.SetWindowText(order.cPihao);
  m_statCustomer.SetWindowText(order.cCusName);
  m_statQuantity.SetWindowText(IntText(order.nTotalQuantity));
  FillMainColours(MainColoursOf(order));
}

void CDlgTabBarCodeMgn::LoadOrder(BOOL bAutoGenerate, BOOL bAllowFinished) {
  m_statSummary.SetWindowText(CString());
  ShowLoadingDialog(1);
  const CString order = OrderNumberTyped();
  CDBWeavingOrderRd rd;
  // The shared path for typed, picked and passed-in orders. bAllowFinished goes straight to the
  // lookup; locked orders are not asked for, and a refusal is shown to the user.
  if (LookUpOrder(order, &rd, bAllowFinished, FALSE, TRUE)) {
    // Comes before QueryTickets because it resets the colour combo, which that query reads; a
    // colour chosen for the previous order would otherwise filter the new one.
    ShowOrderHeader(rd);
    m_nOrderId = rd.ID;
    PageHost().ShowOrderPictureEx(rd.cWeaveOrder, rd.cMainPic, rd.cUCode, rd.ID);
    QueryTickets(rd.cWeaveOrder, rd.cUCode, rd.ID, 1, TRUE);
    // Counts by order id and not from the list just shown, since the display filters may leave the
    // list empty although the order has tickets.
    const int hasTickets = CDBBarCodeRdData::RequestWeavBarCodeCount(rd.ID);
    const int mode = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::UseScheduleMode, 0);
    // Tickets are generated unasked only for an order that has none, when the caller allows it and
    // the schedule mode setting is 0. The loading dialog is taken down while OnGenerateTickets
    // runs and put back for the closing HideLoadingDialog.
    if (!hasTickets && bAutoGenerate && mode == 0) {
      HideLoadingDialog();
      OnGenerateTickets();
      ShowLoadingDialog(1);
    }
  } else {
    // Three empty keys make QueryTickets clear the grid and the stored order. The refused number
    // is wiped from the edit as well, so that edit, header and list agree.
    QueryTickets(CString(), CString(), 0, 1, TRUE);
    m_editOrder.SetWindowText(CString());
    for (CColorStatic* value : {&m_statBatch, &m_statStyle, &m_statCustomer, &m_statQuantity})
      value->SetWindowText(CString());
    FillMainColours({});
  }
  Layout();
  HideLoadingDialog();
  UpdateRegenerateItem();
}

CString CDlgTabBarCodeMgn::OrderNumberTyped() {
  CString order;
  m_editOrder.GetWindowText(order);
  order.Trim();
  return order;
}

void CDlgTabBarCodeMgn::OnRefresh() {
  // The first FALSE keeps a refresh from generating tickets, even for an order that has none.
  RefreshOrderPickList();
  LoadOrder(FALSE, FALSE);
}

LRESULT CDlgTabBarCodeMgn::OnPageJump(WPARAM wParam, LPARAM) {
  // wParam points to text that the sender must keep alive until this returns. Null or empty text
  // leaves the current order in place, and the answer is 1 either way.
  const auto* text = reinterpret_cast<const char16_t*>(wParam);
  const CString order = text ? CString(text) : CString();
  if (!order.IsEmpty()) {
    m_editOrder.SetWindowText(order);
    LoadOrder(TRUE, FALSE);
  }
  return 1;
}

LRESULT CDlgTabBarCodeMgn::OnTabActivated(WPARAM, LPARAM) { return 1; }

LRESULT CDlgTabBarCodeMgn::OnOrderPicked(WPARAM, LPARAM lParam) {
  // lParam points to at least two strings, and an order is loaded only when the first two are
  // equal. A null pointer is ignored.
  const auto* texts = reinterpret_cast<const CString*>(lParam);
  if (texts && texts[0] == texts[1]) LoadOrder(TRUE, FALSE);
  return 0;
}

// Another filter changes the number of matches, so the list starts again at page 1. The stored
// keys are used, so a number typed but not yet loaded has no effect.
void CDlgTabBarCodeMgn::OnFilterChanged() { QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, 1, TRUE); }
void CDlgTabBarCodeMgn::OnMainColourChanged() { QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, 1, TRUE); }

// Turning a page keeps the order, so the chart window is not told to query again.
void CDlgTabBarCodeMgn::QueryPage(int page) { QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, page, FALSE); }

LRESULT CDlgTabBarCodeMgn::OnGridReload(WPARAM, LPARAM) {
  // Stays on the current page; if that page no longer has rows, TicketShownPage falls back to page
  // 1.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), FALSE);
  return 0;
}

// The staff statistics window, which would follow the theme too, comes with its own page.
LRESULT CDlgTabBarCodeMgn::OnChangeVisualManager(WPARAM, LPARAM) {
  Invalidate(TRUE);
  if (m_pStaffStatistics) ui::ApplyVisualManagerChange(*m_pStaffStatistics);
  return 1;
}

LRESULT CDlgTabBarCodeMgn::OnFileOpenFailed(WPARAM, LPARAM) {
  Tip(u"打开文件失败，请检查文件!", 2);
  return 0;
}

// ON_COMMAND_RANGE passes the command id, hence the unused parameter. The handler takes the clicks
// of controls and menu items that have no action.
void CDlgTabBarCodeMgn::OnNoAction(UINT) {}

void CDlgTabBarCodeMgn::UpdateRegenerateItem() {
  // Regenerating is blocked once the order has transceive records. Before the menu is loaded there
  // is no submenu and nothing happens, so the call is allowed at any time.
  if (CMenu* more = m_menuMore.GetSubMenu(0))
    more->EnableMenuItem(ID_TICKET_REGENERATE, MF_BYCOMMAND | (m_bOrderHasTransceive ? MF_GRAYED : MF_ENABLED));
}

// ---- the list -------------------------------------------------------------------------------------

void CDlgTabBarCodeMgn::RefreshAssignableStaff(BOOL bUseCache) {
  m_mapAssignableStaff = CDBPersonInfoList::RequestListAssign(bUseCache);
}

// Takes a snapshot of the filter bar, sort, sums and both combos at the time of the call. Parts
// that do not exist yet are skipped and leave their default in the filters.
CString CDlgTabBarCodeMgn::BuildListBody() {
  TicketListFilters filters;
  if (m_pGrid) {
    m_pGrid->GetFilterBarTexts(filters.filterBar);
    CString field;
    BOOL ascending = TRUE;
    if (m_pGrid->GetSortInfo(field, ascending) && !field.IsEmpty()) {
      filters.sortField = field;
      filters.ascending = ascending;
    }
    std::map<CString, BYTE> sums;
    if (m_pGrid->GetColumnSumTypes(sums, RUNTIME_CLASS(CDBBarCodeRdMgn_VData))) filters.sumTypes = sums;
  }
  // -1 stands both for a combo without a window and for one without a selection; in either case no
  // colour is set and TicketListBody adds no condition for it.
  const int colour = m_comboMainColour.GetSafeHwnd() ? m_comboMainColour.GetCurSel() : -1;
  if (colour >= 0) m_comboMainColour.GetLBText(colour, filters.mainColour);
  const int shown = m_comboFilter.GetSafeHwnd() ? m_comboFilter.GetCurSel() : -1;
  filters.flag1 = shown >= 0 ? static_cast<int>(m_comboFilter.GetItemData(shown)) : 0;
  return TicketListBody(filters);
}

void CDlgTabBarCodeMgn::QueryTickets(CString order, CString cUCode, int nOrderId, int nPage, BOOL bRefreshStatistics) {
  // Done before the grid check, so an open chart follows the order even when this page cannot list
  // anything. The callers that only turn a page or reload pass FALSE.
  if (bRefreshStatistics && m_pStaffStatistics && m_pStaffStatistics->GetSafeHwnd())
    m_pStaffStatistics->SetWeaveOrder(order);
  if (!m_pGrid) return;
  // Only when all three keys are empty is the page cleared, without any request to the server. The
  // paging goes back to page 1 of 1 and the summary to zeros.
  if (order.IsEmpty() && cUCode.IsEmpty() && nOrderId == 0) {
    m_strOrderNo.Empty();
    m_strOrderUCode.Empty();
    m_nOrderId = 0;
    m_mapTicketCodes.clear();
    m_tickets.DeleteAll();
    m_paging.nCurPage = 1;
    m_paging.nPageCount = 1;
    m_pGrid->SetPageInfo(m_paging.ToPageInfo());
    m_pGrid->SetTableData({});
    m_pGrid->SetFieldTextMap({});
    m_pGrid->ReloadGrid(TRUE);
    m_statSummary.SetWindowText(TicketSummaryText(0, 0, 0));
    return;
  }
  ShowLoadingDialog(1);
  m_strOrderNo = order;
  m_strOrderUCode = cUCode;
  m_nOrderId = nOrderId;
  m_mapTicketCodes.clear();
  // Has to come before TicketsToRows, which builds the choices of the assignment cells from this
  // map.
  RefreshAssignableStaff();
  m_tickets.DeleteAll();
  // At least one row, so that the page sums and the page request do not work with 0.
  const int rows = std::max(1, m_pGrid->GetPageRows());
  const CString body = BuildListBody();
  // The count comes first because the page to request depends on it, and both use the same body so
  // that they speak of the same tickets. Asking for page 3 with 20 rows when 25 tickets match
  // gives 2 pages, and since row 41 does not exist, page 1 is requested.
  const int count = CDBBarCodeRdMgn_VList::RequestCount(order, body);
  m_paging.nPageCount = TicketPageCount(count, rows);
  m_paging.nCurPage = TicketShownPage(nPage, rows, count);
  HttpData2Map totals;
  m_tickets.RequestPage(order, m_paging.nCurPage, rows, body, totals);
  GridTableMap table;
  TicketsToRows(table, m_tickets);
  ShowPackageSummary(order, body);
  const BOOL any = m_tickets.GetCount() > 0;
  if (CWnd* regenerate = GetDlgItem(IDC_TICKET_REGENERATE_BUTTON)) regenerate->EnableWindow(any);
  SetDlgItemText(IDC_TICKET_GENERATE, any ? u"更新牌仔" : u"生成牌仔");
  // Paging, rows and totals are all handed over before ReloadGrid, so that the grid is redrawn
  // once with data that belongs together.
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetTableData(table);
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->ReloadGrid(TRUE);
  // Maps ticket id to code for the page now shown only; the map was emptied above, so tickets of
  // an earlier page or order are not found in it.
  for (POSITION pos = m_tickets.GetHeadPosition(); pos != nullptr;)
    if (const auto* ticket = dynamic_cast<const CDBBarCodeRdMgn_VData*>(m_tickets.GetNext(pos)))
      m_mapTicketCodes[ticket->ID] = ticket->cBarCode;
  // Without an order number or code there is nothing to ask about and the flag is 0.
  // UpdateRegenerateItem follows directly, because it reads this flag.
  m_bOrderHasTransceive =
      order.IsEmpty() || cUCode.IsEmpty() ? 0 : (CDBTransceiveRecordsData::RequestCount2(order, CString()) != 0);
  UpdateRegenerateItem();
  HideLoadingDialog();
}

void CDlgTabBarCodeMgn::ShowPackageSummary(CString order, CString body) {
  int packages = 0, pieces = 0, reissued = 0;
  const std::unique_ptr<CStandardResult> reply = CDBBarCodeRdData::RequestPackageQuantity(order, body);
  // A missing or unreadable reply leaves the zeros, so the summary reads 0包0件 补打0件 and not the
  // figures of the previous order. The body is the list's own, so the figures follow the same
  // filters.
  if (reply && reply->ParseData()) {
    packages = reply->GetItemInt(0, u"nPackage");
    pieces = reply->GetItemInt(0, u"nQuantity");
    reissued = reply->GetItemInt(0, u"replayNum");
  }
  m_statSummary.SetWindowText(TicketSummaryText(packages, pieces, reissued));
}

std::shared_ptr<std::vector<CString>> AssignOptionList(const std::map<CString, CString>& assignable) {
  auto options = std::make_shared<std::vector<CString>>();
  options->reserve(assignable.size() + 1);
  // The empty first entry offers a choice without a worker. The names follow in user id order, the
  // order of the map, so entry i + 1 belongs to the map's entry i.
  options->push_back(CString());
  for (const auto& [id, name] : assignable) options->push_back(name);
  return options;
}

std::shared_ptr<std::vector<CString>> TicketsToGridRows(GridTableMap& rows, const CDBBarCodeRdMgn_VList& tickets,
                                                        const std::map<CString, CString>& assignable,
                                                        const std::map<CString, CString>& names) {
  // One list serves all rows through the shared pointer instead of a copy per ticket, so a change
  // to it would show in each of them.
  auto options = AssignOptionList(assignable);
  const TicketRowColours colours;
  DBToTableRows<CDBBarCodeRdMgn_VData>(tickets, rows, [&](const CDBBarCodeRdMgn_VData& ticket, GridRowMap& row) {
    // The name is looked up in names, not in assignable, so a ticket keeps its worker's name even
    // if that worker is not among the choices. An unknown id gives an empty name.
    const auto name = names.find(ticket.cAssign);
    CDlgTabBarCodeMgn::TicketToRow(row, ticket, options, name != names.end() ? name->second : CString(), colours);
  });
  return options;
}

CString CDlgTabBarCodeMgn::WorkerName(const CString& userId) {
  // Searches the shared staff list without loading it, so the answer is empty until some request
  // has filled that list, as TicketsToRows does.
  if (userId.IsEmpty()) return CString();
  const auto* person = DBFindFirst<CDBPersonInfo_VData>(
      *CDBPersonInfo_VList::GetShared(), [&](const CDBPersonInfo_VData& staff) { return staff.cUserID == userId; });
  return person ? person->cUserName : CString();
}

void CDlgTabBarCodeMgn::TicketsToRows(GridTableMap& rows, const CDBBarCodeRdMgn_VList& tickets) {
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  // The staff list is requested only when it is still empty and there are tickets to name; this
  // comes before StaffNameMap() is read in the next statement.
  if (staff->GetCount() == 0 && tickets.GetCount() > 0) staff->RequestList(-1);
  m_assignOptions = TicketsToGridRows(rows, tickets, m_mapAssignableStaff, StaffNameMap());
}

// Each colour is a shared one-element vector made once for a whole set of rows, so cells store a
// pointer instead of allocating their own. A null pointer means no colour.
TicketRowColours::TicketRowColours()
    : printed(std::make_shared<std::vector<int>>(1, static_cast<int>(kTicketPrintedColour))),
      assigned(std::make_shared<std::vector<int>>(1, static_cast<int>(kTicketAssignedColour))),
      finished(std::make_shared<std::vector<int>>(1, static_cast<int>(kTicketFinishedColour))) {}

void CDlgTabBarCodeMgn::TicketToRow(GridRowMap& row, const CDBBarCodeRdMgn_VData& ticket,
                                    const std::shared_ptr<std::vector<CString>>& options, const CString& assignName,
                                    const TicketRowColours& colours) {
  // The names in key order, made once.
  enum Name {
    kId,
    kAssign,
    kBarCode,
    kBarIndex,
    kChiMa,
    kMainCylinder,
    kMainInfo,
    kMainName,
    kMatchCylinder,
    kMatchInfo,
    kMatchName,
    kRemark,
    kUCode,
    kWeaveOrder,
    kDate,
    kPrint,
    kProductPrint,
    kQuantity,
    kWavDetailId,
    kFinished,
    kNames
  };
  // Indexed by the enum above. A new field needs its entry in both at the same place in key order,
  // and a put call at that place below.
  static const GridFieldId names[kNames] = {u"ID",
                                            u"cAssign",
                                            u"cBarCode",
                                            u"cBarIndex",
                                            u"cChiMa",
                                            u"cMainClrCylinder",
                                            u"cMainClrInfo",
                                            u"cMainClrName",
                                            u"cMatchClrCylinder",
                                            u"cMatchClrInfo",
                                            u"cMatchClrName",
                                            u"cRemark",
                                            u"cUCode",
                                            u"cWeaveOrder",
                                            u"dDate",
                                            u"nPrint",
                                            u"nProductPrint",
                                            u"nQuantity",
                                            u"nWavDetailID",
                                            u"xmlFinished"};
  // Every row starts as a copy of the blank one (copying keeps its tree as it is, where putting
  // cell after cell rebalances it); the cells are then filled in key order.
  static const GridRowMap blank = [] {
    GridRowMap cells = GridBlankRow({std::begin(names), std::end(names)});
    // Set on the blank row because each ticket's row is a copy of it, and so gets the assignment
    // cell's kind without a search.
    cells.find(names[kAssign])->second.m_byCellKind = 14;
    return cells;
  }();
  // Replaces whatever the row held, so a reused row keeps no cell from an earlier ticket.
  row = blank;
  auto at = row.begin();
  auto put = [&at]([[maybe_unused]] Name name, CString text,
                   const std::shared_ptr<std::vector<int>>& colour = nullptr) -> GridRowCell& {
    // Each call fills the cell the iterator stands on and moves on, so the calls must follow the
    // enum without a gap. The name serves only this check, which is gone when NDEBUG is defined; a
    // call out of order would then write into the wrong column unnoticed.
    assert(at->first == names[name]);
    GridRowCell& cell = (at++)->second;
    cell.m_strText = std::move(text);
    cell.SetNumbers(colour);
    return cell;
  };
  const std::shared_ptr<std::vector<int>> none;
  put(kId, IntText(ticket.ID));
  const bool assigned = !ticket.cAssign.IsEmpty();
  // The colour depends on the id and not on the name: a ticket whose worker has no known name
  // shows an empty cell that is still coloured as assigned.
  GridRowCell& assign = put(kAssign, assigned ? assignName : CString(), assigned ? colours.assigned : none);
  GridRowAssignList(assign, options);
  // The text members from cBarCode to dDate, in the names' order.
  static constexpr CString CDBBarCodeRdMgn_VData::*texts[] = {&CDBBarCodeRdMgn_VData::cBarCode,
                                                              &CDBBarCodeRdMgn_VData::cBarIndex,
                                                              &CDBBarCodeRdMgn_VData::cChiMa,
                                                              &CDBBarCodeRdMgn_VData::cMainClrCylinder,
                                                              &CDBBarCodeRdMgn_VData::cMainClrInfo,
                                                              &CDBBarCodeRdMgn_VData::cMainClrName,
                                                              &CDBBarCodeRdMgn_VData::cMatchClrCylinder,
                                                              &CDBBarCodeRdMgn_VData::cMatchClrInfo,
                                                              &CDBBarCodeRdMgn_VData::cMatchClrName,
                                                              &CDBBarCodeRdMgn_VData::cRemark,
                                                              &CDBBarCodeRdMgn_VData::cUCode,
                                                              &CDBBarCodeRdMgn_VData::cWeaveOrder,
                                                              &CDBBarCodeRdMgn_VData::dDate};
  // Compares the count alone: kPrint 15 minus kBarCode 2 is 13 members. Two members swapped in the
  // list would pass this and the assert in put, so their order has to be kept by hand.
  static_assert(std::size(texts) == kPrint - kBarCode);
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) put(static_cast<Name>(kBarCode + i), ticket.*texts[i]);
  // Any printing at all colours the cell; a count of 0 stays plain.
  put(kPrint, IntText(ticket.nPrint), ticket.nPrint > 0 ? colours.printed : none);
  put(kProductPrint, IntText(ticket.nProductPrint), ticket.nProductPrint > 0 ? colours.printed : none);
  put(kQuantity, IntText(ticket.nQuantity));
  put(kWavDetailId, IntText(ticket.nWavDetailID));
  const bool finished = ticket.xmlFinished != 0;
  // TicketListBody compares the filter text with these two words, so a change here has to be made
  // there as well.
  put(kFinished, finished ? u"已完成" : u"未完成", finished ? colours.finished : none);
}

// ---- the menus ------------------------------------------------------------------------------------

LRESULT CDlgTabBarCodeMgn::OnGridRButtonUp(WPARAM, LPARAM lParam) {
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  // A click on an item in a negative row gets no menu. A null record or a click without an item
  // still does.
  if (hit && hit->nRow < 0 && hit->pItem) return 0;
  CMenu bar;
  if (!bar.LoadMenu(IDR_TICKET_CONTEXT)) return 0;
  CMenu* first = bar.GetSubMenu(0);
  if (!first) return 0;
  CMenu popup;
  // The popup takes over the handle, and RemoveMenu takes it out of the bar without destroying it.
  // Without that step both CMenu objects would destroy the same submenu on leaving.
  popup.Attach(first->GetSafeHmenu());
  bar.RemoveMenu(0, MF_BYPOSITION);
  // Position 0 is the registered entry, so the new ones go in from 1 on. Once that entry is
  // removed below, 任务指派 stands first. The commands inserted here are handled by the ON_COMMAND
  // entries of the message map.
  popup.InsertMenu(1, MF_BYPOSITION | MF_STRING, ID_TICKET_CONTEXT_ASSIGN, u"任务指派");
  popup.InsertMenu(2, MF_BYPOSITION | MF_STRING, ID_TICKET_COPY_CODE, u"复制牌仔号");
  popup.InsertMenu(3, MF_BYPOSITION | MF_STRING, ID_TICKET_SPLIT, u"指定件数拆分");
  popup.InsertMenu(4, MF_BYPOSITION | MF_STRING, ID_TICKET_LABEL_DETAIL, u"查看烟治明细");
  popup.InsertMenu(5, MF_BYPOSITION | MF_STRING, ID_TICKET_REMARK, u"设置备注");
  popup.RemoveMenu(ID_TICKET_OLD_SPLIT, MF_BYCOMMAND);
  CPoint point;
  // The menu opens where the cursor is now; the message's own record is not asked for a position.
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &popup, point.x, point.y);
  return 1;
}

void CDlgTabBarCodeMgn::OnMoreFunctions() {
  // ShowMenu returns the id of the chosen item; a value without a case, such as that of a menu
  // closed without a choice, does nothing.
  switch (m_btnMore.ShowMenu()) {
    case ID_TICKET_REFRESH:
      OnRefresh();
      break;
    case ID_TICKET_DELETE:
      OnDeleteTickets();
      break;
    case ID_TICKET_REGENERATE:
      // The flag is tested again here, so the tickets are not cleared even if the greyed entry
      // should still return its id.
      if (!m_bOrderHasTransceive) OnClearAndRegenerate();
      break;
    case ID_TICKET_MERGE:
      OnMergeTickets();
      break;
    case ID_TICKET_REMARK:
      OnSetRemark();
      break;
    case ID_TICKET_REISSUE_LABELS:
      OnReissueLabels();
      break;
    case ID_TICKET_REISSUE_TICKETS:
      OnReissueTickets();
      break;
    case ID_TICKET_MENU_PREVIEW:
      OnPreviewTickets();
      break;
    case ID_TICKET_MENU_LABEL_PREVIEW:
      PrintCheckedLabels(TRUE);
      break;
    case ID_TICKET_PRINT_BOTH:
      OnPrintTicketsAndLabels();
      break;
    case ID_TICKET_STAFF_CHART:
      OnStaffWorkChart();
      break;
    default:
      break;
  }
}
