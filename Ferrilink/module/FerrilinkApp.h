#pragma once
// The library's application object: made when the library is loaded, ended when it is unloaded.

class CFerrilinkApp {
 public:
  // Nothing to start: sockets need no start-up here and nothing draws (no GDI+).
  bool InitInstance();
  void ExitInstance();
};
