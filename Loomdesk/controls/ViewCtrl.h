// A picture window that zooms and scrolls, on a grey background. The owner
// sets the picture (m_pDib) and keeps it; the view owns only its canvas.
#pragma once

#include <memory>

#include "ImageDib.h"
#include "Wnd.h"

class CViewCtrl : public CWnd {
  DECLARE_DYNAMIC(CViewCtrl)

 public:
  CViewCtrl() = default;
  ~CViewCtrl() override = default;

  // A visible child with scroll bars.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  // A blank 24-bit drawing surface of that size, shown while no picture is set.
  BOOL CreateCanvas(int nWidth, int nHeight);
  CDib* GetCanvas() { return m_canvas.get(); }
  // Scales the picture to fit the client area, keeping its aspect ratio.
  void FitToWindow();
  void SetZoom(double dZoom);
  double GetZoom() const { return m_dZoom; }
  // Call after m_pDib or the zoom changed.
  void UpdateScrollBars();
  CPoint GetScrollOffset() const { return m_ptOffset; }

  CDib* m_pDib = nullptr;          // the shown picture; not owned
  BOOL m_bHideScrollBars = FALSE;  // keeps the scroll bars hidden

  static constexpr COLORREF kBackground = RGB(128, 128, 128);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

 private:
  const CDib* Shown() const { return m_pDib ? m_pDib : m_canvas.get(); }
  CSize ScaledSize() const;
  void Scroll(int nBar, UINT nSBCode, UINT nPos);

  std::unique_ptr<CDib> m_canvas;
  double m_dZoom = 1.0;
  CPoint m_ptOffset{0, 0};
};
