// Finished-goods stock: pieces of one style, colour combination and size in
// one warehouse, as the service keeps them, and the warehouse table of a
// style picker (one row per style and colours, one cell per size).
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#include <rapidjson/fwd.h>

class CDBListRequestBody;
class CStandardResult;

#define LOOM_SF_INVENTORY_FIELDS(F)  \
  F(long long, ID, 0)                \
  F(int, nJianshu, 0)                \
  F(CString, cKuanhao, u"")          \
  F(CString, cCangKu, u"")           \
  F(CString, cCusCode, u"")          \
  F(CString, cCusName, u"")          \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMainClrCylinder, u"")  \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, cMatchClrCylinder, u"") \
  F(CString, cChiMa, u"")            \
  F(CString, cUCode, u"")            \
  F(CString, dDate, u"")             \
  F(double, fAllAmount, 0.0)         \
  F(double, fAllWeight, 0.0)

class CDBSFMgnInventory : public CDataMid {
  DECLARE_DYNCREATE(CDBSFMgnInventory)
 public:
  CDBSFMgnInventory();
  void Reset() override;
  void RegisterFields() override;

  // The grid row; an empty issuer name first takes the default name and code into the record.
  GridRowMap ToTableRow(const CString& defaultName, const CString& defaultCode);

  LOOM_DECLARE_FIELDS(LOOM_SF_INVENTORY_FIELDS)

  // Not exchanged with the service.
  CString cMainPic;
  std::map<CString, int> mapChiMaJianshu;  // size -> pieces of a merged warehouse row
};

// The stock of the factory at the end of one period of the stock change statistics.
struct CStockChangePeriod {
  int nAllCount = 0;    // styles with pieces
  double fAllJE = 0.0;  // total amount
  int nAllJianshu = 0;  // total pieces
};

class CDBSFMgnInventoryList : public CTDataListMid<CDBSFMgnInventoryList, CDBSFMgnInventory> {
 public:
  // A full copy (the size map and picture included) at the end of the list.
  void AddCopy(const CDBSFMgnInventory& record);

  // The number of stock rows under the filters; 0 without a reply, otherwise
  // the leading number of `data` whatever the code says. bFDF 0 counts per
  // order issuer, 1 merged over the issuers.
  static int RequestCount(const CString& styleNo, const CString& warehouse, int showZero, int bFDF,
                          const CDBListRequestBody& body);

  // One page of stock rows appended to the list (the caller empties it); the statistics are
  // reset first and read from the reply, integers and reals alike.
  void RequestPage(const CString& styleNo, const CString& warehouse, int showZero, int bFDF, int nPage, int nSize,
                   const CDBListRequestBody& body);

  // One row per record under row numbers from 0; rows without an issuer name get the own
  // factory's name and code.
  GridTableMap ToTableRows();

  // All stock of the warehouse merged by style and colours, appended to the
  // list; then one row per record of the list, appended to the rows, with the
  // style and colour cells and one "<size>nJianshu" cell per size.
  void RequestWarehouseStockRows(GridTableMap& rows, const CString& warehouse);
  // Its two halves: a stock reply merged into the list, and the list's rows appended.
  void ReadWarehouseStockReply(CStandardResult& result);
  // The same from the parsed reply envelope: its stock rows only when `code` is "000000" and
  // a `mesg` came, as a result of that reply holds them.
  void ReadWarehouseStockReply(const rapidjson::Value& reply);
  void ToWarehouseRows(GridTableMap& rows) const;

  // The processing orders whose booked lines make up one stock position (bFDF 1 that issuer's,
  // 0 every issuer's: the opposite of the stock list's flag), in the service's order; empty
  // without a successful reply.
  static std::vector<CString> RequestOrdersOfStock(const CString& styleNo, const CString& warehouse,
                                                   const CString& mainColour, const CString& matchColour,
                                                   const CString& size, const CString& customer, int bFDF);
  // The stock change statistics of the period kind (0 quarters, 1 halves, 2 months of this year),
  // by period number; a number given twice keeps its first element. Empty without a reply.
  static std::map<int, CStockChangePeriod> RequestChangeStatistics(int nTimeType);

  // The pieces of the style in stock, as DBRequestCount.
  static int RequestStyleStockCount(const CString& cKuanhao);
  // The order's pieces put in stock by its last process (any reply, null without one), and
  // their removal; TRUE on success.
  static std::unique_ptr<CStandardResult> RequestAutoStockIn(const CString& cWeaveOrder);
  static BOOL RequestDeleteAutoStockIn(const CString& cWeaveOrder);

  int nStyleNums = 0;  // statistics of the last page request
  int nStyleJianshu = 0;
  double dStyleAllAmount = 0.0;
  double dStyleAllWeight = 0.0;
  CString cStyleIDs;  // the non-zero style ids of the rows read, joined by ","

 private:
  // The stock rows appended (merged by style and colours when `merge`), their non-zero style
  // ids to cStyleIDs (emptied first, also without rows).
  void ReadStockRows(const rapidjson::Value* stock, bool merge);
};

// The pieces of one warehouse; the document page fills such a list with a request of its own.
#define LOOM_CANGKU_JIANSHU_FIELDS(F) \
  F(int, nJianshu, 0)                 \
  F(CString, cCangKu, u"")

class CDBCangkuJianshu : public CDataMid {
  DECLARE_DYNCREATE(CDBCangkuJianshu)
 public:
  CDBCangkuJianshu();
  void Reset() override {}
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_CANGKU_JIANSHU_FIELDS)
};

class CDBCangkuJianshuList : public CTDataListMid<CDBCangkuJianshuList, CDBCangkuJianshu> {};
