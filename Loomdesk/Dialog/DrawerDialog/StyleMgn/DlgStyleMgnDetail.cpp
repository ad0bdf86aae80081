/*
 * Runs the detail dialog of one style on a private copy of its record. Opening builds the panels
 * over placeholder statics and fills them from the record and the service; saving goes the other
 * way, from the grid into the record, then to the service, then on to the files. The record in
 * m_pStyle is the state shared by these steps, and its ID must be set before uploads and deletions
 * run. The order in OnInitDialog matters: controls first, then their anchors, and the stored
 * window rectangle last.
 */
#include "DlgStyleMgnDetail.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StyleDetailRules.h"

IMPLEMENT_DYNAMIC(CDlgStyleMgnDetail, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr char16_t kPosSection[] = u"CDlgStyleMgnDetail";

// Builds the dialog template in code. The statics with empty text only mark areas: PlaceOf reads
// their rectangles, and grids and panels are created on top of them.
void RegisterStyleDetailTemplate() {
  RegisterPageTemplateOnce(
      CDlgStyleMgnDetail::IDD, 661, 409,
      {ui::PushButton(u"保存", IDOK, 7, 383, 59, 19), ui::PushButton(u"取消", IDCANCEL, 86, 383, 59, 19),
       ui::PushButton(u"字段显示设置", IDC_STYLE_DETAIL_FIELDS_SETTINGS, 164, 383, 59, 19),
       ui::LText(u"", IDC_STYLE_DETAIL_FIELDS, 7, 7, 215, 369),
       ui::LText(u"", IDC_STYLE_DETAIL_PICTURES, 228, 7, 166, 149),
       ui::LText(u"", IDC_STYLE_DETAIL_FILES, 400, 7, 251, 148),
       ui::LText(u"", IDC_STYLE_DETAIL_COLOURS, 228, 161, 423, 240)},
      CString(u"款式详情"), ui::kPopupDialogStyle | WS_THICKFRAME);
}

// The text fields the dialog edits, and the numbers it shows "%.2lf".
bool IsStyleTextField(const CString& field) {
  // The names listed here and the branches of StyleTextField have to match, since that function
  // relies on this check.
  for (const char16_t* name :
       {u"cStyleNo", u"cNeedleType", u"cYarnType", u"cProductionMemo", u"cStyleMemo", u"cStyleName"})
    if (field == name) return true;
  // Comparing whole names keeps the number within 1 to 20, so the index that StyleTextField
  // derives stays within 0 to 19; "cUserDefine21" and "cUserDefine01" are both refused.
  for (int i = 1; i <= 20; ++i) {
    CString name;
    name.Format(u"cUserDefine%d", i);
    if (field == name) return true;
  }
  return false;
}

// Returns a pointer into the given style, so one lookup serves both reading in FieldText and
// writing in ReadFieldGrid; null means the field is not a number.
double* StyleNumberField(CDBStyleMgnRdData& style, const CString& field) {
  if (field == u"fWeight") return &style.fWeight;
  if (field == u"fPrice") return &style.fPrice;
  if (field == u"fWasteYarnWeight") return &style.fWasteYarnWeight;
  if (field == u"fGongJia") return &style.fGongJia;
  return nullptr;
}

// Call it only for a name that IsStyleTextField accepts, because whatever matches no branch is
// treated as a user-defined field.
CString& StyleTextField(CDBStyleMgnRdData& style, const CString& field) {
  if (field == u"cStyleNo") return style.cStyleNo;
  if (field == u"cNeedleType") return style.cNeedleType;
  if (field == u"cYarnType") return style.cYarnType;
  if (field == u"cProductionMemo") return style.cProductionMemo;
  if (field == u"cStyleMemo") return style.cStyleMemo;
  if (field == u"cStyleName") return style.cStyleName;
  // "cUserDefine" has 11 characters, so "cUserDefine7" leaves "7" and gives index 6; a name
  // without digits there would give index -1.
  return style.cUserDefine[_wtoi(field.Mid(11)) - 1];
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgStyleMgnDetail, CDialogExMid)
  ON_COMMAND(ID_STYLE_UPLOAD_FOLDER, &CDlgStyleMgnDetail::OnUploadFolder)
  ON_COMMAND(ID_STYLE_ADD, &CDlgStyleMgnDetail::OnAddCommand)
  ON_COMMAND(ID_STYLE_PASTE, &CDlgStyleMgnDetail::OnPastePicture)
  ON_COMMAND(ID_STYLE_DELETE_PICTURE, &CDlgStyleMgnDetail::OnDeletePicture)
  ON_COMMAND(ID_STYLE_DOWNLOAD, &CDlgStyleMgnDetail::OnDownloadFiles)
  ON_COMMAND(ID_STYLE_DELETE_FILES, &CDlgStyleMgnDetail::OnDeleteFiles)
  ON_COMMAND(ID_STYLE_RENAME, &CDlgStyleMgnDetail::OnRenameFile)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgStyleMgnDetail::OnGridRightClick)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgStyleMgnDetail::OnEndWaitBox)
  ON_BN_CLICKED(IDC_STYLE_DETAIL_FIELDS_SETTINGS, &CDlgStyleMgnDetail::OnFieldSettings)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_CONTEXTMENU()
  ON_MESSAGE(UM_PIC_PREVIEW_PRESSED, &CDlgStyleMgnDetail::OnPreviewPressed)
