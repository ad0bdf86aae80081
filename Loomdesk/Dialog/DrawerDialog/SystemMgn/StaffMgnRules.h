// The rules of 员工管理 that are not windows: the list's rows, the print data set and which
// deletions the page refuses before asking the service.
#pragma once

#include <vector>

#include "CString.h"
#include "GridRowCell.h"

class CDBPersonInfo_VList;
class CDBProcessList;

// One row per staff member in list order, keyed from 1; the password always "******"; a manager or
// a 超级管理员 is shown bound to every process of the list.
GridTableMap BuildStaffRows(const CDBPersonInfo_VList& staff, const CDBProcessList& processes);

// The print data set of the rows (root "NewDataSet", one "主单" per row in row order); empty for
// no rows.
CString BuildStaffPrintData(const GridTableMap& rows, const CString& factoryCode);

// The red tip that refuses a deletion by a user of this duty and login id, or empty when the
// service may be asked. An empty list gives the tip that asks for a selection.
CString StaffDeletionRefusal(const CString& userDuty, const CString& ownUserId, const std::vector<CString>& userIds);
