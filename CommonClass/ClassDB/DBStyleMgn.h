// Styles of the factory's style library with their colour x size details,
// and the rows the style picker shows.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_STYLE_FIELDS(F)       \
  F(int, ID, 0)                    \
  F(int, nOrderNum, 0)             \
  F(int, nTotalNum, 0)             \
  F(int, nMainClrNum, 0)           \
  F(int, nChiMaNum, 0)             \
  F(double, fWeight, 0.0)          \
  F(double, fPrice, 0.0)           \
  F(double, fWasteYarnWeight, 0.0) \
  F(double, fGongJia, 0.0)         \
  F(CString, cProductionMemo, u"") \
  F(CString, cStyleMemo, u"")      \
  F(CString, cStyleName, u"")      \
  F(CString, cNeedleType, u"")     \
  F(CString, cUCode, u"")          \
  F(CString, cYarnType, u"")       \
  F(CString, cMainPic, u"")        \
  F(CString, cStyleNo, u"")        \
  F(CString[20], cUserDefine, u"")

class CDBStyleMgnRdData : public CDataMid {
  DECLARE_DYNCREATE(CDBStyleMgnRdData)
 public:
  CDBStyleMgnRdData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBStyleMgnRdData& other);

  BOOL RequestAdd() const;
  // The add whose reply's `data` is the new style's id: that id, 0 when the add failed.
  long long RequestAddNewId() const;
  BOOL RequestUpdate() const;
  // The update's reply `data` as an integer (the style's id); 0 without a reply.
  int RequestUpdateResult() const;
  // By ID, and by cStyleNo too when it is not empty (both must match).
  BOOL RequestDelete() const;
  // Resets the style, then takes the service's style of that number; FALSE,
  // the style left reset, when there is none.
  BOOL RequestInfo(const CString& styleNo);
  // A style of the pattern room, asked with its room's login in the body; the reply goes to
  // `read` whatever its `code`. FALSE when no reply came (HttpPostWithCallback's tip shown).
  static BOOL RequestPatternRoomStyle(const CString& body, const HttpReplyCallback& read);

  LOOM_DECLARE_FIELDS(LOOM_STYLE_FIELDS)
};

// The sort choices of the style library, in the order of its list.
enum StyleSort { kStyleSortByPieces = 0, kStyleSortByCreation = 1, kStyleSortByOrders = 2 };
// The largest page the service gives.
inline constexpr int kStylePageLimit = 10000;

class CDBStyleMgnRdList : public CTDataListMid<CDBStyleMgnRdList, CDBStyleMgnRdData> {
 public:
  // One page (nPage from 1) of the styles whose number contains the filter.
  BOOL RequestPage(const CString& styleNo, int nSort, int nPage, int nSize);
  // Every style as one page of kStylePageLimit, by creation time (the order
  // entry's list). A full page is logged as possibly cut: page on for more.
  BOOL RequestAll();
  // The number of styles the filter gives; 0 without a reply.
  static int RequestCount(const CString& styleNo, int nSort);
  // The style picker's rows: the list filled (without query) and turned into
  // rows; both empty when the request fails.
  void RequestTableRows(GridTableMap& rows);
  // The picker's rows of the styles in the list.
  void ToTableRows(GridTableMap& rows) const;
};

#define LOOM_STYLE_DETAIL_FIELDS(F) \
  F(int, ID, 0)                     \
  F(CString, cStyleNo, u"")         \
  F(CString, cChiMa, u"")           \
  F(CString, cMainClrName, u"")     \
  F(CString, cUCode, u"")           \
  F(CString, cMainClrInfo, u"")     \
  F(CString, cMatchClrInfo, u"")    \
  F(CString, cMatchClrName, u"")    \
  F(int, nums, 0)

class CDBStyleMgnDetailData : public CDataMid {
  DECLARE_DYNCREATE(CDBStyleMgnDetailData)
 public:
  CDBStyleMgnDetailData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBStyleMgnDetailData& other);

  LOOM_DECLARE_FIELDS(LOOM_STYLE_DETAIL_FIELDS)
};

class CDBStyleMgnDeatilList : public CTDataListMid<CDBStyleMgnDeatilList, CDBStyleMgnDetailData> {
 public:
  // The style's colour x size rows (the number sent also when empty).
  BOOL RequestList(const CString& styleNo);
  // The same from the second detail path.
  BOOL RequestList2(const CString& styleNo);
  // A copy of the detail inserted at the front.
  void AddCopyAtHead(const CDBStyleMgnDetailData& detail);
};
