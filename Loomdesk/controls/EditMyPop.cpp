/*
 * An edit that offers rows to pick, either in a list box placed under it or in a modal dialog made
 * from a runtime class. Opening first tells the parent, which may refresh the rows, then shows one
 * of the two. Filter fills the list with the rows whose shown field contains the typed text, and
 * Pick writes the chosen row's text into the edit. Either way the answer goes to the parent as
 * UM_EDIT_PICKED. m_bSetting marks the edit's own text changes, so that they do not filter or
 * reopen the list.
 */
#include "EditMyPop.h"

#include <memory>

#include <glog/logging.h>

#include "Dialog.h"
#include "WinMessages.h"

IMPLEMENT_DYNAMIC(CEditMyPop, CEdit)

namespace {
constexpr UINT kListId = 0xEF10;
constexpr int kListHeight = 120;
}  // namespace

UINT GetBeforeDropdownMessage() {
  static const UINT id = ::RegisterWindowMessage(u"UM_BEFORE_DROPDOWN");
  return id;
}

BEGIN_MESSAGE_MAP(CEditMyPop, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CEditMyPop::OnTextChange)
END_MESSAGE_MAP()

CEditMyPop::~CEditMyPop() {
  // The list is a child of the parent's window, not of the edit's, so it does not go down with the
  // edit.
  if (m_list.m_hWnd) m_list.DestroyWindow();
}

void CEditMyPop::SetupPickList(const GridTableMap& rows, const CString& strShowField, const CString& strKeyField) {
  SetFieldMap(rows);
  m_strShowField = strShowField;
  m_strKeyField = strKeyField;
  if (m_hWnd) SetReadOnly(FALSE);
}

CString CEditMyPop::Cell(std::int64_t key, const CString& field) const {
  const GridTableMap& rows = GetRows();
  auto row = rows.find(key);
  if (row == rows.end()) return CString();
  auto cell = row->second.find(field);
  return cell == row->second.end() ? CString() : cell->second.m_strText;
}

BOOL CEditMyPop::IsDroppedDown() const { return m_list.m_hWnd && m_list.IsWindowVisible(); }

void CEditMyPop::SetupPickListWithDialog(const tag_GridCtrl_TableAtrri& tableAttr, const GridTableMap& rows,
                                         const CString& strShowField, const CString& strKeyField, int nOption,
                                         const CString& strTableName, CRuntimeClass* pPopupClass, UINT nPopupTemplate,
                                         const std::vector<CString>& extraFields, int nOption2) {
  m_tableAttr = tableAttr;
  SetupPickList(rows, strShowField, strKeyField);
  m_nPickOption = nOption;
  m_strTableName = strTableName;
  m_pPopupClass = pPopupClass;
  m_nPopupTemplate = nPopupTemplate;
  m_extraFields = extraFields;
  m_nPickOption2 = nOption2;
}

BOOL CEditMyPop::OpenPopupDialog() {
  // The pointer owns the dialog for this call. A failed creation and a class that is no CDialog
  // both leave dlg null.
  std::unique_ptr<CObject> made(m_pPopupClass->CreateObject());
  auto* dlg = dynamic_cast<CDialog*>(made.get());
  if (!dlg) {
    LOG(WARNING) << "pop-up class " << m_pPopupClass->m_lpszClassName << " makes no dialog";
    return FALSE;
  }
  dlg->m_nIDTemplate = m_nPopupTemplate;
  dlg->m_pParentWnd = this;
  OnBeforeShowPopupDlg(dlg);
  // Keeps OpenDropDown from making a second dialog while DoModal runs its message loop.
  m_bPopupOpen = true;
  dlg->DoModal();
  m_bPopupOpen = false;
  return TRUE;
}

void CEditMyPop::ClosePopupDlg(const CString& strText, BOOL bOK, DWORD_PTR userData) {
  CWnd* parent = GetParent();
  if (!bOK) {
    if (parent) parent->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(this), 0);
    return;
  }
  const auto* key = reinterpret_cast<const CString*>(userData);
  // The array sits on the stack, so the parent must copy the texts while SendMessage runs. An
  // empty text drops the key as well.
  CString picked[2] = {strText, key && !strText.IsEmpty() ? *key : CString()};
  m_bSetting = true;
  SetWindowText(picked[0]);
  m_bSetting = false;
  if (parent) parent->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(picked));
}

