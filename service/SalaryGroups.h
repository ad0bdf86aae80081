#pragma once
// The send/receive records grouped per factory by order, process and worker (as 工资明细 merges
// them), kept in table salary_group by triggers on the records in the writing statement (each
// write makes the groups it touches again from their records, so within its transaction, whatever
// route writes): the group's first record (the lowest id), its records, pieces and pay (each
// record's pieces times its rate rounded to 0.0001, in those units), the earliest and latest
// record time texts and how many records have a time text.
#include "Database.h"

#include <string>

namespace loomserve {

inline constexpr const char* kSalaryGroups = "salary_group";
// The index of the groups by their first record.
inline constexpr const char* kSalaryGroupsByFirst = "salary_group_first";

// Creates the table and its triggers, and fills it from the records when either is new or changed.
void EnsureSalaryGroups(Connection& connection);

// For a bulk write of records (as DropTransGroupTriggers and AddBulkTransRecords): drops the
// triggers; then makes the groups again from every record and the triggers with them.
void DropSalaryGroupTriggers(Connection& connection);
void AddBulkSalaryGroups(Connection& connection);

// The SQL of a record's pay in 0.0001 units, `row` naming the record.
std::string SalaryPayUnits(const std::string& row);

}  // namespace loomserve
