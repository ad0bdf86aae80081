// The order records without a service: list-request bodies, yarn sums and size factors, the
// process order and the rebuilt chain, the whole order read from reply fixtures, the header's
// field access and rows, ids above 2^31 in every body, tickets and the size chart.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "DBAddJianshuRecords.h"
#include "DBBarCodeRd.h"
#include "DBListBody.h"
#include "DBProcess.h"
#include "DBProsetWeav.h"
#include "DBWeavingOrderAllData.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "WeavSizeMgnData.h"

namespace {

// Cut to 32 bits this becomes 705032827, so a body or a list that narrows an id to int on its way
// shows a plainly different number.
constexpr long long kBig = 5000000123LL;  // above 2^32

std::string Utf8(const CString& text) { return text.ToUtf8(); }

// ToJson is compared as exact text, with one blank after a colon and none after a comma, and is
// then parsed. The comparison pins member order and quoting; the parse shows that the expected
// literals are themselves well-formed JSON.
TEST(ListRequestBody, TemplatesSpacingAndEscaping) {
  struct Case {
    const char* name;
    CDBListRequestBody body;
    const char* json;
  };
  // Filter and statistic values go out as quoted text, so AddExact with 15 gives "15", while
  // nFlag1 stays a bare number. SetFlag1(0) still writes its member, so being set is kept apart
  // from being zero. The text of the quoting case would, if written unescaped, end its own string
  // and start an "ids" member, and its last backslash would swallow the closing quote.
  Case cases[] = {
      {"a count with no filter", CDBListRequestBody(),
       R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {}})"},
      {"the labels of ticket 15", CDBListRequestBody().AddExact(u"nBarCodeID", 15).SetFlag1(0),
       R"({"fuzzymatchMap": {},"exactMatchMap": {"nBarCodeID": "15"},"sortMap": {},"statisticsMap": {},"nFlag1": 0})"},
      {"sorted descending by date, a second sort replaces the first",
       CDBListRequestBody().SetSort(u"cBarCode", true).SetSort(u"dDate", false),
       R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {"dDate": "d"},"statisticsMap": {}})"},
      {"a quote and a backslash stay inside their value",
       CDBListRequestBody().AddFuzzy(u"cName", u"a\",\"ids\": \"1\\").AddFuzzy(u"cChiMa", u"中"),
       R"({"fuzzymatchMap": {"cName": "a\",\"ids\": \"1\\","cChiMa": "中"},"exactMatchMap": {},"sortMap": {},)"
       R"("statisticsMap": {}})"},
      {"totals", CDBListRequestBody().AddStatistic(u"nQuantity", 1).AddStatistic(u"fWeight", 3),
       R"({"fuzzymatchMap": {},"exactMatchMap": {},"sortMap": {},"statisticsMap": {"nQuantity": "1","fWeight": "3"}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(c.body.ToJson()), c.json);
    rapidjson::Document parsed;
    parsed.Parse(Utf8(c.body.ToJson()).c_str());
    EXPECT_FALSE(parsed.HasParseError());
    // The four maps are written even when empty; nFlag1 becomes the fifth member after SetFlag1.
    EXPECT_EQ(parsed.MemberCount(), c.body.ToJson().Find(u"nFlag1") >= 0 ? 5u : 4u);
  }
}

// The record is local and gone on return, so the list has to keep its own copy. The loss is a
// percentage: 10 means ten per cent.
void AddWeight(CDBWeavingOrderColorScaleWeightList& list, int row, const char16_t* size, double weight, double loss) {
  CDBWeavingOrderColorScaleWeight w;
  w.nRowNo = row;
  w.cChiMa = size;
  w.fWeight = weight;
  w.cSunhao = loss;
  list.AddCopy(w);
}

// The stored weights already include the loss. With FALSE, SumWeight takes it out of the matching
// records: 0.22 / 1.10 + 0.11 / 1.10 = 0.3. With TRUE it adds them as stored: 0.33. The records of
// row 1 and of size L would add 5 or 7 if either key were ignored.
TEST(OrderYarn, SumsOfWeightsWithAndWithoutLoss) {
  CDBWeavingOrderColorScaleWeightList weights;
  AddWeight(weights, 0, u"M", 0.22, 10);
  AddWeight(weights, 0, u"M", 0.11, 10);
  AddWeight(weights, 1, u"M", 5.0, 0);
  AddWeight(weights, 0, u"L", 7.0, 0);
  // Decimal weights and the division by 1.10 are not exact in binary, so the sums are compared
  // within 1e-12.
  EXPECT_NEAR(weights.SumWeight(0, u"M", FALSE), 0.3, 1e-12);
  EXPECT_NEAR(weights.SumWeight(0, u"M", TRUE), 0.33, 1e-12);
  EXPECT_EQ(weights.SumWeight(0, u"m", TRUE), 0.0);  // sizes compared exactly
  // Row 2 holds no record; a sum over nothing is exactly 0 and not an error.
  EXPECT_EQ(weights.SumWeight(2, u"M", TRUE), 0.0);
}

