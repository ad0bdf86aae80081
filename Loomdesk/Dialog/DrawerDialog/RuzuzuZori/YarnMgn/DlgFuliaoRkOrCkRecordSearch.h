// 辅料出入库记录 (function 233, template 1201): the accessory stock-ins and stock-outs page by page,
// by date range, accessory number and the grid's filter bar, re-priced and deleted. A member of the
// record-search family that sets itself up when it is made, has buttons instead of 更多设置, asks
// for the day after the range's end and sends the 供应商 column's filter as cSupplierName. The
// supplier reconciliation opens it for one supplier with a tagSupplierRecordJump.
#pragma once

#include "DlgYarnRecordSearch.h"
#include "PageJumpParams.h"

inline constexpr UINT IDC_FULIAO_RECORDS_SEARCH = 2933;
inline constexpr UINT IDC_FULIAO_RECORDS_PRICE = 4612;

class CDlgFuliaoRkOrCkRecordSearch : public CDlgYarnRecordSearch {
  DECLARE_DYNAMIC(CDlgFuliaoRkOrCkRecordSearch)

 public:
  static constexpr UINT IDD = 1201;
  static const CYarnRecordSearchTraits& Traits();

  explicit CDlgFuliaoRkOrCkRecordSearch(CWnd* pParent = nullptr);
  ~CDlgFuliaoRkOrCkRecordSearch() override;

  // Kind 1: the range and its caption on the date button, the supplier in the 供应商 column's
  // filter bar, page 1. Null or another kind changes nothing.
  void ApplySupplierPreset(const tagSupplierRecordJump* preset);
  // The page lists only when it is made, asked or paged, not when its tab comes to the front.
  void OnNotifyActivePage(WPARAM wParam) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start, const CString& end,
                       const CString& keyword, int page, int pageRows, const CString& body) override;
  CString BuildPrintDataSet(const GridTableMap& checked) override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg LRESULT OnOpenParam(WPARAM wParam, LPARAM lParam);
};
