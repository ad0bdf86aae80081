// 盘点录入 (dialog 1191): the counted pieces of one style typed into a colour x size grid; on
// 确定 every non-zero cell becomes one stock-taking line for the taking page to merge.
#pragma once

#include <memory>
#include <vector>

#include "BCGPEdit.h"
#include "DBInventoryRecord.h"
#include "DialogExMid.h"
#include "SearchEdits.h"

class CDlgBCGGrid;

class CDlgKCPDInput : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgKCPDInput)

 public:
  static constexpr UINT IDD = 1191;
  static constexpr UINT IDC_KCPD_INPUT_STYLE = 1408;
  static constexpr UINT IDC_KCPD_INPUT_WAREHOUSE = 3990;
  static constexpr UINT IDC_KCPD_INPUT_REASON = 4523;
  static constexpr UINT IDC_KCPD_INPUT_ACCUMULATE = 4522;

  explicit CDlgKCPDInput(CWnd* pParent = nullptr);
  ~CDlgKCPDInput() override;

  void LoadStyleColours();
  afx_msg void OnConfirm();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CDlgBCGGrid* GetPanel() const { return m_pPanel.get(); }
  const std::vector<CString>& Sizes() const { return m_sizes; }

  CString m_strWarehouse;  // in: the last warehouse; out: the one confirmed
  BOOL m_bAccumulate = FALSE;
  CDBInventoryRecordsDataList m_entries;

  CBCGPEdit m_editStyle;
  CDataDicEdit m_editWarehouse;
  CBCGPEdit m_editReason;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

 private:
  std::unique_ptr<CDlgBCGGrid> m_pPanel;
  std::vector<CString> m_sizes;
};
