/*
 * Turns a menu tree into check boxes on a dialog and carries ticks between those boxes and lists
 * of menu ids. BuildMenuModelFrom fills m_groups, CreateCheckControls makes the windows from it,
 * and the remaining methods walk m_groups and find each window by its id through Control. The
 * model must therefore be built before the controls, and the controls before ticks or anchors are
 * set. The tick state lives only in the windows. CreateCheckControls adds to what is there, so
 * DestroyControls must come before a rebuild.
 */
#include "ChildPermissionMid.h"

#include <algorithm>

#include "BCGPControls.h"
#include "Gdi.h"
#include "VisualTheme.h"

CChildPermissionMid::CChildPermissionMid() = default;

CChildPermissionMid::~CChildPermissionMid() { DestroyControls(); }

// Copies two levels of the tree, groups and their items; anything below an item is left out. An
// unknown platform key leaves the model empty, because the old one is cleared first.
void CChildPermissionMid::BuildMenuModelFrom(const CMenuTree& tree, int platformKey) {
  m_groups.clear();
  const auto platform = tree.find(platformKey);
  if (platform == tree.end()) return;
  for (const CMenuTreeEntry& group : platform->second) {
    PermissionGroup model;
    model.name = group.name;
    for (const CMenuTreeEntry& item : group.children) model.items.push_back({item.id, item.name});
    // A stable sort, so items with equal ids keep their order from the tree.
    std::stable_sort(model.items.begin(), model.items.end(),
                     [](const PermissionItem& a, const PermissionItem& b) { return a.id < b.id; });
    m_groups[group.id] = std::move(model);
  }
}

void CChildPermissionMid::CreateCheckControls(CWnd* dialog) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  CRect client;
  dialog->GetClientRect(&client);
  CFont* font = dialog->GetFont();
  // Leaves a margin of 10 on both sides. A client width of 620 gives columns of 100: the third box
  // starts at 210, and its label runs from 236 to 300.
  const int columnWidth = (client.Width() - 20) / 6;
  struct GroupBox {
    int id;
    CString name;
    CRect rect;
  };
  // Group boxes are only noted during the layout and created after the loop.
  std::vector<GroupBox> boxes;
  // Takes ownership of a control and records it by id. The raw pointer must go into the map before
  // the move empties the unique_ptr. All etched lines share one id, so the map holds just the
  // first, and m_separators lists them all.
  auto own = [&](std::unique_ptr<CWnd> control, UINT id) {
    if (font) control->SetFont(font, FALSE);
    m_controlsById.emplace(id, control.get());  // the first of an id, as the dialog finds it
    m_ownedControls.push_back(std::move(control));
  };
  int y = 0;
  std::size_t left = m_groups.size();
  for (const auto& [groupId, group] : m_groups) {
    const int groupY = y;
    boxes.push_back({groupId, group.name, CRect(10, y, columnWidth, y + 25)});
    int row = y + 30;
    int column = 1;
    for (const PermissionItem& item : group.items) {
      // Tested before an item is placed, so a seventh item opens a new row but exactly six don't
      // leave an empty one.
      if (column > 6) {
        row += 30;
        column = 1;
      }
      const int x = (column - 1) * columnWidth + 10;
      auto box = std::make_unique<CBCGPButton>();
      box->Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(x, row, x + 16, row + 25), dialog,
                  static_cast<UINT>(item.id));
      box->m_bVisualManagerStyle = TRUE;
      own(std::move(box), static_cast<UINT>(item.id));
      auto label = std::make_unique<CBCGPButton>();
      // Owner-drawn: the text appears only through DrawLabel.
      label->Create(item.name, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                    CRect(x + 26, row, x + columnWidth - 10, row + 25), dialog,
                    static_cast<UINT>(item.id) + kPermissionLabelOffset);
      label->m_bVisualManagerStyle = TRUE;
      label->SetMouseCursorHand();
      own(std::move(label), static_cast<UINT>(item.id) + kPermissionLabelOffset);
      ++column;
    }
    // For a group at 0 with eight items the rows lie at 30 and 60, so the next free position is
    // 90; an empty group takes 60.
    y = group.items.empty() ? groupY + 60 : row + 30;
    // Counts the groups still to come, so no line follows the last one.
    if (--left > 0) {
      auto line = std::make_unique<CBCGPStatic>();
      line->Create(u"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, CRect(10, y, client.Width() - 10, y + 2), dialog,
                   kPermissionSeparatorId);
      line->m_bVisualManagerStyle = TRUE;
      m_separators.push_back(line.get());
      own(std::move(line), kPermissionSeparatorId);
      y += 7;
    }
  }
  // The group boxes come last in the tab order.
  for (const GroupBox& noted : boxes) {
    auto box = std::make_unique<CBCGPButton>();
    box->Create(noted.name, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTO3STATE, noted.rect, dialog,
                static_cast<UINT>(noted.id));
    box->m_bVisualManagerStyle = TRUE;
    own(std::move(box), static_cast<UINT>(noted.id));
  }
}

