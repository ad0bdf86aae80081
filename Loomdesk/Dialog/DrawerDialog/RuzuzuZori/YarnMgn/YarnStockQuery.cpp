/*
 * Fills the pickers and stock cells of the yarn pages. For a colour picker, an order's lines give
 * its colour numbers, the colour records of those numbers become rows, and one stock request for
 * the joined numbers fills in weights, either entry by entry with dye lots or summed per number
 * for a sale. The caller's colour list is filled on first use and reused afterwards. Other
 * functions load the order, mill and customer pickers, refresh the stock of an edited row, check
 * stock before a save, and turn a supplier or colour text into its record's values.
 */
#include "YarnStockQuery.h"
#include "GlobalSettingKeys.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "AppHelpers.h"

#include "DBColorInfo.h"
#include "DBGlobalSet.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DBYarnStockRecord.h"
#include "Decimal.h"
#include "DlgBCGGrid.h"
#include "GridCellPlaces.h"
#include "StringSplit.h"
#include "YarnBatchRows.h"
#include "YarnMovementRules.h"

namespace {

constexpr COLORREF kStockQueryRed = RGB(255, 0, 0);
// Both the starting weight of a new colour row and the mark that no stock has been placed in it.
// The test compares text, so it must stay exactly what StockQueryKg writes for zero.
constexpr char16_t kStockQueryOpen[] = u"0.0000";

void AddColour(std::vector<CYarnColourEntry>& colours, const CString& name, const CString& cylinder,
               const CString& info) {
  if (name.IsEmpty()) return;
  // A number is listed once, and later mentions only fill gaps: ("101", "", "red") followed by
  // ("101", "L5", "blue") leaves "101", "L5", "red".
  auto known =
      std::find_if(colours.begin(), colours.end(), [&](const CYarnColourEntry& e) { return e.cColorName == name; });
  if (known == colours.end()) {
    colours.push_back({name, cylinder, info});
    return;
  }
  if (known->cColorCylinder.IsEmpty()) known->cColorCylinder = cylinder;
  if (known->cColorInfo.IsEmpty()) known->cColorInfo = info;
}

// The lots and texts of an order line may be shorter lists than its names; the names left over
// then get an empty text.
CString StockQueryPieceAt(const std::vector<CString>& pieces, size_t at) {
  return at < pieces.size() ? pieces[at] : CString();
}

// As "%.4f" prints it, without the formatting machinery (a picker writes thousands).
CString StockQueryKg(double kg) {
  // The largest double has 309 digits before the point, so with a sign, the point and four
  // decimals the text always fits.
  char digits[400];
  const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, kg, std::chars_format::fixed, 4);
  if (failed != std::errc()) {
    CString text;
    text.Format(u"%.4f", kg);
    return text;
  }
  CString text;
  // to_chars writes no terminating zero, so the text is taken by its range.
  text.str().assign(digits, end);
  return text;
}

// The first stock entry's weight of the pair, 0 when none or the request failed.
double StockQueryPairStock(const CString& colour, const CString& lot) {
  CDBYarnStockRecordsList stock;
  if (!stock.RequestByColorAndCylinder(colour, lot) || stock.GetCount() == 0) return 0.0;
  const CDBYarnStockRecordData* first = stock.GetAtIndex(0);
  return first ? first->fStockWeight : 0.0;
}

// Each record of a list in order, walked by position (an index costs a walk from the head).
template <class Element, class List, class Visit>
void StockQueryEach(const List& list, Visit visit) {
  // GetNext moves pos on before the visit, and an element of another type is skipped.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* element = dynamic_cast<const Element*>(list.GetNext(pos))) visit(*element);
}

}  // namespace

void SplitCommaList(const CString& text, std::vector<CString>& pieces) {
  // An empty text still gives one empty piece, and the pieces are appended to whatever the vector
  // already holds.
  if (text.IsEmpty()) {
    pieces.emplace_back();
    return;
  }
  std::vector<CString> found;
  SplitStringEx(found, text, u",，");
  pieces.insert(pieces.end(), found.begin(), found.end());
}

void AddOrderColours(const CDBWeavingOrderDetailList& lines, std::vector<CYarnColourEntry>& colours) {
  for (int i = 0; i < lines.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* line = lines.GetAtIndex(i);
    if (!line) continue;
    // The main colour goes in before the matching ones, so its lot and text win when the same
    // number appears again.
    AddColour(colours, line->cMainClrName, line->cMainClrCylinder, line->cMainClrInfo);
    std::vector<CString> names, cylinders, infos;
    SplitCommaList(line->cMatchClrName, names);
    SplitCommaList(line->cMatchClrCylinder, cylinders);
    SplitCommaList(line->cMatchClrInfo, infos);
    // Names lead and the other lists follow by position: names "A,B,C" with lots "L1,L2" give C an
    // empty lot. The single empty piece of a line without matching colours is dropped by
    // AddColour.
    for (size_t k = 0; k < names.size(); ++k)
      AddColour(colours, names[k], StockQueryPieceAt(cylinders, k), StockQueryPieceAt(infos, k));
  }
}

