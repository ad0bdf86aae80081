// Bundle tickets: one ticket per bundle of pieces of one colour group and size
// of an order, the ticket rows of the ticket view, and the ticket requests.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_BAR_CODE_RD_FIELDS(F)   \
  F(CString, cBarCode, u"")          \
  F(CString, cAssign, u"")           \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrCylinder, u"")  \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrCylinder, u"") \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, dDate, u"")             \
  F(CString, cChiMa, u"")            \
  F(CString, cWeaveOrder, u"")       \
  F(CString, cProductCode, u"")      \
  F(int, nQuantity, 0)               \
  F(int, nPrint, 0)                  \
  F(int, nProductPrint, 0)           \
  F(int, bd, 0)                      \
  F(int, nSeZu, 0)                   \
  F(int, nOrderId, 0)                \
  F(int, ID, -1)                     \
  F(CString, cBarIndex, u"")         \
  F(int, nbarIndex, -1)              \
  F(double, dSJGXWeight, 0.0)        \
  F(CString, cRemark, u"")           \
  F(CString, cAssignName, u"")

#define LOOM_BAR_CODE_RD_MGN_V_FIELDS(F) F(int, xmlFinished, 0)

class CDBBarCodeRdData : public CDataMid {
  DECLARE_DYNCREATE(CDBBarCodeRdData)
 public:
  CDBBarCodeRdData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBBarCodeRdData& other);

  // The ticket of that code (scanned: of a ticket or a garment label); 1 when one came.
  int RequestOne(const CString& cBarCode);
  int RequestByCode(const CString& code);
  // 1 when the order has tickets; 0 otherwise and when no answer came.
  static int RequestWeavBarCodeCount(int nOrderId);
  // One ticket per bundle of the order's cells; a refusal leaves the service's
  // message in `message`.
  static int RequestGenerate(const CString& cWeaveOrder, CString& message);
  // Tickets for the pieces of the order that have none yet.
  static int RequestUpdate(int nOrderId, CString& message);
  // The code of the ticket that a garment label belongs to; empty when none.
  static CString RequestBarCodeOfProduct(const CString& cProductCode);
  static int RequestAssign(const CString& cAssignUserID, const std::vector<int>& ids);
  // Merges the tickets into the first; `message` takes the service's mesg.
  static int RequestMerge(const CString& cWeaveOrder, const std::vector<CString>& codes, CString& message);
  // The service's count; 0 on a refusal or without an answer
  // (HttpLastReplyStatus tells them apart).
  static int RequestAssignCount(const std::vector<int>& ids);

  // Re-issued tickets of the order from the body's items; as DBRequestTexts, the new codes.
  static int RequestAddBdList(int nWeavID, int nPrint, const CString& body, std::vector<CString>& codes,
                              CString& message);

  // A ticket split in two of those pieces; as HttpPostReportError, the reason in `text`.
  static int RequestSplit(const CString& cBarCode, int nPackage1Num, int nPackage2Num, CString& text);
  // Whether a ticket may be split: as HttpPostReportError, `text` non-empty when it was printed.
  static int RequestCheckSplit(const CString& cBarCode, CString& text);
  // The remark of the tickets whose ids the JSON array names; TRUE on success.
  static BOOL RequestSetRemark(const CString& idsJson, const CString& cRemark);
  // The tickets of the order deleted by id (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestDeleteByIds(const std::vector<int>& ids, int nWeavID);
  // Re-issued tickets deleted by their codes (quoted and joined by ","); the reply's text in `reply`.
  static BOOL RequestDeleteByCodes(const CString& codes, CString& reply);
  // The packages, pieces and re-issues of the order's tickets for the search body (any reply).
  static std::unique_ptr<CStandardResult> RequestPackageQuantity(const CString& cWeave, const CString& body);
  // The tickets and pieces per worker (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestStaffWorkStatistics(const CString& cWeaveOrder, int bThisOrder,
                                                                     int bCompleted);
  // The pieces of the order cell that have tickets; nullopt when no readable answer came.
  static std::optional<int> RequestTicketedPieces(long long nDetailID);

  // The JSON arrays of the ticket bodies.
  static CString IdsJson(const std::vector<int>& ids);
  static CString CodesJson(const std::vector<CString>& codes);

  LOOM_DECLARE_FIELDS(LOOM_BAR_CODE_RD_FIELDS)
  int m_nTag = 0;  // not reflected

 protected:
  int RequestInto(const CString& path, const CString& query);
};

class CDBBarCodeRdMgn_VData : public CDBBarCodeRdData {
  DECLARE_DYNCREATE(CDBBarCodeRdMgn_VData)
 public:
  CDBBarCodeRdMgn_VData();
  void Reset() override;
  void RegisterFields() override;
  using CDBBarCodeRdData::Copy;
  virtual void Copy(const CDBBarCodeRdMgn_VData& other);

  LOOM_DECLARE_FIELDS(LOOM_BAR_CODE_RD_MGN_V_FIELDS)
  // Not reflected: the factory code and the order cell of the row, shown by the ticket page.
  CString cUCode;
  int nWavDetailID = 0;
};

class CDBBarCodeRdList : public CTDataListMid<CDBBarCodeRdList, CDBBarCodeRdData> {
 public:
  BOOL RequestListByWeav(const CString& cWeaveOrder);
};

class CDBBarCodeRdMgn_VList : public CTDataListMid<CDBBarCodeRdMgn_VList, CDBBarCodeRdMgn_VData> {
 public:
  CDBBarCodeRdMgn_VData* FindByID(int id) const;
  // Codes compared without regard to case.
  CDBBarCodeRdMgn_VData* FindByBarCode(const CString& code) const;
  // Emptied, then a copy of every record of the source in order.
  void CopyFrom(const CDBBarCodeRdMgn_VList* source);

  // One page of the order's ticket rows for the list-request body; the totals
  // of `data2` go into the map.
  BOOL RequestPage(const CString& cWeaveOrder, int nPage, int nSize, const CString& body, HttpData2Map& data2);
  // The number of rows that match; 0 on a refusal or without an answer.
  static int RequestCount(const CString& cWeaveOrder, const CString& body);
  BOOL RequestStaffWorkDetails(const CString& cUserID, const CString& cDateStart, const CString& cDateEnd,
                               BOOL bCompleted);
  BOOL RequestListByIds(const std::vector<CString>& ids);
  // One request per ticket, each sent even when another failed; 1 when every
  // ticket was counted (also for an empty list), 0 when any failed.
  int RequestIncreasePrintTime() const;
  int RequestIncreaseProductionPrintTime() const;

 private:
  int IncreaseEach(const CString& path) const;
};
