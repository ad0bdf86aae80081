// Piece-rate and shipping settlements: the rows of a worker's piece-rate statement (send/receive
// records and their grouped rows), the shipped rows of a customer's shipping statement, and the
// requests that read the statement and correct rates and unit prices.
#pragma once

#include <array>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_QUERY_SETTLE1_FIELDS(F) \
  F(long long, ID, 0)                \
  F(int, nReceiptNum, 0)             \
  F(CString, cWeaveOrder, u"")       \
  F(double, fUnitGongJia, 0.0)       \
  F(CString, cChiMa, u"")            \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, cBarCode, u"")          \
  F(CString, dRecordTime, u"")       \
  F(CString, cKuanhao, u"")

#define LOOM_QUERY_SETTLE2_FIELDS(F) \
  F(CString, cWeaveOrder, u"")       \
  F(CString, cKuanhao, u"")          \
  F(CString, cCusName, u"")          \
  F(int, nNum, 0)                    \
  F(int, nReceiptNum, 0)             \
  F(double, fUnitGongJia, 0.0)       \
  F(double, fTotalGongJia, 0.0)      \
  F(CString, cChiMa, u"")            \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrInfo, u"")

#define LOOM_QUERY_SETTLE_FH_FIELDS(F) \
  F(long long, ID, -1)                 \
  F(CString, cCode, u"")               \
  F(CString, cKuanhao, u"")            \
  F(CString, cMainClrInfo, u"")        \
  F(CString, cMainClrName, u"")        \
  F(CString, cChiMa, u"")              \
  F(int, nJianshu, 0)                  \
  F(double, fPriceSingle, 0.0)         \
  F(double, fPrice, 0.0)               \
  F(CString, dDate, u"")               \
  F(CString, cSFMgnCode, u"")          \
  F(CString, cCusName, u"")            \
  F(CString, cMatchClrInfo, u"")       \
  F(CString, cMatchClrName, u"")

// The statement types of RequestLastDate.
inline constexpr char16_t kSettleTypeGongJia[] = u"工价结算单";
inline constexpr char16_t kSettleTypeShipping[] = u"发货结算单";

// One send/receive record of a worker's piece-rate statement.
class CDBQuerySettleData1 : public CDataMid {
  DECLARE_DYNCREATE(CDBQuerySettleData1)
 public:
  CDBQuerySettleData1();
  void Reset() override;  // every field, so nothing of one row carries into the next
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_QUERY_SETTLE1_FIELDS)
};

// One grouped row of a piece-rate statement: an order, or an order's colour and size.
class CDBQuerySettleData2 : public CDataMid {
  DECLARE_DYNCREATE(CDBQuerySettleData2)
 public:
  CDBQuerySettleData2();
  void Reset() override;  // every field
  void RegisterFields() override;

  // The end date of the last stored statement of the type for the partner; empty when there
  // is none, and when the service refused or did not answer.
  static CString RequestLastDate(const CString& cCusCode, const CString& cType);
  // New piece rates; 1 when the service took them, else 0.
  static int RequestModifyGjByOrder(const CString& cucode, const CString& cuserID, const std::vector<CString>& orders,
                                    double rate);
  // Position i of the three vectors is one grouped row; colour or size vectors shorter than the
  // orders send nothing and give 0.
  static int RequestModifyGjByColor(const CString& cucode, const CString& cuserID, double rate,
                                    const CString& cdateStart, const CString& cdateEnd,
                                    const std::vector<CString>& orders, const std::vector<CString>& colours,
                                    const std::vector<CString>& sizes);
  // Record ids are decimal numbers; any other text sends nothing and gives 0.
  static int RequestModifyGjByTrans(const CString& cucode, const std::vector<CString>& ids, double rate);

  // The bodies of the three above (ByColor and ByTrans: empty when the arguments are refused).
  static CString ModifyGjByOrderBody(const CString& cucode, const CString& cuserID, const std::vector<CString>& orders,
                                     double rate);
  static CString ModifyGjByColorBody(const CString& cucode, const CString& cuserID, double rate,
                                     const CString& cdateStart, const CString& cdateEnd,
                                     const std::vector<CString>& orders, const std::vector<CString>& colours,
                                     const std::vector<CString>& sizes);
  static CString ModifyGjByTransBody(const CString& cucode, const std::vector<CString>& ids, double rate);

  LOOM_DECLARE_FIELDS(LOOM_QUERY_SETTLE2_FIELDS)
};

