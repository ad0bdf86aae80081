// The columns of a built-in default, as constants. A table names fields of
// the field dictionary (TableFieldDictionary.h) with only what it sets
// differently; TableColumns resolves them at compile time into the column
// values that AddTableColumns passes on.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "GridCtrlTableAttri.h"

// One column, resolved: id, caption and width, and the rest with the column
// defaults (shown, not editable, filter on, not locked, sum 0, font 18, not
// bold, search 0, no format, the caption as description, no field table).
struct TableColumnSpec {
  const char16_t* id = u"";
  const char16_t* caption = u"";
  int width = 100;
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
};

// Column values, each set or left to the level below (column defaults, then
// the field's dictionary entry, then what a table sets for all its columns).
struct TableColumnSettings {
  std::optional<const char16_t*> caption = std::nullopt;
  std::optional<int> width = std::nullopt;
  std::optional<int> show = std::nullopt;
  std::optional<int> edit = std::nullopt;
  std::optional<int> filter = std::nullopt;
  std::optional<int> lock = std::nullopt;
  std::optional<int> sum = std::nullopt;
  std::optional<int> font = std::nullopt;
  std::optional<int> bold = std::nullopt;
  std::optional<int> search = std::nullopt;
  std::optional<const char16_t*> format = std::nullopt;
  std::optional<const char16_t*> description = std::nullopt;
  std::optional<const char16_t*> fieldTable = std::nullopt;

  constexpr void ApplyTo(TableColumnSpec& c) const {
    Apply(caption, c.caption);
    Apply(width, c.width);
    Apply(show, c.show);
    Apply(edit, c.edit);
    Apply(filter, c.filter);
    Apply(lock, c.lock);
    Apply(sum, c.sum);
    Apply(font, c.font);
    Apply(bold, c.bold);
    Apply(search, c.search);
    Apply(format, c.format);
    Apply(description, c.description);
    Apply(fieldTable, c.fieldTable);
  }

 private:
  template <class T>
  static constexpr void Apply(const std::optional<T>& value, T& into) {
    if (value) into = *value;
  }
};

// A field id with the values it sets: an entry of the field dictionary, or one
// column of a table. A bare id converts, so a table lists plain ids.
struct TableColumnDef {
  const char16_t* field;
  TableColumnSettings settings;

  constexpr TableColumnDef(const char16_t* id) : field(id) {}

  constexpr TableColumnDef Caption(const char16_t* c) const { return With(&TableColumnSettings::caption, c); }
  constexpr TableColumnDef Width(int w) const { return With(&TableColumnSettings::width, w); }
  constexpr TableColumnDef Hidden() const { return With(&TableColumnSettings::show, 0); }
  constexpr TableColumnDef Shown() const { return With(&TableColumnSettings::show, 1); }
  constexpr TableColumnDef Editable() const { return With(&TableColumnSettings::edit, 1); }
  constexpr TableColumnDef ReadOnly() const { return With(&TableColumnSettings::edit, 0); }
  constexpr TableColumnDef NoFilter() const { return With(&TableColumnSettings::filter, 0); }
  constexpr TableColumnDef Locked(int n) const { return With(&TableColumnSettings::lock, n); }
  constexpr TableColumnDef Sum(int n) const { return With(&TableColumnSettings::sum, n); }
  constexpr TableColumnDef Font(int n) const { return With(&TableColumnSettings::font, n); }
  constexpr TableColumnDef Bold() const { return With(&TableColumnSettings::bold, 1); }
  constexpr TableColumnDef Search(int n) const { return With(&TableColumnSettings::search, n); }
  constexpr TableColumnDef Format(const char16_t* f) const { return With(&TableColumnSettings::format, f); }
  constexpr TableColumnDef Description(const char16_t* d) const { return With(&TableColumnSettings::description, d); }
  constexpr TableColumnDef FieldTable(const char16_t* t) const { return With(&TableColumnSettings::fieldTable, t); }

 private:
  template <class T>
  constexpr TableColumnDef With(std::optional<T> TableColumnSettings::*member, T value) const {
    TableColumnDef d = *this;
    d.settings.*member = value;
    return d;
  }
};

// One column of a table: the field, then what the column sets.
constexpr TableColumnDef Field(const char16_t* id) { return TableColumnDef(id); }

// A dictionary entry: a field with its usual caption and width.
constexpr TableColumnDef Col(const char16_t* id, const char16_t* caption, int width) {
  return TableColumnDef(id).Caption(caption).Width(width);
}

// Several runs of resolved columns as one, in their order.
template <std::size_t... N>
consteval std::array<TableColumnSpec, (N + ...)> JoinColumns(const std::array<TableColumnSpec, N>&... runs) {
  std::array<TableColumnSpec, (N + ...)> all{};
  std::size_t next = 0;
  ((std::copy(runs.begin(), runs.end(), all.begin() + next), next += N), ...);
  return all;
}

// Adds the columns with AddTableColumn, numbered from firstIndex in their order.
void AddTableColumns(tag_GridCtrl_TableAtrri& attr, std::span<const TableColumnSpec> columns, int firstIndex = 1);
