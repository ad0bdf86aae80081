// The order detail reply read into the page's members: the reply's guards,
// the colour rows, the weights net of loss beside the weights as sent, the
// chain's last process, the size chart and the cost texts.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "OrderDetailReply.h"

namespace {

struct Fixture {
  COrderDetailLoaded loaded;
  CDBWeavingOrderBase base;
  CDBWeavingOrderColorScaleList scales;
  CDBWeavingOrderColorScaleWeightList stored;
  int orderId = -7;

  void Parse(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    ASSERT_FALSE(doc.HasParseError()) << json;
    EXPECT_EQ(ParseOrderDetail(doc, loaded.Targets(base, scales, stored), &orderId), 0);
  }
  void ParseData(const std::string& data) { Parse(R"({"code":"000000","mesg":"","data":)" + data + "}"); }
};

template <class Record, class List>
std::vector<const Record*> Items(const List& list) {
  std::vector<const Record*> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    out.push_back(dynamic_cast<const Record*>(list.GetNext(pos)));
  return out;
}

TEST(OrderDetailReply, RepliesThatAreNoSuccessFillNothing) {
  const char* replies[] = {
      R"({"code":"000000","data":null})",
      R"({"code":"000000","data":"x"})",
      R"({"code":"000000","data":[{"base":{"nOrderId":3}}]})",
      R"({"code":"100001","data":{"base":{"nOrderId":3},"wagesCost":1.5}})",
      R"({"code":0,"data":{"base":{"nOrderId":3}}})",
      R"({"data":{"base":{"nOrderId":3}}})",
      R"({"code":"000000"})",
      R"([1,2])",
  };
  for (const char* reply : replies) {
    Fixture f;
    f.Parse(reply);
    EXPECT_EQ(f.orderId, -7) << reply;
    EXPECT_EQ(f.base.nOrderId, 0) << reply;
    EXPECT_EQ(f.loaded.m_strWagesCost, CString(u"0.00")) << reply;
    EXPECT_EQ(f.loaded.m_nLastRowIndex, -1) << reply;
  }
}

TEST(OrderDetailReply, HeaderAndBaseGiveTheOrderId) {
  Fixture f;
  f.ParseData(R"({"rd":{"cWeaveOrder":"JG1","nQuantity":12},"base":{"nOrderId":41,"cBaseSize":"M","cSunhao":5}})");
  EXPECT_EQ(f.orderId, 41);
  EXPECT_EQ(f.base.cBaseSize, CString(u"M"));
  EXPECT_DOUBLE_EQ(f.base.cSunhao, 5.0);
  EXPECT_EQ(f.loaded.m_orderRd.cWeaveOrder, CString(u"JG1"));

  Fixture notObject;  // "base" present but no object: the id is still taken (the reset base's)
  notObject.ParseData(R"({"base":null})");
  EXPECT_EQ(notObject.orderId, 0);
}

TEST(OrderDetailReply, CellsRegroupIntoColourRowsInFirstAppearance) {
  Fixture f;
  f.ParseData(R"({"details":[
    {"ID":11,"nRowNo":2,"cChiMa":"M","nQuantity":10,"nReceiptNum":3,"cMainClrName":"红"},
    {"ID":12,"nRowNo":1,"cChiMa":"M","nQuantity":5},
    {"ID":13,"nRowNo":2,"cChiMa":"L","nQuantity":7,"nReceiptNum":7},
    {"ID":14,"nRowNo":2,"cChiMa":"M","nQuantity":99,"nReceiptNum":1}]})");
  const auto rows = Items<CDBWeavingOrderDetailData>(f.loaded.m_listColorRows);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0]->nRowNo, 2);
  EXPECT_EQ(rows[1]->nRowNo, 1);
  EXPECT_EQ(f.loaded.m_nLastRowIndex, 1);
  EXPECT_EQ(rows[0]->cMainClrName, CString(u"红"));
  struct Expect {
    const char16_t* size;
    const char16_t* quantity;
    const char16_t* received;
    const char16_t* id;
  };
  // The second M cell of row 2 leaves the first cell's values.
  const Expect row2[] = {{u"L", u"7", u"7/7", u"13"}, {u"M", u"10", u"3/10", u"11"}};
  ASSERT_EQ(rows[0]->m_quantities.size(), 2U);
  for (const auto& e : row2) {
    EXPECT_EQ(rows[0]->m_quantities.at(e.size), CString(e.quantity)) << CString(e.size).ToUtf8();
    EXPECT_EQ(rows[0]->m_progress.at(e.size), CString(e.received));
    EXPECT_EQ(rows[0]->m_cellIds.at(e.size), CString(e.id));
  }
  EXPECT_EQ(rows[1]->m_progress.at(u"M"), CString(u"0/5"));
  EXPECT_EQ(Items<CDBWeavingOrderDetailData>(f.loaded.m_listDetailCells).size(), 4U);
  EXPECT_EQ(f.loaded.m_setOrderSizes, (std::set<CString>{u"L", u"M"}));
}

