// 领用/退回记录 of 物料管理: the yarn issued to workers (领用) and handed back (退回), by date range,
// keyword and the grid's filter bar, deleted and printed as the grouped bill of "领用退回.repx".
#pragma once

#include <map>
#include <memory>

#include "DBYarnRecipientsRecord.h"
#include "DlgYarnRecordSearch.h"

class CDlgYarnRecipientsAndReturnRecordSearch : public CDlgYarnRecordSearch {
  DECLARE_DYNAMIC(CDlgYarnRecipientsAndReturnRecordSearch)

 public:
  static constexpr UINT IDD = 3157;
  static const CYarnRecordSearchTraits& Traits();

  explicit CDlgYarnRecipientsAndReturnRecordSearch(CWnd* pParent = nullptr);
  ~CDlgYarnRecipientsAndReturnRecordSearch() override;

  // The host's type request: all dates, "领用" (issue) or "退回" in the 操作类型 column's filter
  // bar (nothing while the column is hidden), page 1; nothing when `apply` is false.
  void SetTypeFilter(bool apply, bool issue);

  // Every record listed since the page was made, its latest listing by ID.
  const std::map<long long, std::unique_ptr<CDBYarnRecipientsRecordData>>& RecordCopies() const { return m_copies; }

 protected:
  void InitMemberPage() override;
  BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start, const CString& end,
                       const CString& keyword, int page, int pageRows, const CString& body) override;
  CString BuildPrintDataSet(const GridTableMap& checked) override;

 private:
  std::map<long long, std::unique_ptr<CDBYarnRecipientsRecordData>> m_copies;
};
