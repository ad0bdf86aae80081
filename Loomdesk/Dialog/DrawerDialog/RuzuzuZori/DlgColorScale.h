// 颜色占比: how the yarn of a garment divides over its colours and how much yarn each colour needs,
// for the order the entry page edits. Simple mode: one row per colour of the first colour row,
// its share and weight per piece. Detailed mode (详细录入): one row per colour of every colour
// group with a weight per size, the loss, the dye lot and the yarn prices. The dialog edits copies;
// the caller sets the public members, runs it and reads them back after IDOK.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "ColorScaleCalc.h"
#include "DBColorInfo.h"
#include "DBWeavingOrderColorScale.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "MaterialPanel.h"

class CDlgBCGGrid;

// Controls of template 1052.
inline constexpr UINT IDC_COLSCALE_BASESIZE = 4192;
inline constexpr UINT IDC_COLSCALE_DIFF_LABEL = 4196;
inline constexpr UINT IDC_COLSCALE_DIFFERENCE = 4194;
inline constexpr UINT IDC_COLSCALE_LOSS_LABEL = 2851;
inline constexpr UINT IDC_COLSCALE_LOSS = 4197;
inline constexpr UINT IDC_COLSCALE_WASTE_LABEL = 4198;
inline constexpr UINT IDC_COLSCALE_WASTE = 4195;
inline constexpr UINT IDC_COLSCALE_PERCENT_LABEL = 4249;
inline constexpr UINT IDC_COLSCALE_RATIO_FOLLOWS = 2318;
inline constexpr UINT IDC_COLSCALE_SHOW_WEIGHT = 3560;
inline constexpr UINT IDC_COLSCALE_SHOW_RATIO = 3561;
inline constexpr UINT IDC_COLSCALE_SHOW_LOSS = 4564;
inline constexpr UINT IDC_COLSCALE_DETAILED = 2319;
inline constexpr UINT IDC_COLSCALE_MATERIAL = 4657;
inline constexpr UINT IDC_COLSCALE_PRICE = 4684;
inline constexpr UINT IDC_COLSCALE_SUMPRICE = 4685;
inline constexpr UINT IDC_COLSCALE_WARNING = 4696;
inline constexpr UINT IDC_COLSCALE_OK = 1640;
inline constexpr UINT IDC_COLSCALE_CANCEL = 4151;
inline constexpr UINT IDC_COLSCALE_HINT = 2616;

inline constexpr int kColorScaleMinWidth = 1350;

class CDlgColorScale : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgColorScale)

 public:
  enum { IDD = 1052 };
  explicit CDlgColorScale(CWnd* pParent = nullptr);
  ~CDlgColorScale() override;

  void SetColorInput(CString mainColor, CString matchColor, CString sunhao, CString mainColorInfo,
                     CString matchColorInfo, CDBWeavingOrderColorScaleList* scales);
  void GetScales(CDBWeavingOrderColorScaleList* out) const;
  // The loss edit's text as a number.
  double GetSunhao() const;

  // Parts of the work, reachable for the tests as the grid notifications reach them.
  void ApplyLossChange(int row);
  void UpdateColourTotal(int row);
  void RefreshWeightSuffixes(int row, int column);
  void OnCopyFirstSizeWeight(int row);

  CDlgBCGGrid& SimpleGrid() { return *m_gridSimple; }
  CDlgBCGGrid* DetailGrid() const { return m_pGridDetail.get(); }
  const GroupRanges& GroupRowRanges() const { return m_vecGroupRanges; }
  // The material-preparation panel below the detailed table; null while no maker is registered.
  IMaterialPreparationPanel* MaterialPanel() const { return m_pMaterial.get(); }

  // ---- inputs and results -------------------------------------------------------------------
  ColorGroupMap m_mapColorGroups;
  std::set<CString> m_setSizes;
  std::vector<CString> m_vecSizeOrder;
  std::map<int, CString> m_mapSizeIds;
  std::vector<ColorScaleEntry> m_vecColors;
  std::vector<ColorScaleEntry> m_vecFirstRowColors;
  CString m_strMainColor;
  CString m_strMatchColor;
  CString m_strMainColorInfo;
  CString m_strMatchColorInfo;
  CString m_strSunhao;
  ColorScaleList m_vecScales;
  CDBWeavingOrderColorScaleWeightList m_weights;
  CDBWeavingOrderBase m_base;
  CString m_strOrderNo;
  CString m_strBaseSize;
  CString m_strDifference;
  CString m_strWasteYarn;
  double m_fPerWeight = 0.0;
  int m_bNewOrder = 0;
  int m_bMultiSizeMode = 0;
  int m_bRatioFollowsWeight = 0;
  int m_bShowMaterial = 1;
  int m_bShowPrice = 0;
  int m_bShowSumPrice = 0;
  int m_nShowMode = kShowWeight;
  CString m_strOldSunhao;
  CDBColorInfoDataList m_colors;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg void OnNcDestroy();
  afx_msg void OnConfirm();
  afx_msg void OnCancelButton();
  afx_msg LRESULT OnGridBeginEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridEndEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridButton(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRatioFollowsWeight();
  afx_msg void OnDetailedEntry();
  afx_msg void OnBaseSizeChanged();
  afx_msg void OnShowWeight();
  afx_msg void OnShowWeightAndRatio();
  afx_msg void OnShowWeightAndLoss();
  afx_msg void OnMaterialShow();
  afx_msg void OnPriceShow();
  afx_msg void OnSumPriceShow();
  afx_msg void OnWeightWarning();

 private:
  void LoadShowSettings();
  void SaveShowSettings();
  void LoadSizes();
  void InitSimpleGrid();
  void InitDetailGrid();
  void BuildDetailColumns(tag_GridCtrl_TableAtrri& attr);
  void RebuildDetailGrid();
  void MergeGroupCells();
  void CreateMaterialPanel();
  void FillSimpleRows();
  void InitMaterialNeeds();
  void ClearScales() { m_vecScales.clear(); }
  void SetShowMode(int mode);
  void Layout() override;
  // The table the display refresh works on.
  CDlgBCGGrid* ShownTable() const;

  CBCGPComboBox m_comboBaseSize;
  CBCGPEdit m_editDifference;
  CBCGPEdit m_editSunhao;
  CBCGPEdit m_editWasteYarn;
  CBCGPButton m_checkRatioFollows;
  CBCGPButton m_checkDetailed;
  CBCGPButton m_checkMaterial;
  CBCGPButton m_checkPrice;
  CBCGPButton m_checkSumPrice;
  CStatic m_staticLoss;
  CStatic m_staticPercent;
  CStatic m_staticWaste;
  CStatic m_staticDifference;

  std::unique_ptr<CDlgBCGGrid> m_gridSimple;
  GridTableMap m_mapSimpleRows;
  std::unique_ptr<CDlgBCGGrid> m_pGridDetail;
  std::unique_ptr<IMaterialPreparationPanel> m_pMaterial;
  GroupRanges m_vecGroupRanges;
  std::vector<int> m_vecWeightColumns;  // grid columns of the size pairs
};
