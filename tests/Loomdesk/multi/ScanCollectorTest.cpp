// Scanner input and the ticket list without a service: keys collected into a
// scan once, each scan handed over whole and in order, the rows and sums of
// the list, its order rows, and the split bar's limits.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "BCGPGridRow.h"
#include "DlgInputWeight.h"
#include "DlgMultiBarCode.h"
#include "DlgTabMultiNew.h"
#include "DlgWeightWarningSet.h"
#include "GridButtonItems.h"
#include "LoomdeskApp.h"
#include "MultiLogic.h"
#include "TempFolder.h"
#include "UiTest.h"

namespace {

// A collector without a window: what it hands over, and a scan made while one is handled.
class RecordingCollector : public CMultiLogic {
 public:
  // The text is recorded before onScan runs, so a callback already finds its own scan in texts. A
  // maxDepth above 1 would mean that one scan was handed over inside the handling of another.
  void OnScanText(const CString& text) override {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    texts.push_back(text);
    if (onScan) onScan(text);
    --depth;
  }
  // Key codes of capitals and digits.
  void Type(const char* keys) {
    // Digits and capitals have the same value as characters and as key codes, so they can be sent
    // as they are. A minus cannot: its key is 0xBD, not the character code 0x2D.
    for (const char* k = keys; *k; ++k) CollectKey(static_cast<UINT>(static_cast<unsigned char>(*k)));
  }
  std::vector<CString> texts;
  // Runs inside OnScanText, so keys typed by it arrive while the collector is still busy with that
  // scan.
  std::function<void(const CString&)> onScan;
  int depth = 0;
  int maxDepth = 0;
};

// A result of 0 means that the key adds nothing to a scan. 0x2E is the character code of a point
// but the key code of delete, so a point has to come from 0xBE or 0x6E.
TEST(ScanCollectorTest, EveryKeyGivesTheCharacterItTypes) {
  const struct {
    UINT key;
    char16_t ch;
  } cases[] = {
      {'0', u'0'},   {'9', u'9'},  {'A', u'A'},  {'Z', u'Z'},              // letter keys give capitals
      {0x60, u'0'},  {0x69, u'9'},                                         // keypad digits
      {0xBD, u'-'},  {0x6D, u'-'}, {0xBE, u'.'}, {0x6E, u'.'},             // minus and point, both keyboards
      {0xBF, u'/'},  {0x6F, u'/'}, {0x2F, u'/'},                           // slash
      {VK_SHIFT, 0}, {VK_BACK, 0}, {VK_TAB, 0},  {0x25, 0},    {0x2E, 0},  // shift, arrows, delete type nothing
      {0x70, 0},     {0x20, 0},                                            // F1, space
  };
  for (const auto& c : cases) EXPECT_EQ(ScanCharOfKey(c.key), c.ch) << "key " << c.key;
}

TEST(ScanCollectorTest, EnterHandsTheScanOverOnceAndAnEmptyOneNever) {
  RecordingCollector collector;
  collector.Type("M01P0001");
  collector.CollectKey(0xBD);
  collector.Type("01");
  EXPECT_TRUE(collector.CollectKey(VK_RETURN));
  ASSERT_EQ(collector.texts.size(), 1u);
  EXPECT_EQ(collector.texts[0], CString(u"M01P0001-01"));
  // Characters left in the buffer here would be handed over a second time by the next Enter.
  EXPECT_TRUE(collector.ScanBuffer().IsEmpty());
  collector.CollectKey(VK_RETURN);
  EXPECT_EQ(collector.texts.size(), 1u);
  // The timer ending a slow typist's characters: they never form a scan.
  collector.Type("M01");
  // Calling the handler directly spares the test a real wait. It drops M01, so the Enter that
  // follows finds nothing to hand over.
  collector.OnScanTimer();
  collector.CollectKey(VK_RETURN);
  EXPECT_EQ(collector.texts.size(), 1u);
  EXPECT_FALSE(collector.CollectKey(VK_SHIFT));
}

TEST(ScanCollectorTest, AScanMadeWhileOneIsHandledWaitsAndFollowsInOrder) {
  RecordingCollector collector;
  // While the first scan is handled (a question open), two more complete.
  collector.onScan = [&](const CString& text) {
    // Without this return B2 and C3 would each type two more scans and the queue would never run
    // empty.
    if (text != CString(u"A1")) return;
    collector.Type("B2");
    // Keys are still collected during handling; it is the handing over that waits.
    EXPECT_TRUE(collector.ScanBuffer() == CString(u"B2"));
    collector.CollectKey(VK_RETURN);
    collector.Type("C3");
    collector.CollectKey(VK_RETURN);
    // Both Enter keys have been pressed, yet texts still holds A1 alone; B2 and C3 follow after
    // this callback returns.
    EXPECT_EQ(collector.texts.size(), 1u);
  };
  collector.Type("A1");
  collector.CollectKey(VK_RETURN);
  const std::vector<CString> expected{u"A1", u"B2", u"C3"};
  EXPECT_EQ(collector.texts, expected);
  // B2 and C3 were handed over after A1 had returned, not from inside its call.
  EXPECT_EQ(collector.maxDepth, 1);
  EXPECT_FALSE(collector.IsHandlingScan());
}

// Zeros after the decimal point go, and the point with them when nothing remains behind it. Zeros
// before it stay: 10.0 is spoken as 10, not as 1.
TEST(ScanCollectorTest, WeightsAreSpokenWithoutTrailingZeros) {
  const struct {
    double kg;
    const char16_t* spoken;
  } cases[] = {{12.5, u"12.5公斤"},     {2.0, u"2公斤"}, {1.50, u"1.5公斤"},
               {999.99, u"999.99公斤"}, {0.0, u"0公斤"}, {10.0, u"10公斤"}};
  for (const auto& c : cases) EXPECT_EQ(SpokenWeight(c.kg), CString(c.spoken)) << c.kg;
}

TEST(ScanCollectorTest, TheSplitBarStaysBetweenItsLimits) {
  // Both parts need at least 230 in a height of 1000, and the bar itself takes 5. So 900 is pulled
  // back to 1000 - 230 - 5 = 765, and 100 is pushed down to 230.
  const struct { int barTop, expected; } cases[] = {{300, 300}, {900, 1000 - 230 - 5}, {100, 230}, {230, 230}};
  for (const auto& c : cases) EXPECT_EQ(ClampSplitBar(c.barTop, 0, 1000, 230, 230), c.expected) << c.barTop;
  // A window too small for both: the bar keeps its least position.
  EXPECT_EQ(ClampSplitBar(300, 0, 400, 230, 230), 230);
}

// m_list is declared before m_frame and so outlives it, which matters because the frame is given
// its address.
class TicketListTest : public UiTest {
 protected:
  // Hosted as the page hosts it: in the modeless frame.
  void SetUp() override {
    UiTest::SetUp();
    // The child is handed over before Create; the check on its window handle then shows that
    // creating the frame created the list too.
    m_frame.SetChildDialog(&m_list, CDlgMultiBarCode::IDD);
    ASSERT_TRUE(m_frame.Create(IDD_COM_FRAME));
    ASSERT_TRUE(m_list.GetSafeHwnd());
  }
  void TearDown() override {
    m_frame.DestroyWindow();
    UiTest::TearDown();
  }
  // Reads the list's own row records, top row first, and not the cells of the grid. Tests that
  // care about what is shown have to check the grid as well.
  std::vector<CString> Codes() const {
    std::vector<CString> codes;
    for (const auto& row : m_list.TicketRows()) codes.push_back(row.code);
    return codes;
  }
  CDlgMultiBarCode m_list;
  CDlgComFrameDoModal m_frame;
};

TEST_F(TicketListTest, RowsComeNewestOnTopWithTheirSumsAndCountEntriesStayOut) {
  m_list.AddTicketRow(u"M01P0001", u"C1", u"红", u"S", 10, 1.25, TRUE);
  m_list.AddTicketRow(u"M01P0002", u"C1", u"红", u"M", 5, 0.5, TRUE);
  // The marker at the start of the code makes this a count entry. Its 3 pieces and 0.3 kg must
  // stay out of the sums below: 10 + 5 = 15 and 1.25 + 0.5 = 1.75.
  m_list.AddTicketRow(CString(countEntryMarker) + u"1S", u"C1", u"红", u"S", 3, 0.3, TRUE);
  const std::vector<CString> top{u"M01P0002", u"M01P0001"};
  EXPECT_EQ(Codes(), top);
  EXPECT_EQ(m_list.TicketGrid().GetRowCount(), 2);
  EXPECT_EQ(m_list.FooterText(4), CString(u"15"));
  EXPECT_EQ(m_list.FooterText(5), CString(u"1.75"));
  // This is the footer cell the grid shows, while FooterText gives the current sum. They agree
  // here because the rows were added with a recount.
  EXPECT_EQ(CString(m_list.TicketGrid().GetColumnsInfo().GetColumnFooterText(5)), CString(u"1.75"));
  m_list.RemoveTicketRow(u"M01P0002");
  // An empty code matches no row and must leave the list alone.
  m_list.RemoveTicketRow(u"");
  EXPECT_EQ(Codes(), std::vector<CString>{u"M01P0001"});
  EXPECT_EQ(m_list.FooterText(4), CString(u"10"));
  m_list.ClearTicketRows();
  EXPECT_EQ(m_list.FooterText(4), CString(u"0"));
  EXPECT_EQ(m_list.FooterText(5), CString(u"0.00"));
}

TEST_F(TicketListTest, AThousandSmallWeightsAddUpWithoutDriftAndBackToZero) {
  std::vector<std::pair<CString, CString>> scanList;
  std::map<CString, OrderScanTotals> totals;
  for (int i = 0; i < 1000; ++i) {
    CString code;
    code.Format(u"M01P%04d", i);
    // FALSE skips the recount of the shown footer; FooterText must still give 1000 * 0.1234 =
    // 123.40.
    m_list.AddTicketRow(code, u"C1", u"红", u"S", 1, 0.1234, FALSE);
  }
  EXPECT_EQ(m_list.FooterText(5), CString(u"123.40"));
  for (int i = 0; i < 1000; ++i) {
    CString code;
    code.Format(u"M01P%04d", i);
    m_list.RemoveTicketRow(code);
  }
  // A tiny rest from adding and subtracting doubles could show here, for example as -0.00.
  EXPECT_EQ(m_list.FooterText(5), CString(u"0.00"));
  EXPECT_EQ(m_list.FooterText(4), CString(u"0"));
}

TEST_F(TicketListTest, TheOrderListHasOneRowPerOrderInScanOrderAndCellsCountTheCurrentOrder) {
  CDBWeavingOrderRd header;
  header.cWeaveOrder = u"M01";
  header.cKuanhao = u"K-1";
  header.cCusName = u"客户甲";
  std::map<CString, OrderInputData> inputs;
  // M01 gets no entry in inputs, so its K-1 and customer can only come from header, which
  // describes the current order.
  inputs[u"M02"].header.cKuanhao = u"K-2";
  // M02 is scanned first and twice. It must fill row 1, once, although a map sorted by order would
  // put M01 first.
  const std::vector<std::pair<CString, CString>> scanList{
      {u"M02P0001", u"M02"}, {u"M01P0001", u"M01"}, {u"M02P0002", u"M02"}};
  std::map<CString, OrderScanTotals> totals;
  // Of these four numbers the third comes back as UnReceipt and the last as nTotalWeight.
  totals[u"M01"] = {80, 10, 70, 1.2345};
  totals[u"M02"] = {40, 20, 20, 0.5};
  m_list.SetData(scanList, totals, {}, inputs, header);
  GridTableMap rows;
  // The row keys start at 1 and follow the order in which the orders were first scanned.
  m_list.OrderPanel()->GetTableData(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(1).at(u"cWeaveOrder").m_strText, CString(u"M02"));
  EXPECT_EQ(rows.at(1).at(u"cKuanhao").m_strText, CString(u"K-2"));
  EXPECT_EQ(rows.at(2).at(u"cKuanhao").m_strText, CString(u"K-1"));
  EXPECT_EQ(rows.at(2).at(u"cCusName").m_strText, CString(u"客户甲"));
  // The order rows keep four decimals, while the ticket footer shows two.
  EXPECT_EQ(rows.at(2).at(u"nTotalWeight").m_strText, CString(u"1.2345"));
  EXPECT_EQ(rows.at(2).at(u"UnReceipt").m_strText, CString(u"70"));

  // Only the current order's rows of that colour and size count.
  m_list.SetShowCurRecord(FALSE, TRUE);
  // Makes M01 the current order, on which CountPieces depends.
  m_list.ShowOrder(u"M01", inputs, scanList, totals, header);
  m_list.AddTicketRow(u"M02P0001", u"C1", u"红", u"S", 10, 1, TRUE);
  m_list.AddTicketRow(u"M01P0001", u"C1", u"红", u"S", 7, 1, TRUE);
  m_list.AddTicketRow(u"M01P0009", u"C1", u"红", u"M", 5, 1, TRUE);
  // The 10 pieces belong to M02 and the 5 to size M, which leaves 7. The first argument names no
  // row and does not narrow the count.
  EXPECT_EQ(m_list.CountPieces(u"ignored", u"C1", u"红", u"S"), 7);
  EXPECT_EQ(m_list.CountPieces(u"", u"C1", u"红", u"L"), 0);
}

TEST_F(TicketListTest, TheCurrentOrderBoxListsTheKeptTicketsOfTheOrderOrOfEveryScan) {
  // Colour and weight are the same for each ticket, so the rows differ in code, size and pieces
  // alone.
  const auto ticket = [](const char16_t* code, const char16_t* size, int pieces) {
    ScanRecord record;
    record.code = code;
    record.cMainClrName = u"C1";
    record.cMainClrInfo = u"红";
    record.cChiMa = size;
    record.pieces = pieces;
    record.weight = 0.5;
    return record;
  };
  CDBWeavingOrderRd header;
  header.cWeaveOrder = u"M01";
  std::map<CString, OrderInputData> inputs;
  inputs[u"M02"].header.cKuanhao = u"K-2";
  inputs[u"M02"].tickets[u"M02P0001"] = ticket(u"M02P0001", u"L", 4);
  // M01P0001 is left out here and put only into current. The list of every scan still shows it, so
  // tickets of the current order are taken from current.
  inputs[u"M01"].tickets[u"M01P0002"] = ticket(u"M01P0002", u"M", 2);
  const CString countEntry = CString(countEntryMarker) + u"1S";
  TicketMap current;
  for (const ScanRecord& record :
       {ticket(u"M01P0002", u"M", 2), ticket(u"M01P0001", u"S", 1), ticket(countEntry, u"S", 9)})
    current[record.code] = record;
  // M02P0009 has no kept ticket in inputs and must not produce a row. The piece sums are 2 + 1 = 3
  // for the current order and 1 + 4 + 2 = 7 for every scan.
  const std::vector<std::pair<CString, CString>> scanList{
      {u"M01P0002", u"M01"}, {u"M02P0001", u"M02"}, {u"M01P0001", u"M01"}, {u"M02P0009", u"M02"}};
  std::map<CString, OrderScanTotals> totals;
  m_list.ShowOrder(u"M01", inputs, scanList, totals, header);
  m_list.SetData(scanList, totals, current, inputs, header);
  const struct {
    BOOL currentOnly;
    std::vector<CString> codes;
    const char16_t* pieces;
    const char16_t* topSize;
  } cases[] = {
      // The current order's tickets, the highest code on top; no count entry.
      {TRUE, {u"M01P0002", u"M01P0001"}, u"3", u"M"},
      // Every scan, the last on top; a scan whose order keeps no such ticket is left out.
      {FALSE, {u"M01P0001", u"M02P0001", u"M01P0002"}, u"7", u"S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentOnly ? "current order" : "every scan");
    auto* box = static_cast<CButton*>(m_list.GetDlgItem(IDC_BARCODE_CURRENT_ONLY));
    ASSERT_NE(box, nullptr);
    box->SetCheck(c.currentOnly ? BST_CHECKED : BST_UNCHECKED);
    // SetCheck changes the box without sending a click, so the command is sent by hand to make the
    // list rebuild itself.
    m_list.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BARCODE_CURRENT_ONLY, BN_CLICKED), 0);
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ(m_list.FooterText(CScanTicketPane::kColumnPieces), CString(c.pieces));
    ASSERT_EQ(m_list.TicketGrid().GetRowCount(), static_cast<int>(c.codes.size()));
    // Column 3 holds the size; it shows that the grid, and not just the row records, was put in
    // the new order.
    EXPECT_EQ(CString(m_list.TicketGrid().GetRow(0)->GetItem(3)->GetLabel()), CString(c.topSize));
  }
  GridTableMap rows;
  m_list.OrderPanel()->GetTableData(rows);
  ASSERT_EQ(rows.size(), 2u);
  // M01 was scanned first here, so M02 is row 2, with the cKuanhao of its own stored header.
  EXPECT_EQ(rows.at(2).at(u"cKuanhao").m_strText, CString(u"K-2"));
}

