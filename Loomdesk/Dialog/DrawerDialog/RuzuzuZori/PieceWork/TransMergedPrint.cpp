#include "TransMergedPrint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DBListHelpers.h"
#include "Decimal.h"
#include "GridFieldId.h"
#include "PrintDataSet.h"
#include "TextConvert.h"
#include "TransDetailPrint.h"

namespace {

struct MergedColumn {
  const char16_t* element;
  const char16_t* field;  // null: the order's picture
};

const std::vector<MergedColumn>& MergedLayoutColumns(TransMergeLayout layout) {
  static const std::vector<MergedColumn> order = {{u"加工单号", u"cWeaveOrder"},    {u"工序", u"cProName"},
                                                  {u"款号", u"cKuanhao"},           {u"发单方", u"cCusName"},
                                                  {u"用户ID", u"cUserID"},          {u"用户姓名", u"cUserName"},
                                                  {u"收货重量", u"fReceiptWeight"}, {u"收货数量", u"nReceiptNum"},
                                                  {u"总工价", u"fZongGongJia"},     {u"主图", nullptr}};
  static const std::vector<MergedColumn> styleColour = {{u"工序", u"cProName"},
                                                        {u"发单方", u"cCusName"},
                                                        {u"款号", u"cKuanhao"},
                                                        {u"加工单号", u"cWeaveOrder"},
                                                        {u"主色", u"cMainClrName"},
                                                        {u"主色名", u"cMainClrInfo"},
                                                        {u"配色", u"cMatchClrName"},
                                                        {u"配色名", u"cMatchClrInfo"},
                                                        {u"尺码", u"cChiMa"},
                                                        {u"收发重量", u"fReceiptWeight"},
                                                        {u"收发数量", u"nReceiptNum"},
                                                        {u"总工价", u"fZongGongJia"},
                                                        {u"主图", nullptr}};
  static const std::vector<MergedColumn> styleStaff = {{u"工序", u"cProName"},           {u"款号", u"cKuanhao"},
                                                       {u"员工ID", u"cUserID"},          {u"员工姓名", u"cUserName"},
                                                       {u"收发重量", u"fReceiptWeight"}, {u"收发数量", u"nReceiptNum"},
                                                       {u"总工价", u"fZongGongJia"}};
  static const std::vector<MergedColumn> style = {{u"工序", u"cProName"},
                                                  {u"款号", u"cKuanhao"},
                                                  {u"收发重量", u"fReceiptWeight"},
                                                  {u"收发数量", u"nReceiptNum"},
                                                  {u"总工价", u"fZongGongJia"}};
  switch (layout) {
    case TransMergeLayout::kOrder:
      return order;
    case TransMergeLayout::kStyleColour:
      return styleColour;
    case TransMergeLayout::kStyleStaff:
      return styleStaff;
    default:
      return style;
  }
}

CString MergedLayoutName(TransMergeLayout layout) {
  switch (layout) {
    case TransMergeLayout::kOrder:
      return u"按加工单合并";
    case TransMergeLayout::kStyleColour:
      return u"按款号颜色合并";
    case TransMergeLayout::kStyleStaff:
      return u"按款号员工合并";
    case TransMergeLayout::kStyle:
      return u"按款号合并";
    default:
      return u"按款号颜色员工合并";
  }
}

CString MergedCellText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

// The leading number of a cell text ("12.50元" -> 12.50), exactly; 0 without one. The number is
// ASCII, so it is read from the text's units as they are.
Decimal MergedLeadingDecimal(const CString& text, int places) {
  const std::u16string& units = text.str();
  size_t i = 0;
  while (i < units.size() && (units[i] == u' ' || units[i] == u'\t')) ++i;
  const size_t start = i;
  if (i < units.size() && (units[i] == u'-' || units[i] == u'+')) ++i;
  while (i < units.size() && units[i] >= u'0' && units[i] <= u'9') ++i;
  if (i < units.size() && units[i] == u'.') {
    ++i;
    while (i < units.size() && units[i] >= u'0' && units[i] <= u'9') ++i;
  }
  const std::string number(units.begin() + static_cast<std::ptrdiff_t>(start),
                           units.begin() + static_cast<std::ptrdiff_t>(i));
  return Decimal::Parse(number, places).value_or(Decimal(0, places));
}

// The rows lie apart in memory: each row is visited while the cells of the row kMergedAhead on
// are fetched.
constexpr std::size_t kMergedAhead = 12;
template <class Visit>
void MergedEachRow(const GridTableMap& rows, Visit&& visit) {
  auto ahead = rows.begin();
  for (std::size_t i = 0; i < kMergedAhead && ahead != rows.end(); ++i) ++ahead;
  for (auto at = rows.begin(); at != rows.end(); ++at) {
    if (ahead != rows.end()) {
      const GridRowMap& next = ahead->second;
      if (!next.empty()) DBPrefetch(&*next.begin(), next.size() * sizeof(GridRowMap::value_type));
      ++ahead;
    }
    visit(at->second);
  }
}

// The cells of some fields in each row of a table. The rows of a table mostly hold the same ids:
// the places of the row before serve while they do.
class MergedCells {
 public:
  explicit MergedCells(std::vector<GridFieldId> fields)
      : fields_(std::move(fields)), places_(fields_.size(), kMissing), texts_(fields_.size(), nullptr) {}

