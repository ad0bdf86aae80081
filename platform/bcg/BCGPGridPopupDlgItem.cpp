// Pop-up dialogs of grid cells: the pop-up window and the cell.
#include "BCGPGridPopupDlgItem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include <glog/logging.h>

#include "BCGPGridCtrl.h"
#include "DialogTemplate.h"
#include "WndState_p.h"

// Opens a dialog in a pop-up window at a grid cell and brings the text it returns back into the
// cell. A click on the cell's button runs CreatePopupDlg, which makes the pop-up object and its
// dialog, links the dialog to the cell and then creates the windows. Results and cancels come back
// through ClosePopupDlg, which sets the value before it closes the pop-up. Cell and pop-up hold
// plain pointers to each other, so the side that goes first has to clear the other's. A closed
// pop-up loses its window at once, but its object is deleted in a later turn of the event loop.
IMPLEMENT_DYNCREATE(CBCGPGridPopupDlgItem, CBCGPGridItem)

// ---- the pop-up window ------------------------------------------------------------------------------

namespace {

CBCGPPopupMenu* g_activeMenu = nullptr;  // the one pop-up open; UI thread only

// Follows parentWidget(), which also leads from a separate window to its owner, so a list or
// dialog opened from inside the pop-up counts as part of it.
bool WithinWindow(const QWidget* widget, const QWidget* popup) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == popup) return true;
  return false;
}

}  // namespace

// Watches clicks anywhere: one outside the pop-up (and the windows it opened) cancels it.
struct CBCGPPopupMenu::Watch : QObject {
  // A filter on the application object sees the events of the widgets in every window, not just
  // the pop-up's own.
  explicit Watch(CBCGPPopupMenu* menu) : menu(menu) { qApp->installEventFilter(this); }
  ~Watch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) return false;
    QWidget* popup = menu->GetWidget();
    auto* target = static_cast<QWidget*>(watched);
    if (!popup || WithinWindow(target, popup)) return false;
    // The handle is captured, not the pointer: the pop-up may be gone when the timer fires, and
    // then the lookup yields no pop-up. The cancel is delayed because CloseMenu destroys this
    // Watch, which must not happen inside its own eventFilter.
    const HWND h = menu->m_hWnd;
    QTimer::singleShot(0, qApp, [h] {
      if (auto* m = dynamic_cast<CBCGPPopupMenu*>(CWnd::FromHandle(h))) m->OnCancelPopup();
    });
    // The press is not swallowed: it still reaches the widget that was clicked.
    return false;
  }
  CBCGPPopupMenu* menu;  // not owned
};

BEGIN_MESSAGE_MAP(CBCGPPopupMenu, CWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CBCGPPopupMenu::CBCGPPopupMenu() = default;

void CBCGPPopupMenu::OnClose() { OnCancelPopup(); }

// Also covers a pop-up deleted without CloseMenu. The comparison matters because a newer pop-up
// may be the active one by the time a closed one is deleted.
CBCGPPopupMenu::~CBCGPPopupMenu() {
  m_pWatch.reset();
  if (g_activeMenu == this) g_activeMenu = nullptr;
}

CBCGPPopupMenu* CBCGPPopupMenu::GetActiveMenu() { return g_activeMenu; }

BOOL CBCGPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked, BOOL bOwnMessage) {
  (void)hMenu, (void)bLocked, (void)bOwnMessage;
  // A one-pixel window serves as parent for the contents, since their size is known only once they
  // exist. On failure the object stays alive and the caller has to dispose of it.
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_BORDER, CRect(x, y, x + 1, y + 1),
                pWndParent, 0))
    return FALSE;
  if (!CreateContents()) {
    DestroyWindow();
    return FALSE;
  }
  // The window is the contents with the border around them.
  CRect window, inside;
  GetWindowRect(&window);
  GetClientRect(&inside);
  const CSize contents = GetContentsSize();
  // If the window is 2 pixels larger than its client area each way, contents of 200 x 100 need a
  // window of 202 x 102.
  const CSize size(contents.cx + window.Width() - inside.Width(), contents.cy + window.Height() - inside.Height());
  int left = m_bRightAlign ? x - size.cx : x;
  int top = y;
  // The point may lie past the screen's edge (a cell scrolled or moved out of sight).
  if (const QRect area = loom::ui::ScreenAreaFor(QRect(x, y, 1, 1)); !area.isEmpty()) {
    // With y = 1000, a height of 100 and a screen bottom of 1039, 1100 is too low, so top becomes
    // 900 and the pop-up ends at the point.
    if (top + size.cy > area.bottom()) top = std::max(area.top(), y - size.cy);  // drop up
    // The upper bound is kept at or above the lower one, as std::clamp requires; a pop-up wider
    // than the screen starts at the left edge.
    left = std::clamp(left, area.left(), std::max(area.left(), area.right() - size.cx));
  }
  MoveWindow(left, top, size.cx, size.cy);  // shrunk where the screen is smaller
  CRect client;
  GetClientRect(&client);
  if (client.Width() < contents.cx || client.Height() < contents.cy) FitContents(client.Size());
  ShowWindow(SW_SHOW);
  // Registered only after everything succeeded, so a failed Create leaves the active pop-up
  // unchanged.
  g_activeMenu = this;
  m_pWatch = std::make_unique<Watch>(this);
  return TRUE;
}

