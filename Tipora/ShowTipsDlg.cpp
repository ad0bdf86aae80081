/*
 * Shows one item's tip text with working links. The frame class creates the window and binds the
 * edits, then OnInitDialog prepares them. Callers use SetSources before PutTexts, because the link
 * folder is built from the root and program name stored there. Links in the tip open through
 * CMyRichEdit, while command 4 opens the caret's line.
 */
#include "ShowTipsDlg.h"

#include "Controls.h"
#include "MessageBox.h"
#include "ShellOpen.h"
#include "TiporaResources.h"

IMPLEMENT_DYNAMIC(CShowTipsDlg, CHelpTipFrame)

BEGIN_MESSAGE_MAP(CShowTipsDlg, CHelpTipFrame)
  ON_BN_CLICKED(4, &CShowTipsDlg::OnOpenLine)
END_MESSAGE_MAP()

namespace {
constexpr int kCaretLineLimit = 255;
}  // namespace

void PrepareTipEdit(CMyRichEdit& edit) {
  edit.SetAutoURLDetect(TRUE);
  // Without ENM_LINK the control sends no link notifications and CMyRichEdit::OnLink never runs;
  // the mask's other events are kept.
  edit.SetEventMask(edit.GetEventMask() | ENM_LINK);
  edit.SetLineSpacing(26);  // 1.3 lines
}

CShowTipsDlg::CShowTipsDlg(const CString& title) : CHelpTipFrame(IDD_SHOW_TIPS, title, tipora::kDisplayKeys) {}

void CShowTipsDlg::DoDataExchange(CDataExchange* pDX) {
  CHelpTipFrame::DoDataExchange(pDX);
  DDX_Control(pDX, 3002, m_editCompanion);
  DDX_Control(pDX, 3003, m_editTip);
}

BOOL CShowTipsDlg::OnInitDialog() {
  // Must come first: it runs DoDataExchange, which attaches both edits to their controls.
  CHelpTipFrame::OnInitDialog();
  PrepareTipEdit(m_editCompanion);
  PrepareTipEdit(m_editTip);
  if (auto* close = static_cast<CButton*>(GetDlgItem(IDCANCEL)); close && LoadTiporaBitmap(m_bmpClose, IDB_TIP_CLOSE))
    close->SetBitmap(m_bmpClose);
  if (auto* open = static_cast<CButton*>(GetDlgItem(4)); open && LoadTiporaBitmap(m_bmpOpen, IDB_TIP_OPEN))
    open->SetBitmap(m_bmpOpen);
  AnchorControl(3003, Anchor::GrowBoth);
  AnchorControl(3002, Anchor::GrowWidth);
  AnchorControl(IDCANCEL, Anchor::MoveWithCorner);
  return TRUE;
}

void CShowTipsDlg::SetSources(const CString& settingsPath, const CString& programName, const CString& root) {
  SetSettingsPath(settingsPath);
  m_strProgramName = programName;
  m_strRoot = root;
}

void CShowTipsDlg::PutTexts(const CString& companion, const CString& tip) {
  m_editCompanion.SetWindowText(companion);
  m_editTip.SetWindowText(tip);
  m_editTip.SetLinkFolder(tipora::HelpLinkFolder(m_strRoot, m_strProgramName));
  // Marking comes after the text is set, since it searches the control's current text.
  m_editTip.MarkLinks(u"[打开]");
}

void CShowTipsDlg::OnOpenLine() { OpenCaretLine(); }

// The whole trimmed line is taken as the file name, without tags. A refused name and a failed open
// give the same message.
void CShowTipsDlg::OpenCaretLine() {
  CString line = m_editTip.LineText(m_editTip.CaretLineStart(), kCaretLineLimit);
  line.Trim();
  if (line.IsEmpty()) return;
  const CString path = tipora::HelpLinkFolder(m_strRoot, m_strProgramName) + u"\\" + line;
  // The line names a file inside the link folder, never one elsewhere.
  if (!IsSafeLinkFileName(line) || !loom::ui::ShellOpen(path)) AfxMessageBox(CString(u"目录：") + path + u" 不存在");
}
