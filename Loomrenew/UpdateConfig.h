#pragma once
// The updater's configuration: built-in values, and update.conf (UTF-16LE, no byte-order mark)
// in the installation folder over them.

#include <vector>

#include "CString.h"

struct UpdateConfig {
  CString installFolder;              // without a trailing separator
  CString serviceUrl;                 // `url`
  CString versionUrl;                 // `urlupdate`
  std::vector<CString> killPrograms;  // installed names of the programs ended before a replacement
  std::vector<CString> runPrograms;   // installed names, relative to the folder, started afterwards
};

// The built-in values, then those of installFolder\update.conf when it parses as a JSON object:
// `url` and `urlupdate` replace theirs (empty when absent or not a string); `killprogram` and
// `runprogram`, when present, replace the lists by their non-empty string elements. Program
// names ending ".exe" are read without it.
UpdateConfig LoadUpdateConfig(const CString& installFolder);
