// The record-search page of the material area: a remembered date range, a keyword, a grid panel
// paged, filtered, sorted and totalled by the service, an optional partner pick filter and type
// combo, and delete, unit price and print of the checked records. Its routines are written once
// here; each member page gives its keys, texts, extras, rights, template and requests as a
// CYarnRecordSearchTraits row, and its print data set.
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPMenuButton.h"
#include "BtnTimeDrop.h"
#include "DlgBCGGrid.h"
#include "EditMyPop.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "HttpHelpers.h"
#include "Menu.h"
#include "SearchEdits.h"
#include "TableKeys.h"
#include "YarnRecordSearchRules.h"

// Controls shared by the members' templates.
inline constexpr UINT IDC_YARN_SEARCH_DATE = 2552;
inline constexpr UINT IDC_YARN_SEARCH_EDIT = 3746;
inline constexpr UINT IDC_YARN_SEARCH_QUERY = 1911;
inline constexpr UINT IDC_YARN_SEARCH_TYPE_LABEL = 3557;
inline constexpr UINT IDC_YARN_SEARCH_PARTNER_LABEL = 3558;
inline constexpr UINT IDC_YARN_SEARCH_TYPE = 4672;
inline constexpr UINT IDC_YARN_SEARCH_PARTNER = 4673;
inline constexpr UINT IDC_YARN_SEARCH_MORE = 4675;
inline constexpr UINT IDC_YARN_SEARCH_DELETE = 1614;
inline constexpr UINT IDC_YARN_SEARCH_PRICE = 4613;
inline constexpr UINT IDC_YARN_SEARCH_PRINT = 4464;
inline constexpr UINT IDC_YARN_SEARCH_PREVIEW = 4465;
// Commands of the 更多设置 drop-down.
inline constexpr UINT ID_YARN_SEARCH_PRINT = 2040;
inline constexpr UINT ID_YARN_SEARCH_PREVIEW = 2041;
inline constexpr UINT IDR_YARN_SEARCH_MENU = 866;

// What a member of the family is: the values its routines differ by.
struct CYarnRecordSearchTraits {
  const char16_t* section;  // INI section (the class name)
  CTableKey tableKey;
  const char16_t* gridCaption;
  std::vector<CString> keyFields;
  CRuntimeClass* recordClass;  // the record the footer's sum types are checked against
  const char16_t* prompt;      // the search edit's cue text
  // Layout of the control row: (control id, width, advance); a control without window is skipped.
  std::vector<std::tuple<UINT, int, int>> layout;
  // The type combo's items and the exact key it is sent as (none: no combo).
  std::vector<const char16_t*> typeItems;
  const char16_t* typeKey;
  // The partner pick filter (none: null popup name).
  const char16_t* partnerPopupName;
  const char16_t* partnerShownField;
  const char16_t* partnerKeyField;
  const char16_t* partnerExactKey;
  // The 更多设置 drop-down's rights (0: no drop-down; the member has buttons).
  bool moreMenu;
  int deleteRight;
  int priceRight;  // 0: no 修改单价
  // Cells a checked row needs for its id to be deleted.
  std::vector<const char16_t*> deleteCells;
  // The print: template path under the program folder, the tip without checked rows, and
  // whether the rows are checked before the template.
  const char16_t* templatePath;
  const char16_t* noRowsTip;
  bool rowsBeforeTemplate;
  // Requests.
  BOOL(*requestCount)
  (int* count, const CString& start, const CString& end, const CString& keyword, const CString& body);
  BOOL (*requestDelete)(const CString& ids, const CString& maker, const CString& factoryCode);
  BOOL (*requestUnitPrice)(const std::vector<long long>& ids, double price);  // null: none
  // Where a member differs from the yarn pages (the defaults are theirs).
  UINT searchEditId = IDC_YARN_SEARCH_EDIT;
  int endShiftDays = 0;  // the query's end date: the range's end moved by this many days
  // Filter-bar fields sent under another key (the column shows names, the service filters by key).
  std::vector<std::pair<CString, CString>> filterKeysSentAs = {};
  const char16_t* priceQuestion = u"修改单价将会影响纱线记录总金额，是否继续？";
  const char16_t* noDeleteRowsTip = u"请选择要删除的数据!";
  const char16_t* deleteFailedTip = u"删除失败!";
  const char16_t* deleteDoneTip = u"删除成功!";
  bool deleteListsPageOne = false;  // else the page again, or page 1 when it is gone
};

