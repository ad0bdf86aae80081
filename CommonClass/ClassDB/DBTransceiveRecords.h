// Send/receive records: a worker took pieces of an order out for a process (send) or brought
// them back (receive). The record, the requests of the send/receive family and the detail rows
// of the record search.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "CString.h"
#include "DBRequests.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_TRANSCEIVE_RECORD_FIELDS(F) \
  F(long long, ID, -1)                   \
  F(int, nReceiptNum, 0)                 \
  F(long long, nProcessID, 0)            \
  F(int, bIsAccount, 0)                  \
  F(int, nSeZu, 0)                       \
  F(double, fUnitGongJia, 0.0)           \
  F(double, fUintWeight, 0.0)            \
  F(double, fUnitWeightReal, 0.0)        \
  F(double, fReceiptWeight, 0.0)         \
  F(double, fWasteYarnWeight, 0.0)       \
  F(CString, cWeaveOrder, u"")           \
  F(CString, cBarCode, u"")              \
  F(CString, cProName, u"")              \
  F(CString, cUserID, u"")               \
  F(CString, dRecordTime, u"")           \
  F(CString, cMainClrName, u"")          \
  F(CString, cMainClrInfo, u"")          \
  F(CString, cMainClrCylinder, u"")      \
  F(CString, cMatchClrName, u"")         \
  F(CString, cMatchClrInfo, u"")         \
  F(CString, cMatchClrCylinder, u"")     \
  F(CString, cChiMa, u"")                \
  F(CString, cJihao, u"")                \
  F(int, nRecordType, -1)                \
  F(int, nOperatype, 0)                  \
  F(CString, cUCode, u"")                \
  F(CString, cOperatype, u"")            \
  F(CString, cDeliveryDate, u"")         \
  F(CString, cUserDefine1, u"")          \
  F(CString, cUserDefine2, u"")          \
  F(CString, cUserDefine3, u"")          \
  F(CString, cUserDefine4, u"")          \
  F(CString, cUserDefine5, u"")          \
  F(CString, cUserDefine6, u"")          \
  F(CString, cUserDefine7, u"")          \
  F(CString, cUserDefine8, u"")          \
  F(CString, cUserDefine9, u"")          \
  F(CString, cUserDefine10, u"")         \
  F(CString, cDeviceType, u"PC")

// The ways of counting: nOperatype and the text the pages put beside it in cOperatype.
inline constexpr int kOperaTypeTicket = 0;
inline constexpr int kOperaTypeLabel = 1;
inline constexpr int kOperaTypePieces = 2;
inline constexpr int kOperaTypeWeight = 3;
CString TransOperaTypeText(int nOperatype);

class CDBTransceiveRecordsData : public CDataMid {
  DECLARE_DYNCREATE(CDBTransceiveRecordsData)
 public:
  CDBTransceiveRecordsData();
  void Reset() override;
  void RegisterFields() override;

  // The new record's id (the caller stores it into ID), 1 when the reply carries none, 0 on
  // a refusal with the service's reason in `message`.
  long long RequestSave(CString& message) const;

  // The changes of many records; `ids` decimal ids joined by "," (anything else is refused
  // here and sends nothing).
  static int RequestChangePrice(double fPrice, const CString& ids);
  static int RequestChangeWeight(double fWeight, const CString& ids);
  static int RequestChangeUser(const CString& cUserId, const CString& ids);
  static int RequestChangeTransMemo(const CString& cTransmemo, const CString& ids);
  // The number deleted; 0 on a refusal or for ids that are not a list of numbers. The ids go in
  // the query, in the parts of DeleteIdParts.
  static int RequestDeleteByIds(const CString& ids, const CString& cUserId);
  // The id list ("1,2,3") in parts whose delete request line stays within common servers'
  // limit, in their order; none for no id.
  static std::vector<CString> DeleteIdParts(const CString& ids);
  static int RequestDeleteDuplicateBarCode(const CString& cBarCode, long long nProcessId, int nRecordType);

  // Counts and states; a refusal counts as no answer (0, counts left at 0).
  // Whether the ticket was received back at the process before the current one.
  static int RequestBarCodeTransState(const CString& cBarcode, long long nCurProcessId);
  // The same, nullopt without an answer (a refusal too); 0 for an answer without a row.
  static std::optional<int> RequestBarCodeReceived(const CString& cBarcode, long long nCurProcessId);
  static int RequestBarCodeTransNum(const CString& cBarCode, const CString& cProName, int nRecordType);
  static int RequestSendOutPieces(const CString& cCode, int nSeZu, const CString& cSize, const CString& cProcessName,
                                  int nRecordType, int& pieces);
  static int RequestSendOutPieces2(const CString& cCode, int nSeZu, const CString& cSize, const CString& cProcessName,
                                   int& sent, int& received);
  static int RequestWeavProcessPieces(const CString& cWeav, long long nProcessID, int& sent, int& received);
  static int RequestPreProcessRecvNum(const CString& cCode, int nSeZu, const CString& cSize,
                                      const CString& cProcessName);
  static int RequestCount2(const CString& cCode, const CString& cBarCode);

