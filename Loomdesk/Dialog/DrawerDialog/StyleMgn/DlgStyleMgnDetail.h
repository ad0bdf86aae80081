// 款式详情: one style of the library created or changed: its fields in a field grid from the
// factory's settings of "StyleMgn", its pictures, its machine files and its colour groups by size.
// 保存 saves the style, then uploads new files and pictures and only then sends the deletions made
// in the dialog, so 取消 leaves the service as it was. Bodies by concern: DlgStyleMgnDetail.cpp
// (frame, fields, saving), ...Colours.cpp, ...Files.cpp, ...Pictures.cpp.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBFileInfo.h"
#include "DBGridFieldSet.h"
#include "DialogExMid.h"
#include "DlgPic.h"
#include "LayoutAnchors.h"
#include "ProgressDialogImplement.h"
#include "StyleRecordHolder.h"

class CDlgBCGGrid;
class CJumpGrid;

inline constexpr UINT IDC_STYLE_DETAIL_FIELDS_SETTINGS = 3;
inline constexpr UINT IDC_STYLE_DETAIL_FIELDS = 4447;
inline constexpr UINT IDC_STYLE_DETAIL_PICTURES = 4053;
inline constexpr UINT IDC_STYLE_DETAIL_FILES = 4442;
inline constexpr UINT IDC_STYLE_DETAIL_COLOURS = 4441;
inline constexpr UINT IDC_STYLE_DETAIL_GRID = 4448;
// Commands of the picture menu (998) and the file menu (1152).
inline constexpr UINT ID_STYLE_UPLOAD_FOLDER = 33477;
inline constexpr UINT ID_STYLE_ADD = 33271;
inline constexpr UINT ID_STYLE_PASTE = 33165;
inline constexpr UINT ID_STYLE_DELETE_PICTURE = 33268;
inline constexpr UINT ID_STYLE_DOWNLOAD = 33478;
inline constexpr UINT ID_STYLE_RENAME = 33479;
inline constexpr UINT ID_STYLE_DELETE_FILES = 33300;

// The field settings' table index of the style fields.
inline constexpr int kStyleFieldScreen = 18;

class CDlgStyleMgnDetail : public CDialogExMid, public CProgressDialog_Implement {
  DECLARE_DYNAMIC(CDlgStyleMgnDetail)

 public:
  static constexpr UINT IDD = 1151;

  explicit CDlgStyleMgnDetail(CWnd* pParent = nullptr);
  ~CDlgStyleMgnDetail() override;

  // 1 a new style, 2 the style set with SetStyleRecord.
  int m_nOpenMode = 1;
  // A copy of the style (none: nothing).
  void SetStyleRecord(const CStyleRecordHolder* style);
  CStyleRecordHolder* GetStyleRecord() const { return m_pStyle.get(); }
  // The style after IDOK, for the caller to own.
  std::unique_ptr<CStyleRecordHolder> TakeStyleRecord() { return std::move(m_pStyle); }

  // ---- one machine file or picture of the dialog ----
  struct StyleFile {
    CDBFileInfoData record;  // ID 0 for one added here
    CString staged;          // the local copy to upload; empty for one the service holds
    CString source;          // the file chosen for it; empty for one the service holds
  };
  const std::vector<std::unique_ptr<StyleFile>>& MachineFiles() const { return m_machineFiles; }
  CDlgPic& PicturePanel() { return m_dlgPic; }
  CJumpGrid* FieldGrid() const { return m_pFieldGrid.get(); }
  CDlgBCGGrid* ColourPanel() const { return m_pColourPanel.get(); }
  CDlgBCGGrid* FilePanel() const { return m_pFilePanel.get(); }
  const std::vector<CString>& SizeNames() const { return m_sizeNames; }

  // ---- commands (the menus' and the tests') ----
  void AddMachineFiles(const std::vector<CString>& paths);
  void OnAddFiles();
  void OnUploadFolder();
  void UploadFolderFiles(const std::vector<CString>& files);
  void OnDeleteFiles();
  void OnDownloadFiles();
  void OnAddPictures();
  // The picture paths as chosen: all refused when one fails; at most 5 in the group.
  void AddPictureFiles(const std::vector<CString>& paths);
  void OnPastePicture();
  // What 粘贴 would add from the clipboard now (kept until pasted).
  void ReadClipboardForPaste();
  void OnDeletePicture();
  int m_nSelectedPicture = -1;
  int m_nMenuTarget = 1;  // 1 machine files, 0 pictures
  int m_nPasteKind = 2;   // 0 picture files, 1 a bitmap, 2 nothing

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnFieldSettings();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnAddCommand();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnGridRightClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviewPressed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndWaitBox(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRenameFile() {}

 private:
  // frame and fields
  CRect PlaceOf(UINT id);
  void CreateFieldGrid();
  void FillFieldGrid();
  void ReadFieldGrid();
  CString FieldText(const CString& field) const;
  BOOL SaveSteps();
  void SendDeletions();
  // The panels follow the dialog's size: colours both ways, files in width, fields in height,
  // the buttons down; the pictures stay.
  void AnchorControls();
  void RestoreWindowRect();
  void SaveWindowRect();
  void CloseWaitBox();
  // colour groups
  void LoadSizeNames();
  void CreatePanels();
  void FillColourGroups();
  // machine files
  void InitFileGrid();
  void FillFileRows();
  BOOL UploadMachineFiles();
  BOOL NeedsUpload(const CString& md5) const;
  CString StageMachineFile(const CString& source);
  void ShowFileMenu(CPoint point);
  // pictures
  void InitPicturePanel();
  void LoadPictures();
  void ShowLoadedPictures();
  BOOL UploadPictures();

  std::unique_ptr<CStyleRecordHolder> m_pStyle;
  CBCGPStatic m_staticPictures, m_staticColours, m_staticFiles, m_staticFields;
  std::unique_ptr<CDlgBCGGrid> m_pColourPanel;
  std::unique_ptr<CDlgBCGGrid> m_pFilePanel;
  CDlgPic m_dlgPic;
  std::unique_ptr<CJumpGrid> m_pFieldGrid;
  CDBGridFieldSetList m_fieldSettings;
  CDBFileInfoList m_serviceFiles;
  CString m_strExportFolder;
  std::vector<std::unique_ptr<StyleFile>> m_machineFiles;
  std::vector<long long> m_pictureIds;       // the service id of each picture of group 0, 0 for a new one
  std::vector<long long> m_deletedFiles;     // machine files to delete after a successful save
  std::vector<long long> m_deletedPictures;  // pictures to delete after a successful save
  std::vector<CString> m_pendingPaste;
  std::vector<BYTE> m_clipboardImage;
  std::vector<CString> m_loadedPictures;
  std::vector<CString> m_sizeNames;
  CLayoutAnchors m_anchors;
  CString m_strStagingFolder;  // this dialog's machine-file copies, one folder per file
  int m_nStaged = 0;
};
