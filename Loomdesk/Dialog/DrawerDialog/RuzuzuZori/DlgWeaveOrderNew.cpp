#include "DlgWeaveOrderNew.h"

#include <glog/logging.h>

#include <memory>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "DBDataDic.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DataDicDropDown.h"
#include "DialogTemplate.h"
#include "DlgFieldSet.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "LoomdeskApp.h"
#include "Menu.h"
#include "WeightSettingsHandOver.h"

IMPLEMENT_DYNAMIC(CDlgWeaveOrderNew, CTabDialog)

namespace {

namespace ui = loom::ui;

constexpr UINT IDR_WEAVNEW_MORE = 1079;
constexpr UINT IDC_WEAVNEW_APPEND = 4052;
constexpr UINT IDC_WEAVNEW_WEIGHTSET = 4054;
constexpr UINT IDC_WEAVNEW_MANAGEPROCESS = 4145;
constexpr UINT IDC_WEAVNEW_VIEWSTOCK = 4509;
constexpr UINT IDC_WEAVNEW_ORDERNO_LABEL = 4114;
constexpr UINT IDC_WEAVNEW_TOTAL_LABEL = 2226;

// Commands of the 更多功能 menu.
constexpr UINT ID_WEAVNEW_APPEND = 33368;
constexpr UINT ID_WEAVNEW_WEIGHTSET = 33367;
constexpr UINT ID_WEAVNEW_IMPORTSTYLE = 33440;
constexpr UINT ID_WEAVNEW_SAVESTYLE = 35574;
constexpr UINT ID_WEAVNEW_FIELDSET = 33369;
constexpr UINT ID_WEAVNEW_ZEROSTOCK = 33515;
constexpr UINT ID_WEAVNEW_SHOWPIC = 33371;
constexpr UINT ID_WEAVNEW_SHOWFILES = 33372;
constexpr UINT ID_WEAVNEW_SHOWPROCESS = 33373;
constexpr UINT ID_WEAVNEW_PIECES_DONE = 33509;
constexpr UINT ID_WEAVNEW_PIECES_STOCK = 33510;
constexpr UINT ID_WEAVNEW_PIECES_SHIPPED = 33511;
constexpr UINT ID_WEAVNEW_PIECES_OPEN = 33512;
constexpr UINT ID_WEAVNEW_PIECES_TOTAL = 33513;

constexpr char16_t kIniSection[] = u"CDlgWeaveOrderNew";
constexpr char16_t kProcessSection[] = u"WeavInput_Record";
constexpr char16_t kSizeCategory[] = u"成衣尺码";
constexpr int kHeaderWidth = 300;
constexpr int kLineHeight = 50;

void RegisterPageTemplate() {
  if (ui::FindDialogTemplate(CDlgWeaveOrderNew::IDD)) return;
  ui::RegisterDialogTemplate(
      {CDlgWeaveOrderNew::IDD,
       CString(),
       600,
       360,
       ui::kChildDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {ui::PushButton(u"保存", IDC_WEAVNEW_SAVE, 0, 0, 40, 14), ui::PushButton(u"取消", IDC_WEAVNEW_CANCEL, 0, 0, 40, 14),
        ui::PushButton(u"添加行", IDC_WEAVNEW_ADDROW, 0, 0, 40, 14),
        ui::PushButton(u"删除行", IDC_WEAVNEW_DELETEROW, 0, 0, 40, 14),
        ui::PushButton(u"追加件数", IDC_WEAVNEW_APPEND, 0, 0, 44, 14),
        ui::PushButton(u"重量设置", IDC_WEAVNEW_WEIGHTSET, 0, 0, 44, 14),
        ui::PushButton(u"更多功能", IDC_WEAVNEW_MORE, 0, 0, 50, 14),
        ui::PushButton(u"字段显示设置", IDC_WEAVNEW_FIELDSET, 0, 0, 60, 14),
        ui::CheckBox(u"图片", IDC_WEAVNEW_SHOWPIC, 0, 0, 30, 14),
        ui::CheckBox(u"文件列表", IDC_WEAVNEW_SHOWFILES, 0, 0, 44, 14),
        ui::CheckBox(u"显示工序列表", IDC_WEAVNEW_SHOWPROCESS, 0, 0, 60, 14),
        ui::PushButton(u"添加", IDC_WEAVNEW_ADDPROCESS, 0, 0, 30, 14),
        ui::PushButton(u"管理", IDC_WEAVNEW_MANAGEPROCESS, 0, 0, 30, 14),
        ui::PushButton(u"查看库存", IDC_WEAVNEW_VIEWSTOCK, 0, 0, 44, 14),
        ui::PushButton(u"设置尺码", IDC_WEAVNEW_SETSIZE, 0, 0, 44, 14),
        ui::ComboBox(IDC_WEAVNEW_BASESIZE, 0, 0, 50, 120, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        ui::EditText(IDC_WEAVNEW_WEIGHTDIFF, 0, 0, 40, 14),
        ui::RText(u"加工单号", IDC_WEAVNEW_ORDERNO_LABEL, 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"", IDC_WEAVNEW_ORDERNO, 0, 0, 70, 14).Style(SS_CENTERIMAGE),
        ui::RText(u"总件数", IDC_WEAVNEW_TOTAL_LABEL, 0, 0, 30, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"0", IDC_WEAVNEW_TOTAL, 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"", IDC_WEAVNEW_HEADER_RECT, 0, 0, 150, 300),
        ui::LText(u"", IDC_WEAVNEW_MATRIX_FRAME, 0, 0, 400, 300).Style(WS_BORDER)}});
}

void RegisterMenus() {
  using ui::MenuCommand;
  using ui::MenuPopup;
  using ui::MenuSeparator;
  ui::RegisterMenuTemplate(
      IDR_WEAVNEW_MORE,
      {MenuPopup(u"加工单详情",
                 {MenuCommand(u"追加件数", ID_WEAVNEW_APPEND), MenuCommand(u"重量设置", ID_WEAVNEW_WEIGHTSET),
                  MenuCommand(u"导入款式", ID_WEAVNEW_IMPORTSTYLE), MenuCommand(u"保存款式信息", ID_WEAVNEW_SAVESTYLE),
                  MenuSeparator(), MenuCommand(u"字段显示设置", ID_WEAVNEW_FIELDSET),
                  MenuCommand(u"显示0库存色号", ID_WEAVNEW_ZEROSTOCK), MenuCommand(u"显示图片", ID_WEAVNEW_SHOWPIC),
                  MenuCommand(u"显示文件列表", ID_WEAVNEW_SHOWFILES),
                  MenuCommand(u"显示工序列表", ID_WEAVNEW_SHOWPROCESS), MenuSeparator(),
                  MenuPopup(u"件数显示详情",
                            {MenuCommand(u"已完成", ID_WEAVNEW_PIECES_DONE), MenuCommand(u"库存", ID_WEAVNEW_PIECES_STOCK),
                             MenuCommand(u"已发货", ID_WEAVNEW_PIECES_SHIPPED),
                             MenuCommand(u"未完成", ID_WEAVNEW_PIECES_OPEN),
                             MenuCommand(u"只显示总件数", ID_WEAVNEW_PIECES_TOTAL)})})});
}

// 1 for a missing or empty value, else the value as a number.
int ShownFlag(const CString& value) { return value.IsEmpty() ? 1 : _wtoi(value); }

CString FlagText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// Fields whose kept values go back as real numbers.
bool IsRealField(const CDBGridFieldSet& field) {
  const int type = field.FieldType;
  return type == kFieldNumber || (type >= kFieldDecimal1 && type <= kFieldDecimal4) ||
         field.FieldName.CompareNoCase(u"fWages") == 0 || field.FieldName.CompareNoCase(u"fPerWeight") == 0 ||
         field.FieldName.CompareNoCase(u"fUnitPrice") == 0;
}

bool IsDateField(const CDBGridFieldSet& field) {
  return field.FieldType == kFieldDate || field.FieldName.CompareNoCase(u"dOrderDate") == 0 ||
         field.FieldName.CompareNoCase(u"dJiaohuoDate") == 0;
}

int DefaultDeliveryDays() { return _wtoi(CDBGlobalSetList::GetShared()->GetValue(u"默认交期", CString())); }

}  // namespace

int HeaderRowLines(int nItemRowHeight) {
  if (nItemRowHeight <= kLineHeight) return 1;
  return nItemRowHeight / kLineHeight + (nItemRowHeight % kLineHeight ? 1 : 0);
}

static const UINT kUpdateDictionaryMessage = GetUpdateDictionaryMessage();

BEGIN_MESSAGE_MAP(CDlgWeaveOrderNew, CTabDialog)
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_WEAVNEW_MORE, &CDlgWeaveOrderNew::OnMoreCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_FIELDSET, &CDlgWeaveOrderNew::OnFieldSettings)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWPIC, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWFILES, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWPROCESS, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SAVE, &CDlgWeaveOrderNew::OnNotBuilt)
  ON_BN_CLICKED(IDC_WEAVNEW_CANCEL, &CDlgWeaveOrderNew::OnNotBuilt)
  ON_BN_CLICKED(IDC_WEAVNEW_ADDROW, &CDlgWeaveOrderNew::OnAddRowCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_DELETEROW, &CDlgWeaveOrderNew::OnDeleteRowCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_APPEND, &CDlgWeaveOrderNew::OnNotBuilt)
  ON_BN_CLICKED(IDC_WEAVNEW_WEIGHTSET, &CDlgWeaveOrderNew::OnWeightSettings)
  ON_BN_CLICKED(IDC_WEAVNEW_ADDPROCESS, &CDlgWeaveOrderNew::OnAddProcessCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_MANAGEPROCESS, &CDlgWeaveOrderNew::OnNotBuilt)
  ON_BN_CLICKED(IDC_WEAVNEW_VIEWSTOCK, &CDlgWeaveOrderNew::OnNotBuilt)
  ON_BN_CLICKED(IDC_WEAVNEW_SETSIZE, &CDlgWeaveOrderNew::OnSetSizesCommand)
  ON_REGISTERED_MESSAGE(kUpdateDictionaryMessage, &CDlgWeaveOrderNew::OnUpdateDictionary)
  ON_COMMAND(35563, &CDlgWeaveOrderNew::OnAddRowCommand)
  ON_COMMAND(35564, &CDlgWeaveOrderNew::OnDeleteRowCommand)
  ON_COMMAND_RANGE(0xC000, 0xFFFF, &CDlgWeaveOrderNew::OnMatrixMenuCommand)
  ON_MESSAGE(UM_GRID_END_EDIT, &CDlgWeaveOrderNew::OnComGridEndEditMsg)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgWeaveOrderNew::OnMainClrChange)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgWeaveOrderNew::OnMatrixCellClick)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgWeaveOrderNew::OnMatrixContextMenu)
  ON_MESSAGE(1127, &CDlgWeaveOrderNew::OnColorPicked)
  ON_MESSAGE(5400, &CDlgWeaveOrderNew::OnMatchColorWarning)
  ON_REGISTERED_MESSAGE(UM_COLOR_MULTISELECT_OK, &CDlgWeaveOrderNew::OnColorMultiSelectOk)
  ON_REGISTERED_MESSAGE(BCGM_GRID_SEL_CHANGED, &CDlgWeaveOrderNew::OnProcessSelChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgWeaveOrderNew::OnHeaderItemChanged)