TEST_F(TicketListTest, TheDeleteButtonAsksThePageAndTheRowStaysUntilThePageRemovesIt) {
  std::vector<CString> asked;
  // Takes the place of the page: it notes the code and removes nothing.
  m_list.deleteCallback = [&](const CString& code) { asked.push_back(code); };
  m_list.AddTicketRow(u"M01P0001", u"C1", u"红", u"S", 10, 1, TRUE);
  m_list.AddTicketRow(u"M01P0002", u"C1", u"红", u"S", 10, 1, TRUE);
  CBarCodeGridCtrl& grid = m_list.TicketGrid();
  // The newest ticket is row 0, so row 1 is M01P0001, the one added first.
  grid.SetCurSel(CBCGPGridItemID(1, 0));
  // The trash cell's command goes through the grid to the list.
  grid.SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
  EXPECT_EQ(asked, std::vector<CString>{u"M01P0001"});
  EXPECT_EQ(m_list.TicketRows().size(), 2u);
}

// Every cell of the list as shown (the delete column apart), top row first.
std::vector<std::vector<CString>> ShownCells(CBarCodeGridCtrl& grid) {
  std::vector<std::vector<CString>> rows;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    // The reference is used only within this pass, since the next emplace_back may move the rows.
    std::vector<CString>& cells = rows.emplace_back();
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      if (c != CScanTicketPane::kColumnDelete) cells.push_back(CString(grid.GetRow(r)->GetItem(c)->GetLabel()));
  }
  return rows;
}

