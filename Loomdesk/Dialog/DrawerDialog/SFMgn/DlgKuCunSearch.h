// 库存查询 (function 214, dialog 1007): the finished-goods stock as a paged list or, in kanban mode,
// as one card per style with its main picture; the movements of a position, the pictures of its
// orders, the stock board of a style, the stock change chart and the transfer pages from here.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPMenuButton.h"
#include "ColorControls.h"
#include "DBFileInfo.h"
#include "DBKanBanKC.h"
#include "DBSFMgnInventory.h"
#include "GridPage.h"
#include "PictureFetch.h"
#include "SearchEdits.h"

class CDlgBCGGrid;
class CMyVirtualKucunKanBangGridCtrl;
struct BCGPGRID_DISPINFO;

class CDlgKuCunSearch : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgKuCunSearch)

 public:
  static constexpr UINT IDD = 1007;
  static constexpr UINT IDC_KUCUN_SEARCH_EDIT = 4526;
  static constexpr UINT IDC_KUCUN_QUERY = 3930;
  static constexpr UINT IDC_KUCUN_MORE = 4492;
  static constexpr UINT IDC_KUCUN_WAREHOUSE_LABEL = 4231;
  static constexpr UINT IDC_KUCUN_WAREHOUSE = 2716;
  static constexpr UINT IDC_KUCUN_SHOW_ZERO = 4422;
  static constexpr UINT IDC_KUCUN_STAT_PIECES = 4487;
  static constexpr UINT IDC_KUCUN_STAT_STYLES = 4488;
  static constexpr UINT IDC_KUCUN_STAT_AMOUNT = 4489;
  static constexpr UINT IDC_KUCUN_PREV = 4647;
  static constexpr UINT IDC_KUCUN_NEXT = 4648;
  static constexpr UINT IDC_KUCUN_PAGE_LABEL = 4632;
  static constexpr UINT IDC_KUCUN_PER_ISSUER = 4173;
  static constexpr UINT IDC_KUCUN_KANBAN = 4557;
  static constexpr UINT IDC_KUCUN_CARDS = 4243;
  static constexpr UINT ID_KUCUN_CHART = 33457;
  static constexpr UINT ID_KUCUN_TRANSFER = 35695;
  static constexpr UINT ID_KUCUN_TRANSFER_RECORDS = 35696;
  static constexpr int kCardWidth = 260;
  static constexpr int kCardRowHeight = 200;

  explicit CDlgKuCunSearch(CWnd* pParent = nullptr);
  ~CDlgKuCunSearch() override;

  void QueryPage(int page) override;
  void CreateListPanel();
  void CreateCardGrid();
  void SetupCardColumns();
  // The command of the 更多功能 menu.
  void RunMoreCommand(UINT command);

  CMyVirtualKucunKanBangGridCtrl* GetCardGrid() const { return m_pCardGrid.get(); }
  const std::vector<std::unique_ptr<CDBKanBanKCData>>& Cards() const { return m_cards; }
  const CDBSFMgnInventoryList& Stock() const { return m_stock; }
  CMenu& MoreMenu() { return m_menuMore; }
  int CardsPerRow() const { return m_nCardsPerRow; }
  int PageRows() const { return m_nPageRows; }
  int PendingPictures() const { return m_nPendingPictures; }
  // The card at (row, column) of the card grid, null past the end.
  CDBKanBanKCData* CardAt(int row, int column) const;
  BOOL IsKanban() const;
  BOOL IsPerIssuer() const;

  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPMenuButton m_btnMore;
  CBCGPComboBox m_comboWarehouse;
  CColorStatic m_statPieces, m_statStyles, m_statAmount;

  afx_msg void OnQuery();
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg void OnMoreMenu();
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDblClk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCardClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageParam(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void Layout() override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnPicturesFetched(WPARAM wParam, LPARAM lParam);

 private:
  void FillWarehouses();
  void PrepareMenu();
  void StartPictures();
  // The six texts of a list row that name its position.
  struct Position {
    CString cCusCode, cKuanhao, cMainClrName, cMatchClrName, cChiMa, cCangKu;
  };
  bool PositionOfRow(LPARAM lParam, Position& position);
  static BOOL GetCardData(BCGPGRID_DISPINFO* pdi, LPARAM lParam);
  int ScaledCardWidth();

  std::unique_ptr<CMyVirtualKucunKanBangGridCtrl> m_pCardGrid;
  std::vector<std::unique_ptr<CDBKanBanKCData>> m_cards;
  CDBSFMgnInventoryList m_stock;
  CDBFileInfoList m_pictures;
  CPictureFetch m_pictureFetch;
  int m_nPendingPictures = 0;
  CMenu m_menuMore;
  int m_nCardsPerRow = 5;
  int m_nPageRows = 50;
};
