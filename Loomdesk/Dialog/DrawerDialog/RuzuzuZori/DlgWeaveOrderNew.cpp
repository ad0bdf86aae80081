/*
 * Runs the page on which an order is entered, copied or opened: a header grid built from the field
 * settings, panels for pictures, files and processes, and two matrix panels side by side.
 * OnInitDialog sets it up in a fixed order, from settings and lists through the grids to the
 * order's data, and at last records the input text that OnCancelButton compares. Relayout places
 * everything from the splitter rectangles, which a drag changes. Whether a panel shows is held in
 * a member, a check box and a menu mark. The matrix panels follow each other's scrolling, and the
 * right one takes the left one's look, through messages handled here.
 */
#include "DlgWeaveOrderNew.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridItemMid.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "Cursor.h"
#include "DBDataDic.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DBSFMgnInventory.h"
#include "DataDicDropDown.h"
#include "DialogTemplateOnce.h"
#include "DlgFieldSet.h"
#include "DlgPopUpAdd.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "FunctionPageCache.h"
#include "GridMessages.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "TableIndexFields.h"
#include "WeaveOrderMatrix.h"
#include "WeightSettingsHandOver.h"

IMPLEMENT_DYNAMIC(CDlgWeaveOrderNew, CTabDialog)

namespace {

namespace ui = loom::ui;

// A value the page takes from elsewhere: shown, never typed over; a click says where it comes from.
class CTakenValueItem : public CBCGPGridItemMid {
 public:
  CTakenValueItem(long value, CString reason)
      : CBCGPGridItemMid(_variant_t(value), 0, nullptr, nullptr, u"0123456789"), m_reason(std::move(reason)) {}
  // The tip comes on the button press only, so the other mouse messages of the same click do not
  // raise it again. The base class still handles each message.
  BOOL OnClickValue(UINT uiMsg, CPoint point) override {
    if (uiMsg == WM_LBUTTONDOWN) ShowTipPopup(m_reason, 1, 2);
    return CBCGPGridItemMid::OnClickValue(uiMsg, point);
  }

