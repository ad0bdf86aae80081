// Data exchange between dialog members and their controls.
#include <QString>
#include <vector>

#include "Controls.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "WndState_p.h"

#include <glog/logging.h>

using loom::ui::FromQt;
using loom::ui::ToQt;

namespace {

// Copies values between dialog members and their controls: into the member when m_bSaveAndValidate
// is set, into the control otherwise. The value exchanges find their control through PrepareCtrl
// and leave the member alone when there is none. PrepareCtrl also records the control, and Fail
// gives the focus to the one recorded last, so a DDV check belongs directly after the DDX call for
// its own control. Fail throws, which ends the exchange at that point.
CWnd* ControlOf(CDataExchange* pDX, int nIDC) { return CWnd::FromHandle(pDX->PrepareCtrl(nIDC)); }

// Reads a number typed in a control; tells the user and fails the exchange
// when the text is not one.
template <class T, class Parse>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, Parse parse, const char16_t* complaint) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (!pDX->m_bSaveAndValidate) {
    c->SetWindowText(FromQt(QString::number(value)));
    return;
  }
  CString text;
  c->GetWindowText(text);
  bool ok = false;
  // Blanks at either end are accepted, so " 12 " reads as 12, while "12a" and an empty text leave
  // ok false.
  const QString q = ToQt(text).trimmed();
  T parsed = parse(q, &ok);
  if (!ok) {
    AfxMessageBox(complaint, MB_OK | MB_ICONEXCLAMATION);
    // Fail throws, so the assignment below is reached only with a parsed number; otherwise the
    // member keeps its old value.
    pDX->Fail();
  }
  value = parsed;
}

// The radio buttons of the group that starts at the control.
std::vector<CButton*> RadioGroup(CWnd* first) {
  std::vector<CButton*> group;
  for (CWnd* w = first; w; w = w->GetWindow(GW_HWNDNEXT)) {
    // The first control may carry WS_GROUP itself, so only a later one with that style ends the
    // group.
    if (w != first && (w->GetStyle() & WS_GROUP)) break;
    const DWORD type = w->GetStyle() & BS_TYPEMASK;
    auto* b = dynamic_cast<CButton*>(w);
    // Other controls in between are skipped; they neither end the group nor take up an index.
    if (b && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) group.push_back(b);
  }
  return group;
}

}  // namespace

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Later exchanges find the member attached already and must not subclass the control again.
  if (rControl.m_hWnd) return;
  if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd)) {
    LOG_IF(WARNING, true) << "DDX_Control: no control " << nIDC;
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    c->GetWindowText(value);
  } else {
    c->SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeNumber(
      pDX, nIDC, value, [](const QString& q, bool* ok) { return q.toInt(ok); }, u"请输入一个整数。");
}

// toUInt refuses a minus sign, so -5 draws the complaint, while 0 passes.
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeNumber(
      pDX, nIDC, value, [](const QString& q, bool* ok) { return q.toUInt(ok); }, u"请输入一个正整数。");
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  ExchangeNumber(
      pDX, nIDC, value, [](const QString& q, bool* ok) { return q.toLong(ok); }, u"请输入一个整数。");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  ExchangeNumber(
      pDX, nIDC, value, [](const QString& q, bool* ok) { return q.toDouble(ok); }, u"请输入一个数字。");
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
  ExchangeNumber(
      pDX, nIDC, value, [](const QString& q, bool* ok) { return q.toFloat(ok); }, u"请输入一个数字。");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(c->SendMessage(BM_GETCHECK));
  } else {
    c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
  }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  CWnd* first = ControlOf(pDX, nIDC);
  if (!first) return;
  const std::vector<CButton*> group = RadioGroup(first);
  if (pDX->m_bSaveAndValidate) {
    // Stays -1 when no button is checked. Buttons count from 0 in window order, so the third one
    // gives 2.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (group[i]->GetCheck() == BST_CHECKED) value = static_cast<int>(i);
    }
  } else {
    // Each button is set or cleared, so -1 or an index past the end clears the whole group.
    for (size_t i = 0; i < group.size(); ++i) group[i]->SetCheck(static_cast<int>(i) == value ? BST_CHECKED : 0);
  }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(c->SendMessage(CB_GETCURSEL));
  } else {
    // Index -1 arrives as a WPARAM with all bits set, which for this message clears the selection.
    c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index)));
  }
}

// Loading looks from the top of the list (-1) for an entry that begins with the value, so a
// partial match is enough here.
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    c->GetWindowText(value);
  } else if (c->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) ==
             CB_ERR) {
    c->SetWindowText(value);  // an editable combo shows the text itself
  }
}

// Needs an entry equal to the whole value: "1" does not pick "10". The search only returns an
// index, hence the separate CB_SETCURSEL.
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    c->GetWindowText(value);
    return;
  }
  const LRESULT i =
      c->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
  if (i == CB_ERR) {
    c->SetWindowText(value);
  } else {
    c->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i));
  }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
  CWnd* c = ControlOf(pDX, nIDC);
  if (!c) return;
  if (pDX->m_bSaveAndValidate) {
    index = static_cast<int>(c->SendMessage(LB_GETCURSEL));
  } else {
    c->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index)));
  }
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
  // A control of another class fails the cast, and then nothing is exchanged.
  auto* list = dynamic_cast<CListBox*>(ControlOf(pDX, nIDC));
  if (!list) return;
  if (pDX->m_bSaveAndValidate) {
    const int i = list->GetCurSel();
    if (i >= 0) {
      list->GetText(i, value);
    } else {
      // No selection gives an empty string rather than the member's previous text.
      value.Empty();
    }
  } else {
    list->SelectString(-1, value);
  }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  // Checked on saving only; a text of exactly nChars passes.
  if (pDX->m_bSaveAndValidate && value.GetLength() > nChars) {
    CString text = CString::FromUtf8(QStringLiteral("输入的内容不能超过 %1 个字符。").arg(nChars).toStdString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
  }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Both limits are allowed: with 1 to 10, the value 10 passes and 11 is refused.
  if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
    CString text =
        CString::FromUtf8(QStringLiteral("请输入 %1 到 %2 之间的整数。").arg(minVal).arg(maxVal).toStdString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
  }
}
