// The accessory pop-up: template, entry grid, supplier, automatic number and the saves.
#include "DlgFuliaoMgnChild.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "ColorInfoPictureTransfer.h"
#include "ControlPlaceholder.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SupplierKindCell.h"

IMPLEMENT_DYNAMIC(CDlgFuliaoMgnChild, CTabDialog)

namespace ui = loom::ui;

namespace {

constexpr char16_t kFuliaoChildSection[] = u"CDlgFuliaoMgnChild";
constexpr char16_t kFuliaoAutoCodeKey[] = u"FULIAO_AUTOCODE";
constexpr char16_t kFuliaoSupplierKind[] = u"辅料厂家";
constexpr COLORREF kFuliaoRed = RGB(255, 0, 0);
constexpr COLORREF kFuliaoBlue = RGB(0, 0, 255);

bool IsFuliaoKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

CString FuliaoKeyOfRow(CBCGPGridRow* row) {
  return row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn)->FormatItem() : CString();
}

// The text fields the grid and the accessory share.
const std::vector<CString>& FuliaoTextKeys() {
  static const std::vector<CString> keys{u"cFuliaoNo",      u"cName",   u"cBigCategory", u"cMidCategory",
                                         u"cSmallCategory", u"cColor",  u"cComposition", u"cCompany",
                                         u"cLocation",      u"cMainPic"};
  return keys;
}

void RegisterFuliaoChildTemplate() {
  RegisterPageTemplateOnce(CDlgFuliaoMgnChild::IDD, 573, 300,
                           {ui::LText(u"", IDC_FULIAOCHILD_GRID_PLACE, 7, 7, 230, 262, 0),
                            ui::LText(u"", IDC_FULIAOCHILD_PICTURE_PLACE, 244, 7, 322, 262, 0),
                            ui::CheckBox(u"自动生成料号", IDC_FULIAOCHILD_AUTOCODE, 7, 279, 110, 14),
                            ui::PushButton(u"字段显示设置", IDC_FULIAOCHILD_FIELDS, 330, 279, 60, 14),
                            ui::PushButton(u"继续添加", IDC_FULIAOCHILD_CONTINUE, 396, 279, 50, 14),
                            ui::DefPushButton(u"保存", IDC_FULIAOCHILD_OK, 452, 279, 50, 14),
                            ui::PushButton(u"取消", IDC_FULIAOCHILD_CANCEL, 508, 279, 50, 14)},
                           u"辅料信息修改", ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFuliaoMgnChild, CTabDialog)
  ON_BN_CLICKED(IDC_FULIAOCHILD_OK, &CDlgFuliaoMgnChild::OnOK)
  ON_BN_CLICKED(IDC_FULIAOCHILD_CANCEL, &CDlgFuliaoMgnChild::OnCancel)
  ON_BN_CLICKED(IDC_FULIAOCHILD_FIELDS, &CDlgFuliaoMgnChild::OnFieldSettings)
  ON_BN_CLICKED(IDC_FULIAOCHILD_CONTINUE, &CDlgFuliaoMgnChild::OnContinueAdd)
  ON_BN_CLICKED(IDC_FULIAOCHILD_AUTOCODE, &CDlgFuliaoMgnChild::OnAutoCodeClicked)
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_CONTEXTMENU()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgFuliaoMgnChild::OnGridItemChanged)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgFuliaoMgnChild::OnSupplierPicked)
  ON_MESSAGE(UM_PICTURE_PANEL_CLICK, &CDlgFuliaoMgnChild::OnPreviewClicked)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgFuliaoMgnChild::OnWaitBoxPoll)
  ON_COMMAND(ID_PICTURE_PANEL_ADD, &CDlgFuliaoMgnChild::OnAddPicture)
  ON_COMMAND(ID_PICTURE_PANEL_PASTE, &CDlgFuliaoMgnChild::OnPastePicture)
  ON_COMMAND(ID_PICTURE_PANEL_DELETE, &CDlgFuliaoMgnChild::OnDeletePicture)
END_MESSAGE_MAP()

