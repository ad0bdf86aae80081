// The home page's process statistics tile: per process of the factory the pieces completed today
// beside yesterday's, or in a chosen range, as columns or curves; and what other windows reuse of
// it: the process-statistics request and its rows, and the process charts (completed pieces, or
// sent, not sent and completed).
#pragma once

#include <memory>
#include <vector>

#include "NavigationSeriesChartHelp.h"

class CStandardResult;

inline constexpr UINT ID_FZD_YESTERDAY = 30053, ID_FZD_DONE = 30054;
// The modes of a request: a range (1), today beside yesterday (4).
inline constexpr int kProcessStatRange = 1, kProcessStatToday = 4;
inline constexpr int kProcessTileRangeTime = 30005, kProcessTileToday = 8;

// The counts of one process, named as the reply's keys.
struct tagProcessStatRow {
  int nQuantity = 0;
  int nReceiptNum = 0;
  int nSend = 0;
  int nRecv = 0;
  int nYesterdayReceiptNum = 0;
  long long nProcessId = 0;
  CString cName;
};

// What the worker hands to the window with message 5238; valid while the window handles it.
struct tagProcessStatResult {
  std::vector<tagProcessStatRow> rows;
  std::vector<CString> texts;
  int nMode = 0;
};

// One request, owned by its worker: the process ids in list order are copied on the
// user-interface thread when the request starts, so a list replaced meanwhile changes nothing.
struct tagProcessStatRequest {
  HWND hOwner = nullptr;
  int nMode = 0;
  std::vector<CString> texts;
  int nTag = 0;
  CString strStart;
  CString strEnd;
  std::vector<long long> processIds;
};

namespace processstats {
// The ids of the application's processes, in their order.
std::vector<long long> ProcessIdsInOrder();
// One row per listed process that the reply has an element of (the first such), in list order;
// elements of other processes are dropped. No rows without a reply or an array.
std::vector<tagProcessStatRow> RowsInListOrder(CStandardResult* pReply, const std::vector<long long>& processIds);
// "工序统计 (text)", or with a text longer than three characters and both dates readable
// "工序统计 (M.D-M.D)", the end a second earlier.
CString Title(const CString& strRangeText, const CString& strStart, const CString& strEnd);
// The state series' values of a row: sent and not back, not sent, completed.
struct StateValues {
  int nSent = 0;
  int nNotSent = 0;
  int nDone = 0;
};
StateValues StateOf(const tagProcessStatRow& row);
}  // namespace processstats

// Today's date as both ends; starts the worker and returns at once.
void StartProcessStatisticsToday(const std::vector<CString>& texts, HWND hOwner, int nMode, int nTag);
// Mode 1, tag 0, the dates as they are.
void StartProcessStatisticsRange(const std::vector<CString>& texts, const CString& strStart, const CString& strEnd,
                                 HWND hOwner);
// The worker: one GET, the rows in the copied order, message 5238 to the owner (also after a
// failure, with no rows).
void ProcessStatisticsThread(std::unique_ptr<tagProcessStatRequest> pBlock);

void SetupProcessChartDefault(CBCGPChartVisualObject* pChart);
void ApplyProcessChartStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType);
// One column series "已完成".
void FillProcessDoneChart(CBCGPChartVisualObject* pChart, const tagProcessStatResult& result);
// The columns "已发出" and "未发出" stacked, beside "已完成".
void FillProcessStateChart(CBCGPChartVisualObject* pChart, const tagProcessStatResult& result);
void BuildProcessDoneSeries(CBCGPChartVisualObject* pChart, const std::vector<tagProcessStatRow>& rows, int nShowType,
                            BOOL bApplyContent, const std::vector<int>& content, BOOL bWithYesterday);
void BuildProcessStateSeries(CBCGPChartVisualObject* pChart, const std::vector<tagProcessStatRow>& rows);
// The first series is shown exactly when 30054 is in the content.
void ApplyProcessSeriesOptions(CBCGPChartVisualObject* pChart, const std::vector<int>& content);

class CNavigationFZDChartHelp : public CNavigationSeriesChartHelp {
 public:
  CNavigationFZDChartHelp(int nKind, HWND hOwner, int nPosition);
  ~CNavigationFZDChartHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void RefreshData() override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  void LoadContent(const tagNavigationChartConfig& config) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  void BuildMenu(CMenu& menu) const override;

  void RequestProcessStatistics(int nTimeType);
  // After the page stored a chosen range: "当天" asks for today, any other range for its dates
  // with the completed series only.
  void ApplyCustomRangeChoice();

 protected:
  int ColumnChartType() const override;
  void OnShowTypeChanged() override;
};

void ApplyCustomRangeChoice(CNavigationChartCtrlBasic* pTile);
// The process backlog, modal.
void OpenProcessBacklog();
