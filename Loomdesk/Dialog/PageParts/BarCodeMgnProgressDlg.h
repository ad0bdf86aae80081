// The print progress box of the bundle-ticket page: the platform's progress box with the
// header text painted in its header band and a bar the running print moves.
#pragma once

#include <memory>

#include "BCGPProgressDlg.h"

class CBarCodeMgnProgressDlg : public CBCGPProgressDlg {
 public:
  CBarCodeMgnProgressDlg() = default;
  ~CBarCodeMgnProgressDlg() override;

  // Creates the box modeless over the parent with the range 0..nCount, step 1, no cancelling.
  BOOL CreateProgress(int nCount, CWnd* pParent);
  int GetUpper() const { return m_nUpper; }

  CString m_strHeaderText;

 protected:
  void OnDrawHeader(CDC* pDC, CRect rect) override;

 private:
  int m_nUpper = 0;
};

// The one open progress box of the program, null when none.
extern std::unique_ptr<CBarCodeMgnProgressDlg> g_pBarCodeProgressDlg;
