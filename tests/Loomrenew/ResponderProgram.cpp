// The updater for the tests, never shipped: the installation folder is $LOOMRENEW_TEST_FOLDER,
// and every modal loop is answered from $LOOMRENEW_TEST_ANSWER ("ok" or "cancel") and written,
// one line "kind|class|caption|text" each (a dialog's text: its label 1000), to
// $LOOMRENEW_TEST_JOURNAL.
#include <cstdlib>
#include <fstream>
#include <string>

#include "LoomrenewApp.h"
#include "ModalHook.h"
#include "Wnd.h"

namespace {

class EnvironmentResponder : public loom::ui::IModalResponder {
 public:
  bool Respond(const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) override {
    const char* choice = std::getenv("LOOMRENEW_TEST_ANSWER");
    const bool ok = choice && std::string(choice) == "ok";
    answer.result = request.kind == loom::ui::ModalKind::MessageBox || ok ? IDOK : IDCANCEL;
    if (request.kind != loom::ui::ModalKind::Dialog) {
      Write(request, request.text);
      return true;
    }
    answer.act = [request](CWnd& dialog) {
      CString text;
      dialog.GetDlgItemText(1000, text);
      Write(request, text);
      return 0;
    };
    return true;
  }

 private:
  static void Write(const loom::ui::ModalRequest& request, CString text) {
    const char* journal = std::getenv("LOOMRENEW_TEST_JOURNAL");
    if (!journal) return;
    text.Replace(u"\r", u"\\r");
    text.Replace(u"\n", u"\\n");
    std::ofstream(journal, std::ios::app) << loom::ui::ModalKindName(request.kind) << "|" << request.className.ToUtf8()
                                          << "|" << request.caption.ToUtf8() << "|" << text.ToUtf8() << std::endl;
  }
};

}  // namespace

int main(int argc, char** argv) {
  static EnvironmentResponder responder;
  loom::ui::SetModalResponder(&responder);
  const char* folder = std::getenv("LOOMRENEW_TEST_FOLDER");
  return LoomrenewMain(argc, argv, folder ? CString(folder) : InstallationFolderOfProgram());
}
