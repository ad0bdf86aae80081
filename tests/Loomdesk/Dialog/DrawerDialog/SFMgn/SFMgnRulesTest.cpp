// The stock document page's rules as data: the kinds, the locks and clears of the entry, the
// recalculation of edited numbers and scale readings, the layout with its splitters, the quantity
// rule of each kind against counts handed in, and the key capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

#include "MultiForStockLogic.h"
#include "SFMgnRules.h"
#include "Wnd.h"

namespace {

// Kind 9 is not in the table and is expected to give kind 0's row, so an unknown kind behaves as a
// stock-in instead of failing. The field screen is the kind plus 2 for the four real kinds, and
// the fallback gives 2 as well.
TEST(SFMgnKinds, TheTableOfTheFourKinds) {
  struct Case {
    int kind;
    const char16_t *code, *word, *firstHeader, *search, *verify;
    int screen;
  };
  const Case cases[] = {{0, u"RK", u"入库", u"cCode", u"入库查询", u"审核入库", 2},
                        {1, u"CK", u"出库", u"cCode", u"出库查询", u"审核出库", 3},
                        {2, u"FH", u"发货", u"cCusCode", u"发货查询", u"审核发货", 4},
                        {3, u"TH", u"退货", u"cCusCode", u"退货查询", u"审核退货", 5},
                        {9, u"RK", u"入库", u"cCode", u"入库查询", u"审核入库", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const SFMgnKind& kind = SFMgnKindOf(c.kind);
    EXPECT_EQ(CString(kind.code), c.code);
    EXPECT_EQ(SFMgnKindWord(c.kind), c.word);
    EXPECT_EQ(CString(kind.header.front().first), c.firstHeader);
    EXPECT_EQ(CString(kind.searchCaption), c.search);
    EXPECT_EQ(CString(kind.verifyCaption), c.verify);
    EXPECT_EQ(SFMgnFieldScreen(c.kind), c.screen);
  }
  // The header's field count differs by kind, three for a stock-in and two for a shipment. The
  // layout test below runs with these same two row counts.
  EXPECT_EQ(SFMgnKindOf(0).header.size(), 3u);
  EXPECT_EQ(SFMgnKindOf(2).header.size(), 2u);
}

// A saved line waits in the open document: the tip names the document, its verify command and
// what that does.
TEST(SFMgnKinds, TheSavedTipSaysWhereTheLineWaits) {
  // Kinds 0 and 3 both end in stock going up and kind 1 in stock going down, while a shipment only
  // counts as shipped, so its tip must not promise a stock change.
  EXPECT_EQ(SFMgnSavedTip(0), u"保存成功！明细在当前入库单中，【审核入库】后计入库存");
  EXPECT_EQ(SFMgnSavedTip(1), u"保存成功！明细在当前出库单中，【审核出库】后扣减库存");
  EXPECT_EQ(SFMgnSavedTip(2), u"保存成功！明细在当前发货单中，【审核发货】后计为已发货");
  EXPECT_EQ(SFMgnSavedTip(3), u"保存成功！明细在当前退货单中，【审核退货】后计入库存");
}

TEST(SFMgnEntry, LocksAndClearsByKey) {
  // Names are compared without regard to case, so a locked list spelled in another case still
  // matches. The entry type decides the locks: type 0 locks the pieces, type 1 the pieces and the
  // barcode, and type 2 leaves the pieces open.
  const auto locked = [](int type, const char16_t* key) {
    for (const CString& name : SFMgnLockedKeys(type))
      if (name.CompareNoCase(key) == 0) return true;
    return false;
  };
  EXPECT_TRUE(locked(0, u"nJianshu"));
  EXPECT_FALSE(locked(0, u"cBarCode"));
  EXPECT_TRUE(locked(1, u"cBarCode"));
  EXPECT_TRUE(locked(1, u"nJianshu"));
  EXPECT_FALSE(locked(2, u"nJianshu"));
  EXPECT_TRUE(locked(2, u"cYarnChengfen"));
  struct Case {
    const char16_t* key;
    BOOL clearOrder;
    // An empty optional means the field is left as it stands, which differs from an empty string,
    // which blanks it.
    std::optional<CString> value;
  };
  // Weights and prices go back to "0.0" and pieces to "0", and "FPRICE" shows that the key's case
  // does not matter. The order number is blanked only when clearOrder is TRUE, yet fWeightSingle
  // and cKuanhao are left alone even then.
  const Case cases[] = {{u"fWeight", FALSE, CString(u"0.0")}, {u"FPRICE", FALSE, CString(u"0.0")},
                        {u"nJianshu", FALSE, CString(u"0")},  {u"cBarCode", FALSE, CString()},
                        {u"cUserDefine3", FALSE, CString()},  {u"cCode", FALSE, std::nullopt},
                        {u"cCode", TRUE, CString()},          {u"fWeightSingle", TRUE, std::nullopt},
                        {u"cKuanhao", TRUE, std::nullopt},    {u"cMatchClrCylinder", FALSE, CString()}};
  for (const Case& c : cases) EXPECT_EQ(SFMgnClearedValue(c.key, c.clearOrder), c.value) << CString(c.key).ToUtf8();
}

// Numbers count by value, so "", "0" and " 0.00" all mean nothing typed, and text made only of
// blanks counts as empty. Order fields such as cCode and cKuanhao never make the entry unsaved,
// because they may stay filled from the line before. "FWEIGHT" shows that keys match in any case.
TEST(SFMgnEntry, ALineBeingTypedIsUnsavedInput) {
  const struct {
    const char* what;
    std::map<CString, CString> values;
    bool holds;
  } cases[] = {
      {"cleared", {{u"cCode", u"JG1"}, {u"nJianshu", u"0"}, {u"fWeight", u"0.0"}, {u"cChiMa", u""}}, false},
      {"the order kept from the last line", {{u"cCode", u"JG1"}, {u"cKuanhao", u"K1"}}, false},
      {"numbers written another way", {{u"nJianshu", u""}, {u"fWeight", u"0"}, {u"fPrice", u" 0.00"}}, false},
      {"pieces typed", {{u"nJianshu", u"3"}}, true},
      {"a weight typed", {{u"FWEIGHT", u"1.5"}}, true},
      {"a size picked", {{u"cChiMa", u"M"}}, true},
      {"a barcode scanned", {{u"cBarCode", u"P0001"}}, true},
      {"a field of the user's", {{u"cUserDefine2", u"x"}}, true},
      {"blanks only", {{u"cMainClrName", u"  "}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SFMgnEntryHoldsInput(c.values), c.holds) << c.what;
}

// The entry type decides which number follows which: type 0 works from the pieces, type 1 derives
// the pieces from the weight, and type 2 multiplies the pieces out. The result holds only the
// computed targets, so an empty map means the edited key drives nothing.
TEST(SFMgnEntry, RecalculationOfEveryEditedNumber) {
  struct Case {
    const char* name;
    int type, kind;
    const char16_t* key;
    EntryNumbers values;
    OrderUnitValues order;
    EntryNumbers expected;
  };
  // The weight of 1.0 disagrees with 3 pieces at 0.3 on purpose, so the result shows which value
  // was the source: from the single weight it becomes 0.9, while from the weight 1.0 / 0.3 is cut
  // to 3 pieces.
  const EntryNumbers all = {{u"nJianshu", 3},        {u"fWeightSingle", 0.3}, {u"fWeight", 1.0},
                            {u"fPriceSingle", 1.15}, {u"fPrice", 0.0},        {u"fWeightSingleReal", 0}};
  // Each call changes a fresh copy of the base values, so no case can affect another. A key the
  // base lacks would be added, not ignored.
  auto with = [&](std::initializer_list<std::pair<const CString, double>> changes) {
    EntryNumbers values = all;
    for (const auto& [key, value] : changes) values[key] = value;
    return values;
  };
  const OrderUnitValues none;
  // The order offers 0.25 as unit weight and 2.0 as unit price, used only where the entry's own
  // value is 0: 10 pieces give 2.5 and 20.0. With 0.3 and 1.15 typed, 2 pieces give 0.6 and 2.3
  // instead.
  const OrderUnitValues order{TRUE, 0.25, 2.0};
  // Divisions are guarded: an amount of 5 with 0 pieces gives a single price of 0, and a single
  // weight of 0 gives 0 pieces. Pieces are rounded down, so 0.29 by 0.3 is 0. For kind 2 an edited
  // weight goes to fWeightSingleReal (1.5 / 3 = 0.5), leaving the typed single weight alone.
  const Case cases[] = {
      {"barcode: single weight gives the weight", 0, 0, u"fWeightSingle", all, none, {{u"fWeight", 0.9}}},
      {"barcode: single price gives the amount in decimals", 0, 0, u"fPriceSingle", all, none, {{u"fPrice", 3.45}}},
      {"barcode: weight gives the single weight",
       0,
       0,
       u"fWeight",
       with({{u"fWeight", 1.2}}),
       none,
       {{u"fWeightSingle", 0.4}}},
      {"barcode: amount with no pieces gives 0",
       0,
       0,
       u"fPrice",
       with({{u"nJianshu", 0}, {u"fPrice", 5}}),
       none,
       {{u"fPriceSingle", 0.0}}},
      {"barcode: pieces change nothing", 0, 0, u"nJianshu", all, none, {}},
      {"weight: 1.0 by 0.3 is 3 pieces", 1, 0, u"fWeight", all, none, {{u"nJianshu", 3}, {u"fPrice", 3.45}}},
      {"weight: 0.29 by 0.3 is 0 pieces",
       1,
       0,
       u"fWeight",
       with({{u"fWeight", 0.29}}),
       none,
       {{u"nJianshu", 0}, {u"fPrice", 0.0}}},
      {"weight: no single weight is 0 pieces",
       1,
       0,
       u"fWeightSingle",
       with({{u"fWeightSingle", 0}}),
       none,
       {{u"nJianshu", 0}, {u"fPrice", 0.0}}},
      {"weight: single price gives the amount", 1, 0, u"fPriceSingle", all, none, {{u"fPrice", 3.45}}},
      {"weight: pieces change nothing", 1, 0, u"nJianshu", all, none, {}},
      {"pieces: shipment weight gives the real single weight",
       2,
       2,
       u"fWeight",
       with({{u"fWeight", 1.5}}),
       none,
       {{u"fWeightSingleReal", 0.5}}},
      {"pieces: 10 with the order's weight when single is 0",
       2,
       0,
       u"nJianshu",
       with({{u"nJianshu", 10}, {u"fWeightSingle", 0}, {u"fPriceSingle", 0}}),
       order,
       {{u"fWeight", 2.5}, {u"fPrice", 20.0}}},
      {"pieces: a typed single weight wins over the order",
       2,
       1,
       u"nJianshu",
       with({{u"nJianshu", 2}}),
       order,
       {{u"fWeight", 0.6}, {u"fPrice", 2.3}}},
      {"pieces: without an order 0 stays 0",
       2,
       3,
       u"fPrice",
       with({{u"fWeightSingle", 0}, {u"fPriceSingle", 0}}),
       none,
       {{u"fWeight", 0.0}, {u"fPrice", 0.0}}},
      {"pieces: another key changes nothing", 2, 0, u"cChiMa", all, order, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryNumbers got = RecalculateEntry(c.type, c.kind, c.key, c.values, c.order);
    // Equal sizes together with every expected key being present prove that the two key sets
    // match, so a target written by mistake fails here.
    ASSERT_EQ(got.size(), c.expected.size());
    for (const auto& [key, value] : c.expected) {
      // The key is checked first because at() throws on a missing one, which would hide the name
      // of the key that is absent.
      ASSERT_TRUE(got.count(key)) << key.ToUtf8();
      EXPECT_DOUBLE_EQ(got.at(key), value) << key.ToUtf8();
    }
  }
  // A target the entry lacks is not written.
  EXPECT_TRUE(RecalculateEntry(0, 0, u"fWeightSingle", {{u"nJianshu", 3}, {u"fWeightSingle", 1}}, none).empty());
}

TEST(SFMgnEntry, ScaleReadings) {
  const EntryNumbers values = {{u"nJianshu", 5}, {u"fWeightSingle", 0.25}, {u"fWeight", 0}};
  // A reading always becomes the weight, and the type decides what follows: type 0 divides by the
  // pieces (1.25 / 5 = 0.25), and type 1 divides by the single weight (1.25 / 0.25 = 5 pieces).
  EntryNumbers got = ScaleReadingValues(0, 1.25, values);
  EXPECT_DOUBLE_EQ(got[u"fWeight"], 1.25);
  EXPECT_DOUBLE_EQ(got[u"fWeightSingle"], 0.25);
  // Absence is asked with count(), since reading through [] would insert the key and make it
  // appear present.
  EXPECT_FALSE(got.count(u"nJianshu"));
  got = ScaleReadingValues(1, 1.25, values);
  EXPECT_DOUBLE_EQ(got[u"nJianshu"], 5);
  EXPECT_FALSE(got.count(u"fWeightSingle"));
  // With 0 pieces there is nothing to divide by, so the single weight becomes 0 instead of an
  // infinite value.
  got = ScaleReadingValues(2, 1.0, {{u"nJianshu", 0}, {u"fWeightSingle", 0.25}, {u"fWeight", 0}});
  EXPECT_DOUBLE_EQ(got[u"fWeightSingle"], 0.0);
  // The last argument is the number of decimals kept. 1.15 has no exact binary form, so 3 times it
  // may land just under 3.45, and cutting it off there would lose a cent.
  EXPECT_DOUBLE_EQ(PiecesTimes(3, 1.15, 2), 3.45);
  EXPECT_DOUBLE_EQ(PiecesTimes(1000, 0.1, 2), 100.0);
}

TEST(SFMgnLayout, InitialLayoutAndSplitters) {
  // The stored strings are the header's right and bottom edges, not its size: "450" and "220" give
  // a grid 180 high, since the top is at 40. Here "120" is raised to the least width of 300 and
  // "50" to the least bottom of 100.
  SFMgnLayout layout = InitialSFMgnLayout(u"120", u"50");
  FitSFMgnLayout(layout, CRect(0, 0, 1200, 800));
  EXPECT_EQ(layout.header, CRect(0, 40, 300, 100));
  // The entry starts 3 pixels below the header and ends 41 above the client's bottom. The rows
  // start 5 pixels right of the header, at 305, and fill the rest.
  EXPECT_EQ(layout.entry.top, 103);
  EXPECT_EQ(layout.entry.bottom, 759);
  EXPECT_EQ(layout.rows, CRect(305, 40, 1200, 800));
  EXPECT_EQ(InitialSFMgnLayout(u"450", u"220").header, CRect(0, 40, 450, 220));
  // Without a stored height the header grid shows all its fields (rows of 50 pixels).
  for (int rows : {2, 3}) {
    SCOPED_TRACE(rows);
    // Empty text, text that is no number and zero all count as no stored height, so the row count
    // decides: 2 rows need a height of 100 to 110, and 3 rows 150 to 160.
    for (const char16_t* unset : {u"", u"x", u"0"}) {
      const SFMgnLayout fresh = InitialSFMgnLayout(u"", unset, rows);
      EXPECT_EQ(fresh.header.left, 0);
      EXPECT_EQ(fresh.header.top, 40);
      EXPECT_EQ(fresh.header.right, 300);
      EXPECT_GE(fresh.header.Height(), rows * 50);
      EXPECT_LE(fresh.header.Height(), rows * 50 + 10);
      EXPECT_EQ(fresh.entry.top, fresh.header.bottom + 3);
    }
  }
  // A stored height stays, however small, down to the least of 100.
  EXPECT_EQ(InitialSFMgnLayout(u"450", u"120", 3).header, CRect(0, 40, 450, 120));
  // "50" is a real stored value although it is too small, so it is raised to 100 and not replaced
  // by the taller height that three rows would need.
  EXPECT_EQ(InitialSFMgnLayout(u"450", u"50", 3).header, CRect(0, 40, 450, 100));

  struct Case {
    const char* name;
    CPoint drop;
    int splitter;
    int headerRight, headerBottom, entryTop, rowsLeft;
  };
  // A drop point becomes the start of the pane after the splitter: x 605 puts the rows at 605 and
  // the header's right edge at 600, and y 253 puts the entry at 253 and the header's bottom at
  // 250. Drops below the minimum stop at 300 and 305 across, or at 105 and 110 down.
  const Case cases[] = {
      {"vertical to 200 stops at 300", {200, 400}, 0, 300, 200, 203, 305},
      {"vertical right by 100", {605, 400}, 0, 600, 200, 203, 605},
      {"vertical left within range", {420, 400}, 0, 415, 200, 203, 420},
      {"horizontal to 60 stops at 105", {100, 60}, 1, 500, 105, 110, 505},
      {"horizontal down by 50", {100, 253}, 1, 500, 250, 253, 505},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The drop changes the layout in place, so each case starts from a new one, fitted to the
    // client area before anything is moved.
    SFMgnLayout l = InitialSFMgnLayout(u"500", u"200");
    FitSFMgnLayout(l, CRect(0, 0, 1200, 800));
    DropSFMgnSplitter(l, c.splitter, c.drop);
    EXPECT_EQ(l.header.right, c.headerRight);
    EXPECT_EQ(l.entry.right, c.headerRight);
    EXPECT_EQ(l.header.bottom, c.headerBottom);
    EXPECT_EQ(l.entry.top, c.entryTop);
    EXPECT_EQ(l.rows.left, c.rowsLeft);
  }
  SFMgnLayout l = InitialSFMgnLayout(u"500", u"200");
  FitSFMgnLayout(l, CRect(0, 0, 1200, 800));
  // The result is 0 for the vertical splitter, 1 for the horizontal one and -1 for neither. The
  // last argument is the reach in pixels around the gap: with the gap ending at 505, x 510 is
  // within 10, but x 511 is outside a reach of 5.
  EXPECT_EQ(SFMgnSplitterAt(l, {510, 300}, 10), 0);
  EXPECT_EQ(SFMgnSplitterAt(l, {511, 300}, 5), -1);
  EXPECT_EQ(SFMgnSplitterAt(l, {100, 196}, 10), 1);
  EXPECT_EQ(SFMgnSplitterAt(l, {100, 300}, 10), -1);
}

// ---- the quantity rule --------------------------------------------------------------------------

struct FakeCounts {
  std::map<CString, PieceCount> counts;  // by "type/one/unchecked", "order", "stock"
  std::optional<std::vector<WarehousePieces>> warehouses = std::vector<WarehousePieces>{};
  // Nonzero lets a shipment go on; 0 means the order belongs to another customer and the rule
  // refuses.
  int belongs = 1;
  AutoStockOutMade made{TRUE, 77, u"ZDCK-B仓", CString()};
  std::map<CString, int> settings;
  std::deque<int> answers;  // IDYES / IDNO for the 是/否 boxes, in order
  // The three lists keep boxes, tips and data requests apart, so a test can tell a refusal by
  // question from one by notice, and can prove that nothing was fetched. Settings that are read
  // are not logged.
  std::vector<CString> asked, tips, requests;
  CString autoFrom;

  // The first flag says that a reply came and the second that it was accepted. This helper sets
  // both; the failure test below builds the other combinations by hand.
  static PieceCount Count(long long n) { return {TRUE, TRUE, n, CString()}; }
  // The returned functions hold a pointer to this object, so it must outlive them and stay where
  // it is. The tests meet this by keeping the fake in a local variable for the whole check.
  QuantityServices Services() {
    QuantityServices s;
    const auto take = [this](const CString& key) {
      requests.push_back(key);
      const auto found = counts.find(key);
      // A count that was not set up answers 0 as a successful reply, so a case lists only the
      // counts that matter to it.
      return found == counts.end() ? Count(0) : found->second;
    };
    s.orderPieces = [=](const LineQuantities&) { return take(u"order"); };
    s.documentPieces = [=](const LineQuantities&, const CString& type, BOOL one, int unchecked) {
      CString key;
      // The key spells out the arguments, so asking for the wrong scope or check state finds no
      // entry and yields 0. For example, "CK/1/0" is the stock-out count with one set and
      // unchecked 0.
      key.Format(u"%s/%d/%d", type.GetString(), one ? 1 : 0, unchecked);
      return take(key);
    };
    s.stockPieces = [=](const LineQuantities&) { return take(u"stock"); };
    s.stockByWarehouse = [this](const LineQuantities&) {
      requests.push_back(u"warehouses");
      return warehouses;
    };
    s.belongsTo = [this](const CString&, const CString&) {
      requests.push_back(u"belongs");
      return belongs;
    };
    s.autoStockOut = [this](const LineQuantities&, const CString& from) {
      requests.push_back(u"auto");
      autoFrom = from;
      return made;
    };
    s.setting = [this](const CString& name, int value) {
      const auto found = settings.find(name);
      // An unset name returns the caller's own default, so the cases without settings exercise the
      // defaults built into the rule.
      return found == settings.end() ? value : found->second;
    };
    s.ask = [this](const CString& text, UINT type) {
      asked.push_back(text);
      // Only a box whose type is exactly MB_YESNO uses up an answer; any other is taken as a plain
      // notice and gets IDOK. When the queue is empty the reply is IDNO, so an unexpected question
      // tends to end in a refusal.
      if (type != MB_YESNO) return IDOK;
      const int answer = answers.empty() ? IDNO : answers.front();
      if (!answers.empty()) answers.pop_front();
      return answer;
    };
    s.tip = [this](const CString& text) { tips.push_back(text); };
    return s;
  }
};

// The colour and size given here reappear in the expected messages. An empty order selects the
// path for lines that belong to no order.
LineQuantities Line(int pieces, const CString& order = u"JG1") {
  LineQuantities line;
  line.pieces = pieces;
  line.order = order;
  line.main = u"C01";
  line.size = u"L";
  line.style = u"KM1";
  line.warehouse = u"A仓";
  line.customer = u"KH001";
  return line;
}

TEST(SFMgnQuantities, StockIn) {
  struct Case {
    const char* name;
    LineQuantities line;
    std::map<CString, int> settings;
    std::deque<int> answers;
    BOOL pass;
    const char16_t* asked;
  };
  const Case cases[] = {
      {"within the order", Line(5), {}, {}, TRUE, nullptr},
      {"above, 是 passes",
       Line(10),
       {},
       {IDYES},
       TRUE,
       u"订单(主色:C01,尺码:L) 总件数(100) 已入库件数(95) 当前入库件数(10) 将超出是否继续？"},
      {"above, 否 refuses", Line(10), {}, {IDNO}, FALSE, nullptr},
      {"above with the setting 0",
       Line(10),
       {{u"允许收发管理总件数超过发织单总件数", 0}},
       {},
       FALSE,
       u"订单(主色:C01,尺码:L) 总件数(100) 已入库件数(95) 当前入库件数(10) 将超出禁止操作！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounts fake;
    // With 100 ordered and 95 already in, 5 more reach the total exactly and pass without a
    // question, while 10 would make 105 and trigger the box. The setting 0 turns that question
    // into a plain refusal.
    fake.counts = {{u"order", FakeCounts::Count(100)}, {u"RK/0/1", FakeCounts::Count(95)}};
    fake.settings = c.settings;
    fake.answers = c.answers;
    EXPECT_EQ(CheckLineQuantities(0, c.line, fake.Services()).pass, c.pass);
    if (c.asked) {
      ASSERT_FALSE(fake.asked.empty());
      EXPECT_EQ(fake.asked.front(), c.asked);
    }
  }
  FakeCounts fake;
  EXPECT_TRUE(CheckLineQuantities(0, Line(10, CString()), fake.Services()).pass);
  EXPECT_TRUE(fake.requests.empty()) << "no order, no count";
}

TEST(SFMgnQuantities, StockOut) {
  struct Case {
    const char* name;
    LineQuantities line;
    long long in, allOut, verifiedOut, stock;
    BOOL pass;
    const char16_t* message;
  };
  // Two limits apply. Against the stock-ins, 45 + 6 = 51 exceeds 50. Against the stock, the
  // unverified stock-outs are 24 - 20 = 4, which leaves 10 - 4 = 6, so 6 passes and 7 does not.
  // Without an order the stock-in limit is skipped, which is why a count of 0 in still lets 6
  // through.
  const Case cases[] = {
      {"above the stock-ins", Line(6), 50, 45, 45, 100, FALSE, u"出库件数不允许超过入库件数！"},
      {"above the stock left", Line(7), 100, 24, 20, 10, FALSE, u"库存不足！"},
      {"within the stock left", Line(6), 100, 24, 20, 10, TRUE, nullptr},
      {"without an order", Line(7, CString()), 0, 24, 20, 10, FALSE,
       u"订单(主色:C01,尺码:L) 库存件数(10) 出库中件数(4) 当前录入件数(7) 将超出,禁止操作！"},
      {"without an order, within", Line(6, CString()), 0, 24, 20, 10, TRUE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounts fake;
    fake.counts = {{u"RK/1/0", FakeCounts::Count(c.in)},
                   {u"CK/1/1", FakeCounts::Count(c.allOut)},
                   {u"CK/1/0", FakeCounts::Count(c.verifiedOut)},
                   {u"stock", FakeCounts::Count(c.stock)}};
    EXPECT_EQ(CheckLineQuantities(1, c.line, fake.Services()).pass, c.pass);
    if (c.message) {
      // Exactly one box is expected, so the rule has to stop at the first limit broken.
      ASSERT_EQ(fake.asked.size(), 1u);
      EXPECT_EQ(fake.asked.front(), c.message);
    } else {
      EXPECT_TRUE(fake.asked.empty());
    }
  }
}

TEST(SFMgnQuantities, ACountThatDidNotComeStopsTheRule) {
  struct Case {
    const char* name;
    int kind;
    CString key;
    PieceCount count;
    const char16_t* tip;
  };
  // A missing reply gives the general network text, while a refused one passes on its own message.
  // In the stock-out case the stock-in count is 0, so comparing before the stock count arrived
  // would already have raised a box.
  const Case cases[] = {
      {"stock-in total without a reply", 0, u"order", PieceCount{}, u"网络异常！"},
      {"stock-in count refused", 0, u"RK/0/1", PieceCount{TRUE, FALSE, 0, u"测试拒绝"}, u"测试拒绝"},
      {"stock-out stock refused", 1, u"stock", PieceCount{TRUE, FALSE, 0, u"库存拒绝"}, u"库存拒绝"},
      {"shipment count without a reply", 2, u"CK/0/0", PieceCount{}, u"网络异常！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounts fake;
    fake.counts = {{u"order", FakeCounts::Count(0)}};
    // This must follow the assignment above, which replaces the whole map; for the key "order" it
    // overwrites the good count with the failing one.
    fake.counts[c.key] = c.count;
    // Every question would be answered with yes, so a refusal can only come from the failed count
    // and not from the fake's default no.
    fake.answers = {IDYES, IDYES, IDYES};
    const QuantityVerdict verdict = CheckLineQuantities(c.kind, Line(5), fake.Services());
    EXPECT_FALSE(verdict.pass);
    EXPECT_EQ(fake.tips, std::vector<CString>{c.tip});
    EXPECT_TRUE(fake.asked.empty()) << "nothing compared, nothing asked";
    EXPECT_EQ(std::count(fake.requests.begin(), fake.requests.end(), CString(u"auto")), 0);
  }
}

TEST(SFMgnQuantities, ShipmentAndItsAutomaticStockOut) {
  struct Case {
    const char* name;
    std::vector<WarehousePieces> warehouses;
    BOOL pass;
    const char16_t* lastAsked;
    const char16_t* from;
  };
  // Five pieces are needed from one warehouse. A holds 3 and B 8, so B is offered. With 3 and 4
  // the sum of 7 would do, but neither has 5 alone. With 1 and 2 even the total of 3 falls short,
  // which gives a different message.
  const Case cases[] = {
      {"B holds enough", {{u"A仓", 3}, {u"B仓", 8}}, TRUE, u"发货出库件数不足，是否自动从[B仓]出库？", u"B仓"},
      {"no single warehouse",
       {{u"A仓", 3}, {u"B仓", 4}},
       FALSE,
       u"订单(主色:C01,尺码:L) 单个仓库库存件数不足，无法自动出库",
       nullptr},
      {"too little in all",
       {{u"A仓", 1}, {u"B仓", 2}},
       FALSE,
       u"订单(主色:C01,尺码:L) 库存件数(3)不足，请先入库！",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCounts fake;
    fake.counts = {{u"CK/0/0", FakeCounts::Count(0)}, {u"FH/1/1", FakeCounts::Count(0)}};
    fake.settings = {{u"自动使用成品仓库管理", 1}};
    fake.warehouses = c.warehouses;
    fake.answers = {IDYES, IDYES};
    const QuantityVerdict verdict = CheckLineQuantities(2, Line(5), fake.Services());
    EXPECT_EQ(verdict.pass, c.pass);
    ASSERT_FALSE(fake.asked.empty());
    // The last box is compared because earlier questions may come before the one that settles the
    // case.
    EXPECT_EQ(fake.asked.back(), c.lastAsked);
    if (c.from) {
      EXPECT_EQ(fake.autoFrom, c.from);
      // The verdict must carry the stock-out made along the way, with its line and warehouse, so
      // that the caller knows what was created. The check is fatal because the next line
      // dereferences the optional.
      ASSERT_TRUE(verdict.autoStockOut);
      EXPECT_EQ(verdict.autoStockOut->lineId, 77);
      EXPECT_EQ(verdict.autoWarehouse, c.from);
    }
  }
  FakeCounts other;
  other.belongs = 0;
  EXPECT_FALSE(CheckLineQuantities(2, Line(5), other.Services()).pass);
  EXPECT_EQ(other.tips, std::vector<CString>{u"加工单不属于该客户!"});
  // The warehouse has enough and both questions get a yes, but the stock-out itself fails, so the
  // shipment must be refused too.
  FakeCounts refused;
  refused.counts = {{u"CK/0/0", FakeCounts::Count(0)}};
  refused.settings = {{u"自动使用成品仓库管理", 1}};
  refused.warehouses = std::vector<WarehousePieces>{{u"B仓", 9}};
  refused.made = AutoStockOutMade{};
  refused.answers = {IDYES, IDYES};
  EXPECT_FALSE(CheckLineQuantities(2, Line(5), refused.Services()).pass);
  EXPECT_EQ(refused.tips, std::vector<CString>{u"网络异常，保存失败！"});
  // Without the setting no warehouse is offered: 2 pieces are out and 0 shipped, so shipping 5
  // exceeds what is available and is refused outright.
  FakeCounts noAuto;
  noAuto.counts = {{u"CK/0/0", FakeCounts::Count(2)}, {u"FH/1/1", FakeCounts::Count(0)}};
  EXPECT_FALSE(CheckLineQuantities(2, Line(5), noAuto.Services()).pass);
  EXPECT_EQ(noAuto.asked.back(), u"订单(主色:C01,尺码:L) 出库件数(2) 已发货件数(0) 当前发货件数(5) 将超出,禁止操作！");
  // A return has no upper limit to compare with, so it passes without a single count being
  // requested.
  FakeCounts returns;
  EXPECT_TRUE(CheckLineQuantities(3, Line(5), returns.Services()).pass);
  EXPECT_TRUE(returns.requests.empty());
}

// ---- the key capture ----------------------------------------------------------------------------

class Collector : public CMultiForStockLogic {
 public:
  // The base is constructed before m_owner, so at this point its constructor can keep the address
  // but must not use the window.
  Collector() : CMultiForStockLogic(&m_owner) {}
  void OnScanInput(const CString& text) override { scans.push_back(text); }
  std::vector<CString> scans;

 private:
  CWnd m_owner;
};

TEST(SFMgnCapture, BurstsStayTogetherAndPausesDropWhatCameBefore) {
  Collector burst;
  const CString code = u"ab-1CDEFGHIJKLMNOPQR";
  // No timer call comes between the keys, which marks them as one burst. The dash and the mixed
  // case must arrive unchanged, and only the carriage return delivers the text.
  for (int i = 0; i < code.GetLength(); ++i) burst.OnScanKey(CString(code.GetAt(i)));
  burst.OnScanKey(u"\r");
  EXPECT_EQ(burst.scans, std::vector<CString>{code});

  Collector slow;
  slow.OnScanKey(u"1");
  // The timer handler is called directly, so the test needs no real waiting. It discards the "1",
  // leaving "2" as the whole scan.
  slow.OnScanTimer(CMultiForStockLogic::kScanTimer);  // 30 ms passed before the next key
  slow.OnScanKey(u"2");
  slow.OnScanKey(u"\r");
  EXPECT_EQ(slow.scans, std::vector<CString>{u"2"});

  Collector empty;
  // A carriage return with nothing before it still delivers one scan, an empty string, so
  // OnScanInput has to accept empty text.
  empty.OnScanKey(u"\r");
  EXPECT_EQ(empty.scans, std::vector<CString>{CString()});
}

}  // namespace