CDlgFuliaoMgnChild::CDlgFuliaoMgnChild(CWnd* pParent)
    : CTabDialog(IDD, pParent),
      m_picturePanel(this),
      m_download(ObjectStorageMainPictureDownload()),
      m_upload(UploadAccessoryPictureFile) {
  RegisterFuliaoChildTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgFuliaoMgnChild::~CDlgFuliaoMgnChild() {
  if (m_inputGrid && m_inputGrid->GetSafeHwnd()) m_inputGrid->DestroyWindow();
}

void CDlgFuliaoMgnChild::SetFuliaoData(const CDBFuliaoMgnData& accessory) { m_accessory.CopyFrom(&accessory); }

void CDlgFuliaoMgnChild::SetTransfers(MainPictureDownload download, Upload upload) {
  m_download = std::move(download);
  m_upload = std::move(upload);
}

BOOL CDlgFuliaoMgnChild::OnInitDialog() {
  CTabDialog::OnInitDialog();
  m_bAddMode = m_accessory.cFuliaoNo.IsEmpty();
  CString autoCode;
  ReadIniString(kFuliaoChildSection, kFuliaoAutoCodeKey, autoCode);
  m_bAutoCode = autoCode.CompareNoCase(u"TRUE") == 0;
  CheckDlgButton(IDC_FULIAOCHILD_AUTOCODE, m_bAutoCode ? BST_CHECKED : BST_UNCHECKED);
  if (!m_bAddMode) m_bAutoCode = FALSE;
  CDBSupplierMgnList::GetShared()->RequestList();
  const CRect place = PlaceholderRect(*this, IDC_FULIAOCHILD_GRID_PLACE, true);
  m_inputGrid = std::make_unique<CJumpGrid>();
  ::CreateInputGrid(m_inputGrid.get(), this, this, place, IDC_FULIAOCHILD_GRID, 24, 90, 160);
  m_inputGrid->ShowWindow(SW_SHOW);
  LoadFieldSettings();
  BuildInputGrid();
  if (m_bAutoCode) ApplyAutoCodeToFields(TRUE);
  if (CWnd* box = GetDlgItem(static_cast<int>(IDC_FULIAOCHILD_AUTOCODE)))
    box->ShowWindow(m_bAddMode ? SW_SHOW : SW_HIDE);
  ExchangeRecordWithGrid(m_accessory, TRUE);
  SetupPicturePanel();
  LoadPictures();
  RestoreSize();
  LayoutControls();
  return TRUE;
}

void CDlgFuliaoMgnChild::RestoreSize() {
  const CString file = PageHost().m_strDlgPosIniPath;
  int values[4] = {0, 0, 0, 0};
  const char16_t* keys[4] = {u"SizeX", u"SizeY", u"SizeW", u"SizeH"};
  for (int i = 0; i < 4; ++i) {
    CString text;
    ReadIniString(kFuliaoChildSection, keys[i], text, file);
    values[i] = _wtoi(text);
  }
  // Only the size counts: the pop-up always opens centred.
  if (values[2] > 0 && values[3] > 0)
    SetWindowPos(nullptr, values[0], values[1], values[2], values[3], SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(GetParent());
}

void CDlgFuliaoMgnChild::LoadFieldSettings() {
  m_fieldSettings.DeleteAll();
  m_fieldSettings.RequestListByIndex(kFieldTable);
}

void CDlgFuliaoMgnChild::ApplyAutoCodeToFields(BOOL on) {
  if (on) {
    for (int i = 0; i < m_fieldSettings.GetCount(); ++i)
      if (CDBGridFieldSet* field = m_fieldSettings.GetAtIndex(i);
          field && field->bShow && IsFuliaoKey(field->FieldName, u"cFuliaoNo"))
        field->MustFill = 0;
  } else {
    LoadFieldSettings();
  }
  BuildInputGrid();
}

void CDlgFuliaoMgnChild::BuildInputGrid() {
  CJumpGrid* grid = m_inputGrid.get();
  if (!grid || !grid->GetSafeHwnd()) return;
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fieldSettings.GetAtIndex(i);
    if (!field || !field->bShow) continue;
    const CString key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    if (IsFuliaoKey(key, u"cSupplier"))
      InitInputGridTextRow(row, field->ShowName, key, NewSupplierKindCell(kFuliaoSupplierKind).release(), FALSE, TRUE,
                           field->MustFill != 0);
    else
      InitInputGridRowFromField(row, field, 0);
    CBCGPGridItem* value = row->GetItem(1);
    if (value) value->AllowEdit(TRUE);
    if (IsFuliaoKey(key, u"cFuliaoNo")) {
      if (CWnd* box = GetDlgItem(static_cast<int>(IDC_FULIAOCHILD_AUTOCODE)))
        box->SetWindowText(u"自动生成" + field->ShowName);
      if (m_bAutoCode && value) {
        value->SetReadOnly(TRUE);
        value->AllowEdit(FALSE);
      }
    }
    SetRowBackgroundFromGrid(row, field);
    SetGridFont(grid, row, field);
    SetGridRowHeight(grid, row, field);
    AddGridRow(grid, row, field, FALSE);
  }
  grid->SetColumnWidth(0, 90);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

void CDlgFuliaoMgnChild::ExchangeRecordWithGrid(CDBFuliaoMgnData& accessory, BOOL toGrid) {
  CJumpGrid* grid = m_inputGrid.get();
  if (!grid) return;
  if (toGrid) {
    m_strSupplierCode = accessory.cSupplier;
    for (const CString& key : FuliaoTextKeys()) SetInputGridValue(grid, key, accessory.GetValue(key));
    SetInputGridDouble(grid, u"fUnitPrice", accessory.fUnitPrice);
    SetInputGridValue(grid, u"cSupplier",
                      accessory.cSupplierName.IsEmpty() ? accessory.cSupplier : accessory.cSupplierName);
    return;
  }
  // What the grid does not show (the creation time, the factory) stays as it was.
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    const CString key = FuliaoKeyOfRow(row);
    if (key.IsEmpty() || !row->GetItem(1)) continue;
    CString text;
    GetGridItemDateText(row->GetItem(1), text);
    for (const CString& name : FuliaoTextKeys())
      if (key.CompareNoCase(name) == 0) accessory.SetValue(name, text);
    if (IsFuliaoKey(key, u"fUnitPrice")) accessory.fUnitPrice = _wtof(text);
    if (IsFuliaoKey(key, u"cSupplier")) {
      accessory.cSupplier = text;
      accessory.cSupplierName = text;
    }
  }
}

void CDlgFuliaoMgnChild::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  LayOutPicturePopUp(*this,
                     {m_inputGrid.get(),
                      &m_picturePanel,
                      IDC_FULIAOCHILD_AUTOCODE,
                      170,
                      {IDC_FULIAOCHILD_CANCEL, IDC_FULIAOCHILD_OK, IDC_FULIAOCHILD_CONTINUE, IDC_FULIAOCHILD_FIELDS},
                      IDC_FULIAOCHILD_FIELDS},
                     std::min(360, std::max(220, static_cast<int>(client.Width()) * 2 / 5)));
}

