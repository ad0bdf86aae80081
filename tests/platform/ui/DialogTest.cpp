// Dialogs from templates in dialog units, DoModal answered by the responder,
// modeless child dialogs, data exchange.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "Controls.h"
#include "Dialog.h"
#include "DialogTemplateOnce.h"
#include "Gdi.h"
#include "UiTest.h"

using loom::ui::ModalKind;
using loom::ui::testing::ModalResponder;
using loom::ui::testing::SaveScreenshot;
namespace ui = loom::ui;

namespace {

// Runs dialogs and plain windows through their whole life and checks results, data, ownership and
// rectangles. DoModal blocks, so modal tests first queue answers in a ModalResponder; each answer
// may run a callback on the open dialog before its button id is applied, and the members are
// checked once DoModal returns. SetUp registers the template of CDlgValue, the dialog most of
// these tests share. The later tests create windows directly, move or size them, and compare what
// they report back, pumping events where the window system has to catch up first.
constexpr UINT IDD_VALUE = 9508;
constexpr int IDC_VALUE = 2181;
constexpr int IDC_SYSTEM = 2223;
constexpr int IDC_KIND = 4314;
constexpr int IDC_COUNT = 2190;
constexpr int IDC_RADIO_A = 2456;
constexpr int IDC_RADIO_B = 2457;

void RegisterValueDialog() {
  // Only the first radio button has WS_GROUP, so the second belongs to its group and DDX_Radio can
  // number the two 0 and 1.
  ui::RegisterDialogTemplate(
      {IDD_VALUE,
       CString(u"输入值"),
       196,
       100,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {ui::LText(u"名称：", IDC_STATIC, 7, 22, 20, 8), ui::EditText(IDC_VALUE, 29, 20, 136, 14),
        ui::CheckBox(u"系统生成", IDC_SYSTEM, 30, 38, 59, 9), ui::ComboBox(IDC_KIND, 100, 38, 65, 60),
        ui::EditText(IDC_COUNT, 29, 56, 40, 14).Style(ES_NUMBER),
        ui::RadioButton(u"甲", IDC_RADIO_A, 80, 58, 30, 10).Style(WS_GROUP),
        ui::RadioButton(u"乙", IDC_RADIO_B, 115, 58, 30, 10), ui::DefPushButton(u"确定", IDOK, 30, 78, 50, 14),
        ui::PushButton(u"取消", IDCANCEL, 112, 78, 50, 14)}});
}

class CDlgValue : public CDialogEx {
 public:
  explicit CDlgValue(CWnd* parent = nullptr) : CDialogEx(IDD_VALUE, parent) {}
  // The starting values differ from those the OK test enters, so a member that was not read back
  // shows up there.
  CString m_value = CString(u"初始值");
  int m_count = 3;
  int m_system = 1;
  // Position within the radio group, from zero: 1 is IDC_RADIO_B.
  int m_radio = 1;
  // -1 is no selection. It is also what suits the first exchange, when the list has no strings
  // yet.
  int m_kind = -1;
  // Counts runs of OnInitDialog, to show that each DoModal initialises the dialog once.
  int m_initCalls = 0;
  CComboBox m_combo;
  BOOL m_bEndInInit = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    // Ties m_combo to its control during the first exchange; OnInitDialog fills the list through
    // the member right after that.
    DDX_Control(pDX, IDC_KIND, m_combo);
    DDX_Text(pDX, IDC_VALUE, m_value);
    // Reading back needs a whole number. With other text the user is told, OnOK does not close the
    // dialog and m_count keeps its value.
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDX_Check(pDX, IDC_SYSTEM, m_system);
    DDX_Radio(pDX, IDC_RADIO_A, m_radio);
    DDX_CBIndex(pDX, IDC_KIND, m_kind);
  }
  BOOL OnInitDialog() override {
    ++m_initCalls;
    // The base call runs the exchange that attaches m_combo, so it has to come before the strings
    // are added.
    CDialogEx::OnInitDialog();
    m_combo.AddString(u"针织");
    m_combo.AddString(u"梭织");
    // Ends the dialog before it has been offered to the responder.
    if (m_bEndInInit) EndDialog(IDRETRY);
    return TRUE;
  }
};

class DialogTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterValueDialog();
  }
};

