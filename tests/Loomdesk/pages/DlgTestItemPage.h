// A page of the service's test items, laid out as every business page is: a
// tab page built from its template, its records fetched through their list's
// request, one saved through the record's, and the service's message shown
// when it refuses. Until the grid panel exists the records show in a plain
// list control.
#pragma once

#include "ControlsEx.h"
#include "DBTestItem.h"
#include "TabDialog.h"

inline constexpr UINT IDC_TEST_ITEM_CODE = 5101;
inline constexpr UINT IDC_TEST_ITEM_NAME = 5102;
inline constexpr UINT IDC_TEST_ITEM_SAVE = 5103;
inline constexpr UINT IDC_TEST_ITEM_REFRESH = 5104;
inline constexpr UINT IDC_TEST_ITEM_LIST = 5105;

class CDlgTestItemPage : public CTabDialog {
  DECLARE_DYNAMIC(CDlgTestItemPage)

 public:
  // The template of the construction table's row the page stands in for
  // (CDlgTabProcessMgn, function 216): the factory creates a page with its row's.
  static constexpr UINT IDD = 1015;

  explicit CDlgTestItemPage(CWnd* pParent = nullptr);

  // Fetches the factory's items again and shows them, one row each.
  void RefreshList();
  const CDBTestItemList& Items() const { return m_items; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Saves a new item of the typed code and name; the service's message when it refuses.
  afx_msg void OnSave();
  afx_msg void OnRefresh() { RefreshList(); }

 private:
  CListCtrl m_listItems;
  CDBTestItemList m_items;
};
