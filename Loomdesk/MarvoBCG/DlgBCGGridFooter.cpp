// The grid panel's footer: totals computed from the shown rows, or the texts
// the page got from the service, under every column with a sum type.
#include <cstdint>

#include "BCGPGridRow.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "GridNumberHelpers.h"

using namespace loom::gridpanel;

namespace {

// Fills the footer under the shown columns, either by summing the visible rows or by dressing up
// texts the page supplied. UpdateFooter starts the work, and WriteFooterTexts picks a number
// format for each shown column with a sum type and hands it to FooterFromRows or
// FooterFromPageText. Both report through their result whether there is a text to write; if not,
// the column keeps the footer it had. The layout is adjusted after the texts are in place.
enum SumType : BYTE { kSumNone = 0, kSumTotal = 1, kSumCount = 2, kSumAverage = 3, kSumText = 4, kSumFraction = 5 };

CString Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

// A total (or the number after 平均=) in the field's number format.
CString FormatNumber(BYTE numberFormat, double value, BOOL bTrimOther) {
  switch (numberFormat) {
    case kValueInteger: {
      CString text;
      // The cast drops the fraction instead of rounding, so 12.9 shows as 12.
      text.Format(u"%d", static_cast<int>(value));
      return text;
    }
    case kValueTwoDecimals:
      return Formatted(u"%.02f", value);
    case kValueThreeDecimals:
      return Formatted(u"%.03f", value);
    case kValueFourDecimals:
      return Formatted(u"%.04f", value);
    default:
      // With bTrimOther, a value in another format gets four decimals and then loses trailing
      // zeros. The page-text path passes FALSE, but calls this for known formats only, so it does
      // not meet the empty result.
      return bTrimOther ? TrimTrailingZeros(Formatted(u"%.04f", value)) : CString();
  }
}

CString CountText(int count) {
  CString text;
  text.Format(u"计数=%d", count);
  return text;
}

// The page's total text in the footer's form; empty for the types that show nothing.
BOOL FooterFromPageText(BYTE type, BYTE numberFormat, const CString& text, CString& footer) {
  // With an unknown format the page's text is passed on as it came for totals and averages, since
  // there is no rule for rewriting it.
  const BOOL known = numberFormat >= kValueInteger && numberFormat <= kValueFourDecimals;
  const double value = numberFormat == kValueInteger ? _wtoi(text) : _wtof(text);
  switch (type) {
    case kSumCount:
      footer = CountText(_wtoi(text));
      return TRUE;
    case kSumAverage:
      footer = CString(u"平均=") + (known ? FormatNumber(numberFormat, value, FALSE) : text);
      return TRUE;
    case kSumTotal:
      footer = known ? FormatNumber(numberFormat, value, FALSE) : text;
      return TRUE;
    case kSumText:
      footer = text;
      return TRUE;
    default:
      return FALSE;
  }
}

// The number of a value for a sum: numbers as they are, anything else read from its text.
double SumValue(const _variant_t& value) {
  switch (value.vt) {
    case VT_I2:
      return value.iVal;
    case VT_I4:
      return value.lVal;
    case VT_INT:
      return value.intVal;
    case VT_R4:
      return value.fltVal;
    case VT_R8:
      return value.dblVal;
    default:
      // _wtof stops at the first character it can't read: "12abc" counts as 12 and "abc" as 0.
      return _wtof(loom::bcg::VariantToText(value));
  }
}

// The footer from the shown rows of the column.
BOOL FooterFromRows(CBCGPGridCtrl& grid, int column, BYTE type, BYTE numberFormat, CString& footer) {
  // The count comes straight from the grid, without visiting rows or reading cells.
  if (type == kSumCount) {
    footer = CountText(grid.GetTotalRowCount(TRUE));
    return TRUE;
  }
  if (type != kSumTotal && type != kSumAverage && type != kSumFraction) return FALSE;
  const int rows = grid.GetRowCount(FALSE);
  double sum = 0;
  int summed = 0;
  std::int64_t numerators = 0;
  std::int64_t denominators = 0;
  BOOL fraction = FALSE;
  CBCGPGridWaitingValue waiting;
  for (int r = 0; r < rows; ++r) {
    CBCGPGridRow* row = grid.GetRow(r);
    // Rows hidden from view have a negative visible index and stay out of the sum, the average and
    // the fraction.
    if (!row || row->m_nVisibleIndex < 0) continue;
    // A waiting cell is read without being made.
    const BOOL told = row->ReadWaitingValue(column, waiting);
    CBCGPGridItem* item = told ? nullptr : row->GetItem(column);
    if (!told && !item) continue;
    // A cell whose text is not a number adds 0 but still counts as a row: 4, "abc" and 8 average
    // to 12 / 3 = 4.
    ++summed;
    if (type != kSumFraction) {
      sum += !told ? SumValue(item->GetValue()) : waiting.text ? _wtof(*waiting.text) : SumValue(waiting.value);
    } else {
      const CString text = told ? waiting.GetValueText() : loom::bcg::VariantToText(item->GetValue());
      const int slash = text.Find(u'/');
      // A value without a slash goes to the denominators alone: "3/5" and "4" give 3 over 5 + 4,
      // shown as 3/9.
      if (slash >= 0) {
        fraction = TRUE;
        numerators += _wtoi(text.Left(slash));
        denominators += _wtoi(text.Mid(slash + 1));
      } else {
        denominators += _wtoi(text);
      }
    }
  }
  if (type == kSumFraction) {
    footer.Format(u"%lld/%lld", static_cast<long long>(numerators), static_cast<long long>(denominators));
    // If no value had a slash, the column holds plain whole numbers, and their sum is shown
    // without a numerator.
    if (!fraction) footer.Format(u"%lld", static_cast<long long>(denominators));
    return TRUE;
  }
  if (type == kSumAverage) {
    // Divided by the rows summed, so that the average follows a filter.
    footer = CString(u"平均=") + FormatNumber(numberFormat, sum / (summed > 0 ? summed : 1), TRUE);
    return TRUE;
  }
  footer = FormatNumber(numberFormat, sum, TRUE);
  return TRUE;
}

}  // namespace

