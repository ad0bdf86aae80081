/*
 * Implements the exported calls on three shared routines: ShowTip, RefreshTip and StepOf. The
 * overloads first turn numeric or joined ids into a pair of strings. Each routine then switches to
 * the library's module state, works out the help environment and looks the tip up in the tips
 * folder. Open windows are kept in no list: a title built from parent, program and kind finds them
 * again, so both routines that handle windows must build it the same way.
 */
#include "TiporaApp.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "ChangeTipsDlg.h"
#include "CombineDataDlg.h"
#include "HelpFile.h"
#include "HelpSettings.h"
#include "ModuleState.h"
#include "ShowTipsDlg.h"
#include "TiporaApi.h"
#include "TiporaResources.h"
#include "WindowSearch.h"

namespace {

// The one application object, for as long as the library is loaded.
struct LoadHooks {
  // Runs when the library is loaded, as part of constructing the static object below; the
  // destructor runs at unload.
  LoadHooks() { app.InitInstance(); }
  ~LoadHooks() { app.ExitInstance(); }
  CTiporaApp app;
};
const LoadHooks theApp;

using tipora::HelpEnvironment;
using tipora::HelpMode;

CString Number(UINT value) {
  CString text;
  // Formatted as signed, so id 0xFFFFFFFF becomes "-1" and 12 becomes "12".
  text.Format(u"%d", static_cast<int>(value));
  return text;
}

// "12_34" -> "12" and "34"; false without a "_" after the first character.
bool SplitJoinedId(const CString& joined, CString& parentId, CString& subId) {
  // Only the first "_" splits: "12_34_5" gives "12" and "34_5", and "12_" gives an empty second
  // id.
  const int at = joined.Find(u'_');
  if (at <= 0) return false;
  parentId = joined.Left(at);
  subId = joined.Mid(at + 1);
  return true;
}

// The parent pointer as "%xld" (hexadecimal digits, then "ld"), the program, the window's kind.
CString WindowTitle(const CWnd* parent, const CString& programName, bool editor) {
  char key[32];
  // The pointer serves only as a number and is never followed. A parent at 0x1a2b gives "1a2bld";
  // 16 digits, "ld" and the terminator take 19 of the 32 bytes.
  std::snprintf(key, sizeof key, "%llxld", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(parent)));
  return CString::FromUtf8(key) + programName + (editor ? u"Velk编辑小贴士" : u"Velk帮助小贴士");
}

template <class Dlg>
Dlg* FindTipWindow(const CString& title) {
  // The cast gives null when the window bearing this title is of another class, so callers treat
  // it like no window.
  return dynamic_cast<Dlg*>(CWnd::FromHandle(::FindWindow(nullptr, title)));
}

// The texts and the context of one call.
struct TipLookup {
  HelpTipContext context;
  CString companion;
  CString tip;
};

TipLookup LookUp(const HelpEnvironment& env, const CString& programName, CString parentId, CString subId) {
  TipLookup found;
  // The context gets its file path first and then the trimmed ids; FindHelpTip needs both to fill
  // in the two texts.
  BuildHelpFilePath(found.context, env.tipsFolder, programName);
  parentId.Trim();
  subId.Trim();
  found.context.strParentId = parentId;
  found.context.strSubId = subId;
  FindHelpTip(found.context, found.companion, found.tip);
  return found;
}

void ShowWithoutActivating(CWnd& window) {
  // Neither call activates the window, so the keyboard focus stays in the caller's program.
  window.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  window.ShowWindow(SW_SHOWNOACTIVATE);
}

