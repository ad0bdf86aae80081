// The date pop-up as a grid's date cell opens it: the first press on the
// cell's button area shows the month calendar on today, 确定 writes the day as
// "%Y-%m-%d", 清空 empties the cell, Escape leaves it; a font that needs a
// bigger month grows the calendar, the buttons and the pop-up.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include "DialogTemplate.h"
#include "DlgPopupDateTime.h"
#include "GridFixture.h"
#include "GridPopupDlgItemEx.h"
#include "MarvoBCGGridCtrl.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

QString Qs(const CString& text) { return QString::fromUtf16(text.GetString(), text.GetLength()); }

// A grid of four rows whose date cell, at row 1 and column 1, starts at 2020-01-01. That date lies
// in the past, so a calendar opening on the cell's value could not be mistaken for one opening on
// today.
class DatePopupTest : public GridFixture<CMarvoBCGGridCtrl> {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    grid->InsertColumn(0, u"款号", 120);
    grid->InsertColumn(1, u"交货日期", 120);
    grid->InsertColumn(2, u"备注", 160);
    AddRows(4);
    // The grid's row takes the item in place of its old one. The fixture keeps the pointer only to
    // reach the cell and never deletes it.
    cell = new CBCGPGridPopupDlgItem_Ex1(u"2020-01-01", RUNTIME_CLASS(CDlgPopupDateTime), IDD_POPUP_DATETIME, 0, 0);
    grid->GetRow(1)->ReplaceItem(1, cell);
    // Open clicks the middle of the cell's button area, so the layout is brought up to date with
    // the new item first.
    grid->AdjustLayout();
    grid->SetFocus();
    PumpEvents();
  }
  // Gives null when the click opened nothing or opened another dialog class, so callers assert on
  // it. The pointer serves one opening only; after the pop-up closes, call Open again.
  CDlgPopupDateTime* Open() {
    Click(CRect(cell->GetButtonArea()).CenterPoint());
    return dynamic_cast<CDlgPopupDateTime*>(cell->GetPopupDlg());
  }
  CBCGPGridPopupDlgItem_Ex1* cell = nullptr;
};

TEST_F(DatePopupTest, TheCalendarOpensOnTodayAndOKWritesTheDay) {
  EXPECT_EQ(CString(RUNTIME_CLASS(CDlgPopupDateTime)->m_lpszClassName), CString(u"CDlgPopupDateTime"));
  CDlgPopupDateTime* dlg = Open();
  ASSERT_NE(dlg, nullptr) << "the first press opens the pop-up";
  ASSERT_NE(dlg->m_calendar.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg->m_calendar.GetDlgCtrlID(), IDC_POPUP_DATETIME_CALENDAR);
  COleDateTime shown;
  ASSERT_TRUE(dlg->m_calendar.GetCurSel(shown));
  // Read once and used as the expected value for the calendar, the cell and the change
  // notification alike.
  const CString today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d");
  EXPECT_EQ(shown.Format(u"%Y-%m-%d"), today) << "it opens on today, whatever the cell held";
  CString caption;
  dlg->m_btnOK.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"确定"));
  dlg->m_btnClear.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"清空"));

  // The whole month shows: the calendar is at least as big as it asks for.
  CRect calendar, minimum;
  dlg->m_calendar.GetWindowRect(&calendar);
  ASSERT_TRUE(dlg->m_calendar.GetMinReqRect(&minimum));
  EXPECT_GE(calendar.Width(), minimum.Width());
  EXPECT_GE(calendar.Height(), minimum.Height());

  // What the user sees: the grid with the calendar open under the date cell.
  QWidget* window = owner.GetWidget();
  QWidget* popup = dlg->GetWidget()->window();
  QImage picture = window->grab().toImage();
  const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
  const QImage pop = popup->grab().toImage();
  QImage canvas(std::max(picture.width(), at.x() + pop.width()), std::max(picture.height(), at.y() + pop.height()),
                QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.drawImage(0, 0, picture);
  painter.drawImage(at, pop);
  // Painting must be finished before the image is saved.
  painter.end();
  QDir().mkpath(QString::fromStdString(loom::ui::testing::ScreenshotDir()));
  EXPECT_TRUE(canvas.save(QString::fromStdString(loom::ui::testing::ScreenshotDir() + "/grid_panel_date_popup.png")));

  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  PumpEvents();
  EXPECT_FALSE(cell->IsPopupDlgOpen());
  EXPECT_EQ(cell->FormatItem(), today);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(Qs(cell->FormatItem())).hasMatch());
  ASSERT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 1);
  // The notification already carries the new text, so the owner need not read the cell again.
  EXPECT_EQ(owner.Last(BCGM_GRID_ITEM_CHANGED)->value, today);
}

