// The grid of the scan lists: its one addition is passing the row delete
// buttons' command on to the window that owns it.
#pragma once

#include "BCGPGridCtrlEx.h"

// The command of a scan list row's delete button.
inline constexpr UINT ID_TICKET_ROW_DELETE = 1420;

class CBarCodeGridCtrl : public CBCGPGridCtrlEx {
  DECLARE_DYNCREATE(CBarCodeGridCtrl)

 public:
  CBarCodeGridCtrl() = default;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnDeleteCommand();
};
