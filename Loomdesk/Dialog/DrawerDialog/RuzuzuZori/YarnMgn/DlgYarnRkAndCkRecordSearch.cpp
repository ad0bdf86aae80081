#include "DlgYarnRkAndCkRecordSearch.h"

#include "DBSupplierStatements.h"
#include "DBYarnMgnRecord.h"

IMPLEMENT_DYNAMIC(CDlgYarnRkAndCkRecordSearch, CDlgYarnRecordSearch)

const CYarnRecordSearchTraits& CDlgYarnRkAndCkRecordSearch::Traits() {
  static const CYarnRecordSearchTraits traits{
      u"CDlgYarnRkAndCkRecordSearch",
      tablekey::XmlYarnRkOrCkRecordsSearch,
      u"纱线出入库记录",
      {u"ID", u"cWeaveCode", u"cColorName", u"cColorCylinder", u"cType", u"fWeight", u"dDate"},
      RUNTIME_CLASS(CDBYarnMgnRecordData),
      u"可输入加工单号或色号搜索",
      {{IDC_YARN_SEARCH_DATE, 180, 190},
       {IDC_YARN_SEARCH_EDIT, 170, 180},
       {IDC_YARN_SEARCH_QUERY, 95, 105},
       {IDC_YARN_SEARCH_TYPE_LABEL, 95, 105},
       {IDC_YARN_SEARCH_TYPE, 95, 105},
       {IDC_YARN_SEARCH_PARTNER_LABEL, 70, 80},
       {IDC_YARN_SEARCH_PARTNER, 95, 105},
       {IDC_YARN_SEARCH_MORE, 95, 105}},
      {u"入库", u"出库"},
      u"ctype",
      u"CDlgYarnRkAndCkRecordSearchSupplier",
      u"cSupplierName",
      u"cSupplierCode",
      u"cYarnFactory",
      true,
      113,
      114,
      {u"ID", u"cWeaveCode", u"cColorName"},
      u"\\Rpts\\原料管理\\原料出入库.repx",
      u"请先勾选表格数据",
      false,
      &CDBYarnMgnRecordList::RequestCount,
      &CDBYarnMgnRecordList::RequestDelete,
      &CDBYarnMgnRecordList::RequestModifyUnitPrice};
  return traits;
}

CDlgYarnRkAndCkRecordSearch::CDlgYarnRkAndCkRecordSearch(CWnd* pParent) : CDlgYarnRecordSearch(IDD, Traits(), pParent) {
  RegisterYarnRecordSearchTemplate(IDD, u"纱线出入库记录", true);
}

CDlgYarnRkAndCkRecordSearch::~CDlgYarnRkAndCkRecordSearch() = default;

BOOL CDlgYarnRkAndCkRecordSearch::RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start,
                                                  const CString& end, const CString& keyword, int page, int pageRows,
                                                  const CString& body) {
  return CDBYarnMgnRecordList::RequestPageRows(rows, footer, start, end, keyword, page, pageRows, body);
}

CString CDlgYarnRkAndCkRecordSearch::BuildPrintDataSet(const GridTableMap& checked) {
  return BuildYarnInoutBillDataSet(MergeYarnInoutBillRows(checked), [](const CString& code) {
    // No code is no supplier: the service would answer every supplier's statements.
    if (code.IsEmpty()) return CYarnSupplierTotals{};
    CDBSupplierStatementsList statements;
    if (!statements.RequestList(code)) return CYarnSupplierTotals{};
    return YarnSupplierTotalsOf(statements);
  });
}

void CDlgYarnRkAndCkRecordSearch::ApplySupplierPreset(const CString& supplierName, const CString& caption,
                                                      const COleDateTime& start, const COleDateTime& end) {
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) {
    if (start.GetStatus() != COleDateTime::valid)
      m_pDateButton->Init(1);
    else
      m_pDateButton->SetDateRange(start, end);
    m_pDateButton->SetWindowText(caption);
  }
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    m_pGrid->ApplyFilterByColumn({u"cYarnFactoryName"}, TRUE);
    m_pGrid->SetFilterBarText({{u"cYarnFactoryName", supplierName}});
    QueryRecords(1);
  }
}
