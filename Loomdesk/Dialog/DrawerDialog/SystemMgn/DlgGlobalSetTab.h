// 全局配置 (page 200, template 491): the factory-wide settings of the catalogue, each shown in its
// control, all saved at once; the demo account's 调整时间 sends the demo data's reset time.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "EditDoubleNum.h"
#include "GlobalConfigCatalogue.h"
#include "GridPage.h"
#include "Hyperlink.h"

// The page to itself, posted after 保存 collected the controls: confirm and send.
inline constexpr UINT UM_SAVE_GLOBAL_SETTINGS = 0x1458;

inline constexpr UINT IDC_GLOBAL_SET_SAVE = 7;
inline constexpr UINT IDC_GLOBAL_SET_DEMO_TIME = 4202;
inline constexpr UINT IDC_GLOBAL_SET_HELP_VIDEO = 3919;
inline constexpr UINT IDC_GLOBAL_SET_STOCK_CHECK = 3019;
inline constexpr UINT IDC_GLOBAL_SET_FRAME = 4600;
inline constexpr UINT IDC_GLOBAL_SET_HOME_FRAME = 4601;
inline constexpr UINT IDC_GLOBAL_SET_ACCESSORY_SHORT = 4533;
inline constexpr UINT IDC_GLOBAL_SET_SCHEDULE_MODE = 4534;
// The label beside the combo box or edit of a control id.
inline constexpr UINT GlobalSetLabelId(UINT controlId) { return 20000 + controlId; }

class CDlgGlobalSetTab : public CGridPage {
  DECLARE_DYNAMIC(CDlgGlobalSetTab)

 public:
  static constexpr UINT IDD = 491;

  explicit CDlgGlobalSetTab(CWnd* pParent = nullptr);
  ~CDlgGlobalSetTab() override;

  const std::map<CString, GlobalConfigItem>& Settings() const { return m_settings; }
  const CString& HelpVideoPath() const { return m_strHelpVideoPath; }
  // The settings fetched again and turned into the page's items; FALSE (no items) when the
  // fetch failed.
  BOOL BuildSettings();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnSave();
  afx_msg LRESULT OnSaveAll(WPARAM wParam, LPARAM lParam);
  afx_msg void OnAdjustDemoTime();
  afx_msg void OnStockCheck();

 private:
  void ShowDemoButton();
  void LoadControls();
  void Layout() override;
  CString ConfigSvrPath() const;

  std::map<CString, GlobalConfigItem> m_settings;
  CString m_strHelpVideoPath;
  std::vector<std::unique_ptr<CEditDoubleNum>> m_numberEdits;
  std::vector<std::unique_ptr<CBCGPComboBox>> m_comboBoxes;
  CHyperlink m_linkHelpVideo;
};
