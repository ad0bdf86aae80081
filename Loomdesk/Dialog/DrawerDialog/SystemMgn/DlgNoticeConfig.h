// 消息和通知配置 (dialog 1041): for the five notice kinds, whether the service notifies and whom;
// read on opening, all five written back on 确定.
#pragma once

#include <array>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "DBNotice.h"
#include "DialogExMid.h"

class CDlgNoticeConfig : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgNoticeConfig)

 public:
  static constexpr UINT IDD = 1041;
  static constexpr UINT kMenuCommand = 33333;

  // One notice kind: its type, check box and recipient combo box.
  struct Kind {
    int nType;
    UINT checkId;
    UINT comboId;
  };
  static constexpr std::array<Kind, 5> kKinds{
      {{4, 4166, 4176}, {5, 4167, 4177}, {7, 4169, 4178}, {8, 4179, 4180}, {9, 4181, 4182}}};

  explicit CDlgNoticeConfig(CWnd* pParent = nullptr);

  // The save's settings text of the dialog's state: the kinds in table order.
  CString SettingsText() const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKindClicked(UINT id);

 private:
  void LoadKindSettings(const Kind& kind);

  CDBNoticeConfig_VList m_settings;
  std::array<CBCGPButton, kKinds.size()> m_checks;
  std::array<CBCGPComboBox, kKinds.size()> m_combos;
};
