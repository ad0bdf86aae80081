// Chooses the fields a card shows and their order, and whether it shows a
// picture; OK saves the card attribute and ends with IDOK.
#pragma once

#include "CardCtrlTableAttri.h"
#include "ColorControls.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_CARD_GRID_SET = 4190;
inline constexpr int IDC_CARDSET_FIELDS = 4191;
inline constexpr int IDC_CARDSET_UP = 4192;
inline constexpr int IDC_CARDSET_DOWN = 4193;
inline constexpr int IDC_CARDSET_PICTURE = 4194;

class CDlgCardGridSet : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgCardGridSet)

 public:
  explicit CDlgCardGridSet(CWnd* pParent = nullptr);
  void SetAttrName(const CString& strName) { m_strAttrName = strName; }
  // The most fields a card may show with a picture and without one (0: no limit).
  void SetFieldLimits(int nWithPicture, int nWithoutPicture) {
    m_nMaxWithPicture = nWithPicture;
    m_nMaxWithoutPicture = nWithoutPicture;
  }
  // Moves the selected field one place up (-1) or down (+1).
  void MoveSelected(int nStep);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnUp() { MoveSelected(-1); }
  afx_msg void OnDown() { MoveSelected(1); }

 private:
  void Fill(int selected);
  void ReadChecks();

  CString m_strAttrName;
  int m_nMaxWithPicture = 0;
  int m_nMaxWithoutPicture = 0;
  CCardAttr m_attr;
  CAutoCheckListBox m_list;
};
