// The order entry page (function 205) opened through the real frame against loomserve: the
// header grid from the field settings and its rebuild, the garment sizes, the remembered
// processes, the display settings in the user INI, the frame's panels and splitters, lite
// mode, the jumps, the picture panel and the file list, and a stopped service.
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DataDicDropDown.h"
#include "DlgDesktop.h"
#include "DlgFileList.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpAdd.h"
#include "DlgPopUpMgn.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "GridMessages.h"
#include "HttpsE2eSupport.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "Menu.h"
#include "ModalResponder.h"
#include "PartnerMgnFrame.h"
#include "RegisteredMessages.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "TableIndexFields.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace {

constexpr int kOrderEntryFunction = 205;
// The display settings sit in this INI section, while the panel sizes use "DlgWeaveOrderNew"
// without the leading C. Ini reads only this one, so the size keys have to be read with
// ReadIniString and their own section name.
constexpr char16_t kSection[] = u"CDlgWeaveOrderNew";

// The frame and the template come from the base fixture. A page pointer from OpenPage is good only
// until ClosePage, which destroys the frame that holds the page.
class OrderEntryPageE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  // The page is closed before the base fixture ends, because closing makes it write its settings.
  // Lite mode and the message box hook outlive a single test, so both are put back here even when
  // an ASSERT has left the test body early.
  void TearDown() override {
    ClosePage();
    theApp().m_bLiteMode = 0;
    UiHooks::SetMessageBox({});
    RuzuzuZoriFrameE2eFixture::TearDown();
  }
  // Tests call this to make the page write its INI keys before they read them, and TearDown calls
  // it again. The second call finds no frame and does nothing. The template goes before the frame
  // because it was built on a reference to it.
  void ClosePage() {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
  }

  // Null when the tab did not open or holds another class, so callers ASSERT on the result before
  // they use it.
  CDlgWeaveOrderNew* OpenPage(const CString& userId = CString()) {
    return dynamic_cast<CDlgWeaveOrderNew*>(OpenTab(kOrderEntryFunction, 0, userId));
  }

  // Null when the header has no row for that field. The tests use this both to reach a row and to
  // ask whether the field is shown, so a row that depends on the settings is asked for before its
  // value is read.
  static CBCGPGridRow* Row(CDlgWeaveOrderNew& page, const CString& key) {
    return FindInputGridRow(&page.HeaderGrid(), key);
  }
  // A date row is read through the date helper and not through GetInputGridValue. The item goes in
  // unchecked, so callers first ask Row whether the field is there.
  static CString DateText(CDlgWeaveOrderNew& page, const CString& key) {
    CString text;
    GetGridItemDateText(GetInputGridValueItem(&page.HeaderGrid(), key), text);
    return text;
  }
  // Stored panel sizes; empty texts for none.
  static void StoreSizes(const char16_t* x, const char16_t* y, const char16_t* w) {
    // The page takes its sizes from these keys while it opens and writes them again when it
    // closes. Call this before OpenPage; on an open page it changes nothing that is already laid
    // out.
    WriteIniString(u"DlgWeaveOrderNew", u"SizeX", x);
    WriteIniString(u"DlgWeaveOrderNew", u"SizeY", y);
    WriteIniString(u"DlgWeaveOrderNew", u"SizeW", w);
  }
  // The page in a client of that width and height, laid out again.
  static void Resize(CDlgWeaveOrderNew& page, int cx, int cy) {
    page.MoveWindow(0, 0, cx, cy);
    // Asked for explicitly because the size may be the same as before. The row hint test keeps
    // 1600 x 700 and changes only m_nRightWidth between cases, and the new width has to reach the
    // controls all the same.
    page.Relayout();
  }
  // Goes through screen coordinates, so the result is in the page's client coordinates whatever
  // the child's own parent is. As in any CRect, right and bottom lie one past the last pixel.
  static CRect ChildRect(CWnd& page, CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    return rect;
  }
  // The control is dereferenced without a check, so the id must exist in the page's dialog.
  static CRect ItemRect(CWnd& page, UINT id) { return ChildRect(page, *page.GetDlgItem(static_cast<int>(id))); }
  // The controls of the row above the matrix that the frame does not place (追加件数 4052, 重量设置
  // 4054, the number's label 4114, 重量递差% 4196, the unit 4193, the cost labels and values 4199-4204).
  static constexpr UINT kRowAboveMatrix[] = {IDC_WEAVNEW_SHOWPIC,
                                             IDC_WEAVNEW_SHOWFILES,
                                             IDC_WEAVNEW_SHOWPROCESS,
                                             4052,
                                             4054,
                                             IDC_WEAVNEW_FIELDSET,
                                             4114,
                                             IDC_WEAVNEW_ORDERNO,
                                             IDC_WEAVNEW_BASESIZE,
                                             4196,
                                             IDC_WEAVNEW_WEIGHTDIFF,
                                             4193,
                                             4199,
                                             4200,
                                             4201,
                                             4202,
                                             4203,
                                             4204};
  // Where the matrix panels start: `least`, or 5 under that row when its controls take more room.
  static int PanelTop(CWnd& page, int least) {
    // With least 340, a lowest visible control ending at 335 gives 340 and the panels stay there;
    // one ending at 350 gives 355. Hidden controls do not count, so call this after the layout and
    // after any box has been switched.
    int top = least;
    for (UINT id : kRowAboveMatrix)
      if (Visible(page, id)) top = std::max(top, static_cast<int>(ItemRect(page, id).bottom) + 5);
    return top;
  }
  // IsWindowVisible is also false while a parent is hidden, so this tells what is really on screen
  // and not just the control's own style.
  static bool Visible(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != 0; }
  // Coordinates are client ones. The message is sent and not posted, so its effect is there when
  // the call returns. Only the button-down message carries MK_LBUTTON; moves and releases go
  // without it.
  static void Mouse(CWnd& page, UINT message, int x, int y) {
    page.SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  static CString Ini(const CString& key) {
    CString value;
    ReadIniString(kSection, key, value);
    return value;
  }
};

