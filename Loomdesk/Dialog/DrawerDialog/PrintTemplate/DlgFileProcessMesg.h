// "进度": the log window of the template library's bulk transfers, one coloured line per step.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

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

  static constexpr UINT UM_PENDING_LINES = WM_USER + 0x311;  // a worker left lines to show

  // Appends the line (after emptying the list when clear is set) and selects it; from any
  // thread. A worker's lines are queued and shown on the UI thread in their order, many at a
  // time, without waiting for them. Nothing before the window exists.
  void AddMessage(const CString& text, COLORREF colour, BOOL clear);
  // Shows every line a worker queued; from a worker it returns when they are shown.
  void FlushMessages();

  CColorListBox m_listMessages;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnPendingLines(WPARAM, LPARAM);

 private:
  struct Line {
    CString text;
    COLORREF colour;
    BOOL clear;
  };
  void ShowLines(const std::vector<Line>& lines);

  std::atomic<HWND> m_window{nullptr};  // the window while it exists, for a worker's posts
  std::mutex m_pendingMutex;
  std::vector<Line> m_pending;  // under m_pendingMutex
};
