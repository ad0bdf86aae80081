// 纱线销售记录 (tab 9 of 物料管理, template 1317): the yarn sale records (cType "销售"), by customer,
// date range and keyword, deleted (117), re-priced (118) and printed as the bill "纱线销售单" with
// each customer's receivables and what is still owed.
#pragma once

#include "DlgYarnRecordSearch.h"

class CDlgYarnSaleSearch : public CDlgYarnRecordSearch {
  DECLARE_DYNAMIC(CDlgYarnSaleSearch)

 public:
  static constexpr UINT IDD = 1317;
  static const CYarnRecordSearchTraits& Traits();

  explicit CDlgYarnSaleSearch(CWnd* pParent = nullptr);
  ~CDlgYarnSaleSearch() override;

  // The host's search text: the family's linked keyword.
  void SetSearchText(int flag, const CString& text) { ApplyLinkedKeyword(flag, text); }

  // A customer's receivables (1970-01-01 to today) and the sum of its income entries; a refused
  // request counts 0.
  static CYarnCustomerBalance RequestCustomerBalance(const CString& code);

 protected:
  BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start, const CString& end,
                       const CString& keyword, int page, int pageRows, const CString& body) override;
  CString BuildPrintDataSet(const GridTableMap& checked) override;
  std::vector<std::pair<CString, CString>> OwnExactItems() const override;
  void LoadPartnerRows(GridTableMap& rows) override;
};