// Records what the page asks the main window to open.
class OpenRecorder : public CWnd {
 public:
  // One entry for each request, in order: the function number, and the style number for the stock
  // query or an empty text for any other function.
  std::vector<std::pair<WPARAM, CString>> opened;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_OPEN_FUNCTION) {
      // Only the stock query is taken to pass a CString pointer in lParam. For other functions
      // lParam is not read, since a cast of something else would follow a wild pointer. The text
      // is copied, so the entry does not depend on the sender's string.
      const auto* text = wParam == kStockQueryFunction ? reinterpret_cast<const CString*>(lParam) : nullptr;
      opened.emplace_back(wParam, text ? *text : CString());
      // The request ends here and nothing is opened. The order page therefore stays alive, and one
      // page can serve several jumps in a row.
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The page with `count` matrix rows of sizes S and M.
void FillMatrixRows(CDlgWeaveOrderNew& page, int count) {
  // The sizes are applied before the rows are built, so that the S and M quantities have their
  // columns. The rows are keyed 0 to count - 1, all with the same colour and with quantities 1 and
  // 2, and are handed to both panels in one go at the end.
  page.m_setOrderSizes = {u"S", u"M"};
  page.ApplySizes(page.m_setOrderSizes);
  GridTableMap rows;
  for (int i = 0; i < count; ++i)
    page.BuildRow(u"C01", u"色", u"", u"", u"", u"", {{u"S", u"1"}, {u"M", u"2"}}, {}, nullptr, nullptr, 0.3, i, {},
                  rows[i]);
  page.SetMatrixRows(rows);
}

// Three gaps of 5 are taken off the client along with the two outer widths: 1200 - 300 - 300 - 15
// = 585 and 1200 - 400 - 350 - 15 = 435. At a width of 500 the rest would be -115, and the middle
// becomes 0 instead of negative.
TEST(OrderEntryLayout, PanelWidthsStayInsideTheClient) {
  const struct {
    int left, right, width;
    WeaveOrderPanelWidths expected;
  } cases[] = {
      // Nothing stored: the right panel takes its least width and the middle what is left.
      {300, 0, 1200, {300, 585, 300, 300}},
      {400, 350, 1200, {400, 435, 350, 300}},
      // Too narrow for both columns: the middle is empty, nothing overlaps the least widths.
      {300, 0, 500, {300, 0, 300, 300}},
  };
  for (const auto& c : cases) {
    CWeaveOrderNewLayout layout;
    layout.m_nLeftWidth = c.left;
    layout.m_nRightWidth = c.right;
    const WeaveOrderPanelWidths w = layout.CalcPanelWidths(CRect(0, 0, c.width, 700));
    EXPECT_EQ(w.left, c.expected.left) << c.left << " " << c.right << " " << c.width;
    EXPECT_EQ(w.middle, c.expected.middle) << c.left << " " << c.right << " " << c.width;
    EXPECT_EQ(w.right, c.expected.right) << c.left << " " << c.right << " " << c.width;
    EXPECT_EQ(w.height, c.expected.height);
    // The second matrix panel starts right of splitter C and ends inside a client that is wide enough.
    layout.CalcSplitters(CRect(0, 0, c.width, 700), TRUE);
    // The bound holds only when both least widths and the 15 of gaps fit. In the first case
    // splitter C ends at 610 and 610 + 585 = 1195, within 1200. The 500 wide client needs 615 and
    // is left out.
    if (c.width >= w.left + w.right + 15) {
      EXPECT_LE(layout.Splitter(2).right + w.middle, c.width);
    }
  }
}

// Splitter 0 stands upright beside the header, splitter 1 lies under the top zone and splitter 2
// stands between the matrix panels. Each is 5 thick. Splitters 1 and 2 begin where splitter 0
// ends, at 305.
TEST(OrderEntryLayout, SplittersAndDragsGiveTheStoredSizes) {
  CWeaveOrderNewLayout layout;
  layout.CalcSplitters(CRect(0, 0, 1200, 700), TRUE);
  EXPECT_EQ(layout.Splitter(0), CRect(300, 0, 305, 700));
  EXPECT_EQ(layout.Splitter(1), CRect(305, 300, 1200, 305));
  EXPECT_EQ(layout.Splitter(2), CRect(605, 305, 610, 700));
  EXPECT_EQ(layout.SplitterAt(CPoint(302, 400)), 0);
  EXPECT_EQ(layout.SplitterAt(CPoint(800, 302)), 1);
  EXPECT_EQ(layout.SplitterAt(CPoint(607, 400)), 2);
  // The point is in line with splitter C but above it, since C starts under the top zone at 305.
  // It hits nothing, which is -1.
  EXPECT_EQ(layout.SplitterAt(CPoint(607, 100)), -1);
  const struct {
    int index, x, y;
    int left, top, right;
  } drags[] = {{0, 120, 0, 300, 300, 0},   {0, 301, 0, 301, 300, 0},   {0, 450, 0, 450, 300, 0},
               {1, 0, 299, 450, 300, 0},   {1, 0, 420, 450, 420, 0},   {2, 345, 0, 450, 420, 100},
               {2, 805, 0, 450, 420, 500}, {-1, 10, 10, 450, 420, 500}};
  // The drags build on each other, so each row lists all three sizes after it. C is measured from
  // splitter A as last calculated, whose right edge is 305: 345 - 305 = 40 is raised to 100, and
  // 805 - 305 = 500 is kept, although the left width is 450 by then. Index -1 changes nothing.
  for (const auto& d : drags) {
    layout.ApplyDrag(d.index, CPoint(d.x, d.y));
    EXPECT_EQ(layout.m_nLeftWidth, d.left) << d.index << " " << d.x << " " << d.y;
    EXPECT_EQ(layout.m_nTopHeight, d.top) << d.index << " " << d.x << " " << d.y;
    EXPECT_EQ(layout.m_nRightWidth, d.right) << d.index << " " << d.x << " " << d.y;
  }
  // Without the top zone there is no splitter B and C runs from the top.
  layout.CalcSplitters(CRect(0, 0, 1200, 700), FALSE);
  EXPECT_TRUE(layout.Splitter(1).IsRectEmpty());
  EXPECT_EQ(layout.Splitter(2).top, 0);
}

// Whole units, cut and not rounded: 2000000 bytes are 1 MB and 2147483647 are 1 GB. A size that is
// not zero shows at least 1 KB. The next unit starts only above 1024 of the last, so 1048576 is
// still "1024 KB". Negative sizes show as 0 KB.
TEST(OrderFileList, FileSizeTexts) {
  const struct {
    long long bytes;
    const char16_t* text;
  } cases[] = {{0, u"0 KB"},       {1, u"1 KB"},          {1024, u"1 KB"},      {1025, u"1 KB"}, {1048576, u"1024 KB"},
               {2000000, u"1 MB"}, {2147483647, u"1 GB"}, {5LL << 40, u"5 TB"}, {-5, u"0 KB"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFileSize(c.bytes), CString(c.text)) << c.bytes;
}

// The entries go in exactly the wrong way round, so a comparison that orders nothing would fail.
// Other files come before pictures, and within a kind the empty size tag comes before a named one.
TEST(OrderFileList, EntriesSortByKindThenSize) {
  std::vector<OrderFileEntry> entries(3);
  entries[0].nFileType = kOrderPictures;
  entries[0].cSizeTag = u"L";
  entries[1].nFileType = kOrderOtherFiles;
  entries[1].cSizeTag = u"M";
  entries[2].nFileType = kOrderOtherFiles;
  std::sort(entries.begin(), entries.end(), &CDlgWeaveOrderNew::CompareFileEntries);
  EXPECT_EQ(entries[0].nFileType, kOrderOtherFiles);
  EXPECT_TRUE(entries[0].cSizeTag.IsEmpty());
  EXPECT_EQ(entries[1].cSizeTag, CString(u"M"));
  EXPECT_EQ(entries[2].nFileType, kOrderPictures);
  EXPECT_EQ(entries[2].cSizeTag, CString(u"L"));
}

// One line for each started 50 of height: 51 gives 2, 100 still 2, 120 gives 3. A height of 0
// still has one line.
TEST(OrderEntryHeaderRows, RowHeightsGiveLines) {
  const struct { int height, lines; } cases[] = {{0, 1}, {50, 1}, {51, 2}, {100, 2}, {120, 3}, {150, 3}};
  for (const auto& c : cases) EXPECT_EQ(HeaderRowLines(c.height), c.lines) << c.height;
}

TEST_F(OrderEntryPageE2eTest, OpensAsTab205WithTheHeaderFromTheFieldSettingsAndTheSizes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_bOpenExisting, 0);
  CDBGridFieldSetList& fields = page->FieldSettings();
  ASSERT_GT(fields.GetCount(), 0);
  // One row for each field setting, with none skipped and no heading rows counted. The last test
  // of the file shows the exception, fields listed under table index 0.
  EXPECT_EQ(page->HeaderGrid().GetRowCount(), fields.GetCount());
  // The seed makes the order number required.
  CBCGPGridRow* number = Row(*page, u"cWeaveOrder");
  ASSERT_NE(number, nullptr);
  // A required field is marked twice, by a star at the end of its label and by the red colour. The
  // star is part of the label text, so code that compares labels has to allow for it.
  EXPECT_EQ(number->GetItem(0)->GetLabel().Right(2), CString(u" *"));
  EXPECT_EQ(number->GetItem(0)->GetTextColor(), RGB(255, 0, 0));
  // An optional field keeps the grid's colour.
  for (int i = 0; i < fields.GetCount(); ++i) {
    const CDBGridFieldSet* field = fields.GetAtIndex(i);
    // Takes the first optional field that has a row and stops there; one is enough to show that
    // red is not the colour of every label.
    if (field->MustFill || !Row(*page, field->FieldName)) continue;
    EXPECT_NE(Row(*page, field->FieldName)->GetItem(0)->GetTextColor(), RGB(255, 0, 0)) << field->FieldName.ToUtf8();
    break;
  }
  // An empty order date shows today.
  if (Row(*page, u"dOrderDate")) {
    EXPECT_EQ(DateText(*page, u"dOrderDate"), FormatTimeText(std::time(nullptr), u"%Y-%m-%d"));
  }

  const std::map<int, CString>& sizes = page->SizeOrder();
  // The sizes are keyed with consecutive numbers from kFirstSizeKey in the order they are shown,
  // so the map's own order is the size order: S, M, L.
  ASSERT_GE(sizes.size(), 3u);
  EXPECT_EQ(sizes.at(kFirstSizeKey), CString(u"S"));
  EXPECT_EQ(sizes.at(kFirstSizeKey + 1), CString(u"M"));
  EXPECT_EQ(sizes.at(kFirstSizeKey + 2), CString(u"L"));

  // A first start without INI keys: pictures, files and processes shown, zero-stock colours not.
  for (UINT box : {IDC_WEAVNEW_SHOWPIC, IDC_WEAVNEW_SHOWFILES, IDC_WEAVNEW_SHOWPROCESS})
    EXPECT_TRUE(page->IsDlgButtonChecked(static_cast<int>(box))) << box;
  // Each box has a menu item with the same state. Both are checked, as a toggle from either side
  // has to keep the two in step.
  for (UINT item : {33371u, 33372u, 33373u}) EXPECT_EQ(page->MenuCheck(item), static_cast<UINT>(MF_CHECKED)) << item;
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_UNCHECKED));
  // A tab page starts as a new order: nothing is loaded.
  CString shownNumber;
  page->GetDlgItemText(IDC_WEAVNEW_ORDERNO, shownNumber);
  EXPECT_TRUE(shownNumber.IsEmpty());
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_new");
}

