// 数据字典 (page 208, template 315): the factory's dictionary categories and their entry trees in
// one tree, the fields of the selected entry, and the buttons that add, rename, delete and move
// entries and create or delete categories. It works on the shared dictionary caches and reloads
// them with every rebuild of its tree.
#pragma once

#include <memory>
#include <vector>

#include "BCGPTreeCtrlEx.h"
#include "Controls.h"
#include "DBDataDic.h"
#include "DBTreeClassSet.h"
#include "Gdi.h"
#include "Hyperlink.h"
#include "TabDialog.h"

inline constexpr UINT IDC_DIC_TREE = 2297;
inline constexpr UINT IDC_DIC_TREE_FRAME = 2949;
inline constexpr UINT IDC_DIC_CODE = 1130;
inline constexpr UINT IDC_DIC_PARENT = 1131;
inline constexpr UINT IDC_DIC_NAME = 1135;
inline constexpr UINT IDC_DIC_DESCRIPTION = 1136;
inline constexpr UINT IDC_DIC_VALUE = 1137;
inline constexpr UINT IDC_DIC_ADD = 1146;
inline constexpr UINT IDC_DIC_ADD_CHILD = 1151;
inline constexpr UINT IDC_DIC_MODIFY = 1147;
inline constexpr UINT IDC_DIC_DELETE = 1148;
inline constexpr UINT IDC_DIC_SAVE = 1149;
inline constexpr UINT IDC_DIC_CANCEL = 1150;
inline constexpr UINT IDC_DIC_MOVE_UP = 3890;
inline constexpr UINT IDC_DIC_MOVE_DOWN = 3891;
inline constexpr UINT IDC_DIC_NEW_CATEGORY = 1153;
inline constexpr UINT IDC_DIC_HELP_VIDEO = 3919;
// The program's help command.
inline constexpr UINT ID_DIC_HELP_COMMAND = 3418;

// The order of entries outside "成衣尺码": shorter sort codes first; among codes of one length the
// parent part (all but the last four characters) first, then the value, then the whole sort code.
bool LessDicEntryBySortCode(const CDBDataDicData* a, const CDBDataDicData* b);

class CDlgDictionaryTab : public CTabDialog {
  DECLARE_DYNAMIC(CDlgDictionaryTab)

 public:
  static constexpr UINT IDD = 315;
  enum EditMode { kView = 0, kModify = 1, kAdd = 2 };
  // The most children one parent can hold with four-digit code segments.
  static constexpr int kMaxChildren = 9999;

  explicit CDlgDictionaryTab(CWnd* pParent = nullptr);
  ~CDlgDictionaryTab() override;

  // The parent code padded on the left with zeros to a multiple of four characters.
  static CString PadCode(const CString& code);
  // The names of a text split at "," and "，", each trimmed, empty ones dropped.
  static std::vector<CString> SplitNames(const CString& text);

  void RebuildTree();
  // The code path of a node (its entry's code; empty for a category node or the root) and the id
  // of its category (-1 for the root or no node).
  void GetNodeCodePath(HTREEITEM node, CString& path, int& category) const;
  // The first of the node and its following siblings whose item data is the value.
  HTREEITEM FindChildByData(HTREEITEM first, DWORD_PTR data) const;
  // The node under which the entry of the code goes below its category node; null when a level
  // of the code has no node.
  HTREEITEM FindParentNode(HTREEITEM categoryNode, const CString& code) const;

  const CDBDataDicData* CurrentEntry() const { return m_pCurrent; }
  const CDBDataDicData* ParentEntry() const { return m_pParent; }
  int CurrentCategory() const { return m_nCategoryID; }
  int Mode() const { return m_nEditMode; }
  CBCGPTreeCtrlEx& Tree() { return m_tree; }
  const CString& HelpVideoPath() const { return m_strHelpVideoPath; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeKillFocus(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeSetFocus(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnAdd();
  afx_msg void OnAddChild();
  afx_msg void OnModify();
  afx_msg void OnSave();
  afx_msg void OnCancelEdit();
  afx_msg void OnDelete();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnNewDictionary();
  afx_msg void OnHelpTip();
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);

 private:
  // An add with a name typed, or a rename to another name, not saved yet.
  bool HoldsUnsavedName();
  // The other open pages reload what they copied of the dictionary.
  static void TellPagesDictionaryChanged();
  void ShowCurrentEntry();
  void SetEditMode(int mode);
  void SaveNewEntries(const CString& parentCode, const CString& names, const CString& category);
  void SaveRename(const CString& name, const CString& description, const CString& value, const CString& category);
  void MoveCurrent(bool up);
  // The node inserted again after its next sibling with its whole subtree, the old one deleted;
  // the new node.
  HTREEITEM MoveNodeAfterNext(HTREEITEM node);
  HTREEITEM CopySubtree(HTREEITEM source, HTREEITEM parent, HTREEITEM after);
  const CDBTreeClassSet* Category() const;
  CDBDicTreeItem* CachedCategory() const;
  CDBDataDicData* EntryOfNode(HTREEITEM node) const;
  CString FieldText(UINT id);

  CDBDataDicData* m_pCurrent = nullptr;  // not owned: an entry of the shared tree cache
  CDBDataDicData* m_pParent = nullptr;   // not owned
  int m_nCategoryID = -1;
  CDBTreeClassSetList* m_pCategories;  // the shared list
  int m_nEditMode = kView;
  CString m_strHelpVideoPath;
  std::unique_ptr<CFont> m_treeFont;

  CBCGPTreeCtrlEx m_tree;
  CEdit m_editCode, m_editParent, m_editName, m_editDescription, m_editValue;
  CHyperlink m_linkHelpVideo;
};
