// The processing-order entry page (加工单录入, function 205): the header input
// grid built from the factory's field settings of "WeavingOrderRd", the
// reference data the order needs (garment sizes, remembered processes, yarn
// colour numbers) and the page's display settings kept in the user INI.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "BCGPMenuButton.h"
#include "ControlsEx.h"
#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBWeavingOrderColorScale.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "TabDialog.h"

// Controls of the page's template.
inline constexpr UINT IDC_WEAVNEW_SAVE = 7;
inline constexpr UINT IDC_WEAVNEW_CANCEL = 8;
inline constexpr UINT IDC_WEAVNEW_ADDROW = 3;
inline constexpr UINT IDC_WEAVNEW_DELETEROW = 4;
inline constexpr UINT IDC_WEAVNEW_MORE = 4080;
inline constexpr UINT IDC_WEAVNEW_FIELDSET = 4112;
inline constexpr UINT IDC_WEAVNEW_SHOWPIC = 4134;
inline constexpr UINT IDC_WEAVNEW_SHOWFILES = 4135;
inline constexpr UINT IDC_WEAVNEW_SHOWPROCESS = 4136;
inline constexpr UINT IDC_WEAVNEW_BASESIZE = 4192;
inline constexpr UINT IDC_WEAVNEW_WEIGHTDIFF = 4194;
inline constexpr UINT IDC_WEAVNEW_HEADER_RECT = 4104;
inline constexpr UINT IDC_WEAVNEW_MATRIX_FRAME = 3905;
inline constexpr UINT IDC_WEAVNEW_ORDERNO = 1419;
inline constexpr UINT IDC_WEAVNEW_TOTAL = 3918;
inline constexpr UINT IDC_WEAVNEW_HEADER_GRID = 4115;

// Keys of the garment sizes in dictionary order.
inline constexpr int kFirstSizeKey = 59420;

// Lines of a header row of the setting's row height (50 a line, a started line counts).
int HeaderRowLines(int nItemRowHeight);

class CDlgWeaveOrderNew : public CTabDialog {
  DECLARE_DYNAMIC(CDlgWeaveOrderNew)

 public:
  static constexpr UINT IDD = 1013;

  explicit CDlgWeaveOrderNew(CWnd* pParent = nullptr);
  ~CDlgWeaveOrderNew() override;

  void SetCopyMode(int bCopy) { m_bCopyMode = bCopy; }

  // Rebuilds the header grid from m_gridFieldSet; unless bDropValues the
  // values shown before go back into the rows of the same fields.
  void BuildHeaderGrid(BOOL bDropValues);
  void LoadGarmentSizes();
  void LoadRememberedProcesses();
  void LoadYarnColors();

  CJumpGrid& HeaderGrid() { return m_gridHeader; }
  const std::map<int, CString>& SizeOrder() const { return m_mapSizeOrder; }
  const std::vector<CString>& CheckedProcesses() const { return m_vecCheckedProcesses; }
  const std::map<CString, std::array<CString, 6>>& YarnInfo() const { return m_mapYarnInfo; }
  CDBGridFieldSetList& FieldSettings() { return m_gridFieldSet; }
  int ShowPicture() const { return m_bShowPicture; }
  int ShowFileList() const { return m_bShowFileList; }
  int ShowProcessList() const { return m_bShowProcessList; }
  int ShowZeroStockColors() const { return m_bShowZeroStockColors; }
  // The check state of a commands-menu item (MF_CHECKED or MF_UNCHECKED).
  UINT MenuCheck(UINT nCommand) const;
  // Runs a commands-menu item as the 更多功能 button does.
  void RunMoreCommand(UINT nCommand);

  int m_bOpenExisting = 0;
  int m_bCopyMode = 0;
  CString m_strWeaveOrder;
  CString m_strCusCode;
  CString m_strExportFolder;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnMoreCommand();
  afx_msg void OnFieldSettings();
  afx_msg void OnShowPanelsChanged();
  afx_msg LRESULT OnUpdateDictionary(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNotBuilt();

 private:
  void ReadDisplaySettings();
  void WriteDisplaySettings();
  void UpdateMenuChecks();
  void CreateHeaderGrid();

  CJumpGrid m_gridHeader;
  CComboBox m_comboBaseSize;
  CBCGPMenuButton m_btnMore;
  CMenu m_menuMore;
  CDBGridFieldSetList m_gridFieldSet;
  CDBColorInfoDataList m_listColors;
  std::map<int, CString> m_mapSizeOrder;
  std::vector<CString> m_vecCheckedProcesses;
  std::map<CString, std::array<CString, 6>> m_mapYarnInfo;

  int m_bShowPicture = 1;
  int m_bShowFileList = 1;
  int m_bShowProcessList = 1;
  int m_bShowZeroStockColors = 0;
  int m_bAutoSerialPihao = 0;
  int m_bCanManageProcesses = 0;

  // ---- the order's yarn (重量设置) ----
 public:
  afx_msg void OnWeightSettings();
  CDBWeavingOrderBase m_orderBase;
  std::unique_ptr<CDBWeavingOrderColorScaleList> m_pColorScales = std::make_unique<CDBWeavingOrderColorScaleList>();
  // The yarn weights as the service sent them (loss included): what the colour proportions dialog edits.
  CDBWeavingOrderColorScaleWeightList m_listStoredWeights;
  int m_nMultiSizeMode = 0;
};