TEST_F(OrderEntryPageE2eTest, ARebuildKeepsTypedValuesDropsRemovedFieldsAndDefaultsAddedOnes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDBGridFieldSetList& fields = page->FieldSettings();
  ASSERT_NE(fields.FindByFieldName(u"cKuanhao"), nullptr);
  ASSERT_NE(fields.FindByFieldName(u"cMemo"), nullptr);
  // Typed values are held by the grid rows and not by the field settings. The rebuild therefore
  // has to read them from the old rows by field name and put them into the new ones.
  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"K-41");
  SetInputGridValue(&page->HeaderGrid(), u"cMemo", u"备注");
  if (Row(*page, u"dOrderDate"))
    SetGridItemDateText(GetInputGridValueItem(&page->HeaderGrid(), u"dOrderDate"), u"2026-03-04");
  // The memo leaves the settings.
  for (int i = 0; i < fields.GetCount(); ++i)
    if (fields.GetAtIndex(i)->FieldName.CompareNoCase(u"cMemo") == 0) {
      // The search stops right after the delete, because the indexes behind it have moved and the
      // count has changed.
      fields.ObListDeleteAt(i);
      break;
    }
  // The rows are made anew, so the test asks Row again afterwards instead of keeping pointers from
  // before the rebuild.
  page->BuildHeaderGrid(FALSE);
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanhao"), CString(u"K-41"));
  if (Row(*page, u"dOrderDate")) {
    EXPECT_EQ(DateText(*page, u"dOrderDate"), CString(u"2026-03-04"));
  }
  EXPECT_EQ(Row(*page, u"cMemo"), nullptr);
  // Added back, it starts empty.
  CDBGridFieldSet memo(u"cMemo", u"备注", 1, 99);
  fields.AddCopy(memo);
  page->BuildHeaderGrid(FALSE);
  ASSERT_NE(Row(*page, u"cMemo"), nullptr);
  // The text typed before the removal does not come back: a value is carried over only from a row
  // that is in the grid at the moment of the rebuild.
  EXPECT_TRUE(GetInputGridValue(&page->HeaderGrid(), u"cMemo").IsEmpty());
}

TEST_F(OrderEntryPageE2eTest, ReloadingTheSizesKeepsTheTypedBaseSize) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // M and not S, because a reload that fell back to the first size would otherwise look the same
  // as one that kept the text.
  page->SetDlgItemText(IDC_WEAVNEW_BASESIZE, u"M");
  // The registered message makes the page load its dictionaries again, and 1 says that it was
  // handled. Filling the size list anew must not wipe the text typed in the box.
  EXPECT_EQ(page->SendMessage(GetUpdateDictionaryMessage(), 0, 0), 1);
  CString text;
  page->GetDlgItemText(IDC_WEAVNEW_BASESIZE, text);
  EXPECT_EQ(text, CString(u"M"));
  EXPECT_EQ(page->SizeOrder().at(kFirstSizeKey), CString(u"S"));
}

TEST_F(OrderEntryPageE2eTest, RememberedProcessesTickOnlyKnownNames) {
  // Start-up fetches the factory's processes.
  ASSERT_TRUE(theApp().g_processList.RequestList(0));
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const std::vector<CString> all = theApp().g_processList.GetNames();
  ASSERT_GE(all.size(), 2u);
  // No count: every process.
  EXPECT_EQ(page->CheckedProcesses(), all);
  // The count says how many ProcessN keys are read. The unknown name in the middle shows that such
  // a name is skipped and does not end the reading, since Process2 after it is still ticked.
  WriteIniString(u"WeavInput_Record", u"ProCount", u"3");
  WriteIniString(u"WeavInput_Record", u"Process0", all[0]);
  WriteIniString(u"WeavInput_Record", u"Process1", u"不存在的工序");
  WriteIniString(u"WeavInput_Record", u"Process2", all[1]);
  page->LoadRememberedProcesses();
  EXPECT_EQ(page->CheckedProcesses(), (std::vector<CString>{all[0], all[1]}));
  // A stored 0 differs from a missing count: it ticks nothing, where a missing count ticks
  // everything. The Process keys written above are still there and must not be read.
  WriteIniString(u"WeavInput_Record", u"ProCount", u"0");
  page->LoadRememberedProcesses();
  EXPECT_TRUE(page->CheckedProcesses().empty());
}

// Switching the item on loads further colours into the map, and switching it off leaves them
// there, so the size stays at withZero. The first comparison allows equality, for stock without
// any zero-stock colour.
TEST_F(OrderEntryPageE2eTest, ZeroStockColoursOnlyAddToTheYarnMap) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const size_t before = page->YarnInfo().size();
  page->RunMoreCommand(33515);
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_CHECKED));
  const size_t withZero = page->YarnInfo().size();
  EXPECT_GE(withZero, before);
  page->RunMoreCommand(33515);
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_EQ(page->YarnInfo().size(), withZero);
}

// Only "0" hides the picture; an empty text counts as shown, as on a first start. The box, the
// menu check and the panel have to agree after opening and after each pair of toggles.
TEST_F(OrderEntryPageE2eTest, ThePictureSettingReadsZeroAsHiddenAndEmptyAsShownAndIsWrittenOnClose) {
  const struct {
    const char16_t* value;
    bool shown;
  } cases[] = {{u"0", false}, {u"", true}, {u"1", true}};
  for (const auto& c : cases) {
    WriteIniString(kSection, u"bshowpic", c.value);
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ShowPicture() != 0, c.shown) << CString(c.value).ToUtf8();
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_WEAVNEW_SHOWPIC) != 0, c.shown);
    EXPECT_EQ(page->MenuCheck(33371), static_cast<UINT>(c.shown ? MF_CHECKED : MF_UNCHECKED));
    EXPECT_EQ(page->PicturePanel().IsWindowVisible() != 0, c.shown);
    // Two toggles return to the start; one more is what the INI keeps.
    page->RunMoreCommand(33371);
    page->RunMoreCommand(33371);
    EXPECT_EQ(page->ShowPicture() != 0, c.shown);
    EXPECT_EQ(page->MenuCheck(33371), static_cast<UINT>(c.shown ? MF_CHECKED : MF_UNCHECKED));
    EXPECT_EQ(page->PicturePanel().IsWindowVisible() != 0, c.shown);
    // The third toggle leaves the opposite of the start, so the value written on close differs
    // from the one read: a start at "0" ends at "1", an empty one at "0". A page that wrote back
    // what it had read would fail.
    page->RunMoreCommand(33371);
    ClosePage();
    EXPECT_EQ(Ini(u"bshowpic"), CString(c.shown ? u"0" : u"1"));
    // These two were not touched and are written with their defaults all the same: closing stores
    // the whole set of display settings, not only the changed ones.
    EXPECT_EQ(Ini(u"bshowfilelist"), CString(u"1"));
    EXPECT_EQ(Ini(u"bFilterZeroClr"), CString(u"0"));
  }
}

TEST_F(OrderEntryPageE2eTest, TheIssuerCellsAddPutsTheNewIssuerIntoTheHeaderAndManageKeepsTheIssuers) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  loom::ui::testing::ModalResponder responder;
  // 管理: the issuer page in the pop-up adds one; the header's picker offers it afterwards.
  responder.AnswerDialog(u"CDlgPopUpMgn", IDCANCEL, [](CWnd& dialog) {
    auto* issuers = dynamic_cast<CPartnerMgnFrame*>(dynamic_cast<CDlgPopUpMgn&>(dialog).GetHostedPage());
    EXPECT_NE(issuers, nullptr);
    if (!issuers || !issuers->InputGrid()) return IDCANCEL;
    SetInputGridValue(issuers->InputGrid(), u"cCusName", u"管理中新增发单方");
    issuers->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PARTNER_SAVE, BN_CLICKED), 0);
    return IDCANCEL;
  });
  // The lParam picks the action: 2 opens the manage pop-up and 1, further down, the add pop-up.
  page->SendMessage(UM_WEAVNEW_ISSUER_ACTION, 0, 2);
  EXPECT_EQ(responder.Count(loom::ui::ModalKind::Dialog), 1);
  // A fresh list asks the service, which proves the issuer was stored there. The shared list is
  // checked as well, since it keeps its own rows and has to be refreshed after the pop-up closes.
  CDBFaDanFangList picker;
  GridTableMap offered;
  ASSERT_TRUE(picker.RequestTableRows(offered, FALSE));
  EXPECT_NE(picker.FindByName(u"管理中新增发单方"), nullptr);
  EXPECT_NE(CDBFaDanFangList::GetShared()->FindByName(u"管理中新增发单方"), nullptr);

  // The add pop-up serves several kinds of page, and kind 1 is the issuer. The name is confirmed
  // through the dialog's button, and the header then shows it although the callback answers
  // IDCANCEL.
  responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [](CWnd& dialog) {
    auto& add = dynamic_cast<CDlgPopUpAdd&>(dialog);
    EXPECT_EQ(add.GetPageKind(), 1);
    if (add.GetInputForm()) SetInputGridValue(add.GetInputForm()->m_pGrid, u"cCusName", u"录单新增发单方");
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADD_CONFIRM, BN_CLICKED), 0);
    return IDCANCEL;
  });
  page->SendMessage(UM_WEAVNEW_ISSUER_ACTION, 0, 1);
  // The new issuer goes straight into the header field, with no further pick by the user. The
  // field is named cCusCode, but its shown value is the issuer's name.
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCusCode").ToUtf8(), "录单新增发单方");
}

