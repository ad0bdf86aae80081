/*
 * Builds four small modal dialogs in code and carries their values between caller and controls.
 * Each constructor registers the templates, so they are known by id before the dialog is opened.
 * OnInitDialog fills the controls from the members, and OnOK reads them back before the base class
 * closes the dialog. The video dialog differs: it lists a folder when it opens and plays a chosen
 * file without closing.
 */
#include "SmallDialogs.h"

#include <algorithm>
#include <filesystem>

#include <glog/logging.h>

#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "ShellOpen.h"

IMPLEMENT_DYNAMIC(CDlgPopValue, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgBarcodeRemark, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgSetRowHeight, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgHelpVideo, CDialogExMid)

namespace ui = loom::ui;

namespace {

// Called from all four constructors, and each call passes all four templates, so the order in
// which the dialogs are first used does not matter.
void RegisterTemplates() {
  // The tip label starts empty and the check box hidden; OnInitDialog and ShowTip bring them up
  // when needed.
  ui::RegisterDialogTemplateOnce(
      {IDD_POP_VALUE,
       CString(u"输入"),
       220,
       74,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::EditText(IDC_POPVALUE_EDIT, 10, 10, 200, 14), ui::LText(u"", IDC_POPVALUE_TIP, 10, 30, 200, 10),
        ui::CheckBox(u"不检查字符", IDC_POPVALUE_NOCHECK, 10, 52, 80, 12).Hidden(),
        ui::DefPushButton(u"确定", IDOK, 106, 52, 50, 14), ui::PushButton(u"取消", IDCANCEL, 160, 52, 50, 14)}});
  ui::RegisterDialogTemplateOnce(
      {IDD_BARCODE_REMARK,
       CString(u"备注"),
       220,
       56,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"备注：", IDC_STATIC, 10, 12, 26, 10), ui::EditText(IDC_BARCODE_REMARK, 38, 10, 172, 14),
        ui::DefPushButton(u"确定", IDOK, 106, 34, 50, 14), ui::PushButton(u"取消", IDCANCEL, 160, 34, 50, 14)}});
  ui::RegisterDialogTemplateOnce(
      {IDD_SET_ROW_HEIGHT,
       CString(u"设置行高"),
       180,
       74,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"行高：", IDC_STATIC, 10, 12, 30, 10), ui::ComboBox(IDC_ROWHEIGHT_LIST, 42, 10, 128, 120),
        ui::CheckBox(u"同步到所有行", IDC_ROWHEIGHT_SYNC, 10, 32, 120, 12),
        ui::DefPushButton(u"确定", IDOK, 66, 52, 50, 14), ui::PushButton(u"取消", IDCANCEL, 120, 52, 50, 14)}});
  ui::RegisterDialogTemplateOnce({IDD_HELP_VIDEO,
                                  CString(u"帮助视频"),
                                  260,
                                  180,
                                  ui::kPopupDialogStyle,
                                  0,
                                  CString(u"MS Shell Dlg"),
                                  9,
                                  {ui::ListBox(IDC_HELPVIDEO_LIST, 10, 10, 240, 140),
                                   ui::DefPushButton(u"播放", IDC_HELPVIDEO_PLAY, 146, 158, 50, 14),
                                   ui::PushButton(u"关闭", IDCANCEL, 200, 158, 50, 14)}});
}

// Goes by the extension alone, in any case: Clip.MP4 is taken, a file without an extension is not.
bool IsVideoFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold in non-ASCII names.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {".mp4", ".avi", ".wmv", ".mkv", ".mov", ".flv", ".webm", ".mpg", ".mpeg"})
    if (ext == known) return true;
  return false;
}

}  // namespace

// ---- CDlgPopValue ----------------------------------------------------------------------------

CDlgPopValue::CDlgPopValue(CWnd* pParent) : CDialogExMid(IDD_POP_VALUE, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

// Just stores the values. Caption, starting text and cue reach the controls in OnInitDialog, so
// calling this on an open dialog does not change what is displayed.
void CDlgPopValue::SetTexts(const CString& strCaption, const CString& strValue, const CString& strCue, int nAllowEmpty,
                            int nCheckChars) {
  m_strCaption = strCaption;
  m_strValue = strValue;
  m_strCue = strCue;
  m_nAllowEmpty = nAllowEmpty;
  m_nCheckChars = nCheckChars;
}

BOOL CDlgPopValue::OnInitDialog() {
  // The base class runs first; the controls fetched below must exist by then.
  CDialogExMid::OnInitDialog();
  m_tip.SubclassDlgItem(IDC_POPVALUE_TIP, this);
  m_tip.SetTextColour(RGB(255, 0, 0), FALSE);
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_POPVALUE_EDIT));
  edit->SetWindowText(m_strValue);
  // TRUE keeps the cue visible while the edit has the focus, which it gets a few lines further
  // down.
  edit->SetCueBanner(m_strCue, TRUE);
  if (CWnd* noCheck = GetDlgItem(IDC_POPVALUE_NOCHECK)) noCheck->ShowWindow(m_nCheckChars ? SW_SHOW : SW_HIDE);
  edit->SetFocus();
  // Selects the whole starting value so that typing replaces it.
  edit->SetSel(0, -1);
  return FALSE;  // the focus is set
}

// The text is kept as well as shown, since GetTip reads the member. The focus goes back to the
// edit so the user can correct the value at once.
void CDlgPopValue::ShowTip(const CString& tip) {
  m_strTip = tip;
  m_tip.SetWindowText(tip);
  if (CWnd* edit = GetDlgItem(IDC_POPVALUE_EDIT)) edit->SetFocus();
}

