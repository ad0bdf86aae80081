// The rules of the schedule windows without the service: the display order (the unplaced rows
// after the placed ones), the cells with their clamps and the "0" of a missing process, the
// path check of the picture cell, the declared-count body, the per-worker rows, the ticket rows
// of one worker, and the paging of a counted query.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DlgFZDReportDetails.h"
#include "DlgFZDShowDetails.h"
#include "DlgStaffWorkInfo.h"
#include "GridPagedQuery.h"
#include "OrderLibrary.h"
#include "StandardResult.h"
#include "UiTest.h"

namespace {

// Fills in just the style, main colour, size and pieces. Each test sets the further fields it
// needs, such as processes, deliveries or the picture, on the returned row.
tagScheduleDetailRow Row(const CString& style, const CString& colour, const CString& size, int pieces = 10) {
  tagScheduleDetailRow row;
  row.ckuanhao = style;
  row.cmainClrName = colour;
  row.cchiMa = size;
  row.nquantity = pieces;
  return row;
}

CString Cell(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it == row.end() ? CString(u"<none>") : it->second.m_strText;
}

TEST(ScheduleDetailsRules, RowsByColourGroupAndSizeThenTheUnplacedInReplyOrder) {
  // The ids give the size order: 59420, 59421, 59422 put S before M before L, where sorting the
  // names as text would give L, M, S. 3XL is left out on purpose, so its row has no place.
  const std::map<int, CString> sizes = {{59420, u"S"}, {59421, u"M"}, {59422, u"L"}};
  // The keys are the reply positions. Row 4 repeats the style, colour and size of row 2 with 7
  // pieces instead of 10; that place is already taken, so row 4 joins the unplaced rows behind
  // 3XL, which came at position 3.
  const std::map<int, tagScheduleDetailRow> received = {
      {0, Row(u"K2", u"C01", u"M")},   {1, Row(u"K1", u"C02", u"L")},    {2, Row(u"K1", u"C02", u"S")},
      {3, Row(u"K1", u"C02", u"3XL")}, {4, Row(u"K1", u"C02", u"S", 7)}, {5, Row(u"K2", u"C01", u"S")}};
  std::vector<CString> order;
  for (const auto& row : OrderScheduleRows(received, sizes)) order.push_back(row.ckuanhao + u"/" + row.cchiMa);
  // K1C02 before K2C01; S, M, L within; then the 3XL and the second K1 S, as they came.
  EXPECT_EQ(order, (std::vector<CString>{u"K1/S", u"K1/L", u"K2/S", u"K2/M", u"K1/3XL", u"K1/S"}));
  EXPECT_TRUE(OrderScheduleRows({}, sizes).empty());
}

TEST(ScheduleDetailsRules, CellsClampTheOutstandingFiguresAndAMissingProcessShowsZero) {
  tagScheduleDetailRow row = Row(u"K1", u"C01", u"S", 10);
  // 12 delivered of 10 pieces would leave -2 outstanding. That cell is clamped to 0, while the
  // delivered figure itself stays 12.
  row.ndeliveryNum = 12;
  // Not yet sent is 10 - 14 = -4, shown as 0; not yet received is counted from what was sent, 14 -
  // 3 = 11, and not from the 10 pieces.
  row.processes[0] = {u"横机", 14, 3, 1};  // sent above the pieces
  // Not yet received is 4 - 6 = -2, shown as 0, while not yet sent is 10 - 4 = 6.
  row.processes[1] = {u"套口", 4, 6, 2};   // received above sent
  // Each process takes four columns: sent, received, not sent, not received. The row holds no 整烫
  // process, so all its columns show 0, even the not-sent one, where subtracting from the pieces
  // would have given 10.
  const std::vector<CString> columns = {u"横机发出", u"横机收回", u"横机未发出", u"横机未收回",
                                        u"套口发出", u"套口收回", u"套口未发出", u"套口未收回",
                                        u"整烫发出", u"整烫收回", u"整烫未发出", u"整烫未收回"};
  const GridRowMap cells = ScheduleDetailCells(row, columns);
  const struct {
    const char16_t* field;
    const char16_t* text;
  } cases[] = {{u"nUnFahuoNum", u"0"}, {u"nFahuoNum", u"12"}, {u"横机发出", u"14"},    {u"横机未发出", u"0"},
               {u"横机未收回", u"11"}, {u"套口未收回", u"0"}, {u"套口未发出", u"6"},   {u"整烫发出", u"0"},
               {u"整烫未发出", u"0"},  {u"整烫未收回", u"0"}, {u"cMainPic", u"<none>"}};
  // The row has no picture name, so cMainPic is expected to be absent altogether and not an empty
  // cell.
  for (const auto& c : cases) EXPECT_EQ(Cell(cells, c.field), CString(c.text)) << CString(c.field).ToUtf8();
}

TEST(ScheduleDetailsRules, APictureCellOnlyWhenStyleAndFileAreEachOnePartOfAPath) {
  const struct {
    const char16_t *style, *picture;
    bool cell;
  } cases[] = {{u"K1", u"a.jpg", true},
               {u"..", u"a.jpg", false},
               {u"K1", u"../a.jpg", false},
               {u"K1/x", u"a.jpg", false},
               {u"K1", u"", false}};
  // Either name can spoil the path: ".." as the style, a separator inside the style or the file
  // name, or an empty file name. In each of these cases the cell is left out.
  for (const auto& c : cases) {
    tagScheduleDetailRow row = Row(c.style, u"C01", u"S");
    row.cMainPic = c.picture;
    const GridRowMap cells = ScheduleDetailCells(row, {});
    // A failed assertion ends the test here, before at() below would throw on a missing cell.
    ASSERT_EQ(cells.count(u"cMainPic") == 1, c.cell) << CString(c.style).ToUtf8() << " " << CString(c.picture).ToUtf8();
    if (c.cell) {
      EXPECT_EQ(cells.at(u"cMainPic").m_byCellKind, 13);
      // Searches for the tail of the path, so the folder in front of the style library may differ
      // between machines.
      EXPECT_NE(cells.at(u"cMainPic").m_strText.Find(u"款式库\\K1\\图片文件\\a.jpg"), -1);
    }
  }
}

// The main pictures of the reply: a style or file name that is no single part of a path gives
// no fetch; the listed digest goes in lower case, as the local copy's is compared.
TEST(ScheduleDetailsRules, PicturesToFetchKeepSafeNamesAndTheirDigestInLowerCase) {
  // The second entry has ".." in the style's place of the key, the third has it as the file name.
  // One bad part is enough to drop an entry, though the other part is good.
  const struct {
    const char16_t *key, *name;
  } entries[] = {{u"FACTORY/Z/DEMO01/款式库/K1/图片文件/a.png", u"a.png"},
                 {u"FACTORY/Z/DEMO01/款式库/../图片文件/b.png", u"b.png"},
                 {u"FACTORY/Z/DEMO01/款式库/K2/图片文件/..", u".."}};
  CDBFileInfoList files;
  long long id = 0;
  for (const auto& entry : entries) {
    // The list takes over the record, so nothing is deleted here.
    auto* file = new CDBFileInfoData;
    // The ids run 1, 2, 3 in entry order, so id 1 below shows that the first entry is the one
    // kept.
    file->ID = ++id;
    file->cRelativePath = entry.key;
    file->cFileName = entry.name;
    file->cFileMD5 = u"0A1B2C3D4E5F";
    files.AddTail(file);
  }
  const std::vector<PictureToFetch> pictures = StylePicturesToFetch(files, "schedule details");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].id, 1);
  EXPECT_EQ(pictures[0].md5, CString(u"0a1b2c3d4e5f"));
  EXPECT_EQ(pictures[0].folder, StyleLibraryPictureFolder(u"K1"));
  EXPECT_EQ(pictures[0].name, CString(u"a.png"));
  // The key is kept exactly as listed; the style K1 is taken from it for the local folder.
  EXPECT_EQ(pictures[0].key, CString(entries[0].key));
}

