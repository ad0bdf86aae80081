// The keyboard focus order of the dialogs, read from "TabStop.xml":
//
//   <TabStop>
//     <Dialog id="1013">
//       <Ctrl id="3001"/>
//       <Ctrl id="3002" kind="CEditMyPop" leave="EmptyDropDown"/>
//       <Ctrl id="3003" kind="MarvoBCGGrid" leave="" enter="0,1"/>
//     </Dialog>
//   </TabStop>
//
// Enter and Tab move the focus to the next control of the dialog's list
// (after the last, the first); disabled and hidden controls are skipped.
// A control's kind may have a leave condition (false keeps the focus) and an
// on-enter action run when the focus arrives.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CString.h"
#include "WinMessages.h"

class CWnd;

class CTabStopConfig {
 public:
  using Handler = std::function<bool(CWnd* ctrl, const CString& text)>;
  struct Stop {
    UINT id = 0;
    CString kind;
    CString leave;
    CString enter;
  };

  // Replaces the configuration with the file's; a missing or malformed file
  // leaves none (logged). TRUE when the file was read.
  BOOL Load(const CString& path);
  BOOL Load(const CStringA& ansiPath);
  void Clear() { m_dialogs.clear(); }
  void SetLeaveConditionHandler(const CString& kind, Handler handler) { m_leave[kind] = std::move(handler); }
  void SetOnEnterHandler(const CString& kind, Handler handler) { m_enter[kind] = std::move(handler); }

  // The stops of a dialog template, empty when it has none.
  const std::vector<Stop>* Stops(UINT dialogId) const;
  // Moves the focus for Enter/Tab on a control of the dialog; TRUE when taken.
  BOOL HandleKey(CWnd* dialog, const MSG* msg);
  // Focuses the first usable control of the dialog's list, if any.
  void SetFirstFocus(CWnd* dialog);

 private:
  CWnd* Usable(CWnd* dialog, const Stop& stop) const;
  void Arrive(CWnd* ctrl, const Stop& stop);

  std::map<UINT, std::vector<Stop>> m_dialogs;
  std::map<CString, Handler> m_leave;
  std::map<CString, Handler> m_enter;
};

CTabStopConfig& GetTabStopConfig();

// The dialog focus navigation for a key reaching a child control (grids call
// it first): non-zero when it moved the focus.
BOOL TabStopHandleChildKey(CWnd* pChild, MSG* pMsg);
