// What the library's edit does for EnablePopupDialog: its drop button opens
// a dialog made from a runtime class in a pop-up window under the edit; the
// opener sets the dialog up before it shows and gets its result (text, OK,
// user data) when it closes. One pop-up per opener at a time.
#pragma once

#include <functional>

#include "BCGPDialog.h"

class CBCGPDlgPopupMenu;

class CBCGPEditPopupDialog {
 public:
  using BeforeShowFn = std::function<void(CBCGPDialog*)>;
  using CloseFn = std::function<void(LPCTSTR text, BOOL bOK, DWORD_PTR userData)>;

  CBCGPEditPopupDialog() = default;
  ~CBCGPEditPopupDialog();
  CBCGPEditPopupDialog(const CBCGPEditPopupDialog&) = delete;
  CBCGPEditPopupDialog& operator=(const CBCGPEditPopupDialog&) = delete;

  void Enable(CRuntimeClass* pDlgClass, UINT nIDTemplate) {
    m_pDlgClass = pDlgClass;
    m_nIDTemplate = nIDTemplate;
  }
  BOOL IsEnabled() const { return m_pDlgClass && m_nIDTemplate ? TRUE : FALSE; }
  // Opens the pop-up under the window (a second call while open closes it without a value).
  // `close` runs first when the dialog hands its result; the pop-up closes afterwards.
  BOOL Open(CWnd* pEdit, BeforeShowFn before, CloseFn close);
  // Closes the pop-up without a value.
  void Close();
  CBCGPDialog* GetDialog() const { return m_pDlg; }

 private:
  friend class CBCGPEditPopupLink;
  void Finished();

  CRuntimeClass* m_pDlgClass = nullptr;  // not owned
  UINT m_nIDTemplate = 0;
  CBCGPDlgPopupMenu* m_pMenu = nullptr;  // deletes itself
  CBCGPDialog* m_pDlg = nullptr;         // owned by the pop-up
  CloseFn m_fnClose;
};
