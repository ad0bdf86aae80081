/*
 * Gives the rest of the program its message boxes, tips, loading dialog, user settings and
 * required-field checks. Windows are opened through OnUiThread, so worker threads may call these
 * functions and wait for the outcome. InstallAppUiHooks routes the UiHooks calls to the same boxes
 * and tips. The INI helpers trim what they read and write, and fall back to the user's INI file
 * when no file is named.
 */
#include "AppHelpers.h"
#include "DateRangeIni.h"
#include "GridPanelHooks.h"

#include <glog/logging.h>

#include <cmath>
#include <memory>

#include "BtnTimeDrop.h"
#include "DBGridFieldSet.h"
#include "DlgDesktop.h"
#include "DlgLoading.h"
#include "DlgMessageBox.h"
#include "FrameWnd.h"
#include "Hyperlink.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "KeyboardLayout.h"
#include "LoomdeskApp.h"
#include "Menu.h"
#include "TextHelpers.h"
#include "UiHooks.h"
#include "WinMessages.h"

namespace {

// Runs fn on the UI thread and waits for it (at once on the UI thread).
void OnUiThread(const std::function<void()>& fn) {
  if (loom::win::IsUiThread()) {
    fn();
  } else if (!loom::win::CallOnUiThread(fn)) {
    LOG(ERROR) << "the UI thread did not take a message box, tip or loading dialog";
  }
}

// The application's loading dialog and whether it is wanted on screen.
struct LoadingState {
  // Made on the first show and kept after hiding, so that later shows reuse it.
  std::unique_ptr<CDlgLoading> dialog;
  bool wanted = false;
};
LoadingState& Loading() {
  static LoadingState state;
  return state;
}

// A name of blanks only counts as no name.
CString IniFileOrUser(const CString& file) {
  CString path = file;
  path.Trim();
  return path.IsEmpty() ? theApp().m_strUserIniPath : path;
}

}  // namespace

// ---- message boxes -------------------------------------------------------------------------

// Runs a box of the class modally on the UI thread, filled by `fill`; the button pressed.
template <class Box, class Fill>
int RunMessageBox(Fill fill) {
  // Remains the answer when the UI thread does not take the call, so callers see a cancel.
  int result = IDCANCEL;
  OnUiThread([&] {
    Box box(AfxGetMainWnd());
    fill(box);
    box.DoModal();
    result = box.m_nResult;
  });
  return result;
}

int ShowMessageBox(const CString& text, const CString& caption, UINT type) {
  return RunMessageBox<CDlgMessageBox>([&](CDlgMessageBox& box) {
    box.m_strCaption = caption;
    box.m_strText = text;
    box.m_nType = type;
  });
}

int ShowPromptBox(const CString& text, UINT type) { return ShowMessageBox(text, CString(), type); }

// The window argument is ignored; the box belongs to the main window like the others.
int ShowMessageBoxFor(CWnd*, const CString& text, const CString& caption, UINT type) {
  return ShowMessageBox(text, caption, type);
}

int ShowMessageListBox(int type, const CString& header, const std::vector<CString>& lines, UINT buttons) {
  return RunMessageBox<CDlgMessageList>([&](CDlgMessageList& box) {
    box.m_nMsgType = type;
    box.m_strHeader = header;
    box.m_lines = lines;
    box.m_nType = buttons;
  });
}

// ---- tips ------------------------------------------------------------------------------------

int TipLevelOfColour(COLORREF colour) {
  // Red is level 2, blue or no colour (0) is level 0, and any other colour is level 1.
  if (colour == kTipRed) return 2;
  if (colour == kTipBlue || colour == 0) return 0;
  return 1;
}

