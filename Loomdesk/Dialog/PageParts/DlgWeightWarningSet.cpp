/*
 * Edits the tolerance for weight warnings, either as a ratio or as a weight per piece, in one of
 * two modes chosen by m_bPerOrder. Per order, the dialog starts from its members and OnOK leaves
 * the checked entries in them for the caller. Otherwise the four settings are requested from the
 * service at opening and written back one by one on OK. The texts read at opening are kept,
 * because a save that fails halfway uses them to restore what it had already changed.
 */
#include "DlgWeightWarningSet.h"

#include <vector>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DialogTemplateOnce.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgWeightWarningSet, CDialogExMid)

namespace {

// All three channels are equal, so the blue-green-red order of COLORREF makes no difference here.
constexpr COLORREF kGrey = 0x969696;
constexpr COLORREF kDefaultText = 0x000000;

void RegisterWarningTemplate() {
  using namespace loom::ui;
  RegisterDialogTemplateOnce(
      {CDlgWeightWarningSet::IDD,
       CString(u"重量预警设置"),
       235,
       220,
       DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
       0,
       u"MS Shell Dlg",
       9,
       {GroupBox(u"", 4704, 7, 7, 221, 72), CheckBox(u" 超出时，禁止收发", IDC_WW_ENFORCE, 15, 16, 120, 10),
        RadioButton(u"误 差 比 例", IDC_WW_TYPE_RATIO, 15, 34, 60, 10, WS_GROUP),
        EditText(IDC_WW_RATIO, 80, 32, 80, 14), LText(u"%", IDC_WW_RATIO_UNIT, 165, 34, 20, 10),
        RadioButton(u"单件误差重量", IDC_WW_TYPE_VALUE, 15, 56, 60, 10), EditText(IDC_WW_VALUE, 80, 54, 80, 14),
        LText(u"kg", IDC_WW_VALUE_UNIT, 165, 56, 20, 10), GroupBox(u"", IDC_WW_UNIT_GROUP, 7, 84, 221, 52),
        CheckBox(u"工序收发时按此重量核算", IDC_WW_USE_UNIT, 15, 93, 120, 10),
        LText(u"单  件  重  量", IDC_WW_UNIT_CAPTION, 15, 113, 60, 10), EditText(IDC_WW_UNIT_WEIGHT, 80, 111, 80, 14),
        LText(u"kg", IDC_WW_UNIT_WEIGHT_UNIT, 165, 113, 20, 10), GroupBox(u"重量预警", 4703, 7, 141, 221, 46),
        LText(u"收发重量和预计重量的误差超过设置值时弹窗报警", IDC_WW_NOTE, 15, 156, 205, 20),
        DefPushButton(u"确认", IDOK, 120, 196, 50, 16), PushButton(u"取消", IDCANCEL, 176, 196, 50, 16)}});
}

CString Formatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString IntText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

// The OK and cancel buttons need no entries, since they use IDOK and IDCANCEL, which the dialog
// base class routes to OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CDlgWeightWarningSet, CDialogExMid)
  ON_BN_CLICKED(IDC_WW_TYPE_RATIO, &CDlgWeightWarningSet::OnTypeChanged)
  ON_BN_CLICKED(IDC_WW_TYPE_VALUE, &CDlgWeightWarningSet::OnTypeChanged)
  ON_BN_CLICKED(IDC_WW_USE_UNIT, &CDlgWeightWarningSet::OnUseUnitWeightChanged)
END_MESSAGE_MAP()

CDlgWeightWarningSet::CDlgWeightWarningSet(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterWarningTemplate();
  m_strPosName = u"CDlgWeightWarningSet";
  m_bKeepCtrlValues = FALSE;
}

void CDlgWeightWarningSet::DoDataExchange(CDataExchange* pDX) {
  // The control members are attached during the base class's OnInitDialog, so they can be used
  // only after that call.
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WW_RATIO, m_ratio);
  DDX_Control(pDX, IDC_WW_VALUE, m_value);
  DDX_Control(pDX, IDC_WW_UNIT_WEIGHT, m_unitWeight);
  DDX_Control(pDX, IDC_WW_RATIO_UNIT, m_ratioUnit);
  DDX_Control(pDX, IDC_WW_VALUE_UNIT, m_valueUnit);
  DDX_Control(pDX, IDC_WW_NOTE, m_note);
}

