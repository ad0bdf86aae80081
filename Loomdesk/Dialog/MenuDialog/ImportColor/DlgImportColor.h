// 导入色号: colour numbers read from a workbook's first sheet and saved on the service by one worker,
// every step a coloured line in the dialog's list; Start, Pause, Continue and Stop steer the worker.
// The finished-goods and yarn stock-in imports (DlgImportStock.h, DlgImportYarn.h) share this shell.
#pragma once

#include <functional>
#include <memory>

#include "BCGPControls.h"
#include "ColorControls.h"
#include "DBGridFieldSet.h"
#include "DialogExMid.h"
#include "EditBrowseCtrl.h"
#include "ImportRun.h"
#include "WinTypes.h"

inline constexpr UINT IDC_IMPORT_PATH = 4122;
inline constexpr UINT IDC_IMPORT_START = 3316;
inline constexpr UINT IDC_IMPORT_PAUSE = 2998;
inline constexpr UINT IDC_IMPORT_STOP = 1612;
inline constexpr UINT IDC_IMPORT_LIST = 2374;

class CDBSupplierMgnList;

// The workbook path: read-only, its button opens the file dialog for .xls and .xlsx.
class CImportPathEdit : public CMFCEditBrowseCtrl {
 public:
  void OnBrowse() override;
};

class CDlgImportColor : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgImportColor)

 public:
  static constexpr UINT IDD = 1130;
  enum ImportState { kIdle = 0, kRunning = 1, kPaused = 2 };

  explicit CDlgImportColor(CWnd* pParent = nullptr);
  ~CDlgImportColor() override;

  // Set from construction on and by every saved record; the opener reloads when it is set.
  int m_nChanged = 1;

  int GetImportState() const { return m_nState; }
  // The worker of the current run; null when none.
  HANDLE GetWorker() const { return m_hWorker; }
  CColorListBox& GetLogList() { return m_listLog; }
  CMFCEditBrowseCtrl& GetPathEdit() { return m_editPath; }
  const ImportColumnMap& GetColumnMap() const { return m_columns; }

 protected:
  // The sister dialogs' shell: their own template, caption and field-settings table.
  CDlgImportColor(UINT idd, const CString& caption, const CString& fieldTable, CWnd* pParent);

  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnClose();
  void OnCancel() override;
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnStartClicked() { OnStart(); }
  afx_msg void OnStopClicked() { OnStop(); }
  afx_msg void OnPause();

  virtual void OnStart();
  virtual void OnStop();
  // The field settings are loaded: prepare the maps.
  virtual void BuildColumnMap();
  // The worker's body for a run of the workbook at m_strPath.
  virtual std::function<void(ImportRun&)> MakeImportWork();

  void AddLogLine(const CString& text, COLORREF colour, BOOL clear = FALSE);
  void UpdateButtons();
  // The path checks of Start; TRUE when a run may start (m_strPath set).
  BOOL TakeWorkbookPath();
  void StartImportThread();
  void FinishImport();

  CString m_strFieldTable;
  CDBGridFieldSetList m_fieldSettings;
  ImportColumnMap m_columns;
  CString m_strPath;
  int m_nState = kIdle;
  int m_nSaved = 0;
  int m_nFailed = 0;

 private:
  void HandleNotes(ImportRun& run);

  CImportPathEdit m_editPath;
  CBCGPButton m_btnStart;
  CBCGPButton m_btnPause;
  CBCGPButton m_btnStop;
  CColorListBox m_listLog;
  std::shared_ptr<CDBSupplierMgnList> m_suppliers;
  // The current run, shared with its worker; the worker's notes reach this dialog while it is
  // the current run and the dialog lives (the token dies with the dialog).
  std::shared_ptr<ImportRun> m_run;
  std::shared_ptr<CDlgImportColor*> m_self;
  HANDLE m_hWorker = nullptr;
};

// Registers the import dialogs' shell under the template id with the caption.
void RegisterImportDialogTemplate(UINT idd, const CString& caption);
