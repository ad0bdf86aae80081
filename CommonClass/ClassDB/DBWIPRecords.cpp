/*
 * Builds a work-in-progress record whose reset and registration expand the same field list,
 * keeping both in step.
 */
#include "DBWIPRecords.h"

IMPLEMENT_DYNCREATE(CDBWIPRecordsData, CDataMid)

CDBWIPRecordsData::CDBWIPRecordsData() {
  CDBWIPRecordsData::Reset();
  CDBWIPRecordsData::RegisterFields();
}

void CDBWIPRecordsData::Reset() { LOOM_RESET_FIELDS(LOOM_WIP_RECORD_FIELDS); }

void CDBWIPRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WIP_RECORD_FIELDS); }
