// 导航设置 (dialog 1070): which entries the navigation drawer (PC设置) and the home page (WEB设置)
// show, under which names and in which order, edited in two grids of groups and their items and
// saved as the factory's whole menu; a scene's choices can be picked as a starting point.
#pragma once

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPGridCtrlEx.h"
#include "BCGPTabWnd.h"
#include "DBNavigationInfo.h"
#include "DBScenes.h"
#include "DialogExMid.h"
#include "ProgressDialogImplement.h"

class CDlgWizardSet : public CDialogExMid, public CProgressDialog_Implement {
  DECLARE_DYNAMIC(CDlgWizardSet)

 public:
  static constexpr UINT IDD = 1070;
  static constexpr UINT kMenuCommand = 33356;
  static constexpr UINT kPcGridId = 1000;
  static constexpr UINT kWebGridId = 1001;
  static constexpr UINT kTabId = 2207;
  static constexpr UINT kMoveUpId = 3890;
  static constexpr UINT kMoveDownId = 3891;
  static constexpr UINT kSceneComboId = 4223;
  static constexpr UINT kShowPaneId = 4262;
  static constexpr UINT kSimpleId = 4264;
  static constexpr UINT kRenameCommand = 35567;
  static constexpr int kMinRowHeight = 25;
  static constexpr UINT kAddSceneId = 5;
  static constexpr UINT kDeleteSceneId = 1420;
  static constexpr UINT kImportId = 1116;
  static constexpr UINT kExportId = 2110;
  // UM_TRANSFER_FILE_REPORT: the transfer library's report of one file to its window (wParam the
  // file's text, lParam four ints, the second non-zero once the file's transfer ended, 1 when it
  // succeeded).
  static constexpr UINT kTransferFileReport = 5121;

  explicit CDlgWizardSet(CWnd* pParent = nullptr);

  // The grids' rows as the entries a save posts (PC grid, then WEB grid), numbered.
  void CollectEntries(CDBNavigationInfoList& entries) const;
  // Saves the menu; with bTip the success tip, with bApply the selected scene applied.
  BOOL SaveNavigation(BOOL bTip, BOOL bApply);
  // Renames the active grid's selected row through the rename dialog.
  void RenameSelectedRow();
  // Moves the active grid's selected item up or down within its group.
  void MoveSelectedRow(BOOL bUp);
  void UpdateMoveButtons();
  // The combo's selection became the scene at that position (-1: none).
  void SelectScene(int nComboIndex);
  // 导入: a scene package made into a scene on the service, its table-style archive uploaded.
  void OnImportScene();
  // Starts the upload of the file to the object key; 0 when it was not started, else 1.
  int UploadSceneArchive(const CString& localPath, const CString& storagePath);
  // Once the records are posted and the upload has ended: the wait box closed, the result shown
  // and the scenes reloaded.
  void FinishImport();
  // The service applies the scene; its table-style archive is downloaded and unpacked.
  void ApplyScene(long long sceneId, const CString& sceneName);
  // The archive of the scene of that name into the folder; 1 when it was downloaded, else 0.
  int DownloadSceneArchive(const CString& sceneName, const CString& folder);
  // The scene archive folders under the base folder of the user's files.
  static CString ImportFolder();
  static CString DownloadFolder();
  // Whether the factory is the demo account of the configuration file (any letter case).
  static bool IsDemoAccount(const CString& demoAccount, const CString& factoryCode);

  // The configuration file holding [Setting] DemoAccount; the program folder's ConfigSvr.ini.
  CString m_strConfigFile;

  int PendingTransfers() const { return m_nPendingTransfers; }
  CBCGPGridCtrlEx& PcGrid() { return m_gridPc; }
  CBCGPGridCtrlEx& WebGrid() { return m_gridWeb; }
  CBCGPTabWnd& Tabs() { return m_tabs; }
  CBCGPGridCtrlEx& ActiveGrid() { return m_tabs.GetActiveTab() == 1 ? m_gridWeb : m_gridPc; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg LRESULT OnRowCheckClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridSelChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnRename() { RenameSelectedRow(); }
  afx_msg void OnMoveUp() { MoveSelectedRow(TRUE); }
  afx_msg void OnMoveDown() { MoveSelectedRow(FALSE); }
  afx_msg void OnSceneChanged() { SelectScene(m_comboScene.GetCurSel()); }
  afx_msg void OnAddScene();
  afx_msg void OnDeleteScene();
  afx_msg void OnImport() { OnImportScene(); }
  afx_msg LRESULT OnTransferReport(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownloaded(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWaitBoxPoll(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

 private:
  void CreateGrid(CBCGPGridCtrlEx& grid, UINT id);
  void BuildLists();
  void FillGrid(CBCGPGridCtrlEx& grid, const CDBNavigationInfoList& list, BOOL bLayout);
  void FillSceneCombo();

  CDBNavigationInfoList m_master;
  CDBNavigationInfoList m_pcList;
  CDBNavigationInfoList m_webList;
  CDBScenesList m_scenes;
  CBCGPGridCtrlEx m_gridPc;
  CBCGPGridCtrlEx m_gridWeb;
  CBCGPTabWnd m_tabs;
  CBCGPComboBox m_comboScene;
  CBCGPButton m_checkShowPane;
  CBCGPButton m_checkSimple;
  BOOL m_bMoving = FALSE;
  int m_nPendingTransfers = 0;
  // The import running: its scene, the records-saved and upload-finished marks, and whether the
  // upload failed.
  BOOL m_bImporting = FALSE;
  CString m_strImportName;
  int m_bRecordsSaved = 0;
  int m_bUploadFinished = 0;
  BOOL m_bUploadFailed = FALSE;
  void CloseWaitBox();
};