  // The texts of the fields' cells in the row, null where it has none; they stand until the
  // next row.
  const CString* const* Texts(const GridRowMap& row) {
    if (!SameIds(row)) Place(row);
    for (std::size_t k = 0; k < fields_.size(); ++k)
      texts_[k] = places_[k] == kMissing ? nullptr : &row.begin()[places_[k]].second.m_strText;
    return texts_.data();
  }

 private:
  static constexpr std::size_t kMissing = SIZE_MAX;

  bool SameIds(const GridRowMap& row) const {
    if (row.size() != ids_.size()) return false;
    for (std::size_t i = 0; i < ids_.size(); ++i)
      if (!(row.begin()[i].first == ids_[i])) return false;
    return true;
  }

  void Place(const GridRowMap& row) {
    ids_.clear();
    for (const auto& [id, cell] : row) ids_.push_back(id);
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      const auto cell = row.find(fields_[k]);
      places_[k] = cell == row.end() ? kMissing : static_cast<std::size_t>(cell - row.begin());
    }
  }

  const std::vector<GridFieldId> fields_;
  std::vector<GridFieldId> ids_;     // the ids of the row placed last
  std::vector<std::size_t> places_;  // where the fields' cells stand in such a row
  std::vector<const CString*> texts_;
};

// The copied layouts of one print: the rows' tags made once, and each order's picture asked
// once. Each row is copied cell by cell into the columns of its set as the table is walked, so
// that the rows are read once.
class MergedCopier {
 public:
  MergedCopier(TransMergeLayout layout, const TransFactoryInfo& factory, TransPrintLookups& lookups)
      : form_(kTable, Names(layout)), factory_(factory), lookups_(lookups), cells_(Fields(layout)) {
    const std::vector<MergedColumn>& columns = MergedLayoutColumns(layout);
    texts_.resize(columns.size(), nullptr);
    for (std::size_t k = 0; k < columns.size(); ++k)
      if (!columns[k].field) picture_ = k;
  }

  // The row copied into the set (asks the order's picture).
  void Copy(PrintDataSetWriter& out, const GridRowMap& row) { out.Row(form_, Texts(row)); }
  // The set ended by the factory.
  CString Finish(PrintDataSetWriter& out) const {
    TransAddFactory(out, factory_);
    return out.Text();
  }

