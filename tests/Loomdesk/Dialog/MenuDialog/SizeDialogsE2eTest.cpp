// 尺码管理 through the frame and the order size-chart editor against loomserve:
// the seeded schemes, new and deleted schemes, parts added once, the save's
// refusals, the close question, and the editor's chart, schemes and sizes.
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "Clipboard.h"
#include "CodePage.h"
#include "DBDataDic.h"
#include "DBListHelpers.h"
#include "DlgAddParts.h"
#include "DlgEditSize.h"
#include "DlgSizeMgn.h"
#include "MenuDialogPages.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "SearchEdits.h"
#include "TipDlgDictionary.h"
#include "WaitUntil.h"

namespace ui = loom::ui;

namespace {

// Drives the scheme page and the order chart editor in live windows and compares what they show
// with lists requested anew from the service. An answer for a modal dialog or message box is
// queued with m_responder before the call that opens it, since that call does not return until the
// box is closed. Page tests call the page's handlers directly, while editor tests do their steps
// inside the dialog. A value set in a grid cell reaches the scheme when a handler commits the
// grid, so grid, scheme and service are checked separately.
constexpr UINT kPopValueEdit = 2181;
constexpr UINT kTipNameEdit = IDC_TIP_DIC_NAME;

std::vector<CString> ListLines(CBCGPListBox& list) {
  std::vector<CString> lines;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    lines.push_back(text);
  }
  return lines;
}

std::vector<CString> GridParts(CSizeChartGrid& grid) {
  std::vector<CString> parts;
  for (int r = 0; r < grid.GetRowCount(); ++r) parts.push_back(grid.PartAt(r));
  return parts;
}

// Reloads the list from the service before searching, so the answer is what was really stored;
// null means that no scheme has the name. The pointer leads into schemes, so don't use it after
// another call with the same list.
const CSizeMgnData* ServiceScheme(CSizeMgnList& schemes, const CString& name) {
  schemes.LoadSchemes();
  return schemes.FindByName(name);
}

// Opens the scheme page in a frame. The pages are registered in SetUp, before a test asks for one
// by its number, and the helpers replace the user's click on a scheme and the typed scheme name.
class SizeSchemePageE2e : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterMenuDialogPages();
  }
  CDlgSizeMgnTab* Open() { return OpenPage<CDlgSizeMgnTab>(234); }
  static void Select(CDlgSizeMgnTab& page, const CString& name) {
    page.m_lstSchemes.SetCurSel(page.m_lstSchemes.FindStringExact(-1, name));
    // As in MFC, setting the selection from code sends no notification, so the handler is called
    // by hand.
    page.OnSchemeSelChange();
  }
  void AnswerName(const CString& name) {
    // The name is captured by copy, because the lambda runs later, when the dialog opens.
    // Returning 0 keeps IDOK as the result.
    m_responder.AnswerDialog("CDlgPopValue", IDOK, [name](CWnd& dialog) {
      dialog.SetDlgItemText(kPopValueEdit, name);
      return 0;
    });
  }
};