// Needs an object made with new, because it ends in delete this. The flag stops a second call, for
// instance from a handler run by DestroyWindow, from queuing a second delete.
void CBCGPPopupMenu::CloseMenu() {
  if (m_bClosing) return;
  m_bClosing = true;
  m_pWatch.reset();
  if (g_activeMenu == this) g_activeMenu = nullptr;
  if (m_hWnd) DestroyWindow();
  // A handler of the pop-up may be on the stack: the object goes later.
  QTimer::singleShot(0, qApp, [this] { delete this; });
}

// ---- the pop-up with a dialog ---------------------------------------------------------------------------

CBCGPDlgPopupMenu::CBCGPDlgPopupMenu(CBCGPGridPopupDlgItem* pParentItem, CRuntimeClass* pDlgClass, UINT nIDTemplate)
    : m_pParentItem(pParentItem), m_nIDTemplate(nIDTemplate) {
  // A class that makes something other than a CBCGPDialog leaves m_pDlg empty; CreatePopupDlg
  // checks for that through GetDialog.
  CObject* object = pDlgClass ? pDlgClass->CreateObject() : nullptr;
  if (auto* dlg = dynamic_cast<CBCGPDialog*>(object)) {
    m_pDlg.reset(dlg);
  } else {
    if (pDlgClass) LOG(WARNING) << "pop-up dialog class " << pDlgClass->m_lpszClassName << " is not a CBCGPDialog";
    delete object;
  }
}

CBCGPDlgPopupMenu::CBCGPDlgPopupMenu(std::unique_ptr<CBCGPDialog> pDlg, UINT nIDTemplate)
    : m_pParentItem(nullptr), m_pDlg(std::move(pDlg)), m_nIDTemplate(nIDTemplate) {}

CBCGPDlgPopupMenu::~CBCGPDlgPopupMenu() {
  // Clears the cell's pointers only while they still mean this pop-up; the cell may have dropped
  // it already.
  if (m_pParentItem && m_pParentItem->m_pPopupMenu == this) {
    m_pParentItem->m_pPopupMenu = nullptr;
    m_pParentItem->m_pPopupDlg = nullptr;
  }
}

void CBCGPDlgPopupMenu::EnableResize(CSize sizeMinResize) {
  m_bResize = TRUE;
  m_sizeMinResize = sizeMinResize;
}

BOOL CBCGPDlgPopupMenu::CreateContents() {
  if (!m_pDlg) return FALSE;
  const loom::ui::DialogTemplate* found = loom::ui::FindDialogTemplate(m_nIDTemplate);
  if (!found) {
    LOG(WARNING) << "pop-up dialog " << m_nIDTemplate << " has no template";
    return FALSE;
  }
  // The dialog lives inside the pop-up as a child.
  loom::ui::DialogTemplate t = *found;
  // The styles are changed on a copy, so the registered template keeps its own. Without the pop-up
  // and caption bits the dialog sits in the frame as a plain child.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME)) | WS_CHILD | WS_VISIBLE;
  m_pDlg->m_nIDTemplate = m_nIDTemplate;
  if (!m_pDlg->CreateIndirect(t, this)) return FALSE;
  m_pDlg->MoveWindow(0, 0, GetContentsSize().cx, GetContentsSize().cy);
  return TRUE;
}

