// CBCGPGridFilterPopupMenu: the pop-up of a column value filter. It lists
// commands given by the program (sorting, custom filters), a checklist of
// the column's values under "(Select All)" and OK / Cancel. OK writes the
// checked values into the column's filter entry and sends the apply command
// to the message window. It closes on a click outside, on OK, Cancel or a
// command, and deletes itself when its window is gone. One pop-up per grid
// is open at a time.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Collections.h"
#include "Controls.h"

class CBCGPGridCtrl;
struct BCGP_FILTER_COLUMN_INFO;

class CBCGPGridFilterPopupMenu : public CWnd {
 public:
  // pInfo is the column's entry of the grid's filter (not owned).
  CBCGPGridFilterPopupMenu(UINT uiCmd, const CStringList& lstValues, BCGP_FILTER_COLUMN_INFO* pInfo,
                           CBCGPGridCtrl* pGrid);
  ~CBCGPGridFilterPopupMenu() override;

  // A command line above the values (before Create); nID 0 is a separator.
  void AddCommand(UINT nID, LPCTSTR lpszText);
  // Where the commands go (the grid unless set).
  void SetMessageWnd(CWnd* pWnd) { m_pMessageWnd = pWnd; }
  // Opens with its top-left corner at the screen point.
  BOOL Create(CPoint ptScreen);

  // The checklist: item 0 is "(Select All)" (0, 1, or 2 when some values are checked).
  CCheckListBox& GetList() { return m_list; }
  int GetValueCount() const { return m_list.GetSafeHwnd() ? m_list.GetCount() - 1 : 0; }
  // Checks a value (by its place among the values) as a click would.
  void CheckValue(int nValue, BOOL bCheck);
  void CheckAll(BOOL bCheck);
  // The buttons' actions.
  void OnOK();
  void OnCancel();
  void OnCommandItem(UINT nID);
  // The grid is going: the pop-up forgets it and closes at once.
  void OnGridGone();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  afx_msg LRESULT OnCloseLater(WPARAM wParam, LPARAM lParam);

 private:
  void SyncSelectAll();
  void Remember();
  void Close();

  UINT m_uiCmd;
  CStringList m_lstValues;
  BCGP_FILTER_COLUMN_INFO* m_pInfo;  // not owned
  CBCGPGridCtrl* m_pGrid;            // not owned
  CWnd* m_pMessageWnd = nullptr;     // not owned
  std::vector<std::pair<UINT, CString>> m_commands;
  std::vector<std::unique_ptr<CButton>> m_commandButtons;
  CCheckListBox m_list;
  CButton m_ok;
  CButton m_cancel;
  std::vector<int> m_states;  // the checks as last seen, to tell which one the user changed
  bool m_closing = false;
  void* m_pWatch = nullptr;  // watches the pop-up being hidden by Qt; owned by the widget
};
