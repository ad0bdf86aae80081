// Settlements (wage, shipping and material settlements with a counterpart
// for a period) and their salary items (additions and deductions), with the
// grid rows the settlement pages show, the balance among them.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_SALARY_ITEM_FIELDS(F) \
  F(CString, ddate, u"")           \
  F(double, itemJe, -1.0)          \
  F(CString, itemName, u"")        \
  F(CString, remark, u"")

class CDBSalaryItem : public CDataMid {
  DECLARE_DYNCREATE(CDBSalaryItem)
 public:
  CDBSalaryItem();
  void Reset() override;
  void RegisterFields() override;

  // The item's nine cells; they replace what the row held.
  static void ToTableRow(const CDBSalaryItem& item, GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_SALARY_ITEM_FIELDS)
  // Not registered: set by the pages, written to the row.
  int ID = -1;
  int SalarySettleId = -1;
  CString cCode;
  CString cUCode;
  CString cOperator;
};

#define LOOM_SALARY_SETTLE_FIELDS(F) \
  F(int, ID, -1)                     \
  F(int, nFgNum, 0)                  \
  F(int, nTotalNum, 0)               \
  F(int, bIsDeleted, 0)              \
  F(double, zgj, 0.0)                \
  F(double, sfje, 0.0)               \
  F(double, JE, 0.0)                 \
  F(CString, cCode, u"")             \
  F(CString, DateStart, u"")         \
  F(CString, DateEnd, u"")           \
  F(CString, cCusName, u"")          \
  F(CString, cCusCode, u"")          \
  F(CString, cUCode, u"")            \
  F(CString, dDate, u"")             \
  F(CString, Operator, u"")          \
  F(CString, cType, u"")             \
  F(CString, cGroupType, u"")        \
  F(CString, cGxName, u"")           \
  F(CString, cSFMgnCode, u"")        \
  F(CString, cDeletedMan, u"")       \
  F(CString, cDeletedDate, u"")      \
  F(CString, Remark, u"")

class CDBSalarySettle : public CDataMid {
  DECLARE_DYNCREATE(CDBSalarySettle)
 public:
  CDBSalarySettle();
  void Reset() override;
  void RegisterFields() override;

  // Every member of the other settlement except cDeletedMan and
  // cDeletedDate, which keep this settlement's values.
  void Copy(const CDBSalarySettle& other);
  // The settlement's twenty-one cells, the last the balance JE - sfje under "欠款"; they replace
  // what the row held.
  static void ToTableRow(const CDBSalarySettle& settle, GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_SALARY_SETTLE_FIELDS)
};

// The reply to a statement save.
struct CStatementSaveReply {
  BOOL saved = FALSE;
  int newId = -1;   // the reply's `data` when a whole number above 0
  CString message;  // the service's `mesg` of a refusal
};

// The save of a piece-rate statement ("工价结算单"): the body {"settle":...,  "itemList":[...]}
// posted as it is. A request with no answer is not saved.
CStatementSaveReply RequestSaveGjStatement(const CString& body);
// The save of a shipping statement ("发货结算单"), the same body and reply.
CStatementSaveReply RequestSaveFhStatement(const CString& body);

class CDBSalaryItemList : public CDataListMid {
 public:
  // One row per item in list order, numbered 0, 1, 2 ... (the nine cells of ToTableRow).
  void ToTableRows(GridTableMap& rows) const;
  // The items of saved statements "1,2,3" (POST list/4-2 with the ids as a JSON array, in parts
  // the service takes); emptied first. TRUE when every part succeeded, else the list stays empty;
  // ids that are not whole numbers send nothing and give FALSE.
  BOOL RequestOfStatements(const CString& ids);
};

class CDBSalarySettleList : public CDataListMid {
 public:
  // One row per statement in list order, numbered 0, 1, 2 ... (the cells of ToTableRow).
  void ToTableRows(GridTableMap& rows) const;
  // The live statements of the type saved in the range (GET list/2); emptied first.
  BOOL RequestByPeriod(const CString& type, const CString& start, const CString& end);
  // Every live statement of the type for the customer (GET list); emptied first.
  BOOL RequestOfCustomer(const CString& type, const CString& customerCode);
  // Every live statement of the type for a counterpart: by its code, or by its name when the code
  // is empty (a counterpart typed by name); emptied first.
  BOOL RequestOfCounterpart(const CString& type, const CString& code, const CString& name);
};

// Deletes a saved statement (POST del/jsd, query cMaker and ID, an empty body). An id that is not
// a whole number sends nothing; TRUE when the service took it.
BOOL RequestDeleteStatement(const CString& maker, const CString& id);
