/*
 * Runs a searchable master list whose main pictures are fetched by background workers. The derived
 * class fills the grid, m_pictures and m_rowIndex and then calls StartPictures; each worker report
 * comes back as a window message and sets one picture cell. The workers post to this window, so
 * they are stopped before it goes.
 */
#include "MainPictureListPage.h"

#include <cstdint>

#include "EnterKey.h"
#include "PageHost.h"
#include "RegisteredMessages.h"

IMPLEMENT_DYNAMIC(CMainPictureListPage, CPagedGridPage)

BEGIN_MESSAGE_MAP(CMainPictureListPage, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_PICTURE_LIST_QUERY, &CMainPictureListPage::OnQuery)
  ON_BN_CLICKED(IDC_PICTURE_LIST_ADD, &CMainPictureListPage::OnAddClicked)
  ON_BN_CLICKED(IDC_PICTURE_LIST_EDIT, &CMainPictureListPage::OnEditClicked)
  ON_BN_CLICKED(IDC_PICTURE_LIST_DELETE, &CMainPictureListPage::OnDeleteClicked)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CMainPictureListPage::OnFileDownload)
END_MESSAGE_MAP()

CMainPictureListPage::CMainPictureListPage(UINT nIDTemplate, const MainPictureLibrary& library, CWnd* pParent)
    : CPagedGridPage(nIDTemplate, pParent), m_pictureWorkers(library) {}

CMainPictureListPage::~CMainPictureListPage() {
  StopPictures();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CMainPictureListPage::StartPictures() {
  // Needs an existing window, as its handle is where the workers report.
  m_pictureWorkers.Start(MainPictureFilesOf(m_pictures), GetSafeHwnd(), PageHost().m_strDataRoot);
}

void CMainPictureListPage::StopPictures() {
  // Stop comes before Wait, so that the wait is for workers already told to end.
  m_pictureWorkers.Stop();
  m_pictureWorkers.Wait();
}

LRESULT CMainPictureListPage::OnFileDownload(WPARAM wParam, LPARAM lParam) {
  std::int64_t rowKey = 0;
  CString path;
  // m_rowIndex turns the report into a grid row and has to match the rows now shown; a report
  // without a target is dropped.
  if (m_pGrid && MainPictureReportTarget(m_pictureWorkers, m_rowIndex, wParam, lParam, &rowKey, &path))
    m_pGrid->SetCellValue(path, static_cast<int>(rowKey), u"cMainPic");
  return 0;
}

void CMainPictureListPage::OnDestroy() {
  // Stops the workers while the window handle they report to is still valid; the destructor
  // repeats it for a page whose window was never created.
  StopPictures();
  CPagedGridPage::OnDestroy();
}

BOOL CMainPictureListPage::PreTranslateMessage(MSG* pMsg) {
  if (IsEnterIn(pMsg, m_editSearch)) Requery();
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CMainPictureListPage::OnQuery() { Requery(); }
void CMainPictureListPage::OnAddClicked() { OnAdd(); }
void CMainPictureListPage::OnEditClicked() { OnEdit(); }
void CMainPictureListPage::OnDeleteClicked() { OnDelete(); }

// Has no entry in this map because the search edit's id belongs to the derived list, which
// connects it.
void CMainPictureListPage::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  Requery();
  if (pResult) *pResult = 0;
}