// Each step is applied to the list and to a plain vector kept newest first, and the whole grid is
// compared after each one. A wrong update therefore shows at the step that made it.
TEST_F(TicketListTest, ScansAndRemovalsShowTheListAsItWouldBeBuiltAfreshWithNoRowSelectedAndTheTopInView) {
  // Each step: a scan (code, size, pieces, weight, recount) or, with remove set, the code's removal.
  struct Step {
    // Null lets the loop number the code itself, from T0001 on.
    const char16_t* code;
    const char16_t* size;
    int pieces;
    double weight;
    BOOL recount;
    bool remove = false;
  };
  // The tail below keeps a pointer into this string, so it has to live until the loop is done.
  const CString countEntry = CString(countEntryMarker) + u"2M";
  std::vector<Step> steps;
  // Every third scan skips the recount, so that rows added both ways are mixed.
  for (int i = 1; i <= 12; ++i) steps.push_back({nullptr, i % 2 ? u"S" : u"M", i, 0.125 * i, i % 3 != 0});
  const std::vector<Step> tail = {
      {u"DUP", u"L", 4, 0.5, TRUE},  // the same code twice: two rows
      {u"DUP", u"L", 4, 0.5, TRUE},          {countEntry.GetString(), u"M", 9, 9, TRUE},  // a count entry: no row
      {u"T0005", nullptr, 0, 0, TRUE, true},                                              // a row in the middle
      {u"DUP", nullptr, 0, 0, TRUE, true},                                                // the first of the two
      {u"NONE", nullptr, 0, 0, TRUE, true},                                               // not in the list
      {u"LAST", u"XL", 7, 1.005, FALSE},  // shown before the footer is counted again
  };
  steps.insert(steps.end(), tail.begin(), tail.end());
  std::vector<std::vector<CString>> expected;  // the list built afresh: newest on top
  CBarCodeGridCtrl& grid = m_list.TicketGrid();
  int n = 0;
  for (const Step& step : steps) {
    CString code = step.code ? CString(step.code) : CString();
    if (!step.code) code.Format(u"T%04d", ++n);
    SCOPED_TRACE(code.ToUtf8());
    // A row chosen further down first, the list scrolled to its end.
    if (grid.GetRowCount() > 3) {
      // Without a selection and a scrolled list beforehand, the later checks for no selection and
      // position 0 would prove nothing.
      grid.SetCurSel(CBCGPGridItemID(3, 0));
      grid.ScrollVertically(SB_BOTTOM, 0);
      // A shorter list may fit its window, and its scroll position then stays 0.
      if (grid.GetRowCount() > 10) {
        ASSERT_GT(grid.GetScrollPos(SB_VERT), 0);
      }
    }
    if (step.remove) {
      m_list.RemoveTicketRow(code);
      // The search starts at the top, so of the two DUP rows the upper one goes and the other
      // stays. NONE is not found and changes nothing.
      const auto found =
          std::find_if(expected.begin(), expected.end(), [&](const auto& row) { return row[0] == code; });
      if (found != expected.end()) expected.erase(found);
    } else {
      m_list.AddTicketRow(code, u"C1", u"红", step.size, step.pieces, step.weight, step.recount);
      if (code != countEntry) {
        CString pieces, weight;
        pieces.Format(u"%d", step.pieces);
        weight.Format(u"%.2f", step.weight);
        // The cells are written as the grid shows them, in column order, the weight with two
        // decimals. A count entry never gets here, so the grid must look the same after it as
        // before.
        expected.insert(expected.begin(), {code, u"C1", u"红", step.size, pieces, weight});
        EXPECT_EQ(grid.GetCurSel(), nullptr);
        EXPECT_EQ(grid.GetScrollPos(SB_VERT), 0);
      }
    }
    EXPECT_EQ(ShownCells(grid), expected);
    // Must stop the test on a mismatch, because the loop below indexes TicketRows by the size of
    // expected.
    ASSERT_EQ(m_list.TicketRows().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(m_list.TicketRows()[i].code, expected[i][0]);
  }
  // T0001..T0012 less T0005 (73 pieces, 9.125 kg), one DUP and LAST.
  EXPECT_EQ(m_list.FooterText(CScanTicketPane::kColumnPieces), CString(u"84"));
  // 9.125 + 0.5 + 1.005 = 10.63; for the pieces above, 73 + 4 + 7 = 84.
  EXPECT_EQ(m_list.FooterText(CScanTicketPane::kColumnWeight), CString(u"10.63"));
  // The last scan left the shown footer as the removal before it counted it.
  EXPECT_EQ(CString(grid.GetColumnsInfo().GetColumnFooterText(CScanTicketPane::kColumnPieces)), CString(u"77"));
  m_list.ClearTicketRows();
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(m_list.FooterText(CScanTicketPane::kColumnWeight), CString(u"0.00"));
}

// Not derived from TicketListTest, whose SetUp would create a list before the data root is
// changed.
class TicketListPictureTest : public UiTest {};

TEST_F(TicketListPictureTest, TheDeleteCellsShowTheInstalledTrashPictureWhenThereIsOne) {
  const CString savedRoot = theApp().m_strDataRoot;
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "missing");
    // Each pass has a root of its own, so the picture saved in the first cannot be found in the
    // second.
    TempFolder root;
    if (installed) {
      const auto folder = root.Disk("运行库/订单模块/res");
      std::filesystem::create_directories(folder);
      QImage picture(16, 16, QImage::Format_ARGB32);
      picture.fill(QColor(200, 30, 30));
      ASSERT_TRUE(picture.save(QString::fromStdString((folder / "trash.png").string()), "PNG"));
    }
    theApp().m_strDataRoot = root.Text();
    CDlgMultiBarCode list;
    CDlgComFrameDoModal frame;
    frame.SetChildDialog(&list, CDlgMultiBarCode::IDD);
    ASSERT_TRUE(frame.Create(IDD_COM_FRAME));
    list.AddTicketRow(u"M01P0001", u"C1", u"红", u"S", 10, 1, TRUE);
    CBCGPGridRow* row = list.TicketGrid().GetRow(0);
    ASSERT_NE(row, nullptr);
    auto* trash = dynamic_cast<CButtonIconItem*>(row->GetItem(row->GetItemCount() - 1));
    ASSERT_NE(trash, nullptr);
    // Without the picture the cell is still a CButtonIconItem, just with no image in it.
    EXPECT_EQ(trash->GetImages().GetCount(), installed ? 1 : 0);
    // Takes the windows down while list, the frame's child, is still in scope.
    frame.DestroyWindow();
  }
  theApp().m_strDataRoot = savedRoot;
}

