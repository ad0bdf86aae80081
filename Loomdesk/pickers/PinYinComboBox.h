// The pinyin combo box: an edit with a drop button whose pop-up (the pinyin
// drop-down) offers texts narrowed as the user types, by the text, its full
// pinyin or its initials. Bound to an input of the auto-text store, it offers
// that input's remembered texts, newest first, and remembers what was
// finally entered. Up and Down step through the offered texts in place.
//
//   m_combo.BindUserTexts(this, IDD, IDC_REASON, -1);
//   CString first;
//   m_combo.GetItemText(0, first);
//   m_combo.SetWindowText(first);
//   ...on OK: m_combo.RememberText();
#pragma once

#include <functional>
#include <memory>

#include "EditBrowseCtrl.h"
#include "Gdi.h"
#include "UserText.h"

class CPinYinComboBoxDlg;

class CPinYinComboBox : public CMFCEditBrowseCtrl, public IUserTextCombo {
 public:
  CPinYinComboBox();
  ~CPinYinComboBox() override;

  void BindUserTexts(CWnd* pOwner, int nDlgID, int nComboID, int nCategoryId);
  void RememberText();
  int GetItemCount() const;
  void GetItemText(int nIndex, CString& text) const;
  void AddDropItem(const CString& text) override;
  void ClearDropItems() override;
  std::shared_ptr<CPinYinComboBoxDlg> GetDropDown();
  int OpenDropDown(BOOL bByTyping);
  void InitBrowseButton();
  void OnBrowse() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  std::function<void(const CString&)> m_onDeleteText;
  std::function<void(const CString&)> m_onTextChanged;
  std::function<void(const CString&)> m_onItemPicked;
  std::function<bool(const CString&)> m_canDeleteText;
  std::shared_ptr<CPinYinComboBoxDlg> m_pDropDown;
  int m_nDlgID = 0;
  int m_nComboID = 0;
  CWnd* m_pOwner = nullptr;  // not owned

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTextChanged();

 private:
  // Up (bNext false) or Down in the combo itself.
  void StepText(bool bNext);
};

// The combo that dialogs embed: the theme's input background behind its text.
class CZYRPinYinComboBox : public CPinYinComboBox {
 public:
  CZYRPinYinComboBox();
  ~CZYRPinYinComboBox() override;

  CBrush m_brBack;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
};
