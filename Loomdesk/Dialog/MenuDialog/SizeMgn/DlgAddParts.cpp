/*
 * Collects measuring-part names from an edit box and a label panel below it. Toggling a label
 * makes the panel message this dialog, which replaces the edit's text with the selected names.
 * OnOK splits that text into m_partNames, so the edit, not the panel, decides the result.
 */
#include "DlgAddParts.h"

#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgAddParts, CDialogExMid)

namespace ui = loom::ui;

namespace {
void RegisterAddPartsTemplate() {
  RegisterPageTemplateOnce(
      IDD_ADD_PARTS, 427, 328,
      {ui::EditText(IDC_ADD_PARTS_EDIT, 7, 7, 412, 90,
                    ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
       ui::PushButton(u"确定", IDOK, 7, 102, 50, 16), ui::PushButton(u"取消", IDCANCEL, 62, 102, 50, 16),
       ui::LText(u"输入多个部位时请用逗号分开", IDC_STATIC, 120, 106, 200, 10)},
      CString(u"添加部位"), ui::kPopupDialogStyle);
}
}  // namespace

// For "A，B,,C" the commas become alike and the pieces are "A", "B", "" and "C"; "A," gives just
// "A", because nothing follows the last comma.
std::vector<CString> SplitPickedPartNames(const CString& source) {
  std::vector<CString> names;
  CString text = source;
  text.Trim();
  if (text.IsEmpty()) return names;
  text.Replace(u"，", u",");
  int start = 0;
  for (int comma = text.Find(u',', start); comma >= 0; comma = text.Find(u',', start)) {
    names.push_back(text.Mid(start, comma - start));
    // Moving past the comma is what lets two commas in a row yield an empty name.
    start = comma + 1;
  }
  if (start < text.GetLength()) names.push_back(text.Mid(start));
  return names;
}

BEGIN_MESSAGE_MAP(CDlgAddParts, CDialogExMid)
  ON_MESSAGE(UM_PARTS_TEXT_CHANGED, &CDlgAddParts::OnPartsTextChanged)
END_MESSAGE_MAP()

CDlgAddParts::CDlgAddParts(CWnd* pParent) : CDialogExMid(IDD_ADD_PARTS, pParent) { RegisterAddPartsTemplate(); }

CDlgAddParts::~CDlgAddParts() = default;

void CDlgAddParts::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADD_PARTS_EDIT, m_editParts);
}

BOOL CDlgAddParts::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // The panel is a child window, created here once this dialog's own window exists.
  m_labelPanel.Create(IDD_CHILD_LABEL, this);
  m_labelPanel.ShowWindow(SW_SHOW);
  CRect client, ok;
  GetClientRect(&client);
  if (CWnd* button = GetDlgItem(IDOK)) {
    button->GetWindowRect(&ok);
    ScreenToClient(&ok);
  }
  // The panel gets the space under the OK button: with the client bottom at 500 and the button's
  // at 180, 310 remain.
  const int height = client.bottom - ok.bottom - 10;
  m_labelPanel.MoveWindow(client.left + 5, ok.bottom + 5, client.right - 10, height);
  // Given after the move, since clamping the scroll position also reads the panel's client width.
  m_labelPanel.SetViewHeight(height);
  return TRUE;
}

LRESULT CDlgAddParts::OnPartsTextChanged(WPARAM, LPARAM) {
  // Replaces the whole text, names typed by hand included.
  if (m_labelPanel.GetSafeHwnd() != nullptr) m_editParts.SetWindowText(m_labelPanel.m_strSelected);
  return 0;
}

void CDlgAddParts::OnOK() {
  CString text;
  m_editParts.GetWindowText(text);
  m_partNames = SplitPickedPartNames(text);
  // The label set is the service's only when the picker is confirmed.
  m_labelPanel.SaveLabels();
  CDialogExMid::OnOK();
}

BOOL PickPartNames(std::vector<CString>& names) {
  CDlgAddParts picker(nullptr);
  if (picker.DoModal() != IDOK) return FALSE;
  // Assigned only after OK, so a cancel leaves the caller's names untouched.
  names = picker.m_partNames;
  return TRUE;
}
