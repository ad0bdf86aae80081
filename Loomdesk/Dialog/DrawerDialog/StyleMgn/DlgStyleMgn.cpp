/*
 * Shows the style library as pages of cards, with search, sort, adding, editing and deleting. Most
 * actions end in Refresh, which asks the service for the count and one page, fills m_styles and
 * starts the picture downloads. The grid stores no styles: it asks GetCardData for each cell, and
 * StyleAt turns row and column into an index of m_styles. m_pSelected is a bare pointer into
 * m_styles or to m_pKeptSelection, so it must be moved or cleared before its owner frees the
 * record. Finished pictures come back as messages and lead to one rebuild of the cards.
 */
#include "DlgStyleMgn.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "CardColumns.h"
#include "ControlBinding.h"
#include "DlgStyleMgnDetail.h"
#include "EnterKey.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "StyleDetailRules.h"

IMPLEMENT_DYNAMIC(CDlgStyleMgn, CGridPage)

namespace ui = loom::ui;

namespace {

// The worker has pictures waiting.
constexpr UINT UM_STYLE_PICTURES_FETCHED = WM_APP + 151;
constexpr char16_t kIniSection[] = u"CDlgStyleMgn";

// The positions are all 0 because Layout places the controls once the page has a window.
void RegisterStyleMgnTemplate() {
  RegisterPageTemplateOnce(
      CDlgStyleMgn::IDD, 511, 234,
      {ui::PushButton(u"添加", IDC_STYLE_MGN_ADD, 0, 0, 50, 14),
       ui::PushButton(u"修改", IDC_STYLE_MGN_MODIFY, 0, 0, 50, 14),
       ui::PushButton(u"删除", IDC_STYLE_MGN_DELETE, 0, 0, 50, 14),
       ui::PushButton(u"更新", IDC_STYLE_MGN_REFRESH, 0, 0, 50, 14), ui::EditText(IDC_STYLE_MGN_SEARCH, 0, 0, 50, 14),
       ui::ComboBox(IDC_STYLE_MGN_SORT, 0, 0, 50, 80), ui::PushButton(u"上一页", IDC_STYLE_MGN_PREV, 0, 0, 50, 14),
       ui::LText(u"", IDC_STYLE_MGN_PAGE, 0, 0, 50, 14), ui::PushButton(u"下一页", IDC_STYLE_MGN_NEXT, 0, 0, 50, 14)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgStyleMgn, CGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_STYLE_MGN_ADD, &CDlgStyleMgn::OnAdd)
  ON_BN_CLICKED(IDC_STYLE_MGN_MODIFY, &CDlgStyleMgn::OnModify)
  ON_BN_CLICKED(IDC_STYLE_MGN_DELETE, &CDlgStyleMgn::OnDelete)
  ON_BN_CLICKED(IDC_STYLE_MGN_REFRESH, &CDlgStyleMgn::OnRefreshClicked)
  ON_CBN_SELCHANGE(IDC_STYLE_MGN_SORT, &CDlgStyleMgn::OnSortChanged)
  ON_NOTIFY(NM_RETURN, IDC_STYLE_MGN_SEARCH, &CDlgStyleMgn::OnSearch)
  ON_BN_CLICKED(IDC_STYLE_MGN_PREV, &CDlgStyleMgn::OnPrevPage)
  ON_BN_CLICKED(IDC_STYLE_MGN_NEXT, &CDlgStyleMgn::OnNextPage)
  ON_MESSAGE(UM_CARD_LBUTTONDOWN, &CDlgStyleMgn::OnCardPressed)
  ON_MESSAGE(UM_CARD_DBLCLK, &CDlgStyleMgn::OnCardDoubleClick)
  ON_MESSAGE(UM_STYLE_PICTURES_FETCHED, &CDlgStyleMgn::OnPicturesFetched)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgStyleMgn::OnFileDownload)
END_MESSAGE_MAP()

CDlgStyleMgn::CDlgStyleMgn(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterStyleMgnTemplate();
  CString sort;
  ReadIniString(kIniSection, u"SORT", sort);
  // The three sort entries have the indexes 0 to 2, so a stored "7" becomes 2 and a text that is
  // no number becomes 0.
  m_nSort = sort.IsEmpty() ? 0 : std::clamp(_wtoi(sort), 0, 2);
}

// Covers a page that is destroyed without ever having had a window, where OnDestroy does not run.
CDlgStyleMgn::~CDlgStyleMgn() { m_pictureFetch.Stop(); }

void CDlgStyleMgn::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_STYLE_MGN_ADD, m_btnAdd},
                     {IDC_STYLE_MGN_MODIFY, m_btnModify},
                     {IDC_STYLE_MGN_DELETE, m_btnDelete},
                     {IDC_STYLE_MGN_REFRESH, m_btnRefresh},
                     {IDC_STYLE_MGN_PREV, m_btnPrevPage},
                     {IDC_STYLE_MGN_NEXT, m_btnNextPage},
                     {IDC_STYLE_MGN_PAGE, m_staticPage},
                     {IDC_STYLE_MGN_SEARCH, m_editSearch},
                     {IDC_STYLE_MGN_SORT, m_comboSort}});
}

