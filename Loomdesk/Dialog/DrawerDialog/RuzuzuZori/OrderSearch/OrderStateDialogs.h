// The small dialogs of the order state commands: the finish date, the urgency level with its
// note, and the lock reason.
#pragma once

#include "ControlsEx.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_SET_FINISHED_TIME = 969;
inline constexpr UINT IDC_FINISHED_TIME_DATE = 3894;
inline constexpr UINT IDD_SET_JIAJI = 1038;
inline constexpr UINT IDC_JIAJI_LEVEL = 4165;
inline constexpr UINT IDC_JIAJI_MEMO = 4166;
inline constexpr UINT IDD_SET_LOCK = 1040;
inline constexpr UINT IDC_LOCK_MEMO = 4167;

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

// "设置加急": the level 1 急, 2 加急 or 3 特急 and the note, trimmed (may be empty).
class CDlgSetJiaJi : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetJiaJi)

 public:
  explicit CDlgSetJiaJi(CWnd* pParent = nullptr);

  int m_nJiaJi = 1;
  CString m_strJiaJiMemo;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// "设置锁定": the reason, trimmed; OK is refused while it is empty.
class CDlgSetLock : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetLock)

 public:
  explicit CDlgSetLock(CWnd* pParent = nullptr);

  CString m_strLockMemo;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
