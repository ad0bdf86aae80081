// Accessories (辅料): the master record of one accessory with its number, name, three category
// levels, composition, colour, unit, unit price, supplier, storage location and main picture;
// add, change, delete, look-up by number, the whole list, and the copy of the master's texts
// into the accessory's stock-in and stock-out records.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

// The accessory's own fields that its stock row and its movements copy.
#define LOOM_FULIAO_ITEM_FIELDS(F) \
  F(long long, ID, 0)              \
  F(CString, cFuliaoNo, u"")       \
  F(CString, cName, u"")           \
  F(CString, cBigCategory, u"")    \
  F(CString, cMidCategory, u"")    \
  F(CString, cSmallCategory, u"")  \
  F(CString, cComposition, u"")    \
  F(CString, cColor, u"")          \
  F(CString, cCompany, u"")        \
  F(double, fUnitPrice, 0.0)       \
  F(CString, cSupplier, u"")

// The master fields that the stock row also carries.
#define LOOM_FULIAO_MASTER_FIELDS(F) \
  LOOM_FULIAO_ITEM_FIELDS(F)         \
  F(CString, cUCode, u"")            \
  F(CString, cCreateTime, u"")       \
  F(CString, cMainPic, u"")          \
  F(CString, cLocation, u"")         \
  F(CString, cSupplierName, u"")

// bAutoCode 1 asks the service to number the accessory.
#define LOOM_FULIAO_FIELDS(F) LOOM_FULIAO_MASTER_FIELDS(F) F(int, bAutoCode, 0)

// The picture cell kind of the grid panel.
inline constexpr BYTE kFuliaoPictureCell = 13;

class CDBFuliaoMgnData : public CDataMid {
  DECLARE_DYNCREATE(CDBFuliaoMgnData)
 public:
  CDBFuliaoMgnData();
  void Reset() override;
  void RegisterFields() override;

  // FALSE without a request for an empty number without bAutoCode, or an empty cUCode; the
  // stored accessory (its ID and, with bAutoCode 1, its number) copied into this one.
  BOOL RequestAdd();
  // FALSE without a request for an empty cUCode or number, or a negative ID.
  BOOL RequestUpdate();
  BOOL RequestDelete();
  // The accessory of exactly that number copied in (the last one listed wins); unchanged
  // without one.
  void RequestByNo(const CString& number);
  // The master's texts copied into the stock-in and stock-out records of the number; a tip
  // when that fails.
  void RequestSyncRecords(const CString& number);
  // Reset, then the row's cells under their exact names; cUCode the login's factory code.
  void FromTableRow(const GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_FULIAO_FIELDS)
};

class CDBFuliaoMgnList : public CTDataListMid<CDBFuliaoMgnList, CDBFuliaoMgnData> {
 public:
  // Every accessory of the factory.
  BOOL RequestList();
  // One row per accessory, appended under the next row numbers; the supplier cell shows the
  // name, else the code.
  void ToTableRows(GridTableMap& rows) const;
};

// The grid-row index the next appended row takes: the number of rows already there.
std::int64_t FuliaoNextRow(const GridTableMap& rows);
// "%.2lf" of the value's shortest decimal form, half up (1.005 -> "1.01", not the binary "1.00").
CString FuliaoMoneyText(double value);
