// The stock query's and the stock taking's rules as data: card page sizes, the issuer flag, the
// counted-pieces checks, the merge of count entries with their provisional ids, and the lines
// collected for saving (member order, the stop on a count that is not digits, keyed lookups).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "DBFileInfo.h"
#include "DBInventoryRecord.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttri.h"
#include "MD5.h"
#include "OrderLibrary.h"
#include "PictureFetch.h"
#include "SFMgnStockRules.h"

namespace {

// A line of the style KS-1, C01 藏青 G1 / C02 米白 G2 of the taking 7, appended to the list.
CDBInventoryRecordsData& Add(CDBInventoryRecordsDataList& lines, int id, const char16_t* size, int book, int counted,
                             const char16_t* warehouse = u"A仓") {
  // Only what tells lines apart is a parameter. Colours, cylinders, style and taking are the same
  // for all, so two lines of one size and warehouse are the same line to the merge.
  CDBInventoryRecordsData line;
  line.ID = id;
  line.id_Inventory = 7;
  line.cKuanhao = u"KS-1";
  line.cCangKu = warehouse;
  line.cMainClrName = u"C01";
  line.cMainClrInfo = u"藏青";
  line.cMainClrCylinder = u"G1";
  line.cMatchClrName = u"C02";
  line.cMatchClrInfo = u"米白";
  line.cMatchClrCylinder = u"G2";
  line.cChiMa = size;
  line.nJianshu_kc = book;
  line.nJianshu_real = counted;
  lines.AddCopy(line);
  // Refers to the copy held by the list and not to the local, so a caller can go on changing the
  // stored line, as in Add(...).cReason = ....
  return *lines.GetAtIndex(static_cast<int>(lines.GetCount()) - 1);
}

// Keeps the list's order, so a comparison checks the places of the lines as well as their IDs.
std::vector<int> Ids(const CDBInventoryRecordsDataList& lines) {
  std::vector<int> ids;
  for (int i = 0; i < static_cast<int>(lines.GetCount()); ++i) ids.push_back(lines.GetAtIndex(i)->ID);
  return ids;
}

TEST(StockCards, CardsARowAndAKanbanPage) {
  struct Case {
    int width, cardWidth, perRow;
  };
  // A page narrower than one card still shows one a row.
  for (const Case& c : {Case{1050, 260, 4}, Case{1049, 260, 3}, Case{200, 260, 1}, Case{0, 260, 1}, Case{500, 0, 1}}) {
    SCOPED_TRACE(c.width);
    // Four cards of 260 are 1040, yet 1049 gives only 3 and 1050 gives 4, so a card needs more
    // room than its bare width. A width of 0 on either side gives 1 and no division by zero.
    EXPECT_EQ(StockCardsPerRow(c.width, c.cardWidth), c.perRow);
  }
  // A row that fits only in part counts too: 520 over a height of 200 is two rows and a bit, so 3
  // rows of 4 make 12.
  EXPECT_EQ(StockKanbanPageSize(520, 200, 4), 12);
  EXPECT_EQ(StockKanbanPageSize(199, 200, 4), 4);
  // A card height of 0 falls back to a single row.
  EXPECT_EQ(StockKanbanPageSize(520, 0, 4), 4);
  // 0 cards a row is taken as 1, so the 3 rows give 3.
  EXPECT_EQ(StockKanbanPageSize(520, 200, 0), 3);
}

TEST(StockIssuerFlag, TheListSendsPerIssuerAs0AndAPositionAs1) {
  // The two flags have opposite senses: per issuer is 0 for the list and 1 for a position.
  // Swapping the two helpers would turn the question round.
  EXPECT_EQ(StockIssuerFlag(true), 0);
  EXPECT_EQ(StockIssuerFlag(false), 1);
  EXPECT_EQ(StockPositionIssuerFlag(true), 1);
  EXPECT_EQ(StockPositionIssuerFlag(false), 0);
}

TEST(StockGrids, TheQueryGridsAreReadOnlyWholeRowSingleSelection) {
  tag_GridCtrl_TableAtrri attr;
  // Each attribute starts at the opposite of the wanted value, so one that the call does not set
  // shows up.
  attr.isMultiRowSelect = 1;
  attr.isWholeRowSelect = 0;
  attr.isEnableEdit = 1;
  ForceReadOnlyRowSelection(attr);
  EXPECT_EQ(attr.isMultiRowSelect, 0);
  EXPECT_EQ(attr.isWholeRowSelect, 1);
  EXPECT_EQ(attr.isEnableEdit, 0);
}

TEST(CountedPieces, DigitsNumbersAndTheEntryChecks) {
  struct Case {
    const char16_t* text;
    bool digits;
    int number;
  };
  for (const Case& c : {Case{u"", true, 0}, Case{u"12", true, 12}, Case{u"0", true, 0}, Case{u"1a", false, 1},
                        Case{u"x", false, 0}, Case{u"-3", false, -3}, Case{u" 4", false, 4}, Case{u"2.5", false, 2}}) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // An empty text passes as digits, since a row without a count is allowed; a sign, a blank or a
    // point does not pass.
    EXPECT_EQ(IsCountDigits(c.text), c.digits);
    // The number is read independently of the digit check: it takes the leading part, so "1a" is
    // 1, "2.5" is 2, "-3" is -3, and "x" is 0.
    EXPECT_EQ(CountEntryNumber(c.text), c.number);
  }
  EXPECT_FALSE(CountEntryRefusal(u"KS-1", u"A仓", {2, 3}).has_value());
  EXPECT_TRUE(CountEntryRefusal(u"", u"A仓", {2}).has_value());
  // A warehouse of nothing but a blank is refused, although it is not empty.
  EXPECT_TRUE(CountEntryRefusal(u"KS-1", u" ", {2}).has_value());
  // One negative count among good ones refuses the whole entry.
  EXPECT_TRUE(CountEntryRefusal(u"KS-1", u"A仓", {2, -1}).has_value());
}

