/*
 * Edits a column filter in two ways, by ticking values or by typing a text. Both dialogs work on
 * references to the caller's filter and write to them in OnOK, so cancelling leaves the filter
 * unchanged. The check list keeps a copy of its check states, which OnInitDialog fills and
 * OnCheckChange compares and renews. In both, an empty restriction is stored as "show all" with no
 * listed values.
 */
#include "FilterDialogs.h"

#include <vector>

#include "DialogTemplate.h"
#include "MarvoBCGGridCtrl.h"

namespace {

// Both templates are registered together, each only if it is not there yet, so either dialog may
// be constructed first and any number of times.
void RegisterFilterTemplates() {
  using namespace loom::ui;
  if (!FindDialogTemplate(IDD_GRID_FILTER_LIST)) {
    RegisterDialogTemplate(
        {IDD_GRID_FILTER_LIST,
         u"Filter",
         186,
         128,
         kPopupDialogStyle | WS_THICKFRAME,
         0,
         u"MS Shell Dlg",
         8,
         {ListBox(IDC_FILTER_CHECKLIST, 7, 3, 172, 99,
                  LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
          DefPushButton(u"OK", IDOK, 73, 109, 50, 14), PushButton(u"Cancel", IDCANCEL, 129, 109, 50, 14)}});
  }
  if (!FindDialogTemplate(IDD_GRID_FILTER_STRING)) {
    RegisterDialogTemplate(
        {IDD_GRID_FILTER_STRING,
         u"Filter by column",
         246,
         62,
         kPopupDialogStyle,
         0,
         u"MS Shell Dlg",
         8,
         {LText(u"", IDC_STATIC, 7, 7, 172, 33), EditText(IDC_FILTER_TEXT, 7, 40, 172, 14),
          DefPushButton(u"OK", IDOK, 189, 7, 50, 14), PushButton(u"Cancel", IDCANCEL, 189, 25, 50, 14)}});
  }
}

}  // namespace

// ---- value list ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFilterListDlg, CBCGPDialog)
  ON_CLBN_CHKCHANGE(IDC_FILTER_CHECKLIST, &CFilterListDlg::OnCheckChange)
END_MESSAGE_MAP()

CFilterListDlg::CFilterListDlg(const CStringList& values, CustomFilterParam& param, CWnd* pParent)
    : CFilterListDlg(values, param.bShowAll, param.lstValues, pParent) {}

CFilterListDlg::CFilterListDlg(const CStringList& values, BOOL& bShowAll, CStringList& lstValues, CWnd* pParent)
    : CBCGPDialog(IDD_GRID_FILTER_LIST, pParent), m_values(values), m_bShowAll(bShowAll), m_lstValues(lstValues) {
  // The values, the flag and the chosen list are held by reference and must outlive the dialog.
  RegisterFilterTemplates();
  EnableVisualManagerStyle(TRUE);
}

void CFilterListDlg::DoDataExchange(CDataExchange* pDX) {
  CBCGPDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILTER_CHECKLIST, m_wndList);
}

BOOL CFilterListDlg::OnInitDialog() {
  CBCGPDialog::OnInitDialog();
  // The third state is needed for row 0, which shows 2 when the values are partly chosen.
  m_wndList.SetCheckStyle(BS_AUTO3STATE);
  // Row 0 is reserved for this entry and the values follow from row 1. The template has no
  // LBS_SORT, so that order holds; OnCheckChange and OnOK depend on it.
  m_wndList.AddString(u"(Select All)");
  m_wndList.SetCheck(0, m_bShowAll ? 1 : 0);
  bool anyChecked = false;
  for (POSITION pos = m_values.GetHeadPosition(); pos;) {
    const CString& value = m_values.GetNext(pos);
    const int index = m_wndList.AddString(value.GetString());
    const bool checked = m_bShowAll || m_lstValues.Find(value) != nullptr;
    m_wndList.SetCheck(index, checked ? 1 : 0);
    // Counts only ticks that come from the chosen list; with everything shown, row 0 must stay at
    // 1.
    anyChecked = anyChecked || (!m_bShowAll && checked);
  }
  if (anyChecked) m_wndList.SetCheck(0, 2);
  // Taken after the last SetCheck, so the first click differs from it in the clicked row.
  m_states.clear();
  for (int i = 0; i < m_wndList.GetCount(); ++i) m_states.push_back(m_wndList.GetCheck(i));
  return TRUE;
}