BOOL CDlgStyleMgn::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_pSelected = nullptr;
  // The grid and the sort entries must be there before Layout, which returns without a grid window
  // and otherwise makes the first load.
  CreateCardGrid();
  Layout();
  return TRUE;
}

void CDlgStyleMgn::CreateCardGrid() {
  if (!m_pCardGrid) m_pCardGrid = std::make_unique<CMyVirtualStyleMgnGridCtrl>();
  if (!m_pCardGrid->GetSafeHwnd()) {
    const CString root = GetModuleFolderPath(CString());
    // The path goes without its last character. StartPictures builds the cache folders from the
    // same root, so the two must change together.
    m_pCardGrid->SetDataRoot(root.Left(root.GetLength() - 1));
    // Without a window the object remains, and Layout, Refresh and RebuildCardColumns return at
    // their own window test.
    if (!m_pCardGrid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 10, 10), this,
                             IDC_STYLE_MGN_CARDS))
      return;
    m_pCardGrid->SetScrollBarsStyle(1);
    m_pCardGrid->SetReadOnly(TRUE);
    m_pCardGrid->EnableHeader(FALSE, 0);
    m_pCardGrid->EnableRowHeader(TRUE, 8, 1);
    m_pCardGrid->m_nCardWidth = kStyleCardWidth;
    m_pCardGrid->SetCardHeight(ScaledForScreen(*this, kStyleCardHeight));
    // The grid keeps the bare page pointer and hands it back with each call to GetCardData, so the
    // page must outlive the grid's window.
    m_pCardGrid->EnableVirtualMode(&CDlgStyleMgn::GetCardData, reinterpret_cast<LPARAM>(this));
  }
  m_editSearch.EnableSearchMode(TRUE, u"", -1, TRUE);
  m_editSearch.SetNotifyWnd(this);
  m_comboSort.ResetContent();
  for (const char16_t* entry : {u"按产量", u"按创建时间", u"按订单数量"}) m_comboSort.AddString(entry);
  // Refresh reads the sort from the combo and not from the stored value, so the choice has to be
  // set before the first load.
  m_comboSort.SetCurSel(m_nSort);
}

void CDlgStyleMgn::Layout() {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  int x = client.left + 5;
  const int y = client.top + 5;
  for (CWnd* control : std::initializer_list<CWnd*>{&m_btnAdd, &m_btnModify, &m_btnDelete, &m_btnRefresh, &m_editSearch,
                                                    &m_comboSort}) {
    control->MoveWindow(x, y, 100, 25);
    x += 105;
  }
  // Six controls in steps of 105 from 5 bring x to 635, so the paging controls start at 635, 726
  // and 831.
  m_btnPrevPage.MoveWindow(x, y, 86, 25);
  m_staticPage.MoveWindow(x + 91, client.top + 10, 100, 25);
  m_btnNextPage.MoveWindow(x + 196, y, 86, 25);
  m_pCardGrid->MoveWindow(client.left + 5, client.top + 35, std::max(0, client.Width() - 10),
                          std::max(0, client.Height() - 40));
  // Measured after the move, as the inner width decides the cards a row; Refresh needs that number
  // for its page size.
  CRect cards;
  m_pCardGrid->GetClientRect(&cards);
  m_nCardsPerRow = StyleCardsPerRow(cards.Width());
  m_pCardGrid->m_nCardsPerRow = m_nCardsPerRow;
  Refresh(1);
}

