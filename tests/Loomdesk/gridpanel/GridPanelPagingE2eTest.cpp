// A paging panel against loomserve: a page-like owner answers the panel's page
// requests as paging pages do, with the sort, the filter-bar texts and the sum
// types turned into the list request of the service's test family.
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>

#include "DataListMid.h"
#include "GridPanelTestSupport.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "HttpsTestItem.h"
#include "RegisteredMessages.h"
#include "StandardResult.h"
#include "UiHooks.h"

namespace gridpaneltest {
namespace {

// Drives one paging grid panel against a running test server and checks what it shows after each
// reply. An action on the panel sends the owner window a page request; the owner stores it and
// posts itself a message, whose handler calls the fixture's load function. That function builds
// one JSON body from the panel's filters, sort and sum types, asks for the count and then the
// rows, and only then changes the panel. The tests wait on the owner's list of load results, so a
// reload has finished before they look.
const CString kPagingKey = u"XML_TEST_PAGING_PANEL";

using httpstest::CTestItem;
const CRuntimeClass* Item() { return RUNTIME_CLASS(CTestItem); }
constexpr UINT kReload = WM_APP + 71;

// The page: copies the request, posts itself the reload, and reloads through `load`.
class CPagingOwner : public CWnd, public CNoteWindow {
 public:
  std::function<bool(GridPageInfo)> load;
  GridPageInfo pending;
  std::vector<bool> results;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kReload) {
      // The result is stored after the load returns, so a grown list means the panel is already
      // updated or the load has failed.
      results.push_back(load(pending));
      return 0;
    }
    if (message == UM_GRID_PAGE_REQUEST) {
      // A copy by value, because the posted reload runs after this message has returned and the
      // sender's structure may be gone by then.
      pending = *reinterpret_cast<const GridPageInfo*>(wParam);
      // Posted rather than called, so the panel finishes handling the click or key before its rows
      // are replaced. Control then goes on to Record, which lets the tests count the request.
      PostMessage(kReload, 0, 0);
    }
    LRESULT result = 0;
    if (Record(message, wParam, lParam, &result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class PagingPanelE2e : public PanelFixture<httpstest::HttpsE2eTest> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // Static, so the 120 rows go in once for all tests of the process. A second insertion would
    // double the counts and totals the tests expect.
    static bool inserted = false;
    if (!inserted) {
      const char* names[] = {"张三", "李四", "王五", "赵六"};
      for (int i = 1; i <= 120; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "PG-%03d", i);
        // The expected numbers come from here: quantities 1 to 120 add up to 7260, and 119 * 12.75
        // + 13.25 = 1530.50. Every fourth row, 30 in all, takes names[0].
        ASSERT_GT(InsertItem(code, names[i % 4], i, i == 120 ? 13.25 : 12.75), 0);
      }
      inserted = true;
    }
    tag_GridCtrl_TableAtrri attr;
    AddColumn(attr, 1, u"cCode", u"编号", 100, 1, 0);
    AddColumn(attr, 2, u"cName", u"名称", 100, 1, 0);
    AddColumn(attr, 3, u"nQty", u"数量", 90, 1, 0);
    AddColumn(attr, 4, u"fPrice", u"金额", 100, 1, 0);
    AddColumn(attr, 5, u"cLocal", u"本地", 80, 1, 0);  // a column the service does not know
    // Search type 1 makes this column's filter text go out as an exact match; ListBody puts other
    // types under the fuzzy map.
    attr.mapColumns[u"cName"].enSerchType = 1;
    attr.mapColumns[u"nQty"].enColSumType = 1;
    attr.mapColumns[u"fPrice"].enColSumType = 1;
    // Any sum type but 1 is left out of the request, so no total comes back for this column and
    // its footer stays as it was.
    attr.mapColumns[u"cLocal"].enColSumType = 4;
    attr.isShowSumBar = 1;
    attr.isShowSortBar = 1;
    WriteUserStyle(kPagingKey, attr);
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"page", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override {
    // The panels go first, since they hold a pointer to the owner window destroyed next.
    panels.clear();
    owner.DestroyWindow();
    PanelFixture::TearDown();
  }

  // The list request of the page: the filters (its own scope "PG-" unless the code is filtered),
  // the sort and the sum types.
  static CString ListBody(CDlgBCGGrid& panel) {
    std::map<CString, std::pair<BYTE, CString>> filters;
    panel.GetFilterBarTexts(filters);
    // Keeps the list to this fixture's rows. A typed code filter replaces the scope instead of
    // adding to it, so its text has to carry the prefix itself, as PG-01 does.
    if (!filters.count(u"cCode")) filters[u"cCode"] = {0, u"PG-"};
    // With a name filter and a descending quantity sort, the body has cCode "PG-" under
    // fuzzymatchMap, the name under exactMatchMap, nQty "d" under sortMap, and fPrice and nQty "1"
    // under statisticsMap.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    // Two passes over the same filters, because each map has to be written as one closed object. A
    // map without entries is still sent, as an empty object.
    for (const BYTE type : {BYTE{0}, BYTE{1}}) {
      writer.Key(type == 0 ? "fuzzymatchMap" : "exactMatchMap");
      writer.StartObject();
      for (const auto& [field, filter] : filters) {
        if ((filter.first == 1) != (type == 1)) continue;
        writer.Key(field.ToUtf8().c_str());
        writer.String(filter.second.ToUtf8().c_str());
      }
      writer.EndObject();
    }
    writer.Key("sortMap");
    writer.StartObject();
    CString field;
    BOOL ascending = TRUE;
    if (panel.GetSortInfo(field, ascending)) {
      writer.Key(field.ToUtf8().c_str());
      writer.String(ascending ? "a" : "d");
    }
    writer.EndObject();
    writer.Key("statisticsMap");
    writer.StartObject();
    std::map<CString, BYTE> types;
    panel.GetColumnSumTypes(types, nullptr);
    for (const auto& [id, type] : types) {
      if (type != 1) continue;
      writer.Key(id.ToUtf8().c_str());
      writer.String(std::to_string(type).c_str());
    }
    writer.EndObject();
    writer.EndObject();
    return CString(buffer.GetString());
  }

  // The page's reload: count, page, rows; nothing changes when a request fails.
  bool Load(CDlgBCGGrid& panel, GridPageInfo info) {
    // Built once and sent with both requests, so the count and the rows answer the same filters.
    const CString body = ListBody(panel);
    std::unique_ptr<CStandardResult> counted(HttpGetResult(u"/basic/test/item/count", u"", TRUE, body));
    if (!counted) {
      UiHooks::Tip(u"网络连接失败，请检查网络！", 1, 2000);
      return false;
    }
    if (!counted->IsSuccess()) {
      UiHooks::Tip(counted->mesg, 2, 2000);
      return false;
    }
    const int records = _wtoi(counted->data);
    const int rows = panel.GetPageRows();
    // Rounds up, with at least one page: at 50 rows a page, 120 records give 169 / 50 = 3, and 0
    // records give 0, raised to 1. The page size must not be zero.
    const int pages = std::max(1, (records + rows - 1) / rows);
    // Goes back to page 1 when the page's first row lies past the last record: page 3 starts at
    // row 101, which 10 records don't reach.
    if ((info.nCurPage - 1) * rows + 1 > records) info.nCurPage = 1;
    CString query;
    query.Format(u"nPage=%d&nSize=%d", info.nCurPage, rows);
    CDataListMid list;
    HttpData2Map totals;
    if (!HttpGetListWithData2(u"/basic/test/item/list", &list, &totals, Item(), query, body) ||
        HttpLastReplyRefused()) {
      // Only a lost connection gets a tip here; a refused list reply just returns false.
      if (HttpLastReplyStatus().kind == HttpReplyKind::TransportFailed)
        UiHooks::Tip(u"网络连接失败，请检查网络！", 1, 2000);
      return false;
    }
    GridTableMap data;
    for (int i = 0; i < list.GetCount(); ++i) {
      const auto* item = static_cast<const httpstest::CTestItem*>(list.GetAtIndex(i));
      // Keys are positions within the page, starting at 0 on each page, not record numbers.
      GridRowMap& row = data[i];
      GridRowSetCell(row, u"cCode", item->cCode, 6);
      GridRowSetCell(row, u"cName", item->cName, 6);
      GridRowSetCellFormat(row, u"nQty", u"%d", item->nQty);
      row[u"nQty"].m_byValueType = 1;
      GridRowSetCellFormat(row, u"fPrice", u"%.2f", item->fPrice);
      row[u"fPrice"].m_byValueType = 2;
      GridRowSetCell(row, u"cLocal", u"", 6);
    }
    // The panel is first changed below this point, after the last early return. That is what keeps
    // the old rows, label and buttons when a request fails.
    info.nPageCount = pages;
    panel.SetPageInfo(info);
    panel.SetFieldTextMap(totals);
    panel.SetTableData(data);
    // The new data shows only once the grid is rebuilt, so this comes after the setters.
    panel.RefreshGrid(TRUE);
    return true;
  }

  CDlgBCGGrid& MakePagingPanel() {
    PanelOptions options;
    options.paging = TRUE;
    options.owner = &owner;
    CDlgBCGGrid& panel = MakePanel(kPagingKey, {}, options);
    // The function keeps a reference to this panel, so it must not run after the panels are
    // cleared. Making another panel redirects the owner to that one.
    owner.load = [this, &panel](GridPageInfo info) { return Load(panel, info); };
    return panel;
  }
  // Waits for the reload of the request made by `act`; the number of requests it made.
  int Request(const std::function<void()>& act) {
    const size_t before = owner.results.size();
    const int requests = owner.Count(UM_GRID_PAGE_REQUEST);
    act();
    // Waits on finished loads, not on requests, and a failed load counts too, so refused requests
    // don't run into the five-second limit.
    EXPECT_TRUE(WaitUntil([&] { return owner.results.size() > before; }, std::chrono::milliseconds(5000)));
    // Gives a second, unwanted request the chance to arrive and be counted.
    PumpEvents();
    return owner.Count(UM_GRID_PAGE_REQUEST) - requests;
  }
  static int Column(CDlgBCGGrid& panel, const CString& field) {
    // Stays -1 when the panel has no column for the field.
    int column = -1;
    panel.GetFieldColumn(column, field);
    return column;
  }
  static CString Cell(CDlgBCGGrid& panel, int row, const CString& field) {
    return panel.GetGrid()->GetRow(row)->GetItem(Column(panel, field))->GetLabel();
  }
  static CString Footer(CDlgBCGGrid& panel, const CString& field) {
    return panel.GetGrid()->GetColumnsInfo().GetColumnFooterText(Column(panel, field));
  }
  static CString Label(CDlgBCGGrid& panel) {
    CString text;
    panel.m_stPageLabel.GetWindowText(text);
    return text;
  }
  void ExpectButtons(CDlgBCGGrid& panel, BOOL prev, BOOL next, const char16_t* label) {
    EXPECT_EQ(panel.m_btnPrevPage.IsWindowEnabled(), prev) << CString(label).ToUtf8();
    EXPECT_EQ(panel.m_btnNextPage.IsWindowEnabled(), next) << CString(label).ToUtf8();
    EXPECT_EQ(Label(panel), CString(label));
  }

  CPagingOwner owner;
};

TEST_F(PagingPanelE2e, PagesSortsAndFiltersGoToTheServiceAndItsTotalsShow) {
  CDlgBCGGrid& panel = MakePagingPanel();
  ExpectButtons(panel, FALSE, FALSE, u"第 1 / 1 页");
  // Called directly, since the first fill comes from the page and not from a panel request.
  ASSERT_TRUE(Load(panel, panel.GetPageInfo()));
  ExpectButtons(panel, FALSE, TRUE, u"第 1 / 3 页");
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), 50);
  EXPECT_EQ(Footer(panel, u"fPrice"), CString(u"1530.50"));
  EXPECT_EQ(Footer(panel, u"nQty"), CString(u"7260"));
  // Text set by hand, to show later that a page change with service totals doesn't wipe a column
  // that has none.
  panel.GetGrid()->GetColumnsInfo().SetColumnFooterText(Column(panel, u"cLocal"), u"本页");