TEST(CountEntries, MergeReplacesOrAddsAndNewLinesTakeUniqueProvisionalIds) {
  struct Case {
    const char* what;
    bool accumulate;
    int counted;  // of the S line after the entry of 5
  };
  for (const Case& c : {Case{"replaced", false, 5}, Case{"added to", true, 8}}) {
    SCOPED_TRACE(c.what);
    CDBInventoryRecordsDataList lines;
    // The line already counts 3, so an entry of 5 gives 5 when replacing and 3 + 5 = 8 when
    // accumulating.
    Add(lines, 11, u"S", 4, 3);
    CDBInventoryRecordsDataList entries;
    Add(entries, 0, u"S", 0, 5).cMainClrCylinder.Empty();  // dye lots are not compared
    CProvisionalIds ids;
    MergeCountEntries(lines, entries, c.accumulate, 7, ids);
    // The entry's ID 0 differs from the line's 11 and still no line is added: lines are matched by
    // what they hold, not by ID.
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines.GetAtIndex(0)->nJianshu_real, c.counted);
  }

  CDBInventoryRecordsDataList lines;
  Add(lines, 11, u"S", 4, 3);
  // One generator serves both merges below; a new one for the second merge would hand out 0 again
  // and give two lines the same ID.
  CProvisionalIds ids;
  CDBInventoryRecordsDataList first;
  // The 99 must not reach the list: a new line gets its ID from the generator, not from the entry.
  Add(first, 99, u"M", 0, 2);
  Add(first, 99, u"L", 0, 1);
  Add(first, 99, u"S", 0, 6, u"B仓");  // another warehouse is another line
  MergeCountEntries(lines, first, false, 7, ids);
  // New lines are appended in entry order and numbered downwards from 0: M is 0, L is -1 and the S
  // of B仓 is -2, while the saved line keeps 11.
  EXPECT_EQ(Ids(lines), (std::vector<int>{11, 0, -1, -2}));
  CDBInventoryRecordsDataList second;
  Add(second, 99, u"XL", 0, 2);
  Add(second, 99, u"M", 0, 4);  // the line the first entry added
  MergeCountEntries(lines, second, true, 7, ids);
  // Only XL is new and takes the next number, -3; M found the line that the first merge added.
  EXPECT_EQ(Ids(lines), (std::vector<int>{11, 0, -1, -2, -3}));
  // Accumulated on the first entry: 2 + 4 = 6.
  EXPECT_EQ(lines.GetAtIndex(1)->nJianshu_real, 6);
  const CDBInventoryRecordsData* added = lines.GetAtIndex(4);
  EXPECT_EQ(added->id_Inventory, 7);
  EXPECT_EQ(added->nJianshu_kc, 0);
  // Add filled in G1, but a line made from an entry drops the dye lot, in keeping with its being
  // left out of the comparison.
  EXPECT_TRUE(added->cMainClrCylinder.IsEmpty());
  // After a restart the numbers begin at 0 again, so it must not happen while unsaved lines still
  // hold such IDs.
  ids.Restart();
  EXPECT_EQ(ids.Next(), 0);
}

