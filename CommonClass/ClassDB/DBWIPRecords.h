// A work-in-progress record: pieces of one order, colour and size at one process and worker.
// Read and written as JSON only; its ids are held as reals.
#pragma once

#include "CString.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_WIP_RECORD_FIELDS(F) \
  F(double, ID, 0.0)              \
  F(CString, cWeavCode, u"")      \
  F(CString, cMainClrName, u"")   \
  F(CString, cMatchClrName, u"")  \
  F(CString, cChiMa, u"")         \
  F(double, nProcessID, 0.0)      \
  F(CString, cUserCode, u"")      \
  F(int, nPiece, 0)               \
  F(int, nRecordType, 0)          \
  F(int, nActionType, 0)          \
  F(int, bIgnoreChiMa, 0)

class CDBWIPRecordsData : public CDataMid {
  DECLARE_DYNCREATE(CDBWIPRecordsData)
 public:
  CDBWIPRecordsData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_WIP_RECORD_FIELDS)
};