// The base size gets 1, the size just before it 1 minus the step, and later sizes multiply by 1
// plus the step. With M and 10, S is 0.9 (not 1 / 1.1), L is 1.1 and XL is 1.1 * 1.1 = 1.21, not
// 1.2.
TEST(OrderYarn, SizeFactorsAgainstTheBaseSize) {
  const std::vector<CString> sizes = {u"S", u"M", u"L", u"XL"};
  struct Case {
    const char16_t* base;
    float step;
    std::vector<float> factors;
  } cases[] = {
      {u"M", 10.0f, {0.9f, 1.0f, 1.1f, 1.1f * 1.1f}},
      {u"XXL", 10.0f, {1.0f, 1.1f, 1.1f * 1.1f, 1.1f * 1.1f * 1.1f}},  // unknown base: the first size
      {u"S", 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.base));
    std::map<CString, float> factors;
    CDBWeavingOrderColorScaleWeight::CalcSizePercents(sizes, c.base, c.step, factors);
    // operator[] below inserts a 0 for a size the map lacks, so the count is checked before a
    // look-up can change it.
    ASSERT_EQ(factors.size(), 4u);
    for (std::size_t k = 0; k < sizes.size(); ++k) EXPECT_FLOAT_EQ(factors[sizes[k]], c.factors[k]) << Utf8(sizes[k]);
  }
  // Gaps are filled and nothing is overwritten, so a caller who changes the base size or the step
  // has to start from an empty map to get new factors.
  std::map<CString, float> kept = {{u"M", 7.0f}};
  CDBWeavingOrderColorScaleWeight::CalcSizePercents(sizes, u"M", 10.0f, kept);
  EXPECT_EQ(kept[u"M"], 7.0f);  // a size the map holds keeps its factor
}

// Copy leaves nOrderId out: the target keeps 9 although the source holds 3. AddCopy follows the
// same rule, so the new record in the list stays at its initial 0 and needs its order id set
// separately.
TEST(OrderYarn, CopiesKeepTheTargetOrder) {
  CDBWeavingOrderColorScale from, to;
  from.nOrderId = 3;
  from.cSewei = u"主色";
  from.cPercent = 70;
  to.nOrderId = 9;
  to.Copy(from);
  EXPECT_EQ(to.nOrderId, 9);
  EXPECT_EQ(to.cPercent, 70.0);
  CDBWeavingOrderColorScaleList shares;
  shares.AddCopy(from);
  EXPECT_EQ(shares.GetAtIndex(0)->nOrderId, 0);
  EXPECT_FLOAT_EQ(shares.GetPercent(u"主色"), 70.0f);
  // An unknown text gives 0, which a caller cannot tell from a share that really is 0.
  EXPECT_EQ(shares.GetPercent(u"配色"), 0.0f);
}

// After release() the unique_ptr no longer deletes the record, so the pointer in the list stays
// valid once this function returns. The name is the id in decimal, which lets a test look up id 4
// as "4".
void AddProcess(CDBProcessList& list, long long id, int sort) {
  auto process = std::make_unique<CDBProcessData>();
  process->ID = id;
  process->iSort = sort;
  process->cName = CString(std::to_string(id));
  list.AddTail(process.release());
}

// Reads the ids in list order, so one EXPECT_EQ checks a whole sequence and prints both on
// failure.
std::vector<long long> Ids(const CDBProcessList& list) {
  std::vector<long long> ids;
  for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetAtIndex(i)->ID);
  return ids;
}