void CDlgStyleMgn::Refresh(int page) {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(0);
  // Only a selection owned by the page about to be replaced is dropped. A record held by
  // m_pKeptSelection is not found here and stays selected.
  const bool selectedOnPage =
      std::any_of(m_styles.begin(), m_styles.end(), [this](const auto& style) { return style.get() == m_pSelected; });
  if (selectedOnPage) m_pSelected = nullptr;
  // The cards drawn now may still point at the old styles while the requests run: they go only
  // once the new cards are in place.
  const std::vector<std::unique_ptr<CStyleRecordHolder>> old = std::move(m_styles);
  m_styles.clear();

  CRect cards;
  m_pCardGrid->GetClientRect(&cards);
  m_nPageSize = StylePageSize(cards.Height(), m_pCardGrid->GetRowHeight(), m_nCardsPerRow);
  CString filter;
  m_editSearch.GetWindowText(filter);
  // A combo without a selection returns -1, which is taken as the first entry.
  m_nSort = std::max(0, m_comboSort.GetCurSel());
  const int total = CDBStyleMgnRdList::RequestCount(filter, m_nSort);
  m_nPageCount = StylePageCount(total, m_nPageSize);
  // The total has to be known first, as the wanted page is fitted to it; the paging buttons pass
  // the page before or after without checking it.
  m_nPage = StylePageToLoad(page, m_nPageSize, total);
  m_btnPrevPage.EnableWindow(m_nPage > 1);
  m_btnNextPage.EnableWindow(m_nPage < m_nPageCount);
  CString text;
  text.Format(u"第 %d / %d 页", m_nPage, m_nPageCount);
  m_staticPage.SetWindowText(text);

  CDBStyleMgnRdList list;
  CString ids;
  // A count of 0 or below skips the request; the list stays empty and the grid is rebuilt without
  // cards.
  if (total > 0) list.RequestPage(filter, m_nSort, m_nPage, m_nPageSize);
  for (int i = 0; i < list.GetCount(); ++i) {
    const CDBStyleMgnRdData* style = list.GetAtIndex(i);
    if (style == nullptr) continue;
    CString id;
    id.Format(u"%d,", style->ID);
    ids += id;
    auto holder = std::make_unique<CStyleRecordHolder>();
    // The list ends with this method, so each card gets a record of its own that the page owns.
    holder->Copy(*style);
    m_styles.push_back(std::move(holder));
  }
  // Each ID was added with a comma behind it: "12,15," becomes "12,15".
  ids.TrimRight(u',');
  // The count of the page before is dropped first, as StartPictures sets a new one only when this
  // page has pictures to ask for.
  m_nPendingPictures = 0;
  m_mainPictures.DeleteAll();
  if (!ids.IsEmpty() && m_mainPictures.RequestStylesMainPic(ids)) StartPictures();
  RebuildCardColumns();
  HideLoadingDialog();
}

void CDlgStyleMgn::StartPictures() {
  const CString root = GetModuleFolderPath(CString());
  std::vector<PictureToFetch> pictures;
  for (int i = 0; i < m_mainPictures.GetCount(); ++i) {
    const CDBFileInfoData* file = m_mainPictures.At(i);
    if (file == nullptr) continue;
    const CString folder =
        StylePictureCacheFolder(root.Left(root.GetLength() - 1), StyleNoOfPictureKey(file->cRelativePath));
    const CString name = GetFileNameFromPath(file->cRelativePath);
    // Service texts name the local folder and file: each must stay one part of the path.
    if (folder.IsEmpty() || !IsSafePathComponent(name)) {
      LOG(WARNING) << "style library: picture " << file->cRelativePath.ToUtf8() << " refused";
      continue;
    }
    pictures.push_back({file->ID, file->cRelativePath, file->cFileMD5, folder.Left(folder.GetLength() - 1), name});
  }
  // Refused pictures are not in the list passed on, so the rebuild does not wait for them.
  m_nPendingPictures = m_pictureFetch.Start(std::move(pictures), GetSafeHwnd(), UM_STYLE_PICTURES_FETCHED);
}

