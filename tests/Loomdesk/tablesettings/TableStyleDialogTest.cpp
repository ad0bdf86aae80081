// The table-style editor offscreen: opened from a grid panel, OK, Cancel and
// the change flags, the number pairs and the sort list commands.
#include <QApplication>
#include <filesystem>
#include <functional>

#include "ControlsEx.h"
#include "DlgBCGGrid.h"
#include "DlgGridCtrlTableStyle.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "UiTest.h"

namespace {

// Serves as both the config name of the table and the stem of its saved file: UserFile reads this
// key plus ".XML" from the user folder.
constexpr char16_t kKey[] = u"XmlConfigStyleTest";

// a (unlocked), b (left), c, d (hidden), e (right).
tag_GridCtrl_TableAtrri Columns() {
  // The columns take indexes 1 to 5 in the order listed. Lock is 0 for unlocked, 1 for left and 2
  // for right. Each test gets a fresh copy, so changing it cannot leak into another test.
  tag_GridCtrl_TableAtrri attr;
  const struct {
    const char16_t* id;
    int show, lock;
  } cols[] = {{u"a", 1, 0}, {u"b", 1, 1}, {u"c", 1, 0}, {u"d", 0, 0}, {u"e", 1, 2}};
  int index = 1;
  for (const auto& c : cols)
    AddTableColumn(&attr, index++, c.id, CString(c.id) + u"列", u"", u"", c.show, 1, 80, 1, c.lock, 0, 18, 0, 0, u"");
  // The page-size cases in ChangeFlags depend on this 50: combo entry 1 has to match it and entry
  // 0 has to differ.
  attr.iPageRows = 50;
  return attr;
}

// SendMessage returns after the handler has run, so a test can check the result on its next line.
// The control must exist, because GetDlgItem's result is dereferenced unchecked.
void Click(CWnd& dlg, UINT id) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
}

// Setting an edit's text moves no focus, so the kill-focus notice is sent by hand to make the
// dialog take in the typed number.
void LeaveEdit(CWnd& dlg, UINT id) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
}

// The box is flipped before the click is sent, so that the handler finds the new state when it
// reads the button.
void Toggle(CWnd& dlg, UINT id) {
  dlg.CheckDlgButton(id, dlg.IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  Click(dlg, id);
}

// Finds the row by its column id, not by a fixed number, because the visibility filter changes
// which rows are listed. An id that is not listed changes nothing and raises no failure.
void SetRowText(CDlgGridCtrlTableStyle& dlg, const CString& id, const CString& field, const CString& text) {
  CDlgBCGGrid* grid = dlg.GetStyleGrid();
  for (int row = 0; row < grid->GetDataRowCount(); ++row) {
    CString cell;
    grid->GetCellText(cell, row, u"strColID");
    if (cell == id) grid->SetCellText(text, row, field);
  }
}

class TableStyleDialog : public UiTest {
 protected:
  // The config folders are pointed into the temporary folder before a test opens a dialog, so
  // reads and saves stay out of real settings and each test starts without files. The main window
  // is created last and serves as parent for panels and editors.
  void SetUp() override {
    UiTest::SetUp();
    CGridCtrlTableAttributeOp::GetInstance()->AddTestKey(kKey);
    SetTableConfigUserBaseFolder(CString(folder_.Path().string() + "/user"));
    SetTableConfigProgramFolder(CString(folder_.Path().string() + "/program/"));
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"主窗口", WS_POPUP, CRect(0, 0, 1400, 900), nullptr, 0));
    main_.ShowWindow(SW_SHOW);
    AfxSetMainWnd(&main_);
  }
  // The application's main window pointer is cleared first, so it never refers to a destroyed
  // window.
  void TearDown() override {
    AfxSetMainWnd(nullptr);
    main_.DestroyWindow();
    UiTest::TearDown();
  }
  // Runs the editor on the attribute; `act` works it and gives the button to press.
  int Run(CDlgGridCtrlTableStyle& dlg, const tag_GridCtrl_TableAtrri& attr,
          std::function<int(CDlgGridCtrlTableStyle&)> act) {
    // The name is padded with blanks on purpose. UserFile looks for the bare key, so the tests
    // that find a saved file after Run also show that the padding is dropped.
    dlg.SetTableInfo(CString(u"  ") + kKey + u" ", attr);
    // The answer has to be queued before DoModal, which does not return until the dialog closes. A
    // dialog of another class would make the reference cast throw.
    responder_.AnswerDialog(u"CDlgGridCtrlTableStyle", 0, [act](CWnd& wnd) {
      PumpEvents();
      return act(dynamic_cast<CDlgGridCtrlTableStyle&>(wnd));
    });
    return static_cast<int>(dlg.DoModal());
  }
  // Returns false when there is no file to read, which is how the Cancel test shows that nothing
  // was saved.
  static bool UserFile(tag_GridCtrl_TableAtrri& attr) {
    return ReadTableAttrXml(GetUserTableConfigDir() + kKey + u".XML", attr);
  }

  // Declared ahead of the window and the responder, so it is destroyed after both.
  TempFolder folder_;
  CWnd main_;
  loom::ui::testing::ModalResponder responder_;
};