TEST_F(DatePopupTest, APickedDayIsWrittenAndClearEmptiesTheCell) {
  CDlgPopupDateTime* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  // Month and day have one digit here, which shows that the written text is padded with zeros.
  ASSERT_TRUE(dlg->m_calendar.SetCurSel(COleDateTime(2025, 3, 4, 0, 0, 0)));
  QTest::mouseClick(dlg->m_btnOK.GetWidget(), Qt::LeftButton);
  PumpEvents();
  EXPECT_EQ(cell->FormatItem(), CString(u"2025-03-04"));

  dlg = Open();
  ASSERT_NE(dlg, nullptr);
  QTest::mouseClick(dlg->m_btnClear.GetWidget(), Qt::LeftButton);
  PumpEvents();
  EXPECT_FALSE(cell->IsPopupDlgOpen());
  EXPECT_EQ(cell->FormatItem(), CString());
  // One change from OK and one from clearing; opening the pop-up sends none.
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 2);
}

TEST_F(DatePopupTest, EscapeLeavesTheCellAsItWas) {
  CDlgPopupDateTime* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  // QTest needs a window handle, and the top-level window around the dialog supplies it.
  QTest::keyClick(dlg->GetWidget()->window()->windowHandle(), Qt::Key_Escape);
  PumpEvents();
  EXPECT_FALSE(cell->IsPopupDlgOpen());
  EXPECT_EQ(cell->FormatItem(), CString(u"2020-01-01"));
  EXPECT_EQ(owner.Count(BCGM_GRID_ITEM_CHANGED), 0);
}

TEST_F(DatePopupTest, ACalendarBiggerThanTheTemplateGrowsThePopup) {
  // The template as it is registered, then one whose calendar area is far too small.
  { CDlgPopupDateTime registering; }
  const loom::ui::DialogTemplate* registered = loom::ui::FindDialogTemplate(IDD_POPUP_DATETIME);
  ASSERT_NE(registered, nullptr);
  // Copied by value, because the registration under this id is about to be replaced and has to be
  // put back at the end.
  const loom::ui::DialogTemplate original = *registered;
  loom::ui::DialogTemplate small = original;
  // Only the calendar's area shrinks; the buttons keep their template places, so any shift seen
  // later comes from the calendar's growth.
  for (auto& control : small.controls)
    if (control.id == static_cast<int>(IDC_POPUP_DATETIME_AREA)) control.cx = 30, control.cy = 20;
  loom::ui::RegisterDialogTemplate(small);

  CDlgPopupDateTime* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  CRect area, calendar, minimum, ok, clear, whole;
  dlg->m_stCalendarArea.GetWindowRect(&area);
  dlg->m_calendar.GetWindowRect(&calendar);
  dlg->m_calendar.GetMinReqRect(&minimum);
  dlg->m_btnOK.GetWindowRect(&ok);
  dlg->m_btnClear.GetWindowRect(&clear);
  dlg->GetWindowRect(&whole);
  EXPECT_EQ(calendar.TopLeft(), area.TopLeft());
  EXPECT_EQ(calendar.Width(), minimum.Width());
  EXPECT_EQ(calendar.Height(), minimum.Height());
  // The calendar's growth in pixels: an area 40 high and a month needing 160 would move the
  // buttons down by 120.
  const int dy = minimum.Height() - area.Height();
  // A button's place in dialog units, turned into pixels with the template's own font. Only its
  // top, 111 units, is used below.
  const CRect template_ = loom::ui::DialogUnitsToPixels(CRect(83, 111, 130, 125),
                                                        loom::ui::DialogBaseUnits(small.fontFace, small.fontPoints));
  EXPECT_EQ(ok.top - whole.top, template_.top + dy) << "the buttons move down by the calendar's growth";
  EXPECT_EQ(clear.top, ok.top);
  EXPECT_GE(whole.bottom, calendar.bottom);
  EXPECT_GE(whole.right, calendar.right);
  // The dialog sits inside a pop-up menu window, which has to grow as well or it would cut the
  // dialog off.
  ASSERT_NE(CBCGPPopupMenu::GetActiveMenu(), nullptr);
  CRect popup;
  CBCGPPopupMenu::GetActiveMenu()->GetWindowRect(&popup);
  EXPECT_GE(popup.Width(), whole.Width()) << "the pop-up takes the grown dialog";
  EXPECT_GE(popup.Height(), whole.Height());
  // The pop-up is closed before the original template is registered again, so that later tests
  // open at the normal size.
  dlg->SendMessage(WM_COMMAND, IDC_POPUP_DATETIME_CLEAR, 0);
  PumpEvents();
  loom::ui::RegisterDialogTemplate(original);
}

}  // namespace
