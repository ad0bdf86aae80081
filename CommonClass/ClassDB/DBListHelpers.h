// What the list classes of the master data share: the process-wide shared
// list, the find functions and the rows a grid panel shows.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "CString.h"
#include "DataListMid.h"
#include "GridRowCell.h"

// The process-wide list of class List: created empty on the first call and
// kept to the end of the process. It fetches nothing; whoever needs its
// content fills it with the list's own request function. UI thread only.
template <class List>
List* DBSharedList() {
  static std::shared_ptr<List> shared;
  if (!shared) shared = std::make_shared<List>();
  return shared.get();
}

// The first record in list order for which `matches` is true, or null.
template <class Element, class Match>
Element* DBFindFirst(const CTObList& list, Match matches) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    auto* record = dynamic_cast<Element*>(list.GetNext(pos));
    if (record != nullptr && matches(*record)) return record;
  }
  return nullptr;
}

// The first record whose text member equals the key exactly (case counts);
// null for an empty key, without scanning.
template <class Element>
Element* DBFindByText(const CTObList& list, CString Element::*member, const CString& key) {
  if (key.IsEmpty()) return nullptr;
  return DBFindFirst<Element>(list, [&](const Element& record) { return record.*member == key; });
}

// The first record whose integer member equals the key.
template <class Element, class Int>
Element* DBFindByNumber(const CTObList& list, Int Element::*member, long long key) {
  return DBFindFirst<Element>(list,
                              [&](const Element& record) { return static_cast<long long>(record.*member) == key; });
}

// The number with `places` decimals, as "%.*f" prints it.
CString DBFixedText(double value, int places);
// The same text in narrow characters into `out` (room for `size`, no NUL added): its length, or 0
// when it does not fit.
std::size_t DBFixedTextInto(double value, int places, char* out, std::size_t size);
// The amount with two decimals, as "%.2f" prints it.
inline CString DBMoneyText(double value) { return DBFixedText(value, 2); }

// The cells of one grid row, keyed by the field's JSON name.
void DBRowIdCell(GridRowMap& row, const GridFieldId& field, long long id);  // the two flags 1 and 0
void DBRowTextCell(GridRowMap& row, const GridFieldId& field, const CString& text);
void DBRowIntCell(GridRowMap& row, const GridFieldId& field, long long value);
void DBRowMoneyCell(GridRowMap& row, const GridFieldId& field, double value);   // "%.2f"
void DBRowWeightCell(GridRowMap& row, const GridFieldId& field, double value);  // "%.4f"
void DBRowFlagCell(GridRowMap& row, const GridFieldId& field, bool value);      // "是" or "否"

// A hint that the bytes at `object` are read soon.
inline void DBPrefetch(const void* object, std::size_t bytes) {
  const auto* at = static_cast<const char*>(object);
  for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(at + line);
}

// Empties the row set, then one row per record in list order, numbered 0, 1,
// 2 ...; null elements (and those of another class) get no row.
template <class Element>
void DBToTableRows(const CTObList& list, GridTableMap& rows,
                   const std::function<void(const Element&, GridRowMap&)>& fillRow) {
  rows.clear();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const Element*>(list.GetNext(pos));
    // The next record is read from memory while this one's row is made.
    if (pos != nullptr) DBPrefetch(list.GetAt(pos), sizeof(Element));
    if (record == nullptr) continue;
    GridRowMap row;
    fillRow(*record, row);
    const auto number = static_cast<std::int64_t>(rows.size());
    rows.emplace_hint(rows.end(), number, std::move(row));
  }
}

// The first record whose 64-bit `ID` equals the id, or null.
template <class Element>
Element* DBFindById64(const CTObList& list, long long id) {
  return DBFindFirst<Element>(list, [id](const Element& record) { return static_cast<long long>(record.ID) == id; });
}

// Deletes the first record whose 64-bit `ID` equals the id and removes it
// from the list; nothing when none has it.
template <class Element>
void DBRemoveById64(CTObList& list, long long id) {
  int index = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; ++index) {
    const auto* record = dynamic_cast<const Element*>(list.GetNext(pos));
    if (record != nullptr && static_cast<long long>(record->ID) == id) {
      list.ObListDeleteAt(index);
      return;
    }
  }
}
