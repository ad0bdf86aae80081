// The accessory pop-up: template, entry grid, supplier, automatic number and the saves.
#include "DlgFuliaoMgnChild.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "ColorInfoPictureTransfer.h"
#include "DBSupplierMgn.h"
#include "FileHelpers.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"

// Runs the accessory pop-up from opening to closing. The record handed in before opening decides
// between adding and editing, fills the entry grid and is read back from it on a save. A save
// checks the fields, completes the record, sends it, and only then uploads the pictures, because
// the transfer uses the number and ID of the saved record. The supplier's code travels beside the
// grid in m_strSupplierCode, since the grid shows its name. The window's place and the
// automatic-number choice are kept in ini files between openings.
IMPLEMENT_DYNAMIC(CDlgFuliaoMgnChild, CFieldPicturePopUp)

namespace {

constexpr char16_t kFuliaoChildSection[] = u"CDlgFuliaoMgnChild";
constexpr char16_t kFuliaoAutoCodeKey[] = u"FULIAO_AUTOCODE";
constexpr char16_t kFuliaoSupplierKind[] = u"辅料厂家";
constexpr COLORREF kFuliaoRed = RGB(255, 0, 0);
constexpr COLORREF kFuliaoBlue = RGB(0, 0, 255);

bool IsFuliaoKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

// The values are matched to the struct by position, so their order here must follow its
// declaration.
const FieldPicturePopUpParts kFuliaoChildParts{IDC_FULIAOCHILD_GRID_PLACE,
                                               IDC_FULIAOCHILD_PICTURE_PLACE,
                                               IDC_FULIAOCHILD_GRID,
                                               IDC_FULIAOCHILD_AUTOCODE,
                                               IDC_FULIAOCHILD_FIELDS,
                                               IDC_FULIAOCHILD_CONTINUE,
                                               IDC_FULIAOCHILD_OK,
                                               IDC_FULIAOCHILD_CANCEL,
                                               CDlgFuliaoMgnChild::kFieldTable,
                                               u"cFuliaoNo",
                                               u"cSupplier",
                                               kFuliaoSupplierKind,
                                               true,
                                               170};

// The text fields the grid and the accessory share.
const std::vector<CString>& FuliaoTextKeys() {
  // Both directions of ExchangeRecordWithGrid walk this one list, so a text field added here is
  // shown and read back together. The unit price and the supplier are left out because one is a
  // number and the other has a code besides its text.
  static const std::vector<CString> keys{u"cFuliaoNo",      u"cName",   u"cBigCategory", u"cMidCategory",
                                         u"cSmallCategory", u"cColor",  u"cComposition", u"cCompany",
                                         u"cLocation",      u"cMainPic"};
  return keys;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFuliaoMgnChild, CFieldPicturePopUp)
  ON_BN_CLICKED(IDC_FULIAOCHILD_OK, &CDlgFuliaoMgnChild::OnOK)
  ON_BN_CLICKED(IDC_FULIAOCHILD_CANCEL, &CDlgFuliaoMgnChild::OnCancel)
  ON_BN_CLICKED(IDC_FULIAOCHILD_FIELDS, &CDlgFuliaoMgnChild::OnFieldSettings)
  ON_BN_CLICKED(IDC_FULIAOCHILD_CONTINUE, &CDlgFuliaoMgnChild::OnContinueAdd)
  ON_BN_CLICKED(IDC_FULIAOCHILD_AUTOCODE, &CDlgFuliaoMgnChild::OnAutoCode)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgFuliaoMgnChild::CDlgFuliaoMgnChild(CWnd* pParent)
    : CFieldPicturePopUp(IDD, kFuliaoChildParts, pParent),
      m_download(ObjectStorageMainPictureDownload()),
      m_upload(UploadAccessoryPictureFile) {
  RegisterFieldPicturePopUpTemplate(kFuliaoChildParts,
                                    {IDD, 573, 230, 110, 330, u"自动生成料号", u"保存", u"辅料信息修改"});
  m_bKeepCtrlValues = FALSE;
}

CDlgFuliaoMgnChild::~CDlgFuliaoMgnChild() = default;

// Has to run before the dialog opens: OnInitDialog takes the mode from this record's number and
// fills the grid and the pictures from it.
void CDlgFuliaoMgnChild::SetFuliaoData(const CDBFuliaoMgnData& accessory) { m_accessory.CopyFrom(&accessory); }

void CDlgFuliaoMgnChild::SetTransfers(MainPictureDownload download, Upload upload) {
  m_download = std::move(download);
  m_upload = std::move(upload);
}

BOOL CDlgFuliaoMgnChild::OnInitDialog() {
  CFieldPicturePopUp::OnInitDialog();
  // An empty number means a new accessory. The mode is settled once here, so a number typed or
  // assigned later does not turn an add into an edit.
  m_bAddMode = m_accessory.cFuliaoNo.IsEmpty();
  CString autoCode;
  ReadIniString(kFuliaoChildSection, kFuliaoAutoCodeKey, autoCode);
  m_bAutoCode = autoCode.CompareNoCase(u"TRUE") == 0;
  CheckDlgButton(IDC_FULIAOCHILD_AUTOCODE, m_bAutoCode ? BST_CHECKED : BST_UNCHECKED);
  // An existing accessory keeps its number, so the remembered choice counts only when adding.
  // OnDestroy writes the choice back only in add mode, which keeps this FALSE out of the ini.
  if (!m_bAddMode) m_bAutoCode = FALSE;
  CDBSupplierMgnList::GetShared()->RequestList();
  CreateEntryGrid();
  BuildEntryRows();
  if (m_bAutoCode) ApplyAutoCode(TRUE);
  if (CWnd* box = GetDlgItem(static_cast<int>(IDC_FULIAOCHILD_AUTOCODE)))
    box->ShowWindow(m_bAddMode ? SW_SHOW : SW_HIDE);
  // The rows must be built by now, as the values are put into them by key. The call also sets the
  // supplier code that a save starts from.
  ExchangeRecordWithGrid(m_accessory, TRUE);
  CreatePicturePanel();
  LoadPictures();
  RestoreSize();
  LayOut();
  return TRUE;
}

void CDlgFuliaoMgnChild::RestoreSize() {
  const CString file = PageHost().m_strDlgPosIniPath;
  int values[4] = {0, 0, 0, 0};
  const char16_t* keys[4] = {u"SizeX", u"SizeY", u"SizeW", u"SizeH"};
  for (int i = 0; i < 4; ++i) {
    CString text;
    ReadIniString(kFuliaoChildSection, keys[i], text, file);
    // A missing or unreadable entry gives 0, and a width or height of 0 leaves the template's size
    // in force.
    values[i] = _wtoi(text);
  }
  // Only the size counts: the pop-up always opens centred.
  if (values[2] > 0 && values[3] > 0)
    SetWindowPos(nullptr, values[0], values[1], values[2], values[3], SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow(GetParent());
}

// Copies between the record and the grid by row key, and does nothing without a grid. Reading back
// visits only the rows present, so a field hidden by the settings keeps the value the record had.
void CDlgFuliaoMgnChild::ExchangeRecordWithGrid(CDBFuliaoMgnData& accessory, BOOL toGrid) {
  CJumpGrid* grid = m_inputGrid.get();
  if (!grid) return;
  if (toGrid) {
    m_strSupplierCode = accessory.cSupplier;
    for (const CString& key : FuliaoTextKeys()) SetInputGridValue(grid, key, accessory.GetValue(key));
    SetInputGridDouble(grid, u"fUnitPrice", accessory.fUnitPrice);
    // The cell shows the supplier's name and falls back to the stored code when the record has no
    // name.
    SetInputGridValue(grid, u"cSupplier",
                      accessory.cSupplierName.IsEmpty() ? accessory.cSupplier : accessory.cSupplierName);
    return;
  }
  // What the grid does not show (the creation time, the factory) stays as it was.
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    const CString key = EntryRowKey(row);
    if (key.IsEmpty() || !row->GetItem(1)) continue;
    CString text;
    GetGridItemDateText(row->GetItem(1), text);
    for (const CString& name : FuliaoTextKeys())
      if (key.CompareNoCase(name) == 0) accessory.SetValue(name, text);
    // An empty or non-numeric text reads as 0, and "12.5" as 12.5.
    if (IsFuliaoKey(key, u"fUnitPrice")) accessory.fUnitPrice = _wtof(text);
    if (IsFuliaoKey(key, u"cSupplier")) {
      // The cell holds text, not a code, so both fields take it for now. SaveAccessory replaces
      // them when a supplier code is known; otherwise the typed text stands.
      accessory.cSupplier = text;
      accessory.cSupplierName = text;
    }
  }
}

bool CDlgFuliaoMgnChild::TypedIn(const CString&) const { return true; }

// Two fifths of the client width, held between 220 and 360: a width of 700 gives 280, 500 gives
// 220 instead of 200, and 1000 gives 360 instead of 400.
int CDlgFuliaoMgnChild::GridWidth(int clientWidth) const { return std::min(360, std::max(220, clientWidth * 2 / 5)); }

void CDlgFuliaoMgnChild::ShowRecordAgain() { ExchangeRecordWithGrid(m_accessory, TRUE); }

LRESULT CDlgFuliaoMgnChild::OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const BCGPGRID_ITEM_INFO* info = OwnGridChange(wParam, lParam);
  if (!info || !IsFuliaoKey(EntryRowKey(info->pItem->GetParentRow()), u"cSupplier")) return 0;
  CString text;
  GetGridItemDateText(info->pItem, text);
  if (text.IsEmpty()) return 0;
  const CDBSupplierMgnData* supplier = CDBSupplierMgnList::GetShared()->FindByNameAndType(text, kFuliaoSupplierKind);
  // A name not found among the accessory suppliers clears the code, so the previous supplier's
  // code is not saved with the new text.
  m_strSupplierCode = supplier ? supplier->cSupplierCode : CString();
  return 0;
}

