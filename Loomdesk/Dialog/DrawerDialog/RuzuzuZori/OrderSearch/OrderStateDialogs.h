// The small dialogs of the order state commands: the finish date, and (from their own files)
// the urgency level with its note and the lock reason.
#pragma once

#include "ControlsEx.h"
#include "DialogExMid.h"
#include "DlgSetJiaJi.h"
#include "DlgSetLock.h"

inline constexpr UINT IDD_SET_FINISHED_TIME = 969;
inline constexpr UINT IDC_FINISHED_TIME_DATE = 3894;

// "设置完结时间": the chosen day as "%Y-%m-%d" after OK, empty otherwise.
class CDlgSetFinishedTime : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetFinishedTime)

 public:
  explicit CDlgSetFinishedTime(CWnd* pParent = nullptr);

  CDateTimeCtrl m_dateCtrl;
  CString m_strFinishDate;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
};
