// CEditPopupDlg: the search-and-pick pop-up that grid cells open (template
// 879). A grid panel shows the candidate rows, the search box under it keeps
// the rows whose filter field matches what is typed (MatchKeyword), and a
// click on a row or Enter hands the row's show field back to the opener.
// Enter in an empty search box hands back an empty text (clears the cell);
// anything that picks no row closes without a value. The size is kept in
// DlgPosSave.ini under m_strSizeSection, never below 500 x 450.
#pragma once

#include <functional>
#include <memory>

#include "BCGPControls.h"
#include "BCGPGridPopupDlgItem.h"
#include "DialogExMid.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"
#include "Hyperlink.h"
#include "TableKeys.h"

class CDlgBCGGrid;

inline constexpr UINT IDD_EDIT_POPUP = 879;
inline constexpr UINT IDC_EDIT_POPUP_SEARCH = 3678;
inline constexpr UINT IDC_EDIT_POPUP_ADD = 4105;
inline constexpr UINT IDC_EDIT_POPUP_MANAGE = 4106;
inline constexpr UINT IDC_EDIT_POPUP_HELP = 3919;

class CEditPopupDlg : public CDialogMiniResizeMid {
  DECLARE_DYNCREATE(CEditPopupDlg)

 public:
  using CloseFn = std::function<void(GridRowMap& cells, CString& text)>;
  // wParam may carry an address (of the row map, of the chosen colours): pointer-sized.
  using CommandFn = std::function<void(UINT_PTR wParam, LPARAM lParam)>;
  using RowProviderFn = std::function<int(UINT_PTR wParam, LPARAM lParam)>;

  explicit CEditPopupDlg(CWnd* pParent = nullptr);
  ~CEditPopupDlg() override;

  // The owner's set-up before the window is made.
  void SetCandidates(BOOL bLoadRows, const GridTableMap& rows, BOOL bShowAdd, BOOL bShowManage, CommandFn fnCommand);
  void SetFilterField(const CString& field) { m_strFilterField = field; }
  // Hands the result to the opener: the selected row's cells go to m_fnOnClose first.
  void ClosePopup(CString text, BOOL bOK, CString userText);

  CDlgBCGGrid* GetPanel() const { return m_pGrid.get(); }

  CString m_strPosIniPath;
  int m_nWidth = 500;
  int m_nHeight = 300;
  BOOL m_bArrowUsed = FALSE;
  GridTableMap m_mapAllRows;
  tag_GridCtrl_TableAtrri m_tableAttr;
  BOOL m_bLoadRows = TRUE;
  GridTableMap m_mapShownRows;
  CString m_strLastKeyword;
  CString m_strFilterField = u"cCusName";
  CloseFn m_fnOnClose;
  CommandFn m_fnCommand;
  RowProviderFn m_fnRowProvider;
  CString m_strAddCaption;
  CString m_strManageCaption;
  BOOL m_bShowAdd = FALSE;
  BOOL m_bShowManage = FALSE;
  CBCGPButton m_btnAdd;
  CBCGPButton m_btnManage;
  CEdit m_editSearch;
  CString m_strPopupName = tablekey::CustomerNewSelect;
  CString m_strSizeSection = u"CusTomer";
  CString m_strShowField = u"cCusName";
  CString m_strKeyField = u"cCusCode";
  CString m_strExtraField;
  CHyperlink m_linkHelpVideo;
  CString m_strHelpVideoPath;
  BOOL m_bShowHelpVideo = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  // Makes the panel and shows m_mapAllRows; subclasses fill the rows first.
  virtual void LoadCandidates();
  // A click in the grid (lParam the panel's GridCellRecord).
  virtual void OnPicked(WPARAM wParam, LPARAM lParam);
  virtual void OnRowCheckClicked(WPARAM wParam, LPARAM lParam);
  // Typing in the search box: the local filter (service-search pickers replace it).
  virtual void OnSearchTextChanged();

  // The panel made (again) over the rows and the attribute.
  void CreatePanel(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows);
  // The rows shown in the panel, row 0 selected.
  void ShowRows(const GridTableMap& rows);
  void SelectFirstRow();
  // The search box text, lower-cased.
  CString SearchText();
  // Calls the row provider with the address of m_mapAllRows (when set).
  void FillFromProvider();
  // Picks the row (by row id) as a click does; FALSE when its show value is empty.
  BOOL PickRow(int rowId);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnGridLButtonUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridLayoutChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRowCheckClick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnAddClicked();
  afx_msg void OnManageClicked();

 private:
  void SetupContent();
  void LayoutControls(int w, int h);

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
};
