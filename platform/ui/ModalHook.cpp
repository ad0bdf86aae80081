/*
 * Keeps the one installed responder and puts modal requests to it before a loop starts waiting. If
 * it gives no answer, the Qt platform name decides between the fallback and a real wait.
 */
#include "ModalHook.h"

#include <QGuiApplication>

#include <glog/logging.h>

#include "GdiQt.h"

namespace loom::ui {

namespace {
IModalResponder* g_responder = nullptr;  // not owned; UI thread only
}

const char* ModalKindName(ModalKind kind) {
  switch (kind) {
    case ModalKind::MessageBox:
      return "MessageBox";
    case ModalKind::Dialog:
      return "Dialog";
    case ModalKind::FileOpen:
      return "FileOpen";
    case ModalKind::FileSave:
      return "FileSave";
    case ModalKind::Folder:
      return "Folder";
    case ModalKind::Colour:
      return "Colour";
    case ModalKind::PopupMenu:
      return "PopupMenu";
    default:
      return "?";
  }
}

// Handing back the previous responder lets a caller restore it afterwards.
IModalResponder* SetModalResponder(IModalResponder* responder) { return std::exchange(g_responder, responder); }

IModalResponder* GetModalResponder() { return g_responder; }

bool AskModalResponder(const ModalRequest& request, ModalAnswer& answer, int fallback) {
  if (g_responder && g_responder->Respond(request, answer)) return true;
  // Also reached when an installed responder declines; only result is then overwritten, so other
  // fields it filled in stay as they are.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    LOG(ERROR) << "No answer for " << ModalKindName(request.kind) << " \"" << request.className.ToUtf8() << "\" \""
               << request.caption.ToUtf8() << "\": " << request.text.ToUtf8() << " (nobody can see it; answered "
               << fallback << ")";
    answer.result = fallback;
    return true;
  }
  return false;
}

}  // namespace loom::ui
