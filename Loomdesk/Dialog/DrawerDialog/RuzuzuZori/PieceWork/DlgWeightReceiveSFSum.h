// 未收回统计: for a date range and optionally one process and one worker, the pieces of each
// order, colour and size sent out, received back and still out, page by page from the
// service, rows coloured by how late the process is, and the checked rows printed.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "DBListBody.h"
#include "GridPage.h"
#include "TableKeys.h"

class CBtnTimeDrop;

inline constexpr CTableKey kSfSumTableKey = tablekey::XML_WEIGHTRECEIVESF_SUM;

enum SfSumControl : UINT {
  IDC_SFSUM_PROCESS = 2545,
  IDC_SFSUM_WORKER = 4578,
  IDC_SFSUM_MERGE_SIZES = 4695,
  IDC_SFSUM_QUERY = 1911,
  IDC_SFSUM_PREVIEW = 4694,
  IDC_SFSUM_PRINT = 2040,
  IDC_SFSUM_TEMPLATE = 4693,
  IDC_SFSUM_DATE_PLACE = 2947,
  IDC_SFSUM_GRID_PLACE = 3505,
  IDC_SFSUM_DATE_RANGE = 2552,
};

// The filters of one query as the service takes them.
struct SfSumQuery {
  int ignoreSize = 0;
  CString startDate, endDate;
  CDBListRequestBody maps;
};
// The body of the count request, or with a page that of the data request.
CString SfSumRequestBody(const SfSumQuery& query, std::optional<std::pair<int, int>> pageAndRows);
// The page to ask for (1 when the page lies beyond the records) and the page count (at least 1);
// rows a page below 1 count as 1.
int SfSumPageToAsk(int page, int rowsPerPage, int recordCount, int& pageCount);
// The row's background: red when late, amber from three days before; none without a date.
std::optional<COLORREF> SfSumRowColour(const CString& deliveryDate, int diff);
// One grid row of a reply element's values.
GridRowMap SfSumRow(const std::map<CString, CString>& texts, int sent, int received, int diff);
// The print data set of the rows: one 明细 per row in row order, then 本厂信息.
CString SfSumPrintDataSet(const GridTableMap& rows, const CString& factoryName, const CString& contact,
                          const CString& phone);

class CDlgWeightReceiveSFSum : public CPagedGridPopUp {
  DECLARE_DYNAMIC(CDlgWeightReceiveSFSum)

 public:
  static constexpr UINT IDD = 1248;
  explicit CDlgWeightReceiveSFSum(CWnd* pParent = nullptr);
  ~CDlgWeightReceiveSFSum() override;

  void QueryPage(int page) override;
  void FillTemplateCombo();
  void PrintStatistics(BOOL preview);
  // The templates folder: "\Rpts\收发统计\" under the program folder.
  static CString TemplateFolder();

  CBtnTimeDrop* DateRange() const { return m_pDateRange.get(); }
  const std::map<CString, CString>& WorkerCodes() const { return m_mapWorkerCodes; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnQuery() { QueryPage(1); }
  afx_msg void OnProcessChanged();
  afx_msg void OnPreview() { PrintStatistics(TRUE); }
  afx_msg void OnPrint() { PrintStatistics(FALSE); }
  afx_msg LRESULT OnDateRangePicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridReloadRequest(WPARAM wParam, LPARAM lParam);

 private:
  void InitControls();
  void CreateGridPanel();
  void FillProcessCombo();
  void FillWorkerCombo();
  void Layout() override;
  CString ComboText(UINT id) const;

  std::unique_ptr<CBtnTimeDrop> m_pDateRange;
  std::map<CString, CString> m_mapWorkerCodes;
};