void CDlgWeightWarningSet::LoadGlobalSettings() {
  m_nType = 0;
  m_fRatio = m_fValue = 0.0;
  m_nPermission = 0;
  // The order of kSettings is fixed by its use here and in the save: type, ratio, value,
  // permission. The raw texts are kept unparsed, so a restore writes back exactly what was read.
  for (std::size_t i = 0; i < kSettings.size(); ++i) m_openedTexts[i] = CDBGlobalSetData::RequestValue(kSettings[i]);
  m_nType = _wtoi(m_openedTexts[0]);
  // Only 0 (ratio) and 1 (weight) have a radio button; a stored "2" or "-1" falls back to 0, as
  // does an empty text.
  if (m_nType < 0 || m_nType > 1) m_nType = 0;
  m_fRatio = _wtof(m_openedTexts[1]);
  m_fValue = _wtof(m_openedTexts[2]);
  m_nPermission = _wtoi(m_openedTexts[3]);
}

BOOL CDlgWeightWarningSet::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // The unit weight belongs to a single order, so its whole group is disabled for the global
  // settings, which neither load nor save it.
  if (!m_bPerOrder) {
    LoadGlobalSettings();
    for (UINT id :
         {IDC_WW_USE_UNIT, IDC_WW_UNIT_CAPTION, IDC_WW_UNIT_WEIGHT, IDC_WW_UNIT_WEIGHT_UNIT, IDC_WW_UNIT_GROUP})
      GetDlgItem(static_cast<int>(id))->EnableWindow(FALSE);
    m_unitWeight.SetReadOnly(TRUE);
  }
  m_ratio.SetLimits(10, 1);
  m_value.SetLimits(10, 4);
  CheckDlgButton(IDC_WW_TYPE_RATIO, m_nType == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WW_TYPE_VALUE, m_nType == 1 ? BST_CHECKED : BST_UNCHECKED);
  // OnOK reads the numbers back from these boxes, so the shown precision is what gets stored: a
  // ratio of 2.34 appears as 2.3 and is kept as 2.3 even if nobody touches it.
  m_ratio.SetWindowText(Formatted(u"%.1f", m_fRatio));
  m_value.SetWindowText(Formatted(u"%.4f", m_fValue));
  CheckDlgButton(IDC_WW_ENFORCE, m_nPermission != 0 ? BST_CHECKED : BST_UNCHECKED);
  ShowUnitLabels();
  m_note.SetTextColour(kGrey);
  CheckDlgButton(IDC_WW_USE_UNIT, m_nUseUnitWeight != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_unitWeight.SetWindowText(Formatted(u"%.4f", m_fUnitWeight));
  if (m_bPerOrder) m_unitWeight.EnableWindow(m_nUseUnitWeight != 0);
  return TRUE;
}

// Marks the active type by its unit label only: for type 0 the % is black and the kg grey, for
// type 1 the reverse. Both edit boxes stay usable, and both numbers are stored whichever type is
// chosen.
void CDlgWeightWarningSet::ShowUnitLabels() {
  m_ratioUnit.SetTextColour(m_nType > 0 ? kGrey : kDefaultText);
  m_ratioUnit.EnableWindow(m_nType > 0 ? FALSE : TRUE);
  m_valueUnit.SetTextColour(m_nType == 1 ? kDefaultText : kGrey);
  m_valueUnit.EnableWindow(m_nType == 1);
}

BOOL CDlgWeightWarningSet::Checked(UINT id) const { return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED; }

// Empty or non-numeric text counts as 0.
double CDlgWeightWarningSet::EditNumber(UINT id) const {
  CString text;
  GetDlgItemText(static_cast<int>(id), text);
  return _wtof(text);
}

