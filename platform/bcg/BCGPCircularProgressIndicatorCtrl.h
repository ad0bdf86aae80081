// A circular busy indicator: a ring of dots whose bright dot runs round while the marquee runs,
// drawn in the visual theme's colours (the accent for the running dot, the border colour for the
// others) unless the window set its own.
//
//   CBCGPCircularProgressIndicatorCtrl busy;
//   busy.Create(CRect(0, 0, 24, 24), this, 4148);
//   busy.StartMarquee();   // shows it and spins
//   busy.StopMarquee();    // stops and hides it
#pragma once

#include "Wnd.h"

struct CBCGPCircularProgressIndicatorOptions {
  int nDots = 12;           // dots on the ring, at least 3
  UINT nStepInterval = 80;  // ms a step
  int nDotPercent = 14;     // a dot's diameter in percent of the ring's size
};

class CBCGPCircularProgressIndicatorCtrl : public CWnd {
  DECLARE_DYNAMIC(CBCGPCircularProgressIndicatorCtrl)

 public:
  CBCGPCircularProgressIndicatorCtrl() = default;
  ~CBCGPCircularProgressIndicatorCtrl() override;

  // A hidden child until the marquee starts.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD);

  void SetOptions(const CBCGPCircularProgressIndicatorOptions& options);
  const CBCGPCircularProgressIndicatorOptions& GetOptions() const { return m_options; }
  // Own colours for the running dot and the other dots.
  void SetColors(COLORREF clrRunning, COLORREF clrOther);
  // Back to the theme's colours (after the theme changed, for example).
  void ResetColors();
  COLORREF GetRunningColor() const;
  COLORREF GetOtherColor() const;

  // Shows the control and moves the bright dot one step a interval.
  void StartMarquee();
  // Stops the steps and hides the control.
  void StopMarquee();
  BOOL IsMarqueeStarted() const { return m_bMarquee; }
  // The bright dot's index, 0 to nDots - 1.
  int GetStep() const { return m_nStep; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();

 private:
  CBCGPCircularProgressIndicatorOptions m_options;
  BOOL m_bOwnColors = FALSE;
  COLORREF m_clrRunning = 0;
  COLORREF m_clrOther = 0;
  BOOL m_bMarquee = FALSE;
  int m_nStep = 0;
};
