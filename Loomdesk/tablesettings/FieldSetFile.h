// The field settings files (".marvocfg"): one screen's settings, or every
// table's settings each after its table name, as XML.
#pragma once

#include <map>

#include "CString.h"
#include "DBGridFieldSet.h"

namespace fieldsetfile {

// TRUE when the file was saved.
BOOL WriteScreenFile(const CString& path, const CDBGridFieldSetList* settings);
// Every table's settings as the service holds them, by table name.
BOOL WriteAllTablesFile(const CString& path);

// Appends the file's settings; TRUE only when the whole file was read (a
// missing, malformed or broken-off file gives FALSE).
BOOL ReadScreenFile(const CString& path, CDBGridFieldSetList& settings);
// Table name to a new list owned by the caller; of two tables of one name the
// first stays. TRUE only when the whole file was read.
BOOL ReadAllTablesFile(const CString& path, GridFieldSetMap& tables);

}  // namespace fieldsetfile
