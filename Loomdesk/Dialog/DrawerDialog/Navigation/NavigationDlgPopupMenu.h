// The pop-up that hosts the home page's date-range dialog for its range edit.
#pragma once

#include <memory>

#include "BCGPGridPopupDlgItem.h"

class CNavigationDlgPopupMenu : public CBCGPDlgPopupMenu {
 public:
  CNavigationDlgPopupMenu(std::unique_ptr<CBCGPDialog> pDlg, UINT nIDTemplate);
  ~CNavigationDlgPopupMenu() override;
  // The dialog handed its result: the pop-up closes once the handler is back.
  void Finish();

 protected:
  // A click outside (or WM_CLOSE) closes it as a cancel of the dialog.
  void OnCancelPopup() override;

 private:
  bool m_bFinished = false;
};
