// The print data set of a transfer document: 主单 per document, then 子单 per line with its
// position from 1, and the own factory's name and contacts on each 主单.
#pragma once

#include "CString.h"

class CDBFactoryListData;
class CDBProinvtransRecordList;
class CDBProinvtransRecordsList;

CString TransferPrintDataset(const CDBFactoryListData& factory, const CDBProinvtransRecordList& documents,
                             const CDBProinvtransRecordsList& lines);
