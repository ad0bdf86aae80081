/*
 * Shows yarn sale records through CDlgYarnRecordSearch, with customers in the partner picker.
 * OwnExactItems narrows the shared record request to sales, while Traits carries the fixed
 * settings to the base. For printing, the checked rows are merged into bills, and
 * RequestCustomerBalance is handed over as the callback that finds a customer's receivables and
 * payments by code.
 */
#include "DlgYarnSaleSearch.h"

#include "DBInComeMgn.h"
#include "DBMaterialCusMgn.h"
#include "DBMaterialCusStatements.h"
#include "DBYarnMgnRecord.h"

IMPLEMENT_DYNAMIC(CDlgYarnSaleSearch, CDlgYarnRecordSearch)

namespace {

constexpr int kSaleIncomeType = 0;          // income
constexpr int kSaleIncomeCustomerKind = 3;  // a yarn customer's entries

}  // namespace

const CYarnRecordSearchTraits& CDlgYarnSaleSearch::Traits() {
  static const CYarnRecordSearchTraits traits = YarnMgnRecordSearchTraits(
      tablekey::XmlYarnMgnRecordSale, {{IDC_YARN_SEARCH_PARTNER_LABEL, 50, 60}, {IDC_YARN_SEARCH_PARTNER, 95, 105}},
      [](CYarnRecordSearchTraits& own) {
        own.section = u"CDlgYarnSaleSearch";
        own.gridCaption = u"纱线销售记录";
        own.partnerPopupName = u"CDlgYarnSaleSearchMaterial";
        own.partnerShownField = u"cMaterialCusName";
        own.partnerKeyField = u"cMaterialCusCode";
        own.partnerExactKey = u"cCkFactory";
        own.deleteRight = 117;
        own.priceRight = 118;
        own.templatePath = u"\\Rpts\\原料管理\\原料销售.repx";
      });
  return traits;
}

CDlgYarnSaleSearch::CDlgYarnSaleSearch(CWnd* pParent) : CDlgYarnRecordSearch(IDD, Traits(), pParent) {
  RegisterYarnRecordSearchTemplate(IDD, u"纱线销售记录", true, u"客户:", false);
}

CDlgYarnSaleSearch::~CDlgYarnSaleSearch() = default;

BOOL CDlgYarnSaleSearch::RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start,
                                         const CString& end, const CString& keyword, int page, int pageRows,
                                         const CString& body) {
  return CDBYarnMgnRecordList::RequestPageRows(rows, footer, start, end, keyword, page, pageRows, body);
}

// RequestPageRows uses the same record list call as the stock-in and stock-out page, so this exact
// match on cType is what marks the request as one for sales.
std::vector<std::pair<CString, CString>> CDlgYarnSaleSearch::OwnExactItems() const { return {{u"cType", u"销售"}}; }

void CDlgYarnSaleSearch::LoadPartnerRows(GridTableMap& rows) {
  // When there is no shared list or its request is refused, `rows` stays as the caller passed it.
  CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
  if (customers && customers->RequestList()) customers->ToTableRows(rows, CString(), 0);
}

CYarnCustomerBalance CDlgYarnSaleSearch::RequestCustomerBalance(const CString& code) {
  CYarnCustomerBalance balance;
  // The local date of this computer, written in the same year-month-day form as the fixed start
  // date below.
  const CString today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d");
  balance.receivables = Decimal::FromDouble(
      CDBMaterialCusStatementsList::RequestReceivables(code, u"1970-01-01", today), Decimal::kMoneyPlaces);
  CDBInComeMgnList income;
  // Each amount becomes a Decimal before it is added, so ten entries of 0.10 come to exactly 1.00
  // and no binary remainder builds up along the sum.
  if (income.RequestDetail(kSaleIncomeType, code, kSaleIncomeCustomerKind))
    for (int i = 0; i < income.GetCount(); ++i)
      if (const CDBInComeMgnData* entry = income.At(i))
        balance.paid = balance.paid.Plus(Decimal::FromDouble(entry->fMoney, Decimal::kMoneyPlaces));
  return balance;
}

CString CDlgYarnSaleSearch::BuildPrintDataSet(const GridTableMap& checked) {
  // RequestCustomerBalance can be passed as a plain function pointer because it is static and uses
  // no state of the page.
  return BuildYarnSaleBillDataSet(MergeYarnSaleBillRows(checked), &CDlgYarnSaleSearch::RequestCustomerBalance);
}