GridTableMap Rows(const std::vector<std::vector<std::pair<const char16_t*, CString>>>& rows) {
  GridTableMap table;
  for (const auto& cells : rows) {
    // The size is taken before the new row is inserted, so the keys run 0, 1, 2 in the order
    // written.
    GridRowMap& row = table[static_cast<std::int64_t>(table.size())];
    for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  }
  return table;
}

// Each line is one row of its twelve cells (cylinders not shown); a count of 0 is empty unless
// zeroes are asked for.
TEST(TakingRows, EachLineIsOneRowOfItsCells) {
  CDBInventoryRecordsDataList lines;
  // The reason holds a quote mark to show that the cell takes the text as it is; escaping belongs
  // to the save.
  Add(lines, 11, u"S", 4, 0).cReason = u"少\"一件";
  Add(lines, -1, u"M", 0, 12, u"B仓");
  for (const bool zeroCounted : {false, true}) {
    SCOPED_TRACE(zeroCounted);
    GridTableMap rows;
    lines.ToTableRows(rows, zeroCounted);
    ASSERT_EQ(rows.size(), 2U);
    const std::vector<std::pair<const char16_t*, std::vector<const char16_t*>>> cells = {
        {u"ID", {u"11", u"-1"}},
        {u"id_Inventory", {u"7", u"7"}},
        {u"cKuanhao", {u"KS-1", u"KS-1"}},
        {u"cCangKu", {u"A仓", u"B仓"}},
        {u"cMainClrName", {u"C01", u"C01"}},
        {u"cMainClrInfo", {u"藏青", u"藏青"}},
        {u"cMatchClrName", {u"C02", u"C02"}},
        {u"cMatchClrInfo", {u"米白", u"米白"}},
        {u"cChiMa", {u"S", u"M"}},
        {u"cReason", {u"少\"一件", u""}},
        {u"nJianshu_kc", {u"4", u"0"}},
        {u"nJianshu_real", {zeroCounted ? u"0" : u"", u"12"}}};
    for (std::int64_t key = 0; key < 2; ++key) {
      const GridRowMap& row = rows.at(key);
      // The count of cells is compared too, so an additional cell, such as a cylinder, fails the
      // test.
      EXPECT_EQ(row.size(), cells.size());
      for (const auto& [field, texts] : cells) {
        const auto cell = row.find(GridFieldId(field));
        ASSERT_NE(cell, row.end()) << CString(field).ToUtf8();
        EXPECT_EQ(cell->second.m_strText.ToUtf8(), CString(texts[key]).ToUtf8()) << CString(field).ToUtf8();
        EXPECT_EQ(cell->second.m_byCellKind, 0);
      }
    }
  }
}

