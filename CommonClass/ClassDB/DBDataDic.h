// The data dictionary: entries of the factory's pick lists, each in a
// category and placed in that category's tree by its code; the list of
// entries and the entries grouped by category.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

// A child's code is its parent's code and four more characters.
inline constexpr int kDicCodeStep = 4;

#define LOOM_DATADIC_FIELDS(F)  \
  F(int, ID, -1)                \
  F(CString, cTreeCate, u"")    \
  F(CString, cTreeCodeNew, u"") \
  F(CString, cTreeName, u"")    \
  F(CString, cSysItem, u"0")    \
  F(CString, cSortCodeNew, u"") \
  F(CString, cUCode, u"")       \
  F(CString, cTreeCode, u"")    \
  F(CString, cSortCode, u"")

class CDBDataDicData : public CDataMid {
  DECLARE_DYNCREATE(CDBDataDicData)
 public:
  enum { DataType = 26 };

  CDBDataDicData();
  // The registered fields; the two in-memory texts stay as they are.
  void Reset() override;
  void RegisterFields() override;
  // The registered fields and the data type, then the in-memory texts.
  void Copy(const CDBDataDicData& other);

  // This record as the template of a new child: its code is the parent's,
  // its name the child's. POST "/basic/treeclass/add/child/node".
  BOOL RequestAddChild() const;
  // FALSE without a request when cTreeCate, cTreeCodeNew or cTreeName is empty.
  BOOL RequestUpdateName() const;
  // FALSE without a request when cTreeCodeNew or cTreeCate is empty.
  BOOL RequestDelete() const;
  static BOOL RequestDeleteByCode(const CString& category, const CString& code, const CString& factoryCode);
  // The two entries exchange their places; FALSE without a request for a null one.
  static BOOL RequestMove(const CDBDataDicData* entry, const CDBDataDicData* neighbour);

  // The hand-built bodies, as sent.
  CString EntryBody() const;
  CString AddChildBody() const;
  static CString DeleteByCodeBody(const CString& category, const CString& code, const CString& factoryCode);

  LOOM_DECLARE_FIELDS(LOOM_DATADIC_FIELDS)
  CString m_strMemo1;  // in memory only
  CString m_strMemo2;  // in memory only
};

class CDBDataDicList : public CTDataListMid<CDBDataDicList, CDBDataDicData> {
 public:
  static CDBDataDicList* GetShared();

  // Every entry of every category of the factory.
  BOOL RequestAll();
  // One category; a non-empty factory code is sent instead of the session's.
  BOOL RequestList(const CString& category, const CString& factoryCode);

  // An entry of that name among the children of the parent code in that
  // category (the first level for an empty parent code).
  BOOL Exists(const CString& category, const CString& name, const CString& parentCode) const;
  // An entry of that name anywhere in that category, at any level.
  BOOL HoldsName(const CString& category, const CString& name) const;
  // An entry of that category whose code is the code and four more characters;
  // n is the code's length as the caller counts it.
  BOOL HasChildren(const CString& category, const CString& code, int n) const;
  void AddCopy(const CDBDataDicData& entry);
  void RemoveByID(int id);
};

// One category with copies of its entries.
class CDBDicTreeItem : public CDataMid {
  DECLARE_DYNCREATE(CDBDicTreeItem)
 public:
  CDBDicTreeItem() = default;
  void Reset() override;
  void Copy(const CDBDicTreeItem& other);
  CDBDataDicData* FindByCode(const CString& code) const;

  CString m_strCategory;
  CDBDataDicList m_entries;
};

class CDBDicTreeItemList : public CTDataListMid<CDBDicTreeItemList, CDBDicTreeItem> {
 public:
  static CDBDicTreeItemList* GetShared();

  // Null for an empty name.
  CDBDicTreeItem* FindByCategory(const CString& category) const;
  // Rebuilt from the entries: groups in the order their category first comes,
  // entries in source order; the source is left as it is.
  void AddEntries(const CDBDataDicList& entries);
  // That one category fetched again; its group is replaced (appended when
  // new), the other groups stay. A failed fetch leaves the category without
  // a group.
  BOOL RequestCategory(const CString& category);
  // The shared entry list fetched again and the shared groups rebuilt from it.
  static BOOL RefreshShared();
};
