// "打印模板库": the module folders of the template library, the templates of the selected module
// in the private or public cloud folder, their descriptions and preview pictures, and the
// commands that move templates between the local template store and the cloud.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "BCGPEdit.h"
#include "BCGPGridCtrlEx.h"
#include "ColorControls.h"
#include "CopyDigests.h"
#include "DBFileInfo.h"
#include "DlgFileProcessMesg.h"
#include "DlgPic.h"
#include "GridPage.h"
#include "ProgressDialogImplement.h"

// Shows the template library and moves templates between local folders and the cloud. The module
// folders and the template records loaded into the members are what the commands work on. A bulk
// command goes through StartBulk, which copies that state into a BulkJob and runs one member
// function on the worker thread. The worker writes its lines to the progress window, and its end
// comes back to the UI thread as UM_BULK_DONE, handled by OnBulkDone. One worker runs at a time,
// so bulk runs never overlap.
class CDlgPrintTemplate : public CGridPopUp, public CProgressDialog_Implement {
  DECLARE_DYNAMIC(CDlgPrintTemplate)

 public:
  enum { IDD = 1254 };
  static constexpr UINT kMenuCommand = 33349;
  static constexpr UINT IDC_FOLDER_TABS = 4658;
  static constexpr UINT IDC_MODULE_LIST = 4617;
  static constexpr UINT IDC_GRID_PLACE = 4618;
  static constexpr UINT IDC_PICTURE_PLACE = 4619;
  static constexpr UINT IDC_REMARK = 1069;
  static constexpr UINT IDC_BACKUP_ALL = 4662;
  static constexpr UINT IDC_DOWNLOAD_ALL = 4663;
  static constexpr UINT IDC_DELETE_ALL = 4664;
  static constexpr UINT IDC_UPLOAD_FOLDER = 4660;
  static constexpr UINT IDC_UPLOAD = 4621;
  static constexpr UINT IDC_DOWNLOAD = 4622;
  static constexpr UINT IDC_DELETE = 1614;
  static constexpr UINT IDC_SET_REMARK = 4659;
  static constexpr UINT IDC_TEMPLATE_GRID = 3000;
  static constexpr UINT ID_PICTURE_ADD = 33271;
  static constexpr UINT ID_PICTURE_PASTE = 33165;
  static constexpr UINT ID_PICTURE_DELETE = 33268;
  static constexpr int kMinWidth = 980;
  enum Column { colName, colUploader, colTime, colId, colUploaderId, colAccount, colRemark, NumberOfColumns };

  explicit CDlgPrintTemplate(CWnd* pParent = nullptr);
  ~CDlgPrintTemplate() override;

  void CancelWaitBox() override;

  void RefreshTemplateLists();
  void FillTemplateGrid();
  void DownloadPreviewPictures();
  void ClearTemplateDetail();
  void Layout() override;
  // The module line selected, empty when none.
  CString SelectedModule() const;
  int FolderTab() const;
  // Whether a bulk worker runs now.
  bool BulkWorkerRunning() const { return m_bBulkRunning.load(); }

  CListBox m_listModules;
  CBCGPGridCtrlEx m_grid;
  CBCGPEdit m_editRemark;
  CMyTabCtrl m_tabFolders;
  // The values are module names, and the bulk backup turns each one into a folder of the local
  // template store.
  std::map<int, CString> m_moduleFolders;
  CDBFileInfoList m_templates;
  CDBFileInfoList m_pictures;
  int m_bMayEditPublic = 0;
  CDlgPic m_picturePanel;
  // Created at the first bulk run and shown again by later ones. The worker adds its lines here.
  CDlgFileProcessMesg m_progress;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnUpload();
  afx_msg void OnDownload();
  afx_msg void OnDelete();
  afx_msg void OnSetRemark();
  afx_msg void OnDeleteAll();
  afx_msg void OnUploadFolder();
  afx_msg void OnBackupAll();
  afx_msg void OnDownloadAll();
  afx_msg void OnModuleSelChange();
  afx_msg LRESULT OnTemplateSelChanged(WPARAM, LPARAM);
  afx_msg void OnFolderTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnUploadPicture();
  afx_msg void OnDeletePicture();
  afx_msg LRESULT OnPreviewClicked(WPARAM, LPARAM);
  afx_msg LRESULT OnUploadDialogClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnEndWaitBox(WPARAM, LPARAM);
  afx_msg LRESULT OnBulkDone(WPARAM, LPARAM);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

 private:
  // What a worker works on, copied on the UI thread at the press.
  struct TemplateCopy {
    long long id;
    CString key, name, md5;
  };
  // A worker reads this copy instead of the members, so the lists can be reloaded on the UI thread
  // while it runs.
  struct BulkJob {
    std::map<int, CString> modules;
    // The backup uses these to recognise files already stored, while the download uses them as its
    // work list.
    std::vector<TemplateCopy> templates;
    int tab = 0;
    // The data root, read before the thread starts so that the worker needs no call to PageHost.
    CString root;
  };
  void InitTemplateGrid();
  void InitPicturePanel();
  void LoadModuleFolders();
  void ShowTemplatePicture(const CString& path);
  void ShowProgressWindow();
  void SelectRowById(long long id);
  long long RowId(int row) const;
  long long CurrentRowId() const;
  const CDBFileInfoData* FindTemplate(long long id) const;
  const CDBFileInfoData* FindPicture(long long id) const;
  bool IsKnownTemplateMd5(const CString& md5) const;
  // Returns true once the worker has started, not when it has finished; false means another run is
  // still active and nothing was changed.
  bool StartBulk(void (CDlgPrintTemplate::*body)(const BulkJob&));
  void BackupAllTemplates(const BulkJob& job);
  void DownloadAllTemplates(const BulkJob& job);
  void EnableEditing();

  printtemplate::CopyDigests m_pictureDigests;  // the preview cache's copies, checked on each refresh
  // Stays joinable after its body has ended, until OnBulkDone or the next StartBulk joins it.
  std::thread m_worker;
  // Set just before the thread is created and cleared after the last progress line is flushed, but
  // before UM_BULK_DONE is posted.
  std::atomic<bool> m_bBulkRunning{false};
  std::atomic<bool> m_bBackupRefresh{false};  // set by a backup that ended normally
};

void RegisterPrintTemplateWindow();
