// The seed's series of finished-goods stock: styles of the style library with their main pictures
// and rounds of stock documents (入库, 出库, 发货, 退货) over some months, made from the short
// description "stockSeries" and stored as the seed's own documents are.
#include "Crypto.h"
#include "FileRecords.h"
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// The returned reference points into the caller's JSON, so it holds only as long as that document
// does. The object itself must be a JSON object, as FindMember expects; a missing member ends the
// seed with its name in the message.
const rapidjson::Value& Need(const rapidjson::Value& object, const char* name) {
  const auto it = object.FindMember(name);
  if (it == object.MemberEnd()) throw std::runtime_error(std::string("the seed's stockSeries lacks ") + name);
  return it->value;
}

std::string NeedText(const rapidjson::Value& object, const char* name) {
  const auto& value = Need(object, name);
  if (!value.IsString()) throw std::runtime_error(std::string("the seed's stockSeries: ") + name + " is no text");
  return value.GetString();
}

// Zero and negative numbers are refused, and so is 2.0, which is no Int64. The callers rely on
// this where they divide by rounds and take the remainder by openEvery.
long long NeedNumber(const rapidjson::Value& object, const char* name) {
  const auto& value = Need(object, name);
  if (!value.IsInt64() || value.GetInt64() <= 0)
    throw std::runtime_error(std::string("the seed's stockSeries: ") + name + " is no positive number");
  return value.GetInt64();
}

// An empty list is refused because the callers pick entries by a remainder of the list's size,
// which must not be 0. The type of the entries is not checked here.
const rapidjson::Value& NeedList(const rapidjson::Value& object, const char* name) {
  const auto& value = Need(object, name);
  if (!value.IsArray() || value.Empty())
    throw std::runtime_error(std::string("the seed's stockSeries: ") + name + " is no list");
  return value;
}

// The name is kept by pointer and must outlive the object, as string literals do, while the value
// is copied into alloc. AddMember does not look for an equal name: a field set twice stands twice,
// and a lookup finds the first.
void Text(rapidjson::Value& object, const char* name, const std::string& value, Alloc& alloc) {
  object.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
}

void Number(rapidjson::Value& object, const char* name, long long value, Alloc& alloc) {
  // The cast picks the integer type rapidjson has a constructor for; long long is a different type
  // where int64_t is long.
  object.AddMember(rapidjson::StringRef(name), static_cast<int64_t>(value), alloc);
}

// Copies the members of from onto object.
void Members(rapidjson::Value& object, const rapidjson::Value& from, Alloc& alloc) {
  // Names and values are both copied deeply, as from belongs to another document with its own
  // allocator and may be used for many targets.
  for (const auto& member : from.GetObject())
    object.AddMember(rapidjson::Value(member.name, alloc), rapidjson::Value(member.value, alloc), alloc);
}

