// The garment-label list of some bundle tickets of one order (烟治明细), a page at a time, with
// the deletion of labels that have gone no further in production. Run modally by the ticket
// page: it sets the tickets, the order and the ticket to select, and reloads its tickets after
// the dialog when m_bLabelsDeleted is set.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_PRODUCT_DETAIL_LABEL = 4607;
inline constexpr UINT IDC_PRODUCT_DETAIL_TICKET = 4595;
inline constexpr UINT IDC_PRODUCT_DETAIL_DELETE = 4594;
inline constexpr UINT IDC_PRODUCT_DETAIL_REFRESH = 4596;

class CDlgProductDetail : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgProductDetail)

 public:
  static constexpr UINT IDD = 380;

  explicit CDlgProductDetail(CWnd* pParent = nullptr);
  ~CDlgProductDetail() override;

  void SetBarCodeMap(std::map<int, CString> tickets) { m_mapTickets = std::move(tickets); }
  void LoadPage(int nPage);
  void QueryPage(int page) override { LoadPage(page); }
  const CGridPagingBlock& PagingBlock() const { return m_paging; }
  // The body of the last count (the page request adds nFlag1).
  const CString& LastBody() const { return m_strLastBody; }

  CBCGPComboBox m_comboTicket;
  CBCGPStatic m_staticTicket;
  CBCGPButton m_btnDelete;
  std::vector<int> m_vecTicketIds;
  std::map<int, CString> m_mapTickets;
  int m_nOrderId = -1;
  int m_bLabelsDeleted = 0;
  int m_nSelectTicketId = -1;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void Layout() override { LayoutControls(); }
  afx_msg void OnRefresh();
  afx_msg void OnDelete();
  afx_msg LRESULT OnGridStyleChanged(WPARAM wParam, LPARAM lParam);

 private:
  void SetupTable();
  void FillTicketCombo();
  void LayoutControls();
  // Both checks of every code passed (a check that could not be asked refuses).
  bool ChecksAllow(const std::vector<CString>& codes);

  CString m_strLastBody;
};
