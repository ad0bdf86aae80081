/*
 * Runs a workbook import on a worker thread and shows its progress as coloured lines in a list.
 * Start checks the path, then creates a fresh ImportRun that the dialog and the worker share;
 * Pause, Continue and Stop act on that run. The worker does not touch the controls: it queues
 * notes, and a callback posted to the UI thread drains them in HandleNotes, where the finishing
 * note returns the state to idle. The field settings must be loaded and mapped in OnInitDialog
 * before a start, because MakeImportWork copies the column map into the job.
 */
#include "DlgImportColor.h"

#include <glog/logging.h>

#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "CommonDialogs.h"
#include "ControlBinding.h"
#include "DBSupplierMgn.h"
#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "Gdi.h"
#include "PageHost.h"
#include "ThreadHandle.h"
#include "WinMessages.h"

IMPLEMENT_DYNAMIC(CDlgImportColor, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr int kImportTipSeconds = 2;
constexpr DWORD kImportStopWaitMs = 1000;
constexpr char16_t kImportWorkbookFilter[] = u"Worksheet Files(*.xls;*.xlsx)|*.xls;*.xlsx||";
constexpr DWORD kImportWorkbookDialogFlags =
    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The browse button's picture: three dots on white.
HBITMAP ImportBrowseBitmap() {
  // Built on the first call and kept for the life of the program, so callers borrow the handle and
  // must not delete it. Each dot is 2 by 2 pixels in rows 11 and 12; the first starts at index 11
  // * 18 + 3 = 201.
  static const std::unique_ptr<CBitmap> bitmap = [] {
    constexpr int kSide = 18;
    std::vector<DWORD> bits(kSide * kSide, 0x00FFFFFF);
    for (const int left : {3, 8, 13})
      for (int r = 11; r < 13; ++r)
        for (int c = left; c < left + 2; ++c) bits[static_cast<std::size_t>(r * kSide + c)] = 0;
    auto made = std::make_unique<CBitmap>();
    made->CreateBitmap(kSide, kSide, 1, 32, bits.data());
    return made;
  }();
  return static_cast<HBITMAP>(*bitmap);
}

// The user's own code goes before the global factory code, which serves only when the former is
// empty.
CString ImportFactoryCode() {
  const CString& own = PageHost().m_currentUser.cUCode;
  return own.IsEmpty() ? PageHost().g_factoryCode : own;
}

}  // namespace

void RegisterImportDialogTemplate(UINT idd, const CString& caption) {
  ui::RegisterDialogTemplateOnce(
      {idd,
       caption,
       340,
       230,
       ui::kPopupDialogStyle,
       WS_EX_CONTEXTHELP,
       u"MS Shell Dlg",
       9,
       {ui::LText(u"文件：", IDC_STATIC, 8, 10, 24, 10),
        ui::EditText(IDC_IMPORT_PATH, 34, 8, 298, 14,
                     ES_AUTOHSCROLL | ES_READONLY | ES_CENTER | WS_BORDER | WS_TABSTOP),
        ui::PushButton(u"开始导入", IDC_IMPORT_START, 34, 30, 60, 16),
        ui::PushButton(u"暂停导入", IDC_IMPORT_PAUSE, 104, 30, 60, 16),
        ui::PushButton(u"停止导入", IDC_IMPORT_STOP, 174, 30, 60, 16),
        ui::ListBox(IDC_IMPORT_LIST, 8, 54, 324, 168,
                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER)}});
}

// Cancelling leaves the path as it was. A path already chosen is handed to the file dialog as its
// starting name; an empty one becomes nullptr.
void CImportPathEdit::OnBrowse() {
  CString current;
  GetWindowText(current);
  CFileDialog dialog(TRUE, nullptr, current.IsEmpty() ? nullptr : current.GetString(), kImportWorkbookDialogFlags,
                     kImportWorkbookFilter, GetParent());
  if (dialog.DoModal() == IDOK) SetWindowText(dialog.GetPathName());
}

BEGIN_MESSAGE_MAP(CDlgImportColor, CDialogExMid)
  ON_BN_CLICKED(IDC_IMPORT_START, &CDlgImportColor::OnStartClicked)
  ON_BN_CLICKED(IDC_IMPORT_PAUSE, &CDlgImportColor::OnPause)
  ON_BN_CLICKED(IDC_IMPORT_STOP, &CDlgImportColor::OnStopClicked)
  ON_WM_SYSCOMMAND()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgImportColor::CDlgImportColor(CWnd* pParent) : CDlgImportColor(IDD, u"导入色号", u"ColorInfo", pParent) {}

