/*
 * Fits the shared import shell to stock-in, with a second map of the must-fill fields and an empty
 * worker body.
 */
#include "DlgImportStock.h"

IMPLEMENT_DYNAMIC(CDlgImportStock, CDlgImportColor)

CDlgImportStock::CDlgImportStock(CWnd* pParent) : CDlgImportColor(IDD, u"导入成衣入库", u"RkMgn", pParent) {}

void CDlgImportStock::BuildColumnMap() {
  m_columns = BuildImportColumnMap(m_fieldSettings);
  m_required.clear();
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i) {
    const CDBGridFieldSet* setting = m_fieldSettings.GetAtIndex(i);
    if (setting && setting->MustFill != 0) m_required[setting->FieldName] = setting->ShowName;
  }
  // Set last, so this name replaces any shown name the settings gave the field.
  m_columns[u"cCangKu"] = u"仓库";
}

std::function<void(ImportRun&)> CDlgImportStock::MakeImportWork() { return NoImportWork(); }
