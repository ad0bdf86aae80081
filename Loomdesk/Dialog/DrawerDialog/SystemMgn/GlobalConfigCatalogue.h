// The factory-wide settings that 全局配置 edits: per setting name its kind, its value when the
// service holds none, the control that edits it and how the value becomes the control's state
// and back. No widgets here.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CDBGlobalSetList;

struct GlobalConfigDefault {
  int nKind = 0;  // 0 number, 1 text, 3 colour, 4 switch or choice
  CString strDefault;
  BOOL bHasDefault = FALSE;
};

// One setting on the page.
struct GlobalConfigItem {
  int ID = -1;  // -1 while the service holds no setting of the name
  CString strName;
  CString strValue;
  CString strMemo;
  CString strFactoryCode;  // left empty: a save takes the session's factory
};

// How a control shows a value.
enum class GlobalConfigControl {
  None,          // not on the page: the value is saved back as it was
  CheckOnWhen1,  // on when the text is "1"
  CheckOnUnless0,
  Choice,          // the item at the leading integer; outside the items, the fallback item
  ChoiceOneWhen1,  // item 1 when the text is "1", else item 0
  Number,          // the text itself
};

struct GlobalConfigEntry {
  const char16_t* szName;
  UINT nControlId;  // 0: no control
  GlobalConfigControl control;
  const char16_t* szCaption;  // check box caption or the label beside the control
  GlobalConfigDefault def;
  std::vector<const char16_t*> choices{};
  int nFallbackChoice = 0;
  int nMaxLength = 0;  // number edits
  int nDecimals = 0;
};

// The catalogue in the order the page declares its settings.
const std::vector<GlobalConfigEntry>& GlobalConfigCatalogue();
const GlobalConfigEntry* FindGlobalConfigEntry(const CString& name);
// The value of a kind without a default: "0", "", "RGB(255,255,255)", "0".
CString GlobalConfigEmptyValue(int nKind);

// Every catalogue setting in name order, its ID, value and memo from the fetched list when it
// holds the name; an empty value becomes the entry's default.
std::map<CString, GlobalConfigItem> BuildGlobalConfigItems(const CDBGlobalSetList& fetched);

// A check box's check state (0, 1) or a combo box's selected item for the value.
int GlobalConfigStateFromValue(const GlobalConfigEntry& entry, const CString& value);
// The value for a check state or a selected item ("%d").
CString GlobalConfigValueFromState(const GlobalConfigEntry& entry, int state);