TEST_F(SizeSchemePageE2e, LoadsTheSchemesAndSavesNewSchemesPartsAndOrder) {
  CDlgSizeMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ListLines(page->m_lstSchemes), (std::vector<CString>{u"标准女款", u"默认方案", u"童装&小"}));
  EXPECT_EQ(GridParts(page->m_grid), (std::vector<CString>{u"胸围", u"衣长", u"肩宽", u"袖长"}));
  // The first scheme in the list is the one shown on opening, here 标准女款 with its three sizes.
  EXPECT_EQ(page->m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"M", u"L"}));

  Select(*page, u"默认方案");
  EXPECT_EQ(GridParts(page->m_grid), (std::vector<CString>{u"胸围", u"衣长"}));
  CString mark;
  page->m_edtMark.GetWindowText(mark);
  EXPECT_EQ(mark, CString(u"平铺测量"));

  // The default scheme stays.
  page->OnDeleteScheme();
  EXPECT_EQ(LastTip(), CString(u"默认方案不能删除！"));
  // The refusal has to leave the list untouched, not just show the tip.
  EXPECT_EQ(page->m_schemes.GetCount(), 3);

  // A typed value survives a new scheme copied from the current one.
  page->m_grid.GetRow(0)->GetItem(1)->SetValue(_variant_t(91.5), FALSE);
  AnswerName(u"秋款\"A&B");
  page->OnAddScheme();
  ASSERT_EQ(page->m_schemes.GetCount(), 4);
  EXPECT_EQ(page->m_strCurScheme, CString(u"秋款\"A&B"));
  EXPECT_EQ(GridParts(page->m_grid), (std::vector<CString>{u"胸围", u"衣长"}));
  EXPECT_EQ(page->m_grid.GetRow(0)->GetItem(1)->GetValue(), _variant_t(91.5));
  // The name is taken already, so the page refuses it after the dialog was closed with OK.
  AnswerName(u"默认方案");
  page->OnAddScheme();
  EXPECT_EQ(LastTip(), CString(u"方案已存在，不能重复添加！"));

  // A part from the picker, then the save.
  m_responder.AnswerDialog("CDlgAddParts", IDOK, [](CWnd& dialog) {
    // 胸围 is in the chart already, so just 领口 is appended. The full-width comma separates the two
    // names.
    dialog.SetDlgItemText(IDC_ADD_PARTS_EDIT, u"领口，胸围");
    ui::testing::SaveScreenshot(dialog, "size_parts");
    return 0;
  });
  page->OnAddPartsButton();
  EXPECT_EQ(GridParts(page->m_grid), (std::vector<CString>{u"胸围", u"衣长", u"领口"}));
  EXPECT_EQ(page->m_grid.GetRow(0)->GetItem(1)->GetValue(), _variant_t(91.5));  // committed first
  page->m_edtMark.SetWindowText(u"秋季\"款");
  EXPECT_TRUE(page->HasUnsavedChanges());
  page->OnOK();
  EXPECT_EQ(LastTip(), CString(u"更新成功"));
  EXPECT_FALSE(page->HasUnsavedChanges());
  // The saved remark is offered first by the remark edit from now on.
  CString offered;
  page->m_edtMark.GetItemText(0, offered);
  EXPECT_EQ(offered, CString(u"秋季\"款"));
  ui::testing::SaveScreenshot(*page, "size_schemes");

  CSizeMgnList service;
  const CSizeMgnData* saved = ServiceScheme(service, u"秋款\"A&B");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->cMark, CString(u"秋季\"款"));
  // 3 parts with 3 sizes each make 9 rows, and iSort counts them from 1 without a gap.
  ASSERT_EQ(saved->m_rows.GetCount(), 9);
  for (int i = 0; i < saved->m_rows.GetCount(); ++i) EXPECT_EQ(saved->m_rows.GetAtIndex(i)->iSort, i + 1);
  EXPECT_DOUBLE_EQ(saved->m_rows.GetAtIndex(0)->fData, 91.5);
  ASSERT_NE(service.FindByName(u"标准女款"), nullptr);
  // 4 parts with 3 sizes each: saving the page must not lose the rows of schemes that were not
  // edited.
  EXPECT_EQ(service.FindByName(u"标准女款")->m_rows.GetCount(), 12);  // every scheme sent again
  CDBSizePartList parts;
  ASSERT_TRUE(parts.RequestList());
  ASSERT_NE(parts.FindByName(u"领口"), nullptr);
  EXPECT_EQ(parts.GetCount(), 5);
  EXPECT_TRUE(page->m_state.m_newParts.empty());  // a second save sends no part again

  // A scheme without rows stops the save before anything is sent.
  page->m_edtMark.SetWindowText(u"不会保存");
  page->OnClearPartsCommand();
  page->OnOK();
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"方案[秋款\"A&B]部位尺码数据为空，请重新输入！"));
  // The remark 不会保存 was typed before the refused save, so finding the old remark on the service
  // proves that nothing was sent.
  EXPECT_EQ(ServiceScheme(service, u"秋款\"A&B")->cMark, CString(u"秋季\"款"));

  // Closing asks while changes are unsaved; Cancel keeps the tab.
  m_responder.AnswerMessageBox(IDCANCEL);
  // 1 keeps the tab open and 0, as at the end of this test, lets it close.
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 1);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"当前界面有数据未保存，确定继续关闭？"));

  // 删除 asks, then the scheme is gone from the service.
  m_responder.AnswerMessageBoxContaining(u"确定要删除方案", IDOK);
  page->OnDeleteScheme();
  EXPECT_EQ(ServiceScheme(service, u"秋款\"A&B"), nullptr);
  EXPECT_EQ(page->m_schemes.GetCount(), 3);
  // After the deletion the first scheme of the list becomes the current one.
  EXPECT_EQ(page->m_strCurScheme, CString(u"标准女款"));
  EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), 0);
}

