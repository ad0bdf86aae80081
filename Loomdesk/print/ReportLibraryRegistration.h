// Registration of the report library module ("Loomreport.dll" with "Loomreport.tlb" beside
// the program) through the registration program, the start-up check that registers it again
// when its product version changed, and the version values of files.
//
// The registration is a per-user record (no elevation is asked for). A registration counts as
// done only when the registration program ended with exit code 0.
#pragma once

#include <vector>

#include "CString.h"
#include "Registry.h"

inline constexpr char16_t kVersionKeyFileVersion[] = u"FileVersion";
inline constexpr char16_t kVersionKeyProductVersion[] = u"ProductVersion";

// The named version value of the file into *out. False when the key or the file name is empty
// or the file has no version information; true otherwise, also when the key has no value
// (*out is then unchanged).
bool GetFileVersionString(const CString& key, const CString& file, CString* out);
bool GetFileVersionOf(const CString& file, CString* out);
bool GetReportLibraryVersion(const CString& file, CString* out);

class CReportLibraryRegistration {
 public:
  // The program's: the module and the registration program beside the program, the
  // application's profile.
  CReportLibraryRegistration();
  CReportLibraryRegistration(CString programFolder, CString toolPath, loom::win::RegistryProfile profile);

  // 0 registered; 1 the registration program is missing; 2 the module or its type library is
  // missing; 3 the registration failed (not started, or ended with an error).
  int Register(bool showMessages);
  // 0 unregistered (the recorded version is emptied); 1 the user declined; 2 the program is
  // missing; 3 the files are missing; 4 the unregistration failed.
  int Unregister();
  // 0 registered now (version recorded when readable); 1 the first registration failed; 2 the
  // module's version cannot be read; 3 a registration again failed; 4 same version, nothing done.
  int Check();

  CString RecordedVersion() const;
  // Records the registered version (empty: none) in the profile.
  void RecordVersion(const CString& version) const;
  CString ModulePath() const { return m_strFolder + u"\\Loomreport.dll"; }
  CString TypeLibraryPath() const { return m_strFolder + u"\\Loomreport.tlb"; }

 private:
  // The program's exit code, -1 when it could not be started.
  int RunTool(const CString& parameters) const;

  CString m_strFolder;
  CString m_strTool;
  loom::win::RegistryProfile m_profile;
};

// The program's registration (CReportLibraryRegistration()).
int RegisterReportLibrary(bool showMessages);
int UnregisterReportLibrary();
int CheckReportLibraryRegistration();

// The command-line text split as a program receives it: blanks separate, double quotes group
// (and are removed).
std::vector<CString> SplitCommandLine(const CString& text);
