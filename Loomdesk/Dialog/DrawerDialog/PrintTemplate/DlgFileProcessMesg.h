// "进度": the log window of the template library's bulk transfers, one coloured line per step.
#pragma once

#include "ColorControls.h"
#include "DialogExMid.h"

class CDlgFileProcessMesg : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFileProcessMesg)

 public:
  enum { IDD = 1310 };
  static constexpr UINT IDC_MESSAGE_LIST = 4666;
  static constexpr COLORREF kBlue = RGB(52, 32, 236);
  static constexpr COLORREF kGreen = RGB(27, 139, 61);
  static constexpr COLORREF kRed = RGB(254, 14, 20);

  explicit CDlgFileProcessMesg(CWnd* pParent = nullptr);
  ~CDlgFileProcessMesg() override;

  // Appends the line (after emptying the list when clear is set) and selects it; from any
  // thread: the list is changed on the UI thread and a worker waits for it. Nothing before the
  // window exists.
  void AddMessage(const CString& text, COLORREF colour, BOOL clear);

  CColorListBox m_listMessages;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