TEST_F(SizeSchemePageE2e, ADictionaryChangeBringsItsSizesIntoTheGridAndKeepsTypedValues) {
  CDlgSizeMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  // The scheme holds a size the dictionary lacks: it has no column yet.
  page->m_pCurScheme->m_sizes.push_back(u"页XL");
  page->FillGrid();
  ASSERT_EQ(page->m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"M", u"L"}));
  // This value exists in the grid alone. Refilling the grid without committing it first would lose
  // it.
  page->m_grid.GetRow(0)->GetItem(1)->SetValue(_variant_t(77.5), FALSE);
  // 数据字典 adds the size and tells the open pages.
  CDBDataDicData entry;
  entry.cTreeCate = u"成衣尺码";
  entry.cTreeName = u"页XL";
  entry.cUCode = PageHost().g_factoryCode;
  ASSERT_TRUE(entry.RequestAddChild());
  // The shared dictionary is renewed before the message goes out, so that a page handling it meets
  // the new size.
  CDBDicTreeItemList::RefreshShared();
  static const UINT dictionaryChanged = GetUpdateDictionaryMessage();
  page->SendMessage(dictionaryChanged);
  EXPECT_EQ(page->m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"M", u"L", u"页XL"}));
  EXPECT_EQ(page->m_grid.GetRow(0)->GetItem(1)->GetValue(), _variant_t(77.5)) << "committed first";
  // The dictionary as the other tests know it.
  CDBDataDicList sizes;
  ASSERT_TRUE(sizes.RequestList(u"成衣尺码", CString()));
  for (int i = 0; i < sizes.GetCount(); ++i) {
    // Deleting goes by the code that the service gave the entry, so the list is requested again
    // and searched by name to find it.
    if (const CDBDataDicData* size = sizes.GetAtIndex(i); size->cTreeName == CString(u"页XL")) {
      EXPECT_TRUE(CDBDataDicData::RequestDeleteByCode(u"成衣尺码", size->cTreeCodeNew, PageHost().g_factoryCode));
    }
  }
  // Without this the shared dictionary would go on offering the deleted size.
  CDBDicTreeItemList::RefreshShared();
}

