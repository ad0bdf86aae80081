/*
 * Fills a modal window with the pictures, record fields and stock pages of one style. OnInitDialog
 * drives it: the dictionary's size order is read first, the picture panel and two grids are
 * created, the style record is requested, and then its fields, pictures and first stock page are
 * shown. Each stock page goes through QueryPage, which asks for the count, fetches the rows and
 * rebuilds the columns from the sizes found on that page. The window's position is read from an
 * ini file at the start and written back on destruction.
 */
#include "DlgKanBangModeDetail.h"

#include <glog/logging.h>

#include <algorithm>
#include <string>

#include "AppHelpers.h"
#include "ControlPlaceholder.h"
#include "DlgFieldSet.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridRowCell.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StylePictureDownload.h"

IMPLEMENT_DYNAMIC(CDlgKanBangModeDetail, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKey = tablekey::XML_KANBANGDETAIL_SIZEGRID;
constexpr char16_t kNoSize[] = u"不分尺码";
constexpr char16_t kSubtotal[] = u"小计";
constexpr int kFirstSizeNumber = 59420;
constexpr int kStyleFieldScreen = 18;
constexpr int kStylePictureKind = 59;

// The three empty texts are placeholders: PlaceholderRect looks them up by id, and the picture
// panel and the two grids are laid over their rectangles.
void RegisterTemplate() {
  RegisterPageTemplateOnce(CDlgKanBangModeDetail::IDD, 545, 392,
                           {ui::LText(u"", IDC_KANBAN_DETAIL_PICTURES, 7, 7, 197, 122),
                            ui::LText(u"", IDC_KANBAN_DETAIL_FIELDS, 7, 132, 197, 253),
                            ui::LText(u"", IDC_KANBAN_DETAIL_STOCK, 212, 31, 326, 354),
                            ui::PushButton(u"字段显示设置", IDC_KANBAN_DETAIL_FIELD_SET, 212, 7, 59, 19)},
                           u"看板详情", ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString Int(long long value) { return CString(std::to_string(value)); }

}  // namespace

// For example, page sizes L, S and XXL with the dictionary order S, M, L give the columns S, L: M
// is not on the page, and XXL has no dictionary entry. The find keeps a size that the dictionary
// lists twice from getting two columns. With 不分尺码 on the page the dictionary is not consulted at
// all.
std::vector<CString> KanbanSizeColumns(const std::set<CString>& pageSizes, const std::map<int, CString>& sizeOrder) {
  if (pageSizes.count(kNoSize)) return {pageSizes.begin(), pageSizes.end()};
  std::vector<CString> columns;
  for (const auto& [number, size] : sizeOrder)
    if (pageSizes.count(size) && std::find(columns.begin(), columns.end(), size) == columns.end())
      columns.push_back(size);
  return columns;
}

BEGIN_MESSAGE_MAP(CDlgKanBangModeDetail, CPagedGridPage)
  ON_WM_DESTROY()
  ON_WM_NCDESTROY()
  ON_BN_CLICKED(IDC_KANBAN_DETAIL_FIELD_SET, &CDlgKanBangModeDetail::OnFieldSettings)
END_MESSAGE_MAP()

CDlgKanBangModeDetail::CDlgKanBangModeDetail(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // Registered in the constructor so that the template exists before a dialog is created from IDD.
  RegisterTemplate();
  EnableLayout(TRUE);
}

CDlgKanBangModeDetail::~CDlgKanBangModeDetail() = default;

// The order of the steps matters. The size order must be there before QueryPage builds columns
// from it, the grids before they are filled, and the style record before the fields and pictures
// that read it. SetupLayout needs the created windows, and the saved rectangle comes last so that
// the anchors are already set when the window changes size.
BOOL CDlgKanBangModeDetail::OnInitDialog() {
  CTabDialog::OnInitDialog();
  CenterWindow(GetParent());
  LoadSizeOrder();
  CreatePicturePanel();
  CreateStyleGrid();
  CreateSizeGrid();
  m_style.RequestInfo(m_strStyleNo);
  FillStyleFields();
  LoadStylePictures();
  ShowStylePictures();
  QueryPage(1);
  SetupLayout();
  RestoreWindowRect();
  return TRUE;
}

// The map is sorted by its number, so counting up in dictionary order makes a later walk over it
// yield the sizes in that order. An entry of another type uses up no number.
void CDlgKanBangModeDetail::LoadSizeOrder() {
  m_mapSizeOrder.clear();
  CDBDataDicList sizes;
  sizes.RequestList(u"成衣尺码", CString());
  int number = kFirstSizeNumber;
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(sizes.GetAtIndex(i)))
      m_mapSizeOrder[number++] = entry->cTreeName;
}

void CDlgKanBangModeDetail::CreatePicturePanel() {
  // If the panel window cannot be created, none of its settings are made and the dialog goes on
  // without it.
  if (!m_picPanel.Create(IDD_PIC_PANEL, this)) return;
  const CRect rect = PlaceholderRect(*this, IDC_KANBAN_DETAIL_PICTURES);
  m_picPanel.AddGroup(0, CString());
  m_picPanel.SetAllGroupsOption(0);
  m_picPanel.SetThumbOption(0, TRUE);
  m_picPanel.SetThumbSize(5, 5);
  m_picPanel.SetMode(1, 2);
  m_picPanel.ShowWindow(SW_SHOW);
  m_picPanel.MoveWindow(rect);
}

void CDlgKanBangModeDetail::CreateStyleGrid() {
  if (!m_pStyleGrid) m_pStyleGrid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_pStyleGrid.get(), this, this, PlaceholderRect(*this, IDC_KANBAN_DETAIL_FIELDS),
                  IDC_KANBAN_DETAIL_FIELD_GRID, 40, 80, 120);
  m_pStyleGrid->AdjustLayout();
  m_pStyleGrid->ShowWindow(SW_SHOW);
}