TEST(ScheduleDetailsRules, TheDeclaredCountBodyNamesTheRowsStyleColoursAndSize) {
  GridRowMap row;
  // The first element names std::pair so that the list's type can be deduced; the others can then
  // be plain braces.
  for (const auto& [field, text] : {std::pair{u"cChiMa", u"M"},
                                    {u"cKuanhao", u"K\"1"},
                                    {u"cMainClrInfo", u"藏青"},
                                    {u"cMainClrName", u"C01"},
                                    {u"cMatchClrInfo", u"米白"},
                                    {u"cMatchClrName", u"C02"}})
    GridRowSetCell(row, field, text);
  // The factory code and the count come from the arguments, the rest from the row's cells. The
  // style K"1 must arrive with its quote escaped, and the count 12 goes as a number without
  // quotes.
  EXPECT_EQ(TaxationFormBody(row, u"DEMO01", 12),
            CString(u"{\"cchiMa\": \"M\",\"ckuanhao\": \"K\\\"1\",\"cmainClrInfo\": \"藏青\",\"cmainClrName\": \"C01\","
                    u"\"cmatchClrInfo\": \"米白\",\"cmatchClrName\": \"C02\",\"cucode\": \"DEMO01\","
                    u"\"ntaxationFormNums\": 12}"));
}

