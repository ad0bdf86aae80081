// The header of one processing order, its list, and the reads of one order
// with or without the checks of its state.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

class CStandardResult;

#define LOOM_WEAVING_ORDER_RD_FIELDS(F) \
  F(int, ID, 0)                         \
  F(int, nTotalQuantity, 0)             \
  F(int, isChecked, 0)                  \
  F(int, isFinished, 0)                 \
  F(int, nQuantityPerPack, 0)           \
  F(int, bInvalid, 0)                   \
  F(int, nJiaJi, 0)                     \
  F(int, bShangjiSuccess, 0)            \
  F(int, nLock, 0)                      \
  F(double, fWages, 0.0)                \
  F(double, fPerWeight, 0.0)            \
  F(double, fUnitPrice, 0.0)            \
  F(double, fWasteYarnWeight, 0.0)      \
  F(double, fSumPrice, 0.0)             \
  F(CString, cWeaveOrder, u"")          \
  F(CString, cPihao, u"")               \
  F(CString, cKuanhao, u"")             \
  F(CString, cCusKuanhao, u"")          \
  F(CString, cCusCode, u"")             \
  F(CString, cCusName, u"")             \
  F(CString, cNeedleType, u"")          \
  F(CString, cPriceUnit, u"")           \
  F(CString, cKuanMemo, u"")            \
  F(CString, dOrderDate, u"")           \
  F(CString, dRecordDate, u"")          \
  F(CString, dJiaohuoDate, u"")         \
  F(CString, cMemo, u"")                \
  F(CString, cMerchandiser, u"")        \
  F(CString, cMaker, u"")               \
  F(CString, cSalesCode, u"")           \
  F(CString, cContractor, u"")          \
  F(CString, dFinishedDate, u"")        \
  F(CString, cUCode, u"")               \
  F(CString, cMainPic, u"")             \
  F(CString, cOAUCode, u"")             \
  F(CString[10], cUserDefine, u"")      \
  F(CString, cJiaJiMemo, u"")           \
  F(CString, cLockmemo, u"")            \
  F(CString, cImportCusStyle, u"")      \
  F(CString, cImportStyle, u"")         \
  F(CString, cNexusID, u"")             \
  F(int, nVersion, 0)

class CDBWeavingOrderRd : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderRd)
 public:
  CDBWeavingOrderRd();
  void Reset() override;
  void RegisterFields() override;
  // Every field (the version read with the header too); not the data type number and not the
  // process names.
  void Copy(const CDBWeavingOrderRd& other);

  // A field as the input grids show it (names without regard to case):
  // fPerWeight "%.4f", fUnitPrice and fWages "%.2f", UI_cFactory the factory
  // code of an order of a processing factory; empty for any other name.
  CString GetFieldText(const CString& fieldName) const;
  // Sets one field of the editable set from its text; FALSE for another name
  // and for a date that cannot be read (the field then keeps its value).
  BOOL SetFieldText(const CString& fieldName, const CString& text);
  void ToTableRow(GridRowMap& row) const;

  // The order of that number; FALSE, the record reset, when none came.
  BOOL RequestOne(const CString& order);
  // The order with the checks of its state; FALSE with the reason in message.
  BOOL RequestOneChecked(const CString& order, const CString& factoryCode, BOOL bIncludeOA, BOOL bNeedCheck,
                         BOOL bIncludeFinished, BOOL bIncludeInvalid, BOOL bIncludeLocked, CString& message);
  // The same read that also gives the names of the order's processes
  // (GetProcessNames); a missing order is refused with "加工单不存在！" too.
  BOOL RequestOneChecked3(const CString& order, const CString& factoryCode, BOOL bIncludeOA, BOOL bNeedCheck,
                          BOOL bIncludeFinished, BOOL bIncludeInvalid, BOOL bIncludeLocked, CString& message);
  const std::vector<CString>& GetProcessNames() const { return m_processNames; }

  // Whether tickets of the order are in use (printed, sent out or delivered,
  // as far as the flags ask). A refusal or no answer gives FALSE; `asked`
  // (when given) tells whether the service answered the question, so that
  // callers about to change the order stop when it did not.
  static BOOL RequestCheckBusy(int nOrderId, BOOL* asked = nullptr);
  static BOOL RequestCheckBusy2(int nOrderId, BOOL bCheckPrint, BOOL bCheckSend, BOOL bCheckDeliver,
                                BOOL* asked = nullptr);
  static BOOL RequestCheckBusy3(int nOrderId, int nType, const CString& cCode, BOOL bCheckPrint, BOOL bCheckSend,
                                BOOL bCheckDeliver, BOOL* asked = nullptr);
  // Non-zero when the order belongs to that customer; 0 also when no answer came.
  static int RequestCheckBelongTo(const CString& cWeaveOrder, const CString& cCusCode);
  // The record of the order with that id read over this one when the service answered it.
  void RequestById(int orderId);
  // The number of the style's orders of that batch number (any reply, null without one).
  static std::unique_ptr<CStandardResult> RequestSerialCount(const CString& cStyleNo, const CString& sSerialNum);

  // The commands on orders of the order search; the body names the orders.
  enum class StateCommand { Check, Uncheck, Invalid, Uninvalid, Urgent, Unurgent, Lock, Unlock, Finished, Unfinished };
  // TRUE on success; the reply's text in `reply` (HttpPostGetText).
  static BOOL RequestStateCommand(StateCommand command, const CString& body, CString* reply);
  // TRUE on success, nothing read (HttpPost).
  static BOOL RequestStatePost(StateCommand command, const CString& body);

  LOOM_DECLARE_FIELDS(LOOM_WEAVING_ORDER_RD_FIELDS)

 private:
  BOOL CheckState(BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid, BOOL bIncludeLocked,
                  CString& message) const;
  std::vector<CString> m_processNames;  // from the data2 of the checked read
};

class CDBWeavingOrderRdList : public CTDataListMid<CDBWeavingOrderRdList, CDBWeavingOrderRd> {
 public:
  void RequestCommonList(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                         BOOL bIncludeLocked);
  // The same for another factory: its code is the only cUCode of the URL.
  void RequestCommonListOfFactory(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                                  BOOL bIncludeLocked, const CString& cUCode);
  // The first order of exactly that number; null for an empty number.
  CDBWeavingOrderRd* FindByWeaveOrder(const CString& order) const;

  // The candidates of the pick pop-ups (cCode the typed search text), as table rows of
  // ToTableRow; the table stays empty when the request fails.
  void RequestShipPickTableRows(const CString& cCusCode, GridTableMap& rows, const CString& cCode);
  void RequestStockInPickTableRows(GridTableMap& rows, const CString& cCode);
  void RequestStockOutPickTableRows(const CString& cCangku, GridTableMap& rows, const CString& cCode);
  void RequestReturnPickTableRows(const CString& cCusCode, GridTableMap& rows, const CString& cCode);
  void RequestReworkPickTableRows(const CString& cUserID, int nTopNum, GridTableMap& rows);
  // The list's rows with the factory code's cell too.
  GridTableMap ToTableRows() const;
  GridTableMap RequestCommonListByCode(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                                       BOOL bIncludeLocked, const CString& cCode);
  GridTableMap RequestCommonTableRows(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                                      BOOL bIncludeLocked);

 private:
  void RequestPickRows(const CString& path, const CString& query, GridTableMap& rows);
};

// "%d" of the flag as 0 or 1, as the order requests send their flags.
inline int DBFlag(BOOL flag) { return flag ? 1 : 0; }
