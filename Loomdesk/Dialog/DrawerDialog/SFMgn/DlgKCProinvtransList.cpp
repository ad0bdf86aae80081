/*
 * Lets the user pick stock rows of one style in a modal dialog and adds the style pictures from a
 * background thread. LoadStock fetches the rows for m_strStyle, shows them, and then hands the
 * list of picture files to the worker. For each file the worker compares the local copy with the
 * expected MD5, downloads it when they differ, and reports through UM_FILE_DOWNLOAD, so that only
 * the window's own thread touches the grid. The stop and done flags are members shared with the
 * worker, which is why it is joined before the dialog goes away.
 */
#include "DlgKCProinvtransList.h"

#include <glog/logging.h>

#include <fstream>
#include <iterator>

#include "AppHelpers.h"
#include "DBListBody.h"
#include "DlgBCGGrid.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "MD5.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "StringSplit.h"
#include "StylePictureDownload.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgKCProinvtransList, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kLookupTableKey = tablekey::KuCunSearch3;
constexpr COLORREF kLookupRed = RGB(255, 0, 0);

void RegisterLookupTemplate() {
  // Only the button is in the template; the grid is created later as a child window, and Layout
  // places both.
  RegisterPageTemplateOnce(CDlgKCProinvtransList::IDD, 560, 320, {ui::DefPushButton(u"确定", IDOK, 250, 300, 50, 16)},
                           u"选择色组", ui::kPopupDialogStyle | WS_THICKFRAME);
}

// The file's bytes' digest; a missing file reads as no bytes.
CString LookupFileMd5(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  CMD5 md5;
  if (in) md5.UpdateStream(in);
  return md5.ToString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKCProinvtransList, CGridPage)
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgKCProinvtransList::OnFileDownloaded)
  ON_BN_CLICKED(IDOK, &CDlgKCProinvtransList::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgKCProinvtransList::CDlgKCProinvtransList(CWnd* pParent) : CGridPage(IDD, pParent) {
  // Registered in the constructor, so the template is there before DoModal needs it.
  RegisterLookupTemplate();
  m_strPosName = kTransferLookupSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgKCProinvtransList::~CDlgKCProinvtransList() {
  // Needed here as well as in OnDestroy: destroying a std::thread that is still joinable ends the
  // program, and the worker holds pointers to members of this object.
  StopPictureWorker();
  m_selectedRows.clear();
  m_pictures.DeleteAll();
}

BOOL CDlgKCProinvtransList::OnInitDialog() {
  CGridPage::OnInitDialog();
  CreateGrid();
  LoadStock();
  Layout();
  return TRUE;
}

void CDlgKCProinvtransList::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kLookupTableKey, attr);
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  if (!m_pGridPanel->GetSafeHwnd()) m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridPanel->SetWindowText(u"库存查询3");
  m_pGridPanel->SetTableConfigName(kLookupTableKey);
  // Several rows can be chosen at once, but cells cannot be edited; the pieces to move are typed
  // on the transfer page.
  attr.isMultiRowSelect = 1;
  attr.isShowSortBar = 1;
  attr.isEnableEdit = 0;
  m_pGridPanel->SetTableAttrEx(attr, 2);
  m_pGridPanel->ShowWindow(SW_SHOW);
}

void CDlgKCProinvtransList::LoadStock() {
  if (!m_pGridPanel) return;
  ShowLoadingDialog(1);
  const CDBListRequestBody none;
  const int count = CDBSFMgnInventoryList::RequestCount(m_strStyle, u"全部", 0, 1, none);
  m_stock.DeleteAll();
  // The count just obtained is used as the page size, so page 1 holds the whole stock of the
  // style.
  m_stock.RequestPage(m_strStyle, u"全部", 0, 1, 1, count, none);
  if (m_stock.GetCount() == 0) ShowColoredTip(u"该款号无库存数据!", kLookupRed, 2);
  ShowRows(m_stock.ToTableRows());
  // Pictures go onto rows: a cached one arrives at once, so the rows come first.
  if (!m_stock.cStyleIDs.IsEmpty() && m_pictures.RequestStylesMainPic(m_stock.cStyleIDs)) {
    std::vector<TransferPictureFile> files;
    for (int i = 0; i < m_pictures.GetCount(); ++i)
      if (const auto* file = dynamic_cast<const CDBFileInfoData*>(m_pictures.GetAtIndex(i)))
        files.push_back({file->ID, file->cRelativePath, file->cFileName, file->cFileMD5});
    StartPictureWorker(std::move(files));
  }
  HideLoadingDialog();
}

void CDlgKCProinvtransList::ShowRows(GridTableMap rows) {
  if (!m_pGridPanel) return;
  // The index from style to rows must be built before the next line moves the rows away.
  // OnFileDownloaded uses it to find the rows a picture belongs to.
  m_styleRows.Build(rows, u"cKuanhao");
  m_pGridPanel->SetTableData(std::move(rows));
  m_pGridPanel->ReloadGrid(TRUE);
}

