// Rows of the finished-goods stock board: one row per style on the style
// level, one colour row with its pieces per size on the one-style level, and
// the readers of the two board replies.
#pragma once

#include <map>
#include <set>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

class CDBListRequestBody;

#define LOOM_KANBAN_KC_FIELDS(F)     \
  F(int, rn, 0)                      \
  F(int, nJianshu, 0)                \
  F(int, iD, -1)                     \
  F(double, fWeight, 0.0)            \
  F(double, fPrice, 0.0)             \
  F(double, fWasteYarnWeight, 0.0)   \
  F(double, fGongJia, 0.0)           \
  F(CString, cProductionMemo, u"")   \
  F(CString, cStyleMemo, u"")        \
  F(CString, cStyleName, u"")        \
  F(CString, cNeedleType, u"")       \
  F(CString, cYarnType, u"")         \
  F(CString, cMainPic, u"")          \
  F(CString, cStyleNo, u"")          \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, cMainClrCylinder, u"")  \
  F(CString, cMatchClrName, u"")     \
  F(CString, cMatchClrInfo, u"")     \
  F(CString, cMatchClrCylinder, u"") \
  F(CString, cKuanhao, u"")          \
  F(CString, cChiMa, u"")            \
  F(CString, ddate, u"")             \
  F(CString, cCangku, u"")           \
  F(CString[10], cUserDefine, u"")

class CDBKanBanKCData : public CDataMid {
  DECLARE_DYNCREATE(CDBKanBanKCData)
 public:
  CDBKanBanKCData();
  void Reset() override;
  void RegisterFields() override;
  // Every member of the other row, the containers included.
  void Copy(const CDBKanBanKCData& other);

  LOOM_DECLARE_FIELDS(LOOM_KANBAN_KC_FIELDS)

  // Not exchanged with the service.
  std::map<CString, int> mapChiMaJianshu;  // size -> pieces of this colour row
  int colorNum = 0;                        // the style's colours and sizes (style level)
  int sizeNum = 0;
  CString strExtra;  // kept and copied; no reply fills them
  int nExtra = 0;
  std::set<CString> setExtra;
};

class CDBKanBanKCDataList : public CTDataListMid<CDBKanBanKCDataList, CDBKanBanKCData> {
 public:
  // A copy of the row at the head of the list.
  void AddCopy(const CDBKanBanKCData& row);
  // A copy of the row at the end of the list.
  void AppendCopy(const CDBKanBanKCData& row);

  // The style-level reply: each `data` element a row, in the service's order (ids above -1
  // written to cStyleIDs), then the `data2` colour and size numbers to the first row of each
  // style number. Nothing is read unless `code` is the text "000000" and there is `data`.
  void ReadBoardReply(const rapidjson::Value& reply);
  // The one-style reply: each `data` element one size of a colour row (by `rn`), the rows in
  // the order they first come; the pieces of equal sizes are summed, the sizes gathered in
  // setChiMa.
  void ReadStyleDetailReply(const rapidjson::Value& reply);

  // The number of styles on the board for the filters; 0 without an answer.
  static int RequestBoardCount(const CString& styleNo, const CString& warehouse, int showZero,
                               const CDBListRequestBody& body);
  // One page of the board (read as ReadBoardReply, after emptying the list and cStyleIDs);
  // FALSE with the tip "网络异常" when no answer came, FALSE on a refusal.
  BOOL RequestBoardPage(const CString& styleNo, const CString& warehouse, int showZero, int nPage, int nSize,
                        const CDBListRequestBody& body);

  // The number of stock rows of the style that the list-request body finds; 0 without an answer.
  static int RequestStyleDetailCount(const CString& styleNo, const CString& body);
  // One page of the style's stock rows (read as ReadStyleDetailReply, after emptying the list
  // and its sizes); FALSE with the tip "网络异常" when no answer came.
  BOOL RequestStyleDetailPage(const CString& styleNo, const CString& body, int nPage, int nSize);

  CString cStyleIDs;
  std::set<CString> setChiMa;
};
