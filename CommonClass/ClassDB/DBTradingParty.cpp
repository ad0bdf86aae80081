/*
 * Holds the non-template part of the trading party helpers: trimming, reading one cell of a row,
 * and the posts that add, change or void records and answer FALSE on failure.
 */
#include "DBTradingParty.h"

#include "HttpHelpers.h"

CString DBTrimmed(CString text) {
  text.Trim();
  return text;
}

CString DBRowText(const GridRowMap& row, const char16_t* key) {
  const auto cell = row.find(key);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

BOOL DBPartyRequestAdd(const CString& path, CDataMid& party) {
  const std::unique_ptr<CDataMid> stored(
      HttpPostGetObject(path, party.ToJson(), party.GetRuntimeClass(), CString(), TRUE));
  if (!stored) return FALSE;
  party.CopyFrom(stored.get());
  return TRUE;
}

BOOL DBPartyRequestUpdate(const CString& path, const CDataMid& party, const CString& code, long long id) {
  if (code.IsEmpty() || id <= 0) return FALSE;
  return HttpPost(path, party.ToJson(), CString(), TRUE);
}

// The result of reload is ignored: the change is already stored, so TRUE stands even when loading
// again fails.
BOOL DBPartyRequestSetInvalid(const CString& path, const CDataListMid& list, BOOL (*reload)()) {
  if (!HttpPost(path, list.ToJson(), CString(), TRUE)) return FALSE;
  if (reload != nullptr) reload();
  return TRUE;
}