// The four numeric fields are formatted from the record's members, so a weight of 1.5 reads
// "1.50". Other names must be on the list of text fields or be cUserDefine1 to cUserDefine20
// before the record is asked for them; cUserDefine21 therefore gives an empty text.
CString CDlgKanBangModeDetail::StyleFieldText(const CString& field) const {
  if (field == u"fWeight" || field == u"fPrice" || field == u"fWasteYarnWeight" || field == u"fGongJia") {
    const double value = field == u"fWeight"            ? m_style.fWeight
                         : field == u"fPrice"           ? m_style.fPrice
                         : field == u"fWasteYarnWeight" ? m_style.fWasteYarnWeight
                                                        : m_style.fGongJia;
    CString text;
    text.Format(u"%.2lf", value);
    return text;
  }
  static const char16_t* const kTexts[] = {u"cStyleNo",        u"cNeedleType", u"cYarnType",
                                           u"cProductionMemo", u"cStyleMemo",  u"cStyleName"};
  bool known = std::any_of(std::begin(kTexts), std::end(kTexts), [&](const char16_t* name) { return field == name; });
  for (int i = 1; i <= 20 && !known; ++i) known = field == CString(u"cUserDefine") + CString(std::to_string(i));
  return known ? m_style.GetValue(field) : CString();
}

// Runs when the dialog opens and again after the field settings change, so it reads the field list
// afresh and rebuilds the rows from nothing. The list is read even when the grid has no window.
void CDlgKanBangModeDetail::FillStyleFields() {
  m_fieldSetList.RequestListByIndex(kStyleFieldScreen);
  if (!m_pStyleGrid || !m_pStyleGrid->GetSafeHwnd()) return;
  // Painting is held back while rows are removed and added; the matching TRUE below must be
  // reached, or the grid stays frozen.
  m_pStyleGrid->SendMessage(WM_SETREDRAW, FALSE, 0);
  // Removed from the last row upwards, so the indices still to be visited do not shift.
  for (int i = m_pStyleGrid->GetRowCount() - 1; i >= 0; --i) m_pStyleGrid->RemoveRow(i, FALSE);
  for (int i = 0; i < m_fieldSetList.GetCount(); ++i) {
    auto* field = static_cast<CDBGridFieldSet*>(m_fieldSetList.GetAtIndex(i));
    if (!field) continue;
    CBCGPGridRow* row = m_pStyleGrid->CreateRow(m_pStyleGrid->GetColumnCount());
    if (field->FieldType == 3) field->FieldType = 0;  // a dictionary field shows its text
    InitInputGridRowFromField(row, field, 0);
    if (CBCGPGridItem* value = row->GetItem(1)) {
      // The grid only displays the record, so the value cell is locked both as read-only and
      // against in-place editing.
      value->SetReadOnly(TRUE);
      value->AllowEdit(FALSE);
      SetGridItemDateText(value, StyleFieldText(field->FieldName));
    }
    AddStyledFieldRow(m_pStyleGrid.get(), row, field, TRUE);
  }
  m_pStyleGrid->SetColumnWidth(0, 80);
  m_pStyleGrid->SendMessage(WM_SETREDRAW, TRUE, 0);
  m_pStyleGrid->AdjustLayout();
}