TEST_F(TicketListTest, TheCheckBoxesFollowTheStatesAndThePrintBoxOnlyReceives) {
  m_list.SetAsPackage(TRUE, TRUE);
  EXPECT_EQ(static_cast<CButton*>(m_list.GetDlgItem(IDC_BARCODE_AS_PACKAGE))->GetCheck(), BST_CHECKED);
  // The two arguments are independent: the first is the state that ScanWeight gives back, the
  // second is what the box shows.
  m_list.SetScanWeight(TRUE, FALSE);
  EXPECT_EQ(static_cast<CButton*>(m_list.GetDlgItem(IDC_BARCODE_SCAN_WEIGHT))->GetCheck(), BST_UNCHECKED);
  EXPECT_TRUE(m_list.ScanWeight());
  m_list.SetMode(0);
  EXPECT_FALSE(m_list.GetDlgItem(IDC_BARCODE_PRINT_LABELS)->IsWindowVisible() &&
               m_list.GetDlgItem(IDC_BARCODE_PRINT_LABELS)->GetStyle() & WS_VISIBLE);
  m_list.SetMode(1);
  // WS_VISIBLE is the control's own flag; IsWindowVisible would also need its parents to be shown.
  EXPECT_TRUE(m_list.GetDlgItem(IDC_BARCODE_PRINT_LABELS)->GetStyle() & WS_VISIBLE);
}