TEST_F(SizeSchemePageE2e, PastesFromTheClipboardAndRefusesDuplicates) {
  CDlgSizeMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  Select(*page, u"默认方案");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The text goes onto the clipboard as code page 936 bytes, not as Unicode. EmptyClipboard has to
  // come between opening and writing, and the clipboard is closed before the page reads it.
  ClipboardWriteAnsiText(Utf16ToCodePage(u"胸围\t1\t2\t3\r\n下摆\t4\t5\t6\r\n", 936));
  CloseClipboard();
  page->m_grid.SetCurSel(CBCGPGridItemID(0, 0));
  page->OnPasteCommand();
  // The paste starts at row 0 with two lines, so 衣长 in row 1 is renamed to 下摆.
  EXPECT_EQ(GridParts(page->m_grid), (std::vector<CString>{u"胸围", u"下摆"}));
  EXPECT_EQ(page->m_pCurScheme->m_parts.size(), 2u);  // committed after the paste
  // 胸围 was known, so 下摆 is the one name to be added to the part list at the next save.
  EXPECT_EQ(page->m_state.m_newParts, (std::vector<CString>{u"下摆"}));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ClipboardWriteAnsiText(Utf16ToCodePage(u"胸围\t1\r\n胸围\t2\r\n", 936));
  CloseClipboard();
  page->OnPasteCommand();
  EXPECT_EQ(LastTip(), CString(u"粘贴的数据中有重复的部位！"));

  // A duplicate part stops the switch to another scheme.
  page->m_grid.GetRow(1)->GetItem(0)->SetValue(_variant_t(CString(u"胸围")), FALSE);
  // Leaving a scheme commits its grid first. That fails on the duplicate, so the current scheme
  // stays 默认方案 even though another line was selected in the list.
  Select(*page, u"童装&小");
  EXPECT_EQ(LastTip(), CString(u"存在同名部位请修改！"));
  EXPECT_EQ(page->m_strCurScheme, CString(u"默认方案"));
}

TEST_F(SizeSchemePageE2e, CtrlVPastesOnThePageAndVAloneDoesNot) {
  CDlgSizeMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  Select(*page, u"默认方案");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ClipboardWriteAnsiText(Utf16ToCodePage(u"腰围\t7\t8\t9\r\n", 936));
  CloseClipboard();
  QWidget* widget = page->GetWidget();
  ASSERT_NE(widget, nullptr);
  const struct {
    bool ctrl;
    BOOL consumed;
    std::vector<CString> parts;
  } cases[] = {{false, FALSE, {u"胸围", u"衣长"}}, {true, TRUE, {u"腰围", u"衣长"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ctrl ? "Ctrl+V" : "V");
    page->m_grid.SetCurSel(CBCGPGridItemID(0, 0));
    // A WM_KEYDOWN message says nothing about Ctrl, so the key has to be really down for the
    // handler to see it. It is released after the call, or it would still count as held later.
    if (c.ctrl) QTest::keyPress(widget, Qt::Key_Control, Qt::ControlModifier);
    MSG msg{};
    msg.hwnd = page->m_grid.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = 'V';
    // PreTranslateMessage is virtual, so calling it through CWnd still runs the page's own
    // version.
    CWnd& window = *page;
    EXPECT_EQ(window.PreTranslateMessage(&msg), c.consumed);
    if (c.ctrl) QTest::keyRelease(widget, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(GridParts(page->m_grid), c.parts);
  }
  // The paste went into the scheme at once.
  ASSERT_EQ(page->m_pCurScheme->m_parts.size(), 2u);
  EXPECT_EQ(page->m_pCurScheme->m_parts[0].first, CString(u"腰围"));
  EXPECT_TRUE(page->HasUnsavedChanges());
}

// The label panel's delete marker: shown on the label the mouse rests on, gone at the next rest;
// a release in its square deletes that label, one above every label deletes nothing; Cancel sends
// nothing to the service.
TEST_F(SizeSchemePageE2e, TheDeleteMarkerDeletesTheLabelItRestsOn) {
  ASSERT_TRUE(OpenFrame());
  // The list before the dialog is kept to show at the end that deleting a label and cancelling
  // changed nothing on the service.
  CDBSizePartList before;
  ASSERT_TRUE(before.RequestList());
  ASSERT_NE(before.FindByName(u"衣长"), nullptr);
  m_responder.AnswerDialog("CDlgAddParts", IDCANCEL, [](CWnd& dialog) {
    CDlgChildLabel& panel = dynamic_cast<CDlgAddParts&>(dialog).m_labelPanel;
    // The label rectangles are filled in by painting, so a paint is forced and waited for before
    // one is read.
    panel.Invalidate();
    panel.UpdateWindow();
    loom::testing::PumpEvents();
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return panel.m_labelRects.count(u"衣长") > 0; }));
    // at() would throw for a missing label; returning 0 closes the dialog with Cancel after the
    // failed check.
    if (panel.m_labelRects.count(u"衣长") == 0) return 0;
    const CRect label = panel.m_labelRects.at(u"衣长");
    CPoint rest = label.CenterPoint();
    panel.ClientToScreen(&rest);
    // The timer message carries no position, so the real cursor is put on the label's centre.
    QCursor::setPos(rest.x, rest.y);
    // Sending the timer message directly saves waiting for the mouse to rest and makes the moment
    // exact.
    panel.SendMessage(WM_TIMER, 200, 0);
    EXPECT_TRUE(panel.m_bDeleteMarkShown);
    // The marker is a square of 20 by 20 pixels at the label's right end, reaching 5 pixels above
    // the label.
    EXPECT_EQ(panel.m_rectDeleteMark, CRect(label.right - 20, label.top - 5, label.right, label.top + 15));
    panel.SendMessage(WM_TIMER, 200, 0);  // the next rest hides it
    EXPECT_FALSE(panel.m_bDeleteMarkShown);

    // In the square but above every label: nothing goes.
    const size_t count = panel.m_labels.size();
    // 2 pixels above the label is still inside the square, which starts 5 pixels above it.
    panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.right - 10, label.top - 2));
    loom::testing::PumpEvents();
    EXPECT_EQ(panel.m_labels.size(), count);
    // In the square on the label: the label goes, and its selection stays in the edit.
    panel.ToggleLabel(u"衣长");
    CString typed;
    dialog.GetDlgItemText(IDC_ADD_PARTS_EDIT, typed);
    EXPECT_EQ(typed, CString(u"衣长"));
    // 3 pixels below the top edge is inside both the square and the label. The label may go after
    // the message has returned, hence the wait.
    panel.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.right - 10, label.top + 3));
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return panel.m_labels.count(u"衣长") == 0; }));
    EXPECT_EQ(panel.m_labels.size(), count - 1);
    EXPECT_TRUE(panel.m_bLabelsChanged);
    dialog.GetDlgItemText(IDC_ADD_PARTS_EDIT, typed);
    EXPECT_EQ(typed, CString(u"衣长"));
    return 0;
  });
  std::vector<CString> names;
  // FALSE is the result of Cancel, and the changed labels are dropped with it.
  EXPECT_FALSE(PickPartNames(names));
  CDBSizePartList after;
  ASSERT_TRUE(after.RequestList());
  EXPECT_EQ(after.GetCount(), before.GetCount());
  EXPECT_NE(after.FindByName(u"衣长"), nullptr);
}

