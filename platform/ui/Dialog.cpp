/*
 * Builds dialogs from templates and runs them, modal or modeless. Create, CreateIndirect and
 * DoModal all go through CreateFromTemplate, which makes the window and its controls and then
 * sends WM_INITDIALOG. DoModal adds a nested event loop, kept in a DialogRun that m_pRun points
 * to, and EndDialog stores the result there and stops the loop. Button presses, Enter, Escape,
 * closing and a responder's answers all arrive as WM_COMMAND, so OnOK and OnCancel see them alike.
 * UpdateData runs the data exchange, where a failed check travels back as an exception.
 */
#include "Dialog.h"

#include <cxxabi.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <typeinfo>

#include <glog/logging.h>

#include "Controls.h"
#include "Controls_p.h"
#include "Gdi.h"
#include "GdiQt.h"
#include "ModalHook.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

namespace loom::ui {

// The state of one DoModal call, living on that call's stack; m_pRun is non-null only meanwhile.
// The result stays -1 unless EndDialog sets another.
struct DialogRun {
  QEventLoop loop;
  int result = -1;
};

namespace {

// The object standing for a template control no member has taken over.
std::unique_ptr<CWnd> MakeStandIn(ControlClass cls) {
  switch (cls) {
    case ControlClass::Button:
      return std::make_unique<CButton>();
    case ControlClass::Edit:
      return std::make_unique<CEdit>();
    case ControlClass::Static:
      return std::make_unique<CStatic>();
    case ControlClass::ComboBox:
      return std::make_unique<CComboBox>();
    case ControlClass::ListBox:
      return std::make_unique<CListBox>();
    case ControlClass::ScrollBar:
      return std::make_unique<CScrollBar>();
    default:
      return MakeCommonControlStandIn(cls);
  }
}

// The C++ class of a dialog, for the responder ("CDlgPopValue").
CString ClassNameOf(const CDialog& dlg) {
  int status = 0;
  // The demangled name is allocated with malloc, hence the free below, which also accepts the null
  // of a failure. In that case the mangled name is used.
  char* name = abi::__cxa_demangle(typeid(dlg).name(), nullptr, nullptr, &status);
  std::string full(status == 0 && name ? name : typeid(dlg).name());
  std::free(name);
  // Without namespaces: the class as the program names it.
  const size_t colon = full.rfind("::");
  // In "app::CDlgPopValue" colon is 3, so the text from position 5 on is kept.
  return CString(colon == std::string::npos ? full : full.substr(colon + 2));
}

QFont TemplateFont(const DialogTemplate& t) {
  LOGFONT lf{};
  // At 96 dpi, 9 points give 12 pixels. The minus sign asks for the character height instead of
  // the cell height.
  lf.lfHeight = -MulDiv(t.fontPoints > 0 ? t.fontPoints : 8, 96, 72);
  lf.lfWeight = 400;
  // One place is left for the terminating zero, which lf{} has already put there.
  const int n = std::min<int>(t.fontFace.GetLength(), LF_FACESIZE - 1);
  std::copy(t.fontFace.GetString(), t.fontFace.GetString() + n, lf.lfFaceName);
  return QFontFromLogFont(lf);
}

bool IsPushButton(const DialogControl& c) {
  const DWORD type = c.style & BS_TYPEMASK;
  return c.cls == ControlClass::Button && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

}  // namespace

}  // namespace loom::ui

using loom::ui::ControlClass;
using loom::ui::DialogTemplate;

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::IsModal() const { return m_pRun != nullptr; }

BOOL CDialog::CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, bool modal) {
  using namespace loom::ui;
  EnsureUiSetup();
  if (m_hWnd) {
    LOG(WARNING) << "dialog " << t.id << " exists already";
    return FALSE;
  }
  // A modal dialog is a window of its own even when its template says WS_CHILD.
  const bool child = !modal && (t.style & WS_CHILD);
  QWidget* parentWidget = pParentWnd ? pParentWnd->GetWidget() : nullptr;
  if (child && !parentWidget) {
    LOG(WARNING) << "child dialog " << t.id << " needs a parent window";
    return FALSE;
  }
  CreatedControl made = CreateWindowWidget(t.style, child ? parentWidget : nullptr);
  QWidget* w = made.widget;
  if (!child) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (!(t.style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
    if (t.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (t.style & WS_THICKFRAME) flags |= Qt::WindowMinMaxButtonsHint;
    w->setParent(parentWidget ? parentWidget->window() : nullptr, flags);
  }
  // WS_VISIBLE is held back so that the window is first set up by WM_INITDIALOG and then shown by
  // the caller.
  DWORD style = t.style & ~(WS_VISIBLE | (modal ? WS_CHILD : DWORD{0}));
  if (modal) style |= WS_POPUP;
  AttachNewWidget(w, ControlClass::Window, style, t.exStyle, 0, pParentWnd);
  State()->adapter = std::move(made.adapter);
  State()->text = ToQt(t.caption);
  w->setWindowTitle(WindowTitleFor(ToQt(t.caption)));
  w->setFont(TemplateFont(t));
  // Needed before the first control is placed, and kept for MapDialogRect.
  m_baseUnits = DialogBaseUnits(t.fontFace, t.fontPoints);

  // The controls, in template order (which is also the tab order).
  QVBoxLayout* flow = nullptr;
  QHBoxLayout* buttons = nullptr;
  for (const loom::ui::DialogControl& c : t.controls) {
    const DWORD cstyle = c.style | WS_CHILD;
    CreatedControl ctl = CreateControlWidget(c.cls, ToQt(c.text), cstyle, w);
    if (!ctl.widget) continue;
    std::unique_ptr<CWnd> standIn = MakeStandIn(c.cls);
    standIn->AttachNewWidget(ctl.widget, c.cls, cstyle, c.exStyle, static_cast<UINT>(c.id), this);
    // Fetched before the move below, which leaves standIn empty.
    WndState* s = standIn->State();
    s->adapter = std::move(ctl.adapter);
    s->text = ToQt(c.text);
    // From here on the control's state owns the object standing for it.
    s->ownedWnd = std::move(standIn);
    ctl.widget->setEnabled(!(c.style & WS_DISABLED));
    if (c.hasRect) {
      CRect px = DialogUnitsToPixels(CRect(c.x, c.y, c.x + c.cx, c.y + c.cy), m_baseUnits);
      if (c.cls == ControlClass::ComboBox) {
        // The template height is that of the dropped list.
        px.bottom = px.top + std::min(px.Height(), ctl.widget->sizeHint().height());
      }
      ctl.widget->setGeometry(QRectFromRect(px));
    } else {
      // Controls without a rectangle share one column, with the push buttons gathered in a row
      // beneath it. Both layouts are made when the first such control turns up.
      if (!flow) {
        flow = new QVBoxLayout(w);
        buttons = new QHBoxLayout;
        buttons->addStretch(1);
      }
      if (IsPushButton(c)) {
        buttons->addWidget(ctl.widget);
      } else {
        flow->addWidget(ctl.widget);
      }
    }
    ctl.widget->setVisible(c.visible);
  }
  if (flow) {
    flow->addStretch(1);
    flow->addLayout(buttons);
  }
  if (t.cx > 0 && t.cy > 0) {
    const CRect px = DialogUnitsToPixels(CRect(0, 0, t.cx, t.cy), m_baseUnits);
    w->resize(px.Width(), px.Height());
  } else {
    w->adjustSize();
  }
  TellSize(*State());
  if (!child) CenterWindow(pParentWnd);
  for (const loom::ui::DialogControl& c : t.controls) {
    // Set before WM_INITDIALOG so that its handler can still choose another id. With several
    // default buttons in the template the last one wins.
    if (IsPushButton(c) && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) m_nDefID = static_cast<UINT>(c.id);
  }

  // The handler may destroy the window, so the check after it needs the handle as it was before.
  const HWND self = m_hWnd;
  const LRESULT focusDefault = SendMessage(WM_INITDIALOG, 0, 0);
  if (!IsWindow(self)) return FALSE;  // the dialog ended itself
  // Nonzero leaves the focus to this code; zero says the handler has placed it itself.
  if (focusDefault) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) first->GetWidget()->setFocus(Qt::OtherFocusReason);
  }
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = nIDTemplate;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  const DialogTemplate* t = loom::ui::FindDialogTemplate(nIDTemplate);
  DialogTemplate empty;
  if (!t) {
    LOG(WARNING) << "no dialog template " << nIDTemplate << "; an empty dialog stands in";
    empty.id = nIDTemplate;
    empty.style = loom::ui::kChildDialogStyle;
    t = &empty;
  }
  // A dialog object can be used again, so the mark of an earlier run is cleared.
  m_bEnded = false;
  if (!CreateFromTemplate(*t, m_pParentWnd, false)) return FALSE;
  if (m_hWnd && (t->style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return m_hWnd != nullptr;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* pParentWnd) {
  m_nIDTemplate = dialogTemplate.id;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  m_bEnded = false;
  if (!CreateFromTemplate(dialogTemplate, m_pParentWnd, false)) return FALSE;
  if (m_hWnd && (dialogTemplate.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  using namespace loom::ui;
  if (!loom::win::IsUiThread()) {
    LOG(ERROR) << "DoModal of dialog " << m_nIDTemplate << " called off the UI thread; not shown";
    return -1;
  }
  if (m_hWnd) {
    LOG(WARNING) << "DoModal on a dialog that is open already";
    return -1;
  }
  const DialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
  DialogTemplate empty;
  if (!t) {
    LOG(WARNING) << "no dialog template " << m_nIDTemplate << "; an empty dialog stands in";
    empty.id = m_nIDTemplate;
    t = &empty;
  }
  // Without a parent the active window owns the dialog, but never a tool window (a tip): it closes
  // on its own and would take the dialog with it.
  CWnd* owner = m_pParentWnd ? m_pParentWnd : CWnd::GetActiveWindow();
  while (!m_pParentWnd && owner && owner->m_hWnd && (owner->GetExStyle() & WS_EX_TOOLWINDOW)) owner = owner->GetOwner();
  DialogRun run;
  // Set before the window is made, so that an EndDialog from OnInitDialog finds a place for its
  // result.
  m_pRun = &run;
  m_bEnded = false;
  if (!CreateFromTemplate(*t, owner, true)) {
    m_pRun = nullptr;
    // Ended during OnInitDialog: that is its result.
    return m_bEnded ? run.result : -1;
  }
  QWidget* w = GetWidget();
  w->setWindowModality(Qt::ApplicationModal);
  if (!m_bEnded) {
    ShowWindow(SW_SHOW);  // raised, active, and sized by its frame as every top-level window
    // Runs once the loop below is turning; with w as context it is dropped if the window goes
    // first.
    QTimer::singleShot(0, w, [this] { AnswerFromResponder(); });
    // Calling exit on a loop that is not running has no effect, so a dialog that has already ended
    // must not enter it: nothing would stop it again.
    if (!m_bEnded) run.loop.exec(QEventLoop::DialogExec);
  }
  // Cleared while run still exists, as it dies with this call; IsModal and EndDialog go by this
  // pointer.
  m_pRun = nullptr;
  if (m_hWnd) DestroyWindow();
  return run.result;
}

void CDialog::AnswerFromResponder() {
  using namespace loom::ui;
  ModalRequest request;
  request.kind = ModalKind::Dialog;
  request.className = ClassNameOf(*this);
  request.templateId = m_nIDTemplate;
  GetWindowText(request.caption);
  request.window = this;
  request.widget = GetWidget();
  // A refused OK (a check failed) leaves the dialog open: ask again, a few times.
  for (int round = 0; round < 5; ++round) {
    if (!m_pRun || m_bEnded || !m_hWnd) return;
    ModalAnswer answer;
    if (!AskModalResponder(request, answer, IDCANCEL)) return;  // a person answers
    int press = answer.result;
    if (answer.act) {
      // The action may end the dialog or destroy its window, so both are checked before a button
      // is pressed.
      const HWND self = m_hWnd;
      const int chosen = answer.act(*this);
      // A nonzero value from the action replaces the button named in the answer. If both are 0,
      // the round is used up and the responder is asked again.
      if (chosen) press = chosen;
      if (!IsWindow(self) || m_bEnded) return;
    }
    if (!press) continue;
    if (CWnd* button = GetDlgItem(press)) {
      // Sent as a command, the press takes the same way as a click, so OnOK still runs its checks.
      SendMessage(WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    } else {
      SendMessage(WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), 0);
    }
  }
  // Five rounds without an end would otherwise leave DoModal waiting in its loop.
  if (m_pRun && !m_bEnded && m_hWnd) {
    LOG(ERROR) << "dialog " << request.className.ToUtf8() << " still open after the responder's answers; cancelled";
    EndDialog(IDCANCEL);
  }
}

// Records the end and hides the window but does not destroy it, so a handler can go on using the
// controls after this call. DoModal destroys the window once its loop returns; a modeless one
// stays until DestroyWindow or the destructor.
void CDialog::EndDialog(int nResult) {
  m_bEnded = true;
  if (m_pRun) {
    m_pRun->result = nResult;
    m_pRun->loop.exit(nResult);
    if (QWidget* w = GetWidget()) w->hide();
  } else if (m_hWnd) {
    ShowWindow(SW_HIDE);
  }
}

// The BOOL goes back to CreateFromTemplate, where it decides about the focus.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // The first exchange, in which DDX_Control also attaches control members; an override that uses
  // them has to call this base method first.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed check keeps the dialog open, with the focus already on the control at fault.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

namespace {
// Thrown by Fail and caught in UpdateData. The exchanges after the failed one are skipped, but
// members saved before it keep their new values.
struct DataExchangeFailed {};
}  // namespace

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailed&) {
    return FALSE;
  }
  return TRUE;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
  if (!c) LOG(WARNING) << "data exchange: no control " << nIDC;
  // Kept for Fail. A missing control resets it to null, so the control prepared earlier does not
  // get the focus by mistake.
  m_hWndLastControl = c ? c->m_hWnd : nullptr;
  return m_hWndLastControl;
}

void CDataExchange::Fail() {
  if (CWnd* c = CWnd::FromHandle(m_hWndLastControl)) {
    c->SetFocus();
    // 0 to -1 selects the whole text, so typing replaces the refused input.
    if (auto* e = dynamic_cast<CEdit*>(c)) e->SetSel(0, -1);
  }
  throw DataExchangeFailed{};
}

void CDialog::MapDialogRect(LPRECT lpRect) const {
  if (lpRect) *lpRect = loom::ui::DialogUnitsToPixels(*lpRect, m_baseUnits);
}

void CDialog::NextDlgCtrl() const {
  if (CWnd* next = GetNextDlgTabItem(CWnd::GetFocus(), FALSE)) next->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
  if (CWnd* prev = GetNextDlgTabItem(CWnd::GetFocus(), TRUE)) prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (!pWndCtrl) return;
  pWndCtrl->SetFocus();
  if (auto* e = dynamic_cast<CEdit*>(pWndCtrl)) e->SetSel(0, -1);
}

void CDialog::SetDefID(UINT nID) { m_nDefID = nID; }

// Asks by message, so a handler for DM_GETDEFID can answer in place of m_nDefID.
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(const_cast<CDialog*>(this)->SendMessage(DM_GETDEFID)); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DM_GETDEFID:
      // The low word is the id and the high word the mark that there is one; 0 means no default
      // button.
      return m_nDefID ? MAKELRESULT(m_nDefID, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      m_nDefID = static_cast<UINT>(wParam);
      return TRUE;
    case WM_NEXTDLGCTL:
      // lParam TRUE: wParam is the control to focus; else the next (wParam 0) or previous control.
      if (LOWORD(lParam))
        GotoDlgCtrl(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
      else if (wParam)
        PrevDlgCtrl();
      else
        NextDlgCtrl();
      return 0;
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      // The base class is not called, so the window stays open if OnCancel does not end the
      // dialog.
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::IsDialogMessage(MSG* pMsg) {
  // TRUE means the key is used up, FALSE lets it go on to the control. Keys other than Escape and
  // Return get FALSE.
  if (!pMsg || pMsg->message != WM_KEYDOWN || !m_hWnd) return FALSE;
  CWnd* focus = CWnd::FromHandle(pMsg->hwnd);
  // Keys meant for a window outside this dialog are left alone.
  if (focus && focus != this && !IsChild(focus)) return FALSE;
  if (pMsg->wParam == VK_ESCAPE) {
    // A dropped list closes first.
    if (auto* combo = focus ? qobject_cast<QComboBox*>(focus->GetWidget()) : nullptr;
        combo && combo->view() && combo->view()->isVisible()) {
      return FALSE;
    }
    CWnd* cancel = GetDlgItem(IDCANCEL);
    // A disabled Cancel button blocks Escape as well, and the key is swallowed.
    if (cancel && !cancel->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? reinterpret_cast<LPARAM>(cancel->m_hWnd) : 0);
    return TRUE;
  }
  if (pMsg->wParam == VK_RETURN) {
    // The control's adapter can claim Return for the control, which then receives the key instead
    // of the default button.
    if (focus && focus->State() && focus->State()->adapter && focus->State()->adapter->WantsReturn(*focus->State())) {
      return FALSE;
    }
    if (auto* combo = focus ? qobject_cast<QComboBox*>(focus->GetWidget()) : nullptr;
        combo && combo->view() && combo->view()->isVisible()) {
      return FALSE;
    }
    // A focused push button is pressed; otherwise the default button.
    UINT id = 0;
    if (auto* b = focus ? qobject_cast<QPushButton*>(focus->GetWidget()) : nullptr; b && focus != this) {
      id = static_cast<UINT>(focus->GetDlgCtrlID());
    } else {
      const DWORD def = static_cast<DWORD>(SendMessage(DM_GETDEFID));
      if (HIWORD(def) != DC_HASDEFID) return TRUE;  // no default button: Enter does nothing
      id = LOWORD(def);
    }
    CWnd* button = GetDlgItem(static_cast<int>(id));
    // A disabled button swallows the key; an id without a control is still sent as a command, with
    // lParam 0.
    if (button && !button->IsWindowEnabled()) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button ? reinterpret_cast<LPARAM>(button->m_hWnd) : 0);
    return TRUE;
  }
  return FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return IsDialogMessage(pMsg); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Menu and toolbar commands the dialog does not handle go on to its owner.
  const bool command = static_cast<UINT>(nCode) == CN_COMMAND || static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI;
  // Only ids from 0x8000 to 0xEFFF go on to the owner. IDOK, IDCANCEL and other low ids stay here,
  // so a button of this dialog cannot set off a command of its owner.
  if (!command || nID < 0x8000 || nID >= 0xF000) return FALSE;
  CWnd* owner = GetOwner();
  return owner && owner != this && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CDialogEx ----------------------------------------------------------------------------------

BOOL CDialogEx::OnInitDialog() {
  const BOOL r = CDialog::OnInitDialog();
  // -1 stands for no colour chosen. A colour set before the window existed is applied here.
  if (m_background != static_cast<COLORREF>(-1)) SetBackgroundColor(m_background, FALSE);
  return r;
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL bRepaint) {
  // Stored even without a window, for OnInitDialog to apply later.
  m_background = color;
  QWidget* w = GetWidget();
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColorFromColorRef(color));
  w->setPalette(p);
  // A child widget paints the palette's Window colour only with this switched on.
  w->setAutoFillBackground(true);
  if (bRepaint) w->update();
}
