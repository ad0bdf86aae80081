/*
 * Hosts ten yarn, accessory and sale pages under one tab strip and steers them as a group. At
 * opening, CreatePages builds each page as a hidden child window and stores it in m_pages under
 * its Page value; CreateTabs then adds tabs only for pages whose right the user holds. A page
 * without a tab still exists and still receives settings messages. SwitchTab and PageJump both go
 * through ShowPage, which turns a Page into the strip's own tab index. The current order is kept
 * in m_strCurrentOrder and leaves through OnUseCurrentOrder and Broadcast.
 */
#include "DlgTabYarnMgn.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "DialogTemplate.h"
#include "DlgFuliaoKuCun.h"
#include "DlgFuliaoRkOrCk.h"
#include "DlgYarnLossRate.h"
#include "DlgYarnPagePlaceholder.h"
#include "DlgYarnRKorCK.h"
#include "DlgYarnRecipients.h"
#include "DlgYarnRecipientsAndReturnRecordSearch.h"
#include "DlgYarnRkAndCkRecordSearch.h"
#include "DlgYarnSale.h"
#include "DlgYarnSaleSearch.h"
#include "DlgYarnStockRecordSearch.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"

IMPLEMENT_DYNAMIC(CDlgTabYarnMgn, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kYarnMgnRed = RGB(255, 0, 0);
constexpr int kNoRight = 0;

// The page value picks both the class made in CreatePages and the slot in m_pages. The className
// text chooses nothing: it is only handed to the placeholder that stands in for a row with no
// class of its own.
struct YarnPageRow {
  CDlgTabYarnMgn::Page page;
  const char16_t* className;
  UINT templateId;
};

// The pages in the order they are made.
constexpr YarnPageRow kYarnPages[] = {
    {CDlgTabYarnMgn::kStockInOut, u"CDlgYarnRKorCK", 3030},
    {CDlgTabYarnMgn::kIssueReturn, u"CDlgYarnRecipients", 3031},
    {CDlgTabYarnMgn::kLossRate, u"CDlgYarnLossRate", 3036},
    {CDlgTabYarnMgn::kStock, u"CDlgYarnStockRecordSearch", 3055},
    {CDlgTabYarnMgn::kInOutRecords, u"CDlgYarnRkAndCkRecordSearch", 3056},
    {CDlgTabYarnMgn::kIssueReturnRecords, u"CDlgYarnRecipientsAndReturnRecordSearch", 3157},
    {CDlgTabYarnMgn::kAccessoryInOut, u"CDlgFuliaoRkOrCk", 1192},
    {CDlgTabYarnMgn::kAccessoryStock, u"CDlgFuliaoKuCun", 1199},
    {CDlgTabYarnMgn::kSale, u"CDlgYarnSale", 1316},
    {CDlgTabYarnMgn::kSaleRecords, u"CDlgYarnSaleSearch", 1317},
};

// Rows are found by index, so they must follow the Page enum and not the creation order: kLossRate
// is 7, hence 损耗率 is row 7, although its page is the third one made.
struct YarnTabRow {
  const char16_t* caption;
  int right;  // kNoRight: every user
};

// The strip by position (= Page): caption and the right its tab and its switches need. A tab is
// the function of the navigation entry that opens it (领用/退回记录 that of 领用/退回登记): a user
// sees no page whose records or entries are not his to use.
constexpr YarnTabRow kYarnTabs[CDlgTabYarnMgn::kPageCount] = {
    {u"原料出入库", 16}, {u"原料领用", 17},     {u"原料库存", 19}, {u"出入库记录", 108}, {u"领用/退回记录", 17},
    {u"辅料出入库", 77}, {u"辅料库存查询", 78}, {u"损耗率", 20},   {u"纱线销售", 109},   {u"纱线销售记录", 110}};

// CreateTabs and SwitchTab both ask here, so a tab's presence and the permission to switch to it
// rest on the same test.
bool HoldsRight(int right) { return right == kNoRight || PageHost().m_currentUser.HasPermission(right); }

}  // namespace