END_MESSAGE_MAP()

CDlgStyleMgnDetail::CDlgStyleMgnDetail(CWnd* pParent)
    : CDialogExMid(IDD, pParent), m_pStyle(std::make_unique<CStyleRecordHolder>()) {
  // The window is created from this template, so it is registered in the constructor, before any
  // creation can start.
  RegisterStyleDetailTemplate();
  m_bKeepCtrlValues = FALSE;
  ReadIniString(u"DEFAULT_PATH", u"StyleMgnDetail_EXPORT", m_strExportFolder);
}

CDlgStyleMgnDetail::~CDlgStyleMgnDetail() {
  // Written on destruction, so the export folder is kept after 取消 as well as after 保存.
  WriteIniString(u"DEFAULT_PATH", u"StyleMgnDetail_EXPORT", m_strExportFolder);
}

// Copies into the dialog's own holder, so edits do not reach the caller's record; null leaves the
// empty record made by the constructor.
void CDlgStyleMgnDetail::SetStyleRecord(const CStyleRecordHolder* style) {
  if (style != nullptr) m_pStyle->CopyHolder(*style);
}

void CDlgStyleMgnDetail::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_STYLE_DETAIL_PICTURES, m_staticPictures},
                     {IDC_STYLE_DETAIL_COLOURS, m_staticColours},
                     {IDC_STYLE_DETAIL_FILES, m_staticFiles},
                     {IDC_STYLE_DETAIL_FIELDS, m_staticFields}});
}

BOOL CDlgStyleMgnDetail::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  LoadSizeNames();
  CreatePanels();
  InitPicturePanel();
  // A style without a number has no pictures to ask for, so the panel stays as InitPicturePanel
  // left it.
  if (!m_pStyle->cStyleNo.IsEmpty()) {
    LoadPictures();
    ShowLoadedPictures();
  }
  FillColourGroups();
  InitFileGrid();
  CreateFieldGrid();
  FillFieldGrid();
  // The panels and the field grid must exist by now, because their pointers are handed to the
  // anchors. The window rectangle is restored afterwards, so the resize it causes reaches OnSize
  // with the anchors in place.
  AnchorControls();
  RestoreWindowRect();
  return TRUE;
}

void CDlgStyleMgnDetail::AnchorControls() {
  using Anchor = CLayoutAnchors;
  m_anchors.Begin(*this);
  // Each placeholder gets the same anchor as the control on top of it, so both keep sharing one
  // rectangle; PreTranslateMessage still tests clicks against the files placeholder after a
  // resize.
  for (CWnd* colours : {static_cast<CWnd*>(&m_staticColours), static_cast<CWnd*>(m_pColourPanel.get())})
    m_anchors.Add(colours, Anchor::None, 0, 0, Anchor::Both, 100, 100);
  for (CWnd* files : {static_cast<CWnd*>(&m_staticFiles), static_cast<CWnd*>(m_pFilePanel.get())})
    m_anchors.Add(files, Anchor::None, 0, 0, Anchor::Horizontal, 100, 0);
  for (CWnd* fields : {static_cast<CWnd*>(&m_staticFields), static_cast<CWnd*>(m_pFieldGrid.get())})
    m_anchors.Add(fields, Anchor::None, 0, 0, Anchor::Vertical, 0, 100);
  for (const UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), IDC_STYLE_DETAIL_FIELDS_SETTINGS})
    m_anchors.Add(GetDlgItem(static_cast<int>(id)), Anchor::Vertical, 0, 100, Anchor::None, 0, 0);
}

void CDlgStyleMgnDetail::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // Minimising reports a size of 0 by 0, which is no size to lay the controls out for.
  if (nType != SIZE_MINIMIZED) m_anchors.Apply(cx, cy);
}