TEST_F(DialogTest, TemplateControlsAreFoundByIdAtTheirDialogUnitRectangles) {
  CDlgValue dlg;
  ModalResponder responder;
  responder.SaveScreenshots("dialog_value");
  // Runs inside DoModal, after OnInitDialog. It returns an int, so the checks in it are EXPECT
  // ones: the ASSERT forms return without a value and would not compile here.
  responder.AnswerDialog(CString(u"CDlgValue"), IDCANCEL, [](CWnd& w) {
    auto& d = static_cast<CDlgValue&>(w);
    // One base unit is 4 horizontal or 8 vertical dialog units, so pixels depend on the font and
    // are computed, not written down.
    const CSize base = ui::DialogBaseUnits(CString(u"MS Shell Dlg"), 8);
    EXPECT_GT(base.cx, 3);
    EXPECT_GT(base.cy, 8);
    CWnd* edit = d.GetDlgItem(IDC_VALUE);
    EXPECT_NE(nullptr, dynamic_cast<CEdit*>(edit));
    EXPECT_NE(nullptr, dynamic_cast<CButton*>(d.GetDlgItem(IDC_SYSTEM)));
    EXPECT_NE(nullptr, dynamic_cast<CStatic*>(d.GetDlgItem(IDC_STATIC)));
    EXPECT_EQ(&d.m_combo, d.GetDlgItem(IDC_KIND));  // the member took the control over
    EXPECT_EQ(nullptr, d.GetDlgItem(4999));
    // Rectangles in pixels follow the font's base units.
    CRect r;
    edit->GetWindowRect(&r);
    d.ScreenToClient(&r);
    // MulDiv rounds to nearest: with a base width of 6, 29 units are 43.5 and become 44, where
    // plain integer division would give 43.
    EXPECT_EQ(MulDiv(29, base.cx, 4), r.left);
    EXPECT_EQ(MulDiv(20, base.cy, 8), r.top);
    // 136 is a multiple of 4, so the width is exact whatever the base width, and rounding of the
    // left edge cannot change it.
    EXPECT_EQ(MulDiv(136, base.cx, 4), r.Width());
    CRect client;
    d.GetClientRect(&client);
    EXPECT_EQ(MulDiv(196, base.cx, 4), client.Width());
    // The edit's own rectangle in dialog units as corners: 29 + 136 = 165 and 20 + 14 = 34.
    CRect mapped(29, 20, 165, 34);
    d.MapDialogRect(&mapped);
    EXPECT_EQ(r, mapped);
    // The members went to the controls before the dialog showed.
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(CString(u"初始值"), text);
    EXPECT_EQ(BST_CHECKED, static_cast<int>(d.IsDlgButtonChecked(IDC_SYSTEM)));
    EXPECT_EQ(IDC_RADIO_B, d.GetCheckedRadioButton(IDC_RADIO_A, IDC_RADIO_B));
    // OnInitDialog added both strings, so the answer really came after it.
    EXPECT_EQ(2, d.m_combo.GetCount());
    return 0;
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, dlg.m_initCalls);
  // The window is gone after DoModal while the object, and its members, can still be read.
  EXPECT_EQ(nullptr, dlg.m_hWnd);
  ASSERT_EQ(1, responder.Count(ModalKind::Dialog));
  EXPECT_EQ(CString(u"输入值"), responder.Shown()[0].caption);
  EXPECT_EQ(IDD_VALUE, responder.Shown()[0].templateId);
  // Nothing left over: each queued answer was asked for.
  EXPECT_EQ(0u, responder.Pending());
}

TEST_F(DialogTest, OkReadsTheControlsBackIntoTheMembers) {
  CDlgValue dlg;
  ModalResponder responder;
  // Changes the controls only. The members follow when OK runs the exchange the other way.
  responder.AnswerDialog(CString(), IDOK, [](CWnd& d) {
    d.SetDlgItemText(IDC_VALUE, u"新的值");
    d.SetDlgItemText(IDC_COUNT, u"12");
    d.CheckDlgButton(IDC_SYSTEM, BST_UNCHECKED);
    d.CheckRadioButton(IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_A);
    static_cast<CDlgValue&>(d).m_combo.SetCurSel(1);
    return 0;
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(CString(u"新的值"), dlg.m_value);
  EXPECT_EQ(12, dlg.m_count);
  EXPECT_EQ(0, dlg.m_system);
  // Zero is the first button of the group, the one checked above.
  EXPECT_EQ(0, dlg.m_radio);
  EXPECT_EQ(1, dlg.m_kind);
}

TEST_F(DialogTest, RefusedOkKeepsTheDialogOpenUntilTheNextAnswer) {
  CDlgValue dlg;
  ModalResponder responder;
  // The count is not a number: OnOK tells the user and the dialog stays.
  responder.AnswerDialog(CString(), IDOK, [](CWnd& d) {
    // Answers are taken in the order queued: this OK is refused, the message box it raises takes
    // the second, and the dialog, still open, takes the Cancel.
    d.SetDlgItemText(IDC_COUNT, u"");
    return 0;
  });
  responder.AnswerMessageBox(IDOK);
  responder.AnswerDialog(CString(), IDCANCEL);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  // The failed reading left the old number in place, and Cancel reads nothing back.
  EXPECT_EQ(3, dlg.m_count);
  ASSERT_EQ(1u, responder.MessageTexts().size());
  EXPECT_EQ(CString(u"请输入一个整数。"), responder.MessageTexts()[0]);
  EXPECT_EQ(0u, responder.Pending());
}

TEST_F(DialogTest, EndDialogDuringInitReturnsItsResultWithoutAskingAnyone) {
  CDlgValue dlg;
  dlg.m_bEndInInit = TRUE;
  ModalResponder responder;
  // No answer is queued, and an unanswered dialog would give IDCANCEL, so IDRETRY can only come
  // from EndDialog.
  EXPECT_EQ(IDRETRY, dlg.DoModal());
  EXPECT_EQ(0, responder.Count(ModalKind::Dialog));
}

TEST_F(DialogTest, WithoutAnAnswerTheDialogIsCancelledAndCanRunAgain) {
  CDlgValue dlg;
  {
    // Lives in its own block so that it is gone before the second responder is set up.
    ModalResponder responder;
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
  }
  ModalResponder responder;
  responder.AnswerDialog(CString(), IDOK);
  EXPECT_EQ(IDOK, dlg.DoModal());
  // The same object ran twice, and each run built and initialised a new window.
  EXPECT_EQ(2, dlg.m_initCalls);
}

TEST_F(DialogTest, UnknownTemplateGivesAnEmptyDialog) {
  // No template has this id, yet DoModal still opens a window that can be answered.
  CDialog dlg(123456);
  ModalResponder responder;
  responder.AnswerDialog(CString(u"CDialog"), IDOK);
  EXPECT_EQ(IDOK, dlg.DoModal());
}

// A template of no controls with a caption and width.
ui::DialogTemplate CaptionOnlyTemplate(UINT id, const char16_t* caption, int cx) {
  // Fields not set here keep the defaults of the type.
  ui::DialogTemplate t;
  t.id = id;
  t.caption = caption;
  t.cx = cx;
  return t;
}

TEST_F(DialogTest, RegisteringOnceKeepsTheFirstTemplateOfAnId) {
  // Kept apart from 123456, which the test above needs to be without a template.
  constexpr UINT kId = 123457;
  EXPECT_TRUE(ui::RegisterDialogTemplateOnce(CaptionOnlyTemplate(kId, u"first", 100)));
  // False says that nothing was stored; the checks below show that neither caption nor width was
  // touched.
  EXPECT_FALSE(ui::RegisterDialogTemplateOnce(CaptionOnlyTemplate(kId, u"second", 200)));
  const ui::DialogTemplate* kept = ui::FindDialogTemplate(kId);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->caption, CString(u"first"));
  EXPECT_EQ(kept->cx, 100);
  // The plain registration still replaces.
  ui::RegisterDialogTemplate(CaptionOnlyTemplate(kId, u"third", 300));
  // Looked up afresh instead of through kept, which was fetched before the template was replaced.
  EXPECT_EQ(ui::FindDialogTemplate(kId)->caption, CString(u"third"));
}

TEST_F(DialogTest, ModelessChildDialogLivesInsideItsParent) {
  ui::RegisterDialogTemplate(
      {9311,
       CString(),
       320,
       200,
       ui::kChildDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {ui::PushButton(u"上一页", 2306, 84, 0, 50, 14), ui::LText(u"第  9999/9999  页", 2305, 136, 3, 60, 8),
        ui::PushButton(u"下一页", 2307, 197, 0, 50, 14)}});
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, u"页面", WS_OVERLAPPEDWINDOW, CRect(0, 0, 700, 420), nullptr, 0));
  CDialog page;
  // Create returns at once, unlike DoModal, so no responder is needed. The child style puts the
  // page inside host.
  ASSERT_TRUE(page.Create(9311, &host));
  page.ShowWindow(SW_SHOW);
  // Both have to be shown: a child counts as visible only while its parent is.
  host.ShowWindow(SW_SHOW);
  EXPECT_EQ(&host, page.GetParent());
  EXPECT_FALSE(page.IsTopLevelTarget());
  EXPECT_NE(nullptr, page.GetDlgItem(2305));
  EXPECT_NE(nullptr, host.GetDlgItem(0));  // the page itself, id 0
  EXPECT_TRUE(page.IsWindowVisible());
  EXPECT_FALSE(SaveScreenshot(host, "dialog_child_page").empty());
  // The page goes first, so that host is still there to be asked for it.
  page.DestroyWindow();
  EXPECT_EQ(nullptr, host.GetDlgItem(0));
  host.DestroyWindow();
}

