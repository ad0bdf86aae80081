// The colour x size cells of a processing order: one record per colour group
// and size, with the size maps that the grouping into colour rows fills.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"
#include "StandardResult.h"

#define LOOM_WEAVING_ORDER_DETAIL_FIELDS(F) \
  F(int, ID, -1)                            \
  F(int, nOrderId, 0)                       \
  F(int, nRowNo, 0)                         \
  F(int, nQuantity, 0)                      \
  F(int, nReceiptNum, 0)                    \
  F(double, dGWeight, 0.0)                  \
  F(double, fWeight, 0.0)                   \
  F(CString, cMainClrName, u"")             \
  F(CString, cMainClrInfo, u"")             \
  F(CString, cMainClrCylinder, u"")         \
  F(CString, cMatchClrName, u"")            \
  F(CString, cMatchClrInfo, u"")            \
  F(CString, cMatchClrCylinder, u"")        \
  F(CString, cChiMa, u"")                   \
  F(CString, cMemo, u"")

class CDBWeavingOrderDetailData : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderDetailData)
 public:
  using SizeMap = std::map<CString, CString>;

  CDBWeavingOrderDetailData();
  void Reset() override;
  void RegisterFields() override;
  // Every field, the unreflected members and the three size maps.
  void Copy(const CDBWeavingOrderDetailData& other);
  // The pieces of the order's cell of those colours and size, the reply's `data` as it stands;
  // empty without a successful answer.
  static CString RequestCellPieces(const CString& cCode, const CString& cMainClrName, const CString& cMainClrCylinder,
                                   const CString& cMatchClrName, const CString& cMatchClrCylinder,
                                   const CString& cChiMa);
  // The same request's reply (null without one).
  static std::unique_ptr<CStandardResult> RequestCellPiecesReply(const CString& cCode, const CString& cMainClrName,
                                                                 const CString& cMainClrCylinder,
                                                                 const CString& cMatchClrName,
                                                                 const CString& cMatchClrCylinder,
                                                                 const CString& cChiMa);

  LOOM_DECLARE_FIELDS(LOOM_WEAVING_ORDER_DETAIL_FIELDS)
  // Not reflected: two texts and a second weight, kept with the cell.
  CString m_strExtra1;
  CString m_strExtra2;
  double m_fWeight2 = 0.0;
  SizeMap m_quantities;  // size -> pieces
  SizeMap m_progress;    // size -> "received/pieces"
  SizeMap m_cellIds;     // size -> the cell's ID
};

class CDBWeavingOrderDetailList : public CTDataListMid<CDBWeavingOrderDetailList, CDBWeavingOrderDetailData> {
 public:
  void AddCopy(const CDBWeavingOrderDetailData& cell);
  void CopyList(const CDBWeavingOrderDetailList& other);
  CDBWeavingOrderDetailData* FindByRowNo(int nRowNo) const;
  // One row per colour group in the order of the groups' first cells.
  GridTableMap ToColorGroupTableRows() const;

  // The cells of the order (every cell of every order for an empty code);
  // zero cells only when asked.
  BOOL RequestDetail2(const CString& cCode, BOOL includeZero);
  BOOL RequestDetail4(const CString& cCode);
  BOOL RequestJianshu2(const CString& cCode);
  // Every size that an order of the factory uses, each once, sorted.
  static std::set<CString> RequestOrderSizes();
};
