// The value filter pop-up of a grid column.
#include "BCGPGridFilterPopup.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

// OnCommand() tells the controls apart by these ids. Command buttons count up from
// kFirstCommandId, so id 202 is entry 2 of m_commands. The list sits below that range, clear of
// IDOK and IDCANCEL.
constexpr UINT kListId = 100;
constexpr UINT kFirstCommandId = 200;
constexpr int kWidth = 220;
constexpr int kLine = 24;

const UINT kCloseLater = RegisterWindowMessage(u"LoomGridFilterPopupClose");

// Qt hides a pop-up on a click outside it: the window then goes as well.
class HideWatch : public QObject {
 public:
  // The watch is a Qt child of the widget it filters, so Qt deletes it with that widget. It keeps
  // the window handle and no pointer to the pop-up object.
  HideWatch(QObject* parent, HWND hwnd) : QObject(parent), m_hwnd(hwnd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Posted, because the widget is still handling its hide event here and must not be destroyed
    // under it.
    if (event->type() == QEvent::Hide) ::PostMessage(m_hwnd, kCloseLater, 0, 0);
    return QObject::eventFilter(watched, event);
  }

 private:
  HWND m_hwnd;
};

}  // namespace

BEGIN_MESSAGE_MAP(CBCGPGridFilterPopupMenu, CWnd)
  ON_REGISTERED_MESSAGE(kCloseLater, &CBCGPGridFilterPopupMenu::OnCloseLater)
END_MESSAGE_MAP()

CBCGPGridFilterPopupMenu::CBCGPGridFilterPopupMenu(UINT uiCmd, const CStringList& lstValues,
                                                   BCGP_FILTER_COLUMN_INFO* pInfo, CBCGPGridCtrl* pGrid)
    : m_uiCmd(uiCmd), m_pInfo(pInfo), m_pGrid(pGrid), m_pMessageWnd(pGrid) {
  // The values are copied one by one, so the caller's list may go away before Create() reads them.
  for (POSITION pos = lstValues.GetHeadPosition(); pos;) m_lstValues.AddTail(lstValues.GetNext(pos));
}

CBCGPGridFilterPopupMenu::~CBCGPGridFilterPopupMenu() {
  // A newer pop-up may have taken the slot by now. The comparison keeps its registration intact.
  if (m_pGrid && m_pGrid->m_pState->filterPopup == this) m_pGrid->m_pState->filterPopup = nullptr;
}

void CBCGPGridFilterPopupMenu::AddCommand(UINT nID, LPCTSTR lpszText) { m_commands.emplace_back(nID, lpszText); }

