// The row-and-column resize layout of the dialog base, the card field
// settings files and the dialog that chooses a card's fields.
#include <filesystem>
#include <fstream>

#include "CardCtrlTableAttri.h"
#include "ControlsTestSupport.h"
#include "DialogExMid.h"
#include "DlgCardGridSet.h"
#include "TableAttrXml.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_LAYOUT = 9741;
// Serves both as the key of the defaults and, with ".XML" added, as the settings file's name, so
// CardFile and the LoadCardAttr calls must be given the same text.
constexpr char kCard[] = "XML_CARD_WEAVINGORDERSEARCH";

class CLayoutDlg : public CDialogExMid {
 public:
  CLayoutDlg() : CDialogExMid(IDD_LAYOUT) {}
};

// Takes the control's screen rectangle and maps it to the parent's client area, the coordinates
// the layout works in. The id has to exist in the dialog, because the GetDlgItem result is used
// unchecked.
CRect ChildRect(CWnd& parent, int id) {
  CRect rc;
  parent.GetDlgItem(id)->GetWindowRect(&rc);
  parent.ScreenToClient(&rc);
  return rc;
}

TEST_F(ControlsTest, ResizeLayoutPlacesRowsAndColumns) {
  // All five controls start as the same small box at the origin, so any distinct position seen
  // later comes from the resize layout and not from the template.
  ui::RegisterDialogTemplate({IDD_LAYOUT,
                              CString(u"布局"),
                              300,
                              200,
                              ui::kPopupDialogStyle | WS_THICKFRAME,
                              0,
                              CString(u"MS Shell Dlg"),
                              8,
                              {ui::ComboBox(101, 0, 0, 10, 10), ui::PushButton(u"刷新", 102, 0, 0, 10, 10),
                               ui::PushButton(u"全屏", 103, 0, 0, 10, 10), ui::ListBox(104, 0, 0, 10, 10),
                               ui::PushButton(u"宽", 105, 0, 0, 10, 10)}});
  CLayoutDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_LAYOUT));
  dlg.ShowWindow(SW_SHOW);
  // Registered out of order: the layout goes by row and column.
  dlg.AddResizeCtrl(dlg.GetDlgItem(104), 2, 1, -1, -1, 0, 0, 1.0, 1.0);
  dlg.AddResizeCtrl(dlg.GetDlgItem(103), 1, 3, 120, 25, 5, 0, 1.0, 1.0);
  // With 120 x 25 controls and a gap of 5, the first row starts at x = 5, then 5 + 120 + 5 = 130,
  // then 130 + 120 + 5 = 255.
  dlg.AddResizeCtrl(dlg.GetDlgItem(101), 1, 1, 120, 25, 5, 0, 1.0, 1.0);
  dlg.AddResizeCtrl(dlg.GetDlgItem(102), 1, 2, 120, 25, 5, 0, 1.0, 1.0);
  // The last two factors scale the size: 50 x 2.0 and 10 x 1.5 give the 100 x 15 expected below.
  // The position is left unchecked, since the row above already reaches the client's bottom.
  dlg.AddResizeCtrl(dlg.GetDlgItem(105), 3, 1, 50, 10, 0, 0, 2.0, 1.5);  // under a rest-of-page row
  // Two sizes show which parts follow the window: the first row must keep its rectangles, while
  // the list box stretches. No layout call is made here, so resizing the window has to trigger it.
  for (const CSize size : {CSize(640, 420), CSize(820, 520)}) {
    SCOPED_TRACE(size.cx);
    dlg.MoveWindow(0, 0, size.cx, size.cy);
    PumpEvents();
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(CRect(5, 5, 125, 30), ChildRect(dlg, 101));
    EXPECT_EQ(CRect(130, 5, 250, 30), ChildRect(dlg, 102));
    EXPECT_EQ(CRect(255, 5, 375, 30), ChildRect(dlg, 103));
    EXPECT_EQ(CRect(0, 30, client.right, client.bottom), ChildRect(dlg, 104));
    EXPECT_EQ(CSize(100, 15), ChildRect(dlg, 105).Size());
  }
  // Registering a window again replaces its entry.
  dlg.AddResizeCtrl(dlg.GetDlgItem(101), 1, 1, 200, 25, 5, 0, 1.0, 1.0);
  // Changing an entry does not resize the dialog, so the layout is asked for directly. Control 101
  // now ends at 5 + 200 = 205, which pushes 102 to 210.
  dlg.LayoutResizeCtrls();
  EXPECT_EQ(CRect(5, 5, 205, 30), ChildRect(dlg, 101));
  EXPECT_EQ(CRect(210, 5, 330, 30), ChildRect(dlg, 102));
  dlg.DestroyWindow();
}

// Sends the card settings into the test's temporary folder and registers four default fields, one
// of them hidden. CardFile rebuilds the path under which the settings class stores a card, so the
// tests can plant or inspect the file themselves.
class CardSettingsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Set before anything is loaded or saved, so that the files land in the folder TearDown
    // removes. The base is the root itself; the subfolders seen in CardFile are added below it.
    SetTableConfigUserBaseFolder(CString(m_root.string()));
    CCardAttr def;
    // bShowPicture is not set here, so the TRUE expected with the defaults rests on the initial
    // value in CCardAttr.
    def.fields = {{u"cWeaveOrder", u"加工单号", TRUE},
                  {u"cKuanhao", u"款号", TRUE},
                  {u"cCusName", u"客户名称", FALSE},
                  {u"dJiaohuoDate", u"交货日期", TRUE}};
    GetCardCtrlTableAttri().SetDefault(kCard, def);
  }
  std::filesystem::path CardFile(const char* name) const {
    return m_root / "用户文件" / "订单" / "TableConfigXml" / (std::string(name) + ".XML");
  }
};

