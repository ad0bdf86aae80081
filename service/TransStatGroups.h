#pragma once
// The send/receive records summed per factory, process, order, worker, colours and size (the rows
// of 未收回统计 over every record), kept at write time in table trans_stat by triggers on the
// records in the writing statement: the number of records and the pieces sent and received. Its
// groups with the sizes merged are kept in trans_stat_merged (the number of sizes and the pieces)
// by triggers on trans_stat.
#include "Database.h"

#include <array>
#include <string>

namespace loomserve {

// The fields of a group, in the order the statistics sort by; trans_stat names its columns so.
inline constexpr std::array<const char*, 8> kTransStatFields = {
    "cProName", "cWeaveOrder", "cUserID", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa"};

// The SQL of a record's values as the statistics read them, `row` naming the record (a table
// alias, NEW or OLD): a field of the group ("" where the value is no text), and its pieces sent
// or received (a record of type 1 is a receipt, any other a send).
std::string TransStatTextSql(const std::string& row, const char* field);
std::string TransStatSentSql(const std::string& row);
std::string TransStatReceivedSql(const std::string& row);

// Creates the table and its triggers, and fills it from the records when either is new or changed.
void EnsureTransStatTable(Connection& connection);

// For a bulk write of new records (as DropTransGroupTriggers and AddBulkTransRecords): drops the
// triggers; then adds the records above lastId to their groups in one pass and makes them again.
void DropTransStatTriggers(Connection& connection);
void AddBulkTransStats(Connection& connection, long long lastId);

}  // namespace loomserve