// The frame is put together by hand here, because the user and the permissions have to be fetched
// while the service still answers and the frame opened after it has stopped.
TEST_F(OrderEntryPageE2eTest, AStoppedServiceOpensAnEmptyPage) {
  CDBPersonInfoData& user = theApp().m_currentUser;
  user.Reset();
  user.cUserID = CString(Server().AdminUser());
  ASSERT_TRUE(user.RequestByUserId());
  user.RequestPermissions();
  Server().Stop();
  // The service comes back however the test ends: the tests after it log in.
  const std::unique_ptr<void, std::function<void(void*)>> restart(this, [this](void*) { Server().Restart(); });
  m_frame = std::make_unique<CMainFrame>();
  m_template = std::make_unique<CLoomdeskDocTemplate>(*m_frame);
  m_template->PrepareFrame(user, false);
  ASSERT_TRUE(m_frame->CreateFrame() && m_template->OpenDocument());
  auto* page = dynamic_cast<CDlgWeaveOrderNew*>(ShowFunction(kOrderEntryFunction));
  ASSERT_NE(page, nullptr);
  // No field settings and no sizes could be fetched, so both stay empty. The page still has to
  // open, lay itself out and close in that state.
  EXPECT_EQ(page->HeaderGrid().GetRowCount(), 0);
  EXPECT_TRUE(page->SizeOrder().empty());
  // Closed here while the service is still down, since the restart guard runs only when the
  // function ends. Closing must not depend on an answer either.
  ClosePage();
}

TEST_F(OrderEntryPageE2eTest, StoredSizesAreClampedAndThePanelsStayInsideThePage) {
  const struct {
    const char16_t *x, *y, *w;
    int left, top, right;
  } cases[] = {
      {u"", u"", u"", 300, 300, 0}, {u"1200", u"250", u"2500", 300, 300, 0}, {u"420", u"360", u"500", 420, 360, 500}};
  // A size out of range falls back to its default and not to the nearest limit: 1200 for the left
  // gives 300, and 2500 for the right gives 0, the value for nothing stored. The last row lies
  // within the limits and is kept as it is.
  for (const auto& c : cases) {
    StoreSizes(c.x, c.y, c.w);
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nLeftWidth, c.left) << CString(c.x).ToUtf8();
    EXPECT_EQ(page->m_nTopHeight, c.top) << CString(c.y).ToUtf8();
    EXPECT_EQ(page->m_nRightWidth, c.right) << CString(c.w).ToUtf8();
    ClosePage();
  }
  // Closing the page in the loop wrote its sizes to the INI, so they are cleared again before the
  // default layout is measured.
  StoreSizes(u"", u"", u"");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Two stand-ins in the matrix panels' places.
  CStatic left, middle;
  ASSERT_TRUE(left.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), page, 0xA001));
  ASSERT_TRUE(middle.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), page, 0xA002));
  // The layout places whatever these two pointers name, so plain static windows can take the
  // panels' places and be measured without any grid of their own.
  page->m_pMatrixPanels[0] = &left;
  page->m_pMatrixPanels[1] = &middle;
  Resize(*page, 1200, 700);
  CRect client;
  page->GetClientRect(&client);
  ASSERT_EQ(client.Width(), 1200);
  // 340 is the bottom of splitter B at 305, plus a button row 30 high and a gap of 5.
  const int top = PanelTop(*page, 340);
  // The first panel fills the space from splitter A to splitter C, 305 to 605. The second starts
  // behind C at 610 and ends at 1195, which leaves 5 free at the right edge.
  EXPECT_EQ(ChildRect(*page, left), CRect(305, top, 605, 700));
  EXPECT_EQ(ChildRect(*page, middle), CRect(610, top, 1195, 700));
  // The header grid leaves 40 at the bottom for its two buttons, which start 3 below it. They
  // share the 300 of the left column with a gap of 5 between them.
  EXPECT_EQ(ChildRect(*page, page->HeaderGrid()), CRect(0, 0, 300, 660));
  EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_SAVE), CRect(0, 663, 147, 693));
  EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_CANCEL), CRect(152, 663, 299, 693));
  // Both panels of the top zone are 300 wide and end at the top height of 300. They start 5 to the
  // right of splitter A, with 5 between them.
  EXPECT_EQ(ChildRect(*page, page->PicturePanel()), CRect(310, 5, 610, 300));
  EXPECT_EQ(ChildRect(*page, page->FileList()), CRect(615, 5, 915, 300));
  EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_ADDROW), CRect(305, 305, 395, 335));
  EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_SETSIZE), CRect(610, 305, 700, 335));
  for (UINT box : {IDC_WEAVNEW_SHOWPIC, IDC_WEAVNEW_SHOWFILES, IDC_WEAVNEW_SHOWPROCESS})
    EXPECT_TRUE(client.PtInRect(ItemRect(*page, box).BottomRight() - CSize(1, 1))) << box;
  EXPECT_TRUE(page->PicturePanel().IsWindowVisible());
  EXPECT_TRUE(page->FileList().IsWindowVisible());

  // All three boxes off: no top zone, splitter C from the top, the row buttons at the top.
  for (UINT box : {IDC_WEAVNEW_SHOWPIC, IDC_WEAVNEW_SHOWFILES, IDC_WEAVNEW_SHOWPROCESS}) {
    // CheckDlgButton changes the tick without telling the page, so the click notice is sent by
    // hand. The tick has to be set first, as the page reads it when the notice comes.
    page->CheckDlgButton(static_cast<int>(box), BST_UNCHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), 0);
  }
  EXPECT_TRUE(page->Splitter(1).IsRectEmpty());
  EXPECT_EQ(page->Splitter(2).top, 0);
  EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_ADDROW).top, 0);
  // Without the top zone the buttons start at 0, so the panels' least top is 30 for the buttons
  // plus 5, which is 35. The controls of the row above can still push it further down.
  EXPECT_EQ(ChildRect(*page, middle), CRect(610, PanelTop(*page, 35), 1195, 700));
  EXPECT_FALSE(page->PicturePanel().IsWindowVisible());
  EXPECT_FALSE(page->FileList().IsWindowVisible());
  // The boxes stay reachable.
  for (UINT box : {IDC_WEAVNEW_SHOWPIC, IDC_WEAVNEW_SHOWFILES, IDC_WEAVNEW_SHOWPROCESS})
    EXPECT_TRUE(client.PtInRect(ItemRect(*page, box).BottomRight() - CSize(1, 1))) << box;
  page->m_pMatrixPanels[0] = page->m_pMatrixPanels[1] = nullptr;
}

// The controls in the row above the matrix (the check boxes, 追加件数 ... the total) stand inside the
// page, clear of the matrix panels and of each other, at a tab's size and maximised.
TEST_F(OrderEntryPageE2eTest, TheRowAboveTheMatrixOverlapsNothingAtTheUsualSizes) {
  StoreSizes(u"", u"", u"");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  std::vector<UINT> controls(std::begin(kRowAboveMatrix), std::end(kRowAboveMatrix));
  // These three stand in the same row but are no part of PanelTop's list, so they are added here
  // for the overlap check.
  controls.insert(controls.end(), {IDC_WEAVNEW_SETSIZE, IDC_WEAVNEW_TOTAL_LABEL, IDC_WEAVNEW_TOTAL});
  for (const CSize size : {CSize(1200, 700), CSize(1366, 700), CSize(1720, 950)}) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    Resize(*page, size.cx, size.cy);
    CRect client;
    page->GetClientRect(&client);
    // The rectangles are collected once for each size, with visible controls only. Hidden ones may
    // lie anywhere, since the user does not see them.
    std::vector<std::pair<UINT, CRect>> shown;
    for (UINT id : controls)
      if (Visible(*page, id)) shown.emplace_back(id, ItemRect(*page, id));
    for (const auto& [id, rect] : shown) {
      CRect inside;
      // The intersection equals the control only when the whole control lies in the client. A
      // control of no size fails too, because IntersectRect gives false for an empty rectangle.
      EXPECT_TRUE(inside.IntersectRect(&rect, &client) && inside == rect) << id;
      for (CWnd* panel : page->m_pMatrixPanels) {
        if (!panel) continue;
        CRect overlap;
        const CRect placed = ChildRect(*page, *panel);
        EXPECT_FALSE(overlap.IntersectRect(&rect, &placed)) << id;
      }
      // Each pair is met twice, once from either side, which does no harm. Controls that only
      // touch pass, as their intersection is empty.
      for (const auto& [other, otherRect] : shown) {
        if (other == id) continue;
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&rect, &otherRect)) << id << " and " << other;
      }
    }
  }
}

