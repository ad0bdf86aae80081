/*
 * Embeds the dictionary drop-down as a permanently open, multi-check list of garment sizes. The
 * picker notifies the dialog of a click, the dialog posts itself UM_SIZES_CHECKED, and
 * OnSizesChecked then collects the ticked names into m_vecSizes.
 */
#include "DlgMultiSize.h"

#include "ControlPlaceholder.h"
#include "DlgDictionaryDropDown.h"
#include "InputGrid.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgMultiSize, CTabDialog)

namespace {

constexpr UINT kPickerPlace = 4600;

void RegisterSizeTemplate() {
  using namespace loom::ui;
  std::vector<DialogControl> controls = {LText(u"", kPickerPlace, 5, 5, 190, 180),
                                         DefPushButton(u"确定", IDOK, 90, 190, 50, 14),
                                         PushButton(u"取消", IDCANCEL, 145, 190, 50, 14)};
  RegisterPageTemplateOnce(CDlgMultiSize::IDD, 200, 210, std::move(controls), u"尺码选择", kPopupDialogStyle);
}

const UINT kTreeSelectDicMessage = GetTreeSelectDicMessage();

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMultiSize, CTabDialog)
  ON_REGISTERED_MESSAGE(kTreeSelectDicMessage, &CDlgMultiSize::OnTreeSelectDicData)
  ON_MESSAGE(UM_SIZES_CHECKED, &CDlgMultiSize::OnSizesChecked)
END_MESSAGE_MAP()

CDlgMultiSize::CDlgMultiSize(CWnd* pParent) : CTabDialog(IDD, pParent) { RegisterSizeTemplate(); }

CDlgMultiSize::~CDlgMultiSize() {
  if (m_pSizePicker && m_pSizePicker->GetSafeHwnd()) m_pSizePicker->DestroyWindow();
}

BOOL CDlgMultiSize::OnInitDialog() {
  CTabDialog::OnInitDialog();
  CreateSizePicker();
  return TRUE;
}

void CDlgMultiSize::CreateSizePicker() {
  // The old window is destroyed before its object is replaced in the next line.
  if (m_pSizePicker && m_pSizePicker->GetSafeHwnd()) m_pSizePicker->DestroyWindow();
  m_pSizePicker = std::make_unique<CDlgDictionaryDropDown_Edit>(this);
  DictionaryDropDownSettings settings;
  settings.nCategoryID = static_cast<int>(EnsureInputGridTreeCategory(u"成衣尺码"));
  settings.bMultiCheck = TRUE;
  // The notifications go to this window, so the dialog must already have its handle when the
  // picker is set up.
  settings.hNotify = GetSafeHwnd();
  m_pSizePicker->ApplyOpenerSettings(settings);
  m_pSizePicker->m_bKeepOpen = TRUE;
  m_pSizePicker->m_bNotifyOnCheck = TRUE;
  // Handed over before Create so that the picker already holds the names when its window is built.
  SetPickerChecked(m_vecSizes);
  m_pSizePicker->Create(IDD_DIC_DROPDOWN, this);
  const CRect place = PlaceholderRect(*this, kPickerPlace, true);
  m_pSizePicker->MoveWindow(&place);
  m_pSizePicker->ShowWindow(SW_SHOW);
}

void CDlgMultiSize::SetPickerChecked(const std::vector<CString>& names) {
  if (m_pSizePicker) m_pSizePicker->m_checkedNames = names;
}

LRESULT CDlgMultiSize::OnTreeSelectDicData(WPARAM, LPARAM) {
  // The box's new state is read after the click is through.
  if (m_pSizePicker) PostMessage(UM_SIZES_CHECKED, 0, 0);
  return 0;
}

// m_vecSizes follows each tick and does not wait for 确定, so after 取消 it may hold changed sizes;
// the caller has to look at the dialog's result before using it.
LRESULT CDlgMultiSize::OnSizesChecked(WPARAM, LPARAM) {
  if (m_pSizePicker) m_pSizePicker->CollectChecked(m_vecSizes);
  return 0;
}
