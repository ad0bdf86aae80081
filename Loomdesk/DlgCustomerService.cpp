/*
 * Runs two pop-up dialogs fed from an ini file: service contacts whose phone numbers can be
 * copied, and a QR code. Each constructor makes sure the dialog templates are registered,
 * OnInitDialog reads the settings and places the controls in pixels, and OnPaint draws the
 * background and picture itself. The contacts are read at construction and the pictures at
 * initialisation, so a later change of the file does not reach a dialog already open.
 */
#include "DlgCustomerService.h"

#include <algorithm>

#include "ClipboardHelpers.h"
#include "Cursor.h"
#include "DialogTemplate.h"
#include "FileHelpers.h"
#include "ImageGdiplus.h"
#include "IniFile.h"
#include "LoomdeskApp.h"

IMPLEMENT_DYNAMIC(CDlgCustomerService, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgShowWebQRCode, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kLabelGrey = RGB(127, 127, 127);

CString ConfigFile() { return theApp().m_strExeFolder + u"\\ConfigSvr.ini"; }

// Both dialogs call this, and either call registers both templates; looking each one up first
// keeps a second dialog from registering it again.
void RegisterTemplates() {
  if (!ui::FindDialogTemplate(IDD_CUSTOMER_SERVICE)) {
    ui::RegisterDialogTemplate(
        {IDD_CUSTOMER_SERVICE,
         CString(u"联系客服"),
         387,
         280,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::LText(u"", IDC_SERVICE_NAMES, 3, 7, 220, 266), ui::LText(u"", IDC_SERVICE_LABELS, 13, 7, 220, 266),
          ui::Control(u"", IDC_SERVICE_PHONE1, ui::ControlClass::Button, BS_OWNERDRAW, 77, 32, 80, 17),
          ui::Control(u"", IDC_SERVICE_PHONE1 + 1, ui::ControlClass::Button, BS_OWNERDRAW, 77, 108, 80, 17),
          ui::Control(u"", IDC_SERVICE_PHONE1 + 2, ui::ControlClass::Button, BS_OWNERDRAW, 77, 184, 80, 17),
          ui::LText(u"", IDC_SERVICE_PICTURE, 213, 33, 167, 167)}});
  }
  // The hidden frame control shows nothing; OnSize uses its top edge as the anchor for the hint.
  if (!ui::FindDialogTemplate(IDD_WEB_QRCODE)) {
    ui::RegisterDialogTemplate({IDD_WEB_QRCODE,
                                CString(u"Loomdesk小程序"),
                                367,
                                402,
                                ui::kPopupDialogStyle | WS_THICKFRAME,
                                0,
                                CString(u"MS Shell Dlg"),
                                9,
                                {ui::LText(u"", IDC_QRCODE_FRAME, 0, 0, 10, 10).Hidden(),
                                 ui::CText(u"", IDC_QRCODE_HINT, 100, 300, 267, 33)}});
  }
}

// A configured picture file; null when none is set or it cannot be read.
std::unique_ptr<Gdiplus::Image> LoadPicture(const CString& key) {
  const CString path = ReadIniValue(u"CustomerService", key, ConfigFile());
  if (!path.IsEmpty()) {
    // GDI+ can return an image object even for a file it failed to load, so the status is checked
    // as well as the pointer.
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(path));
    if (image && image->GetLastStatus() == Gdiplus::Ok) return image;
  }
  return nullptr;
}

// Light margin on each side of the code, counted in modules; it enters both the module size and
// the drawn rectangle.
constexpr int kQrQuietModules = 4;
constexpr int kQrSide = 300;  // pixels the code is made about as wide as

}  // namespace

