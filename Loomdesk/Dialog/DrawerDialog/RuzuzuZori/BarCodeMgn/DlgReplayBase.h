// The frame both re-issue dialogs share (补打牌仔, 补打烟治): the six buttons of the bottom row,
// the upper grid of colour groups by sizes where counts are typed and the lower grid of what
// was re-issued, the layout, the order's colour groups and the reading of the typed counts.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "ReplayRules.h"

inline constexpr UINT IDC_REPLAY_GENERATE = 4503;
inline constexpr UINT IDC_REPLAY_GENERATE_PRINT = 3;
inline constexpr UINT IDC_REPLAY_PRINT = 1611;
inline constexpr UINT IDC_REPLAY_PREVIEW = 4508;
inline constexpr UINT IDC_REPLAY_DELETE = 2739;
inline constexpr UINT IDC_REPLAY_TAB = 2207;

class CDlgReplayBase : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgReplayBase)

 public:
  ~CDlgReplayBase() override;

  CString m_cWeaveOrder;
  CString m_strTemplatePath;
  int m_nWeavID = 0;
  ReplayColorGroups m_mapColorGroups;
  std::vector<CString> m_vecSizes;
  CBCGPButton m_btnGenerate;
  CBCGPButton m_btnGenerateAndPrint;
  CBCGPButton m_btnCancel;
  CBCGPButton m_btnPrint;
  CBCGPButton m_btnPreview;
  CBCGPButton m_btnDelete;

  CDlgBCGGrid* GroupsPanel() const { return m_pGridGroups.get(); }
  CDlgBCGGrid* ListPanel() const { return m_pGridList.get(); }

  void CreateGridPanels();
  void Layout() override;
  void LoadOrderColorGroups();
  void InitColorGroupGrid();
  // The upper grid's rows again from the colour groups: the typed counts go.
  void ClearEnteredCounts();

  // The bottom row's buttons: make the typed counts (and print them), print or preview the
  // checked rows, delete them.
  virtual void OnBnClickedGenerate() = 0;
  virtual void OnBnClickedGenerateAndPrint() = 0;
  virtual void OnBnClickedPrint() = 0;
  virtual void OnBnClickedPreview() = 0;
  virtual void OnBnClickedDelete() = 0;

 protected:
  // The template of the dialog with its caption and the captions of 4503 and 3.
  CDlgReplayBase(UINT nIDTemplate, const CString& caption, const CString& generate, const CString& generateAndPrint,
                 bool withRowNo, CWnd* pParent);
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  // The panels laid out, the order's colour groups in the upper grid, then the lower grid.
  BOOL OnInitDialog() override;
  // The lower grid's table and the order's re-issued rows.
  virtual void InitReissuedGrid() = 0;

  static CString RowText(const GridRowMap& row, const char16_t* field);
  // A print data set built, or an empty text after the tip "打印出错" when the build failed.
  static CString BuildShownDataSet(const std::function<CString()>& build);
  // The typed counts; false after the box of a refusal or of no count.
  bool ReadEnteredCounts(ReplayCounts& counts);
  // The rows the lower grid has checked; an empty map after the box `noneText`.
  GridTableMap CheckedListRows(const CString& noneText, UINT boxType);
  // The lower grid's attribute of the table style, its rows, and the style key.
  void InitListGrid(const CString& table, const GridTableMap& rows);
  void ReplaceListRows(const GridTableMap& rows);
  // The order record and the own factory for a print run; the shared colour list refreshed.
  void FetchPrintSources(CDBViewWeavingOrderData& record, CDBFactoryListData& factory);

  std::unique_ptr<CDlgBCGGrid> m_pGridGroups;
  std::unique_ptr<CDlgBCGGrid> m_pGridList;

  // The opener's order id stays when the colour groups are read (补打烟治 asks by it).
  bool m_bKeepsOpenerOrderId = false;

 private:
  bool m_bWithRowNo;
};
