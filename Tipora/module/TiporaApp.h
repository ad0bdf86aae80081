#pragma once
// The library's application object: made when the library is loaded, ended when it is unloaded.

class CTiporaApp {
 public:
  // The rich edit controls need no start-up of their own here.
  bool InitInstance();
  void ExitInstance();
};