void CEditMyPop::OpenDropDown() {
  CWnd* parent = GetParent();
  if (!m_hWnd || !parent || m_bPopupOpen) return;
  parent->SendMessage(GetBeforeDropdownMessage(), reinterpret_cast<WPARAM>(this));
  if (m_pPopupClass) {
    OpenPopupDialog();
    return;
  }
  // The provider refills m_rows at each opening. The shared rows are let go first, since GetRows
  // would prefer them.
  if (!m_bSelfFetch && m_fnProvider) {
    m_sharedRows.reset();
    m_rows.clear();
    m_fnProvider(m_rows, m_providerParam);
  }
  CRect rc;
  GetWindowRect(&rc);
  parent->ScreenToClient(&rc);
  const CRect listRect(rc.left, rc.bottom, rc.right, rc.bottom + kListHeight);
  if (!m_list.m_hWnd) m_list.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, listRect, parent, kListId);
  m_list.MoveWindow(&listRect);
  // Comes after Create, because Filter returns at once without a list window.
  Filter();
  m_list.ShowWindow(SW_SHOW);
  m_list.BringWindowToTop();
}

void CEditMyPop::CloseDropDown() {
  if (m_list.m_hWnd) m_list.ShowWindow(SW_HIDE);
}

void CEditMyPop::Filter() {
  if (!m_list.m_hWnd) return;
  CString typed;
  GetWindowText(typed);
  typed.MakeLower();
  m_shownKeys.clear();
  m_list.ResetContent();
  for (const auto& [key, row] : GetRows()) {
    const auto cell = row.find(m_strShowField);
    const CString shown = cell == row.end() ? CString() : cell->second.m_strText;
    if (!typed.IsEmpty()) {
      CString lower = shown;
      lower.MakeLower();
      // With "ab" typed, "Cable" stays and "Card" is left out.
      if (lower.Find(typed) < 0) continue;
    }
    // Keys and list entries are added in step: entry 2 of the list is m_shownKeys[2]. A sorting
    // list style would break this.
    m_shownKeys.push_back(key);
    m_list.AddString(shown);
  }
  // Lets Enter take the first match without pressing Down.
  if (!m_shownKeys.empty()) m_list.SetCurSel(0);
}

BOOL CEditMyPop::OnTextChange() {
  // Without the focus check, a text set by the program would drop the list down.
  if (m_bSetting || !m_hWnd || GetFocus() != this || m_pPopupClass)
    return FALSE;  // a pop-up dialog opens by its button only
  if (IsDroppedDown())
    Filter();
  else if (GetWindowTextLength() > 0)
    OpenDropDown();
  return FALSE;  // the parent sees the change too
}

void CEditMyPop::Pick(int index) {
  // GetCurSel gives -1 when nothing is selected, so Enter on an empty list picks nothing.
  if (index < 0 || index >= static_cast<int>(m_shownKeys.size())) return;
  const std::int64_t key = m_shownKeys[static_cast<size_t>(index)];
  CString picked[2] = {Cell(key, m_strShowField), Cell(key, m_strKeyField)};
  if (picked[0].IsEmpty()) picked[1].Empty();
  CloseDropDown();
  m_bSetting = true;
  SetWindowText(picked[0]);
  m_bSetting = false;
  SetSel(0, -1);
  if (CWnd* parent = GetParent())
    parent->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(picked));
}

BOOL CEditMyPop::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || pMsg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(pMsg);
  const bool open = IsDroppedDown();
  switch (pMsg->wParam) {
    case VK_DOWN:
    case VK_UP: {
      if (!open) {
        if (pMsg->wParam == VK_DOWN) OpenDropDown();
        return TRUE;
      }
      const int n = m_list.GetCount();
      if (n == 0) return TRUE;
      const int step = pMsg->wParam == VK_DOWN ? 1 : -1;
      // The selection stops at the ends: with 3 rows, Down on entry 2 gives clamp(3, 0, 2) = 2.
      m_list.SetCurSel(std::clamp(m_list.GetCurSel() + step, 0, n - 1));
      return TRUE;
    }
    case VK_RETURN:
      // With the list closed, Enter and Escape go on to the base class.
      if (!open) break;
      Pick(m_list.GetCurSel());
      return TRUE;
    case VK_ESCAPE:
      if (!open) break;
      CloseDropDown();
      if (CWnd* parent = GetParent())
        parent->SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(this), 0);  // closed without a pick
      return TRUE;
    default:
      break;
  }
  return CEdit::PreTranslateMessage(pMsg);
}