  // The batch page's reads of one order (the caller reads each reply and names the request in
  // its messages): the yarn of the print, the yarn rows, the yarn totals of a worker, the pieces
  // not sent yet.
  static CDBResultRequest MultiYarnPrintDataRequest(const CString& cCode, const CString& cUserID);
  static CDBResultRequest MultiYarnDataRequest(const CString& cCode);
  static CDBResultRequest MultiYarnTotalsRequest(const CString& cCode, const CString& cUserId, long long nProId);
  static CDBResultRequest MultiUnsentRequest(const CString& cCode, int nRecordType, long long nProId);
  // The ticket codes of the order already recorded at the process; FALSE when the reply is no
  // list of texts.
  static BOOL RequestWeavTransCodes(const CString& cWeav, long long nProcessID, int nRecordType,
                                    std::vector<CString>& codes);
  // The records of a colour group of the order (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestColourGroupRecords(const CString& cWeav, int nRowNo);
  // The pieces sent and received at the order's process (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestWeavPiecesResult(const CString& cWeav, long long nProcessID);
  // The new rate of the order's process on its records already sent or received; `fPrice` as
  // the caller formats it.
  static BOOL RequestChangeOrderProcessPrice(const CString& cCode, long long nProId, const CString& fPrice);
  // The send/receive statistics of a search body: its count, and one page with the totals of
  // `data2` (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestStatisticsCount(const CString& body);
  static std::unique_ptr<CStandardResult> RequestStatistics(const CString& body, HttpData2Map* totals);

  // The cells of the weight receiving grid.
  void ToTableRow(GridRowMap& row) const;

  LOOM_DECLARE_FIELDS(LOOM_TRANSCEIVE_RECORD_FIELDS)
  CString cKuanhao;   // not reflected
  CString cKuanMemo;  // not reflected
};

class CDBTransceiveRecordsList : public CDataListMid {
 public:
  // The records of an order (cCode) or of a ticket (cBarCode).
  BOOL RequestList2(const CString& cCode, const CString& cBarCode);
};

#define LOOM_VIEW_WEIGHT_RECEIVE_DETAIL_FIELDS(F) \
  F(long long, ID, -1)                            \
  F(CString, cWeaveOrder, u"")                    \
  F(CString, cPihao, u"")                         \
  F(CString, cKuanhao, u"")                       \
  F(CString, cKuanMemo, u"")                      \
  F(CString, cCusCode, u"")                       \
  F(CString, dOrderDate, u"")                     \
  F(CString, dRecordDate, u"")                    \
  F(CString, dJiaohuoDate, u"")                   \
  F(CString, cCusName, u"")                       \
  F(CString, cBarCode, u"")                       \
  F(CString, cMainClrName, u"")                   \
  F(CString, cMainClrInfo, u"")                   \
  F(CString, cMainClrCylinder, u"")               \
  F(CString, cMatchClrName, u"")                  \
  F(CString, cMatchClrInfo, u"")                  \
  F(CString, cMatchClrCylinder, u"")              \
  F(CString, cChiMa, u"")                         \
  F(CString, cProName, u"")                       \
  F(CString, cUserID, u"")                        \
  F(CString, cUserName, u"")                      \
  F(int, nReceiptNum, 0)                          \
  F(double, fReceiptWeight, 0.0)                  \
  F(double, fWasteYarnWeight, 0.0)                \
  F(int, nRecordType, -1)                         \
  F(CString, dRecordTime, u"")                    \
  F(double, fUnitGongJia, 0.0)                    \
  F(CString, cUCode, u"")                         \
  F(double, fZongGongJia, 0.0)                    \
  F(CString, cJihao, u"")                         \
  F(double, fUnitWeightReal, 0.0)                 \
  F(double, fUintWeight, 0.0)                     \
  F(CString, cUserDefine1, u"")                   \
  F(CString, cUserDefine2, u"")                   \
  F(CString, cUserDefine3, u"")                   \
  F(CString, cUserDefine4, u"")                   \
  F(CString, cUserDefine5, u"")                   \
  F(CString, cUserDefine6, u"")                   \
  F(CString, cUserDefine7, u"")                   \
  F(CString, cUserDefine8, u"")                   \
  F(CString, cUserDefine9, u"")                   \
  F(CString, cUserDefine10, u"")                  \
  F(CString, cDeliveryDate, u"")                  \
  F(int, nOperatype, -1)                          \
  F(CString, cMaker, u"")                         \
  F(CString, cDeviceType, u"")                    \
  F(CString, cTransMemo, u"")                     \
  F(CString, cBarcodeMemo, u"")

class CDBViewWeightReceiveDetailData : public CDataMid {
  DECLARE_DYNCREATE(CDBViewWeightReceiveDetailData)
 public:
  CDBViewWeightReceiveDetailData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBViewWeightReceiveDetailData& other);

  // One cell per name of `fields` that the row knows (names compared ignoring case, each
  // cell under the name as given); the total rate is pieces times the piece rate.
  GridRowMap ToTableRow(const std::vector<CString>& fields) const;

  LOOM_DECLARE_FIELDS(LOOM_VIEW_WEIGHT_RECEIVE_DETAIL_FIELDS)
  // Merged rows of the record search: pieces and weight per size (not reflected).
  std::map<CString, int> mapSizeNum;
  std::map<CString, double> mapSizeWeight;

  // The cells that a list of field names gives, worked out once for every record of one layout.
  class RowPlan;

 private:
  void FillTableRow(const RowPlan& plan, GridRowMap& row) const;
  friend class CDBViewWeightReceiveDetailList;
};

class CDBViewWeightReceiveDetailList : public CDataListMid {
 public:
  // One page of rows for the search body; the totals of `data2` go into the map. An empty
  // body sends nothing and gives 0.
  int RequestList(const CString& body, HttpData2Map* totals);
  CDBViewWeightReceiveDetailData* FindByID(long long id) const;
  // The number of records the search body matches; 0 without an answer or for an empty body.
  static int RequestCount(const CString& body);
  void AddCopy(const CDBViewWeightReceiveDetailData& row);
  // Every record's ToTableRow(fields) under keys 0, 1, 2 ... in list order; the columns are
  // worked out once, not per record.
  GridTableMap ToTableRows(const std::vector<CString>& fields) const;
};
