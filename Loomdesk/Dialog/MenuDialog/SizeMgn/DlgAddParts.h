// CDlgAddParts: the measuring-part picker (template 1215): part names typed
// comma-separated, or picked from the label panel below.
#pragma once

#include <vector>

#include "BCGPEdit.h"
#include "DlgChildLabel.h"

inline constexpr UINT IDD_ADD_PARTS = 1215;
inline constexpr UINT IDC_ADD_PARTS_EDIT = 4555;

// The names of the text: full-width commas become ",", each piece up to a ","
// is a name (an empty one too), a last piece only when not empty; blanks are
// trimmed from the whole text only.
std::vector<CString> SplitPickedPartNames(const CString& text);

class CDlgAddParts : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgAddParts)

 public:
  explicit CDlgAddParts(CWnd* pParent = nullptr);
  ~CDlgAddParts() override;

  std::vector<CString> m_partNames;
  CDlgChildLabel m_labelPanel;
  CBCGPEdit m_editParts;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg LRESULT OnPartsTextChanged(WPARAM wParam, LPARAM lParam);
};

// Asks for part names; FALSE unless confirmed.
BOOL PickPartNames(std::vector<CString>& names);
