// 收发明细 (function 201): the send/receive records a page at a time in the grid panel, narrowed
// by a date range, a process, a worker, a state and a search text, one by one or merged five
// ways, with the footer totals of the service; and the corrections of the checked records
// (delete, piece rate, worker, weight, remark).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPMenuButton.h"
#include "Controls.h"
#include "DBTransceiveRecords.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "Menu.h"
#include "SearchEdits.h"
#include "TransDetailPrint.h"
#include "TransMergedPrint.h"

class CBtnTimeDrop;
class CDBPersonInfoData;

// Controls of template 977.
enum TransSearchControl : UINT {
  IDC_TRANS_SEARCH_DATE = 2552,
  IDC_TRANS_SEARCH_PROCESS = 2545,
  IDC_TRANS_SEARCH_WORKER = 2131,
  IDC_TRANS_SEARCH_STATE = 2132,
  IDC_TRANS_SEARCH_EDIT = 3746,
  IDC_TRANS_SEARCH_QUERY = 1911,
  IDC_TRANS_SEARCH_STATISTICS = 4574,
  IDC_TRANS_SEARCH_MORE = 3,
  IDC_TRANS_SEARCH_TEMPLATE = 4693,
  IDC_TRANS_SEARCH_MERGE_MEMO = 4221,
};

// Commands of the page menu (menu 866) and the grid's context menu (menu 4635).
enum TransSearchCommand : UINT {
  ID_TRANS_DELETE = 1614,
  ID_TRANS_CHANGE_PRICE = 1615,
  ID_TRANS_PRINT = 2040,
  ID_TRANS_PREVIEW = 2041,
  ID_TRANS_CHANGE_STAFF = 35578,
  ID_TRANS_CHANGE_WEIGHT = 2259,
  ID_TRANS_SET_REMARK = 35580,
  ID_TRANS_MERGE_ORDER = 2258,
  ID_TRANS_MERGE_STYLE_COLOUR = 2257,
  ID_TRANS_MERGE_STYLE_WORKER = 2260,
  ID_TRANS_MERGE_STYLE = 2261,
  ID_TRANS_MERGE_STYLE_COLOUR_WORKER = 2262,
};
inline constexpr UINT IDR_TRANS_SEARCH_MENU = 866;
inline constexpr UINT IDR_TRANS_SEARCH_CONTEXT = 4635;
inline constexpr UINT UM_TRANS_SEARCH_FIRST = 0x450;  // search page 1
inline constexpr char16_t kTransSearchSection[] = u"CDlgWeightReceiveSearch";

// ---- the search body, its maps and the rows -------------------------------------------------

// The views: 0 the detail, 1 to 5 the merge modes in the order of the merge flags.
inline constexpr int kTransViews = 6;
// The view of the flags: the first set one (1 to 5), else 0.
int TransViewOfFlags(const std::array<int, 5>& flags);
// "nIgnoreUser" of the view: 0 for the detail view and the order merge, else view - 1.
int TransMergeKindOfView(int view);
UINT TransMergeCommandOfView(int view);
// The search prompt of the view.
CString TransPromptOfView(int view);

// What one search sends besides the page and its size.
struct TransSearchFilters {
  CString factory, startDate, endDate, state, userId, likeField, processName;
  int view = 0;
  CString sortMap, mapFilter, exactMatchMap, statisticsMap;  // the maps' members as written
  CString maker;                                             // a restricted user's id; empty otherwise
};
// The body of the count and list requests; every text escaped as JSON string content.
CString TransSearchBody(const TransSearchFilters& filters, int page, int size);
// mapFilter and exactMatchMap from the filter bar (field -> search type 0 包含 / 1 相等, text), in
// field order; the record type and the way of counting as their codes.
void TransColumnFilters(const std::map<CString, std::pair<BYTE, CString>>& texts, CString& mapFilter,
                        CString& exactMatchMap);
CString TransSortMember(const CString& field, bool ascending);
CString TransStatisticsMembers(const std::map<CString, BYTE>& sumTypes);
// Whether the search keeps to the user's own records: feature 155 held by a user who is neither
// a manager (isManager) nor "admin" (any case); the duty does not count.
bool TransOwnRecordsOnly(const CString& userId, int isManager, bool holdsFeature);

// The fields every row carries (the corrections and prints read them), then the visible ones.
std::vector<CString> TransRowFields(const std::vector<CString>& visible);
// The rows of the records under 0, 1, ... : the builder's cells for the fields, the state in
// words ("发出未收回" under the 未收回 filter), the estimated weight, and the pay in cents.
GridTableMap TransSearchRows(const CDBViewWeightReceiveDetailList& records, const std::vector<CString>& fields,
                             bool showState, bool showEstimate, bool unreceivedFilter);

// ---- the corrections' rules ---------------------------------------------------------------

// The "ID" texts of the rows holding every one of the fields, joined by "," in row order.
CString TransIdList(const GridTableMap& rows, const std::vector<CString>& needed);
// The one process of the rows' process names in row order: the first non-empty one, unless a
// later name differs (an empty one included). False for a mixed selection.
bool TransCommonProcess(const std::vector<CString>& names, CString& process);
enum class TransWeightEntry { kWeight, kNotPositive, kNotNumeric };
// The weight of an entry rounded to four places, or why it is refused.
TransWeightEntry TransReadWeight(const CString& text, double& weight);
// The pay cell of a row of that many pieces at the rate ("12" x 0.5 -> "6.00").
CString TransPayText(const CString& pieces, double rate);
// The id list in the parts the deletion sends, receipts before sends (by the rows' record type).
std::vector<CString> TransDeleteParts(const GridTableMap& rows);

