// The save of a yarn movement with fake services: what each save writes into the colour-number
// master and when it asks, the order of the movement and the master's write (a refused movement
// leaves the master as it was), the failures' tips, the price of a stock-in, the colours kept
// between saves so that a colour seen once is not asked again, and the checks before a save.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "YarnMovementRules.h"

namespace {

// Both the fake services and the master's C1 carry this factory code, so the tests can check that
// a written colour holds it.
constexpr char16_t kFactory[] = u"F01";

// A movement of the colour number (records cannot be copied: one of its own each time).
std::unique_ptr<CDBYarnMgnRecordData> Movement(const char16_t* colour = u"C1", double price = 12.5) {
  // The four texts, the place and the default price equal those MasterC1 sets, so the two agree
  // until a test alters one side. A test that wants a difference changes a single field and knows
  // what caused the calls it sees.
  auto made = std::make_unique<CDBYarnMgnRecordData>();
  CDBYarnMgnRecordData& record = *made;
  record.cColorName = colour;
  record.cColorInfo = u"一号";
  record.cYarnFactory = u"S01";
  record.cShazhi = u"2/48Nm";
  record.cChengfen = u"羊毛";
  record.cLocation = u"A-1";
  record.fWeight = 5.0;
  record.fUnitPrice = price;
  return made;
}

// The master's record of C1 as the movement above would leave it, priced 12.5, with a picture.
std::shared_ptr<CDBColorInfoData> MasterC1() {
  auto colour = std::make_shared<CDBColorInfoData>();
  colour->ID = 7;
  colour->cColorName = u"C1";
  // The same as cColorName, which is also what an added colour is expected to get.
  colour->cFactoryColorName = u"C1";
  colour->cColorInfo = u"一号";
  colour->cYarnFactory = u"S01";
  colour->cShazhi = u"2/48Nm";
  colour->cChengfen = u"羊毛";
  colour->cLocation = u"A-1";
  colour->cucode = kFactory;
  colour->fUnitPrice = 12.5;
  // A movement made here sets no picture, so finding this value in a written colour proves that
  // the update started from the master's record and not from an empty one.
  colour->cMainPic = u"c1.jpg";
  return colour;
}

// A master and a ledger that log every call in order, with the answers they are given.
struct FakeService {
  std::shared_ptr<CDBColorInfoData> master;  // null: the master has no such colour
  // FALSE makes storeMovement fill in its message and leave the record's ID alone. The save is
  // then expected to put that message behind 保存失败！ in the tip.
  BOOL storeAnswer = TRUE;
  BOOL writeAnswer = TRUE;
  int answer = IDYES;
  // Holds the service calls only. Questions go to boxes and tips to tips, so their place among the
  // calls is not recorded.
  std::vector<std::string> calls;
  std::vector<CString> tips;
  std::vector<CString> boxes;
  std::shared_ptr<CDBColorInfoData> written;  // the last colour sent
  double pricedAt = -1;

  // The lambdas hold a pointer to this fake, so it must outlive the services it returns. They read
  // the answers when called, and each set of services made from one fake adds to the same logs.
  YarnMovementServices Services() {
    YarnMovementServices services;
    services.findColour = [this](const CString&) -> std::shared_ptr<CDBColorInfoData> {
      calls.push_back("find");
      if (!master) return nullptr;
      // A copy is handed out so that code changing or keeping the colour it found cannot alter the
      // fake master. A later find then still returns what the test set up.
      auto copy = std::make_shared<CDBColorInfoData>();
      copy->CopyFrom(master.get());
      return copy;
    };
    services.storeMovement = [this](CDBYarnMgnRecordData& record, CString& mesg) {
      calls.push_back("store");
      if (!storeAnswer) {
        mesg = u"C1的L1缸号库存量(0.0000)不够";
        return FALSE;
      }
      // Set through the reference, as the service's reply would be, so the tests can see that the
      // caller's own record got the new ID.
      record.ID = 41;
      return TRUE;
    };
    // Builds both write services, which differ only in the name they log. The inner lambda
    // captures by value because this local is gone by the time the services are called. The names
    // are string literals, so the pointer stays valid.
    auto write = [this](const char* name) {
      return [this, name](CDBColorInfoData& colour) {
        calls.push_back(name);
        // Copied before the answer is given, so a refused write is recorded too. The batch case
        // with a failed add relies on this when it checks the price that was sent.
        written = std::make_shared<CDBColorInfoData>();
        written->CopyFrom(&colour);
        return writeAnswer;
      };
    };
    services.updateColour = write("update");
    services.addColour = write("add");
    // Succeeds whatever writeAnswer says, so a case with a failed add can still expect a price
    // call after it.
    services.updatePrice = [this](const CString&, const CString&, double price) {
      calls.push_back("price");
      pricedAt = price;
      return TRUE;
    };
    services.ask = [this](const CString& text, UINT) {
      boxes.push_back(text);
      return answer;
    };
    services.tip = [this](const CString& text) { tips.push_back(text); };
    services.factoryCode = kFactory;
    return services;
  }
};

// Turns the log into one string for a readable comparison: "find" and "store" give "find store",
// and an empty log gives an empty string.
std::string Joined(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "" : " ") + call;
  return text;
}

