// The rework page's own rules: the search body of its filters, the paging it asks for, the grid
// row of a registration, the layout of its two halves and the deletion in parts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DBDefectiveAndRework.h"
#include "DBProcess.h"
#include "DefectiveReworkRules.h"
#include "GridPagedQuery.h"

namespace {

// Checks the rework page's rules on plain values, without a window or a service. Filters, this
// staff table and a grid query go into one search body that is compared as text; records go
// through ReworkGridRow with a process list and a name lookup; the remaining tests feed numbers
// and ids to the paging, layout and deletion helpers. Ids beyond 32 bits run through bodies, rows
// and id parts, so that a narrowing on the way changes the expected text.
const std::map<CString, CString> kStaffIds = {{u"张三", u"zs01"}, {u"李四", u"ls02"}};
// 1099511627783, which needs more than 32 bits; cut to the low 32 bits it would read 7.
constexpr long long kBigProcessId = (1LL << 40) + 7;

// The caption is a real range and both dates are set, the state in which dates are sent. A case
// then changes what it is about.
ReworkSearchFilters Filters() {
  ReworkSearchFilters filters;
  filters.dateCaption = u"本月";
  filters.startDate = u"2026-12-01";
  filters.endDate = u"2026-12-31";
  return filters;
}

CString Body(const ReworkSearchFilters& filters, const CGridListQuery& panel = {}, int page = 1, int rows = 15) {
  return ReworkSearchBody(filters, kStaffIds, u"F001", panel, page, rows);
}

bool Holds(const CString& body, const char16_t* part) { return body.Find(part) >= 0; }

TEST(DefectiveReworkRulesTest, TheBodyHoldsTheFiltersThenTheFourMaps) {
  // Numbers travel as quoted strings too. Without a choice the state goes out as -1 and the kind
  // as 0, and the unused members are sent empty instead of being left out.
  EXPECT_EQ(Body(Filters()),
            CString(u"{\"cprocessId\": \"\",\"cstate\": \"-1\",\"ctype\": \"0\",\"cucode\": \"F001\",\"cuserId\": \"\","
                    u"\"startDate\": \"2026-12-01\",\"endDate\": \"2026-12-31\",\"npage\": \"1\",\"nsize\": \"15\","
                    u"\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"));
}

TEST(DefectiveReworkRulesTest, EachFilterGoesIntoItsMember) {
  struct Case {
    const char* name;
    ReworkSearchFilters filters;
    CGridListQuery panel;
    int page;
    std::vector<const char16_t*> parts;
  };
  std::vector<Case> cases;
  {
    Case c{
        "全部 sends no dates though a range is stored", Filters(), {}, 1, {u"\"startDate\": \"\",\"endDate\": \"\""}};
    // The caption decides, not the dates: both are still stored in the filters, yet the body has
    // them empty.
    c.filters.dateCaption = u"全部";
    cases.push_back(c);
  }
  {
    Case c{"one date missing sends none", Filters(), {}, 1, {u"\"startDate\": \"\",\"endDate\": \"\""}};
    // Empty() clears the date here. A range with one end is no range, so the start date is held
    // back as well.
    c.filters.endDate.Empty();
    cases.push_back(c);
  }
  {
    Case c{"a process sends its whole decimal id", Filters(), {}, 1, {u"\"cprocessId\": \"1099511627783\""}};
    c.filters.processId = kBigProcessId;
    cases.push_back(c);
  }
  {
    Case c{"a listed staff name sends its id", Filters(), {}, 1, {u"\"cuserId\": \"zs01\""}};
    c.filters.staffText = u"张三";
    cases.push_back(c);
  }
  {
    Case c{"a manager's name typed by hand sends no staff", Filters(), {}, 1, {u"\"cuserId\": \"\""}};
    // The name is not a key of kStaffIds, so the member stays empty and the typed text itself is
    // not sent.
    c.filters.staffText = u"老板";
    cases.push_back(c);
  }
  {
    Case c{"finish state and kind", Filters(), {}, 1, {u"\"cstate\": \"1\",\"ctype\": \"1\""}};
    c.filters.finishState = 1;
    c.filters.entryType = 1;
    cases.push_back(c);
  }
  {
    Case c{"search type 1 is exact, 0 fuzzy, others dropped",
           Filters(),
           {},
           1,
           {u"\"fuzzymatchMap\": {\"cReason\": \"破\"},\"exactMatchMap\": {\"cChiMa\": \"M\"}"}};
    // The number before each value is the search type: 1 puts M into the exact map, 0 puts 破 into
    // the fuzzy one, and 2 leaves cKuanhao out of both.
    c.panel.filters = {{u"cChiMa", {1, u"M"}}, {u"cReason", {0, u"破"}}, {u"cKuanhao", {2, u"K"}}};
    cases.push_back(c);
  }
  {
    Case c{"sort and sums in field order",
           Filters(),
           {},
           1,
           {u"\"sortMap\": {\"dDate\": \"d\"},\"statisticsMap\": {\"fTotalPrice\": \"1\",\"nNum\": \"1\"}}"}};
    // false stands for descending and is written as d.
    c.panel.sort.emplace(u"dDate", false);
    c.panel.sumTypes = {{u"nNum", 1}, {u"fTotalPrice", 1}};
    cases.push_back(c);
  }
  {
    Case c{"a quote in a filter stays inside its value",
           Filters(),
           {},
           1,
           {u"\"fuzzymatchMap\": {\"cReason\": \"a\\\",\\\"cucode\\\": \\\"X\"}"}};
    c.panel.filters = {{u"cReason", {0, u"a\",\"cucode\": \"X"}}};
    cases.push_back(c);
  }
  {
    Case c{"the list asks for its page", Filters(), {}, 3, {u"\"npage\": \"3\",\"nsize\": \"15\""}};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString body = Body(c.filters, c.panel, c.page);
    for (const char16_t* part : c.parts) EXPECT_TRUE(Holds(body, part)) << body;
    // A builder that puts a comma after every member would leave one before the closing brace;
    // this looks for that in every case.
    EXPECT_FALSE(Holds(body, u",}")) << body;
  }
}

TEST(DefectiveReworkRulesTest, TheQuoteAddsNoMember) {
  CGridListQuery panel;
  panel.filters = {{u"cReason", {0, u"a\",\"cucode\": \"X"}}};
  const CString body = Body(Filters(), panel);
  // The factory member is the page's only one.
  const int first = body.Find(u"\"cucode\": ");
  EXPECT_GE(first, 0);
  // The quotes of the filter text are escaped, so its cucode has a backslash before the closing
  // quote and does not match this search. A second hit would mean that the text had become a
  // member of its own.
  EXPECT_LT(body.Find(u"\"cucode\": ", first + 1), 0) << body;
}

TEST(DefectiveReworkRulesTest, PagingFallsBackToPageOne) {
  struct Case {
    // 45 records at 15 a page make 3 pages, and page 5 falls back to 1, not to the last page. 46
    // records need a fourth page, and no records still count as one page.
    int count, rows, asked, page, pages;
  } cases[] = {{45, 15, 5, 1, 3}, {0, 15, 1, 1, 1}, {0, 15, 4, 1, 1}, {46, 15, 4, 4, 4}, {30, 15, 2, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " records, page " + std::to_string(c.asked));
    CGridPagingBlock paging;
    EXPECT_EQ(paging.ApplyCount(c.count, c.rows, c.asked), c.page);
    EXPECT_EQ(paging.nCurPage, c.page);
    EXPECT_EQ(paging.nPageCount, c.pages);
  }
}

class ReworkRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* process = new CDBProcessData;  // owned by the list
    process->ID = kBigProcessId;
    process->cName = u"套口";
    processes.AddTail(process);
  }
  // The lookup counts its calls, so a test can tell a name that was not found from one that was
  // not asked for.
  GridRowMap Row(const CDBDefectiveAndReworkRdData& record) {
    return ReworkGridRow(record, processes, [this](const CString& id) {
      ++lookups;
      return id == u"zs01" ? CString(u"张三") : CString();
    });
  }
  static CString Cell(const GridRowMap& row, const char16_t* field) {
    auto found = row.find(field);
    return found == row.end() ? CString(u"<none>") : found->second.m_strText;
  }

  CDBProcessList processes;
  int lookups = 0;
};

