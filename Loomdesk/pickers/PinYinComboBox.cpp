/*
 * Joins an edit with a drop button to a pop-up list of suggestions and to the store of remembered
 * texts. The pop-up object holds the offered items and is built on first need; its callbacks lead
 * back here, set the edit's text and pass events to the owner's optional functions. Typing or the
 * button opens the pop-up, while Up and Down step through the items without it. BindUserTexts has
 * to run before RememberText, which does nothing until an owner is set.
 */
#include "PinYinComboBox.h"

#include <glog/logging.h>

#include <vector>

#include "GridPopupDlgItemDic.h"
#include "PinYinComboBoxDlg.h"
#include "VisualTheme.h"

// ---- CPinYinComboBox ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPinYinComboBox, CMFCEditBrowseCtrl)
  ON_CONTROL_REFLECT(EN_CHANGE, &CPinYinComboBox::OnTextChanged)
  ON_WM_CHAR()
END_MESSAGE_MAP()

CPinYinComboBox::CPinYinComboBox() = default;

CPinYinComboBox::~CPinYinComboBox() {
  // The owner's functions are emptied before the drop-down is released, so its callbacks into this
  // combo no longer reach the owner.
  m_onDeleteText = nullptr;
  m_onTextChanged = nullptr;
  m_onItemPicked = nullptr;
  m_canDeleteText = nullptr;
  m_pDropDown.reset();
}

// Creates the drop-down object on first use, without its window, so items can be added before
// anything is shown. The callbacks capture this combo by raw pointer and read its m_on functions
// when called, so an owner may set those later.
std::shared_ptr<CPinYinComboBoxDlg> CPinYinComboBox::GetDropDown() {
  if (m_pDropDown) return m_pDropDown;
  m_pDropDown = std::make_shared<CPinYinComboBoxDlg>();
  // The pop-up's edit covers this one, so it gets a copy of the same font; without a window here
  // there is no font to ask for.
  if (GetSafeHwnd() && !m_pDropDown->m_fontEdit.GetSafeHandle()) {
    if (auto* font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) {
      LOGFONT lf{};
      if (CFont::FromHandle(font)->GetLogFont(&lf)) m_pDropDown->m_fontEdit.CreateFontIndirect(&lf);
    }
  }
  m_pDropDown->m_onPicked = [this](const CString& text) {
    if (m_onItemPicked) m_onItemPicked(text);
  };
  m_pDropDown->m_onTextMirror = [this](const CString& text) { SetWindowText(text); };
  m_pDropDown->m_onWriteBack = [this](const CString& text, int nStart, int nEnd) {
    SetWindowText(text);
    SetSel(nStart, nEnd);
    SetFocus();
  };
  m_pDropDown->m_onDeleted = [this](const CString& text) {
    if (m_onDeleteText) m_onDeleteText(text);
  };
  m_pDropDown->m_canDelete = [this](const CString& text) { return m_canDeleteText ? m_canDeleteText(text) : true; };
  return m_pDropDown;
}

int CPinYinComboBox::GetItemCount() const { return m_pDropDown ? m_pDropDown->GetItemCount() : 0; }

void CPinYinComboBox::GetItemText(int nIndex, CString& text) const {
  if (m_pDropDown) m_pDropDown->GetItemText(nIndex, text);
}

void CPinYinComboBox::AddDropItem(const CString& text) { GetDropDown()->AddItem(text); }

void CPinYinComboBox::ClearDropItems() { GetDropDown()->ClearItems(); }

void CPinYinComboBox::InitBrowseButton() {
  EnableBrowseButton(TRUE, u"...");
  SetBrowseButtonImage(CPinYinComboBoxDlg::GetDropArrowBitmap(), FALSE);
  GetDropDown()->m_nMaxRows = 20;
}

