// The year seed's stock: yarn stock movements over the colour numbers with their dye lots,
// accessory movements, and finished-goods stock documents with transfers and stock takings, each
// written through its family's ledger so the stock rows are those the pages would have made.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "AccessoryLedger.h"
#include "FgLedger.h"
#include "HomePeriods.h"
#include "OrderHandlers.h"
#include "YarnLedger.h"
#include "YearSeed.h"

namespace loomserve {
namespace yearseed {

using homepage::DayText;

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// These three are upper limits. A smaller count lowers them, so that every number or style made
// still gets a movement or document of its own.
constexpr long long kColourNumbers = 2000;
constexpr long long kAccessoryNumbers = 1000;
constexpr long long kFgStyles = 2000;
constexpr const char* kShades[] = {"藏青", "米白", "大红", "驼色", "墨绿", "酒红", "灰色", "黑色"};
// Code and name of each maker, picked by colour number so that a colour keeps one maker in the
// master row and in all its movements.
constexpr const char* kYarnMakers[][2] = {
    {"GY001", "桐乡恒丰纱线"}, {"GY003", "海宁金鹰纱线"}, {"GY004", "张家港毛纺"}};
constexpr const char* kBlends[] = {"羊毛70% 腈纶30%", "棉100%", "羊绒50% 羊毛50%", "腈纶100%"};
constexpr const char* kCounts[] = {"2/48", "2/32", "2/28", "1/60"};
// Middle category, small category and unit. The small category is also the stem of the accessory's
// name.
constexpr const char* kAccessoryKinds[][3] = {{"纽扣", "四眼扣", "个"},
                                              {"拉链", "尼龙拉链", "条"},
                                              {"商标", "织唛", "个"},
                                              {"吊牌", "纸吊牌", "张"},
                                              {"包装", "胶袋", "个"}};
constexpr const char* kWarehouses[] = {"成品仓", "一号仓", "二号仓"};
constexpr const char* kIssuers[][2] = {{"BC001", "本厂库存"}, {"KH001", "杭州丝路服饰"}, {"KH002", "嘉兴秀洲制衣"}};
constexpr const char* kBuyers[][2] = {{"KH003", "桐乡濮院毛衫"}, {"KH001", "杭州丝路服饰"}};

// StringRef keeps only the pointer to the name, so name must outlive the document, as string
// literals do. The value is copied into alloc, which must be the allocator of the document that
// holds the object.
void Text(rapidjson::Value& object, const char* name, const std::string& value, Alloc& alloc) {
  object.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
}

// The cast picks RapidJSON's int64_t constructor, as long long is a distinct type on platforms
// where int64_t is long.
void Number(rapidjson::Value& object, const char* name, long long value, Alloc& alloc) {
  object.AddMember(rapidjson::StringRef(name), static_cast<int64_t>(value), alloc);
}

// The digits are a minimum width: 7 with four digits after "YC" gives "YC0007", while a longer
// number is printed whole. The buffer holds 31 characters and cuts off the rest.
std::string Numbered(const char* prefix, long long number, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*lld", prefix, digits, number);
  return text;
}

// Drops the dashes, so 2024-03-05 becomes 20240305 for use in a code.
std::string Digits(const std::string& day) {
  std::string digits;
  for (char ch : day)
    if (ch != '-') digits += ch;
  return digits;
}

// The i-th of count spread over the year up to today, the first a year ago.
long long DayOf(const YearSeed& year, long long i, long long count) { return year.today - 364 + i * 365 / count; }

// A document code "<type><yyyymmdd><nnn>", numbered within its type and day from 701, after the
// codes the pages and the first-start seed give.
class DayCodes {
 public:
  std::string Next(const std::string& type, const std::string& day) {
    // A type and day not seen before starts at zero and is raised to 1, so the first RK of
    // 2024-03-05 becomes RK20240305701. From the 300th on, the number simply grows to four digits.
    const long long n = ++numbers_[type + day];
    return Numbered((type + Digits(day)).c_str(), 700 + n, 3);
  }