 private:
  CString m_reason;
};

// BuildHeaderGrid uses this name twice: to make the cell with the factory's value, and to keep an
// earlier cell text from being written over it.
constexpr char16_t kPerPackField[] = u"nQuantityPerPack";
constexpr char16_t kPerPackReason[] = u"每打件数取自本厂资料的件数，保存时按本厂设置，此处不能修改";

constexpr UINT IDR_WEAVNEW_MORE = 1079;
constexpr UINT IDC_WEAVNEW_APPEND = 4052;
constexpr UINT IDC_WEAVNEW_WEIGHTSET = 4054;
constexpr UINT IDC_WEAVNEW_ORDERNO_LABEL = 4114;
constexpr UINT IDC_WEAVNEW_WEIGHT_UNIT = 4193;
constexpr UINT IDC_WEAVNEW_WEIGHTDIFF_LABEL = 4196;
// The labels and the values are parallel: index i of one belongs to index i of the other. The
// value controls are also among the red texts of DoDataExchange.
constexpr UINT IDC_WEAVNEW_COST_LABELS[] = {4199, 4201, 4203};
constexpr UINT IDC_WEAVNEW_COST_VALUES[] = {4200, 4202, 4204};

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

// Commands of the picture and file menus.
constexpr UINT ID_WEAVNEW_PIC_ADD = 33271;
constexpr UINT ID_WEAVNEW_PIC_PASTE = 33165;
constexpr UINT ID_WEAVNEW_PIC_DELETE = 33268;
constexpr UINT ID_WEAVNEW_PIC_ROTATE = 33191;
constexpr UINT ID_WEAVNEW_FILE_UPLOAD = 33298;
constexpr UINT ID_WEAVNEW_FILE_DOWNLOAD = 33299;
constexpr UINT ID_WEAVNEW_FILE_DELETE = 33300;
constexpr UINT ID_WEAVNEW_FILE_FOLDER = 33296;
constexpr UINT ID_WEAVNEW_FILE_ADDSTD = 33378;
constexpr UINT ID_WEAVNEW_FILE_STD2 = 33381;
constexpr UINT ID_WEAVNEW_FILE_COPYSTD = 33383;
constexpr UINT ID_WEAVNEW_FILE_RENAME = 33407;
constexpr UINT ID_WEAVNEW_FILE_PRINT = 33251;
constexpr UINT ID_WEAVNEW_FILE_PASTE = 33499;
// Matrix menu 954.
constexpr UINT ID_WEAVNEW_MATRIX_ADDROW = 35563;
// The message map repeats 35563 and 35564 as plain numbers, so a change here has to be made there
// too.
constexpr UINT ID_WEAVNEW_MATRIX_DELETEROW = 35564;
// Lite mode takes these out of the 更多功能 menu.
constexpr UINT kLiteRemovedItems[] = {ID_WEAVNEW_APPEND,     ID_WEAVNEW_WEIGHTSET, ID_WEAVNEW_IMPORTSTYLE,
                                      ID_WEAVNEW_SAVESTYLE,  ID_WEAVNEW_SHOWPIC,   ID_WEAVNEW_SHOWFILES,
                                      ID_WEAVNEW_SHOWPROCESS};
constexpr UINT kLiteHiddenButtons[] = {IDC_WEAVNEW_SAVE, IDC_WEAVNEW_ADDROW,     IDC_WEAVNEW_DELETEROW,
                                       IDC_WEAVNEW_MORE, IDC_WEAVNEW_ADDPROCESS, IDC_WEAVNEW_MANAGEPROCESS};

constexpr char16_t kIniSection[] = u"CDlgWeaveOrderNew";
// Holds ProCount and the names Process0, Process1 and so on, which LoadRememberedProcesses reads.
constexpr char16_t kProcessSection[] = u"WeavInput_Record";
constexpr char16_t kSizeCategory[] = u"成衣尺码";
// Serves as width and as height of the fallback rectangle when the header's placeholder control is
// missing.
constexpr int kHeaderWidth = 300;
// The height that counts as one line in HeaderRowLines; half of it, 25, goes to CreateInputGrid.
constexpr int kLineHeight = 50;

// All positions are 0 because Relayout and PlaceExtraControls move the controls at run time. The
// widths still matter: PlaceExtraControls keeps them. The picture, file and header rectangles near
// the end are placeholders whose place TakePlace reads before it hides them.
void RegisterPageTemplate() {
  ui::RegisterDialogTemplateOnce(
      {CDlgWeaveOrderNew::IDD,
       CString(),
       600,
       360,
       ui::kChildDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {ui::PushButton(u"保存", IDC_WEAVNEW_SAVE, 0, 0, 40, 14),
        ui::PushButton(u"取消", IDC_WEAVNEW_CANCEL, 0, 0, 40, 14),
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
        ui::LText(u"多种配色请用逗号分隔", IDC_WEAVNEW_HINT, 0, 0, 100, 10),
        ui::LText(u"单位:Kg", IDC_WEAVNEW_WEIGHT_UNIT, 0, 0, 34, 14).Style(SS_CENTERIMAGE),
        ui::RText(u"重量递差%", IDC_WEAVNEW_WEIGHTDIFF_LABEL, 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::RText(u"工价成本:", IDC_WEAVNEW_COST_LABELS[0], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"Static", IDC_WEAVNEW_COST_VALUES[0], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::RText(u"物料成本:", IDC_WEAVNEW_COST_LABELS[1], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"Static", IDC_WEAVNEW_COST_VALUES[1], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::RText(u"订单总价:", IDC_WEAVNEW_COST_LABELS[2], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"Static", IDC_WEAVNEW_COST_VALUES[2], 0, 0, 40, 14).Style(SS_CENTERIMAGE),
        ui::LText(u"帮助视频", IDC_WEAVNEW_HELP_VIDEO, 0, 0, 30, 12).Style(SS_NOTIFY),
        ui::LText(u"", IDC_WEAVNEW_PICTURE_RECT, 0, 0, 100, 100),
        ui::LText(u"", IDC_WEAVNEW_FILES_RECT, 0, 0, 100, 100),
        ui::LText(u"", IDC_WEAVNEW_HEADER_RECT, 0, 0, 150, 300),
        ui::LText(u"", IDC_WEAVNEW_MATRIX_FRAME, 0, 0, 400, 300).Style(WS_BORDER)}});
}

// All commands sit inside one popup, so the handlers take GetSubMenu(0) before they check, query
// or remove an item. Access by command also reaches the nested 件数显示详情 popup.
void RegisterMenus() {
  using ui::MenuCommand;
  using ui::MenuPopup;
  using ui::MenuSeparator;
  ui::RegisterMenuTemplate(
      IDR_WEAVNEW_MORE,
      {MenuPopup(
          u"加工单详情",
          {MenuCommand(u"追加件数", ID_WEAVNEW_APPEND), MenuCommand(u"重量设置", ID_WEAVNEW_WEIGHTSET),
           MenuCommand(u"导入款式", ID_WEAVNEW_IMPORTSTYLE), MenuCommand(u"保存款式信息", ID_WEAVNEW_SAVESTYLE),
           MenuSeparator(), MenuCommand(u"字段显示设置", ID_WEAVNEW_FIELDSET),
           MenuCommand(u"显示0库存色号", ID_WEAVNEW_ZEROSTOCK), MenuCommand(u"显示图片", ID_WEAVNEW_SHOWPIC),
           MenuCommand(u"显示文件列表", ID_WEAVNEW_SHOWFILES), MenuCommand(u"显示工序列表", ID_WEAVNEW_SHOWPROCESS),
           MenuSeparator(),
           MenuPopup(u"件数显示详情",
                     {MenuCommand(u"已完成", ID_WEAVNEW_PIECES_DONE), MenuCommand(u"库存", ID_WEAVNEW_PIECES_STOCK),
                      MenuCommand(u"已发货", ID_WEAVNEW_PIECES_SHIPPED), MenuCommand(u"未完成", ID_WEAVNEW_PIECES_OPEN),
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
  // Three fields count as real numbers by name, whatever type the settings give them.
  // SetHeaderCellText asks this before it looks for an integer type, so fWages is written as a
  // real number even if it is set up as an integer.
  const int type = field.FieldType;
  return type == kFieldNumber || (type >= kFieldDecimal1 && type <= kFieldDecimal4) ||
         field.FieldName.CompareNoCase(u"fWages") == 0 || field.FieldName.CompareNoCase(u"fPerWeight") == 0 ||
         field.FieldName.CompareNoCase(u"fUnitPrice") == 0;
}

bool IsDateField(const CDBGridFieldSet& field) {
  // The two order dates count as dates by name too, so their kept text goes back through the date
  // setter even if their type says otherwise.
  return field.FieldType == kFieldDate || field.FieldName.CompareNoCase(u"dOrderDate") == 0 ||
         field.FieldName.CompareNoCase(u"dJiaohuoDate") == 0;
}

int DefaultDeliveryDays() {
  // An empty or non-numeric setting converts to 0, which puts the delivery date on the order day.
  return _wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::DefaultDeliveryDays, CString()));
}

}  // namespace

int HeaderRowLines(int nItemRowHeight) {
  // Rounds up to whole lines of 50: a height of 50 or less gives 1, 51 gives 1 + 1 = 2, 100 gives
  // 2 and 120 gives 3. Zero and negative heights also give 1.
  if (nItemRowHeight <= kLineHeight) return 1;
  return nItemRowHeight / kLineHeight + (nItemRowHeight % kLineHeight ? 1 : 0);
}

// ON_REGISTERED_MESSAGE stores the address of the id, so the registered number has to live in a
// variable.
static const UINT kUpdateDictionaryMessage = GetUpdateDictionaryMessage();

// Several 更多功能 commands, such as the field settings, have no ON_COMMAND line: they arrive as a
// click of IDC_WEAVNEW_MORE, whose handler reads the chosen item. Ranges with equal ends are used
// where one handler serves several commands, since only a range handler is given the command id.
// The range from 0xC000 lies above all menu ids defined here, so it takes none of them away.
BEGIN_MESSAGE_MAP(CDlgWeaveOrderNew, CTabDialog)
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_DESTROY()
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_WEAVNEW_PIC_ADD, &CDlgWeaveOrderNew::OnAddPictures)
  ON_COMMAND(ID_WEAVNEW_PIC_PASTE, &CDlgWeaveOrderNew::OnPastePicture)
  ON_COMMAND(ID_WEAVNEW_PIC_DELETE, &CDlgWeaveOrderNew::DeleteSelectedPicture)
  ON_COMMAND(ID_WEAVNEW_PIC_ROTATE, &CDlgWeaveOrderNew::OnPictureEdited)
  ON_COMMAND(ID_WEAVNEW_FILE_UPLOAD, &CDlgWeaveOrderNew::OnAddFiles)
  ON_COMMAND(ID_WEAVNEW_FILE_DOWNLOAD, &CDlgWeaveOrderNew::OnDownloadFiles)
  ON_COMMAND(ID_WEAVNEW_FILE_DELETE, &CDlgWeaveOrderNew::OnDeleteFiles)
  ON_COMMAND(ID_WEAVNEW_FILE_FOLDER, &CDlgWeaveOrderNew::OnUploadFolder)
  ON_COMMAND(ID_WEAVNEW_SAVESTYLE, &CDlgWeaveOrderNew::OnSaveStyleCommand)
  ON_COMMAND_RANGE(ID_WEAVNEW_FILE_ADDSTD, ID_WEAVNEW_FILE_ADDSTD, &CDlgWeaveOrderNew::OnFileCommandNotReady)
  ON_COMMAND_RANGE(ID_WEAVNEW_FILE_STD2, ID_WEAVNEW_FILE_STD2, &CDlgWeaveOrderNew::OnFileCommandNotReady)
  ON_COMMAND_RANGE(ID_WEAVNEW_FILE_COPYSTD, ID_WEAVNEW_FILE_COPYSTD, &CDlgWeaveOrderNew::OnFileCommandNotReady)
  ON_COMMAND_RANGE(ID_WEAVNEW_FILE_RENAME, ID_WEAVNEW_FILE_RENAME, &CDlgWeaveOrderNew::OnFileCommandNotReady)
  ON_COMMAND(ID_WEAVNEW_FILE_PRINT, &CDlgWeaveOrderNew::OnFileCommandNoAction)
  ON_COMMAND(ID_WEAVNEW_FILE_PASTE, &CDlgWeaveOrderNew::OnPasteFiles)
  ON_MESSAGE(UM_WEAVNEW_END_WAIT, &CDlgWeaveOrderNew::OnEndWaitBox)
  ON_MESSAGE(UM_WEAVNEW_SHOW_STOCK, &CDlgWeaveOrderNew::OnShowStockButton)
  ON_MESSAGE(UM_WEAVNEW_SCROLL_OTHER, &CDlgWeaveOrderNew::OnScrollOtherPanel)
  ON_MESSAGE(5222, &CDlgWeaveOrderNew::OnNoAction)
  ON_MESSAGE(5227, &CDlgWeaveOrderNew::OnHeaderPopupPicked)
  ON_MESSAGE(UM_PICTURE_PANEL_CLICK, &CDlgWeaveOrderNew::OnPicturePanelClick)
  ON_MESSAGE(UM_FILE_LIST_OPEN, &CDlgWeaveOrderNew::OnOpenSelectedFiles)
  ON_MESSAGE(UM_FILE_LIST_PASTE, &CDlgWeaveOrderNew::OnFileListPaste)
  ON_MESSAGE(UM_WEAVNEW_ISSUER_ACTION, &CDlgWeaveOrderNew::OnIssuerAction)
  ON_MESSAGE(UM_GRID_SCROLLED, &CDlgWeaveOrderNew::OnScrollChanged)
  ON_MESSAGE(UM_GRID_ENTER_LAST_ROW, &CDlgWeaveOrderNew::OnFocusMainColor)
  ON_MESSAGE(UM_GRID_LAYOUT_CHANGED, &CDlgWeaveOrderNew::OnGridAttrChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_MORE, &CDlgWeaveOrderNew::OnMoreCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_FIELDSET, &CDlgWeaveOrderNew::OnFieldSettings)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWPIC, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWFILES, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SHOWPROCESS, &CDlgWeaveOrderNew::OnShowPanelsChanged)
  ON_BN_CLICKED(IDC_WEAVNEW_SAVE, &CDlgWeaveOrderNew::OnSaveButton)
  ON_BN_CLICKED(IDC_WEAVNEW_CANCEL, &CDlgWeaveOrderNew::OnCancelButton)
  ON_BN_CLICKED(IDC_WEAVNEW_ADDROW, &CDlgWeaveOrderNew::OnAddRowCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_DELETEROW, &CDlgWeaveOrderNew::OnDeleteRowCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_APPEND, &CDlgWeaveOrderNew::OnAppendPieces)
  ON_BN_CLICKED(IDC_WEAVNEW_WEIGHTSET, &CDlgWeaveOrderNew::OnWeightSettings)
  ON_BN_CLICKED(IDC_WEAVNEW_ADDPROCESS, &CDlgWeaveOrderNew::OnAddProcessCommand)
  ON_BN_CLICKED(IDC_WEAVNEW_MANAGEPROCESS, &CDlgWeaveOrderNew::GoToProcessManagement)
  ON_BN_CLICKED(IDC_WEAVNEW_VIEWSTOCK, &CDlgWeaveOrderNew::GoToStockQuery)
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

CDlgWeaveOrderNew::CDlgWeaveOrderNew(CWnd* pParent) : CTabDialog(IDD, pParent), m_dlgPic(this), m_dlgFileList(this) {
  // The base class only stores the template id, so registering in the constructor body is early
  // enough; both templates must be there before the window is created and AttachMoreMenu loads the
  // menu.
  RegisterPageTemplate();
  RegisterMenus();
  // The export folder is read once here and written back by the destructor, independent of whether
  // a window was ever created.
  ReadIniString(u"DEFAULT_PATH", u"WEAV_FILE_EXPORT", m_strExportFolder);
  m_strHelpVideo = GetModuleFolderPath(u"用户文件\\订单\\HelpVideo\\加工单新建修改导入.mp4");
}

// With two pages alive at once, the one destroyed last decides which folder is kept.
CDlgWeaveOrderNew::~CDlgWeaveOrderNew() { WriteIniString(u"DEFAULT_PATH", u"WEAV_FILE_EXPORT", m_strExportFolder); }

void CDlgWeaveOrderNew::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WEAVNEW_BASESIZE, m_comboBaseSize);
  DDX_Control(pDX, IDC_WEAVNEW_MORE, m_btnMore);
  DDX_Control(pDX, IDC_WEAVNEW_HELP_VIDEO, m_linkHelpVideo);
  // The order here decides which control each element of m_redTexts takes. The loop runs over
  // m_redTexts.size(), so this list needs at least that many ids.
  const UINT red[] = {IDC_WEAVNEW_HINT,           IDC_WEAVNEW_TOTAL,          IDC_WEAVNEW_ORDERNO,
                      IDC_WEAVNEW_COST_VALUES[0], IDC_WEAVNEW_COST_VALUES[1], IDC_WEAVNEW_COST_VALUES[2]};
  for (size_t i = 0; i < m_redTexts.size(); ++i) DDX_Control(pDX, static_cast<int>(red[i]), m_redTexts[i]);
}

BOOL CDlgWeaveOrderNew::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // Stays up during all the requests below. The method has no early return; a new one would have
  // to call HideLoadingDialog as well.
  ShowLoadingDialog(TRUE);
  // The field list has to be read before CreateHeaderGrid, which makes the rows from it.
  m_gridFieldSet.DeleteAll();
  m_gridFieldSet.RequestList(u"WeavingOrderRd");
  // Comes before LoadYarnColors, whose request depends on the zero stock flag read here.
  ReadDisplaySettings();
  m_bAutoSerialPihao = _wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::OrderBatchSerialNumber, CString()));
  LoadRememberedProcesses();
  LoadYarnColors();