void CDlgWeightWarningSet::OnTypeChanged() {
  m_nType = Checked(IDC_WW_TYPE_RATIO) ? 0 : 1;
  ShowUnitLabels();
  m_ratioUnit.Invalidate();
  m_valueUnit.Invalidate();
}

void CDlgWeightWarningSet::OnUseUnitWeightChanged() { m_unitWeight.EnableWindow(Checked(IDC_WW_USE_UNIT)); }

void CDlgWeightWarningSet::OnOK() {
  m_nType = Checked(IDC_WW_TYPE_RATIO) ? 0 : 1;
  if (m_bPerOrder) {
    m_fRatio = EditNumber(IDC_WW_RATIO);
    m_fValue = EditNumber(IDC_WW_VALUE);
    m_nPermission = Checked(IDC_WW_ENFORCE) ? 1 : 0;
    m_nUseUnitWeight = Checked(IDC_WW_USE_UNIT) ? 1 : 0;
    m_fUnitWeight = EditNumber(IDC_WW_UNIT_WEIGHT);
    // Tick and weight have to agree: ticked with 0 or a negative weight is refused here, and
    // unticked with a weight such as 0.2500 is refused below. Returning without the base OnOK
    // keeps the dialog open.
    if (m_nUseUnitWeight && !(m_fUnitWeight > 0)) {
      ShowPromptBox(u"收发核算单件重量不允许为0，请返回修改");
      return;
    }
    if (!m_nUseUnitWeight && m_fUnitWeight > 0) {
      ShowPromptBox(u"收发核算单件重量有填写但并未勾选，请返回修改");
      return;
    }
    CDialogExMid::OnOK();
    return;
  }
  SaveGlobalSettings();
}

// Stores the settings as far as possible in one go: either all four are written, or the earlier
// ones are put back and the dialog stays open for another try.
void CDlgWeightWarningSet::SaveGlobalSettings() {
  ShowLoadingDialog(1);
  const CString factory = PageHost().g_factoryCode;
  const int permission = Checked(IDC_WW_ENFORCE) ? 1 : 0;
  // Same order and number formats as at opening, because after a full save these texts take the
  // place of m_openedTexts.
  const std::array<CString, 4> texts = {IntText(m_nType), Formatted(u"%.1f", EditNumber(IDC_WW_RATIO)),
                                        Formatted(u"%.4f", EditNumber(IDC_WW_VALUE)), IntText(permission)};
  std::size_t stored = 0;
  // Stops at the first failure, which leaves stored as both the count of written settings and the
  // index of the failed one. The type and the permission, at 0 and 3, go out as integers, the two
  // numbers as text.
  for (; stored < kSettings.size(); ++stored) {
    const BOOL ok = stored == 0 || stored == 3
                        ? CDBGlobalSetData::RequestUpdateInt(kSettings[stored], factory,
                                                             stored == 0 ? m_nType : permission, CString())
                        : CDBGlobalSetData::RequestUpdate(kSettings[stored], factory, texts[stored], CString());
    if (!ok) break;
  }
  if (stored < kSettings.size()) {
    // The ones this save stored go back to their values at opening, the last first.
    std::vector<CString> kept;
    // If the value at index 2 failed, stored is 2 and the loop restores 1 and then 0; if the first
    // one failed, it does not run. Testing before decrementing keeps the unsigned index from
    // wrapping below 0.
    for (std::size_t i = stored; i-- > 0;)
      if (!CDBGlobalSetData::RequestUpdate(kSettings[i], factory, m_openedTexts[i], CString()))
        kept.insert(kept.begin(), CString(kSettings[i]));
    HideLoadingDialog();
    CString tip = u"保存失败！";
    if (!kept.empty()) {
      tip += u"\n未能恢复：";
      for (std::size_t i = 0; i < kept.size(); ++i) tip += (i ? u"、" : u"") + kept[i];
    }
    ShowColoredTip(tip, kTipRed, 2);
    return;
  }
  ShowColoredTip(u"保存成功！", kTipBlue, 2);
  HideLoadingDialog();
  // Reached only when all four were stored; from here on these are the values a later restore
  // would return to.
  m_openedTexts = texts;
  CDialogExMid::OnOK();
}
