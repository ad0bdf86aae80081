/*
 * Offers a box of page entries the user is permitted to open and hosts one child page at a time
 * below it. A choice runs OnOperationChanged, which destroys the current child, has OpenAreaWindow
 * make the new one and creates it as a tab inside this page; a page jump selects the entry first
 * and then takes the same path. Activation, field settings, the close query and keys typed on the
 * host are passed on to the child. The callbacks taken from a child belong to it, so DestroyChild
 * clears them together with the page.
 */
#include "DlgSendAndReceiveMgn.h"

#include <glog/logging.h>

#include "AreaWindows.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSendAndReceiveMgn, CGridPage)

namespace {

// text is both the line in the box and the key by which a choice finds its entry again, so the
// texts have to stay distinct.
struct OperationEntry {
  const char16_t* text;
  int permission;
  int kind;  // -1 工序收发, else the stock document kind
};
// EntryOfJump addresses this table by index, so reordering it or inserting an entry means changing
// its cases too.
constexpr OperationEntry kOperationEntries[] = {
    {u"工序收发", 7, -1}, {u"入库管理", 12, 0}, {u"出库管理", 13, 1}, {u"发货管理", 28, 2}, {u"退货管理", 68, 3}};

void RegisterSendAndReceiveTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {LText(u"操作选择：", IDC_SR_LABEL, 4, 8, 44, 10),
                                         ComboBox(IDC_SR_OPERATION, 50, 6, 70, 120)};
  RegisterPageTemplateOnce(CDlgSendAndReceiveMgn::IDD, 500, 300, std::move(controls));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSendAndReceiveMgn, CGridPage)
  ON_CBN_SELCHANGE(IDC_SR_OPERATION, &CDlgSendAndReceiveMgn::OnOperationChanged)
  ON_MESSAGE(UM_TAB_ACTIVATED, &CDlgSendAndReceiveMgn::OnHostActivated)
  ON_MESSAGE(UM_TAB_HIDDEN, &CDlgSendAndReceiveMgn::OnHostHidden)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgSendAndReceiveMgn::OnPageJump)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgSendAndReceiveMgn::OnFieldSetChanged)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgSendAndReceiveMgn::OnQueryCloseTab)
END_MESSAGE_MAP()

CDlgSendAndReceiveMgn::CDlgSendAndReceiveMgn(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterSendAndReceiveTemplate();
}

CDlgSendAndReceiveMgn::~CDlgSendAndReceiveMgn() { DestroyChild(); }

void CDlgSendAndReceiveMgn::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SR_OPERATION, m_comboOperation);
}

// Jump values are not table indexes: 0 and 1 both give entry 0, 2 to 4 give entries 1 to 3, and 6
// gives entry 4. So 3 gives 出库管理. Any other value gives an empty text, which SelectEntry refuses.
CString CDlgSendAndReceiveMgn::EntryOfJump(int jump) {
  switch (jump) {
    case 0:
    case 1:
      return kOperationEntries[0].text;
    case 2:
      return kOperationEntries[1].text;
    case 3:
      return kOperationEntries[2].text;
    case 4:
      return kOperationEntries[3].text;
    case 6:
      return kOperationEntries[4].text;
    default:
      return CString();
  }
}

// SetCurSel sends no selection message, so the child page stays as it is; a caller that wants it
// replaced runs OnOperationChanged afterwards, as OnPageJump does.
BOOL CDlgSendAndReceiveMgn::SelectEntry(const CString& text) {
  if (text.IsEmpty()) return FALSE;
  // Entries without permission were never added to the box, so a jump to one of them fails here.
  const int index = m_comboOperation.FindStringExact(-1, text);
  if (index < 0) return FALSE;
  m_comboOperation.SetCurSel(index);
  return TRUE;
}

BOOL CDlgSendAndReceiveMgn::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_comboOperation.ResetContent();
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // A left-out entry shifts the ones after it: with permissions 7 and 13 only, 出库管理 is box index 1
  // but table index 2. That is why a choice is looked up by text.
  for (const OperationEntry& entry : kOperationEntries)
    if (user.HasPermission(entry.permission)) m_comboOperation.AddString(entry.text);
  RegisterCtrlDefValue(IDC_SR_OPERATION, u"0");
  const int count = m_comboOperation.GetCount();
  const int selected = m_comboOperation.GetCurSel();
  if ((selected < 0 || selected >= count) && count > 0) m_comboOperation.SetCurSel(0);
  // m_pOwner is read as a pointer to a jump value. Null, or an entry the box lacks, leaves the
  // selection as it is.
  if (const auto* jump = static_cast<const int*>(m_pOwner)) SelectEntry(EntryOfJump(*jump));
  Layout();
  return FALSE;
}

void CDlgSendAndReceiveMgn::DestroyChild() {
  m_childActivated = nullptr;
  m_childOutputReport = nullptr;
  if (!m_pChild) return;
  // The window has to go while its page object still exists; the reset then frees the object.
  if (m_pChild->GetSafeHwnd()) m_pChild->DestroyWindow();
  m_pChild.reset();
}