BOOL ShowTipPopup(const CString& text, int level, int seconds, CWnd* parent, int x, int y, const CString& caption,
                  WPARAM clickW, LPARAM clickL) {
  BOOL shown = FALSE;
  // Capturing by reference is sound because OnUiThread waits until the lambda has run.
  OnUiThread([&] {
    CWnd* mainWnd = AfxGetMainWnd();
    CWnd* owner = parent ? parent : mainWnd;
    // Without a window to own it no tip is made, and the caller gets FALSE.
    if (!owner || !owner->m_hWnd) return;
    CPoint at(x, y);
    // Position 0,0 stands for "not given" and puts the tip at the top middle of the main window.
    // With a client area from x 100 and 1200 wide, the left edge is 100 + 600 - 50 = 650.
    if (x == 0 && y == 0 && mainWnd && mainWnd->m_hWnd) {
      CRect client;
      mainWnd->GetClientRect(&client);
      mainWnd->ClientToScreen(&client);
      at = CPoint(client.left + client.Width() / 2 - 50, client.top);
    }
    // The alert window deletes itself when it closes.
    auto* alert = new CMFCDesktopAlertMid;
    alert->SetAnimationType(999);
    alert->SetAnimationSpeed(10);
    alert->SetTransparency(230);
    alert->SetAutoCloseTime(seconds * 1000);
    alert->SetSmallCaption(caption.IsEmpty());
    if (!alert->Create(owner, IDD_DESKTOP_TIP, nullptr, at, RUNTIME_CLASS(CDlgDesktop))) {
      // Creation failed, so there is no window whose closing would delete the object.
      delete alert;
      return;
    }
    alert->SetSmallCaptionGripper(FALSE);
    // The content dialog exists only after Create, so its text, level and click message are set
    // here and then repainted.
    if (auto* content = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) {
      content->m_strText = text;
      content->m_clrText = 0x3E291B;
      content->m_nLevel = level;
      content->m_wClick = clickW;
      content->m_lClick = clickL;
      content->m_hMainWnd = mainWnd ? mainWnd->m_hWnd : nullptr;
      content->Invalidate();
    }
    alert->SetWindowText(caption.IsEmpty() ? CString(u"温馨提示：") : caption);
    shown = TRUE;
  });
  return shown;
}

BOOL ShowColoredTip(const CString& text, COLORREF colour, int seconds, CWnd* parent, int x, int y,
                    const CString& caption, WPARAM clickW, LPARAM clickL) {
  return ShowTipPopup(text, TipLevelOfColour(colour), seconds, parent, x, y, caption, clickW, clickL);
}

// Lets code that knows only UiHooks reach this program's boxes and tips. A tip that cannot be
// shown goes to the log, so its text is not lost.
void InstallAppUiHooks() {
  UiHooks::SetMessageBox(
      [](const CString& text, const CString& caption, unsigned flags) { return ShowMessageBox(text, caption, flags); });
  UiHooks::SetTip([](const CString& text, int level, int closeMs) {
    // Milliseconds are rounded up to whole seconds, with one second as the least: 1500 gives 2,
    // and 0 gives 1.
    if (!ShowTipPopup(text, level, std::max(1, (closeMs + 999) / 1000))) LOG(WARNING) << "tip: " << text;
  });
  InstallGridPanelHooks();
}

void SetHyperlinkStyle(CHyperlink& link, const CString& text) {
  link.SetWindowText(text);
  link.SetColours(0xE48627, 0xB16E00, 0xF8BA6F);
  link.SetUnderline(FALSE, FALSE);
}

// ---- loading dialog -----------------------------------------------------------------------

void ShowLoadingDialog(int style) {
  OnUiThread([style] {
    LoadingState& state = Loading();
    state.wanted = true;
    if (!state.dialog) state.dialog = std::make_unique<CDlgLoading>();
    // Set before the visibility test, so a dialog already on screen takes the new style too.
    state.dialog->m_nStyle = style;
    if (state.dialog->m_hWnd && state.dialog->IsWindowVisible()) return;
    if (!state.dialog->ShowLoading(AfxGetMainWnd())) {
      // Withdrawn before the error box opens, so that IsLoadingDialogShown answers no while the
      // box waits.
      state.wanted = false;
      ShowMessageBox(u"启动获取线程（加载对话框）失败！", u"温馨提示", MB_OK | MB_ICONHAND);
    }
  });
}

void HideLoadingDialog() {
  OnUiThread([] {
    LoadingState& state = Loading();
    state.wanted = false;
    // Closes the window through its own cancel handler; the dialog object stays for the next show.
    if (state.dialog && state.dialog->m_hWnd) state.dialog->OnCancel();
  });
}

BOOL IsLoadingDialogShown() {
  const LoadingState& state = Loading();
  // Wanting the dialog is not enough: its window must also exist and be visible.
  return state.wanted && state.dialog && state.dialog->m_hWnd && state.dialog->IsWindowVisible();
}

// ---- user INI ------------------------------------------------------------------------------

CString UserIniPath() { return theApp().m_strUserIniPath; }

void ReadIniString(const CString& section, const CString& key, CString& result, const CString& file) {
  // The result replaces whatever the caller's text held before.
  result = ReadIniValue(section, key, IniFileOrUser(file));
  result.Trim();
}

void WriteIniString(const CString& section, const CString& key, const CString& value, const CString& file) {
  CString trimmed = value;
  trimmed.Trim();
  WriteIniValue(section, key, trimmed, IniFileOrUser(file));
}

