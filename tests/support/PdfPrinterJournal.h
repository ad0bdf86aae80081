#pragma once
// The report library as the page tests print through it: registered from the build, with the
// PDF printer "PDF打印机" writing into a temporary folder and a journal of every job there.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"

namespace loom::testing {

// The build folder the tests run from (LOOMDESK_BINARY_DIR, else the working folder).
inline std::filesystem::path BuildFolder() {
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  return std::filesystem::path(binary ? binary : ".");
}

// Settings kept in `folder`: "PDF打印机" prints into folder/out (breaking off before page
// `faultPage` when given) and every job is written to folder/journal.txt; then the library is
// registered. The registration's exit status (0 when it worked).
inline int RegisterPdfPrinter(const TempFolder& folder, int faultPage = 0) {
  ::setenv("XDG_CONFIG_HOME", folder.Disk("config").c_str(), 1);
  std::string settings = "[PdfPrinters]\nPDF打印机=" + folder.Disk("out").string() +
                         "\n[Journal]\nFile=" + folder.Disk("journal.txt").string() + "\n";
  if (faultPage > 0) settings += "[PdfPrinterFaults]\nPDF打印机=" + std::to_string(faultPage) + "\n";
  folder.Write("Loomreport.ini", settings);
  ::setenv("LOOMREPORT_SETTINGS", folder.Disk("Loomreport.ini").c_str(), 1);
  const std::filesystem::path program = BuildFolder() / "Loomdesk";
  const std::string command = "'" + (program / "RegAsm").string() + "' '" + (program / "Loomreport.dll").string() +
                              "' '/tlb:" + (program / "Loomreport.tlb").string() + "' >/dev/null";
  return std::system(command.c_str());
}

// The data-set field (the row counts of its tables) and the result field of each job in the
// journal, oldest first.
inline std::vector<std::pair<std::string, std::string>> ReadPrintJobs(const TempFolder& folder) {
  std::ifstream in(folder.Disk("journal.txt"));
  std::vector<std::pair<std::string, std::string>> jobs;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() >= 8) jobs.emplace_back(fields[3], fields[7]);
  }
  return jobs;
}

}  // namespace loom::testing