BOOL CBCGPGridFilterPopupMenu::Create(CPoint ptScreen) {
  if (m_pGrid) {
    // The earlier pop-up is closed before this one takes the slot, which keeps one pop-up
    // registered per grid.
    if (CBCGPGridFilterPopupMenu* open = m_pGrid->m_pState->filterPopup; open && open != this) open->Close();
    m_pGrid->m_pState->filterPopup = this;
  }
  const int values = static_cast<int>(m_lstValues.GetCount());
  // One line of 18 is added for "(Select All)". Five values give 6 * 18 + 6 = 114, one value gives
  // 42 and is raised to 60, and thirteen give 258 and are cut to 240, where the list scrolls.
  const int listHeight = std::clamp((values + 1) * 18 + 6, 60, 240);
  const int height = static_cast<int>(m_commands.size()) * kLine + listHeight + kLine + 16;
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_BORDER,
                CRect(ptScreen.x, ptScreen.y, ptScreen.x + kWidth, ptScreen.y + height), m_pGrid, 0))
    return FALSE;
  int y = 4;
  UINT id = kFirstCommandId;
  for (const auto& [command, text] : m_commands) {
    auto button = std::make_unique<CButton>();
    // A separator is a disabled button one pixel high in the middle of its line. It uses up an id
    // like the others, which keeps id - kFirstCommandId equal to the index in m_commands.
    if (command == 0) {
      button->Create(u"", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_FLAT,
                     CRect(8, y + kLine / 2, kWidth - 8, y + kLine / 2 + 1), this, id++);
    } else {
      button->Create(text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_FLAT, CRect(4, y, kWidth - 4, y + kLine - 2),
                     this, id++);
    }
    m_commandButtons.push_back(std::move(button));
    y += kLine;
  }
  m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(4, y, kWidth - 4, y + listHeight), this,
                kListId);
  // Item 0 needs the third state to show that some of the values are checked.
  m_list.SetCheckStyle(BS_AUTO3STATE);
  m_list.AddString(u"(Select All)");
  for (POSITION pos = m_lstValues.GetHeadPosition(); pos;) m_list.AddString(m_lstValues.GetNext(pos));
  const bool all = !m_pInfo || m_pInfo->bAll;
  for (int i = 1; i <= values; ++i) {
    CString text;
    m_list.GetText(i, text);
    // The whole || expression is the condition of the ?: operator. With no filter entry, or with
    // bAll set, each value starts checked.
    m_list.SetCheck(i, all || (m_pInfo && m_pInfo->lstValues.Find(text)) ? 1 : 0);
  }
  // Besides setting item 0 this fills m_states, which OnCommand() needs to recognise the first
  // change.
  SyncSelectAll();
  y += listHeight + 6;
  m_ok.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(kWidth - 150, y, kWidth - 80, y + kLine - 2), this,
              IDOK);
  m_cancel.Create(u"Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(kWidth - 74, y, kWidth - 4, y + kLine - 2),
                  this, IDCANCEL);
  if (CFont* font = m_pGrid ? m_pGrid->GetGridFont() : nullptr) {
    SetFont(font, FALSE);
    for (CWnd* w : {static_cast<CWnd*>(&m_list), static_cast<CWnd*>(&m_ok), static_cast<CWnd*>(&m_cancel)})
      w->SetFont(font, FALSE);
    for (auto& b : m_commandButtons) b->SetFont(font, FALSE);
  }
  if (QWidget* w = GetWidget()) {
    // Qt hides a widget when its window flags change, so this has to come before ShowWindow().
    w->setWindowFlag(Qt::Popup, true);
    auto* watch = new HideWatch(w, m_hWnd);
    w->installEventFilter(watch);
    m_pWatch = watch;
  }
  ShowWindow(SW_SHOW);
  return TRUE;
}

void CBCGPGridFilterPopupMenu::SyncSelectAll() {
  const int count = m_list.GetCount();
  int checked = 0;
  for (int i = 1; i < count; ++i) checked += m_list.GetCheck(i) == 1;
  // With four values, four checked give 1, two give 2 and none gives 0. A list without values
  // shows "(Select All)" as checked.
  m_list.SetCheck(0, count > 1 && checked == count - 1 ? 1 : checked > 0 ? 2 : count == 1 ? 1 : 0);
  Remember();
}

void CBCGPGridFilterPopupMenu::Remember() {
  // The lower bound keeps a negative error count from turning into a huge size_t.
  m_states.resize(static_cast<size_t>(std::max(0, m_list.GetCount())));
  for (size_t i = 0; i < m_states.size(); ++i) m_states[i] = m_list.GetCheck(static_cast<int>(i));
}

void CBCGPGridFilterPopupMenu::CheckValue(int nValue, BOOL bCheck) {
  // GetValueCount() is 0 before the window exists, so such a call is ignored like one out of
  // range.
  if (nValue < 0 || nValue >= GetValueCount()) return;
  m_list.SetCheck(nValue + 1, bCheck ? 1 : 0);
  SyncSelectAll();
}

