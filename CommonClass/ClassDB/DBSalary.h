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

  // The item's nine cells.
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
  // The settlement's twenty-one cells, the last the balance JE - sfje under "欠款".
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

class CDBSalaryItemList : public CDataListMid {};
class CDBSalarySettleList : public CDataListMid {};