TEST_F(DialogTest, LayoutWithoutRectanglesAndChineseTextOnScreen) {
  // NoRect controls carry no position, so the dialog has to arrange them itself. The test checks
  // the arrangement only loosely, since exact pixels depend on the font.
  ui::RegisterDialogTemplate(
      {9378,
       CString(u"设置"),
       0,
       0,
       ui::kPopupDialogStyle,
       0,
       CString(u"微软雅黑"),
       9,
       {ui::LText(u"工厂账户：", 1019, 0, 0, 0, 0).NoRect(), ui::EditText(1020, 0, 0, 0, 0).NoRect(),
        ui::DefPushButton(u"确定", IDOK, 0, 0, 0, 0).NoRect(),
        ui::PushButton(u"取消", IDCANCEL, 0, 0, 0, 0).NoRect()}});
  CDialog dlg(9378);
  ModalResponder responder;
  responder.AnswerDialog(CString(), IDOK, [](CWnd& d) {
    d.SetDlgItemText(1020, u"织造厂001");
    CWnd* ok = d.GetDlgItem(IDOK);
    CWnd* edit = d.GetDlgItem(1020);
    CRect okRect, editRect;
    ok->GetWindowRect(&okRect);
    edit->GetWindowRect(&editRect);
    // Both rectangles are in screen coordinates, so they compare directly.
    EXPECT_GT(okRect.top, editRect.top);  // buttons below the fields
    EXPECT_GT(editRect.Width(), 0);
    EXPECT_FALSE(SaveScreenshot(d, "dialog_layout_settings").empty());
    return 0;
  });
  EXPECT_EQ(IDOK, dlg.DoModal());
}

