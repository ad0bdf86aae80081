/*
 * Registers the pages before start-up; only Done runs the main frame, but ExitInstance follows
 * every outcome.
 */
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "RegisterPages.h"

int main(int argc, char** argv) {
  RegisterAllPages();
  CLoomdeskApp& app = theApp();
  const CLoomdeskApp::Startup startup = app.InitInstance(argc, argv);
  if (startup == CLoomdeskApp::Startup::Done) RunMainFrame();
  app.ExitInstance();
  return 0;
}
