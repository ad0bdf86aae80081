// The grid of the scan lists: the ticket list's columns, footer and rows, and the row delete
// buttons' command passed on to the window that owns it.
#pragma once

#include <vector>

#include "BCGPGridCtrlEx.h"

class CImageList;

// The command of a scan list row's delete button.
inline constexpr UINT ID_TICKET_ROW_DELETE = 1420;

class CBarCodeGridCtrl : public CBCGPGridCtrlEx {
  DECLARE_DYNCREATE(CBarCodeGridCtrl)

 public:
  CBarCodeGridCtrl() = default;

  struct Column {
    const char16_t* caption;
    int width;
  };
  // The list's columns, all centred; no header row, a one-pixel row header, 25-pixel rows and a
  // footer with the caption "合计".
  void SetUpTicketColumns(const std::vector<Column>& columns);
  // One row of read-only texts (a cell per column) with the delete button in its column (the
  // picture of the list when it has one); added at the end, laid out later.
  void AddTicketCells(const std::vector<CString>& texts, int buttonColumn, CImageList* icon);
  // The same row put on top, the rows below kept as they are; laid out later.
  void InsertTicketCellsOnTop(const std::vector<CString>& texts, int buttonColumn, CImageList* icon);

 protected:
  DECLARE_MESSAGE_MAP()
  // A new row of read-only texts with the delete button, not yet in the grid.
  CBCGPGridRow* MakeTicketRow(const std::vector<CString>& texts, int buttonColumn, CImageList* icon);
  afx_msg void OnDeleteCommand();
};