// One shipped row of a customer's shipping statement.
class CDBQuerySettleFHData : public CDataMid {
  DECLARE_DYNCREATE(CDBQuerySettleFHData)
 public:
  CDBQuerySettleFHData();
  void Reset() override;
  void RegisterFields() override;

  // The processing unit price of the rows (their totals follow); 1 when taken, else 0. Row ids
  // are decimal numbers; any other text sends nothing and gives 0.
  static int RequestModifyUnitPrice(const CString& cucode, const std::vector<CString>& ids, double price);
  static CString ModifyUnitPriceBody(const CString& cucode, const std::vector<CString>& ids, double price);

  LOOM_DECLARE_FIELDS(LOOM_QUERY_SETTLE_FH_FIELDS)
};

class CDBQuerySettleData1List : public CTDataListMid<CDBQuerySettleData1List, CDBQuerySettleData1> {
 public:
  void AddCopy(const CDBQuerySettleData1& row);
};

class CDBQuerySettleData2List : public CTDataListMid<CDBQuerySettleData2List, CDBQuerySettleData2> {
 public:
  void AddCopy(const CDBQuerySettleData2& row);
};

class CDBQuerySettleFHDataList : public CTDataListMid<CDBQuerySettleFHDataList, CDBQuerySettleFHData> {
 public:
  void AddCopy(const CDBQuerySettleFHData& row);
  // The issuer's shipped lines in the range that no saved statement holds (GET get/fh/jsd);
  // emptied first. TRUE when the request went through.
  BOOL RequestShipStatement(const CString& cCusCode, const CString& cDateStart, const CString& cDateEnd);
};

// nSortType of a statement: how list2 groups the records.
inline constexpr int kSettleByOrder = 0;
inline constexpr int kSettleByOrderColourSize = 1;
inline constexpr int kSettleByRecord = 2;

// One piece-rate statement: its send/receive records and its grouped rows.
struct CDBQuerySettleLists {
  CDBQuerySettleData1List list1;
  CDBQuerySettleData2List list2;

  // Both lists emptied, then filled from the reply's `data` ("list1" and "list2" arrays of an
  // object). 1 when the service answered, 0 when it refused or did not answer.
  int RequestGjStatement(const CString& cUserId, const CString& cDateStart, const CString& cDateEnd, int nSortType);
  // The filling from a `data` text, and from `data` itself as RequestGjStatement does it.
  void FillFromData(const CString& data);
  void FillFromValue(const rapidjson::Value& data);
};

// An id of a record the service stores: decimal digits only.
bool IsDecimalId(const CString& id);
// Statement ids "1,2,3" as the JSON array [1,2,3]; empty when the text holds no id or another text.
CString SettleIdArray(const CString& ids);

// The lines kept with saved statements, for statement ids "1,2,3" (whole numbers only: any other
// text sends nothing). The list is emptied first; 1 when the service answered in the expected
// shape, else 0.
// Their details (POST list/3-2 with the ids as a JSON array, in parts the service takes, sent side
// by side): piece-rate lines under `data`'s "listByOrder", a line of a later part that repeats
// the order, size, colours and rate of an earlier part's line summed into it; shipping lines as
// the `data` array. A part that fails leaves the list empty (HttpLastFailureReason tells why, of
// the first part that failed).
int RequestSettledPieceRateLines(const CString& ids, CDBQuerySettleData2List& list);
// A reply of those details read as the requests read it (in place: the text is changed): the
// lines of a success's `data`, or of the JSON a `data` text holds, appended; 1 when they were
// there, else 0 with nothing appended.
int ReadSettledPieceRateReply(char* text, CDBQuerySettleData2List& list);
int ReadSettledShippingReply(char* text, CDBQuerySettleFHDataList& list);
// The "%.2f" text of a piece-rate line's rate (NUL-padded), by which the lines of several parts
// group; a rate of whole cents, as the service writes rates, is written without the formatter.
void SettleRateText(double value, std::array<char, 48>& text);
int RequestSettledShippingLines(const CString& ids, CDBQuerySettleFHDataList& list);
// Their reprint lines (GET list/5 with "IDs"): piece-rate lines under `data`'s "list<mode>",
// shipping lines as the `data` array.
int RequestReprintPieceRateLines(const CString& ids, int mode, CDBQuerySettleData2List& list);
int RequestReprintShippingLines(const CString& ids, CDBQuerySettleFHDataList& list);
// The same lines read from list/5's `data` text.
int ReadReprintPieceRateLines(const CString& data, int mode, CDBQuerySettleData2List& list);
int ReadReprintShippingLines(const CString& data, CDBQuerySettleFHDataList& list);