void CDlgSendAndReceiveMgn::OnOperationChanged() {
  const int count = m_comboOperation.GetCount();
  if (count <= 0) return;
  int index = m_comboOperation.GetCurSel();
  if (index < 0 || index >= count) index = 0;
  CString text;
  m_comboOperation.GetLBText(index, text);
  DestroyChild();
  for (const OperationEntry& entry : kOperationEntries) {
    if (text != entry.text) continue;
    UINT templateId = 0;
    // The two kinds of page hand back different callbacks: the output report for kind -1, the
    // activation for the stock documents. The other one stays empty.
    if (entry.kind < 0) {
      PieceWorkPage made;
      OpenAreaWindow(this, made);
      m_pChild = std::move(made.page);
      templateId = made.templateId;
      m_childOutputReport = std::move(made.outputReport);
    } else {
      StockDocumentPage made;
      made.kind = entry.kind;
      OpenAreaWindow(this, made);
      m_pChild = std::move(made.page);
      templateId = made.templateId;
      m_childActivated = std::move(made.activated);
    }
    // A failed creation leaves no child, and DestroyChild also drops the callback just taken, so
    // none remains without its page.
    if (!m_pChild || !m_pChild->CreateTab(templateId, this, nullptr)) {
      LOG(ERROR) << "收发管理: the page of " << text.ToUtf8() << " could not be created";
      DestroyChild();
    }
    break;
  }
  SaveCtrlDefValues();
  Layout();
}

void CDlgSendAndReceiveMgn::Layout() {
  CWnd* label = GetDlgItem(IDC_SR_LABEL);
  if (!m_comboOperation.GetSafeHwnd() || !m_pChild || !m_pChild->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The child is put behind the box in the Z order because it covers the whole page, including the
  // strip where the box and the label stand.
  m_pChild->SetWindowPos(&m_comboOperation, client.left + 2, client.top - 4, client.Width() - 10,
                         client.Height() - client.top - 5, SWP_SHOWWINDOW);
  if (label) {
    label->SetWindowPos(nullptr, client.left + 6, client.top + 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  m_comboOperation.SetWindowPos(nullptr, client.left + 85, client.top + 8, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

LRESULT CDlgSendAndReceiveMgn::OnHostActivated(WPARAM, LPARAM) {
  if (m_childActivated) m_childActivated();
  return 1;
}

LRESULT CDlgSendAndReceiveMgn::OnHostHidden(WPARAM, LPARAM) {
  // No page takes the scale's readings while the host is hidden.
  PageHost().m_hScaleReceiver = nullptr;
  return 0;
}

LRESULT CDlgSendAndReceiveMgn::OnPageJump(WPARAM wParam, LPARAM) {
  const auto* jump = reinterpret_cast<const int*>(wParam);
  if (!jump || m_comboOperation.GetCount() <= 0) return 0;
  if (!SelectEntry(EntryOfJump(*jump))) return 0;
  OnOperationChanged();
  // Values 0 and 1 choose the same entry, but only 0 also opens the output report. It has to
  // follow OnOperationChanged, which makes the page the callback belongs to.
  if (*jump == 0 && m_childOutputReport) m_childOutputReport();
  return 0;
}

LRESULT CDlgSendAndReceiveMgn::OnFieldSetChanged(WPARAM wParam, LPARAM lParam) {
  if (!m_pChild || !m_pChild->GetSafeHwnd()) return 0;
  return m_pChild->SendMessage(UM_FIELD_SETTINGS_CHANGED, wParam, lParam);
}

// The tab strip asks the host; the child page holds what could be lost.
LRESULT CDlgSendAndReceiveMgn::OnQueryCloseTab(WPARAM wParam, LPARAM lParam) {
  if (!m_pChild || !m_pChild->GetSafeHwnd()) return 0;
  return m_pChild->SendMessage(UM_PAGE_QUERY_CLOSE, wParam, lParam);
}

BOOL CDlgSendAndReceiveMgn::PreTranslateMessage(MSG* pMsg) {
  // Keys typed on the host's own controls also reach the child's key capture.
  const auto within = [pMsg](HWND window) {
    for (HWND at = pMsg->hwnd; at; at = ::GetParent(at))
      if (at == window) return true;
    return false;
  };
  const bool own = within(m_hWnd);
  const bool inChild = m_pChild && m_pChild->GetSafeHwnd() && within(m_pChild->m_hWnd);
  // A key aimed at a window inside the child is left out, or the child would get it twice.
  if (own && !inChild && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR)) {
    if (pMsg->message == WM_KEYDOWN) LOG(INFO) << "CDlgSendAndReceiveMgn GRID MESSAGE";
    if (m_pChild && m_pChild->GetSafeHwnd()) m_pChild->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
  }
  return CGridPage::PreTranslateMessage(pMsg);
}
