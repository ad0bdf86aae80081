// The customer-service dialog (the contacts, a click copies a phone number)
// and the dialog with the QR code of the mobile companion program. Contacts,
// pictures, caption and hint are settings of the deployment.
#pragma once

#include <array>
#include <memory>

#include "BCGPControls.h"
#include "ControlsEx.h"
#include "DialogExMid.h"
#include "Gdi.h"
#include "QrCode.h"

namespace Gdiplus {
class Image;
}

inline constexpr UINT IDD_CUSTOMER_SERVICE = 1299;
inline constexpr UINT IDD_WEB_QRCODE = 1225;
inline constexpr UINT IDC_SERVICE_NAMES = 1192;
inline constexpr UINT IDC_SERVICE_LABELS = 1193;
inline constexpr UINT IDC_SERVICE_PHONE1 = 4649;
inline constexpr UINT IDC_SERVICE_PICTURE = 4644;
inline constexpr UINT IDC_QRCODE_FRAME = 4053;
inline constexpr UINT IDC_QRCODE_HINT = 4511;

struct CServiceContact {
  CString name;
  CString phone;
  CString regions;
};

// The contacts of "ConfigSvr.ini" ([CustomerService] Name1..3, Phone1..3, Regions1..3) beside
// the program; neutral placeholders where none are set.
std::array<CServiceContact, 3> LoadServiceContacts(const CString& configFile);

// What stands in for a picture that cannot be had: a light box with the word "无图片".
void DrawPicturePlaceholder(CDC& dc, const CRect& box);

// A phone button: white, its caption at the top left in the label font.
class CPhoneButton : public CBCGPButton {
 public:
  CFont* m_pFont = nullptr;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The hand cursor over the button.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDlgCustomerService : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgCustomerService)

 public:
  explicit CDlgCustomerService(CWnd* pParent = nullptr);
  ~CDlgCustomerService() override;
  const std::array<CServiceContact, 3>& Contacts() const { return m_contacts; }
  // Puts "name：phone" of the contact on the clipboard; the dialog stays open.
  void OnCopyPhone(int index);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnPhone1();
  afx_msg void OnPhone2();
  afx_msg void OnPhone3();

 private:
  std::array<CServiceContact, 3> m_contacts;
  CBCGPStatic m_names;
  CBCGPStatic m_labels;
  std::array<CPhoneButton, 3> m_phones;
  CToolTipCtrl m_tips;
  CFont m_nameFont;
  CFont m_labelFont;
  std::unique_ptr<Gdiplus::Image> m_picture;
};

class CDlgShowWebQRCode : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgShowWebQRCode)

 public:
  explicit CDlgShowWebQRCode(CWnd* pParent = nullptr);
  ~CDlgShowWebQRCode() override;
  // Where the picture is drawn in the client area.
  CRect PictureRect() const;
  // The text of the QR code drawn when no picture of it is configured (empty otherwise).
  const CString& QrText() const { return m_strQrText; }
  const loom::ui::QrModules& QrCode() const { return m_qr; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

 private:
  std::unique_ptr<Gdiplus::Image> m_picture;
  CString m_strQrText;
  loom::ui::QrModules m_qr;
  int m_nModulePixels = 0;
};