// "yyyy-mm-dd" of the day `days` after the first.
std::string DayAfter(const std::string& first, long long days) {
  int year = 0;
  unsigned month = 0, day = 0;
  // Only three leading numbers are needed, and text after them is ignored. A day that does not
  // exist, such as 2024-02-30, passes here and is caught by ok() below.
  if (std::sscanf(first.c_str(), "%d-%u-%u", &year, &month, &day) != 3)
    throw std::runtime_error("the seed's stockSeries: firstDay is no date");
  const std::chrono::year_month_day start{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  if (!start.ok()) throw std::runtime_error("the seed's stockSeries: firstDay is no date");
  // Counting in sys_days carries over month ends and leap days: 2024-02-28 and 2 days give
  // 2024-03-01.
  const std::chrono::year_month_day at{std::chrono::sys_days{start} + std::chrono::days{days}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(at.year()), static_cast<unsigned>(at.month()),
                static_cast<unsigned>(at.day()));
  return text;
}

std::string Digits(const std::string& date) {
  std::string digits;
  for (char ch : date)
    if (ch != '-') digits += ch;
  return digits;
}

// The series' style numbers: prefix and 01, 02, ….
std::vector<std::string> StyleNumbers(const rapidjson::Value& styles) {
  const std::string prefix = NeedText(styles, "prefix");
  std::vector<std::string> numbers;
  // The count is at least 1, so the list is never empty, and the remainders by its size depend on
  // that. Numbers below 10 get a zero in front; from 100 on they simply grow longer.
  for (long long i = 1; i <= NeedNumber(styles, "count"); ++i)
    numbers.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  return numbers;
}

// The style records and their main pictures: the first picture's record gives its digest in upper
// case, the last one's path climbs out of its folder ("..") and has no object behind it.
void SeedSeriesStyles(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                      const rapidjson::Value& styles, const std::vector<std::string>& numbers,
                      const std::string& uploadTime) {
  const auto& names = NeedList(styles, "names");
  const std::string folder = NeedText(styles, "pictureFolder");
  RecordStore library(db, FamilyOf(routes, "style"), factory);
  // The file entries of all styles gather here and share this allocator, whereas a style record
  // has a document of its own that ends with its pass.
  rapidjson::Document files(rapidjson::kArrayType);
  auto& alloc = files.GetAllocator();
  for (size_t i = 0; i < numbers.size(); ++i) {
    const std::string& number = numbers[i];
    const std::string picture = number + ".png";
    rapidjson::Document style(rapidjson::kObjectType);
    auto& a = style.GetAllocator();
    Members(style, Need(styles, "record"), a);
    Text(style, "cStyleNo", number, a);
    // Names repeat when there are more styles than names: with 3 names the fifth style (i = 4)
    // takes names[1].
    Text(style, "cStyleName", names[static_cast<rapidjson::SizeType>(i % names.Size())].GetString(), a);
    Text(style, "cMainPic", picture, a);
    // The style is stored before its picture's record is built, since the record refers to the id
    // returned here.
    const long long styleId = StoreRecord(library, style, factory, 0);

    const bool climbing = i + 1 == numbers.size();
    rapidjson::Value record(rapidjson::kObjectType);
    Text(record, "cOwnerKind", kOwnerStyle, alloc);
    Number(record, "nOwnerID", styleId, alloc);
    Number(record, "nParam_FileType", 59, alloc);
    // For folder "a/" and number "S05" the last style's path is a/S05/../图片文件/S05.png, the others'
    // a/S05/图片文件/S05.png.
    Text(record, "cRelativePath", folder + number + (climbing ? "/../图片文件/" : "/图片文件/") + picture, alloc);
    Text(record, "cFileName", picture, alloc);
    Text(record, "cFileExtension", "png", alloc);
    Text(record, "cUploadUserID", "admin", alloc);
    Text(record, "cUploadTime", uploadTime, alloc);
    Text(record, "cRemark", "", alloc);
    Number(record, "bPublic", 0, alloc);
    if (i == 0) Text(record, "cFileMD5", AsciiUpper(Md5Hex(SeedPictureBytes())), alloc);
    if (climbing) {
      // The object store refuses such a key: only the record is kept.
      RecordStore records = FileRecordStore(db, routes, factory, false);
      // This record goes straight to the record store and not through SeedStoredFiles, so its
      // digest and size are set here from the picture's bytes.
      Text(record, "cFileMD5", Md5Hex(SeedPictureBytes()), alloc);
      Number(record, "nFileSize", static_cast<long long>(SeedPictureBytes().size()), alloc);
      StoreRecord(records, record, factory, 0);
      continue;
    }
    rapidjson::Value entry(rapidjson::kObjectType);
    // AddMember moves the record into the entry and leaves it null, so all its fields must be set
    // before this.
    entry.AddMember("record", record, alloc);
    // The length is passed along because picture bytes may hold zeros, at which a plain C string
    // would end.
    entry.AddMember(
        "content",
        rapidjson::Value(SeedPictureBytes().data(), static_cast<rapidjson::SizeType>(SeedPictureBytes().size()), alloc),
        alloc);
    files.PushBack(entry, alloc);
  }
  SeedStoredFiles(db, routes, storage, factory, files);
}

struct Kind {
  const char* type;
  const char* time;
  const char* memo;
};
// The documents of one round, in the order of their times.
constexpr Kind kKinds[] = {{"RK", "08:30:00", "成品入库"},
                           {"CK", "10:00:00", "成品出库"},
                           {"FH", "14:00:00", "客户发货"},
                           {"TH", "16:30:00", "客户退货"}};

struct SeriesLine {
  size_t slot;  // the style's position: colour and size
  long long pieces;
};

// The lines of a round's document: 入库 three positions, 出库 takes 2 of the first, 发货 ships 3 of
// the second, 退货 brings 1 of those back. Rounds of one style share the positions, so that the
// second round's 入库 lands on the first one's rows.
std::vector<SeriesLine> LinesOf(const std::string& type) {
  // Over a round the first position keeps 10 - 2 = 8 pieces, the second 12 - 3 + 1 = 10 and the
  // third 14. A larger 出库 or 发货 must stay within what 入库 brings.
  if (type == "RK") return {{0, 10}, {1, 12}, {2, 14}};
  if (type == "CK") return {{0, 2}};
  if (type == "FH") return {{1, 3}};
  return {{1, 1}};
}

}  // namespace

