// 基础信息: the own factory's profile on the service (name, contact, phone, the processes it takes
// on, the pricing unit with its piece count) and its custom welcome picture, uploaded under the
// factory's Welcome folder after a successful save.
#pragma once

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "ColorControls.h"
#include "DialogExMid.h"
#include "DlgPic.h"
#include "Hyperlink.h"
#include "SearchEdits.h"

class CDBFactoryListData;

namespace ourfactory {

inline constexpr char16_t kUnitPiece[] = u"元/件";
inline constexpr char16_t kUnitDozen[] = u"元/打";
inline constexpr char16_t kUnitPack[] = u"元/包";
inline constexpr int kNameLimit = 100;
inline constexpr long long kPictureLimit = 30LL * 1024 * 1024;

// The piece count a unit sets ("" keeps the list's text) and whether the list is enabled.
struct UnitCount {
  const char16_t* count;
  bool enabled;
};
UnitCount CountOfUnit(const CString& unit);
// Why a chosen picture is refused ("" when it is taken): a file name over 100 characters, a size
// that cannot be read or of 30 MiB or more.
CString PictureProblem(const CString& path);
// The object key of the factory's welcome picture under the storage's root and environment
// folders; empty for a name that is no plain file name.
CString WelcomePictureKey(const CString& root, const CString& env, const CString& factoryCode, const CString& name);

}  // namespace ourfactory

class CDlgOurFactoryInfo : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgOurFactoryInfo)

 public:
  enum { IDD = 999 };
  static constexpr UINT IDC_OF_HINT = 2616;
  static constexpr UINT IDC_OF_NAME = 4047;
  static constexpr UINT IDC_OF_CONTACT = 2348;
  static constexpr UINT IDC_OF_PHONE = 4048;
  static constexpr UINT IDC_OF_PROCESSES = 3911;
  static constexpr UINT IDC_OF_UNIT = 4054;
  static constexpr UINT IDC_OF_COUNT = 4055;
  static constexpr UINT IDC_OF_COUNT_LABEL = 4053;
  static constexpr UINT IDC_OF_VIDEO = 3919;
  static constexpr UINT IDC_OF_MANUAL = 4056;
  static constexpr UINT IDC_OF_PICTURE = 4627;
  static constexpr UINT IDC_OF_SAVE = 7;
  static constexpr UINT ID_OF_ADD_PICTURE = 33271;
  static constexpr UINT ID_OF_PASTE_PICTURE = 33165;
  static constexpr UINT ID_OF_DELETE_PICTURE = 33268;
  static constexpr UINT IDR_OF_PICTURE_MENU = 998;
  static constexpr UINT UM_OPEN_FILE_FAILED = 5214;

  explicit CDlgOurFactoryInfo(CWnd* pParent = nullptr);
  ~CDlgOurFactoryInfo() override;

  // The checks and the add of the picture file chosen in the add dialog.
  void AddPictureFile(const CString& path);
  // The welcome pictures of the panel uploaded; FALSE at the first failure.
  BOOL UploadWelcomePictures();

  CString m_strPicName;  // the file name of the panel's picture
  CColorStatic m_hint;
  CBCGPEdit m_editName;
  CBCGPEdit m_editContact;
  CBCGPEdit m_editPhone;
  CDataDicEdit m_editProcesses;
  CBCGPComboBox m_comboUnit;
  CBCGPComboBox m_comboCount;
  CHyperlink m_linkVideo;
  CHyperlink m_linkManual;
  CDlgPic m_dlgPic;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSave();
  afx_msg void OnUnitChanged();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnAddPicture();
  afx_msg void OnDeletePicture();
  afx_msg LRESULT OnPanelClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenFileFailed(WPARAM wParam, LPARAM lParam);

 private:
  void ShowProfile(const CDBFactoryListData& factory);
  void ShowSavedPicture(const CDBFactoryListData& factory);
};

// Registers 基础信息 as the frame's command 33272: on a save the frame hears UM_OWN_FACTORY_SAVED.
void RegisterOurFactoryInfoCommand();
