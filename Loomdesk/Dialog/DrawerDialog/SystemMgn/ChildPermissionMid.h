// The logic of a menu-permission panel: one three-state box per menu group, below it one box
// with a clickable label per menu item (six to a row), an etched line between groups. It turns
// granted menu ids into ticks and back, keeps each group's box in step with its items, and
// reports a click on an item's label. The panel dialogs inherit it as their second base.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CString.h"
#include "DBMenuTree.h"
#include "LayoutAnchors.h"
#include "WinTypes.h"

class CWnd;
class CButton;
struct DRAWITEMSTRUCT;

struct PermissionItem {
  int id = 0;  // the menu id, also the control id of its box
  CString name;
};

struct PermissionGroup {
  CString name;
  std::vector<PermissionItem> items;  // by id, ascending
};

// Posted to a panel itself after a label click; lParam the menu id.
inline constexpr UINT UM_SHOW_SUB_PERMISSIONS = 5406;
// Control ids: a label is its item's id + this; an etched line has kSeparatorId.
inline constexpr UINT kPermissionLabelOffset = 20000;
inline constexpr UINT kPermissionSeparatorId = 0xFFFF;

class CChildPermissionMid {
 public:
  CChildPermissionMid();
  virtual ~CChildPermissionMid();
  CChildPermissionMid(const CChildPermissionMid&) = delete;
  CChildPermissionMid& operator=(const CChildPermissionMid&) = delete;

  virtual void AddLayoutAnchors(CWnd* dialog);
  virtual void BuildMenuModel() {}
  // TRUE when the command was one of the panel's boxes or labels.
  virtual BOOL OnPermissionCommand(WPARAM commandWord, CWnd* dialog);
  virtual void CreateCheckControls(CWnd* dialog);
  virtual void DrawLabel(UINT controlId, DRAWITEMSTRUCT* drawItem, CWnd* dialog);

  // Ticks exactly the items whose ids are listed; group boxes follow.
  void SetCheckedIds(const std::vector<int>& ids, CWnd* dialog);
  // Appends "%d," for every ticked item, groups and items by id.
  void CollectCheckedIds(CString& text, CWnd* dialog) const;
  void DestroyControls();

  const std::map<int, PermissionGroup>& Groups() const { return m_groups; }

  // The label's text colour over a background: black above luminance 128, white otherwise.
  static COLORREF LabelTextColour(COLORREF background);

 protected:
  // The groups of one client kind of the tree, in the tree's order; a later group of the same
  // id replaces an earlier one.
  void BuildMenuModelFrom(const CMenuTree& tree, int platformKey);
  // The group box takes the state its items give: all ticked, some, none.
  void UpdateGroupBox(int groupId, const PermissionGroup& group, CWnd* dialog) const;
  // Enables the item boxes, group boxes and (withLabels) the labels.
  void EnableControls(bool enable, bool withLabels, CWnd* dialog) const;

  std::map<int, PermissionGroup> m_groups;
  std::vector<std::unique_ptr<CWnd>> m_ownedControls;
  std::vector<CWnd*> m_separators;  // not owned: among the owned controls

 private:
  // The panel's own live control of the id, else the dialog's child of it (the dialog's lookup
  // walks every child, and the panel asks for each of its hundreds of boxes).
  CWnd* Control(CWnd* dialog, UINT id) const;

  std::unordered_map<UINT, CWnd*> m_controlsById;  // not owned: the owned controls by id
  CLayoutAnchors m_anchors;

 public:
  // The anchored controls follow the panel's client size.
  void ApplyLayoutAnchors(int cx, int cy) const { m_anchors.Apply(cx, cy); }
};