TEST_F(ReworkRowTest, DerivedCellsFollowTheRecord) {
  struct Case {
    const char* name;
    // State 1 alone means finished: 2 reads as 未完成 just like 0. The total is pieces times price, 3
    // x 1.15 = 3.45.
    int type, state, pieces;
    long long process;
    double price;
    const char16_t* user;
    std::map<const char16_t*, const char16_t*> cells;
  } cases[] = {
      {"a finished defective piece",
       0,
       1,
       3,
       kBigProcessId,
       1.15,
       u"zs01",
       {{u"nType", u"次品录入"},
        {u"nFinishState", u"完成"},
        {u"nProcessID", u"1099511627783"},
        {u"cProName", u"套口"},
        {u"cUserName", u"张三"},
        {u"fUnitPrice", u"1.15"},
        {u"fTotalPrice", u"3.45"}}},
      {"state 2 is not finished, kind 1 rework",
       1,
       2,
       1,
       kBigProcessId,
       0.0,
       u"zs01",
       {{u"nType", u"返修录入"}, {u"nFinishState", u"未完成"}}},
      {"an unknown process leaves both cells empty",
       0,
       0,
       1,
       kBigProcessId + 1,
       0.0,
       u"zs01",
       {{u"nProcessID", u""}, {u"cProName", u""}}},
      {"no price shows 0.00 twice",
       0,
       0,
       4,
       kBigProcessId,
       0.0,
       u"zs01",
       {{u"fUnitPrice", u"0.00"}, {u"fTotalPrice", u"0.00"}}},
      {"an unknown staff id shows no name", 0, 0, 1, kBigProcessId, 0.0, u"nobody", {{u"cUserName", u""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBDefectiveAndReworkRdData record;
    // 2199023255555, again beyond 32 bits, so the ID cell shows whether the whole value is
    // written.
    record.ID = (1LL << 41) + 3;
    record.nType = c.type;
    record.nFinishState = c.state;
    record.nNum = c.pieces;
    record.nProcessID = c.process;
    record.fUnitPrice = c.price;
    record.cUserID = c.user;
    const GridRowMap row = Row(record);
    EXPECT_EQ(Cell(row, u"ID"), CString(u"2199023255555"));
    for (const auto& [field, text] : c.cells) EXPECT_EQ(Cell(row, field), CString(text)) << CString(field);
  }
}

TEST_F(ReworkRowTest, EmptyStaffIdsAreNotLookedUp) {
  CDBDefectiveAndReworkRdData record;
  const GridRowMap row = Row(record);
  EXPECT_EQ(Cell(row, u"cUserName"), CString());
  EXPECT_EQ(Cell(row, u"cFinishUserName"), CString());
  // Both staff ids of a new record are empty, and neither may reach the lookup.
  EXPECT_EQ(lookups, 0);
  // The ten free fields need a cell even when the record has no text for them.
  for (int i = 1; i <= 10; ++i)
    EXPECT_NE(Cell(row, (u"cUserDefine" + CString(std::to_string(i))).GetString()), u"<none>");
}

TEST(DefectiveReworkRulesTest, LayoutOfTheTwoHalves) {
  const auto rects = ReworkLayout(1200, 700, kReworkSplitDefault);
  EXPECT_EQ(rects.at(7), CRect(21, 670, 21 + 97, 695));
  EXPECT_EQ(rects.at(1612), CRect(151, 670, 151 + 97, 695));
  EXPECT_EQ(rects.at(4115), CRect(5, 35, 265, 665));
  // The panel starts at the split, 270, and ends 5 before the window's right edge. The left half
  // ends at 265, which leaves a gap of 5 between them.
  EXPECT_EQ(rects.at(kReworkPanelSlot), CRect(270, 35, 1195, 700));
  EXPECT_EQ(rects.at(2552).left, 270);
  EXPECT_EQ(rects.at(1092).left, 270 + 415 + 385);

  struct Case {
    // The left half is the split less 10. A split of 400 holds at a width of 411 but not at 410,
    // where just 10 remain beside it; then, as with a split below the default, the width falls
    // back to 270 - 10 = 260.
    int width, split, left;
  } cases[] = {{1200, 270, 260}, {1200, 400, 390}, {405, 400, 260}, {410, 400, 260}, {411, 400, 390}, {1200, 100, 260}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, split at " + std::to_string(c.split));
    EXPECT_EQ(ReworkLeftWidth(c.width, c.split), c.left);
  }
  // A splitter let go left of 270 goes back to 270; further right it stays where it was dropped.
  EXPECT_EQ(ReworkReleasedSplit(200), 270);
  EXPECT_EQ(ReworkReleasedSplit(270), 270);
  EXPECT_EQ(ReworkReleasedSplit(500), 500);
}

// Consecutive ids from 1099511627776 on, 13 digits each, which makes the length of a joined part
// easy to work out.
std::vector<CString> BigIds(int count) {
  std::vector<CString> ids;
  for (int i = 0; i < count; ++i) ids.emplace_back(std::to_string((1LL << 40) + i));
  return ids;
}

TEST(DefectiveReworkRulesTest, IdsGoInWholeParts) {
  EXPECT_TRUE(ReworkIdChunks({}).empty());
  const auto chunks = ReworkIdChunks(BigIds(300));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_TRUE(chunks[0].Find(u"1099511627776,1099511627777,") == 0);
  // The last id is 1099511627776 + 299. Finding it at the very end also shows that no comma trails
  // the part.
  EXPECT_EQ(chunks[2].Right(13), CString(u"1099511628075"));
  // The character bound splits too.
  const auto narrow = ReworkIdChunks(BigIds(10), 100, 30);
  // Two ids and their comma take 27 characters and a third would make 41, over the bound of 30. So
  // ten ids go in five parts, although the count limit of 100 is far off.
  ASSERT_EQ(narrow.size(), 5u);
  for (const CString& chunk : narrow) EXPECT_LE(chunk.GetLength(), 30);
}

}  // namespace