TEST_F(OrderEntryPageE2eTest, DraggingTheSplittersStoresTheWidthsOnClose) {
  StoreSizes(u"", u"", u"");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  // A dragged to 120 keeps the least width; C to 40 past A gives the least right width.
  Mouse(*page, WM_LBUTTONDOWN, 302, 500);
  Mouse(*page, WM_LBUTTONUP, 120, 500);
  EXPECT_EQ(page->m_nLeftWidth, 300);
  const int aRight = page->Splitter(0).right;
  // A copy, because the drag moves the splitter and the press point has to come from its old
  // place.
  const CRect c = page->Splitter(2);
  Mouse(*page, WM_LBUTTONDOWN, c.left + 2, 500);
  Mouse(*page, WM_LBUTTONUP, aRight + 40, 500);
  EXPECT_EQ(page->m_nRightWidth, 100);
  // Shown, the first matrix panel keeps its least width.
  EXPECT_EQ(page->Splitter(2).left, aRight + 300);
  // B dragged lower; a drag that leaves the page changes nothing.
  Mouse(*page, WM_LBUTTONDOWN, 800, page->Splitter(1).top + 2);
  Mouse(*page, WM_LBUTTONUP, 800, 380);
  EXPECT_EQ(page->m_nTopHeight, 380);
  Mouse(*page, WM_LBUTTONDOWN, 302, 500);
  // 1500 is outside the 1200 wide page, which ends the drag at once. The release at 700 would
  // otherwise have set a new left width.
  Mouse(*page, WM_MOUSEMOVE, 1500, 500);
  Mouse(*page, WM_LBUTTONUP, 700, 500);
  EXPECT_EQ(page->m_nLeftWidth, 300);
  ClosePage();
  CString x, y, w;
  ReadIniString(u"DlgWeaveOrderNew", u"SizeX", x);
  ReadIniString(u"DlgWeaveOrderNew", u"SizeY", y);
  ReadIniString(u"DlgWeaveOrderNew", u"SizeW", w);
  EXPECT_EQ(x, CString(u"300"));
  EXPECT_EQ(y, CString(u"380"));
  EXPECT_EQ(w, CString(u"100"));
  // Closing has just written the dragged sizes. They are cleared so that a later test without its
  // own StoreSizes starts from the defaults.
  StoreSizes(u"", u"", u"");
}

TEST_F(OrderEntryPageE2eTest, LiteModeLeavesAViewer) {
  // Set before the page opens, because the page takes out buttons and menu items while it is
  // built. TearDown sets it back to 0.
  theApp().m_bLiteMode = 1;
  StoreSizes(u"", u"", u"");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  for (UINT id : {IDC_WEAVNEW_SAVE, IDC_WEAVNEW_ADDROW, IDC_WEAVNEW_DELETEROW, IDC_WEAVNEW_MORE, IDC_WEAVNEW_ADDPROCESS,
                  IDC_WEAVNEW_MANAGEPROCESS})
    EXPECT_FALSE(Visible(*page, id)) << id;
  EXPECT_TRUE(Visible(*page, IDC_WEAVNEW_CANCEL));
  // In lite mode these items are missing from the menu, not just greyed. Among them are the three
  // display items, 33371 to 33373, while the zero-stock item 33515 stays and still works.
  for (UINT item : {33368u, 33367u, 33440u, 35574u, 33371u, 33372u, 33373u})
    EXPECT_FALSE(page->HasMenuCommand(item)) << item;
  for (UINT item : {33369u, 33515u, 33509u}) EXPECT_TRUE(page->HasMenuCommand(item)) << item;
  // The other items stay: the zero-stock colours and the field settings.
  page->RunMoreCommand(33515);
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_CHECKED));
  loom::ui::testing::SaveScreenshot(*page, "order_entry_lite");
}

// The pages the order entry jumps to, standing in for theirs.
class CJumpTargetStandIn : public CTabDialog {
 public:
  CJumpTargetStandIn() : CTabDialog(1015) {}
};

TEST_F(OrderEntryPageE2eTest, TheJumpsAskFirstAndOpenProcessesOrTheStyleStock) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  OpenRecorder recorder;
  ASSERT_TRUE(recorder.CreateEx(0, u"STATIC", u"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  // The page sends its request to the application's main window, so the recorder takes that place
  // for the test. The real one is kept here and put back before the recorder's window is
  // destroyed.
  CWnd* main = AfxGetMainWnd();
  AfxSetMainWnd(&recorder);
  page->m_strCopyKuanhao = u"KS-2024-001";
  // A page not in the program is asked for at once: nothing is closed, the view tells the user.
  RegisterFunctionPageClass(u"CDlgTabProcessMgn", {});
  RegisterFunctionPageClass(u"CDlgKuCunSearch", {});
  for (UINT button : {IDC_WEAVNEW_MANAGEPROCESS, IDC_WEAVNEW_VIEWSTOCK}) {
    recorder.opened.clear();
    loom::ui::testing::ModalResponder responder;
    page->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    EXPECT_TRUE(responder.Shown().empty()) << button;
    ASSERT_EQ(recorder.opened.size(), 1u) << button;
    EXPECT_EQ(recorder.opened[0].first, button == IDC_WEAVNEW_VIEWSTOCK ? 214u : 216u);
  }
  // The pages there: the question first, and the entry closes for them.
  ASSERT_TRUE(RegisterPage<CJumpTargetStandIn>(u"CDlgTabProcessMgn"));
  ASSERT_TRUE(RegisterPage<CJumpTargetStandIn>(u"CDlgKuCunSearch"));
  // Function 0 marks the cases where the user cancels and no request may go out. The stock query
  // is 214 and the process page 216.
  const struct {
    UINT button;
    int answer;
    const char16_t* question;
    WPARAM function;
  } cases[] = {{IDC_WEAVNEW_MANAGEPROCESS, IDCANCEL, u"进入工序管理界面，并关闭当前新建界面，是否继续？", 0},
               {IDC_WEAVNEW_MANAGEPROCESS, IDOK, u"进入工序管理界面，并关闭当前新建界面，是否继续？", 216},
               {IDC_WEAVNEW_VIEWSTOCK, IDCANCEL, u"进入库存查询界面，并关闭当前新建界面，是否继续？", 0},
               {IDC_WEAVNEW_VIEWSTOCK, IDOK, u"进入库存查询界面，并关闭当前新建界面，是否继续？", 214}};
  for (const auto& c : cases) {
    recorder.opened.clear();
    // A new responder for each button press, so that its list holds this press's question alone
    // and the count of 1 is exact.
    loom::ui::testing::ModalResponder responder;
    responder.AnswerMessageBox(c.answer);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
    ASSERT_EQ(responder.Shown().size(), 1u) << c.button;
    EXPECT_EQ(responder.Shown()[0].text, CString(c.question));
    if (c.button == IDC_WEAVNEW_VIEWSTOCK) {
      EXPECT_EQ(responder.Shown()[0].caption, CString(u"温馨提示："));
    }
    if (!c.function) {
      EXPECT_TRUE(recorder.opened.empty()) << c.button;
      continue;
    }
    ASSERT_EQ(recorder.opened.size(), 1u) << c.button;
    EXPECT_EQ(recorder.opened[0].first, c.function);
    // Only the stock query carries a text. It is the style number the page remembers, not one
    // typed in the header by this test.
    if (c.function == 214) {
      EXPECT_EQ(recorder.opened[0].second, CString(u"KS-2024-001"));
    }
  }
  RegisterFunctionPageClass(u"CDlgTabProcessMgn", {});
  RegisterFunctionPageClass(u"CDlgKuCunSearch", {});
  AfxSetMainWnd(main);
  recorder.DestroyWindow();
}

TEST_F(OrderEntryPageE2eTest, TheStockButtonShowsOnlyForAStyleWithStock) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  EXPECT_FALSE(Visible(*page, IDC_WEAVNEW_VIEWSTOCK));
  // Measured while the stock button is hidden; the cases below compare the hint's place with this
  // one.
  const CRect hint = ItemRect(*page, IDC_WEAVNEW_HINT);
  const struct {
    const char16_t* style;
    bool shown;
  } cases[] = {{u"KS-2024-001", true}, {u"KS-NO-STOCK", false}, {u"KS-2024", false}, {u"", false}};
  // The style has to match as a whole: KS-2024 is only the beginning of a style with stock and
  // does not show the button. Shown and hidden cases alternate at the start, so the hint also has
  // to move back.
  for (const auto& c : cases) {
    page->m_strCopyKuanhao = c.style;
    page->CheckStyleStock();
    EXPECT_EQ(Visible(*page, IDC_WEAVNEW_VIEWSTOCK), c.shown) << CString(c.style).ToUtf8();
    // The hint moves right of the shown button.
    EXPECT_EQ(ItemRect(*page, IDC_WEAVNEW_HINT).left, hint.left + (c.shown ? 95 : 0));
  }
  // A typed style number asks for its stock.
  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"KS-2024-001");
  BCGPGRID_ITEM_INFO info;
  info.pItem = GetInputGridValueItem(&page->HeaderGrid(), u"cKuanhao");
  ASSERT_NE(info.pItem, nullptr);
  // Setting the value from code does not stand for a user's edit, so the change notice is sent by
  // hand. The handler takes the style number from the header row into m_strCopyKuanhao and then
  // asks for its stock.
  page->SendMessage(BCGM_GRID_ITEM_CHANGED, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(page->m_strCopyKuanhao, CString(u"KS-2024-001"));
  EXPECT_TRUE(Visible(*page, IDC_WEAVNEW_VIEWSTOCK));
  // A stopped service leaves it hidden.
  Server().Stop();
  page->CheckStyleStock();
  EXPECT_FALSE(Visible(*page, IDC_WEAVNEW_VIEWSTOCK));
  Server().Restart();
}