void DrawPicturePlaceholder(CDC& dc, const CRect& box) {
  dc.FillSolidRect(&box, RGB(235, 238, 242));
  CBrush frame(RGB(190, 196, 204));
  dc.FrameRect(&box, &frame);
  CFont font;
  font.CreateFont(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  CFont* old = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(127, 127, 127));
  CRect text = box;
  dc.DrawText(CString(u"无图片"), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The previous font goes back into the DC before the local one is destroyed at the end of the
  // function.
  dc.SelectObject(old);
}

namespace {}  // namespace

std::array<CServiceContact, 3> LoadServiceContacts(const CString& configFile) {
  const char16_t* defaultNames[] = {u"客服一", u"客服二", u"客服三"};
  const char16_t* defaultPhones[] = {u"00000000001", u"00000000002", u"00000000003"};
  const char16_t* defaultRegions[] = {u"华北、东北、西北地区", u"华东地区", u"华中、华南、西南地区"};
  std::array<CServiceContact, 3> contacts;
  for (int i = 0; i < 3; ++i) {
    CString suffix;
    suffix.Format(u"%d", i + 1);
    // Each field falls back on its own: with only Name2 set, the second contact shows that name
    // with the default phone and regions. Index 1 reads the keys ending in 2.
    const auto read = [&](const char16_t* key, const char16_t* fallback) {
      const CString value = ReadIniValue(u"CustomerService", CString(key) + suffix, configFile);
      return value.IsEmpty() ? CString(fallback) : value;
    };
    contacts[static_cast<size_t>(i)] = {read(u"Name", defaultNames[i]), read(u"Phone", defaultPhones[i]),
                                        read(u"Regions", defaultRegions[i])};
  }
  return contacts;
}

LRESULT CPhoneButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    // TRUE ends the cursor handling; passed on to the base class, the message could replace the
    // hand with the default cursor.
    return TRUE;
  }
  return CBCGPButton::WindowProc(message, wParam, lParam);
}

// Paints the whole button, which the template creates as owner-drawn, so no border or pressed look
// appears. The font is borrowed: whoever sets m_pFont must keep it alive as long as the button
// paints with it.
void CPhoneButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  dc->FillSolidRect(&rect, RGB(255, 255, 255));
  CString caption;
  GetWindowText(caption);
  CFont* old = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(caption, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE);
  if (old) dc->SelectObject(old);
}

// ---- CDlgCustomerService --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgCustomerService, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_SERVICE_PHONE1, &CDlgCustomerService::OnPhone1)
  ON_BN_CLICKED(IDC_SERVICE_PHONE1 + 1, &CDlgCustomerService::OnPhone2)
  ON_BN_CLICKED(IDC_SERVICE_PHONE1 + 2, &CDlgCustomerService::OnPhone3)
END_MESSAGE_MAP()

