/*
 * Builds a grid cell for one dictionary category; unique_ptr holds it until setup is complete,
 * then release hands ownership to the caller.
 */
#include "InputGridDictionary.h"

#include <memory>

#include "DlgDictionaryDropDown.h"
#include "GridPopupDlgItemDic.h"

CBCGPGridItem* NewInputGridDictionaryItem(int nCategoryId) {
  auto item = std::make_unique<CGridPopupDlgItemDic>(CString(), RUNTIME_CLASS(CDlgDictionaryDropDown_Edit),
                                                     IDD_DIC_DROPDOWN, 0, 0);
  item->m_nCategoryID = nCategoryId;
  item->m_strCategory.Empty();
  item->m_bAllowEdit = TRUE;
  return item.release();
}
