// The shipped statement template of a kind and view, copied where the statement pages look for it
// and assigned to the test PDF printer.
#pragma once

#include <filesystem>

#include "FileHelpers.h"
#include "Golden.h"
#include "IniFile.h"
#include "StatementTemplates.h"

inline void InstallStatementTemplate(StatementKind kind, int view) {
  const CString path = StatementTemplateFile(kind, view);
  const CString name = path.Mid(path.ReverseFind(u'\\') + 1);
  const std::filesystem::path disk = DiskPath(path);
  std::filesystem::create_directories(disk.parent_path());
  std::filesystem::copy_file(loom::testing::TestDataDir().parent_path().parent_path() / "Loomdesk" / "print" / "Rpts" /
                                 "结算单" / name.ToUtf8(),
                             disk, std::filesystem::copy_options::overwrite_existing);
  WriteIniValue(u"Printer", name, u"PDF打印机", path.Left(path.ReverseFind(u'\\')) + u"PrinterInfo.ini");
}
