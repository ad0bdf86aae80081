// CBCGPEdit: the library's edit with a prompt shown while it is empty and an
// error message shown in place of the text; a password edit may offer a reveal
// button that shows the text while it is held down.
#pragma once

#include "Controls.h"

class QWidget;

class CBCGPEdit : public CEdit {
  DECLARE_DYNAMIC(CBCGPEdit)

 public:
  void SetPrompt(LPCTSTR lpszPrompt) { m_strPrompt = lpszPrompt ? CString(lpszPrompt) : CString(); }
  const CString& GetPrompt() const { return m_strPrompt; }
  void SetErrorMessage(LPCTSTR lpszMessage) { m_strErrorMessage = lpszMessage ? CString(lpszMessage) : CString(); }
  const CString& GetErrorMessage() const { return m_strErrorMessage; }

  // Whether the prompt (or the error message) is drawn instead of the text.
  virtual BOOL IsDrawPrompt();

  // The reveal button at the right end of a created password edit (ES_PASSWORD): the text shows
  // while the button is held down and is masked again when it is let go. FALSE turns it off.
  void EnablePasswordPreview(BOOL bEnable = TRUE);
  BOOL IsPasswordPreviewEnabled() const;
  // The reveal button's widget (tests press it); null while the preview is off.
  QWidget* GetPasswordPreviewButton() const;

 protected:
  CString m_strPrompt;
  CString m_strErrorMessage;
};
