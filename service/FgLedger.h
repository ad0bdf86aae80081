#pragma once
// The finished-goods ledger: the only code that writes finished-goods stock (fg_stock). Stock is
// the sum of the booked document lines: a stock-in "RK" or return "TH" line adds its pieces,
// amount and weight, a stock-out "CK" line takes them, a shipping "FH" line moves nothing (the
// goods leave through a stock-out); deleting a booked line reverses it; a transfer line moves
// pieces between warehouses. Receipts at an order's last process book lines of the order's
// automatic stock-in document. While a stock taking is open every write is refused.
#include "OrderHandlers.h"

#include <rapidjson/document.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace loomserve {

inline constexpr const char* kFgStock = "fg_stock";
inline constexpr const char* kSfDocument = "sf_document";
inline constexpr const char* kSfLine = "sf_line";
inline constexpr const char* kSfLineDeleted = "sf_line_deleted";
inline constexpr const char* kFgStockTaking = "fg_stocktaking";
inline constexpr const char* kFgStockTakingLine = "fg_stocktaking_line";
inline constexpr const char* kFgTransfer = "fg_transfer";
inline constexpr const char* kFgTransferLine = "fg_transfer_line";

// The stock list's groups kept beside the stock rows by triggers (FgStockGroups.cpp): over the
// issuers and per issuer. Columns: ucode, the keys' stored columns (s_cKuanhao, ...), id (the
// first stock row), rows, pieces, amount (whole cents), weight (whole 0.0001).
inline constexpr const char* kFgStockGroupsMerged = "fg_stock_groups_merged";
inline constexpr const char* kFgStockGroupsIssuer = "fg_stock_groups_issuer";
// Makes the group tables and their triggers, filling them from the stock rows when new.
void EnsureFgStockGroups(Connection& db);

// The stock board's styles kept beside the stock rows by triggers (FgStockBoard.cpp). Columns of
// the board: ucode, s_cKuanhao (the style's text, "" for none), id and last (its first and last
// stock row), rows, pieces, amount and weight (the rows' doubles added in their order), colours
// and sizes (the numbers of its colour pairs and sizes, kept in the other two tables as ucode,
// s_cKuanhao, k).
inline constexpr const char* kFgStockBoard = "fg_stock_board";
inline constexpr const char* kFgStockBoardColours = "fg_stock_board_colours";
inline constexpr const char* kFgStockBoardSizes = "fg_stock_board_sizes";
// Makes the board's tables and triggers, filling them from the stock rows when new.
void EnsureFgStockBoard(Connection& db);

// The fields that name a stock position of a taking (its issuers merged).
inline constexpr const char* kTakingPosition[] = {
    "cKuanhao", "cCangKu", "cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder", "cChiMa"};

inline constexpr const char* kStockTakingRefused = "正在盘点中，不可操作！";

// Calls each(row, record) for the records in turn, each parsed into one reused row whose memory
// pool is emptied between records (a document of its own per record holds a 64 KiB pool each:
// 100,000 stock rows took gigabytes). The row is valid during the call only; the call may take
// the record's text.
template <class Each>
void ForEachParsed(std::vector<StoredRecord> records, Each&& each) {
  char buffer[16384];
  rapidjson::MemoryPoolAllocator<> pool(buffer, sizeof buffer);
  Row row;
  row.doc = rapidjson::Document(&pool);
  for (StoredRecord& record : records) {
    row.doc.SetNull();
    pool.Clear();
    row.id = record.id;
    row.doc.Parse(record.json.c_str(), record.json.size());
    if (row.doc.HasParseError() || !row.doc.IsObject()) throw std::runtime_error("stored document damaged");
    each(static_cast<const Row&>(row), record);
  }
}

// +1 for "RK" and "TH", -1 for "CK", 0 for every other type.
int FgStockSign(const std::string& type);

class FgLedger {
 public:
  explicit FgLedger(Stores& stores);

  // Whether a stock taking of the factory is open (no end date).
  bool StockTakingOpen();