// An entry whose window is already destroyed doesn't count, and the dialog is asked instead. The
// result can be null.
CWnd* CChildPermissionMid::Control(CWnd* dialog, UINT id) const {
  if (const auto found = m_controlsById.find(id); found != m_controlsById.end() && found->second->GetSafeHwnd())
    return found->second;
  return dialog->GetDlgItem(static_cast<int>(id));
}

// Needs the created controls, since it looks up their windows and reads m_separators. Group boxes
// get no anchor.
void CChildPermissionMid::AddLayoutAnchors(CWnd* dialog) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  m_anchors.Begin(*dialog);
  for (const auto& [groupId, group] : m_groups) {
    for (std::size_t k = 0; k < group.items.size(); ++k) {
      // Must use the same six per row as CreateCheckControls, but counts from 0: the item at k = 8
      // is in column 2 and gets a move value of 32.
      const int column = static_cast<int>(k % 6);
      const auto move = column > 0 ? CLayoutAnchors::Horizontal : CLayoutAnchors::None;
      for (UINT id : {static_cast<UINT>(group.items[k].id), group.items[k].id + kPermissionLabelOffset})
        m_anchors.Add(Control(dialog, id), move, 16 * column, 0, CLayoutAnchors::Horizontal, 6, 0);
    }
  }
  for (CWnd* line : m_separators)
    m_anchors.Add(line, CLayoutAnchors::None, 100, 100, CLayoutAnchors::Horizontal, 100, 100);
}

BOOL CChildPermissionMid::OnPermissionCommand(WPARAM commandWord, CWnd* dialog) {
  // The high word is the notification code, and 0 is a plain button click; other notifications are
  // not handled here.
  if (HIWORD(commandWord) != 0 || !dialog) return FALSE;
  const UINT id = LOWORD(commandWord);
  // The mobile groups' ids lie above the label range's start: a group's own id is its box.
  if (id > kPermissionLabelOffset && !m_groups.count(static_cast<int>(id))) {
    // Posted rather than sent, so the panel reacts after this command has returned. A click on
    // label 21203 reports menu id 1203.
    dialog->PostMessage(UM_SHOW_SUB_PERMISSIONS, 0, static_cast<LPARAM>(id - kPermissionLabelOffset));
    return TRUE;
  }
  for (const auto& [groupId, group] : m_groups) {
    if (static_cast<UINT>(groupId) == id) {
      auto* box = static_cast<CButton*>(Control(dialog, static_cast<UINT>(groupId)));
      if (!box) return TRUE;
      // The box has three automatic states and has already advanced when this runs. A click on a
      // ticked box makes it indeterminate, which is turned into unticked here, so a user's click
      // never leaves a group half set.
      const int state = box->GetCheck() == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
      for (const PermissionItem& item : group.items)
        if (auto* itemBox = static_cast<CButton*>(Control(dialog, static_cast<UINT>(item.id))))
          itemBox->SetCheck(state);
      // Setting a check by code sends no click notification, so neither this nor the item boxes
      // above call back into this method.
      box->SetCheck(state);
      return TRUE;
    }
    for (const PermissionItem& item : group.items) {
      if (static_cast<UINT>(item.id) == id) {
        // The item's box has already changed its own state; only the group's box has to follow.
        UpdateGroupBox(groupId, group, dialog);
        return TRUE;
      }
    }
  }
  return FALSE;
}