// Sort index 1 puts 5 and kBig first, index 3 puts 4 and 9 after them. The last pair shows the
// second key at work: 9 was added before 4, and a stable sort by iSort alone would have left it
// there.
TEST(Processes, SortedBySortIndexThenId) {
  CDBProcessList list;
  AddProcess(list, 9, 3);
  AddProcess(list, 5, 1);
  AddProcess(list, 4, 3);
  AddProcess(list, kBig, 1);
  list.SortBySortIndex();
  EXPECT_EQ(Ids(list), (std::vector<long long>{5, kBig, 4, 9}));
  EXPECT_EQ(list.FindByName(u"4")->ID, 4);
  // None of the records is flagged, and the answer is then null, so callers have to check it.
  EXPECT_EQ(list.FindFirstWithFlag(), nullptr);
  EXPECT_EQ(list.GetNames().size(), 4u);
}

// The bodies are compared as whole texts. In SetSortBody the ids are member names and therefore
// quoted, while the sort indexes stay bare numbers; the factory code is escaped like any other
// text.
TEST(Processes, BodiesCarryIdsWhole) {
  EXPECT_EQ(Utf8(CDBProcessData::UpdateStateBody({12, 15})), "[12,15]");
  EXPECT_EQ(Utf8(CDBProcessData::UpdateStateBody({})), "[]");
  EXPECT_EQ(Utf8(CDBProcessData::UpdateStateBody({kBig})), "[5000000123]");
  EXPECT_EQ(Utf8(CDBProcessData::SetSortBody({{12, 1}, {kBig, 2}}, u"DEMO01")),
            R"({"mapDatas":{"12":1,"5000000123":2},"cucode":"DEMO01"})");
  // Without pairs the map is still sent, as an empty object.
  EXPECT_EQ(Utf8(CDBProcessData::SetSortBody({}, u"A\"B")), R"({"mapDatas":{},"cucode":"A\"B"})");
  CDBProcessData process;
  process.ID = kBig;
  EXPECT_NE(Utf8(process.ToJson()).find("\"ID\":5000000123"), std::string::npos);
  // Three neighbouring values are used so that two fields written under each other's names would
  // show as well as a shortened id.
  CDBProset_WeavData link;
  link.ID = kBig;
  link.nProcessID = kBig + 1;
  link.nNextProcessID = kBig + 2;
  const std::string json = Utf8(link.ToJson());
  for (const char* whole : {"\"ID\":5000000123", "\"nProcessID\":5000000124", "\"nNextProcessID\":5000000125"})
    EXPECT_NE(json.find(whole), std::string::npos) << json;
  // Nothing is sent for an empty factory code.
  EXPECT_EQ(CDBProcessData::RequestUpdateState({1}, CString(), 1), 0);
  // The pairs are not empty, so it is the missing factory code alone that makes the call return 0.
  EXPECT_EQ(CDBProcessData::RequestSetSort({{1, 1}}, CString()), 0);
}

// The fields of a chain record that the rebuild must get right; order holds nWeavID.
struct Link {
  long long process, next;
  int order;
};

// nNextProcessID is left alone, because setting it is the rebuild's job. The order id 7 lets the
// test see whether a start record added by the rebuild belongs to the same order.
void AddLink(CDBProset_WeavList& chain, long long process, int order = 7) {
  auto link = std::make_unique<CDBProset_WeavData>();
  link->nProcessID = process;
  link->nWeavID = order;
  chain.AddTail(link.release());
}

std::vector<Link> Links(const CDBProset_WeavList& chain) {
  std::vector<Link> links;
  for (int i = 0; i < chain.GetCount(); ++i)
    links.push_back(
        {chain.GetAtIndex(i)->nProcessID, chain.GetAtIndex(i)->nNextProcessID, chain.GetAtIndex(i)->nWeavID});
  return links;
}