TEST_F(TableStyleDialog, OpenedFromThePanelShowAllAndOk) {
  CDlgBCGGrid panel(nullptr);
  ASSERT_TRUE(panel.CreateTab(CDlgBCGGrid::IDD, &main_, nullptr));
  panel.SetTableConfigName(kKey);
  panel.SetTableAttr(Columns(), 2);
  panel.RefreshGrid(TRUE);
  // Queued ahead of OpenTableStyleEditor for the same reason as in Run: that call blocks until the
  // editor is answered.
  responder_.AnswerDialog(u"CDlgGridCtrlTableStyle", 0, [](CWnd& wnd) {
    PumpEvents();
    auto& dlg = dynamic_cast<CDlgGridCtrlTableStyle&>(wnd);
    EXPECT_EQ(dlg.GetStyleGrid()->GetDataRowCount(), 5);
    EXPECT_FALSE(dlg.GetDlgItem(CDlgGridCtrlTableStyle::kSaveSystem)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CDlgGridCtrlTableStyle::kResetSystem)->IsWindowVisible());
    loom::ui::testing::SaveScreenshot(dlg, "tablestyle_editor");
    Toggle(dlg, CDlgGridCtrlTableStyle::kShowAll);
    return IDOK;
  });
  EXPECT_EQ(OpenTableStyleEditor(panel), IDOK);
  tag_GridCtrl_TableAtrri saved;
  ASSERT_TRUE(UserFile(saved));
  // Column d was the only hidden one, so its value here proves that the tick reached the file.
  for (const auto& [id, col] : saved.mapColumns) EXPECT_EQ(col.isShow, 1) << id.ToUtf8();
  EXPECT_EQ(panel.m_tableAttr.mapColumns.at(u"d").isShow, 1);  // the panel took the result
  panel.DestroyWindow();
}

TEST_F(TableStyleDialog, CancelSavesNothingAndTellsTheCaller) {
  CDlgGridCtrlTableStyle dlg(&main_);
  int closed = 0;
  // Counts the calls, so the check below fails both when the caller is not told and when it is
  // told twice.
  dlg.m_onClose = [&] { ++closed; };
  EXPECT_EQ(Run(dlg, Columns(),
                [](CDlgGridCtrlTableStyle& d) {
                  Toggle(d, CDlgGridCtrlTableStyle::kShowAll);
                  return IDCANCEL;
                }),
            IDCANCEL);
  EXPECT_EQ(closed, 1);
  tag_GridCtrl_TableAtrri saved;
  EXPECT_FALSE(UserFile(saved));
}