// Gives the rectangle in client coordinates, as needed to place child windows; a caller comparing
// with screen points has to convert it back.
CRect CDlgStyleMgnDetail::PlaceOf(UINT id) {
  CRect rect;
  if (CWnd* place = GetDlgItem(static_cast<int>(id))) {
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  return rect;
}

// ---- the field grid ----------------------------------------------------------------------------

void CDlgStyleMgnDetail::CreateFieldGrid() {
  m_pFieldGrid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_pFieldGrid.get(), this, this, PlaceOf(IDC_STYLE_DETAIL_FIELDS), IDC_STYLE_DETAIL_GRID, 40, 80, 120);
  m_pFieldGrid->AdjustLayout();
  m_pFieldGrid->ShowWindow(SW_SHOW);
}

// A field that is neither a known text nor a known number gives an empty string, so its row still
// appears, and ReadFieldGrid later ignores it.
CString CDlgStyleMgnDetail::FieldText(const CString& field) const {
  if (IsStyleTextField(field)) return StyleTextField(*m_pStyle, field);
  if (const double* number = StyleNumberField(*m_pStyle, field)) return StyleNumberText(*number);
  return CString();
}

void CDlgStyleMgnDetail::FillFieldGrid() {
  m_fieldSettings.RequestListByIndex(kStyleFieldScreen);
  if (!m_pFieldGrid || !m_pFieldGrid->GetSafeHwnd()) return;
  m_pFieldGrid->SendMessage(WM_SETREDRAW, FALSE, 0);
  // Removing from the last row down keeps the indexes of the remaining rows valid.
  for (int i = m_pFieldGrid->GetRowCount() - 1; i >= 0; --i) m_pFieldGrid->RemoveRow(i, FALSE);
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i) {
    auto* field = static_cast<CDBGridFieldSet*>(m_fieldSettings.GetAtIndex(i));
    if (!field) continue;
    CBCGPGridRow* row = m_pFieldGrid->CreateRow(m_pFieldGrid->GetColumnCount());
    InitInputGridRowFromField(row, field, 0);
    if (CBCGPGridItem* value = row->GetItem(1)) SetGridItemDateText(value, FieldText(field->FieldName));
    AddStyledFieldRow(m_pFieldGrid.get(), row, field, FALSE);
  }
  m_pFieldGrid->SetColumnWidth(0, 80);
  m_pFieldGrid->SendMessage(WM_SETREDRAW, TRUE, 0);
  m_pFieldGrid->AdjustLayout();
}

// Finds each field by the name in the row's key column, not by row position, so the order chosen
// in the settings does not matter. A field without a row keeps the value it has in the record.
void CDlgStyleMgnDetail::ReadFieldGrid() {
  m_pStyle->cUCode = PageHost().g_factoryCode;
  if (!m_pFieldGrid) return;
  for (int i = 0; i < m_pFieldGrid->GetRowCount(); ++i) {
    CBCGPGridRow* row = m_pFieldGrid->GetRow(i);
    CBCGPGridItem* key = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    CBCGPGridItem* value = row ? row->GetItem(1) : nullptr;
    if (!key || !value) continue;
    const CString field = key->GetLabel();
    CString text;
    GetGridItemDateText(value, text);
    if (IsStyleTextField(field))
      StyleTextField(*m_pStyle, field) = text;
    else if (double* number = StyleNumberField(*m_pStyle, field))
      *number = StyleNumberFromText(text);
  }
}

void CDlgStyleMgnDetail::OnFieldSettings() {
  CDlgFieldSet dialog(nullptr);
  dialog.SetScreenIndex(kStyleFieldScreen);
  // Imported settings count even when the dialog is then cancelled, so only a cancel without an
  // import skips the refill.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  FillFieldGrid();
}

// ---- saving ------------------------------------------------------------------------------------

void CDlgStyleMgnDetail::OnOK() {
  // ReadFieldGrid writes straight into m_pStyle before anything is checked or sent, so the copy
  // has to be taken ahead of SaveSteps.
  CDBStyleMgnRdData kept;
  kept.Copy(*m_pStyle);
  if (!SaveSteps()) {
    // A failed save leaves the record as it was; the grid keeps what was typed.
    m_pStyle->Copy(kept);
    return;
  }
  CloseWaitBox();
  CDialogExMid::OnOK();
}