END_MESSAGE_MAP()

CDlgWeaveOrderNew::CDlgWeaveOrderNew(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterPageTemplate();
  RegisterMenus();
  ReadIniString(u"DEFAULT_PATH", u"WEAV_FILE_EXPORT", m_strExportFolder);
  m_strHelpVideo = GetModuleFolderPath(u"用户文件\\订单\\HelpVideo\\加工单新建修改导入.mp4");
}

CDlgWeaveOrderNew::~CDlgWeaveOrderNew() { WriteIniString(u"DEFAULT_PATH", u"WEAV_FILE_EXPORT", m_strExportFolder); }

void CDlgWeaveOrderNew::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WEAVNEW_BASESIZE, m_comboBaseSize);
  DDX_Control(pDX, IDC_WEAVNEW_MORE, m_btnMore);
}

BOOL CDlgWeaveOrderNew::OnInitDialog() {
  CTabDialog::OnInitDialog();
  ShowLoadingDialog(TRUE);
  m_gridFieldSet.DeleteAll();
  m_gridFieldSet.RequestList(u"WeavingOrderRd");
  ReadDisplaySettings();
  m_bAutoSerialPihao = _wtoi(CDBGlobalSetList::GetShared()->GetValue(u"加工单批号自动流水号", CString()));
  LoadRememberedProcesses();
  LoadYarnColors();

  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_WEAVNEW_MORE);
  if (CMenu* more = m_menuMore.GetSubMenu(0)) m_btnMore.m_hMenu = more->GetSafeHmenu();
  SetDlgItemText(IDC_WEAVNEW_ORDERNO, CString());

  // Buttons and boxes in one row; the header grid on the left, the matrix frame beside it.
  const UINT top[] = {IDC_WEAVNEW_SAVE,         IDC_WEAVNEW_CANCEL,       IDC_WEAVNEW_ADDROW,   IDC_WEAVNEW_DELETEROW,
                      IDC_WEAVNEW_APPEND,       IDC_WEAVNEW_WEIGHTSET,    IDC_WEAVNEW_MORE,     IDC_WEAVNEW_FIELDSET,
                      IDC_WEAVNEW_SHOWPIC,      IDC_WEAVNEW_SHOWFILES,    IDC_WEAVNEW_SHOWPROCESS,
                      IDC_WEAVNEW_ADDPROCESS,   IDC_WEAVNEW_MANAGEPROCESS, IDC_WEAVNEW_VIEWSTOCK, IDC_WEAVNEW_SETSIZE,
                      IDC_WEAVNEW_BASESIZE,     IDC_WEAVNEW_WEIGHTDIFF,   IDC_WEAVNEW_ORDERNO_LABEL, IDC_WEAVNEW_ORDERNO,
                      IDC_WEAVNEW_TOTAL_LABEL,  IDC_WEAVNEW_TOTAL};
  int col = 0;
  for (UINT id : top) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) continue;
    CRect rect;
    control->GetWindowRect(&rect);
    AddResizeCtrl(control, 0, col++, rect.Width(), 26, 4);
  }
  LayoutResizeCtrls();

  RegisterCtrlDefValue(IDC_WEAVNEW_WEIGHTDIFF);
  RegisterCtrlDefValue(IDC_WEAVNEW_BASESIZE);
  CreateHeaderGrid();
  LoadGarmentSizes();
  LOG(INFO) << "order entry: picture panel and file list are not built yet";
  CreateProcessGrid();
  if (!m_bOpenExisting) ApplyRememberedChain();
  SetUpMatrixPanels();
  if (!m_bOpenExisting) OnAddRow();
  LOG(INFO) << "order entry: loading an order and the new order's defaults are not built yet";
  UpdateMenuChecks();
  m_bCanManageProcesses = theApp().m_currentUser.HasPermission(6) ? 1 : 0;
  const BOOL processButtons = m_bCanManageProcesses && m_bShowProcessList;
  GetDlgItem(IDC_WEAVNEW_ADDPROCESS)->ShowWindow(processButtons ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_WEAVNEW_MANAGEPROCESS)->ShowWindow(processButtons ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_WEAVNEW_VIEWSTOCK)->ShowWindow(SW_HIDE);
  HideLoadingDialog();
  return TRUE;
}