void CPinYinComboBox::BindUserTexts(CWnd* pOwner, int nDlgID, int nComboID, int nCategoryId) {
  InitBrowseButton();
  CUserTextList* store = GetUserTextStore();
  // The lambda looks the store up again at each deletion instead of keeping the pointer found at
  // binding time.
  m_onDeleteText = [nDlgID, nComboID](const CString& text) {
    if (CUserTextList* texts = GetUserTextStore()) texts->RemoveText(nDlgID, nComboID, text);
  };
  if (store) {
    store->ApplyToCombo(pOwner, nDlgID, nComboID);
  } else {
    LOG(WARNING) << "pinyin combo " << nComboID << ": no auto-text store; nothing is offered or remembered";
  }
  // The dictionary is only a fallback for when the store offered nothing, and -1 means no
  // category. Names taken from it are also added to the store under this input.
  if (nCategoryId != -1 && GetItemCount() == 0) {
    std::vector<CString> names;
    for (const CString& name : GetDictionaryEntryNames(names, nCategoryId)) {
      AddDropItem(name);
      if (store) store->AddText(nDlgID, nComboID, name, TRUE);
    }
  }
  m_nDlgID = nDlgID;
  m_nComboID = nComboID;
  m_pOwner = pOwner;
}

void CPinYinComboBox::RememberText() {
  CUserTextList* store = GetUserTextStore();
  if (!m_pOwner || !store) return;
  CString text;
  GetWindowText(text);
  store->AddText(m_nDlgID, m_nComboID, text, TRUE);
  store->ApplyToCombo(m_pOwner, m_nDlgID, m_nComboID);
}

int CPinYinComboBox::OpenDropDown(BOOL bByTyping) {
  std::shared_ptr<CPinYinComboBoxDlg> dropDown = GetDropDown();
  // The window is created at the first opening and reused afterwards.
  if (!dropDown->GetSafeHwnd()) dropDown->CreateDropDownWindow(this);
  CRect rect;
  GetWindowRect(&rect);
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  GetSel(start, end);
  // Below 1 means there are no candidates, so the focus stays in this edit and typing goes on
  // undisturbed.
  if (dropDown->ShowForEdit(rect, text, start, end, bByTyping) < 1) {
    SetFocus();
  } else {
    dropDown->ShowWindow(SW_SHOW);
    dropDown->m_edit.SetFocus();
  }
  return 1;
}

void CPinYinComboBox::OnBrowse() { OpenDropDown(FALSE); }

void CPinYinComboBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The base class goes first so that the text and caret read by OpenDropDown already include this
  // character.
  CMFCEditBrowseCtrl::OnChar(nChar, nRepCnt, nFlags);
  OpenDropDown(TRUE);
}

void CPinYinComboBox::OnTextChanged() {
  if (!m_onTextChanged) return;
  CString text;
  GetWindowText(text);
  m_onTextChanged(text);
}

void CPinYinComboBox::StepText(bool bNext) {
  CString current;
  GetWindowText(current);
  CString text;
  if (bNext)
    GetDropDown()->GetNextItemText(current, text);
  else
    GetDropDown()->GetPrevItemText(current, text);
  // An unchanged text means no item or the end of the list, so the user's selection is left alone.
  if (text == current) return;
  SetWindowText(text);
  SetSel(0, -1);
}

BOOL CPinYinComboBox::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN)) {
    StepText(pMsg->wParam == VK_DOWN);
    return TRUE;
  }
  return CMFCEditBrowseCtrl::PreTranslateMessage(pMsg);
}

// ---- CZYRPinYinComboBox -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZYRPinYinComboBox, CPinYinComboBox)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CZYRPinYinComboBox::CZYRPinYinComboBox() {
  m_nDlgID = 0;
  m_nComboID = 0;
  m_pOwner = nullptr;
}
CZYRPinYinComboBox::~CZYRPinYinComboBox() = default;

HBRUSH CZYRPinYinComboBox::CtlColor(CDC* pDC, UINT) {
  const COLORREF back = loom::ui::GetThemeColour(loom::ui::ThemeColour::ControlBack);
  // The brush is rebuilt from the current theme colour on each call and kept as a member, because
  // Windows paints with the handle after this method has returned.
  m_brBack.DeleteObject();
  m_brBack.CreateSolidBrush(back);
  pDC->SetBkColor(back);
  const double luminance = 0.299 * GetRValue(back) + 0.587 * GetGValue(back) + 0.114 * GetBValue(back);
  pDC->SetTextColor(luminance <= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0));
  return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}