  // The table's rows as one set, written into the room given.
  CString Rows(const GridTableMap& rows, std::u16string room) {
    PrintDataSetWriter out(std::move(room));
    MergedEachRow(rows, [&](const GridRowMap& row) { Copy(out, row); });
    return Finish(out);
  }

 private:
  static constexpr const char* kTable = "明细";
  static constexpr std::size_t kMissing = SIZE_MAX;

  static std::vector<CString> Names(TransMergeLayout layout) {
    std::vector<CString> names;
    for (const MergedColumn& column : MergedLayoutColumns(layout)) names.emplace_back(column.element);
    return names;
  }

  // The columns' cells in order, the picture's left out, then the order's.
  static std::vector<GridFieldId> Fields(TransMergeLayout layout) {
    std::vector<GridFieldId> fields;
    for (const MergedColumn& column : MergedLayoutColumns(layout))
      if (column.field) fields.emplace_back(column.field);
    fields.emplace_back(u"cWeaveOrder");
    return fields;
  }

  // The row's texts in the layout's columns.
  const CString* const* Texts(const GridRowMap& row) {
    const CString* const* cells = cells_.Texts(row);
    const std::size_t count = texts_.size() - (picture_ == kMissing ? 0 : 1);
    for (std::size_t k = 0, at = 0; k < count; ++k, ++at) {
      if (at == picture_) ++at;
      texts_[at] = cells[k] ? cells[k] : &empty_;
    }
    if (picture_ != kMissing) texts_[picture_] = &Picture(cells[count] ? *cells[count] : empty_);
    return texts_.data();
  }

  // The order's picture path; the texts of the rows outlive the copier.
  const CString& Picture(const CString& order) {
    const auto found = pictures_.find(order.str());
    if (found != pictures_.end()) return found->second;
    if (!folder_) folder_ = lookups_.UserOrderFolder();
    CString path = TransOrderPicturePath(*folder_, order, lookups_.OrderMainPicture(order));
    return pictures_.try_emplace(order.str(), std::move(path)).first->second;
  }

  const PrintDataSetRowForm form_;
  const TransFactoryInfo& factory_;
  TransPrintLookups& lookups_;
  const CString empty_;
  MergedCells cells_;
  std::size_t picture_ = kMissing;     // the picture's column
  std::vector<const CString*> texts_;  // of the row copied last
  std::optional<CString> folder_;
  std::unordered_map<std::u16string_view, CString> pictures_;
};

// A line of the style, colour and worker layout: its first row and the sums.
struct MergedGroup {
  const GridRowMap* first = nullptr;
  long long pieces = 0;
  Decimal weight{0, 9}, pay{0, 9};
};

// The sums of one size in one line.
struct MergedSizeSum {
  long long pieces = 0;
  Decimal weight{0, 9};
};

// Ids of the texts of a table's cells, one per text (a missing cell's the empty text's); the
// texts outlive the ids.
class MergedTextIds {
 public:
  std::uint32_t Of(const CString* text) {
    const std::u16string_view view = text ? std::u16string_view(text->str()) : std::u16string_view();
    return ids_.try_emplace(view, static_cast<std::uint32_t>(ids_.size())).first->second;
  }
  // The id of the text, none when no cell holds it.
  std::optional<std::uint32_t> Find(const CString& text) const {
    const auto found = ids_.find(std::u16string_view(text.str()));
    return found == ids_.end() ? std::nullopt : std::optional<std::uint32_t>(found->second);
  }

 private:
  std::unordered_map<std::u16string_view, std::uint32_t> ids_;
};

const char16_t* const kMergedGroupFields[] = {u"cProName",     u"cCusName",      u"cKuanhao",      u"cMainClrName",
                                              u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo", u"cUserName",
                                              u"cUserID"};  // two workers of one name stay apart
constexpr std::size_t kMergedKeyFields = std::size(kMergedGroupFields);
using MergedKey = std::array<std::uint32_t, kMergedKeyFields>;  // the key texts' ids

