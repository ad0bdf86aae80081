// The production-details window (生产明细表): orders row by row, per colour, with their shipped,
// unshipped, declared and stocked pieces and, for every process in use, the pieces sent out,
// received, not sent and not received; a page at a time from the service. A modeless tool window
// the application keeps for the whole run; the order search hands it the selected order.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <vector>

#include "BtnTimeDrop.h"
#include "DBWeavFileInfo.h"
#include "FileDownloadRecord.h"
#include "GridPage.h"
#include "OrderPictureFetch.h"
#include "ProcessColumnTable.h"
#include "SearchEdits.h"
#include "TableKeys.h"

inline constexpr UINT IDC_FZD_DATE = 2552;
inline constexpr UINT IDC_FZD_SEARCH = 3746;
inline constexpr UINT IDC_FZD_QUERY = 1911;
inline constexpr UINT IDC_FZD_PREV = 2306;
inline constexpr UINT IDC_FZD_PAGE = 2305;
inline constexpr UINT IDC_FZD_NEXT = 2307;
inline constexpr char16_t kProductDetailsSection[] = u"CDlgFZDProductDetails";
inline constexpr CTableKey kProductDetailsTable = tablekey::XMLCONFIG_FZDReport3;
// The picture worker has files waiting for the window (posted).
inline constexpr UINT UM_FZD_PICTURES_FETCHED = WM_APP + 151;

struct tagFZDProcessInfo {
  CString cProName;
  int nSendNum = 0;
  int nRecvNum = 0;
  int nProcessID = 0;
};

struct tagFZDProductRow {
  CString cmainClrName, cmatchClrName, cmainClrInfo, cmatchClrInfo, ckuanhao, cNeedleType, cMainPic, cCusName,
      cWeaveOrder;
  CString cUserDefine[10];
  int nquantity = 0;
  int nTaxationFormNums = 0;
  int nInventoryNum = 0;
  int nDeliveryNum = 0;
  int nTotalQuantity = 0;
  std::map<int, tagFZDProcessInfo> transInfo;
};

// The grid cells of one reply row (the picture cell under the order's local picture folder);
// every process column the row has no cell for shows "0".
GridRowMap ProductDetailCells(const tagFZDProductRow& row, const std::vector<CString>& processColumns);

class CDlgFZDProductDetails : public CPagedGridPopUp {
  DECLARE_DYNAMIC(CDlgFZDProductDetails)

 public:
  static constexpr UINT IDD = 1326;

  explicit CDlgFZDProductDetails(CWnd* pParent = nullptr);
  ~CDlgFZDProductDetails() override;

  // While the window is shown: the order becomes the search text and page 1 is loaded.
  void SetWeaveOrder(CString order);
  void QueryPage(int nPage) override;
  // Reads a details reply into the rows, the order-id list ("%d," each) and the footer totals.
  int ParseDetailsReply(const rapidjson::Value& reply, CString& orderIds, std::map<CString, CString>& totals);
  // Ends the picture worker (after the file in hand) and waits for it.
  void StopPictureWorker();

  const std::vector<CString>& ProcessColumns() const { return m_vecProcessColumns; }
  const CString& LastBody() const { return m_strLastBody; }
  // Pictures of the last load the worker has not reported yet.
  int PendingPictures() const { return m_nPendingPictures; }

  CBtnTimeDrop m_btnDate;
  CMsgSearchEditCtrlEx m_editSearch;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void Layout() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg void OnQuery();
  afx_msg LRESULT OnDateRangeChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridStyleChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPicturesFetched(WPARAM wParam, LPARAM lParam);

 private:
  void RestoreDateFilter();
  void SaveDateFilter();
  void BuildProcessColumns();
  void SetupTable();
  void FillGrid();
  void AddColumnTotal(const CString& field, int value);
  void StartPictureWorker();
  void UpdatePageControls();

  std::vector<CString> m_vecProcessColumns;
  std::map<int, tagFZDProductRow> m_mapRows;
  std::map<CString, BYTE> m_mapSumTypes;
  std::map<CString, CString> m_mapClientTotals;
  CDBWeav_FileInfo_VList m_listMainPics;
  // The worker works on its own copy of the picture records and only posts to the window.
  COrderPictureFetch m_pictureFetch;
  int m_nPendingPictures = 0;
  CString m_strLastBody;
};
