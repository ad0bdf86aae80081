// Garment labels: one label per knitted piece, each of a bundle ticket and an order; the label
// pages, counts, the labels of an order or of a code, and re-issued labels.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DBListBody.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_PRODUCT_INFO_FIELDS(F)  \
  F(int, ID, 0)                      \
  F(int, nbaoCodeID, 0)              \
  F(int, nOrderId, 0)                \
  F(CString, cProductCode, u"")      \
  F(int, nPrint, 0)                  \
  F(CString, cUCode, u"")            \
  F(int, bd, 0)                      \
  F(CString, dDate, u"")             \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrCylinder, u"")  \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrCylinder, u"") \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, cChiMa, u"")            \
  F(int, nFinishState, -1)           \
  F(CString, cWeaveOrder, u"")       \
  F(CString, cBarCode, u"")          \
  F(int, nSeZu, 0)                   \
  F(CString, cRemark, u"")           \
  F(int, bTrans, 0)

class CDBProductInfo : public CDataMid {
  DECLARE_DYNCREATE(CDBProductInfo)
 public:
  CDBProductInfo();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBProductInfo& other);

  // The label of that code (nFilterBD as the page passes it); 1 when one came.
  int RequestByCode(const CString& code, int nFilterBD);
  // Re-issued labels of the order from the items (BdItemJson each, joined by ","); 1 on success.
  static int RequestAddBdList(int nWeavID, int nPrint, const CString& items);
  // The labels of those ids (decimal, joined by ",") deleted; the reply's text in `reply`.
  static BOOL RequestDeleteByIds(const CString& ids, CString& reply);
  // The same with the answer of DBRequestTexts: the new labels' codes.
  static int RequestAddBdList(int nWeavID, int nPrint, const CString& items, std::vector<CString>& codes,
                              CString& message);
  // One item of a re-issue: colour group, size, the six colour texts and the number of labels.
  static CString BdItemJson(int nSeZu, const CString& cChiMa, const CString& cMainClrCylinder,
                            const CString& cMainClrInfo, const CString& cMainClrName, const CString& cMatchClrCylinder,
                            const CString& cMatchClrInfo, const CString& cMatchClrName, int nQuantity);

  LOOM_DECLARE_FIELDS(LOOM_PRODUCT_INFO_FIELDS)
};

// What the service says a scanned code is: for a garment label its ticket's code (`isLabel`,
// `ticketCode`) and the members it sent, each only when present as text.
struct CProductCodeInfo {
  BOOL answered = FALSE;  // "000000" with an object
  BOOL isLabel = FALSE;   // the object held a text "cCode"
  CString ticketCode;
  std::map<CString, CString> members;  // cWeaveOrder, cMainClrName, ... as sent
  // The member's text; `present` tells whether it came.
  CString Member(const char16_t* name, BOOL* present = nullptr) const;
};
CProductCodeInfo RequestProductCodeInfo(const CString& code);

class CDBProductInfoList : public CTDataListMid<CDBProductInfoList, CDBProductInfo> {
 public:
  // One page of labels for the search body with the quick filter; the totals go into `data2`.
  void RequestPage(int nPage, int nSize, const CDBListRequestBody& body, HttpData2Map* data2, int nFlag1);
  // The number of labels the body finds; 0 on a refusal or without an answer.
  static int RequestCount(const CDBListRequestBody& body);
  void RequestPageByBarCodeID(int nBarCodeID, int nPage, int nSize);
  static int RequestCountByBarCodeID(int nBarCodeID);
  BOOL RequestListByWeavID(int nWeavID);
  CDBProductInfo* FindByID(int id) const;
  // The labels of the code's ticket with nFinishState 1 for those a registration of the type at
  // the process covers; TRUE when the request went through.
  BOOL RequestBarcodeState(const CString& code, int type, long long processId);
};