class CDlgWeightReceiveSearch : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgWeightReceiveSearch)

 public:
  static constexpr UINT IDD = 977;

  explicit CDlgWeightReceiveSearch(CWnd* pParent = nullptr);
  ~CDlgWeightReceiveSearch() override;

  void QueryPage(int page) override;
  // Mode 0 removes the check mark (FALSE), 1 sets it (TRUE), any other toggles it (the new state).
  BOOL SetMenuCheck(UINT command, int mode);
  // What a choice of the page menu does.
  void RunMoreCommand(UINT command);
  void ToggleMerge(int view);
  // The date button from the saved filter, a range name taken for the given day.
  void LoadDateFilter(const COleDateTime& today);

  // The corrections of the checked rows.
  void OnDeleteRecords();
  void OnChangePrice();
  void OnChangeStaff();
  void OnChangeWeight();
  void OnSetRemark();

  // Printing the checked records (DlgWeightReceiveSearchPrint.cpp): through the chosen template,
  // one job per data set, or a preview of the first.
  void PrintRecords(BOOL preview);
  TransPrintSets BuildDetailPrintDataSets(TransStaffGrouping grouping);
  // The merged views' sets, kept by the page's merged print until its next print.
  TransPrintSets& BuildOrderMergePrintDataSets(GridTableMap rows);
  TransPrintSets& BuildStyleColorMergePrintDataSets(GridTableMap rows);
  TransPrintSets& BuildStyleStaffMergePrintDataSets(GridTableMap rows);
  TransPrintSets& BuildStyleMergePrintDataSets(GridTableMap rows);
  TransPrintSets& BuildStyleColorStaffMergePrintDataSets(GridTableMap rows);
  int GetMonthProcessTotal(CString userId, CString state, CString process);
  // Where the prints look things up; the service's by default.
  void SetPrintLookups(std::function<std::unique_ptr<TransPrintLookups>()> make) {
    m_makePrintLookups = std::move(make);
  }
  CString PrintTemplatePath() const;

  CBtnTimeDrop* DateButton() const { return m_pDateButton.get(); }
  CMenu* PageMenu() { return m_menuMore.GetSubMenu(1); }
  const CDBViewWeightReceiveDetailList& Records() const { return m_recordList; }
  const std::array<int, 5>& MergeFlags() const { return m_mergeFlags; }
  const CString& SearchPrompt() const { return m_strPrompt; }
  int CurrentPage() const { return m_paging.nCurPage; }
  int PageCount() const { return m_paging.nPageCount; }
  const tag_GridCtrl_TableAtrri& ViewStyle(int view) const { return m_tableAttr[static_cast<size_t>(view)]; }
  // The worker combo box's staff name -> staff id.
  const std::map<CString, CString>& StaffIds() const { return m_mapStaffNameToId; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  afx_msg void OnQuery() { QueryPage(1); }
  afx_msg void OnProcessChanged();
  afx_msg void OnStaffEditChange();
  afx_msg void OnStatistics();
  afx_msg void OnMoreMenu();
  afx_msg void OnDeleteCommand() { OnDeleteRecords(); }
  afx_msg void OnPriceCommand() { OnChangePrice(); }
  afx_msg void OnRemarkCommand() { OnSetRemark(); }
  afx_msg void OnPrintCommand(UINT nID);
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnSearchFirstPage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRightClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridLeftClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);

 private:
  void InitMoreMenu();
  void SaveDateFilter();
  void FillProcessCombo();
  void FillStaffCombo(const CString& filter);
  void InitGridPanel();
  void ApplyView(int view);
  void LoadPrintTemplates();
  void Layout() override;
  void TakeSearchText(const CString& text);
  CString ComboText(UINT id) const;
  CString WorkerFilter() const;
  // The merge refusal of a correction; TRUE when a merge view is on (and it was shown).
  BOOL RefusedWhileMerged(const CString& tip, BOOL messageBox);
  // The checked rows' ID cells as numbers joined by ",", with the process names; FALSE (logged)
  // when a checked row has no ID cell.
  BOOL CheckedIds(CString& ids, std::vector<CString>* processes);

  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPMenuButton m_btnMore;
  CMenu m_menuMore;
  std::array<tag_GridCtrl_TableAtrri, kTransViews> m_tableAttr;
  std::unique_ptr<CBtnTimeDrop> m_pDateButton;
  std::map<CString, CString> m_mapStaffNameToId;
  CDBViewWeightReceiveDetailList m_recordList;
  std::array<int, 5> m_mergeFlags{};
  CButton m_btnStatistics;
  CBCGPComboBox m_cmbTemplate;
  CString m_strPrompt;
  CString m_strOpenText;  // the text the page was opened with
  std::function<std::unique_ptr<TransPrintLookups>()> m_makePrintLookups;
  std::unique_ptr<TransPrintLookups> MakePrintLookups() const;
  TransMergedPrint m_mergedPrint;
};
