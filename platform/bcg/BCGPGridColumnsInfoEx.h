// CBCGPGridColumnsInfoEx: columns information with a header of several
// lines, in which header items span columns and lines (a group caption over
// the captions of its columns). A column shows its own caption in the lines
// no header item of it covers. The grid that uses it makes its header as
// high as the line count asks (OnGetHeaderRect) and calls ReposHeaderItems
// after every change of place or size.
//
//   info.DeleteAllColumns(); info.RemoveAllHeaderItems(); info.SetHeaderLineCount(2);
//   CArray<int, int> cols, lines; cols.Add(1); cols.Add(2); lines.Add(0);
//   info.AddHeaderItem(&cols, &lines, u"尺码", HDF_CENTER);
#pragma once

#include <vector>

#include "BCGPGridColumnsInfo.h"
#include "BCGPGridTypes.h"
#include "Collections.h"
#include "GdiTypes.h"

class CBCGPGridColumnsInfoEx : public CBCGPGridColumnsInfo {
 public:
  // Lines of the header, at least 1.
  void SetHeaderLineCount(int nLines) { m_nLines = nLines < 1 ? 1 : nLines; }
  int GetHeaderLineCount() const { return m_nLines; }
  // A header item over the columns and lines given (in any order; the item
  // covers from the first to the last of each). Returns its index, -1 when
  // a column or line is outside.
  int AddHeaderItem(const CArray<int, int>* pColumns, const CArray<int, int>* pLines, LPCTSTR lpszLabel,
                    int nAlign = HDF_CENTER);
  void RemoveAllHeaderItems() { m_items.clear(); }
  int GetHeaderItemCount() const { return static_cast<int>(m_items.size()); }
  CString GetHeaderItemLabel(int nItem) const;
  // The item's place in client coordinates as of the last ReposHeaderItems.
  CRect GetHeaderItemRect(int nItem) const;
  // Places the items over their columns' header cells.
  void ReposHeaderItems();
  // Before the header is drawn or printed.
  void PrepareDrawHeader() { ReposHeaderItems(); }
  void PreparePrintHeader() { ReposHeaderItems(); }

  CRect GetColumnHeaderCellRect(int nColumn, const CRect& rectColumn) const override;
  void OnDrawHeaderItems(CDC* pDC) override;

 private:
  struct HeaderItem {
    std::vector<int> columns;
    int firstLine = 0;
    int lastLine = 0;
    CString label;
    int align = HDF_CENTER;
    CRect rect;
  };
  // The lines covered by header items of the column: first and last, or false.
  bool CoveredLines(int nColumn, int& nFirst, int& nLast) const;

  int m_nLines = 1;
  std::vector<HeaderItem> m_items;
};
