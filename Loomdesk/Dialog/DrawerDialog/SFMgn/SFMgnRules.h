// The rules of the stock document page (入库, 出库, 发货, 退货管理) that are not widgets: the kinds,
// the entry types' locks, what an edited number or a scale reading recomputes, the layout and its
// splitters, and the quantity rule a line passes before it is saved. The page hands in what it
// reads and asks the service through the QuantityServices it gives.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

// ---- the kinds ----------------------------------------------------------------------------------
struct SFMgnKind {
  const char16_t* code;                                             // "RK", "CK", "FH", "TH"
  const char16_t* caption;                                          // "入库管理" ...
  std::vector<std::pair<const char16_t*, const char16_t*>> header;  // field, caption
  int deletePermission;
  int searchFunction;
  const char16_t* searchCaption;
  const char16_t* verifyCaption;
  const char16_t* entryTypeSetting;
  const char16_t* scaleSetting;
  const char16_t* autoSaveSetting;
  const char16_t* helpVideo;
};
// The kind's row; kind 0's outside 0..3.
const SFMgnKind& SFMgnKindOf(int kind);
// The first two characters of the caption: 入库, 出库, 发货, 退货.
CString SFMgnKindWord(int kind);
// The tip of a saved line: the line waits in the open document until 提交 verifies it, and only
// then moves the stock (or counts as shipped).
CString SFMgnSavedTip(int kind);
// The screen of the field settings and their table: 2 RK ... 5 TH.
inline int SFMgnFieldScreen(int kind) { return (kind >= 0 && kind < 4 ? kind : 0) + 2; }

// ---- the entry ----------------------------------------------------------------------------------
enum SFMgnEntryType { kEntryByBarcode = 0, kEntryByWeight = 1, kEntryByPieces = 2 };
// The entry rows whose value the entry type locks (keys as the field settings name them).
const std::vector<CString>& SFMgnLockedKeys(int entryType);
// Whether ClearEntryGrid empties the row of the key, and with what: "0.0" weights and prices, "0"
// pieces, "" texts; nothing for a row it keeps.
std::optional<CString> SFMgnClearedValue(const CString& key, BOOL clearOrder);
// Whether the entry's values (by key) hold a line being typed: a row that ClearEntryGrid empties,
// the order's kept, holds something other than what the clearing leaves.
bool SFMgnEntryHoldsInput(const std::map<CString, CString>& values);

// The numbers of the entry grid by key (only the rows the entry has).
using EntryNumbers = std::map<CString, double>;
// What an edited number recomputes: the target cells with their new values. orderWeight and
// orderPrice are the loaded order's fPerWeight and fUnitPrice (orderLoaded FALSE without one).
struct OrderUnitValues {
  BOOL loaded = FALSE;
  double perWeight = 0.0;
  double unitPrice = 0.0;
};
EntryNumbers RecalculateEntry(int entryType, int kind, const CString& editedKey, const EntryNumbers& values,
                              const OrderUnitValues& order);
// What a scale reading writes: fWeight, and fWeightSingle or (按重量) nJianshu.
EntryNumbers ScaleReadingValues(int entryType, double reading, const EntryNumbers& values);
// pieces x unit through the small decimal type at the places (3 x 1.15 = 3.45).
double PiecesTimes(long long pieces, double unit, int places);

// ---- layout -------------------------------------------------------------------------------------
struct SFMgnLayout {
  CRect header;  // A
  CRect entry;   // B
  CRect rows;    // C
};
// The first layout from "SizeX" and "SizeY" (texts; missing or not numbers read 0). Without a
// stored height the header grid takes the height of its `headerRows` rows.
SFMgnLayout InitialSFMgnLayout(const CString& sizeX, const CString& sizeY, int headerRows = 0);
// The remaining edges from the client rectangle.
void FitSFMgnLayout(SFMgnLayout& layout, const CRect& client);
// Which splitter a point is on: 0 the vertical, 1 the horizontal, -1 none, within `reach` pixels.
int SFMgnSplitterAt(const SFMgnLayout& layout, CPoint point, int reach);
// The drag of a splitter ended at the point.
void DropSFMgnSplitter(SFMgnLayout& layout, int splitter, CPoint point);

// ---- the quantity rule --------------------------------------------------------------------------
struct LineQuantities {
  int pieces = 0;
  CString order, main, mainLot, match, matchLot, size, style, warehouse, customer;
};
// One count the service answered: no reply, a refusal with its message, or the count.
struct PieceCount {
  BOOL answered = FALSE;
  BOOL ok = FALSE;
  long long count = 0;
  CString mesg;
};
struct WarehousePieces {
  CString warehouse;
  long long pieces = 0;
};
struct AutoStockOutMade {
  BOOL booked = FALSE;
  long long lineId = 0;
  CString documentCode;
  CString mesg;
};
// What the rule asks: the service's counts, the settings, and the user.
struct QuantityServices {
  std::function<PieceCount(const LineQuantities&)> orderPieces;
  // type, one warehouse (FALSE: every warehouse), unverified documents included
  std::function<PieceCount(const LineQuantities&, const CString& type, BOOL oneWarehouse, int includeUnchecked)>
      documentPieces;
  std::function<PieceCount(const LineQuantities&)> stockPieces;
  // The stock per warehouse; nothing without an answer (the request has said why).
  std::function<std::optional<std::vector<WarehousePieces>>(const LineQuantities&)> stockByWarehouse;
  // 1 belongs, 0 not, -1 no answer.
  std::function<int(const CString& order, const CString& customer)> belongsTo;
  std::function<AutoStockOutMade(const LineQuantities&, const CString& warehouse)> autoStockOut;
  std::function<int(const CString& name, int defaultValue)> setting;
  // A box: MB_OK or MB_YESNO; the button pressed.
  std::function<int(const CString& text, UINT type)> ask;
  // An error tip.
  std::function<void(const CString& text)> tip;
};
struct QuantityVerdict {
  BOOL pass = FALSE;
  // The automatic stock-out made for a shipment (its warehouse becomes the header's).
  std::optional<AutoStockOutMade> autoStockOut;
  CString autoWarehouse;
};
// The rule of the kind (0 RK, 1 CK, 2 FH, 3 TH) for the line.
QuantityVerdict CheckLineQuantities(int kind, const LineQuantities& line, const QuantityServices& services);
