// One column of a built-in default, as a constant: id, caption and width, and
// whatever differs from the column defaults (shown, not editable, filter on,
// not locked, sum 0, font 18, not bold, search 0, no format, the caption as
// description, no field table).
#pragma once

#include <span>

#include "GridCtrlTableAttri.h"

struct TableColumnSpec {
  const char16_t* id;
  const char16_t* caption;
  int width;
  int show = 1;
  int edit = 0;
  int filter = 1;
  int lock = 0;
  int sum = 0;
  int font = 18;
  int bold = 0;
  int search = 0;
  const char16_t* format = u"";
  const char16_t* description = u"";
  const char16_t* fieldTable = u"";

  constexpr TableColumnSpec Hidden() const { return With(&TableColumnSpec::show, 0); }
  constexpr TableColumnSpec Editable() const { return With(&TableColumnSpec::edit, 1); }
  constexpr TableColumnSpec NoFilter() const { return With(&TableColumnSpec::filter, 0); }
  constexpr TableColumnSpec Locked(int n) const { return With(&TableColumnSpec::lock, n); }
  constexpr TableColumnSpec Sum(int n) const { return With(&TableColumnSpec::sum, n); }
  constexpr TableColumnSpec Font(int n) const { return With(&TableColumnSpec::font, n); }
  constexpr TableColumnSpec Bold() const { return With(&TableColumnSpec::bold, 1); }
  constexpr TableColumnSpec Search(int n) const { return With(&TableColumnSpec::search, n); }
  constexpr TableColumnSpec Format(const char16_t* f) const { return With(&TableColumnSpec::format, f); }
  constexpr TableColumnSpec Description(const char16_t* d) const { return With(&TableColumnSpec::description, d); }
  constexpr TableColumnSpec FieldTable(const char16_t* t) const { return With(&TableColumnSpec::fieldTable, t); }

 private:
  template <class T>
  constexpr TableColumnSpec With(T TableColumnSpec::*field, T value) const {
    TableColumnSpec c = *this;
    c.*field = value;
    return c;
  }
};

constexpr TableColumnSpec Col(const char16_t* id, const char16_t* caption, int width) {
  return TableColumnSpec{id, caption, width};
}

// Adds the columns with AddTableColumn, numbered from firstIndex in their order.
void AddTableColumns(tag_GridCtrl_TableAtrri& attr, std::span<const TableColumnSpec> columns, int firstIndex = 1);
