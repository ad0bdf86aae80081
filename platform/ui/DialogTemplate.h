// Dialog templates: a dialog's size, caption, font and controls declared by
// id, class, text, style and rectangle in dialog units, registered under the
// dialog's resource id. Qt-free.
//
//   RegisterDialogTemplate({902, u"设定打印机", 287, 71, kPopupDialogStyle, 0, u"MS Shell Dlg", 8, {
//       LText(u"打印机：", IDC_STATIC, 23, 22, 33, 8),
//       ComboBox(3712, 63, 20, 209, 86).Style(CBS_DROPDOWN | CBS_SORT),
//       DefPushButton(u"保存", IDOK, 169, 50, 50, 14),
//       PushButton(u"取消", IDCANCEL, 223, 50, 50, 14)}});
//
// A control without a rectangle (NoRect()) is laid out by the dialog in the
// order given, buttons in a row at the bottom.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"
#include "Wnd.h"

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD DS_FIXEDSYS = 0x08;
inline constexpr DWORD DS_CONTROL = 0x400;
inline constexpr DWORD DS_CENTER = 0x800;

namespace loom::ui {

struct DialogControl {
  int id = IDC_STATIC;
  ControlClass cls = ControlClass::Static;
  CString text;
  DWORD style = 0;  // WS_CHILD is implied; WS_VISIBLE unless Hidden()
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  bool hasRect = true;
  bool visible = true;

  DialogControl& Style(DWORD add) {
    style |= add;
    return *this;
  }
  DialogControl& NoStyle(DWORD remove) {
    style &= ~remove;
    return *this;
  }
  DialogControl& ExStyle(DWORD add) {
    exStyle |= add;
    return *this;
  }
  DialogControl& Hidden() {
    visible = false;
    return *this;
  }
  DialogControl& Disabled() { return Style(WS_DISABLED); }
  DialogControl& NoRect() {
    hasRect = false;
    return *this;
  }
};

// The statements of a dialog resource, with their default styles.
DialogControl PushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogControl DefPushButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogControl CheckBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_TABSTOP);
DialogControl RadioButton(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogControl GroupBox(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogControl LText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_GROUP);
DialogControl CText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_GROUP);
DialogControl RText(LPCTSTR text, int id, int x, int y, int cx, int cy, DWORD style = WS_GROUP);
DialogControl EditText(int id, int x, int y, int cx, int cy, DWORD style = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
DialogControl ComboBox(int id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
DialogControl ListBox(int id, int x, int y, int cx, int cy,
                      DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
DialogControl Control(LPCTSTR text, int id, ControlClass cls, DWORD style, int x, int y, int cx, int cy,
                      DWORD exStyle = 0);
// By platform class name ("SysTabControl32", "msctls_updown32", ...).
DialogControl Control(LPCTSTR text, int id, LPCTSTR className, DWORD style, int x, int y, int cx, int cy,
                      DWORD exStyle = 0);

constexpr DWORD kPopupDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kChildDialogStyle = DS_SETFONT | DS_CONTROL | WS_CHILD;

struct DialogTemplate {
  UINT id = 0;
  CString caption;
  int cx = 0, cy = 0;  // client size in dialog units; 0 lets the layout decide
  DWORD style = kPopupDialogStyle;
  DWORD exStyle = 0;
  CString fontFace = CString(u"MS Shell Dlg");
  int fontPoints = 8;
  std::vector<DialogControl> controls;
};

// Keeps the template under its id (replacing one registered before).
void RegisterDialogTemplate(DialogTemplate dialogTemplate);
// The template of a resource id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);

// The horizontal and vertical base units of a template font, in pixels: a
// dialog unit is a quarter of the first and an eighth of the second.
CSize DialogBaseUnits(const CString& face, int points);
// A rectangle in dialog units as pixels for that font.
CRect DialogUnitsToPixels(const RECT& dialogUnits, CSize baseUnits);

}  // namespace loom::ui
