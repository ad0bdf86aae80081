// A request to end the program from outside (SIGTERM, SIGINT) closes the
// main window as its close box would, so unsaved work is asked about and the
// session is ended properly. Qt-free.
#pragma once

namespace loom::win {

// Installs the handling (once; needs the application object). Without a
// main window the process ends at once, as it would without the handling.
void CloseMainWindowOnTerminate();

}  // namespace loom::win