void CBCGPDlgPopupMenu::FitContents(CSize client) {
  if (m_pDlg && m_pDlg->GetSafeHwnd()) m_pDlg->MoveWindow(0, 0, client.cx, client.cy);
}

// Each side is at least 20 pixels and, when resizable, at least the minimum size. A 150 x 90
// dialog with a minimum of 200 x 80 gives 200 x 90.
CSize CBCGPDlgPopupMenu::GetContentsSize() const {
  CRect r;
  if (m_pDlg && m_pDlg->GetSafeHwnd()) m_pDlg->GetWindowRect(&r);
  CSize size(std::max(r.Width(), 20), std::max(r.Height(), 20));
  if (m_bResize) size = CSize(std::max<int>(size.cx, m_sizeMinResize.cx), std::max<int>(size.cy, m_sizeMinResize.cy));
  return size;
}

// A linked dialog is closed with no text and bOK FALSE, the same route a result takes, so the
// opener can clear its own state. Without a link the window is closed directly.
void CBCGPDlgPopupMenu::OnCancelPopup() {
  if (m_pDlg && m_pDlg->GetParentPopupLink()) {
    m_pDlg->ClosePopupDlg(nullptr, FALSE, 0);
    return;
  }
  CloseMenu();
}

// ---- the cell -------------------------------------------------------------------------------------------

// The cell's own link to its pop-up dialog.
class CBCGPGridPopupDlgItemLink : public CBCGPClosePopupDialogImpl {
 public:
  explicit CBCGPGridPopupDlgItemLink(CBCGPGridPopupDlgItem* item) : m_item(item) {}
  void OnClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) override {
    if (m_item) m_item->ClosePopupDlg(lpszEditValue, bOK, dwUserData);
  }
  // The cell drops its dialog pointer here, so GetPopupDlg does not return a destroyed dialog.
  void OnDestroyPopupDlg() override {
    if (m_item) m_item->m_pPopupDlg = nullptr;
  }
  CWnd* GetParentArea(CRect& rectParentBtn) override {
    if (!m_item) return nullptr;
    rectParentBtn = m_item->GetButtonRect();
    return m_item->GetOwnerList();
  }
  void GetPopupDlgText(CString& strText) override { strText = m_item ? m_item->FormatItem() : CString(); }
  void SetPopupDlgText(const CString& strText) override {
    if (m_item) m_item->SetValue(_variant_t(strText), TRUE);
  }

 private:
  CBCGPGridPopupDlgItem* m_item;  // not owned
};

// A cell made this way has no dialog class or template, so CreatePopupDlg returns FALSE for it.
CBCGPGridPopupDlgItem::CBCGPGridPopupDlgItem() { m_dwFlags |= FlagHasButton; }

CBCGPGridPopupDlgItem::CBCGPGridPopupDlgItem(const CString& strValue, CRuntimeClass* pDlgClass, UINT nIDTemplate,
                                             int nResize, BOOL bRightAlign)
    : CBCGPGridItem(_variant_t(strValue)),
      m_pDlgClass(pDlgClass),
      m_nIDTemplate(nIDTemplate),
      m_nResize(nResize),
      m_bRightAlign(bRightAlign) {
  m_dwFlags |= FlagHasButton;
}

// Both links are cut before CloseMenu: the pop-up object outlives the cell for a moment, and its
// destructor would otherwise write into the dead cell.
CBCGPGridPopupDlgItem::~CBCGPGridPopupDlgItem() {
  if (CBCGPDlgPopupMenu* menu = m_pPopupMenu) {
    m_pPopupMenu = nullptr;
    menu->m_pParentItem = nullptr;
    menu->CloseMenu();
  }
  m_pPopupDlg = nullptr;
}

