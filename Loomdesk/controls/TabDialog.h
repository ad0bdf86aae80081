// The base of the business pages and grid panels: a modeless child dialog
// created from its template, with the opener's parameter kept for its
// OnInitDialog.
#pragma once

#include "DialogExMid.h"

inline constexpr UINT UM_TAB_ACTIVATED = 0x1466;
inline constexpr UINT UM_TAB_HIDDEN = 0x141E;
inline constexpr UINT UM_PAGE_OPEN_PARAM = 0x141C;
inline constexpr UINT UM_PAGE_QUERY_CLOSE = 0x15D7;

class CTabDialog : public CDialogExMid {
  DECLARE_DYNAMIC(CTabDialog)

 public:
  explicit CTabDialog(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialogExMid(nIDTemplate, pParent) {}
  ~CTabDialog() override = default;

  // Keeps the owner / open parameter (valid only during this call: the page
  // copies what it needs in OnInitDialog), then creates the page as a child
  // from the template. Non-zero on success.
  virtual BOOL CreateTab(UINT nIDTemplate, CWnd* pParent, void* pOwner = nullptr);
  void Redraw(BOOL bErase = TRUE) { Invalidate(bErase); }
  // The tab strip's notification of the active page.
  virtual void OnNotifyActivePage(WPARAM) {}

  void* m_pOwner = nullptr;  // not owned; null outside CreateTab
  CString m_strHelpVideo;

 protected:
  BOOL OnInitDialog() override { return CDialogExMid::OnInitDialog(); }
};

// A page that passes its notifications to its parent.
class CTabChildDialog : public CTabDialog {
  DECLARE_DYNAMIC(CTabChildDialog)

 public:
  explicit CTabChildDialog(UINT nIDTemplate, CWnd* pParent = nullptr) : CTabDialog(nIDTemplate, pParent) {}
  BOOL PostToParent(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    CWnd* parent = GetParent();
    return parent ? parent->PostMessage(message, wParam, lParam) : FALSE;
  }
};