// A long list: every row is its own line's, made of plain cells, in list order; a count entry
// merged into a line far down shows in that line's row alone; the rows of a former fill go.
TEST(TakingRows, ALongListKeepsEachLineInItsOwnRow) {
  constexpr int kLines = 3000, kCounted = 2990;
  CDBInventoryRecordsDataList lines;
  for (int i = 0; i < kLines; ++i)
    Add(lines, 100 + i, i % 2 ? u"M" : u"S", i % 9, 0, i < kLines / 2 ? u"A仓" : u"B仓").cKuanhao =
        CString::FromUtf8("KS-" + std::to_string(i));
  CDBInventoryRecordsDataList entries;
  Add(entries, 0, u"S", 0, 7, u"B仓").cKuanhao = CString::FromUtf8("KS-" + std::to_string(kCounted));
  CProvisionalIds ids;
  MergeCountEntries(lines, entries, false, 7, ids);
  // The count is unchanged, so the entry was merged into its line and not appended.
  ASSERT_EQ(static_cast<int>(lines.GetCount()), kLines);

  GridTableMap rows = Rows({{{u"cFormer", u"x"}}, {{u"ID", u"1"}}});
  // Fills 5 rows more than there are lines and puts a foreign cell into each; both must be gone
  // after the fill, or old rows would stay on the page.
  for (int i = 0; i < kLines + 5; ++i) GridRowSetCell(rows[i], u"cFormer", u"y");
  lines.ToTableRows(rows, false);
  ASSERT_EQ(static_cast<int>(rows.size()), kLines);
  std::int64_t expectedKey = 0;
  for (const auto& [key, row] : rows) {
    // The keys must run from 0 without a gap, since the checks below work out each line's values
    // from its key.
    ASSERT_EQ(key, expectedKey++);
    ASSERT_EQ(row.size(), 12U) << key;
    EXPECT_EQ(row.at(u"ID").m_strText.ToUtf8(), std::to_string(100 + key));
    EXPECT_EQ(row.at(u"cKuanhao").m_strText.ToUtf8(), "KS-" + std::to_string(key));
    EXPECT_EQ(row.at(u"nJianshu_kc").m_strText.ToUtf8(), std::to_string(key % 9));
    EXPECT_EQ(row.at(u"cCangKu").m_strText.ToUtf8(), key < kLines / 2 ? "A仓" : "B仓");
    EXPECT_EQ(row.at(u"nJianshu_real").m_strText.ToUtf8(), key == kCounted ? "7" : "") << key;
    for (const auto& [field, cell] : row) {
      // These values are those of a plain cell; anything else would mean that the fill had given
      // the cell a kind, a state or a value of its own.
      EXPECT_EQ(cell.m_byValueType, 0);
      EXPECT_EQ(cell.m_byCellKind, 0);
      EXPECT_EQ(cell.m_byDisabled, 0xFF);
      EXPECT_EQ(cell.m_nValue1, -1);
      EXPECT_EQ(cell.m_nValue2, -1);
      EXPECT_EQ(cell.m_nValue3, -1);
      EXPECT_FALSE(cell.Options() || cell.Numbers());
    }
  }
}

