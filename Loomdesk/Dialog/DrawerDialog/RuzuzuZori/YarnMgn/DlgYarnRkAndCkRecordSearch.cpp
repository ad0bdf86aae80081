/*
 * Shows yarn stock-in and stock-out records a page at a time on top of CDlgYarnRecordSearch. The
 * base gets a static table of settings at construction, and the overrides supply the page rows and
 * the print data. Printing merges the checked rows and looks up statement totals by supplier code.
 * A host can aim the page at one supplier through ApplySupplierPreset, which sets dates and filter
 * first and queries last.
 */
#include "DlgYarnRkAndCkRecordSearch.h"

#include "DBSupplierStatements.h"
#include "DBYarnMgnRecord.h"

IMPLEMENT_DYNAMIC(CDlgYarnRkAndCkRecordSearch, CDlgYarnRecordSearch)

const CYarnRecordSearchTraits& CDlgYarnRkAndCkRecordSearch::Traits() {
  // Built on the first call and shared by every instance. Traits is static, so the constructor can
  // call it in its initializer list, before the base part exists.
  static const CYarnRecordSearchTraits traits =
      YarnMgnRecordSearchTraits(tablekey::XmlYarnRkOrCkRecordsSearch,
                                {{IDC_YARN_SEARCH_TYPE_LABEL, 95, 105},
                                 {IDC_YARN_SEARCH_TYPE, 95, 105},
                                 {IDC_YARN_SEARCH_PARTNER_LABEL, 70, 80},
                                 {IDC_YARN_SEARCH_PARTNER, 95, 105}},
                                [](CYarnRecordSearchTraits& own) {
                                  own.section = u"CDlgYarnRkAndCkRecordSearch";
                                  own.gridCaption = u"纱线出入库记录";
                                  own.typeItems = {u"入库", u"出库"};
                                  own.typeKey = u"ctype";
                                  own.partnerPopupName = u"CDlgYarnRkAndCkRecordSearchSupplier";
                                  own.partnerShownField = u"cSupplierName";
                                  own.partnerKeyField = u"cSupplierCode";
                                  own.partnerExactKey = u"cYarnFactory";
                                  own.deleteRight = 113;
                                  own.priceRight = 114;
                                  own.templatePath = u"\\Rpts\\原料管理\\原料出入库.repx";
                                });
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
    // A refused request gives default-built totals instead of stopping, so the bill still comes
    // out for the other suppliers.
    if (!statements.RequestList(code)) return CYarnSupplierTotals{};
    return YarnSupplierTotalsOf(statements);
  });
}

void CDlgYarnRkAndCkRecordSearch::ApplySupplierPreset(const CString& supplierName, const CString& caption,
                                                      const COleDateTime& start, const COleDateTime& end) {
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) {
    // Only the status of `start` is tested, so a caller that passes a valid start must pass a
    // usable `end` with it.
    if (start.GetStatus() != COleDateTime::valid)
      m_pDateButton->Init(1);
    else
      m_pDateButton->SetDateRange(start, end);
    m_pDateButton->SetWindowText(caption);
  }
  // Without a grid window the supplier is dropped, not remembered, so the call has to come after
  // the grid is created. The filter text goes in before the query so that the first page read is
  // already narrowed.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    m_pGrid->ApplyFilterByColumn({u"cYarnFactoryName"}, TRUE);
    m_pGrid->SetFilterBarText({{u"cYarnFactoryName", supplierName}});
    QueryRecords(1);
  }
}
