// 导入成衣入库: the import shell of the colour import for finished-goods stock-in. Its run checks
// that the file is a workbook and ends saying that this import is not available.
#pragma once

#include "DlgImportColor.h"

class CDlgImportStock : public CDlgImportColor {
  DECLARE_DYNAMIC(CDlgImportStock)

 public:
  static constexpr UINT IDD = 4460;

  explicit CDlgImportStock(CWnd* pParent = nullptr);

  // The fields whose settings must be filled (field name -> display name).
  const ImportColumnMap& GetRequiredColumnMap() const { return m_required; }

 protected:
  void BuildColumnMap() override;
  std::function<void(ImportRun&)> MakeImportWork() override;

 private:
  ImportColumnMap m_required;
};
