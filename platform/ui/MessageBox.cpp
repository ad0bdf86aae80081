/*
 * Builds a QMessageBox from the platform's style bits and maps the button that ends it back to an
 * id. A call from another thread is carried to the UI thread and waits there for its answer. On
 * the UI thread the box is prepared in full and offered to the modal responder; only if that gives
 * no answer does it run its own loop for the user.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <glog/logging.h>

#include "ModalHook.h"
#include "Wnd.h"
#include "WndState_p.h"

namespace loom::ui {

namespace {

// A local static is built on first use, so the title is ready even for calls during static
// initialisation.
CString& AppTitle() {
  static CString title(u"Loomdesk");
  return title;
}

struct ButtonSpec {
  int id;
  const char16_t* text;
  QMessageBox::ButtonRole role;
};

// The order matters: the default-button bits of the style count along this list.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"确定", QMessageBox::AcceptRole}, {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"中止(&A)", QMessageBox::RejectRole},
              {IDRETRY, u"重试(&R)", QMessageBox::AcceptRole},
              {IDIGNORE, u"忽略(&I)", QMessageBox::AcceptRole}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"是(&Y)", QMessageBox::YesRole},
              {IDNO, u"否(&N)", QMessageBox::NoRole},
              {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    case MB_YESNO:
      return {{IDYES, u"是(&Y)", QMessageBox::YesRole}, {IDNO, u"否(&N)", QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"重试(&R)", QMessageBox::AcceptRole}, {IDCANCEL, u"取消", QMessageBox::RejectRole}};
    default:
      return {{IDOK, u"确定", QMessageBox::AcceptRole}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void SetAppTitle(const CString& title) { AppTitle() = title; }
CString GetAppTitle() { return AppTitle(); }

}  // namespace loom::ui

int MessageBox(HWND hWnd, LPCTSTR lpText, LPCTSTR lpCaption, UINT uType) {
  using namespace loom::ui;
  if (!loom::win::IsUiThread()) {
    // Shown by the UI thread; this thread waits for the answer.
    int answer = IDCANCEL;
    const CString text(lpText ? lpText : u"");
    const CString caption(lpCaption ? lpCaption : u"");
    // A null caption selects the application title while an empty one stays empty, so the
    // difference must survive the copy.
    const bool hasCaption = lpCaption != nullptr;
    if (!loom::win::CallOnUiThread(
            [&] { answer = MessageBox(hWnd, text, hasCaption ? caption.GetString() : nullptr, uType); })) {
      LOG(ERROR) << "message box from a worker not shown: " << text.ToUtf8();
    }
    return answer;
  }
  EnsureUiSetup();
  // Widgets need a QApplication; a bare QCoreApplication is not enough.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    LOG(ERROR) << "MessageBox without an application: " << CString(lpText ? lpText : u"").ToUtf8();
    return IDCANCEL;
  }
  CWnd* owner = CWnd::FromHandle(hWnd);
  QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : QApplication::activeWindow();
  const CString caption = lpCaption ? CString(lpCaption) : GetAppTitle();
  QString text = ToQt(lpText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

  QMessageBox box(parent);
  box.setWindowTitle(WindowTitleFor(ToQt(caption)));
  box.setText(text);
  // Keeps Qt from reading markup into the message, so a text such as "<b>" appears as typed.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconOf(uType));
  if (uType & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  const std::vector<ButtonSpec> specs = ButtonsOf(uType);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (const ButtonSpec& button : specs) {
    QPushButton* b = box.addButton(ToQt(button.text), button.role);
    buttons.emplace_back(b, button.id);
  }
  // The bits shifted down give a button index: MB_DEFBUTTON2 is 0x100 and yields 1. An index past
  // the end is cut to the last button, so MB_DEFBUTTON3 on a yes/no box picks No.
  const size_t defIndex = std::min<size_t>(((uType & MB_DEFMASK) >> 8), specs.size() - 1);
  box.setDefaultButton(static_cast<QPushButton*>(buttons[defIndex].first));
  int escapeId = 0;
  for (auto& [b, id] : buttons) {
    // Escape maps to Cancel, or to OK when it stands alone. Other sets, such as yes/no, leave
    // escapeId at 0, and the default button then serves as the responder's fallback.
    if (id == IDCANCEL || (specs.size() == 1 && id == IDOK)) {
      box.setEscapeButton(b);
      escapeId = id;
    }
  }

  ModalRequest request;
  request.kind = ModalKind::MessageBox;
  request.className = CString(u"MessageBox");
  request.caption = caption;
  request.text = CString(lpText ? lpText : u"");
  request.style = uType;
  request.widget = &box;
  box.show();
  ModalAnswer answer;
  const int fallback = escapeId ? escapeId : buttons[defIndex].second;
  if (AskModalResponder(request, answer, fallback)) {
    for (auto& [b, id] : buttons) {
      if (id == answer.result) return id;
    }
    LOG(ERROR) << "Message box answered " << answer.result << ", which is none of its buttons; "
               << "taking its default";
    return buttons[defIndex].second;
  }
  // Qt applies a change of modality only when a window is shown anew, so the visible box is hidden
  // before exec makes it modal.
  box.hide();
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (auto& [b, id] : buttons) {
    if (b == clicked) return id;
  }
  return escapeId ? escapeId : IDCANCEL;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  (void)nIDHelp;
  int answer = IDCANCEL;
  const CString text(lpszText ? lpszText : u"");
  // The active window is looked up inside the call because the box needs its owner as seen by the
  // UI thread.
  loom::win::CallOnUiThread([&] {
    CWnd* active = CWnd::GetActiveWindow();
    answer = MessageBox(active ? active->m_hWnd : nullptr, text, nullptr, nType);
  });
  return answer;
}
