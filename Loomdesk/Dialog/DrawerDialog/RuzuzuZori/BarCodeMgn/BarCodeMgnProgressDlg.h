// The print progress box of the bundle-ticket page: the platform's progress box with the
// header text and a position the running print moves.
#pragma once

#include <memory>

#include "BCGPProgressDlg.h"

class CBarCodeMgnProgressDlg : public CBCGPProgressDlg {
 public:
  CBarCodeMgnProgressDlg() = default;
  ~CBarCodeMgnProgressDlg() override;

  // Creates the box modeless over the parent with the range 0..nCount.
  BOOL CreateProgress(int nCount, CWnd* pParent);
  void SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  int GetUpper() const { return m_nUpper; }

  CString m_strHeaderText;

 private:
  int m_nPos = 0;
  int m_nUpper = 0;
};

// The one open progress box of the program, null when none.
extern std::unique_ptr<CBarCodeMgnProgressDlg> g_pBarCodeProgressDlg;
