// 员工任务详情 (dialog 1078): the bundle tickets of one worker, still to do (待处理) or finished
// (已完成), made within a date range. A modeless window the staff work chart keeps for its life
// and reloads for each worker it is asked for.
#pragma once

#include <map>
#include <memory>

#include "BtnTimeDrop.h"
#include "DBBarCodeRd.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "TableKeys.h"

inline constexpr UINT IDC_STAFFINFO_PENDING = 4069;
inline constexpr UINT IDC_STAFFINFO_FINISHED = 4070;
inline constexpr UINT IDC_STAFFINFO_DATE = 2552;
inline constexpr char16_t kStaffWorkInfoSection[] = u"CDlgStaffWorkInfo";

// One ticket's grid row: the assignee as the name of the shared staff list (empty when unknown,
// coloured whenever the ticket has one) with the options, a printed ticket's count in green, the
// state by the list shown.
GridRowMap StaffTicketRow(const CDBBarCodeRdMgn_VData& ticket, const std::map<CString, CString>& staffNames,
                          const std::shared_ptr<std::vector<CString>>& options, BOOL finished);

class CDlgStaffWorkInfo : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgStaffWorkInfo)

 public:
  static constexpr UINT IDD = 1078;

  explicit CDlgStaffWorkInfo(CWnd* pParent = nullptr);
  ~CDlgStaffWorkInfo() override;

  void LoadRecords();
  // The opener's one call: the worker, the list to show and the assignable staff; the window is
  // made (as the parent's) when it is none, else its state follows; then loaded and shown.
  void ShowWorker(const CString& userId, int showFinished, const std::map<CString, CString>& assignable, CWnd* parent);

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  CBtnTimeDrop* DateButton() const { return m_pDateButton.get(); }
  const CDBBarCodeRdMgn_VList& Tickets() const { return m_tickets; }

  int m_nShowFinished = 0;                     // set by the opener: 1 opens on 已完成
  CString m_strUserId;                         // set by the opener: the worker
  std::map<CString, CString> m_mapAssignable;  // set by the opener: user id -> name
  CString m_strTableKey = tablekey::XmlStaffWorkInfo;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnClose();
  afx_msg void OnStateRadio();
  afx_msg LRESULT OnDateRangeChanged(WPARAM wParam, LPARAM lParam);

 private:
  void CreateDateButton();
  void CreateGrid();
  void Layout() override;

  std::unique_ptr<CBtnTimeDrop> m_pDateButton;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CDBBarCodeRdMgn_VList m_tickets;
};
