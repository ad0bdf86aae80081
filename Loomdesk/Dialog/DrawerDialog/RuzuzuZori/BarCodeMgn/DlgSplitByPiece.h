// 指定件数拆分 (template 1111): the pieces of a ticket's first package; the second gets the rest.
// OK sends the split and closes only when the service accepted it.
#pragma once

#include "DialogExMid.h"
#include "EditDoubleNum.h"

inline constexpr UINT IDC_SPLIT_FIRST = 4285;
inline constexpr UINT IDC_SPLIT_REST = 4284;

// The second package's pieces shown for a typed first package: the rest, kept within 0..total.
int SplitRestPieces(const CString& typed, int total);
// The refusal of a first package before anything is sent; empty when it may be sent.
CString SplitCountRefusal(int first, int total);

class CDlgSplitByPiece : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSplitByPiece)

 public:
  static constexpr UINT IDD = 1111;
  explicit CDlgSplitByPiece(CWnd* pParent = nullptr);
  void SetTicket(CString code, int pieces);

  CEditDoubleNum m_editFirst;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeFirstPackage();

 private:
  CString m_strCode;
  int m_nPieces = 0;
};