// An empty result means the style was refused, and callers must test for it. A style A100 gives a
// folder that ends in 款式库\A100\图片文件\.
CString CDlgKCProinvtransList::StylePictureFolder(const CString& style) {
  if (!IsSafePathComponent(style)) return CString();
  return PageHost().m_strDataRoot + u"\\用户文件\\订单\\发织单库\\其他文件\\款式库\\" + style + u"\\图片文件\\";
}

void CDlgKCProinvtransList::StartPictureWorker(std::vector<TransferPictureFile> files) {
  // A running worker is joined first, because assigning to a joinable std::thread ends the
  // program. It also sets both flags, so they can be cleared only after it.
  StopPictureWorker();
  m_stopWorker = false;
  m_picturesDone = false;
  m_worker = std::thread(&CDlgKCProinvtransList::FetchStylePictures, std::move(files), GetSafeHwnd(), &m_stopWorker,
                         &m_picturesDone);
}

void CDlgKCProinvtransList::StopPictureWorker() {
  m_stopWorker = true;
  // A picture the worker is handing over waits for this thread only up to the send bound.
  if (m_worker.joinable()) m_worker.join();
  m_picturesDone = true;
}

// Static, and given its own copy of the file list, so it works without touching the dialog object
// apart from the two flags passed as pointers.
void CDlgKCProinvtransList::FetchStylePictures(std::vector<TransferPictureFile> files, HWND window,
                                               const std::atomic<bool>* stop, std::atomic<bool>* done) {
  for (const TransferPictureFile& file : files) {
    // The flag is checked between files, so a stop request takes effect once the current file is
    // finished.
    if (stop->load()) break;
    const CString style = GetStringBetween(file.relativePath, u"款式库/", u"/图片文件");
    const CString folder = StylePictureFolder(style);
    // A style or file name that is no single path part names no local file: no picture.
    if (folder.IsEmpty() || !IsSafePathComponent(file.fileName)) {
      LOG(WARNING) << "transfer lookup: picture " << file.relativePath.ToUtf8() << " refused";
      continue;
    }
    const CString local = folder + file.fileName;
    // The case of the hex digits does not matter. On a match the download is skipped and the
    // worker fills in the record itself, with the local path.
    if (LookupFileMd5(local).CompareNoCase(file.md5) == 0) {
      FileDownloadRecord record;
      record.id = file.id;
      record.result = 1;
      record.key = file.relativePath;
      record.localPath = local;
      if (!stop->load()) ::SendMessage(window, UM_FILE_DOWNLOAD, 0, reinterpret_cast<LPARAM>(&record));
      continue;
    }
    DownloadStylePicture(folder, file.relativePath, file.md5, stop->load() ? nullptr : window,
                         static_cast<int>(file.id));
  }
  // Reached after a stop as well as after the last file, so the flag says that the worker is
  // finished, not that every picture arrived.
  done->store(true);
}

LRESULT CDlgKCProinvtransList::OnFileDownloaded(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (!record || !m_pGridPanel || record->localPath.IsEmpty()) return 0;
  CString path = record->localPath;
  // The separators are made uniform first, because the style is cut out between two markers
  // written with backslashes.
  path.Replace(u"/", u"\\");
  const CString style = GetStringBetween(path, u"款式库\\", u"\\图片文件");
  // One picture serves every row of its style, since a style can have several colour and size
  // rows.
  for (const std::int64_t row : m_styleRows.RowsOf(style))
    m_pGridPanel->SetCellValue(path, static_cast<int>(row), u"cMainPic");
  return 0;
}

void CDlgKCProinvtransList::OnBnClickedOk() {
  m_selectedRows.clear();
  if (m_pGridPanel) m_pGridPanel->GetCheckedRowsData(m_selectedRows);
  // Checked rows take precedence. With none checked, the currently selected row is taken alone
  // under key 0; with neither, the dialog stays open.
  if (m_selectedRows.empty()) {
    GridRowMap row;
    if (!m_pGridPanel || !m_pGridPanel->GetCurSelRowData(row) || row.empty()) {
      ShowColoredTip(u"请选中一行数据！", kLookupRed, 2);
      return;
    }
    m_selectedRows.emplace(0, std::move(row));
  }
  StopPictureWorker();
  CDialogExMid::OnOK();
}

void CDlgKCProinvtransList::OnDestroy() {
  // The worker ends before the windows are destroyed, so it does not go on sending pictures to a
  // grid that is gone.
  StopPictureWorker();
  CGridPage::OnDestroy();
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
}

void CDlgKCProinvtransList::Layout() {
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // In a client area of 600 by 400 the button sits at 262, 375, and the grid below gets 590 by
  // 365, which leaves 5 pixels between them.
  if (CWnd* ok = GetDlgItem(IDOK))
    ok->SetWindowPos(nullptr, (client.right - 75) / 2, client.bottom - 25, 75, 25, SWP_NOZORDER | SWP_SHOWWINDOW);
  m_pGridPanel->SetWindowPos(nullptr, client.left + 5, client.top + 5, client.right - client.left - 10,
                             (client.bottom - 25) - client.top - 10, SWP_NOZORDER | SWP_SHOWWINDOW);
}