class WeightDialogsTest : public UiTest {
 protected:
  // Answers the modal windows from inside DoModal, which would otherwise wait for a user.
  loom::ui::testing::ModalResponder m_responder;
};

TEST_F(WeightDialogsTest, TheWeighingPopUpShowsTwoDecimalsAndGivesBackWhatIsConfirmed) {
  // The result is read back from the text in the edit. An untouched 1.2345 is shown as 1.23 and
  // returns 1.23, a typed 1.2345 keeps its four decimals, and an empty or non-numeric text gives
  // 0.
  const struct {
    double preset;
    const char16_t* typed;  // null: confirmed unchanged
    double confirmed;
  } cases[] = {{1.2345, nullptr, 1.23}, {1.2345, u"1.2345", 1.2345}, {0.0, u"", 0.0}, {2.0, u"abc", 0.0}};
  for (const auto& c : cases) {
    CDlgInputWeight dialog;
    dialog.m_fWeight = c.preset;
    CString shown;
    m_responder.AnswerDialog(u"CDlgInputWeight", 0, [&](CWnd& w) {
      w.GetDlgItemText(IDC_INPUT_WEIGHT_EDIT, shown);
      if (c.typed) w.SetDlgItemText(IDC_INPUT_WEIGHT_EDIT, c.typed);
      // Enter in the edit confirms.
      MSG msg{};
      msg.hwnd = w.GetDlgItem(IDC_INPUT_WEIGHT_EDIT)->m_hWnd;
      msg.message = WM_KEYDOWN;
      msg.wParam = VK_RETURN;
      // Passes the key the way a message loop would; TRUE means the dialog consumed it.
      EXPECT_TRUE(w.PreTranslateMessage(&msg));
      return 0;
    });
    // The responder's function returned 0, so IDOK is the result of the Enter key.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CString preset;
    preset.Format(u"%.2f", c.preset);
    EXPECT_EQ(shown, preset);
    EXPECT_DOUBLE_EQ(dialog.GetWeight(), c.confirmed);
  }
}

