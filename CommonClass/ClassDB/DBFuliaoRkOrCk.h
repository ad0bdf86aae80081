// Accessory stock-ins and stock-outs: one movement of one accessory (with a copy of its master
// data at the time), how many, at what price, by whom and when; add, delete, count and page, and
// the grid rows of a page.
#pragma once

#include <vector>

#include "CString.h"
#include "DBFuliaoMgn.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_FULIAO_RKORCK_FIELDS(F) \
  LOOM_FULIAO_ITEM_FIELDS(F)         \
  F(CString, cMemo, u"")             \
  F(CString, cOperateTime, u"")      \
  F(CString, cMaker, u"")            \
  F(double, fPrice, 0.0)             \
  F(int, nNumber, 0)                 \
  F(CString, cUCode, u"")            \
  F(int, nType, 0)                   \
  F(CString, cTypeName, u"")         \
  F(CString, cLocation, u"")         \
  F(CString, cSupplierName, u"")

class CDBFuliaoRkOrCkData : public CDataMid {
  DECLARE_DYNCREATE(CDBFuliaoRkOrCkData)
 public:
  CDBFuliaoRkOrCkData();
  void Reset() override;
  void RegisterFields() override;
  // Every field of the other movement but cUCode.
  void Copy(const CDBFuliaoRkOrCkData& other);

  // FALSE without a request for an empty number or factory code. The stored movement copied
  // in (cUCode kept); FALSE with the service's explanation in `mesg` otherwise. Shows nothing.
  BOOL RequestAdd(CString* mesg);
  // Deletes the movements of the ids (only the arguments are used). A refusal shows the
  // service's `mesg` (when not empty) with the buttons 是 and 否.
  BOOL RequestDelete(const std::vector<long long>& ids, const CString& maker, const CString& factoryCode);

  LOOM_DECLARE_FIELDS(LOOM_FULIAO_RKORCK_FIELDS)
};

class CDBFuliaoRkOrCkList : public CTDataListMid<CDBFuliaoRkOrCkList, CDBFuliaoRkOrCkData> {
 public:
  // The number of movements of the filter and days; 0 without an answer.
  static int RequestCount(const CString& sFilter, const CString& startDate, const CString& endDate,
                          const CString& body);
  // Emptied, then one page (the size before the page number); the page's totals into the map.
  void RequestPage(const CString& sFilter, const CString& startDate, const CString& endDate, int nSize, int nCurPage,
                   const CString& body, HttpData2Map* statistics);
  // One row per movement, appended under the next row numbers; cSupplier and cSupplierName
  // both carry the supplier's name.
  void ToTableRows(GridTableMap& rows) const;
  // The unit price of the movements ("&fPrice=%.2f", the ids as a JSON array); FALSE without ids.
  static BOOL RequestModifyUnitPrice(const std::vector<long long>& ids, double price);
};

// The delete body: {"cmaker":..,"cucode":..,"ids":[..]} with the ids as JSON integers.
CString FuliaoDeleteBody(const std::vector<long long>& ids, const CString& maker, const CString& factoryCode);
// "&sFilter=..&startDate=..&endDate=.." with every value escaped.
CString FuliaoRecordQuery(const CString& sFilter, const CString& startDate, const CString& endDate);