  AttachMoreMenu();
  SetDlgItemText(IDC_WEAVNEW_ORDERNO, CString());
  // Needs the texts' windows, which exist only after the base class has run the data exchange; a
  // text without a window is skipped.
  CreateRedFonts();
  SetHyperlinkStyle(m_linkHelpVideo, u"帮助视频");
  m_linkHelpVideo.SetURL(m_strHelpVideo);
  SetDisplaySize(1, 1);  // the page lays its panels out in any size: it never scrolls
  LoadWindowRect();
  if (CWnd* frame = GetDlgItem(IDC_WEAVNEW_MATRIX_FRAME)) frame->ShowWindow(SW_HIDE);

  RegisterCtrlDefValue(IDC_WEAVNEW_WEIGHTDIFF);
  RegisterCtrlDefValue(IDC_WEAVNEW_BASESIZE);
  CreateHeaderGrid();
  LoadGarmentSizes();
  CreatePicturePanel();
  CreateFileList();
  CreateProcessGrid();
  // A copied order passes here too, since only opening an existing one sets m_bOpenExisting; its
  // LoadOrder follows below.
  if (!m_bOpenExisting) {
    InitDefaultWage();
    ApplyRememberedChain();
  }
  SetUpMatrixPanels();
  EnableEditing(m_bOpenExisting);
  if (m_bCopyMode || m_bOpenExisting) {
    m_strUCode = PageHost().m_currentUser.cUCode;
    LoadOrder(m_strWeaveOrder);
    // The loaded order decides whether its issuer stays read-only.
    EnableEditing(m_bOpenExisting);
    // Cleared after the load, so anything LoadOrder may have put into these three is dropped as
    // well.
    m_strImportStyle.Empty();
    m_strImportCusStyle.Empty();
    m_strNexusID.Empty();
  }
  // CopySourceOrderFiles needs the id as it stands after the load. The local copy holds it
  // whatever the steps in between do to m_nOrderId.
  const int nKeptOrderId = m_nOrderId;
  if (!m_bOpenExisting && !m_bCopyMode) {
    InitNewOrder();
  } else if (!m_bOpenExisting) {
    // A copy keeps the loaded fields but not the dates: the order date becomes today and the
    // delivery date is counted from today. With 7 delivery days, a copy made on 1 March is due on
    // 8 March.
    SetInputGridValue(&m_gridHeader, u"dOrderDate", FormatTimeText(std::time(nullptr), u"%Y-%m-%d"));
    SetInputGridValue(&m_gridHeader, u"dJiaohuoDate",
                      FormatTimeText(std::time(nullptr) + DefaultDeliveryDays() * 86400, u"%Y-%m-%d"));
  }
  if (m_bCopyMode || m_bOpenExisting) {
    if (m_bOpenExisting) ReloadOrderFiles();
    OnAddRow();
  }
  if (m_bCopyMode) CopySourceOrderFiles(nKeptOrderId);
  UpdateMenuChecks();
  // Has to be set before Relayout, which shows or hides the two process buttons by this flag and
  // the process list flag.
  m_bCanManageProcesses = PageHost().m_currentUser.HasPermission(6) ? 1 : 0;
  const BOOL processButtons = m_bCanManageProcesses && m_bShowProcessList;
  GetDlgItem(IDC_WEAVNEW_ADDPROCESS)->ShowWindow(processButtons ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_WEAVNEW_MANAGEPROCESS)->ShowWindow(processButtons ? SW_SHOW : SW_HIDE);
  GetDlgItem(IDC_WEAVNEW_VIEWSTOCK)->ShowWindow(SW_HIDE);
  Relayout();
  // Taken last, so that loaded values, default dates and the added row do not count as input.
  // Whatever changes later makes OnCancelButton ask.
  m_strInputAtOpen = CurrentInputText();
  HideLoadingDialog();
  return TRUE;
}

