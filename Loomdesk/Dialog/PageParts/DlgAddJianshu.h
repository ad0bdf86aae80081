// 追加件数 (template 996): the rows the order entry page hands in, where the pieces to append
// are typed, over the order's earlier appended-pieces records (shown or hidden by 显示追加记录,
// remembered per user). OK hands back the edited rows and the reason; Cancel hands back nothing.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DBAddJianshuRecords.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"

inline constexpr UINT IDC_ADD_JIANSHU_SHOW_RECORDS = 4572;
inline constexpr UINT IDC_ADD_JIANSHU_REASON_LABEL = 4573;
inline constexpr UINT IDC_ADD_JIANSHU_REASON = 4523;

class CDlgAddJianshu : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgAddJianshu)

 public:
  static constexpr UINT IDD = 996;
  explicit CDlgAddJianshu(CWnd* pParent = nullptr);
  ~CDlgAddJianshu() override;

  // The entry grid's columns and a copy of its rows.
  void SetRecordsAndTableAttri(const GridTableMap& rows, const tag_GridCtrl_TableAtrri& attr);
  // The entry rows: as edited after OK, empty after Cancel.
  void GetRecords(GridTableMap& rows) const;

  CDlgBCGGrid* EntryPanel() const { return m_pGridEntry.get(); }
  CDlgBCGGrid* RecordsPanel() const { return m_pGridRecords.get(); }
  void Layout() override;

  CBCGPButton m_checkShowRecords;
  CBCGPButton m_btnOK;
  CBCGPButton m_btnCancel;
  int m_nShowRecords = 0;
  CString m_strReason;
  const CDBAddJianshuRecordsList* m_pRecordsList = nullptr;  // not owned; set before DoModal

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnShowRecords();

 private:
  void AnchorBottomControls();

  std::unique_ptr<CDlgBCGGrid> m_pGridEntry;
  std::unique_ptr<CDlgBCGGrid> m_pGridRecords;
  GridTableMap m_mapEntryRows;
  GridTableMap m_mapRecordRows;
  tag_GridCtrl_TableAtrri m_entryAttr;
  // Distances of the bottom controls from the client's bottom (and right) edge.
  struct Anchor {
    UINT id;
    bool right;
    CPoint offset;
  };
  std::vector<Anchor> m_anchors;
};