// Creates the grid with the table settings stored under kTableKey and no rows. These columns are
// provisional: BuildSizeColumns replaces them with the first page, because the size columns are
// not known before the data.
void CDlgKanBangModeDetail::CreateSizeGrid() {
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKey, attr);
  m_pGrid->EnableRowHeader(TRUE);
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->m_bContextMenu = FALSE;
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableConfigName(kTableKey);
  m_pGrid->SetTableAttrAndData(attr, {}, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->MoveWindow(PlaceholderRect(*this, IDC_KANBAN_DETAIL_STOCK));
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgKanBangModeDetail::LoadStylePictures() {
  if (!m_styleFiles.RequestStyleFiles(m_style.ID, kStylePictureKind)) return;
  // The style number names a local folder: it must stay one part of the path.
  if (!IsSafePathComponent(m_style.cStyleNo)) {
    LOG(WARNING) << "stock-board detail: style number " << m_style.cStyleNo.ToUtf8() << " refused as a folder";
    return;
  }
  const CString folder =
      GetModuleFolderPath(u"用户文件\\订单\\发织单库\\其他文件\\款式库\\" + m_style.cStyleNo + u"\\图片文件\\");
  for (int i = 0; i < m_styleFiles.GetCount(); ++i) {
    const auto* file = dynamic_cast<const CDBFileInfoData*>(m_styleFiles.GetAtIndex(i));
    if (!file) continue;
    // The file name is joined to the folder below, so it too must be a single path part. A refused
    // picture is skipped and the rest are still fetched.
    if (!IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << "stock-board detail: picture " << file->cFileName.ToUtf8() << " refused";
      continue;
    }
    DownloadStylePicture(folder, file->cRelativePath, file->cFileMD5, GetSafeHwnd(), m_style.ID);
    m_vecPicturePaths.push_back(folder + file->cFileName);
  }
}

void CDlgKanBangModeDetail::ShowStylePictures() {
  for (const CString& path : m_vecPicturePaths) m_picPanel.AddPicture(0, path);
}

// The count comes first because ApplyCount settles from it which page is fetched; the request uses
// that page and not nPage. Count and rows are asked with the same body so that both describe the
// same filter. Columns are rebuilt before the rows, since the cells are keyed by the column
// fields. The loading dialog has to be hidden on any path that leaves after it was shown.
void CDlgKanBangModeDetail::QueryPage(int nPage) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  const int rows = m_pGrid->GetPageRows();
  CDBListRequestBody body;
  ReadGridListQuery(*m_pGrid, GridSumTypes::None).AddTo(body);
  m_strLastBody = body.ToJson();
  const int count = CDBKanBanKCDataList::RequestStyleDetailCount(m_strStyleNo, m_strLastBody);
  const int page = m_paging.ApplyCount(count, rows, nPage);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_stockList.RequestStyleDetailPage(m_strStyleNo, m_strLastBody, page, rows);
  BuildSizeColumns(m_stockList.setChiMa);
  FillSizeRows();
  HideLoadingDialog();
}

// Puts the main colour first, then one column per size, the subtotal, and the remaining colour,
// cylinder and warehouse columns. A size's text serves as both field name and caption, and
// FillSizeRows uses the same text as the cell key. Sizes and subtotal get sum type 1, the text
// columns 0.
void CDlgKanBangModeDetail::BuildSizeColumns(std::set<CString> sizes) {
  tag_GridCtrl_TableAtrri attr;
  int index = 0;
  // The index is raised before use, so the columns are numbered from 1 in the order of the calls.
  auto add = [&](const CString& field, const CString& caption, int sumType) {
    AddTableColumn(&attr, ++index, field, caption, CString(), CString(), 1, 1, 100, 1, 0, sumType, 18, 0, 0, CString());
  };
  add(u"cMainClrName", u"主色名", 0);
  add(u"cMainClrInfo", u"主色颜色", 0);
  for (const CString& size : KanbanSizeColumns(sizes, m_mapSizeOrder)) add(size, size, 1);
  add(kSubtotal, kSubtotal, 1);
  add(u"cMainClrCylinder", u"主色缸号", 0);
  add(u"cMatchClrName", u"配色名", 0);
  add(u"cMatchClrInfo", u"配色颜色", 0);
  add(u"cMatchClrCylinder", u"配色缸号", 0);
  add(u"cCangku", u"仓库", 0);
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, kTableKey, FALSE);
  // Set after the stored layout was loaded, so these two values hold whatever that layout
  // contains.
  attr.isEnableEdit = 0;
  attr.isShowSumBar = 1;
  m_pGrid->SetTableAttrAndData(attr, {}, 2);
  m_pGrid->RefreshGrid(TRUE);
}

