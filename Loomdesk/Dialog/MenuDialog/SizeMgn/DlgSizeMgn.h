// CDlgSizeMgnTab: the page "尺码管理" (template 1211, function 234): the
// factory's size schemes, the selected one as a size-chart grid, its sizes,
// parts and remark, and one save of everything.
#pragma once

#include <vector>

#include "BCGPListBox.h"
#include "GridPage.h"
#include "PinYinComboBox.h"
#include "SearchEdits.h"
#include "SizeChartGrid.h"

inline constexpr UINT IDC_SIZE_MGN_SCHEMES = 2375;
inline constexpr UINT IDC_SIZE_MGN_MARK = 2196;
inline constexpr UINT IDC_SIZE_MGN_SIZES = 2655;
inline constexpr UINT IDC_SIZE_MGN_ADD_PARTS = 4552;
inline constexpr UINT IDC_SIZE_MGN_ADD_SCHEME = 4553;
inline constexpr UINT IDC_SIZE_MGN_DELETE_SCHEME = 4554;

class CDlgSizeMgnTab : public CGridPage {
  DECLARE_DYNAMIC(CDlgSizeMgnTab)

 public:
  enum { IDD = 1211 };
  explicit CDlgSizeMgnTab(CWnd* pParent = nullptr);
  ~CDlgSizeMgnTab() override;

  // The current scheme takes the grid (a copy collected, then copied back) and the remark.
  BOOL CommitGrid();
  // Whether anything differs from what was loaded or last saved.
  BOOL HasUnsavedChanges();

  CSizeChartGrid m_grid;
  CBCGPListBox m_lstSchemes;
  CDataDicEdit m_edtSizes;
  CZYRPinYinComboBox m_edtMark;
  CSizeMgnData* m_pCurScheme = nullptr;  // not owned: an element of m_schemes
  CSizeMgnList m_schemes;
  SizeChartState m_state;  // part order, new parts, dictionary sizes
  std::vector<CString> m_newSchemes;
  int m_nCurSel = -1;
  CString m_strCurScheme;

  void LoadSchemes();
  void FillGrid();
  void AddParts();
  void DeleteSelectedParts();
  void ClearParts();
  void Paste();
  afx_msg void OnAddScheme();
  afx_msg void OnDeleteScheme();
  afx_msg void OnSchemeSelChange();
  void OnSizesPicked();
  void OnOK() override;
  // The grid menu's commands and the part button.
  afx_msg void OnAddPartsCommand();
  afx_msg void OnDeletePartsCommand();
  afx_msg void OnClearPartsCommand();
  afx_msg void OnPasteCommand();
  afx_msg void OnAddPartsButton();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnSizesNotify(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnRowsDropped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDictionaryChanged(WPARAM wParam, LPARAM lParam);

 private:
  void ShowCurrentScheme();
  void LoadDictionarySizes();
  CString Snapshot(const CSizeMgnData* replacing, const CSizeMgnData* with) const;
  void Layout() override;
  CString m_strSaved;
};