CDlgImportColor::CDlgImportColor(UINT idd, const CString& caption, const CString& fieldTable, CWnd* pParent)
    : CDialogExMid(idd, pParent), m_strFieldTable(fieldTable), m_self(std::make_shared<CDlgImportColor*>(this)) {
  RegisterImportDialogTemplate(idd, caption);
}

CDlgImportColor::~CDlgImportColor() {
  *m_self = nullptr;  // notes still on their way find no dialog
  // RequestStop also wakes a paused worker, which would otherwise wait in Hold with no one left to
  // resume it.
  if (m_run) m_run->RequestStop();
  if (m_hWorker) CloseHandle(m_hWorker);  // a worker still busy ends on its own, holding only its run
}

void CDlgImportColor::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_IMPORT_PATH, m_editPath},
                     {IDC_IMPORT_START, m_btnStart},
                     {IDC_IMPORT_PAUSE, m_btnPause},
                     {IDC_IMPORT_STOP, m_btnStop},
                     {IDC_IMPORT_LIST, m_listLog}});
}

BOOL CDlgImportColor::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_editPath.EnableBrowseButton();
  m_editPath.SetBrowseButtonImage(ImportBrowseBitmap(), FALSE);
  RegisterCtrlDefValue(IDC_IMPORT_PATH, CString());
  m_fieldSettings.RequestList(m_strFieldTable);
  BuildColumnMap();
  m_btnStart.SetFocus();
  UpdateButtons();
  if (m_strFieldTable == u"ColorInfo") {
    m_suppliers = std::make_shared<CDBSupplierMgnList>();
    m_suppliers->RequestList();
  }
  return FALSE;
}

void CDlgImportColor::BuildColumnMap() { m_columns = BuildImportColumnMap(m_fieldSettings); }

void CDlgImportColor::AddLogLine(const CString& text, COLORREF colour, BOOL clear) {
  if (!m_listLog.GetSafeHwnd()) return;
  if (clear) {
    m_listLog.ResetContent();
    m_listLog.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
  }
  const int index = m_listLog.AddColoredString(text, colour);
  if (index >= 0) {
    m_listLog.SetCurSel(index);
    m_listLog.SetCaretIndex(index);
  }
}

// Idle offers Start alone, running offers Pause and Stop, and paused offers Start, relabelled as
// continue, together with Stop. Call this after a change of m_nState, or the buttons keep showing
// the old state.
void CDlgImportColor::UpdateButtons() {
  if (!m_btnStart.GetSafeHwnd()) return;
  m_btnStart.EnableWindow(m_nState != kRunning);
  m_btnStart.SetWindowText(m_nState == kPaused ? u"继续导入" : u"开始导入");
  m_btnPause.EnableWindow(m_nState == kRunning);
  m_btnStop.EnableWindow(m_nState != kIdle);
}

BOOL CDlgImportColor::TakeWorkbookPath() {
  m_editPath.GetWindowText(m_strPath);
  if (m_strPath.IsEmpty()) {
    ShowColoredTip(u"请选择需要导入的文件", kTipRed, kImportTipSeconds);
    return FALSE;
  }
  if (!FileExists(m_strPath)) {
    ShowColoredTip(u"导入的文件不存在！", kTipRed, kImportTipSeconds);
    return FALSE;
  }
  return TRUE;
}

void CDlgImportColor::OnStart() {
  if (m_nState == kIdle) {
    if (!TakeWorkbookPath()) return;
    // Set before the thread is started, because StartImportThread puts the state back to kIdle
    // when that fails; the UpdateButtons call below then shows the result.
    m_nState = kRunning;
    AddLogLine(u"开始从文件导入色号...", kImportBlue, TRUE);
    m_nSaved = 0;
    m_nFailed = 0;
    StartImportThread();
  } else if (m_nState == kPaused) {
    m_nState = kRunning;
    if (m_run) m_run->Resume();
  }
  UpdateButtons();
}

std::function<void(ImportRun&)> CDlgImportColor::MakeImportWork() {
  ColourImportJob job;
  job.path = m_strPath;
  job.columns = m_columns;
  job.factory = ImportFactoryCode();
  // The list goes to the worker and comes back with its last note, so one thread at a time holds
  // it and a supplier a run adds is known to the next run. When a stopped worker still holds it,
  // the new run reads it again.
  job.suppliers = std::move(m_suppliers);
  if (!job.suppliers) {
    job.suppliers = std::make_shared<CDBSupplierMgnList>();
    job.suppliers->RequestList();
  }
  // The lambda owns a copy of the job, so the worker reads no dialog member and can outlive the
  // dialog.
  return [job](ImportRun& run) {
    const ImportCounts counts = RunColourImport(job, run);
    run.Finished(counts, job.suppliers);
  };
}

