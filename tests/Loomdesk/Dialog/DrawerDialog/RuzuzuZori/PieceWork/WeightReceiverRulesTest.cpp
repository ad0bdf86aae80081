// 工序收发's rules that need no window: the type a scanned ticket gets and the
// duplicate count asked with it, the unit weights of an order, the scanner's
// characters and the colour pop-up's rows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "DBWeavingOrderAllData.h"
#include "DlgWeightReceiverNew.h"

namespace {

// One scan: what the service has counted for the ticket as sent and as received, and the type and
// pieces expected from that. A count without a value stands for a request that failed, which must
// not be read as 0 pieces.
struct TicketCase {
  const char* name;
  BOOL sendReceive;
  std::optional<int> sent, received;
  std::optional<int> wantType;  // no value: the count failed
  int wantPieces;
};

// The ticket's type is decided first and the duplicate count is then the one of that type. A
// ticket with 10 sent and 0 received gets type 1 and 0 pieces, so it is no duplicate; counting its
// 10 sent pieces would refuse it.
TEST(WeightReceiverRules, TheDuplicateTestAsksWithTheTypeTheTicketWillGet) {
  const TicketCase cases[] = {
      {"new ticket at a send-and-receive process sends", TRUE, 0, 0, 0, 0},
      {"a sent ticket is received next, nothing recorded under 收回 yet", TRUE, 10, 0, 1, 0},
      {"a sent and received ticket is a duplicate receive", TRUE, 10, 10, 1, 10},
      {"a receive-only process always receives", FALSE, 0, 0, 1, 0},
      {"a receive-only process, received once", FALSE, 0, 5, 1, 5},
      {"the sent count failed", TRUE, std::nullopt, 0, std::nullopt, 0},
      {"the received count failed", TRUE, 10, std::nullopt, std::nullopt, 0},
  };
  for (const TicketCase& c : cases) {
    std::vector<int> asked;
    const auto count = [&](const CString& code, const CString& process, int type) -> std::optional<int> {
      EXPECT_EQ(code, CString(u"T1"));
      EXPECT_EQ(process, CString(u"横机"));
      asked.push_back(type);
      return type == 0 ? c.sent : c.received;
    };
    const auto result = TicketTypeAndCount(u"T1", u"横机", c.sendReceive, count);
    ASSERT_EQ(result.has_value(), c.wantType.has_value()) << c.name;
    if (!result) continue;
    EXPECT_EQ(result->type, *c.wantType) << c.name;
    EXPECT_EQ(result->pieces, c.wantPieces) << c.name;
    // A receive-only process never asks for sends.
    if (!c.sendReceive) {
      EXPECT_EQ(asked, std::vector<int>{1}) << c.name;
    }
  }
}

TEST(WeightReceiverRules, UnitWeightsSumTheYarnsOfAGroupAndSize) {
  CDBWeavingOrderAllDataInfo order;
  order.sizes = {u"S", u"M", u"L"};
  struct Yarn {
    int group;
    const char16_t* size;
    double weight;
  };
  // Group 1 has two yarns of size S, 0.2 + 0.05 = 0.25. The XL yarn of group 2 is left out, since
  // the order lists only S, M and L.
  for (const Yarn& y :
       {Yarn{1, u"S", 0.2}, Yarn{1, u"S", 0.05}, Yarn{1, u"M", 0.3}, Yarn{2, u"S", 0.4}, Yarn{2, u"XL", 9.0}}) {
    CDBWeavingOrderColorScaleWeight weight;
    weight.nRowNo = y.group;
    weight.cChiMa = y.size;
    weight.fWeight = y.weight;
    order.weights.AddCopy(weight);
  }
  const auto map = BuildUnitWeightMap(order);
  // Checked with ASSERT because at() below would throw for a group that is not there.
  ASSERT_EQ(map.size(), 2u);
  EXPECT_DOUBLE_EQ(map.at(1).at(u"S"), 0.25);
  EXPECT_DOUBLE_EQ(map.at(1).at(u"M"), 0.3);
  EXPECT_DOUBLE_EQ(map.at(1).at(u"L"), 0.0);  // a size without yarn weights
  EXPECT_DOUBLE_EQ(map.at(2).at(u"S"), 0.4);
  EXPECT_EQ(map.at(2).count(u"XL"), 0u);  // not a size of the order
  // An order without sizes has no unit weights to offer.
  order.sizes.clear();
  for (const auto& [group, sizes] : BuildUnitWeightMap(order)) EXPECT_TRUE(sizes.empty()) << group;
}

TEST(WeightReceiverRules, ScannerKeysGiveTheCharacterTyped) {
  struct Case {
    UINT key;
    bool shift;
    char16_t want;
  };
  // Keys 96 to 105 give the digits 0 to 9 of the keypad. Shift picks the other character of a key,
  // as 0xBD gives - or _. Keys that type nothing give 0, which keeps Enter, Shift, arrows and
  // function keys out of a scanned code.
  const Case cases[] = {
      {'A', false, u'A'},    {'7', false, u'7'},    {96, false, u'0'},   {105, false, u'9'},  {109, false, u'-'},
      {0xBD, false, u'-'},   {0xBD, true, u'_'},    {0xBE, false, u'.'}, {0xBF, false, u'/'}, {0xBA, true, u':'},
      {0xDB, false, u'['},   {VK_RETURN, false, 0}, {VK_SHIFT, true, 0}, {VK_F1, false, 0},   {VK_LEFT, false, 0},
      {VK_DELETE, false, 0}, {' ', false, u' '},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanKeyChar(c.key, c.shift), c.want) << c.key;
}

TEST(WeightReceiverRules, ColourPopupRowsOnePerRunOfEqualGroup) {
  CDBWeavingOrderDetailList details;
  struct Detail {
    int group;
    const char16_t* colour;
  };
  // Groups 0, 0, 1, 1, 2, 0 give three rows. The return to group 0 at the end neither adds a row
  // nor replaces the C01 kept from the first detail.
  for (const Detail& d : {Detail{0, u"C01"}, Detail{0, u"C01b"}, Detail{1, u"C03"}, Detail{1, u"C03"},
                          Detail{2, u"C05"}, Detail{0, u"C09"}}) {
    CDBWeavingOrderDetailData detail;
    detail.nRowNo = d.group;
    detail.cMainClrName = d.colour;
    details.AddCopy(detail);
  }
  const GridTableMap rows = ColorPopupRows(details);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.at(0).at(u"cMainClrName").m_strText, CString(u"C01"));  // the first of a group is kept
  EXPECT_EQ(rows.at(1).at(u"XmlReceiverID").m_strText, CString(u"1"));
  EXPECT_EQ(rows.at(2).at(u"cMainClrName").m_strText, CString(u"C05"));
}

}  // namespace
