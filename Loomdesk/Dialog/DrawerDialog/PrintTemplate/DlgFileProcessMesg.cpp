/*
 * Shows coloured progress lines in a list box, whichever thread they come from. A worker's lines
 * go into a locked queue, and the first one into an empty queue posts a message; the UI thread
 * then swaps the queue out and shows the batch. Calls on the UI thread drain that queue first and
 * then write to the list directly.
 */
#include "DlgFileProcessMesg.h"

#include "DialogTemplateOnce.h"
#include "WinMessages.h"

IMPLEMENT_DYNAMIC(CDlgFileProcessMesg, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgFileProcessMesg, CDialogExMid)
  ON_WM_DESTROY()
  ON_MESSAGE(UM_PENDING_LINES, &CDlgFileProcessMesg::OnPendingLines)
END_MESSAGE_MAP()

namespace ui = loom::ui;

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 450;

void RegisterProgressTemplate() {
  using D = CDlgFileProcessMesg;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"进度"),
       316,
       200,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::ListBox(D::IDC_MESSAGE_LIST, 7, 7, 302, 186,
                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER)}});
}
}  // namespace

CDlgFileProcessMesg::CDlgFileProcessMesg(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterProgressTemplate(); }

CDlgFileProcessMesg::~CDlgFileProcessMesg() = default;

void CDlgFileProcessMesg::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESSAGE_LIST, m_listMessages);
}

BOOL CDlgFileProcessMesg::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // Centred on the primary screen: 1920 by 1080 gives left 710 and top 315.
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  MoveWindow(left, top, kWidth, kHeight);
  CRect client;
  GetClientRect(&client);
  m_listMessages.MoveWindow(0, 0, client.Width(), client.Height());
  // Set last, so that a worker finds the handle only once the list is bound and sized.
  m_window = GetSafeHwnd();
  return TRUE;
}

void CDlgFileProcessMesg::OnDestroy() {
  m_window = nullptr;
  CDialogExMid::OnDestroy();
}

void CDlgFileProcessMesg::AddMessage(const CString& text, COLORREF colour, BOOL clear) {
  if (loom::win::IsUiThread()) {
    // Lines queued by workers before this call go first, which keeps the order.
    OnPendingLines(0, 0);
    ShowLines({{text, colour, clear}});
    return;
  }
  const HWND window = m_window.load();
  if (!window) return;
  bool first = false;
  {
    std::lock_guard lock(m_pendingMutex);
    first = m_pending.empty();
    m_pending.push_back({text, colour, clear});
  }
  // One post stands for every line queued before it is handled.
  if (first) ::PostMessage(window, UM_PENDING_LINES, 0, 0);
}

void CDlgFileProcessMesg::FlushMessages() {
  if (loom::win::IsUiThread())
    OnPendingLines(0, 0);
  else if (const HWND window = m_window.load())
    ::SendMessage(window, UM_PENDING_LINES, 0, 0);
}

LRESULT CDlgFileProcessMesg::OnPendingLines(WPARAM, LPARAM) {
  std::vector<Line> lines;
  {
    std::lock_guard lock(m_pendingMutex);
    // The swap empties the queue, so the next queued line posts again. The lines are shown after
    // the lock is released, and workers do not wait for the drawing.
    lines.swap(m_pending);
  }
  if (!lines.empty()) ShowLines(lines);
  return 0;
}

void CDlgFileProcessMesg::ShowLines(const std::vector<Line>& lines) {
  if (!m_listMessages.GetSafeHwnd()) return;
  int last = -1;
  for (const Line& line : lines) {
    if (line.clear) {
      m_listMessages.ResetContent();
      m_listMessages.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
      // Indexes from before the reset no longer name a line.
      last = -1;
    }
    // A negative index means the line was not added; the selection then stays with the last one
    // that was.
    if (const int index = m_listMessages.AddColoredString(line.text, line.colour); index >= 0) last = index;
  }
  if (last >= 0) m_listMessages.SetCurSel(last);
}
