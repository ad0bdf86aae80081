// Yarn customers: the parties the factory sells yarn to. A customer is never
// deleted, only voided (bInvalid) and restored.
#pragma once

#include "CString.h"
#include "DBTradingPartyFields.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

// cType is "原料客户" or "纱线客户".
#define LOOM_MATERIAL_CUS_FIELDS(F) LOOM_TRADING_PARTY_FIELDS(F, cMaterialCusCode, cMaterialCusName)

class CDBMaterialCusMgnData : public CDataMid {
  DECLARE_DYNCREATE(CDBMaterialCusMgnData)
 public:
  CDBMaterialCusMgnData();
  void Reset() override;
  void RegisterFields() override;

  // The stored customer (new ID and code) copied into this one; FALSE on a refusal.
  BOOL RequestAdd();
  // FALSE without a request for an empty code or an ID not above 0.
  BOOL RequestUpdate();
  // The grid row of one customer (no cell for cUCode); FALSE for null.
  static BOOL ToTableRow(const CDBMaterialCusMgnData* customer, GridRowMap& row);
  // The fields from a row of texts; cUCode stays as it was.
  static void FromTableRow(CDBMaterialCusMgnData* customer, const GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_MATERIAL_CUS_FIELDS)
};

class CDBMaterialCusMgnList : public CTDataListMid<CDBMaterialCusMgnList, CDBMaterialCusMgnData> {
 public:
  static CDBMaterialCusMgnList* GetShared();
  // Every yarn customer of the factory, voided ones included.
  BOOL RequestList();
  // Voids (bInvalid 1) or restores (0) the listed customers, each with its cUCode; the shared
  // list is loaded again on success.
  BOOL RequestSetInvalid();
  // Emptied, then one row per customer whose bInvalid is the flag and, for a
  // kind that is not empty, whose cType is that kind; rows numbered from 0.
  void ToTableRows(GridTableMap& rows, const CString& kind, int invalid) const;
  // A copy of the customer at the head of the list.
  void AddCopy(const CDBMaterialCusMgnData& customer);
  // The first customer of the trimmed name and exactly that kind; null for none.
  CDBMaterialCusMgnData* FindByNameAndType(const CString& name, const CString& kind) const;
};