  // A header click: the arrow on the column, one request, rows sorted by the service.
  EXPECT_EQ(Request([&] { panel.GetGrid()->ToggleSortColumn(Column(panel, u"nQty")); }), 1);
  // The second toggle turns the sort to descending, so page 1 holds 120 down to 71 and page 2
  // starts at 70.
  EXPECT_EQ(Request([&] { panel.GetGrid()->ToggleSortColumn(Column(panel, u"nQty")); }), 1);
  EXPECT_EQ(panel.GetGrid()->GetSortColumn(), Column(panel, u"nQty"));
  EXPECT_EQ(panel.GetGrid()->GetColumnsInfo().GetColumnState(Column(panel, u"nQty")), -1);
  EXPECT_EQ(Cell(panel, 0, u"nQty"), CString(u"120"));
  EXPECT_EQ(Cell(panel, 49, u"nQty"), CString(u"71"));

  EXPECT_EQ(Request([&] { panel.m_btnNextPage.SendMessage(BM_CLICK, 0, 0); }), 1);
  ExpectButtons(panel, TRUE, TRUE, u"第 2 / 3 页");
  EXPECT_EQ(Cell(panel, 0, u"nQty"), CString(u"70"));
  // The service's totals; the column without one keeps its footer.
  EXPECT_EQ(Footer(panel, u"fPrice"), CString(u"1530.50"));
  EXPECT_EQ(Footer(panel, u"cLocal"), CString(u"本页"));
  loom::ui::testing::SaveScreenshot(panel, "grid_panel_paging");
  EXPECT_EQ(Request([&] { panel.m_btnNextPage.SendMessage(BM_CLICK, 0, 0); }), 1);
  ExpectButtons(panel, TRUE, FALSE, u"第 3 / 3 页");
  // 120 records less two full pages of 50.
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), 20);

  // Typing sends nothing until Enter; the text goes as a fuzzy match.
  const int before = owner.Count(UM_GRID_PAGE_REQUEST);
  panel.GetGrid()->SetFilterBarText(Column(panel, u"cCode"), u"PG-01");
  PumpEvents();
  EXPECT_EQ(owner.Count(UM_GRID_PAGE_REQUEST), before);
  BCGP_FILTER_COLUMN_INFO enter(Column(panel, u"cCode"), u"PG-01");
  // Sent synchronously, so the local structure behind the pointer is still alive while the panel
  // reads it.
  EXPECT_EQ(Request([&] { panel.SendMessage(BCGM_GRID_FILTER_BAR_ENTER_MSG, 0, reinterpret_cast<LPARAM>(&enter)); }),
            1);
  ExpectButtons(panel, FALSE, FALSE, u"第 1 / 1 页");
  // PG-010 to PG-019 match, and their quantities 10 to 19 add up to 145.
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), 10);
  EXPECT_EQ(panel.GetGrid()->GetRowCount(TRUE), 10);  // the service filtered; the grid hides nothing
  EXPECT_EQ(Footer(panel, u"nQty"), CString(u"145"));
  // Emptying the edit asks at once; an exact name match goes as exactMatchMap.
  EXPECT_EQ(Request([&] { panel.GetGrid()->SetFilterBarText(Column(panel, u"cCode"), u""); }), 1);
  ExpectButtons(panel, FALSE, TRUE, u"第 1 / 3 页");
  panel.GetGrid()->SetFilterBarText(Column(panel, u"cName"), u"张三");
  BCGP_FILTER_COLUMN_INFO name(Column(panel, u"cName"), u"张三");
  EXPECT_EQ(Request([&] { panel.SendMessage(BCGM_GRID_FILTER_BAR_ENTER_MSG, 0, reinterpret_cast<LPARAM>(&name)); }), 1);
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), 30);
  for (int r = 0; r < 30; ++r) EXPECT_EQ(Cell(panel, r, u"cName"), CString(u"张三")) << r;
  EXPECT_EQ(Cell(panel, 0, u"nQty"), CString(u"120"));  // still sorted descending
}

