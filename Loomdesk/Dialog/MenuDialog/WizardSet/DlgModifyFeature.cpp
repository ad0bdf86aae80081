/*
 * Edits one display name passed through m_strName: OnInitDialog shows the caller's text and OnOK
 * writes the trimmed input back. After a cancel m_strName still holds the old name.
 */
#include "DlgModifyFeature.h"

#include <vector>

#include "AppHelpers.h"
#include "DialogTemplate.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgModifyFeature, CDialogExMid)

namespace {
namespace ui = loom::ui;
constexpr int kFeatureNameEdit = 1061;

void RegisterModifyFeatureTemplate() {
  std::vector<ui::DialogControl> controls;
  controls.push_back(ui::LText(u"名称", IDC_STATIC, 12, 14, 30, 10));
  controls.push_back(ui::EditText(kFeatureNameEdit, 45, 12, 130, 14));
  controls.push_back(ui::DefPushButton(u"确定", IDOK, 70, 38, 50, 16));
  RegisterPageTemplateOnce(CDlgModifyFeature::IDD, 190, 62, std::move(controls), u"修改导航",
                           DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
}
}  // namespace

CDlgModifyFeature::CDlgModifyFeature(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterModifyFeatureTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgModifyFeature::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, kFeatureNameEdit, m_editName);
}

BOOL CDlgModifyFeature::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // The limit applies to typing; a longer name set by the next line is not cut by it.
  m_editName.SetLimitText(kMaxNameLength);
  m_editName.SetWindowText(m_strName);
  return TRUE;
}

void CDlgModifyFeature::OnOK() {
  CString name;
  m_editName.GetWindowText(name);
  name.Trim();
  // Checked after trimming, so blanks alone are refused too. Returning without the base OnOK keeps
  // the dialog open.
  if (name.IsEmpty()) {
    ShowColoredTip(u"显示名称不能为空！", kTipRed, 2);
    return;
  }
  m_strName = name;
  CDialogExMid::OnOK();
}
