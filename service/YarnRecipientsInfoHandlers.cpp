// The yarn issue page's figures of one order (or one of its tickets) per colour number: what the
// order needs, what the ticket needs, what was drawn less returned, and the colour's stock.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

// A match colour cell may list several numbers.
std::vector<std::string> SplitColourList(const std::string& text) {
  // Each separator becomes a comma, written into a new text (GCC 12 misreads an in-place replace).
  std::string plain;
  // No separator grows when it becomes a comma, so the source length is enough room.
  plain.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    size_t taken = 0;
    // The comparison is by bytes and a separator can be several bytes long, so its whole length is
    // skipped; "C01、C02/C03" becomes "C01,C02,C03".
    for (const std::string_view sep : {"，", "、", "/", " "})
      if (text.compare(at, sep.size(), sep) == 0) taken = sep.size();
    plain += taken ? ',' : text[at];
    at += taken ? taken : 1;
  }
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes the end, so text after the last comma, even if empty, still gets its turn;
  // the loop then leaves through the break.
  while (start <= plain.size()) {
    const size_t comma = plain.find(',', start);
    const std::string part = Trim(plain.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

double Weight4(double value) { return std::round(value * 10000.0) / 10000.0; }

struct ColourNeed {
  std::string name, info;
};

// Either parameter can select the order, since a barcode alone supplies its number. An unknown
// order is answered with success and an empty array. Without a usable ticket the drawn weight
// covers the whole order and fWeightBarcode is 0.
Reply OrderYarnRecipientsInfo(Context& c) {
  std::string number = Trim(ParamText(c, "cWeaveOrder"));
  const std::string barcode = Trim(ParamText(c, "cBarcode"));
  Stores stores = StoresOf(c);
  const Row* ticket = nullptr;
  // Declared outside the lookup because ticket points into this vector and is read until the reply
  // is built.
  std::vector<Row> tickets;
  if (!barcode.empty()) {
    tickets = stores.Rows("barcode", {{"cBarCode", barcode}});
    if (!tickets.empty()) {
      ticket = &tickets.front();
      if (number.empty()) number = ticket->Text("cWeaveOrder");
      // A given order number wins: a ticket of another order is ignored and the figures are those
      // of the whole order.
      if (ticket->Text("cWeaveOrder") != number) ticket = nullptr;
    }
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  auto orders = number.empty() ? std::vector<Row>() : stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) return MakeSuccess(&out);
  const std::string orderId = IntText(orders.front().id);

  // Colour numbers of the cells, main then match, in the order of the cells.
  std::vector<ColourNeed> colours;
  // Keeps one entry per name at its first position. The first non-empty info stays; a later cell
  // only fills a missing one.
  auto add = [&colours](const std::string& name, const std::string& info) {
    if (name.empty()) return;
    auto found = std::find_if(colours.begin(), colours.end(), [&](const ColourNeed& n) { return n.name == name; });
    if (found == colours.end())
      colours.push_back({name, info});
    else if (found->info.empty())
      found->info = info;
  };
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", orderId}}, "nRowNo")) {
    add(cell.Text("cMainClrName"), cell.Text("cMainClrInfo"));
    const auto names = SplitColourList(cell.Text("cMatchClrName"));
    const auto infos = SplitColourList(cell.Text("cMatchClrInfo"));
    for (size_t i = 0; i < names.size(); ++i) add(names[i], i < infos.size() ? infos[i] : std::string());
  }
  const auto weights = stores.Rows("order_weight", {{"nOrderId", orderId}});
  const auto moves = stores.Rows("yarn_move", {{"cWeaveOrder", number}});
  for (const ColourNeed& colour : colours) {
    double all = 0, drawn = 0, stock = 0;
    // The ticket's weight a piece: the weight of its size in its colour group.
    double perPiece = 0;
    bool perPieceFound = false;
    for (const auto& weight : weights) {
      if (weight.Text("cSehao") != colour.name) continue;
      // Sums every size and colour group of the order, with or without a ticket: 10 pieces at 0.25
      // and 20 at 0.3 give 8.5.
      all += static_cast<double>(weight.Int("nJianshu")) * weight.Real("fWeight");
      // The flag, not a zero test, marks the first match, so a stored weight of 0 is kept too.
      if (ticket && !perPieceFound && weight.Text("cChiMa") == ticket->Text("cChiMa") &&
          weight.Int("nRowNo") == ticket->Int("nSeZu")) {
        perPiece = weight.Real("fWeight");
        perPieceFound = true;
      }
    }
    for (const auto& move : moves) {
      if (move.Text("cColorName") != colour.name) continue;
      if (ticket && move.Text("cBarcode") != ticket->Text("cBarCode")) continue;
      // Other movement types are ignored; 1.5 issued and 0.25 returned leave 1.25.
      if (move.Text("cType") == "领用") drawn += move.Real("fWeight");
      if (move.Text("cType") == "退回") drawn -= move.Real("fWeight");
    }
    // Stock is the colour's total over its lots, not narrowed to this order or ticket.
    for (const auto& lot : stores.Rows("yarn_stock", {{"cColorName", colour.name}})) stock += lot.Real("fStockWeight");
    const double ticketNeed = ticket ? static_cast<double>(ticket->Int("nQuantity")) * perPiece : 0.0;
    rapidjson::Value row(rapidjson::kObjectType);
    // Passing the allocator copies the text into the reply document, so it does not depend on the
    // colours vector.
    row.AddMember("cColorName", rapidjson::Value(colour.name.c_str(), alloc), alloc);
    row.AddMember("cColorInfo", rapidjson::Value(colour.info.c_str(), alloc), alloc);
    row.AddMember("fWeightAll", Weight4(all), alloc);
    row.AddMember("fWeightBarcode", Weight4(ticketNeed), alloc);
    row.AddMember("fWeightRecipients", Weight4(drawn), alloc);
    row.AddMember("fStockWeight", Weight4(stock), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

}  // namespace

void RegisterYarnRecipientsInfoHandlers(CustomHandlers& handlers) {
  // The routes that store records pass true here; this handler only reads.
  handlers["orderYarnRecipientsInfo"] = {OrderYarnRecipientsInfo, false};
}

}  // namespace loomserve
