/*
 * Edits the tip of one item: two rich edit controls hold its companion and tip texts, and the
 * buttons store them in the program's tips file or delete them from it. SetSources has to supply
 * the folder, program name and ids first, because the file path and the link folder are built from
 * them at each use. Every outcome goes to a status label that a timer clears.
 */
#include "ChangeTipsDlg.h"

#include "Controls.h"
#include "HelpFile.h"
#include "ShowTipsDlg.h"
#include "TiporaResources.h"

IMPLEMENT_DYNAMIC(CChangeTipsDlg, CHelpTipFrame)

BEGIN_MESSAGE_MAP(CChangeTipsDlg, CHelpTipFrame)
  ON_BN_CLICKED(3, &CChangeTipsDlg::OnSave)
  ON_BN_CLICKED(4, &CChangeTipsDlg::OnDelete)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr int kStatusLabel = 3005;
}  // namespace

CChangeTipsDlg::CChangeTipsDlg(const CString& title) : CHelpTipFrame(IDD_CHANGE_TIPS, title, tipora::kEditorKeys) {}

void CChangeTipsDlg::DoDataExchange(CDataExchange* pDX) {
  CHelpTipFrame::DoDataExchange(pDX);
  DDX_Control(pDX, 3004, m_editCompanion);
  DDX_Control(pDX, 3003, m_editTip);
}

BOOL CChangeTipsDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches the two edit members to their controls, so
  // it must come before they are prepared.
  CHelpTipFrame::OnInitDialog();
  PrepareTipEdit(m_editCompanion);
  PrepareTipEdit(m_editTip);
  if (auto* close = static_cast<CButton*>(GetDlgItem(IDCANCEL)); close && LoadTiporaBitmap(m_bmpClose, IDB_TIP_CLOSE))
    close->SetBitmap(m_bmpClose);
  if (auto* save = static_cast<CButton*>(GetDlgItem(3)); save && LoadTiporaBitmap(m_bmpSave, IDB_TIP_SAVE))
    save->SetBitmap(m_bmpSave);
  AnchorControl(3003, Anchor::GrowBoth);
  for (int id : {IDCANCEL, 3, 4}) AnchorControl(id, Anchor::MoveWithCorner);
  AnchorControl(kStatusLabel, Anchor::MoveWithBottom);
  AnchorControl(3004, Anchor::GrowWidth);
  return TRUE;
}

void CChangeTipsDlg::SetSources(const CString& tipsFolder, const CString& programName, const CString& parentId,
                                const CString& subId, const CString& settingsPath, const CString& root) {
  m_strFolder = tipsFolder;
  m_strProgramName = programName;
  m_strParentId = parentId;
  m_strSubId = subId;
  SetSettingsPath(settingsPath);
  m_strRoot = root;
}

void CChangeTipsDlg::PutTexts(const CString& companion, const CString& tip) {
  m_editCompanion.SetWindowText(companion);
  m_editTip.SetWindowText(tip);
  m_editTip.SetLinkFolder(tipora::HelpLinkFolder(m_strRoot, m_strProgramName));
  m_editTip.MarkLinks(u"[打开]");
}

CString CChangeTipsDlg::GetStatusText() const {
  CString text;
  GetDlgItemText(kStatusLabel, text);
  return text;
}

// Built afresh for each save or delete. Without a program name the file path stays empty, and
// SaveHelpFile then reports failure.
HelpTipContext CChangeTipsDlg::Context() const {
  HelpTipContext context;
  BuildHelpFilePath(context, m_strFolder, m_strProgramName);
  context.strParentId = m_strParentId;
  context.strSubId = m_strSubId;
  return context;
}

// Both texts are trimmed, so a tip of blanks alone counts as empty and SaveTip refuses it; an
// empty companion may be stored.
void CChangeTipsDlg::ReadTexts(CString& companion, CString& tip) const {
  m_editCompanion.GetWindowText(companion);
  m_editTip.GetWindowText(tip);
  companion.Trim();
  tip.Trim();
}

void CChangeTipsDlg::ShowStatus(const CString& text) {
  SetDlgItemText(kStatusLabel, text);
  // Setting a running timer again restarts it, so a second message also gets its full time.
  SetTimer(kStatusTimer, kStatusMilliseconds, nullptr);
}

void CChangeTipsDlg::OnSave() { SaveTip(); }
void CChangeTipsDlg::OnDelete() { DeleteTip(); }

void CChangeTipsDlg::SaveTip() {
  CString companion, tip;
  ReadTexts(companion, tip);
  // A failed write has shown its own message; the label must not say it worked.
  const bool saved = !tip.IsEmpty() && StoreHelpTip(Context(), companion, tip);
  ShowStatus(saved ? u"保存成功" : u"保存失败");
}

void CChangeTipsDlg::DeleteTip() {
  CString companion, tip;
  // The texts are more than a display here: DeleteHelpTip searches them for the mark that widens
  // the deletion to the whole page.
  ReadTexts(companion, tip);
  DeleteHelpTip(Context(), companion, tip);
  ShowStatus(u"已删除");
  m_editCompanion.SetWindowText(u"");
  m_editTip.SetWindowText(u"");
}

void CChangeTipsDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kStatusTimer) {
    // A window timer repeats until it is killed.
    KillTimer(kStatusTimer);
    SetDlgItemText(kStatusLabel, u"");
    return;
  }
  CHelpTipFrame::OnTimer(nIDEvent);
}