namespace {

using ColourRecord = CDBColorInfoData;

// A new colour row: a copy of the blank row (no lot, the open weight), written in one walk over
// its cells.
const GridRecordLayout<ColourRecord, 8>& ColourRowLayout() {
  // Built on the first call and shared by later ones. The cell cYarnFactory shows the supplier's
  // name, not its code. A column without a getter keeps the blank row's text: an empty lot and the
  // open weight.
  static const GridRecordLayout<ColourRecord, 8> layout(
      {{
          {u"cColorName", [](const ColourRecord& r) { return r.cColorName; }},
          {u"cColorInfo", [](const ColourRecord& r) { return r.cColorInfo; }},
          {u"cYarnFactory", [](const ColourRecord& r) { return r.cYarnFactoryName; }},
          {u"cChengfen", [](const ColourRecord& r) { return r.cChengfen; }},
          {u"cShazhi", [](const ColourRecord& r) { return r.cShazhi; }},
          {u"cLocation", [](const ColourRecord& r) { return r.cLocation; }},
          {u"cColorCylinder", nullptr},
          {u"fStockWeight", nullptr},
      }},
      [](GridRowMap& row) { row[u"fStockWeight"].m_strText = kStockQueryOpen; });
  return layout;
}

}  // namespace

CString AddColourMasterRows(GridTableMap& rows, const CDBColorInfoDataList& master, bool onlyListed,
                            const std::vector<CYarnColourEntry>& colours) {
  std::set<CString> wanted;
  // With onlyListed set and no colours known, this set is empty and no row is added.
  for (const CYarnColourEntry& entry : colours) wanted.insert(entry.cColorName);
  CString joined;
  const auto& layout = ColourRowLayout();
  StockQueryEach<CDBColorInfoData>(master, [&](const CDBColorInfoData& record) {
    if (onlyListed && !wanted.count(record.cColorName)) return;
    // The row count serves as the next key, which is free as long as the keys run from 0 without a
    // gap: rows 0 to 2 are followed by 3.
    const auto [at, added] = rows.try_emplace(static_cast<std::int64_t>(rows.size()), layout.blank);
    if (added) {
      layout.Fill(at->second, record);
    } else {
      // A row already under the key keeps the cells it has.
      for (size_t i = 0; i < layout.places.size(); ++i) {
        // The blank row keeps its cells in its own order; places[i] leads from its i-th cell to
        // the getter of that column.
        const auto& [id, blank] = layout.blank.begin()[i];
        const auto text = layout.texts[layout.places[i]];
        GridRowSetCell(at->second, id, text ? text(record) : blank.m_strText);
      }
    }
    // One name per colour record, so a number with two records is named twice in the text that
    // goes into the stock request.
    joined += record.cColorName;
    joined += u',';
  });
  joined.TrimRight(u',');
  return joined;
}

// Each stock entry takes the next open row of its colour number. With two rows of 101 and entries
// L1 5, L2 3 and L3 1, the rows become L1 5.0000 and L2 3.0000, and the third entry is left out.
void PlaceStockEntries(GridTableMap& rows, const CDBYarnStockRecordsList& stock) {
  // Per colour number the weight and lot cells of its rows in key order and the first of them
  // that may still be open: a row once given a lot or a stock stays closed, so the cursor only
  // moves on. The keys are views of the rows' colour texts, which the placing leaves alone.
  struct Open {
    GridRowCell* weight;
    GridRowCell* lot;
  };
  struct Candidates {
    std::vector<Open> rows;
    size_t next = 0;
  };
  // The entries point into the cells of rows, so no row or cell may be added or removed until the
  // placing is done.
  std::unordered_map<std::u16string_view, Candidates> byColour;
  byColour.reserve(rows.size());
  for (auto& [key, row] : rows) {
    const auto name = row.find(u"cColorName");
    if (name == row.end()) continue;
    const auto weight = row.find(u"fStockWeight");
    const auto lot = row.find(u"cColorCylinder");
    if (weight == row.end() || lot == row.end()) continue;  // never open
    byColour[std::u16string_view(name->second.m_strText)].rows.push_back({&weight->second, &lot->second});
  }
  auto open = [](const Open& row) { return row.weight->m_strText == kStockQueryOpen && row.lot->m_strText.IsEmpty(); };
  StockQueryEach<CDBYarnStockRecordData>(stock, [&](const CDBYarnStockRecordData& entry) {
    const auto found = byColour.find(std::u16string_view(entry.cColorName));
    if (found == byColour.end()) return;
    Candidates& candidates = found->second;
    while (candidates.next < candidates.rows.size() && !open(candidates.rows[candidates.next])) ++candidates.next;
    if (candidates.next >= candidates.rows.size()) return;
    const Open& row = candidates.rows[candidates.next];
    // The cursor is not advanced here: the next entry tests this row again and passes it once it
    // has a lot or a weight. An entry with neither leaves it open, and the next one writes over
    // it.
    row.weight->m_strText = StockQueryKg(entry.fStockWeight);
    row.lot->m_strText = entry.cColorCylinder;
  });
}