BOOL CDlgBCGGrid::UpdateFooter(CBCGPGridCtrl* pGrid, BOOL bCompute) {
  if (!WriteFooterTexts(pGrid, bCompute)) return FALSE;
  pGrid->AdjustLayout();
  // The selection count is refreshed here except in paging mode 2.
  if (!(m_bPaging && m_nPagingMode == 2)) UpdateSelectionCount(CountCheckedRows());
  return TRUE;
}

BOOL CDlgBCGGrid::WriteFooterTexts(CBCGPGridCtrl* pGrid, BOOL bCompute) {
  if (!pGrid || !m_tableAttr.isShowSumBar) return FALSE;
  CBCGPGridColumnsInfo& info = pGrid->GetColumnsInfo();
  if (!info.IsShowFooterCaption()) return FALSE;
  // One record stands for all rows: its cell decides the column's number format. Without data, or
  // without that field in the record, the integer format is used.
  const GridRowMap* firstRow = m_mapData.empty() ? nullptr : &m_mapData.begin()->second;
  for (const auto& [id, column] : m_tableAttr.mapColumns) {
    if (!column.isShow) continue;
    const auto at = m_mapFieldColumn.find(id);
    if (at == m_mapFieldColumn.end()) continue;
    const int c = at->second;
    if (column.enColSumType == kSumNone) {
      // Clears what an earlier sum type may have left under the column.
      info.SetColumnFooterText(c, u"");
      continue;
    }
    BYTE numberFormat = kValueInteger;
    if (firstRow) {
      const auto cell = firstRow->find(id);
      if (cell != firstRow->end()) numberFormat = cell->second.m_byValueType;
    }
    CString footer;
    BOOL made = FALSE;
    if (bCompute) {
      made = FooterFromRows(*pGrid, c, column.enColSumType, numberFormat, footer);
    } else {
      const auto text = m_mapFieldText.find(id);
      // Without a page text for the field, the footer already shown stays.
      if (text == m_mapFieldText.end()) continue;
      made = FooterFromPageText(column.enColSumType, numberFormat, text->second, footer);
    }
    if (made) info.SetColumnFooterText(c, footer);
  }
  info.SetShowFooterCaption(TRUE);
  if (pGrid->GetGridFooterHeight() != static_cast<int>(m_tableAttr.FooterHeight))
    pGrid->SetGridFooterHeight(m_tableAttr.FooterHeight);
  return TRUE;
}
