// The production-details window against loomserve's seed orders: its process columns, rows and
// body, the totals, the order handed in, the saved date filter, the user's table file, and the
// order pictures its worker brings.
#include <QTest>

#include <filesystem>
#include <fstream>

#include "DBRequests.h"
#include "DlgBCGGrid.h"
#include "DlgFZDProductDetails.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "OrderViewE2eFixture.h"
#include "RegisterPages.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "WaitUntil.h"

namespace {

constexpr char16_t kOrder[] = u"JG20260001";

// Holds one details window at a time, opened over the fixture's frame. Tests compare LastBody with
// the request they expect and read the answer out of the grid through RowOf and Cell, which use
// m_dialog unchecked and so need Open first.
class FZDProductDetailsE2eTest : public OrderViewE2eTest {
 protected:
  // The window goes before the base class takes down the frame it was created on. Some tests
  // destroy the window themselves, hence the handle test.
  void TearDown() override {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog.reset();
    OrderViewE2eTest::TearDown();
  }
  // Destroys the former window before creating the next, so settings written on closing are there
  // for the new one to read. References from an earlier Open dangle after this call.
  CDlgFZDProductDetails& Open() {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog = std::make_unique<CDlgFZDProductDetails>(m_frame.get());
    EXPECT_TRUE(m_dialog->Create(CDlgFZDProductDetails::IDD, m_frame.get()));
    m_dialog->ShowWindow(SW_SHOW);
    return *m_dialog;
  }
  // The row of the order and main colour; -1 when not shown.
  int RowOf(const CString& order, const CString& colour) {
    // Looks at the rows the grid holds now, so an order that a filter or the paging leaves out
    // gives -1 as well.
    CDlgBCGGrid* grid = m_dialog->GetGridPanel();
    for (int row = 0; row < grid->GetDataRowCount(); ++row)
      if (Cell(row, u"cWeaveOrder") == order && Cell(row, u"cMainClrName") == colour) return row;
    return -1;
  }
  CString Cell(int row, const CString& field) {
    CString text;
    m_dialog->GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  bool HasColumn(const CString& field) {
    int column = -1;
    return m_dialog->GetGridPanel()->GetFieldColumn(column, field) && column >= 0;
  }

  std::unique_ptr<CDlgFZDProductDetails> m_dialog;
};

TEST_F(FZDProductDetailsE2eTest, RowsPerOrderAndColourWithTheActiveProcesses) {
  CDlgFZDProductDetails& dialog = Open();
  EXPECT_EQ(dialog.ProcessColumns().size(), 16u) << "four processes in use, four columns each";
  EXPECT_TRUE(HasColumn(u"横机未收回"));
  EXPECT_FALSE(HasColumn(u"手缝发出")) << "a disabled process has no column";
  EXPECT_EQ(dialog.LastBody().Find(u"cWeaveOrder"), -1) << "no search text, no order entry";
  EXPECT_NE(dialog.LastBody().Find(u"\"sortMap\": {}"), -1);
  const int row = RowOf(kOrder, u"C01");
  ASSERT_GE(row, 0);
  // 60 pieces of C01; 横机 sent 10 + 30 and received 7 + 30.
  EXPECT_EQ(Cell(row, u"横机发出"), CString(u"40"));
  EXPECT_EQ(Cell(row, u"横机收回"), CString(u"37"));
  // Counted from the pieces ordered: 60 - 40 sent = 20.
  EXPECT_EQ(Cell(row, u"横机未发出"), CString(u"20"));
  // Counted from the pieces sent, not from those ordered: 40 - 37 = 3, where 60 - 37 would give
  // 23.
  EXPECT_EQ(Cell(row, u"横机未收回"), CString(u"3"));
  EXPECT_EQ(Cell(row, u"整烫发出"), CString(u"0"));
  // The seed's shipping document sends some of C01 away.
  const int shipped = _wtoi(Cell(row, u"nDeliveryNum"));
  EXPECT_GT(shipped, 0);
  EXPECT_EQ(Cell(row, u"nUnFahuoNum"), CString(std::to_string(60 - shipped)));
  EXPECT_EQ(dialog.Paging().nCurPage, 1);
  CString label;
  dialog.GetDlgItemText(IDC_FZD_PAGE, label);
  EXPECT_EQ(label, dialog.Paging().PageLabel());
  EXPECT_FALSE(dialog.GetDlgItem(IDC_FZD_PREV)->IsWindowEnabled());
  loom::ui::testing::SaveScreenshot(dialog, "product_details");
}

TEST_F(FZDProductDetailsE2eTest, TheSearchTextIsAFuzzyOrderEntryAndNothingFoundIsPageOneOfOne) {
  CDlgFZDProductDetails& dialog = Open();
  struct Case {
    const char16_t* text;
    bool rows;
  };
  // The second text holds a double quote, so it also checks the escaping in the body. It must stay
  // last: the paging checks after the loop rely on its empty result.
  for (const Case& c : {Case{u"JG2026", true}, Case{u"无此\"单", false}}) {
    dialog.m_editSearch.SetWindowText(c.text);
    QTest::mouseClick(dialog.GetDlgItem(IDC_FZD_QUERY)->GetWidget(), Qt::LeftButton);
    EXPECT_NE(dialog.LastBody().Find(u"\"fuzzymatchMap\": {\"cWeaveOrder\": " + DBJsonQuoted(c.text) + u"}"), -1)
        << dialog.LastBody().ToUtf8();
    EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount() > 0, c.rows);
  }
  EXPECT_EQ(dialog.Paging().nPageCount, 1);
  EXPECT_FALSE(dialog.GetDlgItem(IDC_FZD_PREV)->IsWindowEnabled());
  EXPECT_FALSE(dialog.GetDlgItem(IDC_FZD_NEXT)->IsWindowEnabled());
  // Page 5 lies beyond the single page, and the window ends up on page 1.
  dialog.QueryPage(5);
  EXPECT_EQ(dialog.Paging().nCurPage, 1);
}

TEST_F(FZDProductDetailsE2eTest, SummedProcessColumnsTakeTheClientTotalUnlessTheServiceSentOne) {
  CDlgFZDProductDetails& dialog = Open();
  CDlgBCGGrid* grid = dialog.GetGridPanel();
  // A copy: the changes reach the grid through SetTableAttr, and the new sums are asked for by the
  // QueryPage after it.
  tag_GridCtrl_TableAtrri attr = grid->m_tableAttr;
  attr.isShowSumBar = 1;
  attr.mapColumns[u"横机发出"].enColSumType = 1;
  attr.mapColumns[u"nDeliveryNum"].enColSumType = 1;
  grid->SetTableAttr(attr, 2);
  dialog.QueryPage(1);
  EXPECT_NE(dialog.LastBody().Find(u"\"横机发出\": \"1\""), -1);
  // Adds up the cells on show, which is what the client's own total for a process column has to
  // equal.
  long long sent = 0;
  for (int row = 0; row < grid->GetDataRowCount(); ++row) sent += _wtoi(Cell(row, u"横机发出"));
  // Stops the test when the total is missing, before at() would throw.
  ASSERT_TRUE(grid->m_mapFieldText.count(u"横机发出"));
  EXPECT_EQ(grid->m_mapFieldText.at(u"横机发出"), CString(std::to_string(sent)));
  ASSERT_TRUE(grid->m_mapFieldText.count(u"nDeliveryNum")) << "the service's total";
  long long shipped = 0;
  for (int row = 0; row < grid->GetDataRowCount(); ++row) shipped += _wtoi(Cell(row, u"nDeliveryNum"));
  EXPECT_EQ(grid->m_mapFieldText.at(u"nDeliveryNum"), CString(std::to_string(shipped)));
}

TEST_F(FZDProductDetailsE2eTest, AnOrderHandedInIsSearchedOnlyWhileShown) {
  CDlgFZDProductDetails& dialog = Open();
  // On a visible window this both fills the search box and sends the query, so the body can be
  // checked without a click.
  dialog.SetWeaveOrder(kOrder);
  CString text;
  dialog.m_editSearch.GetWindowText(text);
  EXPECT_EQ(text, CString(kOrder));
  EXPECT_NE(dialog.LastBody().Find(kOrder), -1);
  dialog.ShowWindow(SW_HIDE);
  // Keeps a copy of the last request. A query for M01 would have changed the body, so equal bodies
  // show that the hidden window sent none.
  const CString body = dialog.LastBody();
  dialog.SetWeaveOrder(u"M01");
  dialog.m_editSearch.GetWindowText(text);
  EXPECT_EQ(text, CString(kOrder));
  EXPECT_EQ(dialog.LastBody(), body);
}

TEST_F(FZDProductDetailsE2eTest, TheDateFilterIsWrittenOnCloseAndRestored) {
  CDlgFZDProductDetails& dialog = Open();
  CString caption;
  dialog.m_btnDate.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部")) << "nothing saved yet";
  dialog.m_btnDate.SetDateRange(COleDateTime(2026, 1, 1, 0, 0, 0), COleDateTime(2026, 1, 31, 0, 0, 0));
  dialog.m_btnDate.SetWindowText(u"自定义");
  // The range set on the button is checked through a fresh query, whose body must carry both
  // dates.
  dialog.QueryPage(1);
  EXPECT_NE(dialog.LastBody().Find(u"\"sDateBegin\": \"2026-01-01\",\"sDateEnd\": \"2026-01-31\""), -1);
  EXPECT_GE(RowOf(kOrder, u"C01"), 0) << "recorded on 2026-01-05";
  EXPECT_EQ(RowOf(u"M01", u"C01"), -1);
  // Closing is what writes the range, so the ini values are read after this.
  dialog.DestroyWindow();
  CString start, end;
  ReadIniString(kProductDetailsSection, u"DATACTRL_START", start);
  ReadIniString(kProductDetailsSection, u"DATACTRL_END", end);
  EXPECT_EQ(start, CString(u"2026-01-01"));
  EXPECT_EQ(end, CString(u"2026-01-31"));
  CDlgFZDProductDetails& again = Open();
  CString from, to;
  again.m_btnDate.GetDateRangeText(from, to);
  EXPECT_EQ(from, CString(u"2026-01-01"));
  EXPECT_EQ(to, CString(u"2026-01-31"));
  // No QueryPage was called on the new window: the query it makes on opening already carries the
  // restored range.
  EXPECT_NE(again.LastBody().Find(u"\"sDateBegin\": \"2026-01-01\""), -1);
}

TEST_F(FZDProductDetailsE2eTest, TheUsersTableFileChangesSettingsOnlyAndItsRemovalRestoresTheCatalogue) {
  const CString file = GetUserTableConfigDir() + kProductDetailsTable + u".XML";
  {
    CDlgFZDProductDetails& dialog = Open();
    tag_GridCtrl_TableAtrri saved = dialog.GetGridPanel()->m_tableAttr;
    // The window saves its table settings when it goes, so it is closed before the test writes its
    // own file; the other way round it could overwrite that file.
    dialog.DestroyWindow();
    // Four changes with different fates: the width of 333 and the hidden column must survive
    // loading, while the new caption and the column of an unknown process must not.
    saved.mapColumns[u"cCusName"].iColWidth = 333;
    saved.mapColumns[u"cCusName"].strColShowName = u"别名";
    saved.mapColumns[u"横机发出"].isShow = 0;
    AddTableColumn(&saved, 99, u"旧工序发出", u"旧工序发出", CString(), CString(), 1, 0, 120, 1, 0, 0, 18, 0, 0,
                   CString());
    std::filesystem::create_directories(std::filesystem::path(DiskPath(file)).parent_path());
    ASSERT_TRUE(WriteTableAttrXml(file, saved));
  }
  CDlgFZDProductDetails& dialog = Open();
  // A reference into this window's grid, so it must not be used once the next Open has replaced
  // the window.
  const auto& columns = dialog.GetGridPanel()->m_tableAttr.mapColumns;
  EXPECT_EQ(columns.at(u"cCusName").iColWidth, 333);
  EXPECT_EQ(columns.at(u"cCusName").strColShowName, CString(u"发单方")) << "captions stay the catalogue's";
  EXPECT_EQ(columns.at(u"横机发出").isShow, 0);
  EXPECT_FALSE(columns.count(u"旧工序发出")) << "a process gone since is dropped";
  // The window keeps the user's style when it goes: remove the file after that.
  dialog.DestroyWindow();
  std::filesystem::remove(DiskPath(file));
  CDlgFZDProductDetails& fresh = Open();
  // With the file gone the width is the catalogue's 120 again, not the 333 saved before.
  EXPECT_EQ(fresh.GetGridPanel()->m_tableAttr.mapColumns.at(u"cCusName").iColWidth, 120);
  EXPECT_EQ(fresh.GetGridPanel()->m_tableAttr.mapColumns.at(u"横机发出").isShow, 1);
}

TEST_F(FZDProductDetailsE2eTest, TheWorkerBringsTheOrdersMainPictureIntoItsCell) {
  TempFolder files;
  { std::ofstream(files.Path() / "main.png", std::ios::binary) << "main picture bytes"; }
  CFileTransForHttp upload;
  // M01 has no picture yet: this one is its main picture.
  ASSERT_EQ(upload.UploadOrderFiles(u"M01", 56, {{files.Text(u"main.png"), u"main.png"}}), 1);
  CDlgFZDProductDetails& dialog = Open();
  // The pictures arrive after the rows, so events are pumped until none is pending; reading the
  // cell earlier could find it without its path.
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return dialog.PendingPictures() == 0;
  }));
  // Searches by order alone, as the colour does not matter for an order's picture. When nothing
  // matches, row ends equal to the row count and the ASSERT_LT below stops the test.
  int row = 0;
  while (row < dialog.GetGridPanel()->GetDataRowCount() && Cell(row, u"cWeaveOrder") != u"M01") ++row;
  ASSERT_LT(row, dialog.GetGridPanel()->GetDataRowCount());
  const CString path = Cell(row, u"cMainPic");
  EXPECT_NE(path.Find(u"发织单库\\M01\\图片文件\\main.png"), -1) << path.ToUtf8();
  EXPECT_TRUE(std::filesystem::exists(DiskPath(path)));
  // A second window while a worker may still run, then the window goes: nothing waits or crashes.
  dialog.QueryPage(1);
  dialog.DestroyWindow();
}