TEST(ScheduleDetailsRules, WorkerRowsNeverHoldMoreThanWasSent) {
  CStandardResult reply;
  reply.code = u"000000";
  // The open figure is sent less received: 4 - 6 = -2 is clamped to 0 for the first worker, 5 - 2
  // = 3 for the second. The second entry lacks cProName and still gets that cell, with empty text.
  reply.data =
      u"[{\"cUserName\":\"张三\",\"cProName\":\"横机\",\"nQuantity\":10,\"nSend\":4,\"nRecv\":6},"
      u"{\"cUserName\":\"李四\",\"nSend\":5,\"nRecv\":2}]";
  const GridTableMap rows = WorkerDetailRows(reply);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Cell(rows.at(0), u"nUnSend"), CString(u"0"));
  EXPECT_EQ(Cell(rows.at(1), u"nUnSend"), CString(u"3"));
  EXPECT_EQ(Cell(rows.at(1), u"cProName"), CString());
  CStandardResult refused;
  // A code other than the success code 000000 gives no rows.
  refused.code = u"100400";
  EXPECT_TRUE(WorkerDetailRows(refused).empty());
}

TEST(ScheduleDetailsRules, TicketRowsColourThePrintedTheAssignedAndTheFinished) {
  const std::map<CString, CString> staff = {{u"zhangsan", u"张三"}};
  const auto options = std::make_shared<std::vector<CString>>(std::vector<CString>{u"", u"张三", u"李四"});
  const struct {
    const char16_t* assign;
    int printed;
    BOOL finished;
    const char16_t *name, *state;
    // The assignee's colour follows the ticket's cAssign and not the name found for it: "nobody"
    // is not in the staff map, so the name is empty, yet the cell is coloured. An unassigned
    // ticket has neither.
    bool assignColour, printColour, stateColour;
  } cases[] = {{u"zhangsan", 2, FALSE, u"张三", u"未完成", true, true, false},
               {u"nobody", 0, TRUE, u"", u"已完成", true, false, true},
               {u"", 0, FALSE, u"", u"未完成", false, false, false}};
  for (const auto& c : cases) {
    CDBBarCodeRdMgn_VData ticket;
    ticket.cAssign = c.assign;
    ticket.nPrint = c.printed;
    const GridRowMap row = StaffTicketRow(ticket, staff, options, c.finished);
    const GridRowCell& assignee = row.at(u"cAssign");
    EXPECT_EQ(assignee.m_strText, CString(c.name));
    EXPECT_EQ(assignee.m_byCellKind, 2);
    // Asserted first because the next line dereferences the options.
    ASSERT_TRUE(assignee.Options());
    EXPECT_EQ(assignee.Options()->size(), 3u);
    // Numbers() is null for a cell without a colour of its own; which colour was chosen is not
    // compared.
    EXPECT_EQ(assignee.Numbers() != nullptr, c.assignColour);
    EXPECT_EQ(row.at(u"nPrint").Numbers() != nullptr, c.printColour);
    EXPECT_EQ(row.at(u"xmlFinished").m_strText, CString(c.state));
    EXPECT_EQ(row.at(u"xmlFinished").Numbers() != nullptr, c.stateColour);
  }
}

class PagedQueryTest : public ::testing::Test {
 protected:
  // The application has to exist before a test creates its grid panel.
  void SetUp() override { loom::ui::testing::TestApplication(); }
};