// UM_SWITCH_TAB needs ON_REGISTERED_MESSAGE because a registered message gets its number at run
// time; ON_MESSAGE takes a constant.
BEGIN_MESSAGE_MAP(CDlgTabYarnMgn, CGridPage)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgTabYarnMgn::OnPageJump)
  ON_BN_CLICKED(IDC_YARNMGN_USE_ORDER, &CDlgTabYarnMgn::OnUseCurrentOrder)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgTabYarnMgn::OnGridFieldsChanged)
  ON_REGISTERED_MESSAGE(UM_SWITCH_TAB, &CDlgTabYarnMgn::OnSwitchTab)
END_MESSAGE_MAP()

CDlgTabYarnMgn::CDlgTabYarnMgn(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The template is described in code, so it is registered at construction, before the window is
  // created from IDD.
  RegisterPageTemplateOnce(IDD, 800, 500,
                           {ui::CheckBox(u"当前加工单", IDC_YARNMGN_USE_ORDER, 0, 0, 60, 12),
                            ui::LText(u"加工单号", IDC_YARNMGN_ORDER, 0, 0, 60, 12)},
                           u"物料管理");
}

// The windows are destroyed while their C++ objects are still alive; the unique_ptrs free the
// objects only after this body. Pages go before the strip, and those without a window are skipped.
CDlgTabYarnMgn::~CDlgTabYarnMgn() {
  for (auto& page : m_pages)
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  if (m_wndTabs.GetSafeHwnd()) m_wndTabs.DestroyWindow();
}

void CDlgTabYarnMgn::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YARNMGN_USE_ORDER, m_btnUseOrder);
  DDX_Control(pDX, IDC_YARNMGN_ORDER, m_statOrder);
}

// The order of steps matters. The base call comes first so that the controls are bound before the
// label is coloured, the pages must exist before CreateTabs can add them, and Layout does nothing
// until the strip is there.
BOOL CDlgTabYarnMgn::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The check box keeps the platform's text colour: its button draws no colour of its own.
  m_statOrder.SetTextColour(kYarnMgnRed, TRUE);
  CreatePages();
  CreateTabs();
  const int shown = m_strCurrentOrder.IsEmpty() ? SW_HIDE : SW_SHOW;
  m_btnUseOrder.ShowWindow(shown);
  m_statOrder.ShowWindow(shown);
  Layout();
  return TRUE;
}

// Every page is made whatever the user's rights are; the rights only decide about tabs. A new page
// needs a row in kYarnPages and a branch here, or it falls through to the placeholder.
void CDlgTabYarnMgn::CreatePages() {
  for (const YarnPageRow& row : kYarnPages) {
    std::unique_ptr<CTabDialog> page;
    if (row.page == kStockInOut)
      page = std::make_unique<CDlgYarnRKorCK>(nullptr);
    else if (row.page == kIssueReturn)
      page = std::make_unique<CDlgYarnRecipients>(nullptr);
    else if (row.page == kLossRate)
      page = std::make_unique<CDlgYarnLossRate>(nullptr);
    else if (row.page == kStock)
      page = std::make_unique<CDlgYarnStockRecordSearch>(nullptr);
    else if (row.page == kInOutRecords)
      page = std::make_unique<CDlgYarnRkAndCkRecordSearch>(nullptr);
    else if (row.page == kIssueReturnRecords)
      page = std::make_unique<CDlgYarnRecipientsAndReturnRecordSearch>(nullptr);
    else if (row.page == kSale)
      page = std::make_unique<CDlgYarnSale>(nullptr);
    else if (row.page == kSaleRecords)
      page = std::make_unique<CDlgYarnSaleSearch>(nullptr);
    else if (row.page == kAccessoryInOut)
      page = std::make_unique<CDlgFuliaoRkOrCk>(nullptr);
    else if (row.page == kAccessoryStock)
      page = std::make_unique<CDlgFuliaoKuCun>(nullptr);
    else
      page = std::make_unique<CDlgYarnPagePlaceholder>(row.templateId, CString(row.className));
    // The constructors get no parent; this call makes the window a child of this dialog. It is
    // then hidden, so the pages do not lie over one another before the strip shows one.
    page->CreateTab(row.templateId, this, nullptr);
    if (page->GetSafeHwnd()) page->ShowWindow(SW_HIDE);
    // Stored by Page value and not by loop position: the third row, kLossRate, goes to slot 7.
    // Ownership stays here, and the strip is only lent the pointer.
    m_pages[row.page] = std::move(page);
  }
}