void CDlgWeaveOrderNew::ReadDisplaySettings() {
  CString value;
  ReadIniString(kIniSection, u"bFilterZeroClr", value);
  m_bShowZeroStockColors = _wtoi(value);
  const struct {
    const char16_t* key;
    int* member;
    UINT box;
  } shown[] = {{u"bshowpic", &m_bShowPicture, IDC_WEAVNEW_SHOWPIC},
               {u"bshowfilelist", &m_bShowFileList, IDC_WEAVNEW_SHOWFILES},
               {u"bshowgxlist", &m_bShowProcessList, IDC_WEAVNEW_SHOWPROCESS}};
  for (const auto& s : shown) {
    value.Empty();
    ReadIniString(kIniSection, s.key, value);
    *s.member = ShownFlag(value);
    CheckDlgButton(static_cast<int>(s.box), *s.member ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CDlgWeaveOrderNew::WriteDisplaySettings() {
  WriteIniString(kIniSection, u"bFilterZeroClr", FlagText(m_bShowZeroStockColors));
  WriteIniString(kIniSection, u"bshowpic", FlagText(m_bShowPicture));
  WriteIniString(kIniSection, u"bshowfilelist", FlagText(m_bShowFileList));
  WriteIniString(kIniSection, u"bshowgxlist", FlagText(m_bShowProcessList));
}

void CDlgWeaveOrderNew::OnDestroy() {
  WriteDisplaySettings();
  LOG(INFO) << "order entry: the panel layout is not built yet, nothing to save";
  CTabDialog::OnDestroy();
}

void CDlgWeaveOrderNew::UpdateMenuChecks() {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return;
  const auto check = [more](UINT id, int on) { more->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); };
  check(ID_WEAVNEW_SHOWPIC, m_bShowPicture == 1);
  check(ID_WEAVNEW_SHOWFILES, m_bShowFileList == 1);
  check(ID_WEAVNEW_SHOWPROCESS, m_bShowProcessList == 1);
  check(ID_WEAVNEW_ZEROSTOCK, m_bShowZeroStockColors);
  check(ID_WEAVNEW_PIECES_DONE, 0);
  check(ID_WEAVNEW_PIECES_OPEN, 0);
  check(ID_WEAVNEW_PIECES_STOCK, 0);
  check(ID_WEAVNEW_PIECES_SHIPPED, 0);
  check(ID_WEAVNEW_PIECES_TOTAL, 1);
}

UINT CDlgWeaveOrderNew::MenuCheck(UINT nCommand) const {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return MF_UNCHECKED;
  const UINT state = more->GetMenuState(nCommand, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
}

void CDlgWeaveOrderNew::OnMoreCommand() { RunMoreCommand(static_cast<UINT>(m_btnMore.m_nMenuResult)); }

void CDlgWeaveOrderNew::RunMoreCommand(UINT nCommand) {
  CMenu* more = m_menuMore.GetSubMenu(0);
  const auto toggle = [&](int& flag, UINT box, UINT item) {
    flag = flag ? 0 : 1;
    CheckDlgButton(static_cast<int>(box), flag ? BST_CHECKED : BST_UNCHECKED);
    if (more) more->CheckMenuItem(item, MF_BYCOMMAND | (flag == 1 ? MF_CHECKED : MF_UNCHECKED));
    LOG(INFO) << "order entry: panel re-layout is not built yet";
  };
  switch (nCommand) {
    case ID_WEAVNEW_FIELDSET: OnFieldSettings(); break;
    case ID_WEAVNEW_WEIGHTSET: OnWeightSettings(); break;
    case ID_WEAVNEW_ZEROSTOCK:
      m_bShowZeroStockColors = m_bShowZeroStockColors ? 0 : 1;
      if (more) more->CheckMenuItem(nCommand, MF_BYCOMMAND | (m_bShowZeroStockColors ? MF_CHECKED : MF_UNCHECKED));
      LoadYarnColors();
      break;
    case ID_WEAVNEW_SHOWPIC: toggle(m_bShowPicture, IDC_WEAVNEW_SHOWPIC, nCommand); break;
    case ID_WEAVNEW_SHOWFILES: toggle(m_bShowFileList, IDC_WEAVNEW_SHOWFILES, nCommand); break;
    case ID_WEAVNEW_SHOWPROCESS: toggle(m_bShowProcessList, IDC_WEAVNEW_SHOWPROCESS, nCommand); break;
    case ID_WEAVNEW_PIECES_DONE:
    case ID_WEAVNEW_PIECES_STOCK:
    case ID_WEAVNEW_PIECES_SHIPPED:
    case ID_WEAVNEW_PIECES_OPEN:
    case ID_WEAVNEW_PIECES_TOTAL: SelectPiecesView(nCommand); break;
    default:
      if ((nCommand >= ID_WEAVNEW_WEIGHTSET && nCommand <= ID_WEAVNEW_ZEROSTOCK) || nCommand == ID_WEAVNEW_SAVESTYLE)
        LOG(INFO) << "order entry: command " << nCommand << " is not built yet";
      break;
  }
}

void CDlgWeaveOrderNew::OnShowPanelsChanged() {
  m_bShowPicture = IsDlgButtonChecked(IDC_WEAVNEW_SHOWPIC) ? 1 : 0;
  m_bShowFileList = IsDlgButtonChecked(IDC_WEAVNEW_SHOWFILES) ? 1 : 0;
  m_bShowProcessList = IsDlgButtonChecked(IDC_WEAVNEW_SHOWPROCESS) ? 1 : 0;
  LOG(INFO) << "order entry: panel re-layout is not built yet";
}

void CDlgWeaveOrderNew::OnNotBuilt() { LOG(INFO) << "order entry: this command is not built yet"; }

void CDlgWeaveOrderNew::CreateHeaderGrid() {
  CRect rect(0, 0, kHeaderWidth, kHeaderWidth);
  if (CWnd* place = GetDlgItem(IDC_WEAVNEW_HEADER_RECT)) {
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
  }
  CreateInputGrid(&m_gridHeader, this, this, rect, IDC_WEAVNEW_HEADER_GRID, kLineHeight / 2, 100, rect.Width() - 130);
  AddResizeCtrl(&m_gridHeader, 1, 0, kHeaderWidth, -1, 4);
  AddResizeCtrl(GetDlgItem(IDC_WEAVNEW_MATRIX_FRAME), 1, 1, -1, -1, 4);
  LayoutResizeCtrls();
  BuildHeaderGrid(FALSE);
}

void CDlgWeaveOrderNew::BuildHeaderGrid(BOOL bDropValues) {
  std::map<CString, CString> kept;
  if (!bDropValues) {
    for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
      CBCGPGridRow* row = m_gridHeader.GetRow(r);
      if (!row || !row->GetItem(kInputGridKeyColumn)) continue;
      CString value;
      GetGridItemDateText(row->GetItem(1), value);
      kept[row->GetItem(kInputGridKeyColumn)->GetLabel().MakeLower()] = value;
    }
  }
  m_gridHeader.SetRedraw(FALSE);
  m_gridHeader.RemoveAll();
  LOG(INFO) << "order entry: the table-index field exclusions are not built yet, every field is shown";
  const BOOL issuerOptions = theApp().m_currentUser.HasPermission(33);
  for (int i = 0; i < m_gridFieldSet.GetCount(); ++i) {
    CDBGridFieldSet* field = m_gridFieldSet.GetAtIndex(i);
    if (!field) continue;
    CBCGPGridRow* row = m_gridHeader.CreateRow(m_gridHeader.GetColumnCount());
    const CString& name = field->FieldName;
    const BOOL required = field->MustFill ? TRUE : FALSE;
    if (name.CompareNoCase(u"cSalesCode") == 0) {
      InitInputGridComboRow(row, field->ShowName, name, {}, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"cCusCode") == 0) {
      auto item =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_FaDanFang), 879, 1);
      item->SetPopupOptions(issuerOptions, issuerOptions, [](UINT_PTR, LPARAM option) {
        LOG(INFO) << "order entry: issuer option " << option << " (add / manage dialogs) is not built yet";
      });
      InitInputGridTextRow(row, field->ShowName, name, item.release(), FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"cKuanhao") == 0) {
      auto item =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_KuanhaoSel), 879, 1);
      InitInputGridTextRow(row, field->ShowName, name, item.release(), FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"dOrderDate") == 0) {
      InitInputGridDateRow(row, field->ShowName, name, 0, FALSE, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"dJiaohuoDate") == 0) {
      InitInputGridDateRow(row, field->ShowName, name, DefaultDeliveryDays(), TRUE, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"UI_cFactory") == 0) {
      InitInputGridRow(row, field->ShowName, name, FALSE, TRUE, required);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    if (HeaderRowLines(field->nItemRowHeight) > 1) {
      for (int c = 0; c < 2 && c < row->GetItemCount(); ++c) row->GetItem(c)->SetVertAlign(DT_SINGLELINE);
    }
    const auto found = kept.find(CString(name).MakeLower());
    if (found != kept.end() && row->GetItemCount() > 1) {
      CBCGPGridItem* value = row->GetItem(1);
      if (IsRealField(*field)) {
        value->SetValue(_variant_t(_wtof(found->second)), FALSE);
      } else if (IsDateField(*field)) {
        if (!found->second.IsEmpty()) SetGridItemDateText(value, found->second);
      } else if (field->FieldType == kFieldInteger) {
        value->SetValue(_variant_t(static_cast<long>(_wtoi(found->second))), FALSE);
      } else {
        value->SetValue(_variant_t(static_cast<const char16_t*>(found->second)), FALSE);
      }
    }
    SetRowBackgroundFromGrid(row, field);
    SetGridFont(&m_gridHeader, row, field);
    if (!field->bShow)
      if (auto* hidden = dynamic_cast<CBCPGridRowMid*>(row)) hidden->m_bShowItems = FALSE;
    AddGridRow(&m_gridHeader, row, field, FALSE);
  }
  m_gridHeader.SetRedraw(TRUE);
  m_gridHeader.AdjustLayout();
}