void CDlgWeaveOrderNew::ReadDisplaySettings() {
  CString value;
  // A 1 under this key means that colours without stock are shown. A missing value reads as 0, so
  // they start hidden, while the three panels below start shown.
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
    // Emptied for each key so that no text of the key before can carry over into ShownFlag.
    value.Empty();
    ReadIniString(kIniSection, s.key, value);
    *s.member = ShownFlag(value);
    // The box has to agree with the member from the start: TopZoneShown asks the boxes, while
    // Relayout shows the panels by the members.
    CheckDlgButton(static_cast<int>(s.box), *s.member ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CDlgWeaveOrderNew::WriteDisplaySettings() {
  WriteIniString(kIniSection, u"bFilterZeroClr", FlagText(m_bShowZeroStockColors));
  WriteIniString(kIniSection, u"bshowpic", FlagText(m_bShowPicture));
  WriteIniString(kIniSection, u"bshowfilelist", FlagText(m_bShowFileList));
  WriteIniString(kIniSection, u"bshowgxlist", FlagText(m_bShowProcessList));
}

// Toggling a panel changes only the members; the ini file gets the final state once, when the
// window goes.
void CDlgWeaveOrderNew::OnDestroy() {
  CTabDialog::OnDestroy();
  SaveWindowRect();
  WriteDisplaySettings();
}

// Brings the marks of a freshly loaded menu in line with the members. The menu may be missing if
// its load failed, and then nothing is marked.
void CDlgWeaveOrderNew::UpdateMenuChecks() {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return;
  const auto check = [more](UINT id, int on) {
    more->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  check(ID_WEAVNEW_SHOWPIC, m_bShowPicture == 1);
  check(ID_WEAVNEW_SHOWFILES, m_bShowFileList == 1);
  check(ID_WEAVNEW_SHOWPROCESS, m_bShowProcessList == 1);
  check(ID_WEAVNEW_ZEROSTOCK, m_bShowZeroStockColors);
  // The four other views are cleared explicitly, so that the total is the only one of the five
  // marked at the start.
  check(ID_WEAVNEW_PIECES_DONE, 0);
  check(ID_WEAVNEW_PIECES_OPEN, 0);
  check(ID_WEAVNEW_PIECES_STOCK, 0);
  check(ID_WEAVNEW_PIECES_SHIPPED, 0);
  check(ID_WEAVNEW_PIECES_TOTAL, 1);
}

BOOL CDlgWeaveOrderNew::HasMenuCommand(UINT nCommand) const {
  CMenu* more = m_menuMore.GetSubMenu(0);
  // GetMenuState answers -1 for a command the menu lacks, as it does for those that lite mode took
  // out.
  return more && more->GetMenuState(nCommand, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

BOOL CDlgWeaveOrderNew::IssuerPopupHasOptions() {
  // Gives a null pointer, and so FALSE, when the field settings have no issuer row or its cell is
  // of another kind. BuildHeaderGrid turns both options on or off together by permission 33.
  const auto* issuer = dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(&m_gridHeader, u"cCusCode"));
  return issuer && issuer->m_bShowAdd && issuer->m_bShowManage;
}

UINT CDlgWeaveOrderNew::MenuCheck(UINT nCommand) const {
  CMenu* more = m_menuMore.GetSubMenu(0);
  if (!more) return MF_UNCHECKED;
  const UINT state = more->GetMenuState(nCommand, MF_BYCOMMAND);
  // -1 has all bits set, so it must be ruled out before the MF_CHECKED bit is tested; a missing
  // command would otherwise read as checked.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) ? MF_CHECKED : MF_UNCHECKED;
}

// The button reports a menu choice as its own click and holds the chosen command in m_nMenuResult.
// A value that is no known command ends in the default case of RunMoreCommand.
void CDlgWeaveOrderNew::OnMoreCommand() { RunMoreCommand(static_cast<UINT>(m_btnMore.m_nMenuResult)); }

void CDlgWeaveOrderNew::RunMoreCommand(UINT nCommand) {
  CMenu* more = m_menuMore.GetSubMenu(0);
  // Changes the member, the box and the menu mark together and only then lays the page out: the
  // splitters depend on the boxes, the panels on the members. With one of them left behind, the
  // top zone could stay open without a panel in it.
  const auto toggle = [&](int& flag, UINT box, UINT item) {
    flag = flag ? 0 : 1;
    CheckDlgButton(static_cast<int>(box), flag ? BST_CHECKED : BST_UNCHECKED);
    if (more) more->CheckMenuItem(item, MF_BYCOMMAND | (flag == 1 ? MF_CHECKED : MF_UNCHECKED));
    Relayout();
  };
  switch (nCommand) {
    case ID_WEAVNEW_FIELDSET:
      OnFieldSettings();
      break;
    case ID_WEAVNEW_WEIGHTSET:
      OnWeightSettings();
      break;
    case ID_WEAVNEW_APPEND:
      OnAppendPieces();
      break;
    case ID_WEAVNEW_ZEROSTOCK:
      // The flag is an argument of the colour request, not a filter on the loaded list, so the
      // colours have to be read again after the change.
      m_bShowZeroStockColors = m_bShowZeroStockColors ? 0 : 1;
      if (more) more->CheckMenuItem(nCommand, MF_BYCOMMAND | (m_bShowZeroStockColors ? MF_CHECKED : MF_UNCHECKED));
      LoadYarnColors();
      break;
    case ID_WEAVNEW_SHOWPIC:
      toggle(m_bShowPicture, IDC_WEAVNEW_SHOWPIC, nCommand);
      break;
    case ID_WEAVNEW_SHOWFILES:
      toggle(m_bShowFileList, IDC_WEAVNEW_SHOWFILES, nCommand);
      break;
    case ID_WEAVNEW_SHOWPROCESS:
      toggle(m_bShowProcessList, IDC_WEAVNEW_SHOWPROCESS, nCommand);
      break;
    case ID_WEAVNEW_PIECES_DONE:
    case ID_WEAVNEW_PIECES_STOCK:
    case ID_WEAVNEW_PIECES_SHIPPED:
    case ID_WEAVNEW_PIECES_OPEN:
    case ID_WEAVNEW_PIECES_TOTAL:
      SelectPiecesView(nCommand);
      break;
    case ID_WEAVNEW_SAVESTYLE:
      OnSaveStyleCommand();
      break;
    case ID_WEAVNEW_IMPORTSTYLE:
      ImportPatternRoomStyle();
      break;
    default:
      break;  // not a command of the menu
  }
}

// The opposite way to the menu's toggle: the click has already changed the box, so here the
// members follow the boxes.
void CDlgWeaveOrderNew::OnShowPanelsChanged() {
  m_bShowPicture = IsDlgButtonChecked(IDC_WEAVNEW_SHOWPIC) ? 1 : 0;
  m_bShowFileList = IsDlgButtonChecked(IDC_WEAVNEW_SHOWFILES) ? 1 : 0;
  m_bShowProcessList = IsDlgButtonChecked(IDC_WEAVNEW_SHOWPROCESS) ? 1 : 0;
  Relayout();
}

// Reads where a placeholder control stands and hides it, so that the real panel can take its
// place. GetWindowRect gives screen coordinates, hence the conversion to the page's own. Without
// the control the fallback is used.
CRect CDlgWeaveOrderNew::TakePlace(UINT nFrameId, const CRect& fallback) {
  CWnd* place = GetDlgItem(static_cast<int>(nFrameId));
  if (!place) return fallback;
  CRect rect;
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  place->ShowWindow(SW_HIDE);
  return rect;
}

void CDlgWeaveOrderNew::CreateHeaderGrid() {
  const CRect rect = TakePlace(IDC_WEAVNEW_HEADER_RECT, CRect(0, 0, kHeaderWidth, kHeaderWidth));
  CreateInputGrid(&m_gridHeader, this, this, rect, IDC_WEAVNEW_HEADER_GRID, kLineHeight / 2, 100, rect.Width() - 130);
  // The grid has no rows yet, so there are no values to carry over.
  BuildHeaderGrid(FALSE);
}

// Makes all rows anew from m_gridFieldSet, since changed settings can reorder, add or drop fields.
// Unless bDropValues is set, the cell texts are collected first and written back into the new
// rows.
void CDlgWeaveOrderNew::BuildHeaderGrid(BOOL bDropValues) {
  std::map<CString, CString> kept;
  if (!bDropValues) {
    for (int r = 0; r < m_gridHeader.GetRowCount(); ++r) {
      CBCGPGridRow* row = m_gridHeader.GetRow(r);
      if (!row || !row->GetItem(kInputGridKeyColumn)) continue;
      CString value;
      GetGridItemDateText(row->GetItem(1), value);
      // Keyed by the lower-cased field name, not the row number: after a change of settings the
      // same field may stand in another row. A field that is no longer in the settings loses its
      // value.
      kept[row->GetItem(kInputGridKeyColumn)->GetLabel().MakeLower()] = value;
    }
  }
  m_gridHeader.SetRedraw(FALSE);
  m_gridHeader.RemoveAll();
  const BOOL issuerOptions = PageHost().m_currentUser.HasPermission(33);
  for (int i = 0; i < m_gridFieldSet.GetCount(); ++i) {
    CDBGridFieldSet* field = m_gridFieldSet.GetAtIndex(i);
    // Fields that count as index fields of table 0 get no row here.
    if (!field || IsTableIndexField(0, field->FieldName)) continue;
    CBCGPGridRow* row = m_gridHeader.CreateRow(m_gridHeader.GetColumnCount());
    const CString& name = field->FieldName;
    const BOOL required = field->MustFill ? TRUE : FALSE;
    // Fields with a cell of their own are picked by name, ignoring case; the final branch builds
    // the rest from the field's settings.
    if (name.CompareNoCase(u"cSalesCode") == 0) {
      InitInputGridComboRow(row, field->ShowName, name, {}, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"cCusCode") == 0) {
      auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_FaDanFang), 879, 1);
      // The callback captures the window handle and posts, so the chosen option runs from the
      // message loop after the pop-up's own handling has returned, not in the middle of it.
      const HWND page = GetSafeHwnd();
      item->SetPopupOptions(issuerOptions, issuerOptions, [page](UINT_PTR wParam, LPARAM option) {
        ::PostMessage(page, UM_WEAVNEW_ISSUER_ACTION, wParam, option);
      });
      InitInputGridTextRow(row, field->ShowName, name, item.release(), FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"cKuanhao") == 0) {
      auto item =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_KuanhaoSel), 879, 1);
      item->m_bLoadRows = FALSE;
      // The pop-up passes the address of its table as an integer, and GetStylePickRows gets it
      // back as a GridTableMap. The callback captures this, so the cell must not outlive the page.
      item->SetPopupCallback([this](UINT_PTR rows, LPARAM value) {
        return GetStylePickRows(reinterpret_cast<GridTableMap*>(rows), value);
      });
      InitInputGridTextRow(row, field->ShowName, name, item.release(), FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"dOrderDate") == 0) {
      InitInputGridDateRow(row, field->ShowName, name, 0, FALSE, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"dJiaohuoDate") == 0) {
      InitInputGridDateRow(row, field->ShowName, name, DefaultDeliveryDays(), TRUE, FALSE, TRUE, required);
    } else if (name.CompareNoCase(u"UI_cFactory") == 0) {
      InitInputGridRow(row, field->ShowName, name, FALSE, TRUE, required);
    } else if (name.CompareNoCase(kPerPackField) == 0) {
      // The save takes the own factory's pieces per package; the cell shows that value.
      InitInputGridTextRow(
          row, field->ShowName, name,
          std::make_unique<CTakenValueItem>(_wtoi(PageHost().m_ownFactory.cUnitNum), kPerPackReason).release(), TRUE,
          FALSE, required);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    // Applies only to rows higher than 50, the ones HeaderRowLines counts as more than one line.
    if (HeaderRowLines(field->nItemRowHeight) > 1) {
      for (int c = 0; c < 2 && c < row->GetItemCount(); ++c) row->GetItem(c)->SetVertAlign(DT_SINGLELINE);
    }
    // The per-package field is left out: its cell shows the factory's present value, and the kept
    // text could put an older one over it.
    const auto found = kept.find(CString(name).MakeLower());
    if (found != kept.end() && row->GetItemCount() > 1 && name.CompareNoCase(kPerPackField) != 0)
      SetHeaderCellText(row->GetItem(1), *field, found->second);
    SetRowBackgroundFromGrid(row, field);
    SetGridFont(&m_gridHeader, row, field);
    // A field that is switched off still gets a row, only with its items hidden, so its value is
    // carried through the next rebuild and comes back when the field is shown again.
    if (!field->bShow)
      if (auto* hidden = dynamic_cast<CBCPGridRowMid*>(row)) hidden->m_bShowItems = FALSE;
    AddGridRow(&m_gridHeader, row, field, FALSE);
  }
  m_gridHeader.SetRedraw(TRUE);
  // Waits until all rows are in, so the layout is worked out once and not for each row.
  m_gridHeader.AdjustLayout();
}

// Turns a kept text back into the kind of value the field's cell holds. The order of the tests
// counts, because some fields are classed by name before their type is looked at.
void CDlgWeaveOrderNew::SetHeaderCellText(CBCGPGridItem* value, const CDBGridFieldSet& field, const CString& text) {
  if (!value) return;
  if (IsRealField(field)) {
    // An empty text becomes 0 here, as it does for integers below.
    value->SetValue(_variant_t(_wtof(text)), FALSE);
  } else if (IsDateField(field)) {
    // An empty date is not written, which leaves the cell with what its row was made with.
    if (!text.IsEmpty()) SetGridItemDateText(value, text);
  } else if (field.FieldType == kFieldInteger) {
    value->SetValue(_variant_t(static_cast<long>(_wtoi(text))), FALSE);
  } else {
    value->SetValue(_variant_t(static_cast<const char16_t*>(text)), FALSE);
  }
}

void CDlgWeaveOrderNew::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(0);
  // An import made inside the dialog counts like OK, even if the dialog is then cancelled.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  m_gridFieldSet.DeleteAll();
  m_gridFieldSet.RequestList(u"WeavingOrderRd");
  // FALSE carries what the user has already typed into the rebuilt rows.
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
    // The key carries the position in the dictionary: entry 0 gets kFirstSizeKey, entry 2 gets
    // kFirstSizeKey + 2. A null entry leaves a gap and does not shift the others.
    m_mapSizeOrder[kFirstSizeKey + i] = entry->cTreeName;
    m_comboBaseSize.AddString(entry->cTreeName);
  }
  // ResetContent also wiped the edit part of the box, so the text has to be put back. When the
  // dictionary gives no sizes, the box stays empty.
  if (!m_mapSizeOrder.empty()) m_comboBaseSize.SetWindowText(kept);
}

