// What the two kinds of trading party (suppliers, yarn customers) do alike:
// one grid row and the picker rows, a record from a grid row, the look-ups,
// add, change and void/restore. Each kind names only its code and name fields
// and its paths.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "CString.h"
#include "DBListHelpers.h"
#include "DBRequests.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "GridRowsSideBySide.h"
#include "TextConvert.h"

// The two fields a kind names after itself, with their JSON keys.
template <class Party>
struct DBPartyKeys {
  const char16_t* codeKey;
  CString Party::*code;
  const char16_t* nameKey;
  CString Party::*name;
};

// The text with blanks trimmed from both ends.
CString DBTrimmed(CString text);

// The row cells of one party in the grid's order (no cell for cUCode); FALSE for null.
template <class Party>
BOOL DBPartyToTableRow(const Party* party, GridRowMap& row, const DBPartyKeys<Party>& keys) {
  if (party == nullptr) return FALSE;
  DBRowIdCell(row, u"ID", party->ID);
  DBRowTextCell(row, keys.codeKey, party->*keys.code);
  DBRowTextCell(row, keys.nameKey, party->*keys.name);
  DBRowTextCell(row, u"cPhone", party->cPhone);
  DBRowTextCell(row, u"cMemo", party->cMemo);
  GridRowSetCellFormat2(u"fOpeningArrears", row, 2, 0, u"%.2f", party->fOpeningArrears);
  DBRowFlagCell(row, u"bInvalid", party->bInvalid != 0);
  DBRowTextCell(row, u"cAddr", party->cAddr);
  DBRowTextCell(row, u"cType", party->cType);
  return TRUE;
}

// The text of a row's cell under exactly that key; "" when there is none.
CString DBRowText(const GridRowMap& row, const char16_t* key);

// The party's fields from the row's texts (a missing key gives "" or 0); cUCode stays.
template <class Party>
void DBPartyFromTableRow(Party& party, const GridRowMap& row, const DBPartyKeys<Party>& keys) {
  party.ID = DBLeadingInt64(DBRowText(row, u"ID"));
  party.*keys.code = DBRowText(row, keys.codeKey);
  party.*keys.name = DBRowText(row, keys.nameKey);
  party.cPhone = DBRowText(row, u"cPhone");
  party.cMemo = DBRowText(row, u"cMemo");
  party.fOpeningArrears = DBLeadingReal(DBRowText(row, u"fOpeningArrears"));
  party.bInvalid = static_cast<int>(DBLeadingInt64(DBRowText(row, u"bInvalid")));
  party.cAddr = DBRowText(row, u"cAddr");
  party.cType = DBRowText(row, u"cType");
}

// Emptied, then one row per party, in list order, whose bInvalid is the flag and, for a kind
// that is not empty, whose cType is exactly that kind; rows numbered from 0 without gaps.
// The first row is made cell by cell; each later one is made in one walk over its cells, each
// with the first row's flags (the only thing a party cell carries besides its text), many rows
// side by side.
template <class Party>
void DBPartyToTableRows(const CTObList& list, GridTableMap& rows, const CString& kind, int invalid,
                        const DBPartyKeys<Party>& keys) {
  std::vector<const Party*> shown;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* party = dynamic_cast<const Party*>(list.GetNext(pos));
    if (party != nullptr && party->bInvalid == invalid && (kind.IsEmpty() || party->cType == kind))
      shown.push_back(party);
  }
  GridRowMap blank;
  GridRowPlan plan;
  // Each cell's text member in the row's order; null for the id, the amount and the flag.
  std::vector<CString Party::*> texts;
  const GridRowCell* idCell = nullptr;
  const GridRowCell* amountCell = nullptr;
  if (!shown.empty()) {
    DBPartyToTableRow(shown.front(), blank, keys);
    const std::pair<GridFieldId, CString Party::*> own[] = {{keys.codeKey, keys.code},   {keys.nameKey, keys.name},
                                                            {u"cPhone", &Party::cPhone}, {u"cMemo", &Party::cMemo},
                                                            {u"cAddr", &Party::cAddr},   {u"cType", &Party::cType}};
    std::vector<GridFieldId> ids;
    for (const auto& cell : blank) {
      const auto text =
          std::find_if(std::begin(own), std::end(own), [&](const auto& o) { return o.first == cell.first; });
      texts.push_back(text == std::end(own) ? nullptr : text->second);
      ids.push_back(cell.first);
    }
    plan = GridRowPlan(ids);
    idCell = &blank.at(u"ID");
    amountCell = &blank.at(u"fOpeningArrears");
  }
  GridFillRowsSideBySide(rows, shown.size(), [&](std::size_t number, GridRowMap& row) {
    if (number == 0) {
      row = blank;
      return;
    }
    const Party* party = shown[number];
    row = plan.Make([&](std::size_t place, GridRowCell& cell) {
      const GridRowCell& model = (blank.begin() + place)->second;
      cell.m_byValueType = model.m_byValueType;
      cell.m_byCellKind = model.m_byCellKind;
      if (texts[place])
        cell.m_strText = CString(party->*texts[place]);  // a copy of the text's own length
      else if (&model == idCell)
        cell.m_strText = IntText(party->ID);
      else if (&model == amountCell)
        cell.m_strText = DBMoneyText(party->fOpeningArrears);
      else
        cell.m_strText = party->bInvalid != 0 ? CString(u"是") : CString(u"否");
    });
  });
}

// The first party whose name equals the trimmed name and whose cType equals the kind as it
// stands (case counts); null for a name of blanks only.
template <class Party>
Party* DBPartyFindByNameAndType(const CTObList& list, CString Party::*name, const CString& wanted,
                                const CString& kind) {
  const CString trimmed = DBTrimmed(wanted);
  if (trimmed.IsEmpty()) return nullptr;
  return DBFindFirst<Party>(list, [&](const Party& p) { return p.*name == trimmed && p.cType == kind; });
}

// A new copy of the party at the head of the list.
template <class Party>
void DBPartyAddCopyAtHead(CTObList& list, const Party& party) {
  auto copy = std::make_unique<Party>();
  copy->CopyFrom(&party);
  list.AddHead(copy.release());
}

// POST of the record; the stored record (new ID and code) copied into it. FALSE when none came
// back (the request layer has shown the service's message).
BOOL DBPartyRequestAdd(const CString& path, CDataMid& party);
// POST of the record; FALSE without a request for an empty code or an ID not above 0.
BOOL DBPartyRequestUpdate(const CString& path, const CDataMid& party, const CString& code, long long id);
// POST of the list as a JSON array (each with its cUCode and wanted bInvalid). On success the
// shared list is loaded again by `reload`.
BOOL DBPartyRequestSetInvalid(const CString& path, const CDataListMid& list, BOOL (*reload)());