TEST(TakingSave, EveryRowInRowOrderInTheLinesMemberOrder) {
  CDBInventoryRecordsDataList lines;
  Add(lines, 11, u"S", 4, 0);
  Add(lines, 0, u"M", 0, 2);
  // The grid shows the lines in the reverse of the list's order, and the body follows the grid.
  // The row with ID 55 has no line and the last row has no reason cell, so both are left out.
  const GridTableMap rows = Rows({{{u"ID", u"0"}, {u"cReason", u"新增"}, {u"nJianshu_real", u"2"}},
                                  {{u"ID", u"11"}, {u"cReason", u"少\"一件"}, {u"nJianshu_real", u""}},
                                  {{u"ID", u"55"}, {u"cReason", u""}, {u"nJianshu_real", u"9"}},  // no line
                                  {{u"ID", u"11"}, {u"nJianshu_real", u"3"}}});                   // no reason
  std::int64_t bad = -1;
  const CString body = CollectTakingLines(rows, lines, &bad);
  // Rows left out are not errors: the index of a bad row stays at -1.
  EXPECT_EQ(bad, -1);
  const CString expected =
      u"[{\"ID\":0,\"id_Inventory\":7,\"cCangKu\":\"A仓\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
      u"\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"C02\",\"cMatchClrInfo\":\"米白\",\"cMatchClrCylinder\":\"G2\","
      u"\"cChiMa\":\"M\",\"cReason\":\"新增\",\"nJianshu_kc\":0,\"nJianshu_real\":2,\"cKuanhao\":\"KS-1\"},"
      u"{\"ID\":11,\"id_Inventory\":7,\"cCangKu\":\"A仓\",\"cMainClrName\":\"C01\",\"cMainClrInfo\":\"藏青\","
      u"\"cMainClrCylinder\":\"G1\",\"cMatchClrName\":\"C02\",\"cMatchClrInfo\":\"米白\",\"cMatchClrCylinder\":\"G2\","
      u"\"cChiMa\":\"S\",\"cReason\":\"少\\\"一件\",\"nJianshu_kc\":4,\"nJianshu_real\":0,\"cKuanhao\":\"KS-1\"}]";
  // Compared as text, so the order of the members counts. Reason and count come from the row, the
  // rest from the line; the empty count is sent as 0.
  EXPECT_EQ(body.ToUtf8(), expected.ToUtf8());
  // No rows give an empty array, which stays distinct from the empty text of a stopped save.
  EXPECT_EQ(CollectTakingLines(GridTableMap(), lines, &bad).ToUtf8(), "[]");
}

TEST(TakingSave, ACountThatIsNotDigitsStopsTheSaveNamingItsRow) {
  CDBInventoryRecordsDataList lines;
  Add(lines, 11, u"S", 4, 6);
  Add(lines, 12, u"M", 4, 0);
  for (const char16_t* text : {u"3x", u"-1", u"2.0"}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    // The first row is good, so an empty result shows that one bad count drops the whole body, not
    // just its own row.
    const GridTableMap rows = Rows({{{u"ID", u"11"}, {u"cReason", u""}, {u"nJianshu_real", u"5"}},
                                    {{u"ID", u"12"}, {u"cReason", u""}, {u"nJianshu_real", text}}});
    std::int64_t bad = -1;
    EXPECT_TRUE(CollectTakingLines(rows, lines, &bad).IsEmpty());
    // This is the row's key in the grid, not the line's ID 12, so the page can go to that row.
    EXPECT_EQ(bad, 1);
  }
}

TEST(TakingSave, CarryingTypedCountsReadsNumbersWithoutTheDigitCheck) {
  CDBInventoryRecordsDataList lines;
  Add(lines, 11, u"S", 4, 6);
  Add(lines, -1, u"M", 0, 1);
  // "9x" would stop a save but is carried over as 9, and an emptied cell sets the line's former 1
  // to 0.
  CarryCountedPieces(Rows({{{u"ID", u"11"}, {u"nJianshu_real", u"9x"}}, {{u"ID", u"-1"}, {u"nJianshu_real", u""}}}),
                     lines);
  EXPECT_EQ(lines.GetAtIndex(0)->nJianshu_real, 9);
  EXPECT_EQ(lines.GetAtIndex(1)->nJianshu_real, 0);
}