// After the rebuild each record points to the process that follows, the last one to 0, and a start
// record with process 0 closes the list and points to the first process. Here that is kBig -> 5, 5
// -> 0, 0 -> kBig. The order comes from iSort: 5 was added to the processes first, and nobody
// sorts them beforehand.
TEST(ProcessChain, RebuiltInTheFactorysOrderEndingWithOneStartRecord) {
  CDBProcessList processes;
  AddProcess(processes, 5, 2);
  AddProcess(processes, kBig, 1);  // the smaller sort index: first
  struct Case {
    const char* name;
    std::vector<long long> links;     // 0: a start record already there
    std::vector<long long> expected;  // process, next, process, next ...
  } cases[] = {
      {"without a start record", {5, kBig}, {kBig, 5, 5, 0, 0, kBig}},
      {"with a start record pointing elsewhere", {0, 5, kBig}, {kBig, 5, 5, 0, 0, kBig}},
      {"a process the factory lacks and a second setting of one process", {5, 77, 5, kBig}, {kBig, 5, 5, 0, 0, kBig}},
      {"nothing that matches", {77}, {}},
      {"an empty chain", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBProset_WeavList chain;
    for (long long process : c.links) AddLink(chain, process);
    // Taken before the rebuild, since index 0 holds another record afterwards.
    const CDBProset_WeavData* start = c.links.empty() || c.links[0] != 0 ? nullptr : chain.GetAtIndex(0);
    // Process 77 is dropped because the factory lacks it, and the second 5 because one setting per
    // process is kept. If nothing matches, no start record is added and the chain ends up empty.
    chain.SortByProcessList(processes);
    std::vector<long long> got;
    for (const Link& link : Links(chain)) {
      got.push_back(link.process);
      got.push_back(link.next);
      // In the first case the start record did not exist before, so its 7 must come from the
      // chain's other records.
      EXPECT_EQ(link.order, 7);
    }
    EXPECT_EQ(got, c.expected);
    if (start != nullptr) {
      EXPECT_EQ(chain.GetAtIndex(chain.GetCount() - 1), start);  // kept, not replaced
    }
  }
}

// A reply envelope around `data`.
rapidjson::Document Reply(const std::string& data, const char* code = "000000") {
  // The data is spliced in as raw JSON, so it must be valid by itself. Parse copies the strings
  // into the document, which may therefore outlive the text built here.
  rapidjson::Document reply;
  reply.Parse(("{\"code\":\"" + std::string(code) + "\",\"mesg\":\"\",\"data\":" + data + "}").c_str());
  EXPECT_FALSE(reply.HasParseError()) << data;
  return reply;
}

// One detail cell: row is the colour group, quantity the pieces ordered, received the pieces
// already in. The colour name follows from the row, so cells of one group agree on it.
std::string Cell(int id, int row, const char* size, int quantity, int received = 0) {
  return "{\"ID\":" + std::to_string(id) + ",\"nRowNo\":" + std::to_string(row) + ",\"cChiMa\":\"" + size +
         "\",\"nQuantity\":" + std::to_string(quantity) + ",\"nReceiptNum\":" + std::to_string(received) +
         ",\"cMainClrName\":\"C" + std::to_string(row) + "\"}";
}

// The six cells form two colour groups. Group 1 has S 3 (1 received), M 4 and L 5; group 2 has S 6
// and M 7, while its second M of 8 is ignored. A group carries the ID of its first cell, and its
// progress text is received over ordered.
TEST(WholeOrder, DetailGroupsCellsPerColourAndReadsCostsAsWritten) {
  CDBWeavingOrderAllDataInfo order;
  const std::string data =
      "{\"rd\":{\"ID\":4,\"cWeaveOrder\":\"JG1\",\"nLock\":1},\"details\":[" + Cell(1, 1, "S", 3, 1) + "," +
      Cell(2, 1, "M", 4) + "," + Cell(3, 1, "L", 5) + "," + Cell(4, 2, "S", 6) + "," + Cell(5, 2, "M", 7) + "," +
      Cell(6, 2, "M", 8) + "]," +
      "\"prosetWeavList\":[{\"nProcessID\":5000000123,\"cProcessName\":\"横机\"},{\"cProcessName\":\"套口\"},"
      "{\"cProcessName\":\"横机\"},{\"nProcessID\":0,\"cProcessName\":\"\"}],"
      "\"scales\":[{\"nOrderId\":4,\"cPercent\":70,\"cSewei\":\"主色\"}],"
      "\"weavSizeDatasList\":[{\"cPosition\":\"胸围\",\"cSize\":\"S\",\"cScheme\":\"A\",\"cRemark\":\"r\"},"
      "{\"cPosition\":\"胸围\",\"cSize\":\"M\",\"cScheme\":\"B\"}],"
      "\"wagesCost\":100,\"materialCost\":12.5,\"orderTotalPrice\":\"9\",\"ajsrList\":{}}";
  // The reply is a temporary that ends with this statement, so what is checked below must be the
  // order's own copies.
  ASSERT_TRUE(order.ReadDetailReply(Reply(data)));
  EXPECT_EQ(order.rd.cWeaveOrder, CString(u"JG1"));
  EXPECT_EQ(order.rd.nLock, 1);
  ASSERT_EQ(order.colorRows.GetCount(), 2);
  const auto* first = order.colorRows.GetAtIndex(0);
  EXPECT_EQ(first->ID, 1);
  EXPECT_EQ(first->m_quantities, (CDBWeavingOrderDetailData::SizeMap{{u"L", u"5"}, {u"M", u"4"}, {u"S", u"3"}}));
  EXPECT_EQ(first->m_progress.at(u"S"), CString(u"1/3"));
  const auto* second = order.colorRows.GetAtIndex(1);
  EXPECT_EQ(second->m_quantities, (CDBWeavingOrderDetailData::SizeMap{{u"M", u"7"}, {u"S", u"6"}}));  // first M kept
  // Sizes keep the order in which the cells bring them, S, M, L, whereas the SizeMap above is
  // sorted by its keys.
  EXPECT_EQ(order.sizes, (std::vector<CString>{u"S", u"M", u"L"}));
  // This reader leaves sizeSet empty; ReadInfoForTransReply is the one that fills it.
  EXPECT_TRUE(order.sizeSet.empty());
  // The names are kept once each, in order of first appearance, and the empty one is left out,
  // although the list itself has four records.
  EXPECT_EQ(order.processNames, (std::vector<CString>{u"横机", u"套口"}));
  EXPECT_EQ(order.prosetWeavList.GetAtIndex(0)->nProcessID, 5000000123LL);
  EXPECT_EQ(order.scales.GetAtIndex(0)->nOrderId, 0);     // appended copies leave the order id out
  EXPECT_EQ(order.scales.GetAtIndex(0)->cPercent, 70.0);  // a whole number read as its value
  // The two measurements name schemes A and B; the last one read gives the chart its name.
  EXPECT_EQ(order.sizeChart.m_schemeName, CString(u"B"));
  EXPECT_EQ(order.sizeChart.m_parts.size(), 1u);
  EXPECT_EQ(order.sizeChart.m_sizes.size(), 2u);
  EXPECT_EQ(order.wagesCost, 100.0);  // written as an integer, read all the same
  EXPECT_EQ(order.materialCost, 12.5);
  EXPECT_EQ(order.orderTotalPrice, 0.0);  // a text is no number
  // An object where an array belongs counts as no records and does not fail the read.
  EXPECT_EQ(order.ajsrList.GetCount(), 0);

  // A refusal, or data that is no object, leaves the object reset.
  EXPECT_FALSE(order.ReadDetailReply(Reply(data, "100409")));
  // The same object was filled by the first reply, so anything the refused read left behind would
  // show here.
  EXPECT_TRUE(order.rd.cWeaveOrder.IsEmpty());
  EXPECT_EQ(order.colorRows.GetCount(), 0);
  EXPECT_FALSE(order.ReadDetailReply(Reply("[]")));
}

// Cells of a group and size take their pieces in turn, each up to its own quantity. What remains
// afterwards is added to the shown text: 12 pieces on one cell of 10 give 10 + 2, "12/10". With
// cells of 10 and 5 the first takes 10 and the second 2, so the text of the first stays "10/10".
TEST(WholeOrder, PiecesRecordedAreSpreadOverTheCells) {
  struct Case {
    const char* name;
    std::string cells, counts;
    std::vector<std::pair<const char16_t*, const char16_t*>> progress;  // size -> text of group 1
  } cases[] = {
      {"seven of ten", Cell(1, 1, "M", 10), "[{\"nRowNo\":1,\"cChiMa\":\"M\",\"nReceiptNum\":7}]", {{u"M", u"7/10"}}},
      {"twelve of ten: all of the cell, then what is left over",
       Cell(1, 1, "M", 10),
       "[{\"nRowNo\":1,\"cChiMa\":\"M\",\"nReceiptNum\":12}]",
       {{u"M", u"12/10"}}},
      {"counts for other sizes of the group only",
       Cell(1, 1, "M", 10),
       "[{\"nRowNo\":1,\"cChiMa\":\"L\",\"nReceiptNum\":3}]",
       {{u"M", u"0/10"}}},
      {"no counts for the group", Cell(1, 1, "M", 10), "[{\"nRowNo\":2,\"cChiMa\":\"M\",\"nReceiptNum\":3}]", {}},
      {"ten and five with twelve: the first cell takes ten, nothing is left",
       Cell(1, 1, "M", 10) + "," + Cell(2, 1, "M", 5),
       "[{\"nRowNo\":1,\"cChiMa\":\"M\",\"nReceiptNum\":12}]",
       {{u"M", u"10/10"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDBWeavingOrderAllDataInfo order;
    // The 1 in assignList is not a text and is skipped, which leaves "a" alone.
    ASSERT_TRUE(order.ReadInfoForTransReply(Reply("{\"details\":[" + c.cells + "],\"sizeColorJianshuList\":" +
                                                  c.counts + ",\"assignList\":[\"a\",1],\"transCodeList\":[]}")));
    ASSERT_EQ(order.colorRowsWithCounts.GetCount(), 1);
    const auto& group = *order.colorRowsWithCounts.GetAtIndex(0);
    CDBWeavingOrderDetailData::SizeMap expected;
    for (const auto& [size, text] : c.progress) expected.emplace(size, text);
    EXPECT_EQ(group.m_progress, expected);
    // Where two cells share group and size, the id of the first is kept, just as with the
    // quantities.
    EXPECT_EQ(group.m_cellIds.at(u"M"), CString(u"1"));
    EXPECT_EQ(order.sizeSet.count(u"M"), 1u);
    EXPECT_EQ(order.assignList, std::vector<CString>{u"a"});
    // Nothing of size M is left over once the cells have taken their pieces.
    auto colour = order.jianshuByColorSize.find(u"1");
    // The map is keyed by the row number as text. Group or size may be absent, as when counts
    // exist for group 2 alone; a size that is present must have come down to 0.
    if (colour != order.jianshuByColorSize.end() && colour->second.count(u"M")) {
      EXPECT_EQ(colour->second.at(u"M"), 0);
    }
  }
  // Before the pass over what is left, twelve of ten shows the cell full.
  CDBWeavingOrderAllDataInfo order;
  // The reply has no assignList or transCodeList, and the read succeeds all the same.
  ASSERT_TRUE(order.ReadInfoForTransReply(
      Reply("{\"details\":[" + Cell(1, 1, "M", 10) + "," + Cell(3, 2, "S", 4) +
            "],\"sizeColorJianshuList\":[{\"nRowNo\":1,\"cChiMa\":\"M\",\"nReceiptNum\":12}]}")));
  EXPECT_EQ(order.details.GetCount(), 2);
  EXPECT_TRUE(order.details.GetAtIndex(0)->m_progress.empty());  // the reply's cells stay as read
  // Group 2 has no counts, so it gets no text at all instead of "0/4".
  EXPECT_TRUE(order.colorRowsWithCounts.GetAtIndex(1)->m_progress.empty());
}

// One record goes through all the cases, so the values set by name are still there when the grid
// row is built at the end. Names are matched without regard to case.
TEST(OrderHeader, FieldsByNameAndTheGridRow) {
  CDBWeavingOrderRd rd;
  EXPECT_EQ(rd.ID, 0);
  rd.cUCode = u"DEMO01";
  // The factory text depends on two fields: it is cUCode, but stays empty until cOAUCode is set.
  EXPECT_TRUE(rd.GetFieldText(u"UI_cFactory").IsEmpty());
  rd.cOAUCode = u"OA1";
  EXPECT_EQ(rd.GetFieldText(u"ui_cfactory"), CString(u"DEMO01"));
  struct Case {
    const char16_t* field;
    const char16_t* text;
    BOOL accepted;
    const char16_t* readBack;  // through GetFieldText; null: not readable
  } cases[] = {
      {u"FPERWEIGHT", u"1.5", TRUE, u"1.5000"},
      {u"fUnitPrice", u"12.345abc", TRUE, u"12.35"},
      {u"fWages", u"abc", TRUE, u"0.00"},
      {u"fWasteYarnWeight", u"0.2", TRUE, nullptr},
      {u"cUserDefine10", u"十", TRUE, u"十"},
      {u"dOrderDate", u"2026/3/7", TRUE, u"2026-03-07"},
      {u"dJiaohuoDate", u"2026-02-30", FALSE, u""},
      {u"cCusName", u"x", FALSE, u""},
      {u"nLock", u"1", FALSE, nullptr},
  };
  // A number is read from the front of the text: "12.345abc" gives 12.345 and "abc" gives 0, both
  // accepted. A date is checked against the calendar and rewritten with leading zeros; 30 February
  // is refused and the field stays empty. Reading and writing are separate rights:
  // fWasteYarnWeight can be set but not read, cCusName the other way round.
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.field));
    EXPECT_EQ(rd.SetFieldText(c.field, c.text), c.accepted);
    if (c.readBack != nullptr) {
      EXPECT_EQ(rd.GetFieldText(c.field), CString(c.readBack));
    }
  }
  EXPECT_EQ(rd.fWasteYarnWeight, 0.2);
  EXPECT_EQ(rd.nLock, 0);
  GridRowMap row;
  rd.ToTableRow(row);
  EXPECT_EQ(row.size(), 36u);
  EXPECT_EQ(row.at(u"fPerWeight").m_strText, CString(u"1.5000"));
  // The row shows six decimals where GetFieldText shows two, so the stored price was not rounded
  // when it was set.
  EXPECT_EQ(row.at(u"fUnitPrice").m_strText, CString(u"12.345000"));
  EXPECT_EQ(row.count(u"cUCode"), 0u);

  CDBWeavingOrderRdList list;
  list.AddTail(new CDBWeavingOrderRd);
  EXPECT_EQ(list.FindByWeaveOrder(CString()), nullptr);  // even though a record has an empty number
}

// Groups 1, 0, 1, 2 give three rows, keyed 0 to 2 in order of first appearance and not by group
// number.
TEST(OrderCells, ColourGroupRowsCopiesAndLookUps) {
  CDBWeavingOrderDetailList cells;
  for (int group : {1, 0, 1, 2}) {
    CDBWeavingOrderDetailData cell;
    cell.nRowNo = group;
    cell.cMainClrName = CString(std::to_string(group));
    cells.AddCopy(cell);
  }
  const GridTableMap table = cells.ToColorGroupTableRows();
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(0).at(u"XmlReceiverID").m_strText, CString(u"1"));
  EXPECT_EQ(table.at(1).at(u"XmlReceiverID").m_strText, CString(u"0"));
  EXPECT_EQ(table.at(2).at(u"XmlReceiverID").m_strText, CString(u"2"));
  EXPECT_EQ(table.at(0).size(), 7u);
  EXPECT_EQ(cells.FindByRowNo(5), nullptr);

  CDBWeavingOrderDetailData source, target;
  source.m_quantities = {{u"S", u"1"}};
  target.m_quantities = {{u"M", u"2"}};
  target.m_progress = {{u"M", u"0/2"}};
  // The maps are replaced, not merged: the target loses its M, and its progress is emptied because
  // the source has none.
  target.Copy(source);
  EXPECT_EQ(target.m_quantities, source.m_quantities);
  EXPECT_TRUE(target.m_progress.empty());
  // Copying onto itself must keep the contents; emptying the target first would destroy the source
  // too.
  target.Copy(target);
  EXPECT_EQ(target.m_quantities, source.m_quantities);
  CDBWeavingOrderDetailList copy;
  // Copying does not group: both cells of group 1 are kept.
  copy.CopyList(cells);
  EXPECT_EQ(copy.GetCount(), 4);
}

