/*
 * Hosts a caller's page in a resizable frame. Opening the frame creates the page's window as its
 * child if it has none yet, and each later size change stretches the page over the whole client
 * area. The frame keeps only a plain pointer, so SetChildDialog must come before opening and the
 * page object must outlive the frame.
 */
#include "DlgComFrameDoModal.h"

#include <glog/logging.h>

#include "DialogTemplate.h"
#include "TabDialog.h"

IMPLEMENT_DYNAMIC(CDlgComFrameDoModal, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgComFrameDoModal, CDialogExMid)
  ON_WM_SIZE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgComFrameDoModal::CDlgComFrameDoModal(CWnd* pParent) : CDialogExMid(IDD_COM_FRAME, pParent) {
  if (!loom::ui::FindDialogTemplate(IDD_COM_FRAME)) {
    loom::ui::RegisterDialogTemplate({IDD_COM_FRAME,
                                      CString(),
                                      480,
                                      320,
                                      DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                      0,
                                      CString(u"MS Shell Dlg"),
                                      9,
                                      {}});
  }
  // All frames of this class share this one placement section unless the caller sets another name.
  m_strPosName = u"CDlgComFrameDoModal";
  m_bSaveSize = TRUE;
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgComFrameDoModal::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetWindowText(m_strTitle);
  if (m_pChild) {
    auto* page = dynamic_cast<CTabDialog*>(m_pChild);
    if (!page) {
      LOG(WARNING) << "frame dialog: the child is not a page";
    } else if (!page->m_hWnd && !page->CreateTab(m_nChildTemplate, this)) {
      LOG(WARNING) << "frame dialog: page " << m_nChildTemplate << " could not be created";
    } else {
      page->ShowWindow(SW_SHOW);
      FitChild();
    }
  }
  return TRUE;
}

void CDlgComFrameDoModal::FitChild() {
  // WM_SIZE can arrive before OnInitDialog has created the page, hence the window test.
  if (!m_pChild || !m_pChild->m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  m_pChild->MoveWindow(&rc);
}

void CDlgComFrameDoModal::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  FitChild();
}

void CDlgComFrameDoModal::OnClose() {
  // Runs while the frame and its page still have their windows, so the callback can still read
  // from them.
  if (m_fnOnClose) m_fnOnClose();
  CDialogExMid::OnClose();
}
