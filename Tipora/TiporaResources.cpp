/*
 * Supplies the dialogs and button pictures from code, so no resource file is read.
 * RegisterTiporaTemplates enters three dialog templates under the library's module state, and
 * dialogs created later under that state find them by id. LoadTiporaBitmap draws the requested
 * picture into the caller's bitmap.
 */
#include "TiporaResources.h"

#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "Gdi.h"
#include "ModuleState.h"

namespace {

constexpr DWORD kTipFrameStyle = DS_SETFONT | WS_POPUP | WS_THICKFRAME;
// Leaves out ES_AUTOHSCROLL, so long lines wrap at the edit's width instead of scrolling sideways.
constexpr DWORD kRichStyle = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr int kPictureSize = 20;

AFX_MODULE_STATE g_moduleState{"Tipora_u"};

}  // namespace

AFX_MODULE_STATE* TiporaModuleState() { return &g_moduleState; }

void RegisterTiporaTemplates() {
  using namespace loom::ui;
  // Makes the library's state current until the function returns, which keeps these ids apart from
  // the same numbers in the calling program.
  AFX_MANAGE_STATE(TiporaModuleState());
  // The tip windows call for registration on each show and refresh, so a repeated call must do no
  // harm. Positions and sizes are in dialog units, not pixels.
  RegisterDialogTemplateOnce({IDD_SHOW_TIPS,
                              u"",
                              176,
                              200,
                              kTipFrameStyle,
                              0,
                              u"MS Shell Dlg",
                              9,
                              {PushButton(u"&E", IDCANCEL, 152, 184, 22, 14),
                               Control(u"", 3002, u"RichEdit20A", ES_AUTOHSCROLL | WS_BORDER, 2, 2, 172, 12).Hidden(),
                               Control(u"", 3003, u"RichEdit20A", kRichStyle | ES_READONLY, 2, 2, 172, 178),
                               PushButton(u"&O", 4, 2, 184, 22, 14).Hidden()}});
  // ES_WANTRETURN lets Enter start a new line in the tip text. Button 4 is "Del" here but the open
  // button in the display window.
  RegisterDialogTemplateOnce(
      {IDD_CHANGE_TIPS,
       u"",
       176,
       200,
       kTipFrameStyle,
       0,
       u"MS Shell Dlg",
       9,
       {PushButton(u"保存", 3, 112, 184, 30, 14), PushButton(u"退 出", IDCANCEL, 144, 184, 30, 14),
        Control(u"", 3003, u"RichEdit20A", kRichStyle | ES_WANTRETURN, 2, 2, 172, 178),
        Control(u"", 3004, u"RichEdit20A", ES_AUTOHSCROLL | WS_BORDER, 2, 2, 172, 12).Hidden(),
        PushButton(u"Del", 4, 80, 184, 30, 14), LText(u"", 3005, 4, 187, 72, 10)}});
  // The exit button is IDOK and the default, so Enter closes the dialog; merging needs button
  // 3010.
  RegisterDialogTemplateOnce(
      {IDD_COMBINE_DATA,
       u"数据合并",
       260,
       86,
       kPopupDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {LText(u"数据文件1：", IDC_STATIC, 10, 14, 46, 10), EditText(3006, 58, 12, 164, 14).Style(ES_READONLY),
        PushButton(u"...", 3008, 226, 12, 24, 14), LText(u"数据文件2：", IDC_STATIC, 10, 36, 46, 10),
        EditText(3007, 58, 34, 164, 14).Style(ES_READONLY), PushButton(u"...", 3009, 226, 34, 24, 14),
        PushButton(u"合并", 3010, 144, 62, 50, 16), DefPushButton(u"退出", IDOK, 200, 62, 50, 16)}});
}

BOOL LoadTiporaBitmap(CBitmap& bitmap, UINT id) {
  // An unknown id leaves the bitmap untouched. It also means the last branch of each choice below
  // can only be IDB_TIP_OPEN.
  if (id != IDB_TIP_CLOSE && id != IDB_TIP_SAVE && id != IDB_TIP_OPEN) return FALSE;
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  if (!bitmap.CreateCompatibleBitmap(&screen, kPictureSize, kPictureSize)) return FALSE;
  CDC dc;
  dc.CreateCompatibleDC(&screen);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, kPictureSize, kPictureSize, RGB(0xF4, 0xF4, 0xF4));
  const COLORREF ink = id == IDB_TIP_CLOSE  ? RGB(0xC0, 0x39, 0x2B)
                       : id == IDB_TIP_SAVE ? RGB(0x27, 0x7D, 0x3C)
                                            : RGB(0x1F, 0x5F, 0xA8);
  CPen pen(PS_SOLID, 2, ink);
  CBrush brush(ink);
  CPen* oldPen = dc.SelectObject(&pen);
  // The brush matters only for the triangle, which Polygon fills; the cross and the tick are drawn
  // with the pen alone.
  CBrush* oldBrush = dc.SelectObject(&brush);
  if (id == IDB_TIP_CLOSE) {  // a cross
    dc.MoveTo(5, 5);
    dc.LineTo(15, 15);
    dc.MoveTo(15, 5);
    dc.LineTo(5, 15);
  } else if (id == IDB_TIP_SAVE) {  // a tick
    dc.MoveTo(4, 10);
    dc.LineTo(8, 14);
    dc.LineTo(16, 5);
  } else {  // a play triangle
    const POINT points[3] = {{6, 4}, {16, 10}, {6, 16}};
    dc.Polygon(points, 3);
  }
  // The old objects go back before the pen and brush are destroyed, as a selected object can't be
  // deleted properly. The bitmap is released from the context too, so that a button can use it.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(old);
  return TRUE;
}
