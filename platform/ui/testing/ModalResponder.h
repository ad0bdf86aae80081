// Answers every modal loop a test runs into (message boxes, dialogs, file,
// folder and colour dialogs, pop-up menus) and records what was shown.
//
//   loom::ui::testing::ModalResponder responder;        // installed until it goes
//   responder.AnswerMessageBox(IDYES)
//            .AnswerDialog("CDlgPopValue", IDOK, [](CWnd& dlg) {
//              dlg.SetDlgItemText(2181, u"新值");
//              return 0;                                  // then press IDOK
//            });
//   page.OnDelete();
//   EXPECT_EQ(responder.MessageTexts(), ...);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ModalHook.h"

namespace loom::ui::testing {

// One modal loop as it was shown.
struct ShownModal {
  ModalKind kind;
  CString className;
  UINT templateId;
  CString caption;
  CString text;
  UINT style;
  std::vector<std::pair<UINT, CString>> menuItems;
  CString folder;  // where a file or folder dialog opened
};

class ModalResponder : public IModalResponder {
 public:
  // Installs itself; the responder before it comes back on destruction.
  ModalResponder();
  ~ModalResponder() override;
  ModalResponder(const ModalResponder&) = delete;
  ModalResponder& operator=(const ModalResponder&) = delete;

  // Queued answers, each used once, the first that fits in the order queued.
  ModalResponder& AnswerMessageBox(int id);
  // A message box whose text contains `part`.
  ModalResponder& AnswerMessageBoxContaining(const CString& part, int id);
  // A dialog of that C++ class (empty: any dialog): act works it, then the
  // button `result` (or the one act returns) is pressed.
  ModalResponder& AnswerDialog(const CString& className, int result, std::function<int(CWnd& dialog)> act = {});
  ModalResponder& AnswerFileDialog(std::vector<CString> paths);  // IDOK with these files
  ModalResponder& AnswerFolderDialog(const CString& folder);
  ModalResponder& AnswerColourDialog(COLORREF colour);
  ModalResponder& AnswerMenu(UINT command);
  ModalResponder& Answer(ModalKind kind, int result);
  // Any request the function accepts (returns true after filling the answer).
  ModalResponder& AnswerWith(std::function<bool(const ModalRequest&, ModalAnswer&)> fn);

  // The answer when nothing queued fits: message boxes IDOK (their default
  // button when they have no OK), dialogs and file dialogs IDCANCEL, menus 0.
  void SetDefault(ModalKind kind, int result);

  // Writes a PNG of every modal shown (prefix_N_class.png).
  void SaveScreenshots(const std::string& prefix) { m_screenshotPrefix = prefix; }

  const std::vector<ShownModal>& Shown() const { return m_shown; }
  std::vector<CString> MessageTexts() const;
  int Count(ModalKind kind) const;
  // Queued answers not used yet.
  size_t Pending() const { return m_queue.size(); }

  bool Respond(const ModalRequest& request, ModalAnswer& answer) override;

 private:
  using Matcher = std::function<bool(const ModalRequest&, ModalAnswer&)>;
  std::vector<Matcher> m_queue;
  std::vector<ShownModal> m_shown;
  int m_defaults[static_cast<int>(ModalKind::NumberOfKinds)];
  std::string m_screenshotPrefix;
  IModalResponder* m_previous;
};

}  // namespace loom::ui::testing