// The parameters are not looked at: whichever dictionary changed, the sizes are read again.
LRESULT CDlgWeaveOrderNew::OnUpdateDictionary(WPARAM, LPARAM) {
  LoadGarmentSizes();
  return 1;
}

void CDlgWeaveOrderNew::LoadRememberedProcesses() {
  m_vecCheckedProcesses.clear();
  const CDBProcessList& processes = PageHost().g_processList;
  CString count;
  ReadIniString(kProcessSection, u"ProCount", count);
  // No count at all means that nothing was ever kept, and then every process is checked. A kept
  // count of 0 is different: it gives an empty choice.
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
    // A name the process list no longer has is dropped, so the result can be shorter than
    // ProCount: with 3 kept names of which Process1 is gone, Process0 and Process2 remain in their
    // order.
    if (!name.IsEmpty() && processes.FindByName(name)) m_vecCheckedProcesses.push_back(name);
  }
}

void CDlgWeaveOrderNew::LoadYarnColors() {
  LOG(INFO) << "读取纱线信息";
  m_listColors.DeleteAll();
  m_listColors.RequestList2(m_bShowZeroStockColors);
  for (int i = 0; i < m_listColors.GetCount(); ++i) {
    const CDBColorInfoData* color = m_listColors.GetAtIndex(i);
    // The first record of a colour name wins. Only the list is cleared above, not the map, so
    // entries of an earlier load stay as they were.
    if (!color || m_mapYarnInfo.contains(color->cColorName)) continue;
    m_mapYarnInfo[color->cColorName] = {color->cYarnFactoryName, color->cColorName, color->cChengfen,
                                        color->cShazhi,          color->cLocation,  color->cColorInfo};
  }
}

// The settings window works on this page's own data: the header grid, order base, stored weights
// and multi-size mode go in as pointers. A change made through them is in the page at once,
// without a step to copy it back, and the pointers are good only as long as the page lives.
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

// ---- frame and layout ------------------------------------------------------------------------

BOOL CDlgWeaveOrderNew::TopZoneShown() const {
  // Asks the boxes and not the members. One checked box is enough to keep the top zone open.
  return IsDlgButtonChecked(IDC_WEAVNEW_SHOWPIC) || IsDlgButtonChecked(IDC_WEAVNEW_SHOWFILES) ||
         IsDlgButtonChecked(IDC_WEAVNEW_SHOWPROCESS);
}

void CDlgWeaveOrderNew::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  Relayout();
}