void CDlgFuliaoMgnChild::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayoutControls();
}

LRESULT CDlgFuliaoMgnChild::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || !info->pItem || !m_inputGrid || static_cast<UINT>(wParam) != IDC_FULIAOCHILD_GRID) return 0;
  if (!IsFuliaoKey(FuliaoKeyOfRow(info->pItem->GetParentRow()), u"cSupplier")) return 0;
  CString text;
  GetGridItemDateText(info->pItem, text);
  if (text.IsEmpty()) return 0;
  const CDBSupplierMgnData* supplier = CDBSupplierMgnList::GetShared()->FindByNameAndType(text, kFuliaoSupplierKind);
  m_strSupplierCode = supplier ? supplier->cSupplierCode : CString();
  return 0;
}

LRESULT CDlgFuliaoMgnChild::OnSupplierPicked(WPARAM wParam, LPARAM lParam) {
  if (m_inputGrid) PickedSupplierCode(wParam, lParam, IDC_FULIAOCHILD_GRID, u"cSupplier", m_strSupplierCode);
  return 0;
}

void CDlgFuliaoMgnChild::OnAutoCodeClicked() {
  m_bAutoCode = IsDlgButtonChecked(IDC_FULIAOCHILD_AUTOCODE) == BST_CHECKED;
  ApplyAutoCodeToFields(m_bAutoCode);
  SetInputGridValue(m_inputGrid.get(), u"cFuliaoNo", CString());
}

void CDlgFuliaoMgnChild::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(kFieldTable);
  if (dialog.DoModal() != IDOK) return;
  LoadFieldSettings();
  ApplyAutoCodeToFields(m_bAutoCode ? TRUE : FALSE);
  ExchangeRecordWithGrid(m_accessory, TRUE);
}

// ---- saving --------------------------------------------------------------------------------------

BOOL CDlgFuliaoMgnChild::SendAccessory() {
  if (m_bAddMode) {
    m_bSaved = m_accessory.RequestAdd();
    return m_bSaved;
  }
  m_bSaved = m_accessory.RequestUpdate();
  if (!m_bSaved) ShowColoredTip(u"保存辅料信息失败！", kFuliaoRed, 2);
  return m_bSaved;
}