namespace {

// The order's colours when none are known, one row per colour record (the order's only when one
// is given), then the stock of those colour numbers placed by `place`.
template <class Place>
void StockQueryColourRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours,
                          Place place) {
  // A list that already has entries is used as it is, so the caller must empty it when the order
  // changes. Without an order the list is not consulted and every colour record gets a row.
  if (colours.empty() && !order.IsEmpty()) {
    CDBWeavingOrderDetailList lines;
    lines.RequestDetail2(order, TRUE);
    AddOrderColours(lines, colours);
  }
  CDBColorInfoDataList master;
  master.RequestList(CString(), 0);
  const CString joined = AddColourMasterRows(rows, master, !order.IsEmpty(), colours);
  // Without any name there is nothing to ask the stock for. If the stock request fails, the new
  // rows stay with their open weight.
  if (joined.IsEmpty()) return;
  CDBYarnStockRecordsList stock;
  if (stock.RequestByColor(joined)) place(rows, stock);
}

}  // namespace

void QueryYarnStockForRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours) {
  StockQueryColourRows(rows, order, colours, &PlaceStockEntries);
}

void QueryYarnSaleStockRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours) {
  // The first key after the rows already there, so that only the rows added below lose their dye
  // lot. This relies on keys running from 0 without a gap, as AddColourMasterRows numbers new rows
  // by the row count.
  const std::int64_t before = rows.empty() ? 0 : rows.rbegin()->first + 1;
  StockQueryColourRows(rows, order, colours, &PlaceSaleStockSums);
  // A sale is picked by colour number alone: its rows carry no dye lot.
  for (auto at = rows.lower_bound(before); at != rows.end(); ++at) at->second.erase(u"cColorCylinder");
}

void PlaceSaleStockSums(GridTableMap& rows, const CDBYarnStockRecordsList& stock) {
  std::map<CString, Decimal> sums;
  StockQueryEach<CDBYarnStockRecordData>(stock, [&](const CDBYarnStockRecordData& entry) {
    // Each entry is rounded to weight places before it is added: 5.5 and 2.25 of one number give
    // 7.75 on its first row.
    const Decimal weight = Decimal::FromDouble(entry.fStockWeight, Decimal::kWeightPlaces);
    const auto [at, added] = sums.emplace(entry.cColorName, weight);
    if (!added) at->second = at->second.Plus(weight);
  });
  for (auto& [key, row] : rows) {
    const auto name = row.find(u"cColorName");
    if (name == row.end()) continue;
    const auto sum = sums.find(name->second.m_strText);
    if (sum == sums.end()) continue;
    row[u"fStockWeight"].m_strText = sum->second.ToCString();
    // The first row of a number takes its sum; a later one keeps what it holds.
    sums.erase(sum);
  }
}

// Runs the check below with the stock weights that CDBYarnStockRecordsList supplies.
BOOL CheckYarnStockForRows(const GridTableMap& rows) {
  return CheckYarnStockForRows(
      rows, [](YarnStockWeightMap& stock) { return CDBYarnStockRecordsList::FillStockWeights(stock); });
}

BOOL CheckYarnStockForRows(const GridTableMap& rows, const YarnStockFill& fill) {
  // FALSE means the user has already been told, by a box to confirm or by a red tip shown for the
  // refusal's seconds, so the caller need only stop its save.
  const std::optional<YarnSaveRefusal> refusal = CheckYarnStockOfRows(rows, fill);
  if (!refusal) return TRUE;
  if (refusal->box)
    ShowPromptBox(refusal->text, MB_ICONERROR);
  else
    ShowColoredTip(refusal->text, kStockQueryRed, refusal->seconds);
  return FALSE;
}

