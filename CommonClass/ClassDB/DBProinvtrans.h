// Stock transfers (调拨) between warehouses: the document header and its lines, the query
// requests of the transfer pages and their grid rows.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#include <rapidjson/fwd.h>

#define LOOM_PROINVTRANS_RECORD_FIELDS(F) \
  F(int, ID, 0)                           \
  F(int, isCheck, 0)                      \
  F(CString, cTransferCode, u"")          \
  F(CString, dDate, u"")                  \
  F(CString, cMaker, u"")                 \
  F(CString, cChecker, u"")               \
  F(CString, cMemo, u"")                  \
  F(CString, cUCode, u"")                 \
  F(CString, cHandlePerson, u"")          \
  F(int, nVersion, 0)

class CDBProinvtransRecord : public CDataMid {
  DECLARE_DYNCREATE(CDBProinvtransRecord)
 public:
  CDBProinvtransRecord();
  void Reset() override;
  void RegisterFields() override;

  // The code request (the header as body): the user's open transfer or a fresh code. A success
  // whose data is an object is read over the header; any other reply changes nothing. TRUE when
  // the header was read.
  BOOL RequestNewCode();
  // Applies a code reply as RequestNewCode does; TRUE when the header was read.
  BOOL ApplyCodeReply(const rapidjson::Value& reply);
  // The transfer kept as cancelled; TRUE on success.
  BOOL RequestCancel() const;

  LOOM_DECLARE_FIELDS(LOOM_PROINVTRANS_RECORD_FIELDS)
};

class CDBProinvtransRecordList : public CTDataListMid<CDBProinvtransRecordList, CDBProinvtransRecord> {
 public:
  // The number of headers the body finds; 0 without a reply.
  static int RequestCount(const CString& body);
  // One page of headers (the list emptied first); FALSE with the service's message on a refusal.
  BOOL RequestPage(const CString& body);
  // One row per header after the rows already there; isCheck as "已审核" or "未审核".
  void ToTableRows(GridTableMap& rows) const;
};

#define LOOM_PROINVTRANS_RECORDS_FIELDS(F) \
  F(int, ID, 0)                            \
  F(int, nJianshu, 0)                      \
  F(CString, cTransferCode, u"")           \
  F(CString, cKuanhao, u"")                \
  F(CString, cMainClrName, u"")            \
  F(CString, cMainClrInfo, u"")            \
  F(CString, cMainClrCylinder, u"")        \
  F(CString, cMatchClrName, u"")           \
  F(CString, cMatchClrInfo, u"")           \
  F(CString, cMatchClrCylinder, u"")       \
  F(CString, cChima, u"")                  \
  F(CString, cCangKu, u"")                 \
  F(CString, cCangKuNew, u"")              \
  F(CString, cMemo2, u"")                  \
  F(CString, cMaker, u"")

class CDBProinvtransRecords : public CDataMid {
  DECLARE_DYNCREATE(CDBProinvtransRecords)
 public:
  CDBProinvtransRecords();
  void Reset() override;
  void RegisterFields() override;
  // Every field of the other line; nStockNum stays as it was.
  void Assign(const CDBProinvtransRecords& other);

  LOOM_DECLARE_FIELDS(LOOM_PROINVTRANS_RECORDS_FIELDS)
  int nStockNum = 0;  // pieces in stock at the source warehouse, shown by the entry page only
};

class CDBProinvtransRecordsList : public CTDataListMid<CDBProinvtransRecordsList, CDBProinvtransRecords> {
 public:
  static int RequestCount(const CString& body);
  BOOL RequestPage(const CString& body);
  // {"info": header, "listRecords": lines}, without blanks.
  static CString SaveBody(const CDBProinvtransRecord& header, const CDBProinvtransRecordsList& lines);
  // Saves (isCheck 0) or confirms (isCheck 1) the transfer; TRUE on success, and the header's
  // version counted on as the service does (a stale copy is refused). On a refusal *message
  // becomes the service's mesg followed by its data (it keeps what the caller put there when the
  // reply has none).
  static BOOL RequestSave(CDBProinvtransRecord& header, const CDBProinvtransRecordsList& lines, CString* message);
  // A new last line assigned from the given one (its nStockNum 0).
  void AddCopy(const CDBProinvtransRecords& line);
  void ToTableRows(GridTableMap& rows) const;
};
