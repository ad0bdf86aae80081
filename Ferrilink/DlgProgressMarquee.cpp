#include "DlgProgressMarquee.h"

#include "DialogTemplateOnce.h"
#include "FerrilinkResources.h"
#include "ModuleState.h"
#include "WinMessages.h"

namespace {

constexpr int kMarqueeStepMs = 30;
constexpr UINT kProgressId = 1001;

void RegisterMarqueeTemplate() {
  using namespace loom::ui;
  RegisterDialogTemplateOnce(
      {CDlgProgressMarquee::IDD,
       u"",
       226,
       42,
       DS_SETFONT | WS_POPUP | WS_BORDER,
       WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
       u"MS Shell Dlg",
       8,
       {Control(u"", kProgressId, u"msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 14, 212, 14)}});
}

// The marquee shown now, the shows on their way and whether a hide came before its window.
struct MarqueeState {
  std::mutex mutex;
  std::unique_ptr<CDlgProgressMarquee> current;
  int showsStarting = 0;
  bool hidePending = false;
};
MarqueeState& State() {
  static MarqueeState state;
  return state;
}

// On the UI thread: ends the shown marquee, then shows a fresh one unless a hide came first.
void ShowOnUiThread(const std::shared_ptr<MarqueeEnd>& end) {
  AFX_MANAGE_STATE(FerrilinkModuleState());
  RegisterMarqueeTemplate();
  MarqueeState& state = State();
  std::unique_lock lock(state.mutex);
  if (state.showsStarting > 0) --state.showsStarting;
  if (CDlgProgressMarquee* shown = state.current.get()) {
    lock.unlock();
    CloseMarquee(shown, IDCANCEL);
    lock.lock();
  }
  if (state.hidePending) {
    state.hidePending = false;
    end->Finish();
    return;
  }
  auto dialog = std::make_unique<CDlgProgressMarquee>(end);
  if (!dialog->Create(CDlgProgressMarquee::IDD, nullptr)) {
    end->Finish();
    return;
  }
  dialog->ShowWindow(SW_SHOW);
  state.current = std::move(dialog);
}

}  // namespace

void MarqueeEnd::Finish() {
  std::lock_guard lock(mutex);
  done = true;
  ended.notify_all();
}

void MarqueeEnd::Wait() {
  std::unique_lock lock(mutex);
  ended.wait(lock, [this] { return done; });
}

IMPLEMENT_DYNAMIC(CDlgProgressMarquee, CDialogEx)

BEGIN_MESSAGE_MAP(CDlgProgressMarquee, CDialogEx)
END_MESSAGE_MAP()

CDlgProgressMarquee::CDlgProgressMarquee(std::shared_ptr<MarqueeEnd> end)
    : CDialogEx(IDD, nullptr), m_end(std::move(end)) {}

void CDlgProgressMarquee::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kProgressId, m_progress);
}

BOOL CDlgProgressMarquee::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_progress.ModifyStyle(0, PBS_MARQUEE);
  m_progress.SetMarquee(TRUE, kMarqueeStepMs);
  BringWindowToTop();
  return TRUE;
}

void CDlgProgressMarquee::OnOK() { CloseMarquee(this, IDOK); }
void CDlgProgressMarquee::OnCancel() { CloseMarquee(this, IDCANCEL); }

// On the UI thread: the window goes, its thread is let go, and the object is freed after the
// message that closed it.
void CloseMarquee(CDlgProgressMarquee* dialog, int) {
  MarqueeState& state = State();
  std::unique_ptr<CDlgProgressMarquee> owned;
  {
    std::lock_guard lock(state.mutex);
    if (state.current.get() != dialog) return;
    owned = std::move(state.current);
  }
  owned->DestroyWindow();
  owned->m_end->Finish();
  std::shared_ptr<CDlgProgressMarquee> later(std::move(owned));
  loom::win::PostToUiThread([later] {});
}

void MarqueeShowStarting() {
  std::lock_guard lock(State().mutex);
  ++State().showsStarting;
}

void MarqueeShowFailed() {
  std::lock_guard lock(State().mutex);
  if (State().showsStarting > 0) --State().showsStarting;
}

void RunMarqueeThread() {
  auto end = std::make_shared<MarqueeEnd>();
  if (!loom::win::CallOnUiThread([&end] { ShowOnUiThread(end); })) return MarqueeShowFailed();
  end->Wait();
}

void HideMarquee() {
  MarqueeState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (!state.current) {
      if (state.showsStarting > 0) state.hidePending = true;
      return;
    }
  }
  loom::win::CallOnUiThread([] {
    AFX_MANAGE_STATE(FerrilinkModuleState());
    CDlgProgressMarquee* shown = nullptr;
    {
      std::lock_guard lock(State().mutex);
      shown = State().current.get();
    }
    if (shown) CloseMarquee(shown, IDCANCEL);
  });
}

HWND CurrentMarqueeWindow() {
  std::lock_guard lock(State().mutex);
  return State().current ? State().current->m_hWnd : nullptr;
}
