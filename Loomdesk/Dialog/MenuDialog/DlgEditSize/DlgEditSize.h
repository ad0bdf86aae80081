// CDlgEditSize: "编辑尺码信息" (template 1219), the size chart of one order:
// started from a size scheme, edited in the size-chart grid, its sizes checked
// in the dictionary picker beside it, storable as a new scheme.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "GridPage.h"
#include "SizeChartGrid.h"

class CDlgDictionaryDropDown_Edit;

inline constexpr UINT IDC_EDIT_SIZE_SCHEME = 4398;
inline constexpr UINT IDC_EDIT_SIZE_PICKER_FRAME = 2628;
inline constexpr UINT IDC_EDIT_SIZE_SAVE_AS = 4581;
inline constexpr UINT UM_EDIT_SIZE_PICKED = 2024;

class CDlgEditSize : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgEditSize)

 public:
  enum { IDD = 1219 };
  explicit CDlgEditSize(CWnd* pParent = nullptr);
  ~CDlgEditSize() override;

  CBCGPComboBox m_cmbScheme;
  CSizeChartGrid m_grid;
  std::unique_ptr<CDlgDictionaryDropDown_Edit> m_pSizePicker;
  CSizeMgnList m_schemes;
  CWeavSizeMgnData m_chart;
  std::vector<CString> m_pickedSizes;
  SizeChartState m_state;

  void LoadSchemeIntoChart(BOOL bUpdatePicker);
  void FillGrid();
  // The grid into the chart; FALSE (the chart unchanged) when refused.
  BOOL CollectIntoChart();
  void AddParts();
  void DeleteSelectedParts();
  void ClearParts();
  void Paste();
  BOOL SaveAsNewScheme();
  void OnSchemeSelChange();
  void OnSaveAsNewScheme();
  void SetPickerSizes(const std::vector<CString>& sizes);
  void OnOK() override;
  // The grid menu's commands and the part button.
  afx_msg void OnAddPartsCommand();
  afx_msg void OnDeletePartsCommand();
  afx_msg void OnClearPartsCommand();
  afx_msg void OnPasteCommand();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnSizesPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddDictionarySize(WPARAM wParam, LPARAM lParam);

 private:
  void FillSchemeCombo(const CString& select);
  void CreateSizePicker();
  void Layout() override;
};