// Returns FALSE only for an empty number or a failed style request. Once the style is stored the
// result is TRUE, and a failed upload shows just a red tip.
BOOL CDlgStyleMgnDetail::SaveSteps() {
  ReadFieldGrid();
  // Trimmed before the test, so a number made of spaces counts as empty.
  m_pStyle->cStyleNo.Trim();
  if (m_pStyle->cStyleNo.IsEmpty()) {
    ShowTipPopup(u"款号不能为空!", 2, kStyleTipSeconds);
    return FALSE;
  }
  CStringList pictures;
  m_dlgPic.GetPictureFiles(0, pictures);
  // The first picture of group 0 becomes the main picture; its name has to be set here to go out
  // with the style request below.
  if (!pictures.IsEmpty()) m_pStyle->cMainPic = StyleMainPictureName(pictures.GetHead());
  if (m_nOpenMode == 1) {
    // The new style's id comes with the reply: the uploads name their owner by it.
    const long long id = m_pStyle->RequestAddNewId();
    if (id <= 0) {
      ShowTipPopup(u"保存失败!", 2, kStyleTipSeconds);
      return FALSE;
    }
    m_pStyle->ID = static_cast<int>(id);
    ShowTipPopup(u"保存成功!", 0, kStyleTipSeconds);
  } else {
    if (!m_pStyle->RequestUpdate()) {
      ShowTipPopup(u"保存失败!", 2, kStyleTipSeconds);
      return FALSE;
    }
    ShowTipPopup(u"修改成功!", 0, kStyleTipSeconds);
  }
  // Opened only after the style is stored, so the FALSE returns above leave no box behind; OnOK
  // closes it.
  ShowWaitBox(u"上传文件中...", GetSafeHwnd(), nullptr);
  if (!UploadMachineFiles()) ShowColoredTip(u"文件上传失败", kTipRed, kStyleTipSeconds);
  if (!UploadPictures()) ShowColoredTip(u"图片上传失败", kTipRed, kStyleTipSeconds);
  SendDeletions();
  return TRUE;
}

// Sends one request for machine files and one for pictures, each with its ids joined by commas: 7
// and 12 become "7,12". An empty list sends nothing, and a refused request is only logged.
void CDlgStyleMgnDetail::SendDeletions() {
  for (const std::vector<long long>* ids : {&m_deletedFiles, &m_deletedPictures}) {
    CString text;
    for (long long id : *ids) {
      CString one;
      one.Format(u"%lld", id);
      text += (text.IsEmpty() ? u"" : u",") + one;
    }
    if (text.IsEmpty()) continue;
    CDBFileInfoList files;
    if (!files.RequestDeleteStyleFiles(m_pStyle->ID, text))
      LOG(WARNING) << "style " << m_pStyle->cStyleNo.ToUtf8() << ": files " << text.ToUtf8() << " not deleted";
  }
  m_deletedFiles.clear();
  m_deletedPictures.clear();
}

// SendMessage returns only after OnEndWaitBox has run, so the box is dealt with before the caller
// goes on to end the dialog.
void CDlgStyleMgnDetail::CloseWaitBox() {
  CancelWaitBox();
  SendMessage(UM_WAIT_BOX_POLL, 1, 0);
}

LRESULT CDlgStyleMgnDetail::OnEndWaitBox(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

void CDlgStyleMgnDetail::OnCancel() {
  CloseWaitBox();
  CDialogExMid::OnCancel();
}

BOOL CDlgStyleMgnDetail::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_NCRBUTTONUP) {
    // Nonclient mouse messages carry signed screen coordinates. On a monitor left of the primary
    // one, a low word of 65436 has to be read as -100, hence the casts to short.
    const CPoint point(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
    CRect files = PlaceOf(IDC_STYLE_DETAIL_FILES);
    ClientToScreen(&files);
    if (files.PtInRect(point)) {
      m_nMenuTarget = 1;
      ShowFileMenu(point);
    }
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

// ---- the window rectangle ----------------------------------------------------------------------

void CDlgStyleMgnDetail::RestoreWindowRect() {
  const CString file = PageHost().m_strDlgPosIniPath;
  int values[4] = {};
  // SizeX and SizeY hold the screen position, SizeW and SizeH the extent, in the order
  // SetWindowPos takes them.
  const char16_t* keys[4] = {u"SizeX", u"SizeY", u"SizeW", u"SizeH"};
  for (int i = 0; i < 4; ++i) {
    const CString text = ReadIniValue(kPosSection, keys[i], file);
    // All four values are needed; if one is missing, the window keeps its present place and size.
    if (text.IsEmpty()) return;
    values[i] = _wtoi(text);
  }
  SetWindowPos(nullptr, values[0], values[1], values[2], values[3], SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgStyleMgnDetail::SaveWindowRect() {
  CRect rect;
  GetWindowRect(&rect);
  const CString file = PageHost().m_strDlgPosIniPath;
  const struct {
    const char16_t* key;
    int value;
  } values[] = {{u"SizeX", rect.left}, {u"SizeY", rect.top}, {u"SizeW", rect.Width()}, {u"SizeH", rect.Height()}};
  for (const auto& v : values) {
    CString text;
    text.Format(u"%d", v.value);
    WriteIniValue(kPosSection, v.key, text, file);
  }
}

void CDlgStyleMgnDetail::OnDestroy() {
  CDialogExMid::OnDestroy();
  // The window handle is still valid during WM_DESTROY, so the rectangle can be read after the
  // base call.
  SaveWindowRect();
}