void CBCGPGridPopupDlgItem::OnClickButton(CPoint point) {
  (void)point;
  CreatePopupDlg(GetButtonRect());
}

void CBCGPGridPopupDlgItem::OnBeforeShowPopupDlg(CBCGPDialog* pDlg) { (void)pDlg; }

BOOL CBCGPGridPopupDlgItem::CreatePopupDlg(CRect rectButton) {
  (void)rectButton;
  if (m_pPopupMenu) {
    ClosePopupDlg(nullptr, FALSE, 0);
    return FALSE;
  }
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!m_pDlgClass || !m_nIDTemplate || !grid) return FALSE;
  CRect cell = GetRect();
  if (cell.IsRectEmpty()) return FALSE;
  grid->ClientToScreen(&cell);
  auto* menu = new CBCGPDlgPopupMenu(this, m_pDlgClass, m_nIDTemplate);
  // No window exists yet and nothing is queued, so the object can be deleted directly.
  if (!menu->GetDialog()) {
    menu->m_pParentItem = nullptr;
    delete menu;
    return FALSE;
  }
  // The minimum size is packed into one int: 9830600 is 150 * 65536 + 200, so width 200 and height
  // 150.
  if (m_nResize)
    menu->EnableResize(CSize(static_cast<short>(LOWORD(m_nResize)), static_cast<short>(HIWORD(m_nResize))));
  menu->SetRightAlign(m_bRightAlign);
  // Set before the hook and Create run, so code called from there finds the pop-up through the
  // cell.
  m_pPopupMenu = menu;
  m_pPopupDlg = menu->GetDialog();
  m_pPopupDlg->SetParentPopupLink(new CBCGPGridPopupDlgItemLink(this));
  // Another opener's pop-up closes without giving a value; its destructor clears the pointers of
  // the cell it belonged to.
  if (CBCGPPopupMenu* active = CBCGPPopupMenu::GetActiveMenu(); active && active != menu) active->CloseMenu();
  OnBeforeShowPopupDlg(m_pPopupDlg);
  const CPoint offset = GetPopupOffset();
  // For right alignment x is one past the cell's right edge. With cell.right = 300, no offset and
  // a pop-up 200 wide, x is 301 and the pop-up starts at 101.
  const int x = (m_bRightAlign ? cell.right + 1 : cell.left) + offset.x;
  // A failed Create leaves the object to us: the cell and pop-up are unlinked, then CloseMenu
  // queues the delete.
  if (!menu->Create(grid, x, cell.bottom + offset.y, nullptr)) {
    m_pPopupMenu = nullptr;
    m_pPopupDlg = nullptr;
    menu->m_pParentItem = nullptr;
    menu->CloseMenu();
    return FALSE;
  }
  return TRUE;
}

void CBCGPGridPopupDlgItem::ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) {
  (void)dwUserData;
  // The text is used before the pop-up closes, as it may belong to the dialog. Text that TextToVar
  // refuses leaves the value alone, and the pop-up still closes.
  if (bOK && lpszEditValue) {
    const CString before = FormatItem();
    if (TextToVar(CString(lpszEditValue))) {
      if (GetInPlaceWnd()) SetEditText(FormatItem());
      Redraw();
      // The owner is told only if the formatted text differs, so confirming the same value reports
      // no change.
      if (FormatItem() != before) SetItemChanged();
    }
  }
  if (CBCGPDlgPopupMenu* menu = m_pPopupMenu) {
    // The pointers are cleared before CloseMenu, so a call that comes back here while the window
    // is destroyed finds no pop-up and does not close it again.
    m_pPopupMenu = nullptr;
    m_pPopupDlg = nullptr;
    menu->m_pParentItem = nullptr;
    menu->CloseMenu();
    // The keyboard goes back to where it was: the cell's editor, else the grid.
    if (CWnd* editor = GetInPlaceWnd())
      editor->SetFocus();
    else if (CBCGPGridCtrl* grid = GetOwnerList(); grid && grid->GetSafeHwnd())
      grid->SetFocus();
  }
}
