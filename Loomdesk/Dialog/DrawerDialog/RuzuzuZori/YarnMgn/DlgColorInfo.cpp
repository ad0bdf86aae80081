// The colour-number editor: template, entry grid, supplier, automatic number and the saves.
#include "DlgColorInfo.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBSupplierMgn.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgColorInfo, CFieldPicturePopUp)

namespace {

constexpr char16_t kColorInfoSection[] = u"CDlgColorInfo";
constexpr char16_t kColorInfoAutoCodeKey[] = u"COLORINFO_AUTOCODE";
constexpr char16_t kColorInfoSupplierKind[] = u"纱线厂家";

bool IsColorInfoKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

const FieldPicturePopUpParts kColorInfoParts{IDC_COLORINFO_GRID_PLACE,
                                             IDC_COLORINFO_PICTURE_PLACE,
                                             IDC_COLORINFO_GRID,
                                             IDC_COLORINFO_AUTOCODE,
                                             IDC_COLORINFO_FIELDS,
                                             IDC_COLORINFO_CONTINUE,
                                             IDC_COLORINFO_OK,
                                             IDC_COLORINFO_CANCEL,
                                             CDlgColorInfo::kFieldScreen,
                                             u"cColorName",
                                             u"cYarnFactory",
                                             kColorInfoSupplierKind,
                                             false,
                                             150};

// The text fields the grid and the record share.
const std::vector<CString>& ColorInfoTextKeys() {
  // Built once on first use: six named fields plus cUserDefine1 to cUserDefine10, sixteen in all.
  // The unit price is left out because it is a number and is read and written separately.
  static const std::vector<CString> keys = [] {
    std::vector<CString> all{u"cColorName", u"cColorInfo",        u"cChengfen",
                             u"cShazhi",    u"cFactoryColorName", u"cLocation"};
    for (int i = 1; i <= 10; ++i) all.push_back(CString(u"cUserDefine") + CString(std::to_string(i)));
    return all;
  }();
  return keys;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgColorInfo, CFieldPicturePopUp)
  ON_BN_CLICKED(IDC_COLORINFO_OK, &CDlgColorInfo::OnOK)
  ON_BN_CLICKED(IDC_COLORINFO_CANCEL, &CDlgColorInfo::OnCancel)
  ON_BN_CLICKED(IDC_COLORINFO_FIELDS, &CDlgColorInfo::OnFieldSettings)
  ON_BN_CLICKED(IDC_COLORINFO_CONTINUE, &CDlgColorInfo::OnContinueAdd)
  ON_BN_CLICKED(IDC_COLORINFO_AUTOCODE, &CDlgColorInfo::OnAutoCode)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgColorInfo::CDlgColorInfo(CWnd* pParent) : CFieldPicturePopUp(IDD, kColorInfoParts, pParent) {
  RegisterFieldPicturePopUpTemplate(kColorInfoParts, {IDD, 460, 200, 90, 214, u"自动生成色号", u"确定", u"色号添加"});
  m_nSelectedPicture = 0;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  m_strPosName = kColorInfoSection;
  m_bKeepCtrlValues = FALSE;
}

CDlgColorInfo::~CDlgColorInfo() = default;

void CDlgColorInfo::DoDataExchange(CDataExchange* pDX) { CFieldPicturePopUp::DoDataExchange(pDX); }

// Any stored text other than "TRUE", in whatever case, means off.
void CDlgColorInfo::LoadAutoCodeSetting() {
  CString value;
  ReadIniString(kColorInfoSection, kColorInfoAutoCodeKey, value);
  m_bAutoCode = value.CompareNoCase(u"TRUE") == 0;
}

// The order matters: the automatic-number setting is known before the window is built, the grid
// exists before its rows, and the rows exist before the record's values are put in by key.
BOOL CDlgColorInfo::OnInitDialog() {
  m_downloaded.clear();
  m_nSelectedPicture = 0;
  LoadAutoCodeSetting();
  // An existing colour keeps its number, so automatic numbering is off whatever the INI says.
  // OnDestroy relies on this to know when not to save the setting.
  if (editMode) m_bAutoCode = FALSE;
  CFieldPicturePopUp::OnInitDialog();
  SetWindowText(editMode ? u"色号修改" : u"色号添加");
  CDBSupplierMgnList::GetShared()->RequestList();
  CreatePicturePanel();
  CreateEntryGrid();
  if (m_bAutoCode) ApplyAutoCode(TRUE);
  LayOut();
  if (editMode) {
    if (CWnd* more = GetDlgItem(static_cast<int>(IDC_COLORINFO_CONTINUE))) more->ShowWindow(SW_HIDE);
    if (record && !record->cColorName.IsEmpty()) {
      DownloadPictures();
      ShowDownloadedPictures();
    }
  }
  BuildEntryRows();
  if (editMode && record) FillGridFromRecord(*record, TRUE);
  RestoreWindowPlacement();
  if (CWnd* box = GetDlgItem(static_cast<int>(IDC_COLORINFO_AUTOCODE))) box->ShowWindow(editMode ? SW_HIDE : SW_SHOW);
  CheckDlgButton(IDC_COLORINFO_AUTOCODE, !editMode && m_bAutoCode ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

bool CDlgColorInfo::TypedIn(const CString& key) const {
  return IsColorInfoKey(key, u"cShazhi") || IsColorInfoKey(key, u"cChengfen");
}

// Half the client width less 8, held between 200 and 320: 500 gives 242, 380 gives 182 and so 200,
// 800 gives 392 and so 320.
int CDlgColorInfo::GridWidth(int clientWidth) const { return std::min(320, std::max(200, clientWidth / 2 - 8)); }

// Also serves to empty the grid, when given a blank record. The supplier is shown only if the
// shared list knows the record's supplier name under the yarn supplier kind; otherwise the cell is
// blank.
void CDlgColorInfo::FillGridFromRecord(const CDBColorInfoData& source, BOOL lock) {
  CJumpGrid* grid = m_inputGrid.get();
  if (!grid) return;
  for (const CString& key : ColorInfoTextKeys()) SetInputGridValue(grid, key, source.GetValue(key));
  SetInputGridDouble(grid, u"fUnitPrice", source.fUnitPrice);
  const CDBSupplierMgnData* supplier =
      CDBSupplierMgnList::GetShared()->FindByNameAndType(source.cYarnFactoryName, kColorInfoSupplierKind);
  SetInputGridValue(grid, u"cYarnFactory", supplier ? supplier->cSupplierName : CString());
  if (CBCGPGridItem* number = GetInputGridValueItem(grid, u"cColorName")) {
    // Automatic numbering locks the number even when the caller asks for it to be open.
    const BOOL locked = lock || m_bAutoCode;
    number->SetReadOnly(locked);
    number->AllowEdit(!locked);
  }
}

// Overwrites only fields that have a row in the grid, so the rest of the target survives. This is
// why an edit starts from a copy of the record. The supplier comes from m_strSupplierCode, not
// from its cell, and without a code the target keeps the supplier it had.
void CDlgColorInfo::ReadGridIntoRecord(CDBColorInfoData& target) const {
  CJumpGrid* grid = m_inputGrid.get();
  if (grid) {
    for (int i = 0; i < grid->GetRowCount(); ++i) {
      CBCGPGridRow* row = grid->GetRow(i);
      const CString key = EntryRowKey(row);
      if (key.IsEmpty() || !row->GetItem(1)) continue;
      CString text;
      GetGridItemDateText(row->GetItem(1), text);
      // Writes under the list's spelling of the name, since the row's key may differ in case.
      for (const CString& name : ColorInfoTextKeys())
        if (key.CompareNoCase(name) == 0) target.SetValue(name, text);
      if (IsColorInfoKey(key, u"fUnitPrice")) target.fUnitPrice = _wtof(text);
    }
  }
  if (!m_strSupplierCode.IsEmpty()) {
    target.cYarnFactory = m_strSupplierCode;
    // The colour lists show the supplier's name beside its code.
    if (const CDBSupplierMgnData* supplier = CDBSupplierMgnList::GetShared()->FindByCode(m_strSupplierCode))
      target.cYarnFactoryName = supplier->cSupplierName;
  }
  target.bAutoCode = m_bAutoCode ? 1 : 0;
}

void CDlgColorInfo::FindSupplierCode(const CString& text) {
  if (text.IsEmpty()) return;
  const CDBSupplierMgnData* supplier = CDBSupplierMgnList::GetShared()->FindByCode(text);
  // A text that matches no supplier code clears the stored code, so a former choice does not stay
  // behind the new text.
  m_strSupplierCode = supplier ? supplier->cSupplierCode : CString();
}

LRESULT CDlgColorInfo::OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const BCGPGRID_ITEM_INFO* info = OwnGridChange(wParam, lParam);
  // Filters out changes that OwnGridChange does not accept and those without a real cell, before
  // pItem is used.
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  const CString key = EntryRowKey(info->pItem->GetParentRow());
  CString text;
  GetGridItemDateText(info->pItem, text);
  if (IsColorInfoKey(key, u"cColorName")) {
    // An early warning while typing; CheckNewColorName asks again at the save. The test for an
    // empty text comes first, so clearing the cell below sends no further request.
    if (!text.IsEmpty() && CDBColorInfoData::RequestExistsByName(text, PageHost().g_factoryCode)) {
      CString tip;
      tip.Format(u"同名色号[%s]已存在！", text.GetString());
      ShowRedTip(tip);
      SetInputGridValue(m_inputGrid.get(), u"cColorName", CString());
    }
  } else if (IsColorInfoKey(key, u"cYarnFactory")) {
    FindSupplierCode(text);
  }
  return 0;
}

// Puts the record's stored values back over whatever the grid shows; a new entry has no record to
// go back to.
void CDlgColorInfo::ShowRecordAgain() {
  if (editMode && record) FillGridFromRecord(*record, TRUE);
}

// ---- saving --------------------------------------------------------------------------------------

BOOL CDlgColorInfo::CheckSupplier(CDBColorInfoData& target) {
  // Makes sure the supplier exists before the colour is saved, because the colour refers to it by
  // code. A code already found, or no supplier at all, needs no request.
  if (!m_strSupplierCode.IsEmpty() || target.cYarnFactory.IsEmpty()) return TRUE;
  const DBExistsAnswer answer = CDBSupplierMgnData::AskExists(kColorInfoSupplierKind, target.cYarnFactoryName);
  if (answer == DBExistsAnswer::Yes) return TRUE;
  CDBSupplierMgnData supplier;
  supplier.cUCode = PageHost().g_factoryCode;
  supplier.cSupplierName = target.cYarnFactory;
  supplier.cType = kColorInfoSupplierKind;
  // A check the service could not answer saves nothing: the colour would keep a bare name.
  if (answer == DBExistsAnswer::CouldNotAsk || !supplier.RequestAdd() || supplier.cSupplierCode.IsEmpty()) {
    ShowRedTip(u"保存供应商失败，请重试！");
    return FALSE;
  }
  // The name is replaced by the code the service gave, and the shared list is loaded again so that
  // later lookups find the new supplier.
  target.cYarnFactory = supplier.cSupplierCode;
  target.cYarnFactoryName = supplier.cSupplierName;
  m_strSupplierCode = supplier.cSupplierCode;
  CDBSupplierMgnList::GetShared()->RequestList();
  return TRUE;
}

BOOL CDlgColorInfo::CheckNewColorName(const CDBColorInfoData& target) const {
  if (target.cColorName.IsEmpty()) {
    // With automatic numbering an empty number is allowed through to the add request.
    if (m_bAutoCode) return TRUE;
    ShowRedTip(u"色号不能为空");
    return FALSE;
  }
  if (CDBColorInfoData::RequestExistsByName(target.cColorName, PageHost().g_factoryCode)) {
    CString tip;
    tip.Format(u"同名色号[%s]已存在！", target.cColorName.GetString());
    ShowRedTip(tip);
    return FALSE;
  }
  return TRUE;
}

BOOL CDlgColorInfo::AddRecord(CDBColorInfoData& target) {
  if (!target.RequestAdd()) {
    ShowRedTip(u"添加失败！");
    return FALSE;
  }
  // Pictures are filed under the colour number, so they go up only after the record was added, and
  // the number is read from the target after that request.
  if (m_picturePanel.GetPictureCount(0) > 0) {
    ShowWaitBox(u"上传文件中...", GetSafeHwnd(), nullptr);
    UploadNewColorPictures(target.cColorName);
    CancelWaitBox();
  }
  ShowBlueTip(u"添加成功！");
  return TRUE;
}

// Nothing is sent until the required fields are filled. The supplier is settled before the colour,
// and a failed check or request returns with the dialog still open, so the entries can be
// corrected and tried again.
void CDlgColorInfo::OnOK() {
  if (!m_inputGrid || !CheckRequiredFields(m_fieldSettings, m_inputGrid.get())) return;
  CDBColorInfoData target;
  if (editMode && record) {
    // Starts from the stored record so that values without a grid row are sent back unchanged.
    target.AssignFrom(record);
  } else {
    target.cucode = PageHost().g_factoryCode;
  }
  ReadGridIntoRecord(target);
  if (!CheckSupplier(target)) return;
  if (m_picturePanel.GetPictureCount(0) > 0) target.cMainPic = MainPictureName(PanelPictures().front(), TRUE);
  // Skipped for an edit, whose own number is already on record and would be reported as a
  // duplicate.
  if (!editMode && !CheckNewColorName(target)) return;
  // A blank factory number takes the colour number. With automatic numbering both may still be
  // empty here.
  if (target.cFactoryColorName.IsEmpty()) target.cFactoryColorName = target.cColorName;
  if (editMode) {
    if (!target.RequestUpdate()) {
      ShowRedTip(u"修改失败！");
      return;
    }
    ShowWaitBox(u"上传文件中...", GetSafeHwnd(), nullptr);
    // The record is already updated at this point, so a failed upload only shows a tip and the
    // dialog still ends with IDOK.
    if (!UploadChangedPictures()) ShowBlueTip(u"文件上传失败！");
    CancelWaitBox();
    // The caller's record changes only after the service accepted the update, so a refused edit
    // leaves it as it was.
    if (record) record->AssignFrom(&target);
    ShowBlueTip(u"修改成功！");
    EndWith(IDOK);
    return;
  }
  if (!AddRecord(target)) return;
  EndWith(IDOK);
}

// Adds a colour and keeps the dialog open for the next one; an edit has no such step.
void CDlgColorInfo::OnContinueAdd() {
  if (editMode || !m_inputGrid || !CheckRequiredFields(m_fieldSettings, m_inputGrid.get())) return;
  CDBColorInfoData target;
  target.cucode = PageHost().g_factoryCode;
  ReadGridIntoRecord(target);
  if (m_picturePanel.GetPictureCount(0) > 0) target.cMainPic = MainPictureName(PanelPictures().front(), FALSE);
  if (!CheckNewColorName(target)) return;
  if (target.cFactoryColorName.IsEmpty()) target.cFactoryColorName = target.cColorName;
  if (!AddRecord(target)) return;
  // Remembered because the dialog may later be cancelled although colours were added.
  m_bAddedSome = TRUE;
  // Hands over each added colour at once, before the grid is emptied for the next.
  if (m_callback) m_callback(target);
  // FALSE opens the number for typing again, unless automatic numbering keeps it locked.
  FillGridFromRecord(CDBColorInfoData(), FALSE);
}

// Calls the base class directly, since this class's OnOK would save again and its OnCancel would
// come back here.
void CDlgColorInfo::EndWith(int result) {
  if (result == IDOK)
    CFieldPicturePopUp::OnOK();
  else
    CFieldPicturePopUp::OnCancel();
}

// After two colours added with the continue button, cancelling still returns IDOK, so the caller
// learns that something changed. An edit returns IDCANCEL.
void CDlgColorInfo::OnCancel() { EndWith(!editMode && m_bAddedSome ? IDOK : IDCANCEL); }

// Closing the window follows the same rule as the cancel button.
void CDlgColorInfo::OnClose() { OnCancel(); }

void CDlgColorInfo::OnDestroy() {
  // An edit has forced the setting off, so saving it then would overwrite the choice made for new
  // colours.
  if (!editMode) WriteIniString(kColorInfoSection, kColorInfoAutoCodeKey, m_bAutoCode ? u"TRUE" : u"FALSE");
  CFieldPicturePopUp::OnDestroy();
}
