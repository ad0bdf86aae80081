#include "MoneyView.h"

#include "Rights.h"
#include "Service.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace loomserve {

namespace {

// The members that carry money, in every read below: prices and amounts of orders, stock lines
// and yarn movements, piece rates and pay, arrears, balances and stock values.
constexpr std::string_view kMoneyMembers[] = {
    "fUnitPrice",   "fSumPrice",       "fWages", "orderTotalPrice", "fUnitGongJia", "fZongGongJia", "today_output",
    "month_output", "fOpeningArrears", "fYuE",   "fSumFHJE",        "fAmount",      "fPaidMoney",   "fstockMoney",
    "fAllAmount",   "dStyleAllAmount", "fPrice", "fPriceSingle",    "fSumJE",       "fArrears"};

struct MoneyRead {
  std::string_view path;
  std::vector<long long> pages;  // the features whose pages show the money
};

// The stock document pages price their lines from the order's price.
const std::vector<long long> kOrderCosts = {12, 13, 28, 68, 70, 71, 73, 74};
const std::vector<long long> kPayPages = {7, 8, 9, 65, 66, 24, 25, 57};
const std::vector<long long> kYarnPages = {16, 108, 109, 110, 19};
const std::vector<long long> kStockValuePages = {14, 79, 80};
const std::vector<long long> kDocumentPages = {12, 13, 28, 68, 70, 71, 73, 74, 79, 80, 30, 69};

const MoneyRead kMoneyReads[] = {
    // Order reads: the costs are the cost bit's, and the stock document pages'.
    {"/order/mgn/get", kOrderCosts},
    {"/order/mgn/get/2", kOrderCosts},
    {"/order/mgn/get/3", kOrderCosts},
    {"/order/mgn/get/by/id", kOrderCosts},
    {"/order/mgn/get/list", kOrderCosts},
    {"/order/mgn/get/list/2", kOrderCosts},
    {"/order/mgn/get/list/common", kOrderCosts},
    {"/order/mgn/get/list/fh", kOrderCosts},
    {"/order/mgn/get/list/rk", kOrderCosts},
    {"/order/mgn/get/list/ck", kOrderCosts},
    {"/order/mgn/get/list/th", kOrderCosts},
    {"/order/mgn/get/list/rework", kOrderCosts},
    // Piece rates and pay: 工序收发, 收发明细, 车间产量报表, the batch pages and the pay pages.
    {"/order/trans/get/list", kPayPages},
    {"/order/trans/get/list/2", kPayPages},
    {"/order/report/employee/output", kPayPages},
    // Arrears and balances: the partner and issuer pages and their statements.
    {"/basic/material/cus/get/list", {107, 154}},
    {"/basic/supplier/get/list", {81, 82}},
    {"/basic/fadanfang/get/list", {33, 67}},
    // Yarn and accessory money: their stock pages.
    {"/basic/yarn/get/inout/records", kYarnPages},
    {"/basic/yarn/get/inout/records/counts", kYarnPages},
    {"/basic/yarn/get/inout/records/ids", kYarnPages},
    {"/basic/material/get/stock/records", {76, 77, 78}},
    // Finished-goods stock values: 库存查询 and the document searches; the documents' own lines.
    {"/order/cy/inv/list", kStockValuePages},
    {"/order/cy/inv/list/board", kStockValuePages},
    {"/order/cy/get/list/by/sfcode", kDocumentPages},
    {"/order/printer/sf", kDocumentPages},
};

bool IsMoneyMember(std::string_view name) {
  return std::any_of(std::begin(kMoneyMembers), std::end(kMoneyMembers),
                     [name](std::string_view money) { return AsciiIEquals(money, name); });
}

void ZeroMoney(rapidjson::Value& value) {
  if (value.IsArray()) {
    for (auto& element : value.GetArray()) ZeroMoney(element);
    return;
  }
  if (!value.IsObject()) return;
  for (auto& m : value.GetObject()) {
    if (!IsMoneyMember(std::string_view(m.name.GetString(), m.name.GetStringLength()))) {
      ZeroMoney(m.value);
    } else if (m.value.IsInt64() || m.value.IsUint64()) {
      m.value.SetInt64(0);
    } else if (m.value.IsNumber()) {
      m.value.SetDouble(0.0);
    } else if (m.value.IsString()) {
      m.value.SetString(rapidjson::StringRef("0"));
    }
  }
}

}  // namespace

void HideMoneyFromViewer(Context& c, Reply& reply) {
  if (reply.body.empty() || !reply.filePath.empty()) return;
  const auto read = std::find_if(std::begin(kMoneyReads), std::end(kMoneyReads),
                                 [&c](const MoneyRead& r) { return r.path == c.route.path; });
  if (read == std::end(kMoneyReads)) return;
  Right sees{RightKind::AnyOf, 0, {Right{RightKind::OperatorBit, 2, {}, {}}}, {}};
  for (long long page : read->pages) sees.anyOf.push_back(Right{RightKind::Feature, page, {}, {}});
  if (SessionHolds(c, sees)) return;
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseFullPrecisionFlag>(reply.body.c_str(), reply.body.size());
  if (doc.HasParseError()) return;
  ZeroMoney(doc);
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  reply.body.assign(buffer.GetString(), buffer.GetSize());
}

}  // namespace loomserve