// Works out all positions again from the client area, the splitters and the show flags. It is
// called after a resize, a drag and each change of what is shown, so a control's place belongs
// here and not in the handler that shows it.
void CDlgWeaveOrderNew::Relayout() {
  CWnd* save = GetDlgItem(IDC_WEAVNEW_SAVE);
  // WM_SIZE also comes while the dialog is being created, before its controls exist; the save
  // button stands for all of them.
  if (!save || !save->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const WeaveOrderPanelWidths w = CalcPanelWidths(client);
  const BOOL topZone = TopZoneShown();
  // Fills m_rcSplitter, so it has to run before the rectangles are read below.
  CalcSplitters(client, topZone);
  // Splitter 0 stands between the header and the rest, 1 lies under the top zone, and 2 stands
  // between the two matrix panels.
  const CRect& a = m_rcSplitter[0];
  const CRect& b = m_rcSplitter[1];
  const CRect& c = m_rcSplitter[2];
  // Sizes are cut off at 0, because in a small window the differences below can turn negative.
  const auto place = [this](UINT id, int x, int y, int cx, int cy) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, y, std::max(0, cx), std::max(0, cy));
  };
  const auto show = [this](UINT id, BOOL on) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(on ? SW_SHOW : SW_HIDE);
  };

  // Two equal buttons with a gap of 5: for a left width of 300 each is 147 wide, the first from 0
  // to 147, the second from 152 to 299.
  const int half = w.left / 2 - 3;
  place(IDC_WEAVNEW_SAVE, client.left, client.bottom - client.top - 37, half, 30);
  place(IDC_WEAVNEW_CANCEL, client.left + w.left / 2 + 2, client.bottom - client.top - 37, half, 30);
  if (m_gridHeader.GetSafeHwnd()) {
    // The grid ends 40 above the bottom and the buttons begin 37 above it, which leaves 3 between
    // them.
    m_gridHeader.MoveWindow(client.left, client.top, w.left, client.Height() - 40);
    if (m_gridHeader.GetColumnCount() > 1) m_gridHeader.SetColumnWidth(1, w.left - 100);
  }

  // Top zone: pictures, files, processes.
  const int zoneLeft = a.right + 5;
  // Both panels must have their windows, since earlier layouts run before these are created. If
  // either creation failed, neither panel is placed.
  if (m_dlgPic.GetSafeHwnd() && m_dlgFileList.GetSafeHwnd()) {
    m_linkHelpVideo.MoveWindow(std::max(static_cast<int>(client.right) - 60, zoneLeft), client.top, 60, 25);
    // Without a top zone the splitter's top can be 0, which would give a height of -5; it becomes
    // 0.
    const int panelHeight = std::max(0, static_cast<int>(b.top) - (client.top + 5));
    m_dlgPic.MoveWindow(zoneLeft, client.top + 5, w.height, panelHeight);
    m_dlgPic.ShowWindow(m_bShowPicture == 1 ? SW_SHOW : SW_HIDE);
    m_dlgFileList.MoveWindow(zoneLeft + w.height + 5, client.top + 5, w.height, panelHeight);
    m_dlgFileList.ShowWindow(m_bShowFileList == 1 ? SW_SHOW : SW_HIDE);
  }
  // w.height is also the width of the picture and file panels. With a.right at 305 and w.height at
  // 200, the pictures begin at 310, the files at 515 and the processes at 720, always 5 apart.
  const int processLeft = a.right + 2 * w.height + 15;
  if (m_pProcessGrid && m_pProcessGrid->GetSafeHwnd()) {
    // The width of 272 is that of the two buttons below: 133, a gap of 6 and 133 again.
    m_pProcessGrid->MoveWindow(processLeft, client.top, 272, w.height - 25);
    m_pProcessGrid->ShowWindow(m_bShowProcessList == 1 ? SW_SHOW : SW_HIDE);
  }
  place(IDC_WEAVNEW_ADDPROCESS, processLeft, w.height - 20, 133, 20);
  place(IDC_WEAVNEW_MANAGEPROCESS, processLeft + 139, w.height - 20, 133, 20);
  // Decided anew in every layout, so a toggle of the process list needs no code of its own for the
  // buttons.
  const BOOL processButtons = m_bCanManageProcesses == 1 && m_bShowProcessList == 1;
  show(IDC_WEAVNEW_ADDPROCESS, processButtons);
  show(IDC_WEAVNEW_MANAGEPROCESS, processButtons);

  // Lower zone: the row buttons over the two matrix panels.
  const int y0 = b.IsRectEmpty() ? 0 : static_cast<int>(b.bottom);
  const int x0 = a.right;
  place(IDC_WEAVNEW_ADDROW, x0, y0, 90, 30);
  place(IDC_WEAVNEW_DELETEROW, x0 + 95, y0, 90, 30);
  place(IDC_WEAVNEW_MORE, x0 + 190, y0, 90, 30);
  place(IDC_WEAVNEW_VIEWSTOCK, x0 + 285, y0, 90, 30);
  CWnd* stock = GetDlgItem(IDC_WEAVNEW_VIEWSTOCK);
  const BOOL stockShown = stock && stock->IsWindowVisible();
  // The hint ends before 设置尺码 when the right panel is narrow.
  const int hintLeft = x0 + (stockShown ? 390 : 295);
  // 390 and 295 put the hint 15 after the last visible button, which ends at 285 + 90 or 190 + 90.
  // With the hint starting at 700 and c.right at 800 it is 95 wide; with no room left it is 0
  // wide.
  place(IDC_WEAVNEW_HINT, hintLeft, y0 + 10, std::clamp(static_cast<int>(c.right) - 5 - hintLeft, 0, 200), 20);
  place(IDC_WEAVNEW_SETSIZE, c.right, y0, 90, 30);
  place(IDC_WEAVNEW_TOTAL_LABEL, c.right + 95, y0 + 5, 60, 30);
  place(IDC_WEAVNEW_TOTAL, c.right + 160, y0 - 3, 60, 30);
  if (m_pMatrixPanels[0] && m_pMatrixPanels[0]->GetSafeHwnd()) {
    // The left panel takes w.right as its width, and the panel right of splitter 2 takes w.middle.
    m_pMatrixPanels[0]->MoveWindow(x0, y0 + 35, w.right, client.bottom - (y0 + 35));
    if (m_pMatrixPanels[1] && m_pMatrixPanels[1]->GetSafeHwnd())
      m_pMatrixPanels[1]->MoveWindow(c.right, y0 + 35, w.middle, client.bottom - (y0 + 35));
  }
  // The controls the frame does not place follow the total in the lower row.
  PlaceExtraControls(c.right + 225, y0, client.right);

  // Must come after the placing above, where the process buttons may have been shown again that
  // lite mode hides.
  ApplyLiteMode();
  Redraw(TRUE);
}

// Sets the controls in a row from left to right and wraps like text at the right edge, in the
// order of kExtra. A label has to stand directly before its value there.
void CDlgWeaveOrderNew::PlaceExtraControls(int x, int y, int right) {
  static constexpr UINT kExtra[] = {
      IDC_WEAVNEW_SHOWPIC,        IDC_WEAVNEW_SHOWFILES,        IDC_WEAVNEW_SHOWPROCESS,    IDC_WEAVNEW_APPEND,
      IDC_WEAVNEW_WEIGHTSET,      IDC_WEAVNEW_FIELDSET,         IDC_WEAVNEW_ORDERNO_LABEL,  IDC_WEAVNEW_ORDERNO,
      IDC_WEAVNEW_BASESIZE,       IDC_WEAVNEW_WEIGHTDIFF_LABEL, IDC_WEAVNEW_WEIGHTDIFF,     IDC_WEAVNEW_WEIGHT_UNIT,
      IDC_WEAVNEW_COST_LABELS[0], IDC_WEAVNEW_COST_VALUES[0],   IDC_WEAVNEW_COST_LABELS[1], IDC_WEAVNEW_COST_VALUES[1],
      IDC_WEAVNEW_COST_LABELS[2], IDC_WEAVNEW_COST_VALUES[2]};
  constexpr int kRow = 28;
  const int start = x;
  for (UINT id : kExtra) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) continue;
    CRect rect;
    // Only the width is used, so the screen coordinates need no conversion.
    control->GetWindowRect(&rect);
    const int cx = rect.Width();
    // With start at 600 and right at 800, a control 70 wide at x 740 would end at 810, so it goes
    // to 600 one row lower. The first control of a row never wraps: one wider than the whole row
    // would otherwise leave an empty row above it.
    if (x > start && x + cx > right) {
      x = start;
      y += kRow;
    }
    control->MoveWindow(x, y + 2, cx, 24);
    x += cx + 6;
  }
}

// Runs at the end of every layout. Removing a menu command that is already gone has no further
// effect, so the repetition changes nothing; the buttons do need hiding each time.
void CDlgWeaveOrderNew::ApplyLiteMode() {
  if (!PageHost().m_bLiteMode) return;
  CWnd* save = GetDlgItem(IDC_WEAVNEW_SAVE);
  if (!save || !save->GetSafeHwnd()) return;
  if (CMenu* more = m_menuMore.GetSubMenu(0))
    for (UINT id : kLiteRemovedItems) more->RemoveMenu(id, MF_BYCOMMAND);
  for (UINT id : kLiteHiddenButtons)
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ShowWindow(SW_HIDE);
}

// SplitterAt's negative answer for a point on no splitter falls into the default case and gives
// the arrow.
HCURSOR CDlgWeaveOrderNew::SplitterCursor(int nIndex) const {
  switch (nIndex) {
    case 0:
    case 2:
      return ::LoadCursor(nullptr, IDC_SIZEWE);
    case 1:
      return ::LoadCursor(nullptr, IDC_SIZENS);
    default:
      return ::LoadCursor(nullptr, IDC_ARROW);
  }
}

// While a splitter is dragged nothing is laid out; OnLButtonUp applies the final point. Moves
// during the drag are looked at only to see whether the pointer has left the page.
void CDlgWeaveOrderNew::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bSplitDragging) {
    ::SetCursor(SplitterCursor(SplitterAt(point)));
    CTabDialog::OnMouseMove(nFlags, point);
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) {
    // Out of the page: the drag ends without a change.
    m_bSplitDragging = FALSE;
    m_nDragIndex = -1;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ::ReleaseCapture();
  }
}

void CDlgWeaveOrderNew::OnLButtonDown(UINT nFlags, CPoint point) {
  const int index = SplitterAt(point);
  if (index < 0) {
    CTabDialog::OnLButtonDown(nFlags, point);
    return;
  }
  m_bSplitDragging = TRUE;
  m_nDragIndex = index;
  ::SetCursor(SplitterCursor(index));
  // With the capture, moves outside the page still arrive here, which is how OnMouseMove notices
  // that the pointer has left and ends the drag.
  SetCapture();
}

void CDlgWeaveOrderNew::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bSplitDragging) {
    CTabDialog::OnLButtonUp(nFlags, point);
    return;
  }
  // Needs the index that is reset just below, and has to come before Relayout, which works out the
  // splitters from the new position.
  ApplyDrag(m_nDragIndex, point);
  m_bSplitDragging = FALSE;
  m_nDragIndex = -1;
  Relayout();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  ::ReleaseCapture();
}

