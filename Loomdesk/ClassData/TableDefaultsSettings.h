// What the builders of the production, stock, yarn and money tables share: the
// table settings a builder stores after its columns, and the user's own fields
// whose captions end in a blank.
#pragma once

#include <optional>

#include "GridCtrlTableAttri.h"
#include "TableColumnDefs.h"

// The table settings a builder stores: each field set here is assigned, also
// where it equals the attribute's default; the others keep what the attribute
// holds.
struct TableSettings {
  std::optional<BYTE> isAllowSort = std::nullopt;
  std::optional<BYTE> isShowTitleFilter = std::nullopt;
  std::optional<BYTE> isMultiRowSelect = std::nullopt;
  std::optional<BYTE> IsMultiRowSelectNoLoseFocus = std::nullopt;
  std::optional<BYTE> isShowSortBar = std::nullopt;
  std::optional<BYTE> isShowSumBar = std::nullopt;
  std::optional<BYTE> isWholeRowSelect = std::nullopt;
  std::optional<BYTE> DataRowHeight = std::nullopt;
  std::optional<BYTE> iDataRowFont = std::nullopt;
  std::optional<BYTE> isEnableDragCol = std::nullopt;
  std::optional<BYTE> isEnableEdit = std::nullopt;

  void ApplyTo(tag_GridCtrl_TableAtrri& a) const {
    Apply(isAllowSort, a.isAllowSort);
    Apply(isShowTitleFilter, a.isShowTitleFilter);
    Apply(isMultiRowSelect, a.isMultiRowSelect);
    Apply(IsMultiRowSelectNoLoseFocus, a.IsMultiRowSelectNoLoseFocus);
    Apply(isShowSortBar, a.isShowSortBar);
    Apply(isShowSumBar, a.isShowSumBar);
    Apply(isWholeRowSelect, a.isWholeRowSelect);
    Apply(DataRowHeight, a.DataRowHeight);
    Apply(iDataRowFont, a.iDataRowFont);
    Apply(isEnableDragCol, a.isEnableDragCol);
    Apply(isEnableEdit, a.isEnableEdit);
  }

 private:
  static void Apply(const std::optional<BYTE>& value, BYTE& into) {
    if (value) into = *value;
  }
};

// The ten fields of the user's own naming with the captions of the stock
// tables: "自定义字段1 " to "自定义字段9 " end in a blank, "自定义字段10" not.
inline constexpr TableColumnDef kUserDefinedFieldsTrailingBlank[] = {
    Field(u"cUserDefine1").Caption(u"自定义字段1 "), Field(u"cUserDefine2").Caption(u"自定义字段2 "),
    Field(u"cUserDefine3").Caption(u"自定义字段3 "), Field(u"cUserDefine4").Caption(u"自定义字段4 "),
    Field(u"cUserDefine5").Caption(u"自定义字段5 "), Field(u"cUserDefine6").Caption(u"自定义字段6 "),
    Field(u"cUserDefine7").Caption(u"自定义字段7 "), Field(u"cUserDefine8").Caption(u"自定义字段8 "),
    Field(u"cUserDefine9").Caption(u"自定义字段9 "), Field(u"cUserDefine10"),
};
