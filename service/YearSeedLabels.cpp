// The year seed's garment labels: the pieces of the tickets the same request wrote.
#include <algorithm>
#include <cstdio>

#include "QueryParams.h"
#include "YearSeed.h"

namespace loomserve {
namespace yearseed {

namespace {

struct SeededTicket {
  long long id = 0, orderId = 0, pieces = 0, group = 0;
  std::string code, size, colour, colourName;
};

// The tickets of the request's orders (they are the last orders written, in id order).
std::vector<SeededTicket> TicketsOf(Context& c, const std::vector<SeededOrder>& orders) {
  auto stmt = c.db.Prepare(
      "SELECT id, json_extract(doc, '$.nOrderId'), json_extract(doc, '$.nQuantity'), json_extract(doc, '$.nSeZu'), "
      "json_extract(doc, '$.cBarCode'), json_extract(doc, '$.cChiMa'), json_extract(doc, '$.cMainClrName'), "
      "json_extract(doc, '$.cMainClrInfo') FROM f_barcode WHERE ucode = ?1 AND s_nOrderId BETWEEN ?2 AND ?3 "
      "ORDER BY id");
  stmt.Bind(1, c.factory).Bind(2, orders.front().id).Bind(3, orders.back().id);
  std::vector<SeededTicket> tickets;
  while (stmt.Step())
    tickets.push_back(
        {stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3), stmt.Text(4), stmt.Text(5), stmt.Text(6), stmt.Text(7)});
  return tickets;
}

}  // namespace

// Labels spread over the request's tickets, a ticket's coded "<ticket>-01"… as the tickets' own
// labels are, dated with their order, about three in four printed. No more labels than the
// tickets have pieces.
void SeedLabels(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  const std::vector<SeededTicket> tickets = TicketsOf(c, year.orders);
  long long pieces = 0;
  for (const SeededTicket& ticket : tickets) pieces += ticket.pieces;
  if (count > pieces) throw RequestError("labels 不能多于本次牌仔的件数 " + IntText(pieces) + ": tickets 须同时给出");
  SeedTable table(c, "label");
  SeedDoc doc;
  long long previous = -1, piece = 0;
  for (long long i = 0; i < count; ++i) {
    const SeededTicket& ticket = tickets[static_cast<std::size_t>(i * static_cast<long long>(tickets.size()) / count)];
    piece = ticket.id == previous ? piece + 1 : 1;
    previous = ticket.id;
    const auto order = std::lower_bound(year.orders.begin(), year.orders.end(), ticket.orderId,
                                        [](const SeededOrder& o, long long id) { return o.id < id; });
    char code[64];
    std::snprintf(code, sizeof code, "%s-%02lld", ticket.code.c_str(), piece);
    doc.Begin()
        .Text("cProductCode", code)
        .Text("cMainClrName", ticket.colour)
        .Text("cMainClrCylinder", "")
        .Text("cMainClrInfo", ticket.colourName)
        .Text("cMatchClrName", "")
        .Text("cMatchClrCylinder", "")
        .Text("cMatchClrInfo", "")
        .Text("cChiMa", ticket.size)
        .Text("cWeaveOrder", order->number)
        .Text("cBarCode", ticket.code)
        .Text("dDate", TimeText(order->day, static_cast<long long>(random() % 600)))
        .Int("nbaoCodeID", ticket.id)
        .Int("nOrderId", ticket.orderId)
        .Int("nSeZu", ticket.group)
        .Int("nPrint", random() % 4 == 0 ? 0 : 1)
        .Int("bd", 0)
        .Int("nFinishState", 0);
    table.Insert(doc.End());
  }
}

}  // namespace yearseed
}  // namespace loomserve
