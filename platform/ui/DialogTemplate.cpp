/*
 * Builds dialog descriptions from control records and keeps them in one shared table for lookup by
 * resource id. The control builders end in Make and differ in class and base style bits.
 * Registering and finding both use the calling thread's current module state as part of the key,
 * and AFX_MAINTAIN_STATE2 switches that state for a scope. The last functions measure a template's
 * font and turn dialog units into pixels with the result.
 */
#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "ModuleState.h"

#include <QFontMetrics>
#include <QWidget>
#include <map>
#include <mutex>
#include <utility>

#include "Gdi.h"
#include "GdiQt.h"

namespace loom::ui {

namespace {

DialogControl Make(LPCTSTR text, int id, ControlClass cls, DWORD style, int x, int y, int cx, int cy) {
  DialogControl c;
  c.id = id;
  c.cls = cls;
  c.text = text ? CString(text) : CString();
  c.style = style;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  return c;
}

struct Registry {
  std::mutex mutex;
  std::map<std::pair<const AFX_MODULE_STATE*, UINT>, DialogTemplate> templates;  // null module: the program
};

// Per thread, so a module made current on one thread does not change which templates another
// thread finds.
thread_local AFX_MODULE_STATE* t_moduleState = nullptr;
Registry& Templates() {
  static Registry r;
  return r;
}

}  // namespace

// The style argument is ORed onto the button kind, so a caller who passes one replaces the
// declared default (WS_TABSTOP) but keeps BS_PUSHBUTTON.
DialogControl PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Button, BS_PUSHBUTTON | style, x, y, cx, cy);
}
DialogControl DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Button, BS_DEFPUSHBUTTON | style, x, y, cx, cy);
}
DialogControl CheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Button, BS_AUTOCHECKBOX | style, x, y, cx, cy);
}
DialogControl RadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Button, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
DialogControl GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Button, BS_GROUPBOX | style, x, y, cx, cy);
}
DialogControl LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Static, SS_LEFT | style, x, y, cx, cy);
}
DialogControl CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Static, SS_CENTER | style, x, y, cx, cy);
}
DialogControl RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(text, id, ControlClass::Static, SS_RIGHT | style, x, y, cx, cy);
}
DialogControl EditText(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(nullptr, id, ControlClass::Edit, style, x, y, cx, cy);
}
DialogControl ComboBox(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(nullptr, id, ControlClass::ComboBox, style, x, y, cx, cy);
}
DialogControl ListBox(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(nullptr, id, ControlClass::ListBox, style, x, y, cx, cy);
}
DialogControl Control(LPCTSTR text, int id, ControlClass cls, DWORD style, int x, int y, int cx, int cy,
                      DWORD exStyle) {
  DialogControl c = Make(text, id, cls, style, x, y, cx, cy);
  c.exStyle = exStyle;
  return c;
}
DialogControl Control(LPCTSTR text, int id, LPCTSTR className, DWORD style, int x, int y, int cx, int cy,
                      DWORD exStyle) {
  return Control(text, id, ControlClassFromName(className ? CString(className) : CString()), style, x, y, cx, cy,
                 exStyle);
}

void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
  Registry& r = Templates();
  std::lock_guard lock(r.mutex);
  const UINT id = dialogTemplate.id;
  r.templates[{t_moduleState, id}] = std::move(dialogTemplate);
}

bool RegisterDialogTemplateOnce(DialogTemplate dialogTemplate) {
  Registry& r = Templates();
  std::lock_guard lock(r.mutex);
  const UINT id = dialogTemplate.id;
  return r.templates.try_emplace({t_moduleState, id}, std::move(dialogTemplate)).second;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  Registry& r = Templates();
  std::lock_guard lock(r.mutex);
  auto it = r.templates.find({t_moduleState, id});
  // A module without a template of this id gets the program's, filed under null.
  if (it == r.templates.end() && t_moduleState) it = r.templates.find({nullptr, id});
  // The pointer is used after the lock is released. It stays valid because map nodes do not move
  // and nothing here erases them.
  return it == r.templates.end() ? nullptr : &it->second;
}

CSize DialogBaseUnits(const CString& face, int points) {
  LOGFONT lf{};
  // Negative asks for character height, not cell height: 8 points give 10.67, rounded to -11.
  lf.lfHeight = -MulDiv(points > 0 ? points : 8, 96, 72);
  lf.lfWeight = 400;
  // Cut so that the last element stays zero and ends the name.
  const int n = std::min<int>(face.GetLength(), LF_FACESIZE - 1);
  std::copy(face.GetString(), face.GetString() + n, lf.lfFaceName);
  const QFontMetrics fm(QFontFromLogFont(lf));
  // The platform's average: the width of the 52 letters over 26, halved and rounded.
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Letters 312 pixels wide in all average 12, and (12 + 1) / 2 gives a base width of 6.
  return CSize((letters / 26 + 1) / 2, fm.height());
}

CRect DialogUnitsToPixels(const RECT& r, CSize base) {
  // Edges are converted, not sizes, so controls that share an edge in units still share it in
  // pixels. With a base of 6 by 13, x 50 becomes 75 and y 14 becomes 22.75, rounded to 23.
  return CRect(MulDiv(r.left, base.cx, 4), MulDiv(r.top, base.cy, 8), MulDiv(r.right, base.cx, 4),
               MulDiv(r.bottom, base.cy, 8));
}

}  // namespace loom::ui

AFX_MODULE_STATE* AfxGetModuleState() { return loom::ui::t_moduleState; }

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(loom::ui::t_moduleState) {
  loom::ui::t_moduleState = state;
}

// Scopes must end in the reverse order of their start, since each puts back the state it found.
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { loom::ui::t_moduleState = m_previous; }