  // Stores the line under the header (its code, type and date) and books it; the line's id.
  long long BookLine(const Row& header, rapidjson::Document& line);
  // Stores the line under the header (its code, type and warehouse) unbooked: it is booked when
  // its document is verified. The line's id.
  long long StoreLine(const Row& header, rapidjson::Document& line);
  // Books every unbooked line of the document and marks it verified; refused whole, naming the
  // line, when a stock row would go below 0. The number of lines booked.
  long long VerifyDocument(const Row& header);
  // A stock-out of the line's pieces from the warehouse, booked at once as a line of the
  // factory's automatic stock-out document of that warehouse, taken from one stock row of the
  // style, colours and size that holds enough (its dye lots and issuer go onto the line);
  // refused when none does. The line's id; its document code in *documentCode.
  long long AutoStockOut(const rapidjson::Value& line, const std::string& warehouse, std::string* documentCode);
  // Whether the code is that of an automatic stock-out document.
  static bool IsAutoStockOutCode(const std::string& code);
  // Who deleted lines, and why; kept with each deleted line.
  struct Deletion {
    std::string memo, operatorId;
  };
  // Deletes the lines (of the document when a code is given; other ids are left), keeping each
  // in sf_line_deleted with the deletion's memo, operator and time, and reverses the booked ones.
  // An unbooked line bound to an automatic stock-out (nSFRecordsID) takes that stock-out back
  // with it. The number deleted.
  long long DeleteLines(const std::string& documentCode, const std::vector<long long>& ids, const Deletion& why);
  // Deletes every line of the document as DeleteLines does and keeps the document as deleted
  // (bIsDelete 1, cDelOperator, dDelTime); refused whole, naming the stock row, when taking its
  // booked stock back would leave a row below 0.
  void DeleteDocument(const Row& header, const Deletion& why);
  // Stores the transfer line and moves its pieces from cCangKu to cCangKuNew with their share of
  // the rows' amount and weight; refused when the source warehouse holds fewer. The line's id.
  long long BookTransferLine(rapidjson::Document& line);

  // Books the counted differences of the open taking's lines, as it ends: a position whose
  // counted pieces differ from its stock gets a stock-in of the surplus onto its first row (at
  // that row's value a piece) or a stock-out of the shortfall from its rows in stored order, as
  // lines of the taking's verified documents "PDRK-<id>" and "PDCK-<id>". A line counts when its
  // counted pieces are above 0 or it gives a reason; one with 0 and no reason was not counted
  // and books nothing. The number of lines booked.
  long long BookStockTaking(long long takingId, const std::string& maker);

  // A receipt at the order's last process: its pieces onto the order's automatic stock-in line.
  void AutoStockIn(const Row& order, const rapidjson::Value& record);
  // A deleted receipt's pieces taken back off that line (a line left empty goes).
  void AutoStockOut(const Row& order, const rapidjson::Value& record);
  // The automatic stock-in lines of the style deleted; the number of stock rows they emptied.
  long long DeleteAutoStockOfStyle(const std::string& style);

 private:
  void RefuseWhileTaking();
  // A line that names its issuer by code only takes the issuer's name, so that its stock row
  // shows the order's customer and not the own factory that stands in for a row without a name.
  void NameIssuer(rapidjson::Document& line);
  // Adds sign × the line's pieces, amount and weight to its stock row in the warehouse.
  void Move(const rapidjson::Value& line, const std::string& warehouse, bool automatic, int sign);
  Row AutoDocument(const Row& order);
  // Deletes one line (kept in sf_line_deleted) and reverses it when booked; false when gone.
  bool DeleteLine(const Row& line, const Deletion& why);

  Stores& stores_;
};

// The finished-goods routes (FgStockHandlers.cpp) and the seed's stock takings and transfers.
void RegisterFgStockHandlers(CustomHandlers& handlers);
// The stock query's lookups and the stock taking's writes (FgStockTakingHandlers.cpp).
void RegisterFgStockTakingHandlers(CustomHandlers& handlers);
// The booked lines (stock-in, stock-out, return; not those waiting for verification) of
// documents of the warehouse (every warehouse when empty) that match the filters, in stored order.
std::vector<Row> FgMovingLines(Stores& stores, const std::string& warehouse,
                               const std::vector<std::pair<const char*, std::string>>& filters);
// The same with the booked shipping lines among them: every line a stock row's detail lists.
std::vector<Row> FgBookedLines(Stores& stores, const std::string& warehouse,
                               const std::vector<std::pair<const char*, std::string>>& filters);
// The filters of one stock position as the stock query's row click and detail ask for it: the
// style, and the colours and size when given; the issuer only with bFDF 1 (the list counted per
// issuer), every issuer's lines with 0 (the list merged over the issuers).
std::vector<std::pair<const char*, std::string>> FgPositionFilters(Context& c);
// The batch stock page's submit, verify, line list and automatic stock-out (FgDocumentHandlers.cpp).
void RegisterFgDocumentHandlers(CustomHandlers& handlers);
// The document's nSumJianshu and fSumJE stored: the sums of its lines, the amount in whole cents.
void StoreDocumentSums(Stores& stores, const std::string& factory, const Row& header);
// The index of the finished-goods lines by factory and barcode (case folded) that the barcode
// check reads; made where missing.
void EnsureFgLineBarcodeIndex(Connection& db);
// The stock document search and the deletion of whole documents (SFDocumentSearchHandlers.cpp);
// the line list of /order/cy/get/child searches when the request gives a date.
void RegisterSFDocumentSearchHandlers(CustomHandlers& handlers);
bool SearchingDocumentLines(Context& c);
Reply SearchDocumentLines(Context& c);
// The batch stock page's lookups (MultiInputHandlers.cpp).
void RegisterMultiInputHandlers(CustomHandlers& handlers);
void SeedFgStock(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value* takings,
                 const rapidjson::Value* transfers);

}  // namespace loomserve