// Turns each stock record into one row. With 3 pieces in S and 5 in M, the cells S and M get "3"
// and "5" and the subtotal "8". The subtotal adds up all sizes of the record, whether or not a
// size has a column.
void CDlgKanBangModeDetail::FillSizeRows() {
  GridTableMap table;
  for (int i = 0; i < m_stockList.GetCount(); ++i) {
    const auto* stock = dynamic_cast<const CDBKanBanKCData*>(m_stockList.GetAtIndex(i));
    if (!stock) continue;
    GridRowMap row;
    GridRowSetCell(row, u"cMainClrName", stock->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", stock->cMainClrInfo);
    GridRowSetCell(row, u"cMainClrCylinder", stock->cMainClrCylinder);
    GridRowSetCell(row, u"cMatchClrName", stock->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", stock->cMatchClrInfo);
    GridRowSetCell(row, u"cMatchClrCylinder", stock->cMatchClrCylinder);
    GridRowSetCell(row, u"cCangku", stock->cCangku);
    long long subtotal = 0;
    for (const auto& [size, pieces] : stock->mapChiMaJianshu) {
      GridRowSetCell(row, size, Int(pieces));
      subtotal += pieces;
    }
    GridRowReplaceCell(row, kSubtotal, Int(subtotal));
    // The table's current size is the next key, so the rows are numbered 0, 1, 2 without gaps even
    // when a record was skipped.
    table[static_cast<std::int64_t>(table.size())] = std::move(row);
  }
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
}

void CDlgKanBangModeDetail::OnFieldSettings() {
  CDlgFieldSet dialog;
  dialog.SetScreenIndex(kStyleFieldScreen);
  // An import inside the dialog counts as a change even if the dialog is then cancelled.
  if (dialog.DoModal() == IDOK || dialog.bImported) FillStyleFields();
}

// Each placeholder gets the same anchor as the window laid over it, so the two keep covering the
// same area when the dialog is resized.
void CDlgKanBangModeDetail::SetupLayout() {
  CBCGPStaticLayout* layout = GetLayout();
  if (!layout) return;
  using L = CBCGPStaticLayout;
  auto anchor = [&](CWnd* window, L::XSizeType size) {
    if (window && window->GetSafeHwnd()) layout->AddAnchor(window->GetSafeHwnd(), L::e_MoveTypeNone, size);
  };
  anchor(&m_picPanel, L::e_SizeTypeNone);
  anchor(m_pStyleGrid.get(), L::e_SizeTypeVert);
  anchor(m_pGrid.get(), L::e_SizeTypeBoth);
  anchor(GetDlgItem(IDC_KANBAN_DETAIL_FIELD_SET), L::e_SizeTypeNone);
  anchor(GetDlgItem(IDC_KANBAN_DETAIL_FIELDS), L::e_SizeTypeVert);
  anchor(GetDlgItem(IDC_KANBAN_DETAIL_PICTURES), L::e_SizeTypeNone);
  anchor(GetDlgItem(IDC_KANBAN_DETAIL_STOCK), L::e_SizeTypeBoth);
}

// The values are read as texts and _wtoi turns an empty one into 0, so a missing width or height
// ends the method early. Left and top are not tested, because a window on a screen left of or
// above the main one has negative coordinates.
void CDlgKanBangModeDetail::RestoreWindowRect() {
  const CString file = PageHost().m_strDlgPosIniPath;
  CString x, y, w, h;
  ReadIniString(kKanbanDetailSection, u"SizeX", x, file);
  ReadIniString(kKanbanDetailSection, u"SizeY", y, file);
  ReadIniString(kKanbanDetailSection, u"SizeW", w, file);
  ReadIniString(kKanbanDetailSection, u"SizeH", h, file);
  // Nothing saved yet: the window keeps its centred place.
  if (_wtoi(w) <= 0 || _wtoi(h) <= 0) return;
  SetWindowPos(nullptr, _wtoi(x), _wtoi(y), _wtoi(w), _wtoi(h), SWP_NOZORDER | SWP_SHOWWINDOW);
}

// The window handle is still valid while WM_DESTROY is handled, so the final rectangle can be read
// here. Width and height are stored, not right and bottom, because SetWindowPos takes them in that
// form.
void CDlgKanBangModeDetail::OnDestroy() {
  CTabDialog::OnDestroy();
  CRect rect;
  GetWindowRect(&rect);
  const CString file = PageHost().m_strDlgPosIniPath;
  WriteIniString(kKanbanDetailSection, u"SizeX", Int(rect.left), file);
  WriteIniString(kKanbanDetailSection, u"SizeY", Int(rect.top), file);
  WriteIniString(kKanbanDetailSection, u"SizeW", Int(rect.Width()), file);
  WriteIniString(kKanbanDetailSection, u"SizeH", Int(rect.Height()), file);
}

// The grid objects are freed only at this last message. A grid window that went down with its
// parent has no handle any more, hence the test before DestroyWindow.
void CDlgKanBangModeDetail::OnNcDestroy() {
  CWnd::OnNcDestroy();
  if (m_pStyleGrid && m_pStyleGrid->GetSafeHwnd()) m_pStyleGrid->DestroyWindow();
  m_pStyleGrid.reset();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid.reset();
}
