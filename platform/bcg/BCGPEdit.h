// CBCGPEdit: the library's edit with a prompt shown while it is empty and an
// error message shown in place of the text.
#pragma once

#include "Controls.h"

class CBCGPEdit : public CEdit {
  DECLARE_DYNAMIC(CBCGPEdit)

 public:
  void SetPrompt(LPCTSTR lpszPrompt) { m_strPrompt = lpszPrompt ? CString(lpszPrompt) : CString(); }
  const CString& GetPrompt() const { return m_strPrompt; }
  void SetErrorMessage(LPCTSTR lpszMessage) { m_strErrorMessage = lpszMessage ? CString(lpszMessage) : CString(); }
  const CString& GetErrorMessage() const { return m_strErrorMessage; }

  // Whether the prompt (or the error message) is drawn instead of the text.
  virtual BOOL IsDrawPrompt();

 protected:
  CString m_strPrompt;
  CString m_strErrorMessage;
};