CDlgCustomerService::CDlgCustomerService(CWnd* pParent)
    : CDialogExMid(IDD_CUSTOMER_SERVICE, pParent), m_contacts(LoadServiceContacts(ConfigFile())) {
  // The base class already has the template's id at this point; the template itself must be
  // registered before the window is created.
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

CDlgCustomerService::~CDlgCustomerService() = default;

BOOL CDlgCustomerService::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels: it never scrolls
  const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
  // Centred on the primary screen, not on the parent: 1920 x 1080 gives the position 670, 330.
  SetWindowPos(nullptr, (cx - 580) / 2, (cy - 420) / 2, 580, 420, SWP_NOZORDER);
  m_names.SubclassDlgItem(IDC_SERVICE_NAMES, this);
  m_labels.SubclassDlgItem(IDC_SERVICE_LABELS, this);
  // The two text controls overlap on purpose of layout: each has blank lines where the other has
  // text, and OnCtlColor keeps both transparent.
  m_names.SetWindowPos(nullptr, 5, 10, 330, 400, SWP_NOZORDER);
  m_labels.SetWindowPos(nullptr, 20, 10, 330, 400, SWP_NOZORDER);
  CString names = m_contacts[0].name + u"\n\n";
  CString labels;
  for (size_t i = 0; i < m_contacts.size(); ++i) {
    if (i > 0) names += u"\n\n\n\n" + m_contacts[i].name + u"\n\n";
    labels += u"\n\n联系电话：\n\n负责地区：" + m_contacts[i].regions;
    if (i + 1 < m_contacts.size()) labels += u"\n\n";
  }
  m_names.SetWindowText(names);
  m_labels.SetWindowText(labels);
  // The names are underlined, the labels are not. Both fonts are members because a control keeps
  // using the font handle it was given without owning it.
  m_nameFont.CreateFont(19, 0, 0, 0, FW_NORMAL, FALSE, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"黑体");
  m_labelFont.CreateFont(19, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  m_names.SetFont(&m_nameFont);
  m_labels.SetFont(&m_labelFont);
  // The tooltip window must exist before the loop adds the buttons to it.
  m_tips.Create(this);
  for (size_t i = 0; i < m_phones.size(); ++i) {
    CPhoneButton& phone = m_phones[i];
    // The three buttons have consecutive ids starting at IDC_SERVICE_PHONE1, in the order of the
    // contacts.
    phone.SubclassDlgItem(IDC_SERVICE_PHONE1 + static_cast<UINT>(i), this);
    phone.m_pFont = &m_labelFont;
    phone.SetWindowText(m_contacts[i].phone);
    // Lines up with the phone labels: the text starts at 10 and two lines of 19 pixels give 48;
    // six lines give the step of 114, so the buttons sit at 48, 162 and 276.
    phone.SetWindowPos(nullptr, 115, 48 + 114 * static_cast<int>(i), 120, 25, SWP_NOZORDER);
    m_tips.AddTool(&phone, u"单击复制");
  }
  m_picture = LoadPicture(u"Picture");
  // The control covers the same square that OnPaint draws into; the two sets of numbers must be
  // changed together.
  if (CWnd* picture = GetDlgItem(IDC_SERVICE_PICTURE)) picture->SetWindowPos(nullptr, 320, 50, 250, 250, SWP_NOZORDER);
  return TRUE;
}

void CDlgCustomerService::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  // DrawImage takes a width and height, CRect takes the right and bottom edges: 320 + 250 = 570
  // and 50 + 250 = 300 describe the same square.
  if (m_picture)
    Gdiplus::Graphics(dc.GetSafeHdc()).DrawImage(m_picture.get(), 320, 50, 250, 250);
  else
    DrawPicturePlaceholder(dc, CRect(320, 50, 570, 300));
}

HBRUSH CDlgCustomerService::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd == &m_names || pWnd == &m_labels) {
    if (pWnd == &m_labels) pDC->SetTextColor(kLabelGrey);
    pDC->SetBkMode(TRANSPARENT);
    // With the hollow brush neither control erases its background, so the white from OnPaint and
    // the other control's text stay visible. A stock brush needs no deletion.
    return static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
  }
  return CDialogExMid::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgCustomerService::OnCopyPhone(int index) {
  // The buttons pass 0 to 2, but the method is public, so another index is ignored and the
  // clipboard stays as it was.
  if (index < 0 || index >= static_cast<int>(m_contacts.size())) return;
  const CServiceContact& contact = m_contacts[static_cast<size_t>(index)];
  CopyTextToClipboard(contact.name + u"：" + contact.phone);
}

// A click handler in the message map gets no argument, so each button has its own, which supplies
// the contact's index.
void CDlgCustomerService::OnPhone1() { OnCopyPhone(0); }
void CDlgCustomerService::OnPhone2() { OnCopyPhone(1); }
void CDlgCustomerService::OnPhone3() { OnCopyPhone(2); }

// ---- CDlgShowWebQRCode ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgShowWebQRCode, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgShowWebQRCode::CDlgShowWebQRCode(CWnd* pParent) : CDialogExMid(IDD_WEB_QRCODE, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

CDlgShowWebQRCode::~CDlgShowWebQRCode() = default;