// Counterpart of StoreDateRangeButton: both must use the same three keys in the section.
void RestoreDateRangeButton(CBtnTimeDrop& button, const CString& section) {
  CString type, start, end;
  ReadIniString(section, u"DATACTRL_TYPE", type);
  ReadIniString(section, u"DATACTRL_START", start);
  ReadIniString(section, u"DATACTRL_END", end);
  // Both ends are needed. With only one stored, the button shows "全部" and the stored type is
  // ignored as well.
  if (!start.IsEmpty() && !end.IsEmpty()) {
    button.SetDateRange(ParseDateTimeText(start), ParseDateTimeText(end));
    if (!type.IsEmpty()) button.SetWindowText(type);
  } else {
    button.SetWindowText(u"全部");
  }
  // Runs in both cases, after the range and the caption are in place.
  button.Init(1);
}

void StoreDateRangeButton(CBtnTimeDrop& button, const CString& section) {
  CString caption, start, end;
  button.GetWindowText(caption);
  button.GetDateRangeText(start, end);
  WriteIniString(section, u"DATACTRL_TYPE", caption);
  WriteIniString(section, u"DATACTRL_START", start);
  WriteIniString(section, u"DATACTRL_END", end);
}

// Switches only when the setting reads TRUE in any letter case; a missing entry leaves the layout
// alone.
void AutoSwitchKeyboardLayout() {
  CString value;
  ReadIniString(u"AUTO_CHANGE_KEYBOARD", u"AUTO_CHANGE_KEYBOARD", value);
  if (value.CompareNoCase(u"TRUE") == 0) LoadKeyboardLayout(u"0x0409", KLF_ACTIVATE);
}

// ---- required fields -----------------------------------------------------------------------

bool IsRequiredValueMissing(int fieldType, const CString& value) {
  switch (fieldType) {
    case 0:
    case 3:
      // Text counts as missing only when it is empty, so a "0" is accepted here.
      return value.IsEmpty();
    case 1:
      // Read as a whole number, so "0", "abc" and even "0.5" all count as missing.
      return _ttoi(value) == 0;
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
      // Compared with a small margin instead of exact zero: "0.5" is filled in, "0.00" is missing.
      return std::fabs(_tstof(value)) < 1e-6;
    default:
      // A type not listed above never blocks the form.
      return false;
  }
}

// Stops at the first missing field in list order, shows a tip with its display name and returns 0;
// an empty list gives 1. Exempt names are compared with FieldName, not with the name shown.
int CheckRequiredFields(const std::vector<CRequiredFieldSetting>& fields, const InputValueReader& readValue,
                        const std::vector<CString>& exemptNames) {
  for (const CRequiredFieldSetting& field : fields) {
    if (!field.MustFill) continue;
    if (std::find(exemptNames.begin(), exemptNames.end(), field.FieldName) != exemptNames.end()) continue;
    // Without a reader every value is empty, so a required field of types 0 to 7 is reported.
    const CString value = readValue ? readValue(field.FieldName) : CString();
    if (!IsRequiredValueMissing(field.FieldType, value)) continue;
    CString message;
    message.Format(u"有必填项[%s]未填或值为空，请填写！", field.ShowName);
    ShowColoredTip(message, kTipRed, 2);
    return 0;
  }
  return 1;
}

// Turns the grid's field set into plain settings and leaves the decision to the other overload.
// Values are read from the grid only for fields that are required and not exempt.
int CheckRequiredFields(const CDBGridFieldSetList& fields, CBCGPGridCtrl* pInputGrid,
                        const std::vector<CString>& exemptNames) {
  std::vector<CRequiredFieldSetting> settings;
  for (int i = 0; i < fields.GetCount(); ++i) {
    const CDBGridFieldSet* field = fields.GetAtIndex(i);
    if (!field) continue;
    settings.push_back({field->FieldName, field->ShowName, field->FieldType, field->MustFill ? TRUE : FALSE});
  }
  return CheckRequiredFields(
      settings, [pInputGrid](const CString& key) { return GetInputGridValue(pInputGrid, key); }, exemptNames);
}

// Takes over the menu: after a return of 1 the caller's CMenu no longer holds a handle and the
// menu is destroyed. The 1 says that the menu was handled, not that something was chosen.
int TrackBcgPopupMenu(CWnd* owner, CMenu* menu, int x, int y) {
  if (!menu || !menu->GetSafeHmenu()) return 0;
  CMenu popup;
  popup.Attach(menu->Detach());
  const UINT command = static_cast<UINT>(popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, x, y, owner));
  popup.DestroyMenu();
  // TPM_RETURNCMD returns the choice instead of posting it, so it is sent to the owner here. 0
  // means nothing was chosen, and the owner's window is checked again because it may have closed
  // while the menu was open.
  if (command != 0 && owner && owner->GetSafeHwnd()) owner->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return 1;
}
