#pragma once
// Listing entries of the FTP session layer and the parser of a long ("LIST") listing.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "FerrilinkApi.h"

// A listing longer than this (in entries, or in bytes on the wire) is refused as a whole.
constexpr std::size_t kMostListingEntries = 100000;
constexpr std::size_t kMostListingBytes = 64u << 20;

struct FtpRemoteEntry {
  int type = 2;         // 1 directory, 0 file, 2 anything else
  int permissions = 0;  // three digits, one per triplet (755)
  int links = 0;
  int64_t size = 0;
  int64_t modified = 0;  // seconds since 1970, local time; 0 when the date cannot be read
  std::string name;      // OEM code page, blanks kept
};

// One listing line (its line feed optional). False for a line too short to be an entry
// (fewer than 40 characters, such as "total 8") or not in either date form. `now` decides the
// year of a "Mon dd hh:mm" date: the current one, or the last when the date lies over a day ahead.
bool ParseFtpListLine(std::string_view line, std::time_t now, FtpRemoteEntry& entry);
// Every entry of a listing text; lines that are not entries are skipped.
std::vector<FtpRemoteEntry> ParseFtpListing(std::string_view text, std::time_t now);
// The entry as the exported record of the listing message (the name left empty when it does not fit).
FtpListEntry ExportedListEntry(const FtpRemoteEntry& entry);
// The month of a listing's month name (jan ... dec, june, july, sept; case ignored); 1 when unknown.
int FtpMonthNumber(std::string_view name);
