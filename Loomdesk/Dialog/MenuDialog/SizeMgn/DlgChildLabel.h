// CDlgChildLabel: the panel of known part names as clickable rounded labels
// (template 1213). A click selects or deselects a label, "+" adds a name, the
// marker shown on a resting label deletes it; the changed name list is saved
// to the service when the picker is confirmed.
#pragma once

#include <map>
#include <vector>

#include "DBSizePart.h"
#include "DialogExMid.h"
#include "Gdi.h"

inline constexpr UINT IDD_CHILD_LABEL = 1213;
inline constexpr UINT UM_PARTS_TEXT_CHANGED = 0x26C3;
inline constexpr UINT UM_LABEL_DELETE_CLICKED = 0x2AB7;
inline constexpr UINT UM_LABEL_ADD_CLICKED = 0x2AB8;

// The names used when the service gives none.
const std::vector<CString>& BuiltInPartNames();
// Where each label goes (in name order) and the "+" button after them, for a
// client right edge and a scroll position; the height the labels need is returned.
struct LabelPlaces {
  std::vector<std::pair<CString, CRect>> labels;
  CRect add;
  int contentHeight = 0;
};
LabelPlaces LayoutLabels(const std::map<CString, bool>& labels, int clientRight, int scroll);
// The selected names in name order, joined by ",".
CString JoinSelectedLabels(const std::map<CString, bool>& labels);

class CDlgChildLabel : public CDialogScrollMid {
  DECLARE_DYNAMIC(CDlgChildLabel)

 public:
  explicit CDlgChildLabel(CWnd* pParent = nullptr);
  ~CDlgChildLabel() override;

  // Flips a label's selection and tells the parent; FALSE for an unknown name.
  BOOL ToggleLabel(const CString& name);
  // A new unselected label (an existing one becomes unselected).
  void AddLabel(const CString& name);
  // The label removed; FALSE when there is none of that name.
  BOOL DeleteLabel(const CString& name);
  // The label set saved to the service when it changed.
  void SaveLabels();
  // The visible height changed: the scroll range follows the labels.
  void SetViewHeight(int height);

  std::map<CString, bool> m_labels;
  CString m_strSelected;
  std::map<CString, CRect> m_labelRects;
  BOOL m_bLabelsChanged = FALSE;
  CRect m_rectDeleteMark;
  BOOL m_bDeleteMarkShown = FALSE;
  CPoint m_ptDeleteClick;
  int m_nScrollPos = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnDeleteClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddClicked(WPARAM wParam, LPARAM lParam);

 private:
  void ClampScroll();
  CPen m_penLabel;
  CBrush m_brushLabel;
  CBrush m_brushSelected;
  CFont m_fontLabel;
  int m_nViewHeight = 0;
  static constexpr int kHoverTimerId = 200;
};
