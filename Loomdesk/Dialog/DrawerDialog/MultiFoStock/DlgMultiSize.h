// 尺码选择 (template 381): the garment sizes of the dictionary with the current ones ticked;
// "确定" hands back the ticked sizes.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"
#include "TabDialog.h"

class CDlgDictionaryDropDown_Edit;

inline constexpr UINT UM_SIZES_CHECKED = 2039;

class CDlgMultiSize : public CTabDialog {
  DECLARE_DYNAMIC(CDlgMultiSize)

 public:
  static constexpr UINT IDD = 381;

  explicit CDlgMultiSize(CWnd* pParent = nullptr);
  ~CDlgMultiSize() override;

  // In: the sizes to show ticked; out: the ticked sizes.
  std::vector<CString> m_vecSizes;
  CDlgDictionaryDropDown_Edit* Picker() const { return m_pSizePicker.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnTreeSelectDicData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSizesChecked(WPARAM wParam, LPARAM lParam);

 private:
  void CreateSizePicker();
  void SetPickerChecked(const std::vector<CString>& names);
  std::unique_ptr<CDlgDictionaryDropDown_Edit> m_pSizePicker;
};