BOOL CDlgShowWebQRCode::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels: it never scrolls
  // The caption is set before the QR text is chosen, because the window text serves as that text
  // when none is configured.
  const CString caption = ReadIniValue(u"CustomerService", u"QrCaption", ConfigFile());
  if (!caption.IsEmpty()) SetWindowText(caption);
  const CString hint = ReadIniValue(u"CustomerService", u"QrHint", ConfigFile());
  SetDlgItemText(IDC_QRCODE_HINT, hint.IsEmpty() ? CString(u"打开微信 扫一扫") : hint);
  m_picture = LoadPicture(u"QrPicture");
  if (!m_picture) {
    // Without a picture of it the code is made from its text: the deployment's, else the
    // companion program's name as the caption gives it.
    m_strQrText = ReadIniValue(u"CustomerService", u"QrText", ConfigFile());
    if (m_strQrText.IsEmpty()) GetWindowText(m_strQrText);
    m_qr = loom::ui::EncodeQr(m_strQrText);
    // The module size is rounded down but never below 4 pixels. 25 modules and 8 of margin give
    // 300 / 33 = 9, a code 297 pixels wide; 69 modules give 300 / 77 = 3, raised to 4, so the code
    // becomes 308 wide.
    if (m_qr.width > 0) m_nModulePixels = std::max(4, kQrSide / (m_qr.width + 2 * kQrQuietModules));
  }
  SetWindowPos(nullptr, 0, 0, 550, 603, SWP_NOMOVE | SWP_NOZORDER);
  // Centring uses the window's current size, so it follows the resize.
  CenterWindow(GetParent());
  return TRUE;
}

// A configured picture keeps its own pixel size, a generated code uses its modules with the
// margin, and the placeholder is 300 square. The centre lies 25 pixels above the client's middle:
// a 297-pixel code in a 534 x 564 client starts at 267 - 148 = 119 and 282 - 25 - 148 = 109.
CRect CDlgShowWebQRCode::PictureRect() const {
  CRect client;
  GetClientRect(&client);
  const int code = m_qr.width > 0 ? (m_qr.width + 2 * kQrQuietModules) * m_nModulePixels : kQrSide;
  const int w = m_picture ? static_cast<int>(m_picture->GetWidth()) : code;
  const int h = m_picture ? static_cast<int>(m_picture->GetHeight()) : code;
  const int x = client.Width() / 2 - w / 2;
  const int y = client.Height() / 2 - 25 - h / 2;
  return CRect(x, y, x + w, y + h);
}

void CDlgShowWebQRCode::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  const CRect picture = PictureRect();
  if (m_picture) {
    Gdiplus::Graphics(dc.GetSafeHdc())
        .DrawImage(m_picture.get(), picture.left, picture.top, picture.Width(), picture.Height());
  } else if (m_qr.width > 0) {
    // Only dark modules are painted; light ones and the margin are the white fill above. At 9
    // pixels a module the origin is 36, so module (2, 0) starts 54 pixels from the rectangle's
    // left edge.
    const int origin = kQrQuietModules * m_nModulePixels;
    for (int y = 0; y < m_qr.width; ++y)
      for (int x = 0; x < m_qr.width; ++x)
        if (m_qr.IsDark(x, y))
          dc.FillSolidRect(picture.left + origin + x * m_nModulePixels, picture.top + origin + y * m_nModulePixels,
                           m_nModulePixels, m_nModulePixels, RGB(0, 0, 0));
  } else {
    // Reached when no picture was loaded and the encoder gave a code of width 0.
    DrawPicturePlaceholder(dc, picture);
  }
}

void CDlgShowWebQRCode::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  CWnd* hint = GetDlgItem(IDC_QRCODE_HINT);
  CWnd* frame = GetDlgItem(IDC_QRCODE_FRAME);
  // A size message can arrive before the dialog's controls exist.
  if (!hint || !frame) return;
  CRect client, anchor;
  GetClientRect(&client);
  frame->GetWindowRect(&anchor);
  // GetWindowRect gives screen coordinates, while the hint is placed in client coordinates.
  ScreenToClient(&anchor);
  hint->SetWindowPos(nullptr, (client.Width() - 400) / 2, anchor.top + 430, 400, 50, SWP_NOZORDER);
  // The picture is centred in the client area, so a new size moves it and the old drawing must be
  // cleared everywhere.
  Invalidate();
}

HBRUSH CDlgShowWebQRCode::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_QRCODE_HINT)) {
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    // The hint is erased in the same white that OnPaint fills the dialog with, so its box does not
    // stand out.
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  }
  return CDialogExMid::OnCtlColor(pDC, pWnd, nCtlColor);
}