void CDlgPopValue::OnOK() {
  CString text;
  GetDlgItemText(IDC_POPVALUE_EDIT, text);
  // Trimmed before the test, so a value of spaces alone counts as empty.
  text.Trim();
  if (!m_nAllowEmpty && text.IsEmpty()) {
    ShowTip(u"请输入有效字符串");
    // Leaving without the base class's OnOK keeps the dialog open.
    return;
  }
  if (m_nCheckChars && !IsDlgButtonChecked(IDC_POPVALUE_NOCHECK)) {
    // The character classes are the application's; until it offers them the
    // text is taken as it is ("存在非法字符" is never shown).
    LOG(INFO) << "value dialog: no character check available, the text is taken unchecked";
  }
  // Written on acceptance alone: after Cancel, GetValue still gives the starting value from
  // SetTexts.
  m_strValue = text;
  CDialogExMid::OnOK();
}

// ---- CDlgBarcodeRemark -----------------------------------------------------------------------

CDlgBarcodeRemark::CDlgBarcodeRemark(CWnd* pParent) : CDialogExMid(IDD_BARCODE_REMARK, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

void CDlgBarcodeRemark::OnOK() {
  // Read before the base class ends the dialog; after Cancel the earlier remark stands.
  GetDlgItemText(IDC_BARCODE_REMARK, m_strRemark);
  CDialogExMid::OnOK();
}

// ---- CDlgSetRowHeight ------------------------------------------------------------------------

CDlgSetRowHeight::CDlgSetRowHeight(CWnd* pParent) : CDialogExMid(IDD_SET_ROW_HEIGHT, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgSetRowHeight::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_ROWHEIGHT_LIST));
  // Entry 0 is also the fallback when the current height is none of the ten.
  int selected = 0;
  for (int i = 0; i < kEntries; ++i) {
    // With the default of 50 the entries run from 50 to 500, and a current height of 150
    // preselects index 2. An entry's position must equal i, because OnOK stores the position and
    // ChosenHeight computes the height from it.
    const int height = m_nDefaultHeight * (i + 1);
    CString text;
    text.Format(u"%d", height);
    list->AddString(text);
    if (height == m_nCurHeightInIndexOut && selected == 0) selected = i;
  }
  list->SetCurSel(selected);
  CheckDlgButton(IDC_ROWHEIGHT_SYNC, m_bSyncAllRows ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CDlgSetRowHeight::OnOK() {
  const int index = static_cast<CComboBox*>(GetDlgItem(IDC_ROWHEIGHT_LIST))->GetCurSel();
  // No selection gives -1, which the clamp turns into entry 0. From here on the member holds an
  // index: 2 with a default of 50 means 150. To show the same object again the caller must put a
  // height back first, or the index is compared with the heights.
  m_nCurHeightInIndexOut = std::clamp(index, 0, kEntries - 1);
  m_bSyncAllRows = IsDlgButtonChecked(IDC_ROWHEIGHT_SYNC) ? TRUE : FALSE;
  CDialogExMid::OnOK();
}

// ---- CDlgHelpVideo ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgHelpVideo, CDialogExMid)
  ON_BN_CLICKED(IDC_HELPVIDEO_PLAY, &CDlgHelpVideo::OnPlay)
  ON_LBN_DBLCLK(IDC_HELPVIDEO_LIST, &CDlgHelpVideo::OnDblClkList)
END_MESSAGE_MAP()

CDlgHelpVideo::CDlgHelpVideo(CWnd* pParent)
    : CDialogExMid(IDD_HELP_VIDEO, pParent), m_strFolder(GetUserOrderFolder() + u"HelpVideo\\") {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

// The folder is read once, at opening; a SetFolder call made later affects the path that Play
// builds but not the list.
BOOL CDlgHelpVideo::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_videos.clear();
  std::error_code ec;
  // With the error code a missing folder gives an empty loop and not an exception. Subfolders are
  // not entered.
  for (const auto& entry : std::filesystem::directory_iterator(DiskPath(m_strFolder), ec)) {
    if (entry.is_regular_file(ec) && IsVideoFile(entry.path()))
      m_videos.push_back(CString(entry.path().filename().u8string().c_str()));
  }
  if (ec) LOG(INFO) << "no help videos in " << m_strFolder.ToUtf8() << ": " << ec.message();
  // Sorted before the list box is filled, because a position in the box is used as an index into
  // m_videos and the two must stay in step.
  std::sort(m_videos.begin(), m_videos.end());
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_HELPVIDEO_LIST));
  for (const CString& name : m_videos) list->AddString(name);
  if (!m_videos.empty()) list->SetCurSel(0);
  // An empty list leaves nothing to play, so the button is disabled.
  GetDlgItem(IDC_HELPVIDEO_PLAY)->EnableWindow(!m_videos.empty());
  return TRUE;
}

BOOL CDlgHelpVideo::Play(int nIndex) {
  // Also catches the -1 that GetCurSel returns when nothing is selected, so OnPlay can pass its
  // result on unchecked.
  if (nIndex < 0 || nIndex >= static_cast<int>(m_videos.size())) return FALSE;
  // Folder and name are joined as they stand, so a folder given to SetFolder must end with a
  // backslash, as the default one does.
  return ui::ShellOpen(m_strFolder + m_videos[static_cast<size_t>(nIndex)]);
}

void CDlgHelpVideo::OnPlay() { Play(static_cast<CListBox*>(GetDlgItem(IDC_HELPVIDEO_LIST))->GetCurSel()); }

void CDlgHelpVideo::OnDblClkList() { OnPlay(); }
