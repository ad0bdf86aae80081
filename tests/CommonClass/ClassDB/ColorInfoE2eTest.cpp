// Colour numbers: the list of loomserve's seeded colours, one read by name, the shared list's
// lookups and storage places, the delete body and the grid rows.
#include "DBColorInfo.h"
#include "HttpsE2eSupport.h"

namespace {

class ColorInfoE2e : public httpstest::HttpsE2eTest {
 protected:
  // The list behind GetShared outlives a single test, so rows loaded by one test would still be
  // there in the next. Emptying it here keeps the never-loaded check below independent of the test
  // order.
  void TearDown() override {
    CDBColorInfoDataList::GetShared()->DeleteAll();
    HttpsE2eTest::TearDown();
  }
};

TEST_F(ColorInfoE2e, TheSharedListAnswersLookupsOnceLoaded) {
  // Has to stay ahead of RequestList: the lookup reads what the shared list holds and fetches
  // nothing, so even two seeded names give an empty text.
  EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(u"C01 C02"), CString());  // never loaded
  CDBColorInfoDataList* shared = CDBColorInfoDataList::GetShared();
  ASSERT_TRUE(shared->RequestList(CString(), 0));
  ASSERT_EQ(shared->GetCount(), 61);  // C01 to C04, YS01 to YS56 and C1
  const CDBColorInfoData* first = shared->FindByName(u"C01");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cChengfen, CString(u"羊毛70% 腈纶30%"));
  EXPECT_DOUBLE_EQ(first->fUnitPrice, 85.0);
  EXPECT_EQ(shared->FindByID(first->ID), first);
  // Names are matched with their case, so the seeded C01 is not found as c01.
  EXPECT_EQ(shared->FindByName(u"c01"), nullptr);
  EXPECT_EQ(shared->GetChengfenByName(u"C09"), CString());
  // An unknown name is dropped without leaving a gap: C02 C09 C03 gives A-02 B-01, joined by one
  // space.
  const struct {
    const char16_t *names, *locations;
  } cases[] = {{u"C01 C02", u"A-01 A-02"}, {u"C02 C09 C03", u"A-02 B-01"}, {u"", u""}, {u"C09", u""}};
  for (const auto& c : cases)
    EXPECT_EQ(CDBColorInfoDataList::GetSharedLocations(c.names), CString(c.locations)) << CString(c.names).ToUtf8();

  CDBColorInfoData one;
  EXPECT_TRUE(one.RequestByName(u"C03"));
  EXPECT_EQ(one.cColorInfo, CString(u"酒红"));
  EXPECT_FALSE(one.RequestByName(CString()));
  double price = 0;
  EXPECT_TRUE(CDBColorInfoData::RequestByNameFilter(price, u"C02", 0));
  EXPECT_DOUBLE_EQ(price, 60.0);
  EXPECT_TRUE(CDBColorInfoData::RequestExistsByName(u"C02", u"DEMO01"));
  EXPECT_FALSE(CDBColorInfoData::RequestExistsByName(u"C02", CString()));
}

TEST_F(ColorInfoE2e, RowsAndTheDeleteBody) {
  CDBColorInfoDataList list;
  ASSERT_TRUE(list.RequestList(CString(), 0));
  GridTableMap rows;
  list.ToTableRows(rows);
  ASSERT_EQ(rows.size(), 61u);
  EXPECT_EQ(rows.begin()->second.size(), 22u);
  // Cells hold finished text, so the unit price 85.0 arrives with two decimals.
  EXPECT_EQ(rows.begin()->second.find(u"fUnitPrice")->second.m_strText, CString(u"85.00"));
  // The second name contains a quote, which has to be escaped for the body to stay valid JSON.
  EXPECT_EQ(CDBColorInfoDataList::DeleteBody({u"C01", u"C\"2"}, u"F"),
            CString(uR"([{"cColorName":"C01","cucode":"F"},{"cColorName":"C\"2","cucode":"F"}])"));
  EXPECT_EQ(CDBColorInfoDataList::DeleteBody({}, u"F"), CString(u"[]"));
  EXPECT_FALSE(CDBColorInfoDataList::RequestDelete({u"C01"}, CString()));
}

}  // namespace
