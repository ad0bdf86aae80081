#pragma once
// What the shipping statement reads of every shipped line (shipped_row), kept at write time by
// triggers (so within the writing statement's transaction, whatever route writes), one row per
// line by its id in shipped_line_columns: its factory, the issuer member as stored, whether a
// shipping statement that is not deleted holds it, whether its day is plain ("YYYY-MM-DD" with
// no digit after it), the texts the statement shows (a member that is no text reads as an empty
// one), the pieces (a number cut to a whole one, else 0) and the unit price as the line's own
// number text ("0" when it is no number). Indexed by factory, issuer, held, plain and day over
// every column read, so an issuer's free lines of a range come oldest first off the index alone.
// Which lines are held follows the statements' copies (salary_settle_fh_line, kept by line and
// statement in shipped_line_holds) and the statements themselves (salary_settle).
#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"

namespace loomserve {

// The texts of a line, in the order the statement writes them.
inline constexpr const char* kShippedLineTexts[] = {"cCode",         "cKuanhao",     "cMainClrInfo", "cMainClrName",
                                                    "cChiMa",        "dDate",        "cSFMgnCode",   "cCusName",
                                                    "cMatchClrInfo", "cMatchClrName"};
inline constexpr int kShippedLineTextCount = static_cast<int>(std::size(kShippedLineTexts));
inline constexpr int kShippedLineDay = 5, kShippedLineDocument = 6;
static_assert(std::string_view(kShippedLineTexts[kShippedLineDay]) == "dDate" &&
              std::string_view(kShippedLineTexts[kShippedLineDocument]) == "cSFMgnCode");

struct ShippedLine {
  long long id = 0;
  std::vector<std::string> texts;  // kShippedLineTexts' values
  long long pieces = 0;
  long long priceCents = 0;  // the unit price to the cent
  const std::string& Text(int index) const { return texts[static_cast<std::size_t>(index)]; }
};

// A line as it is read, its texts valid while the reader's callback runs.
struct ShippedLineView {
  long long id = 0;
  std::array<std::string_view, kShippedLineTextCount> texts;
  long long pieces = 0;
  long long priceCents = 0;
};

// Creates the tables and their triggers, and fills them from the lines, copies and statements when
// either is new or changed.
void EnsureShippedLineColumns(Connection& connection);

// The issuer's lines of the factory that no live shipping statement holds, by day (the stored
// text) and id; with `start` or `end` (padded days) only those whose padded day lies within.
void ForEachFreeShippedLine(Connection& connection, const std::string& factory, const std::string& issuer,
                            const std::string& start, const std::string& end,
                            const std::function<void(const ShippedLineView&)>& take);
// The same lines, kept.
std::vector<ShippedLine> FreeShippedLines(Connection& connection, const std::string& factory, const std::string& issuer,
                                          const std::string& start = {}, const std::string& end = {});

}  // namespace loomserve
