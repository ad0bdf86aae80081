// Pieces added to an order after it was issued: colour, size, how many, why,
// when and by whom.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_ADD_JIANSHU_FIELDS(F)   \
  F(int, ID, 0)                      \
  F(int, nOrderId, 0)                \
  F(int, nAddNum, 0)                 \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMainClrCylinder, u"")  \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, cMatchClrCylinder, u"") \
  F(CString, cChiMa, u"")            \
  F(CString, cReason, u"")           \
  F(CString, cDateTime, u"")         \
  F(CString, cOperator, u"")

class CDBAddJianshuRecords : public CDataMid {
  DECLARE_DYNCREATE(CDBAddJianshuRecords)
 public:
  CDBAddJianshuRecords();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBAddJianshuRecords& other) { CopyFrom(&other); }
  // One plain cell per field under its JSON name, numbers "%d".
  GridRowMap ToTableRow() const;

  LOOM_DECLARE_FIELDS(LOOM_ADD_JIANSHU_FIELDS)
};

class CDBAddJianshuRecordsList : public CTDataListMid<CDBAddJianshuRecordsList, CDBAddJianshuRecords> {
 public:
  POSITION AddCopy(const CDBAddJianshuRecords& record);
};
