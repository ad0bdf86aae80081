// The stock of one accessory: its quantity, value and the time and operator of its last
// movement, with a copy of the accessory's master data; read as one list.
#pragma once

#include "CString.h"
#include "DBFuliaoMgn.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_FULIAO_KUCUN_FIELDS(F) \
  F(CString, ddate, u"")            \
  F(double, fstockMoney, 0.0)       \
  F(double, fstockNum, 0.0)         \
  F(CString, cMaker, u"")           \
  LOOM_FULIAO_MASTER_FIELDS(F)

class CDBFuliaoKucunData : public CDataMid {
  DECLARE_DYNCREATE(CDBFuliaoKucunData)
 public:
  CDBFuliaoKucunData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_FULIAO_KUCUN_FIELDS)
};

class CDBFuliaoKucunList : public CTDataListMid<CDBFuliaoKucunList, CDBFuliaoKucunData> {
 public:
  // Emptied, then every accessory's stock row that the filter finds. The page and size are not
  // sent: the keys go out empty and the service answers every row.
  void RequestList(const CString& sFilter, int nCurPage, int nSize);
  // One row per stock record, appended under the next row numbers; the quantity as it is
  // ("12", "12.7"), the supplier cell the supplier's name only.
  void ToTableRows(GridTableMap& rows) const;
};

// A quantity as its shortest decimal text: 12 -> "12", 12.7 -> "12.7".
CString FuliaoQuantityText(double value);
