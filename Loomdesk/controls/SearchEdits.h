// The search box (an edit with a search button that sends NM_RETURN) and
// the data-dictionary edit with its drop-down.
#pragma once

#include "Controls.h"
#include "EditMyPop.h"
#include "FilterRows.h"
#include "ResourceControls.h"
#include "ResourceTable.h"

class CMsgSearchEditCtrlEx : public CEdit {
  DECLARE_DYNAMIC(CMsgSearchEditCtrlEx)

 public:
  CMsgSearchEditCtrlEx() = default;
  ~CMsgSearchEditCtrlEx() override = default;

  // Search mode on: a search button at the right end of the box and the
  // prompt as cue text while the box is empty. The image and style
  // arguments are the library's; the button is always the same.
  void EnableSearchMode(BOOL bEnable = TRUE, LPCTSTR lpszPrompt = u"", int nImage = -1,
                        BOOL bVisualManagerStyle = TRUE);
  BOOL IsSearchMode() const { return m_bSearchMode; }
  // The window told of a search; without one the owner (or the parent).
  void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
  // What the search button does: WM_NOTIFY with NM_RETURN and the control id.
  void OnSearch();

  static constexpr UINT kSearchButtonId = 0xEF20;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  void PlaceButton();

  BOOL m_bSearchMode = FALSE;
  CWnd* m_pNotifyWnd = nullptr;  // not owned
  CIconButton m_btnSearch{IDP_SEARCH_BUTTON};
};

// An edit with a drop-down pop-up over data-dictionary rows; OpenDropDown
// opens it as its button would.
class CDataDicEdit : public CEditMyPop {
  DECLARE_DYNAMIC(CDataDicEdit)
};

