// 提示: the worker in the cell is not the ticket's assignee; which one records it.
#pragma once

#include "DialogExMid.h"

class CDlgWorkerChoice : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgWorkerChoice)

 public:
  enum { IDD = 4571 };
  // The answers: 按指派 and 按当前 (also closing the box).
  static constexpr int kAssignee = IDOK;
  static constexpr int kCurrent = IDCANCEL;
  explicit CDlgWorkerChoice(CWnd* pParent = nullptr);
};
