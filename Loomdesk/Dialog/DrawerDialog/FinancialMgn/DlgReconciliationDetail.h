// 客户对账明细: what one order issuer ordered, by style, colours and size, a page at a time; the
// search looks in the style and the colours, 合并款号 has the service merge the lines by style.
#pragma once

#include <map>
#include <memory>

#include "BCGPControls.h"
#include "GridPage.h"
#include "SearchEdits.h"

inline constexpr UINT IDC_RECON_DETAIL_SEARCH = 1911;
inline constexpr UINT IDC_RECON_DETAIL_EDIT = 2933;
inline constexpr UINT IDC_RECON_DETAIL_MERGE = 4680;
inline constexpr UINT IDC_RECON_DETAIL_STYLES = 2107;

class CDlgReconciliationDetail : public CPagedGridPopUp {
  DECLARE_DYNAMIC(CDlgReconciliationDetail)

 public:
  enum { IDD = 1321 };
  explicit CDlgReconciliationDetail(CWnd* pParent = nullptr);
  ~CDlgReconciliationDetail() override;

  void SetCustomer(const CString& code, const CString& name);
  void QueryPage(int page) override;
  // The list-request body of the next query, from the panel, the search box and 合并款号.
  CString BuildBody();

  CMsgSearchEditCtrlEx& SearchBox() { return m_editSearch; }
  CBCGPButton& MergeBox() { return m_checkMerge; }
  const CString& LastBody() const { return m_strLastBody; }
  int QueriedPage() const { return m_nQueriedPage; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnSearch();
  afx_msg void OnSearchBoxReturn(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  void LoadSizeOrder();
  void InitGrid();
  void Layout() override;

  CString m_strCusCode;
  CString m_strCusName;
  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPButton m_checkMerge;
  std::map<int, CString> m_mapSizeOrder;
  CString m_strLastBody;
  int m_nQueriedPage = 0;
};
