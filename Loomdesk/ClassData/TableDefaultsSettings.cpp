// What the builders of the column tables share: the columns, then the settings.
#include "TableDefaultBuilders.h"

void TableDefaultSettings::ApplyTo(tag_GridCtrl_TableAtrri& attr) const {
  for (const auto& [setting, field] : kTableDefaultSettingFields)
    if (const std::optional<BYTE>& value = this->*setting) attr.*field = *value;
}

void BuildDefaultTable(tag_GridCtrl_TableAtrri& attr, std::span<const TableColumnSpec> columns,
                       const TableDefaultSettings& settings) {
  AddTableColumns(attr, columns);
  settings.ApplyTo(attr);
}