void CDlgFuliaoMgnChild::UploadWithWaitBox(const char16_t* failure) {
  // Over the opening page (the master list), else over the program.
  CWnd* over = GetParent();
  ShowWaitBox(u"上传文件中...", GetSafeHwnd(), over);
  const int uploaded = UploadPictures();
  CancelWaitBox();
  SendMessage(UM_WAIT_BOX_POLL, 1, 0);
  // A refused transfer (0) and a missing upload policy (-1) both leave pictures behind.
  if (uploaded <= 0) {
    ShowColoredTip(failure, kFuliaoRed, 2);
    return;
  }
  if (m_bAddMode)
    ShowTipPopup(u"保存成功", 0, 2);
  else
    ShowColoredTip(u"保存辅料信息成功！", kFuliaoBlue, 2);
}

BOOL CDlgFuliaoMgnChild::SaveAccessory(BOOL continueAdding) {
  if (!m_inputGrid || !CheckRequiredFields(m_fieldSettings, m_inputGrid.get())) return FALSE;
  ExchangeRecordWithGrid(m_accessory, FALSE);
  if (!m_strSupplierCode.IsEmpty()) {
    m_accessory.cSupplier = m_strSupplierCode;
    if (const CDBSupplierMgnData* supplier = CDBSupplierMgnList::GetShared()->FindByCode(m_strSupplierCode))
      m_accessory.cSupplierName = supplier->cSupplierName;
  }
  m_accessory.bAutoCode = m_bAutoCode ? 1 : 0;
  const std::vector<CString> pictures = PanelPictureFiles(m_picturePanel);
  if (!pictures.empty()) {
    CString name = GetFileNameFromPath(pictures.front());
    name.Replace(u"#", u"-");
    m_accessory.cMainPic = name;
  }
  m_accessory.cUCode = PageHost().g_factoryCode;
  // The number names the accessory's picture folder.
  if (!(m_bAddMode && m_bAutoCode && m_accessory.cFuliaoNo.IsEmpty()) && !IsSafePathComponent(m_accessory.cFuliaoNo)) {
    ShowColoredTip(u"辅料编号不能含有 \\ / : 或 ..，请修改！", kFuliaoRed, 2);
    return FALSE;
  }
  if (!SendAccessory()) return FALSE;
  if (m_bAddMode && m_accessory.ID <= 0) {
    ShowTipPopup(u"保存失败", 1, 2);
  } else {
    UploadWithWaitBox(m_bAddMode ? u"文件上传失败！" : u"图片上传失败");
    if (!m_bAddMode && ShowPromptBox(u"是否更新到出入库记录？", MB_YESNO) == IDYES)
      m_accessory.RequestSyncRecords(m_accessory.cFuliaoNo);
  }
  if (!continueAdding) CTabDialog::OnOK();
  return TRUE;
}

void CDlgFuliaoMgnChild::OnOK() { SaveAccessory(FALSE); }

void CDlgFuliaoMgnChild::ClearForNextEntry() {
  m_accessory.Reset();
  ExchangeRecordWithGrid(m_accessory, TRUE);
  // The next accessory starts without the pictures of this one.
  while (m_picturePanel.GetPictureCount(0) > 0) m_picturePanel.RemovePicture(0, 0);
  m_picturePanel.UpdatePreviewState();
  m_storedFiles.DeleteAll();
  m_origins.Clear();
  m_nSelectedPicture = -1;
}

void CDlgFuliaoMgnChild::OnContinueAdd() {
  SaveAccessory(TRUE);
  if (!m_bSaved) return;
  ClearForNextEntry();
  if (m_ownerReload) m_ownerReload();
}

void CDlgFuliaoMgnChild::OnCancel() {
  CancelWaitBox();
  CTabDialog::OnCancel();
}

void CDlgFuliaoMgnChild::OnClose() {
  CRect window;
  GetWindowRect(&window);
  const CString file = PageHost().m_strDlgPosIniPath;
  const std::pair<const char16_t*, int> values[] = {
      {u"SizeX", window.left}, {u"SizeY", window.top}, {u"SizeW", window.Width()}, {u"SizeH", window.Height()}};
  for (const auto& [key, value] : values) {
    CString text;
    text.Format(u"%d", value);
    WriteIniString(kFuliaoChildSection, key, text, file);
  }
  CTabDialog::OnCancel();
}

void CDlgFuliaoMgnChild::OnDestroy() {
  if (m_bAddMode) WriteIniString(kFuliaoChildSection, kFuliaoAutoCodeKey, m_bAutoCode ? u"TRUE" : u"FALSE");
  CTabDialog::OnDestroy();
}

LRESULT CDlgFuliaoMgnChild::OnWaitBoxPoll(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }
