// 收发管理: the box 操作选择 and one child page of the chosen entry: 工序收发 or one of the four
// stock document pages (入库, 出库, 发货, 退货管理). Each choice makes the child page afresh; other
// pages open an entry through the page jump (a pointer to its jump value).
#pragma once

#include <functional>
#include <memory>

#include "Controls.h"
#include "GridPage.h"
#include "TabDialog.h"

enum SendAndReceiveControl : UINT {
  IDC_SR_LABEL = 4083,
  IDC_SR_OPERATION = 4084,
};

class CDlgSendAndReceiveMgn : public CGridPage {
  DECLARE_DYNAMIC(CDlgSendAndReceiveMgn)

 public:
  static constexpr UINT IDD = 1004;

  explicit CDlgSendAndReceiveMgn(CWnd* pParent = nullptr);
  ~CDlgSendAndReceiveMgn() override;

  // The entry of a jump value (0 to 6; 5 none), empty for none.
  static CString EntryOfJump(int jump);
  void Layout() override;
  CTabDialog* ChildPage() const { return m_pChild.get(); }
  CComboBox& OperationBox() { return m_comboOperation; }
  // Keys typed on the host's own controls also go to the child page.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnOperationChanged();
  afx_msg LRESULT OnHostActivated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHostHidden(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageJump(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSetChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);

 private:
  // Selects the entry of the text; FALSE when the box lacks it.
  BOOL SelectEntry(const CString& text);
  void DestroyChild();

  CComboBox m_comboOperation;
  std::unique_ptr<CTabDialog> m_pChild;
  // What the child page takes from the host: its activation (stock documents) and the 输出报表 jump
  // (工序收发); empty for a child without it.
  std::function<void()> m_childActivated;
  std::function<void()> m_childOutputReport;
};
