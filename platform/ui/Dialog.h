// Dialogs: modal (DoModal) and modeless (Create) from templates, OK and
// Cancel, dialog keys, and data exchange with controls.
#pragma once

#include <memory>

#include "DialogTemplate.h"
#include "Wnd.h"

class CDataExchange;

namespace loom::ui {
struct DialogRun;
}

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog modally and returns the value given to EndDialog (-1
  // when it could not be created).
  virtual INT_PTR DoModal();
  // Creates the dialog without a modal loop (a child page, or a top-level
  // tool window); TRUE on success. OnInitDialog runs inside this call.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const loom::ui::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  // Ends a modal dialog with the value; hides a modeless one.
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // Runs DoDataExchange: FALSE moves values to the controls, TRUE reads and
  // checks them (FALSE when a value is refused).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  void MapDialogRect(LPRECT lpRect) const;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  // Escape and Enter as a dialog takes them (IDCANCEL, the default button).
  BOOL IsDialogMessage(MSG* pMsg);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL IsModal() const;
  UINT GetTemplateID() const { return m_nIDTemplate; }

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;  // not owned

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

 private:
  BOOL CreateFromTemplate(const loom::ui::DialogTemplate& t, CWnd* pParentWnd, bool modal);
  void AnswerFromResponder();

  loom::ui::DialogRun* m_pRun = nullptr;  // the modal loop running, if any
  UINT m_nDefID = IDOK;
  CSize m_baseUnits{6, 13};  // of the template font
  bool m_bEnded = false;
};

// The dialog base with a background colour of its own.
class CDialogEx : public CDialog {
  DECLARE_DYNAMIC(CDialogEx)

 public:
  CDialogEx() = default;
  explicit CDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}
  void SetBackgroundColor(COLORREF color, BOOL bRepaint = TRUE);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;

 private:
  COLORREF m_background = static_cast<COLORREF>(-1);
};

// ---- data exchange --------------------------------------------------------------------------

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;  // not owned
  // The control being exchanged (focus goes back to it on failure).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }
  // Ends the exchange as refused (after the user was told why).
  [[noreturn]] void Fail();

 private:
  HWND m_hWndLastControl = nullptr;
};

// Binds a member control to the template control of that id.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio in the group that starts at nIDC, -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
