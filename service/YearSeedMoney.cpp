// The money side of the year seed: the workers' monthly piece-rate statements holding their
// receipts, and the orders' verified shipments and returns with the shipped rows the shipping
// statements take.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HomePeriods.h"
#include "YearSeed.h"

namespace loomserve {
namespace yearseed {

using homepage::DayText;

namespace {

// The issuer of each order seeded by this request, by order id.
std::map<long long, std::pair<std::string, std::string>> IssuersOfOrders(YearSeed& year) {
  std::map<long long, std::pair<std::string, std::string>> issuers;
  // The front() and back() calls below need at least one order, so an empty list ends here with an
  // empty map.
  if (year.orders.empty()) return issuers;
  // IFNULL turns a missing issuer field into an empty string, so such an order still gets its
  // entry in the map.
  auto stmt = year.c.db.Prepare(
      "SELECT id, IFNULL(json_extract(doc, '$.cCusCode'), ''), IFNULL(json_extract(doc, '$.cCusName'), '') "
      "FROM f_order WHERE ucode = ?1 AND id BETWEEN ?2 AND ?3");
  // The ids are bound as a range from the first order to the last, which covers them all only
  // while year.orders runs in ascending id order.
  stmt.Bind(1, year.c.factory).Bind(2, year.orders.front().id).Bind(3, year.orders.back().id);
  while (stmt.Step()) issuers[stmt.Int(0)] = {stmt.Text(1), stmt.Text(2)};
  return issuers;
}

// One receipt as read from f_trans_record. SeedStatements fills it with a positional brace list,
// so reordering these fields means reordering that list too.
struct Receipt {
  long long id = 0, process = 0, pieces = 0;
  double rate = 0;
  std::string order, time, colour, colourInfo, size;
};

}  // namespace

// Piece-rate statements of a worker's month (工价结算单, saved the day after the month), each
// holding that month's receipts of the orders of this request as its kept copies: month by month,
// worker by worker, until `count`.
void SeedStatements(YearSeed& year, long long count) {
  Context& c = year.c;
  std::map<std::string, std::string> names;
  // The map serves twice: it gives the name for the statement, and it is the filter that drops
  // receipts of workers outside year.staff.
  for (const Named& worker : year.staff) names[worker.code] = worker.name;
  std::map<long long, std::string> styles;
  for (const SeededOrder& order : year.orders) styles[order.id] = order.style;
  // (month, worker) -> receipts, in time order.
  std::map<std::pair<std::string, std::string>, std::vector<Receipt>> months;
  // ORDER BY 3 sorts by the third selected column, dRecordTime, with the id settling ties. Columns
  // are read by position below, so a new one belongs at the end of the list.
  auto read = c.db.Prepare(
      "SELECT id, json_extract(doc, '$.cUserID'), json_extract(doc, '$.dRecordTime'), "
      "json_extract(doc, '$.cWeaveOrder'), json_extract(doc, '$.nOrderId'), json_extract(doc, '$.nProcessID'), "
      "json_extract(doc, '$.nReceiptNum'), json_extract(doc, '$.fUnitGongJia'), "
      "json_extract(doc, '$.cMainClrName'), json_extract(doc, '$.cMainClrInfo'), json_extract(doc, '$.cChiMa') "
      "FROM f_trans_record WHERE ucode = ?1 AND json_extract(doc, '$.nRecordType') = 1 AND "
      "json_extract(doc, '$.nOrderId') BETWEEN ?2 AND ?3 ORDER BY 3, id");
  read.Bind(1, c.factory).Bind(2, year.orders.front().id).Bind(3, year.orders.back().id);
  std::map<long long, std::string> orderStyles;
  while (read.Step()) {
    const std::string worker = read.Text(1), time = read.Text(2);
    // A time shorter than a full yyyy-mm-dd date is skipped, since the month is cut from its first
    // seven characters and parsed as numbers later.
    if (!names.count(worker) || time.size() < 10) continue;
    // The values follow the field order of Receipt, not the column order: columns 5, 6 and 7 come
    // before column 3.
    Receipt receipt{read.Int(0), read.Int(5),  read.Int(6),  read.Real(7), read.Text(3),
                    time,        read.Text(8), read.Text(9), read.Text(10)};
    // Keyed by the receipt's id, not the order's, so the copy loop can look a style up by r.id. An
    // order id unknown to styles gives an empty style.
    orderStyles.emplace(read.Int(0), styles[read.Int(4)]);
    months[{time.substr(0, 7), worker}].push_back(std::move(receipt));
  }
  SeedTable statements(c, "salary_settle"), copies(c, "salary_settle_record");
  SeedDoc doc;
  long long written = 0;
  // The map sorts by month text and then by worker code, and yyyy-mm text sorts in calendar order,
  // so the oldest months are written first.
  for (const auto& [key, receipts] : months) {
    if (written++ >= count) break;
    const auto& [month, worker] = key;
    const int y = std::stoi(month.substr(0, 4)), m = std::stoi(month.substr(5, 2));
    const long long first = homepage::DaysFromCivil(y, m, 1);
    // December rolls over to January of the next year. Taking next - 1 as the end date then gives
    // the right last day for months of any length, leap Februaries included.
    const long long next = m == 12 ? homepage::DaysFromCivil(y + 1, 1, 1) : homepage::DaysFromCivil(y, m + 1, 1);
    long long pieces = 0, cents = 0;
    // Each rate is rounded to whole cents before multiplying, so the sum stays in integers. A rate
    // of 0.29 times 100 falls just under 29 in floating point; llround makes it 29, and 12 pieces
    // add 348 cents, written as 3.48.
    for (const Receipt& r : receipts) pieces += r.pieces, cents += r.pieces * std::llround(r.rate * 100.0);
    // The saving date is the first day of the next month, capped at today so that the running
    // month's statement is not dated in the future.
    doc.Begin()
        .Text("cType", "工价结算单")
        .Text("cCusCode", worker)
        .Text("cCusName", names[worker])
        .Text("DateStart", DayText(first))
        .Text("DateEnd", DayText(next - 1))
        .Text("dDate", DayText(std::min(next, year.today)) + " 10:00:00")
        .Text("Operator", "admin")
        .Text("Remark", "")
        .Text("cCode", "")
        .Text("cGroupType", "0")
        .Text("cGxName", "--全部--")
        .Text("cUCode", c.factory)
        .Int("bIsDeleted", 0)
        .Int("nFgNum", 0)
        .Int("nTotalNum", pieces)
        .Real("zgj", static_cast<double>(cents) / 100.0)
        .Real("sfje", 0)
        .Real("JE", static_cast<double>(cents) / 100.0);
    // The statement goes in before its copies because each copy carries the id returned here. The
    // same builder is then begun afresh for every copy.
    const long long settle = statements.Insert(doc.End());
    for (const Receipt& r : receipts)
      copies.Insert(doc.Begin()
                        .Int("SalarySettleId", settle)
                        .Int("nRecordId", r.id)
                        .Text("cUCode", c.factory)
                        .Text("cWeaveOrder", r.order)
                        .Text("cKuanhao", orderStyles[r.id])
                        .Text("cChiMa", r.size)
                        .Text("cMainClrName", r.colour)
                        .Text("cMainClrInfo", r.colourInfo)
                        .Text("cMatchClrName", "")
                        .Text("cMatchClrInfo", "")
                        .Text("dRecordTime", r.time)
                        .Int("nReceiptNum", r.pieces)
                        .Real("fUnitGongJia", r.rate)
                        .Int("nProcessID", r.process)
                        .End());
  }
}

// Shipped lines of the orders' cells: per order its documents of one line per cell, about one in
// six a return (TH) and the others shipments (FH), verified, after the order date and never after
// today; each line both in its document (sf_document, sf_line) and as the issuer's shipped row.
void SeedShipped(YearSeed& year, long long count) {
  Context& c = year.c;
  // Taken by reference, so the draws made here advance the request's one generator; a copy would
  // leave it where it was.
  auto& random = year.random;
  const auto issuers = IssuersOfOrders(year);
  SeedTable documents(c, "sf_document"), rows(c, "shipped_row");
  // A second builder beside the callback's own doc, which must keep its content until the callback
  // returns.
  SeedDoc document;
  // These live outside the callback because they carry over from one line to the next: the last
  // order seen, the line's index within that order, and the code of the document being filled.
  long long previous = -1, line = 0;
  std::string code;
  SeedSpread(c, "sf_line", count, year.orders, [&](const SeededOrder& order, SeedDoc& doc) {
    // The index restarts whenever the order changes, so an order's lines must come in one unbroken
    // run. If they came in two, its document codes would repeat.
    line = order.id == previous ? line + 1 : 0;
    previous = order.id;
    const auto issuer = issuers.find(order.id);
    if (issuer == issuers.end()) return false;
    const std::size_t cell = static_cast<std::size_t>(line) % order.cells.size();
    const long long sequence = line / static_cast<long long>(order.cells.size());
    // The order id shifts the pattern, so returns don't fall on the same sequence in every order.
    // For order 10, sequence 1 gives 11 % 6 = 5, a return, and the next one is sequence 7.
    const bool back = (order.id + sequence) % 6 == 5;
    const std::string day = DayText(std::min(year.today, order.day + 20 + sequence * 3));
    // The draw gives 2000 to 7999 cents, so a price from 20.00 to 79.99.
    const long long price = 2000 + static_cast<long long>(random() % 6000);  // cents
    // A shipment takes half the cell's quantity and a return a tenth, but at least one piece: 25
    // gives 12 shipped or 2 returned, and 5 gives a return of 1 rather than 0.
    const long long pieces = std::max<long long>(1, order.quantities[cell] / (back ? 10 : 2));
    // Cell 0 opens a new document and sets code, which the lines of the following cells then
    // reuse.
    if (cell == 0) {
      char number[48];
      // The first two characters of the order number give way to the document type, so the number
      // must have at least two. The suffix counts the order's documents from 01.
      std::snprintf(number, sizeof number, "%s%s-%02lld", back ? "TH" : "FH", order.number.c_str() + 2, sequence + 1);
      code = number;
      documents.Insert(document.Begin()
                           .Text("cCode", code)
                           .Text("cType", back ? "TH" : "FH")
                           .Text("dDate", day)
                           .Text("cCusCode", issuer->second.first)
                           .Text("cCusName", issuer->second.second)
                           .Text("cMaker", "admin")
                           .Text("cUCode", c.factory)
                           .Int("bIsCheck", 1)
                           .Int("bIsDelete", 0)
                           .Int("nVersion", 1)
                           .End());
    }
    const auto& colour = kColours[order.cells[cell].first];
    // Writes the fields that the document line and the shipped row share, so the two can't drift
    // apart. The total is multiplied in cents and divided once: 2550 cents by 12 pieces gives
    // 306.00.
    const auto fill = [&](SeedDoc& to) -> SeedDoc& {
      return to.Text("cCode", order.number)
          .Text("cKuanhao", order.style)
          .Text("cSFMgnCode", code)
          .Text("cCusCode", issuer->second.first)
          .Text("cCusName", issuer->second.second)
          .Text("cMainClrName", colour[0])
          .Text("cMainClrInfo", colour[1])
          .Text("cMatchClrName", "")
          .Text("cMatchClrInfo", "")
          .Text("cChiMa", kSizes[order.cells[cell].second])
          .Int("nJianshu", pieces)
          .Real("fPriceSingle", static_cast<double>(price) / 100.0)
          .Real("fPrice", static_cast<double>(price * pieces) / 100.0);
    };
    fill(doc).Text("cType", back ? "TH" : "FH").Text("cUCode", c.factory);
    // The shipped row carries the date itself, while the document line leaves it to its
    // sf_document header.
    rows.Insert(fill(document.Begin()).Text("dDate", day).End());
    return true;
  });
}

}  // namespace yearseed
}  // namespace loomserve