// A loomserve of its own, whose schemes the test deletes: without 默认方案 the editor starts from
// the first scheme; without any scheme 新增 adds an empty one.
class SizeSchemesDeletedE2e : public SizeSchemePageE2e {};

TEST_F(SizeSchemesDeletedE2e, TheEditorTakesTheFirstSchemeAndTheEmptyPageAddsAnEmptyScheme) {
  ASSERT_TRUE(OpenFrame());
  // A scheme and its rows are stored separately, so each takes a request of its own.
  ASSERT_TRUE(CDBSizeScheme::RequestDelete(kDefaultSchemeName));
  ASSERT_TRUE(CDBSizeScheme::RequestDeleteDatas(kDefaultSchemeName));
  {
    // The editor gets no chart and no sizes here, so what it shows comes from the scheme it chose
    // itself.
    CDlgEditSize editor(nullptr);
    m_responder.AnswerDialog("CDlgEditSize", IDCANCEL, [](CWnd& dialog) {
      auto& e = dynamic_cast<CDlgEditSize&>(dialog);
      CString scheme;
      e.m_cmbScheme.GetLBText(e.m_cmbScheme.GetCurSel(), scheme);
      EXPECT_EQ(scheme, CString(u"标准女款"));
      EXPECT_EQ(GridParts(e.m_grid), (std::vector<CString>{u"胸围", u"衣长", u"肩宽", u"袖长"}));
      return 0;
    });
    editor.DoModal();
  }
  for (const char16_t* name : {u"标准女款", u"童装&小"}) {
    ASSERT_TRUE(CDBSizeScheme::RequestDelete(name));
    ASSERT_TRUE(CDBSizeScheme::RequestDeleteDatas(name));
  }
  CloseFrame();  // the page opens in a frame of its own
  CDlgSizeMgnTab* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->m_schemes.IsEmpty());
  // With no scheme at all the pointer is null, so handlers must allow for that; OnAddScheme,
  // called next, works from this state.
  EXPECT_EQ(page->m_pCurScheme, nullptr);
  EXPECT_EQ(page->m_grid.GetRowCount(), 0);
  AnswerName(u"新方案");
  page->OnAddScheme();
  ASSERT_NE(page->m_pCurScheme, nullptr);
  EXPECT_EQ(page->m_strCurScheme, CString(u"新方案"));
  EXPECT_TRUE(page->m_pCurScheme->m_parts.empty());
  EXPECT_TRUE(page->m_pCurScheme->m_rows.IsEmpty());
  EXPECT_EQ(ListLines(page->m_lstSchemes), (std::vector<CString>{u"新方案"}));

  // Without part names on the service the picker offers the 64 built-in ones.
  ASSERT_TRUE(CDBSizePartList::RequestReset(PageHost().g_factoryCode, CSizePartNameMap(), nullptr));
  CSizePartNameMap held;
  CDBSizePartList::RequestPartNames(held);
  // Proves the starting point: if names were still held, the 64 labels below could come from the
  // service.
  ASSERT_TRUE(held.empty());
  m_responder.AnswerDialog("CDlgAddParts", IDCANCEL, [](CWnd& dialog) {
    EXPECT_EQ(dynamic_cast<CDlgAddParts&>(dialog).m_labelPanel.m_labels.size(), 64u);
    return 0;
  });
  std::vector<CString> names;
  EXPECT_FALSE(PickPartNames(names));
}