int FillRowStockFromService(CDlgBCGGrid* panel, int row, int column) {
  if (!panel || row < 0 || column < 0) return 0;
  const CString field = panel->GetColumnFieldId(column);
  CString colour;
  panel->GetCellText(colour, row, u"cColorName");
  // Holds colour by reference, so the cell must be read into it before the first call, as is done
  // above.
  auto showStock = [panel, row, &colour](const CString& lot) {
    panel->SetCellText(StockQueryKg(StockQueryPairStock(colour, lot)), row, u"YarnCurrentStock");
  };
  if (field.CompareNoCase(u"cColorCylinder") == 0) {
    CString lot;
    panel->GetCellText(lot, row, u"cColorCylinder");
    showStock(lot);
  } else if (field.CompareNoCase(u"cColorName") == 0) {
    // A new colour makes the old lot meaningless, so the options are replaced, the first lot is
    // chosen and its stock is shown. A colour without lots clears the lot cell and looks up the
    // stock for an empty lot.
    std::vector<CString> lots;
    CDBYarnStockRecordsList::RequestCylinders2(lots, colour);
    panel->SetCellOptions(lots, row, u"cColorCylinder");
    const CString first = lots.empty() ? CString() : lots.front();
    panel->SetCellText(first, row, u"cColorCylinder");
    showStock(first);
  }
  return 0;
}

int LoadOrderPickerRows(GridTableMap& rows) {
  // Any setting other than 0 becomes 1, and a missing one counts as 0. The rows passed in are
  // replaced, not added to.
  const int needCheck = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::OrderNeedsApproval, 0) != 0 ? 1 : 0;
  CDBWeavingOrderRdList orders;
  orders.RequestCommonList(TRUE, needCheck, TRUE, FALSE, FALSE);
  rows = orders.ToTableRows();
  return static_cast<int>(rows.size());
}

int LoadYarnMillPickerRows(GridTableMap& rows) {
  // Cleared before the list is fetched, so a missing list leaves an empty picker instead of old
  // rows.
  rows.clear();
  CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  if (!suppliers) return 0;
  suppliers->RequestList();
  suppliers->ToTableRows(rows, u"纱线厂家", 0);
  return static_cast<int>(rows.size());
}

int LoadYarnCustomerPickerRows(GridTableMap& rows) {
  rows.clear();
  CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
  if (!customers) return 0;
  // The shared list is requested again on each call, before its rows are taken.
  customers->RequestList();
  customers->ToTableRows(rows, kYarnCustomerKind, 0);
  return static_cast<int>(rows.size());
}

const CDBMaterialCusMgnData* YarnCustomerByCode(const CDBMaterialCusMgnList& customers, const CString& code) {
  // Keeps an empty code from matching a customer that has none. The pointer returned belongs to
  // the list and must not outlive its entry.
  if (code.IsEmpty()) return nullptr;
  for (int i = 0; i < customers.GetCount(); ++i)
    if (const CDBMaterialCusMgnData* customer = customers.GetAtIndex(i);
        customer && customer->cMaterialCusCode == code && customer->cType == kYarnCustomerKind)
      return customer;
  return nullptr;
}

double YarnTubeWeightSetting() {
  CString value = CDBGlobalSetData::RequestValue(globalkey::TubeWeight);
  value.Trim();
  // strtod reads the leading number and ignores the rest: "0.35kg" gives 0.35 and a text without a
  // number gives 0.
  return value.IsEmpty() ? 0.0 : std::strtod(value.ToUtf8().c_str(), nullptr);
}

// The text is taken by value, so a caller may pass the same string as code or name although both
// are overwritten at once. The name is tried before the code, so a mill's name wins over an equal
// code. Without a match the code stays empty and the name is the text as given.
void ResolveYarnSupplier(CString text, CString& code, CString& name) {
  code.Empty();
  name = text;
  if (text.IsEmpty()) return;
  const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  const CDBSupplierMgnData* supplier = suppliers ? suppliers->FindByNameAndType(text, u"纱线厂家") : nullptr;
  if (!supplier && suppliers) supplier = suppliers->FindByCode(text);
  if (!supplier) return;
  code = supplier->cSupplierCode;
  name = supplier->cSupplierName;
}

CYarnColourTexts YarnColourTexts(const CString& colour, const std::vector<CYarnColourEntry>& colours) {
  CYarnColourTexts texts;
  if (colour.IsEmpty()) return texts;
  CDBColorInfoData record;
  // The colour record wins over the order's own texts. Only when it cannot be read does the list
  // below supply the colour text, and then bFound is not set and the yarn count, supplier and
  // price are left unfilled.
  if (record.RequestByName(colour)) {
    texts.cColorInfo = record.cColorInfo;
    texts.cShazhi = record.cShazhi;
    texts.cChengfen = record.cChengfen;
    texts.cYarnFactory = record.cYarnFactory;
    texts.cYarnFactoryName = record.cYarnFactoryName;
    texts.cLocation = record.cLocation;
    texts.fUnitPrice = record.fUnitPrice;
    texts.bFound = TRUE;
    return texts;
  }
  for (const CYarnColourEntry& entry : colours)
    if (entry.cColorName == colour) {
      texts.cColorInfo = entry.cColorInfo;
      break;
    }
  return texts;
}
