/*
 * Asks for a lock reason and leaves it in a member for the caller to read after IDOK. The
 * constructor registers the in-code template before a window can be built from IDD, and OnOK
 * closes the dialog once the note holds text.
 */
#include "DlgSetLock.h"

#include "AppHelpers.h"
#include "PageTemplate.h"
#include "RememberedNote.h"

IMPLEMENT_DYNAMIC(CDlgSetLock, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterSetLockTemplate() {
  RegisterPageTemplateOnce(
      CDlgSetLock::IDD, 200, 56,
      {ui::LText(u"锁定原因:", IDC_STATIC, 8, 10, 40, 10), ui::EditText(IDC_LOCK_MEMO, 50, 8, 140, 14),
       ui::DefPushButton(u"确定", IDOK, 86, 34, 50, 14), ui::PushButton(u"取消", IDCANCEL, 140, 34, 50, 14)},
      u"设置锁定", ui::kPopupDialogStyle);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetLock, CDialogExMid)
  ON_COMMAND(IDOK, &CDlgSetLock::OnOK)
END_MESSAGE_MAP()

CDlgSetLock::CDlgSetLock(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterSetLockTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgSetLock::~CDlgSetLock() = default;

void CDlgSetLock::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOCK_MEMO, m_editMemo);
}

BOOL CDlgSetLock::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  OpenRememberedNote(m_editMemo, this, IDD, IDC_LOCK_MEMO);
  return FALSE;  // the focus is in the reason
}

void CDlgSetLock::OnOK() {
  m_strLockMemo = TakeRememberedNote(m_editMemo);
  // The base OnOK is what ends the dialog, so returning here leaves it open and IDOK comes with a
  // reason.
  if (m_strLockMemo.IsEmpty()) {
    ShowColoredTip(u"锁定原因不能为空，请填写", RGB(255, 0, 0), 2);
    return;
  }
  CDialogExMid::OnOK();
}