TEST_F(FZDProductDetailsE2eTest, TheFramesBoxShowsAndHidesTheWindowAndClosingItClearsTheBox) {
  RegisterProcessingOrderPages();
  CButton& box = m_frame->CheckBox(IDC_SCHEDULE);
  box.Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  // The app hands the window out as a plain CWnd; the cast gives null both for no window and for
  // one of another type, and the assert catches either.
  auto* window = dynamic_cast<CDlgFZDProductDetails*>(theApp().GetProductDetailsWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsWindowVisible());
  // Goes through the app instead of the window, so it covers the path by which an order reaches
  // the shown window's search box.
  theApp().SetScheduleDetailsOrder(kOrder);
  CString text;
  window->m_editSearch.GetWindowText(text);
  EXPECT_EQ(text, CString(kOrder));
  box.Click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->IsWindowVisible());
  box.Click();
  QCoreApplication::processEvents();
  // Asks the app again instead of reusing the earlier pointer, so the test does not depend on
  // hiding and showing keeping the same object.
  ASSERT_TRUE(theApp().GetProductDetailsWindow()->IsWindowVisible());
  theApp().GetProductDetailsWindow()->SendMessage(WM_CLOSE);
  // The box may be cleared after SendMessage has returned, so the test pumps events until it is.
  EXPECT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return box.GetCheck() == BST_UNCHECKED;
  }));
  // The window may be gone, have lost its handle or just be hidden. The tests run in that order,
  // so a null pointer is never dereferenced.
  CWnd* closed = theApp().GetProductDetailsWindow();
  EXPECT_TRUE(!closed || !closed->GetSafeHwnd() || !closed->IsWindowVisible());
}

}  // namespace
