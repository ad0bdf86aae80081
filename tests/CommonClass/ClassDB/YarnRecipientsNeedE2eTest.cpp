// The yarn issue page's figures of an order against loomserve: per colour number of the seed
// order its need from the yarn weights, a ticket's need, drawn less returned (on the order, on
// the ticket) and the colour's stock; unknown orders and a ticket of another order.
#include <map>
#include <vector>

#include "DBYarnRecipientsNeed.h"
#include "DBYarnRecipientsRecord.h"
#include "HttpsE2eSupport.h"

namespace {

constexpr char16_t kOrder[] = u"JG20260001";
// Its first ticket: group 0, size S, 10 pieces.
constexpr char16_t kTicket[] = u"JG20260001P0001";

class YarnRecipientsNeedE2e : public httpstest::HttpsE2eTest {
 protected:
  static std::map<CString, CYarnRecipientsNeed> Needs(const CString& order, const CString& barcode) {
    std::vector<CYarnRecipientsNeed> list;
    EXPECT_TRUE(CYarnRecipientsNeed::RequestForOrder(order, barcode, list));
    std::map<CString, CYarnRecipientsNeed> byColour;
    for (const auto& need : list) byColour[need.cColorName] = need;
    return byColour;
  }
  static void Move(const char16_t* type, const char16_t* colour, double kg, const CString& barcode) {
    CDBYarnRecipientsRecordData record;
    record.cType = type;
    record.cWeaveOrder = kOrder;
    record.cColorName = colour;
    record.cColorCylinder = u"G1";
    record.fWeight = kg;
    record.cBarcode = barcode;
    record.cUCode = CString(Server().FactoryCode());
    CString mesg;
    ASSERT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
  }
};

TEST_F(YarnRecipientsNeedE2e, EachColourOfTheOrderCarriesItsNeedDrawnAndStock) {
  std::vector<CYarnRecipientsNeed> list;
  ASSERT_TRUE(CYarnRecipientsNeed::RequestForOrder(kOrder, CString(), list));
  ASSERT_EQ(list.size(), 3u);  // main colours and the match colour, in the order of the cells
  const struct {
    const char16_t* colour;
    const char16_t* name;
    double all;
    double ticket;
    double stock;
  } expected[] = {{u"C01", u"藏青", 14.995, 2.205, 22.5},
                  {u"C02", u"米白", 8.4595, 0.945, 18.0},
                  {u"C03", u"酒红", 4.7415, 0.0, 12.0}};
  const auto withTicket = Needs(kOrder, kTicket);
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& e = expected[i];
    SCOPED_TRACE(CString(e.colour).ToUtf8());
    EXPECT_EQ(list[i].cColorName, CString(e.colour));
    EXPECT_EQ(list[i].cColorInfo, CString(e.name));
    EXPECT_DOUBLE_EQ(list[i].fWeightAll, e.all);
    EXPECT_DOUBLE_EQ(list[i].fWeightBarcode, 0.0);
    EXPECT_DOUBLE_EQ(list[i].fWeightRecipients, 0.0);
    EXPECT_DOUBLE_EQ(list[i].fStockWeight, e.stock);
    EXPECT_DOUBLE_EQ(withTicket.at(e.colour).fWeightBarcode, e.ticket);
  }

  // Drawn less returned: on the order all of them, on the ticket only its own.
  Move(u"领用", u"C01", 1.0, kTicket);
  Move(u"领用", u"C01", 0.4, CString());
  Move(u"退回", u"C01", 0.2, CString());
  EXPECT_DOUBLE_EQ(Needs(kOrder, CString()).at(u"C01").fWeightRecipients, 1.2);
  EXPECT_DOUBLE_EQ(Needs(kOrder, kTicket).at(u"C01").fWeightRecipients, 1.0);
  EXPECT_DOUBLE_EQ(Needs(kOrder, CString()).at(u"C01").fStockWeight, 22.5 - 1.2);
  // The ticket alone names its order.
  EXPECT_DOUBLE_EQ(Needs(CString(), kTicket).at(u"C01").fWeightBarcode, 2.205);
}

TEST_F(YarnRecipientsNeedE2e, UnknownOrdersAndAnotherOrdersTicketGiveNothingOfIt) {
  const struct {
    const char16_t* order;
    const char16_t* barcode;
  } unknown[] = {{u"NO-SUCH", u""}, {u"", u""}, {u"JG20260001&cBarcode=JG20260001P0001", u""}, {u"", u"NO-TICKET"}};
  for (const auto& c : unknown) {
    SCOPED_TRACE(CString(c.order).ToUtf8());
    EXPECT_TRUE(Needs(c.order, c.barcode).empty());
  }
  // A ticket of another order counts for nothing on this one.
  const auto needs = Needs(kOrder, u"M01P0001");
  ASSERT_EQ(needs.size(), 3u);
  EXPECT_DOUBLE_EQ(needs.at(u"C01").fWeightBarcode, 0.0);
}

TEST_F(YarnRecipientsNeedE2e, TheServiceGoneIsAFailure) {
  UsePort(1);
  std::vector<CYarnRecipientsNeed> list(1);
  EXPECT_FALSE(CYarnRecipientsNeed::RequestForOrder(kOrder, CString(), list));
  EXPECT_TRUE(list.empty());
}

}  // namespace
