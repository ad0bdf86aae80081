// 物料管理 (function 46): ten yarn, accessory and yarn-sale pages in one strip of tabs, each tab
// shown only to a user who holds its right. The pages ask for a tab by UM_SWITCH_TAB, other pages
// jump here by UM_PAGE_OPEN_PARAM, and the current processing order is handed to eight of the pages.
#pragma once

#include <array>
#include <memory>

#include "BCGPControls.h"
#include "BCGPTabWnd.h"
#include "ColorControls.h"
#include "GridPage.h"
#include "PageJumpParams.h"
#include "TabDialog.h"

class CDlgYarnRKorCK;
class CDlgYarnRecipients;
class CDlgYarnLossRate;
class CDlgYarnPagePlaceholder;
class CDlgYarnRecipientsAndReturnRecordSearch;
class CDlgYarnRkAndCkRecordSearch;
class CDlgYarnSale;
class CDlgYarnSaleSearch;
class CDlgYarnStockRecordSearch;

// Controls of template 3028.
inline constexpr UINT IDC_YARNMGN_TABS = 2207;
inline constexpr UINT IDC_YARNMGN_USE_ORDER = 3198;
inline constexpr UINT IDC_YARNMGN_ORDER = 3995;

class CDlgTabYarnMgn : public CGridPage {
  DECLARE_DYNAMIC(CDlgTabYarnMgn)

 public:
  static constexpr UINT IDD = 3028;

  // The hosted pages, in the order of the members (and of the tab positions).
  enum Page {
    kStockInOut,
    kIssueReturn,
    kStock,
    kInOutRecords,
    kIssueReturnRecords,
    kAccessoryInOut,
    kAccessoryStock,
    kLossRate,
    kSale,
    kSaleRecords,
    kPageCount
  };

  explicit CDlgTabYarnMgn(CWnd* pParent = nullptr);
  ~CDlgTabYarnMgn() override;

  // UM_SWITCH_TAB: the page of that position, when the user holds its right.
  void SwitchTab(int position);
  // UM_PAGE_OPEN_PARAM: a page shown, or (another kind) the current order set; null does nothing.
  void PageJump(const tagPageJumpParam* param);
  // The label shows the number; the box is ticked (hidden with both for an empty text); then
  // the box's handler.
  void SetCurrentOrderNumber(const CString& order);
  // Ticked: (1, the number) to every page that takes it, else (0, "").
  void OnUseCurrentOrder();
  // Activates the tab that holds the page; FALSE when the page has none.
  BOOL ShowPage(Page page);

  CBCGPTabWnd& GetTabs() { return m_wndTabs; }
  CTabDialog* GetPage(Page page) const { return m_pages[page].get(); }
  CDlgYarnRKorCK* GetStockInOutPage() const;
  CDlgYarnRecipients* GetIssuePage() const;
  CDlgYarnLossRate* GetLossRatePage() const;
  CDlgYarnStockRecordSearch* GetStockPage() const;
  CDlgYarnRkAndCkRecordSearch* GetInOutSearch() const;
  CDlgYarnRecipientsAndReturnRecordSearch* GetIssueReturnSearch() const;
  CDlgYarnSale* GetSalePage() const;
  CDlgYarnSaleSearch* GetSaleSearch() const;
  // The page when it is not built yet; null otherwise.
  CDlgYarnPagePlaceholder* GetPlaceholder(Page page) const;
  // The page of the active tab (kPageCount when none).
  Page GetActivePage() const;
  const CString& GetCurrentOrder() const { return m_strCurrentOrder; }
  CBCGPButton& GetUseOrderBox() { return m_btnUseOrder; }
  CColorStatic& GetOrderLabel() { return m_statOrder; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnPageJump(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSwitchTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridFieldsChanged(WPARAM wParam, LPARAM lParam);

 private:
  void CreatePages();
  void CreateTabs();
  void Layout() override;
  void Broadcast(BOOL bUse, const CString& order);

  CBCGPTabWnd m_wndTabs;
  std::array<std::unique_ptr<CTabDialog>, kPageCount> m_pages;
  CBCGPButton m_btnUseOrder;
  CColorStatic m_statOrder;
  CString m_strCurrentOrder;
};
