#include "DBSFMgnRecord.h"

#include <memory>

#include "DBListHelpers.h"

IMPLEMENT_DYNCREATE(CDBSFMgnRecordData, CDataMid)
IMPLEMENT_DYNCREATE(CDBSFMgnRecordsData, CDataMid)

CString SFMgnTypeLabel(const CString& type) {
  static const struct {
    const char16_t* code;
    const char16_t* label;
  } kLabels[] = {{u"RK", u"入库"}, {u"CK", u"出库"}, {u"FH", u"发货"}, {u"TH", u"退货"}};
  for (const auto& entry : kLabels) {
    if (type.Find(entry.code) >= 0) return entry.label;
  }
  return type;
}

// ---- CDBSFMgnRecordData -------------------------------------------------------

CDBSFMgnRecordData::CDBSFMgnRecordData() {
  CDBSFMgnRecordData::Reset();
  CDBSFMgnRecordData::RegisterFields();
}

void CDBSFMgnRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_SF_MGN_RECORD_FIELDS); }

void CDBSFMgnRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_MGN_RECORD_FIELDS); }

void CDBSFMgnRecordData::Copy(const CDBSFMgnRecordData& other) { CDataMid::CopyFrom(&other); }

void CDBSFMgnRecordList::AddCopy(const CDBSFMgnRecordData& header) {
  auto copy = std::make_unique<CDBSFMgnRecordData>();
  copy->Copy(header);
  AddTail(copy.release());
}

// ---- CDBSFMgnRecordsData ------------------------------------------------------

CDBSFMgnRecordsData::CDBSFMgnRecordsData() {
  CDBSFMgnRecordsData::Reset();
  CDBSFMgnRecordsData::RegisterFields();
}

void CDBSFMgnRecordsData::Reset() { LOOM_RESET_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS); }

void CDBSFMgnRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS); }

void CDBSFMgnRecordsData::Copy(const CDBSFMgnRecordsData& other) {
  CDataMid::CopyFrom(&other);
  mapChiMaJianshu = other.mapChiMaJianshu;
  mapChiMaWeight = other.mapChiMaWeight;
  mapChiMaAmount = other.mapChiMaAmount;
}

GridRowMap CDBSFMgnRecordsData::ToTableRow() const {
  GridRowMap row;
  CString id;
  id.Format(u"%lld", ID);
  DBRowTextCell(row, u"ID", id);
  const std::pair<const char16_t*, const CString*> texts[] = {{u"cSFMgnCode", &cSFMgnCode},
                                                              {u"cCode", &cCode},
                                                              {u"cCusCode", &cCusCode},
                                                              {u"cMainClrName", &cMainClrName},
                                                              {u"cMainClrCylinder", &cMainClrCylinder},
                                                              {u"cMatchClrName", &cMatchClrName},
                                                              {u"cMatchClrCylinder", &cMatchClrCylinder},
                                                              {u"cChiMa", &cChiMa},
                                                              {u"cBarCode", &cBarCode},
                                                              {u"cKuanhao", &cKuanhao},
                                                              {u"cKuanMemo", &cKuanMemo},
                                                              {u"cMainClrInfo", &cMainClrInfo},
                                                              {u"cMatchClrInfo", &cMatchClrInfo}};
  for (const auto& [field, value] : texts) DBRowTextCell(row, field, *value);
  CString pieces;
  pieces.Format(u"%d", nJianshu);
  DBRowTextCell(row, u"nJianshu", pieces);
  DBRowWeightCell(row, u"fWeightSingle", fWeightSingle);
  DBRowWeightCell(row, u"fWeightSingleReal", fWeightSingleReal);
  DBRowWeightCell(row, u"fWeight", fWeight);
  DBRowMoneyCell(row, u"fPriceSingle", fPriceSingle);
  DBRowMoneyCell(row, u"fPrice", fPrice);
  DBRowTextCell(row, u"cType", SFMgnTypeLabel(cType));
  const std::pair<const char16_t*, const CString*> rest[] = {{u"cUCode", &cUCode},
                                                             {u"cUserDefine1", &cUserDefine1},
                                                             {u"cUserDefine2", &cUserDefine2},
                                                             {u"cUserDefine3", &cUserDefine3},
                                                             {u"cUserDefine4", &cUserDefine4},
                                                             {u"cUserDefine5", &cUserDefine5},
                                                             {u"cUserDefine6", &cUserDefine6},
                                                             {u"cUserDefine7", &cUserDefine7},
                                                             {u"cUserDefine8", &cUserDefine8},
                                                             {u"cUserDefine9", &cUserDefine9},
                                                             {u"cUserDefine10", &cUserDefine10},
                                                             {u"cYarnChengfen", &cYarnChengfen},
                                                             {u"dOprateTime", &dOprateTime},
                                                             {u"cMaker", &cMaker}};
  for (const auto& [field, value] : rest) DBRowTextCell(row, field, *value);
  return row;
}

void CDBSFMgnRecordsList::AddCopy(const CDBSFMgnRecordsData& line) {
  auto copy = std::make_unique<CDBSFMgnRecordsData>();
  copy->Copy(line);
  AddTail(copy.release());
}
