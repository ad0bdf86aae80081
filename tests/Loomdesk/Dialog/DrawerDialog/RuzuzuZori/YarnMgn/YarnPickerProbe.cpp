/*
 * Works a grid cell's pop-up from a test: presses the cell's button, fills the search box, reads
 * the rows and sends keys. The pop-up is not remembered between calls; each function finds it
 * again from the grid item. OpenYarnPicker therefore has to succeed first, and without an open
 * pop-up the rest do nothing or return an empty or false result.
 */
#include "YarnPickerProbe.h"

#include <QTest>

#include <chrono>

#include "DlgBCGGrid.h"
#include "EditPopupDlg.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"
#include "WaitUntil.h"

namespace {

CGridPopupDlgItemUserDlg* PickerOf(CBCGPGridItem* item) { return dynamic_cast<CGridPopupDlgItemUserDlg*>(item); }

CEditPopupDlg* OpenPopupOf(CBCGPGridItem* item) {
  CGridPopupDlgItemUserDlg* cell = PickerOf(item);
  return cell ? dynamic_cast<CEditPopupDlg*>(cell->GetPopupDlg()) : nullptr;
}

void Key(CEditPopupDlg& popup, Qt::Key key) {
  // The key is sent to the top-level window's handle, not to the search box, so the focus decides
  // which control receives it.
  popup.m_editSearch.SetFocus();
  QTest::keyClick(popup.m_editSearch.GetWidget()->window()->windowHandle(), key);
  loom::testing::PumpEvents();
}

}  // namespace

bool OpenYarnPicker(CBCGPGridItem* item) {
  CGridPopupDlgItemUserDlg* cell = PickerOf(item);
  if (!cell) return false;
  cell->OnClickButton(CRect(loom::grid::PopupButtonArea(*cell)).CenterPoint());
  loom::testing::PumpEvents();
  return OpenPopupOf(item) != nullptr;
}

void TypeInYarnPicker(CBCGPGridItem* item, const CString& text) {
  if (CEditPopupDlg* popup = OpenPopupOf(item)) {
    popup->m_editSearch.SetWindowText(text);
    loom::testing::PumpEvents();
  }
}

std::vector<CString> YarnPickerShown(CBCGPGridItem* item, const CString& field) {
  std::vector<CString> texts;
  CEditPopupDlg* popup = OpenPopupOf(item);
  if (!popup || !popup->GetPanel()) return texts;
  for (const auto& [key, row] : popup->GetPanel()->m_mapData) {
    const auto cell = row.find(field);
    // A row without the field still adds an empty text, so the result keeps one entry for each
    // row.
    texts.push_back(cell == row.end() ? CString() : cell->second.m_strText);
  }
  return texts;
}

bool PickYarnPickerRow(CBCGPGridItem* item) {
  CEditPopupDlg* popup = OpenPopupOf(item);
  if (!popup) return false;
  Key(*popup, Qt::Key_Down);
  Key(*popup, Qt::Key_Return);
  return loom::testing::WaitUntil([item] { return OpenPopupOf(item) == nullptr; }, std::chrono::seconds(5));
}

void CloseYarnPicker(CBCGPGridItem* item) {
  if (CEditPopupDlg* popup = OpenPopupOf(item)) popup->ClosePopup(CString(), FALSE, CString());
  loom::testing::PumpEvents();
}