void CChildPermissionMid::UpdateGroupBox(int groupId, const PermissionGroup& group, CWnd* dialog) const {
  auto* box = static_cast<CButton*>(Control(dialog, static_cast<UINT>(groupId)));
  if (!box) return;
  std::size_t checked = 0;
  for (const PermissionItem& item : group.items)
    if (auto* itemBox = static_cast<CButton*>(Control(dialog, static_cast<UINT>(item.id)));
        itemBox && itemBox->GetCheck() == BST_CHECKED)
      ++checked;
  // Zero is tested first, so a group without items shows unticked although 0 equals its size. Two
  // of three ticked gives the indeterminate state.
  box->SetCheck(checked == 0 ? BST_UNCHECKED : checked == group.items.size() ? BST_CHECKED : BST_INDETERMINATE);
}

// Ids that aren't in the model are ignored. Each group's box is set after its items, because
// UpdateGroupBox counts the ticks in the windows.
void CChildPermissionMid::SetCheckedIds(const std::vector<int>& ids, CWnd* dialog) {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  for (const auto& [groupId, group] : m_groups) {
    for (const PermissionItem& item : group.items) {
      if (auto* box = static_cast<CButton*>(Control(dialog, static_cast<UINT>(item.id))))
        box->SetCheck(std::find(ids.begin(), ids.end(), item.id) != ids.end() ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdateGroupBox(groupId, group, dialog);
  }
}

// Adds to whatever text already holds. With items 12 and 15 ticked, an empty text becomes
// "12,15,", final comma included. Group ids are not written.
void CChildPermissionMid::CollectCheckedIds(CString& text, CWnd* dialog) const {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  for (const auto& [groupId, group] : m_groups)
    for (const PermissionItem& item : group.items)
      if (auto* box = static_cast<CButton*>(Control(dialog, static_cast<UINT>(item.id)));
          box && box->GetCheck() == BST_CHECKED)
        text.AppendFormat(u"%d,", item.id);
}

// Without withLabels the labels keep their present state, so they can stay clickable while the
// boxes are disabled.
void CChildPermissionMid::EnableControls(bool enable, bool withLabels, CWnd* dialog) const {
  if (!dialog || !dialog->GetSafeHwnd()) return;
  for (const auto& [groupId, group] : m_groups) {
    for (const PermissionItem& item : group.items) {
      if (CWnd* box = Control(dialog, static_cast<UINT>(item.id))) box->EnableWindow(enable ? TRUE : FALSE);
      if (!withLabels) continue;
      if (CWnd* label = Control(dialog, item.id + kPermissionLabelOffset)) label->EnableWindow(enable ? TRUE : FALSE);
    }
    if (CWnd* box = Control(dialog, static_cast<UINT>(groupId))) {
      box->EnableWindow(enable ? TRUE : FALSE);
      box->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
  }
}

// The weights add up to 1, so the result lies between 0 and 255. RGB(200, 200, 200) gives 200 and
// black text; pure blue gives about 29 and white text.
COLORREF CChildPermissionMid::LabelTextColour(COLORREF background) {
  const double luminance =
      0.299 * GetRValue(background) + 0.587 * GetGValue(background) + 0.114 * GetBValue(background);
  return luminance > 128.0 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Draws the label's window text in the dialog's font, coloured to stand out from the theme's
// dialog background. A label that isn't found draws as empty text.
void CChildPermissionMid::DrawLabel(UINT controlId, DRAWITEMSTRUCT* drawItem, CWnd* dialog) {
  if (!drawItem || !dialog) return;
  CWnd* label = Control(dialog, controlId);
  CString text;
  if (label) label->GetWindowText(text);
  CDC* dc = CDC::FromHandle(drawItem->hDC);
  if (!dc) return;
  dc->SetBkMode(TRANSPARENT);
  CFont* old = dialog->GetFont() ? dc->SelectObject(dialog->GetFont()) : nullptr;
  dc->SetTextColor(LabelTextColour(loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogBack)));
  CRect rect(drawItem->rcItem);
  dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER);
  // The device context belongs to the caller, so its former font is put back.
  if (old) dc->SelectObject(old);
}

// Destroys the windows while their objects still exist, then drops the owners and the raw pointers
// into them. Windows that went with their dialog are skipped. m_groups stays, so the controls can
// be created again from the same model.
void CChildPermissionMid::DestroyControls() {
  for (auto& control : m_ownedControls)
    if (control && control->GetSafeHwnd()) control->DestroyWindow();
  m_ownedControls.clear();
  m_controlsById.clear();
  m_separators.clear();
}