LRESULT CDlgStyleMgn::OnPicturesFetched(WPARAM, LPARAM) {
  // Each record goes through the same handler as a download message, so both routes lower one
  // counter. The call is direct, not posted, so the pointer to the record stays good for its
  // length.
  for (const FileDownloadRecord& record : m_pictureFetch.TakeDone())
    OnFileDownload(0, reinterpret_cast<LPARAM>(&record));
  return 0;
}

LRESULT CDlgStyleMgn::OnFileDownload(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (record == nullptr || record->localPath.IsEmpty()) return 0;
  // With 3 pictures pending, the first two only lower the count and the third rebuilds the cards,
  // which saves a rebuild for each picture.
  if (--m_nPendingPictures < 1) RebuildCardColumns();
  return 0;
}

void CDlgStyleMgn::RebuildCardColumns() {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return;
  // Only the number of cards is passed; their content is fetched through GetCardData.
  LayOutCardColumns(*m_pCardGrid, m_nCardsPerRow, kStyleCardWidth, RUNTIME_CLASS(CMyVirutalStyleMgnItem),
                    static_cast<int>(m_styles.size()));
}

BOOL CDlgStyleMgn::GetCardData(BCGPGRID_DISPINFO* pdi, LPARAM lParam) {
  auto* page = reinterpret_cast<CDlgStyleMgn*>(lParam);
  if (pdi == nullptr || page == nullptr) return TRUE;
  // The grid gets a pointer it does not own, or null for a cell behind the last style.
  pdi->item.dwData = reinterpret_cast<DWORD_PTR>(page->StyleAt(pdi->item.nRow, pdi->item.nCol));
  return TRUE;
}

CStyleRecordHolder* CDlgStyleMgn::StyleAt(int row, int column) const {
  // Without the column test, a column past the last card would reach into the next row's styles.
  if (column < 0 || column >= m_nCardsPerRow || row < 0) return nullptr;
  // With 4 cards a row, row 2 and column 1 give index 9; if the page has 10 styles that is the
  // last one, and column 2 gives null.
  const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_nCardsPerRow) + column;
  return index < m_styles.size() ? m_styles[index].get() : nullptr;
}

void CDlgStyleMgn::SelectAt(LPARAM lParam) {
  const auto* info = reinterpret_cast<const CardClickInfo*>(lParam);
  // A press on a cell without a style clears the selection.
  m_pSelected = info ? StyleAt(info->nRow, info->nColumn) : nullptr;
}

LRESULT CDlgStyleMgn::OnCardPressed(WPARAM, LPARAM lParam) {
  SelectAt(lParam);
  return 0;
}

LRESULT CDlgStyleMgn::OnCardDoubleClick(WPARAM, LPARAM lParam) {
  SelectAt(lParam);
  if (m_pSelected) EditSelected();
  return 0;
}

void CDlgStyleMgn::EditSelected() {
  CDlgStyleMgnDetail detail(nullptr);
  // The selection must not be null here; both callers test it first.
  detail.SetStyleRecord(m_pSelected);
  detail.m_nOpenMode = 2;
  if (detail.DoModal() == IDOK) {
    // The returned style stays the selection across the reload.
    m_pKeptSelection = detail.TakeStyleRecord();
    // Set again at once, because the assignment above may have freed an earlier kept record that
    // m_pSelected still pointed to.
    m_pSelected = m_pKeptSelection.get();
  }
  Refresh(1);
}

void CDlgStyleMgn::OnModify() {
  if (!m_pSelected) {
    ShowColoredTip(u"请选中数据!", kTipRed, kStyleTipSeconds);
    return;
  }
  EditSelected();
}

