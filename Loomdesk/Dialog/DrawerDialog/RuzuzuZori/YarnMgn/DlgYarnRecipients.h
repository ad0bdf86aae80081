// 原料领用 (tab of 物料管理, template 3031): yarn a worker draws for an order (领用) or brings back
// (退回). One input grid per mode, rows from the factory's field settings of the mode's screen;
// beside it the records saved on this page since it opened, per mode. The entry rules fill the
// colour, dye lot and supplier from the order, the ticket or the colour number; a save checks the
// required fields, the order's approval and (issuing) the order's or ticket's need.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBBarCodeRd.h"
#include "DBWeavingOrderRd.h"
#include "DBYarnRecipientsRecord.h"
#include "DlgYarnRecipientsInfo.h"
#include "YarnEntryPage.h"
#include "YarnStockQuery.h"

class CBCGPGridItem;

// Controls of template 3031.
inline constexpr UINT IDC_YARNREC_ISSUE = 4061;
inline constexpr UINT IDC_YARNREC_RETURN = 4062;
inline constexpr UINT IDC_YARNREC_INPUT = 4115;
inline constexpr UINT IDC_YARNREC_RETURN_INPUT = 4116;
inline constexpr UINT IDC_YARNREC_SAVE = 7;
inline constexpr UINT IDC_YARNREC_CLEAR = 8;
inline constexpr UINT IDC_YARNREC_BATCH = 4150;
inline constexpr UINT IDC_YARNREC_MODIFY = 1612;
inline constexpr UINT IDC_YARNREC_DELETE = 1614;
inline constexpr UINT IDC_YARNREC_FIELDS = 1615;
inline constexpr UINT IDC_YARNREC_STOCK = 3025;
inline constexpr UINT IDC_YARNREC_RECORDS = 3038;
inline constexpr UINT IDC_YARNREC_SHOW_DRAWN = 4688;
// The command 修改 (menu 1183).
inline constexpr UINT ID_YARNREC_MODIFY = 33457;

class CDlgYarnRecipients : public CYarnEntryPage {
  DECLARE_DYNAMIC(CDlgYarnRecipients)

 public:
  static constexpr UINT IDD = 3031;
  static constexpr int kReturnMode = 0;
  static constexpr int kIssueMode = 1;

  explicit CDlgYarnRecipients(CWnd* pParent = nullptr);
  ~CDlgYarnRecipients() override;

  // From the host's current-order broadcast.
  void SetCurrentOrder(BOOL bUse, const CString& order);

  // ---- entry rules ----
  void LoadOrder(const CString& order);
  void FillColourDetails(const CString& colour);
  void FillDyeLots(const CString& order, const CString& colour);
  void OnBarcode(const CString& barcode);
  // 0: the grid into the record; 1: the record into the grid.
  void TransferInput(CDBYarnRecipientsRecordData& record, CJumpGrid* grid, int direction);
  BOOL CheckOverDraw(const CDBYarnRecipientsRecordData& record);
  void OnSave();
  void ClearInput();
  void OnDelete();
  void OnModify();
  // The reaction to a changed input cell of the current mode.
  void OnInputValueChanged(const CString& key, const CString& value);
  // A pick closed in the current input grid: the picked row's extras.
  void OnPicked(const CString& key, const GridRowMap& picked);
  void ReloadSavedRows() override;
  void OnFieldDisplaySettings();

  // The order read with the factory's approval rule ("加工单需要审核"); a refusal shows its reason.
  static BOOL OrderApproved(const CString& order, CDBWeavingOrderRd& header);

  // ---- 批量录入 ----
  // TRUE when every colour number and dye lot of the rows has stock for their summed weight.
  BOOL CheckBatchStock(const GridTableMap& rows);
  // The general pop-up's cell-changed callback: the dye lots of a colour number, the stock of a lot.
  int OnBatchCellChanged(WPARAM wParam, LPARAM lParam);
  // One record per row with a weight above 0, then the record grid again.
  void SaveBatchRows(const GridTableMap& rows);

  // What the tests and the host read.
  const std::vector<CYarnColourEntry>& GetColours(int mode) const { return m_colours[mode]; }
  const CString& GetPendingOrder() const { return m_strPendingOrder; }
  const CString& GetCurrentOrderNumber() const { return m_strCurrentOrder; }
  const CDBYarnRecipientsRecordData& GetRecord() const { return m_record; }
  int GetInputRebuilds() const { return m_nInputRebuilds; }
  CDlgYarnRecipientsInfo* GetDrawnPopup() const { return m_drawnPopup.get(); }
  // The candidate providers of the pickers (rows 0, 1, 2 ...); their number.
  int ListWorkers(GridTableMap& rows);
  // The id of the listed worker of that name, the list fetched again when the name is not in it;
  // empty for a name the list leaves out.
  CString WorkerIdOf(const CString& name);
  // FALSE, with a red tip naming the worker, when the record's worker name has no listed worker.
  static BOOL CheckWorkerListed(const CDBYarnRecipientsRecordData& record);
  int ListColours(GridTableMap& rows);
  int ListSuppliers(GridTableMap& rows) const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnModeChanged();
  afx_msg void OnBatchEntry();
  afx_msg void OnShowDrawn();
  afx_msg void OnModifyCommand();
  afx_msg LRESULT OnInputItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopupClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierAction(WPARAM wParam, LPARAM lParam);
  void InitOnFirstShow() override;
  void RebuildInputRows(int mode) override { BuildInputRows(mode); }
  int ScreenOfMode(int mode) const override;
  const CTableKey& RecordTableOfMode(int mode) const override;
  int RecordsTab() const override { return 4; }
  void Layout() override;

 private:
  void CreateRecordPanel(int mode);
  void CreateInputGrid(int mode);
  void BuildInputRows(int mode);
  std::unique_ptr<CBCGPGridItem> MakeInputCell(const CString& key);
  // The current order into the input's order row and loaded (issuing also empties the barcode).
  void ApplyCurrentOrder();
  void RefreshDrawnPopup();
  void UpdateNetWeight();
  CString KeyOfNotification(WPARAM wParam, LPARAM lParam) const;
  // The current mode's field settings require the tube weight or the tube count.
  bool TubeFieldRequired() const;
  void GeneralBatch(bool tubeRequired, int allowOverStock);
  void OrderBatch(bool tubeRequired, int allowOverStock);

  BOOL m_bUseCurrentOrder = FALSE;
  CString m_strCurrentOrder;
  std::array<GridTableMap, 2> m_colourRows;
  std::array<std::vector<CYarnColourEntry>, 2> m_colours;
  CDBYarnRecipientsRecordData m_record;
  CString m_strLastOrder;
  CString m_strLastWorker;
  std::map<CString, CString> m_mapWorkerIds;
  CDBBarCodeRdData m_lastTicket;
  CString m_strPendingOrder;
  CBCGPButton m_btnShowDrawn;
  std::unique_ptr<CDlgYarnRecipientsInfo> m_drawnPopup;
  int m_nInputRebuilds = 0;
};