TEST(OrderDetailReply, WeightsNetOfLossBesideTheWeightsAsSent) {
  struct Case {
    double weight, loss, net;
  };
  const Case cases[] = {{11.0, 10.0, 10.0}, {11.0, 0.0, 11.0}, {0.252, 5.0, 0.24}};
  for (const Case& c : cases) {
    Fixture f;
    f.ParseData(R"({"weights":[{"cSehao":"A1","cChiMa":"M","fWeight":)" + std::to_string(c.weight) + R"(,"cSunhao":)" +
                std::to_string(c.loss) + "}]}");
    const auto net = Items<CDBWeavingOrderColorScaleWeight>(f.loaded.m_listWeights);
    const auto sent = Items<CDBWeavingOrderColorScaleWeight>(f.stored);
    ASSERT_EQ(net.size(), 1U);
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_NEAR(net[0]->fWeight, c.net, 1e-12) << c.weight << " at " << c.loss;
    EXPECT_DOUBLE_EQ(sent[0]->fWeight, c.weight);
    EXPECT_EQ(net[0]->cSehao, CString(u"A1"));
  }
}

TEST(OrderDetailReply, SharesAddedPiecesAndTheLastProcessOfTheChain) {
  Fixture f;
  f.ParseData(R"({"scales":[{"cSewei":"主色","cPercent":60},{"cSewei":"配色1","cPercent":40}],
    "ajsrList":[{"nRowNo":1}],
    "prosetWeavList":[{"nProcessID":5,"nNextProcessID":0},{"nProcessID":6,"nNextProcessID":7},
                      {"nProcessID":7,"nNextProcessID":-1},{"nProcessID":8,"nNextProcessID":9}]})");
  EXPECT_EQ(Items<CDBWeavingOrderColorScale>(f.scales).size(), 2U);
  EXPECT_FLOAT_EQ(f.scales.GetPercent(u"配色1"), 40.0F);
  EXPECT_EQ(Items<CDBAddJianshuRecords>(f.loaded.m_listAddPiecesLoaded).size(), 1U);
  EXPECT_EQ(Items<CDBProset_WeavData>(f.loaded.m_listProcess).size(), 4U);
  EXPECT_EQ(f.loaded.m_nLastProcessId, 7);
}

TEST(OrderDetailReply, SizeChartAddsEachSizeAndPartOnceButEveryRow) {
  Fixture f;
  f.ParseData(R"({"weavSizeDatasList":[
    {"cScheme":"A","cSize":"M","cPosition":"胸围","cRemark":"平量"},
    {"cScheme":"A","cSize":"L","cPosition":"胸围","cRemark":"x"},
    {"cScheme":"B","cSize":"M","cPosition":"衣长","cRemark":""}]})");
  EXPECT_EQ(f.loaded.m_sizeChart.m_schemeName, CString(u"B"));
  EXPECT_EQ(f.loaded.m_sizeChart.m_sizes, (std::vector<CString>{u"M", u"L"}));
  ASSERT_EQ(f.loaded.m_sizeChart.m_parts.size(), 2U);
  EXPECT_EQ(f.loaded.m_sizeChart.m_parts[0].second, CString(u"平量"));
  EXPECT_EQ(Items<CDBWeavSizeDatas>(f.loaded.m_sizeChart.m_rows).size(), 3U);
}

TEST(OrderDetailReply, CostTexts) {
  struct Case {
    const char* member;
    const char16_t* text;
  };
  // Whole numbers are read as well as reals; a text or null leaves "0.00".
  const Case cases[] = {{"0", u"0.00"},           {"0.0", u"0.00"},   {"12", u"12.00"},
                        {"1234.567", u"1234.57"}, {"\"5\"", u"0.00"}, {"null", u"0.00"}};
  for (const Case& c : cases) {
    Fixture f;
    const std::string v = c.member;
    f.ParseData(R"({"wagesCost":)" + v + R"(,"materialCost":)" + v + R"(,"orderTotalPrice":)" + v + "}");
    EXPECT_EQ(f.loaded.m_strWagesCost, CString(c.text)) << c.member;
    EXPECT_EQ(f.loaded.m_strMaterialCost, CString(c.text)) << c.member;
    EXPECT_EQ(f.loaded.m_strOrderTotal, CString(c.text)) << c.member;
  }
  Fixture absent;
  absent.loaded.m_strWagesCost = u"9.99";
  absent.ParseData("{}");
  EXPECT_EQ(absent.loaded.m_strWagesCost, CString(u"9.99"));
}

}  // namespace
