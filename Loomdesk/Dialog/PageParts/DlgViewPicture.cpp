/*
 * Shows the picture of one order in a floating window and keeps the window responsive while the
 * order is looked up. A request stores the order, shows the placeholder and posts a message; its
 * handler starts a worker, which puts its result in a locked queue and posts the same message back
 * with another wParam. The view and the pictures are touched only by the window's own methods,
 * never by the worker. The view borrows a raw pointer to one of two pictures owned here, so that
 * pointer has to be moved or cleared before its picture is freed.
 */
#include "DlgViewPicture.h"

#include <glog/logging.h>

#include "DBViewWeavingOrder.h"
#include "DialogTemplateOnce.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "OrderLibrary.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgViewPicture, CDialogExMid)

namespace {

constexpr char16_t kTitle[] = u"加工单图片";
constexpr int kMinimumSize = 200;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgViewPicture, CDialogExMid)
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_NCPAINT()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(UM_VIEW_PICTURE_LOOKUP, &CDlgViewPicture::OnLookup)
END_MESSAGE_MAP()

CDlgViewPicture::CDlgViewPicture(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  loom::ui::RegisterDialogTemplateOnce({IDD,
                                        CString(kTitle),
                                        109,
                                        82,
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT,
                                        0,
                                        CString(u"MS Shell Dlg"),
                                        9,
                                        {}});
  m_strPosName = u"CDlgViewPicture";
  m_bKeepCtrlValues = FALSE;
  m_titleFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"宋体");
}

CDlgViewPicture::~CDlgViewPicture() {
  // Clearing the vector destroys each jthread, which waits for its thread to end. Closing during a
  // request therefore lasts until that request returns, but no worker outlives the members it
  // writes to.
  m_workers.clear();  // joins
}

BOOL CDlgViewPicture::OnInitDialog() {
  // The position file is known only once the start-up set the paths.
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  CDialogExMid::OnInitDialog();
  m_strPlaceholderPath = GetModuleFolderPath(u"运行库\\订单模块\\res\\NoPic.png");
  CRect client;
  GetClientRect(&client);
  if (!m_view.GetSafeHwnd()) m_view.Create(client, this, IDC_VIEW);
  m_view.ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  m_view.MoveWindow(&client);
  m_view.m_bHideScrollBars = TRUE;
  m_view.ShowWindow(SW_SHOW);
  ShowPlaceholder(TRUE);
  UpdateTitle();
  // An order given before the window existed was only stored; its lookup starts here.
  if (!m_strOrder.IsEmpty()) PostMessage(UM_VIEW_PICTURE_LOOKUP, 0, 0);
  return TRUE;
}

void CDlgViewPicture::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  if (m_view.GetSafeHwnd()) {
    m_view.MoveWindow(0, 0, cx, cy);
    // Refitting needs a picture, and the view has none after a file failed to load.
    if (m_view.m_pDib) m_view.FitToWindow();
  }
}

void CDlgViewPicture::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = kMinimumSize;
  lpMMI->ptMinTrackSize.y = kMinimumSize;
}

// The owner is told by a posted message, so it reacts after this handler has returned.
void CDlgViewPicture::OnClose() {
  CDialogExMid::OnClose();
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (owner) owner->PostMessage(UM_VIEW_PICTURE_CLOSED, 0, 0);
}

void CDlgViewPicture::UpdateTitle() {
  m_strTitle = kTitle;
  if (!m_strOrder.IsEmpty()) m_strTitle += u"-" + m_strOrder;
  if (!GetSafeHwnd()) return;
  // The real caption text is kept empty because OnNcPaint draws m_strTitle itself; with a text
  // set, both would appear on top of each other. The direct WM_NCPAINT makes the new title visible
  // at once.
  SetWindowText(CString());
  SendMessage(WM_NCPAINT, 1, 0);
}