// Runs the editor the way an order page would. The chart and sizes are copied in, and copied back
// after IDOK alone, so a cancelled edit cannot reach the caller's data.
class SizeEditorE2e : public PageE2eTest {
 protected:
  // Opens the editor on the chart and sizes; act runs inside it; its result.
  int Edit(CWeavSizeMgnData& chart, std::vector<CString>& sizes, std::function<int(CDlgEditSize&)> act) {
    CDlgEditSize editor(nullptr);
    editor.m_chart.CopyFrom(chart);
    editor.m_pickedSizes = sizes;
    // IDCANCEL applies if act returns 0; IDOK from act takes its place.
    m_responder.AnswerDialog("CDlgEditSize", IDCANCEL,
                             [act](CWnd& dialog) { return act(dynamic_cast<CDlgEditSize&>(dialog)); });
    const int result = static_cast<int>(editor.DoModal());
    if (result == IDOK) {
      sizes = editor.m_pickedSizes;
      chart.CopyFrom(editor.m_chart);
    }
    return result;
  }
  static CString ComboText(CDlgEditSize& editor) {
    CString text;
    // Without a selection GetCurSel is negative and there is no line to read, so the text stays
    // empty.
    if (editor.m_cmbScheme.GetCurSel() >= 0) editor.m_cmbScheme.GetLBText(editor.m_cmbScheme.GetCurSel(), text);
    return text;
  }
};