void CDlgTabYarnMgn::CreateTabs() {
  m_wndTabs.Create(CBCGPTabWnd::STYLE_3D_SCROLLED, CRect(0, 0, 0, 0), this, IDC_YARNMGN_TABS,
                   CBCGPBaseTabWnd::LOCATION_TOP, FALSE);
  m_wndTabs.SetDlgControl(TRUE);
  m_wndTabs.SetControlVisualMode(this);
  m_wndTabs.EnableAutoColor(FALSE);
  m_wndTabs.HideScrollButtons();
  // Skipped tabs close the gap, so tab index and Page can differ. Without right 17, positions 1
  // and 4 get no tab, and kLossRate (7) sits at tab index 5.
  for (int position = 0; position < kPageCount; ++position)
    if (HoldsRight(kYarnTabs[position].right) && m_pages[position])
      m_wndTabs.AddTab(m_pages[position].get(), kYarnTabs[position].caption, static_cast<UINT>(-1), TRUE);
  // Index 0 is the first tab that was added, not necessarily kStockInOut: a user without right 16
  // but with 17 starts on 原料领用.
  m_wndTabs.SetActiveTab(0);
}

// In a client area of 1000 by 600 the box spans x 810 to 900, the label 905 to 995, the strip 5 to
// 995, and each page is 990 by 560 at (5, 35).
void CDlgTabYarnMgn::Layout() {
  // Layout can do nothing useful before CreateTabs has made the strip, so it returns early until
  // then.
  if (!GetDlgItem(static_cast<int>(IDC_YARNMGN_TABS))) return;
  CRect client;
  GetClientRect(&client);
  constexpr UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  m_btnUseOrder.SetWindowPos(nullptr, client.right - 190, client.top + 8, 90, 18, keep);
  m_statOrder.SetWindowPos(nullptr, client.right - 95, client.top + 11, 90, 18, keep);
  // The strip runs the full width beneath the order controls, so it is placed directly behind the
  // label in the Z order; in front it would cover the label.
  m_wndTabs.SetWindowPos(&m_statOrder, client.left + 5, client.top + 5, client.right - 2 * client.left - 10, 27,
                         SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const int pageTop = client.top + 35;
  // All pages are sized, hidden ones too, so a page already fits when its tab is activated.
  for (auto& page : m_pages)
    if (page && page->GetSafeHwnd())
      page->SetWindowPos(nullptr, client.left + 5, pageTop, client.right - client.left - 10,
                         client.bottom - client.top - pageTop - 5, keep);
}

// Asks the strip which tab holds the page's window, because the Page value is no valid tab index
// once a right is missing. On FALSE the active tab is unchanged.
BOOL CDlgTabYarnMgn::ShowPage(Page page) {
  if (page < 0 || page >= kPageCount || !m_pages[page] || !m_pages[page]->GetSafeHwnd()) return FALSE;
  const int tab = m_wndTabs.GetTabFromHwnd(m_pages[page]->GetSafeHwnd());
  if (tab < 0) return FALSE;
  m_wndTabs.SetActiveTab(tab);
  return TRUE;
}

void CDlgTabYarnMgn::SwitchTab(int position) {
  if (position < 0 || position >= kPageCount) return;
  // A page the user may not open stays closed: the tip, and the strip as it was.
  if (!HoldsRight(kYarnTabs[position].right)) {
    ShowColoredTip(u"无此功能权限！", kYarnMgnRed, 2);
    return;
  }
  if (!ShowPage(static_cast<Page>(position))) m_wndTabs.SetActiveTab(position);
}

LRESULT CDlgTabYarnMgn::OnSwitchTab(WPARAM wParam, LPARAM) {
  SwitchTab(static_cast<int>(wParam));
  return 0;
}

// The wParam is a pointer to the sender's structure and is read during this call, so it must stay
// valid until the message returns.
LRESULT CDlgTabYarnMgn::OnPageJump(WPARAM wParam, LPARAM) {
  PageJump(reinterpret_cast<const tagPageJumpParam*>(wParam));
  return 0;
}

// The kind chooses the page, and for some kinds the number chooses what happens on it. A jump to a
// page without a tab leaves the strip as it is and, unlike SwitchTab, shows no tip.
void CDlgTabYarnMgn::PageJump(const tagPageJumpParam* param) {
  if (!param) return;
  switch (param->nKind) {
    case 2:
      ShowPage(kLossRate);
      // Number 3 only opens the page; other numbers also select a view and pass the first text
      // along.
      if (param->nNumber != 3)
        if (auto* page = GetLossRatePage()) page->ShowView(param->nNumber, &param->strText1);
      break;
    case 3:
      ShowPage(kStockInOut);
      break;
    case 4:
      ShowPage(kIssueReturnRecords);
      // Number 0 keeps the page's filter. Otherwise the second argument tells the two types apart:
      // 1 passes true, 2 passes false.
      if (param->nNumber != 0)
        if (auto* search = GetIssueReturnSearch()) search->SetTypeFilter(true, param->nNumber == 1);
      break;
    case 5:
    case 6:
      ShowPage(kStock);
      break;
    case 7:
      ShowPage(kStock);
      if (auto* page = GetStockPage()) page->OpenStockWarning();
      break;
    case 8:
      ShowPage(kIssueReturn);
      break;
    case 9:
      ShowPage(kAccessoryInOut);
      break;
    case 10:
      ShowPage(kAccessoryStock);
      break;
    case 11:
      ShowPage(kInOutRecords);
      if (param->nNumber == 1)
        if (auto* search = GetInOutSearch())
          search->ApplySupplierPreset(param->strText1, param->strText2, param->dtBegin, param->dtEnd);
      break;
    case 12:
      ShowPage(kSale);
      break;
    case 13:
      ShowPage(kSaleRecords);
      break;
    default:
      SetCurrentOrderNumber(param->strText1);
      break;
  }
}

// Works before the window exists too: the text is stored, the controls are skipped, and
// OnInitDialog later decides their visibility from the stored order.
void CDlgTabYarnMgn::SetCurrentOrderNumber(const CString& order) {
  m_strCurrentOrder = order;
  if (m_statOrder.GetSafeHwnd()) m_statOrder.SetWindowText(order);
  if (m_btnUseOrder.GetSafeHwnd()) {
    const int shown = order.IsEmpty() ? SW_HIDE : SW_SHOW;
    m_btnUseOrder.ShowWindow(shown);
    m_statOrder.ShowWindow(shown);
    if (!order.IsEmpty()) m_btnUseOrder.SetCheck(BST_CHECKED);
  }
  // SetCheck sends no click notification, so the handler is called directly; without this the
  // pages would not hear of the new order.
  OnUseCurrentOrder();
}

// A box that has no window yet counts as unticked, so the pages are then told to use no order.
void CDlgTabYarnMgn::OnUseCurrentOrder() {
  const bool ticked = m_btnUseOrder.GetSafeHwnd() && m_btnUseOrder.GetCheck() == BST_CHECKED;
  if (ticked)
    Broadcast(TRUE, m_strCurrentOrder);
  else
    Broadcast(FALSE, CString());
}

// The two accessory pages are left out of the list. Each of the others takes the order through its
// own method, so the branches test either the page value or the actual class.
void CDlgTabYarnMgn::Broadcast(BOOL bUse, const CString& order) {
  for (Page page :
       {kStockInOut, kIssueReturn, kStock, kInOutRecords, kIssueReturnRecords, kLossRate, kSale, kSaleRecords}) {
    if (!m_pages[page]) continue;
    // The pointer is used unchecked here and in the next two branches. That holds because
    // CreatePages puts exactly this class in the slot; changing the class there means changing the
    // branch here.
    if (page == kStockInOut) {
      GetStockInOutPage()->SetPresetValue(bUse, order);
    } else if (page == kIssueReturn) {
      GetIssuePage()->SetCurrentOrder(bUse, order);
    } else if (page == kLossRate) {
      GetLossRatePage()->SetCurrentOrder(bUse, order);
    } else if (auto* sale = dynamic_cast<CDlgYarnSale*>(m_pages[page].get())) {
      sale->SetPresetValue(bUse, order);
    } else if (auto* stock = GetStockPage(); stock && page == kStock) {
      stock->ApplyLinkedKeyword(bUse, order);
    } else if (auto* search = dynamic_cast<CDlgYarnRecordSearch*>(m_pages[page].get())) {
      // Chosen by base class, so a further search page derived from it needs only an entry in the
      // list above.
      search->ApplyLinkedKeyword(bUse, order);
    } else if (auto* other = GetPlaceholder(page)) {
      if (page == kSale)
        other->SetPresetValue(bUse, order);
      else if (page == kSaleRecords)
        other->SetSearchText(bUse, order);
      else
        other->SetCurrentOrder(bUse, order);
    }
  }
}

LRESULT CDlgTabYarnMgn::OnGridFieldsChanged(WPARAM wParam, LPARAM lParam) {
  // Every hosted page applies the saved settings, not only the visible one.
  LRESULT activeReply = 0;
  // Only the visible page's reply goes back to the sender. With no active page this is kPageCount,
  // which matches no loop value, and the answer stays 0.
  const Page active = GetActivePage();
  for (int page = 0; page < kPageCount; ++page) {
    if (!m_pages[page] || !m_pages[page]->GetSafeHwnd()) continue;
    const LRESULT reply = m_pages[page]->SendMessage(UM_FIELD_SETTINGS_CHANGED, wParam, lParam);
    if (page == active) activeReply = reply;
  }
  return activeReply;
}

// Null until CreatePages has filled the slot, or when the slot holds another class. The getters
// below work the same way.
CDlgYarnRKorCK* CDlgTabYarnMgn::GetStockInOutPage() const {
  return dynamic_cast<CDlgYarnRKorCK*>(m_pages[kStockInOut].get());
}

CDlgYarnRecipients* CDlgTabYarnMgn::GetIssuePage() const {
  return dynamic_cast<CDlgYarnRecipients*>(m_pages[kIssueReturn].get());
}

CDlgYarnStockRecordSearch* CDlgTabYarnMgn::GetStockPage() const {
  return dynamic_cast<CDlgYarnStockRecordSearch*>(m_pages[kStock].get());
}

CDlgYarnLossRate* CDlgTabYarnMgn::GetLossRatePage() const {
  return dynamic_cast<CDlgYarnLossRate*>(m_pages[kLossRate].get());
}

CDlgYarnRkAndCkRecordSearch* CDlgTabYarnMgn::GetInOutSearch() const {
  return dynamic_cast<CDlgYarnRkAndCkRecordSearch*>(m_pages[kInOutRecords].get());
}

CDlgYarnRecipientsAndReturnRecordSearch* CDlgTabYarnMgn::GetIssueReturnSearch() const {
  return dynamic_cast<CDlgYarnRecipientsAndReturnRecordSearch*>(m_pages[kIssueReturnRecords].get());
}

CDlgYarnSale* CDlgTabYarnMgn::GetSalePage() const { return dynamic_cast<CDlgYarnSale*>(m_pages[kSale].get()); }

CDlgYarnSaleSearch* CDlgTabYarnMgn::GetSaleSearch() const {
  return dynamic_cast<CDlgYarnSaleSearch*>(m_pages[kSaleRecords].get());
}

// The range check lets a caller pass the kPageCount that GetActivePage returns for no page; it
// gets null and no read beyond the array.
CDlgYarnPagePlaceholder* CDlgTabYarnMgn::GetPlaceholder(Page page) const {
  return page >= 0 && page < kPageCount ? dynamic_cast<CDlgYarnPagePlaceholder*>(m_pages[page].get()) : nullptr;
}

// Compares object addresses, which works because CreateTabs gave the strip these same page
// objects.
CDlgTabYarnMgn::Page CDlgTabYarnMgn::GetActivePage() const {
  CWnd* active = m_wndTabs.GetActiveWnd();
  for (int page = 0; page < kPageCount; ++page)
    if (active && m_pages[page].get() == active) return static_cast<Page>(page);
  return kPageCount;
}