struct MergedKeyHash {
  std::size_t operator()(const MergedKey& key) const noexcept {
    std::uint64_t hash = 0;
    for (const std::uint32_t id : key) {
      hash = (hash ^ id) * 0x9E3779B97F4A7C15ULL;
      hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
  }
};

// The line and size of a size's sums.
std::uint64_t MergedSizeKey(std::size_t group, std::uint32_t size) {
  return (static_cast<std::uint64_t>(group) << 32) | size;
}

CString MergedRegroupedRows(const GridTableMap& rows, const TransFactoryInfo& factory, TransPrintLookups& lookups,
                            std::u16string room) {
  std::vector<GridFieldId> fields(std::begin(kMergedGroupFields), std::end(kMergedGroupFields));
  for (const char16_t* field : {u"cChiMa", u"nReceiptNum", u"fReceiptWeight", u"fZongGongJia"})
    fields.emplace_back(field);
  MergedCells cells(std::move(fields));
  MergedTextIds ids;
  const CString none;
  const auto text = [&none](const CString* cell) -> const CString& { return cell ? *cell : none; };
  std::vector<MergedGroup> groups;
  std::unordered_map<MergedKey, std::size_t, MergedKeyHash> groupOfKey;
  std::unordered_map<std::uint64_t, MergedSizeSum> sizeSums;
  std::unordered_set<std::uint32_t> sizesSeen;
  std::set<CString> sizes;
  MergedEachRow(rows, [&](const GridRowMap& row) {
    const CString* const* texts = cells.Texts(row);
    MergedKey key;
    for (std::size_t k = 0; k < kMergedKeyFields; ++k) key[k] = ids.Of(texts[k]);
    const auto [at, added] = groupOfKey.try_emplace(key, groups.size());
    if (added) groups.push_back(MergedGroup{&row});
    MergedGroup& group = groups[at->second];
    const CString* size = texts[kMergedKeyFields];
    const std::uint32_t sizeId = ids.Of(size);
    if (size && !size->IsEmpty() && sizesSeen.insert(sizeId).second) sizes.insert(*size);
    const long long pieces = TransLeadingId(text(texts[kMergedKeyFields + 1]));
    const Decimal weight = MergedLeadingDecimal(text(texts[kMergedKeyFields + 2]), 9);
    group.pieces += pieces;
    group.weight = group.weight.Plus(weight);
    group.pay = group.pay.Plus(MergedLeadingDecimal(text(texts[kMergedKeyFields + 3]), 9));
    MergedSizeSum& sum = sizeSums[MergedSizeKey(at->second, sizeId)];
    sum.pieces += pieces;
    sum.weight = sum.weight.Plus(weight);
  });
  const std::vector<CString> columns = TransSizeColumns(lookups.GarmentSizes(), sizes);
  PrintDataSetWriter out(std::move(room));
  const MergedColumn texts[] = {{u"工序", u"cProName"},        {u"发单方", u"cCusName"},
                                {u"款号", u"cKuanhao"},        {u"主色", u"cMainClrName"},
                                {u"主色名", u"cMainClrInfo"},  {u"配色", u"cMatchClrName"},
                                {u"配色名", u"cMatchClrInfo"}, {u"员工", u"cUserName"}};
  // The sizes' ids, none for an empty column or a size no cell holds.
  std::vector<std::optional<std::uint32_t>> columnIds;
  for (const CString& column : columns) columnIds.push_back(column.IsEmpty() ? std::nullopt : ids.Find(column));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const MergedGroup& group = groups[g];
    out.Row("明细");
    for (const MergedColumn& column : texts) out.Column(column.element, MergedCellText(*group.first, column.field));
    CString pieces;
    pieces.Format(u"%lld", group.pieces);
    out.Column(u"收发重量", group.weight.Rounded(Decimal::kWeightPlaces).ToCString());
    out.Column(u"收发数量", pieces);
    out.Column(u"总工价", group.pay.Rounded(Decimal::kMoneyPlaces).ToCString());
    for (size_t k = 0; k < columns.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      const auto sum = columnIds[k] ? sizeSums.find(MergedSizeKey(g, *columnIds[k])) : sizeSums.end();
      CString countText, weightText;
      if (sum != sizeSums.end()) {
        countText.Format(u"%lld", sum->second.pieces);
        weightText = sum->second.weight.Rounded(Decimal::kWeightPlaces).ToCString();
      }
      out.Column(NumberedName(u"尺码%d", slot), columns[k]);
      out.Column(NumberedName(u"尺码%d件数", slot), countText);
      out.Column(NumberedName(u"尺码%d重量", slot), weightText);
    }
  }
  TransAddFactory(out, factory);
  return out.Text();
}

}  // namespace

