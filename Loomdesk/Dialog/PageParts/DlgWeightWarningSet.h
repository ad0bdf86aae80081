// 重量预警设置: how far a send/receive weight may stray from the expected one and what
// happens beyond. In the global mode it reads and writes the factory's four settings; in the
// per-order mode it edits six values its opener hands in and back, with no request.
#pragma once

#include <array>

#include "ColorControls.h"
#include "DialogExMid.h"
#include "EditDoubleNum.h"
#include "GlobalSettingKeys.h"

enum WeightWarningControl : UINT {
  IDC_WW_ENFORCE = 4430,
  IDC_WW_TYPE_RATIO = 4431,
  IDC_WW_RATIO = 4432,
  IDC_WW_RATIO_UNIT = 4433,
  IDC_WW_TYPE_VALUE = 3553,
  IDC_WW_VALUE = 4013,
  IDC_WW_VALUE_UNIT = 2644,
  IDC_WW_USE_UNIT = 4697,
  IDC_WW_UNIT_CAPTION = 4699,
  IDC_WW_UNIT_WEIGHT = 4698,
  IDC_WW_UNIT_WEIGHT_UNIT = 2645,
  IDC_WW_UNIT_GROUP = 4702,
  IDC_WW_NOTE = 2616,
};

// The four global settings, in the order they are stored.
inline constexpr std::array<const char16_t*, 4> kWeightWarningSettings = {
    globalkey::WeightWarningType, globalkey::WeightWarningRatio, globalkey::WeightWarningValue,
    globalkey::WeightWarningRight};

class CDlgWeightWarningSet : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgWeightWarningSet)

 public:
  static constexpr UINT IDD = 1148;
  explicit CDlgWeightWarningSet(CWnd* pParent = nullptr);

  // The four global settings from the service; a missing one reads 0.
  void LoadGlobalSettings();
  static constexpr const std::array<const char16_t*, 4>& kSettings = kWeightWarningSettings;

  int m_nType = 0;  // 0 ratio in percent, 1 weight in kg
  double m_fRatio = 0.0;
  double m_fValue = 0.0;
  int m_nPermission = 0;  // 1 refuses beyond the limit
  int m_nUseUnitWeight = 0;
  double m_fUnitWeight = 0.0;
  int m_bPerOrder = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnTypeChanged();
  afx_msg void OnUseUnitWeightChanged();

 private:
  void ShowUnitLabels();
  // The four stored one after the other; when one is refused, those stored before it go back to
  // their texts at opening and the pop-up stays open.
  void SaveGlobalSettings();
  double EditNumber(UINT id) const;
  BOOL Checked(UINT id) const;

  CEditDoubleNum m_ratio;
  CEditDoubleNum m_value;
  CEditDoubleNum m_unitWeight;
  CColorStatic m_ratioUnit;
  CColorStatic m_valueUnit;
  CColorStatic m_note;
  std::array<CString, 4> m_openedTexts;  // the settings' texts as read at opening
};