// A modeless window that deletes itself once its window is gone, as
// floating tool windows do.
class CSelfDeletingDlg : public CDialog {
 public:
  // The results go through pointers to the test's own variables, because the object no longer
  // exists when they are checked.
  explicit CSelfDeletingDlg(int* deaths, std::vector<std::string>* order) : m_deaths(deaths), m_order(order) {}
  ~CSelfDeletingDlg() override { ++*m_deaths; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy() {
    // Noted before the base handler runs; it gives destroy:1 if the edit can still be found and
    // destroy:0 if not.
    m_order->push_back("destroy:" + std::to_string(GetDlgItem(IDC_VALUE) != nullptr));
    CDialog::OnDestroy();
  }
  void PostNcDestroy() override {
    m_order->push_back("post");
    // Has to be the last statement, as no member may be touched after it. It also means the object
    // must come from new.
    delete this;
  }
  int* m_deaths;
  std::vector<std::string>* m_order;
};
BEGIN_MESSAGE_MAP(CSelfDeletingDlg, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(DialogTest, ModelessDialogClosesLikeCancelAndGoesWithItsOwner) {
  int deaths = 0;
  std::vector<std::string> order;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  // Never deleted by the test, which would free it twice.
  auto* dlg = new CSelfDeletingDlg(&deaths, &order);  // deletes itself in PostNcDestroy
  ASSERT_TRUE(dlg->Create(IDD_VALUE, &owner));
  dlg->ShowWindow(SW_SHOW);
  // Kept because dlg dangles once the owner is destroyed; the handle can still be asked about.
  HWND h = dlg->m_hWnd;
  EXPECT_EQ(&owner, dlg->GetOwner());
  // Closing the window is its Cancel: it hides and stays.
  dlg->SendMessage(WM_CLOSE);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(dlg->IsWindowVisible());
  // The owner's destruction takes the dialog with it; its handlers still
  // see its controls during WM_DESTROY.
  owner.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(1, deaths);
  // The controls were still there in WM_DESTROY, and the object was deleted only after that.
  EXPECT_EQ(order, (std::vector<std::string>{"destroy:1", "post"}));
}

// A dialog without a parent opened while a tool window (a tip) is active outlives that window.
TEST_F(DialogTest, ParentlessDialogIsNotOwnedByTheActiveToolWindow) {
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  main.ShowWindow(SW_SHOW);
  auto tip = std::make_unique<CWnd>();
  ASSERT_TRUE(
      tip->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP, CRect(0, 0, 100, 40), &main, 0));
  tip->ShowWindow(SW_SHOW);
  tip->SetActiveWindow();
  loom::testing::PumpEvents();
  // The ground for the whole test: were the tip not active, a right owner below would prove
  // nothing. Events are pumped first because activation may arrive late.
  ASSERT_EQ(CWnd::GetActiveWindow(), tip.get());
  CDlgValue dlg;
  ModalResponder responder;
  // Starts false and is set only in the callback, so the test also fails if the dialog is never
  // offered.
  bool outlived = false;
  responder.AnswerDialog(CString(), IDCANCEL, [&](CWnd& d) {
    // The dialog was given no parent, and ownership went past the active tip to the main window.
    EXPECT_EQ(d.GetOwner(), &main);
    // Destroyed while the dialog is open; a dialog owned by the tip would go with it.
    tip->DestroyWindow();
    outlived = IsWindow(d.m_hWnd) && d.IsWindowVisible();
    return 0;
  });
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_TRUE(outlived);
  main.DestroyWindow();
}

}  // namespace