// The cards' main pictures: a cached copy (listed with its digest in upper case) is taken without
// a download, a missing one is fetched (here without a service, so it fails and leaves no file),
// and a style or file name holding ".." is refused before anything is written.
TEST(StockCardPictures, CachedMissingAndDotDotCases) {
  // The process number keeps runs at the same time out of each other's folders.
  const std::string tag = std::to_string(::getpid());
  const CString cached = CString::FromUtf8("KS-CACHED-" + tag), missing = CString::FromUtf8("KS-MISSING-" + tag);
  const std::string bytes = "cached picture bytes";
  CMD5 md5;
  md5.Update(bytes.data(), bytes.size());
  CString digest = md5.ToString();
  digest.MakeUpper();
  const auto folderOf = [](const CString& style) { return DiskPath(StyleLibraryPictureFolder(style)); };
  std::filesystem::create_directories(folderOf(cached));
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before it is compared with its digest.
  std::ofstream(folderOf(cached) / "main.png", std::ios::binary) << bytes;
  const std::filesystem::path outside = folderOf(cached).parent_path().parent_path();  // the style library
  const struct Case {
    CString style, name;
    bool listed;
    int result;  // of the fetch: 1 taken
  } cases[] = {{cached, u"main.png", true, 1},
               {missing, u"main.png", true, 0},
               {u"..", u"main.png", false, 0},
               {missing, u"..", false, 0}};
  CDBFileInfoList files;
  long long id = 0;
  for (const Case& c : cases) {
    auto* file = new CDBFileInfoData;
    // Numbered from 1 in the order of the cases, so a finished record finds its case at id - 1.
    file->ID = ++id;
    file->cRelativePath = u"FACTORY/Z/DEMO01/款式库/" + c.style + u"/图片文件/" + c.name;
    file->cFileName = c.name;
    // Every entry carries the cached file's digest, but only the first has a file on disk to match
    // it.
    file->cFileMD5 = digest;
    files.AddTail(file);
  }
  const std::vector<PictureToFetch> pictures = StylePicturesToFetch(files, "stock query test");
  std::vector<long long> listed;
  for (const PictureToFetch& picture : pictures) listed.push_back(picture.id);
  // The two entries with ".." are dropped while the list is made, so the fetch never sees them.
  EXPECT_EQ(listed, (std::vector<long long>{1, 2}));
  CPictureFetch fetch;
  fetch.Start(pictures, nullptr, 0);
  std::vector<FileDownloadRecord> done;
  // A limit on the wait: a fetch that hangs fails at the count below instead of blocking the run.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (done.size() < pictures.size() && std::chrono::steady_clock::now() < until) {
    // Finished records are taken in batches as they come, so nothing here relies on their order.
    for (FileDownloadRecord& record : fetch.TakeDone()) done.push_back(std::move(record));
    std::this_thread::yield();
  }
  ASSERT_EQ(done.size(), pictures.size());
  for (const FileDownloadRecord& record : done) {
    const Case& c = cases[record.id - 1];
    SCOPED_TRACE(c.style.ToUtf8());
    // Only taken or not taken is compared; which code a failure brings is left open.
    EXPECT_EQ(record.result == 1, c.result == 1);
    // A local path is given exactly when the picture was taken.
    EXPECT_EQ(record.localPath.IsEmpty(), c.result != 1);
  }
  EXPECT_FALSE(std::filesystem::exists(folderOf(missing) / "main.png"));
  // Nothing was written beside the style folders.
  EXPECT_FALSE(std::filesystem::exists(outside / "图片文件"));
  // A style of ".." would resolve to this folder, one level above the library.
  EXPECT_FALSE(std::filesystem::exists(outside.parent_path() / "图片文件"));
  // The parent of the picture folder is the style's own folder, so each style goes as a whole.
  for (const CString& style : {cached, missing}) std::filesystem::remove_all(folderOf(style).parent_path());
  // and the library's folders, when no one else left a file there
  std::error_code error;
  // Climbs from the library up to the program's folder, which is kept. remove takes only an empty
  // folder, so the first one still in use ends the loop, and the error code keeps that from
  // throwing.
  for (auto folder = outside; folder != DiskPath(GetModuleFolderPath(CString())).parent_path();
       folder = folder.parent_path())
    if (!std::filesystem::remove(folder, error)) break;
}

}  // namespace