 private:
  // The counters live as long as this object, so one DayCodes must serve a whole run; a second one
  // would start at 701 again and repeat codes.
  std::map<std::string, long long> numbers_;
};

// Takes the zero-based colour index, so 0 gives YC0001.
std::string ColourNumber(long long colour) { return Numbered("YC", colour + 1, 4); }

}  // namespace

void SeedYarnStock(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  // With a count of zero there are no colours and neither loop runs, so the remainders by colours
  // below never divide by zero.
  const long long colours = std::min(kColourNumbers, count);
  SeedTable master(c, "color");
  SeedDoc row;
  // Every attribute follows from k alone, and the movement loop works out the same ones from its
  // colour. A change to a formula here must be made there too, or movements will disagree with
  // their master row.
  for (long long k = 0; k < colours; ++k) {
    const auto& maker = kYarnMakers[k % std::size(kYarnMakers)];
    // The yarn count moves on once every four colours while the blend changes with each, so all
    // sixteen pairs occur instead of four. Prices run from 40.00 to 89.00 in steps of 1.00.
    master.Insert(row.Begin()
                      .Text("cColorName", ColourNumber(k))
                      .Text("cColorInfo", kShades[k % std::size(kShades)])
                      .Text("cYarnFactory", maker[0])
                      .Text("cYarnFactoryName", maker[1])
                      .Text("cChengfen", kBlends[k % std::size(kBlends)])
                      .Text("cShazhi", kCounts[k / 4 % std::size(kCounts)])
                      .Real("fUnitPrice", static_cast<double>(4000 + k % 50 * 100) / 100.0)
                      .Text("cLocation", "A-" + std::to_string(1 + k % 30))
                      .End());
  }
  // Each colour number holds one to three dye lots; a lot's first movement brings it in and no
  // later one takes more than it holds.
  YarnLedger ledger(c);
  // Running balance of each dye lot, kept only to choose movements the lot can cover; the stock
  // rows themselves are the ledger's work.
  std::map<std::pair<long long, long long>, long long> held;  // colour, lot -> units
  for (long long i = 0; i < count; ++i) {
    // Colours take turns, and each full pass moves on to the colour's next lot. With 2000 colours,
    // movement 4005 is colour 5, which has 3 lots, and 4005 / 2000 % 3 = 2 makes it the third, G3.
    const long long colour = i % colours, lots = 1 + colour % 3, lot = i / colours % lots;
    const auto& maker = kYarnMakers[colour % std::size(kYarnMakers)];
    // A reference into the map, created as zero at the lot's first movement and updated in place
    // below.
    long long& stock = held[{colour, lot}];
    // One draw decides the kind: 0 to 4 is a stock-in, 5 to 8 a stock-out and 9 a sale. Stock-ins
    // are also much larger, 200 to 999 thousand units against 20 to 219, so lots tend to build up
    // a balance.
    const long long draw = static_cast<long long>(random() % 10);
    long long units = (draw < 5 ? 200 + static_cast<long long>(random() % 800) : 20 + random() % 200) * 1000;
    const char* type = draw < 5 ? "入库" : draw < 9 ? "出库" : "销售";
    // An outgoing movement the lot can't cover becomes a stock-in of the same size. An empty lot
    // can cover none, so its first movement is always a stock-in and the balance never drops below
    // zero.
    if (draw >= 5 && units > stock) type = "入库";
    // The string_view makes this compare the text; two plain char pointers would be compared by
    // address.
    stock += type == std::string_view("入库") ? units : -units;
    const double unitPrice = static_cast<double>(4000 + colour % 50 * 100) / 100.0;
    const double kg = YarnKg(units);
    const std::string day = DayText(DayOf(year, i, count));
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    Text(doc, "cColorName", ColourNumber(colour), a);
    Text(doc, "cColorCylinder", "G" + std::to_string(lot + 1), a);
    Text(doc, "cColorInfo", kShades[colour % std::size(kShades)], a);
    Text(doc, "cChengfen", kBlends[colour % std::size(kBlends)], a);
    Text(doc, "cShazhi", kCounts[colour / 4 % std::size(kCounts)], a);
    Text(doc, "cYarnFactory", maker[0], a);
    Text(doc, "cYarnFactoryName", maker[1], a);
    // Only a stock-out names a weaving order. Stock-ins, sales and a request without orders leave
    // the field empty.
    const bool forOrder = !year.orders.empty() && std::string_view(type) == "出库";
    Text(doc, "cWeaveCode", forOrder ? OrderOf(year.orders, i, count).number : std::string(), a);
    Text(doc, "cType", type, a);
    doc.AddMember("fWeight", kg, a);
    doc.AddMember("fUnitPrice", unitPrice, a);
    // The amount is rounded to whole cents, since weight times price can have more decimals.
    doc.AddMember("fAmount", static_cast<double>(std::llround(kg * unitPrice * 100.0)) / 100.0, a);
    Text(doc, "dDate", day + " 09:00:00", a);
    Text(doc, "cMaker", "admin", a);
    Text(doc, "cRkPerson", "admin", a);
    Text(doc, "cLocation", "A-" + std::to_string(1 + colour % 30), a);
    // Movements are fed in the order the balance was worked out, and DayOf never goes back as i
    // grows, so the dates run the same way.
    ledger.Feed(kYarnInout, doc);
  }
  ledger.Commit();
}

void SeedAccessoryStock(YearSeed& year, long long count) {
  Context& c = year.c;
  auto& random = year.random;
  Stores stores = StoresOf(c);
  // As with the colours, a small count makes fewer accessories, so each one in the master has at
  // least one movement.
  const long long numbers = std::min(kAccessoryNumbers, count);
  SeedTable master(c, kAccessory);
  SeedDoc row;
  for (long long k = 0; k < numbers; ++k) {
    const auto& kind = kAccessoryKinds[k % std::size(kAccessoryKinds)];
    // The creation day is one day before the earliest movement, which DayOf puts at today - 364.
    // Unit prices run from 0.10 to 0.99.
    master.Insert(row.Begin()
                      .Text("cFuliaoNo", Numbered("YF", k + 1, 5))
                      .Text("cName", std::string(kind[1]) + std::to_string(k + 1))
                      .Text("cBigCategory", "辅料")
                      .Text("cMidCategory", kind[0])
                      .Text("cSmallCategory", kind[1])
                      .Text("cComposition", "")
                      .Text("cColor", kShades[k % std::size(kShades)])
                      .Text("cCompany", kind[2])
                      .Real("fUnitPrice", static_cast<double>(10 + k % 90) / 100.0)
                      .Text("cSupplier", "GY002")
                      .Text("cSupplierName", "义乌华达辅料")
                      .Text("cCreateTime", DayText(year.today - 365) + " 08:00:00")
                      .Text("cMainPic", "")
                      .Text("cLocation", "F-" + std::to_string(1 + k % 20))
                      .Int("bAutoCode", 0)
                      .End());
  }
  // As the yarn: an accessory's first movement is a stock-in, no stock-out takes more than it holds.
  AccessoryLedger ledger(stores);
  // Pieces in hand by accessory index, starting at zero and used only to decide whether a
  // stock-out is possible.
  std::vector<long long> held(static_cast<std::size_t>(numbers), 0);
  for (long long i = 0; i < count; ++i) {
    const long long k = i % numbers;
    const auto& kind = kAccessoryKinds[k % std::size(kAccessoryKinds)];
    // Gives 10 to 500 pieces in steps of ten.
    long long pieces = 10 + static_cast<long long>(random() % 50) * 10;
    // Two draws in five ask for a stock-out, granted only if the balance covers it; otherwise the
    // same pieces come in. At least ten pieces are asked for and the balance starts at zero, so
    // the first movement can't be a stock-out.
    const bool out = random() % 5 < 2 && pieces <= held[static_cast<std::size_t>(k)];
    held[static_cast<std::size_t>(k)] += out ? -pieces : pieces;
    // The master's price formula kept in cents, so the movement's total is multiplied in integers:
    // 35 cents by 120 pieces is 4200, written as 42.00.
    const long long priceCents = 10 + k % 90;
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    Text(doc, "cFuliaoNo", Numbered("YF", k + 1, 5), a);
    Text(doc, "cName", std::string(kind[1]) + std::to_string(k + 1), a);
    Text(doc, "cBigCategory", "辅料", a);
    Text(doc, "cMidCategory", kind[0], a);
    Text(doc, "cSmallCategory", kind[1], a);
    Text(doc, "cColor", kShades[k % std::size(kShades)], a);
    Text(doc, "cCompany", kind[2], a);
    doc.AddMember("fUnitPrice", static_cast<double>(priceCents) / 100.0, a);
    Text(doc, "cSupplier", "GY002", a);
    Text(doc, "cSupplierName", "义乌华达辅料", a);
    Text(doc, "cMemo", "", a);
    Text(doc, "cOperateTime", TimeText(DayOf(year, i, count), static_cast<long long>(random() % 600)), a);
    Text(doc, "cMaker", "admin", a);
    doc.AddMember("fPrice", static_cast<double>(priceCents * pieces) / 100.0, a);
    Number(doc, "nNumber", pieces, a);
    // Type 1 marks a stock-out and 0 a stock-in. The piece count itself is positive in both cases.
    Number(doc, "nType", out ? 1 : 0, a);
    Text(doc, "cLocation", "F-" + std::to_string(1 + k % 20), a);
    ledger.Add(doc);
  }
  ledger.Commit();
}

namespace {

// Document type, time of day and memo stem. SeedFgDocuments walks the table from the top, so its
// order decides which documents a cut-off last round still gets.
struct FgKind {
  const char* type;
  const char* time;
  const char* memo;
};
// A round of one style's documents in the order of their times: 入库 four positions, 出库 two of
// the first, 发货 three of the second, 退货 one of those back.
constexpr FgKind kFgKinds[] = {{"RK", "08:30:00", "成品入库"},
                               {"CK", "10:00:00", "成品出库"},
                               {"FH", "14:00:00", "客户发货"},
                               {"TH", "16:30:00", "客户退货"}};
// The slot counts from the round's first position, not from the style's.
struct FgLine {
  long long slot, pieces;
};

// The quantities are matched so that no slot goes below what the round's stock-in brought: slot 0
// ends at 10 - 2 = 8, slot 1 at 12 - 3 + 1 = 10, slot 2 at 14 and slot 3 at 16 - 2 = 14. Any type
// other than the three tested gets the return's line.
std::vector<FgLine> FgLinesOf(const std::string& type) {
  if (type == "RK") return {{0, 10}, {1, 12}, {2, 14}, {3, 16}};
  if (type == "CK") return {{0, 2}};
  if (type == "FH") return {{1, 3}, {3, 2}};
  return {{1, 1}};
}

// A style's stock position: its style number, colour and size.
struct FgPosition {
  std::string style;
  // Points at a row of kColours, name first and info second; nothing is owned here.
  const char* const* colour;
  const char* size;
};
constexpr int kFgSlots = 10;  // two colours by five sizes

FgPosition PositionOf(long long style, long long slot) {
  // Slots past the tenth wrap around, so later rounds of a style come back to its earlier
  // positions. Slot 13 becomes 3, the first colour in the fourth size, while slot 7 is the second
  // colour in the third size.
  slot %= kFgSlots;
  return {Numbered("CP", style + 1, 4), kColours[(style + slot / 5) % std::size(kColours)], kSizes[slot % 5]};
}

// The size's member name is a parameter because the document and taking lines spell it cChiMa and
// the transfer lines cChima.
void PositionMembers(rapidjson::Value& line, const FgPosition& at, const char* sizeName, Alloc& a) {
  Text(line, "cKuanhao", at.style, a);
  Text(line, "cMainClrName", at.colour[0], a);
  Text(line, "cMainClrInfo", at.colour[1], a);
  Text(line, "cMainClrCylinder", "G1", a);
  Text(line, "cMatchClrName", "", a);
  Text(line, "cMatchClrInfo", "", a);
  Text(line, "cMatchClrCylinder", "", a);
  Text(line, sizeName, at.size, a);
}

}  // namespace

void SeedFgDocuments(YearSeed& year, long long count) {
  Context& c = year.c;
  // Rounded up, so a count that isn't a multiple of four still gets its last, shorter round: 10
  // documents make 3 rounds, the last with two.
  const long long rounds = (count + 3) / 4;
  const long long styles = std::min(kFgStyles, rounds);
  DayCodes codes;
  rapidjson::Document documents(rapidjson::kArrayType), transfers(rapidjson::kArrayType);
  // Each array has its own allocator, and a value must be built with the one of the array it ends
  // up in. Mixing them would leave members pointing into memory another document owns.
  auto& alloc = documents.GetAllocator();
  auto& talloc = transfers.GetAllocator();
  long long written = 0;
  for (long long round = 0; round < rounds && written < count; ++round) {
    // Each further round of a style starts four slots later. With 2000 styles, round 4003 is style
    // 3 with first = 8, so its slots 8 to 11 wrap to positions 8, 9, 0 and 1.
    const long long style = round % styles, first = round / styles * 4;
    const char* warehouse = kWarehouses[style % std::size(kWarehouses)];
    const auto& issuer = kIssuers[style % std::size(kIssuers)];
    const auto& buyer = kBuyers[style % std::size(kBuyers)];
    // All documents of a round share one day, and the times in kFgKinds put them in order within
    // it.
    const std::string day = DayText(DayOf(year, round, rounds));
    const long long price = 40 + style % 60;
    for (const FgKind& kind : kFgKinds) {
      // Leaves only the inner loop. A round starts only while documents are still due, so its
      // stock-in is always written, and the transfer below can count on it.
      if (written++ >= count) break;
      const std::string type = kind.type;
      const bool shipping = type == "FH" || type == "TH";
      rapidjson::Value header(rapidjson::kObjectType);
      Text(header, "cCode", codes.Next(type, day), alloc);
      Text(header, "dDate", day + " " + kind.time, alloc);
      Text(header, "cMaker", "admin", alloc);
      Text(header, "cUserName", "管理员", alloc);
      Text(header, "cMemo", std::string(kind.memo) + " " + PositionOf(style, 0).style, alloc);
      Text(header, "cType", type, alloc);
      Text(header, "cCangKu", warehouse, alloc);
      // Shipments and returns name the buyer in the header, the other types the issuer. The lines
      // name the issuer in every case.
      Text(header, "cCusCode", shipping ? buyer[0] : issuer[0], alloc);
      Text(header, "cCusName", shipping ? buyer[1] : issuer[1], alloc);
      Number(header, "bIsCheck", 1, alloc);
      Number(header, "bIsDelete", 0, alloc);
      Number(header, "fArrears", 0, alloc);
      rapidjson::Value lines(rapidjson::kArrayType);
      long long amount = 0;
      for (const FgLine& at : FgLinesOf(type)) {
        rapidjson::Value line(rapidjson::kObjectType);
        PositionMembers(line, PositionOf(style, first + at.slot), "cChiMa", alloc);
        Text(line, "cCusCode", issuer[0], alloc);
        Text(line, "cCusName", issuer[1], alloc);
        Text(line, "cKuanMemo", kStyleKinds[style % std::size(kStyleKinds)], alloc);
        Text(line, "cBarCode", "", alloc);
        Number(line, "nJianshu", at.pieces, alloc);
        line.AddMember("fWeightSingle", 0.3, alloc);
        line.AddMember("fWeight", 0.3 * static_cast<double>(at.pieces), alloc);
        Number(line, "fPriceSingle", price, alloc);
        Number(line, "fPrice", price * at.pieces, alloc);
        Text(line, "cMaker", "admin", alloc);
        Text(line, "cUserName", "管理员", alloc);
        // Added up from the same price and pieces as the line. A stock-in of style 0 is 52 pieces
        // at 40, so 2080.
        amount += price * at.pieces;
        // PushBack moves the line into the array and leaves it null, so nothing may read it
        // afterwards. The same goes for header and lines once they are added to their document.
        lines.PushBack(line, alloc);
      }
      Number(header, "fSumJE", amount, alloc);
      rapidjson::Value document(rapidjson::kObjectType);
      document.AddMember("header", header, alloc);
      document.AddMember("lines", lines, alloc);
      documents.PushBack(document, alloc);
    }
    // A transfer for every ten documents: two pieces of the round's third position to the next
    // warehouse (the round's stock-in brought fourteen there).
    if (round % 5 < 2) {
      // At 11:00 the transfer comes after the round's stock-in at 08:30, so the pieces it moves
      // are already there.
      rapidjson::Value header(rapidjson::kObjectType);
      const std::string code = codes.Next("DB", day);
      Text(header, "cTransferCode", code, talloc);
      Text(header, "dDate", day + " 11:00:00", talloc);
      Text(header, "cMaker", "admin", talloc);
      Text(header, "cChecker", "admin", talloc);
      Number(header, "isCheck", 1, talloc);
      Text(header, "cMemo", "仓间调拨", talloc);
      Text(header, "cHandlePerson", "管理员", talloc);
      rapidjson::Value line(rapidjson::kObjectType);
      Text(line, "cTransferCode", code, talloc);
      // Slot 2 is the one the round's stock-out, shipment and return leave alone, so the transfer
      // doesn't compete with them for pieces.
      PositionMembers(line, PositionOf(style, first + 2), "cChima", talloc);
      Number(line, "nJianshu", 2, talloc);
      Text(line, "cCangKu", warehouse, talloc);
      Text(line, "cCangKuNew", kWarehouses[(style + 1) % std::size(kWarehouses)], talloc);
      Text(line, "cMemo2", "", talloc);
      Text(line, "cMaker", "admin", talloc);
      rapidjson::Value lines(rapidjson::kArrayType);
      lines.PushBack(line, talloc);
      rapidjson::Value transfer(rapidjson::kObjectType);
      transfer.AddMember("header", header, talloc);
      transfer.AddMember("lines", lines, talloc);
      transfers.PushBack(transfer, talloc);
    }
  }
  // The documents go in first because the transfers and takings handed over at the end refer to
  // positions that these stock-ins create.
  SeedStockDocuments(c.db, c.service.Routes(), c.factory, documents);
  // Ended takings, one per 2,000 documents, each counting the first positions of 250 styles as
  // booked (the takings' lines hold no difference: the stock stays as the documents made it).
  rapidjson::Document takings(rapidjson::kArrayType);
  auto& kalloc = takings.GetAllocator();
  // At least one taking is made, even for fewer than 2,000 documents.
  const long long takingCount = std::max(1LL, count / 2000);
  for (long long t = 0; t < takingCount; ++t) {
    // Shifting both arguments by one keeps the takings off the first day of the year. A single
    // taking falls at 365 / 2 = 182 days in, about the middle.
    const std::string day = DayText(DayOf(year, t + 1, takingCount + 1));
    rapidjson::Value header(rapidjson::kObjectType);
    Text(header, "dDateStart", day + " 08:00:00", kalloc);
    Text(header, "dDateEnd", day + " 17:00:00", kalloc);
    Text(header, "cMaker", "admin", kalloc);
    Text(header, "cMemo", "月度盘点", kalloc);
    rapidjson::Value lines(rapidjson::kArrayType);
    // Each taking starts 250 styles after the one before and wraps at the end: with 2000 styles,
    // taking 9 starts at 2250 % 2000 = 250. The limit on n keeps a style from appearing twice in
    // one taking.
    for (long long s = t * 250 % styles, n = 0; n < std::min(250LL, styles); ++n, s = (s + 1) % styles) {
      rapidjson::Value line(rapidjson::kObjectType);
      PositionMembers(line, PositionOf(s, 2), "cChiMa", kalloc);
      // The same choice by style as in the rounds, so the line names the warehouse where that
      // style's stock-in went.
      Text(line, "cCangKu", kWarehouses[s % std::size(kWarehouses)], kalloc);
      Text(line, "cReason", "", kalloc);
      // Fourteen is what a stock-in brings at slot 2 in FgLinesOf, so a change to that quantity
      // must be made here too. Equal booked and counted figures give a difference of zero.
      Number(line, "nJianshu_kc", 14, kalloc);
      Number(line, "nJianshu_real", 14, kalloc);
      lines.PushBack(line, kalloc);
    }
    rapidjson::Value taking(rapidjson::kObjectType);
    taking.AddMember("header", header, kalloc);
    taking.AddMember("lines", lines, kalloc);
    takings.PushBack(taking, kalloc);
  }
  SeedFgStock(c.db, c.service.Routes(), c.factory, &takings, &transfers);
}

}  // namespace yearseed
}  // namespace loomserve