void CDlgImportColor::StartImportThread() {
  if (m_run) m_run->RequestStop();  // a worker of an earlier run still busy stops at its next step
  if (m_hWorker) {
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  // Each note of the worker is handed to the UI thread, which shows the notes of the current run
  // while the dialog lives.
  std::weak_ptr<CDlgImportColor*> self = m_self;
  // The callback is needed to construct the run, so it gets an empty cell that is filled once the
  // run exists. The cell holds a weak pointer, as a strong one would make the run own itself
  // through its own callback.
  auto runOfNotes = std::make_shared<std::weak_ptr<ImportRun>>();
  m_run = std::make_shared<ImportRun>([self, runOfNotes] {
    loom::win::PostToUiThread([self, runOfNotes] {
      const auto dialog = self.lock();
      const auto run = runOfNotes->lock();
      // A run replaced by a later Start fails the comparison, so its late notes neither reach the
      // list nor change the state.
      if (dialog && *dialog && run && (*dialog)->m_run == run) (*dialog)->HandleNotes(*run);
    });
  });
  *runOfNotes = m_run;
  std::function<void(ImportRun&)> work = MakeImportWork();
  std::shared_ptr<ImportRun> held = m_run;
  m_hWorker = loom::win::BeginThreadHandle([held, work] { work(*held); });
  if (!m_hWorker) {
    LOG(ERROR) << "import: the worker could not start";
    AddLogLine(u"导入线程启动失败！", kImportRed);
    // The supplier list went into the job and is released with it, so the next start requests a
    // new one.
    m_nState = kIdle;
  }
}

void CDlgImportColor::HandleNotes(ImportRun& run) {
  for (ImportNote& note : run.TakeNotes()) {
    switch (note.kind) {
      case ImportNote::Kind::kLine:
        AddLogLine(note.text, note.colour);
        break;
      case ImportNote::Kind::kTip:
        ShowColoredTip(note.text, note.colour, kImportTipSeconds);
        break;
      case ImportNote::Kind::kFinished:
        // After Stop the run stays current until the next Start, so its finishing note can still
        // arrive here and bring back the list and the counts.
        if (note.suppliers) m_suppliers = std::move(note.suppliers);
        m_nSaved = note.counts.saved;
        m_nFailed = note.counts.failed;
        if (m_nSaved > 0) m_nChanged = 1;
        FinishImport();
        break;
    }
  }
}

void CDlgImportColor::FinishImport() {
  if (m_hWorker) {
    CloseHandle(m_hWorker);
    m_hWorker = nullptr;
  }
  m_nState = kIdle;
  UpdateButtons();
}

void CDlgImportColor::OnPause() {
  // The worker halts at its next Hold call, so a row or record already in hand is completed first.
  if (m_nState == kRunning) {
    AddLogLine(u"暂停导入", kImportGreen);
    if (m_run) m_run->Pause();
    m_nState = kPaused;
  }
  UpdateButtons();
}

void CDlgImportColor::OnStop() {
  AddLogLine(u"正在停止导入...", kImportGreen);
  if (m_nState != kIdle) {
    if (m_run) m_run->RequestStop();
    // The worker's lines are handed over without waiting for this thread, so the wait holds up
    // nothing; a worker still in a request after it ends on its own with its records.
    if (m_hWorker && WaitForSingleObject(m_hWorker, kImportStopWaitMs) == WAIT_TIMEOUT)
      LOG(WARNING) << "import: the worker is still busy after the stop; it ends on its own";
    // Goes idle even when the wait of 1000 ms timed out; closing the handle does not end the
    // thread.
    FinishImport();
  }
  UpdateButtons();
}

void CDlgImportColor::OnSysCommand(UINT nID, LPARAM lParam) {
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF182 becomes
  // 0xF180, which is SC_CONTEXTHELP.
  if ((nID & 0xFFF0) == SC_CONTEXTHELP) {
    ShowMessageBoxFor(this, u"导入字段的配置与显示的字段名称一致！", u"帮助", MB_ICONINFORMATION);
    return;
  }
  CDialogExMid::OnSysCommand(nID, lParam);
}

void CDlgImportColor::OnClose() {
  // While an import runs or is paused the dialog stays open; Stop or the finishing note has to
  // bring it to idle first.
  if (m_nState != kIdle) return;
  CDialogExMid::OnClose();
}

void CDlgImportColor::OnCancel() {
  if (m_nState != kIdle) return;
  CDialogExMid::OnCancel();
}
