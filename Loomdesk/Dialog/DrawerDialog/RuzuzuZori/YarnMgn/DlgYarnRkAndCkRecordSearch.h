// 出入库记录 of 物料管理: the yarn stock-in (入库) and stock-out (出库) records, by type, supplier,
// date range and keyword, deleted, re-priced and printed as the bill "纱线出入库单".
#pragma once

#include "DlgYarnRecordSearch.h"

class CDlgYarnRkAndCkRecordSearch : public CDlgYarnRecordSearch {
  DECLARE_DYNAMIC(CDlgYarnRkAndCkRecordSearch)

 public:
  static constexpr UINT IDD = 3056;
  static const CYarnRecordSearchTraits& Traits();

  explicit CDlgYarnRkAndCkRecordSearch(CWnd* pParent = nullptr);
  ~CDlgYarnRkAndCkRecordSearch() override;

  // The host's request to show one supplier's records: the range (all dates when `start` is not
  // a valid date) with its caption, the supplier name in the 供应商 column's filter bar, page 1.
  void ApplySupplierPreset(const CString& supplierName, const CString& caption, const COleDateTime& start,
                           const COleDateTime& end);

 protected:
  BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start, const CString& end,
                       const CString& keyword, int page, int pageRows, const CString& body) override;
  CString BuildPrintDataSet(const GridTableMap& checked) override;
};
