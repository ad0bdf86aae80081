/*
 * Edits a working copy of one card attribute: opening loads it by name into m_attr, the list shows
 * its fields in order, and only OK writes it back, so Cancel leaves the stored one unchanged. List
 * row i stands for m_attr.fields[i] throughout. Ticks live in the list until ReadChecks copies
 * them into m_attr, which must happen before Fill rebuilds the rows.
 */
#include "DlgCardGridSet.h"

#include <utility>

#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgCardGridSet, CDialogExMid)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgCardGridSet, CDialogExMid)
  ON_BN_CLICKED(IDC_CARDSET_UP, &CDlgCardGridSet::OnUp)
  ON_BN_CLICKED(IDC_CARDSET_DOWN, &CDlgCardGridSet::OnDown)
END_MESSAGE_MAP()

CDlgCardGridSet::CDlgCardGridSet(CWnd* pParent) : CDialogExMid(IDD_CARD_GRID_SET, pParent) {
  if (!ui::FindDialogTemplate(IDD_CARD_GRID_SET)) {
    ui::RegisterDialogTemplate(
        {IDD_CARD_GRID_SET,
         CString(u"卡片显示设置"),
         220,
         200,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::ListBox(IDC_CARDSET_FIELDS, 8, 8, 150, 162), ui::PushButton(u"上移", IDC_CARDSET_UP, 164, 8, 48, 14),
          ui::PushButton(u"下移", IDC_CARDSET_DOWN, 164, 26, 48, 14),
          ui::CheckBox(u"显示图片", IDC_CARDSET_PICTURE, 8, 180, 70, 12),
          ui::DefPushButton(u"确定", IDOK, 110, 178, 50, 14), ui::PushButton(u"取消", IDCANCEL, 164, 178, 50, 14)}});
  }
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgCardGridSet::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_list.SubclassDlgItem(IDC_CARDSET_FIELDS, this);
  m_attr = GetCardCtrlTableAttri().LoadCardAttr(m_strAttrName);
  CheckDlgButton(IDC_CARDSET_PICTURE, m_attr.bShowPicture ? BST_CHECKED : BST_UNCHECKED);
  // With no fields, -1 leaves nothing selected, and MoveSelected then does nothing.
  Fill(m_attr.fields.empty() ? -1 : 0);
  return TRUE;
}

void CDlgCardGridSet::Fill(int selected) {
  m_list.ResetContent();
  for (const CardFieldItem& f : m_attr.fields) {
    const int i = m_list.AddString(f.strShowName.IsEmpty() ? f.strFieldId : f.strShowName);
    m_list.SetCheck(i, f.bShow ? 1 : 0);
  }
  m_list.SetCurSel(selected);
}

void CDlgCardGridSet::ReadChecks() {
  for (size_t i = 0; i < m_attr.fields.size(); ++i)
    m_attr.fields[i].bShow = m_list.GetCheck(static_cast<int>(i)) ? TRUE : FALSE;
}

void CDlgCardGridSet::MoveSelected(int nStep) {
  const int from = m_list.GetCurSel();
  const int to = from + nStep;
  // The first test matters for Down without a selection: from -1 gives to 0, which would pass the
  // range tests.
  if (from < 0 || to < 0 || to >= static_cast<int>(m_attr.fields.size())) return;
  // Fill redraws the ticks from m_attr, so ticks not read first would be lost. Moving row 1 up
  // swaps fields 1 and 0 and selects row 0.
  ReadChecks();
  std::swap(m_attr.fields[static_cast<size_t>(from)], m_attr.fields[static_cast<size_t>(to)]);
  Fill(to);
}

void CDlgCardGridSet::OnOK() {
  ReadChecks();
  m_attr.bShowPicture = IsDlgButtonChecked(IDC_CARDSET_PICTURE) ? TRUE : FALSE;
  // The picture box picks the limit, so it is read first. With a limit of 3, four shown fields
  // give the message and the dialog stays open.
  const int limit = m_attr.bShowPicture ? m_nMaxWithPicture : m_nMaxWithoutPicture;
  const int shown = static_cast<int>(m_attr.ShownFieldIds().size());
  if (limit > 0 && shown > limit) {
    CString text;
    text.Format(u"最多只能显示%d个字段", limit);
    MessageBox(text, u"提示", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!GetCardCtrlTableAttri().SaveCardAttr(m_strAttrName, m_attr)) {
    MessageBox(u"卡片显示设置保存失败", u"提示", MB_OK | MB_ICONWARNING);
    return;
  }
  CDialogExMid::OnOK();
}