// Joins the text of every cell of the header, the process list and both matrix panels into one
// string that serves only for comparison with m_strInputAtOpen.
CString CDlgWeaveOrderNew::CurrentInputText() {
  CString text;
  // The separator after each part keeps the cell borders: without it, cells ab and c would give
  // the same text as a and bc, and moving a letter between them would go unnoticed.
  const auto add = [&text](const CString& part) { text += part + u"\x1f"; };
  for (CBCGPGridCtrl* grid :
       {static_cast<CBCGPGridCtrl*>(&m_gridHeader), static_cast<CBCGPGridCtrl*>(&m_gridProcess)}) {
    if (!grid->GetSafeHwnd()) continue;
    for (int i = 0; i < grid->GetRowCount(); ++i)
      if (CBCGPGridRow* row = grid->GetRow(i))
        for (int column = 0; column < row->GetItemCount(); ++column)
          if (CBCGPGridItem* item = row->GetItem(column)) add(item->FormatItem());
    add(u"|");
  }
  for (const auto* panel : {m_pGridColorInfo.get(), m_pGridColorSizes.get()}) {
    CDlgBCGGrid::DataMap rows;
    // A panel that does not exist adds only its end mark.
    if (panel) panel->GetTableData(rows);
    for (const auto& [key, cells] : rows)
      for (const auto& [field, cell] : cells) add(field + u"=" + cell.m_strText);
    add(u"|");
  }
  return text;
}