TEST_F(SizeEditorE2e, ANewChartStartsFromTheDefaultSchemeWithTheOrdersDictionarySizes) {
  ASSERT_TRUE(OpenFrame());
  CWeavSizeMgnData chart;
  // Not in dictionary order and with one size the dictionary lacks: the grid sorts and leaves out,
  // but the caller's list must come back exactly like this.
  std::vector<CString> sizes{u"M", u"S", u"均码"};
  const int result = Edit(chart, sizes, [](CDlgEditSize& editor) {
    EXPECT_EQ(ComboText(editor), CString(u"默认方案"));
    EXPECT_EQ(GridParts(editor.m_grid), (std::vector<CString>{u"胸围", u"衣长"}));
    EXPECT_EQ(editor.m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"M"}));  // 均码 is no dictionary size
    // Row 1 is 衣长 and column 2 is M; the same cell is looked up by these names after OK.
    editor.m_grid.GetRow(1)->GetItem(2)->SetValue(_variant_t(70.0), FALSE);
    ui::testing::SaveScreenshot(editor, "size_chart_editor");
    return IDOK;
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(chart.m_schemeName, CString(u"默认方案"));
  EXPECT_EQ(sizes, (std::vector<CString>{u"M", u"S", u"均码"}));
  // 2 parts with the 2 sizes shown make 4 rows; 均码 had no column and gets none.
  EXPECT_EQ(chart.m_rows.GetCount(), 4);
  const auto* length = DBFindFirst<CDBWeavSizeDatas>(chart.m_rows, [](const CDBWeavSizeDatas& r) {
    return r.cPosition == CString(u"衣长") && r.cSize == CString(u"M");
  });
  ASSERT_NE(length, nullptr);
  EXPECT_DOUBLE_EQ(length->fData, 70);
  EXPECT_EQ(length->cScheme, CString(u"默认方案"));
  CString text;
  chart.GetRowsForSizes(text, {u"M"}, 41);
  // The 41 passed in is written into the rows as nWeavID, which ties them to that order.
  EXPECT_NE(text.Find(u"\"nWeavID\":41"), -1);
}