TEST_F(OrderEntryPageE2eTest, TheFileListShowsTheOrderFilesAndForwardsGestures) {
  StoreSizes(u"", u"", u"");
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  CDlgFileList& list = page->FileList();
  CFileListGrid& grid = list.Grid();
  ASSERT_TRUE(grid.GetSafeHwnd());
  ASSERT_EQ(grid.GetColumnCount(), 11);
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.m_strEmptyHint, CString(u"右键上传文件"));
  EXPECT_TRUE(list.GetSelectedFiles().empty());

  // The staff list names an uploader it holds; another keeps its id.
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  // The staff list is shared by the whole program. It is emptied first, so that zhangsan is the
  // only known uploader, and emptied again at the end, so that later tests do not find him.
  staff->DeleteAll();
  auto person = std::make_unique<CDBPersonInfo_VData>();
  person->cUserID = u"zhangsan";
  person->cUserName = u"张三";
  staff->AddTail(person.release());
  // Document type 4 shows as a standard document, while 0 and 5 both show as other files. The
  // uploaders cover a known id, an unknown id and an empty one.
  const struct {
    const char16_t *name, *uploader, *shownUploader, *kind;
    int size, docType, id;
  } files[] = {{u"design.pdf", u"zhangsan", u"张三", u"标准文档", 2000000, 4, 11},
               {u"plan.xlsx", u"nobody", u"nobody", u"其它文件", 1024, 0, 12},
               {u"note.txt", u"", u"", u"其它文件", 0, 5, 13}};
  std::vector<OrderFileEntry> entries;
  for (const auto& f : files) {
    OrderFileEntry e;
    e.cName = f.name;
    e.nSize = f.size;
    e.cUploadTime = u"2026-10-01 08:00:00";
    e.nFileType = kOrderOtherFiles;
    e.nLibType = 2;
    e.nDocType = f.docType;
    e.cUploaderId = f.uploader;
    e.cSizeTag = u"M";
    e.cTemplateName = u"T1";
    e.nID = f.id;
    entries.push_back(e);
  }
  list.SetFiles(entries);
  ASSERT_EQ(grid.GetRowCount(), 3);
  // The rows keep the order in which the entries were given; SetFiles does not sort them.
  for (int r = 0; r < 3; ++r) {
    CBCGPGridRow* row = grid.GetRow(r);
    EXPECT_EQ(row->GetItem(CDlgFileList::colName)->GetLabel(), CString(files[r].name));
    EXPECT_EQ(row->GetItem(CDlgFileList::colUploader)->GetLabel(), CString(files[r].shownUploader)) << r;
    EXPECT_EQ(row->GetItem(CDlgFileList::colKind)->GetLabel(), CString(files[r].kind)) << r;
    EXPECT_EQ(row->GetItem(CDlgFileList::colSize)->GetLabel(), FormatFileSize(files[r].size));
  }
  // The second row selected comes back as an entry, its uploader and size left out.
  grid.SetCurSel(CBCGPGridItemID(1, 0), SM_SINGLE_ITEM | SM_ROW | SM_SET_ACTIVE_ITEM, TRUE);
  // The entries are rebuilt from the selected rows. The size of plan.xlsx was 1024 and comes back
  // as 0, and its uploader comes back empty, so callers must not rely on these two fields. Each
  // returned entry has nFlag 1.
  const std::vector<OrderFileEntry> chosen = list.GetSelectedFiles();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].cName, CString(u"plan.xlsx"));
  EXPECT_EQ(chosen[0].nID, 12);
  EXPECT_EQ(chosen[0].nFileType, kOrderOtherFiles);
  EXPECT_EQ(chosen[0].nLibType, 2);
  EXPECT_EQ(chosen[0].nDocType, 0);
  EXPECT_EQ(chosen[0].cSizeTag, CString(u"M"));
  EXPECT_EQ(chosen[0].cTemplateName, CString(u"T1"));
  EXPECT_EQ(chosen[0].cUploadTime, CString(u"2026-10-01 08:00:00"));
  EXPECT_EQ(chosen[0].nFlag, 1);
  EXPECT_EQ(chosen[0].nSize, 0);
  EXPECT_TRUE(chosen[0].cUploaderId.IsEmpty());
  staff->DeleteAll();
  loom::ui::testing::SaveScreenshot(*page, "file_list");
}

// Counts what the file list posts to its parent.
class FileListParent : public CWnd {
 public:
  int pastes = 0;
  int opens = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counted and then passed on, so the window otherwise behaves as a plain one.
    if (message == UM_FILE_LIST_PASTE) ++pastes;
    if (message == UM_FILE_LIST_OPEN) ++opens;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(OrderEntryPageE2eTest, CtrlVInTheFileListAsksToPasteEvenWhenEmptyAndADoubleClickToOpen) {
  FileListParent parent;
  ASSERT_TRUE(parent.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  CDlgFileList list(&parent);
  ASSERT_TRUE(list.Create(IDD_ORDER_FILE_LIST, &parent));
  list.SetFiles({});
  QWidget* window = list.GetWidget();
  ASSERT_NE(window, nullptr);
  // The counter runs on over both cases, so the second 1 means that a plain V adds no paste. The
  // plain key is not swallowed either and can go on to the grid.
  const struct {
    bool ctrl;
    BOOL swallowed;
    int pastes;
  } cases[] = {{true, TRUE, 1}, {false, FALSE, 1}};
  for (const auto& c : cases) {
    // The key goes through Qt so that Ctrl counts as held when the dialog looks at the keyboard;
    // the hand-made message below carries only the V. It is released again afterwards, or the
    // second case would see it too.
    if (c.ctrl) QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    MSG msg{};
    msg.hwnd = list.Grid().GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = 'V';
    EXPECT_EQ(list.PreTranslateMessage(&msg), c.swallowed) << c.ctrl;
    if (c.ctrl) QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
    // The list posts its request, so the parent counts nothing until the event loop has run.
    loom::testing::PumpEvents();
    EXPECT_EQ(parent.pastes, c.pastes) << c.ctrl;
  }
  // A double click opens only with a row selected.
  OrderFileEntry entry;
  entry.cName = u"a.pdf";
  list.SetFiles({entry});
  list.SendMessage(BCGM_GRID_ITEM_DBLCLICK, 0, 0);
  loom::testing::PumpEvents();
  EXPECT_EQ(parent.opens, 0);
  list.Grid().SetCurSel(CBCGPGridItemID(0, 0), SM_SINGLE_ITEM | SM_ROW | SM_SET_ACTIVE_ITEM, TRUE);
  ASSERT_NE(list.Grid().GetCurSel(), nullptr);
  list.SendMessage(BCGM_GRID_ITEM_DBLCLICK, 0, 0);
  loom::testing::PumpEvents();
  EXPECT_EQ(parent.opens, 1);
  // The list goes before its parent, whose window holds it as a child.
  list.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(OrderEntryPageE2eTest, AFileWithAKnownDigestIsNotNew) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  auto file = std::make_unique<CDBWeav_FileInfo_VData>();
  file->cFileName = u"a.pdf";
  // Stored in capitals while the first case asks in small letters, so the comparison has to ignore
  // case.
  file->cFileMD5 = u"0CC175B9C0F1B6A831C399E269772661";
  page->ServerFiles().AddTail(file.release());
  const struct {
    const char16_t* md5;
    BOOL check;
    BOOL isNew;
  } cases[] = {{u"0cc175b9c0f1b6a831c399e269772661", TRUE, FALSE},  // same content under another name
               {u"92eb5ffee6ae2fec3ad71c777531578f", TRUE, TRUE},
               {u"92eb5ffee6ae2fec3ad71c777531578f", FALSE, FALSE},
               {u"", TRUE, FALSE}};
  // A file counts as new only when it has a digest, the check is asked for and no server file has
  // that digest. With check FALSE even the unknown digest is not new, and neither is an empty one.
  for (const auto& c : cases) EXPECT_EQ(page->IsNewFile(c.md5, c.check), c.isNew) << CString(c.md5).ToUtf8();
}

TEST_F(OrderEntryPageE2eTest, DeletingPicturesOfANewAndOfAnOpenOrder) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgPic& pictures = page->PicturePanel();
  // Taken before any picture is added, so it is the path shown when there is none. Both later
  // checks compare with it.
  const CString placeholder = pictures.GetPreviewPath();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "order_entry_pictures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "p0.png";
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
  ASSERT_EQ(pictures.AddPicture(0, CString::FromUtf8(file.string())), 1);
  EXPECT_NE(pictures.GetPreviewPath(), placeholder);
  // Nothing selected: nothing happens.
  page->SelectPicture(-1);
  // 33268 deletes the selected picture. With -1 selected it has to leave the list alone and not
  // fall back to the first picture.
  page->SendMessage(WM_COMMAND, 33268, 0);
  EXPECT_EQ(pictures.GetPictureCount(0), 1);
  // The only picture of a new order goes from the page only; the placeholder shows.
  page->SelectPicture(0);
  page->SendMessage(WM_COMMAND, 33268, 0);
  EXPECT_EQ(pictures.GetPictureCount(0), 0);
  // The selection is cleared along with the picture; an index kept at 0 would point into an empty
  // list.
  EXPECT_EQ(page->SelectedPicture(), -1);
  EXPECT_EQ(pictures.GetPreviewPath(), placeholder);

  // An open order whose service list is shorter than the index: nothing changes.
  ASSERT_EQ(pictures.AddPicture(0, CString::FromUtf8(file.string())), 1);
  // Only the two fields are set and the order is not loaded. The panel therefore holds one local
  // picture while the service has its own list for order 1, which lets the two differ in length.
  page->m_bOpenExisting = 1;
  page->m_nOrderId = 1;
  CDBWeav_FileInfo_VList before;
  before.RequestOrderFileList(1, kOrderPictures);
  const int onService = before.GetCount();
  // The index equals the service's count, so it is one past its last picture. The delete finds no
  // file to remove there and has to leave both the panel and the service as they were.
  page->SelectPicture(onService);
  page->SendMessage(WM_COMMAND, 33268, 0);
  EXPECT_EQ(pictures.GetPictureCount(0), 1);
  EXPECT_EQ(page->SelectedPicture(), onService);
  // Asked for anew, since the first list is only a copy of what the service held before the
  // delete.
  CDBWeav_FileInfo_VList after;
  after.RequestOrderFileList(1, kOrderPictures);
  EXPECT_EQ(after.GetCount(), onService);
  // Rotating there marks nothing either.
  page->SendMessage(WM_COMMAND, 33191, 0);
  EXPECT_TRUE(page->EditedPictureIds().empty());
  // Rotating a picture the service holds marks its id for the save.
  ASSERT_GE(onService, 1);
  page->SelectPicture(0);
  page->SendMessage(WM_COMMAND, 33191, 0);
  // What is marked is the file's ID from the service and not its index in the panel. An index
  // would point to another picture as soon as the list changed.
  EXPECT_EQ(page->EditedPictureIds(), (std::set<int>{before.GetAtIndex(0)->ID}));
  EXPECT_EQ(pictures.GetPictureCount(0), 1);
  std::filesystem::remove_all(folder);
}

TEST_F(OrderEntryPageE2eTest, EnterInTheHeaderMovesDownAndKeepsTheLastRow) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CJumpGrid& grid = page->HeaderGrid();
  const int rows = grid.GetRowCount();
  ASSERT_GE(rows, 2);
  const struct { int from, to; } cases[] = {{0, 1}, {rows - 1, rows - 1}};
  for (const auto& c : cases) {
    // Column 1 holds the values. Both cases check it, since Enter has to move down within that
    // column and not to the next one.
    grid.SetCurSel(CBCGPGridItemID(c.from, 1), 0x88, TRUE);
    MSG msg{};
    msg.hwnd = grid.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    // Given to the page's own filter, as the key is handled before it reaches the grid. From the
    // last row the selection stays put instead of leaving the grid or starting again at the top.
    page->PreTranslateMessage(&msg);
    EXPECT_EQ(grid.GetCurSelItemID().m_nRow, c.to) << c.from;
    EXPECT_EQ(grid.GetCurSelItemID().m_nColumn, 1) << c.from;
  }
}

