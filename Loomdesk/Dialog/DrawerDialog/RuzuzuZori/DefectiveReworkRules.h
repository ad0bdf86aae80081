// The rules of the defective and rework page that are no widgets: the search body of its
// filters, the grid row of a registration, the layout of its two halves, the splitter's
// bounds and the deletion of many ids in parts.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "Types.h"

class CDBDefectiveAndReworkRdData;
class CDBProcessList;
struct CGridListQuery;

// What the page's filters read when it searches.
struct ReworkSearchFilters {
  CString dateCaption;      // the date button's caption ("全部": no dates)
  CString startDate;        // "%Y-%m-%d" or ""
  CString endDate;          // "%Y-%m-%d" or ""
  long long processId = 0;  // the process combo's item data; 0 or less: every process
  CString staffText;        // the staff edit's text
  int finishState = -1;     // -1 all, 0 not finished, 1 finished
  int entryType = 0;        // 0 defective, 1 rework
};

// The body of the count (page 1) and the list request: the filter members in their order, then
// the panel's four maps; every text escaped as JSON string content. A staff name counts only
// when it is a key of staffIds (exact); a name typed by hand sends no staff filter.
CString ReworkSearchBody(const ReworkSearchFilters& filters, const std::map<CString, CString>& staffIds,
                         const CString& factoryCode, const CGridListQuery& panel, int page, int pageRows);

// "次品录入" for kind 0, "返修录入" otherwise.
CString ReworkTypeText(int type);
// "完成" for state 1, "未完成" otherwise.
CString ReworkFinishText(int state);
// nNum x fUnitPrice rounded to cents, "%.2f".
CString ReworkTotalPriceText(int pieces, double unitPrice);

// Staff name of a staff id ("" when unknown).
using StaffNameOf = std::function<CString(const CString& staffId)>;
// The record grid's row of one registration: the record's fields, its kind, state, process
// (by its 64-bit id in the list; empty cells when unknown), staff names and prices.
GridRowMap ReworkGridRow(const CDBDefectiveAndReworkRdData& record, const CDBProcessList& processes,
                         const StaffNameOf& staffName);

// The page's layout for a client of w x h and the splitter at splitPos: the rectangles of the
// controls by id (the input grid 4115, the panel under kReworkPanelSlot).
inline constexpr int kReworkSplitDefault = 270;
inline constexpr UINT kReworkPanelSlot = 0;
std::map<UINT, CRect> ReworkLayout(int w, int h, int splitPos);
// The left half's width for the splitter position.
int ReworkLeftWidth(int w, int splitPos);
// Where the splitter stays when released at x.
inline int ReworkReleasedSplit(int x) { return x < kReworkSplitDefault ? kReworkSplitDefault : x; }

// The ids joined by "," in parts of at most maxIds ids and maxChars characters, in their order.
inline constexpr std::size_t kReworkDeleteIds = 100;
inline constexpr std::size_t kReworkDeleteChars = 4000;
std::vector<CString> ReworkIdChunks(const std::vector<CString>& ids, std::size_t maxIds = kReworkDeleteIds,
                                    std::size_t maxChars = kReworkDeleteChars);

// ---- entry fields ----------------------------------------------------------------------------
// Input grid keys compare without regard to case.
inline bool IsReworkKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }
// The leading decimal integer of a text (blanks before it allowed); 0 when it starts with none.
int ReworkLeadingInt(const CString& text);
// The total of a count and a unit price as their cells hold them: count x price exactly,
// two places ("abc" counts as 0; a price that is no number as 0).
CString ReworkEntryTotalText(const CString& countText, const CString& priceText);
// The reason kept to its first 50 characters; a surrogate pair at the cut stays whole outside.
inline constexpr int kReworkReasonChars = 50;
CString ReworkLimitedReason(const CString& reason, bool* cut = nullptr);

// The colour groups of an order's detail lines: nRowNo -> the six colour texts and
// "XmlReceiverID" (nRowNo "%d"); a directly repeated group is skipped, the first row of a group
// kept.
class CDBWeavingOrderDetailList;
GridTableMap ReworkColourGroupRows(const CDBWeavingOrderDetailList& details);
// The colour group a scanned code belongs to: the ticket's group when the order has it (group
// below 0: a label, which names none), else the first group of the code's main and match colour
// names (and infos where both give one); -1 when no group of the order fits.
struct ReworkScannedColours {
  int group = -1;
  CString mainName, mainInfo, matchName, matchInfo;
};
int ReworkColourGroupOfScan(const GridTableMap& groups, const ReworkScannedColours& scanned);

// The state check of an order before it takes a registration: "" when it passes, else the text
// shown (unapproved counts only while the approval setting is 1).
class CDBWeavingOrderRd;
CString ReworkOrderStateRefusal(const CDBWeavingOrderRd& order, int approvalRequired);

// The last receiver of a ticket among its records: cUserID of the receipt (nRecordType 1) with
// the greatest ID above 0, the first of equal ones; "" when none.
class CDBTransceiveRecordsList;
CString ReworkLastReceiver(const CDBTransceiveRecordsList& records);

// A ticket's labels partly registered one by one: some with nFinishState 0 and some not.
class CDBProductInfoList;
bool ReworkLabelsPartlyRegistered(const CDBProductInfoList& labels);

// ---- the detail print ------------------------------------------------------------------------
// The cells of one checked row the print reads.
struct ReworkPrintRow {
  CString cProName, cKuanhao, cWeaveOrder, cUserName, cUserID, nFinishState, cMainClrName, cMainClrInfo, cChiMa, nNum;
};
// The data set of 返工明细: one "明细" per process, style, order, staff name and id, finish state
// and main colour (ordinal order), with ten size and pieces pairs (the dictionary's sizes first in
// its order, then the others in ordinal order), "其它尺码" and the pieces of the sizes past the
// tenth; "类型" 次品 for entry type 0, else 返工.
CString ReworkDetailDataSet(const std::vector<ReworkPrintRow>& rows, const std::vector<CString>& dictionarySizes,
                            int entryType);