template <class Dlg>
Dlg* CreateTipWindow(const CString& title, const HelpEnvironment& env, const tipora::HelpSettingKeys& keys) {
  auto dlg = std::make_unique<Dlg>(title);
  if (!dlg->Create(Dlg::kTemplate, nullptr)) return nullptr;
  Dlg* window = dlg.release();  // deletes itself when its window goes
  const int x = tipora::ReadSettingInt(env.settingsPath, keys.posX, tipora::kDefaultPos);
  const int y = tipora::ReadSettingInt(env.settingsPath, keys.posY, tipora::kDefaultPos);
  const int height = tipora::ReadSettingInt(env.settingsPath, keys.height, tipora::kDefaultHeight);
  // Position and height come from the settings, but the width is always the fixed one, whatever
  // width was saved. A saved height below the template's is raised again by the frame's OnSize.
  window->SetWindowPos(nullptr, x, y, tipora::kTipWindowWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
  return window;
}

void UpdateEditor(CChangeTipsDlg& editor, const HelpEnvironment& env, const CString& programName,
                  const TipLookup& found) {
  // Passes on the trimmed ids from the lookup, not the ones the caller gave.
  editor.SetSources(env.tipsFolder, programName, found.context.strParentId, found.context.strSubId, env.settingsPath,
                    env.root);
  editor.PutTexts(found.companion, found.tip);
}

void UpdateDisplay(CShowTipsDlg& display, const HelpEnvironment& env, const CString& programName,
                   const TipLookup& found) {
  // The sources go first: PutTexts builds the link folder from them, and the settings path is what
  // lets the window save its position later.
  display.SetSources(env.settingsPath, programName, env.root);
  display.PutTexts(found.companion, found.tip);
}

void ShowTip(CString programName, const CString& parentId, const CString& subId, CWnd* parent) {
  AFX_MANAGE_STATE(TiporaModuleState());
  RegisterTiporaTemplates();
  programName.Trim();
  // Passing false leaves the work path file unread here; RefreshTip and StepOf pass true.
  const HelpEnvironment env = tipora::PrepareHelpEnvironment(programName, false);
  if (env.mode == HelpMode::Merge) {
    CCombineDataDlg merge;
    merge.DoModal();
    return;
  }
  const bool edit = env.mode == HelpMode::Edit;
  const CString title = WindowTitle(parent, programName, edit);
  // The editor gets the tip untrimmed and opens even when it is empty, so that a new tip can be
  // written.
  TipLookup found = LookUp(env, programName, parentId, subId);
  if (edit) {
    CChangeTipsDlg* editor = FindTipWindow<CChangeTipsDlg>(title);
    if (!editor) editor = CreateTipWindow<CChangeTipsDlg>(title, env, tipora::kEditorKeys);
    if (!editor) return;
    UpdateEditor(*editor, env, programName, found);
    ShowWithoutActivating(*editor);
    return;
  }
  found.tip.Trim();
  CShowTipsDlg* display = FindTipWindow<CShowTipsDlg>(title);
  // A tip of nothing but blanks counts as none: an open window is closed and no new one is
  // created.
  if (found.tip.IsEmpty()) {
    // Also deletes the object through PostNcDestroy, so the pointer must not be used after this.
    if (display) display->DestroyWindow();
    return;
  }
  if (!display) display = CreateTipWindow<CShowTipsDlg>(title, env, tipora::kDisplayKeys);
  if (!display) return;
  UpdateDisplay(*display, env, programName, found);
  ShowWithoutActivating(*display);
}

void RefreshTip(CString programName, const CString& parentId, const CString& subId, CWnd* parent) {
  AFX_MANAGE_STATE(TiporaModuleState());
  RegisterTiporaTemplates();
  programName.Trim();
  const HelpEnvironment env = tipora::PrepareHelpEnvironment(programName, true);
  // Compares the text, not the mode: a FLAG of "2" counts as Show in ShowTip, yet a refresh then
  // does nothing. Merge mode does nothing here either.
  if (env.flag == u"0") {
    CShowTipsDlg* display = FindTipWindow<CShowTipsDlg>(WindowTitle(parent, programName, false));
    if (!display) return;
    // The lookup waits until a window is known to be open. Unlike ShowTip, an empty tip leaves the
    // window open with an empty text.
    UpdateDisplay(*display, env, programName, LookUp(env, programName, parentId, subId));
    ShowWithoutActivating(*display);
  } else if (env.mode == HelpMode::Edit) {
    CChangeTipsDlg* editor = FindTipWindow<CChangeTipsDlg>(WindowTitle(parent, programName, true));
    if (!editor) return;
    UpdateEditor(*editor, env, programName, LookUp(env, programName, parentId, subId));
    ShowWithoutActivating(*editor);
  }
}

// Opens no window and so registers no templates. In edit mode the text comes from the SHAREPATH
// folder when one is set.
CString StepOf(CString programName, const CString& parentId, const CString& subId) {
  AFX_MANAGE_STATE(TiporaModuleState());
  programName.Trim();
  const HelpEnvironment env = tipora::PrepareHelpEnvironment(programName, true);
  CString tip = LookUp(env, programName, parentId, subId).tip;
  tip.Trim();
  return tip;
}

}  // namespace

bool CTiporaApp::InitInstance() { return true; }

void CTiporaApp::ExitInstance() {}

void VelkHelper_Show(CString programName, CString parentId, CString subId, CWnd* parent) {
  ShowTip(programName, parentId, subId, parent);
}

void VelkHelper_Show(CString programName, UINT parentId, UINT subId, CWnd* parent) {
  ShowTip(programName, Number(parentId), Number(subId), parent);
}

void VelkHelper_Show(CString programName, CString joinedId, CWnd* parent) {
  CString parentId, subId;
  // A joined id that can't be split is ignored without a message.
  if (SplitJoinedId(joinedId, parentId, subId)) ShowTip(programName, parentId, subId, parent);
}

void VelkHelper_Refresh(CString programName, CString parentId, CString subId, CWnd* parent) {
  RefreshTip(programName, parentId, subId, parent);
}

void VelkHelper_Refresh(CString programName, UINT parentId, UINT subId, CWnd* parent) {
  RefreshTip(programName, Number(parentId), Number(subId), parent);
}

void VelkHelper_Refresh(CString programName, CString joinedId, CWnd* parent) {
  CString parentId, subId;
  if (SplitJoinedId(joinedId, parentId, subId)) RefreshTip(programName, parentId, subId, parent);
}

CString VelkHelper_GetStep(CString programName, CString parentId, CString subId) {
  return StepOf(programName, parentId, subId);
}

CString VelkHelper_GetStep(CString programName, UINT parentId, UINT subId) {
  return StepOf(programName, Number(parentId), Number(subId));
}

CString VelkHelper_GetStep(CString programName, CString joinedId) {
  CString parentId, subId;
  // An id that can't be split gives the same empty string as an item without a tip.
  return SplitJoinedId(joinedId, parentId, subId) ? StepOf(programName, parentId, subId) : CString();
}
