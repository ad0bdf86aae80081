// Date-time pickers (date with a calendar drop-down, or time) and month calendars.
#include <QCalendarWidget>
#include <QDateTimeEdit>

#include "ControlsEx.h"
#include "Controls_p.h"

// Builds the date-time picker and the month calendar on Qt widgets and puts the CWnd-style calls
// on top. Changes by the user reach the parent as notifications carrying a SYSTEMTIME, while
// SetTime and SetCurSel change the value without one. The methods fetch the Qt widget through As
// and report failure when there is none, so Create has to come first. The picker's "no date" state
// is a flag kept beside the Qt value.
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

namespace loom::ui {

namespace {

// Callers check the status first, since only a valid time has usable parts.
QDate DateOf(const COleDateTime& t) { return QDate(t.GetYear(), t.GetMonth(), t.GetDay()); }
QDateTime DateTimeOf(const COleDateTime& t) {
  return QDateTime(DateOf(t), QTime(t.GetHour(), t.GetMinute(), t.GetSecond()));
}
COleDateTime OleOf(const QDateTime& d) {
  return COleDateTime(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                      d.time().second());
}
// Qt numbers Monday 1 to Sunday 7, while SYSTEMTIME has Sunday as 0: modulo 7 turns 7 into 0 and
// leaves the other days alone. Milliseconds are not carried over.
SYSTEMTIME SystemTimeOf(const QDateTime& d) {
  return SYSTEMTIME{static_cast<WORD>(d.date().year()),          static_cast<WORD>(d.date().month()),
                    static_cast<WORD>(d.date().dayOfWeek() % 7), static_cast<WORD>(d.date().day()),
                    static_cast<WORD>(d.time().hour()),          static_cast<WORD>(d.time().minute()),
                    static_cast<WORD>(d.time().second()),        0};
}

class DateTimeWidget : public QDateTimeEdit {
 public:
  DateTimeWidget(DWORD style, QWidget* parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent) {
    // DTS_TIMEFORMAT has several bits and shares one with DTS_UPDOWN, so all of them must match;
    // otherwise a date picker with up-down buttons would pass for a time picker.
    const bool time = (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    setDisplayFormat(time ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(!time && !(style & DTS_UPDOWN));
    none = false;
  }
  // True while the picker holds no date; the Qt value underneath stays but does not count.
  bool none;
  // True while SetTime changes the value, so that the change handler stays silent.
  bool quiet = false;
};

}  // namespace

CreatedControl CreateDateTimeWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* d = new DateTimeWidget(style, parent);
  QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d, [d](const QDateTime& value) {
    if (d->quiet) return;
    // Cleared before the parent is told, so a GetTime from its handler already returns the new
    // value.
    d->none = false;
    WithState(d, [&](WndState& s) {
      NMDATETIMECHANGE change{};
      change.nmhdr.code = DTN_DATETIMECHANGE;
      change.dwFlags = GDT_VALID;
      change.st = SystemTimeOf(value);
      NotifyParent(s, change.nmhdr);
    });
  });
  c.widget = d;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

CreatedControl CreateMonthCalendarWidget(QWidget* parent) {
  CreatedControl c;
  auto* cal = new QCalendarWidget(parent);
  cal->setGridVisible(false);
  auto notify = [cal](UINT code) {
    if (IsQuiet(cal)) return;
    WithState(cal, [&](WndState& s) {
      NMSELCHANGE change{};
      change.nmhdr.code = code;
      // The selection is a single day, so both ends are equal. Qt takes midnight when it gets a
      // valid date with an invalid QTime.
      change.stSelStart = change.stSelEnd = SystemTimeOf(QDateTime(cal->selectedDate(), QTime()));
      NotifyParent(s, change.nmhdr);
    });
  };
  // Picking another day with the mouse raises both codes; clicking the day already selected raises
  // only MCN_SELECT.
  QObject::connect(cal, &QCalendarWidget::selectionChanged, cal, [notify] { notify(MCN_SELCHANGE); });
  QObject::connect(cal, &QCalendarWidget::clicked, cal, [notify](QDate) { notify(MCN_SELECT); });
  c.widget = cal;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;
using loom::ui::Quietly;
using loom::ui::ToQt;

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::DateTimePicker, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
DWORD CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return GDT_NONE;
  if (d->none) {
    // The null status marks the empty picker in the result; without a widget timeDest stays
    // untouched.
    timeDest.SetStatus(COleDateTime::null);
    return GDT_NONE;
  }
  timeDest = loom::ui::OleOf(d->dateTime());
  return GDT_VALID;
}
BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d || timeNew.GetStatus() != COleDateTime::valid) return FALSE;
  d->quiet = true;
  d->setDateTime(loom::ui::DateTimeOf(timeNew));
  d->quiet = false;
  // The change handler returned early because of quiet, so the flag has to be cleared here.
  d->none = false;
  return TRUE;
}
BOOL CDateTimeCtrl::SetTimeNone() {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  // Only a picker with DTS_SHOWNONE may be empty.
  if (!d || !(GetStyle() & DTS_SHOWNONE)) return FALSE;
  d->none = true;
  return TRUE;
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return FALSE;
  QString f = ToQt(pstrFormat);
  // The am/pm marker is tt in Windows formats and AP in Qt ones: "hh:mm tt" becomes "hh:mm AP".
  f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
  d->setDisplayFormat(f);
  return TRUE;
}
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  auto* d = As<loom::ui::DateTimeWidget>(this);
  if (!d) return FALSE;
  // Each bound is applied on its own; a null or invalid one leaves its side as it was, and the
  // result is still TRUE.
  if (pMinRange && pMinRange->GetStatus() == COleDateTime::valid)
    d->setMinimumDateTime(loom::ui::DateTimeOf(*pMinRange));
  if (pMaxRange && pMaxRange->GetStatus() == COleDateTime::valid)
    d->setMaximumDateTime(loom::ui::DateTimeOf(*pMaxRange));
  return TRUE;
}

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::MonthCalendar, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
  auto* c = As<QCalendarWidget>(this);
  if (!c) return FALSE;
  const QDate d = c->selectedDate();
  refDateTime.SetDate(d.year(), d.month(), d.day());
  return TRUE;
}
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
  auto* c = As<QCalendarWidget>(this);
  if (!c || refDateTime.GetStatus() != COleDateTime::valid) return FALSE;
  // Setting the date fires selectionChanged, which must not reach the parent as if the user had
  // picked the day.
  Quietly(c, [&] { c->setSelectedDate(loom::ui::DateOf(refDateTime)); });
  return TRUE;
}
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  auto* c = As<QCalendarWidget>(this);
  if (!c) return FALSE;
  if (pMinRange && pMinRange->GetStatus() == COleDateTime::valid) c->setMinimumDate(loom::ui::DateOf(*pMinRange));
  if (pMaxRange && pMaxRange->GetStatus() == COleDateTime::valid) c->setMaximumDate(loom::ui::DateOf(*pMaxRange));
  return TRUE;
}
BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
  auto* c = As<QCalendarWidget>(this);
  if (!c || !pRect) return FALSE;
  // The rectangle starts at 0,0, so right and bottom are the width and height needed.
  const QSize size = c->minimumSizeHint();
  *pRect = CRect(0, 0, size.width(), size.height());
  return TRUE;
}
