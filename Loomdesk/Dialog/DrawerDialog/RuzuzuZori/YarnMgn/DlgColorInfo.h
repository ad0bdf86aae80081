// 色号添加 / 色号修改 (template 1055): a yarn colour number with its fields in an entry grid of the
// factory's field settings (screen 17), its supplier picked from the 纱线厂家 suppliers (or made
// from the typed name), the service's own number on request, and up to five pictures kept on
// the service as files of kind 62.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "DBColorInfo.h"
#include "FieldPicturePopUp.h"

inline constexpr UINT IDC_COLORINFO_OK = 2512;
inline constexpr UINT IDC_COLORINFO_CANCEL = 8;
inline constexpr UINT IDC_COLORINFO_FIELDS = 4112;
inline constexpr UINT IDC_COLORINFO_CONTINUE = 4306;
inline constexpr UINT IDC_COLORINFO_AUTOCODE = 4689;
inline constexpr UINT IDC_COLORINFO_GRID_PLACE = 3505;
inline constexpr UINT IDC_COLORINFO_PICTURE_PLACE = 4570;
inline constexpr UINT IDC_COLORINFO_GRID = 4115;
// The picture panel's menu and its commands.
inline constexpr UINT IDR_COLORINFO_PICTURE_MENU = IDR_PICTURE_PANEL_MENU;
inline constexpr UINT ID_COLORINFO_PIC_ADD = ID_PICTURE_PANEL_ADD;
inline constexpr UINT ID_COLORINFO_PIC_PASTE = ID_PICTURE_PANEL_PASTE;
inline constexpr UINT ID_COLORINFO_PIC_DELETE = ID_PICTURE_PANEL_DELETE;

class CDlgColorInfo : public CFieldPicturePopUp {
  DECLARE_DYNAMIC(CDlgColorInfo)

 public:
  static constexpr UINT IDD = 1055;
  static constexpr int kFieldScreen = 17;
  static constexpr int kPictureKind = 62;

  explicit CDlgColorInfo(CWnd* pParent = nullptr);
  ~CDlgColorInfo() override;

  // Set by the opener before DoModal: edit the record (owned by the opener) instead of adding.
  BOOL editMode = FALSE;
  CDBColorInfoData* record = nullptr;
  // Called with each colour number saved by 继续添加.
  void SetCallback(std::function<void(CDBColorInfoData&)> fn) { m_callback = std::move(fn); }

  // For the openers' tests.
  BOOL HasAddedSome() const { return m_bAddedSome; }

  // The temporary folders of added and pasted pictures, and the folder of a colour number's
  // stored pictures ("" when the number cannot name a folder).
  static CString ConvertedPictureFolder();
  static CString PastedPictureFolder();
  static CString StoredPictureFolder(const CString& colorName);
  // The local file of a stored picture; "" when the number or the name cannot name one.
  static CString StoredPicturePath(const CString& colorName, const CString& fileName);
  // The file name of the panel's first picture, "#" as "-" when asked.
  static CString MainPictureName(const CString& path, BOOL replaceHash);

  afx_msg void OnAddPicture() override;
  afx_msg void OnPastePicture() override;
  afx_msg void OnDeletePicture() override;
  afx_msg void OnContinueAdd();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) override;
  void ShowRecordAgain() override;
  bool TypedIn(const CString& key) const override;
  int GridWidth(int clientWidth) const override;

 private:
  void LoadAutoCodeSetting();
  void FillGridFromRecord(const CDBColorInfoData& source, BOOL lock);
  void ReadGridIntoRecord(CDBColorInfoData& target) const;
  void FindSupplierCode(const CString& text);
  // Steps of the saves: FALSE stops.
  BOOL CheckSupplier(CDBColorInfoData& target);
  BOOL CheckNewColorName(const CDBColorInfoData& target) const;
  BOOL AddRecord(CDBColorInfoData& target);
  void UploadNewColorPictures(const CString& colorName);
  void EndWith(int result);

  void DownloadPictures();
  void ShowDownloadedPictures();
  BOOL UploadChangedPictures();
  BOOL IsNewPicture(const CString& md5) const;
  std::vector<CString> PanelPictures() const;

  std::function<void(CDBColorInfoData&)> m_callback;
  BOOL m_bAddedSome = FALSE;
  // The stored pictures shown at the start: local path and the stored file's ID.
  std::vector<std::pair<CString, long long>> m_downloaded;
};
