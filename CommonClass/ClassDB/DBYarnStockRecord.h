// Yarn in stock per colour number and dye lot, and the two questions the batch pages ask
// of it: the dye lots of a colour number and the stock of one dye lot.
#pragma once

#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_YARN_STOCK_FIELDS(F) \
  F(long long, ID, 0)             \
  F(CString, cUCode, u"")         \
  F(CString, cSehao, u"")         \
  F(CString, cGanghao, u"")       \
  F(CString, cColorInfo, u"")     \
  F(double, fStockWeight, 0.0)    \
  F(CString, cChengfen, u"")      \
  F(CString, cShazhi, u"")        \
  F(CString, cLocation, u"")

class CDBYarnStockRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBYarnStockRecordData)
 public:
  CDBYarnStockRecordData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBYarnStockRecordData& other) { CopyFrom(&other); }
  // The stock of the colour number's dye lot: TRUE with stock set, FALSE with stock left
  // as it was (no colour number, a failed request or no stock row).
  static BOOL RequestByColorAndCylinder(double& stock, const CString& cSehao, const CString& cGanghao);

  LOOM_DECLARE_FIELDS(LOOM_YARN_STOCK_FIELDS)
};

class CDBYarnStockRecordsList : public CTDataListMid<CDBYarnStockRecordsList, CDBYarnStockRecordData> {
 public:
  POSITION AddCopy(const CDBYarnStockRecordData& record);
  // Appends the dye lots of the colour number; nothing for an empty one or a failed request.
  static void RequestCylinders(const CString& cSehao, std::vector<CString>& out);
  // Empties the list and fills it with the stock rows of the pair; FALSE without a colour
  // number or on a failed request.
  BOOL RequestByColorAndCylinder(const CString& cSehao, const CString& cGanghao);
};
