// What the grid panel's tests share: a page-like tab dialog in a shown frame
// window that builds its panels as business pages do and records every
// notification it gets, a table-settings folder of its own, and row and
// attribute builders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttri.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFixture.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "TableAttrXml.h"
#include "WaitUntil.h"

namespace gridpaneltest {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

inline constexpr UINT kPageTemplate = 9311;

struct Note {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CString text;  // what a peek read from lParam while it lived
};

// Records every message from WM_USER on, the registered ones and key-downs; answers from `answers`.
class CNoteWindow : public gridtest::NoteList<Note> {
 public:
  std::map<UINT, LRESULT> answers;
  std::function<CString(UINT, WPARAM, LPARAM)> peek;

 protected:
  // TRUE when the message was recorded (and *result holds the answer).
  bool Record(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message < WM_USER + 20 && message != WM_KEYDOWN) return false;
    if (message == WM_KEYDOWN && wParam == 0) return false;
    Note note{message, wParam, lParam, {}};
    if (peek) note.text = peek(message, wParam, lParam);
    notes.push_back(note);
    const auto answer = answers.find(message);
    *result = answer == answers.end() ? 0 : answer->second;
    return true;
  }
};

// The page: a CTabDialog that embeds panels.
class CGridTestPage : public CTabDialog, public CNoteWindow {
 public:
  CGridTestPage() : CTabDialog(kPageTemplate) {
    using namespace loom::ui;
    if (!FindDialogTemplate(kPageTemplate))
      RegisterDialogTemplate({kPageTemplate, CString(), 500, 300, kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (Record(message, wParam, lParam, &result)) return result;
    return CTabDialog::WindowProc(message, wParam, lParam);
  }
};

// Another window a page may name as the panel's owner.
class COtherOwner : public CWnd, public CNoteWindow {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    if (Record(message, wParam, lParam, &result)) return result;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// How a test wants a panel made.
struct PanelOptions {
  BOOL paging = FALSE;
  BOOL shownColumnsOnly = FALSE;  // SetTableAttrEx + ReloadGrid instead of SetTableAttr + RefreshGrid
  BOOL multiLineHeader = FALSE;
  CWnd* owner = nullptr;  // SetOwner right after CreateTab
  int align = 0;
};

// A frame with the page filling it, a table-settings folder, and panels built in the pages' order,
// over a base fixture (a plain test, or one with loomserve).
template <class Base>
class PanelFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    loom::ui::testing::TestApplication();
    responder = std::make_unique<loom::ui::testing::ModalResponder>();
    std::string pattern = (std::filesystem::temp_directory_path() / "loompanel-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    SetTableConfigUserBaseFolder(CString(root.string() + "/user"));
    SetTableConfigProgramFolder(CString(root.string() + "/program/"));
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"表格面板", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 520), nullptr, 0));
    ASSERT_TRUE(page.CreateTab(kPageTemplate, &frame, nullptr));
    CRect client;
    frame.GetClientRect(&client);
    page.MoveWindow(&client);
    page.ShowWindow(SW_SHOW);
    frame.ShowWindow(SW_SHOW);
    if (QWidget* w = frame.GetWidget()) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
    }
    PumpEvents();
  }
  void TearDown() override {
    panels.clear();
    page.DestroyWindow();
    frame.DestroyWindow();
    responder.reset();
    loom::testing::FlushDeferredDeletes();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    Base::TearDown();
  }

  // The user's table style of a key, as the settings keep it.
  // A test's own key is made known first.
  void WriteUserStyle(const CString& key, const tag_GridCtrl_TableAtrri& attr) {
    CGridCtrlTableAttributeOp::GetInstance()->AddTestKey(key);
    ASSERT_TRUE(SaveUserTableAttr(key, attr));
  }

  // A panel built as a page builds it: construct, creation options, CreateTab(311), SetOwner,
  // SetTableConfigName, the keeper's GetTableAttr, the set-up, SetTableData, the rebuild.
  CDlgBCGGrid& MakePanel(const CString& key, const GridTableMap& rows, const PanelOptions& options = {},
                         CRect place = CRect(0, 0, 880, 460)) {
    auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
    panel->m_bMultiLineHeader = options.multiLineHeader;
    if (options.paging) panel->EnablePaging(TRUE, 2);
    EXPECT_TRUE(panel->CreateTab(CDlgBCGGrid::IDD, &page, &page));
    if (options.owner) panel->SetOwner(options.owner);
    panel->SetTableConfigName(key);
    CGridCtrlTableAttributeOp::GetInstance()->AddTestKey(key);
    tag_GridCtrl_TableAtrri attr;
    EXPECT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0));
    if (options.shownColumnsOnly) {
      panel->SetTableAttrEx(attr, options.align);
      panel->ReloadGrid(TRUE);
    } else {
      panel->SetTableAttr(attr, options.align);
      panel->RefreshGrid(TRUE);
    }
    panel->SetTableData(rows);
    if (options.shownColumnsOnly)
      panel->ReloadGrid(TRUE);
    else
      panel->RefreshGrid(TRUE);
    panel->MoveWindow(&place);
    panel->ShowWindow(SW_SHOW);
    PumpEvents();
    panels.push_back(std::move(panel));
    return *panels.back();
  }

  QImage Grab(CDlgBCGGrid& panel) { return loom::ui::testing::GrabImage(panel.GetGrid()->GetWidget()); }
  static COLORREF Pixel(const QImage& image, CPoint pt) {
    const QRgb p = image.pixel(pt.x, pt.y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  void Click(CDlgBCGGrid& panel, CPoint pt) {
    QTest::mouseClick(panel.GetGrid()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
    PumpEvents();
  }
  static CPoint CellCentre(CDlgBCGGrid& panel, int row, int column) {
    CBCGPGridRow* r = panel.GetGrid()->GetRow(row);
    return r && r->GetItem(column) ? r->GetItem(column)->GetRect().CenterPoint() : CPoint(-1, -1);
  }

  std::filesystem::path root;
  CWnd frame;
  CGridTestPage page;
  std::vector<std::unique_ptr<CDlgBCGGrid>> panels;
  std::unique_ptr<loom::ui::testing::ModalResponder> responder;
};

using GridPanelTest = PanelFixture<::testing::Test>;

// A column as the settings builders add it.
inline void AddColumn(tag_GridCtrl_TableAtrri& attr, int index, const CString& id, const CString& caption,
                      int width = 90, int show = 1, int edit = 1, int lock = 0) {
  AddTableColumn(&attr, index, id, caption, u"", u"", show, edit, width, 1, lock, 0, 18, 0, 0, u"");
}

}  // namespace gridpaneltest