void CBCGPGridFilterPopupMenu::CheckAll(BOOL bCheck) {
  // Starts at item 0, so "(Select All)" gets the same state and only the snapshot has to be
  // renewed.
  for (int i = 0; i < m_list.GetCount(); ++i) m_list.SetCheck(i, bCheck ? 1 : 0);
  Remember();
}

BOOL CBCGPGridFilterPopupMenu::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (id == kListId) {
    if (code == CLBN_CHKCHANGE) {
      // "(Select All)" gives every value its state; a value brings it back in step.
      const bool selectAllChanged = !m_states.empty() && m_list.GetCheck(0) != m_states[0];
      // Item 0 differing from its remembered state means that it was the one changed. A state
      // other than 0, including 2, then checks all values.
      if (selectAllChanged)
        CheckAll(m_list.GetCheck(0) != 0);
      else
        SyncSelectAll();
    }
    return TRUE;
  }
  if (id == IDOK) {
    OnOK();
    return TRUE;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  if (id >= kFirstCommandId && id < kFirstCommandId + m_commands.size()) {
    OnCommandItem(m_commands[id - kFirstCommandId].first);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CBCGPGridFilterPopupMenu::OnOK() {
  if (m_pInfo) {
    const int count = m_list.GetCount();
    m_pInfo->lstValues.RemoveAll();
    int checked = 0;
    for (int i = 1; i < count; ++i) {
      if (m_list.GetCheck(i) != 1) continue;
      ++checked;
      CString text;
      m_list.GetText(i, text);
      m_pInfo->lstValues.AddTail(text);
    }
    // A list without values also ends here as bAll, since 0 == 0. With bAll set the stored values
    // are dropped, as the flag alone says that nothing is filtered out.
    m_pInfo->bAll = checked == count - 1 ? TRUE : FALSE;
    if (m_pInfo->bAll) m_pInfo->lstValues.RemoveAll();
  }
  // Target and command are taken into locals first, so nothing after Close() reads this object.
  // The filter entry is already filled when the command arrives.
  CWnd* target = m_pMessageWnd;
  const UINT command = m_uiCmd;
  Close();
  if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, command, 0);
}

void CBCGPGridFilterPopupMenu::OnCancel() { Close(); }

void CBCGPGridFilterPopupMenu::OnCommandItem(UINT nID) {
  CWnd* target = m_pMessageWnd;
  // The filter entry is not written here, so changed check marks are dropped when a command is
  // chosen.
  Close();
  if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, nID, 0);
}

void CBCGPGridFilterPopupMenu::Close() {
  if (m_closing) return;
  m_closing = true;
  // The slot is freed at once although the window goes later, so the command's handler finds no
  // open pop-up registered.
  if (m_pGrid && m_pGrid->m_pState->filterPopup == this) m_pGrid->m_pState->filterPopup = nullptr;
  if (m_hWnd) {
    ShowWindow(SW_HIDE);
    ::PostMessage(m_hWnd, kCloseLater, 0, 0);  // not while one of its own buttons is still in its click
  }
}

LRESULT CBCGPGridFilterPopupMenu::OnCloseLater(WPARAM, LPARAM) {
  // The message also comes from HideWatch without a call of Close(), so the flag and the slot are
  // dealt with here again.
  m_closing = true;
  if (m_pGrid && m_pGrid->m_pState->filterPopup == this) m_pGrid->m_pState->filterPopup = nullptr;
  // This ends in PostNcDestroy(), which deletes the object. No member may be touched after it.
  DestroyWindow();
  return 0;
}

void CBCGPGridFilterPopupMenu::OnGridGone() {
  // The pointers are cleared before the window is destroyed, because the destructor would
  // otherwise reach into the state of a grid that is going.
  m_pGrid = nullptr;
  m_pMessageWnd = nullptr;
  m_pInfo = nullptr;
  m_closing = true;
  if (m_hWnd) DestroyWindow();
}

// The object must come from new and must not be deleted by its creator once the window exists.
void CBCGPGridFilterPopupMenu::PostNcDestroy() { delete this; }
