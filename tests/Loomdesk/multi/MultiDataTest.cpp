// The data part of the multi-order pages, the factory's switches, the layout
// and the status line: what the pages hold and show, without windows.
#include <gtest/gtest.h>

#include "DBGlobalSet.h"
#include "DBWeavingOrderAllData.h"
#include "MultiDatasIns.h"
#include "MultiForChild.h"
#include "MultiPageLayout.h"

namespace {

ScanRecord Ticket(const CString& code, int group, const CString& size, int pieces) {
  ScanRecord record;
  record.code = code;
  record.nSeZu = group;
  record.cChiMa = size;
  record.pieces = pieces;
  return record;
}

// The key is the marker followed by group and size, so group 1 and size M end in "1M". The marker
// is what sets an entry by count apart from a ticket code in the same map.
CString CountKey(int group, const CString& size) {
  CString key;
  key.Format(u"%s%d%s", CString(countEntryMarker), group, size);
  return key;
}

// For group 1 and M the sum is 5 + 3 = 8, with "m" counted as M; for the whole group it is 5 + 3 +
// 7 = 15. The entry by count holds 100 pieces, so one slip in leaving it out would show at once.
TEST(MultiDataTest, CountTicketPiecesSumsOneColourGroupAndSize) {
  TicketMap tickets;
  for (const ScanRecord& record : {Ticket(u"T1", 1, u"M", 5), Ticket(u"T2", 1, u"m", 3), Ticket(u"T3", 1, u"L", 7),
                                   Ticket(u"T4", 2, u"M", 11), Ticket(CountKey(1, u"M"), 1, u"M", 100)})
    tickets.emplace(record.code, record);
  TicketMap onlyCounts;
  onlyCounts.emplace(CountKey(1, u"M"), Ticket(CountKey(1, u"M"), 1, u"M", 9));
  const struct {
    const char* name;
    const TicketMap* map;
    bool allSizes;
    int group;
    const char16_t* size;
    int expected;
  } cases[] = {
      {"sizes differing in case count together", &tickets, false, 1, u"M", 8},
      {"all sizes of the group, count entry skipped", &tickets, true, 1, u"", 15},
      {"another group", &tickets, false, 2, u"M", 11},
      {"a size nobody has", &tickets, false, 1, u"XL", 0},
      {"only count entries", &onlyCounts, true, 1, u"", 0},
      {"an empty map", nullptr, true, 1, u"", 0},
  };
  const TicketMap empty;
  // A null map in the table stands for the empty one, as the table holds only pointers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountTicketPieces(c.map ? *c.map : empty, c.allSizes, c.group, c.size), c.expected);
  }
}

class MultiForChildTest : public ::testing::Test {
 protected:
  // Tickets A1 and A2 of order X, B1 of order Y, entered in the order A1, B1, A2.
  void SetUp() override {
    // The entries of X lie on both sides of the one of Y, so a removal has to pick them out and
    // cannot cut a single stretch. Spelling out std::pair once gives the braces after it their
    // type.
    for (const auto& [code, order] : {std::pair{u"A1", u"X"}, {u"B1", u"Y"}, {u"A2", u"X"}}) {
      data.currentTickets.emplace(code, Ticket(code, 1, u"M", 1));
      data.scanList.emplace_back(code, order);
    }
    data.scanTotals[u"X"].InputPiece = 2;
    data.scanTotals[u"Y"].InputPiece = 1;
    // Only X gets an input entry. That is why Y is expected with two entries later, its totals and
    // its yarn rows.
    data.orderInputs[u"X"];
    data.yarnRows[u"X"];
    data.yarnRows[u"Y"];
    data.orderSizeList = {u"S", u"M"};
    data.orderSizes = {u"M", u"S"};
    data.recordedCodes[u"OLD"] = 0;
    data.unitWeight = 0.3;
  }
  CMultiForChild data;
};

