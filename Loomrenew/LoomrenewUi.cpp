/*
 * Carries the update steps' questions, progress and messages over to the UI thread, where the
 * windows live.
 */
#include "LoomrenewUi.h"

#include "DlgProgress.h"
#include "LoomrenewDlg.h"
#include "MessageBox.h"
#include "WinMessages.h"

CLoomrenewUi::CLoomrenewUi() : progress_(std::make_unique<CDlgProgress>()) {
  progress_->Create(CDlgProgress::IDD, nullptr);
}

CLoomrenewUi::~CLoomrenewUi() {
  if (progress_->GetSafeHwnd()) progress_->DestroyWindow();
}

bool CLoomrenewUi::Confirm(const CString& offer) {
  bool accepted = false;
  // The lambda writes to a local of the calling thread, so the result is only valid because
  // CallOnUiThread returns after the box has closed.
  loom::win::CallOnUiThread([&] {
    CLoomrenewDlg box;
    box.m_strText = offer;
    accepted = box.DoModal() == IDOK;
  });
  return accepted;
}

void CLoomrenewUi::Progress(int wParam, int lParam) {
  loom::win::CallOnUiThread(
      [&] { progress_->SendMessage(UM_UPDATER_PROGRESS, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)); });
}

void CLoomrenewUi::Message(const CString& text, const CString& caption) {
  loom::win::CallOnUiThread([&] { ::MessageBox(nullptr, text, caption, MB_OK); });
}
