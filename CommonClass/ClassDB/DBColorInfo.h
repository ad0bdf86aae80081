// Colour numbers: the factory's name for one yarn (colour, supplier, composition, count, price,
// storage place), the process-wide lookup list and the requests under "/basic/color".
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_COLOR_INFO_FIELDS(F)    \
  F(int, ID, -1)                     \
  F(CString, cColorName, u"")        \
  F(CString, cColorInfo, u"")        \
  F(CString, cYarnFactory, u"")      \
  F(CString, cChengfen, u"")         \
  F(CString, cShazhi, u"")           \
  F(double, fUnitPrice, 0.0)         \
  F(CString, cFactoryColorName, u"") \
  F(CString, cucode, u"")            \
  F(CString, cLocation, u"")         \
  F(CString, cUserDefine1, u"")      \
  F(CString, cUserDefine2, u"")      \
  F(CString, cUserDefine3, u"")      \
  F(CString, cUserDefine4, u"")      \
  F(CString, cUserDefine5, u"")      \
  F(CString, cUserDefine6, u"")      \
  F(CString, cUserDefine7, u"")      \
  F(CString, cUserDefine8, u"")      \
  F(CString, cUserDefine9, u"")      \
  F(CString, cUserDefine10, u"")     \
  F(CString, cYarnFactoryName, u"")  \
  F(CString, cMainPic, u"")          \
  F(CString, cColorCylinder, u"")    \
  F(int, bAutoCode, 0)               \
  F(CString, cMaker, u"")            \
  F(CString, cCreateTime, u"")

class CDBColorInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBColorInfoData)
 public:
  CDBColorInfoData();
  void Reset() override;
  void RegisterFields() override;

  // Saved with the current user's name as maker; an auto-coded record is done after the post, any other one is
  // read back by its colour number (its new ID included).
  BOOL RequestAdd();
  BOOL RequestUpdate();
  // The service's record of that colour number copied into this one; FALSE (unchanged) when
  // none came or the number is empty.
  BOOL RequestByName(const CString& colorName);
  // The same into a record of its own: `record` null when the service has none.
  static BOOL RequestByName(const CString& colorName, std::shared_ptr<CDBColorInfoData>& record);
  // The unit price of the colour number into `unitPrice`; unchanged when none came.
  static BOOL RequestByNameFilter(double& unitPrice, const CString& colorName, int showZero);
  static int RequestUpdatePrice(const CString& colorName, const CString& colorInfo, double unitPrice);
  // Whether the factory has that colour number; FALSE without a request for an empty text.
  static BOOL RequestExistsByName(const CString& colorName, const CString& factoryCode);

  // The grid row: 22 cells (no factory, lot or auto-code cell).
  void ToTableRow(GridRowMap& row) const;

  LOOM_DECLARE_FIELDS(LOOM_COLOR_INFO_FIELDS)
};

class CDBColorInfoDataList : public CTDataListMid<CDBColorInfoDataList, CDBColorInfoData> {
 public:
  // Every colour number for an empty one.
  BOOL RequestList(const CString& colorName, int showZero);
  BOOL RequestList2(int showZero);
  int RequestPagingCount(int showZero, const CString& listBody);
  BOOL RequestPagingList(HttpData2Map* statistics, int showZero, const CString& listBody, int page, int pageSize);
  // The colour numbers with their factory code, posted as an array of objects; nothing is sent
  // without a factory code.
  static BOOL RequestDelete(const std::vector<CString>& colorNames, const CString& factoryCode);
  static CString DeleteBody(const std::vector<CString>& colorNames, const CString& factoryCode);

  void AddCopy(const CDBColorInfoData& record);
  // Exact, case-sensitive; null when none.
  CDBColorInfoData* FindByName(const CString& colorName) const;
  CDBColorInfoData* FindByID(int id) const;
  CString GetChengfenByName(const CString& colorName) const;
  void ToTableRows(GridTableMap& rows) const;

  // The process-wide list, empty until a page loads it (RequestList with an empty number).
  static CDBColorInfoDataList* GetShared();
  // The storage places of the blank-separated colour numbers found in the shared list, joined
  // by blanks.
  static CString GetSharedLocations(const CString& colorNames);
};
