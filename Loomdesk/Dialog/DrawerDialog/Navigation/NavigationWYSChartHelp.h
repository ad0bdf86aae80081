// The home page's worker output tile: per worker the pieces handed back, the defective and the
// reworked pieces and the piece-rate wages, for a process chosen in the tile's combo box (or all)
// over the tile's date range; a long worker axis starts zoomed to about eight workers.
#pragma once

#include <vector>

#include "NavigationSeriesChartHelp.h"

class CBCGPComboBoxVisualObject;
class CStandardResult;
class CWnd;

inline constexpr UINT ID_WYS_PIECES = 30053, ID_WYS_DEFECTS = 30054, ID_WYS_REWORKS = 30055, ID_WYS_WAGES = 30056;
inline constexpr UINT kWorkerOutputChartID = 5155, kWorkerOutputComboID = 4116;
inline constexpr int kWorkerAxisLinesInView = 8;

struct tagWorkerOutputRow {
  int nReceiptNum = 0;
  double nDefective = 0;
  int nRework = 0;
  double fZGJ = 0;
  CString cShow;
};

// The request of one refresh.
struct tagWorkerOutputRequest {
  HWND hOwner = nullptr;
  int nKind = 0;
  long long nProcessID = 0;
  CString strStart;
  CString strEnd;
};

// One entry of the process combo: its text and process id (0 all).
struct tagProcessChoice {
  CString strName;
  long long nProcessID = 0;
};

namespace workeroutput {
// "全部工序" (0), then the processes not deleted, in order.
std::vector<tagProcessChoice> Choices(const std::vector<tagProcessChoice>& processes, const std::vector<BOOL>& deleted);
// The entry to select: the remembered id's when it is still offered, else the first process
// (the entry after "全部工序"), else "全部工序"; no remembered choice (the first refresh) counts as
// not offered.
int ChoiceToSelect(const std::vector<tagProcessChoice>& choices, BOOL bHadChoice, long long nRemembered);
// "工人产量统计 (range text)", or with a text longer than three characters and both dates
// readable "工人产量统计(M.D-M.D)" with the end a second earlier.
CString Title(const CString& strRangeText, const CString& strStart, const CString& strEnd);
// The zoom a layout asks for: lines ÷ 8 (rounded down) when the axis is not zoomed and that
// factor is 2 or more; 0 for none (fewer than 16 lines are shown whole).
int ZoomFactor(BOOL bZoomed, int nLines);
std::vector<tagWorkerOutputRow> ReadRows(CStandardResult* pReply);
}  // namespace workeroutput

class CNavigationWYSChartHelp : public CNavigationSeriesChartHelp {
 public:
  CNavigationWYSChartHelp(int nKind, HWND hOwner, int nPosition, CWnd* pPage);
  ~CNavigationWYSChartHelp() override;

  void CreateChart(CBCGPVisualContainer* pContainer) override;
  void SetRect(const CBCGPRect& rect) override;
  void RefreshData() override;
  void OnChartLayoutChanged(BOOL bExpanded) override;
  void OnDataReady(WPARAM wParam, LPARAM lParam) override;
  void SetVisible(BOOL bVisible) override;
  BOOL OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen) override;
  BOOL OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) override;
  BOOL OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) override;
  void ResetOptions() override;

  void ResetWorkerOutputContent();
  void ToggleWorkerOutputContent(int nCommand);
  CBCGPComboBoxVisualObject* GetProcessCombo() const { return m_pCombo; }
  void BuildMenu(CMenu& menu) const override;

 private:
  void Refresh();

  CBCGPComboBoxVisualObject* m_pCombo = nullptr;  // owned by the container's window
  CWnd* m_pPage;                                  // not used by the tile
};

// Asks for the block's output on this thread and hands the rows to the owner (5240), also
// after a failure (no rows); a null block does nothing.
void RequestWorkerOutput(const tagWorkerOutputRequest* pBlock);
void ApplyWorkerOutputStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType);
void FillWorkerOutputChart(CBCGPChartVisualObject* pChart, const std::vector<tagWorkerOutputRow>& rows,
                           const std::vector<int>& content, int nShowType);
void ApplyWorkerOutputSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content);
// Opens the worker output report (page 45) with {1, ""}.
void OpenWorkerOutputReport();
