/*
 * Registers an empty record class for dynamic creation by the framework.
 */
#include "DBFuliaoFileInfo.h"

IMPLEMENT_DYNCREATE(CDBFuliao_FileInfoData, CDataMid)

CDBFuliao_FileInfoData::CDBFuliao_FileInfoData() = default;
