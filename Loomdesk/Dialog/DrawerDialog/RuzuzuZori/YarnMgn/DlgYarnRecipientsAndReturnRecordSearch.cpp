/*
 * Configures the shared yarn record search for issue and return records and supplies its page rows
 * and print data. RequestPageRows turns each fetched record into a table row and keeps a copy
 * under its ID; BuildPrintDataSet later finds the ticked rows' records among those copies.
 * Printing also needs the shared colour list that InitMemberPage fills, and asks anew for the
 * orders and the factory.
 */
#include "DlgYarnRecipientsAndReturnRecordSearch.h"

#include <cstdint>
#include <set>
#include <utility>

#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "DBYarnRecipientsNeed.h"
#include "DateTime.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecipientsAndReturnRecordSearch, CDlgYarnRecordSearch)

const CYarnRecordSearchTraits& CDlgYarnRecipientsAndReturnRecordSearch::Traits() {
  // The entries are positional, so their order must match the members of CYarnRecordSearchTraits;
  // a swapped nullptr or false could still compile. Being static, the object is built once and is
  // ready when the constructor passes it to the base class.
  static const CYarnRecordSearchTraits traits{u"CDlgYarnRecipientsAndReturnRecordSearch",
                                              tablekey::XmlYarnRecipientsOrReturnRdsSearch,
                                              u"纱线领用退回记录",
                                              {u"ID", u"cWeaveOrder", u"cColorName", u"cColorCylinder", u"cType",
                                               u"fWeight", u"cPersonName", u"dDate", u"fUnitPrice"},
                                              RUNTIME_CLASS(CDBYarnRecipientsRecordData),
                                              u"可输入加工单号或色号搜索",
                                              {{IDC_YARN_SEARCH_DATE, 200, 210},
                                               {IDC_YARN_SEARCH_EDIT, 200, 210},
                                               {IDC_YARN_SEARCH_QUERY, 95, 105},
                                               {IDC_YARN_SEARCH_DELETE, 95, 105},
                                               {IDC_YARN_SEARCH_PRINT, 95, 105},
                                               {IDC_YARN_SEARCH_PREVIEW, 95, 105}},
                                              {},
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              nullptr,
                                              false,
                                              0,
                                              0,
                                              {u"ID", u"cWeaveOrder", u"cColorName"},
                                              u"\\Rpts\\原料管理\\领用退回.repx",
                                              u"请勾选数据后打印",
                                              true,
                                              &CDBYarnRecipientsRecordList::RequestCount,
                                              &CDBYarnRecipientsRecordList::RequestDelete,
                                              nullptr};
  return traits;
}

CDlgYarnRecipientsAndReturnRecordSearch::CDlgYarnRecipientsAndReturnRecordSearch(CWnd* pParent)
    : CDlgYarnRecordSearch(IDD, Traits(), pParent) {
  RegisterYarnRecordSearchTemplate(IDD, u"纱线领用/退回记录", false);
}

CDlgYarnRecipientsAndReturnRecordSearch::~CDlgYarnRecipientsAndReturnRecordSearch() = default;

// The list is shared, so refilling it changes what its other users see. BuildPrintDataSet takes
// the colours' user-defined fields from it.
void CDlgYarnRecipientsAndReturnRecordSearch::InitMemberPage() {
  CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
  colours->DeleteAll();
  colours->RequestList(CString(), 0);
}

// With apply false the page stays as it is, including a filter set earlier. Otherwise the dates
// and the type text are set before the query, which starts at page 1.
void CDlgYarnRecipientsAndReturnRecordSearch::SetTypeFilter(bool apply, bool issue) {
  if (!apply) return;
  ShowAllDates();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->SetFilterBarText({{u"cType", issue ? u"领用" : u"退回"}});
  QueryRecords(1);
}

