// The small modal dialog in which a process is entered or changed: its name, piece rate and
// four flags. It edits the record the caller copied in and sends nothing itself.
#pragma once

#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "DBProcess.h"
#include "DialogExMid.h"
#include "EditDoubleNum.h"

inline constexpr UINT IDC_PROCESS_EDIT_NAME = 1061;
inline constexpr UINT IDC_PROCESS_EDIT_PRICE = 2227;
inline constexpr UINT IDC_PROCESS_EDIT_PIECEWORK = 4111;
inline constexpr UINT IDC_PROCESS_EDIT_SENDRECEIVE = 3925;
inline constexpr UINT IDC_PROCESS_EDIT_MACHINE = 4124;
inline constexpr UINT IDC_PROCESS_EDIT_YARN = 4125;
inline constexpr UINT IDC_PROCESS_EDIT_WEIGHTMUST = 4329;

// TRUE when the name holds none of the marks a process name may not carry.
BOOL IsProcessNameAllowed(const CString& name);

class CDlgProcessEdit : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgProcessEdit)

 public:
  static constexpr UINT IDD = 1030;
  explicit CDlgProcessEdit(CWnd* pParent = nullptr);

  CDBProcessData m_process;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CBCGPEdit m_editName;
  CEditDoubleNum m_editPrice;
  CBCGPButton m_btnPieceWork;
  CBCGPButton m_btnSendReceive;
  CBCGPButton m_btnMachine;
  CBCGPButton m_btnCollarYarn;
  CBCGPButton m_btnWeightMust;
};