TransPrintSets BuildTransMergedDataSets(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups) {
  TransMergedPrint print;
  return std::move(print.Build(layout, rows, lookups));
}

std::u16string TransMergedPrint::NextRoom() {
  return roomUsed_ < room_.size() ? std::move(room_[roomUsed_++]) : std::u16string();
}

TransPrintSets& TransMergedPrint::Build(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups) {
  room_.clear();
  roomUsed_ = 0;
  for (CString& text : sets_.texts) room_.push_back(std::move(text.str()));
  sets_.texts.clear();
  sets_.failures.clear();
  Fill(layout, rows, lookups);
  room_.clear();  // what no set took
  return sets_;
}

void TransMergedPrint::Fill(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups) {
  TransPrintSets& sets = sets_;
  const TransFactoryInfo factory = lookups.Factory();
  if (layout != TransMergeLayout::kOrder) {
    try {
      if (layout == TransMergeLayout::kStyleColourStaff) {
        sets.texts.push_back(MergedRegroupedRows(rows, factory, lookups, NextRoom()));
      } else {
        sets.texts.push_back(MergedCopier(layout, factory, lookups).Rows(rows, NextRoom()));
      }
    } catch (const std::exception& error) {
      sets.failures.emplace_back(MergedLayoutName(layout), Utf8ToCString(error.what()));
    }
    return;
  }
  // One set per worker id in order of first appearance, each row copied into its set.
  struct Set {
    const GridRowMap* first;
    std::optional<CString> failure;
    std::optional<PrintDataSetWriter> out;
  };
  const GridFieldId userId(u"cUserID");
  std::unordered_map<std::u16string_view, std::size_t> setOfId;
  std::vector<Set> own;
  std::optional<MergedCopier> copier;
  std::optional<CString> unmade;  // why the copier could not be made
  try {
    copier.emplace(layout, factory, lookups);
  } catch (const std::exception& error) {
    unmade = Utf8ToCString(error.what());
  }
  const auto fail = [](Set& set, const std::exception& error) { set.failure = Utf8ToCString(error.what()); };
  MergedEachRow(rows, [&](const GridRowMap& row) {
    const auto user = row.find(userId);
    if (user == row.end()) return;
    const auto [at, added] = setOfId.try_emplace(user->second.m_strText.str(), own.size());
    if (added) own.push_back({&row, unmade, {}});
    Set& set = own[at->second];
    if (set.failure) return;
    try {
      if (!set.out) set.out.emplace(NextRoom());
      copier->Copy(*set.out, row);
    } catch (const std::exception& error) {
      fail(set, error);
    }
  });
  for (Set& set : own) {
    if (!set.failure) {
      try {
        sets.texts.push_back(copier->Finish(*set.out));
        continue;
      } catch (const std::exception& error) {
        fail(set, error);
      }
    }
    const CString id = MergedCellText(*set.first, u"cUserID");
    const CString name = MergedCellText(*set.first, u"cUserName");
    sets.failures.emplace_back(name.IsEmpty() ? id : name + u"(" + id + u")", *set.failure);
  }
}