TEST_F(SizeEditorE2e, AChartKeepsItsSchemeAndTheComboSwitchesIt) {
  ASSERT_TRUE(OpenFrame());
  CWeavSizeMgnData chart;
  chart.m_schemeName = u"童装&小";
  CDBWeavSizeDatas row;
  row.cScheme = u"童装&小";
  row.cPosition = u"衣长";
  row.cSize = u"S";
  row.fData = 41;
  chart.AddMeasurement(row);
  std::vector<CString> sizes{u"S"};
  const int result = Edit(chart, sizes, [](CDlgEditSize& editor) {
    EXPECT_EQ(ComboText(editor), CString(u"童装&小"));
    // The chart's own rows decide what is shown, not the parts that the scheme of the same name
    // has on the service.
    EXPECT_EQ(GridParts(editor.m_grid), (std::vector<CString>{u"衣长"}));
    editor.m_cmbScheme.SetCurSel(editor.m_cmbScheme.FindStringExact(-1, u"标准女款"));
    editor.OnSchemeSelChange();
    EXPECT_EQ(editor.m_chart.m_schemeName, CString(u"标准女款"));
    // Switching the scheme also replaces the picked sizes: S alone becomes the S, M and L of 标准女款.
    EXPECT_EQ(editor.m_pickedSizes, (std::vector<CString>{u"S", u"M", u"L"}));
    EXPECT_EQ(GridParts(editor.m_grid).size(), 4u);
    // An unchecked size loses its column and its values.
    editor.m_pickedSizes = {u"S", u"L"};
    editor.FillGrid();
    EXPECT_EQ(editor.m_grid.ColumnSizes(), (std::vector<CString>{u"S", u"L"}));
    return IDOK;
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(chart.m_schemeName, CString(u"标准女款"));
  // 4 parts with the 2 remaining sizes make 8 rows, and the search below confirms that the missing
  // ones are those of M.
  EXPECT_EQ(chart.m_rows.GetCount(), 8);
  EXPECT_EQ(
      DBFindFirst<CDBWeavSizeDatas>(chart.m_rows, [](const CDBWeavSizeDatas& r) { return r.cSize == CString(u"M"); }),
      nullptr);

  // Cancel leaves the caller's chart as it was.
  EXPECT_EQ(Edit(chart, sizes,
                 [](CDlgEditSize& editor) {
                   // Clears the editor's copy. The caller still has its 8 rows, because nothing is
                   // copied back after Cancel.
                   editor.OnClearPartsCommand();
                   return IDCANCEL;
                 }),
            IDCANCEL);
  EXPECT_EQ(chart.m_rows.GetCount(), 8);
}

TEST_F(SizeEditorE2e, SavesAsANewSchemeAndAddsDictionarySizes) {
  ASSERT_TRUE(OpenFrame());
  CWeavSizeMgnData chart;
  std::vector<CString> sizes{u"S", u"M"};
  Edit(chart, sizes, [this](CDlgEditSize& editor) {
    auto answerName = [this](const CString& name) {
      m_responder.AnswerDialog("CDlgPopValue", IDOK, [name](CWnd& dialog) {
        dialog.SetDlgItemText(kPopValueEdit, name);
        return 0;
      });
    };
    // A duplicate part creates nothing.
    editor.m_grid.GetRow(1)->GetItem(0)->SetValue(_variant_t(CString(u"胸围")), FALSE);
    answerName(u"复制方案");
    EXPECT_FALSE(editor.SaveAsNewScheme());
    EXPECT_EQ(editor.m_cmbScheme.FindStringExact(-1, u"复制方案"), -1);
    editor.m_grid.GetRow(1)->GetItem(0)->SetValue(_variant_t(CString(u"衣长")), FALSE);
    // An empty chart creates nothing.
    editor.OnClearPartsCommand();
    answerName(u"空的方案");
    EXPECT_FALSE(editor.SaveAsNewScheme());
    // Runs the change handler for the scheme still selected in the combo box, which loads its
    // parts and sizes again after the clearing.
    editor.OnSchemeSelChange();  // back to 默认方案
    answerName(u"复制方案");
    editor.OnSaveAsNewScheme();
    EXPECT_EQ(ComboText(editor), CString(u"复制方案"));
    EXPECT_EQ(editor.m_chart.m_schemeName, CString(u"复制方案"));

    // A dictionary size with a double quote arrives intact; a held one is refused.
    m_responder.AnswerDialog("CTipDlgDictionary", IDOK, [](CWnd& dialog) {
      dialog.SetDlgItemText(kTipNameEdit, u"3\"XL");
      return 0;
    });
    // Opens the dictionary dialog from inside the editor, so its answer had to be queued before
    // this call.
    editor.SendMessage(UM_DIC_ADD_ENTRY, 0, 0);
    EXPECT_EQ(LastTip(), CString(u"添加成功！"));
    // The new size is in the open editor's own list at once, without reopening it.
    EXPECT_NE(std::find(editor.m_state.m_dictSizes.begin(), editor.m_state.m_dictSizes.end(), CString(u"3\"XL")),
              editor.m_state.m_dictSizes.end());
    m_responder.AnswerDialog("CTipDlgDictionary", IDOK, [](CWnd& dialog) {
      dialog.SetDlgItemText(kTipNameEdit, u"M");
      return 0;
    });
    editor.SendMessage(UM_DIC_ADD_ENTRY, 0, 0);
    EXPECT_EQ(LastTip(), CString(u"添加失败，同级不能存在相同名称！"));
    // Cancel gives up the chart, but the new scheme and the dictionary size went to the service
    // straight away, as the checks below confirm.
    return IDCANCEL;
  });
  CSizeMgnList service;
  const CSizeMgnData* saved = ServiceScheme(service, u"复制方案");
  ASSERT_NE(saved, nullptr);
  // 2 parts with 3 sizes make 6. The editor was opened with S and M alone, but reloading the
  // scheme after the clearing brought its L back.
  EXPECT_EQ(saved->m_rows.GetCount(), 6);  // 默认方案 with its sizes S, M and L
  EXPECT_EQ(ServiceScheme(service, u"空的方案"), nullptr);
  CDBDataDicList dictionary;
  ASSERT_TRUE(dictionary.RequestList(u"成衣尺码", CString()));
  EXPECT_NE(
      DBFindFirst<CDBDataDicData>(dictionary, [](const CDBDataDicData& e) { return e.cTreeName == CString(u"3\"XL"); }),
      nullptr);
}

}  // namespace