TEST_F(OrderEntryPageE2eTest, TheHintTotalNumberAndCostsAreRedInTheirOwnFont) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  for (size_t i = 0; i < 6; ++i) {
    CColorStatic& text = page->RedText(i);
    ASSERT_TRUE(text.GetSafeHwnd()) << i;
    // A COLORREF keeps red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(text.GetTextColour(), static_cast<COLORREF>(255)) << i;
    LOGFONT font{};
    text.GetLogFont(font);
    EXPECT_EQ(font.lfHeight, 20) << i;
    EXPECT_EQ(font.lfWidth, 10) << i;
    EXPECT_EQ(font.lfCharSet, 136) << i;
    EXPECT_EQ(CString(reinterpret_cast<const char16_t*>(font.lfFaceName)), CString(u"宋体")) << i;
  }
}

TEST_F(OrderEntryPageE2eTest, IssuerOptionsAndProcessButtonsFollowTheUsersRights) {
  const struct {
    const char16_t* user;
    bool issuerOptions;   // right 33
    bool processButtons;  // right 6
  } cases[] = {{u"", true, true}, {u"wenyuan", false, true}, {u"zhangsan", false, false}};
  // Each user needs a new page, because the issuer options and the buttons are settled from the
  // rights of the user who opened the frame. The first user has both rights, the second lacks the
  // issuer options and the third lacks both.
  for (const auto& c : cases) {
    CDlgWeaveOrderNew* page = OpenPage(c.user);
    ASSERT_NE(page, nullptr) << CString(c.user).ToUtf8();
    Resize(*page, 1200, 700);
    ASSERT_NE(GetInputGridValueItem(&page->HeaderGrid(), u"cCusCode"), nullptr);
    EXPECT_EQ(page->IssuerPopupHasOptions() != 0, c.issuerOptions) << CString(c.user).ToUtf8();
    EXPECT_EQ(Visible(*page, IDC_WEAVNEW_ADDPROCESS), c.processButtons) << CString(c.user).ToUtf8();
    EXPECT_EQ(Visible(*page, IDC_WEAVNEW_MANAGEPROCESS), c.processButtons) << CString(c.user).ToUtf8();
    // Without the process list the buttons go too.
    page->RunMoreCommand(33373);
    EXPECT_FALSE(Visible(*page, IDC_WEAVNEW_ADDPROCESS));
    // Switched back before closing, because the display settings are written on close and the next
    // user's page has to start with the process list shown.
    page->RunMoreCommand(33373);
    ClosePage();
  }
}

// The row hint ends before 设置尺码, with or without 查看库存 before it: cut short over a narrow
// right panel, whole over a wide one.
TEST_F(OrderEntryPageE2eTest, TheRowHintEndsBeforeTheSizeButton) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const struct {
    const char16_t* style;
    int right;  // the right panel's width
    int hintWidth;
  } cases[] = {{u"", 300, 5}, {u"KS-2024-001", 300, 0}, {u"", 450, 155}, {u"", 600, 200}, {u"KS-2024-001", 600, 200}};
  // A right panel wider by 150 gives the hint 150 more: 5 at 300 becomes 155 at 450. At 600 it
  // would be 305, above its full width of 200. The stock button takes 95 of that room: at 300
  // nothing is left and the width is 0, at 600 there are still 210 and the hint stays whole.
  for (const auto& c : cases) {
    page->m_strCopyKuanhao = c.style;
    page->CheckStyleStock();
    page->m_nRightWidth = c.right;
    Resize(*page, 1600, 700);
    const CRect hint = ItemRect(*page, IDC_WEAVNEW_HINT);
    const CRect sizes = ItemRect(*page, IDC_WEAVNEW_SETSIZE);
    const std::string what = std::to_string(c.right) + " " + CString(c.style).ToUtf8();
    // A hint of no width covers nothing, and its left edge may lie past the size button, so its
    // place is not checked.
    if (hint.Width() > 0) {
      EXPECT_LE(hint.right, sizes.left) << what;
    }
    EXPECT_EQ(hint.Width(), c.hintWidth) << what;
  }
}

// A scroll-bar request of one matrix panel (5261) moves the other panel's rows; from any other
// window it moves nothing.
TEST_F(OrderEntryPageE2eTest, AScrollRequestOfOneMatrixPanelMovesTheOther) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  // 80 rows are more than the panels can show at this size; without them there would be nothing to
  // scroll and each position would stay 0.
  FillMatrixRows(*page, 80);
  CDlgBCGGrid* info = page->m_pGridColorInfo.get();
  CDlgBCGGrid* sizes = page->m_pGridColorSizes.get();
  ASSERT_TRUE(info && sizes && info->HasGridWindow() && sizes->HasGridWindow());
  const auto position = [](CDlgBCGGrid* panel) { return panel->GetGrid()->GetScrollPos(SB_VERT); };
  const struct {
    const char* what;
    CWnd* from;
    UINT code;
    bool infoMoves;
    bool sizesMove;
  } cases[] = {
      {"colour panel, page down", info, SB_PAGEDOWN, false, true},
      {"size panel, to the bottom", sizes, SB_BOTTOM, true, false},
      {"the page itself", page, SB_BOTTOM, false, false},
      {"no window", nullptr, SB_BOTTOM, false, false},
  };
  for (const auto& c : cases) {
    info->VScroll(SB_TOP, 0);
    sizes->VScroll(SB_TOP, 0);
    ASSERT_EQ(position(info), 0) << c.what;
    ASSERT_EQ(position(sizes), 0) << c.what;
    // The scroll code goes in wParam and the asking panel's window in lParam. Only the other panel
    // moves, since the sender is expected to scroll itself. The page moves nothing when the sender
    // is neither panel or null.
    page->SendMessage(UM_WEAVNEW_SCROLL_OTHER, MAKEWPARAM(c.code, 0), reinterpret_cast<LPARAM>(c.from));
    EXPECT_EQ(position(info) > 0, c.infoMoves) << c.what;
    EXPECT_EQ(position(sizes) > 0, c.sizesMove) << c.what;
  }
}

