// Finished-goods stock documents (收发单): the header of a stock-in, stock-out, shipping or
// return document and its lines, each line with the per-size tallies that the document pages
// and the bill prints gather when they merge the sizes of one style and colour pair.
#pragma once

#include <map>
#include <memory>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"
#include "StandardResult.h"

#define LOOM_SF_MGN_RECORD_FIELDS(F) \
  F(long long, ID, 0)                \
  F(int, bIsCheck, 0)                \
  F(int, bIsDelete, 0)               \
  F(int, nSumJianshu, 0)             \
  F(CString, cCode, u"")             \
  F(CString, dDate, u"")             \
  F(CString, cMaker, u"")            \
  F(CString, cUserName, u"")         \
  F(CString, cMemo, u"")             \
  F(CString, cUCode, u"")            \
  F(CString, cType, u"")             \
  F(CString, cCangKu, u"")           \
  F(CString, cCusCode, u"")          \
  F(CString, cCusName, u"")          \
  F(double, fSumJE, 0.0)             \
  F(double, fArrears, 0.0)           \
  F(int, nVersion, 0)

// The label of a document type code ("RK" 入库, "CK" 出库, "FH" 发货, "TH" 退货, tested in this
// order as parts of the text); any other text as it is.
CString SFMgnTypeLabel(const CString& type);

class CDBSFMgnRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBSFMgnRecordData)
 public:
  CDBSFMgnRecordData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBSFMgnRecordData& other);

  // The user's document in progress of the type and customer (the service makes one when there
  // is none) copied into the target: 1, else 0 with the target unchanged. The factory code
  // travels in the common query keys.
  static int RequestMainInfo(const CString& factoryCode, const CString& type, const CString& userId,
                             const CString& customer, CDBSFMgnRecordData& target);
  // A new document with its code copied into the target: 1; a refusal shows the service's
  // message and gives 0.
  static int RequestNewCode(CDBSFMgnRecordData& target, const CString& type, const CString& customer,
                            const CString& memo, const CString& warehouse, int checked, int deleted,
                            const CString& maker);

  // The body of a document deletion, written by the JSON writer:
  // {"cmemo": "..","coperator": "..","cucode": "..","mapSFCode": {"<id>": "<code>"}}.
  static CString DeleteDocumentBody(const CString& memo, const CString& operatorId, const CString& factoryCode,
                                    const CString& id, const CString& code);
  // POST /order/cy/del/main of that body; the reply (null without one).
  static std::unique_ptr<CStandardResult> RequestDeleteDocument(const CString& memo, const CString& operatorId,
                                                                const CString& factoryCode, const CString& id,
                                                                const CString& code);

  LOOM_DECLARE_FIELDS(LOOM_SF_MGN_RECORD_FIELDS)
};

// What the document search sends with every count and page: the type, the two days and whether
// unverified documents count.
struct SFMgnSearchParams {
  CString type;
  CString start;
  CString end;
  int includeUnchecked = 0;
  CString body;  // the list-request body
};

class CDBSFMgnRecordList : public CTDataListMid<CDBSFMgnRecordList, CDBSFMgnRecordData> {
 public:
  void AddCopy(const CDBSFMgnRecordData& header);

  // GET /order/cy/get/main/count: the documents of the search; 0 without a reply or refused.
  static int RequestSearchCount(const SFMgnSearchParams& search);
  // GET /order/cy/get/main: one page of them into the list; FALSE when no list came.
  BOOL RequestSearchPage(const SFMgnSearchParams& search, int page, int size);
};

#define LOOM_SF_MGN_RECORDS_FIELDS(F) \
  F(long long, ID, 0)                 \
  F(int, nJianshu, 0)                 \
  F(int, bIsAccount, 0)               \
  F(int, TransRecordID, 0)            \
  F(int, nSFRecordsID, 0)             \
  F(double, fWeightSingleReal, 0.0)   \
  F(double, fWeightSingle, 0.0)       \
  F(double, fWeight, 0.0)             \
  F(double, fPriceSingle, 0.0)        \
  F(double, fPrice, 0.0)              \
  F(CString, cType, u"")              \
  F(CString, cUCode, u"")             \
  F(CString, cCusCode, u"")           \
  F(CString, cCusName, u"")           \
  F(CString, cBarCode, u"")           \
  F(CString, cKuanhao, u"")           \
  F(CString, cKuanMemo, u"")          \
  F(CString, cSFMgnCode, u"")         \
  F(CString, cCode, u"")              \
  F(CString, cMainClrName, u"")       \
  F(CString, cMainClrCylinder, u"")   \
  F(CString, cMatchClrName, u"")      \
  F(CString, cMatchClrCylinder, u"")  \
  F(CString, cChiMa, u"")             \
  F(CString, cUserDefine1, u"")       \
  F(CString, cUserDefine2, u"")       \
  F(CString, cUserDefine3, u"")       \
  F(CString, cUserDefine4, u"")       \
  F(CString, cUserDefine5, u"")       \
  F(CString, cUserDefine6, u"")       \
  F(CString, cUserDefine7, u"")       \
  F(CString, cUserDefine8, u"")       \
  F(CString, cUserDefine9, u"")       \
  F(CString, cUserDefine10, u"")      \
  F(CString, cMainClrInfo, u"")       \
  F(CString, cMatchClrInfo, u"")      \
  F(CString, cYarnChengfen, u"")      \
  F(int, nunSend, 0)                  \
  F(CString, cMaker, u"")             \
  F(CString, cUserName, u"")          \
  F(CString, dOprateTime, u"")        \
  F(CString, dDate, u"")              \
  F(CString, cPihao, u"")             \
  F(CString, cNeedleType, u"")        \
  F(CString, dRecordDate, u"")        \
  F(CString, dJiaohuoDate, u"")       \
  F(CString, cJiaJiMemo, u"")         \
  F(CString, cMainPic, u"")           \
  F(int, nJiaJi, 0)                   \
  F(double, fWages, 0.0)              \
  F(int, bPending, 0)                 \
  F(CString, cCangKu, u"")

