// Order issuers (the customers who give the factory its processing orders)
// and the own factory's profile.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_FADANFANG_FIELDS(F) \
  F(long long, ID, 0)            \
  F(CString, cCusCode, u"")      \
  F(CString, cCusName, u"")      \
  F(CString, cCusPhone, u"")     \
  F(CString, cCusMemo, u"")      \
  F(double, fYuE, 0.0)           \
  F(CString, cucode, u"")        \
  F(CString, cOAUcode, u"")      \
  F(int, bDeleted, 0)            \
  F(int, bOurFactory, 0)         \
  F(int, iLevel, 0)              \
  F(CString, cAddr, u"")         \
  F(double, fSumFHJE, 0.0)       \
  F(int, iAllowLogin, 0)         \
  F(CString, cLoginAccount, u"") \
  F(CString, cLoginPassword, u"") /* Base64; empty from the service: kept */

class CDBFaDanFangData : public CDataMid {
  DECLARE_DYNCREATE(CDBFaDanFangData)
 public:
  CDBFaDanFangData();
  void Reset() override;
  void RegisterFields() override;

  // On success with a new id above 0 that id becomes ID; FALSE otherwise.
  BOOL RequestAdd();
  BOOL RequestUpdate() const;
  // The service's issuer of exactly that name copied into this record.
  BOOL RequestByName(const CString& name);
  // Another issuer (another ID) has this record's name.
  BOOL NameExists() const;

  // One grid row; the password cell is a secret cell. FALSE for null.
  static BOOL ToTableRow(const CDBFaDanFangData* issuer, GridRowMap& row);

  LOOM_DECLARE_FIELDS(LOOM_FADANFANG_FIELDS)
};

class CDBFaDanFangList : public CTDataListMid<CDBFaDanFangList, CDBFaDanFangData> {
 public:
  static CDBFaDanFangList* GetShared();

  BOOL RequestList();
  // bdeleted 1 invalidates, 0 restores.
  static BOOL RequestSetInvalid(const std::vector<long long>& ids, int bdeleted);
  static CString SetInvalidBody(const std::vector<long long>& ids, int bdeleted, const CString& factoryCode);
  // Every issuer fetched into this list; rows for those whose bDeleted is the flag.
  BOOL RequestTableRows(GridTableMap& rows, int bDeleted);
  // Emptied, then one row per issuer of the list whose bDeleted is the flag, numbered from 0.
  void ToTableRows(GridTableMap& rows, int bDeleted) const;
  static int IsOurFactoryCode(const CString& code);
  // The last issuer flagged bOurFactory; the texts stay when there is none.
  static void GetOurFactory(CString& name, CString& code);
  // The name and code of the last issuer marked own factory; both empty when there is none.
  static void GetOwnFactoryIssuer(CString& name, CString& code);

  // Trimmed; null for an empty name.
  CDBFaDanFangData* FindByName(const CString& name) const;
  // The issuer of the code (exact); null for an empty code or none.
  CDBFaDanFangData* FindByCode(const CString& code) const;
};

#define LOOM_FACTORY_FIELDS(F)    \
  F(long long, ID, 0)             \
  F(CString, cucode, u"")         \
  F(CString, cName, u"")          \
  F(CString, cContactPhone, u"")  \
  F(CString, cContactPerson, u"") \
  F(CString, cGxName, u"")        \
  F(CString, cUnit, u"")          \
  F(CString, cUnitNum, u"")       \
  F(int, nUseSendAndReceive, 0)   \
  F(CString, cInvoiceHeader, u"") \
  F(CString, cDutyParagraph, u"") \
  F(int, isDrawABill, 0)          \
  F(int, bCustomWelcomePic, 0)    \
  F(CString, cCusWelcomePic, u"")

class CDBFactoryListData : public CDataMid {
  DECLARE_DYNCREATE(CDBFactoryListData)
 public:
  enum { DataType = 63 };

  CDBFactoryListData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBFactoryListData& other);

  static CDBFactoryListData* GetShared();

  // This record replaced by the service's profile; unchanged on failure.
  BOOL RequestInfo();
  BOOL RequestUpdate() const;

  LOOM_DECLARE_FIELDS(LOOM_FACTORY_FIELDS)
};