void CFilterListDlg::OnCheckChange() {
  const int count = m_wndList.GetCount();
  m_states.resize(static_cast<size_t>(count), 0);
  // Finds the changed row by comparing with the last seen states and stops at the first
  // difference.
  int changed = -1;
  for (int i = 0; i < count && changed < 0; ++i)
    if (m_wndList.GetCheck(i) != m_states[static_cast<size_t>(i)]) changed = i;
  if (changed == 0) {
    // "(Select All)" goes between checked and clear only.
    const int state = m_wndList.GetCheck(0) == 1 ? 1 : 0;
    // Applies row 0's state to all rows, itself included, which turns a mixed state after the
    // click into clear.
    for (int i = 0; i < count; ++i) m_wndList.SetCheck(i, state);
  } else if (changed > 0 && m_wndList.GetCheck(changed) != m_wndList.GetCheck(0)) {
    // A value that no longer agrees with row 0 makes the whole choice mixed. Unticking one value
    // under a checked row 0 gives 2.
    m_wndList.SetCheck(0, 2);
  }
  // Includes the changes made just above, so they are not taken for a click next time.
  for (int i = 0; i < count; ++i) m_states[static_cast<size_t>(i)] = m_wndList.GetCheck(i);
}

void CFilterListDlg::OnOK() {
  // Mixed (2) is not "all": the ticked values are then collected one by one.
  m_bShowAll = m_wndList.GetCheck(0) == 1 ? TRUE : FALSE;
  m_lstValues.RemoveAll();
  int checked = 0;
  const int count = m_wndList.GetCount();
  if (!m_bShowAll) {
    for (int i = 1; i < count; ++i) {
      if (m_wndList.GetCheck(i) != 1) continue;
      CString text;
      m_wndList.GetText(i, text);
      m_lstValues.AddTail(text);
      ++checked;
    }
  }
  // count - 1 leaves out row 0. With three values all ticked, count is 4 and checked is 3, so the
  // list is dropped in favour of "show all". An empty column, 0 against 0, ends the same way.
  if (checked == count - 1) {
    m_bShowAll = TRUE;
    m_lstValues.RemoveAll();
  }
  CBCGPDialog::OnOK();
}

// ---- text ----------------------------------------------------------------------------------------

CFilterStringDlg::CFilterStringDlg(CustomFilterParam& param, const CString& strColumn, CWnd* pParent)
    : CBCGPDialog(IDD_GRID_FILTER_STRING, pParent), m_strText(param.strText), m_param(param), m_strColumn(strColumn) {
  // The edit starts with the filter's current text; m_param is a reference and must live as long
  // as the dialog.
  RegisterFilterTemplates();
  EnableVisualManagerStyle(TRUE);
}

void CFilterStringDlg::DoDataExchange(CDataExchange* pDX) {
  CBCGPDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FILTER_TEXT, m_strText);
}

BOOL CFilterStringDlg::OnInitDialog() {
  CBCGPDialog::OnInitDialog();
  const CString quoted = u"\"" + m_strColumn + u"\"";
  SetWindowText((u"Filter by column " + quoted).GetString());
  if (CWnd* prompt = GetDlgItem(IDC_STATIC)) {
    prompt->SetWindowText((u"Enter the text string to filter content of the grid control. The grid will show only "
                           u"items containing the specified string at the column " +
                           quoted + u".")
                              .GetString());
  }
  return TRUE;
}

void CFilterStringDlg::OnOK() {
  // If the exchange fails, the dialog stays open and the filter keeps its old content.
  if (!UpdateData(TRUE)) return;
  m_param.strText = m_strText;
  // An empty text restricts nothing, so it is stored as "show all". The value list is cleared
  // below, so the text replaces an earlier choice of values.
  m_param.bShowAll = m_strText.IsEmpty() ? TRUE : FALSE;
  m_param.lstValues.RemoveAll();
  CBCGPDialog::OnOK();
}
