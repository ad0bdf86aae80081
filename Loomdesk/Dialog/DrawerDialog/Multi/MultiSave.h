// The save of the typed input of the multi-order page: which amounts of a kept order go
// to the service, the limits they must keep, the amount checks before a save and the yarn
// issue/return records. No widgets and no requests.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "CString.h"
#include "DBYarnRecipientsRecord.h"
#include "GridRowCell.h"
#include "MultiForChild.h"

// The tip of a save the service did not answer.
inline constexpr char16_t kMultiSaveFailed[] = u"网络异常数据提交失败！";

// The ticket-map key of the typed pieces of a colour row and size.
CString CountEntryKey(int rowNo, const CString& size);

// One typed amount of a kept order as the save sees it.
struct SaveAmount {
  const ColourRowInput* row = nullptr;  // null for a saved entry no longer typed
  int rowNo = 0;
  CString size;
  int pieces = 0;
  double weight = 0.0;
  int ticketPieces = 0;  // of the scanned tickets of that row and size
  double ticketWeight = 0.0;
  CString key;
  std::optional<ScanRecord> previous;  // the count entry saved before
  int rest = 0;                        // pieces to save now
  double restWeight = 0.0;
  // Whether the previous count entry is on the service and must go before the rest is saved.
  bool ReplacesSaved() const { return previous && previous->savedRecordId > 0; }
};

// The amounts of the kept order to check and save, by colour row and size; unchanged
// amounts are left out. With sizes only the size entries count, with ignoreSize only the
// row totals. A saved count entry whose amount is now 0 or gone comes with rest 0, so that
// its record is deleted.
std::vector<SaveAmount> AmountsToSave(const OrderInputData& entry, BOOL ignoreSize);
// Whether any kept order has amounts the service does not hold yet, or yarn to hand over.
bool KeptInputUnsaved(const std::map<CString, OrderInputData>& inputs, const std::map<CString, YarnRowMap>& yarn,
                      BOOL ignoreSize);

// The limits one amount must keep. Lines go to forbid or warn as the switches say.
struct LimitCheck {
  int mode = 0;  // 0 send, 1 receive
  int sent = 0;
  int received = 0;  // both less the pieces of a record that is replaced
  int rest = 0;
  int limit = 0;
  CString label;
  bool checkPrevious = false;
  int previousReceived = 0;
  bool checkReceivedOverSent = false;
  int allowOverOrderTotal = 0;
  int allowOverPreviousProcess = 0;
  int receiveOverSentMode = 0;
};
void AddLimitLines(const LimitCheck& check, std::vector<CString>& forbid, std::vector<CString>& warn);

// The checks of every kept amount before a save.
enum class AmountCheckResult { Passed, TooHeavy, Refused, NoData };
struct AmountCheckHooks {
  // The reference unit weight of a colour row and size.
  std::function<double(int rowNo, const CString& size)> reference;
  // The weight tolerance on the receive page; FALSE refuses.
  std::function<BOOL(double actual, double reference)> tolerance;
};
// An entry of 1000 kg or more is too heavy; on the receive page every entry's weight per
// piece meets the tolerance; no pieces at all is no data (unless yarn is to be saved).
AmountCheckResult CheckSaveAmounts(const std::map<CString, OrderInputData>& inputs, BOOL ignoreSize, int mode,
                                   BOOL yarnToSave, const AmountCheckHooks& hooks);

// The yarn grid's rows by colour number; a later row of the same colour number wins.
void CollectYarnRows(const GridTableMap& rows, YarnRowMap& out);
// Whether any row hands over a weight.
bool YarnRowsHoldWeight(const YarnRowMap& rows);
// The stock lines of the rows issuing more than their stock; empty when all fit.
CString YarnStockShortage(const YarnRowMap& rows);

struct YarnRecordContext {
  CString order;
  int mode = 0;
  CString factory;
  CString maker;
  CString workerId;
};
// One record per row handing over a weight.
void MakeYarnRecords(const YarnRowMap& rows, const YarnRecordContext& context, CDBYarnRecipientsRecordList& out);

// One element of the order's planned and sent pieces at a process.
struct UnsentElement {
  int nRowNo = 0;
  CString cChiMa;
  int nQuantity = 0;
  int nReceiptNum = 0;
};
// Every count-grid row gets the pieces still to send of the sizes the elements name (never
// below 0), their weight by the unit weight, and its two totals over those elements.
void FillUnsentRows(GridTableMap& rows, const std::vector<UnsentElement>& elements,
                    const std::function<double(int rowNo, const CString& size)>& unitWeight);
