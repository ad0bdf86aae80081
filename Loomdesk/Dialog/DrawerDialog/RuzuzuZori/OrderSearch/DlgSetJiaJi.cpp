/*
 * Shows the urgency prompt and leaves the chosen level and note in two members for the caller to
 * read after IDOK. The constructor registers the in-code template, since the window is later built
 * from IDD; the level list is filled on init, and both inputs are read in OnOK before the base
 * closes the dialog.
 */
#include "DlgSetJiaJi.h"

#include "PageTemplate.h"
#include "RememberedNote.h"

IMPLEMENT_DYNAMIC(CDlgSetJiaJi, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterSetJiaJiTemplate() {
  RegisterPageTemplateOnce(
      CDlgSetJiaJi::IDD, 200, 76,
      {ui::LText(u"加急等级:", IDC_STATIC, 8, 10, 40, 10), ui::ComboBox(IDC_JIAJI_LEVEL, 50, 8, 140, 80),
       ui::LText(u"加急说明:", IDC_STATIC, 8, 30, 40, 10), ui::EditText(IDC_JIAJI_MEMO, 50, 28, 140, 14),
       ui::DefPushButton(u"确定", IDOK, 86, 54, 50, 14), ui::PushButton(u"取消", IDCANCEL, 140, 54, 50, 14)},
      u"设置加急", ui::kPopupDialogStyle);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetJiaJi, CDialogExMid)
  ON_COMMAND(IDOK, &CDlgSetJiaJi::OnOK)
END_MESSAGE_MAP()

CDlgSetJiaJi::CDlgSetJiaJi(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterSetJiaJiTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgSetJiaJi::~CDlgSetJiaJi() = default;

void CDlgSetJiaJi::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_JIAJI_LEVEL, m_comboLevel);
  DDX_Control(pDX, IDC_JIAJI_MEMO, m_editMemo);
}

BOOL CDlgSetJiaJi::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_comboLevel.ResetContent();
  for (const char16_t* level : {u"急", u"加急", u"特急"}) m_comboLevel.AddString(level);
  m_comboLevel.SetCurSel(0);
  OpenRememberedNote(m_editMemo, this, IDD, IDC_JIAJI_MEMO);
  return FALSE;  // the focus is in the note
}

void CDlgSetJiaJi::OnOK() {
  // List indexes start at 0 and levels at 1, so 特急 at index 2 gives 3; no selection (-1) falls
  // back to 1.
  m_nJiaJi = m_comboLevel.GetCurSel() >= 0 ? m_comboLevel.GetCurSel() + 1 : 1;
  m_strJiaJiMemo = TakeRememberedNote(m_editMemo);
  CDialogExMid::OnOK();
}