TEST_F(OrderEntryPageE2eTest, ANewOrderStartsWithTheWageOfTheFirstFlaggedProcess) {
  // The application's processes for this test: three, of which the case flags one (or none).
  CDBProcessList& processes = theApp().g_processList;
  // Full copies and not pointers, because DeleteAll below destroys the originals. They are copied
  // back at the end, so that later tests find the application's processes again.
  CDBProcessList kept;
  for (int i = 0; i < processes.GetCount(); ++i) {
    auto copy = std::make_unique<CDBProcessData>();
    copy->Copy(*processes.GetAtIndex(i));
    kept.AddTail(copy.release());  // the list owns it
  }
  const struct {
    const char* what;
    int flagged;  // the index of the one process whose flag has bit 0; -1 none
    double wage;
  } cases[] = {{"the second", 1, 2.75}, {"the first", 0, 9.0}, {"none", -1, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    processes.DeleteAll();
    for (int i = 0; i < 3; ++i) {
      auto process = std::make_unique<CDBProcessData>();
      process->ID = 900 + i;
      process->cName.Format(u"工序%d", i);
      // 3 and 2 both have bit 1 set and differ only in bit 0, so a check for any non-zero flag
      // would wrongly take the first process each time.
      process->nFlag = i == c.flagged ? 3 : 2;
      // Only the second process costs 2.75, so the wage found tells which one was chosen. With the
      // first one flagged it is 9.
      process->dPrice = i == 1 ? 2.75 : 9.0;
      processes.AddTail(process.release());
    }
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    // The factory shows the wage in the header.
    if (!Row(*page, u"fWages")) {
      page->FieldSettings().AddCopy(CDBGridFieldSet(u"fWages", u"工价", 2, 98));
      page->BuildHeaderGrid(FALSE);
    }
    ASSERT_NE(Row(*page, u"fWages"), nullptr);
    // Called again because the wage row may have been added just now, after the page set its
    // defaults on opening.
    page->InitDefaultWage();
    // An empty text reads as 0, so the case without a flagged process passes whether the row is
    // left empty or shows a zero.
    EXPECT_DOUBLE_EQ(_wtof(GetInputGridValue(&page->HeaderGrid(), u"fWages")), c.wage);
    ClosePage();
  }
  processes.DeleteAll();
  for (int i = 0; i < kept.GetCount(); ++i) {
    auto copy = std::make_unique<CDBProcessData>();
    copy->Copy(*kept.GetAtIndex(i));
    processes.AddTail(copy.release());
  }
}

TEST_F(OrderEntryPageE2eTest, AnEditedPerPieceWeightReachesEveryMatrixRowOfBothPanels) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  FillMatrixRows(*page, 3);
  CBCGPGridRow* weight = Row(*page, u"fPerWeight");
  ASSERT_NE(weight, nullptr);
  // This only fills the header cell. The matrix rows change when the notice below arrives, which
  // names the item, its row id and the header grid as the sending control.
  SetInputGridValue(&page->HeaderGrid(), u"fPerWeight", u"0.25");
  BCGPGRID_ITEM_INFO info{};
  info.pItem = weight->GetItem(1);
  info.nRow = weight->GetRowId();
  page->SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_WEAVNEW_HEADER_GRID, reinterpret_cast<LPARAM>(&info));
  for (CDlgBCGGrid* panel : {page->m_pGridColorInfo.get(), page->m_pGridColorSizes.get()}) {
    for (int row = 0; row < 3; ++row) {
      CString text;
      panel->GetCellText(text, row, u"gWeight");
      // Compared as a number, so the count of decimals shown in the cell does not matter.
      EXPECT_DOUBLE_EQ(_wtof(text), 0.25) << row;
    }
  }
}

TEST_F(OrderEntryPageE2eTest, EnterOnTheLastHeaderRowOpensTheFirstMainColourCell) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  FillMatrixRows(*page, 3);
  // Where the second panel shows its colour column its cell opens, else the first panel's.
  for (const bool secondShowsColours : {true, false}) {
    SCOPED_TRACE(secondShowsColours ? "second panel" : "first panel");
    CDlgBCGGrid* sizes = page->m_pGridColorSizes.get();
    int sizesColumn = -1;
    ASSERT_TRUE(sizes->GetFieldColumn(sizesColumn, u"MainColor"));
    // The page decides by the visible column and not by whether the field exists, since both
    // panels have a MainColor column.
    sizes->GetGrid()->SetColumnVisible(sizesColumn, secondShowsColours);
    CDlgBCGGrid* target = secondShowsColours ? sizes : page->m_pGridColorInfo.get();
    int column = -1;
    ASSERT_TRUE(target->GetFieldColumn(column, u"MainColor"));
    // Starts from row 2, so that an editor in row 0 shows the page really moved there and did not
    // just open the current row.
    target->SelectRow(2);
    EXPECT_EQ(page->SendMessage(UM_GRID_ENTER_LAST_ROW, 0, 0), 1);
    CBCGPGridItem* edited = target->GetGrid()->GetEditedItem();
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->GetParentRow(), target->GetGrid()->GetRow(0));
    EXPECT_EQ(edited->GetColumnId(), column);
    // The edit is ended without keeping its text. An editor left open would still be there in the
    // next pass and could pass for the new one.
    target->GetGrid()->EndEditItem(FALSE);
  }
}

TEST_F(OrderEntryPageE2eTest, TheWheelOfOneMatrixPanelMovesTheOtherWhenTheyDiffer) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  Resize(*page, 1200, 700);
  FillMatrixRows(*page, 80);
  CDlgBCGGrid* info = page->m_pGridColorInfo.get();
  CDlgBCGGrid* sizes = page->m_pGridColorSizes.get();
  ASSERT_TRUE(info->HasGridWindow() && sizes->HasGridWindow());
  const auto position = [](CDlgBCGGrid* panel) { return panel->GetGrid()->GetScrollPos(SB_VERT); };
  // One notch of the wheel towards the user. The short is widened as a WORD, so wParam holds
  // 0xFF88 and no sign bits above the low word.
  const WPARAM down = static_cast<WORD>(static_cast<short>(-120));
  const struct {
    const char* what;
    CDlgBCGGrid* scrolled;  // moved before the notice; null: neither
    CWnd* from;
    bool infoMoves, sizesMove;
  } cases[] = {
      {"the colour panel moved", info, info, true, true},
      {"the size panel moved", sizes, sizes, true, true},
      {"both in step", nullptr, info, false, false},
      {"the page itself", info, page, true, false},
  };
  for (const auto& c : cases) {
    info->VScroll(SB_TOP, 0);
    sizes->VScroll(SB_TOP, 0);
    if (c.scrolled) c.scrolled->VScroll(SB_PAGEDOWN, 0);
    // Unlike the scroll request above, this notice comes after the sender has moved, and the page
    // brings the other panel to the same place. When both are in step nothing moves, although the
    // wheel value says down. From another window it is answered with 1 and ignored.
    EXPECT_EQ(page->SendMessage(UM_GRID_SCROLLED, down, reinterpret_cast<LPARAM>(c.from)), 1) << c.what;
    EXPECT_EQ(position(info) > 0, c.infoMoves) << c.what;
    EXPECT_EQ(position(sizes) > 0, c.sizesMove) << c.what;
  }
}

TEST_F(OrderEntryPageE2eTest, TheLeftPanelsLookIsCopiedToTheRightOneAlone) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* info = page->m_pGridColorInfo.get();
  CDlgBCGGrid* sizes = page->m_pGridColorSizes.get();
  tag_GridCtrl_TableAtrri left, right;
  info->GetTableAttrFromGrid(left);
  sizes->GetTableAttrFromGrid(right);
  // Kept to show that only the look is copied. The two panels have different columns, and copying
  // the column map as well would overwrite the right panel's own.
  const size_t rightColumns = right.mapColumns.size();
  left.DataRowHeight = 47;
  left.FooterFont = 23;
  left.isShowSumBar = 0;
  info->SetTableAttr(left, 2);
  // From the right panel nothing is copied.
  page->SendMessage(UM_GRID_LAYOUT_CHANGED, reinterpret_cast<WPARAM>(sizes), 0);
  sizes->GetTableAttrFromGrid(right);
  EXPECT_NE(right.DataRowHeight, 47);
  page->SendMessage(UM_GRID_LAYOUT_CHANGED, reinterpret_cast<WPARAM>(info), 0);
  sizes->GetTableAttrFromGrid(right);
  EXPECT_EQ(right.DataRowHeight, 47);
  EXPECT_EQ(right.FooterFont, 23);
  EXPECT_EQ(right.isShowSumBar, 0);
  EXPECT_EQ(right.mapColumns.size(), rightColumns);
}

TEST_F(OrderEntryPageE2eTest, FieldsListedUnderTableIndexZeroAreLeftOutOfTheHeader) {
  {
    // A first opening with nothing listed shows that the memo is normally in the header, so its
    // absence later comes from the list alone.
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(Row(*page, u"cMemo"), nullptr);
    ClosePage();
  }
  // Written in capitals, so the match with cMemo has to ignore case. The style number is listed
  // under index 1, which does not concern the header, and has to stay.
  GetTableIndexFieldNames()[0] = {u"CMEMO"};
  GetTableIndexFieldNames()[1] = {u"cKuanhao"};
  CDlgWeaveOrderNew* page = OpenPage();
  // Cleared as soon as the page is built and before any ASSERT can return, because the table is
  // shared and would take the memo out of other tests' headers.
  GetTableIndexFieldNames().clear();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Row(*page, u"cMemo"), nullptr);
  EXPECT_NE(Row(*page, u"cKuanhao"), nullptr);
  // The field stays in the settings and is only left out of the grid, so the header has one row
  // fewer than there are settings, and row numbers do not match setting indexes.
  EXPECT_EQ(page->HeaderGrid().GetRowCount(), page->FieldSettings().GetCount() - 1);
}

}  // namespace
