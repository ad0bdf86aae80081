// The test-only seed of a year of the factory's work: the pieces each part of the year is written
// with, and the year's state the later parts read (the orders, the workers, today).
#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Database.h"
#include "Service.h"

namespace loomserve {
namespace yearseed {

// Raised by every change of the seed that changes what a request writes: the benchmarks keep the
// data folders they seeded under it.
inline constexpr int kYearSeedVersion = 4;

inline constexpr const char* kColours[][2] = {{"C01", "大红"}, {"C02", "藏青"}, {"C03", "米白"}, {"C04", "黑色"},
                                              {"C05", "驼色"}, {"C06", "灰色"}, {"C07", "墨绿"}, {"C08", "酒红"}};
inline constexpr const char* kSizes[] = {"S", "M", "L", "XL", "XXL"};
inline constexpr const char* kStyleKinds[] = {"圆领套衫", "V领开衫", "高领毛衣", "连帽卫衣", "针织背心"};
inline constexpr const char* kReasons[] = {"漏针", "破洞", "色差", "尺寸不符", "起球"};
// The pieces of a ticket the records carry (an order's pack); a cell's last ticket takes the rest.
inline constexpr long long kPiecesPerTicket = 10;

// One document written member by member (no tree in between: the seed writes hundreds of
// thousands of them).
class SeedDoc {
 public:
  SeedDoc& Text(const char* name, std::string_view value) {
    writer_.Key(name);
    writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
    return *this;
  }
  SeedDoc& Int(const char* name, long long value) {
    writer_.Key(name);
    writer_.Int64(value);
    return *this;
  }
  SeedDoc& Real(const char* name, double value) {
    writer_.Key(name);
    writer_.Double(value);
    return *this;
  }
  // Starts the next document.
  SeedDoc& Begin() {
    buffer_.Clear();
    writer_.Reset(buffer_);
    writer_.StartObject();
    return *this;
  }
  // The document so far, closed.
  std::string_view End() {
    writer_.EndObject();
    return {buffer_.GetString(), buffer_.GetSize()};
  }

 private:
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_{buffer_};
};

// A prepared insert into one family's table.
class SeedTable {
 public:
  SeedTable(Context& c, const std::string& family)
      : c_(c), insert_(c.db.Prepare("INSERT INTO f_" + family + " (ucode, doc) VALUES (?, ?)")) {}
  long long Insert(std::string_view doc) {
    insert_.Reset();
    insert_.Bind(1, c_.factory).Bind(2, doc);
    insert_.Run();
    return c_.db.LastInsertId();
  }

 private:
  Context& c_;
  Statement insert_;
};

struct Named {
  long long id = 0;
  std::string code, name;
};

// Rows of the factory's family: id and two text members, the deleted left out.
std::vector<Named> NamedRows(Context& c, const std::string& family, const char* code, const char* name,
                             const std::string& extraWhere = {});

// One seeded order as the later parts of the seed need it.
struct SeededOrder {
  long long id = 0;
  std::string number, style;
  long long day = 0;                       // the order date
  std::vector<std::pair<int, int>> cells;  // colour, size (indexes of kColours and kSizes)
  std::vector<long long> quantities;
  std::vector<const Named*> chain;
  std::vector<double> prices;
  // Per process of the chain (one when there is none), the few workers its tickets go to in turn.
  std::vector<std::vector<const Named*>> crews;
};

// "<order>-<cell, two digits>", "-<round>" after it from the second round on: the code of an
// order's ticket.
std::string TicketCode(const SeededOrder& order, std::size_t cell, long long round = 0);

// One of an order's tickets of kPiecesPerTicket pieces, numbered cell by cell.
struct OrderTicket {
  std::size_t cell = 0;
  long long round = 0, pieces = 0;
};
std::vector<OrderTicket> TicketsOfOrder(const SeededOrder& order);
// The number of the order's ticket of the cell and round in TicketsOfOrder's list.
long long TicketNumber(const SeededOrder& order, std::size_t cell, long long round);
// The worker of the crew at the chain's process that takes the order's ticket of the number.
inline const Named& CrewWorker(const SeededOrder& order, std::size_t link, long long ticket) {
  const auto& crew = order.crews[link];
  return *crew[static_cast<std::size_t>(ticket) % crew.size()];
}
// "yyyy-MM-dd hh:mm:00", minutes after 08:00 within ten hours.
std::string TimeText(long long day, long long minutes);

// The i-th item of `count` spread over the orders: the order it belongs to.
inline const SeededOrder& OrderOf(const std::vector<SeededOrder>& orders, long long i, long long count) {
  return orders[static_cast<std::size_t>(i * static_cast<long long>(orders.size()) / count)];
}

// `count` documents spread evenly over the orders into the family's table: fill writes the i-th
// of its order into the begun document, false to leave it out.
template <class Fill>
void SeedSpread(Context& c, const char* family, long long count, const std::vector<SeededOrder>& orders, Fill fill) {
  SeedTable table(c, family);
  SeedDoc doc;
  for (long long i = 0; i < count; ++i)
    if (fill(OrderOf(orders, i, count), doc.Begin())) table.Insert(doc.End());
}

// What the parts of one seed share: the request, the random draws, today, and what the earlier
// parts made.
struct YearSeed {
  Context& c;
  std::mt19937_64 random;
  std::mt19937_64 crewRandom;  // the crews' own draws, so that the orders come out as without them
  long long today = 0;
  std::vector<Named> processes;
  std::vector<Named> staff;  // the workers (no managers)
  std::vector<SeededOrder> orders;
};

// The money parts (YearSeedMoney.cpp): the workers' monthly piece-rate statements, and the
// orders' shipped and returned lines.
void SeedStatements(YearSeed& year, long long count);
void SeedShipped(YearSeed& year, long long count);

// The stock parts (YearSeedStock.cpp): yarn stock-ins, stock-outs and sales over 2,000 colour
// numbers (their master rows too) with one to three dye lots each; accessory movements over 1,000
// accessories; finished-goods stock documents of 2,000 styles in rounds of 入库, 出库, 发货 and
// 退货, a transfer for every ten documents and an ended stock taking for every 2,000.
void SeedYarnStock(YearSeed& year, long long count);
void SeedAccessoryStock(YearSeed& year, long long count);
void SeedFgDocuments(YearSeed& year, long long count);
// The parts written in files of their own.
void SeedWorkers(YearSeed& year, long long count);  // YearSeedWorkers.cpp
void SeedLabels(YearSeed& year, long long count);   // YearSeedLabels.cpp

}  // namespace yearseed
}  // namespace loomserve