TEST_F(TableStyleDialog, ChangeFlags) {
  // One edit and the two flags expected after OK: layout for visibility or page size, search for
  // the search kind.
  struct Case {
    const char* name;
    std::function<void(CDlgGridCtrlTableStyle&)> act;
    int layout;
    int search;
  };
  // Builds an action that just selects a combo entry and sends no change notice itself, so the new
  // page size must be picked up without one from the test.
  auto page = [](int index) {
    return [index](CDlgGridCtrlTableStyle& d) {
      static_cast<CComboBox*>(d.GetDlgItem(CDlgGridCtrlTableStyle::kPageRows))->SetCurSel(index);
    };
  };
  // Caption, width, lock and format edits leave both flags at 0. Hiding a column or choosing
  // another page size raises the layout flag, while picking the current page size again does not.
  const std::vector<Case> cases = {
      {"caption only", [](auto& d) { SetRowText(d, u"a", u"strColShowName", u"新名"); }, 0, 0},
      {"column hidden", [](auto& d) { SetRowText(d, u"a", u"isShow", u"0"); }, 1, 0},
      {"width alone", [](auto& d) { SetRowText(d, u"a", u"iColWidth", u"120"); }, 0, 0},
      {"lock alone", [](auto& d) { SetRowText(d, u"c", u"iLock", u"锁定在右侧"); }, 0, 0},
      {"format alone", [](auto& d) { SetRowText(d, u"c", u"strColFormat", u"N2"); }, 0, 0},
      {"another page size", page(0), 1, 0},
      {"the same page size", page(1), 0, 0},
      {"show all ticked then unticked",
       [](auto& d) {
         Toggle(d, CDlgGridCtrlTableStyle::kShowAll);
         Toggle(d, CDlgGridCtrlTableStyle::kShowAll);
       },
       1, 0},  // unticking hides every column, a visibility change of its own
      {"show all ticked", [](auto& d) { Toggle(d, CDlgGridCtrlTableStyle::kShowAll); }, 1, 0},
      {"another search kind", [](auto& d) { SetRowText(d, u"a", u"enSerchType", u"相等"); }, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case keeps flags raised by one edit from showing up in the next.
    CDlgGridCtrlTableStyle dlg(&main_);
    EXPECT_EQ(Run(dlg, Columns(),
                  [&](CDlgGridCtrlTableStyle& d) {
                    c.act(d);
                    return IDOK;
                  }),
              IDOK);
    EXPECT_EQ(dlg.GetLayoutChanged(), c.layout);
    EXPECT_EQ(dlg.GetSearchTypeChanged(), c.search);
    // Stays 0 even for the caption edit.
    EXPECT_EQ(dlg.GetServerCaptionDiffers(), 0);
  }
}

TEST_F(TableStyleDialog, NumberPairsClamp) {
  tag_GridCtrl_TableAtrri attr = Columns();
  // Starts at the upper limit, so the single step up below must leave 200 and not 201.
  attr.TitleHeight = 200;
  CDlgGridCtrlTableStyle dlg(&main_);
  Run(dlg, attr, [](CDlgGridCtrlTableStyle& d) {
    using D = CDlgGridCtrlTableStyle;
    // Imitates the notice a spin button sends before it moves, with a step of +1.
    NMUPDOWN up{};
    up.hdr.idFrom = D::kTitleSpin;
    up.hdr.code = UDN_DELTAPOS;
    up.iDelta = 1;
    d.SendMessage(WM_NOTIFY, D::kTitleSpin, reinterpret_cast<LPARAM>(&up));
    // 150 is above the font limit and comes out as 100.
    d.SetDlgItemText(D::kFontEdit, u"150");
    LeaveEdit(d, D::kFontEdit);
    // Text without a number must bring back the previous row height, not store 0.
    d.SetDlgItemText(D::kRowHeightEdit, u"abc");
    LeaveEdit(d, D::kRowHeightEdit);
    return IDOK;
  });
  EXPECT_EQ(dlg.m_tableAttr.TitleHeight, 200);
  EXPECT_EQ(dlg.m_tableAttr.iDataRowFont, 100);
  EXPECT_EQ(dlg.m_tableAttr.DataRowHeight, Columns().DataRowHeight);
  // The font number is also written to each column, after clamping.
  for (const auto& [id, col] : dlg.m_tableAttr.mapColumns) EXPECT_EQ(col.iColFont, 100) << id.ToUtf8();
}

TEST_F(TableStyleDialog, SortListsAndMenu) {
  tag_GridCtrl_TableAtrri attr = Columns();
  attr.mainSortField = u"b";  // forbidden below: the empty entry
  // No column has this id; the menu command below replaces it with c.
  attr.secondSortField = u"zz";
  CDlgGridCtrlTableStyle dlg(&main_);
  dlg.m_noSortFields = {u"b"};
  Run(dlg, attr, [this](CDlgGridCtrlTableStyle& d) {
    using D = CDlgGridCtrlTableStyle;
    auto* main = static_cast<CComboBox*>(d.GetDlgItem(D::kMainSort));
    EXPECT_EQ(main->GetCount(), 5);  // the empty entry and a, c, d, e
    EXPECT_EQ(main->GetCurSel(), 0);
    // No click is sent after the untick, so the descending value of 1 must come from the box's
    // state.
    d.CheckDlgButton(D::kMainAscending, BST_UNCHECKED);
    // Rows count from 0: a is 0, b is 1 and c is 2. The selection and the hit record name the same
    // row.
    d.GetStyleGrid()->SelectRow(2);  // c
    GridCellRecord hit;
    hit.nRow = 2;
    // The menu opens while the right-click message is being handled, so its answer must be waiting
    // before the message is sent.
    responder_.AnswerMenu(ID_TABLE_STYLE_SECOND_SORT);
    d.SendMessage(UM_GRID_RCLICK, 0, reinterpret_cast<LPARAM>(&hit));
    return IDOK;
  });
  EXPECT_EQ(dlg.m_tableAttr.mainSortField, u"");
  EXPECT_EQ(dlg.m_tableAttr.isMainSortDesc, 1);
  EXPECT_EQ(dlg.m_tableAttr.secondSortField, u"c");
}

// With merged cells the sort switch is disabled, but OK must keep its stored 1 and not write the
// disabled control back as 0.
TEST_F(TableStyleDialog, MergedCellsKeepTheSwitches) {
  tag_GridCtrl_TableAtrri attr = Columns();
  attr.isAllowSort = 1;
  attr.isWholeRowSelect = 1;
  CDlgGridCtrlTableStyle dlg(&main_);
  dlg.m_hasMergedCells = TRUE;
  Run(dlg, attr, [](CDlgGridCtrlTableStyle& d) {
    EXPECT_FALSE(d.GetDlgItem(CDlgGridCtrlTableStyle::kAllowSort)->IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(CDlgGridCtrlTableStyle::kShowSumBar)->IsWindowEnabled());
    return IDOK;
  });
  EXPECT_EQ(dlg.m_tableAttr.isAllowSort, 1);
  EXPECT_EQ(dlg.m_tableAttr.isWholeRowSelect, 1);
}

// Edits survive switching the visibility filter, also in rows the filter hides.
TEST_F(TableStyleDialog, ListFilterKeepsEdits) {
  CDlgGridCtrlTableStyle dlg(&main_);
  Run(dlg, Columns(), [](CDlgGridCtrlTableStyle& d) {
    using D = CDlgGridCtrlTableStyle;
    SetRowText(d, u"d", u"iColWidth", u"111");  // a hidden column
    // Ticking this box alone drops d, leaving 4 of the 5 rows.
    Toggle(d, D::kListShown);
    EXPECT_EQ(d.GetStyleGrid()->GetDataRowCount(), 4);
    SetRowText(d, u"a", u"iColWidth", u"99");
    Toggle(d, D::kListHidden);  // both ticked: all rows again
    EXPECT_EQ(d.GetStyleGrid()->GetDataRowCount(), 5);
    Toggle(d, D::kListShown);  // hidden ones only
    EXPECT_EQ(d.GetStyleGrid()->GetDataRowCount(), 1);
    return IDOK;
  });
  // At OK the list holds just d, so the width of a has to come from edits carried over when the
  // filter changed.
  EXPECT_EQ(dlg.m_tableAttr.mapColumns.at(u"a").iColWidth, 99);
  EXPECT_EQ(dlg.m_tableAttr.mapColumns.at(u"d").iColWidth, 111);
}

// The temporary program folder holds no file for the key, so the reset has nothing to load. It
// must keep both the title height passed in and the width edit still pending in the grid.
TEST_F(TableStyleDialog, ResetWithoutProgramFileChangesNothing) {
  tag_GridCtrl_TableAtrri attr = Columns();
  attr.TitleHeight = 77;
  CDlgGridCtrlTableStyle dlg(&main_);
  Run(dlg, attr, [](CDlgGridCtrlTableStyle& d) {
    SetRowText(d, u"a", u"iColWidth", u"99");
    Click(d, CDlgGridCtrlTableStyle::kResetUser);
    return IDOK;
  });
  EXPECT_EQ(dlg.m_tableAttr.TitleHeight, 77);
  EXPECT_EQ(dlg.m_tableAttr.mapColumns.at(u"a").iColWidth, 99);
}

TEST_F(TableStyleDialog, ResetFromTheProgramFileSurvivesCancel) {
  tag_GridCtrl_TableAtrri program = Columns();
  // Both values differ from those in Columns, so finding them later proves they came from the
  // program file.
  program.TitleHeight = 66;
  program.mapColumns.at(u"a").iColWidth = 44;
  ASSERT_TRUE(CGridCtrlTableAttributeOp::SaveProgramTableAttr(kKey, program));
  CDlgGridCtrlTableStyle dlg(&main_);
  Run(dlg, Columns(), [](CDlgGridCtrlTableStyle& d) {
    Click(d, CDlgGridCtrlTableStyle::kResetUser);
    CString text;
    d.GetDlgItemText(CDlgGridCtrlTableStyle::kTitleEdit, text);
    EXPECT_EQ(text, u"66");
    return IDCANCEL;
  });
  // The reset takes effect at once: the dialog's attribute and the user file both hold the program
  // values, although the editor was then cancelled.
  EXPECT_EQ(dlg.m_tableAttr.TitleHeight, 66);
  tag_GridCtrl_TableAtrri saved;
  ASSERT_TRUE(UserFile(saved));
  EXPECT_EQ(saved.TitleHeight, 66);
  EXPECT_EQ(saved.mapColumns.at(u"a").iColWidth, 44);
}

TEST_F(TableStyleDialog, ModelessOkReappliesToThePanel) {
  CDlgBCGGrid panel(nullptr);
  ASSERT_TRUE(panel.CreateTab(CDlgBCGGrid::IDD, &main_, nullptr));
  panel.SetTableConfigName(kKey);
  panel.SetTableAttr(Columns(), 2);
  panel.RefreshGrid(TRUE);
  // No answer is queued here, since the call returns with the editor still open. The test owns the
  // editor through the pointer.
  std::unique_ptr<CDlgGridCtrlTableStyle> editor = OpenTableStyleEditorModeless(panel);
  ASSERT_NE(editor, nullptr);
  PumpEvents();
  Toggle(*editor, CDlgGridCtrlTableStyle::kShowAll);
  Click(*editor, IDOK);
  // OK leaves the editor object alive, so its flags can still be read. The panel and the user file
  // are already updated when the click returns.
  EXPECT_EQ(editor->GetLayoutChanged(), 1);
  EXPECT_EQ(panel.m_tableAttr.mapColumns.at(u"d").isShow, 1);
  tag_GridCtrl_TableAtrri saved;
  EXPECT_TRUE(UserFile(saved));
  // The editor goes before the panel it was opened from.
  editor->DestroyWindow();
  panel.DestroyWindow();
}

}  // namespace