TEST_F(PagingPanelE2e, ARefusedOrFailedRequestLeavesRowsLabelAndButtons) {
  CDlgBCGGrid& panel = MakePagingPanel();
  ASSERT_TRUE(Load(panel, panel.GetPageInfo()));
  const CString first = Cell(panel, 0, u"cCode");
  // Sorting by a field the service does not know: refused (100400).
  tips_.Clear();
  EXPECT_EQ(Request([&] { panel.GetGrid()->ToggleSortColumn(Column(panel, u"cLocal")); }), 1);
  EXPECT_EQ(owner.results.back(), false);
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100400"));
  EXPECT_FALSE(tips_.TipTexts().empty());
  ExpectButtons(panel, FALSE, TRUE, u"第 1 / 3 页");
  EXPECT_EQ(Cell(panel, 0, u"cCode"), first);
  EXPECT_EQ(panel.GetGrid()->GetRowCount(), 50);
  // The refused sort is still set on the grid and would go into the next request body, so it is
  // taken off.
  panel.GetGrid()->GetColumnsInfo().RemoveSortColumn(Column(panel, u"cLocal"));

  // The service is gone: the next page fails and nothing moves.
  tips_.Clear();
  Server().Stop();
  EXPECT_EQ(Request([&] { panel.m_btnNextPage.SendMessage(BM_CLICK, 0, 0); }), 1);
  EXPECT_EQ(owner.results.back(), false);
  // Exactly one tip: the count request fails first, and the list request is never sent.
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"网络连接失败，请检查网络！"});
  ExpectButtons(panel, FALSE, TRUE, u"第 1 / 3 页");
  EXPECT_EQ(Cell(panel, 0, u"cCode"), first);
  // Brings the server back for tests that run later. The checks since the stop are EXPECTs, which
  // don't leave the test early, so a failed one still gets here.
  Server().Restart();
}

}  // namespace
}  // namespace gridpaneltest
