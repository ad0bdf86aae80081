/*
 * Gives the record its defaults, field registration and grid row; LOOM_ADD_JIANSHU_FIELDS drives
 * the first two, while ToTableRow spells out the names and must follow that list by hand.
 */
#include "DBAddJianshuRecords.h"

#include <memory>
#include <string>

IMPLEMENT_DYNCREATE(CDBAddJianshuRecords, CDataMid)

CDBAddJianshuRecords::CDBAddJianshuRecords() {
  CDBAddJianshuRecords::Reset();
  CDBAddJianshuRecords::RegisterFields();
}

void CDBAddJianshuRecords::Reset() { LOOM_RESET_FIELDS(LOOM_ADD_JIANSHU_FIELDS); }

void CDBAddJianshuRecords::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_ADD_JIANSHU_FIELDS); }

GridRowMap CDBAddJianshuRecords::ToTableRow() const {
  GridRowMap row;
  auto number = [&](const char16_t* field, int value) { GridRowSetCell(field, CString(std::to_string(value)), row); };
  number(u"ID", ID);
  number(u"nOrderId", nOrderId);
  number(u"nAddNum", nAddNum);
  // GetValue looks these up by name, so each must match a registered field.
  for (const char16_t* field :
       {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder",
        u"cChiMa", u"cReason", u"cDateTime", u"cOperator"})
    GridRowSetCell(field, GetValue(field), row);
  return row;
}

POSITION CDBAddJianshuRecordsList::AddCopy(const CDBAddJianshuRecords& record) {
  // The unique_ptr frees the copy if Copy throws; release then hands it to the list.
  auto copy = std::make_unique<CDBAddJianshuRecords>();
  copy->Copy(record);
  return AddTail(copy.release());
}
