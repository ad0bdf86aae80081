/*
 * Times the press on a cell's button together with one pass of the event loop, counts the rows
 * listed, then waits for the pop-up to go so the cell can be pressed again.
 */
#include "PickerOpening.h"

#include <QCoreApplication>

#include "DlgBCGGrid.h"
#include "EditPopupDlg.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"
#include "PageSearchTiming.h"
#include "WaitUntil.h"

PickerOpening OpenAndClosePicker(CBCGPGridItem* item) {
  auto* cell = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (!cell) return {};
  CEditPopupDlg* picker = nullptr;
  const double millis = Millis([&] {
    cell->OnClickButton(CRect(loom::grid::PopupButtonArea(*cell)).CenterPoint());
    QCoreApplication::processEvents();
    picker = dynamic_cast<CEditPopupDlg*>(cell->GetPopupDlg());
  });
  if (!picker || !picker->GetPanel()) return {};
  // Counted while the picker is still open and outside the timed part; the pointer is not used
  // once the close below begins.
  const int rows = picker->GetPanel()->GetDataRowCount();
  cell->CreatePopupDlg(CRect(loom::grid::PopupButtonArea(*cell)));
  const bool closed = loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return cell->GetPopupDlg() == nullptr;
  });
  return closed ? PickerOpening{millis, rows} : PickerOpening{};
}
