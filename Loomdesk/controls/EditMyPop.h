// An edit with a pick list that drops down under it: typing filters the
// rows by the shown field, Down/Up move through them, Enter picks, Escape
// closes. After a pick the edit shows the row's shown field and sends
// UM_EDIT_PICKED to its parent with lParam pointing to two texts
// {shown, key}; before dropping down it sends UM_BEFORE_DROPDOWN.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Controls.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

class CDialog;
struct CRuntimeClass;

inline constexpr UINT UM_EDIT_PICKED = WM_USER + 2;  // also UM_EDIT_POP_PICKED
inline constexpr UINT IDD_EDIT_POP = 579;
// The registered message sent before the list drops down (wParam the edit);
// the parent returns non-zero when it has refreshed the rows.
UINT GetBeforeDropdownMessage();

class CEditMyPop : public CEdit {
  DECLARE_DYNAMIC(CEditMyPop)

 public:
  using Provider = std::function<int(GridTableMap& rows, LPARAM param)>;
  CEditMyPop() = default;
  ~CEditMyPop() override;

  void SetPopupName(int nValue, const CString& strName) {
    m_nPopupValue = nValue;
    m_strPopupName = strName;
  }
  void SetShowField(const CString& strField) { m_strShowField = strField; }
  // The rows, the shown field and the key field of the pick list.
  void SetupPickList(const GridTableMap& rows, const CString& strShowField, const CString& strKeyField);
  void SetFieldMap(const GridTableMap& rows) {
    m_sharedRows.reset();
    m_rows = rows;
  }
  // The owner's rows shown as they are, not copied (a long list it keeps and hands again).
  void ShareFieldMap(std::shared_ptr<const GridTableMap> rows) { m_sharedRows = std::move(rows); }
  // A drop-down search edit whose pop-up is a dialog of the given class
  // (made from its runtime class each time it drops down, from its
  // template): keeps the columns, rows and fields for the pop-up, which
  // OnBeforeShowPopupDlg hands them to, and which answers through
  // ClosePopupDlg.
  void SetupPickListWithDialog(const tag_GridCtrl_TableAtrri& tableAttr, const GridTableMap& rows,
                               const CString& strShowField, const CString& strKeyField, int nOption,
                               const CString& strTableName, CRuntimeClass* pPopupClass, UINT nPopupTemplate,
                               const std::vector<CString>& extraFields = {}, int nOption2 = 0);
  // The pop-up's result: the text to show, whether it was accepted, and
  // userData pointing to the picked row's key text (or null). Sends
  // UM_EDIT_PICKED {shown, key} to the parent, lParam 0 when not accepted.
  virtual void ClosePopupDlg(const CString& strText, BOOL bOK, DWORD_PTR userData);
  // The pop-up dialog made, before it shows: the owner hands it what it needs.
  virtual void OnBeforeShowPopupDlg(CDialog* pDlg) { (void)pDlg; }
  const tag_GridCtrl_TableAtrri& GetTableAttr() const { return m_tableAttr; }
  const GridTableMap& GetRows() const { return m_sharedRows ? *m_sharedRows : m_rows; }
  const CString& GetShowField() const { return m_strShowField; }
  const CString& GetKeyField() const { return m_strKeyField; }
  const CString& GetTableName() const { return m_strTableName; }
  // Opens the list as the drop-down button would.
  virtual void OpenDropDown();
  void CloseDropDown();
  BOOL IsDroppedDown() const;
  // The rows shown now (after the filter), by row key.
  const std::vector<std::int64_t>& ShownKeys() const { return m_shownKeys; }

  int m_bHandleDelete = 1;  // Delete and Backspace re-filter while typing
  int m_bDropButton = 1;
  int m_bSelfFetch = 1;  // 0: the rows come from the provider
  Provider m_fnProvider;
  LPARAM m_providerParam = 0;

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg BOOL OnTextChange();

 private:
  BOOL OpenPopupDialog();
  void Filter();
  void Pick(int index);
  CString Cell(std::int64_t key, const CString& field) const;

  GridTableMap m_rows;
  std::shared_ptr<const GridTableMap> m_sharedRows;  // shown instead of m_rows when set
  CString m_strShowField;
  CString m_strKeyField;
  CString m_strPopupName;
  int m_nPopupValue = 0;
  tag_GridCtrl_TableAtrri m_tableAttr;
  CString m_strTableName;
  std::vector<CString> m_extraFields;
  int m_nPickOption = 0;
  int m_nPickOption2 = 0;
  CRuntimeClass* m_pPopupClass = nullptr;  // not owned (static)
  UINT m_nPopupTemplate = 0;
  bool m_bPopupOpen = false;
  std::vector<std::int64_t> m_shownKeys;
  CListBox m_list;
  bool m_bSetting = false;
};
