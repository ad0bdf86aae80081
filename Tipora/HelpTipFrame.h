// What the two tip windows share: a borderless frame that moves when dragged
// anywhere and sizes from 2-pixel edges and 10-pixel corners, controls that
// keep their distance to the right and bottom edges, a minimum size, and the
// last position written to the settings file when the window goes.
#pragma once

#include <vector>

#include "Dialog.h"
#include "HelpSettings.h"
#include "MessageMap.h"

// The frame zones, numbered as the system's sizing edges (0: the middle, which moves).
enum class FrameZone : UINT {
  None = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  TopLeft = 4,
  TopRight = 5,
  Bottom = 6,
  BottomLeft = 7,
  BottomRight = 8,
};
FrameZone FrameZoneAt(const RECT& rect, POINT pt);

class CHelpTipFrame : public CDialogEx {
  DECLARE_DYNAMIC(CHelpTipFrame)

 public:
  CHelpTipFrame(UINT nIDTemplate, const CString& title, const tipora::HelpSettingKeys& keys);

  int GetMinWidth() const { return m_nMinWidth; }
  int GetMinHeight() const { return m_nMinHeight; }
  FrameZone GetRememberedZone() const { return m_zone; }
  // Where the window writes its position when it goes.
  void SetSettingsPath(const CString& path) { m_strIniPath = path; }

 protected:
  enum class Anchor { GrowBoth, GrowWidth, MoveWithCorner, MoveWithBottom };
  // Call in OnInitDialog after the controls exist.
  void AnchorControl(int id, Anchor rule);

  BOOL OnInitDialog() override;
  void PostNcDestroy() override;
  void OnCancel() override;
  void OnOK() override {}

  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();

  CString m_strTitle;
  CString m_strIniPath;
  int m_nMinWidth = tipora::kTipWindowWidth;
  int m_nMinHeight = 0;
  CRect m_rcStartClient;

 private:
  struct Anchored {
    int id;
    Anchor rule;
    CRect start;  // in the client area at start
  };
  tipora::HelpSettingKeys m_keys;
  std::vector<Anchored> m_anchored;
  FrameZone m_zone = FrameZone::None;
};