void CDlgViewPicture::OnNcPaint() {
  // The default frame is painted first, as it would otherwise cover the title drawn below.
  Default();
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  // In window coordinates: a window 300 wide gives a band from 10 to 260, leaving the right end
  // free for the close button. Longer titles end in an ellipsis.
  CRect band(10, 0, window.Width() - 40, 25);
  CFont* old = dc.SelectObject(&m_titleFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(0, 0, 0));
  dc.DrawText(m_strTitle, &band, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc.SelectObject(old);
}

void CDlgViewPicture::ShowPicture(const CString& order) {
  m_strOrder = order;
  // 0 until the lookup brings the id, so the previous order's id is not reported for this one.
  m_nOrderId = 0;
  if (!GetSafeHwnd()) return;
  UpdateTitle();
  ShowPlaceholder(FALSE);
  PostMessage(UM_VIEW_PICTURE_LOOKUP, 0, 0);
}

// The caller already knows the file, so no lookup is started. Before the window exists only the
// order and id are kept, and OnInitDialog then finds the file through a lookup.
void CDlgViewPicture::ShowPictures(const CString& order, const CString& pictureFile, const CString&, int orderId) {
  m_strOrder = order;
  m_nOrderId = orderId;
  if (!GetSafeHwnd()) return;
  UpdateTitle();
  ShowPlaceholder(FALSE);
  ShowOrderFile(pictureFile);
}

void CDlgViewPicture::StartLookup() {
  Lookup job;
  // The worker gets copies of the order, the window handle and the hook, since the window's thread
  // may change m_strOrder while the request runs.
  job.order = m_strOrder;
  const HWND window = GetSafeHwnd();
  auto before = m_fnBeforeLookup;
  m_workers.emplace_back([this, job, window, before]() mutable {
    if (before) before(job.order);
    CDBViewWeavingOrderData row;
    // A failed request leaves the row's defaults: id 0 and empty texts.
    row.RequestOne(job.order);
    job.factory = row.cUCode;
    job.mainPicture = row.cMainPic;
    job.orderId = row.ID;
    {
      std::lock_guard lock(m_lookupLock);
      // The result is queued before the message is posted, so the handler finds it there.
      m_finished.push_back(job);
    }
    ::PostMessage(window, UM_VIEW_PICTURE_LOOKUP, 1, 0);
  });
}

// wParam 0 asks for a lookup, 1 says that results are waiting.
LRESULT CDlgViewPicture::OnLookup(WPARAM wParam, LPARAM) {
  if (wParam == 0) {
    StartLookup();
    return 0;
  }
  std::vector<Lookup> finished;
  {
    std::lock_guard lock(m_lookupLock);
    // Takes the whole queue and holds the lock only for the swap. If two workers finish close
    // together, the first message may handle both results and the second then finds an empty
    // queue.
    finished.swap(m_finished);
  }
  for (const Lookup& job : finished) {
    // Lookups may finish out of order: one for an order no longer shown is dropped.
    if (job.order != m_strOrder) {
      ++m_nDroppedLookups;
      LOG(INFO) << "order picture: the lookup of " << job.order.ToUtf8() << " came too late";
      continue;
    }
    m_nOrderId = job.orderId;
    if (job.orderId == 0)
      ShowPlaceholder(TRUE);
    else
      ShowOrderFile(job.mainPicture);
  }
  return 0;
}

// Without reload the loaded placeholder is reused. If its file could not be loaded before, the
// slot is still empty and loading is tried again.
void CDlgViewPicture::ShowPlaceholder(BOOL reload) {
  if (reload || !m_pPlaceholder) {
    ShowFile(m_pPlaceholder, m_strPlaceholderPath);
    return;
  }
  m_view.m_pDib = m_pPlaceholder.get();
  m_view.CreateCanvas(static_cast<int>(m_pPlaceholder->GetWidth()), static_cast<int>(m_pPlaceholder->GetHeight()));
  m_view.FitToWindow();
  m_view.Invalidate(TRUE);
}

void CDlgViewPicture::ShowOrderFile(const CString& pictureFile) {
  if (pictureFile.IsEmpty()) {
    ShowPlaceholder(FALSE);
    return;
  }
  // Both parts come from the service: neither may lead out of the library folder.
  if (!IsSafePathComponent(m_strOrder) || !IsSafePathComponent(pictureFile)) {
    LOG(WARNING) << "order picture: refused the path of " << m_strOrder.ToUtf8() << " " << pictureFile.ToUtf8();
    ShowPlaceholder(FALSE);
    return;
  }
  ShowFile(m_pPicture, OrderLibraryFolder(m_strOrder, kOrderPicturesPart) + u"\\" + pictureFile);
}

// The slot is the member that will own the picture. An empty path changes neither slot nor view
// and only repaints.
void CDlgViewPicture::ShowFile(std::unique_ptr<CDib>& slot, const CString& path) {
  if (!path.IsEmpty()) {
    // The view lets go of the old picture before the slot frees it. If it shows the other slot's
    // picture, that one stays until the load has succeeded or failed.
    if (m_view.m_pDib == slot.get()) m_view.m_pDib = nullptr;
    slot.reset();
    CDib loaded;
    if (loaded.LoadImageFile(path)) {
      slot = std::make_unique<CDib>(loaded);
      m_view.m_pDib = slot.get();
      m_view.CreateCanvas(static_cast<int>(slot->GetWidth()), static_cast<int>(slot->GetHeight()));
      m_view.FitToWindow();
    } else {
      m_view.m_pDib = nullptr;
    }
  }
  if (m_view.GetSafeHwnd()) m_view.Invalidate(TRUE);
}

// The clicked cell only proves that a row was hit; the order is read from the grid's current
// selection. An empty order cell gives FALSE and leaves the picture window as it is.
BOOL ShowOrderPictureOfClickedRow(CDlgBCGGrid* pOwnGrid, WPARAM wParam, LPARAM lParam) {
  if (!pOwnGrid || reinterpret_cast<CDlgBCGGrid*>(wParam) != pOwnGrid) return FALSE;
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!cell || cell->nRow < 0) return FALSE;
  CString order;
  if (!pOwnGrid->GetCurSelCellText(order, u"cWeaveOrder") || order.IsEmpty()) return FALSE;
  PageHost().ShowOrderPicture(order);
  return TRUE;
}
