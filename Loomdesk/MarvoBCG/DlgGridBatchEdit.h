// "批量修改" (826): the one value the grid panel's batch edit writes into the clicked column of
// the checked rows, entered one of three ways: typed or picked in the combo box ("标准"), typed
// as plain text ("字符"), or picked as a date and time ("日期").
#pragma once

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPGridItems.h"
#include "Controls.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_GRID_BATCH_EDIT = 826;

class CDlgGridBatchEdit : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgGridBatchEdit)

 public:
  enum : UINT {
    kStandard = 3552,
    kText = 2456,
    kDate = 2949,
    kValueCombo = 2130,
    kTextEdit = 2224,
    kDateTime = 1610,
  };

  explicit CDlgGridBatchEdit(CWnd* pParent = nullptr);
  ~CDlgGridBatchEdit() override;

  // The text edit's in mode 1, the date's in mode 2, the combo box's otherwise.
  CString GetValue() const;

  int m_nMode = 0;
  CBCGPButton m_btnStandard;
  CBCGPComboBox m_cboValue;
  CEdit m_edtText;
  CBCGPDateTimeCtrl m_dtDate;
  CString m_strValue;
  CString m_strText;
  CString m_strDate;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnModeChanged();
};
