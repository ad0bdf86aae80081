/*
 * Reports a print run's progress as text: CreateProgress needs m_strHeaderText set beforehand,
 * stores the upper bound and resets the position, and SetPos rewrites the message, ending in 3/10
 * for position 3 of 10.
 */
#include "BarCodeMgnProgressDlg.h"

std::unique_ptr<CBarCodeMgnProgressDlg> g_pBarCodeProgressDlg;

CBarCodeMgnProgressDlg::~CBarCodeMgnProgressDlg() = default;

BOOL CBarCodeMgnProgressDlg::CreateProgress(int nCount, CWnd* pParent) {
  m_nUpper = nCount;
  m_nPos = 0;
  CBCGPProgressDlgParams params;
  params.m_strCaption = u"打印中";
  params.m_strMessage.Format(u"Copying '%s'", m_strHeaderText.GetString());
  params.m_bShowCancel = FALSE;
  EnableDragClientArea(TRUE);
  return Create(params, pParent);
}

void CBarCodeMgnProgressDlg::SetPos(int nPos) {
  m_nPos = nPos;
  CString text;
  text.Format(u"Copying '%s'  %d/%d", m_strHeaderText.GetString(), m_nPos, m_nUpper);
  SetMessage(text);
}
