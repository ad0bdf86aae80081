// One value asked of the user: a text, a colour, a date and time or a choice
// from a list, with a tip under the input; read back as text after IDOK.
#pragma once

#include <memory>
#include <vector>

#include "BCGPColorComboBox.h"
#include "BCGPComboBox.h"
#include "BCGPGridItems.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_POP_VALUE_TIP = 10508;
inline constexpr UINT IDC_POPTIP_EDIT = 2181;
inline constexpr UINT IDC_POPTIP_CHECK = 2223;
inline constexpr UINT IDC_POPTIP_CHOICES = 4314;
inline constexpr UINT IDC_POPTIP_COLORS = 4315;
inline constexpr UINT IDC_POPTIP_DATETIME = 4320;
inline constexpr UINT IDC_POPTIP_TIP = 0xFFFF;

class CDlgPopValueWithTipStaitc : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgPopValueWithTipStaitc)

 public:
  enum Kind { kText = 1, kColor = 2, kDateTime = 3, kChoice = 4 };

  explicit CDlgPopValueWithTipStaitc(CWnd* pParent = nullptr);
  ~CDlgPopValueWithTipStaitc() override;

  void SetInfo(const CString& caption, const CString& value, const CString& cue, const CString& tip, int allowEmpty,
               int kind);
  CString GetValue() const { return m_strResult; }

  std::vector<CString> m_choices;  // kind 4, in list order
  int m_bShowCheck = 0;
  int m_nCheck = 0;  // in before the run, out after IDOK
  CString m_strCheckCaption;

  CEdit& GetEdit() { return m_edit; }
  CBCGPColorComboBox& GetColors() { return m_colors; }
  CBCGPComboBox& GetChoices() { return m_choiceList; }
  CBCGPDateTimeCtrl& GetDateTime() { return m_dateTime; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString EnteredValue() const;

  CString m_strCaption, m_strValue, m_strCue, m_strTip, m_strResult;
  int m_bAllowEmpty = 1;
  int m_nKind = kText;
  CEdit m_edit;
  CBCGPColorComboBox m_colors;
  CBCGPComboBox m_choiceList;
  CBCGPDateTimeCtrl m_dateTime;
  CStatic m_tip;
};
