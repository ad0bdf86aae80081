// The dictionary's categories: on the service each is the root node of the
// dictionary tree.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_TREECLASSSET_FIELDS(F) \
  F(long long, ID, 0)               \
  F(int, bShow, 1)                  \
  F(int, nSortId, 1)                \
  F(int, bSystem, 0)                \
  F(CString, cTreeCate, u"")        \
  F(CString, cShowName, u"")        \
  F(CString, cUCode, u"")

class CDBTreeClassSet : public CDataMid {
  DECLARE_DYNCREATE(CDBTreeClassSet)
 public:
  CDBTreeClassSet();
  void Reset() override;
  void RegisterFields() override;

  // TRUE when the service knows the category.
  static BOOL RequestByCategory(const CString& category);
  // A new category (root node) of that name.
  static BOOL RequestAddRoot(const CString& category, const CString& factoryCode);
  static CString AddRootBody(const CString& category, const CString& factoryCode);

  LOOM_DECLARE_FIELDS(LOOM_TREECLASSSET_FIELDS)
};

class CDBTreeClassSetList : public CTDataListMid<CDBTreeClassSetList, CDBTreeClassSet> {
 public:
  static CDBTreeClassSetList* GetShared();

  BOOL RequestList();
  // The category of that id deleted with its entries; FALSE without a
  // request when the list has no such id.
  BOOL RequestDeleteRoot(int id);

  CDBTreeClassSet* FindByID(long long id) const;
  CDBTreeClassSet* FindByCategory(const CString& category) const;  // exact, case counts

  // The id of the category in the shared list, which is fetched again when it lacks it; a
  // missing category is created for the factory. 0 when it can be neither found nor created.
  static long long EnsureCategory(const CString& category, const CString& factoryCode);
};
