// "上传文件": one print template into a module folder of the private or public library, with an
// optional preview picture and description. Its owner reads its lists again when it closes.
#pragma once

#include <memory>

#include "BCGPDialog.h"
#include "BCGPEdit.h"
#include "EditBrowseCtrl.h"
#include "ImageDib.h"
#include "PicutureCtrl.h"

inline constexpr UINT UM_CHILD_CLOSED_UPLOAD = 0x151C;

// A path edit whose browse button picks a file through the file dialog with its filter.
class CFileBrowseEdit : public CMFCEditBrowseCtrl {
 public:
  explicit CFileBrowseEdit(const char16_t* filter) : m_filter(filter) {}
  void OnBrowse() override;

 private:
  const char16_t* m_filter;
};

class CDlgUpload : public CBCGPDialog {
  DECLARE_DYNAMIC(CDlgUpload)

 public:
  enum { IDD = 1257 };
  static constexpr UINT IDC_UPLOAD_FILE = 4122;
  static constexpr UINT IDC_UPLOAD_PICTURE = 4623;
  static constexpr UINT IDC_UPLOAD_REMARK = 1069;
  static constexpr UINT IDC_UPLOAD_PREVIEW = 4619;
  static constexpr int kRemarkLimit = 200;

  explicit CDlgUpload(CWnd* pParent = nullptr);
  ~CDlgUpload() override;

  void SetTarget(int bPublic, const CString& module);

  CPicutureCtrl m_picture;
  CBCGPEdit m_editRemark;
  CFileBrowseEdit m_editFile{u"打印模板(*.repx)|*.repx||"};
  CFileBrowseEdit m_editPicture{u"图片文件(*.png;*.bmp;*.jpg)|*.png;*.bmp;*.jpg||"};

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPictureChanged();
  afx_msg void OnDestroy();

 private:
  std::unique_ptr<CDib> m_preview;
  int m_bPublic = 0;
  CString m_strModule;
};
