/*
 * Adapts a shared record-search page to accessory stock movements. Traits() gives the base class
 * its settings and the functions that count, delete and re-price, while RequestPageRows fetches
 * one page of rows. The page sets itself up and lists page 1 in OnInitDialog. A supplier jump
 * arrives later as a window message, writes its date range and supplier into the controls, and
 * lists page 1 again.
 */
#include "DlgFuliaoRkOrCkRecordSearch.h"

#include <map>

#include "DBFuliaoRkOrCk.h"
#include "DialogTemplate.h"
#include "PageTemplate.h"
#include "TabDialog.h"

IMPLEMENT_DYNAMIC(CDlgFuliaoRkOrCkRecordSearch, CDlgYarnRecordSearch)

namespace ui = loom::ui;

namespace {

// The dates come before the keyword here but after it in RequestCount. All are CString, so a
// swapped pair would still compile and count the wrong records.
BOOL CountMovements(int* count, const CString& start, const CString& end, const CString& keyword, const CString& body) {
  *count = CDBFuliaoRkOrCkList::RequestCount(keyword, start, end, body);
  // TRUE whatever the count is; the result travels only through count, which must not be null.
  return TRUE;
}

// The ids arrive joined in one string and are split before the request. The request's own result
// is returned.
BOOL DeleteMovements(const CString& ids, const CString& maker, const CString& factoryCode) {
  // An empty record, needed only to make the call; none of its fields are filled in here.
  CDBFuliaoRkOrCkData movement;
  return movement.RequestDelete(YarnSplitIds(ids), maker, factoryCode);
}

}  // namespace

const CYarnRecordSearchTraits& CDlgFuliaoRkOrCkRecordSearch::Traits() {
  // Built on the first call and kept for the life of the program, so the constructor can pass it
  // to the base before this object's own members exist. Designated initializers must stay in the
  // order the struct declares its fields.
  static const CYarnRecordSearchTraits traits{.section = u"CDlgFuliaoRkOrCkRecordSearch",
                                              .tableKey = tablekey::XML_TABLE_FULIAO_STOCK_RECORDS,
                                              .gridCaption = u"",
                                              .keyFields = {},
                                              .recordClass = RUNTIME_CLASS(CDBFuliaoRkOrCkData),
                                              .prompt = u"可输入辅料编号搜索",
                                              .layout = {{IDC_YARN_SEARCH_DATE, 200, 210},
                                                         {IDC_FULIAO_RECORDS_SEARCH, 200, 210},
                                                         {IDC_YARN_SEARCH_QUERY, 95, 105},
                                                         {IDC_YARN_SEARCH_DELETE, 95, 105},
                                                         {IDC_FULIAO_RECORDS_PRICE, 95, 105}},
                                              .typeItems = {},
                                              .typeKey = nullptr,
                                              .partnerPopupName = nullptr,
                                              .partnerShownField = nullptr,
                                              .partnerKeyField = nullptr,
                                              .partnerExactKey = nullptr,
                                              .moreMenu = false,
                                              .deleteRight = 0,
                                              .priceRight = 0,
                                              .deleteCells = {},
                                              .templatePath = u"",
                                              .noRowsTip = u"",
                                              .rowsBeforeTemplate = false,
                                              .requestCount = &CountMovements,
                                              .requestDelete = &DeleteMovements,
                                              .requestUnitPrice = &CDBFuliaoRkOrCkList::RequestModifyUnitPrice,
                                              .searchEditId = IDC_FULIAO_RECORDS_SEARCH,
                                              .endShiftDays = 1,
                                              .filterKeysSentAs = {{u"cSupplier", u"cSupplierName"}},
                                              .priceQuestion = u"修改单价将会影响辅料记录总金额，是否继续？",
                                              .noDeleteRowsTip = u"请选择数据！",
                                              .deleteFailedTip = u"删除失败！",
                                              .deleteDoneTip = u"删除成功！",
                                              .deleteListsPageOne = true};
  return traits;
}

