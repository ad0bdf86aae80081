#include "SearchEdits.h"

#include <algorithm>
#include <vector>

#include "MatchKeyword.h"

IMPLEMENT_DYNAMIC(CMsgSearchEditCtrlEx, CEdit)
IMPLEMENT_DYNAMIC(CDataDicEdit, CEditMyPop)

namespace {
constexpr int kButtonWidth = 22;
}

BEGIN_MESSAGE_MAP(CMsgSearchEditCtrlEx, CEdit)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CMsgSearchEditCtrlEx::EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt, int, BOOL) {
  m_bSearchMode = bEnable;
  if (!m_hWnd) return;
  SetCueBanner(bEnable && lpszPrompt ? lpszPrompt : u"");
  if (bEnable && !m_btnSearch.m_hWnd)
    m_btnSearch.Create(u"搜索", WS_CHILD | BS_PUSHBUTTON | BS_OWNERDRAW, CRect(0, 0, kButtonWidth, kButtonWidth), this,
                       kSearchButtonId);
  if (m_btnSearch.m_hWnd) m_btnSearch.ShowWindow(bEnable ? SW_SHOW : SW_HIDE);
  SetMargins(0, bEnable ? kButtonWidth + 2 : 0);
  PlaceButton();
}

void CMsgSearchEditCtrlEx::PlaceButton() {
  if (!m_btnSearch.m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  m_btnSearch.MoveWindow(rc.right - kButtonWidth, rc.top, kButtonWidth, rc.Height());
}

void CMsgSearchEditCtrlEx::OnSize(UINT nType, int cx, int cy) {
  CEdit::OnSize(nType, cx, cy);
  PlaceButton();
}

BOOL CMsgSearchEditCtrlEx::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSearchButtonId && HIWORD(wParam) == BN_CLICKED) {
    OnSearch();
    return TRUE;
  }
  return CEdit::OnCommand(wParam, lParam);
}

void CMsgSearchEditCtrlEx::OnSearch() {
  if (!m_bSearchMode || !m_hWnd) return;
  CWnd* target = m_pNotifyWnd ? m_pNotifyWnd : GetOwner();
  if (!target) return;
  NMHDR nm{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_RETURN};
  target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nm.idFrom), reinterpret_cast<LPARAM>(&nm));
}

GridTableMap& FilterRowsByText(GridTableMap& result, const CString& keyword, const CString& field,
                               const GridTableMap& source) {
  if (&result == &source) {
    GridTableMap copy = source;
    return FilterRowsByText(result, keyword, field, copy);
  }
  result.clear();
  if (keyword.IsEmpty()) {
    result = source;
    return result;
  }
  std::vector<std::pair<std::int64_t, const GridRowMap*>> kept;
  for (auto it = source.begin(); it != source.end(); ++it) {
    const auto cell = it->second.find(field);
    if (cell == it->second.end()) continue;
    CString text = cell->second.m_strText;
    text.MakeLower();
    if (MatchKeyword(keyword, text)) kept.emplace_back(it->first, &it->second);
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int64_t next = 0;
  for (const auto& [key, row] : kept) result.emplace(next++, *row);
  return result;
}