// A new ticket has -1 for ID and nbarIndex, since 0 would look like a value, and Reset must return
// to the same state.
TEST(Tickets, DefaultsLookUpsAndBodies) {
  CDBBarCodeRdMgn_VData ticket;
  EXPECT_EQ(ticket.ID, -1);
  EXPECT_EQ(ticket.nbarIndex, -1);
  EXPECT_EQ(ticket.nQuantity, 0);
  EXPECT_EQ(ticket.xmlFinished, 0);
  ticket.cBarCode = u"JG1P0001";
  ticket.ID = 4;
  ticket.xmlFinished = 1;
  ticket.m_nTag = 3;
  ticket.Reset();
  EXPECT_EQ(ticket.ID, -1);
  EXPECT_TRUE(ticket.cBarCode.IsEmpty());
  EXPECT_EQ(ticket.xmlFinished + ticket.m_nTag, 0);

  CDBBarCodeRdMgn_VList rows;
  auto row = std::make_unique<CDBBarCodeRdMgn_VData>();
  row->cBarCode = u"JG1P0001";
  row->ID = 8;
  rows.AddTail(row.release());
  // Bar codes are found regardless of case, unlike sizes, which must match exactly.
  EXPECT_NE(rows.FindByBarCode(u"jg1p0001"), nullptr);
  EXPECT_NE(rows.FindByID(8), nullptr);
  EXPECT_EQ(rows.FindByID(9), nullptr);

  EXPECT_EQ(Utf8(CDBBarCodeRdData::CodesJson({u"A", u"B"})), R"(["A","B"])");
  EXPECT_EQ(Utf8(CDBBarCodeRdData::CodesJson({u"a\"b"})), R"(["a\"b"])");
  EXPECT_EQ(Utf8(CDBBarCodeRdData::IdsJson({})), "[]");
  EXPECT_EQ(Utf8(CDBBarCodeRdData::IdsJson({3, 15})), "[3,15]");
  CDBBarCodeRdMgn_VList none;
  EXPECT_EQ(none.RequestIncreasePrintTime(), 1);  // nothing to count, nothing sent

  // A job's own copy: emptied first, every record copied in order, independent of the source.
  auto second = std::make_unique<CDBBarCodeRdMgn_VData>();
  second->cBarCode = u"JG1P0002";
  rows.AddTail(second.release());
  CDBBarCodeRdMgn_VList copy;
  // This record has to disappear; if it stayed, the count below would be 3.
  copy.AddTail(std::make_unique<CDBBarCodeRdMgn_VData>().release());
  copy.CopyFrom(&rows);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.GetAtIndex(0)->cBarCode, CString(u"JG1P0001"));
  EXPECT_EQ(copy.GetAtIndex(1)->cBarCode, CString(u"JG1P0002"));
  EXPECT_NE(copy.GetAtIndex(0), rows.GetAtIndex(0));
  rows.GetAtIndex(0)->cBarCode = u"changed";
  EXPECT_EQ(copy.GetAtIndex(0)->cBarCode, CString(u"JG1P0001"));
  // Emptying comes first, so a list copied onto itself loses its records. The cells' Copy above
  // behaves differently and keeps them.
  copy.CopyFrom(&copy);  // onto itself: emptied
  EXPECT_EQ(copy.GetCount(), 0);
}