// The price button and the search box have ids of this page's own, so they are bound here to
// handlers this class inherits. Messages not listed go on to the base class's map.
BEGIN_MESSAGE_MAP(CDlgFuliaoRkOrCkRecordSearch, CDlgYarnRecordSearch)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_FULIAO_RECORDS_PRICE, &CDlgFuliaoRkOrCkRecordSearch::OnPriceClicked)
  ON_NOTIFY(NM_RETURN, IDC_FULIAO_RECORDS_SEARCH, &CDlgFuliaoRkOrCkRecordSearch::OnSearchReturn)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgFuliaoRkOrCkRecordSearch::OnOpenParam)
END_MESSAGE_MAP()

CDlgFuliaoRkOrCkRecordSearch::CDlgFuliaoRkOrCkRecordSearch(CWnd* pParent)
    : CDlgYarnRecordSearch(IDD, Traits(), pParent) {
  // The template has to be registered before the dialog window is created from it. The controls
  // all start at 0,0, and their widths on the page are given by the layout entries in Traits().
  RegisterPageTemplateOnce(IDD, 531, 260,
                           {ui::EditText(IDC_FULIAO_RECORDS_SEARCH, 0, 0, 100, 14),
                            ui::PushButton(u"查询", IDC_YARN_SEARCH_QUERY, 0, 0, 50, 14),
                            ui::PushButton(u"删除", IDC_YARN_SEARCH_DELETE, 0, 0, 50, 14),
                            ui::PushButton(u"修改单价", IDC_FULIAO_RECORDS_PRICE, 0, 0, 50, 14)},
                           u"辅料出入库记录");
}

CDlgFuliaoRkOrCkRecordSearch::~CDlgFuliaoRkOrCkRecordSearch() = default;

BOOL CDlgFuliaoRkOrCkRecordSearch::OnInitDialog() {
  CDlgYarnRecordSearch::OnInitDialog();
  InitPage();
  // InitPage has just run, so set-up is no longer marked as pending when the first query starts.
  m_bSetUpPending = false;
  QueryRecords(1);
  LayoutControls();
  return TRUE;
}

// Calls CTabDialog directly and so bypasses the record-search base's handler; set-up and the first
// listing belong to OnInitDialog.
void CDlgFuliaoRkOrCkRecordSearch::OnShowWindow(BOOL bShow, UINT nStatus) { CTabDialog::OnShowWindow(bShow, nStatus); }

void CDlgFuliaoRkOrCkRecordSearch::OnNotifyActivePage(WPARAM) {}

BOOL CDlgFuliaoRkOrCkRecordSearch::RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start,
                                                   const CString& end, const CString& keyword, int page, int pageRows,
                                                   const CString& body) {
  CDBFuliaoRkOrCkList movements;
  // The page size goes before the page number here, the reverse of this method's parameters. Both
  // are int: page 2 of 50 rows must be passed as 50, 2.
  movements.RequestPage(keyword, start, end, pageRows, page, body, footer);
  movements.ToTableRows(*rows);
  return TRUE;
}

// The page prints nothing.
CString CDlgFuliaoRkOrCkRecordSearch::BuildPrintDataSet(const GridTableMap&) { return CString(); }

void CDlgFuliaoRkOrCkRecordSearch::ApplySupplierPreset(const tagSupplierRecordJump* preset) {
  if (!preset || preset->nKind != 1) return;
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) {
    m_pDateButton->SetDateRange(preset->dtBegin, preset->dtEnd);
    m_pDateButton->SetWindowText(preset->strText2);
  }
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    // The other columns' filter texts stay.
    std::map<CString, CString> texts;
    // The texts are read before the supplier column's filter is applied and written back as one
    // map afterwards. With {A: "x", cSupplier: "old"}, A keeps "x" and only cSupplier is replaced.
    m_pGrid->SaveFilterBarTexts(texts);
    m_pGrid->ApplyFilterByColumn({u"cSupplier"}, TRUE);
    texts[u"cSupplier"] = preset->strText1;
    m_pGrid->SetFilterBarText(texts);
  }
  // Runs even when the date button or the grid has no window yet. It starts at page 1 because the
  // narrowed result may have fewer pages than the one shown before.
  QueryRecords(1);
}

// wParam carries a pointer to the preset, which is read before this handler returns and not kept.
// The sender must keep the structure alive until then.
LRESULT CDlgFuliaoRkOrCkRecordSearch::OnOpenParam(WPARAM wParam, LPARAM) {
  ApplySupplierPreset(reinterpret_cast<const tagSupplierRecordJump*>(wParam));
  return 0;
}