BOOL CDlgYarnRecipientsAndReturnRecordSearch::RequestPageRows(GridTableMap* rows, HttpData2Map* footer,
                                                              const CString& start, const CString& end,
                                                              const CString& keyword, int page, int pageRows,
                                                              const CString& body) {
  CDBYarnRecipientsRecordList list;
  // A failed request returns before the rows or the kept copies are touched.
  if (!list.RequestPage(footer, start, end, keyword, page, pageRows, body)) return FALSE;
  // Row keys count from 1, so three records become rows 1, 2 and 3.
  std::int64_t number = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const auto* record = static_cast<const CDBYarnRecipientsRecordData*>(list.GetNext(pos));
    // The list is local to this call, so printing needs its own copy of each record. A record
    // fetched again replaces the copy under its ID, while copies from other pages stay.
    auto copy = std::make_unique<CDBYarnRecipientsRecordData>();
    copy->Copy(*record);
    m_copies[record->ID] = std::move(copy);
    (*rows)[++number] = CDBYarnRecipientsRecordList::ToTableRow(record);
  }
  return TRUE;
}

CString CDlgYarnRecipientsAndReturnRecordSearch::BuildPrintDataSet(const GridTableMap& checked) {
  CYarnRecipientGroups groups;
  std::set<CString> orders;
  for (const auto& [key, row] : checked) {
    // The order is noted before the ID is checked, so a row without a kept record still has its
    // order looked up but adds no line to the bill.
    if (const CString* order = YarnRowText(row, u"cWeaveOrder")) orders.insert(*order);
    const CString* id = YarnRowText(row, u"ID");
    if (!id) continue;
    const auto copy = m_copies.find(YarnRowId(*id));
    if (copy == m_copies.end()) continue;
    AddYarnRecipientGroupLine(groups, *copy->second);
  }
  CYarnRecipientBillSources sources;
  // Each order once: its style number and what it needs and drew of each colour.
  std::map<std::pair<CString, CString>, CYarnRecipientNeed> needs;
  for (const CString& order : orders) {
    if (order.IsEmpty()) continue;
    CDBViewWeavingOrderData view;
    if (view.RequestOne(order) == 1) sources.styleOfOrder[order] = view.cKuanhao;
    std::vector<CYarnRecipientsNeed> colours;
    // Needs are keyed by order and colour together, and emplace keeps the first entry. If an order
    // listed one colour with 50 and then 30, 50 would stand.
    if (CYarnRecipientsNeed::RequestForOrder(order, CString(), colours))
      for (const auto& need : colours)
        needs.emplace(std::pair{order, need.cColorName}, CYarnRecipientNeed{need.fWeightAll, need.fWeightRecipients});
  }
  // The lambda refers to the local map, which works because the data set is built before this
  // method returns. An empty optional means no need is known, which differs from a need of 0.
  sources.needOf = [&needs](const CString& order, const CString& colour) -> std::optional<CYarnRecipientNeed> {
    const auto need = needs.find({order, colour});
    if (need == needs.end()) return std::nullopt;
    return need->second;
  };
  // A colour name alone may not be unique, so its info text is part of the key; the first match is
  // kept here too.
  std::map<std::pair<CString, CString>, std::array<CString, 3>> colourFields;
  const CDBColorInfoDataList* colourList = CDBColorInfoDataList::GetShared();
  for (POSITION pos = colourList->GetHeadPosition(); pos;) {
    const auto* colour = static_cast<const CDBColorInfoData*>(colourList->GetNext(pos));
    colourFields.emplace(std::pair{colour->cColorName, colour->cColorInfo},
                         std::array<CString, 3>{colour->cUserDefine1, colour->cUserDefine2, colour->cUserDefine3});
  }
  sources.colourFieldsOf = [&colourFields](const CString& colour,
                                           const CString& info) -> std::optional<std::array<CString, 3>> {
    const auto fields = colourFields.find({colour, info});
    if (fields == colourFields.end()) return std::nullopt;
    return fields->second;
  };
  CDBFactoryListData* factory = CDBFactoryListData::GetShared();
  // Requested for each print, and before the phone number is read from the shared object.
  factory->RequestInfo();
  sources.phone = factory->cContactPhone;
  sources.now = COleDateTime::GetCurrentTime().Format(u"%Y/%m/%d %X");
  return BuildYarnRecipientBillDataSet(groups, sources);
}
