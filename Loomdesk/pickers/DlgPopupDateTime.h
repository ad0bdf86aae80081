// CDlgPopupDateTime: the small pop-up with a month calendar that date cells
// of the grids open (template 1202). "确定" (or Enter) hands back the chosen
// day as "%Y-%m-%d", "清空" an empty text, both as accepted; cancelling
// (Escape, a click outside) hands back nothing. It opens on today.
#pragma once

#include "BCGPControls.h"
#include "BCGPGridPopupDlgItem.h"
#include "ControlsEx.h"
#include "DateTime.h"

// The template and its controls.
inline constexpr UINT IDD_POPUP_DATETIME = 1202;
inline constexpr UINT IDC_POPUP_DATETIME_AREA = 4538;
inline constexpr UINT IDC_POPUP_DATETIME_CLEAR = 1121;
inline constexpr UINT IDC_POPUP_DATETIME_CALENDAR = 100;

class CDlgPopupDateTime : public CBCGPDialog {
  DECLARE_DYNCREATE(CDlgPopupDateTime)

 public:
  explicit CDlgPopupDateTime(CWnd* pParent = nullptr);
  ~CDlgPopupDateTime() override;

  // The day the calendar shows selected when it opens.
  COleDateTime m_date;
  CStatic m_stCalendarArea;
  CMonthCalCtrl m_calendar;
  CBCGPButton m_btnClear;
  CBCGPButton m_btnOK;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The calendar's day as "%Y-%m-%d", accepted.
  void OnOK() override;
  // An empty text, accepted.
  afx_msg void OnClear();
};
