/*
 * Asks the user for one value in a small popup and hands it back as trimmed text. The kind stored
 * by SetInfo decides which of four overlapping inputs is visible: plain edit, colour list,
 * date-time picker or choice list. SetInfo has to run before the window opens, because
 * OnInitDialog builds and fills the inputs from the stored fields. OnOK reads the visible input
 * through EnteredValue and closes only when the text is acceptable, leaving it in m_strResult and
 * the checkbox state in m_nCheck.
 */
#include "DlgPopValueWithTipStaitc.h"

#include "AppHelpers.h"
#include "DateTime.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgPopValueWithTipStaitc, CDialogExMid)

namespace {

namespace ui = loom::ui;

// Same layout as the picker's display format, so a returned value can be passed in again as the
// starting value.
constexpr char16_t kDateTimeFormat[] = u"%Y-%m-%d %H:%M:%S";

void RegisterTemplate() {
  // Each constructed dialog comes through here; the lookup keeps the template from being
  // registered twice.
  if (ui::FindDialogTemplate(IDD_POP_VALUE_TIP)) return;
  ui::RegisterDialogTemplate(
      {IDD_POP_VALUE_TIP,
       CString(u"Dialog"),
       196,
       77,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {ui::EditText(IDC_POPTIP_EDIT, 29, 20, 136, 14), ui::DefPushButton(u"确定", IDOK, 30, 56, 50, 14),
        ui::PushButton(u"取消", IDCANCEL, 112, 56, 50, 14),
        ui::CheckBox(u"系统生成", IDC_POPTIP_CHECK, 30, 38, 59, 9).Hidden()}});
}

}  // namespace

CDlgPopValueWithTipStaitc::CDlgPopValueWithTipStaitc(CWnd* pParent) : CDialogExMid(IDD_POP_VALUE_TIP, pParent) {
  RegisterTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgPopValueWithTipStaitc::~CDlgPopValueWithTipStaitc() = default;

void CDlgPopValueWithTipStaitc::SetInfo(const CString& caption, const CString& value, const CString& cue,
                                        const CString& tip, int allowEmpty, int kind) {
  m_strCaption = caption;
  m_strValue = value;
  m_strCue = cue;
  m_strTip = tip;
  m_bAllowEmpty = allowEmpty;
  m_nKind = kind;
}

void CDlgPopValueWithTipStaitc::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_POPTIP_EDIT, m_edit);
}

BOOL CDlgPopValueWithTipStaitc::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_edit to its control; the edit can't be
  // measured or moved before that.
  CDialogExMid::OnInitDialog();
  CRect input;
  m_edit.GetWindowRect(&input);
  ScreenToClient(&input);
  input.OffsetRect(0, -10);
  m_edit.MoveWindow(&input);
  // The created inputs reuse the edit's moved rectangle, so exactly one may be shown at a time.
  const CRect list = input;
  m_colors.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_TABSTOP | WS_CHILD | WS_VSCROLL, list,
                  this, IDC_POPTIP_COLORS);
  m_choiceList.Create(CBS_DROPDOWNLIST | WS_TABSTOP | WS_CHILD | WS_VSCROLL, list, this, IDC_POPTIP_CHOICES);
  m_dateTime.Create(WS_CHILD | WS_TABSTOP, input, this, IDC_POPTIP_DATETIME);
  CRect check;
  GetDlgItem(IDC_POPTIP_CHECK)->GetWindowRect(&check);
  ScreenToClient(&check);
  m_tip.Create(m_strTip, WS_CHILD | WS_VISIBLE, CRect(check.left, check.top, check.left + input.Width(), check.bottom),
               this, IDC_POPTIP_TIP);

  switch (m_nKind) {
    case kDateTime: {
      m_dateTime.SetState(CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME);
      m_dateTime.SetFormat(u"yyyy-MM-dd HH:mm:ss");
      COleDateTime when;
      // Empty or unparsable text leaves the picker at its own initial date.
      if (!m_strValue.IsEmpty() && when.ParseDateTime(m_strValue)) m_dateTime.SetDate(when);
      break;
    }
    case kColor:
      m_colors.AddNoColor();
      m_colors.AddStandardColors();
      // Colours travel as decimal COLORREF text: "255" is RGB(255, 0, 0), and empty text converts
      // to 0, black.
      m_colors.SelectColor(static_cast<COLORREF>(_wtoi(m_strValue)));
      break;
    case kChoice: {
      for (const CString& item : m_choices) m_choiceList.AddString(item);
      int selected = m_choices.empty() ? -1 : 0;
      if (!m_strValue.IsEmpty()) {
        // From the second entry on, then the first: the first that begins with the value.
        selected = -1;
        const int count = static_cast<int>(m_choices.size());
        for (int n = 0; n < count && selected < 0; ++n) {
          // With three entries the order is 1, 2, 0. For "1" in {"1", "10", "2"}, index 1 is
          // tested first and "10" wins by prefix. An empty list never enters the loop, so there is
          // no modulo by zero; no match leaves -1, nothing selected.
          const int i = (n + 1) % count;
          if (m_choices[i].Left(m_strValue.GetLength()).CompareNoCase(m_strValue) == 0) selected = i;
        }
      }
      m_choiceList.SetCurSel(selected);
      break;
    }
    default:
      break;
  }
  m_edit.ShowWindow(m_nKind == kText ? SW_SHOW : SW_HIDE);
  m_colors.ShowWindow(m_nKind == kColor ? SW_SHOW : SW_HIDE);
  m_dateTime.ShowWindow(m_nKind == kDateTime ? SW_SHOW : SW_HIDE);
  m_choiceList.ShowWindow(m_nKind == kChoice ? SW_SHOW : SW_HIDE);

  SetWindowText(m_strCaption);
  if (!m_strCue.IsEmpty()) m_edit.SetCueBanner(m_strCue);
  if (m_bShowCheck) {
    GetDlgItem(IDC_POPTIP_CHECK)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_POPTIP_CHECK)->SetWindowText(m_strCheckCaption);
    CheckDlgButton(IDC_POPTIP_CHECK, m_nCheck ? BST_CHECKED : BST_UNCHECKED);
  }
  m_edit.SetWindowText(m_strValue);
  m_edit.SetSel(0, -1);
  return TRUE;
}

// A list without a selection, or an unknown kind, yields an empty string, which OnOK then judges
// by m_bAllowEmpty.
CString CDlgPopValueWithTipStaitc::EnteredValue() const {
  CString value;
  switch (m_nKind) {
    case kText:
      m_edit.GetWindowText(value);
      break;
    case kColor:
      if (m_colors.GetCurSel() >= 0) value.Format(u"%d", static_cast<int>(m_colors.GetSelectedColor()));
      break;
    case kDateTime:
      value = m_dateTime.GetDate().Format(kDateTimeFormat);
      break;
    case kChoice:
      if (m_choiceList.GetCurSel() >= 0) m_choiceList.GetLBText(m_choiceList.GetCurSel(), value);
      break;
    default:
      break;
  }
  // Trimming makes text of blanks alone count as empty.
  value.Trim();
  return value;
}

void CDlgPopValueWithTipStaitc::OnOK() {
  const CString value = EnteredValue();
  if (value.IsEmpty() && !m_bAllowEmpty) {
    ShowColoredTip(u"请输入有效字符串", RGB(255, 0, 0), 2);
    // Returning before the base call keeps the dialog open and m_strResult unchanged.
    return;
  }
  m_strResult = value;
  m_nCheck = IsDlgButtonChecked(IDC_POPTIP_CHECK) ? 1 : 0;
  CDialogExMid::OnOK();
}
