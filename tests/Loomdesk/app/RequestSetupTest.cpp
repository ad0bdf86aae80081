// How start-up points the request layer at the service: "LOCAL" finds loomserve's port and the
// certificate it made; verification is never switched off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FileHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "IniFile.h"
#include "LoomdeskApp.h"

namespace fs = std::filesystem;

namespace {

// Builds a ConfigSvr.ini and an environment for each row, then runs the start-up steps in their
// order: InitPaths, ReadServerConfig, ConfigureRequestLayer. The outcome is read back through
// GetHttpSettings, which is shared by the process, so the settings found at the start are saved
// and put back at the end. In LOCAL mode, in either letter case, the ini's port wins over
// LOOMSERVE_PORT, and 8000 is used when neither is given.
TEST(RequestSetup, LocalServicePortAndCertificate) {
  const fs::path root = fs::temp_directory_path() / ("loomdesk-request-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "bin");
  const CString ini = FromNativePath((root / "bin" / "ConfigSvr.ini").string());
  const CHttpSettings saved = GetHttpSettings();
  struct Case {
    const char* name;
    const char* mode;
    const char* iniPort;  // null: not in ConfigSvr.ini
    const char* iniCa;
    const char* envPort;  // null: unset
    const char* envData;
    int port;
    std::string caFile;  // relative to root; "-" the one before
  } cases[] = {
      {"defaults", "LOCAL", nullptr, nullptr, nullptr, nullptr, 8000, "xdg/loomserve/loomserve-cert.pem"},
      {"environment of ./run", "local", nullptr, nullptr, "18001", "/srv", 18001, "srv/loomserve-cert.pem"},
      {"ConfigSvr.ini first", "LOCAL", "18002", "/own.pem", "18001", "/srv", 18002, "own.pem"},
      {"another environment keeps its settings", "TEST", "18003", "/own.pem", nullptr, nullptr, 8000, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null in the row must mean an absent key, so no row may inherit the ini of the one before.
    fs::remove(root / "bin" / "ConfigSvr.ini");
    WriteIniValue(u"Setting", u"Mode", CString(c.mode), ini);
    if (c.iniPort) WriteIniValue(u"Setting", u"LocalPort", CString(c.iniPort), ini);
    if (c.iniCa) WriteIniValue(u"Setting", u"CaFile", CString((root.string() + c.iniCa).c_str()), ini);
    if (c.envPort)
      ::setenv("LOOMSERVE_PORT", c.envPort, 1);
    else
      ::unsetenv("LOOMSERVE_PORT");
    if (c.envData)
      ::setenv("LOOMSERVE_DATA", (root.string() + c.envData).c_str(), 1);
    else
      ::unsetenv("LOOMSERVE_DATA");
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    // A marker path shows whether the request layer was touched: the TEST row must still find
    // /before.pem and port 8000, although its ini names 18003 and /own.pem.
    CHttpSettings before;
    before.strCaFile = u"/before.pem";
    SetHttpSettings(before);

    CLoomdeskApp app;
    app.InitPaths(FromNativePath((root / "bin" / "Loomdesk").string()), FromNativePath(root.string()));
    app.ReadServerConfig();
    app.ConfigureRequestLayer();
    const CHttpSettings settings = GetHttpSettings();
    EXPECT_EQ(settings.nPort, c.port);
    const std::string expected = std::string(c.caFile) == "-" ? "/before.pem" : (root / c.caFile).string();
    EXPECT_EQ(DiskPath(settings.strCaFile).string(), expected);
  }
  ::unsetenv("LOOMSERVE_PORT");
  ::unsetenv("LOOMSERVE_DATA");
  ::unsetenv("XDG_DATA_HOME");
  // This global outlives the local app object and would carry the last row's mode into later
  // tests.
  g_serverEnvironment.Empty();
  SetHttpSettings(saved);
  fs::remove_all(root);
}

}  // namespace