// ---- the single save ------------------------------------------------------------------------

TEST(YarnMovementRulesTest, TheSingleSaveComparesAsksStoresAndThenWritesTheMaster) {
  // What the master holds of C1 before the save.
  enum Master { kNone, kSame, kOtherName, kOtherCase, kOtherPrice };
  // Each row sets the master's state, the movement and the answers, then names the whole call
  // sequence expected. An extra call fails a case just as a missing one or a wrong order does.
  const struct {
    const char* name;
    Master master;
    bool stockIn;
    double price;
    int answer;
    BOOL storeAnswer;
    BOOL writeAnswer;
    const char* calls;
    const char16_t* tip;  // null: none
    // The save's return value, which tells whether the movement was stored and not whether the
    // master was written. It stays TRUE when an update or add fails after the store.
    BOOL stored;
  } cases[] = {
      {"the master as the movement: stored alone", kSame, true, 12.5, IDYES, TRUE, TRUE, "find store", nullptr, TRUE},
      {"a new colour is added after the movement, with its price", kNone, true, 12.5, IDYES, TRUE, TRUE,
       "find store add", nullptr, TRUE},
      {"a differing colour name asks; Yes writes it after the movement", kOtherName, false, 0.0, IDYES, TRUE, TRUE,
       "find store update", nullptr, TRUE},
      {"letter case is a difference", kOtherCase, false, 0.0, IDYES, TRUE, TRUE, "find store update", nullptr, TRUE},
      {"No stores nothing", kOtherName, false, 0.0, IDNO, TRUE, TRUE, "find", u"保存失败", FALSE},
      {"a refused movement leaves the master as it was", kOtherName, true, 12.5, IDYES, FALSE, TRUE, "find store",
       u"保存失败！C1的L1缸号库存量(0.0000)不够", FALSE},
      {"a refused new colour's movement adds no colour", kNone, false, 0.0, IDYES, FALSE, TRUE, "find store",
       u"保存失败！C1的L1缸号库存量(0.0000)不够", FALSE},
      {"a failed update leaves the movement stored", kOtherName, false, 0.0, IDYES, TRUE, FALSE, "find store update",
       u"更新色号信息失败，请重试！", TRUE},
      {"a failed add leaves the movement stored, its price sent alone", kNone, true, 12.5, IDYES, TRUE, FALSE,
       "find store add price", u"新增色号失败！", TRUE},
      {"a stock-in of a new price sends the price alone", kOtherPrice, true, 12.5, IDYES, TRUE, TRUE,
       "find store price", nullptr, TRUE},
      {"a stock-in's price rides with the update", kOtherName, true, 13.0, IDYES, TRUE, TRUE, "find store update",
       nullptr, TRUE},
      {"a stock-out changes no price", kOtherPrice, false, 12.5, IDYES, TRUE, TRUE, "find store", nullptr, TRUE},
      {"a stock-in priced 0 changes no price", kOtherPrice, true, 0.0, IDYES, TRUE, TRUE, "find store", nullptr, TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake, and the kept colours below, are new for each case. A colour kept from an earlier
    // case would make the expected "find" disappear.
    FakeService fake;
    if (c.master != kNone) fake.master = MasterC1();
    if (c.master == kOtherName) fake.master->cColorInfo = u"旧名";
    // Differs from the movement's S01 in case alone, so the comparison has to be exact for the
    // question to come up.
    if (c.master == kOtherCase) fake.master->cYarnFactory = u"s01";
    // With 10.0 here and a movement at 12.5, a stock-in sends the price alone and a stock-out
    // sends nothing. Neither asks the user.
    if (c.master == kOtherPrice) fake.master->fUnitPrice = 10.0;
    fake.answer = c.answer;
    fake.storeAnswer = c.storeAnswer;
    fake.writeAnswer = c.writeAnswer;
    YarnColoursKept kept;
    const auto recordMade = Movement(u"C1", c.price);
    CDBYarnMgnRecordData& record = *recordMade;
    EXPECT_EQ(SaveYarnMovement(record, c.stockIn, kept, fake.Services()), c.stored);
    EXPECT_EQ(Joined(fake.calls), c.calls);
    // Only a differing text brings up the question. A colour the master lacks is added without
    // asking, and a price difference is settled without asking.
    EXPECT_EQ(fake.boxes.size(), c.master == kOtherName || c.master == kOtherCase ? 1u : 0u);
    if (!fake.boxes.empty()) {
      EXPECT_EQ(fake.boxes.front(), CString(u"基本信息跟色号管理不符是否更新?"));
    }
    // Asserted rather than expected, because front() below must not be reached on an empty list.
    ASSERT_EQ(fake.tips.size(), c.tip ? 1u : 0u);
    if (c.tip) {
      EXPECT_EQ(fake.tips.front(), CString(c.tip));
    }
    if (c.stored) {
      EXPECT_EQ(record.ID, 41) << "the record takes the service's reply";
    }
  }
}

TEST(YarnMovementRulesTest, TheSingleSaveWritesWhatThePageAsksOfTheMaster) {
  {
    SCOPED_TRACE("an update changes the four texts and keeps the rest of the colour");
    FakeService fake;
    fake.master = MasterC1();
    fake.master->cColorInfo = u"旧名";
    fake.master->cLocation = u"B-9";
    YarnColoursKept kept;
    // A stock-out priced 0, so the 12.5 checked at the end can only be the master's own price.
    const auto recordMade = Movement(u"C1", 0.0);
    CDBYarnMgnRecordData& record = *recordMade;
    ASSERT_TRUE(SaveYarnMovement(record, false, kept, fake.Services()));
    ASSERT_TRUE(fake.written);
    EXPECT_EQ(fake.written->ID, 7);
    EXPECT_EQ(fake.written->cColorInfo, CString(u"一号"));
    // The movement's place is A-1, yet the master keeps B-9: an update from the single save leaves
    // the place alone, whereas a batch row overwrites it.
    EXPECT_EQ(fake.written->cLocation, CString(u"B-9"));
    EXPECT_EQ(fake.written->cMainPic, CString(u"c1.jpg"));
    EXPECT_EQ(fake.written->fUnitPrice, 12.5);
  }
  {
    SCOPED_TRACE("an add takes the record's colour data, place, price and the factory");
    FakeService fake;
    YarnColoursKept kept;
    const auto recordMade = Movement(u"C9", 8.25);
    CDBYarnMgnRecordData& record = *recordMade;
    // Saved as a stock-out, and the new colour still takes the movement's price of 8.25. The rule
    // that a stock-out changes no price holds for colours the master already has.
    ASSERT_TRUE(SaveYarnMovement(record, false, kept, fake.Services()));
    ASSERT_TRUE(fake.written);
    EXPECT_EQ(fake.written->cColorName, CString(u"C9"));
    EXPECT_EQ(fake.written->cFactoryColorName, CString(u"C9"));
    EXPECT_EQ(fake.written->cShazhi, CString(u"2/48Nm"));
    EXPECT_EQ(fake.written->cLocation, CString(u"A-1"));
    EXPECT_EQ(fake.written->cucode, CString(kFactory));
    EXPECT_EQ(fake.written->fUnitPrice, 8.25);
  }
  {
    SCOPED_TRACE("without a colour number the master is not asked");
    FakeService fake;
    YarnColoursKept kept;
    // A stock-in with a price but no colour number: even the price call is left out, since there
    // is no colour to send it for.
    const auto recordMade = Movement(u"", 12.5);
    CDBYarnMgnRecordData& record = *recordMade;
    EXPECT_TRUE(SaveYarnMovement(record, true, kept, fake.Services()));
    EXPECT_EQ(Joined(fake.calls), "store");
  }
}

TEST(YarnMovementRulesTest, AColourSeenOnceIsNotAskedAgainUntilAWriteFails) {
  const struct {
    const char* name;
    bool firstMaster;  // the master knows C1 at the first save
    // Holds for both saves, so in the failed-add case the second add fails as well and its price
    // is again sent alone.
    BOOL writeAnswer;
    bool forgetAll;  // the page shown again between the saves
    const char* secondCalls;
  } cases[] = {
      {"a known colour is kept as read", true, TRUE, false, "store"},
      {"a new colour is kept as added", false, TRUE, false, "store"},
      {"a failed add is asked afresh", false, FALSE, false, "find store add price"},
      {"the page shown again asks afresh", true, TRUE, true, "find store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService fake;
    if (c.firstMaster) fake.master = MasterC1();
    fake.writeAnswer = c.writeAnswer;
    // One keeper spans both saves, as it would on a page. This is what lets the second save go
    // without a find.
    YarnColoursKept kept;
    const auto firstMade = Movement();
    CDBYarnMgnRecordData& first = *firstMade;
    // Holds in the failed-add case too, because the movement itself was stored.
    ASSERT_TRUE(SaveYarnMovement(first, true, kept, fake.Services()));
    if (c.forgetAll) kept.ForgetAll();
    // Leaves only the second save's calls to compare. The fake master does not take in what was
    // added, so a new colour that had not been kept would show up as another "find".
    fake.calls.clear();
    const auto secondMade = Movement();
    CDBYarnMgnRecordData& second = *secondMade;
    ASSERT_TRUE(SaveYarnMovement(second, true, kept, fake.Services()));
    EXPECT_EQ(Joined(fake.calls), c.secondCalls);
  }
}

// ---- a batch row or a modification ----------------------------------------------------------

TEST(YarnMovementRulesTest, ABatchRowOverwritesTheMasterSilentlyWithTheBatchPrice) {
  const struct {
    const char* name;
    bool known;
    // Empty means the batch gives no price, which differs from a price of 0: a known colour then
    // keeps its 12.5 and a new one is written with 0.
    std::optional<double> price;
    const char16_t* location;  // the master's place before
    BOOL writeAnswer;
    const char* calls;
    // The marker is negative because 0 is a real expected price, that of a new colour in a batch
    // without one.
    double writtenPrice;  // -1: nothing written
    BOOL synced;
  } cases[] = {
      {"the master as the row would write it: nothing sent", true, 12.5, u"A-1", TRUE, "find", -1, TRUE},
      {"another place is overwritten", true, 12.5, u"B-9", TRUE, "find update", 12.5, TRUE},
      {"a new price is overwritten", true, 13.0, u"A-1", TRUE, "find update", 13.0, TRUE},
      {"no price in the batch: a known colour keeps its own", true, std::nullopt, u"B-9", TRUE, "find update", 12.5,
       TRUE},
      {"no price in the batch: a new colour gets 0", false, std::nullopt, u"A-1", TRUE, "find add", 0.0, TRUE},
      {"a failed write is reported", false, 12.5, u"A-1", FALSE, "find add", 12.5, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeService fake;
    if (c.known) {
      fake.master = MasterC1();
      fake.master->cLocation = c.location;
    }
    fake.writeAnswer = c.writeAnswer;
    YarnColoursKept kept;
    // The row's own price is 0, so a written price can only come from the batch or the master.
    // With 13.0 in the batch and 12.5 in the master, the update carries 13.0.
    EXPECT_EQ(SyncColourMasterAfterMovement(*Movement(u"C1", 0.0), c.price, kept, fake.Services()), c.synced);
    EXPECT_TRUE(fake.boxes.empty()) << "a batch asks nothing";
    EXPECT_EQ(Joined(fake.calls), c.calls);
    if (c.writtenPrice < 0) {
      EXPECT_FALSE(fake.written);
    } else {
      ASSERT_TRUE(fake.written);
      EXPECT_EQ(fake.written->fUnitPrice, c.writtenPrice);
      EXPECT_EQ(fake.written->cLocation, CString(u"A-1"));
      EXPECT_EQ(fake.written->cucode, CString(kFactory));
    }
    // A failed write gives exactly one tip, and a successful or needless one gives none.
    EXPECT_EQ(fake.tips, c.synced ? std::vector<CString>{} : std::vector<CString>{u"网络故障，保存失败！"});
  }
}

TEST(YarnMovementRulesTest, RowsOfOneColourInABatchWriteTheMasterOnce) {
  FakeService fake;
  // Shared by the three rows. The first finds nothing and adds the colour; the other two match the
  // kept one and make no call.
  YarnColoursKept kept;
  for (int row = 0; row < 3; ++row)
    ASSERT_TRUE(SyncColourMasterAfterMovement(*Movement(), 12.5, kept, fake.Services()));
  EXPECT_EQ(Joined(fake.calls), "find add");
}

// ---- the checks before a save ----------------------------------------------------------------

// Rows 1, 2 ... of colour number, dye lot, weight and (a sale) customer.
struct BatchLine {
  const char16_t* colour;
  const char16_t* lot;
  // Text, as a grid cell holds it, so the check has to read the number itself.
  const char16_t* weight;
  const char16_t* customer = u"";
};
GridTableMap BatchRows(const std::vector<BatchLine>& lines) {
  GridTableMap rows;
  for (const BatchLine& line : lines) {
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", line.colour);
    GridRowSetCell(row, u"cColorCylinder", line.lot);
    GridRowSetCell(row, u"fWeight", line.weight);
    GridRowSetCell(row, u"cCkFactory", line.customer);
    // The key is worked out before the row is inserted, so an empty map gives 1, then 2, and so
    // on.
    rows[static_cast<std::int64_t>(rows.size()) + 1] = row;
  }
  return rows;
}

TEST(YarnMovementRulesTest, ABatchIsRefusedForNoRowAnUnknownCustomerOrAShortStockOut) {
  const struct {
    const char* name;
    std::vector<BatchLine> rows;
    YarnBatchTerms terms;
    bool answered;  // the stock asked has an answer
    // Empty means the batch may be saved. Otherwise the whole refusal is compared, not just its
    // text.
    std::optional<YarnSaveRefusal> refusal;
    // Zero shows that the check was settled without fetching the stock: no valid row, a stock-in,
    // a setting that allows the excess, or a refused customer.
    int stockAsks;
  } cases[] = {
      {"no valid row",
       {{u"C1", u"L1", u"0"}, {u"", u"L1", u"3"}},
       {true, false, 0},
       true,
       YarnSaveRefusal{u"无有效数据！"},
       0},
      {"a stock-in is not checked against the stock", {{u"C1", u"L1", u"9"}}, {false, false, 0}, true, std::nullopt, 0},
      {"a stock-out within the stock",
       {{u"C1", u"L1", u"2.5"}, {u"C1", u"L1", u"2.5"}},
       {true, false, 0},
       true,
       std::nullopt,
       1},
      {"a stock-out beyond it: the lot's sum in a box",
       {{u"C1", u"L1", u"3"}, {u"C1", u"L1", u"2.5"}},
       {true, false, 0},
       true,
       YarnSaveRefusal{u"C1的L1缸号库存量(5.0000)不够\n请修改重量", 2, true},
       1},
      {"the setting lets a stock-out go beyond", {{u"C1", u"L1", u"9"}}, {true, false, 1}, true, std::nullopt, 0},
      {"no answer for the stock",
       {{u"C1", u"L1", u"1"}},
       {true, false, 0},
       false,
       YarnSaveRefusal{u"网络异常或未取到库存数据，请稍后再试!"},
       1},
      {"a sale row of no yarn customer, named by its place",
       {{u"C1", u"L1", u"1", u"老客户"}, {u"C1", u"L1", u"1", u" 路人 "}},
       {true, true, 1},
       true,
       YarnSaveRefusal{u"第2行的原料客户“路人”不是纱线客户，请重新选择！", 3},
       0},
      {"a sale row without weight is not asked about",
       {{u"C1", u"L1", u"1"}, {u"C1", u"L1", u"0", u"路人"}},
       {true, true, 1},
       true,
       std::nullopt,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int stockAsks = 0;
    const YarnStockFill fill = [&](YarnStockWeightMap& stock) {
      ++stockAsks;
      // The check hands over a map already holding the colours and lots it needs, and each gets 5
      // kg. Two rows of 2.5 use exactly 5.0 and pass, while 3 and 2.5 make 5.5 and are refused, so
      // rows of one lot are summed and the limit itself is allowed.
      for (auto& [colour, lots] : stock)
        for (auto& [lot, kg] : lots) kg = 5.0;
      return c.answered ? TRUE : FALSE;
    };
    // Compares the name exactly. The blanks typed around 路人 are gone from the expected message, so
    // the check trims the name it reports.
    const auto isYarnCustomer = [](const CString& name) { return name == u"老客户"; };
    EXPECT_EQ(CheckYarnBatchRows(BatchRows(c.rows), c.terms, isYarnCustomer, fill), c.refusal);
    EXPECT_EQ(stockAsks, c.stockAsks);
  }
}

TEST(YarnMovementRulesTest, ASaleIsRefusedForANamedCustomerWhoIsNoYarnCustomer) {
  // A name with no code behind it is what gets refused. An empty name passes without a code, since
  // a sale need not name a customer.
  const struct {
    const char16_t* typed;
    const char16_t* code;
    bool refused;
  } cases[] = {{u"", u"", false}, {u"老客户", u"K01", false}, {u" 路人 ", u"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    const auto refusal = CheckSaleCustomer(c.typed, c.code);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
      // The name is quoted without its blanks, and no row is mentioned, unlike the batch's
      // message.
      EXPECT_EQ(refusal->text, CString(u"原料客户“路人”不是纱线客户，请重新选择！"));
    }
  }
}

}  // namespace
