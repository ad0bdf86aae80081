#include "FerrilinkApp.h"

namespace {

// The one application object, for as long as the library is loaded.
struct LoadHooks {
  LoadHooks() { app.InitInstance(); }
  ~LoadHooks() { app.ExitInstance(); }
  CFerrilinkApp app;
};
const LoadHooks theApp;

}  // namespace

bool CFerrilinkApp::InitInstance() { return true; }

void CFerrilinkApp::ExitInstance() {}
