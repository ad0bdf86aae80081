// The factory's display settings of the fields of its business tables: one
// field's caption, visibility on both clients, order, input type, required
// flag, dictionary category, font, colour, row height and level.
#pragma once

#include <map>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

// The ID keeps all 64 bits: the service's ids may lie above 2^31.
#define LOOM_GRIDFIELDSET_FIELDS(F) \
  F(long long, ID, 0)               \
  F(CString, TableName, u"")        \
  F(CString, FieldName, u"")        \
  F(CString, ShowName, u"")         \
  F(int, bShow, 0)                  \
  F(int, nSortId, 0)                \
  F(CString, cUCode, u"")           \
  F(int, bShowWeb, 0)               \
  F(CString, TreeCate, u"")         \
  F(int, FieldType, 0)              \
  F(int, MustFill, 0)               \
  F(CString, sOrgName, u"")         \
  F(int, nFontSize, 12)             \
  F(int, nClrBackground, 16777215)  \
  F(int, nItemRowHeight, 50)        \
  F(int, nLevel, 0)

// Input types of FieldType.
enum GridFieldType : int {
  kFieldText = 0,
  kFieldInteger = 1,
  kFieldNumber = 2,
  kFieldDictionary = 3,
  kFieldDecimal1 = 4,  // 4 to 7: a number with 1 to 4 decimals
  kFieldDecimal4 = 7,
  kFieldDate = 8,
};

// The service's table names by the client's fixed table index; slots 33 and
// 34 are empty.
constexpr int kGridFieldTableCount = 35;
extern const char16_t GridFieldTableNames[kGridFieldTableCount][30];
// The name of the index; empty outside 0 .. 34.
CString GridFieldTableName(int index);
// The index of the name (exact), or -1.
int GridFieldTableIndex(const CString& name);

class CDBGridFieldSet : public CDataMid {
  DECLARE_DYNCREATE(CDBGridFieldSet)
 public:
  CDBGridFieldSet();
  // An empty sOrgName becomes the caption; a level outside 0 .. 2 becomes 0.
  CDBGridFieldSet(const CString& fieldName, const CString& showName, int show, int sortId, long long id = 0,
                  int showWeb = 0, int fieldType = 0, const CString& treeCate = CString(),
                  const CString& tableName = CString(), const CString& factoryCode = CString(), int mustFill = 0,
                  const CString& orgName = CString(), int fontSize = 12, int background = 16777215, int rowHeight = 50,
                  int level = 0);
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBGridFieldSet& other);

  LOOM_DECLARE_FIELDS(LOOM_GRIDFIELDSET_FIELDS)
};

class CDBGridFieldSetList;
// Table name to that table's settings; the caller owns the lists.
using GridFieldSetMap = std::map<CString, CDBGridFieldSetList*>;

class CDBGridFieldSetList : public CDataListMid {
 public:
  static const CRuntimeClass* GetElementClass();
  CDBGridFieldSet* GetAtIndex(int index) const { return dynamic_cast<CDBGridFieldSet*>(CTObList::GetAtIndex(index)); }

  // The first setting whose FieldName equals the name without regard to case.
  CDBGridFieldSet* FindByFieldName(const CString& fieldName) const;
  void AddCopy(const CDBGridFieldSet& setting);
  // Appends a copy of every record of the other list; null does nothing.
  void AppendCopies(const CDBGridFieldSetList* other);

  // The settings of one table; an empty name asks for every table. TRUE when
  // the request went through (the list emptied first).
  BOOL RequestList(const CString& tableName);
  BOOL RequestListByIndex(int index);
  // Saves the settings by their ids; FALSE without a request for an empty list.
  BOOL RequestUpdate() const;
  // Replaces the table's settings with the list's; FALSE without a request
  // for an empty name or list.
  BOOL RequestImport(const CString& tableName) const;
  BOOL RequestImportByIndex(int index) const;
  // Every table's settings grouped by TableName into the map (appended to
  // lists already there). Always TRUE; a failed request leaves the map.
  static BOOL RequestAllTables(GridFieldSetMap& tables);
  // Each field of the first table to the field of the second with the same
  // caption; empty when the request failed or was refused.
  static std::map<CString, CString> RequestSameFieldNames(const CString& tableName1, const CString& tableName2);
};
