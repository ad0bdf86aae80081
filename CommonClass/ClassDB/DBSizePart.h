// Size charts: the factory's measuring parts (the rows of every chart) and
// the size schemes (a value per part and garment size).
#pragma once

#include <map>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_SIZEPART_FIELDS(F) \
  F(CString, cName, u"")        \
  F(CString, cUCode, u"")       \
  F(int, iSort, 0)

class CDBSizePartData : public CDataMid {
  DECLARE_DYNCREATE(CDBSizePartData)
 public:
  CDBSizePartData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBSizePartData& other) { CopyFrom(&other); }

  LOOM_DECLARE_FIELDS(LOOM_SIZEPART_FIELDS)
};

// Part name -> flag, in the names' code-unit order.
using CSizePartNameMap = std::map<CString, BOOL>;

class CDBSizePartList : public CTDataListMid<CDBSizePartList, CDBSizePartData> {
 public:
  static CDBSizePartList* GetShared();

  BOOL RequestList();              // by iSort
  BOOL RequestAdd() const;         // every part of the list
  BOOL RequestUpdateSort() const;  // the caller has set the iSort numbers
  // Replaces the factory's parts by the names, numbered 1, 2, 3 ... in the
  // order of `inUse` (by its iSort), the names it lacks after them in the
  // map's order.
  static BOOL RequestReset(const CString& factoryCode, const CSizePartNameMap& names,
                           const CDBSizePartList* inUse = GetShared());
  // The body RequestReset posts.
  static CString ResetBody(const CString& factoryCode, const CSizePartNameMap& names, const CDBSizePartList* inUse);
  // Each text of the reply inserted with FALSE (a name there keeps its flag).
  static BOOL RequestPartNames(CSizePartNameMap& names);

  CDBSizePartData* FindByName(const CString& name) const;  // exact, case counts
};

#define LOOM_SIZESCHEME_DATAS_FIELDS(F) \
  F(CString, cUCode, u"")               \
  F(CString, cSchemeName, u"")          \
  F(CString, cPosition, u"")            \
  F(CString, cSize, u"")                \
  F(double, fData, 0.0)                 \
  F(CString, cRemark, u"")              \
  F(int, iSort, 0)

class CDBSizeSchemeDatas : public CDataMid {
  DECLARE_DYNCREATE(CDBSizeSchemeDatas)
 public:
  CDBSizeSchemeDatas();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBSizeSchemeDatas& other) { CopyFrom(&other); }

  LOOM_DECLARE_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS)
};

#define LOOM_SIZESCHEME_INFO_FIELDS(F) \
  F(CString, cName, u"")               \
  F(CString, dSaveTime, u"")           \
  F(CString, cMark, u"")               \
  F(int, iSortID, 0)

// One measurement with the header of its scheme.
class CDBSizeSchemeInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBSizeSchemeInfoData)
 public:
  CDBSizeSchemeInfoData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBSizeSchemeInfoData& other) { CopyFrom(&other); }

  LOOM_DECLARE_FIELDS(LOOM_SIZESCHEME_DATAS_FIELDS)
  LOOM_DECLARE_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS)
};

class CDBSizeSchemeInfoList : public CTDataListMid<CDBSizeSchemeInfoList, CDBSizeSchemeInfoData> {
 public:
  BOOL RequestList();
};

class CDBSizeSchemeDatasList : public CTDataListMid<CDBSizeSchemeDatasList, CDBSizeSchemeDatas> {
 public:
  BOOL RequestSave() const;
  BOOL RequestReset() const;
};
using CDBSizeSchemeDataList = CDBSizeSchemeDatasList;

// A scheme's header; the scheme requests.
class CDBSizeScheme : public CDataMid {
  DECLARE_DYNCREATE(CDBSizeScheme)
 public:
  CDBSizeScheme();
  void Reset() override;
  void RegisterFields() override;
  // The header fields only.
  void Copy(const CDBSizeScheme& other);

  static BOOL RequestAdd(const CString& name);
  static BOOL RequestDelete(const CString& name);
  static BOOL RequestDeleteDatas(const CString& name);
  static BOOL RequestUpdateRemark(const CString& name, const CString& mark);

  LOOM_DECLARE_FIELDS(LOOM_SIZESCHEME_INFO_FIELDS)
};

// The factory's scheme headers, in the service's order.
class CDBSizeSchemeList : public CTDataListMid<CDBSizeSchemeList, CDBSizeScheme> {
 public:
  BOOL RequestList();
};