// The tickets made here carry no order themselves; the scan list is what ties a code to one. A1
// and A2 therefore have to leave the current tickets together with their scan list entries.
TEST_F(MultiForChildTest, RemovingAnOrderDropsOnlyItsOwnEntries) {
  data.RemoveOrder(u"X");
  ASSERT_EQ(data.scanList.size(), 1u);
  EXPECT_EQ(data.scanList.front(), (std::pair<CString, CString>(u"B1", u"Y")));
  EXPECT_EQ(data.currentTickets.count(u"A1") + data.currentTickets.count(u"A2"), 0u);
  EXPECT_EQ(data.currentTickets.count(u"B1"), 1u);
  EXPECT_EQ(data.scanTotals.count(u"X") + data.orderInputs.count(u"X") + data.yarnRows.count(u"X"), 0u);
  EXPECT_EQ(data.scanTotals.count(u"Y") + data.yarnRows.count(u"Y"), 2u);

  // An order without entries, and an empty code, change nothing.
  for (const char16_t* order : {u"Z", u""}) {
    data.RemoveOrder(order);
    EXPECT_EQ(data.scanList.size(), 1u);
    EXPECT_EQ(data.scanTotals.size(), 1u);
  }
}

// A full reset also drops the set of sizes, the recorded codes and the unit weight, and spares the
// totals of the order named. A name without totals must not create an entry. When only the work in
// hand is emptied, the name has no effect: the totals of X go as well, while the codes and the
// unit weight stay.
TEST_F(MultiForChildTest, ResetEmptiesTheWorkInHandAndKeepsWhatItShould) {
  const struct {
    const char* name;
    BOOL all;
    const char16_t* keep;
    std::vector<CString> keptTotals;
  } cases[] = {
      {"all, no order kept", TRUE, u"", {}},
      {"all, X kept", TRUE, u"X", {u"X"}},
      {"all, an order without totals", TRUE, u"Q", {}},
      {"the work in hand only", FALSE, u"X", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases work on one object, so the data is filled again before each reset. The scan list
    // is appended to, and would grow from case to case if a reset left entries in it.
    SetUp();
    data.Reset(c.all, c.keep);
    EXPECT_TRUE(data.currentTickets.empty() && data.scanList.empty() && data.orderInputs.empty() &&
                data.yarnRows.empty());
    std::vector<CString> kept;
    for (const auto& entry : data.scanTotals) kept.push_back(entry.first);
    EXPECT_EQ(kept, c.keptTotals);
    // The order of the sizes stays for the next order's grid.
    EXPECT_EQ(data.orderSizeList.size(), 2u);
    EXPECT_EQ(data.orderSizes.empty(), static_cast<bool>(c.all));
    EXPECT_EQ(data.recordedCodes.empty(), static_cast<bool>(c.all));
    EXPECT_EQ(data.unitWeight, c.all ? 0.0 : 0.3);
  }
}

// Saving empties the lists and sums of the scanned work, but the three tickets of the current
// order remain for further scans to be compared with.
TEST_F(MultiForChildTest, ClearAfterSaveKeepsTheCurrentOrder) {
  data.ClearAfterSave();
  EXPECT_TRUE(data.scanList.empty() && data.scanTotals.empty() && data.orderInputs.empty() && data.yarnRows.empty());
  EXPECT_EQ(data.currentTickets.size(), 3u);
}

// The size list keeps the order's own sequence S, M, L and not the sorted one of the set. The
// codes become map keys, so the doubled T9 appears once. A colour row quantity of "0" is carried
// over as it is.
TEST(MultiDataTest, LoadingAnOrderTakesItsSizesSumsAndRecordedCodesOnce) {
  CDBWeavingOrderAllDataInfo order;
  order.sizes = {u"S", u"M", u"L"};
  order.sizeSet = {u"L", u"M", u"S"};
  order.transCodeList = {u"T9", u"T1", u"T9"};
  CDBWeavingOrderDetailData sum;
  sum.cChiMa = u"M";
  sum.cMainClrName = u"C01";
  sum.fWeight = 1.5;
  order.detailSumWeight.AddCopy(sum);
  CDBWeavingOrderDetailData group;
  group.nRowNo = 2;
  group.m_quantities = {{u"S", u"5"}, {u"M", u"0"}};
  order.colorRows.AddCopy(group);

  CMultiForChild data;
  // A code from before the load must be gone afterwards: the codes are replaced, not added to.
  data.recordedCodes[u"STALE"] = 0;
  data.LoadOrder(order);
  EXPECT_EQ(data.orderSizeList, (std::vector<CString>{u"S", u"M", u"L"}));
  EXPECT_EQ(data.recordedCodes, (std::map<CString, int>{{u"T1", 0}, {u"T9", 0}}));
  ASSERT_EQ(data.sizeWeightSums.size(), 1u);
  EXPECT_EQ(data.sizeWeightSums[0].cMainClrName, CString(u"C01"));
  EXPECT_EQ(data.sizeWeightSums[0].fWeight, 1.5);
  ASSERT_EQ(data.colourRows.GetCount(), 1);
  EXPECT_EQ(data.colourRows.GetAtIndex(0)->m_quantities.at(u"M"), CString(u"0"));
}

// ---- switches ----------------------------------------------------------------------------------

using SettingPairs = std::vector<std::pair<const char16_t*, const char16_t*>>;

// The records go in one by one in the order of the pairs, which the case with two records of the
// same name depends on.
void FillSettings(CDBGlobalSetList& list, const SettingPairs& pairs) {
  for (const auto& [name, value] : pairs) {
    CDBGlobalSetData setting;
    setting.myName = name;
    setting.myValue = value;
    list.AddCopy(setting);
  }
}

// The type decides which of the two limits is read: type 0 takes the 5 of the percentage, type 1
// the 0.2 of the absolute value. Type 1 does not fall back on the percentage when its own value is
// absent, so the limit stays 0.
TEST(MultiDataTest, SwitchesReadTheFactorysSettings) {
  CMultiDatasIns defaults;
  EXPECT_EQ(defaults.duplicateTicketMode, 1);       // a re-scan is refused
  EXPECT_EQ(defaults.allowOverOrderTotal, 0);       // more than the order is refused
  EXPECT_EQ(defaults.allowOverPreviousProcess, 1);  // asked
  EXPECT_EQ(defaults.receiveOverSentMode, 0);       // allowed
  EXPECT_EQ(defaults.weightWarningLimit, 0.0);      // never refused
  // The shared instance is only compared with itself. The cases use objects of their own, so no
  // setting leaks into other tests.
  EXPECT_EQ(CMultiDatasIns::GetInstance(), CMultiDatasIns::GetInstance());

  const struct {
    const char* name;
    SettingPairs settings;
    int type;
    double limit;
    int duplicate;
  } cases[] = {
      {"percentage", SettingPairs({{u"重量预警_类型", u"0"}, {u"重量预警_比例", u"5"}, {u"重量预警_数值", u"0.2"}}), 0,
       5.0, 1},
      {"absolute", SettingPairs({{u"重量预警_类型", u"1"}, {u"重量预警_比例", u"5"}, {u"重量预警_数值", u"0.2"}}), 1,
       0.2, 1},
      {"type 2 reads as a percentage", SettingPairs({{u"重量预警_类型", u"2"}, {u"重量预警_比例", u"3"}}), 0, 3.0, 1},
      {"type 1 with only the percentage", SettingPairs({{u"重量预警_类型", u"1"}, {u"重量预警_比例", u"5"}}), 1, 0.0,
       1},
      {"no digits read as 0", SettingPairs({{u"工序收发条码重复行为", u"abc"}}), 0, 0.0, 0},
      {"the later record wins", SettingPairs({{u"工序收发条码重复行为", u"0"}, {u"工序收发条码重复行为", u"2"}}), 0,
       0.0, 2},
      {"names compare exactly", SettingPairs({{u" 工序收发条码重复行为", u"0"}}), 0, 0.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBGlobalSetList list;
    FillSettings(list, c.settings);
    // A new object for each case lets the defaults show through: an unknown name leaves the
    // duplicate mode at 1, whereas the text "abc" sets it to 0.
    CMultiDatasIns switches;
    switches.ApplySettings(list);
    EXPECT_EQ(switches.weightWarningType, c.type);
    EXPECT_DOUBLE_EQ(switches.weightWarningLimit, c.limit);
    EXPECT_EQ(switches.duplicateTicketMode, c.duplicate);
  }
}

// ---- layout and status line --------------------------------------------------------------------

TEST(MultiDataTest, LayoutPlacesTheGridsAndYarnLabels) {
  MultiLayoutInput in;
  in.client = CRect(0, 0, 1200, 700);
  in.inputArea = CRect(3, 50, 253, 640);
  in.frame = CRect(260, 50, 1190, 650);  // H 600
  // The count grid starts 5 to the right of the input area, at 258, and not at the left edge of
  // the frame, 260. The right edge is the frame's.
  const int x0 = 253 + 5, r = 1190;
  const struct {
    const char* name;
    BOOL yarn, receiveOnly, countGrid, barCode;
    int countHeight, labels, labelWidth;
    BOOL unsentEnabled;
  } cases[] = {
      {"no yarn area: the count grid takes the height", FALSE, FALSE, TRUE, TRUE, 600, 0, 0, FALSE},
      {"yarn area: seven labels", TRUE, FALSE, TRUE, FALSE, 297, 7, (r - x0) / 7, TRUE},
      {"receive-only: six labels without 应交片重", TRUE, TRUE, TRUE, FALSE, 297, 6, (r - x0) / 6, TRUE},
      {"count grid hidden", FALSE, FALSE, FALSE, FALSE, 600, 0, 0, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    in.yarnArea = c.yarn;
    in.receiveOnly = c.receiveOnly;
    in.showCountGrid = c.countGrid;
    in.showBarCode = c.barCode;
    const MultiLayout out = PlanMultiLayout(in);
    EXPECT_EQ(out.inputGrid, CRect(5, 50, 253, 640));
    EXPECT_EQ(out.countGrid, CRect(x0, 50, r, 50 + c.countHeight));
    EXPECT_EQ(out.countGridShown, c.countGrid);
    // The button follows the count grid and not showBarCode: in the second case showBarCode is off
    // and the button is still enabled.
    EXPECT_EQ(out.barCodeButtonEnabled, c.countGrid);
    EXPECT_EQ(out.inputUnsentEnabled, c.unsentEnabled);
    EXPECT_EQ(out.yarnGridShown, c.yarn);
    int shown = 0, x = x0;
    for (int i = 0; i < kYarnLabelCount; ++i) {
      // The position moves on only for a shown label, so a label after the hidden one must close
      // the gap.
      if (!out.yarnLabelShown[static_cast<size_t>(i)]) continue;
      ++shown;
      EXPECT_EQ(out.yarnLabels[static_cast<size_t>(i)], CRect(x, 50 + 303, x + c.labelWidth, 50 + 303 + 15));
      x += c.labelWidth + 4;
    }
    EXPECT_EQ(shown, c.labels);
    if (c.receiveOnly) {
      EXPECT_FALSE(out.yarnLabelShown[5]);
    }
  }
}

// The flag adds the part for the remembered cell behind the order's totals. The first part ends in
// two blanks, which separate the two. With sizes ignored the size drops out of the text, although
// the values still hold M.
TEST(MultiDataTest, StatusLineShowsTheOrderAndTheRememberedCell) {
  MultiStatusValues values{80, 12, 3, u"C01", u"M", 20, 10, 4, FALSE};
  EXPECT_EQ(MultiStatusLine(values, FALSE), CString(u"总件数:80  累计已发出:12  累计已收回:3  "));
  EXPECT_EQ(MultiStatusLine(values, TRUE),
            CString(u"总件数:80  累计已发出:12  累计已收回:3  色号:C01  M码件数:20 已发出:10 已收回:4"));
  values.ignoreSize = TRUE;
  EXPECT_EQ(MultiStatusLine(values, TRUE),
            CString(u"总件数:80  累计已发出:12  累计已收回:3  色号:C01  件数:20 已发出:10 已收回:4"));
}

}  // namespace
