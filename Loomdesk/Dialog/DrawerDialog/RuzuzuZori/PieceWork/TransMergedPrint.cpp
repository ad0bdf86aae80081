#include "TransMergedPrint.h"

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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

const GridRowCell* MergedCell(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? nullptr : &cell->second;
}

// The leading number of a cell text ("12.50元" -> 12.50), exactly; 0 without one.
Decimal MergedLeadingDecimal(const CString& text, int places) {
  const std::string utf8 = CStringToUtf8(text);
  size_t i = 0;
  while (i < utf8.size() && (utf8[i] == ' ' || utf8[i] == '\t')) ++i;
  const size_t start = i;
  if (i < utf8.size() && (utf8[i] == '-' || utf8[i] == '+')) ++i;
  while (i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9') ++i;
  if (i < utf8.size() && utf8[i] == '.') {
    ++i;
    while (i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9') ++i;
  }
  return Decimal::Parse(std::string_view(utf8).substr(start, i - start), places).value_or(Decimal(0, places));
}

// The rows lie apart in memory: each row is visited while the cells of the row kMergedAhead on
// are fetched. `row` gives the row an iterator stands at.
constexpr std::size_t kMergedAhead = 4;
template <class It, class RowAt, class Visit>
void MergedEachRow(It first, It last, RowAt&& row, Visit&& visit) {
  It ahead = first;
  for (std::size_t i = 0; i < kMergedAhead && ahead != last; ++i) ++ahead;
  for (; first != last; ++first) {
    if (ahead != last) {
      const GridRowMap& next = row(ahead);
      if (!next.empty()) DBPrefetch(&*next.begin(), next.size() * sizeof(GridRowMap::value_type));
      ++ahead;
    }
    visit(row(first));
  }
}

template <class Visit>
void MergedEachRow(const GridTableMap& rows, Visit&& visit) {
  MergedEachRow(
      rows.begin(), rows.end(), [](GridTableMap::const_iterator at) -> const GridRowMap& { return at->second; }, visit);
}

template <class Visit>
void MergedEachRow(const std::vector<const GridRowMap*>& rows, Visit&& visit) {
  MergedEachRow(
      rows.begin(), rows.end(),
      [](std::vector<const GridRowMap*>::const_iterator at) -> const GridRowMap& { return **at; }, visit);
}

// The copied layouts of one print: the columns' tags and cell ids made once, and each order's
// picture asked once.
class MergedCopier {
 public:
  MergedCopier(TransMergeLayout layout, const TransFactoryInfo& factory, TransPrintLookups& lookups)
      : factory_(factory), lookups_(lookups) {
    for (const MergedColumn& column : MergedLayoutColumns(layout))
      columns_.push_back({PrintDataSetName(column.element), column.field ? GridFieldId(column.field) : GridFieldId(),
                          column.field == nullptr});
  }

  // The rows (a table or a list of its rows) copied cell by cell into the layout's columns, then
  // the factory.
  template <class Table>
  CString Rows(const Table& rows) {
    PrintDataSetWriter out;
    out.Reserve(rows.size() * columns_.size() * kUnitsPerColumn);
    MergedEachRow(rows, [&](const GridRowMap& row) {
      out.Row("明细");
      for (const Column& column : columns_)
        out.Column(column.name, column.picture ? Picture(Text(row, order_)) : Text(row, column.field));
    });
    TransAddFactory(out, factory_);
    return out.Text();
  }

 private:
  static constexpr std::size_t kUnitsPerColumn = 32;  // a column's tags and a short text

  struct Column {
    PrintDataSetName name;
    GridFieldId field;
    bool picture;  // the order's picture
  };

  const CString& Text(const GridRowMap& row, const GridFieldId& field) const {
    const auto cell = row.find(field);
    return cell == row.end() ? empty_ : cell->second.m_strText;
  }

  // The order's picture path; the texts of the rows outlive the copier.
  const CString& Picture(const CString& order) {
    const auto found = pictures_.find(order.str());
    if (found != pictures_.end()) return found->second;
    if (!folder_) folder_ = lookups_.UserOrderFolder();
    CString path = TransOrderPicturePath(*folder_, order, lookups_.OrderMainPicture(order));
    return pictures_.try_emplace(order.str(), std::move(path)).first->second;
  }

  const TransFactoryInfo& factory_;
  TransPrintLookups& lookups_;
  std::optional<CString> folder_;
  const GridFieldId order_{u"cWeaveOrder"};
  const CString empty_;
  std::vector<Column> columns_;
  std::unordered_map<std::u16string_view, CString> pictures_;
};

// A line of the style, colour and worker layout: its first row's texts and the sums.
struct MergedGroup {
  std::vector<CString> key;
  const GridRowMap* first = nullptr;
  long long pieces = 0;
  Decimal weight{0, 9}, pay{0, 9};
  std::map<CString, long long> sizePieces;
  std::map<CString, Decimal> sizeWeights;
};

const char16_t* const kMergedGroupFields[] = {u"cProName",     u"cCusName",      u"cKuanhao",      u"cMainClrName",
                                              u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo", u"cUserName",
                                              u"cUserID"};  // two workers of one name stay apart

CString MergedRegroupedRows(const std::vector<const GridRowMap*>& rows, const TransFactoryInfo& factory,
                            TransPrintLookups& lookups) {
  std::vector<MergedGroup> groups;
  std::map<std::vector<CString>, size_t> groupOfKey;
  std::set<CString> sizes;
  for (const GridRowMap* row : rows) {
    std::vector<CString> key;
    for (const char16_t* field : kMergedGroupFields) key.push_back(MergedCellText(*row, field));
    auto [at, added] = groupOfKey.emplace(key, groups.size());
    if (added) groups.push_back(MergedGroup{key, row, 0, Decimal(0, 9), Decimal(0, 9), {}, {}});
    MergedGroup& group = groups[at->second];
    const CString size = MergedCellText(*row, u"cChiMa");
    if (MergedCell(*row, u"cChiMa") && !size.IsEmpty()) sizes.insert(size);
    const long long pieces = TransLeadingId(MergedCellText(*row, u"nReceiptNum"));
    const Decimal weight = MergedLeadingDecimal(MergedCellText(*row, u"fReceiptWeight"), 9);
    group.pieces += pieces;
    group.weight = group.weight.Plus(weight);
    group.pay = group.pay.Plus(MergedLeadingDecimal(MergedCellText(*row, u"fZongGongJia"), 9));
    group.sizePieces[size] += pieces;
    auto sizeWeight = group.sizeWeights.try_emplace(size, 0, 9).first;
    sizeWeight->second = sizeWeight->second.Plus(weight);
  }
  const std::vector<CString> columns = TransSizeColumns(lookups.GarmentSizes(), sizes);
  PrintDataSetWriter out;
  const MergedColumn texts[] = {{u"工序", u"cProName"},        {u"发单方", u"cCusName"},
                                {u"款号", u"cKuanhao"},        {u"主色", u"cMainClrName"},
                                {u"主色名", u"cMainClrInfo"},  {u"配色", u"cMatchClrName"},
                                {u"配色名", u"cMatchClrInfo"}, {u"员工", u"cUserName"}};
  for (const MergedGroup& group : groups) {
    out.Row("明细");
    for (const MergedColumn& column : texts) out.Column(column.element, MergedCellText(*group.first, column.field));
    CString pieces;
    pieces.Format(u"%lld", group.pieces);
    out.Column(u"收发重量", group.weight.Rounded(Decimal::kWeightPlaces).ToCString());
    out.Column(u"收发数量", pieces);
    out.Column(u"总工价", group.pay.Rounded(Decimal::kMoneyPlaces).ToCString());
    for (size_t k = 0; k < columns.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      const auto count = columns[k].IsEmpty() ? group.sizePieces.end() : group.sizePieces.find(columns[k]);
      const auto weight = columns[k].IsEmpty() ? group.sizeWeights.end() : group.sizeWeights.find(columns[k]);
      CString countText;
      if (count != group.sizePieces.end()) countText.Format(u"%lld", count->second);
      out.Column(NumberedName(u"尺码%d", slot), columns[k]);
      out.Column(NumberedName(u"尺码%d件数", slot), countText);
      out.Column(NumberedName(u"尺码%d重量", slot), weight == group.sizeWeights.end()
                                                        ? CString()
                                                        : weight->second.Rounded(Decimal::kWeightPlaces).ToCString());
    }
  }
  TransAddFactory(out, factory);
  return out.Text();
}

}  // namespace

TransPrintSets BuildTransMergedDataSets(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups) {
  TransPrintSets sets;
  const TransFactoryInfo factory = lookups.Factory();
  if (layout != TransMergeLayout::kOrder) {
    try {
      if (layout == TransMergeLayout::kStyleColourStaff) {
        std::vector<const GridRowMap*> all;
        all.reserve(rows.size());
        for (const auto& [number, row] : rows) all.push_back(&row);
        sets.texts.push_back(MergedRegroupedRows(all, factory, lookups));
      } else {
        sets.texts.push_back(MergedCopier(layout, factory, lookups).Rows(rows));
      }
    } catch (const std::exception& error) {
      sets.failures.emplace_back(MergedLayoutName(layout), Utf8ToCString(error.what()));
    }
    return sets;
  }
  // One set per worker id in order of first appearance.
  const GridFieldId userId(u"cUserID");
  std::unordered_map<std::u16string_view, std::size_t> setOfId;
  std::vector<std::vector<const GridRowMap*>> rowsOfSet;
  MergedEachRow(rows, [&](const GridRowMap& row) {
    const auto user = row.find(userId);
    if (user == row.end()) return;
    const auto [at, added] = setOfId.try_emplace(user->second.m_strText.str(), rowsOfSet.size());
    if (added) rowsOfSet.emplace_back();
    rowsOfSet[at->second].push_back(&row);
  });
  std::optional<MergedCopier> copier;
  for (const auto& own : rowsOfSet) {
    try {
      if (!copier) copier.emplace(layout, factory, lookups);
      sets.texts.push_back(copier->Rows(own));
    } catch (const std::exception& error) {
      const CString id = MergedCellText(*own.front(), u"cUserID");
      const CString name = MergedCellText(*own.front(), u"cUserName");
      sets.failures.emplace_back(name.IsEmpty() ? id : name + u"(" + id + u")", Utf8ToCString(error.what()));
    }
  }
  return sets;
}
