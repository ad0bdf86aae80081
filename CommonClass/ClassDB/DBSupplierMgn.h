// Suppliers of yarn and accessories. A supplier is never deleted, only voided
// (bInvalid) and restored.
#pragma once

#include "CString.h"
#include "DBTradingPartyFields.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

// cType is "纱线厂家" or "辅料厂家".
#define LOOM_SUPPLIER_FIELDS(F) LOOM_TRADING_PARTY_FIELDS(F, cSupplierCode, cSupplierName)

// What the service answered to an existence check.
enum class DBExistsAnswer { No, Yes, CouldNotAsk };

class CDBSupplierMgnData : public CDataMid {
  DECLARE_DYNCREATE(CDBSupplierMgnData)
 public:
  CDBSupplierMgnData();
  void Reset() override;
  void RegisterFields() override;

  // The stored supplier (new ID and code) copied into this one; FALSE on a refusal.
  BOOL RequestAdd();
  // FALSE without a request for an empty code or an ID not above 0.
  BOOL RequestUpdate();
  // The grid row of one supplier (no cell for cUCode); FALSE for null.
  static BOOL ToTableRow(const CDBSupplierMgnData* supplier, GridRowMap& row);
  // The fields from a row of texts; cUCode stays as it was.
  static void FromTableRow(CDBSupplierMgnData* supplier, const GridRowMap& row);

  // Whether a supplier of that kind and name exists. FALSE without a request for no record;
  // TRUE also when no answer came, so a caller that only reads the flag adds nothing then.
  // `couldNotAsk` (when given) tells that case apart: TRUE when no answer or a refusal came.
  static BOOL RequestExists(const CString& kind, const CString& name, const CDBSupplierMgnData* record,
                            BOOL* couldNotAsk = nullptr);
  static DBExistsAnswer AskExists(const CString& kind, const CString& name);

  LOOM_DECLARE_FIELDS(LOOM_SUPPLIER_FIELDS)
};

class CDBSupplierMgnList : public CTDataListMid<CDBSupplierMgnList, CDBSupplierMgnData> {
 public:
  static CDBSupplierMgnList* GetShared();
  // Every supplier of the factory, voided ones included.
  BOOL RequestList();
  // Voids (bInvalid 1) or restores (0) the listed suppliers, each with its cUCode; the shared
  // list is loaded again on success.
  BOOL RequestSetInvalid();
  // Emptied, then one row per supplier whose bInvalid is the flag and, for a kind that is not
  // empty, whose cType is that kind; rows numbered from 0.
  void ToTableRows(GridTableMap& rows, const CString& kind, int invalid) const;
  // A copy of the supplier at the head of the list.
  void AddCopy(const CDBSupplierMgnData& supplier);
  // The first supplier of the trimmed name and exactly that kind; null for none.
  CDBSupplierMgnData* FindByNameAndType(const CString& name, const CString& kind) const;
  // The first supplier of the trimmed code; null for none.
  CDBSupplierMgnData* FindByCode(const CString& code) const;
};