TEST_F(PagedQueryTest, PageCountRoundsUpAndAPageBeyondTheLastShowsAndAsksForPageOne) {
  CDlgBCGGrid panel;
  // With 100 rows a page, 101 rows need 2 pages and 250 need 3. Asking for page 4 of 3 falls back
  // to page 1, not to the last page. A count of -1 is treated like 0: one page, and page 1 is
  // shown.
  const struct {
    int total, asked, pages, shown;
  } cases[] = {{0, 1, 1, 1}, {100, 1, 1, 1}, {101, 2, 2, 2}, {250, 3, 3, 3}, {250, 4, 3, 1}, {-1, 2, 1, 1}};
  for (const auto& c : cases) {
    // The paging block is new for each case but the panel is shared, so the page number read from
    // the panel must have been written by this very query.
    CGridPagingBlock paging;
    CGridPagedRequest request;
    request.spelling = {.statistics = false,
                        .factoryMember = u"cUCode",
                        .pageMember = u"npage",
                        .sizeMember = u"nsize",
                        .filterItem = false};
    request.factory = u"F1";
    CString asked;
    // Both callbacks stand in for the service: one answers the case's total, the other keeps the
    // body it is given.
    request.count = [&](const CString&) { return c.total; };
    request.page = [&](const CString& body) {
      asked = body;
      return TRUE;
    };
    const CGridPagedOutcome outcome = RunGridPagedQuery(panel, paging, c.asked, 100, request);
    EXPECT_EQ(paging.nPageCount, c.pages) << c.total;
    EXPECT_EQ(outcome.page, c.shown) << c.total;
    EXPECT_EQ(panel.GetPageInfo().nCurPage, c.shown);
    EXPECT_EQ(asked, outcome.pageBody);
    // The body must carry the corrected page, so the case asking for page 4 sends 1. The closing
    // brace straight after the size shows that no filterItem follows.
    EXPECT_NE(asked.Find(u"\"npage\": " + CString(std::to_string(c.shown)) + u",\"nsize\": 100}"), -1) << c.total;
  }
}

TEST(PagedBodies, TheSpellingsOfTheThreeServices) {
  // One exact filter is enough; the maps left empty must still be written, as {}.
  CDBListRequestBody maps;
  maps.AddExact(u"cKuanhao", u"K1");
  const struct {
    const char* name;
    CDBPagedBodySpelling spelling;
    const char16_t* page;
  } cases[] = {
      {"operation log",
       {.statistics = false,
        .factoryMember = u"cUCode",
        .pageMember = u"npage",
        .sizeMember = u"nsize",
        .filterItem = false},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cKuanhao\": \"K1\"},\"sortMap\": {},\"sDateBegin\": \"a\","
       u"\"sDateEnd\": \"b\",\"cUCode\": \"F\",\"npage\": 2,\"nsize\": 100}"},
      {"schedule details",
       {.statistics = true, .factoryMember = {}, .pageMember = u"nPage", .sizeMember = u"nSize", .filterItem = true},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cKuanhao\": \"K1\"},\"sortMap\": {},\"statisticsMap\": {},"
       u"\"sDateBegin\": \"a\",\"sDateEnd\": \"b\",\"nPage\": 2,\"nSize\": 100,\"filterItem\": \"\"}"},
      {"by worker",
       {},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cKuanhao\": \"K1\"},\"sortMap\": {},\"statisticsMap\": {},"
       u"\"sDateBegin\": \"a\",\"sDateEnd\": \"b\",\"nPage\": 2,\"nSize\": 100}"},
  };
  for (const auto& c : cases) {
    // The factory F is passed for each spelling but appears in the body only where factoryMember
    // is named.
    EXPECT_EQ(DBPagedPageBody(maps, u"a", u"b", c.spelling, u"F", 2, 100), CString(c.page)) << c.name;
    CString count = c.page;
    // The count body is the page body cut before its page member. Find gives the position of the
    // name's first letter; going back 2 also drops the opening quote and the comma before it. The
    // size and filterItem go with the cut, and the brace is put back.
    count = count.Left(count.Find(c.spelling.pageMember) - 2) + u"}";
    EXPECT_EQ(DBPagedCountBody(maps, u"a", u"b", c.spelling, u"F"), count) << c.name;
  }
}

}  // namespace
