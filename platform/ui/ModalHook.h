// The hook through which tests answer modal loops (message boxes, dialogs,
// file and folder dialogs, colour pickers, pop-up menus), so that nothing
// waits for a person. Qt-free.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CWnd;
class QWidget;

namespace loom::ui {

enum class ModalKind { MessageBox, Dialog, FileOpen, FileSave, Folder, Colour, PopupMenu, NumberOfKinds };
const char* ModalKindName(ModalKind kind);

// What is about to wait for an answer.
struct ModalRequest {
  ModalKind kind = ModalKind::MessageBox;
  CString className;    // the dialog's C++ class ("CDlgPopValue"); the kind's name otherwise
  UINT templateId = 0;  // dialog template id
  CString caption;
  CString text;                                     // message text; the file name offered by a file dialog
  CString folder;                                   // file and folder dialogs: the folder they open in
  UINT style = 0;                                   // MB_ flags; file-dialog flags
  CWnd* window = nullptr;                           // the running dialog (Dialog), not owned
  QWidget* widget = nullptr;                        // what is on screen, for a screenshot; not owned
  std::vector<std::pair<UINT, CString>> menuItems;  // the enabled commands of a pop-up menu
};

// How it is answered.
struct ModalAnswer {
  // Message boxes: the ID of the button. Dialogs: the id of the button to
  // press (IDOK runs OnOK as a click would). Menus: the command, 0 for none.
  // File, folder and colour dialogs: IDOK or IDCANCEL.
  int result = IDCANCEL;
  std::vector<CString> paths;  // chosen files or folder
  COLORREF colour = 0;
  // Dialogs: works the running dialog (types, ticks, reads) first; returns
  // the button to press, or 0 to press `result`.
  std::function<int(CWnd& dialog)> act;
};

class IModalResponder {
 public:
  virtual ~IModalResponder() = default;
  // Fills the answer; false lets the modal loop wait for a person.
  virtual bool Respond(const ModalRequest& request, ModalAnswer& answer) = 0;
};

// Installs the responder (not owned); returns the previous one.
IModalResponder* SetModalResponder(IModalResponder* responder);
IModalResponder* GetModalResponder();

// Asks the responder. With none installed on a screen no person can see
// (offscreen), answers `fallback` and logs an error rather than hang. False
// when the modal loop has to wait for a person.
bool AskModalResponder(const ModalRequest& request, ModalAnswer& answer, int fallback);

}  // namespace loom::ui