void CDlgWeaveOrderNew::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(0);
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  m_gridFieldSet.DeleteAll();
  m_gridFieldSet.RequestList(u"WeavingOrderRd");
  BuildHeaderGrid(FALSE);
}

void CDlgWeaveOrderNew::LoadGarmentSizes() {
  m_mapSizeOrder.clear();
  // The typed base size stays; the list only offers the dictionary's sizes.
  CString kept;
  m_comboBaseSize.GetWindowText(kept);
  m_comboBaseSize.ResetContent();
  CDBDataDicList sizes;
  sizes.RequestList(kSizeCategory, CString());
  for (int i = 0; i < sizes.GetCount(); ++i) {
    const CDBDataDicData* entry = sizes.GetAtIndex(i);
    if (!entry) continue;
    m_mapSizeOrder[kFirstSizeKey + i] = entry->cTreeName;
    m_comboBaseSize.AddString(entry->cTreeName);
  }
  if (!m_mapSizeOrder.empty()) m_comboBaseSize.SetWindowText(kept);
}

LRESULT CDlgWeaveOrderNew::OnUpdateDictionary(WPARAM, LPARAM) {
  LoadGarmentSizes();
  return 1;
}

void CDlgWeaveOrderNew::LoadRememberedProcesses() {
  m_vecCheckedProcesses.clear();
  const CDBProcessList& processes = theApp().m_processList;
  CString count;
  ReadIniString(kProcessSection, u"ProCount", count);
  if (count.IsEmpty()) {
    m_vecCheckedProcesses = processes.GetNames();
    return;
  }
  const int n = _wtoi(count);
  for (int i = 0; i < n; ++i) {
    CString key;
    key.Format(u"Process%d", i);
    CString name;
    ReadIniString(kProcessSection, key, name);
    name.Trim();
    if (!name.IsEmpty() && processes.FindByName(name)) m_vecCheckedProcesses.push_back(name);
  }
}