// ---- saving --------------------------------------------------------------------------------------

BOOL CDlgFuliaoMgnChild::SendAccessory() {
  if (m_bAddMode) {
    // The result is kept in m_bSaved as well as returned, because OnContinueAdd and the opener ask
    // for it afterwards.
    m_bSaved = m_accessory.RequestAdd();
    return m_bSaved;
  }
  m_bSaved = m_accessory.RequestUpdate();
  if (!m_bSaved) ShowColoredTip(u"保存辅料信息失败！", kFuliaoRed, 2);
  return m_bSaved;
}

// The record is already saved when this runs, so a failed transfer changes only the tip shown and
// does not undo the save.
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
  // Nothing is read from the grid or sent until the required fields are filled.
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
    // The first picture of the panel becomes the main one, with "#" replaced in its recorded name:
    // "a#1.jpg" is stored as "a-1.jpg". With an empty panel the main picture read from the grid
    // stays.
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
  // An accepted add must also have brought back an ID above 0. Without one there is no record to
  // which the pictures could belong.
  if (m_bAddMode && m_accessory.ID <= 0) {
    ShowTipPopup(u"保存失败", 1, 2);
  } else {
    UploadWithWaitBox(m_bAddMode ? u"文件上传失败！" : u"图片上传失败");
    // Only an edit can leave existing stock records with older details, so the question is not
    // asked after an add.
    if (!m_bAddMode && ShowPromptBox(u"是否更新到出入库记录？", MB_YESNO) == IDYES)
      m_accessory.RequestSyncRecords(m_accessory.cFuliaoNo);
  }
  // The base is called directly because this class's own OnOK would start another save.
  if (!continueAdding) CFieldPicturePopUp::OnOK();
  return TRUE;
}