void CDlgWeaveOrderNew::OnCancelButton() {
  // The wait box is ended first, before a question may come up or the host closes.
  SendMessage(UM_WEAVNEW_END_WAIT, 0, 0);
  // A tab has no host to close.
  CDlgWeavingOrdSearchDetail* host = HostPopup();
  if (!host) return;
  // The question comes only when the input differs from what it was at opening, so an untouched
  // page closes at once. Any answer but yes keeps the page open with its input.
  if (CurrentInputText() != m_strInputAtOpen &&
      ShowMessageBox(u"加工单还未保存，确定放弃已输入的内容吗？", u"提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  host->CloseWith(FALSE);
}

LRESULT CDlgWeaveOrderNew::OnEndWaitBox(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

void CDlgWeaveOrderNew::ShowWaitBox(const CString& strText) {
  // Without the order detail pop-up the main window owns the box.
  CProgressDialog_Implement::ShowWaitBox(strText, GetSafeHwnd(), nullptr);
}

void CDlgWeaveOrderNew::ShowWaitBoxOnHost(const CString& strText) {
  // Differs from ShowWaitBox only in passing the host pop-up. Where HostPopup gives null, both
  // calls are the same.
  CProgressDialog_Implement::ShowWaitBox(strText, GetSafeHwnd(), HostPopup());
}

LRESULT CDlgWeaveOrderNew::OnShowStockButton(WPARAM, LPARAM) {
  if (CWnd* stock = GetDlgItem(IDC_WEAVNEW_VIEWSTOCK)) stock->ShowWindow(SW_SHOW);
  return 0;
}

LRESULT CDlgWeaveOrderNew::OnScrollOtherPanel(WPARAM wParam, LPARAM lParam) {
  // The scroll-bar request of one matrix panel moves the other one; other windows change nothing.
  CDlgBCGGrid* const panels[2] = {m_pGridColorInfo.get(), m_pGridColorSizes.get()};
  const auto* from = reinterpret_cast<const CWnd*>(lParam);
  // wParam carries two values, in bits 0 to 7 and 16 to 23: 0x00030005 calls VScroll with 5 and 3.
  for (int i = 0; i < 2; ++i)
    if (from != nullptr && from == panels[i] && panels[1 - i])
      panels[1 - i]->VScroll(static_cast<UINT>(wParam & 0xFF), static_cast<UINT>((wParam >> 16) & 0xFF));
  return 0;
}

// Brings the other panel along after one has scrolled, by sending it a mouse wheel message of the
// same distance.
LRESULT CDlgWeaveOrderNew::OnScrollChanged(WPARAM wParam, LPARAM lParam) {
  LOG(INFO) << "OnScrollChanged";
  CDlgBCGGrid* const panels[2] = {m_pGridColorInfo.get(), m_pGridColorSizes.get()};
  const auto* from = reinterpret_cast<const CWnd*>(lParam);
  for (int i = 0; i < 2; ++i) {
    CDlgBCGGrid* other = panels[1 - i];
    if (from == nullptr || from != panels[i] || !other || !other->HasGridWindow() || !panels[i]->HasGridWindow())
      continue;
    // Equal positions end the exchange: scrolling the other grid may raise this same message from
    // there, and without the test the two could keep answering each other. The wheel distance
    // belongs in the upper half of wParam, so a low half of 120 (0x0078) is sent as 0x00780000,
    // with no key flags.
    if (panels[i]->GetGrid()->GetScrollPos(SB_VERT) != other->GetGrid()->GetScrollPos(SB_VERT))
      other->GetGrid()->SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(wParam & 0xFFFF) << 16, 0);
  }
  return 1;
}

LRESULT CDlgWeaveOrderNew::OnFocusMainColor(WPARAM, LPARAM) {
  // The second panel's cell, or the first panel's where the second hides its colour columns.
  for (CDlgBCGGrid* panel : {m_pGridColorSizes.get(), m_pGridColorInfo.get()}) {
    int column = -1;
    int row = 0;
    // A panel that is missing or does not show the column is passed over.
    if (!panel || !panel->GetFieldColumn(column, u"MainColor")) continue;
    panel->SelectRow(row);
    // If the cell does not go into editing, the next panel gets its turn.
    if (panel->EditCell(row, column)) break;
  }
  return 1;
}

LRESULT CDlgWeaveOrderNew::OnGridAttrChanged(WPARAM wParam, LPARAM) {
  // The right panel takes the left one's look; its own columns stay.
  if (!m_pGridColorInfo || !m_pGridColorSizes || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGridColorInfo.get())
    return 0;
  tag_GridCtrl_TableAtrri left, right;
  m_pGridColorInfo->GetTableAttrFromGrid(left);
  m_pGridColorSizes->GetTableAttrFromGrid(right);
  // Both sets of attributes are read first, and the look is copied into the right panel's own set,
  // so that what it does not share stays in place. Should the right panel report this change in
  // turn, the test at the top drops it.
  CopyMatrixTableLook(left, right);
  m_pGridColorSizes->SetTableAttr(right, 2);
  m_pGridColorSizes->RefreshGrid(TRUE);
  return 0;
}

LRESULT CDlgWeaveOrderNew::OnNoAction(WPARAM, LPARAM) { return 0; }

LRESULT CDlgWeaveOrderNew::OnHeaderPopupPicked(WPARAM, LPARAM) {
  // Keeps the page's copy of the issuer in step with the cell after a pick.
  if (CBCGPGridItem* issuer = GetInputGridValueItem(&m_gridHeader, u"cCusCode")) m_strCusCode = issuer->GetLabel();
  return 0;
}

LRESULT CDlgWeaveOrderNew::OnIssuerAction(WPARAM, LPARAM lParam) {
  // The option posted by the issuer cell's callback: 1 adds an issuer and 2 opens the manager
  // window. An empty answer to the adding leaves the cell as it was.
  if (lParam == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(1);
    if (!added.IsEmpty()) SetInputGridValue(&m_gridHeader, u"cCusCode", added);
  } else if (lParam == 2) {
    IssuerManagerWindow manage;
    manage.pageKind = 1;
    OpenAreaWindow(nullptr, manage);
  }
  return 0;
}

void CDlgWeaveOrderNew::OnFileCommandNotReady(UINT nID) {
  if (nID == ID_WEAVNEW_FILE_ADDSTD) LOG(INFO) << "AddStdFile";
  const char16_t* tip = nID == ID_WEAVNEW_FILE_COPYSTD  ? u"复制文件还没调整"
                        : nID == ID_WEAVNEW_FILE_RENAME ? u"重命名文件还没调整"
                                                        : u"文件还没调整";
  ShowColoredTip(tip, RGB(255, 0, 0), 2, this);
}

void CDlgWeaveOrderNew::OnFileCommandNoAction() {}

// Every edit goes to ApplyHeaderEdit first. Only a change in the header's cKuanhao row then goes
// on to OnStyleNumberChanged, with the value read back from the grid.
LRESULT CDlgWeaveOrderNew::OnHeaderItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  ApplyHeaderEdit(wParam, info);
  // Items of other grids can arrive by the same registered message, so the owner is checked before
  // the row is compared.
  if (!info || !info->pItem || info->pItem->GetOwnerList() != &m_gridHeader) return 0;
  CBCGPGridRow* row = info->pItem->GetParentRow();
  if (!row || row != FindInputGridRow(&m_gridHeader, u"cKuanhao")) return 0;
  OnStyleNumberChanged(GetInputGridValue(&m_gridHeader, u"cKuanhao"));
  return 0;
}

void CDlgWeaveOrderNew::CheckStyleStock() {
  // Hidden first, so that the button never stands for the stock of the style before while the
  // count is requested.
  if (CWnd* stock = GetDlgItem(IDC_WEAVNEW_VIEWSTOCK)) stock->ShowWindow(SW_HIDE);
  const int pieces = CDBSFMgnInventoryList::RequestStyleStockCount(m_strCopyKuanhao);
  // SendMessage returns only after the button is shown, so the Relayout below already places the
  // hint behind it, at 390 and not at 295.
  if (pieces > 0) SendMessage(UM_WEAVNEW_SHOW_STOCK, 0, 0);
  Relayout();
}

void CDlgWeaveOrderNew::GoToProcessManagement() {
  // Without the page in the program the entry stays open; the view tells the user.
  if (!IsFunctionPageAvailable(kProcessManagementFunction)) return OpenFunctionTab(kProcessManagementFunction, 0);
  if (ShowMessageBoxFor(this, u"进入工序管理界面，并关闭当前新建界面，是否继续？", CString(),
                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  SendMessage(UM_WEAVNEW_END_WAIT, 0, 0);
  // Closing the host takes this page with it, so no member may be used after this; the next call
  // needs only a constant.
  if (CDlgWeavingOrdSearchDetail* host = HostPopup()) host->CloseWith(FALSE);
  OpenFunctionTab(kProcessManagementFunction, 0);
}

void CDlgWeaveOrderNew::GoToStockQuery() {
  if (!IsFunctionPageAvailable(kStockQueryFunction)) return OpenFunctionTab(kStockQueryFunction, 0);
  if (ShowMessageBoxFor(this, u"进入库存查询界面，并关闭当前新建界面，是否继续？", u"温馨提示：",
                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  const CString style = m_strCopyKuanhao;  // the page goes with its host
  SendMessage(UM_WEAVNEW_END_WAIT, 0, 0);
  if (CDlgWeavingOrdSearchDetail* host = HostPopup()) host->CloseWith(FALSE);
  // The address of a local string is passed, so the receiver has to read or copy it before this
  // call returns.
  OpenFunctionTab(kStockQueryFunction, reinterpret_cast<LPARAM>(&style));
}

void CDlgWeaveOrderNew::AttachMoreMenu() {
  // A menu object can load only while no menu is attached to it, so the old one goes first and the
  // method can be called again. The new menu carries the template's marks until UpdateMenuChecks
  // sets them.
  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_WEAVNEW_MORE);
  // The button gets the bare handle; the menu still belongs to m_menuMore, which has to keep it as
  // long as the button is used.
  if (CMenu* more = m_menuMore.GetSubMenu(0)) m_btnMore.m_hMenu = more->GetSafeHmenu();
}

void CDlgWeaveOrderNew::CreateRedFonts() {
  LOGFONT font{};
  font.lfHeight = 20;
  font.lfWidth = 10;
  font.lfWeight = 400;
  font.lfCharSet = 136;
  font.lfOutPrecision = 2;
  font.lfClipPrecision = 1;
  font.lfQuality = 0;
  font.lfPitchAndFamily = 48;
  const CString face(u"宋体");
  // One character more than the length takes the closing zero along: 3 for this face of two
  // characters. A longer name has to fit into lfFaceName with its zero.
  std::copy_n(static_cast<const char16_t*>(face), face.GetLength() + 1, font.lfFaceName);
  for (CColorStatic& text : m_redTexts) {
    if (!text.GetSafeHwnd()) continue;
    // A colour value holds red in its lowest byte, so 255 is full red.
    text.SetTextColour(255, FALSE);
    text.SetLogFont(font, FALSE);
  }
}

// Return in the header moves the selection one row down in the same column, for quick entry. The
// key still goes on to the base class.
BOOL CDlgWeaveOrderNew::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_gridHeader.GetSafeHwnd()) {
    // A key message goes to the window with the focus.
    CWnd* focus = pMsg->hwnd ? CWnd::FromHandle(pMsg->hwnd) : nullptr;
    // While a cell is being edited the focus is on a child of the grid, so both the grid and its
    // children count.
    if (focus && (focus == &m_gridHeader || m_gridHeader.IsChild(focus))) {
      // With 5 rows, Return in row 3 selects row 4 and in row 4 changes nothing. Without a
      // selection the row is negative and nothing moves.
      const CBCGPGridItemID current = m_gridHeader.GetCurSelItemID();
      // The last row keeps its selection.
      if (current.m_nRow >= 0 && current.m_nRow + 1 < m_gridHeader.GetRowCount())
        m_gridHeader.SetCurSel(CBCGPGridItemID(current.m_nRow + 1, current.m_nColumn), 0x88, TRUE);
    }
  }
  return CTabDialog::PreTranslateMessage(pMsg);
}

// ---- pictures and files ----------------------------------------------------------------------

void CDlgWeaveOrderNew::CreatePicturePanel() {
  // If the creation fails the panel has no window, and Relayout, which tests for it, leaves the
  // panel out.
  if (!m_dlgPic.Create(IDD_PIC_PANEL, this)) return;
  m_dlgPic.MoveWindow(TakePlace(IDC_WEAVNEW_PICTURE_RECT, CRect()));
  // The group has to exist before the settings below name it. DeleteSelectedPicture works on this
  // same group 0.
  m_dlgPic.AddGroup(0, CString());
  m_dlgPic.SetAllGroupsOption(0);
  m_dlgPic.SetThumbOption(0, TRUE);
  m_dlgPic.SetThumbSize(5, 5);
  m_dlgPic.SetMode(1, 2);
  m_dlgPic.ShowWindow(SW_SHOW);
  m_dlgPic.SetDefaultPicture(GetModuleFolderPath(u"运行库\\订单模块\\res\\addPic.png"), TRUE);
}

void CDlgWeaveOrderNew::CreateFileList() {
  if (!m_dlgFileList.Create(IDD_ORDER_FILE_LIST, this)) return;
  m_dlgFileList.MoveWindow(TakePlace(IDC_WEAVNEW_FILES_RECT, CRect()));
  m_dlgFileList.ShowWindow(SW_SHOW);
}

// Compares with m_listServerFiles as it was last read, so the caller has to have the right list
// loaded. An empty hash, or bCheck off, answers FALSE: the file does not count as new.
BOOL CDlgWeaveOrderNew::IsNewFile(const CString& strMd5, BOOL bCheck) const {
  if (strMd5.IsEmpty() || !bCheck) return FALSE;
  for (int i = 0; i < m_listServerFiles.GetCount(); ++i) {
    const CDBWeav_FileInfo_VData* file = m_listServerFiles.GetAtIndex(i);
    // Hash texts may be written in upper or lower case, so the case is ignored.
    if (file && file->cFileMD5.CompareNoCase(strMd5) == 0) return FALSE;
  }
  return TRUE;
}

// Orders by file type first and by tag within a type, so type 1 with tag M comes before type 2
// with tag A. Tags compare as text, which puts 10 before 9. Two equal entries give false both
// ways, as a sort requires.
bool CDlgWeaveOrderNew::CompareFileEntries(const OrderFileEntry& a, const OrderFileEntry& b) {
  if (a.nFileType != b.nFileType) return a.nFileType < b.nFileType;
  return a.cSizeTag.Compare(b.cSizeTag) < 0;
}

void CDlgWeaveOrderNew::DeleteSelectedPicture() {
  const int index = m_nMenuPictureIndex;
  // The index is the picture the menu was opened on; a negative one means none.
  if (index < 0) return;
  if (m_bOpenExisting == 1) {
    // The list is read again right before use, because the panel's index is applied to it: the
    // picture and its record are matched by position alone, so both must be in the same order.
    m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderPictures);
    const CDBWeav_FileInfo_VData* file =
        index < m_listServerFiles.GetCount() ? m_listServerFiles.GetAtIndex(index) : nullptr;
    // Without a matching record nothing is deleted and the picture stays in the panel too, so the
    // panel does not lose a picture the order still has.
    if (!file) return;
    CString id;
    id.Format(u"%d", file->ID);
    m_listServerFiles.RequestDeleteOrderFiles(m_nOrderId, id);
  }
  m_dlgPic.RemovePicture(0, index);
  // Forgets the picture, so that a second delete command does nothing until a menu has set the
  // index again.
  m_nMenuPictureIndex = -1;
  if (m_dlgPic.GetPictureCount(0) > 0) m_dlgPic.SelectPicture(0, 0);
}

// Unlike a deletion, the stored file is not removed here: for an existing order its id is only
// noted in m_setRemovedFileIds. An order not opened from the server has no stored file to note.
void CDlgWeaveOrderNew::OnPictureEdited() {
  const int index = m_nMenuPictureIndex;
  m_dlgPic.SaveEditedPicture(index);
  if (m_bOpenExisting != 1 || index < 0) return;
  // Read afresh for the same reason as in DeleteSelectedPicture: the index alone links the picture
  // to its record.
  m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderPictures);
  if (index < m_listServerFiles.GetCount())
    if (const CDBWeav_FileInfo_VData* file = m_listServerFiles.GetAtIndex(index)) m_setRemovedFileIds.insert(file->ID);
}
