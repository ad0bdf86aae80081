// One line of the yarn-customer statement over a date range: opening arrears, yarn sold (weight
// and amount), paid and still to pay; a page of lines, their count, and one customer's
// receivable amount.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_MATERIAL_CUS_STATEMENT_FIELDS(F) \
  F(CString, cMaterialCusCode, u"")           \
  F(CString, cMaterialCusName, u"")           \
  F(double, fOpeningArrears, 0.0)             \
  F(double, fYarnTotalWeight, 0.0)            \
  F(double, fYarnTotalAmount, 0.0)            \
  F(double, fPaidMoney, 0.0)                  \
  F(double, fPayable, 0.0)

class CDBMaterialCusStatements : public CDataMid {
  DECLARE_DYNCREATE(CDBMaterialCusStatements)
 public:
  CDBMaterialCusStatements();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_MATERIAL_CUS_STATEMENT_FIELDS)
};

class CDBMaterialCusStatementsList : public CTDataListMid<CDBMaterialCusStatementsList, CDBMaterialCusStatements> {
 public:
  // What the customer has still to pay over the range; 0.0 without an answer or on a refusal,
  // which `answered` (when given) tells apart from a true 0.0.
  static double RequestReceivables(const CString& customerCode, const CString& startDate, const CString& endDate,
                                   BOOL* answered = nullptr);
  // The number of statement lines; 0 without an answer.
  static int RequestCount(const CString& startDate, const CString& endDate, const CString& body);
  // Emptied, then one page of lines; the totals into the map.
  BOOL RequestPage(const CString& startDate, const CString& endDate, int page, int pageSize, const CString& body,
                   HttpData2Map* statistics);
  // Emptied, then one row per line numbered from 0; every figure "%.2f".
  void ToTableRows(GridTableMap& rows) const;
};
