// 操作日志 (page 230, template 356): the factory's operation log a page of 100 entries at a time,
// filtered by a date range, a user, a keyword and the grid's filter bar and sort. Read-only.
#pragma once

#include <memory>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "BtnTimeDrop.h"
#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_WORKLOG_DATE = 2947;
inline constexpr UINT IDC_WORKLOG_USER_LABEL = 4511;
inline constexpr UINT IDC_WORKLOG_USER = 1251;
inline constexpr UINT IDC_WORKLOG_KEYWORD_LABEL = 4512;
inline constexpr UINT IDC_WORKLOG_KEYWORD = 4510;
inline constexpr UINT IDC_WORKLOG_QUERY = 1248;
inline constexpr UINT IDC_WORKLOG_GRID_PLACE = 3505;
inline constexpr char16_t kWorkLogSection[] = u"CDlgWorkLog";

// The list maps of a log query: the filter-bar texts and sort of the panel, then the keyword for
// cCode and cMemo2 where the filter bar does not fill them already, then the user as cMaker.
CDBListRequestBody WorkLogListMaps(const CGridListQuery& grid, const CString& keyword, const CString& userId);

class CDlgWorkLog : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgWorkLog)

 public:
  static constexpr UINT IDD = 356;
  static constexpr int kPageRows = 100;

  explicit CDlgWorkLog(CWnd* pParent = nullptr);
  ~CDlgWorkLog() override;

  void QueryPage(int page) override;

  const CGridPagedOutcome& LastQuery() const { return m_lastQuery; }

  CBtnTimeDrop m_btnDate;
  CBCGPComboBox m_comboUser;
  CBCGPEdit m_editKeyword;
  CBCGPButton m_btnQuery;
  CDBPersonInfoList m_users;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnUserChanged();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);

 private:
  void FillUsers();
  void CreateGrid();
  void Layout() override;
  CString SelectedUserId() const;

  CGridPagedOutcome m_lastQuery;
};
