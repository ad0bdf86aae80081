#include <cstdio>

#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "RegisterPages.h"

int main(int argc, char** argv) {
  RegisterAllPages();
  CLoomdeskApp& app = theApp();
  const CLoomdeskApp::Startup startup = app.InitInstance(argc, argv);
  if (startup == CLoomdeskApp::Startup::Done) RunMainFrame();
  if (startup == CLoomdeskApp::Startup::NotBuiltYet) {
    CString steps;
    for (const CString& step : app.m_steps) steps += (steps.IsEmpty() ? CString() : CString("; ")) + step;
    std::printf("Loomdesk: start-up ran: %s. The main frame is not built yet; ending.\n", steps.ToUtf8().c_str());
  }
  app.ExitInstance();
  return 0;
}
