// 生产进度明细 (dialog 1252): one row per style, main and matching colour and size with the pieces
// ordered, declared (报单数), in stock, shipped and not shipped, and for every active process the
// pieces sent out, received back, not sent and not received; a page at a time from the service,
// in colour-group and garment-size order, with each style's main picture fetched when it changed.
// The order search opens it on the selected order's style.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BtnTimeDrop.h"
#include "DBFileInfo.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "PictureFetch.h"

inline constexpr UINT IDC_FZDRD_DATE = 2947;
inline constexpr UINT IDC_FZDRD_REFRESH = 4610;
inline constexpr UINT IDC_FZDRD_MODIFY = 4609;
inline constexpr UINT ID_FZDRD_SHOW_DETAILS = 33518;
inline constexpr char16_t kFZDReportDetailsSection[] = u"CDlgFZDReportDetails";
// The picture worker has pictures done for the window (posted).
inline constexpr UINT UM_FZDRD_PICTURES_FETCHED = WM_APP + 152;

struct tagScheduleProcessQty {
  CString cProName;
  int nSend = 0;
  int nRecv = 0;
  int nProcessID = 0;
};

struct tagScheduleDetailRow {
  CString cmainClrName, cmatchClrName, cmainClrInfo, cmatchClrInfo, cchiMa, ckuanhao, cstyleName, cMainPic;
  int nquantity = 0;
  int ntaxationFormNums = 0;
  int ninventoryNum = 0;
  int ndeliveryNum = 0;
  std::map<int, tagScheduleProcessQty> processes;

  // ckuanhao, cmainClrInfo, cmatchClrInfo, cmainClrName and cmatchClrName joined.
  CString GroupKey() const;
};

// The rows in display order: for each colour group in ascending order and each size of the size
// order, the first row of that group and size; then every row that placed nowhere (a size the
// dictionary lacks, a further row of a group and size), in reply order.
std::vector<tagScheduleDetailRow> OrderScheduleRows(const std::map<int, tagScheduleDetailRow>& received,
                                                    const std::map<int, CString>& sizeOrder);
// The grid cells of one row: the picture cell under the style library (none without a picture or
// when the style or the file name is no single part of a path), the figures with the not-yet
// figures never below 0, and "0" in every process column the row has no entry for.
GridRowMap ScheduleDetailCells(const tagScheduleDetailRow& row, const std::vector<CString>& processColumns);
// The body of a declared-count change for the row's cells.
CString TaxationFormBody(const GridRowMap& row, const CString& factory, int count);

class CDlgFZDReportDetails : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgFZDReportDetails)

 public:
  static constexpr UINT IDD = 1252;

  explicit CDlgFZDReportDetails(CWnd* pParent = nullptr);
  ~CDlgFZDReportDetails() override;

  void QueryPage(int page) override;
  // Reads a page reply into the received rows and the picture ids ("%d," each).
  int ParseReply(const rapidjson::Value& reply, CString& pictureIds);

  const CGridPagedOutcome& LastQuery() const { return m_lastQuery; }
  const std::vector<CString>& ProcessColumns() const { return m_vecProcessColumns; }
  const std::map<int, CString>& SizeOrder() const { return m_mapSizeOrder; }
  // Pictures of the last query the worker has not reported yet.
  int PendingPictures() const { return m_nPendingPictures; }
  void StopPictureWorker() { m_pictureFetch.Stop(); }

  CString m_strStyle;  // set by the opener: the style the first query filters on
  CBtnTimeDrop m_btnDate;

 protected:
  DECLARE_MESSAGE_MAP()
  void Layout() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnRefresh();
  afx_msg void OnModifyTaxationForm();
  afx_msg void OnShowDetails();
  afx_msg LRESULT OnGridContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridStyleChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPicturesFetched(WPARAM wParam, LPARAM lParam);

 private:
  void LoadSizeOrder();
  void LoadProcessColumns();
  void InitGrid();
  void FillRows();
  void StartPictureWorker();

  std::vector<CString> m_vecProcessColumns;
  std::map<int, tagScheduleDetailRow> m_mapReceived;
  std::map<int, tagScheduleDetailRow> m_mapDisplayed;
  std::map<int, CString> m_mapSizeOrder;
  std::map<CString, BYTE> m_mapSumTypes;
  BOOL m_bFirstQuery = TRUE;
  CDBFileInfoList m_pictures;
  // The worker works on its own copy of the picture list; a new query or the window's end stops it.
  CPictureFetch m_pictureFetch;
  int m_nPendingPictures = 0;
  CGridPagedOutcome m_lastQuery;
};