// The value and the box have to agree: 0 is refused when the box is ticked, a positive weight when
// it is not. -1 without the tick passes, so only a positive number counts as filled in.
TEST_F(WeightDialogsTest, PerOrderWarningValuesAreCheckedBeforeTheyGoBack) {
  const struct {
    const char* name;
    BOOL useUnit;
    const char16_t* unitWeight;
    const char16_t* prompt;  // null: accepted
  } cases[] = {
      {"unit weight 0 while used", TRUE, u"0", u"收发核算单件重量不允许为0，请返回修改"},
      {"unit weight given but not used", FALSE, u"0.5", u"收发核算单件重量有填写但并未勾选，请返回修改"},
      {"a negative weight not used", FALSE, u"-1", nullptr},
      {"a weight used", TRUE, u"0.25", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDlgWeightWarningSet dialog;
    dialog.m_bPerOrder = 1;
    dialog.m_nType = 1;
    dialog.m_fValue = 0.05;
    // Noted while the dialog is open, since its controls are gone once DoModal returns.
    bool unitEnabled = false;
    m_responder.AnswerDialog(u"CDlgWeightWarningSet", IDCANCEL, [&](CWnd& w) {
      w.CheckDlgButton(IDC_WW_USE_UNIT, c.useUnit ? BST_CHECKED : BST_UNCHECKED);
      // CheckDlgButton sends no click, and it is the click that enables or disables the weight
      // field.
      w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WW_USE_UNIT, BN_CLICKED), 0);
      unitEnabled = w.GetDlgItem(IDC_WW_UNIT_WEIGHT)->IsWindowEnabled();
      // Setting the text works on a disabled field too, which is how a weight is given without the
      // box being ticked.
      w.SetDlgItemText(IDC_WW_UNIT_WEIGHT, c.unitWeight);
      w.SendMessage(WM_COMMAND, IDOK, 0);
      // A refused OK leaves the dialog open, and IDCANCEL then ends it; after an accepted one
      // there is nothing left to close.
      return w.GetSafeHwnd() && w.IsWindowVisible() ? IDCANCEL : 0;
    });
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(unitEnabled, c.useUnit != FALSE);
    if (c.prompt) {
      EXPECT_EQ(result, IDCANCEL);
      ASSERT_FALSE(m_responder.MessageTexts().empty());
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(c.prompt));
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.m_nUseUnitWeight, c.useUnit ? 1 : 0);
      // The type and value set before DoModal must come back unchanged by the unit weight fields.
      EXPECT_EQ(dialog.m_nType, 1);
      EXPECT_DOUBLE_EQ(dialog.m_fValue, 0.05);
    }
  }
}

}  // namespace
