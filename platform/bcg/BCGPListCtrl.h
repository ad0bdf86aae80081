// CBCGPListCtrl: the list control of the pages and panes, a report-view list
// that honours LVS_NOCOLUMNHEADER (no header row).
#pragma once

#include "ControlsEx.h"

inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;

class CBCGPListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CBCGPListCtrl)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
};
