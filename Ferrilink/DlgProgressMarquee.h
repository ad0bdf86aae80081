// The marquee progress window of the library: a captionless, top-most busy window with an
// endlessly running bar, shown by FT_ShowMarquee on a thread of its own and closed by
// FT_HideMarquee. Its widget lives on the UI thread; the marquee's thread waits until it closes.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "ControlsEx.h"
#include "Dialog.h"
#include "MessageMap.h"

// What the marquee's thread waits on: set once the window it asked for has closed.
struct MarqueeEnd {
  void Finish();
  void Wait();
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

class CDlgProgressMarquee : public CDialogEx {
  DECLARE_DYNAMIC(CDlgProgressMarquee)

 public:
  static constexpr UINT IDD = 101;
  explicit CDlgProgressMarquee(std::shared_ptr<MarqueeEnd> end);

  CProgressCtrl m_progress;  // 1001

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Esc and Enter close the window as a hide does.
  void OnOK() override;
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

 private:
  friend void CloseMarquee(CDlgProgressMarquee* dialog, int code);
  std::shared_ptr<MarqueeEnd> m_end;
};

// On the UI thread: closes the window when it is the shown one and lets its thread end.
void CloseMarquee(CDlgProgressMarquee* dialog, int code);

// The thread routine of FT_ShowMarquee: shows a fresh marquee window (ending one shown) and
// waits until it closes; a hide that came before the window existed keeps it from showing.
void RunMarqueeThread();
// FT_HideMarquee: closes the shown window (end code IDCANCEL); remembered when a show is on its
// way, nothing otherwise.
void HideMarquee();
// A show is on its way (counted before its thread starts), or its thread could not start.
void MarqueeShowStarting();
void MarqueeShowFailed();
// The shown marquee window, or null (for tests).
HWND CurrentMarqueeWindow();