// A top-level window moved or sized past the screen stays within its free area; one that fits is
// left where it was asked to go.
TEST_F(DialogTest, TopLevelWindowsArePlacedAndSizedWithinTheScreen) {
  // QRect's right() is the last pixel inside, CRect's right is one past it, hence the + 1 in the
  // expected values. On an area 1920 wide from 0, a window asked for at 1820 to 2320 is expected
  // at 1420 to 1920. The expected corners at 0, 0 hold for an area that starts there.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* what;
    CRect asked;
    CRect expected;
  } cases[] = {
      {"fits", CRect(10, 20, 510, 470), CRect(10, 20, 510, 470)},
      {"past the right edge", CRect(area.right() - 99, 10, area.right() + 401, 460),
       CRect(area.right() + 1 - 500, 10, area.right() + 1, 460)},
      {"past the bottom edge", CRect(10, area.bottom() - 49, 510, area.bottom() + 401),
       CRect(10, area.bottom() + 1 - 450, 510, area.bottom() + 1)},
      {"above and left of the screen", CRect(-300, -200, 200, 250), CRect(0, 0, 500, 450)},
      {"larger than the screen", CRect(0, 0, area.width() + 300, area.height() + 200),
       CRect(0, 0, area.width(), area.height())},
      {"far outside every screen", CRect(5000, 5000, 5500, 5450),
       CRect(area.right() + 1 - 500, area.bottom() + 1 - 450, area.right() + 1, area.bottom() + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Once moved while hidden and shown afterwards, once moved while on screen: both ways must end
    // in the same place.
    for (const bool shown : {false, true}) {
      CWnd popup;
      ASSERT_TRUE(popup.CreateEx(0, nullptr, u"选择", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
      if (shown) popup.ShowWindow(SW_SHOW);
      popup.MoveWindow(&c.asked);
      popup.ShowWindow(SW_SHOW);
      CRect got;
      popup.GetWindowRect(&got);
      // CSize only serves to compare the two coordinates as one value.
      EXPECT_EQ(CSize(got.left, got.top), CSize(c.expected.left, c.expected.top)) << shown;
      EXPECT_EQ(got.Size(), c.expected.Size()) << shown;
      // Moved only, by position.
      popup.SetWindowPos(nullptr, c.asked.left, c.asked.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      popup.GetWindowRect(&got);
      EXPECT_EQ(CSize(got.left, got.top), CSize(c.expected.left, c.expected.top)) << shown;
      popup.DestroyWindow();
    }
  }
}

// A window shows its own caption, and one without a caption an empty title: never the name Qt
// would put there instead (the program file's).
TEST_F(DialogTest, WindowsShowTheirOwnCaptionsAndNeverTheProgramsName) {
  const struct {
    const char* what;
    const char16_t* caption;  // null: none given
  } cases[] = {{"captioned", u"修改密码"}, {"empty caption", u""}, {"no caption", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, c.caption, WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(10, 10, 300, 200),
                                nullptr, 0));
    // Qt's native window, which exists because WS_VISIBLE showed the window on creation; its title
    // is what leaves the program.
    QWindow* shown = window.GetWidget()->windowHandle();
    ASSERT_NE(shown, nullptr);
    const QString own = c.caption ? QString::fromUtf16(c.caption) : QString();
    // What the window manager gets: the caption, or a title that shows nothing.
    EXPECT_FALSE(shown->title().isEmpty());
    // Trimming takes the blanks off: a window without a caption has a title of white space only,
    // which is neither empty nor readable.
    EXPECT_EQ(shown->title().trimmed(), own);
    CString text;
    // The filler must not leak out: the program reads an empty text back.
    window.GetWindowText(text);
    EXPECT_EQ(text, CString(c.caption ? c.caption : u""));
    // Taking the caption away later has to leave the same kind of blank title as creating without
    // one.
    window.SetWindowText(u"");
    EXPECT_FALSE(shown->title().isEmpty());
    window.GetWindowText(text);
    EXPECT_EQ(text, CString());
    window.DestroyWindow();
  }
}

// A top-level window is placed and sized by its whole rectangle, frame included, as GetWindowRect
// reads it; a child by its rectangle in the parent's client area.
TEST_F(DialogTest, WindowsAreSizedByTheRectangleTheyReportBack) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 500), nullptr, 0));
  owner.ShowWindow(SW_SHOW);
  QWidget* ownerWidget = owner.GetWidget();
  // With no frame, the outer and inner sizes would be equal and the cases could not tell them
  // apart.
  ASSERT_NE(ownerWidget->frameGeometry().size(), ownerWidget->size()) << "needs a window with a frame";
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 5, 50, 50), &owner, 0));
  // start is 400 by 300, asked 420 by 320 and size 200 by 160, all different, so each result shows
  // which numbers were used.
  const CRect start(20, 15, 420, 315);
  const CRect asked(40, 30, 460, 350);
  const CSize size(200, 160);
  const struct {
    const char* what;
    CWnd* wnd;
    std::function<void(CWnd&)> place;
    CRect expected;
  } cases[] = {
      {"top level, MoveWindow", &owner, [&](CWnd& w) { w.MoveWindow(&asked); }, asked},
      {"top level, SetWindowPos", &owner,
       [&](CWnd& w) { w.SetWindowPos(nullptr, asked.left, asked.top, asked.Width(), asked.Height(), SWP_NOZORDER); },
       asked},
      {"top level, SetWindowPos sizing only", &owner,
       [&](CWnd& w) { w.SetWindowPos(nullptr, 999, 999, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE); },
       CRect(start.TopLeft(), size)},
      {"top level, SetWindowPos moving only", &owner,
       [&](CWnd& w) { w.SetWindowPos(nullptr, asked.left, asked.top, 1, 1, SWP_NOZORDER | SWP_NOSIZE); },
       CRect(asked.TopLeft(), start.Size())},
      {"child, MoveWindow", &child, [&](CWnd& w) { w.MoveWindow(&asked); }, asked},
      {"child, SetWindowPos", &child,
       [&](CWnd& w) { w.SetWindowPos(nullptr, asked.left, asked.top, asked.Width(), asked.Height(), SWP_NOZORDER); },
       asked},
      {"child, SetWindowPos sizing only", &child,
       [&](CWnd& w) { w.SetWindowPos(nullptr, 999, 999, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE); },
       CRect(start.TopLeft(), size)},
      {"child, SetWindowPos moving only", &child,
       [&](CWnd& w) { w.SetWindowPos(nullptr, asked.left, asked.top, 1, 1, SWP_NOZORDER | SWP_NOSIZE); },
       CRect(asked.TopLeft(), start.Size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier cases move the owner, so it is put back before each one; then the window under test
    // goes to start, from which the sizing-only and moving-only cases are reckoned.
    owner.MoveWindow(0, 0, 600, 500);
    c.wnd->MoveWindow(&start);
    loom::testing::PumpEvents();
    c.place(*c.wnd);
    loom::testing::PumpEvents();
    CRect got;
    c.wnd->GetWindowRect(&got);
    // GetWindowRect answers in screen coordinates, while a child was placed in its parent's client
    // area.
    if (c.wnd == &child) owner.ScreenToClient(&got);
    EXPECT_EQ(got, c.expected);
  }
  owner.DestroyWindow();
}

// A window that saves its rectangle and restores it on the next opening keeps its size, whether it
// restores it once shown or as it shows.
TEST_F(DialogTest, ASavedWindowRectangleRestoresWithoutGrowing) {
  for (const bool shownFirst : {true, false}) {
    CRect saved(60, 50, 560, 430);
    // Each opening restores what the one before reported, so an error of one frame width would add
    // up instead of passing unnoticed.
    for (int opening = 0; opening < 3; ++opening) {
      SCOPED_TRACE(testing::Message() << "shown first " << shownFirst << ", opening " << opening);
      CWnd window;
      // Created at another size, so the rectangle read back must come from SetWindowPos.
      ASSERT_TRUE(window.CreateEx(0, nullptr, u"明细", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
      if (shownFirst) window.ShowWindow(SW_SHOW);
      loom::testing::PumpEvents();
      // SWP_SHOWWINDOW makes this the first showing when the window was not shown before, so
      // placing and showing happen in one call.
      window.SetWindowPos(nullptr, saved.left, saved.top, saved.Width(), saved.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
      loom::testing::PumpEvents();
      CRect now;
      window.GetWindowRect(&now);
      EXPECT_EQ(CSize(now.left, now.top), CSize(saved.left, saved.top));
      EXPECT_EQ(now.Size(), saved.Size());
      WINDOWPLACEMENT placement{};
      ASSERT_TRUE(window.GetWindowPlacement(&placement));
      // Putting back the placement just read must change nothing: the frame may not be added again
      // on this way either.
      window.SetWindowPlacement(&placement);
      CRect placed;
      window.GetWindowRect(&placed);
      EXPECT_EQ(placed.Size(), now.Size());
      saved = now;
      window.DestroyWindow();
    }
  }
}

// A window that sizes itself for the client it needs before it first shows, by adding what its
// frame takes (window rectangle less client rectangle), gets that client once shown.
TEST_F(DialogTest, AHiddenWindowSizedForItsClientGetsThatClientWhenShown) {
  const CSize need(420, 310);
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"加工单", WS_OVERLAPPEDWINDOW, CRect(10, 10, 210, 160), nullptr, 0));
  CRect whole, client;
  // Read while the window is still hidden, so its rectangle must already count the frame it will
  // get.
  window.GetWindowRect(&whole);
  window.GetClientRect(&client);
  // Needed client plus frame. Were the 200 by 150 window to have a client of 190 by 115, the frame
  // would take 10 and 35, and 430 by 345 would be asked for.
  window.SetWindowPos(nullptr, 0, 0, need.cx + whole.Width() - client.Width(),
                      need.cy + whole.Height() - client.Height(), SWP_NOZORDER | SWP_NOMOVE);
  window.ShowWindow(SW_SHOW);
  loom::testing::PumpEvents();
  window.GetClientRect(&client);
  // Had the frame been reckoned differently before and after showing, the client would miss the
  // needed size by that difference.
  EXPECT_EQ(client.Size(), need);
  window.DestroyWindow();
}
