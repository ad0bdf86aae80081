/*
 * Lets the user choose the input type of a user-defined field and, for the dictionary type, the
 * category its values come from. OnInitDialog turns FieldType into a list position and loads the
 * categories, OnTypeSelChange opens or closes the category list, and OnOK turns the position back
 * into FieldType. The caller sets FieldType and TreeCate before DoModal and reads them after IDOK.
 */
#include "DlgFieldTypeSet.h"

#include "AppHelpers.h"
#include "DBGridFieldSet.h"
#include "DBTreeClassSet.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgFieldTypeSet, CDialogExMid)

namespace {

namespace ui = loom::ui;

// The list's entries: position -> field type.
constexpr int kTypes[] = {kFieldText, kFieldInteger, kFieldNumber, kFieldDictionary, kFieldDate};
// Runs parallel to kTypes: the entry at a position names the type at the same position, so both
// change together, and kDictionaryPosition with them.
constexpr const char16_t* kTypeNames[] = {u"字符", u"整数", u"小数", u"字典", u"时间"};
constexpr int kDictionaryPosition = 3;

void RegisterTemplate() {
  if (ui::FindDialogTemplate(IDD_FIELD_TYPE_SET)) return;
  ui::RegisterDialogTemplate(
      {IDD_FIELD_TYPE_SET,
       CString(u"自定义字段设置"),
       153,
       77,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"字段类型", -1, 10, 12, 40, 10), ui::ComboBox(IDC_FIELDTYPE_TYPES, 52, 10, 90, 80),
        ui::LText(u"绑定字典", IDC_FIELDTYPE_CATEGORY_LABEL, 10, 32, 40, 10),
        ui::ComboBox(IDC_FIELDTYPE_CATEGORIES, 52, 30, 90, 120), ui::DefPushButton(u"确定", IDOK, 38, 55, 50, 14),
        ui::PushButton(u"取消", IDCANCEL, 92, 55, 50, 14)}});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFieldTypeSet, CDialogExMid)
  ON_CBN_SELCHANGE(IDC_FIELDTYPE_TYPES, &CDlgFieldTypeSet::OnTypeSelChange)
END_MESSAGE_MAP()

CDlgFieldTypeSet::CDlgFieldTypeSet(CWnd* pParent) : CDialogExMid(IDD_FIELD_TYPE_SET, pParent) {
  RegisterTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgFieldTypeSet::~CDlgFieldTypeSet() = default;

// The decimal types share one entry, and a type that is not in the list opens on the first one.
int CDlgFieldTypeSet::TypePosition(int fieldType) {
  // The numbers with 1 to 4 decimals are numbers: they open on "小数".
  if (fieldType >= kFieldDecimal1 && fieldType <= kFieldDecimal4) return 2;
  for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i) {
    if (kTypes[i] == fieldType) return i;
  }
  return 0;
}

void CDlgFieldTypeSet::EnableCategories(BOOL enable) {
  GetDlgItem(IDC_FIELDTYPE_CATEGORY_LABEL)->EnableWindow(enable);
  GetDlgItem(IDC_FIELDTYPE_CATEGORIES)->EnableWindow(enable);
}

BOOL CDlgFieldTypeSet::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_FIELDTYPE_TYPES));
  for (const char16_t* name : kTypeNames) types->AddString(name);
  EnableCategories(FALSE);
  // Remembered so that OnOK can tell an untouched list. A field of type kFieldDecimal3 opens on
  // position 2, and confirming position 2 leaves kFieldDecimal3 in place instead of turning it
  // into kFieldNumber.
  m_nOpenedPosition = TypePosition(FieldType);
  types->SetCurSel(m_nOpenedPosition);
  if (FieldType == kFieldDictionary) GetDlgItem(IDC_FIELDTYPE_CATEGORIES)->EnableWindow(TRUE);
  CDBTreeClassSetList* categories = CDBTreeClassSetList::GetShared();
  categories->RequestList();
  auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_FIELDTYPE_CATEGORIES));
  list->ResetContent();
  for (int i = 0; i < categories->GetCount(); ++i) {
    const CDBTreeClassSet* category = categories->GetAtIndex(i);
    if (category == nullptr) continue;
    const int item = list->AddString(category->cShowName);
    // The position comes from AddString and not from i, because null categories are skipped and
    // the two counts can drift apart. OnOK finds the category again by the ID kept here.
    list->SetItemData(item, static_cast<DWORD_PTR>(category->ID));
    if (!TreeCate.IsEmpty() && category->cTreeCate == TreeCate) list->SetCurSel(item);
  }
  return TRUE;
}

void CDlgFieldTypeSet::OnTypeSelChange() {
  const int position = static_cast<CComboBox*>(GetDlgItem(IDC_FIELDTYPE_TYPES))->GetCurSel();
  EnableCategories(position == kDictionaryPosition ? TRUE : FALSE);
}

void CDlgFieldTypeSet::OnOK() {
  const int position = static_cast<CComboBox*>(GetDlgItem(IDC_FIELDTYPE_TYPES))->GetCurSel();
  if (position == kDictionaryPosition) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_FIELDTYPE_CATEGORIES));
    const CDBTreeClassSet* category =
        CDBTreeClassSetList::GetShared()->FindByID(static_cast<long long>(list->GetItemData(list->GetCurSel())));
    if (list->GetCurSel() < 0 || category == nullptr) {
      // Returning without the base call keeps the dialog open, with FieldType and TreeCate
      // unchanged.
      ShowPromptBox(u"请选择字典类型", MB_OK);
      return;
    }
    FieldType = kFieldDictionary;
    // TreeCate is written for the dictionary type only; after a change to another type it still
    // holds what the caller passed in.
    TreeCate = category->cTreeCate;
  } else if (position >= 0 && position != m_nOpenedPosition) {
    FieldType = kTypes[position];
  } else if (position < 0) {
    return;  // nothing chosen: nothing to store
  }
  // The type it opened on, untouched, keeps its number (a number with decimals stays one).
  CDialogExMid::OnOK();
}