void CDlgFuliaoMgnChild::OnOK() { SaveAccessory(FALSE); }

void CDlgFuliaoMgnChild::ClearForNextEntry() {
  // The record is emptied before it is shown, so the same exchange blanks the grid and the kept
  // supplier code.
  m_accessory.Reset();
  ExchangeRecordWithGrid(m_accessory, TRUE);
  // The next accessory starts without the pictures of this one.
  while (m_picturePanel.GetPictureCount(0) > 0) m_picturePanel.RemovePicture(0, 0);
  m_picturePanel.UpdatePreviewState();
  m_storedFiles.DeleteAll();
  // The origins must go with the pictures. A leftover ID at position 0 would make deleting the
  // next accessory's first picture ask for the old stored file to be deleted.
  m_origins.Clear();
  m_nSelectedPicture = -1;
}

void CDlgFuliaoMgnChild::OnContinueAdd() {
  SaveAccessory(TRUE);
  if (!m_bSaved) return;
  ClearForNextEntry();
  // The owner's reload is optional, and it runs only after a successful save.
  if (m_ownerReload) m_ownerReload();
}

void CDlgFuliaoMgnChild::OnCancel() {
  CancelWaitBox();
  CFieldPicturePopUp::OnCancel();
}

// Only closing the window itself records its place and size; RestoreSize reads the same four keys
// from the same ini file.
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
  CFieldPicturePopUp::OnCancel();
}

void CDlgFuliaoMgnChild::OnDestroy() {
  if (m_bAddMode) WriteIniString(kFuliaoChildSection, kFuliaoAutoCodeKey, m_bAutoCode ? u"TRUE" : u"FALSE");
  CFieldPicturePopUp::OnDestroy();
}