// bPending and cCangKu are the service's: a line saved and waiting for its document's
// verification, and the warehouse it was saved with; the service sets both on every submit.
class CDBSFMgnRecordsData : public CDataMid {
  DECLARE_DYNCREATE(CDBSFMgnRecordsData)
 public:
  CDBSFMgnRecordsData();
  // The registered fields only: the size tallies stay.
  void Reset() override;
  void RegisterFields() override;
  // Every field and the three size tallies.
  void Copy(const CDBSFMgnRecordsData& other);
  // Every field and the three size tallies alike: the two show the same grid row.
  bool SameAs(const CDBSFMgnRecordsData& other) const;

  // The grid row; the type cell shows the type's label, the record keeps its code.
  GridRowMap ToTableRow() const;
  // The same into a row made before (a list filled again): a row of ToTableRow's cells keeps its
  // cells and the storage of their texts; any other row is made afresh.
  void FillTableRow(GridRowMap& row) const;

  LOOM_DECLARE_FIELDS(LOOM_SF_MGN_RECORDS_FIELDS)
  // Not registered, never sent: size -> pieces, weight and amount of the merged lines.
  std::map<CString, int> mapChiMaJianshu;
  std::map<CString, double> mapChiMaWeight;
  std::map<CString, double> mapChiMaAmount;

 private:
  // The row's texts into the cells of ToTableRow's row.
  void WriteTableTexts(GridRowMap& row) const;
};

class CDBSFMgnRecordsList : public CTDataListMid<CDBSFMgnRecordsList, CDBSFMgnRecordsData> {
 public:
  void AddCopy(const CDBSFMgnRecordsData& line);

  // Every line of the document, page after page of 10000 until a short page: 1 when all came,
  // 0 and an empty list on a refusal or without a reply, on any page.
  int RequestByDocument(const CString& documentCode);
  // The order's lines not yet handled for the type, each with nunSend.
  BOOL RequestUnsentNum(const CString& orderNo, const CString& type);
  // The booked document lines behind one stock row, shipments included (bFDF 1 the issuer's
  // lines only, 0 every issuer's: the opposite of the stock list's flag).
  BOOL RequestStockDetail(const CString& styleNo, const CString& warehouse, const CString& mainColour,
                          const CString& matchColour, const CString& size, const CString& customer, int bFDF);
  // The stock of one style in one warehouse as lines.
  BOOL RequestStockPieces(const CString& styleNo, const CString& warehouse);
  // Every line of the document as the batch page lists them ({"child": [...]} of
  // /order/cy/get/list/by/sfcode): 1 when they came, 0 for any other reply (the list empty).
  int RequestLinesOfDocument(const CString& documentCode);
  // The header and the lines submitted in one request ("/order/cy/submit"); the reply (null
  // without one). The header carries the version it was read with; a success counts it on, as
  // the service does (a stale copy is refused with the service's message).
  std::unique_ptr<CStandardResult> RequestSubmit(CDBSFMgnRecordData& header) const;
  // The submit body: {"sfMgnRecordDTO":header,  "sfMgnRecordsDTOList":[lines]}.
  CString SubmitBody(const CDBSFMgnRecordData& header) const;
  // Verifies the document (its lines booked); the reply (null without one).
  static std::unique_ptr<CStandardResult> RequestVerify(const CString& documentCode);
  // The answer of an automatic stock-out.
  struct AutoStockOutReply {
    BOOL answered = FALSE;  // a reply came
    BOOL booked = FALSE;    // "000000"
    long long lineId = 0;   // the stock-out line
    CString documentCode;   // its document
    CString mesg;
  };
  // A stock-out of the line's pieces from the warehouse booked at once ("/order/cy/auto/ck"),
  // every value escaped. The maker travels in the common query keys (cMaker) of every request.
  static AutoStockOutReply RequestAutoStockOut(const CDBSFMgnRecordsData& line, const CString& warehouse,
                                               const CString& maker);
  // GET /order/cy/check/barcode/exists: `data` the live lines of the type with the barcode (case
  // ignored); the reply (null without one).
  static std::unique_ptr<CStandardResult> RequestBarcodeUses(const CString& barCode, const CString& type);
  // The first id of a submit's `data` ("[57,58]" and "[57]" give 57); 0 for none.
  static long long FirstSubmittedId(const CString& data);
  // The body of a line deletion, written by the JSON writer; empty when the ids are not numbers.
  static CString DeleteLinesBody(const CString& operatorId, const CString& memo, const CString& documentCode,
                                 const CString& ids, const CString& factoryCode);
  // Deletes the lines (ids joined by ",") of the document: 1 on success; the service's message
  // in `message` whenever a reply came. An id list that is not numbers is refused here.
  static int RequestDeleteLines(const CString& operatorId, const CString& memo, const CString& documentCode,
                                const CString& ids, const CString& factoryCode, CString& message);
  // GET /order/cy/get/child/count: the lines of the documents (codes joined by ",", empty for
  // every one) in the search; 0 without a reply or refused.
  static int RequestSearchCount(const CString& codes, const SFMgnSearchParams& search);
  // GET /order/cy/get/child with the search's days: one page of those lines into the list.
  BOOL RequestSearchPage(const CString& codes, const SFMgnSearchParams& search, int page, int size);
};