// GetRowsForSizes also changes the chart: the rows it writes out get the order id, the others keep
// theirs. Of M and XL just M has a row, so one row is written, and XL adds nothing.
TEST(SizeChart, SaveTextOfTheOrdersSizes) {
  CWeavSizeMgnData chart;
  for (const char16_t* size : {u"S", u"M", u"m"}) {
    CDBWeavSizeDatas row;
    row.cSize = size;
    row.cPosition = u"胸围";
    row.cScheme = u"A";
    chart.AddMeasurement(row);
  }
  CString text;
  chart.GetRowsForSizes(text, {u"M", u"XL"}, 12);
  rapidjson::Document rows;
  rows.Parse(Utf8(text).c_str());
  ASSERT_TRUE(rows.IsArray());
  ASSERT_EQ(rows.Size(), 1u);
  EXPECT_EQ(rows[0]["nWeavID"].GetInt(), 12);
  EXPECT_EQ(chart.m_rows.GetAtIndex(1)->nWeavID, 12);
  EXPECT_EQ(chart.m_rows.GetAtIndex(2)->nWeavID, 0);  // "m" is not "M"
  EXPECT_EQ(chart.m_rows.GetCount(), 3);
  // The text still holds the M row from the call before; with no sizes asked for, the result is a
  // bare empty array.
  EXPECT_EQ(Utf8(chart.GetRowsForSizes(text, {}, 12)), "[]");

  CWeavSizeMgnData copy;
  copy.CopyFrom(chart);
  // "M" and "m" count as two sizes here as well.
  EXPECT_EQ(copy.m_sizes.size(), 3u);
  // Copying an empty chart clears rows and scheme name, so nothing of the earlier contents
  // survives.
  copy.CopyFrom(CWeavSizeMgnData());
  EXPECT_EQ(copy.m_rows.GetCount(), 0);
  EXPECT_TRUE(copy.m_schemeName.IsEmpty());
}

TEST(AddedPieces, GridRowOfANewRecord) {
  const GridRowMap row = CDBAddJianshuRecords().ToTableRow();
  EXPECT_EQ(row.size(), 13u);
  // Numbers of a new record show as "0", while texts stay empty.
  for (const char16_t* number : {u"ID", u"nOrderId", u"nAddNum"}) EXPECT_EQ(row.at(number).m_strText, CString(u"0"));
  EXPECT_TRUE(row.at(u"cReason").m_strText.IsEmpty());
}

}  // namespace