class CDlgYarnRecordSearch : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgYarnRecordSearch)

 public:
  CDlgYarnRecordSearch(UINT nIDTemplate, const CYarnRecordSearchTraits& traits, CWnd* pParent);
  ~CDlgYarnRecordSearch() override;

  // The family's routines.
  void QueryRecords(int page);
  void QueryPage(int page) override { QueryRecords(page); }
  void PrintRecords(BOOL bPreview);
  void DeleteChecked();
  void ModifyUnitPrice();
  // The host's keyword: kept, and applied now (all dates, the text, page 1) once set up,
  // else at the next show and at every show while the flag is set.
  void ApplyLinkedKeyword(int flag, const CString& text);
  void OnMoreMenu();
  void RunMoreCommand(UINT command);
  void OnNotifyActivePage(WPARAM wParam) override;

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CBtnTimeDrop* DateButton() const { return m_pDateButton.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  CEditMyPop& PartnerEdit() { return m_editPartner; }
  CBCGPComboBox& TypeCombo() { return m_cmbType; }
  CBCGPMenuButton& MoreButton() { return m_btnMore; }
  bool IsSetUpPending() const { return m_bSetUpPending; }
  int LinkedFlag() const { return m_nLinkedFlag; }
  const CString& LinkedText() const { return m_strLinkedText; }
  const CString& LastBody() const { return m_strLastBody; }
  // What the last print handed to the bridge: template path and data set.
  const std::pair<CString, CString>& LastPrint() const { return m_lastPrint; }
  // The partner filter's code now (as QueryRecords would send it).
  CString PartnerCode();
  CString TemplatePath() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The member's page request: grid rows and footer texts.
  virtual BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* footer, const CString& start, const CString& end,
                               const CString& keyword, int page, int pageRows, const CString& body) = 0;
  // The member's data set of the checked rows (empty: nothing to print).
  virtual CString BuildPrintDataSet(const GridTableMap& checked) = 0;
  // Set-up of the member before the family's (the colour list of the issue/return search).
  virtual void InitMemberPage() {}
  // The member's exact items, sent before the type's and the partner's (the sale's cType).
  virtual std::vector<std::pair<CString, CString>> OwnExactItems() const { return {}; }
  // The partner pick list's rows: the suppliers (the sale search: its yarn customers).
  virtual void LoadPartnerRows(GridTableMap& rows);

  void InitPage();
  void InitGrid();
  void LoadDateRange();
  void SaveDateRange();
  void InitPartnerFilter();
  void InitMoreMenu();
  void LayoutControls();
  void Layout() override { LayoutControls(); }
  // Caption "全部" and Init(1): 1970-01-01 to today.
  void ShowAllDates();

  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnQuery();
  afx_msg void OnTypeChanged();
  afx_msg void OnMoreClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnPriceClicked();
  afx_msg void OnPrintClicked();
  afx_msg void OnPreviewClicked();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPartnerPicked(WPARAM wParam, LPARAM lParam);

  const CYarnRecordSearchTraits& m_traits;
  std::unique_ptr<CBtnTimeDrop> m_pDateButton;
  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPComboBox m_cmbType;
  CEditMyPop m_editPartner;
  CBCGPMenuButton m_btnMore;
  CMenu m_menuMore;
  bool m_bSetUpPending = false;
  int m_nLinkedFlag = 0;
  CString m_strLinkedText;
  CYarnPickedPartner m_partner;
  CString m_strLastBody;
  std::pair<CString, CString> m_lastPrint;
};

// The traits the searches of the yarn records (出入库记录, 纱线销售记录) share: the key fields, the cue,
// the control row around the page's own controls, the delete cells, the tip and the requests;
// `own` sets the rest.
CYarnRecordSearchTraits YarnMgnRecordSearchTraits(CTableKey tableKey,
                                                  std::vector<std::tuple<UINT, int, int>> ownControls,
                                                  const std::function<void(CYarnRecordSearchTraits&)>& own);

// The member's template: the family's controls (ids above) with the member's title; `partner`
// adds the type combo (unless `typeCombo` is false), the partner edit with its label and 更多设置,
// else the 删除/打印/打印预览 buttons.
void RegisterYarnRecordSearchTemplate(UINT id, const char16_t* title, bool partner,
                                      const char16_t* partnerLabel = u"供应商:", bool typeCombo = true);