void CDlgStyleMgn::OnAdd() {
  CDlgStyleMgnDetail detail(nullptr);
  if (detail.DoModal() == IDOK)
    if (std::unique_ptr<CStyleRecordHolder> added = detail.TakeStyleRecord()) m_styles.push_back(std::move(added));
  // The reload replaces m_styles with the first page from the service, so the new style shows only
  // if the sort and search put it there.
  Refresh(1);
}

void CDlgStyleMgn::OnDelete() {
  if (!m_pSelected) {
    ShowColoredTip(u"请选中数据!", kTipRed, kStyleTipSeconds);
    return;
  }
  CString question;
  question.Format(u"确定删除款式[%s]？", m_pSelected->cStyleNo.GetString());
  if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  // The style first: its files go only when it went.
  if (!m_pSelected->RequestDelete()) {
    ShowTipPopup(u"删除失败!", 1, kStyleTipSeconds);
    return;
  }
  // The style is already gone at this point, so a kind whose file list cannot be read is skipped
  // and the other is still handled.
  for (const int type : {kFileStylePicture, kFileStyleMachine}) {
    CDBFileInfoList files;
    if (!files.RequestStyleFiles(m_pSelected->ID, type)) continue;
    CString ids;
    for (int i = 0; i < files.GetCount(); ++i) {
      if (const CDBFileInfoData* file = files.At(i)) {
        CString id;
        id.Format(u"%lld", file->ID);
        ids += (ids.IsEmpty() ? u"" : u",") + id;
      }
    }
    if (!ids.IsEmpty()) files.RequestDeleteStyleFiles(m_pSelected->ID, ids);
  }
  const CString styleNo = m_pSelected->cStyleNo;
  // Searched by style number and not by pointer, since after an edit the selection may be the kept
  // record while the page holds its own copy.
  const auto found = std::find_if(m_styles.begin(), m_styles.end(),
                                  [&styleNo](const auto& style) { return style->cStyleNo == styleNo; });
  if (found != m_styles.end()) {
    // Kept, not freed: it stays the selection.
    if (found->get() == m_pSelected) m_pKeptSelection = std::move(*found);
    // If the holder was moved out just before, only an empty pointer is erased; otherwise the
    // record is freed here.
    m_styles.erase(found);
  }
  ShowTipPopup(u"删除成功!", 0, kStyleTipSeconds);
  Refresh(1);
}

void CDlgStyleMgn::OnRefreshClicked() { Refresh(1); }

void CDlgStyleMgn::OnSortChanged() { Refresh(1); }

void CDlgStyleMgn::OnSearch(NMHDR*, LRESULT* pResult) {
  Refresh(1);
  if (pResult) *pResult = 0;
}

void CDlgStyleMgn::OnPrevPage() { Refresh(m_nPage - 1); }

void CDlgStyleMgn::OnNextPage() { Refresh(m_nPage + 1); }

BOOL CDlgStyleMgn::PreTranslateMessage(MSG* pMsg) {
  // The key still goes on to the base class after the reload.
  if (IsEnterIn(pMsg, m_editSearch)) Refresh(1);
  return CGridPage::PreTranslateMessage(pMsg);
}

void CDlgStyleMgn::ClearCards() {
  // The grid's window goes with the page's; its object with the page.
  m_pictureFetch.Stop();
  // Cleared before the records it may point to are freed. With m_styles empty, StyleAt then
  // answers null for every cell the grid still asks for.
  m_pSelected = nullptr;
  m_pKeptSelection.reset();
  m_styles.clear();
  m_nPendingPictures = 0;
}

void CDlgStyleMgn::SaveSort() {
  if (!m_comboSort.GetSafeHwnd()) return;
  CString sort;
  // With nothing selected this stores -1, which the constructor brings back to 0.
  sort.Format(u"%d", m_comboSort.GetCurSel());
  WriteIniString(kIniSection, u"SORT", sort);
}

void CDlgStyleMgn::OnDestroy() {
  // The sort is read from the combo, so this must come while its window still exists.
  SaveSort();
  ClearCards();
  CGridPage::OnDestroy();
}