void SeedStockSeries(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                     const rapidjson::Value& series) {
  const std::string firstDay = NeedText(series, "firstDay");
  const auto& styles = Need(series, "styles");
  const std::vector<std::string> numbers = StyleNumbers(styles);
  SeedSeriesStyles(db, routes, storage, factory, styles, numbers, firstDay + " 08:00:00");

  const auto& names = NeedList(styles, "names");
  const auto& colours = NeedList(series, "colours");
  const auto& sizes = NeedList(series, "sizes");
  const auto& warehouses = NeedList(series, "warehouses");
  const auto& issuers = NeedList(series, "issuers");
  const auto& customer = Need(series, "customer");
  const auto& maker = Need(series, "maker");
  const auto& openMaker = Need(series, "openMaker");
  const long long rounds = NeedNumber(series, "rounds"), days = NeedNumber(series, "days");
  const long long openEvery = NeedNumber(series, "openEvery"), price = NeedNumber(series, "price");

  rapidjson::Document documents(rapidjson::kArrayType);
  auto& alloc = documents.GetAllocator();
  for (long long round = 0; round < rounds; ++round) {
    // Styles take turns, so with 5 styles rounds 0 and 5 belong to the same one. Warehouse,
    // issuer, price and positions all follow from the style, which is what makes such rounds meet
    // on the same rows.
    const size_t style = static_cast<size_t>(round) % numbers.size();
    const auto& warehouse = warehouses[static_cast<rapidjson::SizeType>(style % warehouses.Size())];
    // The issuer changes only after all warehouses had their turn: with 2 warehouses and 2
    // issuers, styles 0 to 3 get the pairs 0/0, 1/0, 0/1 and 1/1.
    const auto& issuer = issuers[static_cast<rapidjson::SizeType>(style / warehouses.Size() % issuers.Size())];
    // The last round of a group of openEvery stays open: with 4 these are rounds 3, 7, 11; with 1
    // all are. Its documents carry openMaker's members and bIsCheck 0.
    const bool open = round % openEvery == openEvery - 1;
    const auto& who = open ? openMaker : maker;
    // Multiplying before dividing spreads the rounds evenly: 5 rounds over 12 days start on days
    // 0, 2, 4, 7 and 9. The offset stays below days, and dates never go backwards.
    const std::string date = DayAfter(firstDay, round * days / rounds);
    const long long linePrice = price + static_cast<long long>(style);
    for (const Kind& kind : kKinds) {
      const std::string type = kind.type;
      const bool shipping = type == "FH" || type == "TH";
      rapidjson::Value header(rapidjson::kObjectType);
      // The code holds type and date but no round, for example RK20240305101. Codes differ between
      // rounds only if days is at least rounds, so that no two share a date.
      Text(header, "cCode", type + Digits(date) + "101", alloc);
      Text(header, "dDate", date + " " + kind.time, alloc);
      Members(header, who, alloc);
      Text(header, "cMemo", std::string(kind.memo) + " " + numbers[style], alloc);
      Text(header, "cType", type, alloc);
      header.AddMember("cCangKu", rapidjson::Value(warehouse, alloc), alloc);
      // 发货 and 退货 name the customer in the header, the other two the issuer. The lines below carry
      // the issuer in all four.
      Members(header, shipping ? customer : issuer, alloc);
      Number(header, "bIsCheck", open ? 0 : 1, alloc);
      Number(header, "bIsDelete", 0, alloc);
      Number(header, "fArrears", 0, alloc);
      rapidjson::Value lines(rapidjson::kArrayType);
      long long amount = 0;
      for (const SeriesLine& at : LinesOf(type)) {
        // Colour and size both turn with this slot: style 1's 入库 has slots 1, 2 and 3, which with
        // 2 colours and 3 sizes gives colours 1, 0, 1 and sizes 1, 2, 0.
        const size_t slot = style + at.slot;
        rapidjson::Value line(rapidjson::kObjectType);
        Members(line, issuer, alloc);
        Text(line, "cKuanhao", numbers[style], alloc);
        // Picked by the same remainder as cStyleName in SeedSeriesStyles, so that the line and the
        // style record agree.
        line.AddMember("cKuanMemo",
                       rapidjson::Value(names[static_cast<rapidjson::SizeType>(style % names.Size())], alloc), alloc);
        Text(line, "cBarCode", "", alloc);
        Members(line, colours[static_cast<rapidjson::SizeType>(slot % colours.Size())], alloc);
        line.AddMember("cChiMa", rapidjson::Value(sizes[static_cast<rapidjson::SizeType>(slot % sizes.Size())], alloc),
                       alloc);
        Number(line, "nJianshu", at.pieces, alloc);
        line.AddMember("fWeightSingle", 0.3, alloc);
        line.AddMember("fWeight", 0.3 * static_cast<double>(at.pieces), alloc);
        Number(line, "fPriceSingle", linePrice, alloc);
        Number(line, "fPrice", linePrice * at.pieces, alloc);
        Members(line, who, alloc);
        amount += linePrice * at.pieces;
        lines.PushBack(line, alloc);
      }
      // The sum of the lines' fPrice: at a line price of 52 an 入库 gives 520 + 624 + 728 = 1872.
      Number(header, "fSumJE", amount, alloc);
      rapidjson::Value document(rapidjson::kObjectType);
      document.AddMember("header", header, alloc);
      document.AddMember("lines", lines, alloc);
      documents.PushBack(document, alloc);
    }
  }
  // The documents go over in one call, ordered by round and then by time, so a round's 入库 precedes
  // the documents that draw on it.
  SeedStockDocuments(db, routes, factory, documents);
}

}  // namespace loomserve
