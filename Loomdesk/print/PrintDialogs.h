// The print windows the main menu opens as windows of their own (单据管理器, 打印吊牌): each use
// of the command opens a further instance, owned by the frame and centred over it.
#pragma once

#include <memory>

#include "DialogExMid.h"

// A dialog that lives as a modeless window: Esc or closing the window destroys it, and the
// object deletes itself once its window is gone. Used modally it ends as any dialog.
class CModelessDialogMid : public CDialogExMid {
 public:
  using CDialogExMid::CDialogExMid;

  // Makes the window owned by `owner`, centres and shows it.
  BOOL CreateModeless(UINT nIDTemplate, CWnd* owner);

  int m_bModeless = 0;  // 1 once made as a modeless window

  // Esc closes a modeless window.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void OnCancel() override;
  void PostNcDestroy() override;
};

// A new modeless D owned by `owner`; null when its window could not be made. The window owns
// the object from then on.
template <class D>
D* OpenModelessDialog(CWnd* owner) {
  auto dialog = std::make_unique<D>();
  if (!dialog->CreateModeless(D::IDD, owner)) return nullptr;
  return dialog.release();  // deleted by its PostNcDestroy
}

// Registers the frame's commands 32871 (单据管理器) and 32872 (打印吊牌).
void RegisterPrintDialogs();
