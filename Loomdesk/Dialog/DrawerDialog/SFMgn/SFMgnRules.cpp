/*
 * Decides what the stock document page does with its entry values, panes and piece counts, without
 * touching a widget. Recalculations return a map of just the cells to change, for the caller to
 * write back. A layout is first built, then fitted to the client area, and its splitters are
 * dragged from there; it lives in the caller's struct. The quantity check picks one routine per
 * kind, which asks for counts one by one through the given services and stops at the first that
 * fails. Nothing is remembered between calls.
 */
#include "SFMgnRules.h"
#include "GlobalSettingKeys.h"

#include <algorithm>
#include <cmath>

#include "Decimal.h"

namespace {

// A row's position is its kind number. RecalculateEntry and CheckLineQuantities use the same
// numbers directly, so reordering rows would attach the wrong rules to a kind.
const SFMgnKind kKinds[] = {
    {u"RK",
     u"入库管理",
     {{u"cCode", u"入库单号"}, {u"cCangKu", u"仓库"}, {u"cMemo", u"备注"}},
     132,
     212,
     u"入库查询",
     u"审核入库",
     globalkey::StockInType,
     globalkey::StockInUseScale,
     globalkey::StockInScanAutoSave,
     u"\\用户文件\\订单\\HelpVideo\\入库和出库管理.mp4"},
    {u"CK",
     u"出库管理",
     {{u"cCode", u"出库单号"}, {u"cCangKu", u"仓库"}, {u"cMemo", u"备注"}},
     133,
     213,
     u"出库查询",
     u"审核出库",
     globalkey::StockOutType,
     globalkey::StockOutUseScale,
     globalkey::StockOutScanAutoSave,
     u"\\用户文件\\订单\\HelpVideo\\入库和出库管理.mp4"},
    {u"FH",
     u"发货管理",
     {{u"cCusCode", u"客户"}, {u"cCode", u"发货单号"}},
     137,
     206,
     u"发货查询",
     u"审核发货",
     globalkey::ShipmentType,
     globalkey::ShipmentUseScale,
     globalkey::ShipmentScanAutoSave,
     u"\\用户文件\\订单\\HelpVideo\\发货和收货管理.mp4"},
    {u"TH",
     u"退货管理",
     {{u"cCusCode", u"客户"}, {u"cCode", u"退货单号"}},
     138,
     229,
     u"退货查询",
     u"审核退货",
     globalkey::ReturnType,
     globalkey::ReturnUseScale,
     globalkey::ReturnScanAutoSave,
     u"\\用户文件\\订单\\HelpVideo\\发货和收货管理.mp4"},
};

// Field keys match in either case, so the helpers below scan the map instead of looking a key up.
bool SFMgnIs(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

// A missing row reads as 0 just like a row holding 0; SFMgnHas tells the two apart.
double SFMgnValue(const EntryNumbers& values, const char16_t* key) {
  for (const auto& [name, value] : values)
    if (SFMgnIs(name, key)) return value;
  return 0.0;
}

bool SFMgnHas(const EntryNumbers& values, const char16_t* key) {
  return std::any_of(values.begin(), values.end(), [key](const auto& pair) { return SFMgnIs(pair.first, key); });
}

// The value divided by n; 0 when n is 0 or less.
double PerPiece(double value, double n) { return n > 0 ? value / n : 0.0; }

int ReadInt(const CString& text) {
  const std::optional<Decimal> value = Decimal::ParseText(text, 0);
  return value ? static_cast<int>(value->Units()) : 0;
}

}  // namespace

const SFMgnKind& SFMgnKindOf(int kind) { return kKinds[kind >= 0 && kind < 4 ? kind : 0]; }

CString SFMgnSavedTip(int kind) {
  const SFMgnKind& row = SFMgnKindOf(kind);
  const CString code = row.code;
  // Stock-in and returns share the last wording, since both add to the stock.
  const char16_t* effect = code == u"FH" ? u"计为已发货" : code == u"CK" ? u"扣减库存" : u"计入库存";
  CString tip;
  tip.Format(u"保存成功！明细在当前%s单中，【%s】后%s", SFMgnKindWord(kind).GetString(), row.verifyCaption, effect);
  return tip;
}

CString SFMgnKindWord(int kind) { return CString(SFMgnKindOf(kind).caption).Left(2); }

// Weight entry locks the pieces because RecalculateEntry derives them from the weight, while piece
// entry leaves them open. An unknown type gets the barcode list.
const std::vector<CString>& SFMgnLockedKeys(int entryType) {
  static const std::vector<CString> byBarcode = {u"cCode",         u"cMainClrName",      u"cMainClrCylinder",
                                                 u"cMatchClrName", u"cMatchClrCylinder", u"cChiMa",
                                                 u"nJianshu",      u"cYarnChengfen"};
  static const std::vector<CString> byWeight = {u"cBarCode", u"nJianshu", u"cYarnChengfen"};
  static const std::vector<CString> byPieces = {u"cBarCode", u"cYarnChengfen"};
  if (entryType == kEntryByWeight) return byWeight;
  if (entryType == kEntryByPieces) return byPieces;
  return byBarcode;
}

// An empty string and no value mean different things here: the first blanks the row, the second
// leaves it alone.
std::optional<CString> SFMgnClearedValue(const CString& key, BOOL clearOrder) {
  if (SFMgnIs(key, u"fWeight") || SFMgnIs(key, u"fPrice")) return CString(u"0.0");
  if (SFMgnIs(key, u"nJianshu")) return CString(u"0");
  for (const char16_t* text :
       {u"cBarCode", u"cMainClrName", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrCylinder", u"cChiMa"})
    if (SFMgnIs(key, text)) return CString();
  CString lower = key;
  lower.MakeLower();
  // The key is lowered first, so this catches every key with "define" anywhere in it, in whatever
  // case.
  if (lower.Find(u"define") >= 0) return CString();
  if (SFMgnIs(key, u"cCode") && clearOrder) return CString();
  return std::nullopt;
}

bool SFMgnEntryHoldsInput(const std::map<CString, CString>& values) {
  for (const auto& [key, value] : values) {
    // Asking the clearing rule itself keeps both in step when a field is added. With FALSE the
    // order number is a kept row, so an order alone does not count as input.
    const std::optional<CString> cleared = SFMgnClearedValue(key, FALSE);
    if (!cleared) continue;
    CString text = value;
    text.Trim();
    if (cleared->IsEmpty()) {
      // Number rows count only when they parse to something other than 0, so "0", "0.0" and "0.00"
      // are all idle. Text that does not parse is passed over as well.
      if (!text.IsEmpty()) return true;
    } else if (const std::optional<Decimal> number = Decimal::ParseText(text, 6); number && number->ToDouble() != 0.0) {
      return true;
    }
  }
  return false;
}

double PiecesTimes(long long pieces, double unit, int places) {
  // The unit keeps four more places than the result, so it is not cut before multiplying. At two
  // places, 100 pieces at 0.125 give 12.50; a unit first rounded to 0.13 would give 13.00.
  return Decimal(pieces, 0).Times(Decimal::FromDouble(unit, places + 4), places).ToDouble();
}

// The values already contain the edited number, and the other cells still hold their state from
// before the edit.
EntryNumbers RecalculateEntry(int entryType, int kind, const CString& key, const EntryNumbers& values,
                              const OrderUnitValues& order) {
  EntryNumbers out;
  const double n = SFMgnValue(values, u"nJianshu");
  const auto write = [&](const char16_t* target, double value) {
    // A target the entry has no row for is dropped, so the result names only cells that exist.
    if (SFMgnHas(values, target)) out[target] = value;
  };
  const auto times = [&](double count, double unit, int places) {
    return PiecesTimes(static_cast<long long>(count), unit, places);
  };
  const double weightSingle = SFMgnValue(values, u"fWeightSingle");
  const double priceSingle = SFMgnValue(values, u"fPriceSingle");
  const double weight = SFMgnValue(values, u"fWeight");
  const double price = SFMgnValue(values, u"fPrice");
  // Pieces stay fixed here, so total and unit simply follow each other: with 4 pieces, a weight of
  // 2 sets the unit weight to 0.5. With no pieces the unit becomes 0.
  if (entryType == kEntryByBarcode) {
    if (SFMgnIs(key, u"fWeightSingle")) write(u"fWeight", times(n, weightSingle, Decimal::kWeightPlaces));
    if (SFMgnIs(key, u"fPriceSingle")) write(u"fPrice", times(n, priceSingle, Decimal::kMoneyPlaces));
    if (SFMgnIs(key, u"fWeight")) write(u"fWeightSingle", PerPiece(weight, n));
    if (SFMgnIs(key, u"fPrice")) write(u"fPriceSingle", PerPiece(price, n));
    return out;
  }
  if (entryType == kEntryByWeight) {
    if (SFMgnIs(key, u"fWeightSingle") || SFMgnIs(key, u"fWeight")) {
      // Single precision, truncated toward zero: 1.0 / 0.3 gives 3, 0.29 / 0.3 gives 0.
      const float pieces = weightSingle != 0.0 ? static_cast<float>(weight) / static_cast<float>(weightSingle) : 0.0f;
      const double count = std::trunc(pieces);
      write(u"nJianshu", count);
      // The price uses the new count, because n is still the number from before this edit. With
      // weight 10, unit weight 3 and unit price 2.5, the count is 3 and the price 7.50.
      write(u"fPrice", times(count, priceSingle, Decimal::kMoneyPlaces));
    }
    if (SFMgnIs(key, u"fPriceSingle")) write(u"fPrice", times(n, priceSingle, Decimal::kMoneyPlaces));
    if (SFMgnIs(key, u"fPrice")) write(u"fPriceSingle", PerPiece(price, n));
    return out;
  }
  const bool edited = SFMgnIs(key, u"nJianshu") || SFMgnIs(key, u"fWeightSingle") || SFMgnIs(key, u"fWeight") ||
                      SFMgnIs(key, u"fPriceSingle") || SFMgnIs(key, u"fPrice");
  if (!edited) return out;
  // A typed shipping weight is kept as the total, so this returns before the multiplication below
  // would replace it. Only the real unit weight follows: 5.2 over 10 pieces gives 0.52.
  if (kind == 2 && SFMgnIs(key, u"fWeight")) {
    write(u"fWeightSingleReal", PerPiece(weight, n));
    return out;
  }
  double w = weightSingle, p = priceSingle;
  // The order's values stand in only for units of 0 or less, and only for this multiplication; the
  // unit cells are not written. With 4 pieces, no unit weight and 0.35 from the order, the weight
  // becomes 1.4.
  if (order.loaded) {
    if (w <= 0) w = order.perWeight;
    if (p <= 0) p = order.unitPrice;
  }
  write(u"fWeight", times(n, w, Decimal::kWeightPlaces));
  write(u"fPrice", times(n, p, Decimal::kMoneyPlaces));
  return out;
}

EntryNumbers ScaleReadingValues(int entryType, double reading, const EntryNumbers& values) {
  EntryNumbers out;
  const auto write = [&](const char16_t* target, double value) {
    if (SFMgnHas(values, target)) out[target] = value;
  };
  write(u"fWeight", reading);
  if (entryType != kEntryByWeight) {
    // The piece count is given in these modes, so the reading is spread over it: 6 on 4 pieces
    // gives 1.5 each, and 0 when there are no pieces.
    write(u"fWeightSingle", PerPiece(reading, SFMgnValue(values, u"nJianshu")));
  } else {
    const double single = SFMgnValue(values, u"fWeightSingle");
    // Here the unit weight is given and only whole pieces count: a reading of 10 at 3 each gives
    // 3. Without a positive unit weight the count is 0.
    write(u"nJianshu", single > 0 ? std::trunc(reading / single) : 0.0);
  }
  return out;
}

// ---- layout ---------------------------------------------------------------------------------------

namespace {
constexpr int kMinLeft = 300;
constexpr int kMinHeaderBottom = 100;
constexpr int kTop = 40;
constexpr int kHeaderRowHeight = 50;
constexpr int kHeaderBorders = 4;
}  // namespace

SFMgnLayout InitialSFMgnLayout(const CString& sizeX, const CString& sizeY, int headerRows) {
  const int x = std::max(ReadInt(sizeX), kMinLeft);
  const int stored = ReadInt(sizeY);
  // The stored value is a bottom edge, not a height, so the fitted one includes the top offset.
  // Three rows give 40 + 150 + 4 = 194; no rows give 44, which the next line raises to 100.
  const int fitting = kTop + headerRows * kHeaderRowHeight + kHeaderBorders;
  const int y = std::max(stored > 0 ? stored : fitting, kMinHeaderBottom);
  SFMgnLayout layout;
  layout.header = CRect(0, kTop, x, y);
  // The entry and rows panes start without extent; FitSFMgnLayout must run before they can be
  // shown. The gaps of 3 and 5 separate them from the header.
  layout.entry = CRect(0, y + 3, x, y + 3);
  layout.rows = CRect(x + 5, kTop, x + 5, kTop);
  return layout;
}

// Only the outer edges follow the window, so a resize leaves both splitters where the user put
// them.
void FitSFMgnLayout(SFMgnLayout& layout, const CRect& client) {
  layout.rows.right = client.right;
  layout.rows.bottom = client.bottom;
  layout.entry.bottom = client.bottom - 1 - 40;
}

// The vertical splitter is tested first and wins where the two reach zones overlap. The tested
// edges are the ones DropSFMgnSplitter measures from.
int SFMgnSplitterAt(const SFMgnLayout& layout, CPoint point, int reach) {
  if (std::abs(point.x - layout.rows.left) <= reach && point.y >= layout.rows.top && point.y <= layout.rows.bottom)
    return 0;
  if (std::abs(point.y - layout.entry.top) <= reach && point.x >= layout.entry.left && point.x <= layout.entry.right)
    return 1;
  return -1;
}

void DropSFMgnSplitter(SFMgnLayout& layout, int splitter, CPoint point) {
  if (splitter == 0) {
    // The same shift goes to all three edges, which keeps the gap between the panes. With the rows
    // at 305, a drop at 400 moves each edge by 95.
    const int d = point.x - layout.rows.left;
    if (d >= 0) {
      layout.header.right += d;
      layout.entry.right += d;
      layout.rows.left += d;
    } else if (layout.rows.left + d >= kMinLeft) {
      layout.header.right += d;
      layout.entry.right += d;
      layout.rows.left += d;
    } else {
      // Too far left, the edges are set outright instead of shifted: a drop at 250 puts the header
      // and entry edge at 300 and the rows at 305.
      layout.header.right = kMinLeft;
      layout.entry.right = kMinLeft;
      layout.rows.left = kMinLeft + 5;
    }
  } else if (splitter == 1) {
    const int d = point.y - layout.entry.top;
    if (d >= 0) {
      layout.header.bottom += d;
      layout.entry.top += d;
    } else if (layout.entry.top + d >= kMinHeaderBottom) {
      layout.header.bottom += d;
      layout.entry.top += d;
    } else {
      // The same stop for the horizontal splitter: a drop at 60 leaves the header bottom at 105
      // and the entry top at 110.
      layout.header.bottom = kMinHeaderBottom + 5;
      layout.entry.top = kMinHeaderBottom + 10;
    }
  }
}

// ---- the quantity rule ---------------------------------------------------------------------------

namespace {

// A count that stops the rule when it did not come: its tip shown, nothing compared.
std::optional<long long> SFMgnCounted(const PieceCount& count, const QuantityServices& services) {
  // No reply and a refusal get different tips, the refusal using the service's own message when it
  // has one. Callers answer an empty result with a default verdict, which does not pass.
  if (count.answered && count.ok) return count.count;
  services.tip(count.answered ? (count.mesg.IsEmpty() ? CString(u"服务器异常！") : count.mesg)
                              : CString(u"网络异常！"));
  return std::nullopt;
}

CString SFMgnFormatted(const char16_t* format, const LineQuantities& line) {
  CString text;
  text.Format(format, line.main.GetString(), line.size.GetString());
  return text;
}

CString SFMgnFormatted(const char16_t* format, const LineQuantities& line, long long a, long long b, long long c) {
  CString text;
  // The formats use %d, which reads an int, so the 64-bit counts must be narrowed before they go
  // through the variable arguments.
  text.Format(format, line.main.GetString(), line.size.GetString(), static_cast<int>(a), static_cast<int>(b),
              static_cast<int>(c));
  return text;
}

QuantityVerdict SFMgnPassed() {
  QuantityVerdict verdict;
  verdict.pass = TRUE;
  return verdict;
}

QuantityVerdict SFMgnStockIn(const LineQuantities& line, const QuantityServices& s) {
  // Without an order there is no total to compare with, so the line passes and no count is
  // requested.
  if (line.order.IsEmpty()) return SFMgnPassed();
  const auto total = SFMgnCounted(s.orderPieces(line), s);
  if (!total) return {};
  // Unverified documents in every warehouse are included, so lines still waiting already use up
  // the order's total. With 100 ordered and 90 booked, 10 more pass and 11 do not.
  const auto booked = SFMgnCounted(s.documentPieces(line, u"RK", FALSE, 1), s);
  if (!booked) return {};
  if (*total >= *booked + line.pieces) return SFMgnPassed();
  // The setting is on by default and lets the user decide on an overrun; at 0 the box only informs
  // and the line is refused.
  if (s.setting(globalkey::TransceiveAboveOrderTotal, 1) != 0) {
    const CString text =
        SFMgnFormatted(u"订单(主色:%s,尺码:%s) 总件数(%d) 已入库件数(%d) 当前入库件数(%d) 将超出是否继续？", line,
                       *total, *booked, line.pieces);
    return s.ask(text, MB_YESNO) == IDYES ? SFMgnPassed() : QuantityVerdict{};
  }
  s.ask(SFMgnFormatted(u"订单(主色:%s,尺码:%s) 总件数(%d) 已入库件数(%d) 当前入库件数(%d) 将超出禁止操作！", line,
                       *total, *booked, line.pieces),
        MB_OK);
  return {};
}

QuantityVerdict SFMgnStockOut(const LineQuantities& line, const QuantityServices& s) {
  // This stays empty for a line without an order; it is read only after the branch for such lines
  // has returned.
  std::optional<long long> stockedIn;
  if (!line.order.IsEmpty()) {
    stockedIn = SFMgnCounted(s.documentPieces(line, u"RK", TRUE, 0), s);
    if (!stockedIn) return {};
  }
  const auto allOut = SFMgnCounted(s.documentPieces(line, u"CK", TRUE, 1), s);
  if (!allOut) return {};
  const auto verifiedOut = SFMgnCounted(s.documentPieces(line, u"CK", TRUE, 0), s);
  if (!verifiedOut) return {};
  const auto stock = SFMgnCounted(s.stockPieces(line), s);
  if (!stock) return {};
  // Unverified stock-outs have not reduced the stock yet, so they are held back from it: 50 in all
  // with 40 verified leaves 10 pending.
  const long long pending = *allOut - *verifiedOut;
  // With no order there is no stock-in count to stay under, so only the warehouse stock limits the
  // line.
  if (line.order.IsEmpty()) {
    if (*stock >= line.pieces + pending) return SFMgnPassed();
    s.ask(SFMgnFormatted(u"订单(主色:%s,尺码:%s) 库存件数(%d) 出库中件数(%d) 当前录入件数(%d) 将超出,禁止操作！", line,
                         *stock, pending, line.pieces),
          MB_OK);
    return {};
  }
  // Only verified stock-ins count as received, while waiting stock-outs count as gone. With 60 in
  // and 50 out, a line of 11 is refused.
  if (*stockedIn < *allOut + line.pieces) {
    s.ask(u"出库件数不允许超过入库件数！", MB_OK);
    return {};
  }
  // The order's balance may be enough while the shelf is not: a stock of 20 with 10 pending can't
  // cover a line of 11.
  if (*stock < line.pieces + pending) {
    s.ask(u"库存不足！", MB_OK);
    return {};
  }
  return SFMgnPassed();
}

QuantityVerdict SFMgnShipping(const LineQuantities& line, const QuantityServices& s) {
  const int belongs = s.belongsTo(line.order, line.customer);
  if (belongs < 0) {
    s.tip(u"网络异常！");
    return {};
  }
  if (belongs == 0) {
    s.tip(u"加工单不属于该客户!");
    return {};
  }
  // Only verified stock-outs can be shipped, but unverified shipments already use them up.
  const auto stockedOut = SFMgnCounted(s.documentPieces(line, u"CK", FALSE, 0), s);
  if (!stockedOut) return {};
  const auto shipped = SFMgnCounted(s.documentPieces(line, u"FH", TRUE, 1), s);
  if (!shipped) return {};
  if (*stockedOut >= *shipped + line.pieces) return SFMgnPassed();
  // Off by default, so an overrun is refused. When on, the user may go on, and the missing
  // stock-out is offered from a warehouse below.
  if (s.setting(globalkey::AutoFinishedGoodsStock, 0) == 0) {
    s.ask(SFMgnFormatted(u"订单(主色:%s,尺码:%s) 出库件数(%d) 已发货件数(%d) 当前发货件数(%d) 将超出,禁止操作！", line,
                         *stockedOut, *shipped, line.pieces),
          MB_OK);
    return {};
  }
  if (s.ask(SFMgnFormatted(u"订单(主色:%s,尺码:%s) 出库件数(%d) 已发货件数(%d) 当前发货件数(%d) 将超出,是否继续？",
                           line, *stockedOut, *shipped, line.pieces),
            MB_YESNO) != IDYES)
    return {};
  const auto warehouses = s.stockByWarehouse(line);
  if (!warehouses) {
    s.tip(u"网络异常！");
    return {};
  }
  long long total = 0;
  CString source;
  for (const WarehousePieces& one : *warehouses) {
    total += one.pieces;
    // The first warehouse that covers the whole line alone is taken. The total is then incomplete,
    // but it is read only when none was found and the loop ran to its end.
    if (one.pieces >= line.pieces) {
      source = one.warehouse;
      break;
    }
  }
  if (source.IsEmpty()) {
    // This separates split stock from too little stock. For a line of 10, warehouses with 6 and 7
    // hold enough but neither does alone; with 3 and 4 the pieces are missing altogether.
    if (total >= line.pieces) {
      s.ask(SFMgnFormatted(u"订单(主色:%s,尺码:%s) 单个仓库库存件数不足，无法自动出库", line), MB_OK);
    } else {
      CString text;
      text.Format(u"订单(主色:%s,尺码:%s) 库存件数(%d)不足，请先入库！", line.main.GetString(), line.size.GetString(),
                  static_cast<int>(total));
      s.ask(text, MB_OK);
    }
    return {};
  }
  CString question;
  question.Format(u"发货出库件数不足，是否自动从[%s]出库？", source.GetString());
  if (s.ask(question, MB_YESNO) != IDYES) return {};
  // This books a document at once, before the line itself is saved, so it must stay behind every
  // check and both questions.
  const AutoStockOutMade made = s.autoStockOut(line, source);
  if (!made.booked) {
    s.tip(u"网络异常，保存失败！");
    return {};
  }
  QuantityVerdict verdict = SFMgnPassed();
  verdict.autoStockOut = made;
  verdict.autoWarehouse = source;
  return verdict;
}

}  // namespace

QuantityVerdict CheckLineQuantities(int kind, const LineQuantities& line, const QuantityServices& services) {
  switch (kind) {
    case 0:
      return SFMgnStockIn(line, services);
    case 1:
      return SFMgnStockOut(line, services);
    case 2:
      return SFMgnShipping(line, services);
    // Returns have no quantity limit and pass without a request, as does any unknown kind.
    default:
      return SFMgnPassed();
  }
}
