// What the data-dictionary edit and cells share with the drop-down of the
// pickers (which implements IDictionaryDropDown): the settings an opener
// hands it, its messages, and the add and delete flows the pickers install.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "DBDataDic.h"
#include "WinTypes.h"

class CDataDicEdit;

// The category name of a dictionary category id; the shared category list is
// fetched again once when the id is missing. Empty when it is still missing.
CString DictionaryCategoryName(long long id);

// What an opener hands the data-dictionary drop-down before it shows, and
// reads back when it closed (the drop-down of the pickers implements it).
struct DictionaryDropDownSettings {
  int nCategoryID = 0;
  CString strRootText;  // empty: the category name
  CString strEditText;  // the entry of that name starts selected
  std::vector<CString> checkedCodes;
  std::vector<CString> checkedNames;
  BOOL bAllowEdit = FALSE;
  BOOL bPickParent = FALSE;
  BOOL bMultiCheck = FALSE;
  BOOL bSizeLabel = FALSE;
  BOOL bLeavesOnly = FALSE;
  BOOL bExtrasFirst = TRUE;
  COLORREF clrExtras = static_cast<COLORREF>(-1);
  const CDBDicTreeItem* pExtraItems = nullptr;  // not owned; copied
  HWND hNotify = nullptr;
  BOOL bUseCache = FALSE;
  BOOL bShowOK = FALSE;
  // When set, receives the add and delete requests (message, wParam, lParam) instead of hNotify.
  std::function<void(UINT, WPARAM, LPARAM)> onCommand;
};

class IDictionaryDropDown {
 public:
  virtual ~IDictionaryDropDown() = default;
  virtual void ApplyOpenerSettings(const DictionaryDropDownSettings& settings) = 0;
  virtual void GetChecked(std::vector<CString>& codes, std::vector<CString>& names) const = 0;
};

inline constexpr UINT UM_DIC_BEFORE_ADD = 0x1517;
inline constexpr UINT UM_DIC_ADD_ENTRY = 0x146D;
inline constexpr UINT UM_DIC_DELETE_ENTRIES = 0x146E;
// Registered "更新字典数据": the dictionary changed (sent to the edit's parent).
UINT GetUpdateDictionaryMessage();

// What the edit's add and delete requests run (the pickers install them: the
// add dialog and the delete dialog live there). Each returns TRUE when the
// dictionary changed.
struct DictionaryEditHooks {
  // (the edit, the category id) -> the new entry's name when one was added.
  std::function<BOOL(CDataDicEdit&, int, CString& name)> addEntry;
  std::function<BOOL(CWnd*, int)> deleteEntries;
};
void SetDictionaryEditHooks(DictionaryEditHooks hooks);
const DictionaryEditHooks& GetDictionaryEditHooks();
