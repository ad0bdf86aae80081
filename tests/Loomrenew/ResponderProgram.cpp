// The updater for the tests, never shipped: the installation folder is $LOOMRENEW_TEST_FOLDER,
// and every modal loop is answered from $LOOMRENEW_TEST_ANSWER ("ok" or "cancel") and written,
// one line "kind|caption|text" each, to $LOOMRENEW_TEST_JOURNAL.
#include <cstdlib>
#include <fstream>
#include <string>

#include "LoomrenewApp.h"
#include "ModalHook.h"

namespace {

class EnvironmentResponder : public loom::ui::IModalResponder {
 public:
  bool Respond(const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) override {
    const char* journal = std::getenv("LOOMRENEW_TEST_JOURNAL");
    if (journal) {
      CString text = request.text;
      text.Replace(u"\r", u"\\r");
      text.Replace(u"\n", u"\\n");
      std::ofstream(journal, std::ios::app) << loom::ui::ModalKindName(request.kind) << "|" << request.caption.ToUtf8()
                                            << "|" << text.ToUtf8() << std::endl;
    }
    const char* choice = std::getenv("LOOMRENEW_TEST_ANSWER");
    const bool ok = choice && std::string(choice) == "ok";
    answer.result = request.kind == loom::ui::ModalKind::MessageBox || ok ? IDOK : IDCANCEL;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  static EnvironmentResponder responder;
  loom::ui::SetModalResponder(&responder);
  const char* folder = std::getenv("LOOMRENEW_TEST_FOLDER");
  return LoomrenewMain(argc, argv, folder ? CString(folder) : InstallationFolderOfProgram());
}