TEST_F(CardSettingsTest, LoadReadsTheFileOrSavesTheDefaults) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    std::vector<CString> shown;
    BOOL picture;
  };
  // A user's file decides both the fields and the picture flag, so the hidden cWeaveOrder leaves
  // just cCusName. One unusable field discards the whole file: the defaults return complete, not
  // merged with what could be read.
  const Case cases[] = {
      {"no file: the defaults", nullptr, {u"cWeaveOrder", u"cKuanhao", u"dJiaohuoDate"}, TRUE},
      {"a file of the user",
       "<CardAttr ShowPicture=\"0\"><Field id=\"cCusName\" name=\"客户名称\" show=\"1\"/>"
       "<Field id=\"cWeaveOrder\" name=\"加工单号\" show=\"0\"/></CardAttr>",
       {u"cCusName"},
       FALSE},
      {"a malformed file: the defaults", "<CardAttr><Field", {u"cWeaveOrder", u"cKuanhao", u"dJiaohuoDate"}, TRUE},
      {"a field without an id: the defaults",
       "<CardAttr><Field name=\"x\"/></CardAttr>",
       {u"cWeaveOrder", u"cKuanhao", u"dJiaohuoDate"},
       TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Loading leaves a file behind, so each case first clears the one before it. Removing a file
    // that does not exist is no error.
    std::filesystem::remove(CardFile(kCard));
    if (c.file) {
      std::filesystem::create_directories(CardFile(kCard).parent_path());
      // The unnamed stream closes at the end of this statement, so the text is on disk before the
      // load reads it.
      std::ofstream(CardFile(kCard)) << c.file;
    }
    const CCardAttr attr = GetCardCtrlTableAttri().LoadCardAttr(kCard);
    EXPECT_EQ(c.shown, attr.ShownFieldIds());
    EXPECT_EQ(c.picture, attr.bShowPicture);
    EXPECT_TRUE(std::filesystem::exists(CardFile(kCard)));
    // What is on disk now reads back the same.
    EXPECT_EQ(c.shown, GetCardCtrlTableAttri().LoadCardAttr(kCard).ShownFieldIds());
  }
  // A card without registered defaults yields an empty field list, and its file is written all the
  // same.
  const CCardAttr none = GetCardCtrlTableAttri().LoadCardAttr(u"XML_CARD_NODEFAULTS");
  EXPECT_TRUE(none.fields.empty());
  EXPECT_TRUE(std::filesystem::exists(CardFile("XML_CARD_NODEFAULTS")));
}

// Moving index 1 up puts cKuanhao before cWeaveOrder, and ticking index 2 makes four shown fields.
// That fits the limit of 4 without a picture but breaks the limit of 2 with one, so the second
// case gets a message box and the dialog has to be answered again.
TEST_F(CardSettingsTest, CardGridSetSavesOrderAndFlagsWithinTheLimits) {
  struct Case {
    const char* what;
    BOOL picture;
    int refusals;  // OK pressed with too many fields first
    std::vector<CString> shown;
  };
  const Case cases[] = {
      {"without picture, within 4", FALSE, 0, {u"cKuanhao", u"cWeaveOrder", u"cCusName", u"dJiaohuoDate"}},
      {"with picture, over 2", TRUE, 1, {u"cKuanhao", u"cWeaveOrder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(CardFile(kCard));
    ui::testing::ModalResponder responder;  // this case's answers only
    CDlgCardGridSet dlg;
    dlg.SetAttrName(kCard);
    dlg.SetFieldLimits(2, 4);
    responder.AnswerMessageBoxContaining(u"最多只能显示2个字段", IDOK);
    responder.AnswerDialog(u"CDlgCardGridSet", IDOK, [&](CWnd& w) {
      auto& set = static_cast<CDlgCardGridSet&>(w);
      auto* list = static_cast<CCheckListBox*>(w.GetDlgItem(IDC_CARDSET_FIELDS));
      list->SetCurSel(1);
      set.MoveSelected(-1);  // 款号 first
      set.MoveSelected(-1);  // already first: stays
      list->SetCheck(2, 1);  // 客户名称 shown
      w.CheckDlgButton(IDC_CARDSET_PICTURE, c.picture ? BST_CHECKED : BST_UNCHECKED);
      ui::testing::SaveScreenshot(w, "controls_CDlgCardGridSet");
      return 0;
    });
    // Needed after a refusal: unticking the last two fields leaves two, which the picture limit
    // accepts. In the first case this answer must stay unused, or four shown fields would not be
    // saved.
    responder.AnswerDialog(u"CDlgCardGridSet", IDOK, [](CWnd& w) {
      auto* list = static_cast<CCheckListBox*>(w.GetDlgItem(IDC_CARDSET_FIELDS));
      list->SetCheck(2, 0);
      list->SetCheck(3, 0);
      return 0;
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(c.refusals, responder.Count(ui::ModalKind::MessageBox));
    const CCardAttr saved = GetCardCtrlTableAttri().LoadCardAttr(kCard);
    EXPECT_EQ(c.shown, saved.ShownFieldIds());
    EXPECT_EQ(c.picture, saved.bShowPicture);
    // Hidden fields stay in the file with their place in the order; the flags alone decide what is
    // shown.
    ASSERT_EQ(4u, saved.fields.size());
    EXPECT_EQ(CString(u"款号"), saved.fields[0].strShowName);
  }
}

}  // namespace
