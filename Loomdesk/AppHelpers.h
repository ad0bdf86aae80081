// Services every page and dialog uses: message boxes, tips in front of the
// main window, the loading dialog, the user INI and the check of required
// input fields.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CHyperlink;
class CWnd;

// ---- message boxes -------------------------------------------------------------------------
// The program's message box with the caption, the text and the MB_* style;
// the button pressed (IDOK, IDCANCEL, IDYES, IDNO ...).
int ShowMessageBox(const CString& text, const CString& caption, UINT type);
// ShowMessageBox with an empty caption.
int ShowPromptBox(const CString& text, UINT type = MB_OK);
// ShowMessageBox; the owner is not used.
int ShowMessageBoxFor(CWnd* owner, const CString& text, const CString& caption, UINT type);
// The list form: the type chooses the caption, the header above the lines.
int ShowMessageListBox(int type, const CString& header, const std::vector<CString>& lines, UINT buttons);

// ---- tips ------------------------------------------------------------------------------------
inline constexpr COLORREF kTipRed = 0x0000FF;
inline constexpr COLORREF kTipBlue = 0xFF0000;
// The level of a tip colour: red 2, blue and 0 level 0, any other colour 1.
int TipLevelOfColour(COLORREF colour);
// The tip with its level (0 information, 1 notice, other warning), closing
// after `seconds`. Without a parent it belongs to the main window; x and y
// both 0 place it at the top of the main window's client area, centred less
// 50 pixels. An empty caption shows "温馨提示：" as a small caption. A click
// sends 0x501 with the two values to the main window. FALSE when there is
// neither a parent nor a main window.
BOOL ShowTipPopup(const CString& text, int level, int seconds, CWnd* parent = nullptr, int x = 0, int y = 0,
                  const CString& caption = CString(), WPARAM clickW = 0, LPARAM clickL = 0);
BOOL ShowColoredTip(const CString& text, COLORREF colour, int seconds, CWnd* parent = nullptr, int x = 0, int y = 0,
                    const CString& caption = CString(), WPARAM clickW = 0, LPARAM clickL = 0);
// The pages' two tip looks: a refusal or fault in red, a success or a hint in blue.
inline void ShowRedTip(const CString& text, int seconds = 2, CWnd* parent = nullptr) {
  ShowColoredTip(text, kTipRed, seconds, parent);
}
inline void ShowBlueTip(const CString& text, int seconds = 2, CWnd* parent = nullptr) {
  ShowColoredTip(text, kTipBlue, seconds, parent);
}
// Routes the message boxes and tips of the layers below the window layer
// (request layer, records) here, on the UI thread.
void InstallAppUiHooks();

// The link's text, its colours (link 0xE48627, visited 0xB16E00, hover
// 0xF8BA6F) and no underline.
void SetHyperlinkStyle(CHyperlink& link, const CString& text);

// ---- loading dialog -----------------------------------------------------------------------
// Shows the application's loading dialog (style 1 the first picture, any
// other value the second) until HideLoadingDialog. Both may be called from any
// thread; they take effect on the UI thread in the order called, so a hide
// right after a show always closes the dialog.
void ShowLoadingDialog(int style);
void HideLoadingDialog();
BOOL IsLoadingDialogShown();

// ---- user INI ------------------------------------------------------------------------------
// The application's user INI, "<data root>\用户文件\订单\Loomdesk.ini": the settings file of
// every page.
CString UserIniPath();
// The file is trimmed; an empty one means the application's user INI. The
// value comes back trimmed (empty when missing).
void ReadIniString(const CString& section, const CString& key, CString& result, const CString& file = CString());
// The file and the value trimmed, then written.
void WriteIniString(const CString& section, const CString& key, const CString& value, const CString& file = CString());

// ---- keyboard layout -----------------------------------------------------------------------
// With "AUTO_CHANGE_KEYBOARD" of [AUTO_CHANGE_KEYBOARD] in the user INI "TRUE" (any case), the
// English layout "0x0409" is loaded and activated for the process, so that a scanner's keys come
// as Latin characters.
void AutoSwitchKeyboardLayout();

// ---- required fields -----------------------------------------------------------------------
// What the check needs of one grid field setting.
struct CRequiredFieldSetting {
  CString FieldName;
  CString ShowName;
  int FieldType = 0;  // 0, 3 text; 1 integer; 2, 4-7 real; others never missing
  BOOL MustFill = FALSE;
};
// The input grid's value of the row keyed by a field name.
using InputValueReader = std::function<CString(const CString& fieldName)>;
// Whether a value of the field type counts as not filled in.
bool IsRequiredValueMissing(int fieldType, const CString& value);
// 1 when every required, not exempt field has a value; otherwise the red tip
// "有必填项[%s]未填或值为空，请填写！" with the first one's shown name, and 0.
int CheckRequiredFields(const std::vector<CRequiredFieldSetting>& fields, const InputValueReader& readValue,
                        const std::vector<CString>& exemptNames = {});
class CBCGPGridCtrl;
class CDBGridFieldSetList;
// The same over the field settings in list order, the values read from the input grid by field key.
int CheckRequiredFields(const CDBGridFieldSetList& fields, CBCGPGridCtrl* pInputGrid,
                        const std::vector<CString>& exemptNames = {});

// ---- pop-up menus --------------------------------------------------------------------------
class CMenu;
// Shows the menu at the screen point for the owner, taking its handle over (the pop-up destroys
// it when it closes); a point that would put the menu below the work area moves it up. The
// chosen command goes to the owner as WM_COMMAND. 0 without a menu, else 1.
int TrackBcgPopupMenu(CWnd* owner, CMenu* menu, int x, int y);
