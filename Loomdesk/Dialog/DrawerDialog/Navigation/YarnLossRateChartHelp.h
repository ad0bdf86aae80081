// The home page's yarn loss-rate tile: the loss rate per worker (average over finished orders,
// or immediate over their recent orders) or per processing order, from the drawn, returned and
// handed-in weights, as columns or a curve with per-cent labels.
#pragma once

#include <vector>

#include "NavigationSeriesChartHelp.h"

class CStandardResult;

inline constexpr UINT ID_YARN_WORKER_AVERAGE = 30053, ID_YARN_WORKER_IMMEDIATE = 30054, ID_YARN_ORDER = 30055;
inline constexpr int kYarnLossColumnWidth = 40;

struct tagYarnLossRow {
  CString cShow;
  double LYWeight = 0;
  double THWeight = 0;
  double SFWeight = 0;
};

struct tagYarnLossResult {
  std::vector<tagYarnLossRow> rows;
  int nMode = ID_YARN_WORKER_IMMEDIATE;
};

struct tagYarnLossRequest {
  HWND hOwner = nullptr;
  int nKind = 0;
  int nMode = ID_YARN_WORKER_IMMEDIATE;
  int nTimeType = 2;
};

namespace yarnloss {
// (drawn − returned − pieces) × 100 ÷ (drawn − returned) when drawn is above 0 and drawn −
// returned is more than 0.0001 away from 0; else 0.
double LossRate(const tagYarnLossRow& row);
// The series name of a mode.
CString SeriesName(int nMode);
// The service's view of a mode (and the yarn page's sub-view): 0 average, 1 immediate, 2 orders.
int ViewOf(int nMode);
std::vector<tagYarnLossRow> ReadRows(CStandardResult* pReply);
}  // namespace yarnloss

class CYarnLossRateChartHelp : public CNavigationSeriesChartHelp {
 public:
  CYarnLossRateChartHelp(int nKind, HWND hOwner, int nPosition);
  ~CYarnLossRateChartHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void RefreshData() override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  void LoadContent(const tagNavigationChartConfig& config) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  void ResetOptions() override;

  void SelectYarnLossMode(int nCommand);
  int GetMode() const { return m_nMode; }
  void BuildMenu(CMenu& menu) const override;

 private:
  int m_nMode = ID_YARN_WORKER_IMMEDIATE;
};

// Asks for the block's rates on this thread and hands a tagYarnLossResult to the owner (5240),
// also after a failure (no rows); a null block does nothing.
void RequestYarnLossRate(const tagYarnLossRequest* pBlock);
void ApplyYarnLossStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType);
void FillYarnLossChart(CBCGPChartVisualObject* pChart, const std::vector<tagYarnLossRow>& rows, int nShowType,
                       const std::vector<int>& content, int nMode);
// Opens the yarn management page (46) on the mode's view: kind 2 and 0, 1 or 2.
void OpenYarnLossDetails(int nMode);