void CDlgWeaveOrderNew::LoadYarnColors() {
  LOG(INFO) << "读取纱线信息";
  m_listColors.DeleteAll();
  m_listColors.RequestList2(m_bShowZeroStockColors);
  for (int i = 0; i < m_listColors.GetCount(); ++i) {
    const CDBColorInfoData* color = m_listColors.GetAtIndex(i);
    if (!color || m_mapYarnInfo.contains(color->cColorName)) continue;
    m_mapYarnInfo[color->cColorName] = {color->cYarnFactoryName, color->cColorName, color->cChengfen,
                                        color->cShazhi,          color->cLocation,  color->cColorInfo};
  }
}

void CDlgWeaveOrderNew::OnWeightSettings() {
  WeightSettingsPage page;
  page.pGridColorInfo = m_pGridColorInfo.get();
  page.pGridColorSizes = m_pGridColorSizes.get();
  page.setOrderSizes = m_setOrderSizes;
  page.bOpenExisting = m_bOpenExisting;
  page.weaveOrder = m_strWeaveOrder;
  page.pHeaderGrid = &m_gridHeader;
  page.pOrderBase = &m_orderBase;
  page.pColorScales = m_pColorScales.get();
  page.pWeights = &m_listStoredWeights;
  page.pMultiSizeMode = &m_nMultiSizeMode;
  RunWeightSettings(page, this);
}
