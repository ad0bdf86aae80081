/*
 * Answers modal requests from a queue of matcher functions and keeps a record of them for later
 * checks. The methods that queue an answer wrap their arguments in a lambda and hand it to
 * AnswerWith, which appends it. Respond records the request, uses the first matcher that accepts
 * it, and otherwise falls back on a default per kind. The constructor hooks the object in and the
 * destructor puts the former responder back, so nested responders have to go in reverse order of
 * creation.
 */
#include "ModalResponder.h"

#include <QString>

#include "Screenshot.h"

namespace loom::ui::testing {

ModalResponder::ModalResponder() : m_previous(SetModalResponder(this)) {
  // IDCANCEL fills the whole table first, so a kind not named below is cancelled by default.
  for (int& d : m_defaults) d = IDCANCEL;
  m_defaults[static_cast<int>(ModalKind::MessageBox)] = IDOK;
  m_defaults[static_cast<int>(ModalKind::PopupMenu)] = 0;
}

ModalResponder::~ModalResponder() { SetModalResponder(m_previous); }

ModalResponder& ModalResponder::AnswerWith(Matcher fn) {
  m_queue.push_back(std::move(fn));
  return *this;
}

ModalResponder& ModalResponder::Answer(ModalKind kind, int result) {
  return AnswerWith([kind, result](const ModalRequest& r, ModalAnswer& a) {
    // A request of another kind is refused before the answer is touched, so the matcher stays
    // queued for a later one.
    if (r.kind != kind) return false;
    a.result = result;
    return true;
  });
}

ModalResponder& ModalResponder::AnswerMessageBox(int id) { return Answer(ModalKind::MessageBox, id); }

ModalResponder& ModalResponder::AnswerMessageBoxContaining(const CString& part, int id) {
  return AnswerWith([part, id](const ModalRequest& r, ModalAnswer& a) {
    if (r.kind != ModalKind::MessageBox || r.text.str().find(part.str()) == std::u16string::npos) return false;
    a.result = id;
    return true;
  });
}

ModalResponder& ModalResponder::AnswerDialog(const CString& className, int result, std::function<int(CWnd&)> act) {
  return AnswerWith([className, result, act](const ModalRequest& r, ModalAnswer& a) {
    if (r.kind != ModalKind::Dialog || (!className.IsEmpty() && r.className != className)) return false;
    a.result = result;
    a.act = act;
    return true;
  });
}

ModalResponder& ModalResponder::AnswerFileDialog(std::vector<CString> paths) {
  return AnswerWith([paths](const ModalRequest& r, ModalAnswer& a) {
    if (r.kind != ModalKind::FileOpen && r.kind != ModalKind::FileSave) return false;
    a.result = IDOK;
    a.paths = paths;
    return true;
  });
}

ModalResponder& ModalResponder::AnswerFolderDialog(const CString& folder) {
  return AnswerWith([folder](const ModalRequest& r, ModalAnswer& a) {
    if (r.kind != ModalKind::Folder) return false;
    a.result = IDOK;
    a.paths = {folder};
    return true;
  });
}

ModalResponder& ModalResponder::AnswerColourDialog(COLORREF colour) {
  return AnswerWith([colour](const ModalRequest& r, ModalAnswer& a) {
    if (r.kind != ModalKind::Colour) return false;
    a.result = IDOK;
    a.colour = colour;
    return true;
  });
}

ModalResponder& ModalResponder::AnswerMenu(UINT command) {
  return Answer(ModalKind::PopupMenu, static_cast<int>(command));
}

void ModalResponder::SetDefault(ModalKind kind, int result) { m_defaults[static_cast<int>(kind)] = result; }

std::vector<CString> ModalResponder::MessageTexts() const {
  std::vector<CString> out;
  for (const ShownModal& s : m_shown) {
    if (s.kind == ModalKind::MessageBox) out.push_back(s.text);
  }
  return out;
}

int ModalResponder::Count(ModalKind kind) const {
  int n = 0;
  for (const ShownModal& s : m_shown) n += s.kind == kind ? 1 : 0;
  return n;
}

// Returns true on both paths, since the defaults cover a request that no matcher takes. A repeated
// dialog skips the recording but still uses up a queued answer: two AnswerDialog calls for one
// class can serve a refused OK and then a Cancel, while Count gives 1.
bool ModalResponder::Respond(const ModalRequest& request, ModalAnswer& answer) {
  // A dialog asked again (its OK was refused) is one showing, not two.
  const bool again = !m_shown.empty() && request.kind == ModalKind::Dialog && m_shown.back().kind == request.kind &&
                     m_shown.back().className == request.className && request.window != nullptr;
  if (!again) {
    m_shown.push_back({request.kind, request.className, request.templateId, request.caption, request.text,
                       request.style, request.menuItems, request.folder});
    if (!m_screenshotPrefix.empty() && request.widget) {
      // The number is the size after the push and counts all kinds: with the prefix "run", a
      // message box followed by a dialog CDlgA gives run_2_CDlgA for the dialog.
      SaveScreenshot(request.widget, m_screenshotPrefix + "_" + std::to_string(m_shown.size()) + "_" +
                                         QString::fromUtf16(request.className.GetString()).toStdString());
    }
  }
  // A specific matcher queued behind a general one is reached once the general one is used up.
  for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
    if ((*it)(request, answer)) {
      m_queue.erase(it);
      return true;
    }
  }
  answer.result = m_defaults[static_cast<int>(request.kind)];
  return true;
}

}  // namespace loom::ui::testing
